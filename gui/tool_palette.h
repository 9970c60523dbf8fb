// The tool palette: a vertically scrolling list of tools grouped under
// headers that open and close, drawn by the palette itself. Tunevo lists its
// device types in one, the backup wizards their choices, the planner its
// device tools.
//
// A click on a tool sends EVT_TOOL_CLICKED and, when the tool was not the
// selected one, makes it so and sends EVT_TOOL_SELECTED; a click on a header
// sends EVT_TOOL_CATEGORY_CLICKED and opens or closes the category. The
// keys Up, Down, Page Up and Page Down move the selection across categories
// (opening the one they land in); with nothing selected they and the space
// bar select the first tool. Every event is processed at once by the
// palette's handler and goes up to its parents as a command event with the
// palette's id; a handler that sets the event's veto keeps the palette from
// acting on it. A closed category still shows its selected tool. The
// pointer highlights the tool under it shortly after it arrives, and a
// header's or tool's tip shows once the pointer rests a second.
//
// save_state and restore_state keep which categories are open as a short
// JSON text; a text that cannot be read changes nothing. The layout, the
// keyboard's moves and the state text are gui/core/palette_rules.h.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "gui/core/palette_rules.h"

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include <ostream>
#include <vector>

namespace Tev::Gui::ToolPalette {

class Palette;
class Category;

class Tool {
public:
    Category* get_category() const { return category; }
    int get_id() const { return id; }
    const wxBitmap& get_icon() const { return icon; }
    const wxString& get_caption() const { return caption; }
    const wxString& get_tip() const { return tip; }
    // Where the tool's row was last drawn; empty while it is not shown.
    const wxRect& get_rect() const { return rect; }

    // Replaces the icon and repaints the palette.
    void set_icon(const wxBitmap& new_icon);

private:
    friend class Category;
    friend class Palette;
    Tool(Category* category, int id, const wxBitmap& icon, const wxString& caption, const wxString& tip);

    Category* category;
    int id;
    wxBitmap icon;
    wxString caption;
    wxString tip;
    wxRect rect;
};

class Category {
public:
    // id -1 takes one more than the largest id of the category's tools (1
    // for the first). Tools are kept in caption order. No repaint.
    SharedPtr<Tool> add_tool(int id, const wxBitmap& icon, const wxString& caption, const wxString& tip);
    // Takes every tool out (the selection too, when it was one of them) and
    // repaints.
    void clear_tools();
    const std::vector<SharedPtr<Tool>>& get_tools() const { return tools; }

    Palette* get_palette() const { return palette; }
    int get_id() const { return id; }
    const wxString& get_caption() const { return caption; }
    const wxString& get_tip() const { return tip; }
    int get_order() const { return order; }
    bool is_open() const { return open; }
    // Where the header was last drawn.
    const wxRect& get_header_rect() const { return header_rect; }

    // Replaces the 9 x 9 icons and repaints the palette.
    void set_icons(const wxBitmap& open_icon, const wxBitmap& closed_icon);

private:
    friend class Palette;
    Category(Palette* palette, int id, const wxString& caption, const wxString& tip, int order);

    std::vector<SharedPtr<Tool>> tools;
    Palette* palette;
    int id;
    wxString caption;
    wxString tip;
    bool open = true;
    wxBitmap open_icon;
    wxBitmap closed_icon;
    wxRect header_rect;
    int order;
};

class ToolSelectedEvent : public wxCommandEvent {
public:
    ToolSelectedEvent(wxEventType type, int id, Tool* tool) : wxCommandEvent(type, id), tool(tool) {}
    wxEvent* Clone() const override { return new ToolSelectedEvent(*this); }

    Tool* get_tool() const { return tool; }
    bool veto = false;

private:
    Tool* tool;
};

class ToolCategoryClickedEvent : public wxCommandEvent {
public:
    ToolCategoryClickedEvent(wxEventType type, int id, Category* category) : wxCommandEvent(type, id), category(category)
    {
    }
    wxEvent* Clone() const override { return new ToolCategoryClickedEvent(*this); }

    Category* get_category() const { return category; }
    bool veto = false;

private:
    Category* category;
};

wxDECLARE_EVENT(EVT_TOOL_CLICKED, ToolSelectedEvent);
wxDECLARE_EVENT(EVT_TOOL_SELECTED, ToolSelectedEvent);
wxDECLARE_EVENT(EVT_TOOL_CATEGORY_CLICKED, ToolCategoryClickedEvent);

class Palette : public wxScrolledWindow {
public:
    // margin: the spacing unit of the whole layout, in pixels.
    Palette(wxWindow* parent, wxWindowID id, int margin);

    // id -1 takes one more than the last category's id (1 for the first, or
    // when that id is below 1). Categories are kept by order, then caption;
    // a new one starts open. No repaint.
    SharedPtr<Category> add_category(int id, const wxString& caption, const wxString& tip, int order);
    // Adds the tool to the first category with that caption (letter case
    // counting), made with an automatic id when there is none.
    SharedPtr<Tool> add_tool(int id, const wxString& caption, const wxString& tip, const wxBitmap& icon,
                             const wxString& category_caption, const wxString& category_tip, int category_order);
    const std::vector<SharedPtr<Category>>& get_categories() const { return categories; }

    // No repaint.
    void close_all_categories();
    // Takes every category and tool out (the selection too) and repaints.
    // Tools held elsewhere must not be used with it afterwards.
    void remove_all_categories();

    // The selected tool, or null.
    Tool* get_current_tool() const { return selected; }
    // Makes the tool (or none) the selected one. With notify, a tool that
    // becomes selected sends EVT_TOOL_SELECTED; without, it is scrolled into
    // view. Its category stays as it is.
    void select_tool(Tool* tool, bool notify);
    // Clears the selection without an event.
    void clear_selection();
    // The tool the pointer highlights, or null.
    Tool* get_hovered() const { return hovered; }
    // The tool drawn at that point of the window, or null.
    Tool* tool_at(const wxPoint& point) const;
    int get_margin() const { return margin; }

    void save_state(std::ostream& out) const;
    void restore_state(const StrAsc& text);

    bool Enable(bool enable = true) override;

private:
    friend class Category;

    void on_paint(wxPaintEvent& event);
    void on_mouse(wxMouseEvent& event);
    void on_key_down(wxKeyEvent& event);
    void on_hover_timer(wxTimerEvent& event);
    void on_tip_timer(wxTimerEvent& event);
    void on_scroll_timer(wxTimerEvent& event);
    void set_hover(const wxString& tip, wxPoint point, Tool* tool);
    PaletteRules::Hit hit_at(const wxPoint& unscrolled) const;
    void make_selected(Tool* tool);
    bool send_tool_event(wxEventType type, Tool* tool);
    bool send_category_event(Category* category);
    wxPoint pointer_position() const;
    void draw_tool(wxDC& dc, const Tool& tool, const wxRect& row, int caption_x, const wxString& caption,
                   int icon_x, int icon_y);

    int margin;
    std::vector<SharedPtr<Category>> categories;
    wxPoint mouse_point{-1, -1};
    wxPoint hover_point{-1, -1};
    wxString tip_text;
    Tool* selected = nullptr;
    Tool* hovered = nullptr;
    wxTimer hover_timer;
    wxTimer tip_timer;
    wxTimer scroll_timer;
};

} // namespace Tev::Gui::ToolPalette
