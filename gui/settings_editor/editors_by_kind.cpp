#include "gui/settings_editor/editors_by_kind.h"

#include "foundation/local_strings.h"
#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/settings_editor/core/value_rules.h"
#include "gui/wx_string.h"
#include "tunevo/settingcomp/comp_enum.h"
#include "tunevo/settingcomp/comp_string.h"

#include <wx/sizer.h>
#include <wx/window.h>

#include <sstream>
#include <vector>

namespace PanelSettingsEditor2 {

namespace SC = Tev::Tunevo::SettingComp;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
using Tev::Gui::MyChoice;
using Tev::Gui::MyTextCtrl;

namespace {

// Appends the description's items that the device's minor version knows.
template <typename Desc>
void add_enum_items(MyChoice& choice, const SC::CompBase& component)
{
    const auto* desc = dynamic_cast<const Desc*>(component.get_desc().get_rep());
    if (desc == nullptr)
        return;
    for (const auto* item : items_for_minor(desc->get_items(), component.get_minor_version()))
        choice.add_choice(make_wx_string(item->name), int(item->value));
}

} // namespace

// ---- rows of one list ---------------------------------------------------------

void ChoiceRowEditor::create_controls(wxWindow* parent, wxSizer* sizer)
{
    if (choice != nullptr)
        return;
    create_label(parent, sizer);
    choice = new MyChoice(parent, wxWindow::NewControlId(), wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                          wxDefaultValidator, wxS("choice"));
    fill_items();
    parent->Bind(wxEVT_CHOICE, &ChoiceRowEditor::on_selected, this, choice->GetId());
    parent->Bind(wxEVT_COMMAND_SET_FOCUS, &ChoiceRowEditor::on_focus, this, choice->GetId());
    sizer->Add(choice, 0, wxLEFT | wxRIGHT, 10);
}

void ChoiceRowEditor::set_focus()
{
    if (choice != nullptr)
        choice->SetFocus();
}

bool ChoiceRowEditor::has_focus() { return focus_within({choice}); }

void ChoiceRowEditor::enable(bool enabled)
{
    if (choice != nullptr)
        choice->Enable(enabled);
}

void ChoiceRowEditor::follow_read_only()
{
    if (setting->get_read_only() || (component != nullptr && component->get_read_only()))
        choice->Disable();
}

void ChoiceRowEditor::on_selected(wxCommandEvent& event)
{
    if (choice == nullptr || event.GetId() != choice->GetId()) {
        event.Skip();
        return;
    }
    try {
        take_selection();
        set_status(StrAsc(), false, true);
    } catch (const std::exception&) {
        report_input_error(std::current_exception());
    }
}

void ChoiceRowEditor::on_focus(wxCommandEvent& event)
{
    event.Skip();
    show_own_description();
    owner->on_editor_focus(this);
}

// ---- Boolean ---------------------------------------------------------------------

void BoolEditor::fill_items()
{
    const auto& common = Tev::Gui::common_strings();
    choice->add_choice(make_wx_string(common.get_string(Tev::Gui::common_false)), 0);
    choice->add_choice(make_wx_string(common.get_string(Tev::Gui::common_true)), 1);
}

void BoolEditor::show_value()
{
    if (choice != nullptr)
        choice->select_by_data(component->get_int4() != 0 ? 1 : 0);
}

void BoolEditor::take_selection() { component->set_int4(choice->get_selected_data()); }

// ---- enumerations ----------------------------------------------------------------

void EnumEditor::fill_items()
{
    switch (component->get_component_type()) {
    case SC::type_enum: add_enum_items<SC::CompEnumDesc>(*choice, *component); break;
    case SC::type_enumi2: add_enum_items<SC::CompEnumI2Desc>(*choice, *component); break;
    default: add_enum_items<SC::CompEnumI4Desc>(*choice, *component); break;
    }
}

void EnumEditor::show_value()
{
    if (choice == nullptr)
        return;
    switch (component->get_component_type()) {
    case SC::type_enum: choice->select_by_data(component->get_uint1()); break;
    case SC::type_enumi2: choice->select_by_data(component->get_int2()); break;
    default: choice->select_by_data(component->get_int4()); break;
    }
    follow_read_only();
}

void EnumEditor::take_selection()
{
    const int value = choice->get_selected_data();
    switch (component->get_component_type()) {
    case SC::type_enum: component->set_uint1(uint1(value)); break;
    case SC::type_enumi2: component->set_int2(int2(value)); break;
    default: component->set_int4(value); break;
    }
}

// ---- choices -----------------------------------------------------------------------

void ChoiceEditor::fill_items()
{
    const auto* desc = dynamic_cast<const SC::ChoiceCompDesc*>(component->get_desc().get_rep());
    if (desc == nullptr)
        return;
    for (const auto& item : desc->get_items())
        if (item.min_minor <= component->get_minor_version())
            choice->add_choice(make_wx_string(item.name));
}

void ChoiceEditor::show_value()
{
    if (choice == nullptr)
        return;
    std::ostringstream out;
    component->format(out, true);
    std::vector<StrAsc> names;
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        names.push_back(make_str_asc(choice->GetString(i)));
    const auto* desc = dynamic_cast<const SC::ChoiceCompDesc*>(component->get_desc().get_rep());
    const StrAsc value(out.str().c_str());
    const ChoicePlacement place = place_choice_value(names, value, desc != nullptr && desc->get_accept_current_value());
    if (place.append) {
        choice->add_choice(make_wx_string(value));
        choice->SetSelection(int(choice->GetCount()) - 1);
    } else if (place.index >= 0) {
        choice->SetSelection(place.index);
    }
    follow_read_only();
}

void ChoiceEditor::take_selection()
{
    std::istringstream in(make_str_asc(choice->GetStringSelection()).c_str());
    component->read_formatted(in, true);
}

// ---- floating point ------------------------------------------------------------------

void FloatEditor::create_controls(wxWindow* parent, wxSizer* sizer)
{
    if (text != nullptr)
        return;
    create_label(parent, sizer);
    const bool read_only = setting->get_read_only() || component->get_read_only();
    text = new MyTextCtrl(parent, wxWindow::NewControlId(), wxString(), wxDefaultPosition, wxDefaultSize,
                          read_only ? wxTE_READONLY : 0, wxDefaultValidator, wxS("text"));
    if (!read_only)
        text->set_char_filter(wxS("0123456789eE-+.,"), MyTextCtrl::FilterMode::include);
    parent->Bind(wxEVT_TEXT, &FloatEditor::on_text, this, text->GetId());
    parent->Bind(wxEVT_COMMAND_SET_FOCUS, &FloatEditor::on_focus, this, text->GetId());
    sizer->Add(text, 0, wxLEFT | wxRIGHT, 10);
}

void FloatEditor::show_value()
{
    if (text == nullptr)
        return;
    filling = true;
    text->ChangeValue(make_wx_string(
        float_text(component->get_double(), component->get_digits(), Tev::get_language_locale(-1))));
    filling = false;
}

void FloatEditor::set_focus()
{
    if (text != nullptr)
        text->SetFocus();
}

bool FloatEditor::has_focus() { return focus_within({text}); }

void FloatEditor::enable(bool enabled)
{
    if (text != nullptr)
        text->Enable(enabled);
}

void FloatEditor::on_text(wxCommandEvent& event)
{
    if (text == nullptr || event.GetId() != text->GetId()) {
        event.Skip();
        return;
    }
    if (filling)
        return;
    try {
        component->set_double(read_float_text(make_str_asc(text->GetValue()), Tev::get_language_locale(-1)));
        set_status(StrAsc(), false, true);
    } catch (const std::exception&) {
        report_input_error(std::current_exception());
    }
}

void FloatEditor::on_focus(wxCommandEvent& event)
{
    event.Skip();
    show_own_description();
    owner->on_editor_focus(this);
}

} // namespace PanelSettingsEditor2
