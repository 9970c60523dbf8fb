// A note on the canvas: a station shape that draws its station's notes text
// in the note's box, font and colour (or, without text, the notepad picture
// with its label), and resizes the note by its grips, each release one
// undoable "Resize Notes" step.
#pragma once

#include "apps/plotwise/canvas/station_shapes.h"
#include "rezevud/framework/dev_notes.h"
#include "rezevud/framework/notes_layout.h"

#include <wx/cursor.h>

// Makes notes stations show as notes (program start).
void register_text_shape();

class TextShape : public MyStationShape {
public:
    TextShape(StationView* view, Tev::SharedPtr<Tev::Rezevud::Station> station);

    void draw(wxDC& dc) override;
    void draw_selected(wxDC& dc) override;
    void draw_label(wxDC& dc) override;
    int get_width() override;
    int get_height() override;
    // Always, so that a drag over a grip keeps coming here.
    bool is_busy() override { return true; }
    bool on_mouse(wxMouseEvent& event) override;
    // The notes text, escaped.
    void describe(std::ostream& out) override;

    Tev::Rezevud::DevNotes* get_note() const;
    bool is_resizing() const { return mouse_state == MouseState::resizing; }
    // The sizing cursor the shape put on the canvas; wxCURSOR_NONE while the
    // canvas has its mode's.
    wxStockCursor get_shown_cursor() const { return sizing_cursor_shown ? shown_cursor : wxCURSOR_NONE; }
    // The font the note is drawn in: its own, else the canvas's.
    wxFont make_font() const;

private:
    bool has_text() const;

    enum class MouseState { idle, resizing };

    StationView* view;
    MouseState mouse_state = MouseState::idle;
    int active_side = 0;
    wxPoint drag_start;
    Tev::Rezevud::NotesRect start_rect;
    Shapes::Point start_position;
    bool sizing_cursor_shown = false;
    wxStockCursor shown_cursor = wxCURSOR_NONE;
};
