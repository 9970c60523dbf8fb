#include "apps/plotwise/core/station_dialog_rules.h"

#include "apps/plotwise/core/plotwise_texts.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace Plotwise {

using Tev::SharedPtr;
using namespace Tev::Rezevud;

namespace {

bool is_blank_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

const char* const refused_name_characters = "/\"^:*?<>|\\";

} // namespace

std::optional<uint4> station_name_refusal(const Model& model, const Station& station, const StrAsc& name)
{
    const std::size_t length = name.length();
    if (length == 0)
        return frame_rename_empty;
    const char* bytes = name.c_str();
    for (std::size_t i = 0; i < length; ++i)
        if (std::strchr(refused_name_characters, bytes[i]) != nullptr && bytes[i] != '\0')
            return frame_rename_characters;
    if (is_blank_byte(bytes[0]) || is_blank_byte(bytes[length - 1]))
        return frame_rename_blank_end;
    // The station's own name counts: a rename to what it is changes nothing,
    // one in another letter case renames it.
    if (station.get_name().compare(name, true) == 0)
        return frame_rename_own_name;
    if (model.has_station_named(name, &station))
        return frame_rename_in_use;
    if (!std::all_of(station.get_devices().begin(), station.get_devices().end(),
                     [&](const SharedPtr<DeviceBase>& device) { return device->is_valid_name(name); }))
        return frame_rename_device_refuses;
    return std::nullopt;
}

ActivityPartyChoice activity_party_choice(const Model& model, bool as_source, const DeviceBase* given,
                                          const DeviceBase* left_out)
{
    ActivityPartyChoice out;
    for (const auto& station : model.get_stations())
        for (const auto& device : station->get_devices()) {
            if (device.get() == left_out || !device->can_source_activities(as_source))
                continue;
            StrAsc text = station->get_name();
            text += ":";
            text += device->get_name();
            if (device.get() == given)
                out.selected = int(out.items.size());
            out.items.push_back({text, device->get_id()});
        }
    return out;
}

StrAsc activity_title(const ActivityBase& activity)
{
    std::ostringstream title;
    activity.format_description(title);
    return StrAsc(title.str().c_str());
}

ActivityCandidates activity_candidates(const Model& model, DeviceBase* source, DeviceBase* target)
{
    ActivityCandidates out;
    if (source == nullptr || target == nullptr || source == target || !device_in_plan(model, source) ||
        !device_in_plan(model, target))
        return out;
    std::vector<SharedPtr<ActivityBase>> proposed;
    source->make_default_activities(proposed, *target);
    for (auto& activity : proposed) {
        if (!activity)
            continue;
        if (SharedPtr<ActivityBase> held = model.find_activity(*source, *target, activity->get_kind())) {
            out.held.push_back(Tev::Rezevud::held_activity_text(*held));
            continue;
        }
        out.titles.push_back(activity_title(*activity));
        out.activities.push_back(std::move(activity));
    }
    return out;
}

std::vector<SharedPtr<ActivityBase>> station_source_activities(const Model& model, const Station& station)
{
    std::vector<SharedPtr<ActivityBase>> out;
    for (const auto& activity : model.get_activities())
        if (activity->get_source() != nullptr && activity->get_source()->get_station() == &station)
            out.push_back(activity);
    return out;
}

bool device_in_plan(const Model& model, const DeviceBase* device)
{
    return device != nullptr && model.find_device(device->get_id()).get() == device;
}

bool activity_in_plan(const Model& model, const ActivityBase* activity)
{
    return activity != nullptr &&
           std::any_of(model.get_activities().begin(), model.get_activities().end(),
                       [&](const SharedPtr<ActivityBase>& held) { return held.get() == activity; });
}

} // namespace Plotwise
