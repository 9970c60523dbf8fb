// RestoreLoggerWizard: puts a connected Pelgram logger back into the state a
// backup archive describes, on the connection that is open. Three pages:
// the archive's name (over an IP connection only a warning, since the
// restored settings may change the logger's IP set-up), the choice of the
// files to restore, and the restore itself (RestoreClients over the
// in-process server). Once the last page ran, done or cancelled, the
// connection ends as the wizard closes: the logger rebooted with settings
// that may no longer fit it. The archive is read anew each time the file
// page is shown, so a failed reading never leaves a mixture of two archives.
// Chosen files that the archive lacks are named, and the user asked, before
// the restore page starts.
#pragma once

#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/logger/restore_core/backup_archive.h"
#include "apps/tunevo/logger/restore_run/restore_clients.h"
#include "apps/tunevo/logger/wizard_parts.h"

#include <wx/bitmap.h>
#include <wx/wizard.h>

#include <deque>
#include <map>
#include <memory>
#include <string>

class wxButton;
class wxGauge;
class wxKeyEvent;
class wxStaticText;
class wxTextCtrl;
namespace Tev::Gui::ToolPalette {
class Palette;
class Category;
class ToolSelectedEvent;
class ToolCategoryClickedEvent;
}

class RestoreLoggerWizard;

namespace RestoreLoggerWizardHelpers {

class intro_page : public wxWizardPage {
public:
    enum { id_name_box = 9400, id_browse = 9401 };

    explicit intro_page(RestoreLoggerWizard* wizard);
    // None before; the file page after, except over IP (Finish alone).
    wxWizardPage* GetPrev() const override { return nullptr; }
    wxWizardPage* GetNext() const override;

    bool is_over_ip() const { return over_ip; }
    wxTextCtrl* get_name_box() const { return name_box; }
    wxButton* get_browse_button() const { return browse; }

private:
    void on_page_changed(wxWizardEvent& event);
    void on_page_changing(wxWizardEvent& event);
    void on_text_changed(wxCommandEvent& event);
    void on_browse(wxCommandEvent& event);

    RestoreLoggerWizard* wizard;
    bool over_ip;
    wxStaticText* label = nullptr;
    wxTextCtrl* name_box = nullptr;
    wxButton* browse = nullptr;
    // Set while the page writes the name box itself.
    bool loading = true;
};

class choose_restore_files_page : public wxWizardPage {
public:
    enum { id_palette = 9403 };

    explicit choose_restore_files_page(RestoreLoggerWizard* wizard);
    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override;

    Tev::Gui::ToolPalette::Palette* get_palette() const { return palette; }
    const wxBitmap& get_selected_mark() const { return selected_mark; }

private:
    void on_page_changed(wxWizardEvent& event);
    void on_page_changing(wxWizardEvent& event);
    void on_tool_selected(Tev::Gui::ToolPalette::ToolSelectedEvent& event);
    void on_category_clicked(Tev::Gui::ToolPalette::ToolCategoryClickedEvent& event);
    void on_key_up(wxKeyEvent& event);
    void fill_palette();
    // Asks before a restore without the chosen files the archive lacks:
    // true to go on (also when none is missing).
    bool confirm_missing(const Tev::Tunevo::BackupArchive& backup,
                         const std::deque<Tev::SharedPtr<Tev::Xml::Element>>& chosen);
    void toggle(int index);
    // The category's mark: selected when every one of its files is.
    void mark_category(Tev::Gui::ToolPalette::Category& category);

    RestoreLoggerWizard* wizard;
    wxStaticText* label = nullptr;
    Tev::Gui::ToolPalette::Palette* palette = nullptr;
    wxBitmap selected_mark;
    wxBitmap cleared_mark;
    wxBitmap drive_selected_mark;
    wxBitmap drive_cleared_mark;
};

class restore_page : public wxWizardPage, public Tev::Tunevo::RestoreView {
public:
    explicit restore_page(RestoreLoggerWizard* wizard);
    ~restore_page() override;
    // Back skips the file choice; there is no page after.
    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override { return nullptr; }

    // RestoreView
    void log(const StrAsc& text) override;
    void show_step(const StrAsc& label, uint4 value, uint4 range) override;
    void show_file(const StrAsc& detail, uint4 value, uint4 range) override;
    void restore_done(bool complete) override;

    // The settings manager's and the reboot timer's reports go to the
    // restore's clients, which run the sequence; these are the page's entries
    // to the same steps, each ignored unless it is what the restore waits for.
    void on_commit_complete(Tev::Tunevo::SettingsManager* manager, bool cancelled);
    void on_commit_failed(Tev::Tunevo::SettingsManager* manager, int4 outcome);
    void on_timer(uint4 id);

    wxTextCtrl* get_log_box() const { return log_box; }
    wxGauge* get_step_bar() const { return step_bar; }
    wxGauge* get_file_bar() const { return file_bar; }
    wxStaticText* get_step_label() const { return step_label; }
    wxStaticText* get_detail_label() const { return detail_label; }
    const WizardRunProgress& get_progress() const { return progress; }
    const Tev::Tunevo::RestoreClients* get_clients() const { return clients.get(); }

private:
    void on_page_changed(wxWizardEvent& event);
    void on_page_changing(wxWizardEvent& event);
    void on_cancel(wxWizardEvent& event);

    RestoreLoggerWizard* wizard;
    std::unique_ptr<Tev::Tunevo::RestoreClients> clients;
    WizardRunProgress progress;
    wxTextCtrl* log_box = nullptr;
    wxStaticText* step_label = nullptr;
    wxGauge* step_bar = nullptr;
    wxStaticText* detail_label = nullptr;
    wxGauge* file_bar = nullptr;
};

} // namespace RestoreLoggerWizardHelpers

class RestoreLoggerWizard : public wxWizard {
public:
    enum { id_wizard = 9399 };

    // Runs the wizard modally on the logger's connection; ends the
    // connection afterwards when the restore ran.
    static void run(DevPelgramLogger& logger, DeviceHost& host);
    // How long the restore waits for the logger to reboot (tests shorten it).
    static void set_reboot_wait(uint4 milliseconds);
    static uint4 get_reboot_wait();

    RestoreLoggerWizard(DevPelgramLogger& logger, DeviceHost& host);

    // The page of that number (0 to 2), or null.
    wxWizardPage* get_page(int number) const;
    DevPelgramLogger& get_logger() const { return logger; }
    DeviceHost& get_host() const { return host; }
    const StrAsc& get_archive_name() const { return archive_name; }
    void set_archive_name(const StrAsc& name) { archive_name = name; }
    bool get_restore_done() const { return restore_done; }
    void set_restore_done() { restore_done = true; }
    // What a restore cancelled while it ran restored and what not: said
    // once the wizard has closed, as the connection ends.
    void set_cut_report(const StrAsc& report) { cut_report = report; }

    // Reads the archive anew: what the last reading left is dropped first,
    // so a failure leaves nothing (its text in failure). True when read.
    bool read_archive(StrAsc& failure);
    const Tev::SharedPtr<Tev::Tunevo::BackupArchive>& get_backup() const { return backup; }
    // The read archive's member index: the member of that name, letter case
    // aside, or null (also before an archive is read).
    const Tev::Tunevo::ZipEntry* find_entry(const StrUni& name) const;
    // The member of that name whole, at most its declared size: false with
    // bytes emptied when there is no such member; throws ZipArchiveError for
    // a damaged one.
    bool read_entry(std::string& bytes, const StrUni& name) const;
    std::deque<Tev::SharedPtr<Tev::Xml::Element>>& get_file_list() { return file_list; }

    // The Next/Finish and Back buttons, found by their identifiers.
    void enable_forward(bool enable);
    void enable_backward(bool enable);

private:
    DevPelgramLogger& logger;
    DeviceHost& host;
    std::map<int, wxWizardPage*> pages;
    StrAsc archive_name;
    bool restore_done = false;
    StrAsc cut_report;
    Tev::SharedPtr<Tev::Tunevo::BackupArchive> backup;
    std::deque<Tev::SharedPtr<Tev::Xml::Element>> file_list;
};
