// The texts of Tunevo's main frame (section "MyFrame" of project "tunevo",
// version "2.25"), by number.
#pragma once

#include "foundation/local_strings.h"

namespace FrameText {
enum : uint4 {
    title = 1,
    printout = 2,
    connect = 3,
    device_type = 4,
    connection_type = 5,
    direct = 6,
    ip = 7,
    communication_port = 8,
    server_address = 9,
    baud_rate = 10,
    printer_setup = 11,
    exit_app = 12,
    exit_help = 13,
    about = 14,
    about_help = 15,
    check_updates = 16,
    check_updates_help = 17,
    file_menu = 18,
    help_menu = 19,
    new_version = 20,
    security_code = 21,
    device_disconnected = 22,
    wrong_device_type = 29,
    disconnect = 31,
    language_menu = 32,
    print = 33,
    print_preview = 34,
    config_browser = 35,
    browse_config = 36,
    avoid_conflicts = 37,
    connect_operation = 38,
    options_menu = 39,
    pelgram_address_item = 40,
    pelgram_address_title = 41,
    pelgram_address_prompt = 42,
    specify_pelgram_address = 43,
    pelgram_address = 44,
    offline_mode_item = 45,
    offline_mode = 46,
    tcp_password = 47,
    show_categories = 48,
    devices = 49,
    encryption_key = 50,
    store_logs = 51,
    backup_menu = 52,
    back_up_logger = 53,
    restore_logger = 54,
    data_recovery = 55,
    library_errors = 56,
    version_available = 57,
    serial_port_test = 58,
    serial_port_test_help = 59,
    serial_port_test_title = 60,
    unsupported_device = 61,
    other_device = 62,
    browse_operation = 63,
    specify_address_tip = 64,
    search_tip = 65,
    port_tip = 66,
    address_tip = 67,
    baud_rate_tip = 68,
    tcp_password_tip = 69,
    encryption_key_tip = 70,
    favourites = 71,
    // Our own: what a greyed Backup item waits for.
    backup_needs_logger = 101,
    backup_needs_connection = 102,
    backup_needs_settings = 103,
    // Our own: what a greyed Off-line Mode waits for, beside it and when its
    // key is pressed.
    offline_needs_type = 104,
    offline_needs_disconnection = 105,
    offline_needs_settings = 106,
    offline_refused_type = 107,
    offline_refused_connected = 108,
    offline_refused_settings = 109,
    // Our own: a Connect that cannot start with the port given, and a
    // switch of model that needs a serial port.
    choose_port_first = 110,
    type_address_first = 111,
    address_as_port = 112,
    switch_needs_port = 113,
    remove_favourite = 114,
};
}

const Tev::LocalStringLoader& frame_strings();
// The frame's text by number as a toolkit string.
class wxString;
wxString frame_text(uint4 id);
