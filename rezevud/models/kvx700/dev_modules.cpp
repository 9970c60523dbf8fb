/*
 * Ties the modules on the expansion connector into the device model. The Ethernet module puts one
 * shared Pelgram layer on its connector stack, its server stack and each client stack it makes, so
 * traffic can pass between the connector and TCP. Whether the expansion layer is joined decides
 * which stacks are offered for new links: the module has to be attached before a client or server
 * port is listed. The card module has the connector alone.
 */
#include "rezevud/models/kvx700/dev_modules.h"

#include "foundation/html.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/kvx700/dev_kvx700.h"

namespace Tev::Rezevud {

namespace {

StrAsc module_text(uint4 id)
{
    // The lookup result is dereferenced unchecked, so the texts are added before each lookup.
    add_kvx700_texts();
    return find_device_text_section(section_kvx700)->get_string(id);
}

} // namespace

DevYv340::DevYv340(uint4 type_code, uint4 id) : TcpIpHost(type_code, id)
{
    expansion_member.bind(new ExpansionMember(this, ExpansionMember::module_role));
    pelgram_member.bind(new PelgramStackMember(this));
    peripheral.bind(new ProtocolStack(peripheral_port, peripheral_port, this, "Peripheral", 50, 14, port_interval,
                                      port_interval));
    peripheral->add_member(expansion_member);
    peripheral->add_member(pelgram_member);
    add_stack(peripheral);
    ethernet = add_interface("Ethernet");
    // The TCP layer is built on the Ethernet interface, so the interface has to exist by now.
    server_member.bind(
        new TcpStackMember(ethernet, TcpStackMember::server_role, tcp_server_partners, pelgram_tcp_port, true));
    server_stack.bind(
        new ProtocolStack(server_port, server_port, this, module_text(11), 25, 4, port_interval, port_interval));
    server_stack->add_member(server_member);
    server_stack->add_member(pelgram_member);
    add_stack(server_stack);
}

bool DevYv340::uses_ip_network() const
{
    // A joined connector alone does not count; it takes a linked client or server stack to yield
    // true.
    for (const auto& link : get_stack_links())
        if (link.first->get_type_id() == client_port || link.first->get_type_id() == server_port)
            return true;
    return false;
}

SharedPtr<ProtocolStack> DevYv340::make_model_stack(int4 type_id, int4 id)
{
    // Other type ids yield null; the connector and server stacks exist from construction and are
    // not made here.
    if (type_id != client_port)
        return {};
    SharedPtr<ProtocolStack> stack(
        new ProtocolStack(client_port, id, this, module_text(10), 25, 3, port_interval, port_interval));
    // The TCP layer goes in first because check_link reads the front member as the client.
    stack->add_member(SharedPtr<ProtocolStackMember>(
        new TcpStackMember(ethernet, TcpStackMember::client_role, 1, pelgram_tcp_port, true)));
    stack->add_member(pelgram_member);
    stack->set_transient(true);
    return stack;
}

void DevYv340::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    // The layer takes one join, so the first join replaces the connector in the offer with a new
    // client stack.
    const bool attached = !is_free(*expansion_member);
    if (attached)
        out.push_back(make_stack(client_port));
    else
        out.push_back(peripheral);
    if (attached && is_free(*server_member))
        out.push_back(server_stack);
}

bool DevYv340::relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const
{
    // Traffic has to enter or leave by the connector: 10 to 15 relays, 14 to 15 does not.
    return arriving.get_type_id() == peripheral_port || leaving.get_type_id() == peripheral_port;
}

bool DevYv340::needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const
{
    (void)partner;
    return own.get_type_id() == client_port;
}

void DevYv340::check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const
{
    (void)partner;
    if (own.get_type_id() != client_port)
        return;
    // A front layer of another type gives null, which leads to text 31 in place of the address and
    // to note 24.
    const auto* client = dynamic_cast<const TcpStackMember*>(own.get_members().front().get_rep());
    StrAsc address = client != nullptr ? client->format_address(true) : StrAsc();
    address = address.empty() ? module_text(31) : Html::escape(address, true);
    // Dereferenced unchecked: the constructor has already added the section through module_text.
    const LocalStringLoader& texts = *find_device_text_section(section_kvx700);
    StrAsc notes = texts.format(22, {address.c_str(), "EtherNet"});
    notes += texts.get_string(client != nullptr && client->get_should_keep_link() ? 23 : 24);
    warnings.add_tag(SharedPtr<Html::Tag>(new Html::Text(notes, StrAsc(), true)));
}

StrAsc DevYv340::get_tcp_member_name(const TcpStackMember& member) const
{
    (void)member;
    return "EtherNet";
}

void DevYv340::on_tcp_member_changed(TcpStackMember& member)
{
    mark_changed(true, true);
    // A client's server address follows from its link here, so only the
    // datalogger behind the connector needs telling.
    for (const auto& [own, partner] : get_stack_links())
        if (own->get_type_id() == peripheral_port)
            if (auto* host = dynamic_cast<TcpIpHost*>(partner->get_device()); host != nullptr)
                host->on_tcp_member_changed(member);
}

DevTpd300::DevTpd300(uint4 id) : DeviceBase(tpd300_type_code, id)
{
    expansion_member.bind(new ExpansionMember(this, ExpansionMember::module_role));
    peripheral.bind(new ProtocolStack(peripheral_port, peripheral_port, this, "Peripheral", 50, 14, port_interval,
                                      port_interval));
    peripheral->add_member(expansion_member);
    add_stack(peripheral);
}

void DevTpd300::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    if (is_free(*expansion_member))
        out.push_back(peripheral);
}

} // namespace Tev::Rezevud
