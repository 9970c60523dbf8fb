#include "apps/plotwise/app/my_app.h"

#include "apps/plotwise/core/frame_rules.h"
#include "apps/plotwise/files/plan_archive.h"
#include "apps/plotwise/core/plotwise_texts.h"
#include "apps/plotwise/frame/my_frame.h"
#include "apps/plotwise/registrations/registrations.h"
#include "foundation/registry_manager.h"
#include "foundation/string_files.h"
#include "foundation/trace.h"
#include "gui/modal.h"
#include "gui/wx_string.h"
#include "pictures/toolkit_images.h"
#include "rezevud/framework/device_pictures.h"
#include "rezevud/models/common/summary_kit.h"
#include "gui/window_placement.h"

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/fs_mem.h>
#include <wx/html/htmprint.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/tooltip.h>

#include <cstdio>

std::optional<int> MyApp::startup_exit_code;

namespace {

wxString app_wx_text(uint4 id) { return Tev::Gui::make_wx_string(Plotwise::app_text(id)); }

void show_box(const wxString& text, const wxString& caption)
{
    std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), text.utf8_str().data());
    wxMessageDialog box(nullptr, text, caption, wxOK | wxICON_ERROR);
    Tev::Gui::show_modal(box);
}

// The command line with the one option the program knows; throws what the parser throws.
void parse_command_line(Tev::CommandLine& command_line)
{
    command_line.add_expected_option("write-strings");
    StrUni text(Tev::CommandLine::get_command_line(), true);
    command_line.parse(text.c_str());
}

// Handles the options that end the program before the toolkit starts
// ("write-strings"): the exit code when one did, else nothing.
std::optional<int> run_early_options()
{
    Tev::CommandLine command_line;
    try {
        parse_command_line(command_line);
    } catch (const std::exception&) {
        return std::nullopt;   // reported once the toolkit can show it
    }
    StrAsc folder;
    if (!command_line.get_option_value("write-strings", folder))
        return std::nullopt;
    try {
        Plotwise::register_program_texts();
        Tev::StringLoader::write_string_files(folder);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Plotwise: the string files were not written: %s\n", e.what());
        return 1;
    }
}

} // namespace

int run_program(int argc, char** argv, wxAppInitializerFunction create)
{
    if (std::optional<int> code = run_early_options())
        return *code;
    wxApp::SetInitializerFunction(create);
    int code = wxEntry(argc, argv);
    return MyApp::startup_exit_code.value_or(code);
}

MyApp& wxGetApp() { return *static_cast<MyApp*>(wxApp::GetInstance()); }

MyApp::MyApp() : Tev::Gui::AppBase(Settings{"Plotwise", "Tev::MessageWindow::DefClassName", false}) {}

MyApp::~MyApp() = default;

AppConfig& MyApp::get_config() { return *config; }

Tev::SharedPtr<Tev::Rezevud::Model> MyApp::get_model() const
{
    return frame != nullptr ? frame->get_model() : Tev::SharedPtr<Tev::Rezevud::Model>();
}

bool MyApp::is_changing_model() const { return frame != nullptr && frame->is_installing(); }

bool MyApp::before_services()
{
    wxLog::SetLogLevel(wxLOG_FatalError);
    Plotwise::register_program_texts();
    Plotwise::register_device_types();
    Plotwise::register_pages();
    Plotwise::register_openers();
    try {
        parse_command_line(command_line);
    } catch (const std::exception& e) {
        StrAsc detail(e.what());
        if (auto* unknown = dynamic_cast<const Tev::CommandLine::ExcUnknownOption*>(&e)) {
            detail.append(": ");
            detail.append(unknown->option_name());
        }
        show_box(app_wx_text(Plotwise::app_command_line_error) + Tev::Gui::make_wx_string(detail),
                 app_wx_text(Plotwise::app_startup_failure));
        startup_exit_code = 1;
        return false;
    }
    return true;
}

bool MyApp::on_init()
{
    // Every picture the toolkit decodes by itself (pages, the clipboard)
    // meets the picture reader, held to the background's bound.
    Tev::Pictures::install_picture_handlers(Tev::Pictures::megapixels(Plotwise::default_max_background_megapixels));
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxFileSystem::AddHandler(new wxMemoryFSHandler);
    // The palette's pictures are made meanwhile, while the toolkit loads
    // its theme and the frame is built.
    Tev::Rezevud::prepare_small_pictures();
    printer = new wxHtmlEasyPrinting("Printing", nullptr);
    wxToolTip::Enable(true);
    wxToolTip::SetDelay(250);
    winsock.bind(new Tev::Win32::WinsockInitialisor);
    try {
        config = Tev::SharedPtr<AppConfig>(new AppConfig());
        Tev::Pictures::install_picture_handlers(Tev::Pictures::megapixels(config->max_background_megapixels));
        FrameServices services;
        services.config = config.get_rep();
        for (unsigned i = 1; i < command_line.argument_count(); ++i) {
            StrAsc argument;
            command_line.get_argument(argument, i);
            services.arguments.push_back(argument);
        }
        services.on_destroyed = [this] { arm_exit_timer(); };
        frame = show_main_frame(services);
    } catch (const std::exception& e) {
        show_box(Tev::Gui::make_wx_string(e.what()), app_wx_text(Plotwise::app_error));
        startup_exit_code = 1;
        return false;
    }
    try {
        library = Tev::SharedPtr<Tev::Tunevo::LibraryManager>(
            new Tev::Tunevo::LibraryManager(Tev::Tunevo::LibraryManager::get_library_dir()));
    } catch (const std::exception& e) {
        library = Tev::SharedPtr<Tev::Tunevo::LibraryManager>();
        Tev::trace(Tev::TraceCategory::gui, "device library: %s", e.what());
    }
    // The datalogger models make their configuration summaries from it.
    Tev::Rezevud::set_summary_library(library);
    // Shown once the loop runs, so the frame is up behind it.
    CallAfter([this] { report_library_errors(); });
    return true;
}

void MyApp::report_library_errors()
{
    if (library && library->get_read_errors().empty())
        return;
    StrAsc errors;
    if (!library)
        errors = "the device library could not be read";
    else
        for (const StrAsc& line : library->get_read_errors()) {
            if (errors.length() != 0)
                errors.append("\n");
            errors.append(line);
        }
    wxString text = app_wx_text(Plotwise::app_library_error) + "\n\n\"" + Tev::Gui::make_wx_string(errors) + "\"\n\n" +
                    app_wx_text(Plotwise::app_library_error_end);
    show_box(text, app_wx_text(Plotwise::app_library_error_caption));
}

void MyApp::show_init_error(const wxString& text) { show_box(text, app_wx_text(Plotwise::app_startup_failure)); }

void MyApp::show_event_error(const StrAsc& text)
{
    // Counted (as every box), so the frame stays while it is up.
    show_box(Tev::Gui::make_wx_string(text), app_wx_text(Plotwise::app_error));
}

void MyApp::on_exit()
{
    // Before the toolkit drops the image handlers the pictures' thread uses.
    Tev::Rezevud::wait_for_small_pictures();
    winsock.clear();
    delete printer;
    printer = nullptr;
    // The configuration is written as it goes.
    config = Tev::SharedPtr<AppConfig>();
    // The models' summaries let go of it too, so it goes here, not at exit.
    Tev::Rezevud::set_summary_library({});
    library = Tev::SharedPtr<Tev::Tunevo::LibraryManager>();
}

StrAsc MyApp::get_server_library_name()
{
    StrAsc app_dir;
    Tev::Win32::RegistryManager registry("Tunevo", "1.17");
    registry.read_string(app_dir, "AppDir", Tev::HKEY_LOCAL_MACHINE);
    return Plotwise::server_library_name(app_dir);
}

void MyApp::arm_exit_timer()
{
    frame = nullptr;
    end_after_main_window();
}
