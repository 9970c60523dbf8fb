/*
 * Merges successive readings of a device's network setting into one list. rebuild marks the known
 * entries unseen, walks the reading level by level, updates or appends entries through find, and
 * keeps those that were seen. Surviving entries hold their relative order across readings while
 * signal and encryption are refreshed.
 */
#include "gui/settings_editor/core/network_list.h"

#include <cctype>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace PanelSettingsEditor2 {

bool same_network_name(const StrAsc& one, const StrAsc& other) { return one.compare(other, false) == 0; }

int4 NetworkList::find(const StrAsc& name) const
{
    for (std::size_t i = 0; i < networks.size(); ++i)
        if (same_network_name(networks[i].name, name))
            return int4(i);
    return -1;
}

void NetworkList::rebuild(const Tev::Tunevo::Setting& pick)
{
    // Old entries stay for now to hold their places; their previous signal must not win over a
    // weaker new one.
    for (service_type& network : networks) {
        network.seen = false;
        network.signal = std::numeric_limits<float>::lowest();
    }
    const uint4 per_level = uint4(pick.get_desc().get_components().size());
    const auto& components = pick.get_components();
    // A field position outside the level skips the whole reading; nothing is then marked seen and
    // the list ends up empty.
    if (per_level > 0 && ssid_pos < per_level && dbm_pos < per_level && encrypted_pos < per_level) {
        // An incomplete last level is not read: with 4 components per level and 10 in all, start
        // takes 0 and 4.
        for (std::size_t start = 0; start + per_level <= components.size(); start += per_level) {
            service_type reading;
            try {
                reading.name = components[start + ssid_pos]->get_formatted();
                reading.encrypted = components[start + encrypted_pos]->get_double() != 0;
                reading.signal = float(components[start + dbm_pos]->get_double());
            } catch (const std::exception&) {
                // The fields went into a local reading, so a failed conversion leaves the list
                // untouched.
                continue;
            }
            int4 index = find(reading.name);
            if (index < 0) {
                networks.push_back(service_type{reading.name, reading.signal, false, false});
                index = int4(networks.size() - 1);
            }
            service_type& network = networks[std::size_t(index)];
            if (!network.seen || reading.signal > network.signal)
                network.signal = reading.signal;
            network.encrypted = reading.encrypted;
            network.seen = true;
        }
    }
    std::deque<service_type> kept;
    for (service_type& network : networks)
        if (network.seen)
            kept.push_back(network);
    networks.swap(kept);
}

SignalPicture signal_picture(float dbm)
{
    // The first threshold that holds decides: -65 fails -50 and -60, passes -70 and gives
    // two_arcs.
    if (dbm >= -50)
        return SignalPicture::four_arcs;
    if (dbm >= -60)
        return SignalPicture::three_arcs;
    if (dbm >= -70)
        return SignalPicture::two_arcs;
    if (dbm >= -80)
        return SignalPicture::one_arc;
    return SignalPicture::none;
}

StrAsc signal_text(float dbm)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << dbm << " dBm";
    return StrAsc(out.str().c_str(), uint4(out.str().size()));
}

} // namespace PanelSettingsEditor2
