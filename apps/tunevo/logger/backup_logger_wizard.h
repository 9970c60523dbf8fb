// BackupLoggerWizard: saves a connected Pelgram logger's settings summary
// and the logger files the user picks into one zip archive. Four pages: the
// archive's name, a warning when that file exists, the choice of the files
// (listed anew each time the page is shown, grouped by drive) and the run
// (BackupRun over the in-process server), which can be run again after
// going back.
#pragma once

#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/logger/restore_core/backup_rules.h"
#include "apps/tunevo/logger/restore_run/backup_run.h"
#include "apps/tunevo/logger/wizard_parts.h"
#include "veyra/device/file_transfer.h"

#include <wx/bitmap.h>
#include <wx/wizard.h>

#include <map>
#include <memory>
#include <vector>

class wxButton;
class wxGauge;
class wxKeyEvent;
class wxStaticText;
class wxTextCtrl;
namespace Tev::Gui {
class MyLinkedHtmlWindow;
}
namespace Tev::Gui::ToolPalette {
class Palette;
class ToolSelectedEvent;
class ToolCategoryClickedEvent;
}

class BackupLoggerWizard;

namespace BackupLoggerWizardHelpers {

class intro_page : public wxWizardPage {
public:
    enum { id_file_name = 9300, id_browse = 9301 };

    explicit intro_page(BackupLoggerWizard* wizard);
    wxWizardPage* GetPrev() const override { return nullptr; }
    // The overwrite warning when the file exists, else the file choice.
    wxWizardPage* GetNext() const override;

    wxTextCtrl* get_file_name_box() const { return file_name; }
    wxButton* get_browse_button() const { return browse; }

private:
    void on_text_changed(wxCommandEvent& event);
    void on_browse(wxCommandEvent& event);
    void on_page_changing(wxWizardEvent& event);
    void on_page_changed(wxWizardEvent& event);

    BackupLoggerWizard* wizard;
    wxTextCtrl* file_name = nullptr;
    wxButton* browse = nullptr;
    bool setting_value = false;
};

class confirm_overwrite_page : public wxWizardPage {
public:
    explicit confirm_overwrite_page(BackupLoggerWizard* wizard);
    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override;

private:
    void on_page_changed(wxWizardEvent& event);

    BackupLoggerWizard* wizard;
    Tev::Gui::MyLinkedHtmlWindow* html = nullptr;
};

class logger_files_page : public wxWizardPage, public Veyra::Device::FileListerClient {
public:
    enum { id_palette = 9303 };

    explicit logger_files_page(BackupLoggerWizard* wizard);
    ~logger_files_page() override;
    // Back always goes to the name, also when the warning came between.
    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override;

    void on_complete(Veyra::Device::FileLister* lister, uint4 outcome,
                     const Veyra::Device::FileListerHelpers::files_type& files) override;

    Tev::Gui::ToolPalette::Palette* get_palette() const { return palette; }
    const Tev::Tunevo::BackupChoices& get_entries() const { return entries; }
    bool is_listing() const { return bool(lister); }

private:
    void on_page_changed(wxWizardEvent& event);
    void on_page_changing(wxWizardEvent& event);
    void on_tool_selected(Tev::Gui::ToolPalette::ToolSelectedEvent& event);
    void on_category_clicked(Tev::Gui::ToolPalette::ToolCategoryClickedEvent& event);
    void on_key_up(wxKeyEvent& event);
    void toggle(int index);
    // Every tool's and drive's picture from the entries.
    void show_marks();

    BackupLoggerWizard* wizard;
    wxStaticText* label = nullptr;
    Tev::Gui::ToolPalette::Palette* palette = nullptr;
    Tev::Tunevo::BackupChoices entries;
    Tev::SharedPtr<Veyra::Device::FileLister> lister;
    wxBitmap selected_bitmap;
    wxBitmap unselected_bitmap;
    wxBitmap drive_selected_bitmap;   // a drive's header takes smaller marks
    wxBitmap drive_unselected_bitmap;
};

class output_page : public wxWizardPage, public Tev::Tunevo::BackupView {
public:
    explicit output_page(BackupLoggerWizard* wizard);
    ~output_page() override;
    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override { return nullptr; }

    // BackupView
    void log(const StrAsc& text) override;
    void show_files(const StrAsc& label, uint4 value, uint4 range) override;
    void show_file(const StrAsc& label, uint8 value, uint8 range) override;
    void run_ended(bool whole) override;

    wxTextCtrl* get_log() const { return log_box; }
    wxGauge* get_files_gauge() const { return files_gauge; }
    wxGauge* get_file_gauge() const { return file_gauge; }
    bool is_running() const { return run && run->is_running(); }
    const WizardRunProgress& get_progress() const { return progress; }

private:
    void on_page_changed(wxWizardEvent& event);
    void on_page_changing(wxWizardEvent& event);
    void on_cancel(wxWizardEvent& event);

    BackupLoggerWizard* wizard;
    WizardRunProgress progress;
    std::unique_ptr<Tev::Tunevo::BackupRun> run;
    wxTextCtrl* log_box = nullptr;
    wxStaticText* files_label = nullptr;
    wxGauge* files_gauge = nullptr;
    wxStaticText* file_label = nullptr;
    wxGauge* file_gauge = nullptr;
};

} // namespace BackupLoggerWizardHelpers

class BackupLoggerWizard : public wxWizard {
public:
    enum { id_wizard = 9299 };

    // Runs the wizard modally on the logger's connection.
    static void run(DevPelgramLogger& logger, DeviceHost& host);

    // Throws as the settings manager and the configuration demand: without
    // a connection, a settings manager or its description the wizard does
    // not open.
    BackupLoggerWizard(DevPelgramLogger& logger, DeviceHost& host);

    // The page of that key (0 to 3), or null.
    wxWizardPage* get_page(int key) const;
    DevPelgramLogger& get_logger() const { return logger; }
    DeviceHost& get_host() const { return host; }
    const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& get_manager() const { return manager; }

    const StrAsc& get_file_name() const { return file_name; }
    // Stores the name and makes it the type's last backup path.
    void set_file_name(const StrAsc& name);

    std::vector<Tev::Tunevo::BackupFile>& get_selected_files() { return selected_files; }

private:
    DevPelgramLogger& logger;
    DeviceHost& host;
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
    std::map<int, wxWizardPage*> pages;
    StrAsc file_name;
    std::vector<Tev::Tunevo::BackupFile> selected_files;
};

// Runs the backup wizard on the logger (BackupLoggerWizard::run).
void run_backup_logger_wizard(DevPelgramLogger& logger, DeviceHost& host);
