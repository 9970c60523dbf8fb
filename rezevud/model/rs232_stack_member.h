// The RS-232 layer: one end of a point-to-point serial line. Two joined
// layers agree on a baud rate (the slower of the two ends' preferred
// rates), the line says whether it needs a null-modem adapter, and a port
// whose rate the user may choose offers the rates both ends support.
//
// The rate rules are plain functions: the port's property page asks them
// too.
#pragma once

#include "rezevud/model/protocol_stack.h"

#include <vector>

namespace Tev::Rezevud {

// The rates a configurable port offers against its partner, in rising
// order: 1200, 9600, 19200, 38400, 57600 and 115200, each where both ends
// support it (from the larger minimum to the smaller maximum). No rates
// between 1200 and 9600 are offered.
std::vector<uint4> rs232_offered_rates(uint4 own_min, uint4 own_max, uint4 partner_min, uint4 partner_max);

// The rate two joined ends run at: the slower of their preferred rates.
inline uint4 rs232_agreed_rate(uint4 own_optimal, uint4 partner_optimal)
{
    return own_optimal < partner_optimal ? own_optimal : partner_optimal;
}

// Two ports wired alike (the same role, not 0) need a null modem between them.
inline bool needs_null_modem(int4 role_a, int4 role_b)
{
    return role_a != 0 && role_a == role_b;
}

// The delay of a serial line: 400 ms at 38400 baud and above, else 2400 ms.
inline uint4 serial_response_time(uint4 baud_rate)
{
    return baud_rate >= 38400 ? 400 : 2400;
}

class Rs232StackMember : public ProtocolStackMember {
public:
    // role: 0 unspecified, 1 or 2 (see needs_null_modem). The given baud
    // rate is both the current and the preferred one.
    Rs232StackMember(DeviceBase* device, int4 role, uint4 min_baud_rate, uint4 baud_rate, uint4 max_baud_rate,
                     bool configurable);

    int4 get_role() const { return role; }
    Rs232StackMember* get_partner() const { return partner; }
    bool is_joined() const { return joined; }
    uint4 get_min_baud_rate() const { return min_baud_rate; }
    uint4 get_optimal_baud_rate() const { return optimal_baud_rate; }
    uint4 get_max_baud_rate() const { return max_baud_rate; }
    bool is_configurable() const { return configurable; }

    // The rates the property page offers (empty without a partner or when
    // the rate is not the user's to choose).
    std::vector<uint4> offered_rates() const;

    bool has_properties() const override { return configurable; }
    // "baud-rate" when configurable.
    void write_properties(Xml::Element& element) override;
    // A different "baud-rate" becomes the preferred and current rate of both
    // ends and marks the device; the rate in force changes nothing.
    void read_properties(Xml::Element& element) override;
    // With a partner and the rate the user's: the rate page, titled with the
    // station and device, offering what both ends support.
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;

    // The member element: the base's attributes, then the child "rs232" with
    // "baud-rate" and, when configurable, "optimal-baud-rate". Reading
    // needs the child and "baud-rate", stores without marking, and takes
    // "optimal-baud-rate" only when configurable.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

    bool is_compatible(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return 1; }
    uint4 get_join_count() const override { return joined ? 1 : 0; }
    // With an RS-232 partner both ends take the agreed rate; alone (or
    // facing another kind of layer, from a damaged plan) the own preferred
    // rate. The join of a link read from a plan keeps the rate read.
    void on_join(ProtocolStackMember* partner) override;
    // The rate stays.
    void on_unjoin(ProtocolStackMember* partner) override;
    uint4 get_response_time() const override { return serial_response_time(baud_rate); }
    // A joined line (its rate) or a null modem is worth a note.
    bool conflicts_with(const ProtocolStackMember* other) const override;
    void describe_link(Html::Tag& tag, const ProtocolStackMember* other) const override;

    uint4 get_baud_rate() const { return baud_rate; }
    // A different rate is stored (and, with propagate, given to the partner)
    // and marks the device; an equal one changes nothing. A model's layer
    // may carry the rate further (a fibre pair's far end).
    virtual void set_baud_rate(uint4 rate, bool propagate);

    // The highest rate becomes the given one; the preferred and current
    // rates come down to it when above (the current one through
    // set_baud_rate without the partner). Raising the limit moves neither.
    // Compared signed.
    void set_max_baud_rate(int4 rate);

    // Marks the layer of a short-haul modem (its model sets it); a
    // datalogger joined to it takes it into its settings. Not saved.
    bool short_haul_flag() const { return short_haul; }
    void set_short_haul_flag(bool value) { short_haul = value; }

private:
    int4 role;
    Rs232StackMember* partner = nullptr;
    bool joined = false;
    uint4 baud_rate;
    uint4 min_baud_rate;
    uint4 optimal_baud_rate;
    uint4 max_baud_rate;
    bool configurable;
    bool short_haul = false;
    // read_xml took the rate from a plan; the next join keeps it.
    bool rate_from_plan = false;
};

} // namespace Tev::Rezevud
