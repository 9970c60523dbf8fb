// The customisation archive given with "customise": a zip file whose entry
// "control.xml" holds the "control" element handed to the configuration,
// and whose other entries are served by the toolkit's file system as
// "memory:" and their names (the frame's icon, pages), with a MIME type
// chosen from the name.
//
// Entries are read as streams into memory up to a cap each, never into a
// buffer sized from what the archive declares. A malformed "control.xml"
// ends the reading there (what came before stays); an archive that cannot
// be opened, is no zip, is cut short or holds an entry over the cap is
// reported and start-up goes on.
#pragma once

#include "apps/tunevo/config/app_config.h"

#include <wx/string.h>

#include <cstddef>
#include <string>
#include <vector>

struct CustomisationReport {
    bool applied_control = false;
    std::vector<std::string> entries;    // served as "memory:" + name, in order
    std::vector<std::string> problems;   // what could not be used, for the user
};

inline constexpr std::size_t customisation_entry_cap = 16u << 20;

CustomisationReport apply_customisation(const wxString& file, AppConfig& config,
                                        std::size_t entry_cap = customisation_entry_cap);
