// Small look-ups the datalogger models share: the first activity of a kind
// aimed at a device, the first TCP layer of a port, a checked PPP
// interface, the "device" element of a server's network map.
#pragma once

#include "foundation/html.h"
#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "rezevud/framework/activity.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/model/tcp_stack_member.h"

#include <initializer_list>
#include <ostream>
#include <span>
#include <vector>

namespace Tev::Rezevud {

using activity_list = std::vector<SharedPtr<ActivityBase>>;

// The first activity from first on whose target has the id and whose kind
// is kind, or last. An empty entry on the way throws SharedPtrException.
activity_list::const_iterator find_activity(activity_list::const_iterator first, activity_list::const_iterator last,
                                            uint4 target_id, uint4 kind);

// The first TCP layer among the layers, or last.
ProtocolStack::members_type::const_iterator find_tcp_layer(ProtocolStack::members_type::const_iterator first,
                                                           ProtocolStack::members_type::const_iterator last);
// The same over a port's layers; null when it has none.
TcpStackMember* first_tcp_layer(const ProtocolStack& stack);

// The interface as a PPP interface, sharing it; empty for an empty one,
// std::bad_cast for an interface of another kind.
SharedPtr<PPPInterface> to_ppp_interface(const SharedPtr<IpInterface>& iface);

// The device's own port of the type (never a transient one made for a
// link), or empty.
SharedPtr<ProtocolStack> own_port(const DeviceBase& device, int4 type_id);
// That port's bottom layer; SharedPtrException<ProtocolStack> without it.
const ProtocolStackMember& own_port_bottom(const DeviceBase& device, int4 type_id);
// The first of the device's ports that holds the layer, or null.
const ProtocolStack* port_holding(const DeviceBase& device, const ProtocolStackMember& layer);
// A port of the type with the layers, bottom first, at the ports' poll
// interval, added to the device.
SharedPtr<ProtocolStack> add_own_port(DeviceBase& device, int4 type_id, StrAsc name, int4 code_a,
                                      int4 code_b, std::initializer_list<SharedPtr<ProtocolStackMember>> layers);

// The serial layers of the current dataloggers' ports, at the rates those
// ports take (1200 to 115200 baud, 115200 to start with).
SharedPtr<ProtocolStackMember> current_qrio_layer(DeviceBase* device, int4 mode);
SharedPtr<ProtocolStackMember> current_rs232_layer(DeviceBase* device);
SharedPtr<ProtocolStackMember> current_rs485_layer(DeviceBase* device);

// A note naming a cable: the cable's name takes the place of the note's
// first "%s"; the note is never a format of its own, whatever a
// translation holds.
StrAsc note_with_cable(const StrAsc& note, const StrAsc& cable);

// A serial connector's cable note among the link's warnings: the note
// (text `note` of the section) naming the male cable (text `male`) for a
// partner in role 1, else the female one (`female`). A partner whose first
// layer is no RS-232 line needs no data cable and gets none.
void add_cable_note(Html::Tag& warnings, const ProtocolStack& partner, const LocalStringLoader& texts, uint4 note,
                    uint4 male, uint4 female);

// What a model's link check knows by the type of the own end's port: the
// ports on a connector that needs a data cable (the cable note, with the
// texts note, male and female of the model's section) and the ports that
// need no check (the Pelgram/TCP clients).
struct CableLinkCheck {
    std::span<const int4> cable_ports;
    std::span<const int4> quiet_ports;
    uint4 note;
    uint4 male;
    uint4 female;
};

// The check of a link from `own` to `partner` by that table: the cable note
// for a cable port, nothing for a quiet one. False for any other port,
// which the family's own check then takes.
bool check_cable_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner,
                      const LocalStringLoader& texts, const CableLinkCheck& check);

// The table's cable note for a partner in that RS-232 role (1: the male
// cable, else the female one), with the texts of the model's section.
StrAsc cable_note_for_role(const LocalStringLoader& texts, const CableLinkCheck& check, int4 partner_role);

// A port type and the name the device's settings give its connector.
struct SettingPortName {
    int4 type_id;
    const char* name;
};

// The connector's name of the stack's type in the table; 0, the settings'
// "no port", for a type not in it.
void write_setting_port_name(std::ostream& out, std::span<const SettingPortName> names, const ProtocolStack& stack);

// Whether the element is a "device" with the name and the decimal type code.
bool is_device_element(Xml::Element& element, const StrAsc& name, uint4 type_code);

} // namespace Tev::Rezevud
