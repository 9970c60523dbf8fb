// The toolkit's minimal frame program: an application object that shows one
// empty frame, the peer of the programs' start-up benchmarks.
#include <wx/app.h>
#include <wx/frame.h>

namespace {

class MinimalFrameApp : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("minimal frame"), wxDefaultPosition, wxSize(800, 600));
        frame->Show();
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP(MinimalFrameApp);
