/*
 * Moves values between a device's settings and the controls of a notebook page, and passes the
 * page's errors and help on to its Deployment. load_rows looks up each row's setting by key, keeps
 * the handle in the row and fills the control; enable_rows reads those handles, so it belongs
 * after load_rows. In the other direction the store functions write a control's value into the
 * setting and turn an exception into a reason text, where an empty text means nothing was refused.
 */
#include "apps/tunevo/devices/links/sub_panel_base.h"

#include "apps/tunevo/devices/links/core/link_rules.h"
#include "apps/tunevo/devices/links/core/port_rules.h"
#include "apps/tunevo/devices/links/deployment.h"
#include "apps/tunevo/devices/links/yv_base.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"

#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <stdexcept>

namespace DevYv {

// The page is a child window of the deployment's notebook and keeps plain pointers to the
// deployment and its device, so both must outlive it.
SubPanelBase::SubPanelBase(Deployment* deployment)
    : wxPanel(deployment->get_notebook(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              wxS("panel")),
      deployment(deployment), device(&deployment->get_device())
{
}

void SubPanelBase::check_settings(SubPanelBase*, std::vector<StrAsc>&) {}

bool SubPanelBase::ProcessEvent(wxEvent& event)
{
    try {
        return wxPanel::ProcessEvent(event);
    } catch (const std::exception& error) {
        // An exception thrown by a handler stops here instead of leaving through the wxWidgets
        // event loop. Returning true marks the event as handled, so it is not offered to other
        // handlers.
        deployment->report_page_error(error);
        return true;
    }
}

SubPanelBase::setting_handle SubPanelBase::get_setting(uint4 key) { return device->get_setting(key); }

void SubPanelBase::set_help(const StrAsc& text, bool is_file) { deployment->set_help(text, is_file); }

void SubPanelBase::show_setting_help(const setting_handle& setting)
{
    if (!setting || setting->size() == 0)
        return;
    set_help(setting->get_component_description(0u), setting->get_component_description_is_file(0u));
}

SettingRow* find_row(std::vector<SettingRow>& rows, int id)
{
    for (SettingRow& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

void load_rows(SubPanelBase& page, std::vector<SettingRow>& rows, uint1 minor)
{
    for (SettingRow& row : rows) {
        row.setting = page.get_setting(row.key);
        // The handle stays null for a key the device does not know, and enable_rows later turns
        // that row off.
        if (!row.setting)
            continue;
        // The control's real type decides how it is filled. The text field uses ChangeValue, which
        // raises no text event, unlike SetValue.
        if (auto* choice = dynamic_cast<Tev::Gui::MyChoice*>(row.control))
            load_choice_for_minor(*choice, *row.setting, minor);
        else if (auto* spin = dynamic_cast<Tev::Gui::MySpinCtrl*>(row.control))
            spin->show_stored(setting_number(row.setting));
        else if (auto* text = dynamic_cast<wxTextCtrl*>(row.control))
            text->ChangeValue(Tev::Gui::make_wx_string(typed_text(*row.setting)));
    }
}

void enable_rows(std::vector<SettingRow>& rows, std::initializer_list<std::pair<int, bool>> rules)
{
    for (auto [id, on] : rules) {
        SettingRow* row = find_row(rows, id);
        row->control->Enable(on && row->setting);
    }
}

void enable_windows(wxWindow& panel, bool enable, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (wxWindow* window = panel.FindWindow(id))
            window->Enable(enable);
}

void load_choice_for_minor(Tev::Gui::MyChoice& choice, const Tev::Tunevo::Setting& setting, uint1 minor)
{
    if (setting.size() == 0)
        return;
    const ChoiceOptions found = choice_options(*setting.get_component(0), minor);
    if (found.kind == ChoiceOptions::other)
        return;
    // Filled once: later loads only select.
    if (choice.GetCount() == 0)
        for (const auto& option : found.options)
            choice.add_choice(Tev::Gui::make_wx_string(option.name), option.data);
    // The selection of an earlier load is dropped before the stored value is looked up.
    choice.SetSelection(wxNOT_FOUND);
    choice.select_by_data(found.selected);
}

void fill_choice_for_minor(Tev::Gui::MyChoice& choice, const Tev::Tunevo::Setting& setting, uint1 minor)
{
    load_choice_for_minor(choice, setting, minor);
}

void fill_choice_from_setting(Tev::Gui::MyChoice& choice, const Tev::Tunevo::Setting& setting, uint1 minor)
{
    load_choice_for_minor(choice, setting, minor);
}

void set_setting_from_choice(Tev::Tunevo::Setting& setting, const Tev::Gui::MyChoice& choice)
{
    const int data = choice.get_selected_data();
    if (data < 0 || setting.size() == 0)
        return;
    // Just the kind matters here, so the options are asked for with 255, the highest minor version
    // a uint1 can hold.
    const ChoiceOptions found = choice_options(*setting.get_component(0), 255);
    if (found.kind == ChoiceOptions::choice_list) {
        // The item's index: the component takes that item's value.
        setting.get_component(0)->set_int4(data);
        return;
    }
    setting.set_comp_value(int4(data), 0);
}

std::string setting_value(const SubPanelBase::setting_handle& setting) { return rule_text(setting.get_rep()); }

int8 setting_number(const SubPanelBase::setting_handle& setting)
{
    if (!setting || setting->size() == 0)
        return 0;
    // The unsigned value is widened to 64 bits, so 4294967295 stays positive instead of becoming
    // -1.
    return int8(setting->get_component(0)->get_uint4());
}

namespace {

// Runs the write and gives back the exception's text, or an empty text when nothing was thrown.
template <typename Write>
StrAsc refusal_of(Write write)
{
    try {
        write();
    } catch (const std::exception& error) {
        // An empty reason would read as a value taken.
        const StrAsc reason(error.what());
        return reason.length() != 0 ? reason : StrAsc("refused");
    }
    return StrAsc();
}

} // namespace

StrAsc store_spin(const Tev::Gui::MySpinCtrl& spin, Tev::Tunevo::Setting& setting)
{
    return refusal_of([&] {
        const int8 value = spin.get_value();
        if (setting.size() == 0)
            return;
        // Checked before the cast, which would wrap: 4294967296 would be stored as 0 and -1 as
        // 4294967295. The exception becomes the reason that refusal_of returns.
        if (value < 0 || value > int8(0xFFFFFFFF))
            throw std::out_of_range("value out of range");
        setting.get_component(0)->set_uint4(uint4(value));
    });
}

StrAsc store_choice_checked(const Tev::Gui::MyChoice& choice, Tev::Tunevo::Setting& setting)
{
    return refusal_of([&] { set_setting_from_choice(setting, choice); });
}

StrAsc store_text(const StrAsc& text, Tev::Tunevo::Setting& setting)
{
    return refusal_of([&] {
        write_typed_text(setting, text);
    });
}

wxString shown_text(const SubPanelBase::setting_handle& setting)
{
    if (!setting || setting->size() == 0)
        return wxString();
    Tev::StrAsc value;
    setting->format_component(value, 0);
    return Tev::Gui::make_wx_string(value);
}

wxString SubPanelBase::page_text(SharedPage page, uint4 id) const
{
    return Tev::Gui::make_wx_string(shared_page_text(page, id, deployment->is_yv5xx_panel()));
}

} // namespace DevYv
