#include "apps/tunevo/shell/tunevo_app.h"

#include "apps/tunevo/devices/device_error_report.h"
#include "apps/tunevo/shell/customisation.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/registrations.h"
#include "foundation/string_files.h"
#include "foundation/trace.h"
#include "gui/modal.h"
#include "gui/window_placement.h"
#include "pictures/toolkit_images.h"
#include "platform/file_lock.h"
#include "platform/files.h"

#include <wx/image.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <string>

MyApp& wxGetApp() { return *static_cast<MyApp*>(wxTheApp); }

MyApp::MyApp() : AppBase({"Tunevo", "Tunevo::MessageWindow", false}) {}

MyApp::~MyApp()
{
    excluder.clear();
    winsock.clear();
    config.clear();
}

bool MyApp::before_services()
{
    register_tunevo();
    std::vector<wxString> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i]);
    options = parse_start_options(argc, arguments.data());
    if (options.write_strings) {
        Tev::StringLoader::write_string_files(options.strings_folder);
        return false;
    }
    return true;
}

bool MyApp::on_init()
{
    winsock.bind(new Tev::Win32::WinsockInitialisor);
    // Every picture the toolkit decodes by itself (pages, icons) meets the
    // picture reader, under the bound of icons.
    Tev::Pictures::install_picture_handlers(Tev::Pictures::max_icon_pixels);
    // One Tunevo a working folder, by the folder's real path: a start on the
    // same folder, however it is written and from whichever home, brings
    // the running one to the front; one on another folder runs beside it.
    const StrAsc folder = options.has_workdir ? options.workdir : AppConfig::default_work_dir();
    excluder.bind(new Tev::Win32::AppExcluder(
        this, Tev::Win32::AppExcluder::folder_guard_name(Tev::Win32::AppExcluder::program_name(), folder)));
    excluder->start();
    if (excluder->is_first_instance() && hold_working_folder(folder)) {
        create_frame();
        return true;
    }
    // The guard has told the running instance, which comes to the front
    // (on its own display, which may not be this one); one whose guard this
    // start cannot reach (another runtime folder) holds the folder all the same.
    std::fprintf(stderr,
                 "Tunevo already runs on the working folder %s: %s, and this start ends. Start with -w and "
                 "another folder to run another Tunevo beside it.\n",
                 folder.c_str(),
                 excluder->is_first_instance() ? "it was started where its window cannot be brought forward from here"
                                               : "its window was brought to the front");
    excluder.clear();
    return false;
}

bool MyApp::hold_working_folder(const StrAsc& folder)
{
    std::string lock = Tev::Platform::native_path(folder.view());
    if (!lock.empty() && lock.back() != '/')
        lock += '/';
    lock += "sys/inifiles";
    std::error_code failed;
    std::filesystem::create_directories(lock, failed);
    // A folder that cannot hold the lock's file holds no settings either:
    // the guard alone decides, and the configuration says what fails.
    if (failed)
        return true;
    folder_lock = std::make_unique<Tev::Platform::FileLock>(lock + "/Tunevo.lock", 0);
    return folder_lock->held();
}

void MyApp::create_frame()
{
    if (frame != nullptr)
        frame->Destroy();
    config.bind(new AppConfig(options.has_workdir ? options.workdir : StrAsc()));
    config->factory = options.factory;
    // What a backup killed half way left beside its archive goes now; a
    // backup another program runs there keeps its own.
    for (const auto& [model, record] : config->models)
        if (!record.last_backup.empty())
            Tev::Platform::remove_abandoned_temporaries_of(record.last_backup.view());
    CustomisationReport customisation;
    if (options.customise)
        customisation = apply_customisation(options.customisation_file, *config);

    FrameServices services;
    services.timer = get_services().get_timer_ptr();
    // Read while the toolkit makes the window, which takes longer.
    services.library = std::async(std::launch::async, [folder = config->library_dir] {
                           return Tev::SharedPtr<Tev::Tunevo::LibraryManager>(new Tev::Tunevo::LibraryManager(folder));
                       }).share();
    services.on_destroyed = [this] { on_frame_destroyed(); };
    frame = new MyFrame(config, services);
    // A place saved on another display, or running off this one, is moved
    // onto a display: the Connect button stays in reach. Without a saved
    // place the frame opens centred, never where a window manager's
    // cascade would put it.
    frame->show_placed();
    SetExitOnFrameDelete(true);
    if (!frame->get_icon_problem().empty())
        customisation.problems.push_back(frame->get_icon_problem());

    if (!customisation.problems.empty()) {
        wxString text;
        for (const auto& problem : customisation.problems)
            text << wxString::FromUTF8(problem) << "\n";
        MyFrame* shown = frame;
        CallAfter([shown, text] {
            if (wxGetApp().get_frame() != shown)
                return;
            wxMessageDialog box(shown, text, "Tunevo", wxOK | wxICON_WARNING | wxCENTRE);
            Tev::Gui::show_modal(box);
        });
    }
}

void MyApp::receive(Tev::SharedPtr<Tev::Event>& event)
{
    if (event->get_type() != Tev::Win32::AppExcluder::comm_event_signalled || frame == nullptr)
        return;
    if (frame->IsIconized())
        frame->Maximize(false);
    frame->bring_to_front();
}

void MyApp::on_frame_destroyed()
{
    frame = nullptr;
    excluder.clear();
    winsock.clear();
    end_after_main_window();
}

void MyApp::show_event_error(const StrAsc& text)
{
    wxString title = "Tunevo";
    StrUni device(u"link_end");
    Server* server = nullptr;
    if (frame != nullptr) {
        title = frame->GetTitle();
        if (frame->get_current_type())
            device = frame->get_current_type()->get_server_device_name();
        server = frame->get_server();
    }
    show_device_error(frame, title, text, device, server);
}

void MyApp::on_exit()
{
    excluder.clear();
    winsock.clear();
    // The configuration writes its file here when something changed.
    config.clear();
}
