// The network links' string sections (project "tunevo", version "2.25"):
// "DevYv::YvBase", "YV5xx Deployment", "YV5xx General", "YV5xx New Wifi",
// "YV5xx QR I/O" (twice: the QR I/O page's and the RS-232 page's, each its
// own table), "YV5xx Network", "YV310" and "YV520".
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

enum QrioText : uint4 {
    qrio_title = 1,
    qrio_configuration = 2,
    qrio_service_port = 3,
    qrio_sdc_address = 4,
    qrio_beacon = 5,
    qrio_verify = 6,
    qrio_modbus_timeout = 7,
    qrio_modbus_out_of_range = 8,
    // This program's own: a value a setting refused.
    qrio_value_refused = 9,
};
const Tev::LocalStringLoader& qrio_strings();

enum Rs232Text : uint4 {
    rs232_title = 1,
    rs232_configuration = 2,
    rs232_baud_rate = 3,
    rs232_service_port = 4,
    rs232_beacon = 5,
    rs232_verify = 6,
    rs232_modbus_timeout = 7,
    rs232_client_address = 8,
    rs232_client_port = 9,
    rs232_neighbours = 10,
    rs232_begin = 11,
    rs232_end = 12,
    rs232_add = 13,
    rs232_change = 14,
    rs232_remove = 15,
    rs232_modbus_out_of_range = 16,
    // This program's own: a value a setting refused, and an Add beyond
    // the ranges the device keeps.
    rs232_value_refused = 17,
    rs232_too_many_ranges = 18,
};
const Tev::LocalStringLoader& rs232_strings();

enum NetworkText : uint4 {
    network_title = 1,
    network_pelgram = 2,
    network_pelgram_address = 3,
    network_service_port = 4,
    network_password = 5,
    network_show = 6,
    network_clients = 7,
    network_client_address = 8,
    network_client_port = 9,
    network_telnet = 10,
    network_icmp = 11,
    // This program's own: a value a setting refused, and the fields of a
    // client row it names.
    network_value_refused = 12,
    network_row_address = 13,
    network_row_port = 14,
};
const Tev::LocalStringLoader& network_strings();

enum Yv310Text : uint4 { yv310_deployment = 1, yv310_security_code = 2 };
const Tev::LocalStringLoader& yv310_strings();

enum Yv520Text : uint4 { yv520_deployment = 1 };
const Tev::LocalStringLoader& yv520_strings();

// Every section of the family (program start).
void register_link_sections();

} // namespace DevYv
