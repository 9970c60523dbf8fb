// The QR I/O layer: a synchronous serial port between a datalogger and its
// peripherals, in one of its modes (kinds). Kinds come in pairs and a layer
// joins only its partner kind; the modem-enable pair (0 master, 1 slave)
// also needs a common rate and agrees on one. The master may need a QR I/O
// null modem, which the link check notes.
#pragma once

#include "rezevud/model/protocol_stack.h"

namespace Tev::Rezevud {

// The number of whole rates the two ranges share, 0 when they are apart or
// either range is empty (its minimum above its maximum).
uint8 qrio_rates_overlap(uint4 own_min, uint4 own_max, uint4 other_min, uint4 other_max);

// The kind a QR I/O kind joins (0 with 1, 2 with 3, ... 20 with 21); -1
// outside 0 to 21.
int4 qrio_partner_kind(int4 kind);

class QrioStackMember : public ProtocolStackMember {
public:
    QrioStackMember(DeviceBase* device, int4 kind, uint4 max_baud_rate, uint4 min_baud_rate, int4 default_baud_rate,
                    bool needs_null_modem);

    int4 get_kind() const { return kind; }
    QrioStackMember* get_partner() const { return partner; }
    bool is_joined() const { return joined; }
    int4 get_default_baud_rate() const { return default_baud_rate; }
    bool get_needs_null_modem() const { return null_modem; }

    // The member element: the base's attributes, then the child "qrio" with
    // "me-baud-rate". Reading needs both and marks nothing.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

    // The partner kind; the modem-enable kinds only with a common rate.
    bool is_compatible(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return 1; }
    uint4 get_join_count() const override { return joined ? 1 : 0; }
    // With a partner: the smaller default rate of the two (set_me_baud_rate,
    // which marks a change); alone: the own default, stored unmarked. The
    // join of a link read from a plan keeps the rate the plan stored.
    void on_join(ProtocolStackMember* partner) override;
    // The rate stays.
    void on_unjoin(ProtocolStackMember* partner) override;
    uint4 get_response_time() const override { return 1000; }
    // A master that needs a null modem, or a slave facing one.
    bool conflicts_with(const ProtocolStackMember* other) const override;
    void describe_link(Html::Tag& tag, const ProtocolStackMember* other) const override;

    // A different rate is stored and marks the device; an equal one does nothing.
    void set_me_baud_rate(int4 rate);
    int4 get_me_baud_rate() const { return me_baud_rate; }

private:
    int4 kind;
    QrioStackMember* partner = nullptr;
    bool joined = false;
    bool rate_read = false;   // read_xml stored a rate that the next join keeps
    int4 me_baud_rate;
    uint4 max_baud_rate;
    uint4 min_baud_rate;
    int4 default_baud_rate;
    bool null_modem;
};

} // namespace Tev::Rezevud
