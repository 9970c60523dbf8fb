/*
 * Supplies the main window's fixed English texts and hands them out by number. Each row of
 * frame_table ties a FrameText number to its English text and an optional note. frame_strings()
 * wraps the table in one string loader, made on first use and shared by later callers, and
 * frame_text() looks a number up there and converts the result for the toolkit. Callers with
 * values to put into a text, such as a version, use the loader's format() instead. The string
 * handed out is a separate value, so a control shows another language only when its text is asked
 * for and set again.
 */
#include "apps/tunevo/shell/frame_strings.h"

#include "gui/wx_string.h"

namespace {

using namespace FrameText;

// A row is found by its number, not by its place: remove_favourite (114) stands before
// backup_needs_logger (101). In menu and button texts "&" marks the next letter as the mnemonic,
// so "E&xit" underlines the x. %1% and %2% are places for format() to fill: version_available with
// "Demo" and "3.1" reads "Demo v 3.1 Available". A text with such places shows them raw if it is
// fetched through frame_text. The row with number 0 closes the table and must stay last.
const Tev::LocalStringLoader::EnglishRow frame_table[] = {
    {title, "Tunevo 2.25", nullptr},
    {printout, "Tunevo Printout", nullptr},
    {connect, "&Connect", nullptr},
    {device_type, "Device Type", nullptr},
    {connection_type, "Connection Type", nullptr},
    {direct, "Direct", nullptr},
    {ip, "IP", nullptr},
    {communication_port, "Communication Port", nullptr},
    {server_address, "Server Address", nullptr},
    {baud_rate, "Baud Rate", nullptr},
    {printer_setup, "Printer &Setup...", nullptr},
    {exit_app, "E&xit", nullptr},
    {exit_help, "Exit this app", nullptr},
    {about, "&About", nullptr},
    {about_help, "About this application", nullptr},
    {check_updates, "&Check for Updates...", nullptr},
    {check_updates_help, "Check online for updates", nullptr},
    {file_menu, "&File", nullptr},
    {help_menu, "&Help", nullptr},
    {new_version, "New Version \xE2\x98\x85", nullptr},
    {security_code, "Enter the security code:", nullptr},
    {device_disconnected, "Device Disconnected", nullptr},
    {wrong_device_type, "Wrong Device Type", nullptr},
    {disconnect, "&Disconnect", nullptr},
    {language_menu, "&Language", nullptr},
    {print, "&Print...", nullptr},
    {print_preview, "Print Pre&view...", nullptr},
    {config_browser, "Configuration File Browser", nullptr},
    {browse_config, "&Browse Config Files...", nullptr},
    {avoid_conflicts, "Avoid Conflicts with the Local Server", nullptr},
    {connect_operation, "connect to the selected device type", nullptr},
    {options_menu, "&Options", nullptr},
    {pelgram_address_item, "Tunevo &Pelgram Address", nullptr},
    {pelgram_address_title, "Tunevo Pelgram Address", nullptr},
    {pelgram_address_prompt,
     "Enter the Pelgram Address for Tunevo \n(Note: Must be different from the Pelgram address of the datalogger.)",
     nullptr},
    {specify_pelgram_address, "Specify Pelgram Address", nullptr},
    {pelgram_address, "Pelgram Address", nullptr},
    {offline_mode_item, "Off-line &Mode", nullptr},
    {offline_mode, "Off-line Mode", nullptr},
    {tcp_password, "TCP Password", nullptr},
    {show_categories, "Show Device Type &Categories", nullptr},
    {devices, "Devices", nullptr},
    {encryption_key, "Pelgram Encryption Key", nullptr},
    {store_logs, "Store Lo&g Files", nullptr},
    {backup_menu, "&Backup", nullptr},
    {back_up_logger, "Back Up Datalogger...", nullptr},
    {restore_logger, "Restore Datalogger...", nullptr},
    {data_recovery, "Data Recovery...", nullptr},
    {library_errors, "Errors Loading Device Descriptions", nullptr},
    {version_available, "%1% v %2% Available", "%1% is the product, %2% its version"},
    {serial_port_test, "&Serial Port Test", nullptr},
    {serial_port_test_help, "Test Serial Port", nullptr},
    {serial_port_test_title, "Serial Port Test", nullptr},
    {unsupported_device, "The detected device type, %1%, is not currently supported", nullptr},
    {other_device, "The detected device type, %1%, is not the same as %2%.\nDo you want to connect as %1%?", nullptr},
    {browse_operation, "browse for the Pelgram address", nullptr},
    {specify_address_tip,
     "Enable to specify the Pelgram Address of the device to communicate with.  Disable for Auto Pelgram "
     "Discovery.",
     nullptr},
    {search_tip, "Search for Pelgram Devices", nullptr},
    {port_tip, "Serial port interface the device is connected to on the PC", nullptr},
    {address_tip, "Ethernet IP Address of the device you are connecting to", nullptr},
    {baud_rate_tip, "Speed of the communication over the selected Communication Port", nullptr},
    {tcp_password_tip, "Password used to authenticate a Pelgram/TCP connection", nullptr},
    {encryption_key_tip, "Key used for encrypting Pelgram messages", nullptr},
    {favourites, "Favorites", nullptr},
    {remove_favourite, "&Remove from Favorites", "a Favorites row's menu"},
    {backup_needs_logger, "(for a current-series datalogger, such as the KV9 Series)",
     "beside a greyed Backup item: the chosen type backs up no logger"},
    {backup_needs_connection, "(connect to the datalogger first)", "beside a greyed Backup item"},
    {backup_needs_settings, "(once the datalogger's settings are read)", "beside a greyed Backup item"},
    {offline_needs_type, "(choose a device type first)", "beside a greyed Off-line Mode item"},
    {offline_needs_disconnection, "(disconnect first)", "beside a greyed Off-line Mode item"},
    {offline_needs_settings, "(the chosen type has no saved settings)", "beside a greyed Off-line Mode item"},
    {offline_refused_type, "Off-line Mode opens the saved settings of a device type: choose the type first.", nullptr},
    {offline_refused_connected, "Off-line Mode opens saved settings while no device is connected: disconnect first.",
     nullptr},
    {offline_refused_settings,
     "The %1% has no saved settings to open off line: connect to the device to see and change its settings.",
     "%1% is the chosen model"},
    {choose_port_first, "Choose the port the device is connected to, then Connect.", nullptr},
    {type_address_first, "Type the device's address (such as 192.168.1.20:6785), then Connect.", nullptr},
    {address_as_port,
     "%1% is a network address, not a serial port: press IP to connect over the network, or choose the serial "
     "port the device is connected to.",
     "%1% is what the port field holds"},
    {switch_needs_port,
     "The %1% is configured through a serial port only: choose the port it is connected to, then Connect again.",
     "%1% is the model the device reported"},
    {0, nullptr, nullptr},
};

} // namespace

// The reference stays valid for the rest of the run, so callers may keep it. It gives the loader
// itself, which is needed where a text has places to fill, as new_version_text does with
// version_available.
const Tev::LocalStringLoader& frame_strings()
{
    // Allocated once and not deleted, so code that still asks for a text while static objects are
    // destroyed at exit finds the loader whole. C++ runs the initialisation of a local static
    // once, even when two threads arrive together.
    static auto* section = new Tev::LocalStringLoader("tunevo", "2.25", "MyFrame", frame_table);
    return *section;
}

// Looks the text up again on each call and keeps nothing, which is what lets MyFrame::set_texts
// relabel the window after a language switch. Controls hold their own copies, so a new control
// with a text needs a line in set_texts too, or it keeps the old language.
wxString frame_text(uint4 id) { return Tev::Gui::make_wx_string(frame_strings().get_string(id)); }
