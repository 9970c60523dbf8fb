#include "apps/tunevo/logger/file_control_dialogs.h"

#include "gui/core/common_texts.h"
#include "gui/modal.h"
#include "gui/progress_view.h"
#include "gui/wx_string.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/gauge.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace PanelFileControlHelpers;
using Tev::Gui::make_wx_string;

namespace {

wxString fc_wx(uint4 id) { return make_wx_string(file_control_strings().get_string(id)); }
wxString common_wx(uint4 id) { return make_wx_string(Tev::Gui::common_strings().get_string(id)); }

// The Ok and Cancel row of the option dialogs.
wxSizer* ok_cancel_row(wxWindow* parent)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(parent, wxID_OK, common_wx(Tev::Gui::common_ok));
    ok->SetDefault();
    row->Add(ok, 0, wxRIGHT, 10);
    row->Add(new wxButton(parent, wxID_CANCEL, common_wx(Tev::Gui::common_cancel)), 0);
    return row;
}

} // namespace

DlgFileControl::DlgFileControl(wxWindow* parent, const StrUni& device_name, const operation_list& operations)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      queue(device_name, operations, this)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    log = new wxTextCtrl(this, id_log, wxString(), wxDefaultPosition, wxDefaultSize,
                         wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    log->SetMinSize(wxSize(560, 160));
    top->Add(log, 1, wxEXPAND | wxALL, 10);
    gauge = new wxGauge(this, id_gauge, 100);
    top->Add(gauge, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    button = new wxButton(this, wxID_CANCEL, common_wx(Tev::Gui::common_cancel));
    top->Add(button, 0, wxALIGN_CENTRE | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    SetEscapeId(wxID_CANCEL);
    progress.set_done(0, 100);
    progress.set_listener([this](const Tev::Gui::ProgressModel& model) {
        Tev::Gui::draw_progress_gauge(gauge, model);
        if (model.has_ended())
            button->SetLabel(common_wx(Tev::Gui::common_ok));
    });
    Bind(wxEVT_BUTTON, &DlgFileControl::on_button, this, wxID_CANCEL);
}

// The button closes the dialog in either label; while the list runs that
// is its cancel, which abandons the rest.
void DlgFileControl::on_button(wxCommandEvent& event)
{
    progress.request_cancel();
    event.Skip();
}

int DlgFileControl::run(wxWindow* parent, const StrUni& device_name, const operation_list& operations)
{
    if (operations.empty())
        return wxID_CANCEL;
    DlgFileControl dialog(parent, device_name, operations);
    dialog.CentreOnParent();
    dialog.queue.start_next();
    return Tev::Gui::show_modal(dialog);
}

void DlgFileControl::show_queue(const StrAsc& text, uint4 range, uint4 value, bool ended)
{
    log->ChangeValue(make_wx_string(text));
    log->ShowPosition(log->GetLastPosition());
    progress.set_done(value, range);
    if (ended)
        progress.finish(queue.has_failed() ? Tev::Gui::ProgressEnd::failed : Tev::Gui::ProgressEnd::succeeded);
}

DlgConfirmOverwrite::DlgConfirmOverwrite(wxWindow* parent, const files_type& existing, const StrAsc& destination)
    : wxDialog(parent, wxID_ANY, fc_wx(fc_overwrite_title), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      flags(existing.size(), true)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, make_wx_string(fc_text(fc_overwrite_question, {destination.c_str()}))),
             0, wxLEFT | wxRIGHT | wxTOP | wxBOTTOM, 10);
    list = new wxCheckListBox(this, id_list);
    list->SetMinSize(wxSize(400, 300));
    for (const file_type& file : existing) {
        unsigned item = list->Append(make_wx_string(name_on_drive(file.name)));
        list->Check(item, true);
    }
    top->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    auto* proceed = new wxButton(this, wxID_OK, fc_wx(fc_proceed));
    proceed->SetDefault();
    row->Add(proceed, 0, wxRIGHT, 10);
    row->Add(new wxButton(this, wxID_CANCEL, common_wx(Tev::Gui::common_cancel)), 0);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    Bind(wxEVT_CHECKLISTBOX, &DlgConfirmOverwrite::on_toggle, this, id_list);
}

void DlgConfirmOverwrite::on_toggle(wxCommandEvent& event)
{
    int index = event.GetInt();
    if (index >= 0 && std::size_t(index) < flags.size())
        flags[std::size_t(index)] = list->IsChecked(unsigned(index));
}

DlgRunOptions::DlgRunOptions(wxWindow* parent, const file_type& file)
    : wxDialog(parent, wxID_ANY, fc_wx(fc_run_options_title)), file(file)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, make_wx_string(file.name)), 0, wxALIGN_CENTRE | wxALL, 10);
    run_now = new wxCheckBox(this, id_run_now, fc_wx(is_paused(file) ? fc_restart_box : fc_run_now_box));
    run_now->SetValue(runs_now(file));
    top->Add(run_now, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    const wxString choices[] = {fc_wx(fc_preserve_tables), fc_wx(fc_replace_tables)};
    tables = new wxRadioBox(this, id_tables, wxString(), wxDefaultPosition, wxDefaultSize, 2, choices, 1,
                            wxRA_SPECIFY_COLS);
    tables->SetSelection(0);
    top->Add(tables, 0, wxLEFT | wxRIGHT, 30);
    top->AddSpacer(10);
    power_up = new wxCheckBox(this, id_power_up, fc_wx(fc_run_on_power_up_box));
    power_up->SetValue(runs_on_power_up(file));
    top->Add(power_up, 0, wxALL, 10);
    top->Add(ok_cancel_row(this), 0, wxALIGN_CENTRE | wxALL, 10);
    SetSizerAndFit(top);
}

void DlgRunOptions::make_operations(operations_type& operations) const
{
    uint4 key = run_options_key(file, run_now->GetValue(), tables->GetSelection() == 0, power_up->GetValue());
    for (const OperationSpec& spec : run_options_operations(key, file.name))
        operations.push_back(spec);
}

DlgStopProgramOptions::DlgStopProgramOptions(wxWindow* parent) : wxDialog(parent, wxID_ANY, fc_wx(fc_stop_title))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    const wxString choices[] = {fc_wx(fc_retain_data), fc_wx(fc_delete_data)};
    data = new wxRadioBox(this, id_data, wxString(), wxDefaultPosition, wxDefaultSize, 2, choices, 1,
                          wxRA_SPECIFY_COLS);
    data->SetSelection(0);
    top->Add(data, 0, wxEXPAND | wxALL, 10);
    clear_power_up = new wxCheckBox(this, id_clear_power_up, fc_wx(fc_clear_power_up_box));
    clear_power_up->SetValue(true);
    clear_power_up->Disable();
    top->Add(clear_power_up, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(ok_cancel_row(this), 0, wxALIGN_CENTRE | wxALL, 10);
    SetSizerAndFit(top);
    Bind(wxEVT_RADIOBOX, &DlgStopProgramOptions::on_data_choice, this, id_data);
    Bind(wxEVT_CHECKBOX, &DlgStopProgramOptions::on_clear_power_up, this, id_clear_power_up);
}

PanelFileControlHelpers::operations_type DlgStopProgramOptions::make_operations() const
{
    return stop_operations(delete_data, clear_run_on_power_up);
}

void DlgStopProgramOptions::on_data_choice(wxCommandEvent&)
{
    delete_data = data->GetSelection() == 1;
    clear_power_up->Enable(delete_data);
}

void DlgStopProgramOptions::on_clear_power_up(wxCommandEvent&) { clear_run_on_power_up = clear_power_up->GetValue(); }
