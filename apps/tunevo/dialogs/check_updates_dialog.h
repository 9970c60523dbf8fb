// DlgCheckUpdates: Tunevo's program update dialog. It asks the update
// service (through the update library tev-update, loaded by
// Tev::UpdateLibraryLoader and polled from a timer) whether a newer Tunevo
// exists, shows the change logs of every newer version as they arrive,
// downloads the newest version's installer on request and, once the library
// reported it downloaded and checked, offers to run it. It ends with wxID_OK
// only after the installer was started (the main frame then closes Tunevo).
#pragma once

#include "apps/tunevo/dialogs/core/update_choice.h"
#include "foundation/local_strings.h"
#include "gui/core/progress_model.h"
#include "update/update_client.h"
#include "update/update_library_loader.h"
#include "platform/process.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/timer.h>

#include <deque>
#include <functional>
#include <memory>

namespace Tev::Gui {
class MyHtmlWindow;
class MyButton;
} // namespace Tev::Gui

namespace Tev::Tunevo {

enum CheckUpdatesText : uint4 {
    check_updates_title = 1,
    check_updates_update = 2,
    check_updates_close = 3,
    check_updates_checking = 4,
    check_updates_failed = 5,
    check_updates_up_to_date = 6,
    check_updates_available = 7,
    check_updates_downloading = 8,
    check_updates_downloaded = 9,
    check_updates_install_failed = 10,
    check_updates_open_failed = 11,
    check_updates_question = 12,
    check_updates_confirm = 13,
    check_updates_mismatch = 14,
    check_updates_not_started = 15,
    check_updates_no_service = 16,
};

// The section "Check Updates"; registered by the first call.
const LocalStringLoader& check_updates_strings();

class DlgCheckUpdates : public wxDialog {
public:
    enum ControlId { html_id = 10300, update_id = 10301, gauge_id = 10302, timer_id = 10303 };

    // Loads tev-update (a missing library or export throws the loader's
    // Tev::Win32::OsException, and the registry's failures theirs: the caller
    // shows the text and opens nothing) and starts the version check.
    // version is the program's "major.minor" (it names the working
    // directory); the client gives the model, running version and serial
    // number.
    DlgCheckUpdates(wxWindow* parent, const StrAsc& application, const StrAsc& version,
                    const SharedPtr<SoftwareUpdate::UpdateClient>& client);
    ~DlgCheckUpdates() override;

    // Asks whether to run the installer just downloaded; tests replace it.
    using Question = std::function<bool(const wxString& text, const wxString& caption)>;
    void set_question(Question value) { question = std::move(value); }

    const StrAsc& get_installer_path() const { return installer_path; }
    Gui::MyHtmlWindow* get_html() const { return html; }
    wxButton* get_update() const { return update; }
    wxGauge* get_gauge() const { return gauge; }
    // The download's progress; Close is its cancel while it runs.
    const Gui::ProgressModel& get_progress() const { return progress; }
    wxTimer& get_timer() { return timer; }

private:
    void on_update(wxCommandEvent& event);
    void on_close(wxCommandEvent& event);
    void on_timer(wxTimerEvent& event);
    void poll_versions();
    void poll_changelog();
    void poll_update();
    void poll_opener();
    void show_not_started(const StrAsc& reason);
    void render_page();
    void show_downloading(std::int64_t file_size);
    void show_text(const StrAsc& html_text);
    void start_next_changelog();
    void close_handles();
    // The text of the section's id with the arguments.
    StrAsc text(uint4 id, std::initializer_list<const char*> arguments = {}) const;

    StrAsc application;
    StrAsc version;
    SharedPtr<SoftwareUpdate::UpdateClient> client;
    SharedPtr<UpdateLibraryLoader> loader;
    void* product = nullptr;
    void* download = nullptr;
    void* versions = nullptr;
    void* changelog = nullptr;
    wxTimer timer;
    UpdateChoice choice;
    std::deque<SharedPtr<Json::Object>> changelogs;
    StrAsc download_folder;
    StrAsc installer_path;
    Question question;

    Gui::MyHtmlWindow* html = nullptr;
    wxGauge* gauge = nullptr;
    Gui::ProgressModel progress{false};
    wxButton* update = nullptr;
    wxButton* close = nullptr;
    std::int64_t shown_size = -1;
    bool download_started = false;
    // The desktop's opener while it hands over the installer, and when it
    // was started: the dialog ends with OK only once it has.
    std::unique_ptr<Platform::ChildProcess> opener;
    uint4 opener_since = 0;
};

} // namespace Tev::Tunevo
