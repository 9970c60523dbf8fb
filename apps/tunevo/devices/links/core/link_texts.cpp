#include "apps/tunevo/devices/links/core/link_texts.h"

namespace DevYv {

using Tev::LocalStringLoader;

namespace {

const LocalStringLoader::EnglishRow base_table[] = {
    {base_deployment, "Deployment", nullptr},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow deployment_table[] = {
    {deployment_factory_defaults, "Fac&tory Defaults", nullptr},
    {deployment_defaults_help,
     "<p>Click the <tt>Factory Defaults</tt> button to load factory default\nsetting values for <i>all</i> settings "
     "in the datalogger.  These setting\nvalues will not become active until you click the <tt>Apply</tt> "
     "button.</p>",
     nullptr},
    {deployment_read_file, "&Read File", nullptr},
    {deployment_read_file_help,
     "<p>Click the <tt>Read File</tt> button to read setting values that were saved\nin a previous session.  These "
     "changes will not be applied until you click on the\n<tt>Apply</tt> button.</p>",
     nullptr},
    {deployment_summary, "&Summary", nullptr},
    {deployment_summary_help,
     "<p>Click the <tt>Summary</tt> button to view a summary of the current datalogger setting\nvalues and to print "
     "and/or save them.</p>",
     nullptr},
    {deployment_apply_help,
     "<p>Click the <tt>Apply</tt> button to save any changes to datalogger settings\n(including factory defaults) "
     "and to end this session.</p>",
     nullptr},
    {deployment_cancel_help,
     "<p>Click the <tt>Cancel</tt> button to discard any changes (including factory defaults)\nand to end this "
     "session.</p>",
     nullptr},
    {deployment_summary_title, "Datalogger Current Settings", nullptr},
    {deployment_choose_summary, "Choose a Summary to Read", nullptr},
    {deployment_read_file_failed, "Read File Failed", nullptr},
    {deployment_cancelled, "Settings changes were cancelled and the session ended.", nullptr},
    {deployment_saved, "Setting changes were saved", nullptr},
    {deployment_save_failed, "Failed to save the setting changes.", nullptr},
    {deployment_failure, "Settings cancel failure: \"%1%\"", "%1% is the failure's text"},
    {deployment_poll_failed, "The device stopped answering while its status was read: \"%1%\"",
     "%1% is the poll's failure"},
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

const LocalStringLoader& deployment_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "YV5xx Deployment", deployment_table);
    return *section;
}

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
