// The Wi-Fi networks a device reports in the pick setting of an SSID
// component, as the network picker lists them: one entry per name (letter
// case ignored) in the order first seen, with the strongest signal of the
// last reading and the encryption flag of its last group; names that left
// the reading are dropped. Also the strength picture and text of a row.
#pragma once

#include "foundation/strings.h"
#include "tunevo/settings/setting.h"

#include <deque>

namespace PanelSettingsEditor2 {

// One network of the list.
struct service_type {
    StrAsc name;
    float signal = 0;
    bool seen = false;
    bool encrypted = false;
};

class NetworkList {
public:
    // Where a network's fields sit within one level of the pick setting.
    NetworkList(uint4 ssid_pos, uint4 dbm_pos, uint4 encrypted_pos)
        : ssid_pos(ssid_pos), dbm_pos(dbm_pos), encrypted_pos(encrypted_pos)
    {
    }

    // Takes a new reading of the pick setting. A level whose fields are
    // missing or cannot be read as their kinds is left out.
    void rebuild(const Tev::Tunevo::Setting& pick);
    void clear() { networks.clear(); }
    // The index of the network of that name (letter case ignored), or -1.
    int4 find(const StrAsc& name) const;

    const std::deque<service_type>& get() const { return networks; }

private:
    uint4 ssid_pos;
    uint4 dbm_pos;
    uint4 encrypted_pos;
    std::deque<service_type> networks;
};

// Names as the picker matches them: equal length, letters in any case.
bool same_network_name(const StrAsc& one, const StrAsc& other);

// The strength pictures, strongest first.
enum class SignalPicture { four_arcs, three_arcs, two_arcs, one_arc, none };
// At or above -50, -60, -70, -80 dBm; anything weaker (or not a number) none.
SignalPicture signal_picture(float dbm);
// The strength as the picker writes it: a whole value without decimals, then " dBm".
StrAsc signal_text(float dbm);

} // namespace PanelSettingsEditor2
