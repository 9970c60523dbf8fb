#include "gui/terminal_control.h"

#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/wx_string.h"
#include "platform/clock.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>

namespace Tev::Gui {

namespace {

constexpr int blink_timer_id = 1;
constexpr std::uint32_t render_gap_ms = 100;
constexpr int text_left = 5;

std::optional<TerminalKey> terminal_key(int key_code)
{
    switch (key_code) {
    case WXK_F1:
        return TerminalKey::f1;
    case WXK_HELP:
        return TerminalKey::help;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        return TerminalKey::left;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        return TerminalKey::right;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return TerminalKey::up;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return TerminalKey::down;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return TerminalKey::home;
    case WXK_END:
    case WXK_NUMPAD_END:
        return TerminalKey::end;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return TerminalKey::page_up;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return TerminalKey::page_down;
    default:
        return std::nullopt;
    }
}

std::optional<ScrollAction> scroll_action(wxEventType type)
{
    if (type == wxEVT_SCROLLWIN_TOP)
        return ScrollAction::top;
    if (type == wxEVT_SCROLLWIN_BOTTOM)
        return ScrollAction::bottom;
    if (type == wxEVT_SCROLLWIN_LINEUP)
        return ScrollAction::line_up;
    if (type == wxEVT_SCROLLWIN_LINEDOWN)
        return ScrollAction::line_down;
    if (type == wxEVT_SCROLLWIN_PAGEUP)
        return ScrollAction::page_up;
    if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        return ScrollAction::page_down;
    if (type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE)
        return ScrollAction::thumb;
    return std::nullopt;
}

// The text shown for part of a line.
wxString shown_text(const std::string& line, std::size_t from, std::size_t count)
{
    wxString text;
    if (from >= line.size())
        return text;
    count = std::min(count, line.size() - from);
    text.reserve(count);
    for (std::size_t i = from; i < from + count; ++i)
        text += wxUniChar(static_cast<wxUniChar::value_type>(terminal_glyph(static_cast<unsigned char>(line[i]))));
    return text;
}

bool clipboard_holds_text()
{
    if (!wxTheClipboard->Open())
        return false;
    bool holds = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT);
    wxTheClipboard->Close();
    return holds;
}

} // namespace

TerminalControlBase::TerminalControlBase(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                         const wxSize& size)
    : wxControl(parent, id, position, size, wxBORDER_THEME | wxWANTS_CHARS | wxVSCROLL | wxHSCROLL,
                wxDefaultValidator, "control"),
      font(wxFontInfo(10).Family(wxFONTFAMILY_MODERN)),
      blink(this, blink_timer_id)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &TerminalControlBase::on_paint, this);
    Bind(wxEVT_SIZE, &TerminalControlBase::on_size, this);
    Bind(wxEVT_CHAR, &TerminalControlBase::on_char, this);
    for (const wxEventTypeTag<wxScrollWinEvent>& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                             wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &TerminalControlBase::on_scroll, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) {
        has_focus = true;
        cursor_shown = true;
        Refresh(false);
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent&) {
        has_focus = false;
        cursor_shown = false;
        Refresh(false);
    });
    Bind(wxEVT_TIMER, &TerminalControlBase::on_blink, this, blink_timer_id);
    Bind(wxEVT_CONTEXT_MENU, &TerminalControlBase::on_context_menu, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { copy_to_clipboard(); }, copy_command);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { transmit_clipboard(); }, transmit_command);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { time_stamps = !time_stamps; }, time_stamps_command);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(time_stamps); }, time_stamps_command);
    blink.Start(500);
}

TerminalControlBase::~TerminalControlBase() { blink.Stop(); }

void TerminalControlBase::send_bytes(const void*, std::size_t) {}

wxSize TerminalControlBase::DoGetBestSize() const
{
    wxCoord width = 0;
    wxCoord height = 0;
    wxCoord descent = 0;
    GetTextExtent("A", &width, &height, &descent, nullptr, &font);
    return ClientToWindowSize(wxSize(80 * width + 2 * text_left, 24 * (height + descent)));
}

std::string TerminalControlBase::line_start() const
{
    return time_stamps ? time_stamp_text(ZirDate::now()) : std::string();
}

void TerminalControlBase::receive_bytes(const void* bytes, std::size_t count)
{
    ensure_metrics();
    int bells = lines.receive(static_cast<const unsigned char*>(bytes), count, [this] { return line_start(); }, rows);
    // A run of bells rings once.
    if (bells > 0)
        beep();
    if (Platform::tick_count() - last_render < render_gap_ms) {
        render_pending = true;
        return;
    }
    render();
    Refresh(false);
    Update();
}

void TerminalControlBase::clear()
{
    lines.clear();
    cursor = wxPoint(0, 0);
    render();
    Refresh(false);
    Update();
}

void TerminalControlBase::ensure_metrics()
{
    if (screen.IsOk())
        return;
    wxSize client = GetClientSize();
    screen.Create(std::max(client.x, 1), std::max(client.y, 1), 24);
    wxCoord width = 0;
    wxCoord height = 0;
    wxCoord descent = 0;
    GetTextExtent("A", &width, &height, &descent, nullptr, &font);
    char_width = std::max(width, 1);
    line_height = std::max(height + descent, 1);
    columns = (client.x - text_left) / char_width;
    full_columns = (client.x + char_width - 1) / char_width;
    rows = client.y / line_height;
    full_rows = (client.y + line_height - 1) / line_height;
    set_scroll_bars();
}

void TerminalControlBase::set_scroll_bars()
{
    int longest = static_cast<int>(std::min<std::size_t>(lines.get_longest(), INT32_MAX));
    int line_count = static_cast<int>(lines.get_lines().size());
    SetScrollbar(wxHORIZONTAL, lines.get_left_column(), columns, std::max(columns, longest));
    SetScrollbar(wxVERTICAL, lines.get_top_line(), rows, std::max(rows, line_count));
}

void TerminalControlBase::render()
{
    ensure_metrics();
    {
        wxMemoryDC dc(screen);
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        dc.Clear();
        dc.SetFont(font);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        dc.SetTextBackground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        const auto& held = lines.get_lines();
        int top = lines.get_top_line();
        std::size_t left = static_cast<std::size_t>(std::max(lines.get_left_column(), 0));
        cursor = wxPoint(-1, -1);
        int last_drawn = -1;
        for (int i = 0; i < full_rows && top + i < static_cast<int>(held.size()); ++i) {
            if (top + i < 0)
                continue;
            const std::string& line = held[static_cast<std::size_t>(top + i)];
            wxString text = shown_text(line, left, static_cast<std::size_t>(full_columns) + 1);
            if (!text.empty())
                dc.DrawText(text, text_left, i * line_height);
            // The cursor stands after the line, where the screen shows it.
            std::size_t after = line.size() > left ? line.size() - left : 0;
            cursor = wxPoint(char_width * static_cast<int>(after) + text_left, i * line_height);
            last_drawn = top + i;
        }
        if (last_drawn != static_cast<int>(held.size()) - 1)
            cursor = wxPoint(-1, -1);
    }
    set_scroll_bars();
    last_render = Platform::tick_count();
    render_pending = false;
    ++render_count;
}

void TerminalControlBase::on_paint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!screen.IsOk() || render_pending)
        render();
    dc.DrawBitmap(screen, 0, 0, false);
    if (cursor_shown && cursor.x >= 0 && cursor.y >= 0) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawRectangle(cursor.x, cursor.y, char_width, line_height);
    }
}

void TerminalControlBase::on_size(wxSizeEvent& event)
{
    screen = wxBitmap();
    ensure_metrics();
    render();
    Refresh(false);
    event.Skip();
}

void TerminalControlBase::on_scroll(wxScrollWinEvent& event)
{
    auto action = scroll_action(event.GetEventType());
    if (!action)
        return;
    if (event.GetOrientation() == wxVERTICAL) {
        int limit = static_cast<int>(lines.get_lines().size()) - rows;
        lines.set_top_line(scroll_position(*action, lines.get_top_line(), limit, rows - 1, event.GetPosition()));
    } else {
        int limit = static_cast<int>(std::min<std::size_t>(lines.get_longest(), INT32_MAX)) - columns;
        lines.set_left_column(
            scroll_position(*action, lines.get_left_column(), limit, columns - 1, event.GetPosition()));
    }
    render();
    Refresh(false);
}

void TerminalControlBase::on_char(wxKeyEvent& event)
{
    if (event.AltDown())
        return;
    if (auto key = terminal_key(event.GetKeyCode())) {
        std::string_view sequence = vt100_sequence(*key);
        send_bytes(sequence.data(), sequence.size());
        return;
    }
    int code = event.GetKeyCode();
    if (code == WXK_NONE)
        code = static_cast<int>(event.GetUnicodeKey());
    if (auto byte = typed_byte(code, all_caps))
        send_bytes(&*byte, 1);
}

void TerminalControlBase::on_blink(wxTimerEvent&)
{
    if (render_pending && Platform::tick_count() - last_render >= render_gap_ms) {
        render();
        Refresh(false);
    }
    if (has_focus) {
        cursor_shown = !cursor_shown;
        Refresh(false);
    } else {
        cursor_shown = false;
    }
}

std::unique_ptr<wxMenu> TerminalControlBase::make_context_menu() const
{
    auto menu = std::make_unique<wxMenu>();
    const LocalStringLoader& texts = terminal_strings();
    menu->Append(copy_command, make_wx_string(texts.get_string(terminal_copy)));
    if (clipboard_holds_text())
        menu->Append(transmit_command, make_wx_string(texts.get_string(terminal_transmit)));
    menu->AppendCheckItem(time_stamps_command, make_wx_string(texts.get_string(terminal_time_stamps)));
    menu->Check(time_stamps_command, time_stamps);
    return menu;
}

void TerminalControlBase::on_context_menu(wxContextMenuEvent&)
{
    std::unique_ptr<wxMenu> menu = make_context_menu();
    PopupMenu(menu.get());
}

void TerminalControlBase::copy_to_clipboard()
{
    wxString text;
    for (const std::string& line : lines.get_lines()) {
        text += shown_text(line, 0, line.size());
        text += "\r\n";
    }
    if (!wxTheClipboard->Open())
        return;
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

void TerminalControlBase::transmit_clipboard()
{
    if (!wxTheClipboard->Open())
        return;
    wxTextDataObject data;
    bool got = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    if (!got)
        return;
    StrAsc bytes = make_str_asc(data.GetText());
    if (bytes.length() > 0)
        send_bytes(bytes.c_str(), bytes.length());
}

} // namespace Tev::Gui
