#include "rezevud/model/tcp_stack_member.h"

#include "rezevud/framework/ip_strings.h"
#include "rezevud/framework/names.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/stored_secret.h"
#include "rezevud/model/station.h"
#include "rezevud/model/tcpip_host.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Tev::Rezevud {

namespace {

TcpIpHost* host_of(const SharedPtr<IpInterface>& iface)
{
    return (*iface).get_host();
}


// A port attribute that must be there and fit 16 bits.
uint2 required_port(Xml::Element& element, const char16_t* attribute)
{
    uint4 value = required_uint4(element, attribute);
    if (value > 0xFFFF)
        throw std::invalid_argument(read_error_text("Port out of range", element, attribute).c_str());
    return uint2(value);
}

} // namespace

TcpStackMember::TcpStackMember(SharedPtr<IpInterface> made, int4 role, int4 max_links, uint2 port,
                               bool supports_password)
    : ProtocolStackMember(host_of(made)), role(role), max_links(max_links), port(port), iface(std::move(made)),
      host(iface->get_host()), supports_password(supports_password)
{
}

TcpStackMember::~TcpStackMember() = default;

StrAsc TcpStackMember::format_address(bool with_port) const
{
    const TcpStackMember* source = this;
    if (!is_server()) {
        if (links.empty())
            return StrAsc();
        source = links.front();
    }
    StrAsc address = source->iface->get_connect_address();
    if (address.length() != 0 && with_port) {
        address += ":";
        address += StrAsc(std::to_string(source->port).c_str());
    }
    return address;
}

bool TcpStackMember::has_connect_address() const
{
    const TcpStackMember* source = is_server() ? this : (links.empty() ? nullptr : links.front());
    return source != nullptr && source->iface && source->iface->get_connect_address().length() != 0;
}

void TcpStackMember::write_properties(Xml::Element& element)
{
    element.set_attr_uint4(port, u"server-port");
    for (const TcpStackMember* client : links) {
        auto child = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"client")));
        child->set_attr_str(device_station_name(client->get_device()), u"station");
        child->set_attr_str(client->get_device() != nullptr ? client->get_device()->get_name() : StrAsc(), u"device");
        child->set_attr_bool(client->should_keep_link, u"should-keep-link");
    }
    if (supports_password)
        element.set_attr_str(password.value, u"tcp-password");
}

void TcpStackMember::read_properties(Xml::Element& element)
{
    uint2 new_port = required_port(element, u"server-port");
    StoredSecret new_password =
        supports_password ? page_secret(password, attribute_text(element, u"tcp-password")) : password;
    TcpClientRows rows = tcp_client_rows(element);
    port = new_port;
    password = new_password;
    for (const auto& row : rows)
        for (TcpStackMember* client : links) {
            DeviceBase* device = client->get_device();
            if (device == nullptr || !same_name(device_station_name(device), row.station) ||
                !same_name(device->get_name(), row.device))
                continue;
            client->port = port;
            client->should_keep_link = row.should_keep_link;
            client->password = password;
            if (client->host != nullptr)
                client->host->on_tcp_member_changed(*client);
        }
    if (host != nullptr)
        host->on_tcp_member_changed(*this);
}

void TcpStackMember::write_xml(Xml::Element& element)
{
    ProtocolStackMember::write_xml(element);
    auto tcp = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"tcp-stack-member")));
    if (is_server())
        tcp->set_attr_uint4(port, u"server-port");
    else
        tcp->set_attr_bool(should_keep_link, u"should-keep-link");
    if (supports_password)
        write_secret(*tcp, u"tcp-password", password);
}

void TcpStackMember::read_xml(Xml::Element& element)
{
    ProtocolStackMember::read_xml(element);
    Xml::Element& tcp = required_child(element, u"tcp-stack-member");
    uint2 new_port = port;
    bool new_keep = should_keep_link;
    if (is_server())
        new_port = required_port(tcp, u"server-port");
    else
        new_keep = required_bool(tcp, u"should-keep-link");
    StoredSecret new_password = supports_password ? read_secret(tcp, u"tcp-password") : password;
    port = new_port;
    should_keep_link = new_keep;
    password = new_password;
}

bool TcpStackMember::is_compatible(const ProtocolStackMember& other) const
{
    auto* tcp = dynamic_cast<const TcpStackMember*>(&other);
    return tcp != nullptr && tcp->role != role;
}

uint4 TcpStackMember::get_max_joins() const
{
    if (!is_server())
        return 1;
    return max_links < 0 ? 0 : uint4(max_links);
}

void TcpStackMember::on_join(ProtocolStackMember* partner)
{
    auto* other = dynamic_cast<TcpStackMember*>(partner);
    if (other == nullptr || !is_compatible(*other))
        return;
    if (is_server())
        other->port = port;
    else
        port = other->port;
    if (password.is_empty() && !other->password.is_empty())
        password = other->password;
    if (other->password.is_empty() && !password.is_empty())
        other->password = password;
    other->should_keep_link = should_keep_link;
    links.push_back(other);
    iface->add_link();
}

void TcpStackMember::on_unjoin(ProtocolStackMember* partner)
{
    auto found = std::find(links.begin(), links.end(), partner);
    if (found == links.end())
        return;
    links.erase(found);
    iface->remove_link();
}

TcpClientRows tcp_client_rows(const Xml::Element& snapshot)
{
    TcpClientRows rows;
    for (const auto& child : snapshot) {
        if (child->get_name() != StrUni(u"client"))
            continue;
        TcpClientRow row{attribute_text(*child, u"station"), attribute_text(*child, u"device"), true};
        StrAsc keep = attribute_text(*child, u"should-keep-link");
        if (keep.compare("false", false) == 0 || keep.compare("0", true) == 0)
            row.should_keep_link = false;
        rows.push_back(row);
    }
    return rows;
}

void write_tcp_client_rows(Xml::Element& snapshot, const TcpClientRows& rows)
{
    for (const auto& row : rows) {
        auto child = snapshot.add_child(SharedPtr<Xml::Element>::make(StrUni(u"client")));
        child->set_attr_str(row.station, u"station");
        child->set_attr_str(row.device, u"device");
        child->set_attr_bool(row.should_keep_link, u"should-keep-link");
    }
}

StrAsc tcp_client_row_text(const TcpClientRow& row)
{
    return row.station + StrAsc(":") + row.device;
}

void TcpStackMember::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    if (!is_server())
        return;
    for (const PageHost* page : pages)
        if (page->get_owner() == this)
            return;
    make_page(pages, {PageKind::tcp_server, this, parent, dialog, tcp_server_page_title(*this)});
}

StrAsc tcp_server_page_title(const TcpStackMember& server)
{
    StrAsc port_name = server.get_host() != nullptr ? server.get_host()->get_tcp_member_name(server) : StrAsc();
    return port_name + " " + text(section_tcp_member, 1);
}

PageMessages tcp_server_messages(const TcpStackMember& server, uint2 port, const StrAsc& password)
{
    PageMessages out;
    const LocalStringLoader& texts = section(section_tcp_member);
    namespace T = TcpMemberText;
    if (port != server.get_port() && server.get_host() != nullptr && server.get_host()->is_tcp_port_used(port))
        out.push_back(PageMessage{T::port_not_unique, texts.get_string(T::port_not_unique)});
    if (server.get_supports_password() && password.length() != 0)
        for (const TcpStackMember* client : server.get_links())
            if (!client->get_supports_password()) {
                out.push_back(PageMessage{T::password_unsupported, texts.get_string(T::password_unsupported)});
                break;
            }
    return out;
}

StrAsc missing_server_address_text(const DeviceBase& caller, const TcpStackMember& server)
{
    if (server.has_connect_address())
        return StrAsc();
    const DeviceBase* called = server.get_device();
    const StrAsc caller_name = device_station_name(&caller) + ":" + caller.get_name();
    const StrAsc called_name = called != nullptr ? device_station_name(called) + ":" + called->get_name() : StrAsc();
    const StrAsc& host_name = server.get_interface() ? server.get_interface()->get_host_name() : StrAsc();
    const LocalStringLoader& texts = section(section_tcp_member);
    if (host_name.length() != 0)
        return texts.format(11, {caller_name.c_str(), called_name.c_str(), host_name.c_str()});
    return texts.format(10, {caller_name.c_str(), called_name.c_str()});
}

StrAsc required_server_address(const DeviceBase& caller, const TcpStackMember& server, bool with_port)
{
    const StrAsc address = server.format_address(with_port);
    if (address.length() != 0)
        return address;
    const StrAsc caller_name = device_station_name(&caller) + ":" + caller.get_name();
    throw std::invalid_argument(section(section_tcp_member).format(12, {caller_name.c_str()}).c_str() +
                                std::string(missing_server_address_text(caller, server).c_str()));
}

} // namespace Tev::Rezevud
