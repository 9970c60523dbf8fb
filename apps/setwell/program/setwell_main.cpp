// Setwell, the stand-alone settings editor.
#include "apps/setwell/app.h"

#include <wx/app.h>

int main(int argc, char** argv)
{
    wxApp::SetInstance(new Setwell::MyApp);
    const int code = wxEntry(argc, argv);
    // A start that handed its request to the running instance, or only
    // wrote the string files, ended as asked.
    return Setwell::MyApp::ended_as_asked ? 0 : code;
}
