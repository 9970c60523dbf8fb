// The network links' string sections (project "tunevo", version "2.25"):
// "DevYv::YvBase", "YV5xx Deployment", "YV5xx General", "YV5xx New Wifi",
// "YV310" and "YV520".
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"

namespace DevYv {

enum BaseText : uint4 { base_deployment = 1 };
const Tev::LocalStringLoader& base_strings();

enum DeploymentText : uint4 {
    deployment_factory_defaults = 1,
    deployment_defaults_help = 2,
    deployment_read_file = 3,
    deployment_read_file_help = 4,
    deployment_summary = 5,
    deployment_summary_help = 6,
    deployment_apply_help = 7,
    deployment_cancel_help = 8,
    deployment_summary_title = 9,
    deployment_choose_summary = 10,
    deployment_read_file_failed = 11,
    deployment_cancelled = 12,
    deployment_saved = 13,
    deployment_save_failed = 14,
    deployment_failure = 15,
    // This program's own: the poll's end when the device stopped answering.
    deployment_poll_failed = 16,
};
const Tev::LocalStringLoader& deployment_strings();

enum GeneralText : uint4 {
    general_bridge_mode = 1,
    general_admin_password = 2,
    general_show = 3,
    general_serial_number = 4,
    general_os_version = 5,
    general_network = 6,
    general_dhcp = 7,
    general_ip_address = 8,
    general_netmask = 9,
    general_gateway = 10,
    general_dns_servers = 11,
    general_status = 12,
    general_host_zero = 13,
    general_network_zero = 14,
    general_gateway_unreachable = 15,
    // This program's own: what a device without a page's setting, or an
    // address typed wrong, is told.
    general_setting_missing = 16,
    general_address_invalid = 17,
};
const Tev::LocalStringLoader& general_strings();

enum WifiText : uint4 {
    wifi_title = 1,
    wifi_configuration = 2,
    wifi_network_name = 3,
    wifi_password = 4,
    wifi_show = 5,
    wifi_enterprise = 6,
    wifi_eap_user = 7,
    wifi_eap_password = 8,
    wifi_eap_method = 9,
    wifi_status = 10,
    wifi_mode_button = 11,
};
const Tev::LocalStringLoader& wifi_strings();

enum Yv310Text : uint4 { yv310_deployment = 1, yv310_security_code = 2 };
const Tev::LocalStringLoader& yv310_strings();

enum Yv520Text : uint4 { yv520_deployment = 1 };
const Tev::LocalStringLoader& yv520_strings();

// Every section of the family (program start).
void register_link_sections();

} // namespace DevYv
