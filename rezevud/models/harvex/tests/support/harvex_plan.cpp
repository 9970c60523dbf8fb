/*
 * Builds small plans in which a server computer is linked to loggers, and offers helpers that
 * inspect the result. Constructing a HarvexPlan registers the device types and then adds the
 * server, so later calls can create loggers by type number and link them to it. The devices live
 * in the plan's model; callers get plain references, which must not outlast it.
 */
#include "rezevud/models/harvex/tests/support/harvex_plan.h"

#include "foundation/html.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/model/usb_serial_stack_member.h"
#include "rezevud/models/harvex/harvex_models.h"

#include <memory>
#include <sstream>

namespace Tev::Rezevud::Testing {

namespace {

class PolledCreator : public DeviceCreator {
public:
    PolledCreator() : DeviceCreator(polled_logger_type, "HL1") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        // Uses the same type code the creator is registered under, so a device made from 1281 also
        // reports 1281.
        return SharedPtr<DeviceBase>(new PolledLogger(polled_logger_type, id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "Polled logger"; }
};

} // namespace

PolledLogger::PolledLogger(uint4 type_code, uint4 id) : TestDevice(type_code, id, pelgram_logger_traits(false))
{
    // Both ports share this one Pelgram member, so it must exist before the add_port calls copy
    // the pointer into their stacks.
    pelgram_layer = SharedPtr<ProtocolStackMember>(new TestPelgramMember(this));
    add_port(polled_rs232_port, 1, "RS232",
             {SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 0, 1200, 9600, 115200, false)), pelgram_layer});
    add_port(polled_usb_port, 1, "USB",
             {SharedPtr<ProtocolStackMember>(
                  new UsbSerialStackMember(this, 1, 1200, 115200, 115200, false, polled_usb_driver)),
              pelgram_layer});
}

void register_harvex_test_types()
{
    register_device_types();
    register_harvex_models();
    register_test_types();
    register_host_test_types();
    // Must run before add_logger, which asks for this type by number. Each new HarvexPlan repeats
    // the whole sequence, so every registration here has to tolerate repeats.
    DeviceCreator::register_creator(std::make_unique<PolledCreator>());
}

HarvexPlan::HarvexPlan()
{
    register_harvex_test_types();
    // The reference cast throws std::bad_cast if the type code yields another class, so server is
    // never left null.
    server = &dynamic_cast<DevHarvex&>(add_device(harvex_type_code, "Office", "Server"));
}

DeviceBase& HarvexPlan::add_device(uint4 type, const char* station, const char* device)
{
    SharedPtr<Station> made = add_test_station(model, {type});
    made->set_name(station);
    // One type is requested, so the front device is the one just made.
    DeviceBase& added = *made->get_devices().front();
    added.set_name(device);
    return added;
}

PolledLogger& HarvexPlan::add_logger(const char* station, const char* device, uint2 address)
{
    auto& logger = dynamic_cast<PolledLogger&>(add_device(polled_logger_type, station, device));
    logger.set_pelgram_address(address);
    return logger;
}

SharedPtr<DeviceLink> HarvexPlan::link_server(int4 server_port, DeviceBase& device, int4 device_port)
{
    return model.add_link(server->make_stack(server_port), stack_of(device, device_port));
}

TestHost& HarvexPlan::add_tcp_logger(const char* station, uint2 address, bool keep_link)
{
    TestHost& host = add_host_station(model, host_logger_type, station);
    host.set_name("Logger");
    host.set_pelgram_address(address);
    SharedPtr<ProtocolStack> client = host.find_or_make_stack(client_port_base + int4(ethernet_at), 1);
    // The logger's stack comes first here, the reverse of link_server.
    model.add_link(client, server->make_stack(DevHarvex::tcp_callback_port));
    // Needs the same port sum as above to reach the linked port.
    host.tcp_of(client_port_base + int4(ethernet_at)).set_should_keep_link(keep_link);
    return host;
}

PelgramLink link_through(std::vector<ProtocolStack*> stacks)
{
    return PelgramLink(std::move(stacks));
}

SharedPtr<Xml::Element> parse_element(const std::string& text)
{
    SharedPtr<Xml::Element> element(new Xml::Element(u""));
    std::istringstream in(text);
    element->input(in);
    return element;
}

std::string link_notes(const DeviceBase& device, const ProtocolStack& own, const ProtocolStack& partner)
{
    Html::Tag tag("div");
    device.check_link(tag, own, partner);
    std::ostringstream out;
    // Writes only what is inside the div, so the returned notes lack the wrapper's own tags.
    tag.format_children(out);
    return out.str();
}

} // namespace Tev::Rezevud::Testing
