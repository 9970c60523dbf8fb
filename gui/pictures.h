// The shared controls' own pictures, drawn in code when first asked for (no
// picture files ship with the programs): the search field's magnifying
// glass, the tool palette's open and closed category icons, and the 30
// toolbar and button pictures that TevArtProvider (gui/art_provider.h)
// hands out.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

#include <vector>

namespace Tev::Gui {

// 16 x 16, transparent around the glass.
wxBitmap search_glass();

// 9 x 9, opaque: a black frame around a field shaded from white at the top
// to light blue-grey (#C4CED8) at the bottom, with a black five-pixel minus
// (open) or plus (closed) in the middle.
wxBitmap category_icon(bool open);

// The 32 x 32 picture of an art id (the toolkit's "wxART_NEW",
// "wxART_FILE_OPEN", "wxART_FILE_SAVE", "wxART_FILE_SAVE_AS", "wxART_HELP",
// "wxART_UNDO", "wxART_REDO" and the programs' "art_id_..." ids); an
// invalid image for any other id. Compared exactly.
wxImage art_picture(const wxString& art_id);

// The Wi-Fi network picker's 32 x 32 pictures, transparent around the
// drawing. Signal: a fan of four arcs over a dot; `level` 4 all green, 3 the
// three inner green, 2 the two inner teal, 1 the innermost red, 0 all grey
// with a red dot (the others grey). Padlock: closed or open.
wxImage wifi_picture(int level);
wxImage padlock_picture(bool closed);

// The ids art_picture draws, in the order above.
const std::vector<wxString>& art_picture_ids();

} // namespace Tev::Gui
