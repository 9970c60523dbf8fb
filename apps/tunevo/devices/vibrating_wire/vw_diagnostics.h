// DevKvu::VwDiagnostics: the current dataloggers' page of vibrating-wire
// diagnostic files ("*.vw", written by the logger program's measurement).
// On line it lists the logger's files every 10 seconds (not while a dialog
// is open or the page is hidden), fetches the current one whenever its
// stamp changes, and shows the repetition chosen; a failed fetch keeps the
// last good file and says so. Off line it reads such a file from disk.
// Save writes the fetched bytes, Export every repetition as text, and the
// frame's print command prints the repetition shown.
#pragma once

#include "apps/tunevo/devices/device_host.h"
#include "apps/tunevo/devices/vibrating_wire/core/diagnostic_listing.h"

#include "foundation/shared_ptr.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "veyra/device/file_transfer.h"

#include <wx/panel.h>
#include <wx/timer.h>

#include <array>
#include <string>
#include <vector>

class PlotControl;
class Server;
class TevPrintEvent;
class TevTabChangeEvent;
class wxStaticText;
class wxTextCtrl;

namespace Tev::Gui {
class MyChoice;
class MySpinCtrl;
}

namespace DevKvu {

class VwDiagnostics : public wxPanel,
                      public Veyra::Device::FileListerClient,
                      public Veyra::Device::FileReceiverClient {
public:
    // On line exactly when given a manager (only tested for null).
    VwDiagnostics(wxWindow* parent, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                  const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager);
    ~VwDiagnostics() override;

    // What the timer does every 10 seconds: a listing, unless one or a
    // fetch is under way, the page is not on screen or a dialog is open.
    // True when it started one.
    bool tick();

    bool is_offline() const { return offline; }
    const Tev::VibratingWire::DiagnosticListing& get_listing() const { return listing; }
    const std::vector<Tev::VibratingWire::Repetition>& get_repetitions() const { return repetitions; }
    const std::vector<uint1>& get_bytes() const { return bytes; }
    PlotControl* get_spectrum_plot() const { return spectrum_plot; }
    PlotControl* get_time_series_plot() const { return time_series_plot; }
    bool is_busy() const { return lister || receiver; }
    // Loads the bytes as the page's file (off line: a file read from disk).
    void load_records();
    void show_rep();

    void on_complete(Veyra::Device::FileLister* lister, uint4 outcome,
                     const Veyra::Device::FileListerHelpers::files_type& files) override;
    void on_complete(Veyra::Device::FileReceiver* receiver, uint4 outcome) override;

private:
    class Sink;

    void on_timer(wxTimerEvent& event);
    void on_file_chosen(wxCommandEvent& event);
    void on_rep_changed(wxCommandEvent& event);
    void on_save(wxCommandEvent& event);
    void on_read_file(wxCommandEvent& event);
    void on_export(wxCommandEvent& event);
    void on_print(TevPrintEvent& event);
    void on_tab_change(TevTabChangeEvent& event);
    void start_receive();
    std::string work_folder() const;
    Veyra::ClientBase* mapper() const;
    wxString text(uint4 id) const;

    DeviceHost& host;
    Tev::SharedPtr<Server> server;
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
    bool offline;
    PlotControl* spectrum_plot = nullptr;
    PlotControl* time_series_plot = nullptr;
    std::array<wxTextCtrl*, 6> values{};
    Tev::Gui::MyChoice* file_choice = nullptr;
    wxTextCtrl* file_path = nullptr;
    Tev::Gui::MySpinCtrl* rep = nullptr;
    wxStaticText* status = nullptr;
    wxTimer timer;
    Tev::SharedPtr<Veyra::Device::FileLister> lister;
    Tev::VibratingWire::DiagnosticListing listing;
    std::string current_path; // off line: the file read
    Tev::SharedPtr<Veyra::Device::FileReceiver> receiver;
    Tev::SharedPtr<Sink> sink;
    // The last file received whole (or read); a failed fetch keeps it.
    std::vector<uint1> bytes;
    bool have_bytes = false;
    std::vector<Tev::VibratingWire::Repetition> repetitions;
};

} // namespace DevKvu
