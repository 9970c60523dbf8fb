#include "rezevud/framework/ip_interface.h"

#include "rezevud/framework/ip_strings.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/ipv4_text.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/model/tcpip_host.h"

namespace Tev::Rezevud {

namespace {

const StrAsc& ip_text(uint4 id)
{
    return text(section_ip_interface, id);
}

PageMessage ip_message(uint4 id, std::initializer_list<const char*> arguments = {})
{
    return PageMessage{id, section(section_ip_interface).format(id, arguments)};
}


bool is_address_attribute(const StrUni& name)
{
    return name == StrUni(u"address") || name == StrUni(u"net-mask") || name == StrUni(u"gateway");
}

} // namespace

StrAsc device_station_name(const DeviceBase* device)
{
    return device != nullptr && device->get_station() != nullptr ? device->get_station()->get_name() : StrAsc();
}

IpInterface::IpInterface(TcpIpHost* host, const StrAsc& name) : host(host), name(name) {}

uint4 IpInterface::get_address_value() const
{
    return ipv4_value(address);
}

StrAsc IpInterface::get_connect_address() const
{
    if (gives_host_name(host_name.length() != 0, host == nullptr || host->clients_resolve_host_names()))
        return host_name;
    return get_address_value() != 0 ? address : StrAsc();
}

void IpInterface::write_ip_attributes(Xml::Element& element) const
{
    element.set_attr_str(name, u"name");
    element.set_attr_str(address, u"address");
    element.set_attr_str(host_name, u"host-name");
    element.set_attr_str(net_mask, u"net-mask");
    element.set_attr_str(gateway, u"gateway");
}

void IpInterface::read_ip_attributes(const Xml::Element& element)
{
    // All four values are in hand before the first member changes, so a read that threw here would
    // leave the old settings whole.
    StrAsc new_address = attribute_text(element, u"address");
    StrAsc new_host_name = attribute_text(element, u"host-name");
    StrAsc new_net_mask = attribute_text(element, u"net-mask");
    StrAsc new_gateway = attribute_text(element, u"gateway");
    address = new_address;
    host_name = new_host_name;
    net_mask = new_net_mask;
    gateway = new_gateway;
}

void IpInterface::mark_host_changed()
{
    if (host != nullptr)
        host->mark_changed(true, true);
}

void IpInterface::write_properties(Xml::Element& element)
{
    write_ip_attributes(element);
    write_xml(element);
}

void IpInterface::read_properties(Xml::Element& element)
{
    read_ip_attributes(element);
    mark_host_changed();
}

bool IpInterface::snapshot_changes(const Xml::Element& current, const Xml::Element& edited) const
{
    return Rezevud::snapshot_changes(current, edited, [](const StrUni& attribute, const StrUni& a, const StrUni& b) {
        if (is_address_attribute(attribute))
            return ipv4_value(a.to_utf8()) == ipv4_value(b.to_utf8());
        return a.compare(b, true) == 0;
    });
}

void IpInterface::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    make_page_of(PageKind::ip_interface, pages, parent, dialog);
}

void IpInterface::make_page_of(PageKind kind, std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    make_page(pages, {kind, this, parent, dialog, get_page_title()});
}

// Unlike read_properties this does not mark the host changed, so loading an interface is not taken
// for an edit.
void IpInterface::read_xml(Xml::Element& element)
{
    read_ip_attributes(element);
}

void IpInterface::write_xml(Xml::Element& element)
{
    write_ip_attributes(element);
}

// Row 1 is "%1% %2%:%3%", so an interface Eth on device Logger of station North is titled "Eth
// North:Logger". The temporary strings behind the c_str pointers last until the whole return
// expression is done, which covers the format call.
StrAsc IpInterface::get_page_title() const
{
    return section(section_ip_interface)
        .format(1, {name.c_str(), device_station_name(host).c_str(), host != nullptr ? host->get_name().c_str() : ""});
}

const StrAsc& IpInterface::get_address_required_text() const
{
    return ip_text(host == nullptr || host->clients_resolve_host_names() ? 17 : 16);
}

const StrAsc& IpInterface::get_same_address_text() const
{
    return ip_text(14);
}

const StrAsc& IpInterface::get_same_host_name_text() const
{
    return ip_text(15);
}

const StrAsc& IpInterface::get_gateway_unreachable_text() const
{
    return ip_text(18);
}

// The help rows come in pairs, the DHCP wording first: 3 or 4 here, then 6 or 7, 9 or 10 and 12 or
// 13 below. Without a host the DHCP wording is used.
const StrAsc& IpInterface::get_host_name_help() const
{
    return ip_text(host == nullptr || host->supports_dhcp() ? 3 : 4);
}

const StrAsc& IpInterface::get_address_help() const
{
    return ip_text(host == nullptr || host->supports_dhcp() ? 6 : 7);
}

const StrAsc& IpInterface::get_net_mask_help() const
{
    return ip_text(host == nullptr || host->supports_dhcp() ? 9 : 10);
}

const StrAsc& IpInterface::get_gateway_help() const
{
    return ip_text(host == nullptr || host->supports_dhcp() ? 12 : 13);
}

IpHostAnswers host_answers(const TcpIpHost& host)
{
    IpHostAnswers answers;
    answers.has_tcp_server_link = host.has_tcp_server_link();
    answers.clients_resolve_host_names = host.clients_resolve_host_names();
    answers.has_network_settings = host.has_network_settings();
    answers.supports_dhcp = host.supports_dhcp();
    return answers;
}

IpEntries ip_entries_from(const Xml::Element& snapshot)
{
    IpEntries entries;
    entries.address = ipv4_value(attribute_text(snapshot, u"address"));
    entries.net_mask = ipv4_value(attribute_text(snapshot, u"net-mask"));
    entries.gateway = ipv4_value(attribute_text(snapshot, u"gateway"));
    entries.host_name = attribute_text(snapshot, u"host-name");
    return entries;
}

// Without mask rows the snapshot keeps the mask and gateway it already had, so a page that does
// not show them cannot wipe them.
void write_ip_entries(Xml::Element& snapshot, const IpEntries& entries, bool mask_rows)
{
    snapshot.set_attr_str(entries.host_name, u"host-name");
    snapshot.set_attr_str(ipv4_text(entries.address), u"address");
    if (!mask_rows)
        return;
    snapshot.set_attr_str(ipv4_text(entries.net_mask), u"net-mask");
    snapshot.set_attr_str(ipv4_text(entries.gateway), u"gateway");
}

namespace {

void add_required(PageMessages& out, const IpEntries& entries, const IpHostAnswers& answers)
{
    if (entries.address != 0 || !answers.has_tcp_server_link)
        return;
    // With no address, a host name will do only if the clients can look it up; if they cannot, 16
    // is reported even when a name is entered.
    if (answers.clients_resolve_host_names) {
        if (entries.host_name.length() == 0)
            out.push_back(ip_message(17));
    } else {
        out.push_back(ip_message(16));
    }
}

// Compares the network parts of address and gateway. With mask 0xFFFFFF00, address 0x0A000105 and
// gateway 0x0A000201 give 0x0A000100 and 0x0A000200, so 18 is reported; gateway 0 gives 0 on its
// side and so 20. On the Wi-Fi page a mask of 0 makes both sides 0 and nothing is reported.
void add_mask_and_gateway(PageMessages& out, const IpEntries& entries, const IpHostAnswers& answers, IpPageKind kind)
{
    if (kind == IpPageKind::ppp || entries.address == 0)
        return;
    if (kind == IpPageKind::ip) {
        if (!answers.has_network_settings)
            return;
        if (entries.net_mask == 0) {
            out.push_back(ip_message(19));
            return;
        }
    }
    // An empty gateway is missing, not one out of reach.
    if ((entries.address & entries.net_mask) != (entries.gateway & entries.net_mask))
        out.push_back(ip_message(entries.gateway == 0 ? 20 : 18));
}

} // namespace

PageMessages check_ip_settings(const IpEntries& entries, const IpHostAnswers& answers, IpPageKind kind)
{
    PageMessages out;
    add_required(out, entries, answers);
    add_mask_and_gateway(out, entries, answers, kind);
    return out;
}

PageMessages find_ip_clashes(const Model& model, const IpInterface& self, const IpEntries& entries, IpPageKind kind)
{
    PageMessages out;
    for (const auto& station : model.get_stations())
        for (const auto& device : station->get_devices()) {
            auto* host = dynamic_cast<const TcpIpHost*>(device.get());
            if (host == nullptr)
                continue;
            const char* station_name = station->get_name().c_str();
            const char* device_name = host->get_name().c_str();
            // Passing self keeps the interface from clashing with itself, since its own host is
            // searched too. One device can give both messages, the address first.
            if (host->is_address_used(entries.address, &self))
                out.push_back(ip_message(14, {station_name, device_name}));
            bool name_used = kind == IpPageKind::ppp ? host->uses_host_name(entries.host_name, &self)
                                                     : host->is_host_name_used(entries.host_name, &self);
            if (name_used)
                out.push_back(ip_message(15, {station_name, device_name}));
        }
    return out;
}

// Runs the same two checks as check_ip_settings but puts the clashes between them. Without a host
// the default answers apply: no server link, so no address is required, but mask and gateway are
// still checked.
PageMessages ip_page_messages(const IpInterface& self, const IpEntries& entries, IpPageKind kind)
{
    IpHostAnswers answers = self.get_host() != nullptr ? host_answers(*self.get_host()) : IpHostAnswers();
    PageMessages out;
    add_required(out, entries, answers);
    if (self.get_host() != nullptr)
        if (const Model* model = self.get_host()->get_model()) {
            PageMessages clashes = find_ip_clashes(*model, self, entries, kind);
            out.insert(out.end(), clashes.begin(), clashes.end());
        }
    add_mask_and_gateway(out, entries, answers, kind);
    return out;
}

bool gives_host_name(bool has_host_name, bool clients_resolve_host_names)
{
    return has_host_name && clients_resolve_host_names;
}

StrAsc ip_connect_note(const IpEntries& entries, const IpHostAnswers& answers)
{
    if (!answers.has_tcp_server_link)
        return StrAsc();
    const bool named = entries.host_name.length() != 0;
    const StrAsc address = entries.address != 0 ? ipv4_text(entries.address) : StrAsc();
    const LocalStringLoader& texts = section(section_ip_interface);
    // The connecting devices' settings take the address by the same rule.
    if (gives_host_name(named, answers.clients_resolve_host_names))
        return address.empty() ? texts.format(22, {entries.host_name.c_str()})
                               : texts.format(21, {entries.host_name.c_str(), address.c_str()});
    if (address.empty())
        return StrAsc();
    return texts.format(named ? 24 : 23, {address.c_str(), entries.host_name.c_str()});
}

// False in just one case: DHCP is supported and the address is 0. Address 0 on a host without DHCP
// gives true, so the rows stay open there.
bool ip_enabling(uint4 address, bool supports_dhcp)
{
    return !(supports_dhcp && address == 0);
}

} // namespace Tev::Rezevud
