// What the sensor page and the base station's page check, as plain
// functions over the models (the windows in apps/plotwise/pages/wsn only
// gather the controls' values): the messages in their sections' texts
// with the names from the plan escaped, the enabling of the excitation
// controls, and the custom names a page saves.
#pragma once

#include "foundation/strings.h"
#include "rezevud/framework/property_snapshot.h"

#include <cstddef>
#include <vector>

namespace Tev::Rezevud {

class DevHkb300;
class HksBase;

// The field rows a sensor page shows at most (window ids 23505 to 23605).
inline constexpr std::size_t max_field_rows = 101;
inline constexpr std::size_t radio_address_length = 12;

// One field row: the default name and the custom text as typed.
struct FieldRow {
    StrAsc default_name;
    StrAsc custom;
};

// The first problem of the sensor page, or none: a row whose identifier
// (station, "_", the custom text or else the default) is longer than 38
// (text 9) or is no identifier (text 10); then an address that is not 12
// hexadecimal digits (text 12) or that another device of the network holds,
// letter case aside (text 17). An empty address passes.
PageMessages sensor_page_messages(const HksBase& sensor, const StrAsc& station, const std::vector<FieldRow>& rows,
                                  const StrAsc& radio_id);
// The excitation voltage and delay apply to configurations up to 3.
bool excitation_applies(int4 measure_config);
// The custom names the page saves: one per row, then, when the rows were
// cut at max_field_rows, the stored entries beyond them kept as they were.
std::vector<StrAsc> saved_custom_fields(const std::vector<StrAsc>& row_texts, const std::vector<StrAsc>& stored);

// The base page's problem, or none: an address that is not 12 hexadecimal
// digits (text 28), or one a linked sensor holds, letter case aside (text
// 33). An empty address passes.
PageMessages hkb300_page_messages(const DevHkb300& base, const StrAsc& address);

// Whether the address is 12 hexadecimal digits.
bool is_radio_address(const StrAsc& address);

} // namespace Tev::Rezevud
