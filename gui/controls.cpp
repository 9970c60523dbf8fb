#include "gui/controls.h"

#include "gui/desktop_fonts.h"
#include "gui/toolkit_focus.h"
#include "gui/wx_string.h"
#include "platform/shared_library.h"
#include "tunevo/settingcomp/comp_enum.h"
#include "tunevo/settings/setting.h"

#include <wx/artprov.h>
#include <wx/listbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <type_traits>
#include <typeinfo>

namespace Tev::Gui {

namespace {

void send_focus(wxWindow* control, wxEventType type)
{
    wxWindow* parent = control->GetParent();
    if (parent == nullptr)
        return;
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(parent);
    parent->GetEventHandler()->ProcessEvent(event);
}

void put_on_clipboard(const wxString& text)
{
    if (text.empty() || !wxTheClipboard->Open())
        return;
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

// Appends the items a device of that minor version knows and selects the
// component's value; the casts refuse components and descriptions of
// another kind with std::bad_cast.
template <typename Comp, typename Desc>
void fill_enumeration(MyChoice& choice, const Tunevo::SettingComp::CompBase& component, uint1 minor_version)
{
    const auto& enumeration = dynamic_cast<const Comp&>(component);
    const auto& desc = dynamic_cast<const Desc&>(*enumeration.get_desc());
    for (const auto& item : desc.get_items())
        if (item.min_minor <= minor_version)
            choice.add_choice(make_wx_string(item.name), int(item.value));
    choice.select_by_data(int(enumeration.get_value()));
}

std::atomic<long> beep_count{0};

// A call of the GTK the toolkit has loaded (the build has no GTK headers);
// false when it has none of that name.
template <typename Call>
bool take_loaded_call(Call& call, const char* name)
{
    call = reinterpret_cast<Call>(Platform::loaded_symbol(name));
    return call != nullptr;
}

} // namespace

void beep()
{
    ++beep_count;
    wxBell();
}

long beeps_so_far() { return beep_count; }

void report_focus(wxWindow* control, wxWindow* source)
{
    if (source == nullptr)
        source = control;
    source->Bind(wxEVT_SET_FOCUS, [control](wxFocusEvent& event) {
        send_focus(control, wxEVT_COMMAND_SET_FOCUS);
        event.Skip();
    });
    source->Bind(wxEVT_KILL_FOCUS, [control](wxFocusEvent& event) {
        send_focus(control, wxEVT_COMMAND_KILL_FOCUS);
        event.Skip();
    });
}

// ---- FocusWithin --------------------------------------------------------------

FocusWithin::FocusWithin(wxWindow* composite, std::function<void(bool inside)> on_change)
    : composite(composite), on_change(std::move(on_change))
{
    composite->Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
        update();
        event.Skip();   // panels remember their last focused child from it
    });
    auto swallow = [this](wxCommandEvent&) { update(); };
    composite->Bind(wxEVT_COMMAND_SET_FOCUS, swallow);
    composite->Bind(wxEVT_COMMAND_KILL_FOCUS, swallow);
    composite->Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        if (inside)
            update();
        event.Skip();
    });
}

void FocusWithin::add_window(wxWindow* extra) { extras.push_back(extra); }

bool FocusWithin::holds_focus() const
{
    for (wxWindow* w = wxWindow::FindFocus(); w != nullptr; w = w->GetParent()) {
        if (w == composite || std::find(extras.begin(), extras.end(), w) != extras.end())
            return true;
    }
    return false;
}

void FocusWithin::update()
{
    bool now = holds_focus();
    if (now == inside)
        return;
    inside = now;
    if (on_change)
        on_change(inside);
    send_focus(composite, inside ? wxEVT_COMMAND_SET_FOCUS : wxEVT_COMMAND_KILL_FOCUS);
}

// ---- MyTextCtrl ---------------------------------------------------------------

MyTextCtrl::MyTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& position,
                       const wxSize& size, long style, const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, value, position, size, style, validator, name)
{
    report_focus(this);
    Bind(wxEVT_CHAR, &MyTextCtrl::on_char, this);
    Bind(wxEVT_KEY_DOWN, &MyTextCtrl::on_key_down, this);
    // The context menu's paste and the toolkit's own paste keys bypass the
    // key handlers.
    Bind(wxEVT_TEXT_PASTE, [this](wxClipboardTextEvent&) { paste_filtered(); });
}

void MyTextCtrl::set_char_filter(const wxString& list, FilterMode filter_mode)
{
    characters.clear();
    for (wxUniChar c : list)
        characters.push_back(c.GetValue());
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    mode = filter_mode;
}

bool MyTextCtrl::accepts(wxUniChar c) const
{
    if (characters.empty())
        return true;
    bool listed = std::binary_search(characters.begin(), characters.end(), c.GetValue());
    return mode == FilterMode::include ? listed : !listed;
}

wxString MyTextCtrl::filtered(const wxString& text) const
{
    wxString result;
    for (wxUniChar c : text)
        if (accepts(c))
            result += c;
    return result;
}

void MyTextCtrl::SetMaxLength(unsigned long length)
{
    max_length = length;
    wxTextCtrl::SetMaxLength(length);
}

void MyTextCtrl::on_char(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_BACK:
    case WXK_DELETE:
    case WXK_HOME:
    case WXK_END:
    case WXK_LEFT:
    case WXK_RIGHT:
    // The filter is for what is typed into the text: Tab moves on, Enter
    // presses the window's default button, Esc closes a dialog.
    case WXK_TAB:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_ESCAPE:
        event.Skip();
        return;
    default:
        break;
    }
    if (event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    wxChar c = event.GetUnicodeKey();
    if (c == WXK_NONE || accepts(c)) {
        event.Skip();
        return;
    }
    // A refused character is swallowed without a sound, and what it
    // would have replaced stays. The toolkit has already deleted the
    // selection, and it sets the caret after this handler: the text is put
    // back now, the selection once the toolkit is done.
    if (GetValue() != before_key) {
        ChangeValue(before_key);
        if (!restore_pending) {
            restore_pending = true;
            CallAfter(&MyTextCtrl::restore_before_key);
        }
    }
}

void MyTextCtrl::restore_before_key()
{
    if (!restore_pending)
        return;
    restore_pending = false;
    SetSelection(before_from, before_to);
}

void MyTextCtrl::copy_selection()
{
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    if (from != to)
        put_on_clipboard(GetRange(from, to));
}

void MyTextCtrl::on_key_down(wxKeyEvent& event)
{
    // The next key may come before the refused one's selection is put back.
    restore_before_key();
    before_key = GetValue();
    GetSelection(&before_from, &before_to);
    int key = event.GetKeyCode();
    bool clipboard_key = key == 'C' || key == 'X' || key == 'V';
    if (!event.ControlDown() || event.AltDown() || event.ShiftDown() || !clipboard_key) {
        event.Skip();
        return;
    }
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    if (key == 'C') {
        copy_selection();
    } else if (key == 'X') {
        copy_selection();
        // A read-only field is copied from, never cut.
        if (from != to && IsEditable()) {
            Remove(from, to);
            SetInsertionPoint(from);
        }
    } else {
        paste_filtered();
    }
}

void MyTextCtrl::paste_filtered()
{
    if (!IsEditable() || !wxTheClipboard->Open())
        return;
    wxTextDataObject data;
    bool got = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    if (!got)
        return;
    wxString text = filtered(data.GetText());
    bool cut = false;
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    if (from != to)
        Remove(from, to);
    if (max_length != 0 && !IsMultiLine()) {
        // Cut to the room left once the selection is gone, as a native paste
        // would; else the toolkit drops the whole text after the selection went.
        unsigned long used = static_cast<unsigned long>(GetLastPosition());
        const std::size_t room = used >= max_length ? 0 : max_length - used;
        cut = text.length() > room;
        text.Truncate(room);
    }
    long at = GetInsertionPoint();
    WriteText(text);
    SetInsertionPoint(at + static_cast<long>(text.length()));
    // The owner hears of the cut as of a typed character the field refused.
    if (cut) {
        wxCommandEvent too_long(wxEVT_TEXT_MAXLEN, GetId());
        too_long.SetEventObject(this);
        ProcessWindowEvent(too_long);
    }
}

// ---- Plain wrappers ------------------------------------------------------------

MyButton::MyButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& position,
                   const wxSize& size, long style, const wxValidator& validator, const wxString& name)
    : wxButton(parent, id, label, position, size, style, validator, name)
{
    report_focus(this);
}

void drop_button_picture(wxButton* button)
{
    // The toolkit asserts when a button that never had a picture is told to
    // drop it; told, it forgets the picture but leaves it on the desktop's
    // button, whose image is taken away here (the build has no GTK headers:
    // the call is looked up in the GTK the toolkit has loaded).
    if (!button->GetBitmap().IsOk())
        return;
    button->SetBitmap(wxNullBitmap);
    using SetImage = void (*)(void*, void*);
    static auto set_image = reinterpret_cast<SetImage>(Platform::loaded_symbol("gtk_button_set_image"));
    if (set_image != nullptr && button->GetHandle() != nullptr)
        set_image(button->GetHandle(), nullptr);
    button->InvalidateBestSize();
}

void keep_list_rows_alike(wxListBox* list)
{
    // The desktop's list is a tree view of one or two columns (a check box's,
    // then the text's); the build has no GTK headers, so its calls are looked
    // up in the GTK the toolkit has loaded. All columns must be of fixed
    // width before the view may skip measuring its rows.
    struct Calls {
        unsigned (*column_count)(void*);
        void* (*column)(void*, int);
        int (*sizing)(void*);
        void (*set_sizing)(void*, int);
        void (*set_fixed_width)(void*, int);
        void (*set_expand)(void*, int);
        void* (*cells)(void*);
        void (*free_list)(void*);
        std::size_t (*text_type)();
        int (*is_a)(void*, std::size_t);
        void (*set_property)(void*, const char*, ...);
        void (*set_fixed_height)(void*, int);
    };
    static const std::optional<Calls> calls = []() -> std::optional<Calls> {
        Calls found{};
        bool all = true;
        auto take = [&all](auto& call, const char* name) { all = take_loaded_call(call, name) && all; };
        take(found.column_count, "gtk_tree_view_get_n_columns");
        take(found.column, "gtk_tree_view_get_column");
        take(found.sizing, "gtk_tree_view_column_get_sizing");
        take(found.set_sizing, "gtk_tree_view_column_set_sizing");
        take(found.set_fixed_width, "gtk_tree_view_column_set_fixed_width");
        take(found.set_expand, "gtk_tree_view_column_set_expand");
        take(found.cells, "gtk_cell_layout_get_cells");
        take(found.free_list, "g_list_free");
        take(found.text_type, "gtk_cell_renderer_text_get_type");
        take(found.is_a, "g_type_check_instance_is_a");
        take(found.set_property, "g_object_set");
        take(found.set_fixed_height, "gtk_tree_view_set_fixed_height_mode");
        return all ? std::optional<Calls>(found) : std::nullopt;
    }();
    void* view = list == nullptr ? nullptr : list->m_treeview;
    if (!calls || view == nullptr)
        return;
    constexpr int fixed = 2;         // GTK_TREE_VIEW_COLUMN_FIXED
    constexpr int ellipsis_end = 3;  // PANGO_ELLIPSIZE_END
    struct ListNode {
        void* data;
        ListNode* next;
        ListNode* previous;
    };
    const unsigned count = calls->column_count(view);
    for (unsigned i = 0; i < count; ++i) {
        void* column = calls->column(view, int(i));
        if (column == nullptr || calls->sizing(column) == fixed)
            continue; // the check box's column: fixed already
        // The text's column takes what the list's width leaves it.
        calls->set_sizing(column, fixed);
        calls->set_fixed_width(column, 1);
        calls->set_expand(column, 1);
        auto* cells = static_cast<ListNode*>(calls->cells(column));
        for (ListNode* cell = cells; cell != nullptr; cell = cell->next)
            if (calls->is_a(cell->data, calls->text_type()))
                calls->set_property(cell->data, "ellipsize", ellipsis_end, nullptr);
        calls->free_list(cells);
    }
    calls->set_fixed_height(view, 1);
}

void keep_scroll_bars_beside(wxWindow* window)
{
    // A window that scrolls is the desktop's scrolled window round its own
    // drawing area; the calls are looked up in the GTK the toolkit loaded.
    struct Calls {
        std::size_t (*scrolled_type)();
        int (*is_a)(void*, std::size_t);
        void (*set_overlay)(void*, int);
    };
    static const std::optional<Calls> calls = []() -> std::optional<Calls> {
        Calls found{};
        bool all = take_loaded_call(found.scrolled_type, "gtk_scrolled_window_get_type");
        all = take_loaded_call(found.is_a, "g_type_check_instance_is_a") && all;
        all = take_loaded_call(found.set_overlay, "gtk_scrolled_window_set_overlay_scrolling") && all;
        return all ? std::optional<Calls>(found) : std::nullopt;
    }();
    void* widget = window == nullptr ? nullptr : window->GetHandle();
    if (calls && widget != nullptr && calls->is_a(widget, calls->scrolled_type()))
        calls->set_overlay(widget, 0);
}

bool show_find_face(wxButton* button)
{
    if (desktop_fonts_have(0x1F50E)) {
        drop_button_picture(button);
        button->SetLabel(wxString::FromUTF8("\xF0\x9F\x94\x8E"));
        return false;
    }
    button->SetBitmap(wxArtProvider::GetBitmap(wxART_FIND, wxART_BUTTON));
    button->SetLabel(wxString());
    return true;
}

MyCheckBox::MyCheckBox(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& position,
                       const wxSize& size, long, const wxValidator& validator, const wxString& name)
    : wxCheckBox(parent, id, label, position, size, wxTRANSPARENT_WINDOW | wxNO_BORDER, validator, name)
{
    report_focus(this);
}

MyListCtrl::MyListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
                       const wxValidator& validator, const wxString& name)
    : wxListCtrl(parent, id, position, size, style, validator, name)
{
    report_focus(this);
}

MyListBox::MyListBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, int count,
                     const wxString items[], long style, const wxValidator& validator, const wxString& name)
    : wxListBox(parent, id, position, size, count, items, style, validator, name)
{
    InvalidateBestSize();
    report_focus(this);
}

wxSize MyListBox::DoGetBestSize() const
{
    int widest = -1;
    for (unsigned int i = 0; i < GetCount(); ++i) {
        int width = 0;
        GetTextExtent(GetString(i), &width, nullptr);
        widest = std::max(widest, width);
    }
    return wxSize(widest < 0 ? 50 : widest + 15, wxListBox::DoGetBestSize().y);
}

MySpinButton::MySpinButton(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                           long style, const wxString& name)
    : wxSpinButton(parent, id, position, size, style, name)
{
    SetRange(0, 100);
    report_focus(this);
}

MyBitmapButton::MyBitmapButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& position,
                               const wxSize& size, long style, const wxValidator& validator,
                               const wxString& name)
    : wxBitmapButton(parent, id, bitmap, position, size, style, validator, name)
{
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

// ---- MyChoice -----------------------------------------------------------------

MyChoice::MyChoice(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, int count,
                   const wxString items[], long style, const wxValidator& validator, const wxString& name)
    : wxChoice(parent, id, position, size, count, items, style, validator, name)
{
    data.resize(GetCount(), no_data);
    // The size worked out while the base was being built did not use ours.
    InvalidateBestSize();
    // Some toolkits hand the focus to an inner part of the choice and send
    // the choice no focus events: idle time notices the change instead.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        note_focus(true);
        event.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        note_focus(false);
        event.Skip();
    });
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        wxWindow* const found = FindFocus();
        wxWindow* focused = found;
        while (focused != nullptr && focused != this)
            focused = focused->GetParent();
        // Reached with Tab, the focus is on the choice's inner button, which
        // only the toolkit's own focus knows; it is asked only while no
        // other window (a dialog in front, say) holds the focus.
        const bool same_window = found == nullptr || wxGetTopLevelParent(found) == wxGetTopLevelParent(this);
        note_focus(focused == this || (same_window && toolkit_focus_within(this) != nullptr));
        event.Skip();
    });
}

void MyChoice::note_focus(bool now_focused)
{
    if (now_focused == focused)
        return;
    focused = now_focused;
    send_focus(this, focused ? wxEVT_COMMAND_SET_FOCUS : wxEVT_COMMAND_KILL_FOCUS);
}

void MyChoice::add_choice(const wxString& label, int value)
{
    unsigned int item = Append(label);
    if (item < data.size())
        data[item] = value;
    if (GetParent() != nullptr)
        GetParent()->Layout();
}

int MyChoice::get_selected_data() const
{
    int selected = GetSelection();
    if (selected == wxNOT_FOUND || static_cast<std::size_t>(selected) >= data.size())
        return -1;
    return data[static_cast<std::size_t>(selected)];
}

void MyChoice::select_by_data(int value)
{
    auto found = std::find(data.begin(), data.end(), value);
    if (found != data.end())
        SetSelection(static_cast<int>(found - data.begin()));
}

void MyChoice::set_enumeration(const Tunevo::Setting& setting, uint4 index)
{
    using namespace Tunevo::SettingComp;
    const CompBase& component = *setting.get_component(index);
    switch (component.get_component_type()) {
    case type_enum:
        fill_enumeration<CompEnum, CompEnumDesc>(*this, component, setting.get_minor_version());
        break;
    case type_enumi2:
        fill_enumeration<CompEnumI2, CompEnumI2Desc>(*this, component, setting.get_minor_version());
        break;
    case type_enumi4:
        fill_enumeration<CompEnumI4, CompEnumI4Desc>(*this, component, setting.get_minor_version());
        break;
    default:
        throw std::bad_cast();
    }
}

void MyChoice::fill_from_component(const Tunevo::Setting& setting, uint4 index)
{
    if (GetCount() == 0) {
        const auto& desc =
            dynamic_cast<const Tunevo::SettingComp::CompEnumDesc&>(*setting.get_component(index)->get_desc());
        for (const auto& item : desc.get_items())
            add_choice(make_wx_string(item.name), int(item.value));
    }
    select_by_data(setting.get_comp_int4(index));
}

int MyChoice::get_data(unsigned int item) const { return item < data.size() ? data[item] : no_data; }

int MyChoice::DoInsertItems(const wxArrayStringsAdapter& items, unsigned int position, void** client_data,
                            wxClientDataType type)
{
    int last = wxChoice::DoInsertItems(items, position, client_data, type);
    if (last != wxNOT_FOUND) {
        // Sorted choices put items where they belong; appended ones go last.
        std::size_t at = std::min<std::size_t>(position, data.size());
        if (HasFlag(wxCB_SORT))
            at = static_cast<std::size_t>(last);
        data.insert(data.begin() + static_cast<std::ptrdiff_t>(std::min(at, data.size())), items.GetCount(),
                    no_data);
    }
    return last;
}

void MyChoice::DoClear()
{
    data.clear();
    wxChoice::DoClear();
}

void MyChoice::DoDeleteOneItem(unsigned int item)
{
    if (item < data.size())
        data.erase(data.begin() + item);
    wxChoice::DoDeleteOneItem(item);
}

wxSize MyChoice::DoGetBestSize() const
{
    int widest = 0;
    for (unsigned int i = 0; i < GetCount(); ++i) {
        int width = 0;
        GetTextExtent(GetString(i), &width, nullptr);
        widest = std::max(widest, width);
    }
    int height = GetSize().y;
    if (height <= 0)
        height = wxChoice::DoGetBestSize().y;
    return wxSize(std::max(50, widest + 50), height);
}

// ---- MyGrid -------------------------------------------------------------------

MyGrid::MyGrid(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
               const wxString& name)
    : wxGrid(parent, id, position, size, style, name)
{
    // The focus goes to the grid's cell window.
    report_focus(this, GetGridWindow());
    Bind(wxEVT_KEY_DOWN, &MyGrid::on_key_down, this);
    Bind(wxEVT_KEY_UP, &MyGrid::on_key_up, this);
}

void MyGrid::set_hide_highlight(bool hide)
{
    hide_highlight = hide;
    Refresh();
}

void MyGrid::DrawCellHighlight(wxDC& dc, const wxGridCellAttr* attr)
{
    if (!hide_highlight)
        wxGrid::DrawCellHighlight(dc, attr);
}

bool MyGrid::track_modifier(int key_code, bool down)
{
    switch (key_code) {
    case WXK_SHIFT:
        shift_down = down;
        return true;
    case WXK_ALT:
        alt_down = down;
        return true;
    case WXK_CONTROL:
        ctrl_down = down;
        return true;
    default:
        return false;
    }
}

void MyGrid::on_key_down(wxKeyEvent& event)
{
    if (!track_modifier(event.GetKeyCode(), true) && event.GetKeyCode() == WXK_TAB && !alt_down && !ctrl_down &&
        GetParent() != nullptr) {
        const wxWindowList& siblings = GetParent()->GetChildren();
        std::vector<wxWindow*> order(siblings.begin(), siblings.end());
        auto self = std::find(order.begin(), order.end(), static_cast<wxWindow*>(this));
        if (self != order.end()) {
            std::size_t count = order.size();
            std::size_t at = static_cast<std::size_t>(self - order.begin());
            bool backward = shift_down || event.ShiftDown();
            for (std::size_t step = 1; step <= count; ++step) {
                std::size_t next = backward ? (at + count - step) % count : (at + step) % count;
                wxWindow* candidate = order[next];
                if (candidate->IsShown() && candidate->IsEnabled()) {
                    candidate->SetFocus();
                    break;
                }
            }
        }
        return;   // Tab is consumed
    }
    event.Skip();
}

void MyGrid::on_key_up(wxKeyEvent& event)
{
    track_modifier(event.GetKeyCode(), false);
    event.Skip();
}

} // namespace Tev::Gui
