// The JX293 and JX294 1 W spread-spectrum radios (types 17 and 75): seven
// wired ports to a datalogger (RS-232, SDC7, SDC8, QR I/O ME, SDC10, SDC11,
// USB; one link withdraws them all) and two repeater radio ports, "Master
// Radio" and "Slave/Repeater", of which only the one in use is offered once
// either is linked. Never a Pelgram device; a route may not enter and leave
// through the master port. The device element keeps an empty "jx293"
// child, whose older "transmit-power" is read into both radio layers.
//
// Its warnings: what a radio layer's plan read stopped at, and a network
// with two masters ("Two master radios in one network", on each JX293 whose
// master radio is one of them).
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/models/repeaterradio/repeater_radio_member.h"

namespace Tev::Rezevud {

class PelgramStackMember;

inline constexpr uint4 jx293_type_code = 17;
inline constexpr uint4 jx294_type_code = 75;

namespace Jx293Stack {
inline constexpr int4 rs232 = 1;
inline constexpr int4 sdc7 = 2;
inline constexpr int4 sdc8 = 3;
inline constexpr int4 me = 4;
inline constexpr int4 master = 5;
inline constexpr int4 slave = 6;
inline constexpr int4 sdc10 = 7;
inline constexpr int4 sdc11 = 8;
inline constexpr int4 usb = 9;
} // namespace Jx293Stack

class DevJx293 : public DeviceBase, public TunevoDevice {
public:
    DevJx293(uint4 type_code, uint4 id);
    ~DevJx293() override;

    RepeaterRadioMember& master_layer() const { return *master_member; }
    RepeaterRadioMember& slave_layer() const { return *slave_member; }
    // The port of the type (1 to 9), or null.
    ProtocolStack* port(int4 type_id) const;
    // The port's link layer (its first) and its Pelgram layer.
    ProtocolStackMember* link_layer(int4 type_id) const;
    PelgramStackMember* pelgram_layer(int4 type_id) const;

    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override;
    bool is_pelgram_device() const override { return false; }
    void on_stack_joined(ProtocolStack& own, ProtocolStack& partner) override;
    void on_stack_separated(ProtocolStack& own, ProtocolStack& partner) override;

    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;

    // Rebuilds the warnings from the radio layers' read problems, the
    // legacy child's and the two-master check.
    void refresh_warnings();

private:
    // Refreshes every JX293 in the networks of both radio layers.
    void refresh_networks();

    SharedPtr<RepeaterRadioMember> master_member;
    SharedPtr<RepeaterRadioMember> slave_member;
    StrAsc legacy_problem;
};

} // namespace Tev::Rezevud
