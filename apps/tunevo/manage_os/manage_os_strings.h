// The texts of the manage-operating-system page, its operations, its
// documents and its port dialog: one section ("Panel Manage OS"),
// registered at program start by manage_os_strings().
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"

namespace DevKvu::ManageOsHelpers {

namespace ManageOsText {
enum : uint4 {
    checking_updates = 7,
    no_file_cached = 8,
    wrong_checksum = 9,
    retrieving_change_log = 10,
    checking_for_file = 11,
    retrieving_file = 12,
    sending_file = 13,
    starting_os = 14,
    getting_program = 15,
    restoring_power_up = 16,
    restoring_program = 17,
    installing_usb = 18,
    picking_port = 19,
    cancelling_settings = 20,
    waiting_daughter = 21,
    done = 22,
    check_failed_page = 44,
    stopping_program = 45,

    // The documents.
    report_title = 101,
    current_version = 102,
    beta = 103,
    no_updates = 104,
    update_available = 105,
    impact_critical = 106,
    impact_important = 107,
    impact_moderate = 108,
    impact_low = 109,
    update_complete = 110,
    updated_from = 111,
    up_to_date = 112,
    current_program = 113,
    power_up_program = 114,
    compile_results = 115,
    update_failed = 116,
    change_log_unreadable = 117,

    // The page.
    first_page = 120,
    checking_page = 121,
    overall_progress = 122,
    update_button = 123,
    check_button = 124,
    check_automatically = 125,
    show_all_changes = 126,
    tab_plain = 127,
    tab_marked = 128,

    // The port dialog.
    port_title = 130,
    port_explanation = 131,
    refresh = 132,

    // What the operations report beyond the texts above.
    no_usb_installer = 140,
    download_open_failed = 141,
    download_checksum = 142,
    settings_cancel_failed = 143,
    settings_cancel_timed_out = 144,
    library_failed = 145,
    library_no_handle = 146,
    library_timed_out = 147,
    daughter_timed_out = 148,
    image_name_refused = 149,
    malformed_reply = 150,
    no_port_chosen = 151,
};
} // namespace ManageOsText

const Tev::LocalStringLoader& manage_os_strings();

// A text of the section with its placeholders filled in order.
Tev::StrAsc manage_os_text(uint4 id, std::initializer_list<const char*> arguments = {});

// " done" and a line end: how a step's line ends when it succeeds.
const Tev::StrAsc& done_text();

} // namespace DevKvu::ManageOsHelpers
