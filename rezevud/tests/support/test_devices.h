// Small device models of our own for the tests and the developer tool:
// a Pelgram logger (an RS-232 port and on-demand "SDC" ports, one Pelgram
// layer topping both), a relaying modem without Pelgram (RS-232 and radio),
// a device with a block-mode address and security codes, a peripheral-only
// type, and a logger that makes the test activity kind; for the Pelgram
// agents, a logger that may route (a stored role), a network link that
// always routes, a relaying radio (packets of 240 bytes at most, a radio
// role 0 or 1), a dialled modem and a server computer whose ports answer
// addresses of their own, on network ("net") ports made on demand (the
// network link and the server on "SDC" ports too). Their
// layers have settable limits and answers, and record what they were told.
#pragma once

#include "foundation/shared_ptr.h"
#include "rezevud/framework/activity.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/todo_item.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/protocol_stack.h"

#include <functional>
#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

// Type codes of the test models.
inline constexpr uint4 pelgram_logger_type = 1001;
inline constexpr uint4 relay_modem_type = 1002;
inline constexpr uint4 block_device_type = 1003;
inline constexpr uint4 peripheral_type = 1004;
inline constexpr uint4 activity_logger_type = 1005;
inline constexpr uint4 routing_logger_type = 1006;
inline constexpr uint4 network_link_type = 1007;
inline constexpr uint4 radio_type = 1008;
inline constexpr uint4 dialled_modem_type = 1009;
inline constexpr uint4 server_computer_type = 1010;
// Models on the serial and radio layers of the plan: a logger that may route
// with a configurable RS-232 port, an RS-485 port, a USB port, a QR I/O
// master port (needing a null modem) and a built-in radio; a relaying radio
// with an RS-232 port (role 2, 9600 preferred, up to 38400), an RS-485 port
// of 38400 and a radio; a computer that always routes with the USB
// computer end; a relaying QR I/O slave modem (9600 to 38400).
inline constexpr uint4 serial_logger_type = 1011;
inline constexpr uint4 serial_radio_type = 1012;
inline constexpr uint4 usb_computer_type = 1013;
inline constexpr uint4 qrio_modem_type = 1014;
// The wireless base station and sensor (wsn_fixtures.h).
inline constexpr uint4 wsn_base_type = 1015;
inline constexpr uint4 wsn_sensor_type = 1016;
// A Pelgram logger with a key and security codes whose snapshot carries the
// key as "pelgram-encryption-key" (the Pelgram page's owner).
inline constexpr uint4 secure_logger_type = 1019;

// Port (stack) types.
inline constexpr int4 rs232_port = 1;
inline constexpr int4 sdc_port = 2;
inline constexpr int4 radio_port = 3;
inline constexpr int4 net_port = 4;
inline constexpr int4 phone_port = 5;
inline constexpr int4 serial_rs232_port = 6;
inline constexpr int4 rs485_port = 7;
inline constexpr int4 usb_port = 8;
inline constexpr int4 qrio_port = 9;
inline constexpr int4 radio_network_port = 10;
inline constexpr int4 wsn_port = 11;

// The radio kind of the serial models' radios.
inline constexpr int4 test_radio_kind = 12;

// The packet-size limit of the test radio's radio layer.
inline constexpr uint4 test_radio_packet_limit = 240;

// The activity kind that the activity logger makes.
inline constexpr uint4 test_activity_kind = 100;

// Registers the test types (idempotent: the first registration stays).
void register_test_types();

// A layer of one kind ("rs232", "sdc", "radio", "pelgram", "pass"):
// compatible with layers of its kind ("pass" with every kind), with a settable join limit and answers, counting its
// joins and recording each partner it is told of ("none" for null).
class TestLayer : public ProtocolStackMember {
public:
    TestLayer(DeviceBase* device, std::string kind, uint4 max_joins);

    const std::string& get_kind() const { return kind; }
    void set_max_joins(uint4 value) { max_joins = value; }
    void set_conflicting(bool value) { conflicting = value; }
    void set_response_time(uint4 value) { response_time = value; }
    void set_beacon(uint4 value) { beacon = value; }
    void set_verify(uint4 value) { verify = value; }
    void set_packet_limit(uint4 value) { packet_limit = value; }
    void set_properties(bool value) { properties = value; }
    // A radio network's layer: multipoint, foreign to every other kind of
    // layer, and reaching another radio layer only when one has role 0 and
    // the other role 1. -1: not a radio network.
    void set_radio_role(int4 value) { radio_role = value; }
    // When set, the layer throws when offered a verify interval: a device
    // model's fault in the middle of an agent's pass.
    void set_failing(bool value) { failing = value; }
    // A value the layer writes into its "member" element ("test-value").
    int4 value = 0;
    // The partners' kinds told to on_join and on_unjoin, in order.
    std::vector<std::string> joined;
    std::vector<std::string> unjoined;

    bool is_compatible(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return max_joins; }
    uint4 get_join_count() const override { return joins; }
    void on_join(ProtocolStackMember* partner) override;
    void on_unjoin(ProtocolStackMember* partner) override;
    uint4 get_response_time() const override { return response_time; }
    uint4 get_beacon_interval(bool zero_when_unset) const override;
    uint4 get_verify_interval(bool zero_when_unset) const override;
    bool set_verify_interval(uint4 ms, bool commit) override;
    uint4 get_packet_size_limit() const override { return packet_limit; }
    uint4 get_max_packet_size() const override { return max_packet; }
    bool set_max_packet_size(uint4 size, bool notify) override;
    bool conflicts_with(const ProtocolStackMember* other) const override;
    void describe_link(Html::Tag& tag, const ProtocolStackMember* other) const override;
    bool has_properties() const override { return properties; }
    bool is_multipoint() const override { return radio_role >= 0; }
    bool is_foreign_to(const ProtocolStackMember& other) const override;
    bool can_reach(const ProtocolStackMember& other) const override;
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

private:
    std::string kind;
    uint4 max_joins;
    uint4 joins = 0;
    bool conflicting = false;
    bool properties = false;
    uint4 response_time = 0;
    uint4 beacon = no_value;
    uint4 verify = no_value;
    uint4 packet_limit = no_value;
    uint4 max_packet = no_value;
    int4 radio_role = -1;
    bool failing = false;
};

// The Pelgram layer of the test loggers: a Pelgram layer that keeps the
// largest packet size the agents give it and faces a "pass" layer too (a
// radio's or modem's serial port).
class TestPelgramMember : public PelgramStackMember {
public:
    explicit TestPelgramMember(DeviceBase* device) : PelgramStackMember(device) {}

    bool is_compatible(const ProtocolStackMember& other) const override;
    uint4 get_max_packet_size() const override { return max_packet; }
    bool set_max_packet_size(uint4 value, bool notify) override;

private:
    uint4 max_packet = no_value;
};

// The device-configuration task of the test models (id 0, priority 1).
class TestTodoItem : public TodoItemBase {
public:
    TestTodoItem(DeviceBase* device, int4 id) : TodoItemBase(device, id, 1) {}
    StrAsc get_title() const override { return "Program settings"; }
    StrAsc get_action_uri() const override { return "?cmd=setup"; }
};

// The test activity: an interval ("interval", required when read).
class TestActivity : public ActivityBase {
public:
    TestActivity(DeviceBase* source, DeviceBase* target) : ActivityBase(test_activity_kind, source, target) {}
    uint4 interval = 60000;

    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    uint4 get_interval() const override { return interval; }
    void format_description(std::ostream& out) const override;
    void describe_html(Html::Tag& container) const override;
};

// What a test model is; the one class serves every test type.
struct TestTraits {
    bool pelgram = false;
    bool encryption_key = false;
    bool bmp1 = false;
    bool security_codes = false;
    bool relays = false;
    bool makes_activities = false;
    bool may_route = false;
    bool always_routes = false;
    bool dialled = false;
    // Each port answers the device's address plus its id less one.
    bool port_addresses = false;
};

// A Pelgram logger's, which may route when asked.
TestTraits pelgram_logger_traits(bool may_route);

class TestDevice : public DeviceBase {
public:
    TestDevice(uint4 type_code, uint4 id, TestTraits traits);

    // Adds a fixed port of the given layers (bottom first), its link
    // preference and its connector kind.
    SharedPtr<ProtocolStack> add_port(int4 type_id, int4 stack_id, const char* name,
                                      std::vector<SharedPtr<ProtocolStackMember>> layers, int4 preference = 50,
                                      int4 connector = 1);
    // The Pelgram layer that tops the model's ports (null without Pelgram).
    SharedPtr<ProtocolStackMember> pelgram_layer;
    // Types whose on-demand ports make_model_stack builds (a layer of the
    // port's kind, then the Pelgram layer).
    std::vector<int4> on_demand_types;
    // How often the device was marked changed with notices.
    uint4 marks = 0;
    void mark_changed(bool changed, bool notify) override;

    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    bool is_pelgram_device() const override { return traits.pelgram; }
    bool has_encryption_key() const override { return traits.encryption_key; }
    bool has_bmp1_address() const override { return traits.bmp1; }
    bool has_security_codes() const override { return traits.security_codes; }
    bool relays_between(const ProtocolStack&, const ProtocolStack&) const override { return traits.relays; }
    bool can_be_router() const override { return traits.may_route || traits.always_routes; }
    bool must_be_router() const override { return traits.always_routes; }
    bool is_router() const override { return traits.always_routes || router; }
    bool set_router(bool value) override;
    bool needs_dialling() const override { return traits.dialled; }
    // When set, which pairs of its links a routing device passes routes
    // between (arriving, leaving); else every pair.
    std::function<bool(const PelgramLink& arriving, const PelgramLink& leaving)> passes;
    bool routes_between(const PelgramLink& arriving, const PelgramLink& leaving) const override
    {
        return passes ? is_router() && passes(arriving, leaving) : DeviceBase::routes_between(arriving, leaving);
    }
    using DeviceBase::get_pelgram_address;
    uint2 get_pelgram_address(const ProtocolStack* stack) const override;
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    SharedPtr<ProtocolStack> make_model_stack(int4 type_id, int4 stack_id) override;
    SharedPtr<ActivityBase> create_activity(DeviceBase& target, uint4 kind) override;
    // What the device was told, one line an event ("added 100", "removed 100").
    std::vector<std::string> activity_events;
    // Refuses (std::runtime_error) to let an activity go, writing nothing.
    bool refuses_activity_removal = false;
    void on_activity_added(ActivityBase& activity) override;
    void on_activity_removed(ActivityBase& activity) override;
    // The server computer takes one-way data and callbacks, as the plan's
    // server does; the others take none.
    bool supports_activity(uint4 kind) const override
    {
        return get_type_code() == server_computer_type && (kind == 4 || kind == 6);
    }

private:
    TestTraits traits;
    bool router = false;
};

// The test creator of one type.
class TestCreator : public DeviceCreator {
public:
    TestCreator(uint4 type_code, const char* model_name, bool peripheral_only = false)
        : DeviceCreator(type_code, model_name), peripheral_only(peripheral_only)
    {
    }
    SharedPtr<DeviceBase> create_device(uint4 id) const override;
    bool can_be_station() const override { return !peripheral_only; }
    bool in_category(int4 category) const override { return category == 4 || category == 1; }
    StrAsc get_description() const override { return StrAsc("Test model ") + get_model_name(); }

private:
    bool peripheral_only;
};

// The radio layer of a test radio (its radio port's layer).
TestLayer& radio_layer_of(DeviceBase& radio);

// A new device of a test type (the creators' own work, without the registry).
SharedPtr<TestDevice> make_test_device(uint4 type_code, uint4 id);

} // namespace Tev::Rezevud::Testing
