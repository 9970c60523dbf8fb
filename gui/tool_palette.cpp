/*
 * Keeps an ordered list of categories with their tools, draws it, and turns mouse, keyboard and
 * timer input into selection changes and events. Painting is the hub: it lays the list out and
 * stores the resulting rectangles in the categories and tools, and hit tests and scrolling later
 * read those rectangles back. A change therefore reaches the pointer code only after the next
 * paint. Positions are held in unscrolled coordinates. The selected and hovered tools are plain
 * pointers into the shared lists, so code that removes tools has to clear them first.
 */
#include "gui/tool_palette.h"

#include "gui/core/palette_rules.h"
#include "gui/pictures.h"
#include "gui/wx_string.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>

namespace Tev::Gui::ToolPalette {

wxDEFINE_EVENT(EVT_TOOL_CLICKED, ToolSelectedEvent);
wxDEFINE_EVENT(EVT_TOOL_SELECTED, ToolSelectedEvent);
wxDEFINE_EVENT(EVT_TOOL_CATEGORY_CLICKED, ToolCategoryClickedEvent);

namespace {

// The palette owns three timers whose notices all arrive as wxEVT_TIMER; these ids are what routes
// each one to its own handler, so they must differ.
constexpr int hover_timer_id = 9599;
constexpr int tip_timer_id = 9600;
constexpr int scroll_timer_id = 9601;
constexpr int scroll_rate = 10;

wxColour system_colour(wxSystemColour which) { return wxSystemSettings::GetColour(which); }

wxRect to_wx(const PaletteRules::Rect& r) { return wxRect(r.x, r.y, r.width, r.height); }

PaletteRules::Rect from_wx(const wxRect& r) { return {r.x, r.y, r.width, r.height}; }

// The toolkit reports the keypad's movement keys with codes of their own, so each is paired with
// its main counterpart.
PaletteRules::Key palette_key(int key_code)
{
    switch (key_code) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return PaletteRules::Key::up;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return PaletteRules::Key::down;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return PaletteRules::Key::page_up;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return PaletteRules::Key::page_down;
    case WXK_SPACE:
    case 10:
        return PaletteRules::Key::space;
    default:
        return PaletteRules::Key::other;
    }
}

} // namespace

// ---- Tool and Category ----------------------------------------------------------

Tool::Tool(Category* category, int id, const wxBitmap& icon, const wxString& caption, const wxString& tip)
    : category(category), id(id), icon(icon), caption(caption), tip(tip)
{
}

// Works through the plain category pointer and its palette, so both must still exist. The address
// test skips the copy when the caller passes back the reference that get_icon returned.
void Tool::set_icon(const wxBitmap& new_icon)
{
    if (&new_icon != &icon)
        icon = new_icon;
    category->get_palette()->Refresh(true);
}

Category::Category(Palette* palette, int id, const wxString& caption, const wxString& tip, int order)
    : palette(palette),
      id(id),
      caption(caption),
      tip(tip),
      open_icon(category_icon(true)),
      closed_icon(category_icon(false)),
      order(order)
{
}

// Both lists are gathered in the order of tools, because the position worked out from captions is
// used directly as an index into tools. Only an id of -1 is replaced; another id is kept as given,
// without a check for duplicates.
SharedPtr<Tool> Category::add_tool(int tool_id, const wxBitmap& icon, const wxString& tool_caption,
                                   const wxString& tool_tip)
{
    std::vector<int> ids;
    std::vector<StrUni> captions;
    for (const auto& tool : tools) {
        ids.push_back(tool->id);
        captions.push_back(make_str_uni(tool->caption));
    }
    if (tool_id == -1)
        tool_id = PaletteRules::automatic_tool_id(ids);
    // Constructed with new here because the constructor is private and open only to the friend
    // classes; a make_shared style helper could not reach it.
    SharedPtr<Tool> tool(new Tool(this, tool_id, icon, tool_caption, tool_tip));
    std::size_t at = PaletteRules::tool_position(captions, make_str_uni(tool_caption));
    tools.insert(tools.begin() + static_cast<std::ptrdiff_t>(at), tool);
    return tool;
}

// The palette's plain pointers are dropped before the list is, since clearing it may destroy the
// tools they point to. No event tells of the lost selection.
void Category::clear_tools()
{
    for (const auto& tool : tools) {
        if (palette->selected == tool.get())
            palette->selected = nullptr;
        if (palette->hovered == tool.get())
            palette->hovered = nullptr;
    }
    tools.clear();
    palette->Refresh(false);
}

void Category::set_icons(const wxBitmap& new_open, const wxBitmap& new_closed)
{
    if (&new_open != &open_icon)
        open_icon = new_open;
    if (&new_closed != &closed_icon)
        closed_icon = new_closed;
    palette->Refresh(true);
}

// ---- Palette --------------------------------------------------------------------

Palette::Palette(wxWindow* parent, wxWindowID id, int margin)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize,
                       wxVSCROLL | wxHSCROLL | wxSIMPLE_BORDER | wxFULL_REPAINT_ON_RESIZE, "panel"),
      margin(margin),
      hover_timer(this, hover_timer_id),
      tip_timer(this, tip_timer_id),
      scroll_timer(this, scroll_timer_id)
{
    // wxAutoBufferedPaintDC requires this style: the paint handler then fills the background
    // itself, without a separate erase that would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // No horizontal scrolling, and vertical steps of 10 pixels. on_scroll_timer converts pixel
    // positions into these steps.
    SetScrollRate(0, scroll_rate);
    Bind(wxEVT_PAINT, &Palette::on_paint, this);
    for (const wxEventTypeTag<wxMouseEvent>& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
                             wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
                             wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW})
        Bind(type, &Palette::on_mouse, this);
    Bind(wxEVT_KEY_DOWN, &Palette::on_key_down, this);
    Bind(wxEVT_TIMER, &Palette::on_hover_timer, this, hover_timer_id);
    Bind(wxEVT_TIMER, &Palette::on_tip_timer, this, tip_timer_id);
    Bind(wxEVT_TIMER, &Palette::on_scroll_timer, this, scroll_timer_id);
}

// Building the category does not list it; the insertion below does. An automatic id follows the
// category standing last in the kept order, which need not be the one added last.
SharedPtr<Category> Palette::add_category(int category_id, const wxString& caption, const wxString& tip, int order)
{
    if (category_id == -1)
        category_id = PaletteRules::automatic_category_id(
            categories.empty() ? std::nullopt : std::optional<int>(categories.back()->id));
    std::vector<PaletteRules::CategoryKey> keys;
    for (const auto& category : categories)
        keys.push_back({category->order, make_str_uni(category->caption)});
    SharedPtr<Category> category(new Category(this, category_id, caption, tip, order));
    std::size_t at = PaletteRules::category_position(keys, {order, make_str_uni(caption)});
    categories.insert(categories.begin() + static_cast<std::ptrdiff_t>(at), category);
    return category;
}

// The category's tip and order matter only when it is created here. When the caption is already
// present, the existing category keeps its own and the two arguments are ignored.
SharedPtr<Tool> Palette::add_tool(int tool_id, const wxString& caption, const wxString& tip, const wxBitmap& icon,
                                  const wxString& category_caption, const wxString& category_tip,
                                  int category_order)
{
    SharedPtr<Category> category;
    for (const auto& existing : categories)
        if (existing->caption == category_caption) {
            category = existing;
            break;
        }
    if (!category)
        category = add_category(-1, category_caption, category_tip, category_order);
    return category->add_tool(tool_id, icon, caption, tip);
}

void Palette::close_all_categories()
{
    for (const auto& category : categories)
        category->open = false;
}

// Each category is emptied before the list is dropped, so one that a caller still holds has no
// tools left in it.
void Palette::remove_all_categories()
{
    for (const auto& category : categories)
        category->clear_tools();
    categories.clear();
    selected = nullptr;
    hovered = nullptr;
    Refresh();
}

// Selecting the tool that is already selected does nothing: no event, repaint or scrolling. The
// new selection is stored before the event goes out, so a handler asking for the current tool sees
// it. A veto is not looked at here, and passing null sends no event even with notify.
void Palette::select_tool(Tool* tool, bool notify)
{
    if (tool == selected)
        return;
    selected = tool;
    if (tool != nullptr && notify) {
        send_tool_event(EVT_TOOL_SELECTED, tool);
        Refresh(false);
        return;
    }
    Refresh(false);
    // The delay leaves time for the repaint, which refreshes the row rectangle that the scroll
    // handler reads.
    if (tool != nullptr)
        scroll_timer.StartOnce(100);
}

void Palette::clear_selection()
{
    if (selected == nullptr)
        return;
    selected = nullptr;
    Refresh(false);
}

void Palette::save_state(std::ostream& out) const
{
    std::vector<PaletteRules::CategoryState> states;
    for (const auto& category : categories)
        states.push_back({make_str_uni(category->caption), category->open});
    out << PaletteRules::format_state(states);
}

// States are matched by caption, not by id. The first category with the caption takes the state,
// captions without a category are passed over, and categories the text does not name stay as they
// are.
void Palette::restore_state(const StrAsc& text)
{
    std::vector<PaletteRules::CategoryState> states = PaletteRules::parse_state(text);
    for (const auto& state : states) {
        wxString caption = make_wx_string(state.caption);
        for (const auto& category : categories)
            if (category->caption == caption) {
                category->open = state.open;
                break;
            }
    }
    if (!states.empty())
        Refresh(false);
}

// The repaint is needed because the text colours and the hover highlight depend on the enabled
// state.
bool Palette::Enable(bool enable)
{
    bool changed = wxScrolledWindow::Enable(enable);
    Refresh(true);
    return changed;
}


// The event is processed synchronously because the answer is read from this very object after the
// handlers return. A veto set on a clone would not get back here.
bool Palette::send_tool_event(wxEventType type, Tool* tool)
{
    ToolSelectedEvent event(type, GetId(), tool);
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
    return !event.veto;
}

bool Palette::send_category_event(Category* category)
{
    ToolCategoryClickedEvent event(EVT_TOOL_CATEGORY_CLICKED, GetId(), category);
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
    return !event.veto;
}

// The keyboard's way to select. Unlike select_tool it opens the tool's category, and it both sends
// the event and scrolls. The tool must not be null.
void Palette::make_selected(Tool* tool)
{
    selected = tool;
    tool->category->open = true;
    send_tool_event(EVT_TOOL_SELECTED, tool);
    Refresh(false);
    scroll_timer.StartOnce(100);
}

// ---- Painting -------------------------------------------------------------------

void Palette::on_paint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // Shifts the origin by the scroll position, so the drawing below and the rectangles it stores
    // use unscrolled coordinates.
    PrepareDC(dc);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();

    wxFont normal = GetFont();
    wxFont bold = normal;
    bold.MakeBold();
    // Builds the measuring callbacks for the layout. They refer to this paint's dc, so they must
    // not outlive it, and they leave their font set in it, which is why a font is chosen again
    // before text is drawn.
    auto measure_with = [&dc](const wxFont& font) {
        return [&dc, font](const StrUni& text) {
            dc.SetFont(font);
            wxCoord width = 0;
            wxCoord height = 0;
            dc.GetTextExtent(make_wx_string(text), &width, &height);
            return PaletteRules::TextSize{width, height};
        };
    };

    // Entries follow the order of categories and tools, closed categories included, because the
    // layout's places are looked up below with the same indexes.
    std::vector<PaletteRules::CategoryEntry> entries;
    for (const auto& category : categories) {
        PaletteRules::CategoryEntry entry{make_str_uni(category->caption), category->open, {}};
        for (const auto& tool : category->tools) {
            wxSize icon = tool->icon.IsOk() ? tool->icon.GetSize() : wxSize(0, 0);
            entry.tools.push_back({make_str_uni(tool->caption), icon.x, icon.y, tool.get() == selected});
        }
        entries.push_back(std::move(entry));
    }
    int client_width = GetClientSize().x;
    PaletteRules::PaletteLayout layout =
        PaletteRules::lay_out(entries, client_width, margin, measure_with(bold), measure_with(normal));

    bool enabled = IsEnabled();
    for (std::size_t c = 0; c < categories.size(); ++c) {
        Category& category = *categories[c];
        const PaletteRules::CategoryPlace& place = layout.categories[c];
        wxRect header = to_wx(place.header);
        dc.GradientFillLinear(header, system_colour(wxSYS_COLOUR_MENU), system_colour(wxSYS_COLOUR_WINDOW), wxSOUTH);
        dc.DrawBitmap(category.open ? category.open_icon : category.closed_icon, place.icon_x, place.icon_y, false);
        {
            // The inner block ends the clipping to the header; otherwise the rows that follow
            // would be cut to it as well.
            wxDCClipper clip(dc, header);
            dc.SetFont(bold);
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            dc.SetTextBackground(system_colour(wxSYS_COLOUR_MENU));
            dc.SetTextForeground(system_colour(enabled ? wxSYS_COLOUR_MENUTEXT : wxSYS_COLOUR_GRAYTEXT));
            dc.DrawText(make_wx_string(place.caption), place.caption_x, place.caption_y);
        }
        category.header_rect = header;
        dc.SetFont(normal);
        for (std::size_t t = 0; t < category.tools.size(); ++t) {
            Tool& tool = *category.tools[t];
            const PaletteRules::ToolPlace& row = place.tools[t];
            // Stored even when empty. Without that, a tool hidden by closing its category would
            // keep its old rectangle and hit_at could still find it there.
            tool.rect = to_wx(row.row);
            if (!tool.rect.IsEmpty())
                draw_tool(dc, tool, tool.rect, row.caption_x, make_wx_string(row.caption), row.icon_x, row.icon_y);
        }
    }
    // The virtual size makes the scroll bar come and go.
    wxSize wanted(client_width, layout.height);
    // Set only on a difference: a scroll bar that appears or goes changes the client width, which
    // brings another paint, and repeating the call each time could keep that going.
    if (GetVirtualSize() != wanted)
        SetVirtualSize(wanted);
}

void Palette::draw_tool(wxDC& dc, const Tool& tool, const wxRect& row, int caption_x, const wxString& caption,
                        int icon_x, int icon_y)
{
    // The background rectangle below is sized from the virtual width, so this clip is what holds
    // it to the row.
    wxDCClipper clip(dc, row);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(system_colour(wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(row.x, row.y, GetVirtualSize().x - 2 * margin, row.height);

    bool enabled = IsEnabled();
    bool is_selected = &tool == selected;
    // Selection wins over hovering, and a disabled palette shows no hover highlight though it
    // still shows its selection.
    bool is_hovered = !is_selected && enabled && &tool == hovered;
    wxColour pen;
    wxColour brush;
    wxColour text;
    if (is_selected) {
        pen = system_colour(wxSYS_COLOUR_HIGHLIGHTTEXT);
        brush = system_colour(wxSYS_COLOUR_HIGHLIGHT);
        text = system_colour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    } else if (is_hovered) {
        pen = system_colour(wxSYS_COLOUR_BTNTEXT);
        brush = system_colour(wxSYS_COLOUR_BTNFACE);
        text = system_colour(wxSYS_COLOUR_BTNTEXT);
    } else {
        text = system_colour(enabled ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_GRAYTEXT);
    }
    // Plain rows leave pen and brush unset, so they must not reach this drawing. The window colour
    // painted earlier shows around the rounded corners.
    if (is_selected || is_hovered) {
        dc.SetPen(wxPen(pen, 1));
        dc.SetBrush(wxBrush(brush));
        dc.DrawRoundedRectangle(row, 5.0);
    }
    if (tool.icon.IsOk())
        dc.DrawBitmap(tool.icon, icon_x, icon_y, false);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(text);
    wxCoord height = 0;
    dc.GetTextExtent(caption, nullptr, &height);
    // Centres the text with whole-number halves: a row at y 40, 21 high, with text 14 high gives
    // 40 + 10 - 7 = 43.
    dc.DrawText(caption, caption_x, row.y + row.height / 2 - height / 2);
}

// ---- Mouse, keys and timers -----------------------------------------------------

wxPoint Palette::pointer_position() const
{
    return CalcUnscrolledPosition(ScreenToClient(wxGetMousePosition()));
}

void Palette::on_mouse(wxMouseEvent& event)
{
    event.Skip();
    mouse_point = CalcUnscrolledPosition(event.GetPosition());
    if (event.LeftDown() || event.LeftDClick())
        SetFocus();

    PaletteRules::Hit hit = hit_at(mouse_point);
    if (hit.kind == PaletteRules::Hit::Kind::header) {
        Category* category = categories[hit.category].get();
        set_hover(category->tip, mouse_point, nullptr);
        // The category toggles on release, and only after the handlers have had their chance to
        // veto. A double click brings two releases and so toggles twice.
        if (event.LeftUp() && send_category_event(category)) {
            category->open = !category->open;
            Refresh(false);
        }
        return;
    }
    if (hit.kind == PaletteRules::Hit::Kind::tool) {
        Tool* tool = categories[hit.category]->tools[hit.tool].get();
        // The toolkit turns the second press of a quick pair into a double
        // click and drops the press itself.
        if (event.LeftDown() || event.LeftDClick()) {
            // The order of the test matters: the click event goes out even for the selected tool,
            // and its veto prevents the selection. The later selection event's veto has no effect.
            if (send_tool_event(EVT_TOOL_CLICKED, tool) && tool != selected) {
                selected = tool;
                send_tool_event(EVT_TOOL_SELECTED, tool);
                Refresh(false);
            }
        } else {
            set_hover(tool->tip, mouse_point, tool);
        }
        return;
    }
    // Off every header and row the highlight is dropped, and the timer repaints without it 100 ms
    // after the last such event.
    hovered = nullptr;
    if (hover_timer.IsRunning()) {
        Refresh(false);
        hover_timer.Stop();
    }
    hover_timer.StartOnce(100);
}

// Tests against the rectangles of the last paint. The indexes returned fit categories and tools
// only until those lists change.
PaletteRules::Hit Palette::hit_at(const wxPoint& unscrolled) const
{
    std::vector<PaletteRules::CategoryRects> rects;
    for (const auto& category : categories) {
        PaletteRules::CategoryRects r{from_wx(category->header_rect), {}};
        for (const auto& tool : category->tools)
            r.tools.push_back(from_wx(tool->rect));
        rects.push_back(std::move(r));
    }
    return PaletteRules::hit_test(rects, unscrolled.x, unscrolled.y);
}

// Takes a point in window coordinates. With the view scrolled down 3 steps of 10 pixels, a y of 12
// is looked up as 42.
Tool* Palette::tool_at(const wxPoint& point) const
{
    const PaletteRules::Hit hit = hit_at(CalcUnscrolledPosition(point));
    return hit.kind == PaletteRules::Hit::Kind::tool ? categories[hit.category]->tools[hit.tool].get() : nullptr;
}

void Palette::set_hover(const wxString& tip, wxPoint point, Tool* tool)
{
    // Events at an unchanged point, such as a button release, must not restart the one-second wait
    // for the tip.
    if (point == hover_point)
        return;
    hover_point = point;
    UnsetToolTip();
    tip_text = tip;
    hovered = tool;
    if (!tip_text.empty()) {
        tip_timer.Stop();
        tip_timer.StartOnce(1000);
    }
    if (tool != nullptr) {
        // Restarting the short timer on each move merges a burst of moves into one repaint.
        hover_timer.Stop();
        hover_timer.StartOnce(10);
    }
}

void Palette::on_hover_timer(wxTimerEvent&)
{
    mouse_point = pointer_position();
    Refresh(false);
}

void Palette::on_tip_timer(wxTimerEvent&)
{
    // Both points are unscrolled, so scrolling under a resting pointer also counts as movement and
    // suppresses the tip.
    if (pointer_position() == mouse_point)
        SetToolTip(tip_text);
    else
        UnsetToolTip();
}

void Palette::on_scroll_timer(wxTimerEvent&)
{
    // The selection may have been cleared while the timer was running.
    if (selected == nullptr)
        return;
    int units_x = 0;
    int units_y = 0;
    GetScrollPixelsPerUnit(&units_x, &units_y);
    // Scroll counts in steps, rounded down: a row at y 237 gives step 23, so the view starts at
    // 230 and the row stands 7 pixels below its top.
    Scroll(0, units_y > 0 ? selected->rect.y / units_y : 0);
}

// Reduces the lists to tool counts and the selected tool's position, left empty when nothing is
// selected, and lets move_for_key decide. A key that it does not consume is skipped on, so the
// toolkit can still use it.
void Palette::on_key_down(wxKeyEvent& event)
{
    std::vector<std::size_t> counts;
    std::optional<PaletteRules::Position> at;
    for (std::size_t c = 0; c < categories.size(); ++c) {
        const auto& tools = categories[c]->tools;
        counts.push_back(tools.size());
        for (std::size_t t = 0; t < tools.size(); ++t)
            if (tools[t].get() == selected)
                at = PaletteRules::Position{c, t};
    }
    PaletteRules::KeyMove move = PaletteRules::move_for_key(counts, at, palette_key(event.GetKeyCode()));
    if (move.select)
        make_selected(categories[move.select->category]->tools[move.select->tool].get());
    if (!move.consumed)
        event.Skip();
}

} // namespace Tev::Gui::ToolPalette
