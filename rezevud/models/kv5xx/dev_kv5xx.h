// The KV5xx dataloggers and weather stations (types 6 to 10 and 37 to 40),
// one model: an "RS-232" port (9600 baud) and, on the radio variants, a
// "Radio" port of the built-in spread-spectrum radio (kind 11 at 900 MHz,
// 12 at 922 MHz, 13 at 2.4 GHz). Pelgram nodes that never route; they
// keep the activities they start, make set, get, one-way and callback
// activities and take the poll, set, get, one-way and kind 5. A radio
// link's notes are the radio's settings; the network-map entry is type 43.
#pragma once

#include "rezevud/framework/tunevo_device.h"
#include "rezevud/models/common/datalogger_device.h"

namespace Tev::Rezevud {

class RadioNetworkMember;
class Rs232StackMember;

namespace Kv5xxType {
inline constexpr uint4 kv560 = 6, kv568 = 7, kv571 = 8, kv576 = 9, kv592 = 10;
inline constexpr uint4 galecrest118 = 37, galecrest415 = 38, galecrest437 = 39, galecrest126 = 40;
} // namespace Kv5xxType

namespace Kv5xxPort {
inline constexpr int4 rs232 = 1, radio = 2;
} // namespace Kv5xxPort

// The radio kind of a type; 0 for the types without a radio.
int4 kv5xx_radio_kind(uint4 type_code);

class DevKv5xx : public DataloggerDevice<DeviceBase>, public TunevoDevice {
public:
    static constexpr uint4 map_device_type = 43;

    DevKv5xx(uint4 type_code, uint4 id);
    ~DevKv5xx() override;

    const SharedPtr<ProtocolStack>& get_rs232_stack() const { return rs232_stack; }
    // Null for the types without a radio.
    const SharedPtr<ProtocolStack>& get_radio_stack() const { return radio_stack; }
    const SharedPtr<RadioNetworkMember>& get_radio_member() const { return radio_member; }

    // Set, get, one-way and callback activities with the family's program
    // help; nothing for another kind.
    SharedPtr<ActivityBase> create_activity(DeviceBase& target, uint4 kind) override;
    // Over the first Pelgram route between the device and the target
    // (stored either way round): the port it leaves through (2 RS-232,
    // 1 the radio), the target's address on the route's link at its end and
    // the address of the device's neighbour on the route on the link at this
    // end. False without a route, nothing written; a null output is skipped.
    bool get_route_parameters(uint4* port, uint2* target_address, uint2* neighbour_address,
                              const DeviceBase& target) const;

    // Never a router: only false is taken.
    bool set_router(bool value) override { return DeviceBase::set_router(value); }

    // The RS-232 port and the radio's, each while its layer has room.
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    // RS-232: the serial layer's own answer for the partner's bottom layer;
    // the radio: always, its notes being the radio's settings.
    bool needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const override;
    // The radio: a table of its hop sequence, net address, power mode and
    // retry level, and no layer's notes; otherwise the layers' notes.
    void check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const override;

    // The kit's map name, type 43, settings 55 (the address on the port),
    // 80 "true" and 90 (the station's notes), then the family's server
    // settings; an entry of that name and type anywhere in the map gives the
    // server's branch back, writing nothing.
    SharedPtr<Xml::Element> make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                             const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                             const PelgramLink& hop) override;

    // Type 7, catalogue 0: 3 the address, 17 the packet-size limit (1000,
    // or less when a linked port's Pelgram layer takes less); with the radio
    // linked, 5 its net address, 7 its hop sequence, 9 its power mode's
    // keyword and 16 "2".
    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;

private:
    SharedPtr<Rs232StackMember> rs232_member;
    SharedPtr<ProtocolStackMember> rs232_pelgram;
    SharedPtr<ProtocolStack> rs232_stack;
    SharedPtr<RadioNetworkMember> radio_member;
    SharedPtr<ProtocolStackMember> radio_pelgram;
    SharedPtr<ProtocolStack> radio_stack;
};

// The radio mode keyword of a power mode: 0 "RF_ON", 1 "RF1S_LH",
// 2 "RF8S_LH"; empty otherwise.
const char* kv5xx_radio_mode(int4 power_mode);

} // namespace Tev::Rezevud
