// dlg_send_program: sends one program file to the logger as "CPU:" and its
// name, with a gauge, until the logger has it or the user cancels (which
// releases the sender and so stops the transfer).
#pragma once

#include "apps/tunevo/devices/pelgram_logger.h"
#include "gui/core/progress_model.h"
#include "veyra/device/file_transfer.h"

#include <wx/dialog.h>

class wxGauge;
class wxStaticText;

class dlg_send_program : public wxDialog, public Veyra::Device::FileSenderClient {
public:
    dlg_send_program(wxWindow* parent, const StrAsc& local_path, DevPelgramLogger& logger, DeviceHost& host);
    ~dlg_send_program() override;

    // Starts the send and runs the dialog: wxID_OK once the logger has the
    // file, else wxID_CANCEL. Throws (std::exception) when the file cannot
    // be read or the send cannot start; nothing is sent then.
    int ShowModal() override;

    void on_complete(Veyra::Device::FileSender* sender, uint4 outcome) override;
    void on_progress(Veyra::Device::FileSender* sender, uint4 bytes_sent) override;

    // The logger-side name ("CPU:" and the file's name).
    const StrAsc& get_file_name() const { return logger_name; }
    // Why the send failed; empty after success or a cancel.
    const StrAsc& get_failure() const { return failure; }
    wxGauge* get_gauge() const { return gauge; }
    bool is_sending() const { return bool(sender); }
    const Tev::Gui::ProgressModel& get_progress() const { return progress; }

private:
    void on_cancel(wxCommandEvent& event);

    Tev::SharedPtr<Veyra::Device::FileSender> sender;
    StrAsc local_path;
    StrAsc logger_name;
    StrAsc failure;
    DevPelgramLogger& logger;
    DeviceHost& host;
    double file_size = 0;
    Tev::Gui::ProgressModel progress;
    wxStaticText* text = nullptr;
    wxGauge* gauge = nullptr;
};
