#include "apps/plotwise/pages/property_pages.h"

#include "apps/plotwise/pages/page_makers.h"

namespace Plotwise {

void register_property_pages()
{
    using Tev::Rezevud::PageKind;
    Tev::Rezevud::register_page_maker(PageKind::pelgram, make_pelgram_page);
    Tev::Rezevud::register_page_maker(PageKind::station_notes, make_station_notes_page);
    Tev::Rezevud::register_page_maker(PageKind::rs232, make_rs232_page);
    Tev::Rezevud::register_page_maker(PageKind::radio_network, make_radio_network_page);
    Tev::Rezevud::register_page_maker(PageKind::interval, make_interval_page);
    Tev::Rezevud::register_page_maker(PageKind::scheduled_poll, make_scheduled_poll_page);
    Tev::Rezevud::register_page_maker(PageKind::tcpip_host, make_tcpip_host_page);
    Tev::Rezevud::register_page_maker(PageKind::tcp_server, make_tcp_server_page);
    Tev::Rezevud::register_page_maker(PageKind::ip_interface, make_ip_interface_page);
    Tev::Rezevud::register_page_maker(PageKind::wifi, make_wifi_page);
    Tev::Rezevud::register_page_maker(PageKind::gx800, make_gx800_page);
    Tev::Rezevud::register_page_maker(PageKind::ppp, make_ppp_page);
    Tev::Rezevud::register_page_maker(PageKind::notes, make_notes_page);
    Tev::Rezevud::register_page_maker(PageKind::harvex_serial_port, make_harvex_serial_page);
    Tev::Rezevud::register_page_maker(PageKind::repeater_radio_network, make_repeater_radio_page);
    Tev::Rezevud::register_page_maker(PageKind::spread_spectrum_radio, make_spread_spectrum_page);
    Tev::Rezevud::register_page_maker(PageKind::phone_modem, make_phone_modem_page);
    Tev::Rezevud::register_page_maker(PageKind::jx620, make_jx620_page);
    Tev::Rezevud::register_page_maker(PageKind::jx700, make_jx700_page);
    Tev::Rezevud::register_page_maker(PageKind::phone_call, make_phone_call_page);
    Tev::Rezevud::register_page_maker(PageKind::generic_radio, make_generic_radio_page);
    Tev::Rezevud::register_page_maker(PageKind::goes, make_goes_page);
}

} // namespace Plotwise
