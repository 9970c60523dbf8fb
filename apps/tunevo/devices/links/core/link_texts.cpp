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
    yv310_strings();
    yv520_strings();
}

} // namespace DevYv
