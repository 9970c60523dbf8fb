// The computer that runs the Harvex data-collection server (type 28, a
// station of its own). It keeps the server's log-on data (the password
// stored protected, and only while it is to be remembered), builds its
// ports on demand (serial, USB-RS232 and TCP client ports, one TCP
// call-back listener on 6785), each topped by a Pelgram layer that gives
// the computer addresses from 4000 up, always routes, polls the stations'
// dataloggers by default, notes what each link of its ports does, and
// writes the server side of the network map the planner exports.
#pragma once

#include "foundation/protected_text.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/model/tcpip_host.h"

#include <vector>

namespace Tev::Rezevud {

class MyPelgramPort;

inline constexpr uint4 harvex_type_code = 28;

class DevHarvex : public TcpIpHost {
public:
    static constexpr int4 serial_port = 1;
    static constexpr int4 tcp_callback_port = 2;
    static constexpr int4 tcp_client_port = 3;
    static constexpr int4 usb_port = 4;
    static constexpr uint2 tcp_port = 6785;

    explicit DevHarvex(uint4 id);
    ~DevHarvex() override;

    const StrAsc& get_server_address() const { return server_address; }
    void set_server_address(const StrAsc& value) { server_address = value; }
    const StrAsc& get_user_name() const { return user_name; }
    void set_user_name(const StrAsc& value) { user_name = value; }
    const StrAsc& get_password() const { return password.value; }
    void set_password(const StrAsc& value) { password.set(value); }
    bool get_remember_password() const { return remember_password; }
    void set_remember_password(bool value) { remember_password = value; }
    const SharedPtr<IpInterface>& get_computer_interface() const { return computer; }
    // The ids of the devices whose poll by this computer the user removed.
    const std::vector<uint4>& get_removed_poll_targets() const { return removed_poll_targets; }

    // The Pelgram layer on top of the stack (null for another top).
    static MyPelgramPort* pelgram_port_of(const ProtocolStack* stack);

    // ---- the plan file ----

    // After the host's part: "harvex-address" and "remember-harvex-password"
    // always, "harvex-user-name" and the protected "harvex-password" only
    // when remembered. Without "harvex-address" none is read; with it a
    // missing or non-boolean "remember-harvex-password" fails the read.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    bool has_unreadable_secret() const override;

    // ---- ports ----

    // One of the four port types (serial and USB transient); none else.
    SharedPtr<ProtocolStack> make_model_stack(int4 type_id, int4 id) override;
    // A serial, a USB, a TCP client and the call-back port, each the
    // device's with room or made.
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    // A port's first link gives its Pelgram layer its address (fails with
    // the model's message when none is free, before the join is recorded).
    void on_stack_joined(ProtocolStack& own, ProtocolStack& partner) override;
    // The link notes are wanted unless an unlinked serial port is asked.
    bool needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const override;
    // The port's note (names escaped), then the layers' own.
    void check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const override;
    // A serial port holding two links, or one device named by two linked
    // ports (the export would put both devices under one port), a TCP
    // client port whose far end has no address, and a phone modem on a
    // port whose call dials a far end without a number.
    void list_port_warnings(std::vector<StrAsc>& out) const override;
    // The devices the TCP client ports are linked to that give no address
    // to connect to (neither host name nor IP address), in link order.
    std::vector<const DeviceBase*> unaddressed_tcp_servers() const;

    // ---- Pelgram ----

    bool is_pelgram_device() const override { return true; }
    using DeviceBase::get_pelgram_address;
    // A port's default address; the device's own for another stack.
    uint2 get_pelgram_address(const ProtocolStack* stack) const override;
    // The port's address for the link's dial path (0: no port of ours).
    uint2 get_pelgram_address_on(const PelgramLink& link) const override;
    void collect_pelgram_addresses(std::vector<uint2>& addresses) const override;
    bool uses_pelgram_address(uint2 address) const override;
    bool can_be_router() const override { return true; }
    bool must_be_router() const override { return true; }
    bool is_router() const override { return true; }
    bool set_router(bool value) override
    {
        (void)value;
        return false;
    }
    // Within one port, and only for links that dial nobody.
    bool routes_between(const PelgramLink& arriving, const PelgramLink& leaving) const override;
    // The radio base and radio modem of types 29 and 30.
    bool serves_device_type(uint4 type_code) const override { return type_code == 29 || type_code == 30; }

    // ---- the network map ----

    SharedPtr<Xml::Element> make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                             const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                             const PelgramLink& hop) override;
    // The Pelgram port element the calling device goes under.
    SharedPtr<Xml::Element> make_pelgram_port_element(const SharedPtr<Xml::Element>& root,
                                                      const SharedPtr<Xml::Element>& parent,
                                                      const PelgramLink& hop) override;

    // ---- activities ----

    // Kind 1 only: a poll every 5 minutes, retries at 2 minutes (3 times)
    // and then hourly.
    SharedPtr<ActivityBase> create_activity(DeviceBase& target, uint4 kind) override;
    bool supports_activity(uint4 kind) const override { return kind == 4 || kind == 6; }
    // The poll, unless the target takes none or the user removed its poll.
    void make_default_activities(std::vector<SharedPtr<ActivityBase>>& out, DeviceBase& target) override;
    void on_activity_added(ActivityBase& activity) override;
    void on_activity_removed(ActivityBase& activity) override;
    bool can_source_activities(bool flag) const override
    {
        (void)flag;
        return true;
    }

    // ---- the host ----

    bool has_properties() const override;
    // While a TCP port has a link.
    bool is_ip_in_use() const override;
    bool has_pelgram_settings() const override { return false; }
    bool has_network_settings() const override { return false; }
    bool supports_dhcp() const override { return false; }
    // The device name, with ":" and the port's address for a TCP layer of
    // one of its ports.
    StrAsc get_tcp_member_name(const TcpStackMember& member) const override;

private:
    // The network map's elements once the checks passed: the computer
    // port's, and the Pelgram port's below parent.
    SharedPtr<Xml::Element> port_element(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                         const SharedPtr<Xml::Element>& parent);
    SharedPtr<Xml::Element> pelgram_port_element(const SharedPtr<Xml::Element>& root,
                                                 const SharedPtr<Xml::Element>& parent, const PelgramLink& hop);
    // The export's refusal of the TCP client port own, whose far end gives
    // no address: it names both ends.
    StrAsc unaddressed_link_text(const ProtocolStack& own) const;
    // The ports' note for a link of own.
    StrAsc link_note(const ProtocolStack& own) const;
    // Setting 110: the far devices' addresses whose TCP client keeps its
    // link to the call-back port open.
    StrAsc keep_open_list(const ProtocolStack& callback) const;
    // The port's stack at the server's end of the link.
    const ProtocolStack* own_end(const PelgramLink& link) const;

    StrAsc server_address;
    StrAsc user_name;
    StoredSecret password;
    bool remember_password = true;
    std::vector<uint4> removed_poll_targets;
    SharedPtr<IpInterface> computer;
};

} // namespace Tev::Rezevud
