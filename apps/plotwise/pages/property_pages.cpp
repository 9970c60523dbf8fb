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
}

} // namespace Plotwise
