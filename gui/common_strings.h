// The string sections of the shared controls (project "redorur", version
// "2.38"): "common", from which the controls and dialogs of every program
// take their button captions and common words, and "TerminalBase"; and the
// one call that registers the GUI module's sections at start-up (AppBase
// makes it before anything else).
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
};

// The texts of the terminal screen's context menu (section "TerminalBase").
enum TerminalText : uint4 {
    terminal_copy = 1,
    terminal_transmit = 2,
    terminal_time_stamps = 3,
};

// Registers the GUI module's sections; later calls do nothing.
void register_string_sections();

// The sections (each registered by its first call or register_string_sections).
const LocalStringLoader& common_strings();
const LocalStringLoader& terminal_strings();

} // namespace Tev::Gui
