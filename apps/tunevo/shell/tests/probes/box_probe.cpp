// Tunevo's application object as a user starts it, with every message box
// answered and printed ("box <caption>: <text>", testsupport/gui/
// box_answerer.h): once the start-up's messages are out it prints the
// frame's icons ("frame icons <count> <width>x<height>") and closes the
// frame, so the program ends.
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/tunevo_app.h"
#include "testsupport/gui/box_answerer.h"

#include <wx/iconbndl.h>

#include <cstdio>

namespace {

class BoxProbe : public MyApp {
protected:
    bool on_init() override
    {
        if (!MyApp::on_init())
            return false;
        // After the start-up's own queued messages.
        CallAfter([] {
            MyFrame* frame = wxGetApp().get_frame();
            const wxIconBundle& icons = frame->GetIcons();
            const wxSize size = icons.IsEmpty() ? wxSize() : icons.GetIconByIndex(0).GetSize();
            std::printf("frame icons %zu %dx%d\n", icons.GetIconCount(), size.x, size.y);
            std::fflush(stdout);
            frame->Close(true);
        });
        return true;
    }
};

wxAppConsole* create_probe()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "BoxProbe");
    return new BoxProbe;
}

} // namespace

int main(int argc, char** argv)
{
    Tev::Testing::BoxAnswerer answerer;
    answerer.Register();
    wxApp::SetInitializerFunction(create_probe);
    return wxEntry(argc, argv);
}
