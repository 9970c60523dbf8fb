// The "common" string section of the shared controls (project "redorur",
// the widget library's text version): button captions, common words and the
// names of the interval units. Kept without the toolkit, so that headless
// code (the planner's summaries) writes the same words as the controls.
#pragma once

#include "foundation/local_strings.h"

namespace Tev::Gui {

// The ids of the section's texts that the code names.
enum CommonText : uint4 {
    common_ok = 1,
    common_cancel = 2,
    common_print = 3,
    common_forward = 4,
    common_back = 5,
    common_save = 6,
    common_apply = 7,
    common_yes = 8,
    common_no = 9,
    common_connect = 10,
    common_disconnect = 11,
    common_milliseconds = 13,
    common_seconds = 14,
    common_minutes = 15,
    common_hours = 16,
    common_days = 17,
    common_weeks = 18,
    common_compare = 30,
    common_select_summary_to_compare = 31,
    common_true = 32,
    common_false = 33,
    common_use_ip_connection = 34,
    common_refresh = 36,
    common_edit = 40,
    common_show = 41,
    common_use_ip_connection_tip = 42,
    common_choose_serial_port = 43,
    common_choose_lan_device = 44,
    // Our own: the one title of every window of a device's current
    // settings (the summary windows of the types' pages and the editor).
    common_current_settings = 100,
};

// The section, registered by its first call (gui/common_strings.h's
// register_string_sections makes that call at start-up).
const LocalStringLoader& common_strings();

// "<name> Current Settings": the title of a summary of a device's current
// settings, named as its type shows it.
StrAsc current_settings_title(const StrAsc& shown_name);

} // namespace Tev::Gui
