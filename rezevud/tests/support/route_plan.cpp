/*
 * Builds a fixed plan with a route across three stations and a fourth station left unlinked. The
 * constructor makes stations and devices first and the links last, since links need stacks of
 * existing devices. The plan's raw device pointers are borrowed from the stations.
 */
#include "rezevud/tests/support/route_plan.h"

namespace Tev::Rezevud::Testing {

namespace {

TestDevice& single(Model& model, SharedPtr<Station>& station, uint4 type, const char* station_name,
                   const char* device_name, uint2 address)
{
    station = add_test_station(model, {type});
    station->set_name(station_name);
    TestDevice& device = device_at(*station, 0);
    device.set_name(device_name);
    device.set_pelgram_address(address);
    return device;
}

} // namespace

ComsLogger::ComsLogger(uint4 id) : TestDevice(routing_logger_type, id, pelgram_logger_traits(true))
{
    // The layer is kept in the device and also placed on the port above the serial layer, so it
    // has to be made before add_port.
    pelgram_layer = SharedPtr<ProtocolStackMember>(new TestPelgramMember(this));
    add_port(rs232_port, 1, "RS232", {SharedPtr<ProtocolStackMember>(new TestLayer(this, "rs232", 1)), pelgram_layer},
             40);
}

void ComsLogger::get_setting_port_name(std::ostream& out, const ProtocolStack& stack) const
{
    (void)stack;
    out << "COMSDC7";
}

RoutePlan::RoutePlan()
{
    register_test_types();
    pump = SharedPtr<Station>::make(model.new_id());
    model.add_station(pump);
    pump->set_name("Pump");
    // Made directly, because the registered creators are not asked for a ComsLogger.
    auto made = SharedPtr<ComsLogger>::make(model.new_id());
    logger = made.get();
    pump->add_device(made);
    logger->set_name("Logger");
    logger->set_pelgram_address(10);
    link = &single(model, hill, network_link_type, "Hill", "Link", 2);
    server = &single(model, office, routing_logger_type, "Office", "Server", 4094);
    lone = &single(model, far, routing_logger_type, "Far", "Lone", 20);
    // The network link joins both neighbours through different ports, serial towards the logger
    // and network towards the server. The lone logger gets no link.
    model.add_link(logger->make_stack(rs232_port), link->make_stack(rs232_port));
    model.add_link(link->make_stack(net_port), server->make_stack(rs232_port));
}

} // namespace Tev::Rezevud::Testing
