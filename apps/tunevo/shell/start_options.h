// Tunevo's command line: "ws"/"write-strings" (a folder for the English
// string files, then the program ends), "c"/"customise" (a customisation
// archive), "w"/"workdir" (the working directory, one Tunevo a folder)
// and "f"/"factory" (factory mode for "1" or "true" in any case). A command
// line the parser rejects shows its usage text and start-up goes on with
// what it recognised.
#pragma once

#include "foundation/strings.h"

#include <wx/string.h>

struct StartOptions {
    bool write_strings = false;
    StrAsc strings_folder;
    bool customise = false;
    wxString customisation_file;
    bool has_workdir = false;
    StrAsc workdir;
    bool factory = false;
};

// show_usage: whether a rejected command line shows the parser's usage text.
StartOptions parse_start_options(int argc, const wxString* argv, bool show_usage = true);
