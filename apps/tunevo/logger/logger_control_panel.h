// PanelLoggerControl: the logger control page of a connected logger. Its
// clock box compares the logger's clock with the server's each second while
// the page is shown, sets it from the server and chooses the server's clock
// reference; its program box shows the running program's statistics, sends a
// program or operating system to the logger (with abort), retrieves the
// logger's program into a file (with abort), formats "CPU:" and reads and
// changes the station name.
#pragma once

#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/logger/core/program_retrieve.h"
#include "transport/scheduler.h"
#include "veyra/device/clock_setter.h"
#include "veyra/device/comm_resources.h"
#include "veyra/device/file_transfer.h"
#include "veyra/device/program_files.h"
#include "veyra/device/program_stats.h"
#include "veyra/device/settings_clients.h"
#include "veyra/harvex/settings_clients.h"

#include <wx/panel.h>

#include <memory>

// Pointers are all this header needs of these classes, so forward declarations are enough; code
// that calls through the pointers has to include the full headers.
class wxButton;
class wxChoice;
class wxTextCtrl;
namespace Tev::Gui {
class ModelessMessageBox;
}

// Each long operation reports back through one of the client bases. The on_complete, on_failure
// and on_progress overloads differ by the type of their first parameter, so a changed parameter
// type selects another overload or overrides nothing; the override keyword turns the second case
// into a compile error.
class PanelLoggerControl : public wxPanel,
                           public SchedulerClient,
                           public Veyra::Device::ClockSetterClient,
                           public Veyra::Device::SettingsEnumeratorClient,
                           public Veyra::Device::CommResourceManagerClient,
                           public Veyra::Harvex::SettingsEnumeratorClient,
                           public Veyra::Device::ProgramFileSenderClient,
                           public Veyra::Device::ProgramFileReceiverClient,
                           public Veyra::Device::Bmp3IdentifierClient,
                           public Veyra::Harvex::SettingSetterClient,
                           public Veyra::Device::FileControllerClient,
                           public Veyra::Device::ProgramStatsGetterClient {
public:
    // The values identify controls in event bindings, so each must stay different from the others;
    // 8 and 9 are not taken.
    enum {
        id_station_time = 3,
        id_reference_time = 4,
        id_difference = 5,
        id_reference_choice = 6,
        id_set_clock = 7,
        id_statistics = 10,
        id_send = 11,
        id_retrieve = 12,
        id_status = 13,
        id_station_name = 14,
        id_change = 15,
        id_format = 16,
        id_cancel_question = 17,
    };

    // The defaults hold for any caller that changes nothing: clock and Retrieve on, station name
    // and Format off. register_logger_pages() overwrites only show_format and show_retrieve, and
    // only for a DevPelgramLogger.
    struct Options {
        bool show_clock = true;
        bool show_station_name = false;
        bool show_format = false;
        bool show_retrieve = true;
    };

    // Starts the one-second clock schedule and the clients that watch the
    // server's and the logger's settings; a missing server or mapper is its
    // SharedPtrException.
    PanelLoggerControl(wxWindow* parent, const DevPelgramLoggerHelpers::PageContext& context,
                       const StrUni& device_name, const Options& options,
                       const Tev::SharedPtr<Tev::Tunevo::SessionBase>& session);
    ~PanelLoggerControl() override;

    // A definition that keeps this parameter name hides the member schedule_id, so comparing the
    // two needs this->schedule_id.
    void on_schedule_expired(uint4 schedule_id) override;
    // The difference is signed, so a clock that is ahead and one that is behind stay
    // distinguishable.
    void on_complete(Veyra::Device::ClockSetter* setter, uint4 outcome, const Tev::ZirDate& logger_time,
                     int8 difference) override;
    void on_failure(Veyra::Device::SettingsEnumerator* enumerator, uint4 failure) override;
    void on_setting_changed(Veyra::Device::SettingsEnumerator* enumerator, const Veyra::SettingHandle& setting) override;
    void on_failure(Veyra::Device::CommResourceManager* manager, uint4 failure) override;
    void on_failure(Veyra::Harvex::SettingsEnumerator* enumerator, uint4 failure) override;
    // Same name as the overload above, but for the Harvex enumerator: the namespace of the first
    // parameter alone tells a server setting from a logger setting.
    void on_setting_changed(Veyra::Harvex::SettingsEnumerator* enumerator, const Veyra::SettingHandle& setting) override;
    void on_complete(Veyra::Device::ProgramFileSender* sender, uint4 outcome) override;
    void on_progress(Veyra::Device::ProgramFileSender* sender, uint4 bytes_sent, uint4 total_bytes) override;
    void on_compiling(Veyra::Device::ProgramFileSender* sender) override;
    void on_waiting_for_table_defs(Veyra::Device::ProgramFileSender* sender) override;
    void on_complete(Veyra::Device::ProgramFileReceiver* receiver, uint4 outcome) override;
    // Unlike the sender's overload this one carries no total, so a percentage cannot be worked out
    // from its arguments.
    void on_progress(Veyra::Device::ProgramFileReceiver* receiver, uint4 bytes_received) override;
    void on_complete(Veyra::Device::Bmp3Identifier* identifier, uint4 outcome, uint1 flag, uint4 first_value,
                     uint4 second_value, const StrAsc& text) override;
    void on_complete(Veyra::Harvex::SettingSetter* setter, uint4 outcome) override;
    void on_complete(Veyra::Device::FileController* controller, uint4 outcome) override;
    void on_complete(Veyra::Device::ProgramStatsGetter* getter, uint4 outcome,
                     const Veyra::Device::program_stats_type& stats) override;

    // For tests: what runs now, and the checks started so far.
    bool is_sending() const { return sender.get() != nullptr; }
    // These tests look only at whether the pointer is held. Whatever ends an operation must
    // therefore release its pointer, or the operation goes on being reported as running.
    bool is_retrieving() const { return receiver.get() != nullptr; }
    bool is_formatting() const { return file_controller.get() != nullptr; }
    bool is_reading_station() const { return station_identifier.get() != nullptr; }
    uint4 get_clock_checks() const { return clock_checks; }
    uint4 get_statistics_reads() const { return statistics_reads; }
    // Null while there is no question; the caller gets a plain pointer and no share in the box's
    // lifetime.
    Tev::Gui::ModelessMessageBox* get_cancel_question() const { return cancel_question; }

private:
    void build_clock_box(wxSizer* top);
    void build_program_box(wxSizer* top);
    void start_clock_setter(bool set);
    // Four flags of the same type in a row: the compiler accepts them in any order, so a call must
    // keep to send, retrieve, format, clock.
    void set_operation_buttons(bool send, bool retrieve, bool format, bool clock);
    void show_failure(uint4 caption, const StrAsc& html);
    void set_status(const wxString& text);
    Veyra::ClientBase* mapper() const;

    void on_set_clock(wxCommandEvent& event);
    void on_send(wxCommandEvent& event);
    void on_retrieve(wxCommandEvent& event);
    void on_format(wxCommandEvent& event);
    void on_reference_chosen(wxCommandEvent& event);
    void on_station_edited(wxCommandEvent& event);
    void on_change_station(wxCommandEvent& event);
    void on_cancel_answer(wxCommandEvent& event);

    // A member by value, so the panel does not depend on the caller's context object staying
    // alive.
    DevPelgramLoggerHelpers::PageContext context;
    StrUni device_name;
    // Kept by value because the page factory's Options is a local variable that is gone once the
    // panel has been built.
    Options options;
    bool programs = true;
    // May be empty: the page factory passes a null session when the context has no manager, so
    // test it before use.
    Tev::SharedPtr<Tev::Tunevo::SessionBase> session;

    Tev::SharedPtr<Scheduler> scheduler;
    Tev::SharedPtr<Veyra::Device::ClockSetter> clock_setter;
    Tev::SharedPtr<Veyra::Device::SettingsEnumerator> device_settings;
    Tev::SharedPtr<Veyra::Harvex::SettingsEnumerator> server_settings;
    // Null means that no send is running; is_sending() answers from this pointer alone.
    Tev::SharedPtr<Veyra::Device::ProgramFileSender> sender;
    Tev::SharedPtr<Veyra::Device::ProgramFileReceiver> receiver;
    Tev::SharedPtr<Veyra::Harvex::SettingSetter> setting_setter;
    Tev::SharedPtr<Veyra::Device::CommResourceManager> resources;
    Tev::SharedPtr<Veyra::Device::Bmp3Identifier> station_identifier;
    Tev::SharedPtr<Veyra::Device::FileController> file_controller;
    Tev::SharedPtr<Veyra::Device::ProgramStatsGetter> stats_getter;
    // Empty at first and owned by the panel alone: resetting or replacing the pointer destroys the
    // target it held.
    std::unique_ptr<Tev::Tunevo::RetrieveTarget> retrieve_target;
    uint4 schedule_id = 0;
    Veyra::Device::program_stats_type last_stats;
    bool enabled_once = false;
    bool station_guard = false;
    bool station_modified = false;
    bool close_after_send = false;
    bool checks_allowed = true;
    // Plain counters behind the test accessors, both starting at zero with each new panel.
    uint4 clock_checks = 0;
    uint4 statistics_reads = 0;

    // The control pointers start null. A control that is created belongs to its parent window,
    // which deletes it, so the panel must not delete it through these pointers.
    wxTextCtrl* station_time = nullptr;
    wxTextCtrl* reference_time = nullptr;
    wxTextCtrl* difference = nullptr;
    wxChoice* reference_choice = nullptr;
    wxButton* set_clock = nullptr;
    wxTextCtrl* statistics = nullptr;
    wxTextCtrl* status = nullptr;
    wxTextCtrl* station_name = nullptr;
    wxButton* change = nullptr;
    wxButton* send_button = nullptr;
    wxButton* retrieve_button = nullptr;
    wxButton* format_button = nullptr;
    // A plain pointer does not clear itself when the box is destroyed, so it has to be set back to
    // null whenever the question goes away.
    Tev::Gui::ModelessMessageBox* cancel_question = nullptr;
};
