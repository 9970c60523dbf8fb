// The KV36X-PG, KV17X-PG and KV830-PG dataloggers on the Pelgram operating
// system (types 5, 24, 25), one model: serial ports SDC7, SDC8, ME and
// YM560 (the voice modem's), with RS232 first on the KV17X-PG, each topped
// by a plain Pelgram layer. A Pelgram node the role agent may make a router
// (kept in the plan as the "KV36x-PG" child's "is-router"), without key or
// security codes; it keeps the activities it starts, whose program help is
// the numbered instruction they need (kv36xpg_activities.h).
#pragma once

#include "rezevud/framework/tunevo_device.h"
#include "rezevud/models/common/datalogger_device.h"

#include <iosfwd>

namespace Tev::Rezevud {

namespace Kv36xPgType {
inline constexpr uint4 kv36x = 5, kv17x = 24, kv830 = 25;
} // namespace Kv36xPgType

namespace Kv36xPgPort {
inline constexpr int4 rs232 = 1, sdc7 = 2, sdc8 = 3, me = 4, ym560 = 5;
} // namespace Kv36xPgPort

class DevKv36XPg : public DataloggerDevice<DeviceBase>, public TunevoDevice {
public:
    DevKv36XPg(uint4 type_code, uint4 id);
    ~DevKv36XPg() override;

    // The port of the type; null for RS232 on the KV36X-PG and KV830-PG.
    SharedPtr<ProtocolStack> port(int4 type_id) const;
    // The server's device type (40, 42, 41) and the summary's (4, 6, 5).
    uint4 get_map_type() const;
    uint2 get_summary_type() const;

    // The base's, then "KV36x-PG" with "is-router"; reading needs both (the
    // flag taken without marking the device changed).
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

    // Each port whose serial layer has room, RS232 first.
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;

    // Set, get, one-way and callback activities with the family's program
    // help; nothing for another kind.
    SharedPtr<ActivityBase> create_activity(DeviceBase& target, uint4 kind) override;
    // Over the first Pelgram route between the device and the target
    // (stored either way round): the code of the port it leaves through
    // (RS232 8, SDC7 17, SDC8 18, ME 2, YM560 16; 0 for another) with its
    // name appended to port_name ("ME 9600 Baud" for ME), and the target's
    // address on the route's link at its end. False without a route,
    // nothing written; a null output is skipped.
    bool get_route_parameters(uint4* port_code, std::ostream* port_name, uint2* target_address,
                              const DeviceBase& target) const;

    // "[prefix_]station[-device]" of the variant's type, settings 55 (the
    // address on the port), 80 "true", 90 (the station's notes) and 3 when
    // the port has a packet size, then the family's server settings; an
    // entry of that name and type anywhere in the map is given back as it
    // is.
    SharedPtr<Xml::Element> make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                             const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                             const PelgramLink& hop) override;

    // The variant's type, catalogue 0: 1000 the address, then for each
    // linked port of ME 4, SDC7 5, SDC8 6, RS232 7 its port text.
    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;
    // "secs[ first,count ...] 0": the Pelgram layer's verify interval in
    // whole seconds, then, when it is constrained, the ranges of the
    // neighbours on the port (4000 to 4094 left out) as first address and
    // count.
    StrAsc format_port_setting(const ProtocolStack& stack) const;
};

} // namespace Tev::Rezevud
