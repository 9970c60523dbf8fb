// The warnings pane's page without windows: for each station of the plan
// (in its order) that has warnings, its name in bold, then one list of the
// texts of its devices (devices in the station's order, each device's texts
// in its own). Names and texts are escaped: they are the user's and the
// devices', and show as they are written.
#pragma once

#include "foundation/html.h"

namespace Tev::Rezevud {
class Model;
}

namespace Plotwise {

void write_warnings_page(const Tev::Rezevud::Model& model, Tev::Html::Tag& body);

} // namespace Plotwise
