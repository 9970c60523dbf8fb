#include "apps/tunevo/devices/modems/send_voice_panel.h"

#include "apps/tunevo/devices/device_host.h"
#include "apps/tunevo/devices/modems/core/modem_rules.h"
#include "apps/tunevo/devices/modems/modems.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/progress_view.h"
#include "gui/wx_string.h"
#include "tunevo/summary/config_summary.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <stdexcept>
#include <string>

using Tev::SharedPtr;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;

namespace Modems {

namespace {

wxString voice_text(uint4 id) { return make_wx_string(ym580_strings().get_string(id)); }

} // namespace

SendVoicePanel::SendVoicePanel(DevYm580* device, wxWindow* notebook, DeviceHost& host)
    : wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      device(device),
      host(host)
{
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    outer->Add(inner, 1, wxEXPAND | wxALL, 10);
    message = new Tev::Gui::MyHtmlWindow(this, id_message, wxDefaultPosition, wxDefaultSize,
                                         wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER);
    message->SetPage(voice_text(ym580_instructions));
    inner->Add(message, 2, wxEXPAND);
    inner->Add(10, 10);
    progress = new wxTextCtrl(this, id_progress, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY);
    inner->Add(progress, 1, wxEXPAND);
    inner->Add(10, 10);
    gauge = new wxGauge(this, id_gauge, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    inner->Add(gauge, 0, wxEXPAND);
    inner->Add(10, 10);
    button = new wxButton(this, id_button, voice_text(ym580_send_button));
    inner->Add(button, 0);
    SetSizer(outer);
    button->Bind(wxEVT_BUTTON, &SendVoicePanel::on_send, this);
    sending.set_done(0, 100);
    // The line keeps its last text until there is a new one.
    sending.set_listener([this](const Tev::Gui::ProgressModel& model) {
        Tev::Gui::draw_progress_gauge(gauge, model);
        if (!model.get_text().empty() && progress->GetValue() != make_wx_string(model.get_text().c_str()))
            progress->SetValue(make_wx_string(model.get_text().c_str()));
    });
}

SendVoicePanel::~SendVoicePanel() { release_mapping(); }

void SendVoicePanel::release_mapping()
{
    if (mapping && data != nullptr)
        mapping->close_view(data);
    data = nullptr;
    mapping.clear();
    size = 0;
}

void SendVoicePanel::on_send(wxCommandEvent&)
{
    auto config = host.get_config();
    const StrAsc model(ym580_model);
    wxString chosen;
    {
        wxString folder = config ? make_wx_string(config->dialog_folder(config->get_prog_dir(model))) : wxString();
        wxFileDialog dialog(this, voice_text(ym580_choose_title), folder, wxString(), voice_text(ym580_wildcard),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        dialog.CentreOnParent();
        if (Tev::Gui::show_modal(dialog) != wxID_OK)
            return;
        chosen = dialog.GetPath();
    }
    if (!host.show_local_comms_facilitator(voice_text(ym580_page_title)))
        return;
    try {
        const StrAsc path = make_str_asc(chosen);
        StrAsc folder, name;
        Tev::split_file_path(&folder, &name, path);
        release_mapping();
        // An empty file cannot be mapped: say what is wrong with it instead.
        std::error_code no_size;
        const auto known = std::filesystem::file_size(std::filesystem::u8path(path.to_string()), no_size);
        if (!no_size)
            if (const uint4 refusal = voice_file_refusal(known))
                throw std::runtime_error(ym580_strings().get_string(refusal).c_str());
        SharedPtr<Tev::Win32::ReadFileMapping> opened(new Tev::Win32::ReadFileMapping(path));
        const uint8 length = opened->get_file_size();
        if (const uint4 refusal = voice_file_refusal(length))
            throw std::runtime_error(ym580_strings().get_string(refusal).c_str());
        data = static_cast<const unsigned char*>(opened->open_view(0, 0));
        mapping = opened;
        size = uint4(length);
        if (config)
            config->set_prog_dir(folder, model);
        SharedPtr<Tev::Tunevo::SessionBase> session;
        if (device != nullptr && device->get_connect_session() && device->get_connect_session()->get_manager())
            session = device->get_connect_session()->get_manager()->get_session();
        sending.restart();
        sending.set_done(0, size);
        start(name, session, 0);
        button->Disable();
        host.post_delete_pages(this);
    } catch (const std::exception& error) {
        release_mapping();
        const std::string failure = ym580_strings().format(ym580_failed, {error.what()}).c_str();
        sending.set_text(failure);
        sending.finish(Tev::Gui::ProgressEnd::failed, failure);
    }
}

void SendVoicePanel::read_fragment(StrBin& fragment, bool& last_fragment, uint4 max_length, uint4 offset)
{
    const Fragment next = next_fragment(size, offset, max_length);
    last_fragment = next.last;
    if (next.length != 0 && data != nullptr)
        fragment.append(data + offset, next.length);
    sending.set_text(
        ym580_strings().format(ym580_progress, {std::to_string(offset).c_str(), std::to_string(size).c_str()}).c_str());
    sending.set_done(offset, size);
}

void SendVoicePanel::on_send_complete(int4 outcome, bool, uint4, const StrAsc& device_message)
{
    if (outcome == outcome_success) {
        sending.finish(Tev::Gui::ProgressEnd::succeeded, ym580_strings().get_string(ym580_sent).c_str());
        host.post_comm_error(ym580_strings().get_string(ym580_sent), {}, false);
        return;
    }
    StrAsc reason;
    describe_failure(reason, outcome, device_message);
    sending.finish(Tev::Gui::ProgressEnd::failed, ym580_strings().format(ym580_failed, {reason.c_str()}).c_str());
    host.post_comm_error(ym580_strings().format(ym580_failed, {reason.c_str()}), {}, false);
}

} // namespace Modems
