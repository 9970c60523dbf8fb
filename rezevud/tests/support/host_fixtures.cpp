/*
 * Builds TCP/IP hosts whose constructor adds the interfaces first and then one server stack for
 * each of them, while client stacks come from make_model_stack on request. A port's type number is
 * a base plus the interface's position, so the order of the interfaces decides which number
 * reaches which one. Server and client stacks of a host share one Pelgram member. The free
 * functions register the host types, put a host into a model and link two hosts through their TCP
 * ports.
 */
#include "rezevud/tests/support/host_fixtures.h"

#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/test_devices.h"

#include <memory>
#include <sstream>
#include <stdexcept>

namespace Tev::Rezevud::Testing {

TestHost::TestHost(uint4 type_code, uint4 id) : TcpIpHost(type_code, id)
{
    add_interface("Ethernet");
    // The link carries Pelgram through without a layer of its own: a layer
    // that passes whatever comes faces the logger's Pelgram layer.
    pelgram_layer = is_logger() ? SharedPtr<ProtocolStackMember>(new TestPelgramMember(this))
                                : SharedPtr<ProtocolStackMember>(new TestLayer(this, "pass", no_value));
    // The order must match wifi_at, ppp_at and cell_at, and the interfaces must be in before the
    // loop below, which gives a server port only to those already present.
    if (is_logger()) {
        add_interface(SharedPtr<IpInterface>(new WifiInterface(this, 55, 268, true, false)));
        add_interface(SharedPtr<IpInterface>(new PPPInterface(this)));
        add_interface(SharedPtr<IpInterface>(new Gx800Interface(this, "GX800 Series")));
    }
    const auto& list = get_interfaces();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Position 1 gets port type 21. With the client numbers starting at 30, more than ten
        // interfaces would make the two ranges overlap.
        auto stack = SharedPtr<ProtocolStack>::make(server_port_base + int4(i), 1, this,
                                                    list[i]->get_name() + " Server", 50, 1, 60000, 60000);
        // The TCP layer goes in before the Pelgram layer because is_ip_in_use and tcp_of look for
        // it at the front of the members.
        stack->add_member(SharedPtr<ProtocolStackMember>(
            new TcpStackMember(list[i], TcpStackMember::server_role, 20, 6785, is_logger())));
        stack->add_member(pelgram_layer);
        add_stack(stack);
    }
}

bool TestHost::is_ip_in_use() const
{
    // The emptiness test has to come first, since front() needs at least one member.
    for (const auto& stack : get_stacks())
        if (!stack->get_members().empty() && dynamic_cast<TcpStackMember*>(stack->get_members().front().get()) &&
            stack->get_join_count() > 0)
            return true;
    return false;
}

StrAsc TestHost::get_tcp_member_name(const TcpStackMember& member) const
{
    return member.get_interface()->get_name();
}

void TestHost::on_tcp_member_changed(TcpStackMember& member)
{
    ++tcp_changes;
    TcpIpHost::on_tcp_member_changed(member);
}

void TestHost::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    // Stacks from make_model_stack are marked transient and so are passed over while that flag is
    // set. Results are appended; whatever the caller already had in the list stays.
    for (const auto& stack : get_stacks())
        if (!stack->is_transient() && stack->has_room())
            out.push_back(stack);
}

SharedPtr<ProtocolStack> TestHost::make_model_stack(int4 type_id, int4 stack_id)
{
    // Type 31 gives index 1. Type 20 would give -10, which wraps to a huge unsigned value, so the
    // next test also compares the type itself. An unknown type yields a null pointer.
    std::size_t index = std::size_t(type_id - client_port_base);
    if (type_id < client_port_base || index >= get_interfaces().size())
        return SharedPtr<ProtocolStack>();
    const auto& iface = get_interfaces()[index];
    auto stack = SharedPtr<ProtocolStack>::make(type_id, stack_id, this, iface->get_name() + " Client", 40, 2,
                                                60000, 60000);
    stack->add_member(SharedPtr<ProtocolStackMember>(
        new TcpStackMember(iface, TcpStackMember::client_role, 1, 6000, is_logger())));
    stack->add_member(pelgram_layer);
    // Unlike the constructor's server stacks, this one is not passed to add_stack here; the caller
    // receives it and decides.
    stack->set_transient(true);
    return stack;
}

namespace {

// Returns the first match in interface order, as a plain pointer that does not keep the interface
// alive.
template <typename Interface>
Interface* interface_of(const TcpIpHost& host)
{
    for (const auto& iface : host.get_interfaces())
        if (auto* found = dynamic_cast<Interface*>(iface.get()))
            return found;
    return nullptr;
}

} // namespace

WifiInterface* TestHost::wifi() const
{
    return interface_of<WifiInterface>(*this);
}

PPPInterface* TestHost::ppp() const
{
    return interface_of<PPPInterface>(*this);
}

Gx800Interface* TestHost::cell() const
{
    return interface_of<Gx800Interface>(*this);
}

TcpStackMember& TestHost::tcp_of(int4 port_type)
{
    // The port type must be one the host can supply, as the result is used without a null test. A
    // front member of another kind makes the reference cast throw std::bad_cast.
    auto stack = find_or_make_stack(port_type, 1);
    return dynamic_cast<TcpStackMember&>(*stack->get_members().front());
}

SharedPtr<DeviceBase> TestHostCreator::create_device(uint4 id) const
{
    return SharedPtr<DeviceBase>(new TestHost(get_type_code(), id));
}

void register_host_test_types()
{
    register_test_types();
    // Both creators make the same class; the type code handed on by create_device is what
    // is_logger later tests.
    DeviceCreator::register_creator(std::make_unique<TestHostCreator>(host_logger_type, "HL500"));
    DeviceCreator::register_creator(std::make_unique<TestHostCreator>(host_link_type, "NL310"));
}

TestHost& add_host_station(Model& model, uint4 type_code, const char* name)
{
    register_host_test_types();
    auto station = add_test_station(model, {type_code});
    station->set_name(name);
    return dynamic_cast<TestHost&>(*station->get_devices().front());
}

SharedPtr<DeviceLink> link_tcp(Model& model, TestHost& client, std::size_t client_interface, TestHost& server,
                               std::size_t server_interface)
{
    auto client_stack = client.find_or_make_stack(client_port_base + int4(client_interface), 1);
    // A further client port of the interface when the first is taken.
    if (!client_stack->has_room())
        client_stack = client.make_stack(client_port_base + int4(client_interface));
    // The server side has no such fallback: every link to this interface asks for the stack with
    // id 1.
    auto server_stack = server.find_or_make_stack(server_port_base + int4(server_interface), 1);
    return model.add_link(client_stack, server_stack);
}

std::string element_text(Xml::Element& element)
{
    std::ostringstream out;
    element.output(out, false);
    return out.str();
}

std::string text_of(const StrAsc& text)
{
    // Passing the length keeps the copy from ending early at a zero character.
    return std::string(text.c_str(), text.length());
}

std::vector<uint4> message_ids(const PageMessages& messages)
{
    std::vector<uint4> out;
    for (const auto& message : messages)
        out.push_back(message.id);
    return out;
}

} // namespace Tev::Rezevud::Testing
