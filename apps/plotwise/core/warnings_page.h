// The warnings pane's page without windows: for each station of the plan
// (in its order) that has warnings, its name in bold, then one list of the
// texts of its devices (devices in the station's order, each device's texts
// in its own). Names and texts are escaped: they are the user's and the
// devices', and show as they are written.
//
// The window lays out a page word by word, a minute and more for a
// hundred thousand texts: the page lists at most max_texts of them and
// then says how many there are in all.
#pragma once

#include "foundation/html.h"

#include <cstddef>

namespace Tev::Rezevud {
class Model;
}

namespace Plotwise {

inline constexpr std::size_t warnings_page_limit = 2000;

struct WarningsPageCount {
    std::size_t listed = 0;
    std::size_t total = 0;
};

WarningsPageCount write_warnings_page(const Tev::Rezevud::Model& model, Tev::Html::Tag& body,
                                      std::size_t max_texts = warnings_page_limit);

} // namespace Plotwise
