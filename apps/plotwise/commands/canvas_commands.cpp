/*
 * Applies two canvas edits and their reversals: each step holds the old and the new value, and Do
 * and Undo hand one of them to the same private helper. The helper's work runs inside attempt, so
 * a thrown standard exception becomes a refused step.
 */
#include "apps/plotwise/commands/canvas_commands.h"

namespace Command {

ChangeBackgroundImage::ChangeBackgroundImage(CanvasPort* canvas, SharedPtr<Model> model,
                                             Plotwise::BackgroundPicture old_picture,
                                             Plotwise::BackgroundPicture new_picture) :
    PlanCommand("Change Background Image"), canvas(canvas), model(std::move(model)), old_picture(std::move(old_picture)),
    new_picture(std::move(new_picture))
{
}

bool ChangeBackgroundImage::Do() { return show(new_picture); }

bool ChangeBackgroundImage::Undo() { return show(old_picture); }

// Without a canvas the step still succeeds and just marks the plan changed; Undo marks it changed
// too.
bool ChangeBackgroundImage::show(const Plotwise::BackgroundPicture& picture)
{
    return attempt([&] {
        model->set_changed(true);
        if (canvas != nullptr)
            canvas->set_background(picture);
    });
}

MoveAttachmentPoint::MoveAttachmentPoint(CanvasPort* canvas, SharedPtr<Station> station, SharedPtr<Model> model,
                                         int4 attachment_id, int4 old_side, int4 new_side) :
    PlanCommand(describe("Command::MoveAttachmentPoint")), canvas(canvas), station(std::move(station)),
    model(std::move(model)), attachment_id(attachment_id), old_side(old_side), new_side(new_side)
{
}

bool MoveAttachmentPoint::Do() { return move(new_side); }

bool MoveAttachmentPoint::Undo() { return move(old_side); }

// Two ways to fail: an exception, whose text attempt keeps, and a missing canvas or shape, which
// gives false without a text.
bool MoveAttachmentPoint::move(int4 side)
{
    bool moved = false;
    bool done = attempt([&] { moved = canvas != nullptr && canvas->move_station_port(*station, attachment_id, side); });
    return done && moved;
}

} // namespace Command
