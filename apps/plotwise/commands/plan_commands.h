// The undoable edits of the plan's content. Each keeps shared pointers to
// what it works on, so that removed objects live on while the step is in
// the history, and makes its changes through the plan's own operations,
// which mark the plan changed and tell the views. A refusal (a standard
// exception) makes Do or Undo answer false with its text kept. The plan
// puts back a removal that it or a view refuses; a step of several changes
// says whether it takes back those made before the refusal. Constructors throw Tev::SharedPtrException for a missing
// plan, station, device or link.
#pragma once

#include "apps/plotwise/commands/plan_command.h"
#include "foundation/shared_ptr.h"
#include "rezevud/model/model.h"

namespace Command {

using Tev::SharedPtr;
using Tev::Rezevud::ActivityBase;
using Tev::Rezevud::DeviceBase;
using Tev::Rezevud::DeviceLink;
using Tev::Rezevud::Model;
using Tev::Rezevud::ProtocolStack;
using Tev::Rezevud::Station;

class AddActivity : public PlanCommand {
public:
    AddActivity(SharedPtr<Model> model, SharedPtr<ActivityBase> activity);
    bool Do() override;
    bool Undo() override;

private:
    SharedPtr<Model> model;
    SharedPtr<ActivityBase> activity;
};

class DeleteActivity : public PlanCommand {
public:
    DeleteActivity(SharedPtr<Model> model, SharedPtr<ActivityBase> activity);
    bool Do() override;
    bool Undo() override;

private:
    SharedPtr<Model> model;
    SharedPtr<ActivityBase> activity;
};

class AddStation : public PlanCommand {
public:
    AddStation(SharedPtr<Model> model, SharedPtr<Station> station);
    bool Do() override;
    bool Undo() override;

private:
    SharedPtr<Model> model;
    SharedPtr<Station> station;
};

// The given link only names the two stacks: the plan makes its own link.
class AddStationLink : public PlanCommand {
public:
    AddStationLink(SharedPtr<Model> model, SharedPtr<DeviceLink> link);
    bool Do() override;
    bool Undo() override;

private:
    SharedPtr<Model> model;
    SharedPtr<DeviceLink> link;
};

// A device added to a station and joined to it by the two stacks.
class AddStationPeripheral : public PlanCommand {
public:
    AddStationPeripheral(SharedPtr<Station> station, SharedPtr<DeviceBase> device, SharedPtr<ProtocolStack> stack1,
                         SharedPtr<ProtocolStack> stack2);
    bool Do() override;
    bool Undo() override;

private:
    SharedPtr<Station> station;
    SharedPtr<DeviceBase> device;
    SharedPtr<ProtocolStack> stack1;
    SharedPtr<ProtocolStack> stack2;
};

// Positions in plan coordinates. Each completed move is its own entry.
class MoveDevice : public PlanCommand {
public:
    MoveDevice(SharedPtr<Station> station, double new_x, double new_y, double old_x, double old_y);
    bool Do() override;
    bool Undo() override;

private:
    SharedPtr<Station> station;
    double new_x, new_y, old_x, old_y;
};

// The old name is the station's when the command is made; a duplicate name
// is refused by the station.
class RenameStation : public PlanCommand {
public:
    RenameStation(SharedPtr<Station> station, const Tev::StrAsc& new_name);
    bool Do() override;
    bool Undo() override;

private:
    SharedPtr<Station> station;
    Tev::StrAsc new_name;
    Tev::StrAsc old_name;
};

} // namespace Command
