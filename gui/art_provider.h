// TevArtProvider hands out the programs' own toolbar and button pictures
// (gui/pictures.h) for the toolkit's art ids and the "art_id_..." ids. A
// program pushes one at start-up; the toolkit owns it from then on. A
// picture asked for at another size than its 32 x 32 is scaled with high
// quality; an unknown id gives the empty bitmap, so the next provider on
// the toolkit's stack answers.
#pragma once

#include <wx/artprov.h>

namespace Tev::Gui {

class TevArtProvider : public wxArtProvider {
public:
    // Pushes one provider onto the toolkit's stack, once a process.
    static void install();

protected:
    wxBitmap CreateBitmap(const wxArtID& id, const wxArtClient& client, const wxSize& size) override;
};

} // namespace Tev::Gui
