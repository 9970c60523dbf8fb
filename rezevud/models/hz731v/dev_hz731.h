// The HZ731V recording submersible pressure transducer (type 69): a
// Pelgram node of its own station with one RS-232 port (1200 to 38400
// baud, 9600 to start with), never a router, polled by the server on a
// schedule. Its summary (type 42, catalogue 0) holds its Pelgram address
// and, while linked, the code of its baud rate; its network-map entry
// (type 60) is named after its station.
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/tunevo_device.h"

#include <vector>

namespace Tev::Rezevud {

class Rs232StackMember;

inline constexpr uint4 hz731_type_code = 69;

class DevHz731 : public DeviceBase, public TunevoDevice {
public:
    static constexpr int4 rs232_port = 1;
    // The network map's device type.
    static constexpr int4 map_device_type = 60;

    DevHz731(uint4 type_code, uint4 id);
    ~DevHz731() override;

    const SharedPtr<ProtocolStack>& get_rs232_stack() const { return rs232_stack; }

    bool is_pelgram_device() const override { return true; }
    // The RS-232 port while it has no link.
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    // Traffic never passes between ports: it has one.
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override
    {
        (void)arriving;
        (void)leaving;
        return false;
    }
    // No notes of its own on a link.
    bool needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const override
    {
        (void)own;
        (void)partner;
        return false;
    }
    void check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const override
    {
        (void)warnings;
        (void)own;
        (void)partner;
    }

    // The server's scheduled poll is the only activity it takes part in; it
    // starts none.
    bool supports_activity(uint4 kind) const override { return kind == 1; }
    bool can_source_activities(bool flag) const override
    {
        (void)flag;
        return true;
    }
    void on_activity_added(ActivityBase& activity) override;
    void on_activity_removed(ActivityBase& activity) override;
    const std::vector<SharedPtr<ActivityBase>>& get_incoming_activities() const { return incoming_activities; }

    // "[prefix_]station", type 60, settings 55 (the address) and 90 (the
    // station's notes), under the server's branch; a station of the same
    // name already in the map gives that branch back, writing nothing.
    SharedPtr<Xml::Element> make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                             const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                             const PelgramLink& hop) override;
    // The activities' settings, then, unless the plan polls the
    // transducer, the collection switched off (setting 5).
    void make_network_map_settings(Xml::Element& device_element, DeviceBase& partner) override;

    // Setting 38, the Pelgram address; setting 22, the baud-rate code,
    // only while the port is linked.
    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;

private:
    SharedPtr<Rs232StackMember> rs232_member;
    SharedPtr<ProtocolStackMember> pelgram_member;
    SharedPtr<ProtocolStack> rs232_stack;
    std::vector<SharedPtr<ActivityBase>> incoming_activities;
};

// The summary's code of a baud rate: 38400 and up 6, 19200 5, 9600 4,
// 4800 3, 2400 2, below 2400 1.
uint2 hz731_baud_code(uint4 baud_rate);

} // namespace Tev::Rezevud
