#include "gui/spin_ctrl.h"

#include "gui/core/input_rules.h"
#include "gui/wx_string.h"
#include "platform/shared_library.h"

#include <wx/sizer.h>

#include <algorithm>

namespace Tev::Gui {

wxDEFINE_EVENT(EVT_MY_SPIN_CTRL_CHANGED, MySpinCtrlChangedEvent);

namespace {

constexpr wxWindowID spin_button_id = 1;
constexpr wxWindowID spin_text_id = 2;

std::string utf8_of(const wxString& text) { return make_str_asc(text).to_string(); }

} // namespace

MySpinCtrlChangedEvent::MySpinCtrlChangedEvent(wxEventType type, int id, bool valid)
    : wxCommandEvent(type, id), valid(valid)
{
}

namespace MySpinCtrlHelpers {

CustomTextCtrl::CustomTextCtrl(MySpinCtrl* spin)
    : MyTextCtrl(spin, spin_text_id, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text"),
      spin(spin)
{
    set_char_filter("-0123456789", FilterMode::include);
    // The size worked out while the base was being built did not use ours.
    InvalidateBestSize();
}

wxSize CustomTextCtrl::DoGetBestSize() const
{
    wxSize best = MyTextCtrl::DoGetBestSize();
    int digit_width = 0;
    GetTextExtent("0", &digit_width, nullptr);
    int text_width = spin_text_chars(spin->get_min(), spin->get_max()) * digit_width + 3;
    // The entry's own frame and padding come on top of the text.
    best.x = GetSizeFromTextSize(text_width).x;
    return best;
}

CustomSpinButton::CustomSpinButton(MySpinCtrl* spin)
    : MySpinButton(spin, spin_button_id, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL, "My Spin Button")
{
    InvalidateBestSize();
}

wxSize CustomSpinButton::DoGetBestSize() const
{
    wxSize best = MySpinButton::DoGetBestSize();
    best.y = std::max(best.y, GetCharHeight() + 8);
    return best;
}

} // namespace MySpinCtrlHelpers

using MySpinCtrlHelpers::CustomSpinButton;
using MySpinCtrlHelpers::CustomTextCtrl;

MySpinCtrl::MySpinCtrl(wxWindow* parent, wxWindowID id, int8 minimum, int8 maximum, int8 value,
                       const wxPoint& position, const wxSize& size, long)
    : wxPanel(parent, id, position, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      focus(this),
      value(std::clamp(value, minimum, std::max(minimum, maximum))),
      minimum(minimum),
      maximum(maximum)
{
    text = new CustomTextCtrl(this);
    button = new CustomSpinButton(this);
    update_button();
    write_text(this->value);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(button, 0, wxALIGN_CENTER_VERTICAL);
    SetSizerAndFit(row);

    // Bound on the parts themselves, so that their own events stop here:
    // the parent hears of changes through this control's reports only.
    text->Bind(wxEVT_TEXT, &MySpinCtrl::on_text_changed, this);
    text->Bind(wxEVT_KEY_DOWN, &MySpinCtrl::on_text_key, this);
    text->Bind(wxEVT_KILL_FOCUS, &MySpinCtrl::on_text_kill_focus, this);
    button->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) { on_arrow(event, true); });
    button->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) { on_arrow(event, false); });
    button->Bind(wxEVT_SPIN, [](wxSpinEvent&) {});
    // The arrows are for the mouse; the keyboard has Up and Down in the
    // field. GTK's spin button has a text part of its own, which reads what
    // is typed there when it loses the focus and steps towards it one
    // report at a time (to a limit, or for seconds on a wide range): Tab
    // passes it by, and keys that still reach it go to the field.
    using SetCanFocus = void (*)(void*, int);
    static auto set_can_focus =
        reinterpret_cast<SetCanFocus>(Platform::loaded_symbol("gtk_widget_set_can_focus"));
    if (set_can_focus != nullptr && button->GetHandle() != nullptr)
        set_can_focus(button->GetHandle(), 0);
    button->DisableFocusFromKeyboard();
    button->Bind(wxEVT_CHAR, [this](wxKeyEvent& event) { on_button_key(event); });
}

void MySpinCtrl::on_button_key(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_TAB || key == WXK_ESCAPE || key == WXK_RETURN || event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    // Into the field, which filters and reports as for any typing.
    text->SetFocus();
    text->SetInsertionPointEnd();
    if (key >= 32 && key < 127)
        text->WriteText(wxString(wxUniChar(key)));
}

void MySpinCtrl::set_range(int8 new_minimum, int8 new_maximum)
{
    minimum = new_minimum;
    maximum = new_maximum;
    update_button();
    text->InvalidateBestSize();
    InvalidateBestSize();
    Layout();
    if (GetParent() != nullptr)
        GetParent()->Layout();
}

bool MySpinCtrl::set_value(int8 new_value)
{
    if (new_value < minimum || new_value > maximum)
        return false;
    value = new_value;
    update_button();
    write_text(value);
    return true;
}

void MySpinCtrl::show_stored(int8 stored)
{
    if (set_value(stored)) {
        valid = true;
        return;
    }
    write_text(stored);
    valid = false;
    text->SetForegroundColour(*wxRED);
    text->Refresh();
}

bool MySpinCtrl::set_value(const wxString& number)
{
    auto parsed = parse_decimal(utf8_of(number));
    return parsed && set_value(*parsed);
}

void MySpinCtrl::on_text_changed(wxCommandEvent&)
{
    if (updating)
        return;
    auto parsed = parse_decimal(utf8_of(text->GetValue()));
    if (parsed && *parsed >= minimum && *parsed <= maximum) {
        value = *parsed;
        update_button();
        report(true);
    } else {
        report(false);
    }
}

void MySpinCtrl::on_text_key(wxKeyEvent& event)
{
    int key = event.GetKeyCode();
    bool up = key == WXK_UP || key == WXK_NUMPAD_UP;
    bool down = key == WXK_DOWN || key == WXK_NUMPAD_DOWN;
    if ((!up && !down) || event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    auto next = spin_step(value, minimum, maximum, up);
    if (!next) {
        beep();
        return;
    }
    take(*next);
    text->SelectAll();
}

void MySpinCtrl::on_arrow(wxSpinEvent& event, bool up)
{
    auto next = spin_step(value, minimum, maximum, up);
    if (!next) {
        event.Skip();
        return;
    }
    take(*next);
    text->SetFocus();
    text->SelectAll();
}

void MySpinCtrl::on_text_kill_focus(wxFocusEvent& event)
{
    SpinCorrection corrected = correct_spin_text(utf8_of(text->GetValue()), value, minimum, maximum);
    if (corrected.rewrite) {
        beep();
        take(corrected.value);
    }
    event.Skip();
}

void MySpinCtrl::take(int8 new_value)
{
    value = new_value;
    update_button();
    write_text(value);
    report(true);
}

void MySpinCtrl::report(bool now_valid)
{
    valid = now_valid;
    wxWindow* parent = GetParent();
    if (parent == nullptr)
        return;
    if (valid) {
        wxCommandEvent changed(wxEVT_TEXT, GetId());
        changed.SetEventObject(this);
        changed.SetString(text->GetValue());
        parent->GetEventHandler()->ProcessEvent(changed);
    }
    MySpinCtrlChangedEvent event(EVT_MY_SPIN_CTRL_CHANGED, GetId(), valid);
    event.SetEventObject(parent);
    parent->GetEventHandler()->ProcessEvent(event);
}

void MySpinCtrl::write_text(int8 shown)
{
    updating = true;
    // A number shown flagged (show_stored) is plain again.
    if (text->GetForegroundColour() == *wxRED) {
        text->SetForegroundColour(wxNullColour);
        text->Refresh();
    }
    text->ChangeValue(wxString::Format("%lld", static_cast<long long>(shown)));
    updating = false;
}

void MySpinCtrl::update_button()
{
    SpinButtonState state = spin_button_state(value, minimum, maximum);
    button->SetRange(state.minimum, state.maximum);
    button->SetValue(state.position);
}

} // namespace Tev::Gui
