// The planner's device types: one table row per type code (model name,
// palette categories, whether it may start or join a station, picture and
// description) grouped in model families, each family with the string
// section its descriptions come from. One creator class serves every row;
// a family's devices are made by the maker that its models bind to it, and
// until then its creators answer every question of the table while
// make_device gives null (a plan that holds such a type then fails with the
// station's "unsupported device type").
//
// Also here: the palette's filter over the registry, a plain function.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "rezevud/framework/device_creator.h"

#include <span>
#include <vector>

namespace Tev::Rezevud {

class DeviceBase;

// Makes a device of a family's type with the identifier.
using DeviceMaker = SharedPtr<DeviceBase> (*)(uint4 type_code, uint4 id);

struct DeviceTypeRow {
    uint4 type_code;
    const char* model_name;       // null: text name_text of the family's section
    int4 category;
    int4 second_category;         // 0: none
    bool can_be_station;
    bool can_be_peripheral;
    const char* picture_file;     // the name it is published under
    const char* picture;          // the embedded picture it shows; null: picture_file
    uint4 text_id;                // its description in the family's section; 0: fixed_description
    const char* fixed_description;
    uint4 name_text = 0;
};

struct DeviceFamily {
    const char* name;             // what a model binds its maker by
    const char* section;          // the descriptions' string section; null: none
    std::span<const DeviceTypeRow> rows;
};

// The families in registration order.
std::span<const DeviceFamily> device_families();

// The row of a type code; null when no type has it.
const DeviceTypeRow* find_device_type_row(uint4 type_code);

// Registers the device sections of the families (idempotent) and returns
// the family's; std::invalid_argument for a section that is not one of them.
const LocalStringLoader& family_section(const char* section);

// Binds the maker of a family's devices (the family's name or its
// section's); std::invalid_argument "unknown device family" otherwise.
void bind_device_family(const char* family, DeviceMaker maker);

// Registers, in this order, every family's string section and then its
// creators, family by family. A code registered before (a test type)
// stays. Idempotent.
void register_device_types();

// The creator of a table row.
class DeviceTypeCreator : public DeviceCreator {
public:
    DeviceTypeCreator(const DeviceFamily& family, const DeviceTypeRow& row);

    const DeviceTypeRow& get_row() const { return row; }
    const DeviceFamily& get_family() const { return family; }

    SharedPtr<DeviceBase> create_device(uint4 id) const override;
    bool can_be_station() const override { return row.can_be_station; }
    bool can_be_peripheral() const override { return row.can_be_peripheral; }
    bool in_category(int4 category) const override;
    StrAsc get_description() const override;
    Tev::Pictures::Picture get_image() const override;
    StrAsc get_image_file_name() const override { return row.picture_file; }
    void add_memory_images() const override;

private:
    const DeviceFamily& family;
    const DeviceTypeRow& row;
};

// ---- the palette ----

struct PaletteCategory {
    int4 code;
    StrAsc name;
    std::vector<const DeviceCreator*> types;   // ascending type code
};

// The palette's filter step: whether it shows the category for the search
// text, that is whether a type of the registry belongs to it whose model
// name (the tool's caption, as the palette shows it) or description holds
// the text, letter case ignored; an empty text takes every type.
bool category_matches(const DeviceCreator::registry_type& registry, int4 category, const StrAsc& search);

// The categories the palette shows, ascending by code (those category_matches
// takes), each with its types that the search text matches so.
std::vector<PaletteCategory> palette_categories(const DeviceCreator::registry_type& registry,
                                                const DeviceCreator::categories_type& categories,
                                                const StrAsc& search);

} // namespace Tev::Rezevud
