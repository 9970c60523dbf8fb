// What the camera's page and the picture-send page check and show, as
// plain functions (the windows in apps/plotwise/pages/pv820 only gather the
// controls' values): the picture timing in minutes, the messages in the
// section's texts with the names from the plan escaped, and the choices and
// help of the camera's catalogue (type 11, catalogue 2) of the summaries'
// library, where every failure gives nothing.
#pragma once

#include "foundation/strings.h"
#include "rezevud/framework/property_snapshot.h"

#include <optional>

namespace Tev::Rezevud {

class DevPv820;
class MyActFileSend;

// The minutes a time control shows for a stored time (1440, the end of the
// day, shows as midnight).
uint2 shown_minutes(uint2 stored);
// The end the pages save: midnight means the end of the day, 1440.
uint2 saved_picture_end(uint2 shown);

// Text 9 when the start is after the end, unless the end is midnight (0 or
// 1440): equal times pass.
PageMessages picture_timing_messages(uint2 start, uint2 end);

// The camera page's messages: the timing's (when the page shows it), then
// text 10 naming the station and device that hold the address, when it is
// not the camera's own.
PageMessages pv820_page_messages(const DevPv820& camera, uint2 address, std::optional<std::pair<uint2, uint2>> timing);

// The picture-send page's messages, every check run: the target's refusal
// of the destination name (its own message), the timing's, then text 18
// for an interval of 0.
PageMessages picture_send_page_messages(const MyActFileSend& activity, const StrAsc& dest_file, uint2 start,
                                        uint2 end, uint2 interval);

// The entries of the enumeration that is the first component of a camera
// setting, in the catalogue's order; empty without a library, description,
// catalogue, setting or enumeration.
ChoiceItems pv820_setting_choices(uint2 setting_id);

// The help a page shows for a camera setting: a file inside the library's
// folder (path), or a text. A file that the rule of html_link_target keeps
// out (an absolute path, one climbing out with "..") gives the setting's
// name as text instead. Nothing when the setting or catalogue is missing.
struct SettingHelp {
    StrAsc text;
    bool is_file = false;
};
std::optional<SettingHelp> pv820_setting_help(uint2 setting_id);

} // namespace Tev::Rezevud
