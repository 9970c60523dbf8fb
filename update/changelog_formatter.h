// The HTML form of one change log of the update service (see
// update/update_client.h for its JSON): an "h2" heading for the version,
// then for each build an "h3" heading with the build number and date and a
// "ul" list of its changes, optionally only those of some kinds (severities).
#pragma once

#include "foundation/html.h"
#include "foundation/json.h"
#include "foundation/strings.h"

#include <vector>

namespace Tev::SoftwareUpdate {

// Adds the version heading, then per build its heading and list, to the
// parent (a Tev::Html::Document puts them into its body). An empty category
// list lets every change through; otherwise a change is listed when its
// "severity" equals one of the categories, letter case aside. Version
// numbers after the first component are written two digits wide (4.02.17);
// dates in the user's locale's date form. Texts from the service are
// escaped; the headings' and entries' own texts (the client's string
// section) may hold markup.
//
// A malformed change log throws: std::out_of_range "property not found" for
// a missing member, std::bad_cast for a member of the wrong kind,
// Tev::MsgExcept "Unknown date format" for an unreadable date. Elements
// added before the failure stay in the parent.
void format_changelog(Html::Tag& parent, const Json::Object& changelog, const std::vector<StrAsc>& categories);

} // namespace Tev::SoftwareUpdate
