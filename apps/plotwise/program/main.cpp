// The planner's entry: options that end the program at once run before the
// toolkit starts (so "write-strings" needs no display); then the toolkit
// runs MyApp.
#include "apps/plotwise/app/my_app.h"

namespace {

wxAppConsole* create_application()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "Plotwise");
    return new MyApp;
}

} // namespace

int main(int argc, char** argv) { return run_program(argc, argv, create_application); }
