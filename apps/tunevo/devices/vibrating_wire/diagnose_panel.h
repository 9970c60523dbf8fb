// The vibrating-wire diagnose page of the BZ4xx interfaces and the ZJM
// datalogger, one page with a face for each (texts, ids, channels, the
// measurement's plan). On line ("Troubleshoot") it has the device measure
// one channel with a chosen sweep and excitation, waits (with pauses, a
// time limit and, where the face has it, Cancel) for the measurement to
// end, fetches the spectrum and the time series and shows both with the six
// derived values; Save writes the last received series, Export the
// tab-separated results. Off line ("Off Line Analysis") it shows a saved
// series and the spectrum the spectrum program computes from it. The page
// prints both plots and a text block on one page.
#pragma once

#include "apps/tunevo/devices/device_host.h"
#include "apps/tunevo/devices/core/vibrating_wire_files.h"
#include "apps/tunevo/devices/vibrating_wire/core/measurement_sequencer.h"

#include "foundation/events.h"
#include "foundation/packet.h"
#include "foundation/program_runner.h"
#include "foundation/shared_ptr.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "veyra/device/file_transfer.h"
#include "veyra/device/variables.h"

#include "foundation/local_strings.h"

#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/print.h>
#include <wx/timer.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PlotControl;
class Server;
class TevPrintEvent;
class wxChoice;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

namespace Tev::Gui {
class MySpinCtrl;
class MyButton;
}

namespace Bz4xx {

// What tells one device family's diagnose page from another's.
struct DiagnoseFace {
    // The page's texts, and the ids of those it shows. Ids 101 to 108 of the
    // section are the page's own messages (waiting, timed out, program
    // failed, no spectrum, unreadable series, export and save failed,
    // program not started).
    const Tev::LocalStringLoader& (*texts)();
    uint4 spectrum_title, hz, mv_rms, series_title, seconds, mvolts;
    std::array<uint4, 6> value_labels;
    uint4 channel, mux; // mux 0: no multiplexer channel
    uint4 options, poll, save, export_button, read_file;
    uint4 too_busy, save_title, read_title, export_title, print_title, print_text, print_text_named;
    uint4 options_title, begin, end, excitation;
    std::vector<std::pair<uint4, int>> excitations; // item text, data
    uint4 time_series_option;                       // 0: the series is always fetched
    uint4 result_failed;                            // "...failed: %1%" (0: no result code)
    uint4 (*reason_text)(int8 code);
    bool cancel;                                    // a Cancel button while it measures
    const Tev::VibratingWire::DiagnosticLabels& (*labels)(); // the export's
    // Window ids: the spectrum plot, the first value (the others follow),
    // the series plot, then the controls.
    int id_spectrum_plot, id_first_value, id_series_plot, id_channel, id_mux, id_options, id_poll, id_save,
        id_export, id_read_file, id_file_name, id_status, id_cancel;
    // The channels' options from the session's settings (throws when the
    // settings lack them) and the plan of a measurement.
    std::function<std::vector<Tev::VibratingWire::MeasurementRequest>(Tev::Tunevo::SettingsManager&)> channels;
    std::function<Tev::VibratingWire::SequencePlan(const Tev::VibratingWire::MeasurementRequest&)> plan;
};
// The BZ4xx interface's face ("BZ410 Series" texts).
const DiagnoseFace& bz410_face();

// The sweep, excitation and (where the face has it) time-series option of
// one channel.
class DlgDiagnoseOptions : public wxDialog {
public:
    enum ControlId { id_begin = 6000, id_end = 6001, id_excitation = 6002, id_time_series = 6003,
                     id_ok = 5100, id_cancel = 5101 };

    DlgDiagnoseOptions(wxWindow* parent, uint2 begin, uint2 end, uint2 excitation, bool time_series,
                       const DiagnoseFace& face = bz410_face());
    uint2 get_begin() const;
    uint2 get_end() const;
    uint2 get_excitation() const;
    bool get_time_series() const;

private:
    void on_frequency_changed(wxCommandEvent& event);
    void update_ok();

    Tev::Gui::MySpinCtrl* begin = nullptr;
    Tev::Gui::MySpinCtrl* end = nullptr;
    wxChoice* excitation = nullptr;
    wxCheckBox* time_series = nullptr;
    Tev::Gui::MyButton* ok = nullptr;
    bool with_series_option = true;
};

class diagnose_panel;

// The one printed page: the spectrum plot on the top third, the time series
// below it when it has points, then the text block, its font shrunk until
// it fits.
class diagnose_printout : public wxPrintout {
public:
    // What the page prints: the title, the texts of the block (without and
    // with a file name), the record and the two plots.
    struct Source {
        wxString title;
        const Tev::LocalStringLoader& (*texts)();
        uint4 text;
        uint4 text_named;
        const Tev::VibratingWire::spectrum_type* spectrum;
        PlotControl* spectrum_plot;
        PlotControl* series_plot;
    };
    diagnose_printout(diagnose_panel& panel, const std::string& file_name, const wxPageSetupDialogData* setup);
    diagnose_printout(const Source& source, const std::string& file_name, const wxPageSetupDialogData* setup);
    const wxString& get_title() const { return source.title; }
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* min_page, int* max_page, int* from, int* to) override;

    // Draws the page into the area of dc; dpi_y the device's vertical dots
    // per inch. Returns the text's point size.
    int draw(wxDC& dc, const wxRect& area, int dpi_y);

private:
    Source source;
    std::string file_name;
    const wxPageSetupDialogData* setup;
};

class diagnose_panel : public wxPanel,
                       public Veyra::Device::VariableSetterClient,
                       public Veyra::Device::VariableGetterClient,
                       public Veyra::Device::FileReceiverClient,
                       public Tev::EventReceiver {
public:
    enum ControlId {
        id_channel = 6000,
        id_mux = 6001,
        id_options = 6002,
        id_poll = 6003,
        id_time_series_plot = 6004,
        id_spectrum_plot = 6005,
        id_peak_frequency = 6006,
        id_peak_amplitude = 6007,
        id_signal_to_noise = 6008,
        id_noise_frequency = 6009,
        id_decay_ratio = 6010,
        id_thermistor = 6011,
        id_save = 6012,
        id_read_file = 6013,
        id_file_name = 6014,
        id_export = 6015,
        id_status = 6016,
    };

    // Off line when the manager is empty. On line, reads the channels'
    // sweeps and excitations from the settings (the face's rule).
    diagnose_panel(wxWindow* parent, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                   const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager,
                   const DiagnoseFace& face = bz410_face());
    const DiagnoseFace& get_face() const { return face; }
    uint4 get_channel_count() const { return uint4(channels.size()); }
    ~diagnose_panel() override;

    bool is_offline() const { return offline; }
    int get_state() const { return sequencer.state(); }
    PlotControl* get_spectrum_plot() const { return spectrum_plot; }
    PlotControl* get_time_series_plot() const { return time_series_plot; }
    const Tev::VibratingWire::spectrum_type& get_spectrum() const { return *spectrum; }
    const Tev::VibratingWire::time_series_type& get_time_series() const { return *series; }
    // The bytes of the last time series received (the time put in).
    const std::vector<uint1>& get_last_series_bytes() const { return last_series; }
    // Where the spectrum program's output went (empty when none is pending).
    const std::string& get_temp_file() const { return temp_file; }
    // The channel's options (1 or 2).
    Tev::VibratingWire::MeasurementRequest get_channel(uint4 channel) const;

    void show_spectrum();
    void show_time_series();

    // Clients and events.
    void on_complete(Veyra::Device::VariableSetter* setter, uint4 outcome) override;
    void on_complete(Veyra::Device::VariableGetter* getter, uint4 outcome,
                     const Veyra::Broker::RecordHandle& record) override;
    void on_complete(Veyra::Device::FileReceiver* receiver, uint4 outcome) override;
    void on_progress(Veyra::Device::FileReceiver* receiver, uint4 bytes_received) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

private:
    class my_sink_type;

    // The clients' reports under the page's names; the overrides above call them.
    void on_set_complete(Veyra::Device::VariableSetter* setter, uint4 outcome);
    void on_get_complete(Veyra::Device::VariableGetter* getter, uint4 outcome,
                         const Veyra::Broker::RecordHandle& record);
    void on_receive_progress(Veyra::Device::FileReceiver* receiver, uint4 bytes_received);
    void on_receive_complete(Veyra::Device::FileReceiver* receiver, uint4 outcome);

    void on_options(wxCommandEvent& event);
    void on_poll(wxCommandEvent& event);
    void on_save_last_results(wxCommandEvent& event);
    void on_read_file(wxCommandEvent& event);
    void on_export(wxCommandEvent& event);
    void on_print(TevPrintEvent& event);
    void on_read_timer(wxTimerEvent& event);
    void on_cancel(wxCommandEvent& event);
    wxString text(uint4 id) const;
    std::string format(uint4 id, const std::string& argument) const;

    void act(const Tev::VibratingWire::SequenceStep& step);
    void write_element(const Tev::VibratingWire::SequenceStep& step);
    void read_variable(const std::string& column);
    void receive_file(const char* name);
    void measurement_over();
    void enable_controls(bool enable);
    void show_message(const std::string& text, long icon);
    void program_ended(const Tev::Win32::ProgramRunner::event_program_ended& ended);
    void drop_temp_file();
    std::string work_folder() const;
    Veyra::ClientBase* mapper() const;

    const DiagnoseFace& face;
    DeviceHost& host;
    Tev::SharedPtr<Server> server;
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
    bool offline;
    std::vector<Tev::VibratingWire::MeasurementRequest> channels;
    bool time_series_wanted = true;

    Tev::VibratingWire::MeasurementSequencer sequencer;
    Tev::SharedPtr<Veyra::Device::VariableSetter> setter;
    Tev::SharedPtr<Veyra::Device::VariableGetter> getter;
    Tev::SharedPtr<Veyra::Device::FileReceiver> receiver;
    Tev::SharedPtr<my_sink_type> sink;
    wxTimer read_timer;
    std::string status_column;  // polled while the measurement runs
    std::string receiving;      // the file under way
    uint4 measured = 0;
    std::vector<uint1> last_series;

    std::unique_ptr<Tev::VibratingWire::spectrum_type> spectrum;
    std::unique_ptr<Tev::VibratingWire::time_series_type> series;
    PlotControl* spectrum_plot = nullptr;
    PlotControl* time_series_plot = nullptr;
    std::array<wxTextCtrl*, 6> values{};
    wxTextCtrl* file_name = nullptr;
    wxStaticText* status = nullptr;

    std::string temp_file;
    std::unique_ptr<Tev::Win32::ProgramRunner> runner;
};

} // namespace Bz4xx
