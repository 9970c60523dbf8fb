// MySpinCtrl, the integer field with up and down arrows that the settings
// editor, the main frame and the dialogs use for every whole number: a text
// part that takes only a sign and digits, and a spin button beside it.
//
// The value always lies in the range (64-bit, so that unsigned 32-bit
// settings show their own numbers); the text may show something else while
// the user types. Every change of the text reports to the parent a
// MySpinCtrlChangedEvent saying whether the text is a number in the range,
// and before it, when it is, a wxEVT_TEXT with the control's id. Up and Down
// in the text and the button's arrows step the value and beep at the
// limits. When the text loses the focus it is corrected: a number outside
// the range gives the nearer limit, anything else (empty included) the value
// it had; a corrected text beeps and reports its change. Focus comes
// to the parent as one control's (FocusWithin).
#pragma once

#include "foundation/int_types.h"
#include "gui/controls.h"

#include <wx/panel.h>

namespace Tev::Gui {

class MySpinCtrl;

class MySpinCtrlChangedEvent : public wxCommandEvent {
public:
    MySpinCtrlChangedEvent(wxEventType type, int id, bool valid);
    wxEvent* Clone() const override { return new MySpinCtrlChangedEvent(*this); }

    // Whether the text is a number inside the range.
    bool get_valid() const { return valid; }

private:
    bool valid;
};

wxDECLARE_EVENT(EVT_MY_SPIN_CTRL_CHANGED, MySpinCtrlChangedEvent);

namespace MySpinCtrlHelpers {

// The text part: id 2, as wide as the longer of the limits in decimal with
// two digits to spare.
class CustomTextCtrl : public MyTextCtrl {
public:
    explicit CustomTextCtrl(MySpinCtrl* spin);
    MySpinCtrl* get_spin() const { return spin; }

protected:
    wxSize DoGetBestSize() const override;

private:
    MySpinCtrl* spin;
};

// The button part: id 1, vertical, one text line and 8 pixels high.
class CustomSpinButton : public MySpinButton {
public:
    explicit CustomSpinButton(MySpinCtrl* spin);

protected:
    wxSize DoGetBestSize() const override;
};

} // namespace MySpinCtrlHelpers

class MySpinCtrl : public wxPanel {
public:
    // An initial value outside the range is taken as the nearer limit. style
    // is accepted for callers that ask for arrow keys: they always work.
    MySpinCtrl(wxWindow* parent, wxWindowID id, int8 minimum, int8 maximum, int8 value,
               const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);

    // Keeps the value, whatever the new range says.
    void set_range(int8 minimum, int8 maximum);
    // False, and nothing changes, for a value outside the range; otherwise
    // shows it. Neither reports an event.
    bool set_value(int8 value);
    // The text as a whole decimal number; false when it is none.
    bool set_value(const wxString& text);
    // A stored value the range may refuse (a device's setting beyond the
    // control's limits): inside the range it is set; outside, its number is
    // shown in red and the control is invalid, the value kept, until the
    // user or a later value changes it.
    void show_stored(int8 stored);

    int8 get_value() const { return value; }
    int8 get_min() const { return minimum; }
    int8 get_max() const { return maximum; }
    // Whether the last change of the text gave a number inside the range.
    bool is_valid() const { return valid; }

    MySpinCtrlHelpers::CustomTextCtrl* get_text() const { return text; }
    MySpinCtrlHelpers::CustomSpinButton* get_button() const { return button; }

private:
    void on_text_changed(wxCommandEvent& event);
    void on_text_key(wxKeyEvent& event);
    void on_text_kill_focus(wxFocusEvent& event);
    void on_arrow(wxSpinEvent& event, bool up);
    void on_button_key(wxKeyEvent& event);
    // Takes a value in the range from the text or a step and tells the parent.
    void take(int8 new_value);
    void report(bool now_valid);
    void write_text(int8 shown);
    void update_button();

    FocusWithin focus;
    MySpinCtrlHelpers::CustomTextCtrl* text = nullptr;
    MySpinCtrlHelpers::CustomSpinButton* button = nullptr;
    int8 value;
    int8 minimum;
    int8 maximum;
    bool updating = false;
    bool valid = true;
};

} // namespace Tev::Gui
