// The customisation archive given with "customise": a zip file whose entry
// "control.xml" holds the "control" element handed to the configuration,
// and whose other entries are served by the toolkit's file system as
// "memory:" and their names (the frame's icon, pages), with a MIME type
// chosen from the name.
//
// Entries are read as streams into memory up to a cap each and a cap for
// all of them together (Tev::InflateBudget), never into a buffer sized from
// what the archive declares; an entry that declares more than a cap allows
// is not inflated. An entry over its own cap is left out; past the cap of
// the whole, the reading ends there. A malformed "control.xml"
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

// An icon and a few pages: a few MiB at most, held in memory while Tunevo runs.
inline constexpr std::size_t customisation_entry_cap = 16u << 20;
inline constexpr std::size_t customisation_total_cap = 64u << 20;

CustomisationReport apply_customisation(const wxString& file, AppConfig& config,
                                        std::size_t entry_cap = customisation_entry_cap,
                                        std::size_t total_cap = customisation_total_cap);
