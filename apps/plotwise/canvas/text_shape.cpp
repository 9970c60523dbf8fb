/*
 * Draws a station whose main device is a note as a box of wrapped text and lets the user resize it
 * with the mouse. register_text_shape enters make_text_shape under the notes type code, which is
 * how make_station_shape comes to build a TextShape. Without text, has_text sends size, drawing
 * and tool tip back to MyStationShape. During a resize on_mouse changes the note live, measuring
 * from the state saved at the press, and the release submits a ResizeNotesCommand holding the
 * frames before and after.
 */
#include "apps/plotwise/canvas/text_shape.h"

#include "apps/plotwise/canvas/station_shape_makers.h"
#include "apps/plotwise/commands/plan_command.h"
#include "foundation/html.h"
#include "gui/wx_string.h"
#include "rezevud/framework/device_texts.h"
#include "shapes/geometry.h"

#include <wx/dc.h>

#include <algorithm>

namespace {

// One resize of a note: its centre in plan coordinates and its size before
// and after, so that undo puts it back wherever the view has moved since.
struct NoteFrame {
    Shapes::Point centre;
    int4 width = 0;
    int4 height = 0;
};

// Do and Undo are the same operation with a different frame. Each frame is absolute, not a
// difference, so applying one that is already in place, as after a live drag, does no harm.
class ResizeNotesCommand : public Command::PlanCommand {
public:
    ResizeNotesCommand(Shapes::CanvasBase* canvas, Tev::SharedPtr<Tev::Rezevud::Station> station, NoteFrame after,
                       NoteFrame before)
        : PlanCommand(Tev::Rezevud::find_device_text_section("Notes")->get_string(6)), canvas(canvas),
          station(std::move(station)), after(after), before(before)
    {
    }

    bool Do() override { return apply(after); }
    bool Undo() override { return apply(before); }

private:
    bool apply(const NoteFrame& frame)
    {
        // Looked up on each run instead of kept, so the step holds no pointer to a device; when
        // the main device is no note, the step fails before it has changed anything.
        auto* note = dynamic_cast<Tev::Rezevud::DevNotes*>(station->get_main_device());
        if (note == nullptr)
            return false;
        note->set_size(frame.width, frame.height);
        note->mark_changed(true, true);
        station->set_position(frame.centre.x, frame.centre.y);
        canvas->Refresh(true);
        return true;
    }

    // Not owned: the canvas must outlive the history that holds this step.
    Shapes::CanvasBase* canvas;
    Tev::SharedPtr<Tev::Rezevud::Station> station;
    NoteFrame after;
    NoteFrame before;
};

Tev::SharedPtr<MyStationShape> make_text_shape(StationView* view, Tev::SharedPtr<Tev::Rezevud::Station> station)
{
    return Tev::SharedPtr<MyStationShape>(new TextShape(view, std::move(station)));
}

// Turns the DC's size into logical coordinates, so that scrolling and zoom are allowed for: at a
// scale of 2, a window 800 pixels wide covers 400 logical units.
wxRect visible_part(wxDC& dc, const wxRect& rect)
{
    const wxSize size = dc.GetSize();
    const wxRect visible(dc.DeviceToLogicalX(0), dc.DeviceToLogicalY(0), dc.DeviceToLogicalXRel(size.x),
                         dc.DeviceToLogicalYRel(size.y));
    return Shapes::drawable_part(rect, visible, 2);
}

// The gradient's colour at row y of a box from top to top + height.
wxColour gradient_at(long long y, long long top, long long height)
{
    // Runs from 255 at the top to 204 at the bottom. Halfway down, t is 0.5 and 229.5 is cut to
    // 229. A box without height takes the top colour instead of dividing by zero, and rows outside
    // the box are clamped to its ends.
    const double t = height > 0 ? std::clamp(double(y - top) / double(height), 0.0, 1.0) : 0.0;
    const auto level = static_cast<unsigned char>(255.0 - (255.0 - 204.0) * t);
    return wxColour(level, level, level);
}

wxStockCursor grip_cursor(int side)
{
    switch (side) {
    case Shapes::side_left:
    case Shapes::side_right:
        return wxCURSOR_SIZEWE;
    case Shapes::side_top:
    case Shapes::side_bottom:
        return wxCURSOR_SIZENS;
    case Shapes::side_top_left:
    case Shapes::side_bottom_right:
        return wxCURSOR_SIZENWSE;
    // The remaining corners share the other diagonal.
    default:
        return wxCURSOR_SIZENESW;
    }
}

} // namespace

// Has to run before the shapes of a plan are made: a note's shape built earlier would be the plain
// station shape.
void register_text_shape() { register_station_shape_maker(Tev::Rezevud::notes_type_code, make_text_shape); }

TextShape::TextShape(StationView* view, Tev::SharedPtr<Tev::Rezevud::Station> station)
    : MyStationShape(view, std::move(station)), view(view)
{
}

// Null when the station has no main device or it is not a note.
Tev::Rezevud::DevNotes* TextShape::get_note() const
{
    return dynamic_cast<Tev::Rezevud::DevNotes*>(get_station()->get_main_device());
}

// True only when there is a note, so code behind this check may use get_note without testing it
// again.
bool TextShape::has_text() const { return get_note() != nullptr && get_station()->get_notes().length() > 0; }

wxFont TextShape::make_font() const
{
    wxFont font = view->GetFont();
    const Tev::Rezevud::DevNotes* note = get_note();
    // The view's font stays in use unless the note's description passes the check, is accepted by
    // wxWidgets and gives a valid font.
    if (note != nullptr && Tev::Rezevud::is_notes_font(note->get_font())) {
        wxFont own;
        if (own.SetNativeFontInfo(Tev::Gui::make_wx_string(note->get_font())) && own.IsOk())
            font = own;
    }
    return font;
}

int TextShape::get_width() { return has_text() ? get_note()->get_width() : MyStationShape::get_width(); }

int TextShape::get_height() { return has_text() ? get_note()->get_height() : MyStationShape::get_height(); }

void TextShape::draw_label(wxDC& dc)
{
    // The box itself shows the text, so the label is left out there.
    if (!has_text())
        MyStationShape::draw_label(dc);
}

void TextShape::draw_selected(wxDC& dc)
{
    if (has_text()) {
        MyStationShape::draw_selected(dc);
        return;
    }
    // A note without text cannot be resized: a frame without grips.
    const wxPen pen = dc.GetPen();
    const wxBrush brush = dc.GetBrush();
    dc.SetPen(wxPen(selection_colour, selection_width, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    wxRect frame = get_drawing_rect();
    frame.Inflate(3, 3);
    const wxRect part = visible_part(dc, frame);
    if (!part.IsEmpty())
        dc.DrawRectangle(part);
    dc.SetPen(pen);
    dc.SetBrush(brush);
    // Drawn after the frame, so that the picture lies on top of it, and with the caller's pen and
    // brush put back.
    draw(dc);
}

void TextShape::draw(wxDC& dc)
{
    if (!has_text()) {
        MyStationShape::draw(dc);
        return;
    }
    const Tev::Rezevud::DevNotes& note = *get_note();
    const wxRect rect = get_drawing_rect();
    const wxRect part = visible_part(dc, rect);
    if (part.IsEmpty() || note.get_width() <= 0 || note.get_height() <= 0)
        return;
    const wxFont old_font = dc.GetFont();
    const wxColour old_colour = dc.GetTextForeground();
    dc.SetClippingRegion(part);
    // The colours are worked out for the whole box at the edges of the visible part, so a note
    // keeps its shading while it scrolls. With a box of height 200 and only its lower half
    // visible, the fill runs from 229 to 204, not from 255.
    dc.GradientFillLinear(part, gradient_at(part.y, rect.y, rect.height),
                          gradient_at(part.y + part.height, rect.y, rect.height), wxSOUTH);
    // Set before anything is measured: the metrics and the word widths below are taken from this
    // DC and must match the font the words are drawn in.
    dc.SetFont(make_font());
    wxColour colour(*wxBLACK);
    if (Tev::Rezevud::is_notes_colour(note.get_colour()))
        colour.Set(Tev::Gui::make_wx_string(note.get_colour()));
    dc.SetTextForeground(colour);
    wxCoord space = 0;
    wxCoord height = 0;
    wxCoord descent = 0;
    wxCoord leading = 0;
    dc.GetTextExtent(" ", &space, &height, &descent, &leading);
    wxCoord tab = 0;
    wxCoord tab_height = 0;
    dc.GetTextExtent("\t", &tab, &tab_height);
    // Where the DC reports no width for a tab, eight spaces stand in: with a space of 4 that is
    // 32.
    Tev::Rezevud::NotesMetrics metrics{space, tab > 0 ? tab : space * 8, height + descent + leading};
    // Lines below the window are not laid out.
    const int4 shown_height = int4(std::min<long long>(note.get_height(), (long long)part.GetBottom() - rect.y + 1));
    const Tev::StrUni text(get_station()->get_notes(), true);
    const auto words = Tev::Rezevud::wrap_notes(text.view(), note.get_width(), shown_height, metrics,
                                                [&dc](std::u16string_view word) {
                                                    wxCoord w = 0;
                                                    wxCoord h = 0;
                                                    dc.GetTextExtent(Tev::Gui::make_wx_string(Tev::StrUni(
                                                                         word.data(), uint4(word.size()))),
                                                                     &w, &h);
                                                    return int4(w);
                                                });
    // Word positions count from the box's top left corner.
    for (const auto& word : words)
        dc.DrawText(Tev::Gui::make_wx_string(Tev::StrUni(word.text.data(), uint4(word.text.size()))), rect.x + word.x,
                    rect.y + word.y);
    dc.DestroyClippingRegion();
    dc.SetFont(old_font);
    dc.SetTextForeground(old_colour);
}

// Has two states. Idle tracks the grip under the pointer and returns false, even for the press
// that starts a resize; resizing takes each event as a new size until the button is released, and
// returns true.
bool TextShape::on_mouse(wxMouseEvent& event)
{
    if (mouse_state == MouseState::idle) {
        if (!has_text())
            return false;
        active_side = grip_at(event.GetPosition());
        if (active_side != 0) {
            shown_cursor = grip_cursor(active_side);
            view->SetCursor(wxCursor(shown_cursor));
            sizing_cursor_shown = true;
        } else if (sizing_cursor_shown) {
            sizing_cursor_shown = false;
            view->SetCursor(view->get_mode_cursor());
        }
        if (event.LeftDown() && active_side != 0) {
            mouse_state = MouseState::resizing;
            drag_start = event.GetPosition();
            const wxRect rect = get_drawing_rect();
            // Later events are all measured from these saved values, not from the previous event,
            // so rounding does not add up during a drag.
            start_rect = {rect.x, rect.y, rect.width, rect.height};
            start_position = {get_station()->get_x(), get_station()->get_y()};
        }
        return false;
    }
    const wxPoint at = event.GetPosition();
    const Tev::Rezevud::NotesRect now = Tev::Rezevud::resize_notes_rect(
        start_rect, active_side, int8(at.x) - drag_start.x, int8(at.y) - drag_start.y);
    // The centre moves by what the rectangle's centre moved, from where the
    // station stood: a release without moving changes nothing.
    const double moved_x = double(int8(now.x) + now.width / 2 - (int8(start_rect.x) + start_rect.width / 2));
    const double moved_y = double(int8(now.y) + now.height / 2 - (int8(start_rect.y) + start_rect.height / 2));
    const NoteFrame after{{start_position.x + moved_x, start_position.y + moved_y}, now.width, now.height};
    if (event.LeftUp()) {
        mouse_state = MouseState::idle;
        const NoteFrame before{start_position, start_rect.width, start_rect.height};
        // The command gets the frame from before the press, since the note itself already has the
        // dragged size.
        view->submit(new ResizeNotesCommand(view, get_station(), after, before));
        return true;
    }
    // A preview only: the note's size and the shape's position change, but the station keeps its
    // old position and nothing is marked changed until the step runs.
    get_note()->set_size(now.width, now.height);
    set_position(after.centre, true);
    view->Refresh(true);
    // Paints at once instead of waiting for the next paint event, so the box follows the pointer.
    view->Update();
    return true;
}

void TextShape::describe(std::ostream& out)
{
    if (has_text())
        out << Tev::Html::escape(get_station()->get_notes(), true).c_str();
    else
        MyStationShape::describe(out);
}
