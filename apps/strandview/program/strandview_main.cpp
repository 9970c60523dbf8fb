// Strandview, the network graph viewer.
#include "apps/strandview/app.h"

#include <wx/app.h>

int main(int argc, char** argv)
{
    wxApp::SetInstance(new Strandview::MyApp);
    int code = wxEntry(argc, argv);
    // Start-up that only wrote the string files, or said the options, ended as asked.
    return Strandview::MyApp::ended_as_asked ? 0 : code;
}
