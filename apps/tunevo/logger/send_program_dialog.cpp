#include "apps/tunevo/logger/send_program_dialog.h"

#include "apps/tunevo/logger/core/file_operations.h"
#include "apps/tunevo/logger/core/recovery_rules.h"
#include "apps/tunevo/logger/core/recovery_strings.h"
#include "apps/tunevo/logger/data_recovery_wizard.h"
#include "foundation/file_system.h"
#include "gui/core/common_texts.h"
#include "gui/progress_view.h"
#include "gui/wx_string.h"
#include "platform/files.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <sstream>
#include <stdexcept>

using Tev::Gui::make_wx_string;
using namespace DataRecoveryHelpers;

dlg_send_program::dlg_send_program(wxWindow* parent, const StrAsc& local_path, DevPelgramLogger& logger,
                                   DeviceHost& host)
    : wxDialog(parent, wxID_ANY, make_wx_string(recovery_strings().get_string(RecoveryText::send_title)),
               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
      local_path(local_path), logger(logger), host(host)
{
    text = new wxStaticText(this, wxID_ANY,
                            make_wx_string(recovery_strings().format(RecoveryText::sending, {local_path.c_str()})));
    gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    gauge->SetMinSize(wxSize(250, -1));
    auto* cancel = new wxButton(this, wxID_CANCEL,
                                make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_cancel)));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(text, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    column->AddSpacer(2);
    column->Add(gauge, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    column->Add(cancel, 0, wxALIGN_CENTRE | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(column);
    Bind(wxEVT_BUTTON, &dlg_send_program::on_cancel, this, wxID_CANCEL);
}

// Releasing the sender closes its server session, which ends the transfer.
dlg_send_program::~dlg_send_program() { sender.clear(); }

int dlg_send_program::ShowModal()
{
    Tev::Win32::FileSystemObject file(local_path);
    if (!file.get_exists() || file.is_directory())
        throw std::runtime_error(std::string("there is no file ") + local_path.c_str());
    logger_name = logger_side_name(local_path);
    file_size = double(file.get_size());
    failure = StrAsc();
    progress = Tev::Gui::ProgressModel();
    progress.set_done(0, 100);
    progress.set_text(recovery_strings().format(RecoveryText::sending, {local_path.c_str()}).c_str());
    // The text stays as it was put up: a failure closes the dialog and is
    // told by its caller.
    progress.set_listener([this](const Tev::Gui::ProgressModel& model) { Tev::Gui::draw_progress_gauge(gauge, model); });
    // Ending the dialog releases the sender, which stops the transfer.
    progress.set_cancel_handler([this] {
        progress.finish(Tev::Gui::ProgressEnd::cancelled);
        if (IsModal())
            EndModal(wxID_CANCEL);
    });
    sender.bind(new Veyra::Device::FileSender);
    sender->set_file_name(logger_name);
    sender->set_source(Veyra::Device::FileSender::send_source_handle(new Veyra::Device::FileSenderHelpers::file_send_source(
        StrAsc(Tev::Platform::native_path(local_path.view()).c_str()))));
    sender->set_device_name(logger.get_server_device_name());
    sender->start(this, DataRecoveryWizardHelpers::server_router(host));
    CentreOnParent(wxBOTH);
    const int result = wxDialog::ShowModal();
    sender.clear();
    return result;
}

void dlg_send_program::on_progress(Veyra::Device::FileSender* from, uint4 bytes_sent)
{
    if (from == sender.get_rep())
        progress.set_done(uint8(PanelFileControlHelpers::transfer_percent(bytes_sent, file_size)), 100);
}

void dlg_send_program::on_cancel(wxCommandEvent& event)
{
    if (!progress.request_cancel())
        event.Skip();
}

void dlg_send_program::on_complete(Veyra::Device::FileSender* from, uint4 outcome)
{
    if (from != sender.get_rep())
        return;
    if (outcome == Veyra::Device::FileSenderClient::outcome_success) {
        progress.set_done(100, 100);
        progress.finish(Tev::Gui::ProgressEnd::succeeded);
        EndModal(wxID_OK);
        return;
    }
    std::ostringstream reason;
    Veyra::Device::FileSender::format_outcome(reason, outcome, sender->get_extra_failure());
    failure = StrAsc(reason.str().c_str());
    progress.finish(Tev::Gui::ProgressEnd::failed, reason.str());
    EndModal(wxID_CANCEL);
}
