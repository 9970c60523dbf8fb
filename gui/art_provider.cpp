#include "gui/art_provider.h"

#include "gui/pictures.h"

namespace Tev::Gui {

wxBitmap TevArtProvider::CreateBitmap(const wxArtID& id, const wxArtClient&, const wxSize& size)
{
    wxImage picture = art_picture(id);
    if (!picture.IsOk())
        return wxNullBitmap;
    if (size.x > 0 && size.y > 0 && size != picture.GetSize())
        picture = picture.Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
    return wxBitmap(picture);
}

void TevArtProvider::install()
{
    static bool installed = false;
    if (installed)
        return;
    wxArtProvider::Push(new TevArtProvider);
    installed = true;
}

} // namespace Tev::Gui
