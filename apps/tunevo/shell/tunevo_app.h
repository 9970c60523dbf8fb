// MyApp: Tunevo's application object. Before the shared services start it
// registers what the program registers and reads the command line
// ("write-strings" writes the English string files and ends there); then it
// holds the socket start-up and the single-instance guard of the working
// folder ("workdir", else the default one), named after the folder's real
// path, with a lock on a file in the folder itself (a second start on that
// folder, however it is written, raises the first, says so on standard error
// and ends; one on another folder runs), builds the
// configuration, applies the customisation archive, and shows the main
// frame placed as it was left (moved onto a display when it runs off every
// one), or centred on the primary display when no place was saved, placed
// before it is shown. Once the frame is gone the process ends within a
// second even when the main loop does not.
#pragma once

#include "apps/tunevo/config/app_config.h"
#include "apps/tunevo/shell/start_options.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "gui/app_base.h"
#include "platform/file_lock.h"
#include "transport/app_excluder.h"
#include "transport/winsock.h"

#include <memory>
#include <string>
#include <vector>

class MyFrame;

class MyApp : public Tev::Gui::AppBase, public Tev::EventReceiver {
public:
    MyApp();
    ~MyApp() override;

    void receive(Tev::SharedPtr<Tev::Event>& event) override;
    // From the main frame's destructor.
    void on_frame_destroyed();

    Tev::SharedPtr<AppConfig> get_config() const { return config; }
    MyFrame* get_frame() const { return frame; }
    Tev::SharedPtr<OneShot> get_timer_service() const { return get_services().get_timer_ptr(); }

protected:
    bool before_services() override;
    bool on_init() override;
    void on_exit() override;
    // A handler's failure in the device-error dialog over the frame.
    void show_event_error(const StrAsc& text) override;

private:
    void create_frame();
    // Takes the lock of the working folder; false when another Tunevo holds it.
    bool hold_working_folder(const StrAsc& folder);

    StartOptions options;
    Tev::SharedPtr<AppConfig> config;
    Tev::SharedPtr<Tev::Win32::AppExcluder> excluder;
    std::unique_ptr<Tev::Platform::FileLock> folder_lock;
    Tev::SharedPtr<Tev::Win32::WinsockInitialisor> winsock;
    MyFrame* frame = nullptr;
};

MyApp& wxGetApp();
