// PanelOsSend: the page that sends a new operating system to a device whose
// loader speaks over a plain byte link. It shows the device's instructions,
// a status text, a gauge and Start (Cancel while sending). Start lets the
// user pick the image, has the in-process server build the path to the
// device and hands the loader a link through the server's terminal
// emulator (term_emu_driver); then only the loader's events move the page.
// While sending, the frame's other pages and connection controls are gone
// and the device type may not be left: the page beeps and says no. The end
// is one dialog ("OS Send Complete" or "OS Send Failed"), after which the
// frame ends the link and rebuilds the type's pages.
#pragma once

#include "apps/tunevo/devices/core/device_base.h"
#include "apps/tunevo/osloaders/os_loader_base.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "gui/core/progress_model.h"
#include "veyra/device/terminal_emulator.h"

#include <wx/panel.h>

#include <functional>

class Device;
class DeviceHost;
class Server;
class TevPrintEvent;
class wxButton;
class wxGauge;
class wxTextCtrl;
namespace Tev::Gui {
class ModelessMessageBox;
class MyLinkedHtmlWindow;
class MyHtmlWindowLinkEvent;
} // namespace Tev::Gui

class PanelOsSend;

// The loader's link through the server's terminal emulator to the end of
// the path ("link_end"). The page holds it until the emulator's start
// notice, when the loader takes it (and from then on owns it); one whose
// emulator fails first stays with the page until the failure is reported.
class term_emu_driver : public Tev::OsLoader::OsLoaderDriver, public Veyra::Device::TerminalEmulatorClient {
public:
    // Starts the emulator on the server's router with the baud rate (0: the
    // port's own). A null server throws SharedPtrException<Server>.
    term_emu_driver(Tev::OsLoader::OsLoaderBase* loader, Server* server, uint4 baud_rate, PanelOsSend* panel);
    ~term_emu_driver() override;

    // Throws SharedPtrException<TerminalEmulator> once the emulator is gone.
    void send(const void* bytes, uint4 length) override;

    void on_started(Veyra::Device::TerminalEmulator* emulator) override;
    void on_received(Veyra::Device::TerminalEmulator* emulator, bool flag, const StrBin& bytes) override;
    void on_failure(Veyra::Device::TerminalEmulator* emulator, uint4 failure) override;

    uint4 get_baud_rate() const { return baud_rate; }
    bool has_emulator() const { return !emulator.is_null(); }

private:
    // The link failed with the text: the page hears it, then the loader.
    void fail(const StrAsc& text);

    Tev::OsLoader::OsLoaderBase* loader;
    Tev::SharedPtr<Veyra::Device::TerminalEmulator> emulator;
    StrBin send_buffer;
    PanelOsSend* panel;
    uint4 baud_rate;
};

class PanelOsSend : public wxPanel,
                    public Tev::EventReceiver,
                    public Tev::Tunevo::DeviceHelpers::DisconnectQueryType {
public:
    enum ControlId : int {
        html_id = 8499,
        status_id = 8500,
        gauge_id = 8501,
        start_id = 8502,
        print_id = 8503,
        cancel_box_id = 8504,
    };

    // Loads the instructions page (a local file; missing: an empty page)
    // and joins the device type's disconnect queries.
    PanelOsSend(Device* device, wxWindow* parent, DeviceHost& host, Server* server,
                const Tev::SharedPtr<Tev::OsLoader::OsLoaderBase>& loader, const StrAsc& instructions,
                uint4 send_baud_rate);
    ~PanelOsSend() override;

    // While sending: a beep and no; otherwise yes.
    bool may_disconnect_on_confirm(Tev::Tunevo::DeviceBase& device) override;
    bool may_disconnect(Tev::Tunevo::DeviceBase& device) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    // The driver's notices.
    void on_driver_started(term_emu_driver* driver);
    void on_link_failure(term_emu_driver* driver, const StrAsc& text);

    bool is_sending() const { return sending; }
    Tev::Gui::MyLinkedHtmlWindow* get_html() const { return html; }
    wxTextCtrl* get_status() const { return status; }
    wxGauge* get_gauge() const { return gauge; }
    // The send's progress, which the status and the gauge draw.
    const Tev::Gui::ProgressModel& get_progress() const { return progress; }
    wxButton* get_start() const { return start_button; }
    wxButton* get_print() const { return print_button; }
    Tev::Gui::ModelessMessageBox* get_cancel_box() const { return cancel_box; }
    const Tev::SharedPtr<Tev::OsLoader::OsLoaderBase>& get_loader() const { return loader; }
    const StrAsc& get_instructions() const { return instructions; }
    uint4 get_send_baud_rate() const { return send_baud_rate; }
    // The driver made for the path until the loader takes it.
    term_emu_driver* get_pending_driver() const { return pending_driver.get_rep(); }

private:
    void on_start(wxCommandEvent& event);
    void on_print_instructions(wxCommandEvent& event);
    void on_print(TevPrintEvent& event);
    void on_preview(TevPrintEvent& event);
    void on_link(Tev::Gui::MyHtmlWindowLinkEvent& event);
    void on_cancel_answer(wxCommandEvent& event);
    void start_send();
    void ask_cancel();
    void on_path_created();
    void on_status(const Tev::OsLoader::OsLoaderStatusEvent& event);
    void on_complete(const Tev::OsLoader::OsLoaderCompleteEvent& event);
    wxString printable_instructions() const;

    Device* device;
    DeviceHost& host;
    Server* server;
    Tev::SharedPtr<Tev::OsLoader::OsLoaderBase> loader;
    StrAsc instructions;
    uint4 send_baud_rate;
    bool sending = false;
    Tev::Gui::ProgressModel progress;
    Tev::SharedPtr<term_emu_driver> pending_driver;
    // What the link said when it failed, for the result dialog.
    StrAsc link_failure;
    Tev::Gui::MyLinkedHtmlWindow* html = nullptr;
    wxTextCtrl* status = nullptr;
    wxGauge* gauge = nullptr;
    wxButton* start_button = nullptr;
    wxButton* print_button = nullptr;
    Tev::Gui::ModelessMessageBox* cancel_box = nullptr;
};
