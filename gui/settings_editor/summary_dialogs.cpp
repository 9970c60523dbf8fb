#include "gui/settings_editor/summary_dialogs.h"

#include "gui/common_strings.h"
#include "gui/file_questions.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/wx_string.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/html/htmprint.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <exception>
#include <sstream>

namespace PanelSettingsEditor2 {

using Tev::SharedPtr;
using Tev::Gui::common_strings;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::ConfigSummary;

namespace {

wxString common_label(uint4 id) { return make_wx_string(common_strings().get_string(id)); }

// Summary pages are shown in a window that opens web links in the desktop's
// browser and follows nothing else out of the program.
Tev::Gui::MyLinkedHtmlWindow* page_window(wxWindow* parent, int id, const wxSize& size = wxDefaultSize)
{
    return new Tev::Gui::MyLinkedHtmlWindow(parent, id, wxDefaultPosition, size, wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN,
                                            wxS("htmlwindow"));
}

// A file dialog for summaries, run with the modal count raised, starting
// in the folder given, else where the program's file questions start
// (gui/file_questions.h); the chosen path, or empty when the user
// cancelled.
StrAsc choose_summary_file(wxWindow* parent, const wxString& message, const wxString& default_file, bool save,
                           const wxString& folder = wxString())
{
    wxFileDialog dialog(parent, message, folder.empty() ? Tev::Gui::question_folder() : folder, default_file, wxS("*.xml"),
                        save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition,
                        wxDefaultSize, wxS("filedlg"));
    if (Tev::Gui::show_modal(dialog) != wxID_OK)
        return StrAsc();
    // The toolkit's chooser may give its path only once it has been on the
    // screen; its folder and name it always has.
    wxString path = dialog.GetPath();
    if (path.empty() && !dialog.GetFilename().empty())
        path = wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
    Tev::Gui::remember_question_file(path);
    return make_str_asc(path);
}

// Prints a page through the desktop's dialog, whose file printer writes
// where the program's file questions start.
void print_page(wxHtmlEasyPrinting& printer, const wxString& page)
{
    Tev::Gui::PrintFileFolder folder(*printer.GetPrintData());
    Tev::Gui::counted_modal([&] { printer.PrintText(page, wxString()); });
}

} // namespace

wxString document_text(Tev::Html::Document& document)
{
    std::ostringstream out;
    if (document.format_start(out)) {
        document.format_children(out);
        document.format_end(out);
    }
    return make_wx_string(StrAsc(out.str().c_str(), uint4(out.str().size())));
}

void say_values_left_out(wxWindow* parent, const StrAsc& path, const ConfigSummary& read)
{
    const StrAsc text = values_left_out(path, read);
    if (text.length() == 0)
        return;
    wxMessageDialog box(parent, make_wx_string(text),
                        make_wx_string(summary_strings().get_string(summary_left_out_title)), wxOK | wxICON_WARNING);
    Tev::Gui::show_modal(box);
}

// ---- comparison --------------------------------------------------------------------

DlgConfigCompare::DlgConfigCompare(wxWindow* parent, const SharedPtr<Tev::Tunevo::LibraryManager>& library,
                                   const SharedPtr<ConfigSummary>& first_, const SharedPtr<ConfigSummary>& second_,
                                   const StrAsc& first_name, const StrAsc& second_name, wxHtmlEasyPrinting* printer_)
    : wxDialog(parent, wxID_ANY, make_wx_string(compare_strings().get_string(compare_title)), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxS("dialog")),
      first(first_), second(second_), printer(printer_)
{
    html = page_window(this, id_html);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(html, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, common_label(Tev::Gui::common_ok));
    ok->SetDefault();
    buttons->Add(ok);
    if (printer != nullptr) {
        buttons->AddSpacer(10);
        buttons->Add(new wxButton(this, id_print, common_label(Tev::Gui::common_print)));
        Bind(wxEVT_BUTTON, &DlgConfigCompare::on_print, this, id_print);
    }
    main->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(main);

    read_compared(first, second, first_name, second_name, library);
    Tev::Html::Document page("");
    build_comparison(page, first, second, first_name, second_name);
    page_text = document_text(page);
    Tev::Gui::show_html_document(html, page);
    Tev::Gui::fit_to_page(html, wxSize(400, 300), Tev::Gui::page_room(parent, 85, wxSize(40, 90)));
    main->SetSizeHints(this);
}

void DlgConfigCompare::on_print(wxCommandEvent&)
{
    if (printer != nullptr && !page_text.empty())
        print_page(*printer, page_text);
}

// ---- one summary -----------------------------------------------------------------

DlgConfigSummary::DlgConfigSummary(wxWindow* parent, const wxString& title, const SharedPtr<ConfigSummary>& summary_,
                                   wxHtmlEasyPrinting* printer_, const StrAsc&)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxRESIZE_BORDER, wxS("dialog")),
      summary(summary_), printer(printer_)
{
    if (summary == nullptr)
        throw Tev::SharedPtrException<ConfigSummary>();
    html = page_window(this, id_html, wxSize(500, 400));
    ok_button = new wxButton(this, wxID_OK, common_label(Tev::Gui::common_ok));
    ok_button->SetDefault();
    save_button = new wxButton(this, id_save, common_label(Tev::Gui::common_save));
    if (printer != nullptr)
        print_button = new wxButton(this, id_print, common_label(Tev::Gui::common_print));
    compare_button = new wxButton(this, id_compare, common_label(Tev::Gui::common_compare));

    Tev::Html::Document page("");
    summary->format_html(page);
    page_text = document_text(page);
    Tev::Gui::show_html_document(html, page);
    // As large as the page, within most of the display.
    Tev::Gui::fit_to_page(html, wxSize(400, 300), Tev::Gui::page_room(parent, 85, wxSize(40, 110)));

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->AddSpacer(10);
    main->Add(html, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    main->AddSpacer(10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton* button : {ok_button, save_button, print_button, compare_button}) {
        if (button == nullptr)
            continue;
        buttons->AddSpacer(10);
        buttons->Add(button);
    }
    main->Add(buttons);
    main->AddSpacer(10);
    SetSizerAndFit(main);
    Centre(wxBOTH);
    Bind(wxEVT_BUTTON, &DlgConfigSummary::on_button, this, id_print, id_compare);
}

wxButton* DlgConfigSummary::get_button(int id) const
{
    switch (id) {
    case wxID_OK: return ok_button;
    case id_save: return save_button;
    case id_print: return print_button;
    case id_compare: return compare_button;
    default: return nullptr;
    }
}

void DlgConfigSummary::on_button(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case id_save: save(); break;
    case id_print: print(); break;
    case id_compare: compare(); break;
    default: event.Skip(); break;
    }
}

void DlgConfigSummary::save()
{
    try {
        const StrAsc path = choose_summary_file(this, make_wx_string(summary_strings().get_string(summary_choose_save_name)),
                                                make_wx_string(proposed_summary_name(*summary)), true);
        if (path.length() == 0)
            return;
        // Written whole to a new file that then replaces the old one: a
        // failed save leaves the old file as it was.
        summary->save_file_with_stylesheet(path);
    } catch (const std::exception& e) {
        wxMessageDialog failed(this, make_wx_string(StrAsc(e.what())),
                               make_wx_string(summary_strings().get_string(summary_save_failed)), wxOK | wxICON_ERROR);
        Tev::Gui::show_modal(failed);
    }
}

void DlgConfigSummary::compare()
{
    try {
        const StrAsc path =
            choose_summary_file(this, common_label(Tev::Gui::common_select_summary_to_compare), wxString(), false);
        if (path.length() == 0)
            return;
        DlgConfigCompare comparison(this, summary->get_library(), summary, SharedPtr<ConfigSummary>(), StrAsc(), path,
                                    printer);
        comparison.CentreOnParent(wxBOTH);
        Tev::Gui::show_modal(comparison);
    } catch (const std::exception& e) {
        // The comparison page says when its file cannot be read; this is
        // what failed before it could.
        wxMessageDialog failed(this, make_wx_string(summary_strings().format(summary_compare_unreadable, {e.what()})),
                               make_wx_string(compare_strings().get_string(compare_title)), wxOK | wxICON_ERROR);
        Tev::Gui::show_modal(failed);
    }
}

void DlgConfigSummary::print()
{
    if (printer != nullptr)
        print_page(*printer, render());
}

wxString DlgConfigSummary::render() const
{
    Tev::Html::Document page("");
    summary->format_html(page);
    return document_text(page);
}

// ---- the browser -----------------------------------------------------------------

DlgConfigBrowser::DlgConfigBrowser(wxWindow* parent, const wxString& title,
                                   const SharedPtr<Tev::Tunevo::LibraryManager>& library_, int4 mode_,
                                   wxHtmlEasyPrinting* printer_, const StrAsc& directory, const wxPoint& position,
                                   const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, position, wxDefaultSize, wxCAPTION | wxRESIZE_BORDER, wxS("dialog")),
      library(library_), mode(mode_), printer(printer_)
{
    picker = new wxDirPickerCtrl(this, id_picker, wxString(), wxS("Select a directory"), wxDefaultPosition,
                                 wxDefaultSize, wxDIRP_USE_TEXTCTRL | wxDIRP_DIR_MUST_EXIST, wxDefaultValidator,
                                 wxS("dirpicker"));
    list = new wxListBox(this, id_list, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL);
    html = page_window(this, id_html);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    ok_button = new wxButton(this, wxID_OK, common_label(Tev::Gui::common_ok));
    ok_button->SetDefault();
    buttons->Add(ok_button);
    if (mode == pick_mode) {
        ok_button->Disable();
        cancel_button = new wxButton(this, wxID_CANCEL, common_label(Tev::Gui::common_cancel));
        buttons->AddSpacer(10);
        buttons->Add(cancel_button);
    } else if (printer != nullptr) {
        print_button = new wxButton(this, id_print, common_label(Tev::Gui::common_print));
        print_button->Disable();
        buttons->AddSpacer(10);
        buttons->Add(print_button);
    }
    back_button = new wxButton(this, id_back, common_label(Tev::Gui::common_back));
    forward_button = new wxButton(this, id_forward, common_label(Tev::Gui::common_forward));
    compare_button = new wxButton(this, id_compare, common_label(Tev::Gui::common_compare));
    for (wxButton* button : {back_button, forward_button, compare_button}) {
        button->Disable();
        buttons->AddSpacer(10);
        buttons->Add(button);
    }

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(html, 1, wxEXPAND);
    right->GetItem(html)->SetMinSize(wxSize(400, 400));
    right->AddSpacer(10);
    right->Add(buttons);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(list, 2, wxEXPAND);
    top->GetItem(list)->SetMinSize(wxSize(150, -1));
    top->AddSpacer(10);
    top->Add(right, 5, wxEXPAND);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(picker, 0, wxEXPAND | wxALL, 10);
    main->Add(top, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(main);
    if (size != wxDefaultSize)
        SetSize(size);

    Bind(wxEVT_BUTTON, &DlgConfigBrowser::on_button, this, id_print, id_compare);
    Bind(wxEVT_DIRPICKER_CHANGED, &DlgConfigBrowser::on_directory, this, id_picker);
    Bind(wxEVT_LISTBOX, &DlgConfigBrowser::on_list, this, id_list);
    if (wxTextCtrl* typed = picker->GetTextCtrl())
        typed->Bind(wxEVT_TEXT, &DlgConfigBrowser::on_typed, this);
    // A folder that is none here (a stored path of another system) would
    // show an empty list: the browser starts where the program's file
    // questions do instead.
    list_directory(wxDirExists(make_wx_string(directory)) ? directory : make_str_asc(Tev::Gui::question_folder()),
                   true);
}

void DlgConfigBrowser::on_typed(wxCommandEvent& event)
{
    event.Skip();
    // A folder typed is the picker's own; a summary file's path is what a
    // file dialog would take: its folder listed, the file shown and chosen.
    const wxFileName typed(event.GetString());
    if (!typed.IsAbsolute() || !typed.FileExists())
        return;
    const StrAsc wanted = make_str_asc(typed.GetFullPath());
    const StrAsc folder = make_str_asc(typed.GetPath());
    if (!same_path(folder, get_directory()) || files.empty())
        list_directory(folder, false);
    for (std::size_t i = 0; i < files.size(); ++i)
        if (same_path(files[i].get_full_path(), wanted)) {
            show_summary(int4(i), true);
            return;
        }
}

StrAsc DlgConfigBrowser::get_directory() const { return make_str_asc(picker->GetPath()); }

wxButton* DlgConfigBrowser::get_button(int id) const
{
    switch (id) {
    case wxID_OK: return ok_button;
    case wxID_CANCEL: return cancel_button;
    case id_print: return print_button;
    case id_back: return back_button;
    case id_forward: return forward_button;
    case id_compare: return compare_button;
    default: return nullptr;
    }
}

void DlgConfigBrowser::list_directory(const StrAsc& directory, bool move_picker)
{
    if (move_picker)
        picker->SetPath(make_wx_string(directory));
    files.clear();
    std::list<Tev::Win32::FileSystemObject> children;
    Tev::Win32::FileSystemObject(directory).get_children(children, "*.xml");
    for (const auto& child : children)
        if (!child.is_directory())
            files.push_back(child);
    list->Clear();
    for (const auto& file : files)
        list->Append(make_wx_string(file.get_name()));
}

void DlgConfigBrowser::show_summary(int4 row, bool select)
{
    if (row < 0 || std::size_t(row) >= files.size())
        return;
    Tev::Html::Document page("");
    for (wxButton* button : {print_button, compare_button})
        if (button != nullptr)
            button->Disable();
    if (mode == pick_mode)
        ok_button->Disable();
    const Tev::Win32::FileSystemObject& file = files[std::size_t(row)];
    try {
        SharedPtr<ConfigSummary> summary = read_summary_file(file.get_full_path(), library);
        Tev::Html::Document shown("");
        summary_page(shown, file.get_full_path(), *summary);
        if (!navigating) {
            history.shown(file);
            back_button->Enable(history.can_back());
            forward_button->Disable();
        }
        for (wxButton* button : {print_button, compare_button, ok_button})
            if (button != nullptr)
                button->Enable();
        last_page = document_text(shown);
        Tev::Gui::show_html_document(html, shown);
    } catch (const std::exception& e) {
        failure_page(page, e);
        last_page = document_text(page);
        Tev::Gui::show_html_document(html, page);
    }
    if (select)
        list->SetSelection(row);
}

void DlgConfigBrowser::show_entry(int4 target)
{
    if (target < 0 || std::size_t(target) >= history.size())
        return;
    navigating = true;
    history.go(target);
    const Tev::Win32::FileSystemObject entry = history.at(target);
    StrAsc folder = entry.get_path();
    if (!same_path(folder, get_directory()))
        list_directory(folder, true);
    const StrAsc wanted = entry.get_full_path();
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (same_path(files[i].get_full_path(), wanted)) {
            show_summary(int4(i), true);
            break;
        }
    }
    back_button->Enable(history.can_back());
    forward_button->Enable(history.can_forward());
    navigating = false;
}

void DlgConfigBrowser::back() { show_entry(history.back_target()); }

void DlgConfigBrowser::forward() { show_entry(history.forward_target()); }

void DlgConfigBrowser::compare()
{
    try {
        // The browser's own folder first.
        const StrAsc path = choose_summary_file(this, common_label(Tev::Gui::common_select_summary_to_compare),
                                                wxString(), false, make_wx_string(get_directory()));
        if (path.length() == 0)
            return;
        DlgConfigCompare comparison(this, library, SharedPtr<ConfigSummary>(), SharedPtr<ConfigSummary>(),
                                    get_selected_file(), path, printer);
        comparison.CentreOnParent(wxBOTH);
        Tev::Gui::show_modal(comparison);
    } catch (const std::exception&) {
        // The comparison page reports files it cannot read.
    }
}

void DlgConfigBrowser::print()
{
    if (printer != nullptr && !last_page.empty())
        print_page(*printer, last_page);
}

void DlgConfigBrowser::on_button(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case id_print: print(); break;
    case id_back: back(); break;
    case id_forward: forward(); break;
    case id_compare: compare(); break;
    default: event.Skip(); break;
    }
}

void DlgConfigBrowser::on_directory(wxFileDirPickerEvent& event)
{
    // A file's path typed is on_typed's: the desktop's folder button, handed
    // it, reports it as a folder, which would empty the list.
    if (wxFileName::FileExists(event.GetPath()))
        return;
    // The folder's files are listed and none of them is chosen until the
    // user picks one: the Enter that named the folder once pressed OK for
    // its first file, unseen. What the last folder showed goes too.
    list_directory(make_str_asc(event.GetPath()), false);
    for (wxButton* button : {print_button, compare_button})
        if (button != nullptr)
            button->Disable();
    if (mode == pick_mode)
        ok_button->Disable();
    last_page.clear();
    html->SetPage(wxString());
}

void DlgConfigBrowser::on_list(wxCommandEvent& event)
{
    if (event.GetSelection() != wxNOT_FOUND)
        show_summary(event.GetSelection(), false);
}

} // namespace PanelSettingsEditor2
