// The undoable edits of what the canvas shows: the background picture and
// the side of a station's port. Both mark the plan changed.
#pragma once

#include "apps/plotwise/commands/canvas_port.h"
#include "apps/plotwise/commands/plan_commands.h"
#include "apps/plotwise/files/plan_archive.h"

namespace Command {

// Its description is the fixed English "Change Background Image".
class ChangeBackgroundImage : public PlanCommand {
public:
    ChangeBackgroundImage(CanvasPort* canvas, SharedPtr<Model> model, Plotwise::BackgroundPicture old_picture,
                          Plotwise::BackgroundPicture new_picture);
    bool Do() override;
    bool Undo() override;

private:
    bool show(const Plotwise::BackgroundPicture& picture);

    CanvasPort* canvas;
    SharedPtr<Model> model;
    Plotwise::BackgroundPicture old_picture;
    Plotwise::BackgroundPicture new_picture;
};

// Fails when the canvas holds no shape of the station.
class MoveAttachmentPoint : public PlanCommand {
public:
    MoveAttachmentPoint(CanvasPort* canvas, SharedPtr<Station> station, SharedPtr<Model> model, int4 attachment_id,
                        int4 old_side, int4 new_side);
    bool Do() override;
    bool Undo() override;

private:
    bool move(int4 side);

    CanvasPort* canvas;
    SharedPtr<Station> station;
    SharedPtr<Model> model;
    int4 attachment_id;
    int4 old_side;
    int4 new_side;
};

} // namespace Command
