// A plan of the serial, radio and wireless test models, linked through
// every layer kind, for the plan writer's round trip and the independent
// checker of the Pelgram agents.
#pragma once

#include "rezevud/model/model.h"
#include "rezevud/tests/support/test_devices.h"

namespace Tev::Rezevud::Testing {

// One station a device, in this order: loggers A and B (serial loggers),
// radios R1 and R2, the USB computer C, the QR I/O modem Q, the wireless
// base W (address "ABCDEF012345") and sensors S1 and S2 (radio ids of 12 and
// 11 characters). Links: A's RS-232 to R1's (9600), R1's radio (set by the
// user: hop 4, net 2, power 0, retry 3) to R2's and to B's built-in radio,
// R2's RS-485 to B's, A's USB to C's, B's QR I/O to Q's, W to S1 and S2.
void build_layer_plan(Model& model);

// The device of the plan's station at a position.
DeviceBase& layer_plan_device(const Model& model, std::size_t station);

// The first layer of the type in the device's stack of that port type.
template <typename Layer>
Layer& layer_on_port(DeviceBase& device, int4 port_type)
{
    auto stack = device.find_or_make_stack(port_type, 1);
    for (const auto& member : stack->get_members())
        if (auto* layer = dynamic_cast<Layer*>(member.get()))
            return *layer;
    throw std::invalid_argument("no such layer on the port");
}

} // namespace Tev::Rezevud::Testing
