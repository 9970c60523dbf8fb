// Tunevo's application object with a main loop that cannot end on its own:
// a hidden window outlives the main frame, which the probe closes once the
// program runs. It prints when the frame closed ("closed <ms>", steady
// clock) and each run of the exit steps ("exit steps"); the process must
// end a second after the frame all the same.
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/tunevo_app.h"

#include <wx/frame.h>

#include <chrono>
#include <cstdio>

namespace {

long long now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class ExitProbe : public MyApp {
protected:
    bool on_init() override
    {
        if (!MyApp::on_init())
            return false;
        new wxFrame(nullptr, wxID_ANY, "keeper");   // never shown, never closed
        CallAfter([] {
            std::printf("closed %lld\n", now_ms());
            std::fflush(stdout);
            wxGetApp().get_frame()->Close(true);
        });
        return true;
    }
    void on_exit() override
    {
        std::printf("exit steps\n");
        std::fflush(stdout);
        MyApp::on_exit();
    }
};

wxAppConsole* create_probe()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "ExitProbe");
    return new ExitProbe;
}

} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInitializerFunction(create_probe);
    return wxEntry(argc, argv);
}
