#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/core/yv310_texts.h"

#include "apps/tunevo/logger/restore_core/restore_strings.h"

namespace DevYv {

using Tev::LocalStringLoader;

namespace {

const LocalStringLoader::EnglishRow base_table[] = {
    {base_deployment, "Deployment", nullptr},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow general_table[] = {
    {general_bridge_mode, "Bridge Mode:", nullptr},
    {general_admin_password, "Administration Password:", nullptr},
    {general_show, "Show", nullptr},
    {general_serial_number, "Serial Number", nullptr},
    {general_os_version, "OS Version:", nullptr},
    {general_network, "Network", nullptr},
    {general_dhcp, "DHCP Enabled:", nullptr},
    {general_ip_address, "IP Address:", nullptr},
    {general_netmask, "Network Mask:", nullptr},
    {general_gateway, "Default Gateway:", nullptr},
    {general_dns_servers, "DNS Servers", nullptr},
    {general_status, "Status", nullptr},
    {general_host_zero, "The host component specified by the IP address and the network mask is zero.", nullptr},
    {general_network_zero, "The network component specified by the IP address and the network mask is zero.",
     nullptr},
    {general_gateway_unreachable,
     "The gateway address specified is not reachable given the IP address and network mask.", nullptr},
    {general_setting_missing, "The device has no setting for \"%1%\": the field cannot be edited here.",
     "%1% is the field's label"},
    {general_address_invalid, "\"%1%\" is not a valid IP address: the last valid address is kept.",
     "%1% is the field's label"},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow wifi_table[] = {
    {wifi_title, "Wi-Fi", nullptr},
    {wifi_configuration, "Configuration:", nullptr},
    {wifi_network_name, "Network Name:", nullptr},
    {wifi_password, "Password:", nullptr},
    {wifi_show, "Show", nullptr},
    {wifi_enterprise, "Enterprise", nullptr},
    {wifi_eap_user, "EAP User:", nullptr},
    {wifi_eap_password, "EAP Password:", nullptr},
    {wifi_eap_method, "EAP Method:", nullptr},
    {wifi_status, "WiFi Status", nullptr},
    {wifi_mode_button, "Mode Button:", nullptr},
    {0, nullptr, nullptr},
};

const char* const refused_context = "%1% is the field's label";

const LocalStringLoader::EnglishRow qrio_table[] = {
    {qrio_title, "QR I/O", nullptr},
    {qrio_configuration, "Configuration:", nullptr},
    {qrio_service_port, "Service Port:", nullptr},
    {qrio_sdc_address, "SDC Address:", nullptr},
    {qrio_beacon, "Beacon Interval", nullptr},
    {qrio_verify, "Verify Interval:", nullptr},
    {qrio_modbus_timeout, "ModBus Time Out:", nullptr},
    {qrio_modbus_out_of_range, "QR I/O ModBus Time Out out of range.", nullptr},
    {qrio_value_refused, "\"%1%\": the device does not take this value; it keeps the last one taken.", refused_context},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow rs232_table[] = {
    {rs232_title, "RS-232", nullptr},
    {rs232_configuration, "Configuration:", nullptr},
    {rs232_baud_rate, "Baud Rate:", nullptr},
    {rs232_service_port, "Service Port:", nullptr},
    {rs232_beacon, "Beacon Interval", nullptr},
    {rs232_verify, "Verify Interval:", nullptr},
    {rs232_modbus_timeout, "ModBus Time Out:", nullptr},
    {rs232_client_address, "Serial Client Address:", nullptr},
    {rs232_client_port, "Serial Client Port:", nullptr},
    {rs232_neighbours, "Pelgram Neighbors Allowed", nullptr},
    {rs232_begin, "Begin", nullptr},
    {rs232_end, "End", nullptr},
    {rs232_add, "Add", nullptr},
    {rs232_change, "Change", nullptr},
    {rs232_remove, "Remove", nullptr},
    {rs232_modbus_out_of_range, "RS-232 ModBus Time Out out of range.", nullptr},
    {rs232_value_refused, "\"%1%\": the device does not take this value; it keeps the last one taken.", refused_context},
    {rs232_too_many_ranges, "The device keeps at most %1% neighbor ranges: %2%..%3% was not added.",
     "%1% is the number of ranges, %2% and %3% the range's bounds"},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow network_table[] = {
    {network_title, "Network Services", nullptr},
    {network_pelgram, "Pelgram", nullptr},
    {network_pelgram_address, "Pelgram Address:", nullptr},
    {network_service_port, "Pelgram/TCP Service Port:", nullptr},
    {network_password, "Pelgram/TCP Password:", nullptr},
    {network_show, "Show", nullptr},
    {network_clients, "Pelgram/TCP Client Connections", nullptr},
    {network_client_address, "Address", nullptr},
    {network_client_port, "Port", nullptr},
    {network_telnet, "Telnet:", nullptr},
    {network_icmp, "ICMP (Ping):", nullptr},
    {network_value_refused, "\"%1%\": the device does not take this value; it keeps the last one taken.", refused_context},
    {network_row_address, "Client Connection %1% Address", "%1% is the row's number, 1 to 4"},
    {network_row_port, "Client Connection %1% Port", "%1% is the row's number, 1 to 4"},
    {network_stored_outside,
     "\"%1%\": the device holds %2%, which is not from %3% to %4%; choose a value before you apply.",
     "%1% is the field, %2% the device's value, %3% and %4% the field's range"},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow yv5xx_table[] = {
    {yv5xx_apply, "&Apply", nullptr},
    {yv5xx_apply_help, "Click the <b>Apply</b> button to save your changes to the device and end this session.",
     nullptr},
    {yv5xx_cancel, "&Cancel", nullptr},
    {yv5xx_cancel_help, "Click the <b>Cancel</b> button to throw away your changes and end this session", nullptr},
    {yv5xx_factory_defaults, "&Factory Defaults", nullptr},
    {yv5xx_defaults_help,
     "Click the <b>Factory Defaults</b> button to load the factory default setting\nvalues for <i>all</i> settings in "
     "the device.  These setting values will not\nbecome active until the <b>Apply</b> button is clicked.",
     nullptr},
    {yv5xx_read_file, "Read &File", nullptr},
    {yv5xx_read_file_help,
     "Click the <b>Read File</b> button to read settings saved in a previous session.  The settings will not be "
     "applied to the datalogger until the <b>Apply</b> button is clicked.",
     nullptr},
    {yv5xx_summary, "&Summary", nullptr},
    {yv5xx_summary_help,
     "Click the <b>Summary</b> button to view a summary of the current device settings and to print and/or save them "
     "to a file.",
     nullptr},
    {yv5xx_choose_summary, "Choose a summary file", nullptr},
    {yv5xx_cancelled, "The setting changes were cancelled and the device session was ended", nullptr},
    {yv5xx_saved, "The setting changes were saved", nullptr},
    {yv5xx_serial_number, "Serial No:", nullptr},
    {yv5xx_os_version, "OS Version:", nullptr},
    {yv5xx_bridge_mode, "Bridge Mode:", nullptr},
    {yv5xx_admin_password, "Administrative Password:", nullptr},
    {yv5xx_network, "Network", nullptr},
    {yv5xx_dhcp, "Use DHCP:", nullptr},
    {yv5xx_ip_address, "IP Address:", nullptr},
    {yv5xx_netmask, "Network Mask:", nullptr},
    {yv5xx_gateway, "Default Gateway:", nullptr},
    {yv5xx_rs232, "RS-232", nullptr},
    {yv5xx_rs232_configuration, "Configuration:", nullptr},
    {yv5xx_rs232_service_port, "Service Port:", nullptr},
    {yv5xx_baud_rate, "Baud Rate:", nullptr},
    {yv5xx_rs232_beacon, "Beacon Interval:", nullptr},
    {yv5xx_rs232_verify, "Verify Interval:", nullptr},
    {yv5xx_neighbours, "Pelgram Neighbors Allowed", nullptr},
    {yv5xx_begin, "Begin", nullptr},
    {yv5xx_end, "End", nullptr},
    {yv5xx_add, "Add", nullptr},
    {yv5xx_remove, "Remove", nullptr},
    {yv5xx_neighbours_help,
     "<b>Neighbors Allowed Ranges</b>\n<p>The range list, <tt>Begin</tt> and <tt>End</tt>, and <tt>Add</tt>\nand "
     "<tt>Remove</tt> controls are used to edit the ranges of\nPelgram addresses that the device will seek out and "
     "accept as\nneighbors.  You must enter only those addresses in this setting\nfor devices that will, under normal "
     "circumstances, be physically\npresent.  The reason for this is that the device will seek to\ncontact all of the "
     "devices given in this list.</p>\n<p>Ranges of addresses can be either added or removed by entering\nthe begin "
     "and end of the range in the <tt>Begin</tt> and <tt>End</tt> text\ncontrols and clicking on the <tt>Add</tt> or "
     "<tt>Remove</tt>\nbuttons.  The begin and end values will also be changed when you select\nan item in the "
     "addresses list box.</p>",
     nullptr},
    {yv5xx_qrio, "QR I/O", nullptr},
    {yv5xx_qrio_configuration, "Configuration:", nullptr},
    {yv5xx_qrio_service_port, "Service Port:", nullptr},
    {yv5xx_sdc_address, "SDC Address:", nullptr},
    {yv5xx_qrio_beacon, "Beacon Interval:", nullptr},
    {yv5xx_qrio_verify, "Verify Interval:", nullptr},
    {yv5xx_network_services, "Network Services", nullptr},
    {yv5xx_telnet, "Telnet:", nullptr},
    {yv5xx_icmp, "ICMP Ping:", nullptr},
    {yv5xx_pelgram, "Pelgram", nullptr},
    {yv5xx_pelgram_address, "Pelgram Address:", nullptr},
    {yv5xx_pelgram_port, "Pelgram/TCP Server Port:", nullptr},
    {yv5xx_pelgram_password, "Pelgram/TCP Password:", nullptr},
    {yv5xx_clients, "Pelgram/TCP Client Connections", nullptr},
    {yv5xx_client_address, "Address", nullptr},
    {yv5xx_client_port, "Port", nullptr},
    {yv5xx_host_zero, "The host component specified by the IP address and the network mask is zero.", nullptr},
    {yv5xx_network_zero, "The network component specified by the IP address and the network mask is zero.", nullptr},
    {yv5xx_gateway_unreachable,
     "The gateway address specified is not reachable given the IP address and network mask.", nullptr},
    {yv5xx_rs232_tls,
     "The RS-232 port has been configured to act as a TLS serial server.  This option is not compatible\nwith any "
     "datalogger nor with Harvex.  This advanced setting can only be configured via the\n<tt>Setwell</tt> tab.",
     nullptr},
    {yv5xx_qrio_tls,
     "The QR I/O port has been configured to act as a TLS serial server.  This option is not compatible\nwith any "
     "datalogger nor with Harvex.  This advanced setting can only be configured via the\n<tt>Setwell</tt> tab.",
     nullptr},
    {yv5xx_pelgram_server, "Pelgram/TCP Server", nullptr},
    {yv5xx_rs232_server, "RS-232 Serial Server", nullptr},
    {yv5xx_qrio_server, "QR I/O Serial Server", nullptr},
    {yv5xx_port_clash, "The %1% service uses the same TCP port as the %2% service.",
     "%1% and %2% are service names"},
    {yv5xx_wifi, "Wi-Fi", nullptr},
    {yv5xx_advanced, "Advanced", nullptr},
    {yv5xx_wifi_status, "Status:", nullptr},
    {yv5xx_wifi_configuration, "Configuration:", nullptr},
    {yv5xx_ssid, "SSID:", nullptr},
    {yv5xx_wifi_password, "Password:", nullptr},
    {yv5xx_channel, "Channel:", nullptr},
    {yv5xx_suggest_channel, "Suggest Channel...", nullptr},
    {yv5xx_tx_power, "TX Power Level:", nullptr},
    {yv5xx_low_power_mode, "Low Power Mode:", nullptr},
    {yv5xx_low_power_interval, "Low Power Interval:", nullptr},
    {yv5xx_low_power_on_time, "Low Power On Time:", nullptr},
    {yv5xx_ssid_help,
     "<p>Click this button to show a dialog that will allow you to choose an SSID\nfrom those known to the "
     "YV580.</p>",
     nullptr},
    {yv5xx_channel_help,
     "<p>In this dialog, we will ask the YV580 to scan the networks so that we can choose the\nchannel that is least "
     "likely to encounter interference from other networks.  If there is \none or more networks on a reported "
     "channel, the signal \nstrength of the strongest network will be shown and used in the selection.</p>\n<p>Click "
     "on the <tt>Refresh</tt> button to get the YV580 to scan for networks.  Each scan\nwill temporarily disconnect "
     "the YV580 from its assigned network.",
     nullptr},
    {yv5xx_wep_invalid,
     "<p>A valid WEP password consists of 5 ASCII characters, \n10 HEX characters, 13 ASCII characters, or 26 HEX "
     "characters.</p>",
     nullptr},
    {yv5xx_channel_caption, "Scanning for the Best Ad-Hoc Wi-Fi Channel", nullptr},
    {yv5xx_channel_selected, "<font color=\"blue\"><p>Channel %1% has been selected.</p></font>",
     "%1% is the channel number"},
    {yv5xx_address_invalid, "%1%: invalid IP format", "%1% is the setting's name"},
    {yv5xx_change, "Change", nullptr},
    {yv5xx_modbus_timeout, "ModBus Time Out:", nullptr},
    {yv5xx_serial_client_address, "Serial Client Address:", nullptr},
    {yv5xx_serial_client_port, "Serial Client Port:", nullptr},
    {yv5xx_dns_servers, "DNS Servers", nullptr},
    {yv5xx_status, "Status", nullptr},
    {yv5xx_admin_mismatch,
     "<p>The <tt>Administration Password</tt> setting is different from its confirmation value.</p>", nullptr},
    {yv5xx_pelgram_mismatch,
     "<p>The <tt>pelgram/TCP Password</tt> setting is different from its confirmation value.</p>", nullptr},
    {yv5xx_admin_confirm, "Confirm Administrative Password:", nullptr},
    {yv5xx_pelgram_confirm, "Confirm Pelgram/TCP Password:", nullptr},
    {yv5xx_show, "Show", nullptr},
    {yv5xx_wep_invalid_plain,
     "A valid WEP password consists of 5 ASCII characters, 10 HEX characters, 13 ASCII characters, or 26 HEX "
     "characters.",
     nullptr},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow yv310_table[] = {
    {yv310_deployment, "Deployment", nullptr},
    {yv310_security_code, "Enter the security code:", nullptr},
    {Yv310::text_telnet_password, "Telnet Password:", nullptr},
    {Yv310::text_security_code, "Tunevo Security Code:", nullptr},
    {Yv310::text_ethernet_port, "EtherNet Port:", nullptr},
    {Yv310::text_ip_address, "IP Address:", nullptr},
    {Yv310::text_net_mask, "Net Mask:", nullptr},
    {Yv310::text_default_gateway, "Default Gateway:", nullptr},
    {Yv310::text_os_version, "OS Version:", nullptr},
    {Yv310::text_apply, "&Apply", nullptr},
    {Yv310::text_cancel, "&Cancel", nullptr},
    {Yv310::text_factory_defaults, "Fac&tory Defaults", nullptr},
    {Yv310::text_read_file, "&Read File", nullptr},
    {Yv310::text_summary, "&Summary", nullptr},
    {Yv310::text_page_device, "YV310/YV315", nullptr},
    {Yv310::text_page_pelgram, "Pelgram", nullptr},
    {Yv310::text_pelgram_address, "Pelgram Address:", nullptr},
    {Yv310::text_tcp_server, "Pelgram/TCP Server:", nullptr},
    {Yv310::text_tcp_server_port, "Pelgram/TCP Server Port:", nullptr},
    {Yv310::text_tcp_client, "Pelgram/TCP Client:", nullptr},
    {Yv310::text_tcp_client_address, "Pelgram/TCP Client Address:", nullptr},
    {Yv310::text_modbus_gateway, "ModBus/TCP - Pelgram Gateway:", nullptr},
    {Yv310::text_page_rs485, "RS-485", nullptr},
    {Yv310::text_rs485_configuration, "RS-485 Configuration:", nullptr},
    {Yv310::text_rs485_baud_rate, "Baud Rate", nullptr},
    {Yv310::text_rs485_beacon, "Pelgram Beacon Interval:", nullptr},
    {Yv310::text_rs485_verify, "Pelgram Verify Interval:", nullptr},
    {Yv310::text_rs485_server_port, "Serial Server Port:", nullptr},
    {Yv310::text_rs485_neighbours, "RS-485 Neighbours", nullptr},
    {Yv310::text_rs485_begin, "Begin", nullptr},
    {Yv310::text_rs485_end, "End", nullptr},
    {Yv310::text_rs485_add, "Add Ran&ge", nullptr},
    {Yv310::text_rs485_remove, "&Remove Range", nullptr},
    {Yv310::text_page_rs232, "RS-232", nullptr},
    {Yv310::text_rs232_configuration, "RS-232 Configuration:", nullptr},
    {Yv310::text_rs232_baud_rate, "Baud Rate:", nullptr},
    {Yv310::text_rs232_beacon, "Pelgram Beacon Interval:", nullptr},
    {Yv310::text_rs232_verify, "Pelgram Verify Interval:", nullptr},
    {Yv310::text_rs232_server_port, "Serial Server Port:", nullptr},
    {Yv310::text_rs232_neighbours, "RS-232 Neighbours", nullptr},
    {Yv310::text_rs232_begin, "Begin", nullptr},
    {Yv310::text_rs232_end, "End", nullptr},
    {Yv310::text_rs232_add, "Add Ran&ge", nullptr},
    {Yv310::text_rs232_remove, "&Remove Range", nullptr},
    {Yv310::text_page_qrio, "QR I/O", nullptr},
    {Yv310::text_qrio_configuration, "QR I/O Configuration:", nullptr},
    {Yv310::text_qrio_sdc_address, "SDC Address / ME Baud Rate:", nullptr},
    {Yv310::text_qrio_beacon, "Pelgram Beacon Interval:", nullptr},
    {Yv310::text_qrio_verify, "Pelgram Verify Interval:", nullptr},
    {Yv310::text_qrio_server_port, "Serial Server Port:", nullptr},
    {Yv310::text_page_wendrel, "Wendrel", nullptr},
    {Yv310::text_wendrel_configuration, "Wendrel Configuration:", nullptr},
    {Yv310::text_wendrel_server_port, "Serial Server Port:", nullptr},
    {Yv310::text_wendrel_bridge_baud_rate, "Wendrel/RS-232 Bridge Baud Rate:", nullptr},
    {Yv310::text_reading, "Reading settings from the YV310/YV315", nullptr},
    {Yv310::text_out_of_step_prefix,
     "This version of Tunevo is apparently out of step with the YV310/YV315 operating system.  The device reports a "
     "major version of ",
     nullptr},
    {Yv310::text_out_of_step_suffix,
     ".  Because of this, the deployment panel will be disabled.  Settings can still be edited for this device by "
     "using the settings editor tab or using the terminal emulator.  Please contact Quorrel to get an updated version "
     "of Tunevo.",
     nullptr},
    {Yv310::text_save_failed, "Settings save failed and the device session has ended", nullptr},
    {Yv310::text_cancelled, "Setting changes were cancelled and the session ended", nullptr},
    {Yv310::text_saved, "Setting changes were saved", nullptr},
    {Yv310::text_neighbours_help,
     "<b>Neighbors Allowed Ranges</b>\n<p>The range list, <b>Begin</b> and <b>End</b>, and <b>Add Range</b>\nand "
     "<b>Remove Range</b> controls are used to edit the ranges of\nPelgram addresses that the datalogger will seek out "
     "and accept as\nneighbors.  You must enter only those addresses in this setting\nfor devices that will, under "
     "normal circumstances, be physically\npresent.  The reason for this is that the datalogger will seek to\ncontact "
     "all of the devices given in this list.</p>\n<p>Ranges of addresses can be either added or removed by "
     "entering\nthe begin and end of the range in the <b>Begin</b> and <b>End</b> text\ncontrols and clicking on the "
     "<b>Add Range</b> or <b>Remove Range</b>\nbuttons.  The begin and end values will also be changed when you "
     "select\nan item in the addresses list box.</p>",
     nullptr},
    {Yv310::text_apply_help,
     "Click the <b>Apply</b> button to save your changes to the YV310 and end this session.", nullptr},
    {Yv310::text_cancel_help,
     "Click the <b>Cancel</b> button to throw away your changes and end this session", nullptr},
    {Yv310::text_defaults_help,
     "Click the <b>Factory Defaults</b> button to load the factory default setting\nvalues for <i>all</i> settings in "
     "the YV310.  These setting values will not\nbecome active until the <b>Apply</b> button is clicked.",
     nullptr},
    {Yv310::text_read_file_help,
     "Click the <b>Read File</b> button to read settings saved in a previous session.  The settings will not be "
     "applied to the datalogger until the <b>Apply</b> button is clicked.",
     nullptr},
    {Yv310::text_summary_help,
     "Click the <b>Summary</b> button to view a summary of the current YV310 settings and to print and/or save them "
     "to a file.",
     nullptr},
    {Yv310::text_invalid_wendrel, "Invalid Wendrel Config Value", nullptr},
    {Yv310::text_invalid_qrio, "Invalid QR I/O Config Value", nullptr},
    {Yv310::text_invalid_rs232, "Invalid RS-232 Config Value", nullptr},
    {Yv310::text_invalid_rs485, "Invalid RS-485 config value", nullptr},
    {Yv310::text_invalid_server, "Invalid Pelgram Server config value", nullptr},
    {Yv310::text_invalid_client, "Invalid Pelgram Client Config value", nullptr},
    {Yv310::text_invalid_ethernet, "Invalid EtherNet Config Value", nullptr},
    {Yv310::text_rs485_needs_ip,
     "A TCP Serial Server cannot be supported for the RS-485 port when the IP stack is disabled.", nullptr},
    {Yv310::text_rs232_needs_ip,
     "A TCP Serial Server cannot be supported for the RS-232 port when the IP stack is disabled", nullptr},
    {Yv310::text_qrio_needs_ip,
     "A TCP Serial Server cannot be supported for the QR I/O port when the IP stack is disabled.", nullptr},
    {Yv310::text_wendrel_needs_ip,
     "A TCP Serial Server cannot be supported for the Wendrel port when the IP stack is disabled.", nullptr},
    {Yv310::text_server_needs_ip, "The Pelgram/TCP Server cannot be supported when the IP stack is disabled.", nullptr},
    {Yv310::text_client_needs_ip, "The Pelgram/TCP Client cannot be supported when the IP stack is disabled.", nullptr},
    {Yv310::text_port_conflict, " TCP Port assignment conflicts with ", nullptr},
    {Yv310::text_rs485_port_name, "RS-485 Serial Server Port", nullptr},
    {Yv310::text_rs232_port_name, "RS-232 Serial Server Port", nullptr},
    {Yv310::text_qrio_port_name, "QR I/O Serial Server Port", nullptr},
    {Yv310::text_wendrel_port_name, "Wendrel Serial Server Port", nullptr},
    {Yv310::text_server_port_name, "Pelgram Server Port", nullptr},
    {Yv310::text_gateway_port_name, "ModBus/TCP - Pelgram Gateway Port", nullptr},
    {Yv310::text_choose_summary, "Choose a Summary File", nullptr},
    {Yv310::text_app_id, "Pelgram Serial Server AppId:", nullptr},
    {Yv310::text_duplicate_app_ids,
     "Duplicate Pelgram Serial Server App Ids are specified for ports %1% and %2%", nullptr},
    {Yv310::text_invalid_address, "%1%: invalid address", nullptr},
    {Yv310::text_telnet_too_long, "The Telnet Password is too long.", nullptr},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow yv520_table[] = {
    {yv520_deployment, "Deployment", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const LocalStringLoader& base_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "DevYv::YvBase", base_table);
    return *section;
}

// One section with the restore's address check, which shares its row 80.
const LocalStringLoader& deployment_strings() { return Tev::Tunevo::deployment_strings(); }

const LocalStringLoader& general_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "YV5xx General", general_table);
    return *section;
}

const LocalStringLoader& wifi_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "YV5xx New Wifi", wifi_table);
    return *section;
}

// The QR I/O and RS-232 pages each register a section of this name.
const LocalStringLoader& qrio_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "YV5xx QR I/O", qrio_table);
    return *section;
}

const LocalStringLoader& rs232_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "YV5xx QR I/O", rs232_table);
    return *section;
}

const LocalStringLoader& network_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "YV5xx Network", network_table);
    return *section;
}

const LocalStringLoader& yv5xx_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "YV5xx Deployment", yv5xx_table);
    return *section;
}

const LocalStringLoader& yv310_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "YV310", yv310_table);
    return *section;
}

const LocalStringLoader& yv520_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "YV520", yv520_table);
    return *section;
}

const LocalStringLoader& shared_page_strings(SharedPage page)
{
    switch (page) {
    case SharedPage::rs232: return rs232_strings();
    case SharedPage::qrio: return qrio_strings();
    default: return network_strings();
    }
}

uint4 yv5xx_text_for(SharedPage page, uint4 own_id)
{
    struct Counterpart {
        SharedPage page;
        uint4 own;
        uint4 yv5xx;
    };
    static constexpr Counterpart counterparts[] = {
        {SharedPage::rs232, rs232_title, yv5xx_rs232},
        {SharedPage::rs232, rs232_configuration, yv5xx_rs232_configuration},
        {SharedPage::rs232, rs232_baud_rate, yv5xx_baud_rate},
        {SharedPage::rs232, rs232_service_port, yv5xx_rs232_service_port},
        {SharedPage::rs232, rs232_beacon, yv5xx_rs232_beacon},
        {SharedPage::rs232, rs232_verify, yv5xx_rs232_verify},
        {SharedPage::rs232, rs232_modbus_timeout, yv5xx_modbus_timeout},
        {SharedPage::rs232, rs232_client_address, yv5xx_serial_client_address},
        {SharedPage::rs232, rs232_client_port, yv5xx_serial_client_port},
        {SharedPage::rs232, rs232_neighbours, yv5xx_neighbours},
        {SharedPage::rs232, rs232_begin, yv5xx_begin},
        {SharedPage::rs232, rs232_end, yv5xx_end},
        {SharedPage::rs232, rs232_add, yv5xx_add},
        {SharedPage::rs232, rs232_change, yv5xx_change},
        {SharedPage::rs232, rs232_remove, yv5xx_remove},
        {SharedPage::qrio, qrio_title, yv5xx_qrio},
        {SharedPage::qrio, qrio_configuration, yv5xx_qrio_configuration},
        {SharedPage::qrio, qrio_service_port, yv5xx_qrio_service_port},
        {SharedPage::qrio, qrio_sdc_address, yv5xx_sdc_address},
        {SharedPage::qrio, qrio_beacon, yv5xx_qrio_beacon},
        {SharedPage::qrio, qrio_verify, yv5xx_qrio_verify},
        {SharedPage::qrio, qrio_modbus_timeout, yv5xx_modbus_timeout},
        {SharedPage::network, network_title, yv5xx_network_services},
        {SharedPage::network, network_pelgram, yv5xx_pelgram},
        {SharedPage::network, network_pelgram_address, yv5xx_pelgram_address},
        {SharedPage::network, network_service_port, yv5xx_pelgram_port},
        {SharedPage::network, network_password, yv5xx_pelgram_password},
        {SharedPage::network, network_show, yv5xx_show},
        {SharedPage::network, network_clients, yv5xx_clients},
        {SharedPage::network, network_client_address, yv5xx_client_address},
        {SharedPage::network, network_client_port, yv5xx_client_port},
        {SharedPage::network, network_telnet, yv5xx_telnet},
        {SharedPage::network, network_icmp, yv5xx_icmp},
    };
    for (const Counterpart& row : counterparts)
        if (row.page == page && row.own == own_id)
            return row.yv5xx;
    return 0;
}

Tev::StrAsc shared_page_text(SharedPage page, uint4 own_id, bool yv5xx_panel)
{
    const uint4 counterpart = yv5xx_panel ? yv5xx_text_for(page, own_id) : 0;
    return counterpart != 0 ? yv5xx_strings().get_string(counterpart) : shared_page_strings(page).get_string(own_id);
}

void register_link_sections()
{
    base_strings();
    deployment_strings();
    general_strings();
    wifi_strings();
    qrio_strings();
    rs232_strings();
    network_strings();
    yv5xx_strings();
    yv310_strings();
    yv520_strings();
}

} // namespace DevYv
