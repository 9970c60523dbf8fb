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
#include "apps/tunevo/devices/vibrating_wire/core/diagnostic_setup.h"

#include "foundation/shared_ptr.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "veyra/broker/data_advisor.h"
#include "veyra/device/file_transfer.h"
#include "veyra/device/variables.h"

#include <wx/dialog.h>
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

namespace Tev::Gui {
class MyHtmlWindow;
}

namespace DevKvu {

// The set-up of the logger program's diagnostics file: one of the public
// table's diagnostic control variables (process text "VW,...") and one of
// the logger's drives; OK writes the drive's name and the variable's into
// the variable, and ends with 5100 once it is set.
class vw_setup_dialog : public wxDialog,
                        public Veyra::Broker::DataAdvisorClient,
                        public Veyra::Device::VariableSetterClient,
                        public Veyra::Device::FileListerClient {
public:
    enum ControlId { id_variable = 11316, id_drive = 11317, id_ok = 5100, id_cancel = 5101 };

    vw_setup_dialog(wxWindow* parent, const Tev::SharedPtr<Server>& server);
    ~vw_setup_dialog() override;
    const std::string& get_value_text() const { return value_text; }
    std::string status_text() const;

    void on_advise_ready(Veyra::Broker::DataAdvisor* advisor) override;
    void on_advise_record(Veyra::Broker::DataAdvisor* advisor) override;
    void on_advise_failure(Veyra::Broker::DataAdvisor* advisor, uint4 failure) override;
    void on_complete(Veyra::Device::VariableSetter* setter, uint4 outcome) override;
    void on_complete(Veyra::Device::FileLister* lister, uint4 outcome,
                     const Veyra::Device::FileListerHelpers::files_type& files) override;

private:
    void list_variables();
    void update_status();
    void on_ok(wxCommandEvent& event);
    void on_cancel(wxCommandEvent& event);
    // Either choice's selection: the status is shown again.
    void on_choice(wxCommandEvent& event);
    // The clients' reports under the dialog's names; the overrides call them.
    void on_drives_listed(Veyra::Device::FileLister* lister, uint4 outcome,
                          const Veyra::Device::FileListerHelpers::files_type& files);
    void on_set_complete(Veyra::Device::VariableSetter* setter, uint4 outcome);
    Veyra::ClientBase* mapper() const;

    Tev::SharedPtr<Server> server;
    Tev::SharedPtr<Veyra::Broker::DataAdvisor> advisor;
    Tev::SharedPtr<Veyra::Device::VariableSetter> setter;
    Tev::SharedPtr<Veyra::Device::FileLister> lister;
    Veyra::Broker::RecordHandle record;
    std::string value_text;
    Tev::Gui::MyChoice* variable_choice = nullptr;
    Tev::Gui::MyChoice* drive_choice = nullptr;
    Tev::Gui::MyHtmlWindow* status = nullptr;
    wxWindow* ok = nullptr;
    std::vector<Tev::VibratingWire::DriveEntry> drives;
    std::vector<std::pair<std::string, std::string>> variables; // name, process text
    bool variables_listed = false;
    std::string error_text;
    std::string status_html;
};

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

    // The clients' reports under the page's names; the overrides call them.
    void on_list_complete(Veyra::Device::FileLister* lister, uint4 outcome,
                          const Veyra::Device::FileListerHelpers::files_type& files);
    void on_receive_complete(Veyra::Device::FileReceiver* receiver, uint4 outcome);

    void on_timer(wxTimerEvent& event);
    void on_setup(wxCommandEvent& event);
    void on_file_chosen(wxCommandEvent& event);
    void on_rep_changed(wxCommandEvent& event);
    void on_save_results(wxCommandEvent& event);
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
