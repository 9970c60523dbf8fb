#include "gui/settings_editor/comp_editor_base.h"

#include "gui/modal.h"
#include "gui/settings_editor/core/editor_texts.h"
#include "gui/wx_string.h"
#include "tunevo/settings/setting_desc.h"

#include <wx/dialog.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <sstream>

namespace PanelSettingsEditor2 {

using Tev::Gui::make_wx_string;

CompEditorBase::CompEditorBase(SettingsEditorBase* owner_, const setting_handle& setting_,
                               const component_handle& component_, int4 position_)
    : owner(owner_), setting(setting_), component(component_), position(position_)
{
}

CompEditorBase::~CompEditorBase() = default;

StrAsc CompEditorBase::get_name() const
{
    if (component != nullptr)
        return component->get_name();
    return setting->get_desc().get_name();
}

bool CompEditorBase::is_enabled()
{
    return enable_expression.is_enabled(component != nullptr ? component->get_enable_expr()
                                                             : setting->get_desc().get_enable_expr());
}

void CompEditorBase::set_objects(const setting_handle& new_setting, const component_handle& new_component)
{
    setting = new_setting;
    component = new_component;
}

void CompEditorBase::create_label(wxWindow* parent, wxSizer* sizer)
{
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    label = new wxStaticText(parent, wxID_ANY, make_wx_string(get_name()), wxDefaultPosition, wxDefaultSize, 0,
                             wxS("staticText"));
    status = new wxStaticText(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                              wxS("staticText"));
    line->Add(label, 0);
    line->AddSpacer(10);
    line->Add(status, 1);
    sizer->AddSpacer(10);
    sizer->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
}

void CompEditorBase::set_status(const StrAsc& text, bool is_error, bool changed)
{
    // An edit back to the device's own value is no change.
    bool unmarked = false;
    if (changed && !is_error) {
        auto manager = owner->get_manager();
        unmarked = manager != nullptr && manager->unmark_device_value(*setting);
    }
    const bool unsaved = setting->get_has_changed();
    const bool error_changed = error != is_error;
    error = is_error;
    if (status != nullptr) {
        status->SetForegroundColour(is_error ? wxColour(255, 0, 0)
                                             : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        status->SetLabel(make_wx_string(row_status_text(text, is_error, unsaved)));
    }
    if (changed)
        owner->set_polling_enabled(false);
    // A refusal turns Apply off, and the next good entry back on, even in
    // a row whose setting holds no change of its own.
    if (unsaved || error_changed || unmarked)
        owner->on_value_changed(this);
}

void CompEditorBase::show_own_description()
{
    StrAsc text;
    bool is_file = false;
    if (component != nullptr) {
        text = component->get_description();
        is_file = component->get_description_is_file();
    } else if (setting->get_desc().get_components().size() > 0) {
        text = setting->get_desc().get_component_description(0u);
        is_file = setting->get_desc().get_component_description_is_file(0u);
    }
    // A row the device leaves undescribed still has a page of its own: the
    // previous row's would otherwise stay, as if it were this one's.
    if (text.length() == 0) {
        text = undescribed_row_help(get_name(), component_limits());
        is_file = false;
    }
    owner->show_description(text, is_file);
}

void CompEditorBase::report_input_error(const std::exception_ptr& failure, bool range_errors, const StrAsc& limits)
{
    set_status(input_error_text(failure, get_name(), range_errors, limits.length() != 0 ? limits : component_limits()),
               true, true);
}

StrAsc CompEditorBase::component_limits() const
{
    if (component == nullptr || component->get_desc() == nullptr || !component->get_desc()->has_max_min())
        return StrAsc();
    std::ostringstream minimum, maximum;
    component->format_min(minimum);
    component->format_max(maximum);
    return limits_text(StrAsc(minimum.str().c_str()), StrAsc(maximum.str().c_str()));
}

void CompEditorBase::look_read_only(wxTextCtrl& field)
{
    field.SetEditable(false);
    field.SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

bool CompEditorBase::focus_within(std::initializer_list<const wxWindow*> controls)
{
    for (const wxWindow* focused = wxWindow::FindFocus(); focused != nullptr; focused = focused->GetParent())
        for (const wxWindow* control : controls)
            if (control != nullptr && control == focused)
                return true;
    return false;
}

bool CompEditorBase::comes_from(const wxEvent& event, std::initializer_list<const wxWindow*> controls)
{
    for (const wxWindow* control : controls)
        if (control != nullptr && event.GetId() == control->GetId())
            return true;
    return false;
}

void CompEditorBase::on_focus(wxCommandEvent& event)
{
    event.Skip();
    show_own_description();
    owner->on_editor_focus(this);
}

int CompEditorBase::show_modal(wxDialog& dialog)
{
    const bool was_polling = owner->set_polling_enabled(false);
    int result;
    {
        dialog.CentreOnParent(wxBOTH);
        result = Tev::Gui::show_modal(dialog);
    }
    owner->set_polling_enabled(was_polling);
    return result;
}

} // namespace PanelSettingsEditor2
