// DataRecoveryWizard: recovers the data of a Pelgram logger whose program
// stopped by accident. The logger compiles a program again keeping its
// final-storage tables, every table is collected into a data file, and the
// program is then resumed or recompiled. Seven pages; the pages that talk to
// the logger start their work when shown and hold the user there (Next off,
// leaving refused) until it reports its end. Once the logger was asked to
// compile, Cancel asks before it leaves the program stopped.
#pragma once

#include "apps/tunevo/devices/pelgram_logger.h"
#include "veyra/device/file_transfer.h"
#include "veyra/device/program_stats.h"

#include <wx/wizard.h>

#include <map>

class wxButton;
class wxCheckBox;
class wxHelpEvent;
class wxKeyEvent;
class wxListBox;
class wxRadioBox;
class wxStaticText;
class wxTextCtrl;
namespace Tev::Gui {
class MyLinkedHtmlWindow;
}
namespace Veyra {
class ClientBase;
}

class DataRecoveryWizard;

namespace DataRecoveryWizardHelpers {

// The router every client of the wizard is started on; throws when the
// frame holds no server.
Veyra::ClientBase* server_router(DeviceHost& host);

class intro_page : public wxWizardPage {
public:
    explicit intro_page(DataRecoveryWizard* wizard);
    wxWizardPage* GetPrev() const override { return nullptr; }
    wxWizardPage* GetNext() const override;

    Tev::Gui::MyLinkedHtmlWindow* get_html() const { return html; }

private:
    DataRecoveryWizard* wizard;
    Tev::Gui::MyLinkedHtmlWindow* html = nullptr;
};

class select_program_page : public wxWizardPage, public Veyra::Device::FileListerClient {
public:
    enum { id_programs = 9200, id_send = 9201 };

    explicit select_program_page(DataRecoveryWizard* wizard);
    ~select_program_page() override;
    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override;

    void on_complete(Veyra::Device::FileLister* lister, uint4 outcome,
                     const Veyra::Device::FileListerHelpers::files_type& files) override;

    wxListBox* get_list() const { return list; }
    wxButton* get_send_button() const { return send; }
    wxStaticText* get_status() const { return status; }
    bool is_listing() const { return listing; }

private:
    void on_page_changed(wxWizardEvent& event);
    void on_page_changing(wxWizardEvent& event);
    void on_selected(wxCommandEvent& event);
    void on_send(wxCommandEvent& event);
    void show_status(const wxString& text);

    DataRecoveryWizard* wizard;
    wxListBox* list = nullptr;
    wxButton* send = nullptr;
    wxStaticText* status = nullptr;
    Tev::SharedPtr<Veyra::Device::FileLister> lister;
    bool listing = false;
};

// Pages 2 and 6: a file command on the program, then the statistics.
class program_command_page : public wxWizardPage,
                             public Veyra::Device::FileControllerClient,
                             public Veyra::Device::ProgramStatsGetterClient {
public:
    program_command_page(DataRecoveryWizard* wizard, bool final_page);
    ~program_command_page() override;
    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override;

    void on_complete(Veyra::Device::FileController* controller, uint4 outcome) override;
    void on_complete(Veyra::Device::ProgramStatsGetter* getter, uint4 outcome,
                     const Veyra::Device::program_stats_type& stats) override;

    wxTextCtrl* get_text() const { return text; }
    bool is_busy() const { return bool(controller) || bool(getter); }

private:
    void on_page_changed(wxWizardEvent& event);
    void on_page_changing(wxWizardEvent& event);
    void start_statistics();

    DataRecoveryWizard* wizard;
    bool final_page;
    wxTextCtrl* text = nullptr;
    Tev::SharedPtr<Veyra::Device::FileController> controller;
    Tev::SharedPtr<Veyra::Device::ProgramStatsGetter> getter;
};

class configure_tables_page : public wxWizardPage {
public:
    enum {
        id_help_first = 9204,
        id_destination = 9205,
        id_browse = 9206,
        id_station = 9207,
        id_midnight = 9208,
        id_help_last = 9209,
    };

    explicit configure_tables_page(DataRecoveryWizard* wizard);
    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override;

    wxTextCtrl* get_destination() const { return destination; }
    wxButton* get_browse() const { return browse; }
    wxTextCtrl* get_station() const { return station; }
    wxCheckBox* get_midnight() const { return midnight; }
    Tev::Gui::MyLinkedHtmlWindow* get_help() const { return help; }
    // The help text last shown (the view keeps only its rendering).
    const wxString& get_help_text() const { return help_text; }

private:
    void on_page_changed(wxWizardEvent& event);
    void on_page_changing(wxWizardEvent& event);
    void on_browse(wxCommandEvent& event);
    void on_help(wxHelpEvent& event);
    void on_key_down(wxKeyEvent& event);

    DataRecoveryWizard* wizard;
    wxTextCtrl* destination = nullptr;
    wxButton* browse = nullptr;
    wxTextCtrl* station = nullptr;
    wxCheckBox* midnight = nullptr;
    Tev::Gui::MyLinkedHtmlWindow* help = nullptr;
    wxString help_text;
};

class final_config_page : public wxWizardPage {
public:
    enum { id_disposition = 9213 };

    explicit final_config_page(DataRecoveryWizard* wizard);
    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override;

    wxRadioBox* get_choice() const { return choice; }

private:
    void on_choice(wxCommandEvent& event);
    void on_page_changed(wxWizardEvent& event);

    DataRecoveryWizard* wizard;
    wxRadioBox* choice = nullptr;
};

// Page 2 compiles the program; page 6 compiles it again at the end.
class compile_page : public program_command_page {
public:
    explicit compile_page(DataRecoveryWizard* wizard) : program_command_page(wizard, false) {}
};
class recompile_page : public program_command_page {
public:
    explicit recompile_page(DataRecoveryWizard* wizard) : program_command_page(wizard, true) {}
};

} // namespace DataRecoveryWizardHelpers

class DataRecoveryWizard : public wxWizard {
public:
    enum { id_wizard = 9199 };

    // Runs the wizard modally on the logger's connection.
    static void run(DevPelgramLogger& logger, DeviceHost& host);

    DataRecoveryWizard(DevPelgramLogger& logger, DeviceHost& host);

    // The page of that number (0 to 6), or null.
    wxWizardPage* get_page(int number) const;
    DevPelgramLogger& get_logger() const { return logger; }
    DeviceHost& get_host() const { return host; }

    const StrAsc& get_program_name() const { return program_name; }
    void set_program_name(const StrAsc& name) { program_name = name; }
    const StrAsc& get_station_name() const { return station_name; }
    void set_station_name(const StrAsc& name) { station_name = name; }
    bool get_midnight_is_24() const { return midnight_is_24; }
    void set_midnight_is_24(bool value) { midnight_is_24 = value; }
    int get_final_disposition() const { return final_disposition; }
    void set_final_disposition(int value) { final_disposition = value; }
    // Page 2 has asked the logger for the compile that stops its program.
    void set_compile_sent() { compile_sent = true; }
    // Page 6 has the program running again (false while it tries again).
    void set_final_done(bool done) { final_done = done; }

private:
    // Cancel asks first while the logger's program is left stopped.
    void on_cancel(wxWizardEvent& event);

    DevPelgramLogger& logger;
    DeviceHost& host;
    std::map<int, wxWizardPage*> pages;
    StrAsc program_name;
    StrAsc station_name;
    bool midnight_is_24 = false;
    int final_disposition = 0;
    bool compile_sent = false;
    bool final_done = false;
};

// Runs the data-recovery wizard on the logger (DataRecoveryWizard::run).
void run_data_recovery_wizard(DevPelgramLogger& logger, DeviceHost& host);
