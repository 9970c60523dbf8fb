#include "apps/tunevo/devices/links/core/link_texts.h"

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
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow yv310_table[] = {
    {yv310_deployment, "Deployment", nullptr},
    {yv310_security_code, "Enter the security code:", nullptr},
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

void register_link_sections()
{
    base_strings();
    deployment_strings();
    general_strings();
    wifi_strings();
    qrio_strings();
    rs232_strings();
    network_strings();
    yv310_strings();
    yv520_strings();
}

} // namespace DevYv
