// The satellite-transmission layer. Every current datalogger ends its GOES
// ports in one layer of kind 3, which holds the transmission settings; a
// transmitter has one of kind 0 (GOES) or 1 (Meteosat), and an interface
// that passes the transmitter through one of kind 2 (a relay, two
// partners). The layers a layer joins are kept in joining order; the
// settings are found from any of them through the joined layers.
#pragma once

#include "foundation/strings.h"
#include "rezevud/model/protocol_stack.h"

#include <deque>

namespace Tev::Rezevud {

// The kind of a GOES layer, fixed when the layer is made.
using GoesMemberKind = int4;

class GoesStackMember : public ProtocolStackMember {
public:
    static constexpr GoesMemberKind goes_transmitter = 0;
    static constexpr GoesMemberKind meteosat_transmitter = 1;
    static constexpr GoesMemberKind pass_through = 2;
    static constexpr GoesMemberKind logger_port = 3;

    // Kind 1 starts both baud rates at 1201, every other kind at 300.
    GoesStackMember(DeviceBase* device, GoesMemberKind kind);

    GoesMemberKind get_kind() const { return kind; }
    const std::deque<GoesStackMember*>& get_partners() const { return partners; }

    // Only the datalogger's layer has settings of its own.
    bool has_properties() const override { return kind == logger_port; }
    // The datalogger's settings page while a transmitter is reached, titled
    // after the transmitter's system ("GOES" or "Meteosat").
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;
    // Another GOES layer of a kind this kind pairs with: a transmitter with
    // a relay or a datalogger, a relay with anything but a relay, a
    // datalogger with anything but a datalogger.
    bool is_compatible(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return kind == pass_through ? 2 : 1; }
    // Every join counts, the same partner twice too.
    uint4 get_join_count() const override { return uint4(partners.size()); }
    // A datalogger's settings other than the defaults while it has no link.
    bool holds_unlinked_values() const override;
    // Another GOES layer is appended (callers ask is_compatible and the
    // counts first); any other layer is ignored.
    void on_join(ProtocolStackMember* partner) override;
    // Removes the partner's first entry; nothing when it is absent.
    void on_unjoin(ProtocolStackMember* partner) override;

    // The datalogger layer reached from this one through joined layers,
    // breadth first (itself when it is one); null when none.
    GoesStackMember* find_settings_holder() const;
    // The first transmitter so reached; null when none.
    GoesStackMember* find_transmitter() const;

    // The settings as the holder has them: empty text or 0 without one.
    StrAsc get_platform_id() const;
    StrAsc get_self_timed_interval() const;
    StrAsc get_self_timed_offset() const;
    StrAsc get_random_tx_rate() const;
    uint2 get_self_timed_baud_rate() const;
    uint2 get_self_timed_channel() const;
    uint2 get_random_channel() const;
    uint2 get_random_baud_rate() const;
    uint2 get_random_repeat_count() const;

    // This layer's own values (what a datalogger's page edits).
    struct Settings {
        StrAsc platform_id = "00000000";
        uint2 self_timed_baud_rate = 300;
        uint2 self_timed_channel = 0;
        StrAsc self_timed_interval = "00:00:01:00";
        StrAsc self_timed_offset = "00:00:00";
        uint2 random_channel = 0;
        uint2 random_baud_rate = 300;
        StrAsc random_tx_rate = "00:01:00";
        uint2 random_repeat_count = 2;
        bool operator==(const Settings&) const = default;
    };
    const Settings& get_settings() const { return settings; }
    // A different set marks the device changed.
    void set_settings(const Settings& value);

    // The member element: the base's attributes and, for kind 3 only, the
    // child "goes-member" with the nine settings. Reading needs the child
    // and every number in it (a failure names element and attribute) and
    // stores nothing until all are read.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    // The snapshot: the nine settings on the element itself; reading back a
    // different set marks the device changed.
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;

private:
    template <typename Stop>
    GoesStackMember* search(Stop stop) const;
    template <typename T>
    T read_through(T Settings::*field) const;

    std::deque<GoesStackMember*> partners;
    GoesMemberKind kind;
    Settings settings;
};

// The transmitter layer reached from the layer through its links (the
// layer itself when it is one); null when none. Every layer is visited once.
GoesStackMember* find_linked_transmitter(const GoesStackMember& layer);

} // namespace Tev::Rezevud
