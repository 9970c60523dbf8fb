#include "gui/file_questions.h"

#include "gui/core/file_question_rules.h"
#include "platform/shared_library.h"

#include <wx/cmndata.h>
#include <wx/stdpaths.h>
#if defined(__WXGTK__)
#include <wx/gtk/print.h>
#endif

#include <mutex>
#include <string>

namespace Tev::Gui {

namespace {

std::mutex folder_lock;
std::string last_folder;   // guarded by folder_lock

// The GTK print settings' key of the file printer's file, a URI.
constexpr const char output_uri_key[] = "output-uri";

#if defined(__WXGTK__)
// The toolkit's C interface, already loaded with it: the print settings of
// the print data and GLib's conversions between paths and file URIs.
struct GtkCalls {
    const char* (*settings_get)(void*, const char*) = nullptr;
    void (*settings_set)(void*, const char*, const char*) = nullptr;
    char* (*filename_to_uri)(const char*, const char*, void**) = nullptr;
    char* (*filename_from_uri)(const char*, char**, void**) = nullptr;
    void (*free)(void*) = nullptr;
    bool usable() const { return settings_get && settings_set && filename_to_uri && filename_from_uri && free; }
};

const GtkCalls& gtk_calls()
{
    static const GtkCalls calls = [] {
        GtkCalls found;
        found.settings_get = reinterpret_cast<decltype(found.settings_get)>(
            Platform::loaded_symbol("gtk_print_settings_get"));
        found.settings_set = reinterpret_cast<decltype(found.settings_set)>(
            Platform::loaded_symbol("gtk_print_settings_set"));
        found.filename_to_uri = reinterpret_cast<decltype(found.filename_to_uri)>(
            Platform::loaded_symbol("g_filename_to_uri"));
        found.filename_from_uri = reinterpret_cast<decltype(found.filename_from_uri)>(
            Platform::loaded_symbol("g_filename_from_uri"));
        found.free = reinterpret_cast<decltype(found.free)>(Platform::loaded_symbol("g_free"));
        return found;
    }();
    return calls;
}

void* print_settings(wxPrintData& data)
{
    data.ConvertToNative();
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    return native != nullptr ? native->GetPrintConfig() : nullptr;
}
#endif

} // namespace

wxString question_folder() { return question_folder(wxString()); }

wxString question_folder(const wxString& proposed)
{
    std::string last;
    {
        std::lock_guard<std::mutex> guard(folder_lock);
        last = last_folder;
    }
    return wxString::FromUTF8(Gui::question_folder(last, proposed.utf8_string(),
                                                   wxStandardPaths::Get().GetDocumentsDir().utf8_string())
                                  .c_str());
}

void remember_question_file(const wxString& path)
{
    const std::string folder = folder_of_file(path.utf8_string());
    if (folder.empty())
        return;
    std::lock_guard<std::mutex> guard(folder_lock);
    last_folder = folder;
}

wxString print_file(wxPrintData& data)
{
#if defined(__WXGTK__)
    const GtkCalls& gtk = gtk_calls();
    void* settings = print_settings(data);
    if (!gtk.usable() || settings == nullptr)
        return wxString();
    const char* uri = gtk.settings_get(settings, output_uri_key);
    if (uri == nullptr)
        return wxString();
    char* path = gtk.filename_from_uri(uri, nullptr, nullptr);
    if (path == nullptr)
        return wxString();
    const wxString file = wxString::FromUTF8(path);
    gtk.free(path);
    return file;
#else
    (void)data;
    return wxString();
#endif
}

void set_print_file(wxPrintData& data, const wxString& path)
{
#if defined(__WXGTK__)
    const GtkCalls& gtk = gtk_calls();
    void* settings = print_settings(data);
    if (!gtk.usable() || settings == nullptr)
        return;
    char* uri = gtk.filename_to_uri(path.utf8_string().c_str(), nullptr, nullptr);
    if (uri == nullptr)
        return;
    gtk.settings_set(settings, output_uri_key, uri);
    gtk.free(uri);
#else
    (void)data;
    (void)path;
#endif
}

PrintFileFolder::PrintFileFolder(wxPrintData& data_) : data(data_)
{
    if (print_file(data).empty())
        set_print_file(data, question_folder() + "/output.pdf");
}

PrintFileFolder::~PrintFileFolder() { remember_question_file(print_file(data)); }

namespace Testing {

void forget_question_folder()
{
    std::lock_guard<std::mutex> guard(folder_lock);
    last_folder.clear();
}

} // namespace Testing

} // namespace Tev::Gui
