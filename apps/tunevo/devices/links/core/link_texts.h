// The network links' string sections (project "tunevo", version "2.25"):
// "DevYv::YvBase", "YV5xx Deployment" (twice: the YV581 notebook's
// and the YV520/YV580 panel's, each its own table), "YV5xx General", "YV5xx New Wifi",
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
    // 9, the Summary window's title, is the common one: current_settings_title.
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
    // A value the device holds that the field cannot take.
    network_stored_outside = 15,
};
const Tev::LocalStringLoader& network_strings();

// The YV520/YV580 deployment panel's own table of "YV5xx Deployment" (a
// second section of that name; the YV581 notebook's is the other).
enum Yv5xxText : uint4 {
    yv5xx_apply = 1,
    yv5xx_apply_help = 2,
    yv5xx_cancel = 3,
    yv5xx_cancel_help = 4,
    yv5xx_factory_defaults = 5,
    yv5xx_defaults_help = 6,
    yv5xx_read_file = 7,
    yv5xx_read_file_help = 8,
    yv5xx_summary = 9,
    yv5xx_summary_help = 10,
    yv5xx_choose_summary = 11,
    yv5xx_cancelled = 12,
    yv5xx_saved = 13,
    yv5xx_serial_number = 15,
    yv5xx_os_version = 16,
    yv5xx_bridge_mode = 17,
    yv5xx_admin_password = 18,
    yv5xx_network = 19,
    yv5xx_dhcp = 20,
    yv5xx_ip_address = 21,
    yv5xx_netmask = 22,
    yv5xx_gateway = 23,
    yv5xx_rs232 = 25,
    yv5xx_rs232_configuration = 26,
    yv5xx_rs232_service_port = 27,
    yv5xx_baud_rate = 28,
    yv5xx_rs232_beacon = 29,
    yv5xx_rs232_verify = 30,
    yv5xx_neighbours = 31,
    yv5xx_begin = 32,
    yv5xx_end = 33,
    yv5xx_add = 34,
    yv5xx_remove = 35,
    yv5xx_neighbours_help = 36,
    yv5xx_qrio = 37,
    yv5xx_qrio_configuration = 38,
    yv5xx_qrio_service_port = 39,
    yv5xx_sdc_address = 40,
    yv5xx_qrio_beacon = 41,
    yv5xx_qrio_verify = 42,
    yv5xx_network_services = 43,
    yv5xx_telnet = 44,
    yv5xx_icmp = 45,
    yv5xx_pelgram = 46,
    yv5xx_pelgram_address = 47,
    yv5xx_pelgram_port = 48,
    yv5xx_pelgram_password = 49,
    yv5xx_clients = 50,
    yv5xx_client_address = 51,
    yv5xx_client_port = 52,
    yv5xx_host_zero = 53,
    yv5xx_network_zero = 54,
    yv5xx_gateway_unreachable = 55,
    yv5xx_rs232_tls = 56,
    yv5xx_qrio_tls = 57,
    yv5xx_pelgram_server = 58,
    yv5xx_rs232_server = 59,
    yv5xx_qrio_server = 60,
    yv5xx_port_clash = 62,
    yv5xx_wifi = 63,
    yv5xx_advanced = 64,
    yv5xx_wifi_status = 65,
    yv5xx_wifi_configuration = 66,
    yv5xx_ssid = 67,
    yv5xx_wifi_password = 68,
    yv5xx_channel = 69,
    yv5xx_suggest_channel = 70,
    yv5xx_tx_power = 71,
    yv5xx_low_power_mode = 72,
    yv5xx_low_power_interval = 73,
    yv5xx_low_power_on_time = 74,
    yv5xx_ssid_help = 75,
    yv5xx_channel_help = 76,
    yv5xx_wep_invalid = 77,
    yv5xx_channel_caption = 78,
    yv5xx_channel_selected = 79,
    yv5xx_address_invalid = 80,
    yv5xx_change = 81,
    yv5xx_modbus_timeout = 82,
    yv5xx_serial_client_address = 83,
    yv5xx_serial_client_port = 84,
    yv5xx_dns_servers = 85,
    yv5xx_status = 86,
    yv5xx_admin_mismatch = 87,
    yv5xx_pelgram_mismatch = 88,
    yv5xx_admin_confirm = 89,
    yv5xx_pelgram_confirm = 90,
    yv5xx_show = 91,
    // This program's own: text 77 as the notebook's plain problem list
    // shows it.
    yv5xx_wep_invalid_plain = 92,
};
const Tev::LocalStringLoader& yv5xx_strings();

// The pages the YV520/YV580 panel shares with the YV581 notebook, and a
// shared page's text as each panel shows it: the page's own section for the
// YV581, the "YV5xx Deployment" text that stands for it on the YV520/YV580
// panel (the page's own where that section has none).
enum class SharedPage { rs232, qrio, network };
const Tev::LocalStringLoader& shared_page_strings(SharedPage page);
// The "YV5xx Deployment" id for a shared page's own text id; 0 for none.
uint4 yv5xx_text_for(SharedPage page, uint4 own_id);
Tev::StrAsc shared_page_text(SharedPage page, uint4 own_id, bool yv5xx_panel);

enum Yv310Text : uint4 { yv310_deployment = 1, yv310_security_code = 2 };
const Tev::LocalStringLoader& yv310_strings();

enum Yv520Text : uint4 { yv520_deployment = 1 };
const Tev::LocalStringLoader& yv520_strings();

// Every section of the family (program start).
void register_link_sections();

} // namespace DevYv
