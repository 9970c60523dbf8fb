// The planner's entry: options that end the program at once run before the
// toolkit starts (so "write-strings" needs no display); then the toolkit
// runs MyApp. A start-up that ends early gives its own exit code (0 after
// "write-strings", 1 after a failure) instead of the toolkit's -1.
#include "apps/plotwise/app/my_app.h"

#include <wx/init.h>

wxIMPLEMENT_APP_NO_MAIN(MyApp);

int main(int argc, char** argv)
{
    if (std::optional<int> code = run_early_options())
        return *code;
    int code = wxEntry(argc, argv);
    if (MyApp::startup_exit_code)
        return *MyApp::startup_exit_code;
    return code;
}
