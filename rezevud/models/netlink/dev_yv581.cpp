/*
 * Builds the link's ports once in the constructor and afterwards derives what they may be used for
 * from their link counts, with no stored mode. list_free_stacks and is_pelgram_node judge by the
 * room left on the stacks, and relays_between pairs the serial ports with their TCP servers. The
 * Wi-Fi settings pass through XML in two forms: snapshots with the secrets as they are, and the
 * plan file by way of write_secret and read_secret.
 */
#include "rezevud/models/netlink/dev_yv581.h"

#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/framework/stored_secret.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"

#include <exception>

namespace Tev::Rezevud {

namespace {

namespace S = NetlinkStack;
namespace W = Yv581Stack;

// The section numbers the family's notes its own way.
const NetlinkRow yv581_row = {"YV581", "RS232", true, {2, 3, 6, 4, 5}};

// The names belong to the plan format as well as to the snapshots: with one renamed, read_xml no
// longer finds that value in saved plans.
const char16_t* const yv581_wifi_attr = u"wifi";
const char16_t* const yv581_config_attr = u"config";
const char16_t* const yv581_ssid_attr = u"ssid";
const char16_t* const yv581_password_attr = u"password";
const char16_t* const yv581_eap_user_attr = u"eap-user";
const char16_t* const yv581_eap_password_attr = u"eap-password";
const char16_t* const yv581_eap_method_attr = u"eap-method";

// Relies on the four SDC ids being consecutive, 2 to 5: type 4 (SDC10) passes, type 6 (the
// Pelgram/TCP server) does not.
bool yv581_is_sdc(int4 type)
{
    return type >= S::sdc7 && type <= W::sdc11;
}

SharedPtr<Xml::Element> yv581_wifi_child(Xml::Element& element)
{
    return element.add_child(SharedPtr<Xml::Element>::make(StrUni(yv581_wifi_attr)));
}

} // namespace

DevYv581::DevYv581(uint4 id) : NetlinkDevice(yv581_type_code, id, yv581_row)
{
    add_port(S::rs232, "RS-232", 50, 1,
             SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 2, 1200, 115200, 115200, false)));
    add_port(S::sdc7, "QR I/O SDC7", 51, 2, netlink_qrio(this, 3));
    add_port(S::sdc8, "QR I/O SDC8", 52, 2, netlink_qrio(this, 5));
    add_port(W::sdc10, "QR I/O SDC10", 53, 2, netlink_qrio(this, 8));
    add_port(W::sdc11, "QR I/O SDC11", 53, 2, netlink_qrio(this, 10));
    // Must precede the first tcp_layer call, which hands this interface to the layer it makes.
    make_ethernet();
    add_port(S::tcp_server, "Pelgram/TCP Server", 24, 4, tcp_layer(TcpStackMember::server_role, 20, 6785));
    // Kept as well as added: accepts_pelgram_link reads its link count to see whether the RS-232
    // port is taken. qrio_server does the same for the SDC ports.
    rs232_server = tcp_layer(TcpStackMember::server_role, 1, 6784);
    add_port(S::rs232_server, "RS232 Serial Server", 24, 4, rs232_server);
    qrio_server = tcp_layer(TcpStackMember::server_role, 1, 6783);
    add_port(S::qrio_server, "QR I/O Serial Server", 24, 4, qrio_server);
    ip1 = add_port(W::ip, "QR I/O IP #1", 24, 2, netlink_qrio(this, 18), false);
    // Built by hand because add_port uses the type as the id too, and both IP ports have type 10.
    // Like #1 it gets no Pelgram layer.
    ip2 = SharedPtr<ProtocolStack>(new ProtocolStack(W::ip, W::ip2_id, this, "QR I/O IP #2", 23, 2, 60000, 60000));
    ip2->add_member(netlink_qrio(this, 20));
    add_stack(ip2);
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
}

DevYv581::~DevYv581() = default;

// Only the client type is made on demand; another type gives null. The TCP layer goes in first,
// because link counts are read from a stack's first member.
SharedPtr<ProtocolStack> DevYv581::make_model_stack(int4 type_id, int4 id)
{
    if (type_id != S::tcp_client)
        return {};
    SharedPtr<ProtocolStack> stack(
        new ProtocolStack(S::tcp_client, id, this, "Pelgram/TCP Client", 25, 3, 60000, 60000));
    stack->add_member(SharedPtr<ProtocolStackMember>(
        new TcpStackMember(get_ethernet(), TcpStackMember::client_role, 1, 6785, true)));
    stack->add_member(SharedPtr<ProtocolStackMember>(new PelgramStackMember(this)));
    stack->set_transient(true);
    return stack;
}

// A stored link with type 10, id 10 and the name of #2 goes to ip2; the same numbers with another
// name go on to the base lookup.
SharedPtr<ProtocolStack> DevYv581::find_stored_stack(int4 type_id, int4 id, const StrAsc& name)
{
    // Older plans gave #2 the id of #1; its saved name still tells it.
    if (type_id == W::ip && id == W::ip1_id && name == ip2->get_name())
        return ip2;
    return NetlinkDevice::find_stored_stack(type_id, id, name);
}

// Adds nothing once either IP port is full. The IP ports are offered only while RS-232 and all
// four SDC ports have room, and one full SDC port withdraws the whole SDC group. With SDC8 full,
// RS-232 and the TCP servers can still be offered, but neither SDC7 nor the IP ports.
void DevYv581::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    if (!netlink_has_room(ip1.get_rep()) || !netlink_has_room(ip2.get_rep()))
        return;
    // stack_of gives a bare pointer, so the device's own SharedPtr to the same stack is searched
    // for. A type without a stack adds nothing.
    auto take = [&](int4 type) {
        if (ProtocolStack* stack = stack_of(type))
            for (const auto& own : get_stacks())
                if (own.get_rep() == stack)
                    out.push_back(own);
    };
    bool sdc_free = true;
    for (int4 sdc : {S::sdc7, S::sdc8, W::sdc10, W::sdc11})
        sdc_free = sdc_free && netlink_has_room(stack_of(sdc));
    const bool rs232_free = netlink_has_room(stack_of(S::rs232));
    if (rs232_free && sdc_free) {
        out.push_back(ip1);
        out.push_back(ip2);
    }
    if (rs232_free)
        take(S::rs232);
    if (sdc_free)
        for (int4 sdc : {S::sdc7, S::sdc8, W::sdc10, W::sdc11})
            take(sdc);
    for (int4 tcp : {S::qrio_server, S::rs232_server, S::tcp_server})
        if (netlink_has_room(stack_of(tcp)))
            take(tcp);
    out.push_back(make_stack(S::tcp_client));
}

// The pairs hold in both directions: 3 (SDC8) to 9 (the QR I/O server) and 9 to 3 relay, but 3 to
// 8 (the RS-232 server) does not. The Pelgram/TCP stacks and the IP ports fall through to false.
bool DevYv581::relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const
{
    const int4 a = arriving.get_type_id();
    const int4 b = leaving.get_type_id();
    if (a == S::rs232)
        return b == S::rs232_server;
    if (yv581_is_sdc(a))
        return b == S::qrio_server;
    if (a == S::rs232_server)
        return b == S::rs232;
    if (a == S::qrio_server)
        return yv581_is_sdc(b);
    return false;
}

bool DevYv581::is_pelgram_node() const
{
    return netlink_has_room(ip1.get_rep()) && netlink_has_room(ip2.get_rep());
}

void DevYv581::write_properties(Xml::Element& element)
{
    auto child = yv581_wifi_child(element);
    NetlinkDevice::write_properties(element);
    // Only in memory (dialog and undo history): the secrets as they are.
    child->set_attr_int4(wifi.config, yv581_config_attr);
    child->set_attr_str(wifi.ssid, yv581_ssid_attr);
    child->set_attr_str(wifi.password.value, yv581_password_attr);
    child->set_attr_str(wifi.eap_user, yv581_eap_user_attr);
    child->set_attr_str(wifi.eap_password.value, yv581_eap_password_attr);
    child->set_attr_int4(wifi.eap_method, yv581_eap_method_attr);
}

// The two parts are read independently, so a failure in one does not stop the other. This method
// marks the change only after the whole Wi-Fi part has been taken over.
void DevYv581::read_properties(Xml::Element& element)
{
    try {
        NetlinkDevice::read_properties(element);
    } catch (const std::exception&) {
        // The host's part of a snapshot is its own; the Wi-Fi part still counts.
    }
    try {
        Xml::Element& child = required_child(element, yv581_wifi_attr);
        // Every value is read before any is kept: never half a snapshot.
        Yv581WifiValues read;
        read.config = required_int4(child, yv581_config_attr);
        read.ssid = attribute_text(child, yv581_ssid_attr);
        // The current secret is passed along with the snapshot's text, so wifi must not be
        // overwritten before both secrets are read.
        read.password = page_secret(wifi.password, attribute_text(child, yv581_password_attr));
        read.eap_user = attribute_text(child, yv581_eap_user_attr);
        read.eap_password = page_secret(wifi.eap_password, attribute_text(child, yv581_eap_password_attr));
        read.eap_method = required_int4(child, yv581_eap_method_attr);
        wifi = read;
        mark_changed(true, true);
    } catch (const std::exception&) {
        // A snapshot without a whole Wi-Fi part keeps what was taken.
    }
}

void DevYv581::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    make_page(pages, {PageKind::yv581_wifi, this, parent, dialog, "WiFi"});
    NetlinkDevice::make_property_sheets(pages, parent, dialog);
}

void DevYv581::write_xml(Xml::Element& element)
{
    auto child = yv581_wifi_child(element);
    child->set_attr_int4(wifi.config, yv581_config_attr);
    child->set_attr_str(wifi.ssid, yv581_ssid_attr);
    write_secret(*child, yv581_password_attr, wifi.password);
    child->set_attr_str(wifi.eap_user, yv581_eap_user_attr);
    write_secret(*child, yv581_eap_password_attr, wifi.eap_password);
    child->set_attr_int4(wifi.eap_method, yv581_eap_method_attr);
    NetlinkDevice::write_xml(element);
}

// Unlike read_properties this marks no change itself. The base reader comes after the try block,
// so a failed Wi-Fi part does not skip it.
void DevYv581::read_xml(Xml::Element& element)
{
    try {
        Xml::Element& child = required_child(element, yv581_wifi_attr);
        Yv581WifiValues read;
        read.config = required_int4(child, yv581_config_attr);
        read.ssid = attribute_text(child, yv581_ssid_attr);
        read.password = read_secret(child, yv581_password_attr);
        read.eap_user = attribute_text(child, yv581_eap_user_attr);
        read.eap_password = read_secret(child, yv581_eap_password_attr);
        read.eap_method = required_int4(child, yv581_eap_method_attr);
        wifi = read;
    } catch (const std::exception&) {
        // A plan without a whole Wi-Fi part keeps the values; the rest loads.
    }
    NetlinkDevice::read_xml(element);
}

} // namespace Tev::Rezevud
