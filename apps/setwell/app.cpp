#include "apps/setwell/app.h"

#include "apps/setwell/core/handoff_file.h"
#include "apps/setwell/core/setwell_strings.h"
#include "apps/setwell/session_dialog.h"
#include "foundation/command_line.h"
#include "foundation/string_files.h"
#include "gui/art_provider.h"
#include "gui/common_strings.h"
#include "gui/dialogs/dialog_strings.h"
#include "gui/modal.h"
#include "gui/quit_key.h"
#include "gui/wx_string.h"
#include "pictures/toolkit_images.h"

#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/html/htmprint.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

#include <sstream>
#include <vector>

namespace Setwell {

namespace {

using Tev::Gui::make_wx_string;

wxString app_text(uint4 id) { return make_wx_string(app_strings().get_string(id)); }

void error_box(const wxString& text, const wxString& caption)
{
    wxMessageDialog box(nullptr, text, caption, wxOK | wxICON_ERROR);
    Tev::Gui::show_modal(box);
}

} // namespace

MyApp::MyApp(bool run) : AppBase({"setwell", "Tev::MessageWindow::DefClassName", true, widget_strings_version}), run_at_init(run)
{
}

MyApp::~MyApp()
{
    release_program();
}

const Tev::SharedPtr<AppConfig>& MyApp::get_config() const
{
    if (config == nullptr)
        throw Tev::SharedPtrException<AppConfig>();
    return config;
}

bool MyApp::on_init()
{
    // Every picture the toolkit decodes by itself (the pages' pictures)
    // meets the picture reader, under the bound of icons.
    Tev::Pictures::install_picture_handlers(Tev::Pictures::max_icon_pixels);
    wxArtProvider::Push(new Tev::Gui::TevArtProvider);
    register_strings();
    Tev::Gui::register_string_sections();
    Tev::Gui::register_dialog_string_sections();
    winsock.bind(new Tev::Win32::WinsockInitialisor);
    if (!run_at_init)
        return true;
    StrAsc command_line;
    try {
        command_line = own_command_line();
    } catch (const std::exception& e) {
        error_box(make_wx_string(error_text(app_strings().get_string(app_command_line_error), e.what())),
                  app_text(app_startup_failure));
        return false;
    }
    return start_program(command_line.c_str());
}

bool MyApp::start_program(const char* command_line)
{
    try {
        config.bind(new AppConfig(AppConfig::registry_work_dir()));
        printing = std::make_unique<wxHtmlEasyPrinting>(app_text(app_print_settings), nullptr);
    } catch (const std::exception& e) {
        error_box(make_wx_string(error_text(app_strings().get_string(app_socket_error), e.what())),
                  app_text(app_startup_failure));
        return false;
    }

    try {
        SessionHandle request(new Session(StrAsc(command_line)));
        if (request->write_strings) {
            Tev::StringLoader::write_string_files(request->strings_folder);
            ended_as_asked = true;
            return false;
        }
        if (request->station.length() != 0) {
            std::ostringstream line;
            request->write(line);
            append_request(config->get_sessions_file(), line.str());   // a file that cannot be made: said nowhere
        }
        // One running instance per working folder: the one that reads the
        // hand-off file this start wrote to.
        const StrAsc program = guard_name.empty() ? Tev::Win32::AppExcluder::program_name() : guard_name;
        excluder.bind(new Tev::Win32::AppExcluder(
            this, Tev::Win32::AppExcluder::folder_guard_name(program, config->get_work_dir())));
        excluder->start();
        if (!excluder->is_first_instance()) {
            ended_as_asked = true;
            return false;
        }
        // The first instance reads its own request as it reads later ones.
        (new Tev::Event(Tev::Win32::AppExcluder::comm_event_signalled, this))->post();
    } catch (const std::exception& e) {
        error_box(make_wx_string(error_text(app_strings().get_string(app_command_line_error), e.what())),
                  app_text(app_startup_failure));
        return false;
    }

    try {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("setwell"), wxDefaultPosition, wxDefaultSize,
                            wxDEFAULT_FRAME_STYLE, wxS("frame"));
        SetTopWindow(frame);
        // Ctrl+Q closes every station's window, wherever the focus is; each
        // asks first about changes, as its close box does, and the program
        // ends with the last.
        Tev::Gui::bind_quit_key(frame, [] {
            std::vector<DlgSession*> open;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<DlgSession*>(window))
                    open.push_back(dialog);
            for (DlgSession* dialog : open)
                dialog->Close();
        });
    } catch (const std::exception& e) {
        error_box(make_wx_string(e.what()), app_text(app_error));
        return false;
    }

    const StrAsc folder = Tev::Tunevo::LibraryManager::get_library_dir();
    try {
        library = Tev::Tunevo::LibraryManager::read_program_library(folder);
    } catch (const std::exception& e) {
        library.clear();
        error_box(app_text(app_library_error) + "\"" + make_wx_string(e.what()) + "\"\n\n" + app_text(app_library_note),
                  app_text(app_library_caption));
    }
    return true;
}

void MyApp::receive(Tev::SharedPtr<Tev::Event>& event)
{
    if (event->get_type() == Tev::Win32::AppExcluder::comm_event_signalled && config != nullptr)
        read_requests();
}

void MyApp::read_requests()
{
    for (const SessionHandle& request : Setwell::read_requests(drain_requests(config->get_sessions_file()))) {
        try {
            SessionHandle session = sessions.take(request);
            if (session->dialog == nullptr) {
                session->dialog = new DlgSession(*this, session);
                session->dialog->Show();
            } else {
                session->dialog->raise();
            }
        } catch (const std::exception&) {
            // This request is dropped; the next one is read.
        }
    }
}

bool MyApp::on_session_closed(const Session& session)
{
    if (sessions.remove(session))
        return true;
    if (end_loop)
        end_loop();
    else
        ExitMainLoop();
    return false;
}

void MyApp::release_program()
{
    if (frame.get() != nullptr)
        frame->Destroy();
    frame = nullptr;
    sessions = SessionTable();
    printing.reset();
    library.clear();
    config.clear();
    excluder.clear();
}

void MyApp::on_exit()
{
    // The dialogs left go before the services: their server clients and
    // editors let go of what they hold while events can still be delivered.
    // (A dialog already destroyed has left the list of top-level windows.)
    std::vector<DlgSession*> open;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<DlgSession*>(window))
            open.push_back(dialog);
    for (DlgSession* dialog : open)
        delete dialog;
    sessions = SessionTable();
    if (frame.get() != nullptr)
        frame->Destroy();
    winsock.clear();
    config.clear();   // saved when changed
    printing.reset();
}

// A handler's failure in the program's own error box.
void MyApp::show_event_error(const StrAsc& text) { error_box(make_wx_string(text), app_text(app_error)); }

} // namespace Setwell
