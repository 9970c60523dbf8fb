// The makers of the pages, one a file (property_pages.cpp registers them).
#pragma once

#include "rezevud/framework/property_pages.h"

namespace Plotwise {

Tev::Rezevud::PageHost* make_pelgram_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_station_notes_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_rs232_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_radio_network_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_interval_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_scheduled_poll_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_tcpip_host_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_tcp_server_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_ip_interface_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_wifi_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_gx800_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_ppp_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_notes_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_harvex_serial_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_repeater_radio_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_spread_spectrum_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_phone_modem_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_phone_call_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_generic_radio_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_goes_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_jx620_page(const Tev::Rezevud::PageRequest& request);
Tev::Rezevud::PageHost* make_jx700_page(const Tev::Rezevud::PageRequest& request);

} // namespace Plotwise
