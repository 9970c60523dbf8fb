// The warnings pane's page without windows: for each station of the plan
// (in its order) that has warnings, its name in bold, then one list of the
// texts of its devices (devices in the station's order, each device's texts
// in its own), then the lines of the Pelgram devices no route reaches that
// concern the station. A fault that concerns one island of devices (one
// station left unlinked) or one device is said there once, with the
// devices and stations it touches counted, rather than under each of the
// others (PelgramNetwork::get_islands, find_unreached). Every warning is
// listed. Names and texts are escaped: they are the user's and the
// devices', and show as they are written.
#pragma once

#include "foundation/html.h"

#include <cstddef>

namespace Tev::Rezevud {
class Model;
}

namespace Plotwise {

// The page's body; the number of texts it lists.
std::size_t write_warnings_page(const Tev::Rezevud::Model& model, Tev::Html::Tag& body);

} // namespace Plotwise
