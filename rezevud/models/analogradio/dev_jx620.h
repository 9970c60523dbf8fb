// The JX620 analog radios of a plan: the JX620B base station (type 29, an
// RS-232 port) and the JX620M radio modem (type 30, the QR I/O ME and ME
// base ports). Both have the radio ports "RF Remote" and "Rf Base"; a radio
// takes one role at a time. Every port holds its own layer and then the
// device's one shared Pelgram layer. Never a Pelgram device; dialled like a
// modem. Each radio carries a switch id (1 to 255), its DIP switches'
// address and its map address.
//
// The framework's names stand for the family's: list_free_stacks
// (available stacks), relays_between (passes through), needs_dialling
// (must be dialled), needs_link_check (has link notes), on_stack_joined
// (stack added).
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/todo_item.h"
#include "rezevud/model/protocol_stack.h"

#include <array>

namespace Tev::Rezevud {

class DevJx620;
class PelgramStackMember;

inline constexpr const char* section_jx620 = "JX620";

// Adds the model's rows to the "JX620" section (idempotent).
void add_jx620_texts();

// The set-up task: "Set DIP switches for station:device", the DIP table.
class Jx620TodoItem : public TodoItemBase {
public:
    explicit Jx620TodoItem(DevJx620* owner);
    StrAsc get_title() const override;
    void describe(Html::Tag& container, bool with_picture) override;
    StrAsc get_action_uri() const override { return StrAsc(); }

private:
    DevJx620* owner;
};

class DevJx620 : public DeviceBase {
public:
    // The stack type ids.
    static constexpr int4 rs232_port = 1;
    static constexpr int4 me_port = 2;
    static constexpr int4 me_base_port = 3;
    static constexpr int4 base_port = 4;
    static constexpr int4 remote_port = 5;

    static constexpr uint4 jx620b = 29;
    static constexpr uint4 jx620m = 30;

    static constexpr int4 map_base_type = 13;
    static constexpr int4 map_remote_type = 26;

    DevJx620(uint4 type_code, uint4 id);
    ~DevJx620() override;

    // 0 only before the device first stands in a plan.
    uint4 get_switch_id() const { return switch_id; }
    const uint4& get_switch_id_ref() const { return switch_id; }
    void set_switch_id(uint4 value);
    // The switch id held, or one from the plan's free ids (the base tries
    // 255 first, the modem 1); 0 with the warning "No free switch id" when
    // all are held.
    uint4 take_switch_id();
    // Where the search for a free id starts.
    uint4 first_switch_id() const { return get_type_code() == jx620b ? 255 : 1; }
    // Switches 1 to 9, closed true: bit k-1 of the id (switch 9 open).
    std::array<bool, 9> dip_switches() const;

    ProtocolStack* port(int4 type_id) const;

    void set_station(Station* value) override;
    // Keeps the id it had, or, when another radio took it meanwhile, the
    // next free one with a warning; one without an id takes one.
    void on_added_to_plan(bool with_station) override;
    // Empty when the id may be chosen: its own or one no other radio of the
    // plan holds; else an HTML text naming the holder, escaped.
    StrAsc switch_id_refusal(uint4 id) const;

    bool has_properties() const override { return true; }
    void write_properties(Xml::Element& element) override;
    // An id outside 1 to 255 is refused (Tev::MsgExcept); an equal one
    // changes nothing.
    void read_properties(Xml::Element& element) override;
    // One page, "station:device", the switch id.
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;
    // The base element as the framework reads it (a failure names element
    // and attribute); then the "jx620" child's "switch-id": a missing child,
    // a value that does not parse or one outside 1 to 255 leaves the id
    // chosen at placing, with a warning naming it.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    void on_stack_joined(ProtocolStack& own, ProtocolStack& partner) override;
    // A base does not relay between two of its remotes.
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override
    {
        return !(arriving.get_type_id() == base_port && leaving.get_type_id() == base_port);
    }
    bool is_pelgram_device() const override { return false; }
    bool needs_dialling() const override { return true; }
    bool needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const override;
    void check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const override;
    // For the base port: the base (type 13; settings 70 and 90), found
    // again by name and type; for the remote port the remote (type 26;
    // settings 12 and 90); otherwise the parent.
    SharedPtr<Xml::Element> make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                             const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                             const PelgramLink& hop) override;
    // The DIP-switch table.
    void describe_notes(Html::Tag& container) override;

private:
    // The switch ID's DIP-switch table (the text before it, then the
    // numbers and each switch's setting) into the tag.
    void describe_dip_switches(Html::Tag& tag) const;
    void add_port(int4 type_id, const char* name, int4 weight, int4 kind, SharedPtr<ProtocolStackMember> layer);
    // Whether the wired side reaches a device that serves this type.
    bool wired_to_server() const;
    StrAsc map_name() const;

    SharedPtr<PelgramStackMember> pelgram;
    uint4 switch_id = 0;
};

} // namespace Tev::Rezevud
