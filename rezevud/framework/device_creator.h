// The device-type registry. Every device type is one DeviceCreator: a
// factory that knows the type code, its model name, its palette categories,
// its description and its picture. Creators are registered by explicit calls at program
// start (the tests' register_test_types()), never by static objects; the
// first creator registered under a code is the one every lookup sees.
// Also here: the palette categories with their names and the palette tool
// identifiers that derive from the type code.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "pictures/core/picture.h"

#include <map>
#include <memory>

namespace Tev::Rezevud {

class DeviceBase;

class DeviceCreator {
public:
    using registry_type = std::map<uint4, std::unique_ptr<DeviceCreator>>;
    using categories_type = std::map<int4, StrAsc>;

    DeviceCreator(uint4 type_code, const StrAsc& model_name);
    virtual ~DeviceCreator() = default;
    DeviceCreator(const DeviceCreator&) = delete;
    DeviceCreator& operator=(const DeviceCreator&) = delete;

    uint4 get_type_code() const { return type_code; }
    const StrAsc& get_model_name() const { return model_name; }

    // A new device of this type with the identifier.
    virtual SharedPtr<DeviceBase> create_device(uint4 id) const = 0;
    // Whether the type can start a station of its own on the canvas.
    virtual bool can_be_station() const { return false; }
    // Whether the type can join an existing station as a further device.
    virtual bool can_be_peripheral() const { return true; }
    virtual bool in_category(int4 category) const = 0;
    virtual StrAsc get_description() const = 0;
    // The type's picture, decoded anew; no picture when there is none.
    virtual Tev::Pictures::Picture get_image() const { return Tev::Pictures::Picture(); }
    // The in-memory file name the picture is published under ("kv2700.png");
    // empty: not published.
    virtual StrAsc get_image_file_name() const { return StrAsc(); }
    // Called once at start-up after the picture was published: a type may
    // publish further pictures for its HTML texts.
    virtual void add_memory_images() const {}

    // The picture, decoded on the first call that yields a valid one and
    // shared from then on (no picture until then).
    Tev::Pictures::Picture get_large_image() const;
    // The picture at 24/64 of its size (integer division, high quality),
    // made once from the large one; empty while that is.
    Tev::Pictures::Picture get_small_image() const;

    // Registers the creator under its type code; false (and the creator
    // dropped) when the code is taken: the first registration wins.
    static bool register_creator(std::unique_ptr<DeviceCreator> creator);
    // The registered creators in ascending type code.
    static const registry_type& registry();
    // The registry walked from its first to its past-the-end position.
    static registry_type::const_iterator registry_begin() { return registry().begin(); }
    static registry_type::const_iterator registry_end() { return registry().end(); }
    // std::invalid_argument "Invalid device ID" for an unknown code.
    static DeviceCreator& find(uint4 type_code);
    // A new device through the type's creator; null for an unknown code.
    static SharedPtr<DeviceBase> make_device(uint4 type_code, uint4 id);
    // The palette categories in ascending code, with their names.
    static const categories_type& categories();

    // Palette tools: identifier 6025 + type code; 6026 to 6146 are device
    // tools (type codes 1 to 121).
    static constexpr uint4 tool_base = 6025;
    static constexpr uint4 tool_end = 6147;
    static bool is_device_tool(uint4 tool_id) { return tool_id > tool_base && tool_id < tool_end; }
    static uint4 tool_of_type(uint4 type_code) { return tool_base + type_code; }
    static uint4 type_of_tool(uint4 tool_id) { return tool_id - tool_base; }

private:
    uint4 type_code;
    StrAsc model_name;
    mutable Tev::Pictures::Picture large_image;
    mutable Tev::Pictures::Picture small_image;
};

} // namespace Tev::Rezevud
