#include "apps/tunevo/dialogs/check_updates_dialog.h"

#include "foundation/file_system.h"
#include "foundation/html.h"
#include "foundation/json.h"
#include "foundation/registry_manager.h"
#include "foundation/text_helpers.h"
#include "foundation/widget_strings.h"
#include "gui/controls.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/progress_view.h"
#include "gui/wx_string.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/process.h"
#include "update/changelog_formatter.h"
#include "update/service_address.h"

#include <boost/format.hpp>

#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include <sstream>

namespace Tev::Tunevo {

namespace {

const LocalStringLoader::EnglishRow check_updates_table[] = {
    {check_updates_title, "%1% Updates", nullptr},
    {check_updates_update, "Update", nullptr},
    {check_updates_close, "Close", nullptr},
    {check_updates_checking, "<p>Checking for available updates.  Please wait.</p>", nullptr},
    {check_updates_failed, "<p>Update failed: %1%</p>", nullptr},
    {check_updates_up_to_date, "<p>Your version of %1%, %2%, is up to date.</p>", nullptr},
    {check_updates_available,
     "<p>You are running version %2%.  There is an update, version %1%, available.  Click on the <tt>Update</tt> "
     "button to\ndownload and run the install for this update.</p>",
     nullptr},
    {check_updates_downloading, "<p>Downloading the update install for version %1% which has a size of %2$.0f MB.</p>",
     nullptr},
    {check_updates_downloaded, "<p>The update install for version %1% has been downloaded.</p>", nullptr},
    {check_updates_install_failed, "<p>The update install for version %1% has failed: %2%.</p>", nullptr},
    {check_updates_open_failed, "failed to open the update file", nullptr},
    {check_updates_question,
     "The update install for version %1% has been downloaded\nDo you want to install this update?", nullptr},
    {check_updates_confirm, "Confirm Update Install", nullptr},
    {check_updates_mismatch, "downloaded checksum does not match the reported checksum", nullptr},
    {check_updates_not_started,
     "<p>The update install for version %1% was downloaded to %2% but did not start: %3%.</p>", nullptr},
    {check_updates_no_service, "<p>No update service is configured, so no newer version can be looked for. %1%</p>",
     "%1% says where the service's address is read from"},
    {0, nullptr, nullptr},
};

constexpr int poll_checking_ms = 250;
constexpr int poll_download_ms = 1000;
constexpr int poll_opener_ms = 100;
// An opener still running after this long waits on the installer it started.
constexpr uint4 opener_patience_ms = 10000;

// Why no update service can be asked (its address's setting names the file
// to fill), or empty when one is configured.
StrAsc missing_service()
{
    try {
        SoftwareUpdate::ServiceAddress::get(SoftwareUpdate::server_production);
        return StrAsc();
    } catch (const std::exception& error) {
        return StrAsc(error.what());
    }
}

// Texts from the service and exceptions reach the page escaped.
StrAsc escaped(const StrAsc& text)
{
    return Html::escape(text, false);
}

} // namespace

const LocalStringLoader& check_updates_strings()
{
    // Built on the first call, which registers it; never destroyed.
    static auto* section = new LocalStringLoader(Tev::WidgetStrings::project, Tev::WidgetStrings::version(), "Check Updates", check_updates_table);
    return *section;
}

DlgCheckUpdates::DlgCheckUpdates(wxWindow* parent, const StrAsc& application_name, const StrAsc& version_text,
                                 const SharedPtr<SoftwareUpdate::UpdateClient>& update_client)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxS("dialog")),
      application(application_name), version(version_text), client(update_client), timer(this, timer_id)
{
    SetTitle(Gui::make_wx_string(text(check_updates_title, {application.c_str()})));
    html = new Gui::MyHtmlWindow(this, html_id);
    html->SetMinSize(wxSize(500, 300));
    gauge = new wxGauge(this, gauge_id, 1000, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
    gauge->Hide();
    progress.set_done(0, 1000);
    progress.set_listener([this](const Gui::ProgressModel& model) { Gui::draw_progress_gauge(gauge, model); });
    update = new Gui::MyButton(this, update_id, Gui::make_wx_string(text(check_updates_update)));
    update->Disable();
    close = new wxButton(this, wxID_CANCEL, Gui::make_wx_string(text(check_updates_close)));
    close->SetDefault();

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(html, 1, wxEXPAND | wxALL, 10);
    column->Add(gauge, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(update, 0, wxRIGHT, 10);
    row->Add(close);
    column->Add(row, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(column);
    show_text(text(check_updates_checking));

    Bind(wxEVT_BUTTON, &DlgCheckUpdates::on_update, this, update_id);
    Bind(wxEVT_TIMER, &DlgCheckUpdates::on_timer, this, timer_id);
    // Close, Escape and the close box all come here.
    Bind(wxEVT_BUTTON, &DlgCheckUpdates::on_close, this, wxID_CANCEL);
    // GTK activates the default button only from text entries: Enter
    // elsewhere (the page) answers Close, as the default button would. A
    // focused button takes its own Enter.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        bool enter = event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER;
        if (!enter || event.HasAnyModifiers() || dynamic_cast<wxButton*>(FindFocus()) != nullptr) {
            event.Skip();
            return;
        }
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(close);
        close->ProcessWindowEvent(click);
    });
    question = [this](const wxString& question_text, const wxString& caption) {
        return Tev::Gui::message_box(question_text, caption, wxYES_NO | wxICON_QUESTION, this) == wxYES;
    };

    // The working directory (a version with fewer than two parts throws).
    Win32::RegistryManager registry(application, version);
    StrAsc work_dir;
    registry.read_work_dir(work_dir);
    // Either separator ends a folder here ("/" is the native one).
    if (work_dir.length() == 0 || (work_dir.last() != '\\' && work_dir.last() != '/'))
        work_dir += "\\";
    download_folder = work_dir + "sys";
    installer_path = download_folder + "\\update-install.exe";

    loader.bind(new UpdateLibraryLoader());
    product = loader->initialise(application.c_str(), client->get_model().c_str(),
                                 client->get_version().to_str().c_str(), client->get_serial_number().c_str(), 0);
    versions = loader->get_versions(product);
    timer.Start(poll_checking_ms);
}

DlgCheckUpdates::~DlgCheckUpdates()
{
    timer.Stop();
    close_handles();
}

void DlgCheckUpdates::on_close(wxCommandEvent& event)
{
    // The requests end with the dialog, not when its owner destroys it: a
    // download still going is cancelled (the library removes its file) and
    // nothing more is polled or asked meanwhile.
    progress.request_cancel();
    timer.Stop();
    close_handles();
    event.Skip();
}

void DlgCheckUpdates::close_handles()
{
    if (!loader)
        return;
    // The order the library expects: requests first, the product last.
    if (versions != nullptr)
        loader->close_get_versions(versions);
    if (changelog != nullptr)
        loader->close_get_changelog(changelog);
    if (download != nullptr)
        loader->close_update(download);
    if (product != nullptr)
        loader->close(product);
    versions = changelog = download = product = nullptr;
    loader.clear();
}

StrAsc DlgCheckUpdates::text(uint4 id, std::initializer_list<const char*> arguments) const
{
    return check_updates_strings().format(id, arguments);
}

void DlgCheckUpdates::show_text(const StrAsc& html_text)
{
    html->SetPage(Gui::make_wx_string(html_text));
}

void DlgCheckUpdates::on_timer(wxTimerEvent&)
{
    if (!loader)
        return;
    if (opener)
        poll_opener();
    if (download != nullptr)
        poll_update();
    if (changelog != nullptr)
        poll_changelog();
    if (versions != nullptr)
        poll_versions();
}

void DlgCheckUpdates::poll_versions()
{
    std::int32_t state = -1;
    const char* reply = nullptr;
    std::int32_t length = 0;
    loader->check_get_versions(versions, &state, &reply, &length);
    if (state == -1)
        return;
    try {
        if (state == 1) {
            Json::Object parsed;
            std::istringstream in(std::string(reply != nullptr ? reply : "", std::size_t(std::max(length, 0))));
            parsed.parse(in);
            changelogs.clear();
            choice = choose_update(parsed, client->get_version());
            render_page();
            start_next_changelog();
        } else {
            // Without a service the check never went out: that is the cause
            // to mend, not a service that does not answer.
            const StrAsc missing = missing_service();
            std::ostringstream reason;
            SoftwareUpdate::describe_failure(reason, state);
            show_text(missing.length() != 0 ? text(check_updates_no_service, {escaped(missing).c_str()})
                                            : text(check_updates_failed, {escaped(reason.str().c_str()).c_str()}));
        }
    } catch (const std::exception& error) {
        choice = UpdateChoice();
        update->Disable();
        show_text(text(check_updates_failed, {escaped(error.what()).c_str()}));
    }
    loader->close_get_versions(versions);
    versions = nullptr;
}

void DlgCheckUpdates::start_next_changelog()
{
    while (changelog == nullptr && !choice.changelog_queue.empty()) {
        StrAsc next = choice.changelog_queue.front();
        choice.changelog_queue.pop_front();
        changelog = loader->get_changelog(product, next.c_str());
    }
}

void DlgCheckUpdates::poll_changelog()
{
    std::int32_t state = -1;
    const char* reply = nullptr;
    std::int32_t length = 0;
    loader->check_get_changelog(changelog, &state, &reply, &length);
    if (state == -1)
        return;
    if (state == 1) {
        try {
            SharedPtr<Json::Object> log(new Json::Object);
            std::istringstream in(std::string(reply != nullptr ? reply : "", std::size_t(std::max(length, 0))));
            log->parse(in);
            changelogs.push_back(log);
            // Once a download started its own page stays: a late change log
            // would otherwise replace it and offer Update again.
            if (!download_started)
                render_page();
        } catch (const std::exception&) {
            // A change log that cannot be read is left out, as one that failed.
        }
    }
    loader->close_get_changelog(changelog);
    changelog = nullptr;
    start_next_changelog();
}

void DlgCheckUpdates::render_page()
{
    Html::Document document("");
    StrAsc running = client->get_version().to_str(true);
    if (choice.newest) {
        // Both numbers are digits and full stops (VersionNumber's own form).
        StrAsc newest = choice.newest_version.to_str(true);
        document.add_tag(SharedPtr<Html::Tag>(
            new Html::Text(text(check_updates_available, {newest.c_str(), running.c_str()}), StrAsc(), true)));
        for (const auto& log : changelogs) {
            try {
                SoftwareUpdate::format_changelog(document, *log, {"major", "new-feature"});
            } catch (const std::exception&) {
                // What was added before the fault stays; the rest is left out.
            }
        }
        update->Enable(download == nullptr);
    } else {
        document.add_tag(SharedPtr<Html::Tag>(new Html::Text(
            text(check_updates_up_to_date, {escaped(application).c_str(), running.c_str()}), StrAsc(), true)));
        update->Disable();
    }
    Gui::show_html_document(html, document);
}

void DlgCheckUpdates::on_update(wxCommandEvent&)
{
    if (!choice.newest)
        return;
    StrAsc newest = choice.newest_version.to_str(true);
    try {
        create_dir_path(download_folder);
        download_started = true;
        // GTK keeps the focus on a button it disables, and the keys then reach
        // no window: Escape would no longer cancel the download.
        if (FindFocus() == update)
            close->SetFocus();
        update->Disable();
        gauge->Show();
        Layout();
        Refresh();
        progress.restart();
        progress.offer_cancel(true);
        progress.set_done(0, 1000);
        if (product != nullptr) {
            OStrAscStream record;
            choice.newest->format(record, true);
            download = loader->update(product, installer_path.c_str(), record.str().c_str());
            if (download == nullptr) {
                timer.Stop();
                close_handles();
                progress.finish(Gui::ProgressEnd::failed, text(check_updates_open_failed).c_str());
                show_text(text(check_updates_install_failed, {newest.c_str(), text(check_updates_open_failed).c_str()}));
                return;
            }
            // Without "file_size" the size comes from the polls (0 until known).
            auto size = choice.newest->find("file_size");
            show_downloading(size != choice.newest->end()
                                 ? std::int64_t(choice.newest->get_property_number("file_size"))
                                 : 0);
            timer.Start(poll_download_ms);
        }
    } catch (const std::exception& error) {
        progress.finish(Gui::ProgressEnd::failed, error.what());
        show_text(text(check_updates_install_failed, {newest.c_str(), escaped(error.what()).c_str()}));
    }
}

void DlgCheckUpdates::show_downloading(std::int64_t file_size)
{
    // "%2$.0f" wants a number: the section's formatter passes texts.
    boost::format line(check_updates_strings().get_string(check_updates_downloading).c_str());
    line.exceptions(boost::io::no_error_bits);
    line % choice.newest_version.to_str(true).c_str() % (double(file_size) / 1048576.0);
    show_text(StrAsc(line.str().c_str()));
    shown_size = file_size;
}

void DlgCheckUpdates::poll_update()
{
    std::int32_t state = -1;
    std::int64_t file_size = 0;
    std::int64_t received = 0;
    loader->check_update(download, &state, &file_size, &received);
    progress.set_done(uint8(download_gauge(received, file_size)), 1000);
    if (state == -1) {
        // A record without "file_size" learns the size from the reply.
        if (file_size != shown_size)
            show_downloading(file_size);
        return;
    }
    loader->close_update(download);
    download = nullptr;
    StrAsc newest = choice.newest_version.to_str(true);
    if (state == 1) {
        progress.finish(Gui::ProgressEnd::succeeded);
        show_text(text(check_updates_downloaded, {newest.c_str()}));
        update->Enable();
        if (question(Gui::make_wx_string(text(check_updates_question, {newest.c_str()})),
                     Gui::make_wx_string(text(check_updates_confirm)))) {
            // The file was just checked against the signed record's digest; it
            // goes to the desktop's opener by argument vector, never a shell.
            // The dialog ends with OK (Tunevo closes) only once the opener
            // has handed it on: an opener that cannot is reported here.
            opener = std::make_unique<Platform::ChildProcess>();
            if (opener->start(Platform::shell_arguments(installer_path.c_str(), ""))) {
                opener_since = Platform::tick_count();
                update->Disable();
                timer.Start(poll_opener_ms);
                return;
            }
            const std::string system = Platform::system_error_text(Platform::get_last_error());
            Platform::set_last_error(0);
            opener.reset();
            // The file is never executable: what failed to start is the opener.
            show_not_started(StrAsc((std::string(Platform::document_opener) + " could not be started" +
                                     (system.empty() ? std::string() : " (" + system + ")"))
                                        .c_str()));
        }
    } else if (state >= 0) {
        std::ostringstream reason;
        SoftwareUpdate::describe_update_failure(reason, state);
        progress.finish(Gui::ProgressEnd::failed, reason.str());
        show_text(escaped(reason.str().c_str()));
    } else if (state == -2) {
        progress.finish(Gui::ProgressEnd::failed, text(check_updates_open_failed).c_str());
        show_text(text(check_updates_open_failed));
    } else {
        progress.finish(Gui::ProgressEnd::failed, text(check_updates_mismatch).c_str());
        show_text(text(check_updates_mismatch));
    }
}

void DlgCheckUpdates::poll_opener()
{
    const auto waited = opener->wait(0);
    if (waited == Platform::ChildProcess::WaitResult::timed_out &&
        counter_elapsed(opener_since) < opener_patience_ms)
        return;
    std::string reason;
    if (waited == Platform::ChildProcess::WaitResult::ended)
        reason = opener_failure(Platform::document_opener, opener->exit_code());
    else if (waited == Platform::ChildProcess::WaitResult::failed)
        reason = std::string(Platform::document_opener) + " could not be waited for";
    else
        opener->detach();
    opener.reset();
    timer.Stop();
    if (reason.empty()) {
        EndModal(wxID_OK);
        return;
    }
    update->Enable();
    show_not_started(StrAsc(reason.c_str()));
}

void DlgCheckUpdates::show_not_started(const StrAsc& reason)
{
    const std::string where = Platform::native_path(installer_path.c_str());
    show_text(text(check_updates_not_started, {choice.newest_version.to_str(true).c_str(),
                                               escaped(StrAsc(where.c_str())).c_str(), escaped(reason).c_str()}));
}

} // namespace Tev::Tunevo
