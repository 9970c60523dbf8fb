/*
 * Turns the program's arguments into a StartOptions by way of wxCmdLineParser. The arguments are
 * copied into wide buffers, parsed against a table of four options, and each option found fills
 * its own fields.
 */
#include "apps/tunevo/shell/start_options.h"

#include "apps/tunevo/shell/core/start_rules.h"
#include "gui/wx_string.h"

#include <wx/cmdline.h>

#include <vector>

StartOptions parse_start_options(int argc, const wxString* argv, bool show_usage)
{
    // No entry is marked mandatory, so an empty command line parses. The wxCMD_LINE_NONE entry
    // ends the table; the parser reads up to it.
    const wxCmdLineEntryDesc entries[] = {
        {wxCMD_LINE_OPTION, "ws", "write-strings", "Specifies whether and where string files should be written",
         wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
        {wxCMD_LINE_OPTION, "c", "customise", "Specifies the name of a customisation file for tunevo",
         wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, "w", "workdir",
         "Specifies the path of a different working directory and disables the mutex used to prevent two copies "
         "of tunevo running",
         wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, "f", "factory",
         "Set to true if tunevo should be run in the context of performing factory calibrations",
         wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
    };
    std::vector<wxWCharBuffer> texts;
    std::vector<wxChar*> pointers;
    for (int i = 0; i < argc; ++i)
        texts.push_back(argv[i].wc_str());
    // Pointers are taken only once texts has stopped growing, and texts must outlive their use.
    for (auto& text : texts)
        pointers.push_back(text.data());
    // Closes the array as argv is closed by convention; argc does not count it, so 3 arguments
    // give 4 pointers.
    pointers.push_back(nullptr);
    wxCmdLineParser parser(entries);
    parser.SetCmdLine(argc, pointers.data());
    // Only what the parser recognised counts; a rejected line does not stop
    // start-up.
    parser.Parse(show_usage);

    StartOptions options;
    wxString value;
    if (parser.Found("ws", &value)) {
        options.write_strings = true;
        options.strings_folder = Tev::Gui::make_str_asc(value);
    }
    if (parser.Found("c", &value)) {
        options.customise = true;
        options.customisation_file = value;
    }
    if (parser.Found("w", &value)) {
        options.has_workdir = true;
        options.workdir = Tev::Gui::make_str_asc(value);
    }
    // Absent or not a factory value, the result is the same: factory stays false.
    if (parser.Found("f", &value))
        options.factory = Tev::Tunevo::is_factory_value(value.utf8_string());
    return options;
}
