// The device's part in the network map the planner exports to the
// data-collection server: the entries of the models that enter the map, and
// the settings the plan's activities add to them.
#include "rezevud/framework/device_base.h"

#include "foundation/exceptions.h"
#include "rezevud/framework/activity.h"
#include "rezevud/framework/element_snapshot.h"
#include "rezevud/model/model.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/model/station.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Tev::Rezevud {

namespace {

// "station:device" as the user named them (no station: ":device").
std::string full_name(const DeviceBase& device)
{
    std::string out;
    if (device.get_station() != nullptr)
        out += device.get_station()->get_name().c_str();
    out += ":";
    out += device.get_name().c_str();
    return out;
}

bool holds(const Station& station, const DeviceBase& device)
{
    const auto& devices = station.get_devices();
    return std::any_of(devices.begin(), devices.end(), [&](const auto& held) { return held.get() == &device; });
}

thread_local const PlanStationsScope* innermost_scope = nullptr;

bool holds(const Model& model, const Station& station)
{
    const auto& stations = model.get_stations();
    return std::any_of(stations.begin(), stations.end(), [&](const auto& held) { return held.get() == &station; });
}

} // namespace

PlanStationsScope::PlanStationsScope(const Model& model) : model(model), outer(innermost_scope)
{
    // A station that names another model holds its devices in that one's
    // plan, not in this one.
    std::vector<std::pair<const DeviceBase*, const Station*>> placed_devices;
    for (const auto& station : model.get_stations())
        if (station->get_model() == &model)
            for (const auto& device : station->get_devices())
                if (device)
                    placed_devices.emplace_back(device.get(), station.get());
    std::size_t slots = 16;
    while (slots < 2 * placed_devices.size())
        slots *= 2;
    placements.assign(slots, {nullptr, nullptr});
    // A device held by two stations is placed at the first.
    for (const auto& placement : placed_devices)
        if (auto& slot = placements[slot_of(placement.first)]; slot.first == nullptr)
            slot = placement;
    for (const auto& activity : model.get_activities()) {
        const DeviceBase* source = activity->get_source();
        const DeviceBase* target = activity->get_target();
        if (source != nullptr)
            activities[source].push_back(activity);
        if (target != nullptr && target != source)
            activities[target].push_back(activity);
    }
    innermost_scope = this;
}

const std::vector<SharedPtr<ActivityBase>>& PlanStationsScope::activities_of(const DeviceBase& device) const
{
    static const std::vector<SharedPtr<ActivityBase>> none;
    auto found = activities.find(&device);
    return found == activities.end() ? none : found->second;
}

std::size_t PlanStationsScope::slot_of(const DeviceBase* device) const
{
    // Fibonacci hashing of the address; linear probing to the device or
    // the first empty slot.
    const std::size_t mask = placements.size() - 1;
    std::size_t at = (reinterpret_cast<std::uintptr_t>(device) * 0x9e3779b97f4a7c15ull) >> 20 & mask;
    while (placements[at].first != nullptr && placements[at].first != device)
        at = (at + 1) & mask;
    return at;
}

bool PlanStationsScope::placed(const DeviceBase& device, const Station* station) const
{
    const auto& slot = placements[slot_of(&device)];
    return slot.first == &device && slot.second == station && station != nullptr;
}

PlanStationsScope::~PlanStationsScope()
{
    innermost_scope = outer;
}

const PlanStationsScope* PlanStationsScope::innermost()
{
    return innermost_scope;
}

const PlanStationsScope* PlanStationsScope::open_for(const Model& model)
{
    for (const PlanStationsScope* scope = innermost_scope; scope != nullptr; scope = scope->outer)
        if (&scope->model == &model)
            return scope;
    return nullptr;
}

void DeviceBase::require_in_plan() const
{
    // Checked many times a walk: a device in the plan of an open scope is
    // known there without visiting its station and model.
    for (const PlanStationsScope* scope = PlanStationsScope::innermost(); scope != nullptr; scope = scope->outer_scope())
        if (scope->placed(*this, station))
            return;
    Model* model = get_model();
    if (model == nullptr || !holds(*station, *this) || !holds(*model, *station))
        throw std::invalid_argument("The device \"" + full_name(*this) + "\" is not in the plan");
}

SharedPtr<Xml::Element> DeviceBase::make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                                     const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                                     const PelgramLink& hop)
{
    (void)root;
    (void)hop;
    require_in_plan();
    server.require_in_plan();
    if (stack.get_device() != this)
        throw std::invalid_argument("The stack \"" + std::string(stack.get_name().c_str()) + "\" is not a port of \"" +
                                    full_name(*this) + "\"");
    return parent;
}

SharedPtr<Xml::Element> DeviceBase::make_pelgram_port_element(const SharedPtr<Xml::Element>& root,
                                                              const SharedPtr<Xml::Element>& parent,
                                                              const PelgramLink& hop)
{
    (void)root;
    (void)hop;
    require_in_plan();
    return parent;
}

void DeviceBase::make_network_map_settings(Xml::Element& device_element, DeviceBase& partner)
{
    // Never placed: no plan, no activities. Placed once: it must still be
    // in the plan, and so must the partner.
    if (station == nullptr)
        return;
    require_in_plan();
    partner.require_in_plan();
    Model* model = get_model();
    // The activities first: one that goes while the settings are added
    // cannot take the walk with it.
    std::vector<SharedPtr<ActivityBase>> between;
    const PlanStationsScope* scope = PlanStationsScope::open_for(*model);
    for (const auto& activity : scope != nullptr ? scope->activities_of(*this) : model->get_activities()) {
        const DeviceBase* source = activity->get_source();
        const DeviceBase* target = activity->get_target();
        if (!((source == this && target == &partner) || (source == &partner && target == this)))
            continue;
        // Two devices take one activity of a kind: a stored plan's second
        // (its file says so on opening) would write the device's settings
        // twice, two schedules for one logger. The first one counts.
        const bool repeated = std::any_of(between.begin(), between.end(), [&](const SharedPtr<ActivityBase>& taken) {
            return taken->get_kind() == activity->get_kind() && taken->get_source() == source;
        });
        if (!repeated)
            between.push_back(activity);
    }
    if (between.empty())
        return;
    ElementSnapshot before(device_element);
    try {
        for (const auto& activity : between)
            activity->add_network_map_settings(device_element);
    } catch (const std::exception& e) {
        before.restore();
        std::string message = "The network map settings of \"" + full_name(*this) + "\" failed: " + e.what();
        throw MsgExcept(StrAsc(message.c_str()));
    }
}

} // namespace Tev::Rezevud
