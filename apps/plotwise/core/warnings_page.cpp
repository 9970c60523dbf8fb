/*
 * Writes the warnings of a plan into an HTML body in two passes. The first files the network's
 * lines by station; the second walks the stations in order, adding the devices' own warnings,
 * their port warnings and then the filed lines. A single lambda writes and counts them all, so the
 * returned number matches what the page lists.
 */
#include "apps/plotwise/core/warnings_page.h"

#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_network.h"

#include <unordered_map>
#include <vector>

namespace Plotwise {

std::size_t write_warnings_page(const Tev::Rezevud::Model& model, Tev::Html::Tag& body)
{
    using Tev::Html::Text;
    using Tev::Rezevud::PelgramNetwork;
    const PelgramNetwork& network = model.get_pelgram_network();
    // The lines of the faults that concern one island or device, under
    // the station of that island's first device or of that device.
    std::unordered_map<const Tev::Rezevud::Station*, std::vector<StrAsc>> lines_at;
    // An island needs at least one device here, as front() on an empty container is undefined.
    for (const auto& island : network.get_islands())
        lines_at[island.devices.front()->get_station()].push_back(PelgramNetwork::island_text(island));
    for (const auto& unreached : network.find_unreached())
        lines_at[unreached.device->get_station()].push_back(PelgramNetwork::unreached_text(unreached));
    std::size_t listed = 0;
    std::vector<StrAsc> port_warnings;
    for (const auto& station : model.get_stations()) {
        Tev::SharedPtr<Tev::Html::List> list;
        // Warnings are plain text: escaped here, where they become HTML.
        auto add = [&](const StrAsc& warning) {
            ++listed;
            // The heading and list are made at the first warning, so a station without one leaves
            // nothing on the page.
            if (!list) {
                body.add_tag(Tev::SharedPtr<Tev::Html::Tag>(new Text(station->get_name(), "b")));
                list = Tev::SharedPtr<Tev::Html::List>::make();
            }
            list->add_tag(Tev::SharedPtr<Tev::Html::Tag>(new Text(warning)));
        };
        for (const auto& device : station->get_devices()) {
            // Texts about a missing route are passed over, as the network's filed lines tell of
            // those faults.
            for (const StrAsc* warning : device->get_warnings())
                if (!network.is_no_route_text(warning))
                    add(*warning);
            // One vector serves all devices; without the clearing, a device's texts could appear
            // again under the next.
            port_warnings.clear();
            device->list_port_warnings(port_warnings);
            for (const StrAsc& warning : port_warnings)
                add(warning);
        }
        // find rather than [], which would insert an empty entry for each station without lines.
        if (auto at = lines_at.find(station.get()); at != lines_at.end())
            for (const StrAsc& line : at->second)
                add(line);
        if (list)
            body.add_tag(list);
    }
    return listed;
}

} // namespace Plotwise
