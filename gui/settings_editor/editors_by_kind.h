// The rows of Boolean values, enumerations, choices, whole and floating-point
// numbers, IP addresses and time stamps. Each keeps the controls it made
// (children of the page) and hands the user's selection or text to its
// component.
#pragma once

#include "gui/settings_editor/comp_editor_base.h"

class wxDateEvent;
class wxDatePickerCtrl;

namespace Tev::Gui {
class MyChoice;
class MyIp6AddressCtrl;
class MyIpAddressCtrl;
class MyIpAnyAddressCtrl;
class MySpinCtrl;
class MyTextCtrl;
class TimeInputControl;
}

namespace PanelSettingsEditor2 {

// The common shape of the rows made of one drop-down list.
class ChoiceRowEditor : public CompEditorBase {
public:
    using CompEditorBase::CompEditorBase;
    void forget_controls() override { choice = nullptr; }
    void create_controls(wxWindow* parent, wxSizer* sizer) override;
    void set_focus() override;
    bool has_focus() override;
    void enable(bool enabled) override;
    Tev::Gui::MyChoice* get_choice() const { return choice; }

protected:
    virtual void fill_items() = 0;
    virtual void take_selection() = 0;
    // Disables the list of a read-only setting or component.
    void follow_read_only();

    Tev::Gui::MyChoice* choice = nullptr;

private:
    void on_selected(wxCommandEvent& event);
};

class BoolEditor : public ChoiceRowEditor {
public:
    using ChoiceRowEditor::ChoiceRowEditor;
    void show_value() override;

protected:
    void fill_items() override;
    void take_selection() override;
};

class EnumEditor : public ChoiceRowEditor {
public:
    using ChoiceRowEditor::ChoiceRowEditor;
    void show_value() override;

protected:
    void fill_items() override;
    void take_selection() override;
};

class ChoiceEditor : public ChoiceRowEditor {
public:
    using ChoiceRowEditor::ChoiceRowEditor;
    void show_value() override;

protected:
    void fill_items() override;
    void take_selection() override;
};

// A number typed in the user's own locale (its decimal comma included).
class FloatEditor : public CompEditorBase {
public:
    using CompEditorBase::CompEditorBase;
    void forget_controls() override { text = nullptr; }
    void create_controls(wxWindow* parent, wxSizer* sizer) override;
    void show_value() override;
    void set_focus() override;
    bool has_focus() override;
    void enable(bool enabled) override;
    Tev::Gui::MyTextCtrl* get_text() const { return text; }

private:
    void on_text(wxCommandEvent& event);

    Tev::Gui::MyTextCtrl* text = nullptr;
};

// Whole numbers and bit fields on the 64-bit spin control, so that an
// unsigned 32-bit value above 2147483647 shows and takes its own number. A
// read-only one shows its number in a read-only field instead (no spin to
// turn, no text to type).
class IntegerEditor : public CompEditorBase {
public:
    using CompEditorBase::CompEditorBase;
    void forget_controls() override
    {
        spin = nullptr;
        shown = nullptr;
    }
    void create_controls(wxWindow* parent, wxSizer* sizer) override;
    void show_value() override;
    void set_focus() override;
    bool has_focus() override;
    void enable(bool enabled) override;
    // A value from the device outside the row's range is shown as it is,
    // and the row is off until the device sends one inside: the field would
    // otherwise move it to the nearer limit when it loses the focus, a
    // change the user never made.
    bool is_enabled() override { return !unfit && CompEditorBase::is_enabled(); }
    // Null for a read-only row, whose field is get_shown().
    Tev::Gui::MySpinCtrl* get_spin() const { return spin; }
    Tev::Gui::MyTextCtrl* get_shown() const { return shown; }

private:
    void on_text(wxCommandEvent& event);
    // A text that is no number in the range is refused; the setting keeps
    // its value.
    void on_spin_changed(wxCommandEvent& event);
    // The component's value, and storing one, at the component's own width.
    int8 component_value() const;
    void store(int8 value);

    Tev::Gui::MySpinCtrl* spin = nullptr;
    Tev::Gui::MyTextCtrl* shown = nullptr;
    bool unfit = false;
};

// The rows of one address text field: IPv4, IPv6 or either.
template <typename Control>
class AddressRowEditor : public CompEditorBase {
public:
    using CompEditorBase::CompEditorBase;
    void forget_controls() override { text = nullptr; }
    void create_controls(wxWindow* parent, wxSizer* sizer) override;
    void show_value() override;
    void set_focus() override;
    bool has_focus() override;
    void enable(bool enabled) override;
    Control* get_text() const { return text; }

protected:
    // Hands the field's text to the component; throws what the row shows.
    virtual void take_text() = 0;

    Control* text = nullptr;

private:
    void on_text(wxCommandEvent& event);
};

class IpAddrEditor : public AddressRowEditor<Tev::Gui::MyIpAddressCtrl> {
public:
    using AddressRowEditor::AddressRowEditor;

protected:
    void take_text() override;
};

class IpAddr6Editor : public AddressRowEditor<Tev::Gui::MyIp6AddressCtrl> {
public:
    using AddressRowEditor::AddressRowEditor;

protected:
    void take_text() override;
};

class IpAddrAnyEditor : public AddressRowEditor<Tev::Gui::MyIpAnyAddressCtrl> {
public:
    using AddressRowEditor::AddressRowEditor;

protected:
    void take_text() override;
};

// A date picker and a time-of-day field: each changes its own half of the
// stamp and keeps the other.
class TimeStampEditor : public CompEditorBase {
public:
    using CompEditorBase::CompEditorBase;
    void forget_controls() override
    {
        date = nullptr;
        time = nullptr;
    }
    void create_controls(wxWindow* parent, wxSizer* sizer) override;
    void show_value() override;
    void set_focus() override;
    bool has_focus() override;
    void enable(bool enabled) override;
    wxDatePickerCtrl* get_date_picker() const { return date; }
    Tev::Gui::TimeInputControl* get_time_control() const { return time; }

private:
    void on_date(wxDateEvent& event);
    void on_time(wxCommandEvent& event);
    void on_time_focus(wxCommandEvent& event);
    void on_picker_focus(wxFocusEvent& event);
    void store(int8 stamp);

    wxDatePickerCtrl* date = nullptr;
    Tev::Gui::TimeInputControl* time = nullptr;
};

} // namespace PanelSettingsEditor2
