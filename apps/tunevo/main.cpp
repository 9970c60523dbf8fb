// Tunevo's entry point: the toolkit's start with Tunevo's application object.
#include "apps/tunevo/shell/tunevo_app.h"

#include <wx/app.h>

namespace {

wxAppConsole* create_application()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "Tunevo");
    return new MyApp;
}

} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInitializerFunction(create_application);
    return wxEntry(argc, argv);
}
