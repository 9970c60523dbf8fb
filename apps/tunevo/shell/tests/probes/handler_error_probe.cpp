// Tunevo's application object whose event handlers throw once the program
// runs and the server's network mapper has logged on: a command of the main
// frame, as the toolkit hands the frame the events of its controls, and a
// queued call. Each report is answered and printed instead of shown:
// "device-error <title>: <text>" for the device-error dialog, "box <title>:
// <text>" for a message box. A second and a half later the probe prints
// "went on" and closes the frame, and the program ends as it always does.
#include "apps/tunevo/server/server.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/tunevo_app.h"
#include "foundation/exceptions.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/html_window.h"

#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <cstdio>

namespace {

constexpr int failing_command = wxID_HIGHEST + 1;

class ReportPrinter : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        wxString text;
        const char* kind = "device-error";
        if (auto* report = dynamic_cast<Tev::Gui::Connect::DlgDeviceCommError*>(dialog)) {
            text = report->get_report_window()->ToText();
        } else if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            text = box->GetMessage();
            kind = "box";
        } else {
            return wxID_NONE;
        }
        std::printf("%s %s: %s\n", kind, dialog->GetTitle().utf8_str().data(), text.utf8_str().data());
        std::fflush(stdout);
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

class HandlerErrorProbe : public MyApp {
protected:
    bool on_init() override
    {
        if (!MyApp::on_init())
            return false;
        MyFrame* frame = wxGetApp().get_frame();
        frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { throw Tev::MsgExcept("a command failed"); }, failing_command);
        // Once the server's network mapper has logged on, as when a user works.
        ready.Bind(wxEVT_TIMER, [this, frame](wxTimerEvent&) {
            auto& mapper = frame->get_server()->get_network_mapper();
            if (!mapper || mapper->get_transaction_state() != Veyra::Harvex::NetworkMapper::map_notified)
                return;
            ready.Stop();
            wxCommandEvent command(wxEVT_MENU, failing_command);
            frame->HandleWindowEvent(command);
            CallAfter([] { throw Tev::MsgExcept("a queued call failed"); });
            later.StartOnce(1500);
        });
        ready.Start(50);
        later.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            std::printf("went on\n");
            std::fflush(stdout);
            wxGetApp().get_frame()->Close(true);
        });
        return true;
    }

private:
    wxTimer ready;
    wxTimer later;
};

wxAppConsole* create_probe()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "HandlerErrorProbe");
    return new HandlerErrorProbe;
}

} // namespace

int main(int argc, char** argv)
{
    ReportPrinter printer;
    printer.Register();
    wxApp::SetInitializerFunction(create_probe);
    return wxEntry(argc, argv);
}
