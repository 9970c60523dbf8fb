// The spread-spectrum radio layer: the radio port of the radios and of the
// dataloggers with such a radio built in. Linked radios of one kind form a
// network whose radios must share four settings (hop sequence, network
// address, power mode, retry level). A changed setting spreads to every
// radio of the network; a link between an unconfigured radio and a network
// the user configured gives the newcomer the network's settings. There is
// one property page per network, not per radio: is_connected_to tells the
// page which radios share one.
//
// The network is walked breadth first with a visited set, never by
// recursion, so networks of thousands of radios and networks with cycles
// are fine.
#pragma once

#include "rezevud/model/protocol_stack.h"

#include <vector>

namespace Tev::Rezevud {

// A power mode a radio kind offers: its code and its text in the radio
// layer's section "RF Spread Spectrum" (the radio family's section has the
// same name and texts of its own).
struct RadioPowerMode {
    int4 code;
    uint4 text_id;
    bool operator==(const RadioPowerMode&) const = default;
};

// The power modes a kind offers, in the order the page lists them
// (kinds 11 to 13: 0, 1, 2; kinds 78 to 80: 0, 3, 1, 4; others none).
std::vector<RadioPowerMode> radio_power_modes(int4 radio_kind);
// The text id of the kind's network title ("JX263 Class Radio Network" for
// 11 and any unknown kind).
uint4 radio_network_title_id(int4 radio_kind);
// Whether the kind's page has a hop-sequence control (all but 80).
bool radio_has_hop_control(int4 radio_kind);

class RadioNetworkMember : public ProtocolStackMember {
public:
    RadioNetworkMember(DeviceBase* device, int4 radio_kind);

    int4 get_radio_kind() const { return radio_kind; }
    const std::vector<RadioNetworkMember*>& get_partners() const { return partners; }
    uint1 get_hop_sequence() const { return hop_sequence; }
    uint1 get_net_address() const { return net_address; }
    int4 get_power_mode() const { return power_mode; }
    int4 get_retry_level() const { return retry_level; }
    bool is_changed_by_user() const { return changed_by_user; }

    // A different value is stored, the flag takes by_user and the device is
    // marked changed; with propagate the value (and this layer's flag) then
    // reaches every radio of the network. An equal value changes nothing.
    void set_hop_sequence(uint1 value, bool by_user, bool propagate);
    void set_net_address(uint1 value, bool by_user, bool propagate);
    void set_power_mode(int4 value, bool by_user, bool propagate);
    void set_retry_level(int4 value, bool by_user, bool propagate);

    // Whether the other layer is in this layer's network (itself included).
    bool is_connected_to(const RadioNetworkMember& other) const;

    // Texts for the page and the radio models' link notes: the power mode's
    // and the retry level's (empty for a code without one) and the labels.
    StrAsc power_mode_text() const;
    StrAsc retry_level_text() const;
    StrAsc network_title() const;
    static const StrAsc& hop_sequence_label();
    static const StrAsc& net_address_label();
    static const StrAsc& power_mode_label();
    static const StrAsc& retry_level_label();

    bool has_properties() const override { return true; }
    // "hop-sequence", "net-address", "power-mode" and "retry-level".
    void write_properties(Xml::Element& element) override;
    // Each value present is set as the user's, spread over the network; the
    // model's clients then hear that the model changed. A value the page
    // gives for no choice (-1), or one out of range, is left out.
    void read_properties(Xml::Element& element) override;
    // One page a network: none when the list holds the page of a radio of
    // this one's network already.
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;

    // The member element: the child "RadioNetwork" with "version" (1),
    // "hop-sequence", "net-address", "power-mode", "retry-level" and
    // "changed-by-user", then the base's attributes. Reading needs the
    // child and the four values, takes "changed-by-user" when present and
    // stores without marking or spreading.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

    // A radio layer of the same kind.
    bool is_compatible(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return 4095; }
    uint4 get_join_count() const override { return uint4(partners.size()); }
    // The side the user configured gives the other side's whole network its
    // settings (when only one side was), then the partner is kept.
    void on_join(ProtocolStackMember* partner) override;
    void on_unjoin(ProtocolStackMember* partner) override;
    uint4 get_response_time() const override { return 5000; }
    uint4 get_packet_size_limit() const override { return 250; }

private:
    template <typename T>
    void set_value(T RadioNetworkMember::*field, T value, bool by_user, bool propagate);
    // The four settings of the other layer, as the user's, spread.
    void take_settings_of(const RadioNetworkMember& other);

    int4 radio_kind;
    std::vector<RadioNetworkMember*> partners;
    uint1 hop_sequence = 0;
    uint1 net_address = 0;
    int4 power_mode = 1;
    int4 retry_level = 1;
    bool changed_by_user = false;
};

} // namespace Tev::Rezevud
