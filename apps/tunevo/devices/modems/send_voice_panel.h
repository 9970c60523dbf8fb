// The YM580's voice-file page: Send Voice File picks a ".voice" file, maps
// it read-only and sends it under its bare name over the session's file
// send, the progress line and gauge following each fragment; the other
// pages go while it sends, and the frame ends the session with the result.
#pragma once

#include "foundation/file_system.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "gui/core/progress_model.h"
#include "tunevo/clients/file_sender.h"

#include <wx/panel.h>

class DeviceHost;
class wxButton;
class wxGauge;
class wxTextCtrl;

namespace Tev::Gui {
class MyHtmlWindow;
}

namespace Modems {

class DevYm580;

class SendVoicePanel : public wxPanel, public Tev::Tunevo::FileSender {
public:
    enum : int {
        id_button = 6000,
        id_progress = 6001,
        id_message = 6002,
        id_gauge = 6003,
    };

    SendVoicePanel(DevYm580* device, wxWindow* notebook, DeviceHost& host);
    ~SendVoicePanel() override;

    wxButton* get_button() const { return button; }
    wxTextCtrl* get_progress() const { return progress; }
    wxGauge* get_gauge() const { return gauge; }
    // The send's progress, which the line and the gauge draw; not cancelled
    // from the page (the frame ends the session).
    const Tev::Gui::ProgressModel& get_sending() const { return sending; }
    // Whether a file is mapped (chosen and opened).
    bool has_mapping() const { return bool(mapping); }

protected:
    void read_fragment(StrBin& fragment, bool& last_fragment, uint4 max_length, uint4 offset) override;
    void on_send_complete(int4 outcome, bool flag, uint4 value, const StrAsc& device_message) override;

private:
    void on_send(wxCommandEvent& event);
    // Lets the mapped file go.
    void release_mapping();

    Tev::SharedPtr<Tev::Win32::ReadFileMapping> mapping;
    const unsigned char* data = nullptr;
    uint4 size = 0;
    Tev::Gui::ProgressModel sending{false};
    DevYm580* device;
    DeviceHost& host;
    Tev::Gui::MyHtmlWindow* message = nullptr;
    wxTextCtrl* progress = nullptr;
    wxGauge* gauge = nullptr;
    wxButton* button = nullptr;
};

} // namespace Modems
