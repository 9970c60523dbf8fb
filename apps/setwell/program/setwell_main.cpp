// Setwell, the stand-alone settings editor.
#include "apps/setwell/app.h"

#include <wx/app.h>

int main(int argc, char** argv)
{
    wxApp::SetInstance(new Setwell::MyApp);
    const int code = wxEntry(argc, argv);
    // A start that handed its request to the running instance, or only
    // wrote the string files, ended as asked; a failed start-up ends with 1.
    if (Setwell::MyApp::ended_as_asked)
        return 0;
    return code < 0 ? 1 : code;
}
