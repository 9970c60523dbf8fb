// The device palette's content: a category per palette category that has
// types the program can make (a family with a maker) and whose model name or
// description holds the filter, each with a tool per type in ascending type code (the
// tool command 6025 + code, the type's small picture, its model name, its
// description as the tip). Every fill makes the categories anew, open.
#pragma once

#include "foundation/strings.h"

namespace Tev::Gui::ToolPalette {
class Palette;
}

namespace Plotwise {

void fill_device_palette(Tev::Gui::ToolPalette::Palette& palette, const StrAsc& filter);

} // namespace Plotwise
