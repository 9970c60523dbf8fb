// What the add-activity, remove-activity and rename-station dialogs decide,
// without the toolkit: which new station names may be confirmed, which
// devices the two choices of the add-activity dialog list, which activities
// it offers between two devices, and which activities the remove dialog
// lists for a station.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "rezevud/framework/activity.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"

#include <optional>
#include <vector>

namespace Plotwise {

// Whether the station may be renamed to the UTF-8 name: not empty, none of
// / " ^ : * ? < > | \, no white space first or last, no station of the plan
// named so byte for byte (the station's own current name included), and
// every device of the station accepts it. The refusal is the text (of the
// frame's section) saying why, the first check that fails.
std::optional<uint4> station_name_refusal(const Tev::Rezevud::Model& model, const Tev::Rezevud::Station& station,
                                          const StrAsc& name);
inline bool is_acceptable_station_name(const Tev::Rezevud::Model& model, const Tev::Rezevud::Station& station,
                                       const StrAsc& name)
{
    return !station_name_refusal(model, station, name);
}

// One item of a device choice: "Station:Device" and the device's id.
struct ActivityPartyItem {
    StrAsc text;
    uint4 device_id = 0;
    bool operator==(const ActivityPartyItem&) const = default;
};
struct ActivityPartyChoice {
    std::vector<ActivityPartyItem> items;
    // The item of the given device; -1 when it has none (or none was given).
    int selected = -1;
};
// The plan's devices that may source (as_source) or take activities, in
// station order and each station's device order, but left_out (the chosen
// source is no target of its own activities).
ActivityPartyChoice activity_party_choice(const Tev::Rezevud::Model& model, bool as_source,
                                          const Tev::Rezevud::DeviceBase* given,
                                          const Tev::Rezevud::DeviceBase* left_out = nullptr);

// The activities the source offers towards the target that do not exist
// yet, in the source's order, with their titles; none unless both are
// given, differ and are still in the plan. An offer of a kind the two have
// already is left out, and why is said (held_activity_text), so that a
// second poll of a logger is refused with the reason.
struct ActivityCandidates {
    std::vector<Tev::SharedPtr<Tev::Rezevud::ActivityBase>> activities;
    std::vector<StrAsc> titles;
    std::vector<StrAsc> held;
    // OK may add one (the first is selected when there is any).
    bool ok_enabled() const { return !activities.empty(); }
};
ActivityCandidates activity_candidates(const Tev::Rezevud::Model& model, Tev::Rezevud::DeviceBase* source,
                                       Tev::Rezevud::DeviceBase* target);

// The activity's one-line title ("Initiate Callback to S_2:Srv").
StrAsc activity_title(const Tev::Rezevud::ActivityBase& activity);

// The plan's activities whose source is a device of the station, in plan
// order.
std::vector<Tev::SharedPtr<Tev::Rezevud::ActivityBase>> station_source_activities(const Tev::Rezevud::Model& model,
                                                                                const Tev::Rezevud::Station& station);

// Whether the device is still one of the plan's (a dialog's list may name
// one that an Undo elsewhere took away).
bool device_in_plan(const Tev::Rezevud::Model& model, const Tev::Rezevud::DeviceBase* device);
// Whether the activity is still one of the plan's.
bool activity_in_plan(const Tev::Rezevud::Model& model, const Tev::Rezevud::ActivityBase* activity);

} // namespace Plotwise
