#include "apps/tunevo/devices/terminal_panel.h"

#include "foundation/file_system.h"
#include "gui/modal.h"
#include "gui/page_events.h"
#include "gui/wx_string.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using Tev::SharedPtr;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;

namespace {

// The system's words for why a file did not open.
std::string open_failure(const wxString& path, int error)
{
    return "\n\n" + path.utf8_string() + ": " + std::strerror(error) + "\n";
}

} // namespace

FedTerminalControl::FedTerminalControl(wxWindow* parent, wxWindowID id, bool scan_packets)
    : TerminalControlBase(parent, id),
      feed(scan_packets, [this](const char* bytes, std::size_t count) { receive_bytes(bytes, count); })
{
}

void FedTerminalControl::show_text(const char* text) { receive_bytes(text, std::strlen(text)); }

TerminalPanelBase::TerminalPanelBase(wxWindow* parent, DeviceHost& host, const Ids& ids_)
    : wxPanel(parent, wxID_ANY), ids(ids_), config(host.get_config()), timer(host.get_timer())
{
}

void TerminalPanelBase::build(FedTerminalControl* control_, bool show_all_caps, bool show_echo)
{
    control = control_;
    if (show_all_caps)
        all_caps_box = new wxCheckBox(this, ids.all_caps, "All Caps");
    if (show_echo)
        echo_box = new wxCheckBox(this, ids.echo, "Echo Input");
    pause_box = new wxCheckBox(this, ids.pause, "Pause");
    export_button = new wxButton(this, ids.export_button, "Start &Export");
    count_text = new wxTextCtrl(this, ids.count, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    send_button = new wxButton(this, ids.send_file, "&Send File");
    if (ids.clear != 0)
        clear_button = new wxButton(this, ids.clear, "Clear");
    if (all_caps_box != nullptr)
        all_caps_box->SetValue(control->get_all_caps());
    if (echo_box != nullptr)
        echo_box->SetValue(control->get_echo());

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* item : std::vector<wxWindow*>{all_caps_box, echo_box, pause_box, export_button}) {
        if (item != nullptr) {
            row->Add(item, 0, wxALIGN_CENTER_VERTICAL);
            row->AddSpacer(10);
        }
    }
    row->Add(count_text, 1, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(10);
    row->Add(send_button, 0, wxALIGN_CENTER_VERTICAL);
    if (clear_button != nullptr) {
        row->AddSpacer(10);
        row->Add(clear_button, 0, wxALIGN_CENTER_VERTICAL);
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(control, 1, wxEXPAND);
    top->Add(row, 0, wxEXPAND | wxALL, 10);
    SetSizer(top);

    Bind(wxEVT_CHECKBOX, &TerminalPanelBase::on_check, this);
    Bind(wxEVT_BUTTON, &TerminalPanelBase::on_export, this, ids.export_button);
    Bind(wxEVT_BUTTON, &TerminalPanelBase::on_send_file, this, ids.send_file);
    if (clear_button != nullptr)
        Bind(wxEVT_BUTTON, &TerminalPanelBase::on_clear, this, ids.clear);
    Bind(EVT_TEV_TAB_CHANGED, &TerminalPanelBase::on_tab_changed, this);
    (new Tev::Event(event_starting, this))->post();
}

TerminalPanelBase::~TerminalPanelBase()
{
    if (timer)
        timer->disarm(timer_id);
    if (control != nullptr)
        control->set_export_stream(SharedPtr<std::ostream>());
    export_stream.clear();
}

void TerminalPanelBase::set_options(bool all_caps, bool all_caps_enabled, bool echo, bool echo_enabled)
{
    if (all_caps_box != nullptr) {
        all_caps_box->SetValue(all_caps);
        all_caps_box->Enable(all_caps_enabled);
    }
    if (echo_box != nullptr) {
        echo_box->SetValue(echo);
        echo_box->Enable(echo_enabled);
    }
    control->set_all_caps(all_caps);
    control->set_echo(echo);
}

void TerminalPanelBase::send_bytes(const void* bytes, std::size_t count) { control->send_bytes(bytes, count); }

void TerminalPanelBase::receive(SharedPtr<Tev::Event>& event)
{
    if (event->get_type() != event_starting)
        return;
    count_text->Hide();
    Layout();
    on_starting();
}

void TerminalPanelBase::on_check(wxCommandEvent& event)
{
    const bool on = event.IsChecked();
    const int id = event.GetId();
    if (id == ids.all_caps)
        control->set_all_caps(on);
    else if (id == ids.echo)
        control->set_echo(on);
    else if (id == ids.pause)
        control->set_paused(on);
    else {
        event.Skip();
        return;
    }
    control->SetFocus();
}

void TerminalPanelBase::on_export(wxCommandEvent&)
{
    if (export_stream) {
        end_export();
        return;
    }
    wxFileDialog dialog(this, "Choose an export file", dialog_folder(), wxString(), "*.*",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    dialog.CentreOnParent();
    int answer;
    {
        answer = Tev::Gui::show_modal(dialog);
    }
    if (answer == wxID_OK) {
        keep_folder(dialog.GetPath());
        toggle_export(dialog.GetPath());
    }
    control->SetFocus();
}

wxString TerminalPanelBase::dialog_folder() const
{
    return config ? make_wx_string(config->dialog_folder(last_folder)) : make_wx_string(last_folder);
}

void TerminalPanelBase::keep_folder(const wxString& path)
{
    Tev::split_file_path(&last_folder, nullptr, make_str_asc(path));
}

void TerminalPanelBase::toggle_export(const wxString& path)
{
    if (export_stream) {
        end_export();
        return;
    }
    auto* file = new std::ofstream(path.utf8_string(), std::ios::binary | std::ios::trunc);
    SharedPtr<std::ostream> stream(file);
    if (!file->is_open()) {
        control->show_text(open_failure(path, errno).c_str());
        return;
    }
    export_stream = stream;
    control->set_export_stream(export_stream);
    export_button->SetLabel("End &Export");
    last_count = 0;
    if (timer)
        timer_id = timer->arm(this, count_interval);
    control->SetFocus();
}

void TerminalPanelBase::end_export()
{
    if (timer)
        timer->disarm(timer_id);
    control->set_export_stream(SharedPtr<std::ostream>());
    export_stream.clear();
    export_button->SetLabel("Start &Export");
    count_text->Hide();
    Layout();
    control->SetFocus();
}

void TerminalPanelBase::on_one_shot_fired(uint4 id)
{
    if (id != timer_id)
        return;
    timer_id = 0;
    if (!export_stream)
        return;
    const uint4 count = control->get_bytes_exported();
    if (count != last_count) {
        if (!count_text->IsShown()) {
            count_text->Show();
            Layout();
        }
        count_text->ChangeValue("Bytes Received: " + std::to_string(count));
        last_count = count;
    }
    if (timer)
        timer_id = timer->arm(this, count_interval);
}

void TerminalPanelBase::on_send_file(wxCommandEvent&)
{
    wxFileDialog dialog(this, "Choose a file to transmit", dialog_folder(), wxString(), "*.*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    dialog.CentreOnParent();
    int answer;
    {
        answer = Tev::Gui::show_modal(dialog);
    }
    if (answer == wxID_OK) {
        keep_folder(dialog.GetPath());
        send_file(dialog.GetPath());
    }
    control->SetFocus();
}

void TerminalPanelBase::send_file(const wxString& path)
{
    std::ifstream file(path.utf8_string(), std::ios::binary);
    if (!file.is_open()) {
        control->show_text(open_failure(path, errno).c_str());
        return;
    }
    char block[send_block];
    while (file) {
        file.read(block, sizeof block);
        const std::streamsize got = file.gcount();
        if (got <= 0)
            break;
        control->send_bytes(block, std::size_t(got));
    }
}

void TerminalPanelBase::on_clear(wxCommandEvent&)
{
    control->clear();
    control->SetFocus();
}

void TerminalPanelBase::on_tab_changed(wxCommandEvent&) { control->SetFocus(); }
