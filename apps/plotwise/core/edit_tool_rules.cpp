#include "apps/plotwise/core/edit_tool_rules.h"

#include "apps/plotwise/core/plotwise_texts.h"
#include "apps/plotwise/core/station_dialog_rules.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/model/protocol_stack.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

namespace Plotwise {

using Tev::SharedPtr;
using namespace Tev::Rezevud;

namespace {

const uint4 text_peripheral_entry = 7;
const uint4 text_link_to = 4;

StrAsc stack_label(const ProtocolStack& stack)
{
    StrAsc out = stack.get_device() ? stack.get_device()->get_name() : StrAsc();
    out += "(";
    out += stack.get_name();
    out += ")";
    return out;
}

void add_layers(std::vector<PropertyOwnerBase*>& out, const ProtocolStack& stack)
{
    for (const auto& member : stack.get_members())
        if (member->has_properties())
            out.push_back(member.get());
}

} // namespace

SharedPtr<DeviceBase> first_activity_party(const Station& station, bool as_source)
{
    for (const auto& device : station.get_devices())
        if (device->can_source_activities(as_source))
            return device;
    return SharedPtr<DeviceBase>();
}

ToolAction StationPairTool::hover(Station* under)
{
    if (source && !target) {
        if (under == source || under == target_candidate)
            return ToolAction::redraw;
        target_candidate = under;
        if (!under)
            return ToolAction::redraw;
        if (kind == Kind::link) {
            // The marker tells what a release here does: the same rule.
            target_ok = !link_refusal(*source, under);
        } else {
            // A tick only where the dialog the release opens offers an
            // activity: a taker the source has nothing new for refuses.
            activity_target = activity_source ? first_activity_target(*under, *activity_source)
                                              : SharedPtr<DeviceBase>();
            target_ok = bool(activity_target);
        }
        return ToolAction::redraw;
    }
    if (!source && under != source_candidate) {
        source_candidate = under;
        if (under) {
            if (kind == Kind::link) {
                source_ok = !link_refusal(*under, nullptr);
            } else {
                activity_source = first_activity_party(*under, true);
                source_ok = bool(activity_source);
            }
        }
        return ToolAction::redraw;
    }
    return ToolAction::none;
}

ToolAction StationPairTool::press(Station* under)
{
    hover(under);
    if (!under) {
        if (source) {
            reset();
            return ToolAction::reset;
        }
        return ToolAction::none;
    }
    if (target) {
        reset();
        return ToolAction::reset;
    }
    if (!source) {
        if (!source_ok)
            return refuse(*under, true);
        source = under;
        return ToolAction::redraw;
    }
    if (under == source) {
        reset();
        return ToolAction::reset;
    }
    if (!target_ok)
        return refuse(*under, false);
    target = under;
    return ToolAction::open_dialog;
}

ToolAction StationPairTool::release(Station* under)
{
    if (!under) {
        // A press on the first station dragged out to nothing: the gesture
        // ends there.
        if (source && !target) {
            reset();
            return ToolAction::reset;
        }
        return ToolAction::none;
    }
    hover(under);
    if (target || !source) {
        if (!source_candidate) {
            reset();
            return ToolAction::reset;
        }
        return ToolAction::none;
    }
    if (under == source)
        return ToolAction::none;
    if (!target_ok)
        return refuse(*under, false);
    target = under;
    return ToolAction::open_dialog;
}

StationPairTool::Feedback StationPairTool::feedback() const
{
    if (target)
        return Feedback::accept;
    const Station* candidate = source ? target_candidate : source_candidate;
    const bool ok = source ? target_ok : source_ok;
    if (!candidate || candidate == source)
        return Feedback::none;
    return ok ? Feedback::accept : Feedback::refuse;
}

ToolAction StationPairTool::refuse(const Station& under, bool as_first)
{
    const Station* first = source;
    std::optional<ToolRefusal> why = kind == Kind::link ? link_refusal(as_first ? under : *first, as_first ? nullptr : &under)
                                                        : activity_refusal(under, as_first, activity_source.get());
    refusal = why.value_or(ToolRefusal{frame_link_cannot_link, &under, first});
    // The gesture ends here: nothing follows the pointer any more.
    reset();
    return ToolAction::refused;
}

std::optional<ToolRefusal> link_refusal(const Station& first, const Station* second)
{
    if (!first.has_free_stacks())
        return ToolRefusal{frame_link_no_free_port, &first, nullptr};
    if (second == nullptr || second == &first)
        return std::nullopt;
    const Model* model = first.get_model();
    if (model != nullptr && (model->find_link(first, *second) != model->get_links().end() ||
                             model->find_link(*second, first) != model->get_links().end()))
        return ToolRefusal{frame_link_already_linked, second, &first};
    if (!second->has_free_stacks())
        return ToolRefusal{frame_link_no_free_port, second, nullptr};
    if (!first.can_link_to(*second))
        return ToolRefusal{frame_link_cannot_link, second, &first};
    return std::nullopt;
}

SharedPtr<DeviceBase> first_activity_target(const Station& station, DeviceBase& source)
{
    const Model* model = station.get_model();
    if (model == nullptr)
        return SharedPtr<DeviceBase>();
    for (const auto& device : station.get_devices())
        if (device->can_source_activities(false) && activity_candidates(*model, &source, device.get()).ok_enabled())
            return device;
    return SharedPtr<DeviceBase>();
}

std::optional<ToolRefusal> activity_refusal(const Station& station, bool as_source, DeviceBase* source)
{
    if (!first_activity_party(station, as_source))
        return ToolRefusal{as_source ? frame_activity_no_source : frame_activity_no_target, &station, nullptr};
    if (as_source || source == nullptr || first_activity_target(station, *source))
        return std::nullopt;
    return ToolRefusal{frame_activity_nothing_new, &station, source->get_station()};
}

StrAsc refusal_text(const ToolRefusal& refusal)
{
    const char* name = refusal.station != nullptr ? refusal.station->get_name().c_str() : "";
    const char* other = refusal.other != nullptr ? refusal.other->get_name().c_str() : "";
    return section("MyFrame").format(refusal.text, {name, other});
}

void StationPairTool::reset()
{
    source = source_candidate = target = target_candidate = nullptr;
    activity_source = SharedPtr<DeviceBase>();
    activity_target = SharedPtr<DeviceBase>();
}

PlanPoint to_plan(int x, int y, double zoom, const PlanPoint& origin)
{
    return {x / zoom + origin.x, y / zoom + origin.y};
}

PlanPoint dropped_station_position(int pointer_x, int pointer_y, int width, int height, int offset_x, int offset_y,
                                   double zoom, const PlanPoint& origin)
{
    return {(pointer_x + width / 2 - offset_x) / zoom + origin.x, (pointer_y + height / 2 - offset_y) / zoom + origin.y};
}

PlanPoint panned_origin(const PlanPoint& origin, int anchor_x, int anchor_y, int pointer_x, int pointer_y, double zoom)
{
    return {origin.x + (anchor_x - pointer_x) / zoom, origin.y + (anchor_y - pointer_y) / zoom};
}

std::optional<PlanPoint> arrow_step(int key_code, const PlanPoint& position, double zoom)
{
    PlanPoint out = position;
    switch (key_code) {
    case 314: out.x -= zoom; break;
    case 315: out.y -= zoom; break;
    case 316: out.x += zoom; break;
    case 317: out.y += zoom; break;
    default: return std::nullopt;
    }
    return out;
}

SharedPtr<Station> make_dropped_station(Model& model, uint4 type_code, const PlanPoint& position)
{
    const DeviceCreator& creator = DeviceCreator::find(type_code);
    auto station = SharedPtr<Station>::make(model.new_id());
    station->set_name(model.make_unique_station_name(creator.get_model_name()));
    SharedPtr<DeviceBase> device = creator.create_device(model.new_id());
    device->set_name(creator.get_model_name());
    station->add_device(device);
    station->set_position(position.x, position.y);
    station->set_model(&model);
    return station;
}

SharedPtr<DeviceBase> make_peripheral(Model& model, const Station& station, uint4 type_code)
{
    const DeviceCreator& creator = DeviceCreator::find(type_code);
    SharedPtr<DeviceBase> device = creator.create_device(model.new_id());
    device->set_name(station.make_unique_device_name(creator.get_model_name()));
    return device;
}

Candidates peripheral_candidates(const Station& station, DeviceBase& device)
{
    std::vector<SharedPtr<ProtocolStack>> first;
    std::vector<SharedPtr<ProtocolStack>> second;
    station.get_free_stacks(first);
    device.list_free_stacks(second);
    Candidates out;
    find_possible_links(out, first, second);
    return out;
}

Candidates station_link_candidates(const Model& model, const Station* first, const Station* second)
{
    Candidates out;
    if (!first || !second || first == second)
        return out;
    if (model.find_link(*first, *second) != model.get_links().end())
        return out;
    std::vector<SharedPtr<ProtocolStack>> a;
    std::vector<SharedPtr<ProtocolStack>> b;
    first->get_free_stacks(a);
    second->get_free_stacks(b);
    find_possible_links(out, a, b);
    return out;
}

Candidates listed_candidates(const Candidates& candidates, bool show_all)
{
    if (show_all)
        return candidates;
    // The kind of a link: the connectors at its two ends.
    auto kind_of = [](const DeviceLink& link) {
        return std::pair{link.get_first()->get_connector(), link.get_second()->get_connector()};
    };
    std::map<std::pair<int4, int4>, int4> best;
    for (const auto& candidate : candidates) {
        const auto [found, fresh] = best.emplace(kind_of(*candidate), candidate->get_preference());
        if (!fresh)
            found->second = std::min(found->second, candidate->get_preference());
    }
    Candidates listed;
    for (const auto& candidate : candidates)
        if (candidate->get_preference() == best[kind_of(*candidate)])
            listed.push_back(candidate);
    return listed;
}

StrAsc peripheral_entry_text(const DeviceLink& link)
{
    const ProtocolStack& own = *link.get_first();
    const ProtocolStack& added = *link.get_second();
    auto name = [](const ProtocolStack& stack) {
        return stack.get_device() ? stack.get_device()->get_name() : StrAsc();
    };
    const StrAsc added_device = name(added);
    const StrAsc own_device = name(own);
    return section("DlgAddPeripheral")
        .format(text_peripheral_entry,
                {added_device.c_str(), added.get_name().c_str(), own_device.c_str(), own.get_name().c_str()});
}

StrAsc station_link_entry_text(const DeviceLink& link)
{
    StrAsc out = stack_label(*link.get_first());
    out += " ";
    out += section("DlgAddStationLink").get_string(text_link_to);
    out += " ";
    out += stack_label(*link.get_second());
    return out;
}

std::vector<PropertyOwnerBase*> peripheral_owners(const DeviceLink& link)
{
    std::vector<PropertyOwnerBase*> out;
    for (const ProtocolStack* stack : {link.get_first().get(), link.get_second().get()}) {
        if (DeviceBase* device = stack->get_device(); device && device->has_properties())
            out.push_back(device);
        add_layers(out, *stack);
    }
    return out;
}

std::vector<PropertyOwnerBase*> station_link_owners(const DeviceLink& link)
{
    std::vector<PropertyOwnerBase*> all;
    for (const ProtocolStack* stack : {link.get_first().get(), link.get_second().get()}) {
        if (DeviceBase* device = stack->get_device())
            device->get_property_owners(all);
        add_layers(all, *stack);
    }
    std::vector<PropertyOwnerBase*> out;
    for (PropertyOwnerBase* owner : all)
        if (std::find(out.begin(), out.end(), owner) == out.end())
            out.push_back(owner);
    return out;
}

std::vector<PropertyOwnerBase*> new_link_owners(const DeviceLink& link)
{
    std::vector<PropertyOwnerBase*> out;
    for (const ProtocolStack* stack : {link.get_first().get(), link.get_second().get()})
        add_layers(out, *stack);
    return out;
}

} // namespace Plotwise
