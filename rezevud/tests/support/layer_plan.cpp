/*
 * Creates one station per table entry, sets up the radio and wireless devices, then links ports by
 * station position. The positions tie everything together: the tables, the setup lines and the
 * link calls all count from the same zero.
 */
#include "rezevud/tests/support/layer_plan.h"

#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/station.h"
#include "rezevud/model/wsn_sensor_member.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/wsn_fixtures.h"

namespace Tev::Rezevud::Testing {

DeviceBase& layer_plan_device(const Model& model, std::size_t station)
{
    // Both at() calls check their range, so a position beyond the plan throws.
    return *model.get_stations().at(station)->get_devices().at(0);
}

void build_layer_plan(Model& model)
{
    // Names and types run in parallel. Inserting an entry shifts the numbers used below, where 2
    // means R1 and 6 means W.
    const char* names[] = {"A", "B", "R1", "R2", "C", "Q", "W", "S1", "S2"};
    const uint4 types[] = {serial_logger_type, serial_logger_type, serial_radio_type, serial_radio_type,
                           usb_computer_type,  qrio_modem_type,    wsn_base_type,     wsn_sensor_type,
                           wsn_sensor_type};
    for (std::size_t i = 0; i < std::size(types); ++i) {
        auto station = add_test_station(model, {types[i]});
        station->set_name(StrAsc(names[i]));
        station->get_devices().at(0)->set_name(StrAsc(names[i]));
    }
    auto device = [&](std::size_t i) -> DeviceBase& { return layer_plan_device(model, i); };
    auto link = [&](std::size_t a, int4 port_a, std::size_t b, int4 port_b) {
        // Asking for stack id 1 each time lets R1's radio port serve two links, as does W's
        // wireless port.
        model.add_link(device(a).find_or_make_stack(port_a, 1), device(b).find_or_make_stack(port_b, 1));
    };
    auto& r1_radio = layer_on_port<RadioNetworkMember>(device(2), radio_network_port);
    r1_radio.set_hop_sequence(4, true, true);
    r1_radio.set_net_address(2, true, true);
    r1_radio.set_power_mode(0, true, true);
    r1_radio.set_retry_level(3, true, true);
    // These reference casts throw std::bad_cast if the type table no longer matches positions 6 to
    // 8.
    dynamic_cast<FakeWsnBase&>(device(6)).layer->set_base_address("ABCDEF012345");
    dynamic_cast<FakeHksSensor&>(device(7)).set_radio_id("0123456789AB");
    dynamic_cast<FakeHksSensor&>(device(8)).set_radio_id("0123456789A");

    link(0, serial_rs232_port, 2, serial_rs232_port);
    link(2, radio_network_port, 3, radio_network_port);
    link(2, radio_network_port, 1, radio_network_port);
    link(3, rs485_port, 1, rs485_port);
    link(0, usb_port, 4, usb_port);
    link(1, qrio_port, 5, qrio_port);
    link(6, wsn_port, 7, wsn_port);
    link(6, wsn_port, 8, wsn_port);
}

} // namespace Tev::Rezevud::Testing
