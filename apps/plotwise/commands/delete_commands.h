// The deletions that take other things with them, and undo them in full:
// links restored by Undo are new link objects between the same stacks, and
// the ends of a restored inter-station link attach at the sides they had
// on the canvas when it was deleted.
#pragma once

#include "apps/plotwise/commands/canvas_port.h"
#include "apps/plotwise/commands/plan_commands.h"

#include <vector>

namespace Command {

// A device with its links inside and outside the station and the activities
// that touch it, all recorded when the command is made. A Do or Undo that
// the plan or one of its views refuses leaves the plan as it was.
class DeleteDevice : public PlanCommand {
public:
    // std::invalid_argument "invalid device identifier" when the station
    // holds no such device.
    DeleteDevice(SharedPtr<Station> station, uint4 device_id);
    bool Do() override;
    bool Undo() override;

private:
    // Each does only what is not done yet, so each takes the other back.
    void take_out();
    void put_back();

    SharedPtr<Station> station;
    SharedPtr<DeviceBase> device;
    // Its addresses when the command was made.
    uint2 pelgram_address = 0;
    uint2 bmp1_address = 0;
    std::size_t position = 0;
    std::vector<SharedPtr<DeviceLink>> station_links;
    std::vector<SharedPtr<DeviceLink>> plan_links;
    std::vector<SharedPtr<ActivityBase>> activities;
};

// Where a link's two ends attached: the attachment ids of its stacks and
// the side of each at its station shape.
struct LinkSides {
    int4 id1 = 0;
    int4 side1 = no_side;
    int4 id2 = 0;
    int4 side2 = no_side;
    bool known = false;
};

// A station with its inter-station links (the sides of their ends read at
// each Do) and its activities (each once).
class DeleteStation : public PlanCommand {
public:
    DeleteStation(SharedPtr<Model> model, SharedPtr<Station> station, CanvasPort* canvas = nullptr);
    bool Do() override;
    bool Undo() override;

private:
    struct LinkRecord {
        SharedPtr<DeviceLink> link;
        LinkSides sides;
    };
    SharedPtr<Model> model;
    SharedPtr<Station> station;
    CanvasPort* canvas;
    std::vector<LinkRecord> links;
    std::vector<SharedPtr<ActivityBase>> activities;
};

// A link between stations. A Redo finds no shape of the link object it was
// made with and keeps the sides of the first Do, so every Undo attaches the
// ends where they were when the link was first deleted.
class DeleteInterstationLink : public PlanCommand {
public:
    DeleteInterstationLink(SharedPtr<Model> model, SharedPtr<DeviceLink> link, CanvasPort* canvas = nullptr);
    bool Do() override;
    bool Undo() override;

private:
    SharedPtr<Model> model;
    SharedPtr<DeviceLink> link;
    CanvasPort* canvas;
    LinkSides sides;
};

} // namespace Command
