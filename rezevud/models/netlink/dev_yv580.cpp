/*
 * Models a network link with Wi-Fi settings on top of the shared netlink device. Its four IP ports
 * steer the rest: while all of them are free the serial and TCP ports can be offered, and once ip1
 * or ip2 is taken only the bridge server and client can. The Wi-Fi values travel in two XML forms,
 * a snapshot handled by the properties pair and the stored plan handled by the xml pair, which
 * name the configuration attribute differently. In both, the base class handles its own part.
 */
#include "rezevud/models/netlink/dev_yv580.h"

#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/stored_secret.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"

#include <exception>

namespace Tev::Rezevud {

namespace {

namespace S = NetlinkStack;
namespace V = Yv580Stack;

const NetlinkRow yv580_row = {"YV580", "RS232", true};

// The section's names of the configurations, as older plans stored them.
constexpr uint4 first_config_text = 15;

bool yv580_is_sdc(int4 type)
{
    return type >= S::sdc7 && type <= V::sdc11;
}

SharedPtr<Xml::Element> new_wifi_child(Xml::Element& element)
{
    return element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"wifi")));
}

} // namespace

DevYv580::DevYv580(uint4 id) : NetlinkDevice(yv580_type_code, id, yv580_row)
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
    add_port(S::rs232, "RS-232", 50, 1,
             SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 2, 1200, 115200, 115200, false)));
    add_port(S::sdc7, "QR I/O SDC7", 51, 2, netlink_qrio(this, 3));
    add_port(S::sdc8, "QR I/O SDC8", 52, 2, netlink_qrio(this, 5));
    add_port(V::sdc10, "QR I/O SDC10", 53, 2, netlink_qrio(this, 8));
    add_port(V::sdc11, "QR I/O SDC11", 53, 2, netlink_qrio(this, 10));
    make_ethernet();
    add_port(S::tcp_server, "Pelgram/TCP Server", 24, 4, tcp_layer(TcpStackMember::server_role, 20, 6785));
    add_port(S::tcp_client, "Pelgram/TCP Client", 24, 3, tcp_layer(TcpStackMember::client_role, 65535, 6785));
    rs232_server = tcp_layer(TcpStackMember::server_role, 1, 6784);
    add_port(S::rs232_server, "RS232 Serial Server", 24, 4, rs232_server);
    qrio_server = tcp_layer(TcpStackMember::server_role, 1, 6783);
    add_port(S::qrio_server, "QR I/O Serial Server", 24, 4, qrio_server);
    ip2 = add_port(V::ip2, "QR I/O IP #2", 23, 2, netlink_qrio(this, 16), false);
    ip2_second = add_port(V::ip_second, "QR I/O IP #2", 23, 2, netlink_qrio(this, 20), false);
    ip1 = add_port(V::ip1, "QR I/O IP #1", 24, 2, netlink_qrio(this, 14), false);
    // Has the same type as ip2_second and differs from it by its stack id, so a lookup by type
    // cannot single it out. The code below therefore reaches both through their fields.
    ip1_second = SharedPtr<ProtocolStack>(
        new ProtocolStack(V::ip_second, V::ip1_second_id, this, "QR I/O IP #1", 24, 2, 60000, 60000));
    ip1_second->add_member(netlink_qrio(this, 18));
    add_stack(ip1_second);
    // Takes get_ethernet(), so it has to stay after make_ethernet().
    bridge_server = add_port(V::bridge_server, "Bridge TCP Server", 25, 4,
                             SharedPtr<ProtocolStackMember>(new TcpStackMember(
                                 get_ethernet(), TcpStackMember::server_role, 20, 6785, true)));
}

DevYv580::~DevYv580() = default;

SharedPtr<ProtocolStack> DevYv580::make_model_stack(int4 type_id, int4 id)
{
    // Only the bridge client is made on demand; an empty pointer answers any other type.
    if (type_id != V::bridge_client)
        return {};
    SharedPtr<ProtocolStack> stack(new ProtocolStack(V::bridge_client, id, this, "Bridge TCP Client", 25, 3, 60000, 60000));
    stack->add_member(SharedPtr<ProtocolStackMember>(
        new TcpStackMember(get_ethernet(), TcpStackMember::client_role, 1, 6785, true)));
    stack->add_member(SharedPtr<ProtocolStackMember>(new PelgramStackMember(this)));
    stack->set_transient(true);
    return stack;
}

void DevYv580::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    // stack_of gives a bare pointer, so the loop finds the shared pointer that holds the same
    // stack. A type with no stack adds nothing. Checking for room is left to the caller.
    auto take = [&](int4 type) {
        if (ProtocolStack* stack = stack_of(type))
            for (const auto& own : get_stacks())
                if (own.get_rep() == stack)
                    out.push_back(own);
    };
    const bool ips_free = netlink_has_room(ip1.get_rep()) && netlink_has_room(ip2.get_rep()) &&
                          netlink_has_room(ip1_second.get_rep()) && netlink_has_room(ip2_second.get_rep());
    if (ips_free) {
        bool sdc_free = true;
        for (int4 sdc : {S::sdc7, S::sdc8, V::sdc10, V::sdc11})
            sdc_free = sdc_free && netlink_has_room(stack_of(sdc));
        const bool rs232_free = netlink_has_room(stack_of(S::rs232));
        // An IP port needs both serial ports idle. If only RS-232 is linked, the four IP ports and
        // RS-232 are left out, while the SDC ports stay on offer.
        if (rs232_free && sdc_free)
            for (const auto* ip : {&ip1, &ip1_second, &ip2, &ip2_second})
                out.push_back(*ip);
        if (rs232_free)
            take(S::rs232);
        if (sdc_free)
            for (int4 sdc : {S::sdc7, S::sdc8, V::sdc10, V::sdc11})
                take(sdc);
        for (int4 tcp : {S::tcp_server, S::tcp_client, S::qrio_server, S::rs232_server})
            if (netlink_has_room(stack_of(tcp)))
                take(tcp);
        return;
    }
    // Reached with at least one IP port taken. If ip1 and ip2 both have room, it is one of the
    // second pair, and then nothing at all is offered.
    if (netlink_has_room(ip1.get_rep()) && netlink_has_room(ip2.get_rep()))
        return;
    if (netlink_has_room(bridge_server.get_rep()))
        out.push_back(bridge_server);
    // The constructor makes no client port, so one is made here on each call, with no check for
    // room as the server has.
    out.push_back(make_stack(V::bridge_client));
}

// Decided by type and by direction. The second pair of IP ports has no branch and so relays to
// nothing.
bool DevYv580::relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const
{
    const int4 a = arriving.get_type_id();
    const int4 b = leaving.get_type_id();
    if (a == S::rs232)
        return b == S::rs232_server;
    if (yv580_is_sdc(a))
        return b == S::qrio_server;
    if (a == S::rs232_server)
        return b == S::rs232;
    if (a == S::qrio_server)
        return yv580_is_sdc(b);
    if (a == V::ip1 || a == V::ip2)
        return b == V::bridge_server || b == V::bridge_client;
    if (a == V::bridge_server || a == V::bridge_client)
        return b == V::ip1;
    return false;
}

// Links on the second IP pair do not count here, unlike in list_free_stacks.
bool DevYv580::is_pelgram_node() const
{
    return netlink_has_room(ip1.get_rep()) && netlink_has_room(ip2.get_rep());
}

void DevYv580::write_properties(Xml::Element& element)
{
    // Added before the base class writes, so the Wi-Fi child comes ahead of anything the base
    // adds.
    auto wifi = new_wifi_child(element);
    NetlinkDevice::write_properties(element);
    // Only in memory (dialog and undo history): the password as it is.
    wifi->set_attr_int4(wifi_config, u"wifi-config");
    wifi->set_attr_str(ssid, u"wifi-ssid");
    wifi->set_attr_str(wifi_password.value, u"wifi-password");
}

void DevYv580::read_properties(Xml::Element& element)
{
    try {
        NetlinkDevice::read_properties(element);
    } catch (const std::exception&) {
        // The host's part of a snapshot is its own; the Wi-Fi part still counts.
    }
    // Values are taken one by one, so a failure keeps those already read: if wifi-config cannot be
    // read, neither the name nor the password is touched. mark_changed is reached only when all
    // three were taken.
    try {
        Xml::Element& wifi = required_child(element, u"wifi");
        wifi_config = required_int4(wifi, u"wifi-config");
        ssid = attribute_text(wifi, u"wifi-ssid");
        wifi_password = page_secret(wifi_password, attribute_text(wifi, u"wifi-password"));
        mark_changed(true, true);
    } catch (const std::exception&) {
        // A snapshot without the Wi-Fi part keeps what was taken.
    }
}

void DevYv580::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    make_page(pages, {PageKind::yv580_wifi, this, parent, dialog, "Wi-Fi"});
    NetlinkDevice::make_property_sheets(pages, parent, dialog);
}

void DevYv580::write_xml(Xml::Element& element)
{
    auto wifi = new_wifi_child(element);
    // Stored as a number under a name of its own, because wifi-config in an older plan holds the
    // configuration's text.
    wifi->set_attr_int4(wifi_config, u"wifi-config-value");
    wifi->set_attr_str(ssid, u"wifi-ssid");
    write_secret(*wifi, u"wifi-password", wifi_password);
    NetlinkDevice::write_xml(element);
}

void DevYv580::read_xml(Xml::Element& element)
{
    try {
        auto found = element.find_child(StrUni(u"wifi"));
        if (found != element.end()) {
            Xml::Element& wifi = **found;
            ssid = attribute_text(wifi, u"wifi-ssid");
            wifi_password = read_secret(wifi, u"wifi-password");
            // The number wins where both attributes exist.
            if (wifi.has_attr(u"wifi-config-value")) {
                wifi_config = required_int4(wifi, u"wifi-config-value");
            } else if (wifi.has_attr(u"wifi-config")) {
                const StrAsc name = attribute_text(wifi, u"wifi-config");
                const LocalStringLoader* texts = find_device_text_section(yv580_row.section);
                // Codes 0 to 2 stand for texts 15 to 17, so a stored name equal to text 16 gives
                // code 1. With no section or no match, wifi_config stays as it was.
                for (int4 code = 0; texts != nullptr && code < 3; ++code)
                    if (texts->get_string(first_config_text + uint4(code)) == name)
                        wifi_config = code;
            }
        }
    } catch (const std::exception&) {
        // A damaged Wi-Fi part keeps what was read; the rest still loads.
    }
    // Outside the try, so an error in the base part still reaches the caller.
    NetlinkDevice::read_xml(element);
}

} // namespace Tev::Rezevud
