// The pieces of a station's summary: its notes as paragraphs, the index of
// its devices and each device's block. Every text the user gave (names,
// notes) is escaped on its way in, so a name that looks like markup shows
// as text and makes no link; the program's own markup stays as it is.
// Also the station picture's grid.
#pragma once

#include "foundation/html.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"

namespace Tev::Rezevud {

class DeviceBase;

// One "p" per line of the notes: a line feed ends a line (two in a row make
// an empty paragraph), carriage returns are dropped, and a last line
// without a line feed counts when it is not empty.
void notes_to_paragraphs(Html::Tag& container, const StrAsc& notes);

// A link to "#" and the device's name, with the name as its text, then a
// line break.
void add_device_index_entry(Html::Tag& container, const DeviceBase& device);

// An anchor named after the device, then a "blockquote" into which the
// device describes itself at level + 1.
void add_device_block(Html::Tag& container, int level, DeviceBase& device);

// The grid of the peripherals' pictures under the main picture: rows =
// max(1, count / 3), and as many columns as it takes for every picture to
// have a cell.
struct PictureGrid {
    int rows;
    int columns;
};
PictureGrid station_picture_grid(int count);

} // namespace Tev::Rezevud
