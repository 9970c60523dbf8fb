// The rows made of text fields and buttons: plain text (also every read-only
// row and the text of a whole setting), Wi-Fi network names, and TLS keys and
// certificates loaded from files.
#pragma once

#include "gui/settings_editor/comp_editor_base.h"

namespace Tev::Gui {
class MyButton;
class MyTextCtrl;
}

namespace PanelSettingsEditor2 {

class StringEditor : public CompEditorBase {
public:
    using CompEditorBase::CompEditorBase;
    void forget_controls() override;
    void create_controls(wxWindow* parent, wxSizer* sizer) override;
    void show_value() override;
    void set_focus() override;
    bool has_focus() override;
    void enable(bool enabled) override;
    Tev::Gui::MyTextCtrl* get_text() const { return text; }
    Tev::Gui::MyTextCtrl* get_confirm() const { return confirm; }

private:
    void on_text(wxCommandEvent& event);
    // The field refused typed or pasted text beyond the setting's length.
    void on_too_long(wxCommandEvent& event);
    void on_browse(wxCommandEvent& event);
    void take_text();

    Tev::Gui::MyTextCtrl* text = nullptr;
    Tev::Gui::MyTextCtrl* confirm = nullptr;
    Tev::Gui::MyButton* browse = nullptr;
    bool multi_line = false;
    uint4 max_length = 0;
};

class SsidEditor : public CompEditorBase {
public:
    using CompEditorBase::CompEditorBase;
    void forget_controls() override;
    void create_controls(wxWindow* parent, wxSizer* sizer) override;
    void show_value() override;
    void set_focus() override;
    bool has_focus() override;
    void enable(bool enabled) override;
    Tev::Gui::MyTextCtrl* get_text() const { return text; }
    Tev::Gui::MyButton* get_pick() const { return pick; }
    // The "..." button's work: the network picker; OK puts the chosen name
    // into the field.
    void pick_network();

private:
    void on_text(wxCommandEvent& event);
    void on_pick(wxCommandEvent& event);

    Tev::Gui::MyTextCtrl* text = nullptr;
    Tev::Gui::MyButton* pick = nullptr;
};

// A key or certificate: the component holds the file's bytes until Apply;
// the row shows only their size or the chosen file's path.
class TlsEditor : public CompEditorBase {
public:
    TlsEditor(SettingsEditorBase* owner, const setting_handle& setting, const component_handle& component,
              int4 position, bool certificate);
    void forget_controls() override;
    void create_controls(wxWindow* parent, wxSizer* sizer) override;
    void show_value() override;
    void set_focus() override;
    bool has_focus() override;
    void enable(bool enabled) override;
    Tev::Gui::MyButton* get_set_button() const { return set_button; }
    Tev::Gui::MyButton* get_clear_button() const { return clear_button; }
    // Loads the file as the Set button does after its file dialog.
    void load_file(const StrAsc& path);

private:
    void on_set(wxCommandEvent& event);
    void on_clear(wxCommandEvent& event);

    bool certificate;
    Tev::Gui::MyButton* set_button = nullptr;
    Tev::Gui::MyButton* clear_button = nullptr;
};

class TlsKeyEditor : public TlsEditor {
public:
    TlsKeyEditor(SettingsEditorBase* owner, const setting_handle& setting, const component_handle& component,
                 int4 position)
        : TlsEditor(owner, setting, component, position, false)
    {
    }
};

class TlsCertificateEditor : public TlsEditor {
public:
    TlsCertificateEditor(SettingsEditorBase* owner, const setting_handle& setting,
                         const component_handle& component, int4 position)
        : TlsEditor(owner, setting, component, position, true)
    {
    }
};

} // namespace PanelSettingsEditor2
