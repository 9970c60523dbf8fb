// The canvas's editing tools without the toolkit: the link and activity
// tools' choice of two stations, the arithmetic of dropping, dragging,
// panning and the arrow keys, the new station or peripheral a device tool
// makes, and what the two link dialogs list (the candidate links, their
// entry texts and the owners of the properties asked for after OK).
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/device_link.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace Plotwise {

// What the view does after the tool heard the pointer: refused ends the
// gesture (the tool starts over) and get_refusal says why.
enum class ToolAction { none, redraw, reset, open_dialog, refused };

// Why a station was refused: the text (of the frame's section) and the
// stations it names (the refused one first).
struct ToolRefusal {
    uint4 text = 0;
    const Tev::Rezevud::Station* station = nullptr;
    const Tev::Rezevud::Station* other = nullptr;
};
// Why the link tool refuses the station as a link's first end (second null)
// or as its second end; nothing when it takes it.
std::optional<ToolRefusal> link_refusal(const Tev::Rezevud::Station& first, const Tev::Rezevud::Station* second);
// Why the activity tool refuses the station as a source or as a target
// (of the source device, when given: a station with no activity the
// source offers towards it is refused too).
std::optional<ToolRefusal> activity_refusal(const Tev::Rezevud::Station& station, bool as_source,
                                            Tev::Rezevud::DeviceBase* source = nullptr);
// The refusal's sentence: its text with the stations' names.
StrAsc refusal_text(const ToolRefusal& refusal);

// The link tool (stations that can be linked) and the activity tool (a
// station with a device that may source activities, then one with a device
// that may take one the source offers). A station is chosen by a press; the second by a
// press or by the release of the press that chose the first, so dragging
// from one station to another links them as two clicks do; a release over
// no station, or over one the tool refuses, ends the gesture.
class StationPairTool {
public:
    enum class Kind { link, activity };
    explicit StationPairTool(Kind kind) : kind(kind) {}

    // The pointer over the station (null: over none).
    ToolAction hover(Tev::Rezevud::Station* under);
    // A left press or release over the station (null: over none). Both hover
    // first, so that the answers are those of the station under the pointer.
    ToolAction press(Tev::Rezevud::Station* under);
    ToolAction release(Tev::Rezevud::Station* under);
    // Forgets both stations and both candidates (the answers stay).
    void reset();
    // Why the last press or release was refused.
    const ToolRefusal& get_refusal() const { return refusal; }

    // What the view shows of the gesture under way: what a release, or a
    // press, at the pointer does. accept: it takes the station there (a
    // chosen target: the dialog opens); refuse: it refuses the station
    // there; none: there is no station to take (a release ends the gesture).
    enum class Feedback { none, accept, refuse };
    Feedback feedback() const;

    Tev::Rezevud::Station* get_source() const { return source; }
    Tev::Rezevud::Station* get_target() const { return target; }
    Tev::Rezevud::Station* get_source_candidate() const { return source_candidate; }
    Tev::Rezevud::Station* get_target_candidate() const { return target_candidate; }
    bool is_source_ok() const { return source_ok; }
    bool is_target_ok() const { return target_ok; }
    // The activity tool's devices for its dialog.
    const Tev::SharedPtr<Tev::Rezevud::DeviceBase>& get_activity_source() const { return activity_source; }
    const Tev::SharedPtr<Tev::Rezevud::DeviceBase>& get_activity_target() const { return activity_target; }

private:
    Kind kind;
    Tev::Rezevud::Station* source = nullptr;
    Tev::Rezevud::Station* source_candidate = nullptr;
    Tev::Rezevud::Station* target = nullptr;
    Tev::Rezevud::Station* target_candidate = nullptr;
    bool source_ok = false;
    bool target_ok = false;
    Tev::SharedPtr<Tev::Rezevud::DeviceBase> activity_source;
    Tev::SharedPtr<Tev::Rezevud::DeviceBase> activity_target;
    ToolRefusal refusal;
    // Keeps why the station is refused, as the first end or the second.
    ToolAction refuse(const Tev::Rezevud::Station& under, bool as_first);
};

// The first device of the station that may source (as_source) or take
// activities; null when none may.
Tev::SharedPtr<Tev::Rezevud::DeviceBase> first_activity_party(const Tev::Rezevud::Station& station, bool as_source);
// The activity tool's target there: the first device of the station that
// may take activities and towards which the source offers one the plan
// lacks (what the add-activity dialog lists); null when none.
Tev::SharedPtr<Tev::Rezevud::DeviceBase> first_activity_target(const Tev::Rezevud::Station& station,
                                                               Tev::Rezevud::DeviceBase& source);

struct PlanPoint {
    double x = 0;
    double y = 0;
    bool operator==(const PlanPoint&) const = default;
};

// A window position in plan units.
PlanPoint to_plan(int x, int y, double zoom, const PlanPoint& origin);
// Where a dragged station lands: its centre from the pointer, the shape's
// size (halved as integers) and where in the shape it was pressed.
PlanPoint dropped_station_position(int pointer_x, int pointer_y, int width, int height, int offset_x, int offset_y,
                                   double zoom, const PlanPoint& origin);
// The origin after the hand tool was dragged from the anchor to the pointer.
PlanPoint panned_origin(const PlanPoint& origin, int anchor_x, int anchor_y, int pointer_x, int pointer_y, double zoom);
// Where an arrow key (the toolkit's codes 314 to 317) moves a station: the
// step in plan units is the zoom itself. Nothing for another key.
std::optional<PlanPoint> arrow_step(int key_code, const PlanPoint& position, double zoom);

// The station a device tool drops: a new id, the model's next free name
// "model_N", the type's device (a second new id) named after the model, at
// the position, belonging to the plan but not yet in it.
// std::invalid_argument "Invalid device ID" for a type without a creator.
Tev::SharedPtr<Tev::Rezevud::Station> make_dropped_station(Tev::Rezevud::Model& model, uint4 type_code,
                                                           const PlanPoint& position);
// A peripheral of the type for the station: a new id and the model name,
// or the first free "model_N" among the station's devices.
Tev::SharedPtr<Tev::Rezevud::DeviceBase> make_peripheral(Tev::Rezevud::Model& model,
                                                         const Tev::Rezevud::Station& station, uint4 type_code);

using Candidates = std::vector<Tev::SharedPtr<Tev::Rezevud::DeviceLink>>;

// Every link of a station's free stack with one of the new device's, best
// first (stack 1 the station's, stack 2 the device's).
Candidates peripheral_candidates(const Tev::Rezevud::Station& station, Tev::Rezevud::DeviceBase& device);
// Every link between the two stations' free stacks, best first; none when a
// station is missing, both are one, or they are linked already either way.
Candidates station_link_candidates(const Tev::Rezevud::Model& model, const Tev::Rezevud::Station* first,
                                   const Tev::Rezevud::Station* second);
// What a link list shows of the candidates, in their order: all of them,
// or of each kind of link (the connector kinds at its two ends: a cable,
// USB, a cellular or an Ethernet connection...) those as good as its best,
// so that every way two devices can be linked is offered without "show
// all", its other ports with it.
Candidates listed_candidates(const Candidates& candidates, bool show_all);
// "M(RS-232) connected to KV(COM1)": the new device and its stack first.
StrAsc peripheral_entry_text(const Tev::Rezevud::DeviceLink& link);
// "KV(COM1) to R(RS-232)".
StrAsc station_link_entry_text(const Tev::Rezevud::DeviceLink& link);

// What the properties dialog after adding a peripheral shows: the station's
// device, its stack's layers, the new device, its stack's layers (each when
// it has properties).
std::vector<Tev::Rezevud::PropertyOwnerBase*> peripheral_owners(const Tev::Rezevud::DeviceLink& link);
// After linking two stations: each end device's own owners (with the
// activities it sources), then the layers of its stack, first end first;
// each owner once, where it first comes.
std::vector<Tev::Rezevud::PropertyOwnerBase*> station_link_owners(const Tev::Rezevud::DeviceLink& link);
// The owners whose pages those properties open on, the first of them that
// shows one: the new link's own layers with properties, its first stack's
// first (an end device's other links come first in the list).
std::vector<Tev::Rezevud::PropertyOwnerBase*> new_link_owners(const Tev::Rezevud::DeviceLink& link);

} // namespace Plotwise
