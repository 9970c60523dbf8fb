// DlgHarvexSetup: the export of the plan's network to a Harvex server that
// the server computer's to-do link opens: model prefix, server address, log-on
// and "Remember Password" beside the help pane (help for the focused field,
// then the export's progress) and the map pane (the branch the server
// needs). The steps are HarvexExport's (rezevud/export); the dialog shows
// what it reports and ends with OK once the export is kept.
#pragma once

#include "rezevud/export/harvex_export.h"

#include <wx/dialog.h>

#include <functional>
#include <memory>

class wxButton;
class wxSplitterWindow;
class AppConfig;

namespace Tev::Gui {
class MyButton;
class MyCheckBox;
class MyHtmlWindow;
class MyTextCtrl;
} // namespace Tev::Gui

namespace Tev::Rezevud {

class HarvexTodoItem;

class DlgHarvexSetup : public wxDialog, public HarvexExportView {
public:
    enum {
        id_prefix = 6000,
        id_address = 6001,
        id_user = 6002,
        id_password = 6003,
        id_remember = 6004,
        id_help = 6005,
        id_map = 6006,
        id_splitter = 6007,
        id_connect = 5100,
        id_cancel = 5101,
    };

    // Builds the branch (what the models throw goes on to the caller); an
    // empty server address becomes "localhost" in the device. The export's
    // silence limit as HarvexExport takes it (0: the socket's default).
    DlgHarvexSetup(wxWindow* parent, HarvexTodoItem& item, AppConfig& config, uint4 silence_limit_ms = 0);
    ~DlgHarvexSetup() override;

    Gui::MyTextCtrl* get_prefix_field() const { return prefix; }
    Gui::MyTextCtrl* get_address_field() const { return address; }
    Gui::MyTextCtrl* get_user_field() const { return user; }
    Gui::MyTextCtrl* get_password_field() const { return password; }
    Gui::MyCheckBox* get_remember_box() const { return remember; }
    Gui::MyHtmlWindow* get_help_pane() const { return help; }
    Gui::MyHtmlWindow* get_map_pane() const { return map; }
    wxButton* get_connect_button() const;
    // The last page shown in each pane, as HTML.
    const wxString& get_help_page() const { return help_page; }
    const wxString& get_map_page() const { return map_page; }
    HarvexExport& get_export() { return *run; }

    void show_progress(const StrAsc& html) override;
    bool confirm_changes(const StrAsc& html) override;
    // Titled for what failed: "Connect Failure" before the changes were
    // confirmed (nothing was sent to be saved), "Save Failure" after.
    void show_failure(const StrAsc& text) override;
    void on_exported() override;
    void on_stopped() override;

private:
    void on_focus_help(wxCommandEvent& event);
    void on_text_changed(wxCommandEvent& event);
    void on_connect(wxCommandEvent& event);
    void on_cancel(wxCommandEvent& event);
    void show_map();
    void set_help(const wxString& html);
    void enable_fields(bool enabled);
    void update_connect();

    HarvexTodoItem& item;
    AppConfig& config;
    std::unique_ptr<HarvexExport> run;
    Gui::MyTextCtrl* prefix = nullptr;
    Gui::MyTextCtrl* address = nullptr;
    Gui::MyTextCtrl* user = nullptr;
    Gui::MyTextCtrl* password = nullptr;
    Gui::MyCheckBox* remember = nullptr;
    Gui::MyButton* connect_button = nullptr;
    wxSplitterWindow* splitter = nullptr;
    Gui::MyHtmlWindow* help = nullptr;
    Gui::MyHtmlWindow* map = nullptr;
    wxString help_page;
    wxString map_page;
    // The changes were confirmed: the export is saving them.
    bool saving = false;
};

struct HarvexSetupServices {
    std::function<AppConfig*()> config;
    std::function<wxWindow*()> parent;
    // How long the server may send nothing before an export gives it up
    // (0: the socket's default).
    uint4 silence_limit_ms = 0;
};

// The opener the planner registers at start: the dialog centred and
// modal; one that cannot be built is the "Harvex Configuration Error" box.
void register_harvex_setup_opener(const HarvexSetupServices& services);

} // namespace Tev::Rezevud
