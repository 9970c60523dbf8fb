/*
 * Keeps a device's list of IP interfaces and answers questions about their addresses and host
 * names, saves and loads them, picks the dialog page and supplies the rules of the host page. The
 * address and name queries scan the list in order and pass over interfaces whose has_properties()
 * is false. The questions about TCP links instead walk the stack pairs in stack_links and look at
 * the front member of a stack. Loading creates no interfaces, so they have to be in the list
 * before read_xml runs.
 */
#include "rezevud/model/tcpip_host.h"

#include "rezevud/framework/ip_strings.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/names.h"
#include "rezevud/framework/stored_secret.h"
#include "rezevud/model/model.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/model/station.h"
#include "rezevud/model/tcp_stack_member.h"

#include <algorithm>
#include <exception>

namespace Tev::Rezevud {

namespace {


// The TCP server layer at the bottom of the stack, or null.
const TcpStackMember* bottom_tcp_server(const ProtocolStack& stack)
{
    // front() needs at least one member, so the empty stack is answered first.
    if (stack.get_members().empty())
        return nullptr;
    // The cast gives null for a layer of another kind, so callers get null both for that and for a
    // TCP client.
    auto* tcp = dynamic_cast<const TcpStackMember*>(stack.get_members().front().get());
    return tcp != nullptr && tcp->is_server() ? tcp : nullptr;
}

} // namespace

TcpIpHost::TcpIpHost(uint4 type_code, uint4 id) : DeviceBase(type_code, id) {}

TcpIpHost::~TcpIpHost() = default;

SharedPtr<IpInterface> TcpIpHost::add_interface(const StrAsc& name)
{
    return add_interface(SharedPtr<IpInterface>::make(this, name));
}

// Dereferencing before push_back makes an empty pointer throw while the list is still unchanged.
// The loops over interfaces use their entries without a null test and rely on this.
SharedPtr<IpInterface> TcpIpHost::add_interface(SharedPtr<IpInterface> made)
{
    (void)*made;
    interfaces.push_back(made);
    return made;
}

void TcpIpHost::on_tcp_member_changed(TcpStackMember& member)
{
    (void)member;
    mark_changed(true, true);
}

template <typename Field>
StrAsc TcpIpHost::first_value(Field field) const
{
    for (const auto& iface : interfaces)
        if (iface->has_properties() && (iface.get()->*field)().length() != 0)
            return (iface.get()->*field)();
    return StrAsc();
}

StrAsc TcpIpHost::get_address() const
{
    return first_value(&IpInterface::get_address);
}

StrAsc TcpIpHost::get_net_mask() const
{
    return first_value(&IpInterface::get_net_mask);
}

StrAsc TcpIpHost::get_gateway() const
{
    return first_value(&IpInterface::get_gateway);
}

bool TcpIpHost::is_address_used(uint4 address, const IpInterface* besides) const
{
    // Two interfaces that both hold 0 would otherwise count as a clash.
    if (address == 0)
        return false;
    // besides is compared by pointer, so an interface asking about its own address does not clash
    // with itself; null leaves none out.
    for (const auto& iface : interfaces)
        if (iface.get() != besides && iface->has_properties() && iface->get_address_value() == address)
            return true;
    return false;
}

// With "Logger" on another interface in use, asking for "logger" gives true when exact is false
// and false when it is true.
bool TcpIpHost::host_name_matches(const StrAsc& host_name, const IpInterface* besides, bool exact) const
{
    if (host_name.length() == 0)
        return false;
    for (const auto& iface : interfaces) {
        if (iface.get() == besides || !iface->has_properties() || iface->get_host_name().length() == 0)
            continue;
        bool equal = exact ? iface->get_host_name().compare(host_name, true) == 0
                           : same_name(iface->get_host_name(), host_name);
        if (equal)
            return true;
    }
    return false;
}

bool TcpIpHost::is_host_name_used(const StrAsc& host_name, const IpInterface* besides) const
{
    return host_name_matches(host_name, besides, false);
}

bool TcpIpHost::uses_host_name(const StrAsc& host_name, const IpInterface* besides) const
{
    return host_name_matches(host_name, besides, true);
}

bool TcpIpHost::has_tcp_server_link() const
{
    for (const auto& link : stack_links)
        if (bottom_tcp_server(*link.first) != nullptr)
            return true;
    return false;
}

bool TcpIpHost::clients_resolve_host_names() const
{
    // One unsuitable far end settles the answer. A device that is not a TcpIpHost fails the cast
    // and counts as unable; links whose own stack has no TCP server at the bottom are passed over.
    for (const auto& link : stack_links) {
        if (bottom_tcp_server(*link.first) == nullptr)
            continue;
        auto* client = dynamic_cast<const TcpIpHost*>(link.second->get_device());
        if (client == nullptr || !client->can_resolve_host_names())
            return false;
    }
    return true;
}

void TcpIpHost::list_port_warnings(std::vector<StrAsc>& out) const
{
    // A pair counts only when this device's bottom layer is a TCP client and the partner's a TCP
    // server.
    for (const auto& [own, partner] : stack_links) {
        if (own->get_members().empty() || partner->get_members().empty())
            continue;
        const auto* client = dynamic_cast<const TcpStackMember*>(own->get_members().front().get());
        const auto* server = dynamic_cast<const TcpStackMember*>(partner->get_members().front().get());
        if (client == nullptr || client->is_server() || server == nullptr || !server->is_server())
            continue;
        const StrAsc text = missing_server_address_text(*this, *server);
        // Two links to the same server can give the same sentence, so it is added once; sentences
        // already in out on entry count too.
        if (text.length() != 0 && std::find(out.begin(), out.end(), text) == out.end())
            out.push_back(text);
    }
}

// The order matters: a host with both kinds of settings gets the host page while its IP side is in
// use, and the Pelgram page once it is idle.
TcpIpHost::Page TcpIpHost::offered_page() const
{
    if (is_ip_in_use() && has_network_settings())
        return Page::host;
    if (has_pelgram_settings())
        return Page::pelgram;
    return Page::none;
}

bool TcpIpHost::has_properties() const
{
    return is_ip_in_use() || DeviceBase::has_properties();
}

void TcpIpHost::write_properties(Xml::Element& element)
{
    if (get_station() == nullptr || !has_pelgram_settings())
        return;
    DeviceBase::write_properties(element);
    if (has_encryption_key())
        element.set_attr_str(pelgram_encryption_key.value, u"pelgram-encryption-key");
}

void TcpIpHost::read_properties(Xml::Element& element)
{
    if (get_station() == nullptr || !has_pelgram_settings())
        return;
    DeviceBase::read_properties(element);
    // write_properties leaves the attribute out for a device without a key, so the stored key is
    // touched under the same condition.
    if (has_encryption_key())
        pelgram_encryption_key =
            page_secret(pelgram_encryption_key, attribute_text(element, u"pelgram-encryption-key"));
}

void TcpIpHost::write_xml(Xml::Element& element)
{
    // Added before the base writes, which keeps this element ahead of the base's children.
    auto host_element = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"tcpip-host")));
    auto list = host_element->add_child(SharedPtr<Xml::Element>::make(StrUni(u"interfaces")));
    for (const auto& iface : interfaces) {
        auto child = list->add_child(SharedPtr<Xml::Element>::make(StrUni(u"interface")));
        iface->write_xml(*child);
    }
    DeviceBase::write_xml(element);
}

void TcpIpHost::read_older_layout(Xml::Element& host_element)
{
    if (interfaces.empty())
        return;
    IpInterface& first = *interfaces.front();
    first.set_address(attribute_text(host_element, u"ip-address"));
    first.set_host_name(attribute_text(host_element, u"host-name"));
    // This one attribute decides for both values: without it the first interface keeps its gateway
    // and its mask.
    if (host_element.has_attr(u"gateway-address")) {
        first.set_gateway(attribute_text(host_element, u"gateway-address"));
        first.set_net_mask(attribute_text(host_element, u"network-mask"));
    }
}

void TcpIpHost::read_xml(Xml::Element& element)
{
    auto host_child = element.find_child(StrUni(u"tcpip-host"));
    // Without this child the interfaces keep their values, and the base is still read.
    if (host_child != element.end()) {
        Xml::Element& host_element = **host_child;
        auto list = host_element.find_child(StrUni(u"interfaces"));
        if (list != host_element.end()) {
            for (auto& child : **list) {
                StrAsc named = attribute_text(*child, u"name");
                // The first interface with a matching name takes the child. A child that matches
                // none is passed over, and an interface without a child keeps its values.
                for (const auto& iface : interfaces)
                    if (same_name(iface->get_name(), named)) {
                        iface->read_xml(*child);
                        break;
                    }
            }
        } else {
            read_older_layout(host_element);
        }
        // Tested apart from the layout, after the interfaces are read, so these values replace the
        // ones a PPP interface has just taken.
        if (host_element.has_attr(u"ppp-user-name")) {
            StrAsc user = attribute_text(host_element, u"ppp-user-name");
            StrAsc dial = attribute_text(host_element, u"ppp-dial");
            StrAsc response = attribute_text(host_element, u"ppp-response");
            // As the PPP interface's own element: a password that cannot be
            // read is kept as it was read.
            StoredSecret password = read_secret(host_element, u"ppp-password");
            for (const auto& iface : interfaces)
                if (auto* ppp = dynamic_cast<PPPInterface*>(iface.get()))
                    ppp->set_ppp_values(user, password, dial, response);
        }
    }
    DeviceBase::read_xml(element);
}

void TcpIpHost::get_property_owners(std::vector<PropertyOwnerBase*>& out)
{
    for (const auto& iface : interfaces)
        if (iface->has_properties())
            out.push_back(iface.get());
    DeviceBase::get_property_owners(out);
}

void TcpIpHost::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    switch (offered_page()) {
    case Page::host:
        make_page(pages, {PageKind::tcpip_host, this, parent, dialog, host_page_title(*this)});
        break;
    case Page::pelgram:
        DeviceBase::make_property_sheets(pages, parent, dialog);
        break;
    case Page::none:
        break;
    }
}

bool TcpIpHost::has_unreadable_secret() const
{
    for (const auto& iface : interfaces)
        if (iface->has_unreadable_secret())
            return true;
    return DeviceBase::has_unreadable_secret();
}

uint4 TcpIpHost::count_property_owners() const
{
    uint4 count = DeviceBase::count_property_owners();
    // The same filter as in get_property_owners; change both together, or the count and the list
    // disagree.
    for (const auto& iface : interfaces)
        if (iface->has_properties())
            ++count;
    return count;
}

PageMessages host_page_messages(const TcpIpHost& host, uint2 address, bool another_page_uses)
{
    PageMessages out;
    if (!host.has_pelgram_settings())
        return out;
    const LocalStringLoader& texts = section(section_tcpip_host);
    namespace T = TcpipHostText;
    DeviceBase* user = nullptr;
    // An unchanged address is not looked up, so confirming the page without an edit gives no
    // message even if the plan already holds a duplicate.
    if (address != host.get_pelgram_address())
        if (const Model* model = host.get_model())
            if (model->is_pelgram_address_used(address, &user) && user != nullptr)
                out.push_back(PageMessage{
                    T::address_used_by,
                    texts.format(T::address_used_by, {device_station_name(user).c_str(), user->get_name().c_str()})});
    // Independent of the lookup above: an address changed from 3 to 7 that both another device and
    // another page hold gives both messages, this one second.
    if (another_page_uses)
        out.push_back(PageMessage{T::address_on_two_pages, texts.get_string(T::address_on_two_pages)});
    return out;
}

StrAsc host_page_title(const TcpIpHost& host)
{
    return text(section_tcpip_host, 1) + " " + device_station_name(&host) + ":" + host.get_name();
}

HostPageRows host_page_rows(const TcpIpHost& host)
{
    bool pelgram = host.has_pelgram_settings();
    // The codes do not depend on the Pelgram settings: a host with codes alone gives false, false,
    // true.
    return HostPageRows{pelgram, pelgram && host.has_encryption_key(), host.has_security_codes()};
}

CodeEnabling host_code_enabling(uint2 code1, uint2 code2)
{
    return CodeEnabling{code1 != 0, code2 != 0};
}

// With codes 0 and 5 both controls are off here, while host_code_enabling leaves code 3 enabled.
CodeEnabling pelgram_code_enabling(uint2 code1, uint2 code2)
{
    return CodeEnabling{code1 != 0, code1 != 0 && code2 != 0};
}

} // namespace Tev::Rezevud
