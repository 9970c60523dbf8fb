// The dialogs over configuration summaries that the settings editor (and the
// program's frame and device pages) open: one summary as a page with Save,
// Print and Compare (DlgConfigSummary); a browser of the summary files of a
// folder with back and forward history, which in pick mode returns the file
// chosen (DlgConfigBrowser); and the comparison of two summaries
// (DlgConfigCompare). The pages come from core/summary_pages.h.
#pragma once

#include "foundation/file_system.h"
#include "foundation/html.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "gui/settings_editor/core/summary_pages.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/summary/config_summary.h"

#include <wx/dialog.h>

#include <list>
#include <vector>

class wxButton;
class wxDirPickerCtrl;
class wxFileDirPickerEvent;
class wxHtmlEasyPrinting;
class wxListBox;

namespace Tev::Gui {
class MyLinkedHtmlWindow;
}

namespace PanelSettingsEditor2 {

// The page as the 8-bit HTML text the printer and the views take.
wxString document_text(Tev::Html::Document& document);

// After a Read File: says in a warning box which values of the summary read
// from path were left out (values_left_out); nothing when it read whole.
void say_values_left_out(wxWindow* parent, const StrAsc& path, const Tev::Tunevo::ConfigSummary& read);

class DlgConfigCompare : public wxDialog {
public:
    enum ControlId { id_html = 7999, id_print = 8000 };

    // Summaries not given are read from their names; the page is complete
    // when the constructor returns.
    DlgConfigCompare(wxWindow* parent, const Tev::SharedPtr<Tev::Tunevo::LibraryManager>& library,
                     const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& first,
                     const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& second, const StrAsc& first_name,
                     const StrAsc& second_name, wxHtmlEasyPrinting* printer);

    const wxString& get_page_text() const { return page_text; }
    Tev::Gui::MyLinkedHtmlWindow* get_html() const { return html; }

private:
    void on_print(wxCommandEvent& event);

    Tev::SharedPtr<Tev::Tunevo::ConfigSummary> first;
    Tev::SharedPtr<Tev::Tunevo::ConfigSummary> second;
    wxHtmlEasyPrinting* printer;
    Tev::Gui::MyLinkedHtmlWindow* html = nullptr;
    wxString page_text;
};

class DlgConfigSummary : public wxDialog {
public:
    enum ControlId { id_html = 10999, id_print = 11000, id_save = 11001, id_compare = 11002 };

    // Save and Compare start where the program's file questions start
    // (gui/file_questions.h), not in the directory, which callers still
    // give (their working folder, in the system's form).
    DlgConfigSummary(wxWindow* parent, const wxString& title, const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& summary,
                     wxHtmlEasyPrinting* printer, const StrAsc& directory);

    // The commands of the buttons.
    void save();
    void compare();
    void print();

    const wxString& get_page_text() const { return page_text; }
    wxButton* get_button(int id) const;

private:
    void on_button(wxCommandEvent& event);
    wxString render() const;

    Tev::SharedPtr<Tev::Tunevo::ConfigSummary> summary;
    wxHtmlEasyPrinting* printer;
    Tev::Gui::MyLinkedHtmlWindow* html = nullptr;
    wxButton* ok_button = nullptr;
    wxButton* save_button = nullptr;
    wxButton* print_button = nullptr;
    wxButton* compare_button = nullptr;
    wxString page_text;
};

class DlgConfigBrowser : public wxDialog {
public:
    enum ControlId {
        id_picker = 10022,
        id_list = 10023,
        id_html = 10024,
        id_print = 10025,
        id_back = 10026,
        id_forward = 10027,
        id_compare = 10028,
    };
    enum Mode { browse_mode = 0, pick_mode = 1 };

    DlgConfigBrowser(wxWindow* parent, const wxString& title, const Tev::SharedPtr<Tev::Tunevo::LibraryManager>& library,
                     int4 mode, wxHtmlEasyPrinting* printer, const StrAsc& directory,
                     const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // The picker's folder.
    StrAsc get_directory() const;
    // The current history entry's complete path; empty before anything was shown.
    StrAsc get_selected_file() const { return history.selected(); }

    // The commands of the controls.
    void list_directory(const StrAsc& directory, bool move_picker);
    void show_summary(int4 row, bool select);
    void back();
    void forward();
    void compare();
    void print();

    const std::vector<Tev::Win32::FileSystemObject>& get_files() const { return files; }
    const SummaryHistory& get_history() const { return history; }
    const wxString& get_last_page() const { return last_page; }
    wxButton* get_button(int id) const;
    wxListBox* get_list() const { return list; }
    wxDirPickerCtrl* get_picker() const { return picker; }

private:
    void on_button(wxCommandEvent& event);
    void on_directory(wxFileDirPickerEvent& event);
    void on_list(wxCommandEvent& event);
    // The folder field's text, when it names a summary file.
    void on_typed(wxCommandEvent& event);
    // Shows the history entry at the position Back or Forward gave.
    void show_entry(int4 target);

    Tev::SharedPtr<Tev::Tunevo::LibraryManager> library;
    int4 mode;
    wxHtmlEasyPrinting* printer;
    std::vector<Tev::Win32::FileSystemObject> files;
    SummaryHistory history;
    bool navigating = false;
    wxString last_page;
    wxDirPickerCtrl* picker = nullptr;
    wxListBox* list = nullptr;
    Tev::Gui::MyLinkedHtmlWindow* html = nullptr;
    wxButton* ok_button = nullptr;
    wxButton* cancel_button = nullptr;
    wxButton* print_button = nullptr;
    wxButton* back_button = nullptr;
    wxButton* forward_button = nullptr;
    wxButton* compare_button = nullptr;
};

} // namespace PanelSettingsEditor2
