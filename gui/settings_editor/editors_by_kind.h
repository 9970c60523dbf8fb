// The rows of Boolean values, enumerations, choices and floating-point
// numbers. Each keeps the control it made (a child of the page) and hands the
// user's selection or text to its component.
#pragma once

#include "gui/settings_editor/comp_editor_base.h"

namespace Tev::Gui {
class MyChoice;
class MyTextCtrl;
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
    void on_focus(wxCommandEvent& event);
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
    void on_focus(wxCommandEvent& event);

    bool filling = false;
    Tev::Gui::MyTextCtrl* text = nullptr;
};

} // namespace PanelSettingsEditor2
