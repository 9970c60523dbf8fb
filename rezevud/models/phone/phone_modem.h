// The phone modems of a plan: the YM410 and YM430 on a logger's QR I/O
// port, the YM560 and YM580 voice modems and the generic base modem on an
// RS-232 port. Each has its fixed port and any number of "Phone Link"
// ports made on request (a dialled-phone layer, then the device's one
// shared Pelgram layer, the same object in every port, so that Pelgram
// links are traced through the modem). A link between two Phone Link ports
// is one dialled call; the far end's layer holds the number dialled.
//
// The framework's names stand for the family's: list_free_stacks
// (available stacks), relays_between (passes through), needs_dialling
// (must be dialled), needs_link_check (has link notes), edit_on_create
// (edit when placed).
#pragma once

#include "foundation/strings.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/todo_item.h"
#include "rezevud/model/protocol_stack.h"

#include <array>

namespace Tev::Rezevud {

class DialedPhoneStackMember;
class PelgramStackMember;
class QrioStackMember;
class DevPhoneModem;

inline constexpr const char* section_phone_modem = "PhoneModem";

// Adds the model's rows to the "PhoneModem" section (idempotent).
void add_phone_modem_texts();

// The characters a dial string may hold: what the call's page admits and
// the server's list syntax carries unquoted.
bool is_dial_string_char(char c);

// The YM430's set-up task: its body is the DIP-switch table.
class ModemDipswitchTodoItem : public TodoItemBase {
public:
    explicit ModemDipswitchTodoItem(DevPhoneModem* owner);
    // "Set DIP switches for station:device".
    StrAsc get_title() const override;
    void describe(Html::Tag& container, bool with_picture) override;
    StrAsc get_action_uri() const override { return StrAsc(); }

private:
    DevPhoneModem* owner;
};

class DevPhoneModem : public DeviceBase {
public:
    // The stack type ids.
    static constexpr int4 sdc7_port = 1;
    static constexpr int4 sdc8_port = 2;
    static constexpr int4 me_port = 3;
    static constexpr int4 ym560_port = 4;
    static constexpr int4 rs232_port = 5;
    static constexpr int4 phone_link_port = 6;
    static constexpr int4 ym580_port = 7;

    // The type codes.
    static constexpr uint4 ym410 = 18;
    static constexpr uint4 ym430 = 19;
    static constexpr uint4 ym560 = 20;
    static constexpr uint4 generic = 21;
    static constexpr uint4 ym580 = 45;

    // The server's device types of the map.
    static constexpr int4 map_base_type = 12;
    static constexpr int4 map_remote_type = 25;

    DevPhoneModem(uint4 type_code, uint4 id);
    ~DevPhoneModem() override;

    const StrAsc& get_modem_type() const { return modem_type; }
    bool get_use_custom() const { return use_custom; }
    const StrAsc& get_reset() const { return reset; }
    const StrAsc& get_init() const { return init; }
    void set_modem(const StrAsc& type, bool custom, const StrAsc& reset_text, const StrAsc& init_text);

    const SharedPtr<PelgramStackMember>& pelgram_layer() const { return pelgram; }
    // The fixed port of the type id, null when the modem has none.
    ProtocolStack* port(int4 type_id) const;
    // The YM430's switches 1 to 8, closed true, from its links now.
    std::array<bool, 8> dip_switches() const;

    bool has_properties() const override { return get_type_code() == generic; }
    bool edit_on_create() const override { return has_properties(); }
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

    SharedPtr<ProtocolStack> make_model_stack(int4 type_id, int4 id) override;
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override
    {
        return arriving.get_type_id() != leaving.get_type_id();
    }
    bool is_pelgram_device() const override { return false; }
    bool needs_dialling() const override { return true; }
    bool needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const override;
    // Row 13 with the far end's dial string, escaped.
    void check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const override;
    // For a Phone Link hop: the base ("-phone-base", type 12) at the
    // server's end, the remote ("-phone-rem", type 25) below a base;
    // otherwise the parent. A remote's dial string outside the page's
    // characters is refused (Tev::MsgExcept naming the device).
    SharedPtr<Xml::Element> make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                             const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                             const PelgramLink& hop) override;
    // The YM430's DIP-switch table; nothing for the other types.
    void describe_notes(Html::Tag& container) override;

private:
    void add_port(int4 type_id, const char* name, int4 kind, SharedPtr<ProtocolStackMember> layer);

    SharedPtr<PelgramStackMember> pelgram;
    StrAsc modem_type;
    bool use_custom = false;
    StrAsc reset;
    StrAsc init;
};

} // namespace Tev::Rezevud
