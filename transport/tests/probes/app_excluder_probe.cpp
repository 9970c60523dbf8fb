// A small program for the single-instance guard's tests, of which several
// run at once. It takes the guard under the name given as its argument ("-"
// for the program's own name) and prints "first" or "second" and the name;
// a first instance then prints "notice" for every notice it receives and
// runs until its standard input closes.
#include "foundation/message_window.h"
#include "foundation/win32_dispatch.h"
#include "transport/app_excluder.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

using namespace Tev;

namespace {

struct Listener : EventReceiver {
    void receive(SharedPtr<Event>& event) override
    {
        if (event->get_type() == Win32::AppExcluder::comm_event_signalled) {
            std::printf("notice\n");
            std::fflush(stdout);
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::string name = argc > 1 ? argv[1] : "-";
    MessageWindow::initialise("AppExcluderProbe");
    auto* dispatcher = new Win32Dispatch;
    EventDispatcher::set_dispatcher(dispatcher);
    int code = 0;
    {
        Listener listener;
        Win32::AppExcluder guard(&listener, name == "-" ? StrAsc() : StrAsc(name.c_str()));
        guard.start();
        std::printf("%s %s\n", guard.is_first_instance() ? "first" : "second", guard.get_name().c_str());
        std::fflush(stdout);
        if (guard.is_first_instance()) {
            std::thread input([dispatcher] {
                std::string line;
                while (std::getline(std::cin, line)) {
                }
                dispatcher->post_quit(0);
            });
            code = Platform::run_message_loop();
            input.join();
        }
    }
    EventDispatcher::set_dispatcher(nullptr);
    MessageWindow::uninitialise();
    return code;
}
