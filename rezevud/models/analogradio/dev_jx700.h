// The JX700M radio modem of a plan (type 64): between a serial partner (a
// logger's RS-232 or QR I/O port, or the server computer) and a radio,
// either an analog transceiver or a digital radio on its RS-232 port. A
// network of modems has one master (the modem on the server side, switch
// id 255) and slaves. Eleven ports share one Pelgram layer; the radio
// ports share their radio and role layers, so a link through one is seen
// by its sibling. Digital mode while the digital radio is linked.
//
// The framework's names stand for the family's: list_free_stacks (open
// stacks), relays_between (passes Pelgram traffic), needs_dialling (is
// dialled), on_stack_joined (stack added).
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/todo_item.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/model/protocol_stack.h"

#include <vector>

namespace Tev::Rezevud {

class DevJx700;
class PelgramStackMember;
class QrioStackMember;
class Rs232StackMember;

inline constexpr const char* section_jx700 = "JX700";

// Adds the model's rows to the "JX700" section (idempotent).
void add_jx700_texts();
// The summary's RS-232 baud-rate code: 38400 and up 3, from 19200 2, from
// 9600 1, from 1200 5, below 4.
uint1 jx700_baud_code(uint4 rate);
// The jumper picture ("memory:" name) of an analog radio type.
const char* jx700_jumper_picture(int4 analog_radio);

// A radio layer of the modem: the partners it is linked with, in order.
class Jx700RadioMember : public ProtocolStackMember {
public:
    using ProtocolStackMember::ProtocolStackMember;
    const std::vector<Jx700RadioMember*>& get_partners() const { return partners; }
    uint4 get_max_joins() const override { return 250; }
    uint4 get_join_count() const override { return uint4(partners.size()); }
    void on_join(ProtocolStackMember* partner) override;
    // Removes the first entry only.
    void on_unjoin(ProtocolStackMember* partner) override;

private:
    std::vector<Jx700RadioMember*> partners;
};

// The RF role: one master a network (found breadth first, cycles end).
class RftdMember : public Jx700RadioMember {
public:
    static constexpr int4 master = 0;
    static constexpr int4 slave = 1;
    RftdMember(DeviceBase* device, int4 role) : Jx700RadioMember(device), role(role) {}
    int4 get_role() const { return role; }
    const RftdMember* find_master() const;
    bool is_compatible(const ProtocolStackMember& other) const override;
    bool is_multipoint() const override { return true; }
    bool is_foreign_to(const ProtocolStackMember& other) const override;
    bool can_reach(const ProtocolStackMember& other) const override;
    uint4 get_response_time() const override { return 5000; }

private:
    int4 role;
};

class DigitalRadioMember : public Jx700RadioMember {
public:
    using Jx700RadioMember::Jx700RadioMember;
    bool is_compatible(const ProtocolStackMember& other) const override;
};

class TransceiverMember : public Jx700RadioMember {
public:
    using Jx700RadioMember::Jx700RadioMember;
    bool is_compatible(const ProtocolStackMember& other) const override;
};

// "Set jumpers for station:device": the jumper notes; hidden until an
// analog radio port is linked.
class Jx700SwitchTodo : public TodoItemBase {
public:
    explicit Jx700SwitchTodo(DevJx700* owner);
    StrAsc get_title() const override;
    void describe(Html::Tag& container, bool with_picture) override;
    StrAsc get_action_uri() const override { return StrAsc(); }

private:
    DevJx700* owner;
};

class DevJx700 : public DeviceBase, public TunevoDevice {
public:
    static constexpr uint4 jx700m = 64;
    // The stack type ids.
    static constexpr int4 rs232_port = 1;
    static constexpr int4 sdc7_port = 3;
    static constexpr int4 sdc8_port = 4;
    static constexpr int4 sdc10_port = 5;
    static constexpr int4 sdc11_port = 6;
    static constexpr int4 me_slave_port = 7;
    static constexpr int4 me_master_port = 8;
    static constexpr int4 rf_master_port = 9;
    static constexpr int4 rf_slave_port = 10;
    static constexpr int4 digital_master_port = 11;
    static constexpr int4 digital_slave_port = 12;

    static constexpr int4 map_master_type = 16;
    static constexpr int4 map_slave_type = 49;

    explicit DevJx700(uint4 id);
    ~DevJx700() override;

    uint4 get_switch_id() const { return switch_id; }
    const uint4& get_switch_id_ref() const { return switch_id; }
    void set_switch_id(uint4 value) { switch_id = value; }
    // The id held, or the plan's first free one from 1; 0 with the warning
    // "No free switch id" when all are held.
    uint4 take_switch_id();
    bool get_handshake() const { return handshake; }
    void set_handshake(bool value) { handshake = value; }
    int4 get_analog_radio() const { return analog_radio; }
    void set_analog_radio(int4 value) { analog_radio = value; }
    uint4 get_baud_rate() const;
    bool is_digital() const;
    Jx700SwitchTodo& switch_todo() const { return *switch_item; }
    ProtocolStack* port(int4 type_id) const;
    // Whether the wired side (RS-232 and ME ports, not the SDC ports)
    // reaches the server computer while the slave role is free.
    bool is_server_side() const;

    void set_station(Station* value) override;
    // Keeps the id it had, or, when another radio took it meanwhile, the
    // next free one with a warning; one without an id takes one.
    void on_added_to_plan(bool with_station) override;
    // Whether the id may be chosen: its own or one no other modem of the
    // plan holds.
    bool may_take_switch_id(uint4 id) const;

    bool has_properties() const override { return true; }
    // One page, "station:device".
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;
    // "switch-id"; digital: "rs232-handshake", "rs232-baud-rate"; analog:
    // "analog-radio".
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    // The base element as the framework reads it (a failure names element
    // and attribute); the "jx700" child's read ends at a missing child or a
    // value that does not parse, keeping what was read, with a warning.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    void on_stack_joined(ProtocolStack& own, ProtocolStack& partner) override;
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override
    {
        return !(arriving.get_type_id() == rf_master_port && leaving.get_type_id() == rf_master_port);
    }
    bool is_pelgram_device() const override { return false; }
    bool needs_dialling() const override { return true; }
    // "RF Master": type 16 {70, 14, 90}; "RF Slave": type 49 {12, 79, 90};
    // found again by name and type; other ports leave the parent.
    SharedPtr<Xml::Element> make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                             const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                             const PelgramLink& hop) override;
    // The jumper notes in analog mode.
    void describe_notes(Html::Tag& container) override;
    // Type 23 v1: 1 the switch id, 2 the QR I/O port in use, 3 the RS-232
    // port's use, 4 the RS-232 baud-rate code.
    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;

private:
    void add_port(int4 type_id, int4 id, const char* name, int4 weight, int4 kind,
                  std::vector<SharedPtr<ProtocolStackMember>> layers);

    SharedPtr<Rs232StackMember> rs232;
    SharedPtr<PelgramStackMember> pelgram;
    std::vector<SharedPtr<QrioStackMember>> qrio;   // SDC7, SDC8, SDC10, SDC11, ME slave, ME master
    SharedPtr<TransceiverMember> transceiver;
    SharedPtr<RftdMember> rf_master;
    SharedPtr<DigitalRadioMember> digital;
    SharedPtr<RftdMember> rf_slave;
    uint4 switch_id = 0;
    bool handshake = false;
    int4 analog_radio = 4;
    Jx700SwitchTodo* switch_item = nullptr;
};

} // namespace Tev::Rezevud
