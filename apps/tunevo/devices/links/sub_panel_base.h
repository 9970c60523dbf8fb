// DevYv::SubPanelBase: a page of the network links' deployment notebook.
// It builds its controls in its constructor; load_controls fills them from
// the settings (the page's loading flag set, so the events that filling
// raises write nothing); every edit writes the setting and tells the
// notebook, which checks every page again.
#pragma once

#include "apps/tunevo/devices/links/core/link_texts.h"

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/settings/setting.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <wx/panel.h>

namespace Tev::Gui {
class MyChoice;
class MySpinCtrl;
} // namespace Tev::Gui

namespace DevYv {

class Deployment;
class YvBase;

class SubPanelBase : public wxPanel {
public:
    using setting_handle = Tev::SharedPtr<Tev::Tunevo::Setting>;

    explicit SubPanelBase(Deployment* deployment);

    virtual void load_controls() = 0;
    virtual wxString get_title() = 0;
    // Appends the page's problems (plain text) and applies its enable rules.
    virtual void check_settings(SubPanelBase* changed, std::vector<StrAsc>& messages);
    // Shows what the last status poll read.
    virtual void update_status() {}
    // A handler that throws is reported by the notebook.
    bool ProcessEvent(wxEvent& event) override;

    setting_handle get_setting(uint4 key);
    void set_help(const StrAsc& text, bool is_file);
    // The description of the setting's first component, when there is one.
    void show_setting_help(const setting_handle& setting);

    Deployment* get_deployment() const { return deployment; }
    // A shared page's text as the panel it is on shows it.
    wxString page_text(SharedPage page, uint4 id) const;

protected:
    Deployment* deployment;
    YvBase* device;
};

// A row of a page's grid: its control's id, the text id of its label, the
// key of the setting it edits and, once loaded, that setting (null when
// the device has none).
struct SettingRow {
    int id;
    uint4 label;
    uint4 key;
    wxWindow* control = nullptr;
    SubPanelBase::setting_handle setting;
};

// The setting's first component as the page shows it; empty without one.
wxString shown_text(const SubPanelBase::setting_handle& setting);

// The row of the control id, or null.
SettingRow* find_row(std::vector<SettingRow>& rows, int id);
// Looks up each row's setting on the page and shows it in the row's control:
// a choice with the options of the minor version, a spin with its number, a
// text field with its text. A row without a setting keeps its control as it is.
void load_rows(SubPanelBase& page, std::vector<SettingRow>& rows, uint1 minor);
// Enables each named row's control when its rule allows and it has a setting.
void enable_rows(std::vector<SettingRow>& rows, std::initializer_list<std::pair<int, bool>> rules);
// Enables or disables each window of the ids found under the panel; ids
// without a window are skipped.
void enable_windows(wxWindow& panel, bool enable, std::initializer_list<int> ids);

// Fills the choice from the component's options that the minor version
// offers (only while the choice is empty) and selects its value.
void load_choice_for_minor(Tev::Gui::MyChoice& choice, const Tev::Tunevo::Setting& setting, uint1 minor);
// The YV5xx pages' name for load_choice_for_minor.
void fill_choice_for_minor(Tev::Gui::MyChoice& choice, const Tev::Tunevo::Setting& setting, uint1 minor);
// The YV310 panel's name for load_choice_for_minor.
void fill_choice_from_setting(Tev::Gui::MyChoice& choice, const Tev::Tunevo::Setting& setting, uint1 minor);
// Stores the choice's selected item into the setting's first component (an
// enumeration's value, a choice list's item); nothing without a selection.
void set_setting_from_choice(Tev::Tunevo::Setting& setting, const Tev::Gui::MyChoice& choice);

// The first component's plain value text (an enumeration's or a choice's
// name); empty without a setting.
std::string setting_value(const SubPanelBase::setting_handle& setting);
// The first component's integer value; 0 without a setting.
int8 setting_number(const SubPanelBase::setting_handle& setting);
// The value a page writes for a control: the reason when the setting's
// first component refuses it (the setting keeps its value), else empty.
// A spin writes its value, a choice its item, a text field its text as the
// user reads it.
StrAsc store_spin(const Tev::Gui::MySpinCtrl& spin, Tev::Tunevo::Setting& setting);
StrAsc store_choice_checked(const Tev::Gui::MyChoice& choice, Tev::Tunevo::Setting& setting);
StrAsc store_text(const StrAsc& text, Tev::Tunevo::Setting& setting);

} // namespace DevYv
