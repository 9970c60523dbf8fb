// The wireless sensor network's layer: the one layer of the port that links
// a wireless sensor (role 1) to its base station (role 0). A base takes up
// to 100 sensors, a sensor one base. The layer carries the network's base
// address (the base station's radio address; a sensor keeps a copy of its
// last base's) and the network-wide operations the models use. Radio
// addresses and identifiers compare without regard to letter case.
//
// Called on a sensor, find_address_user, write_sensor_list and
// get_value_names are passed to its base (nothing without one).
#pragma once

#include "rezevud/model/protocol_stack.h"

#include <iosfwd>
#include <vector>

namespace Tev::Rezevud {

class WsnSensorMember : public ProtocolStackMember {
public:
    WsnSensorMember(DeviceBase* device, int4 role);

    int4 get_role() const { return role; }
    bool is_base() const { return role == 0; }
    const std::vector<WsnSensorMember*>& get_partners() const { return partners; }
    const StrAsc& get_base_address() const { return base_address; }

    // A different address (letter case aside) is stored; a base also gives
    // it to each sensor that holds another, marking that sensor's device.
    void set_base_address(const StrAsc& address);
    // Tells each partner's device (a WsnSensorDevice) that the network changed.
    void notify_partners();
    // The device of the network that uses the radio address, never
    // leave_out: the base by its address, else the first sensor by its
    // radio identifier; null when none does.
    DeviceBase* find_address_user(const StrAsc& address, const DeviceBase* leave_out) const;
    // The records of the sensors whose radio identifier is complete (12
    // hexadecimal digits), in link order, separated by ", ".
    void write_sensor_list(std::ostream& out) const;
    // For the same sensors, each value name prefixed with the sensor's
    // station name and "_".
    void get_value_names(std::vector<StrAsc>& names) const;

    // A layer of the other role.
    bool is_compatible(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return role == 0 ? 100 : 1; }
    uint4 get_join_count() const override { return uint4(partners.size()); }
    // Keeps the partner; a sensor copies its base's address. No partner (or
    // another kind of layer, from a damaged plan) changes nothing.
    void on_join(ProtocolStackMember* partner) override;
    // Forgets the partner; a sensor keeps the address.
    void on_unjoin(ProtocolStackMember* partner) override;

private:
    // The base's layer this one's network operations run on: itself for a
    // base, the first partner for a sensor, null for a sensor alone.
    const WsnSensorMember* network_base() const;

    int4 role;
    std::vector<WsnSensorMember*> partners;
    StrAsc base_address;
};

} // namespace Tev::Rezevud
