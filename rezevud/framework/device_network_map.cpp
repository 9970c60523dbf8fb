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
    if (const PlanStationsScope* scope = PlanStationsScope::open_for(model))
        return scope->holds(station);
    const auto& stations = model.get_stations();
    return std::any_of(stations.begin(), stations.end(), [&](const auto& held) { return held.get() == &station; });
}

} // namespace

PlanStationsScope::PlanStationsScope(const Model& model) : model(model), outer(innermost_scope)
{
    for (const auto& station : model.get_stations())
        stations.insert(station.get());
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
    // Checked many times a walk: once found in an open scope's plan, a
    // device is known there without visiting its station and model.
    for (const PlanStationsScope* scope = PlanStationsScope::innermost(); scope != nullptr; scope = scope->outer_scope())
        if (scope->found_before(*this))
            return;
    Model* model = get_model();
    if (model == nullptr || !holds(*station, *this) || !holds(*model, *station))
        throw std::invalid_argument("The device \"" + full_name(*this) + "\" is not in the plan");
    if (const PlanStationsScope* scope = PlanStationsScope::open_for(*model))
        scope->found_in_plan(*this);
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

SharedPtr<Xml::Element> DeviceBase::make_network_map_branch(const SharedPtr<Xml::Element>& root,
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
        if ((source == this && target == &partner) || (source == &partner && target == this))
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
