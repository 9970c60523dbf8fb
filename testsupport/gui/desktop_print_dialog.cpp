/*
 * Answers the GTK print dialog from a repeating timer and collects the file that the print leaves.
 * The timer looks through the toolkit's top-level windows by type name, because the dialog blocks
 * its caller while open. print_to_file starts that timer before the print, then waits for the
 * output before it puts the working folder back.
 */
#include "testsupport/gui/desktop_print_dialog.h"

#include "gui/file_questions.h"
#include "testsupport/gui/gui_harness.h"

#include <wx/cmndata.h>

#include <fstream>
#include <sstream>

namespace Tev::Testing {

DesktopPrintDialog::DesktopPrintDialog(int response_, wxWindow* shown_over_) : response(response_), shown_over(shown_over_)
{
    using Platform::library_symbol;
    using Platform::load_library;
    gtk = load_library("libgtk-3.so.0");
    gobject = load_library("libgobject-2.0.so.0");
    glib = load_library("libglib-2.0.so.0");
    list_toplevels = reinterpret_cast<List* (*)()>(library_symbol(gtk, "gtk_window_list_toplevels"));
    type_name = reinterpret_cast<const char* (*)(void*)>(library_symbol(gobject, "g_type_name_from_instance"));
    visible = reinterpret_cast<int (*)(void*)>(library_symbol(gtk, "gtk_widget_get_visible"));
    respond = reinterpret_cast<void (*)(void*, int)>(library_symbol(gtk, "gtk_dialog_response"));
    free_list = reinterpret_cast<void (*)(List*)>(library_symbol(glib, "g_list_free"));
    // Ticks every 100 ms until Notify has answered once.
    Start(100);
}

DesktopPrintDialog::~DesktopPrintDialog()
{
    for (auto library : {gtk, gobject, glib})
        if (library != nullptr)
            Platform::free_library(library);
}

void DesktopPrintDialog::Notify()
{
    // Without all five functions the dialog is left unanswered.
    if (!list_toplevels || !type_name || !visible || !respond || !free_list)
        return;
    List* windows = list_toplevels();
    void* dialog = nullptr;
    for (List* w = windows; w != nullptr; w = w->next)
        if (std::string(type_name(w->data)) == "GtkPrintUnixDialog" && visible(w->data))
            dialog = w->data;
    // Frees the list's nodes only; the windows belong to the toolkit, so the dialog pointer stays
    // usable.
    free_list(windows);
    // The printers are listed a moment after the dialog shows.
    if (dialog == nullptr || ++ticks_seen < 10)
        return;
    // One answer per object: a later dialog is not touched.
    Stop();
    seen = true;
    if (shown_over != nullptr)
        save_screenshot(shown_over, "print-dialog");
    respond(dialog, response);
}

PrintedFile print_to_file(wxPrintData& data, const std::filesystem::path& folder, wxWindow* shown_over,
                          const std::function<void()>& print, bool offer_file)
{
    data.SetPrinterName("Print to File");
    // As a user who chose that file at the print before: the program then
    // offers it again.
    if (offer_file)
        Gui::set_print_file(data, wxString::FromUTF8((folder / "output.pdf").string()));
    // The working folder is shared by the whole process, so it is kept to be restored below.
    const auto was = std::filesystem::current_path();
    if (offer_file)
        std::filesystem::current_path(folder);
    PrintedFile printed;
    const auto written = folder / "output.pdf";
    {
        // Must exist before print runs, as print returns only after the dialog is answered.
        DesktopPrintDialog answer(DesktopPrintDialog::print, shown_over);
        print();
        printed.dialog_seen = answer.seen;
        // The file may arrive after print returns; more than 1000 bytes is taken as written, so a
        // file of 400 bytes keeps it waiting.
        pump_until([&] { return std::filesystem::exists(written) && std::filesystem::file_size(written) > 1000; });
    }
    // Not sooner: a printer offered no file writes into the working folder.
    std::filesystem::current_path(was);
    std::ifstream in(written, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    printed.content = content.str();
    return printed;
}

} // namespace Tev::Testing
