/*
 * Prints a model's Pelgram facts in four passes: the Pelgram devices with their messages, the
 * network's routes, the joined stacks, and the packet sizes. The passes share no state and only
 * read the model. Stations, devices and routes come out in the order the model holds them, with no
 * sorting, so a comparison by line depends on that order.
 */
#include "rezevud/tests/support/pelgram_report.h"

#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/pelgram_stack_member.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

namespace Tev::Rezevud::Testing {

namespace {

void device_label(std::ostream& out, const DeviceBase& device)
{
    // A device without a station leaves the first part empty: Logger in Pump gives "Pump:Logger",
    // on its own ":Logger".
    out << (device.get_station() != nullptr ? device.get_station()->get_name().c_str() : "") << ':'
        << device.get_name().c_str();
}

// Needs a stack that has a device. Type 2 with identifier 7 on that logger gives
// "Pump:Logger/2.7".
void stack_label(std::ostream& out, const ProtocolStack& stack)
{
    device_label(out, *stack.get_device());
    out << '/' << stack.get_type_id() << '.' << stack.get_id();
}

// The device's stacks that take part in a join, in the order of their
// first join.
std::vector<const ProtocolStack*> joined_stacks(const DeviceBase& device)
{
    // A stack with several joins is listed once: joins of A, B and A again give A, B. The pointers
    // are borrowed from the device.
    std::vector<const ProtocolStack*> out;
    for (const auto& [own, partner] : device.get_stack_links()) {
        (void)partner;
        if (std::find(out.begin(), out.end(), own) == out.end())
            out.push_back(own);
    }
    return out;
}

} // namespace

void write_pelgram_report(std::ostream& out, const Model& model)
{
    const PelgramNetwork& network = model.get_pelgram_network();
    for (const auto& station : model.get_stations())
        for (const auto& device : station->get_devices()) {
            if (!device->is_pelgram_device())
                continue;
            out << "device ";
            device_label(out, *device);
            out << (device->is_router() ? " router\n" : " leaf\n");
            for (const auto& text : device->get_warnings()) {
                out << "message ";
                device_label(out, *device);
                out << ' ' << text->c_str() << '\n';
            }
        }
    for (const auto& [key, route] : network.get_routes()) {
        // Eight hexadecimal digits and the closing null fill the nine characters; a key of 26
        // prints as 0000001a.
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", key);
        out << "route " << hex << ' ';
        device_label(out, *route->first_device());
        out << ' ';
        device_label(out, *route->last_device());
        out << " cost " << route->cost() << " path";
        for (const ProtocolStack* stack : route->walk()) {
            out << ' ';
            stack_label(out, *stack);
        }
        out << '\n';
    }
    // Not limited to Pelgram devices, unlike the first and last passes: a joined stack of any
    // device gets a line.
    for (const auto& station : model.get_stations())
        for (const auto& device : station->get_devices())
            for (const ProtocolStack* stack : joined_stacks(*device)) {
                out << "stack ";
                stack_label(out, *stack);
                out << " activity " << stack->get_activity_interval() << " beacon "
                    << stack->get_beacon_interval(false) << " verify " << stack->get_verify_interval(false)
                    << " constrained " << (stack->is_constrained() ? "yes" : "no") << '\n';
            }
    for (const auto& station : model.get_stations())
        for (const auto& device : station->get_devices()) {
            if (!device->is_pelgram_device())
                continue;
            // The first Pelgram layer found counts, by join order and then by place in the stack;
            // the null test keeps later ones from replacing it. A Pelgram device without such a
            // layer on a joined stack gets no packet line.
            const ProtocolStackMember* layer = nullptr;
            for (const ProtocolStack* stack : joined_stacks(*device))
                for (const auto& member : stack->get_members())
                    if (layer == nullptr && dynamic_cast<const PelgramStackMember*>(member.get()) != nullptr)
                        layer = member.get();
            if (layer == nullptr)
                continue;
            out << "packet ";
            device_label(out, *device);
            out << ' ' << layer->get_max_packet_size() << '\n';
        }
}

} // namespace Tev::Rezevud::Testing
