// The about box: the program's title, version and notice line over a
// banner picture, with its icon, an optional further line (the server's
// name, say) and a link to the maker's web site.
#pragma once

#include "foundation/version_number.h"
#include "gui/labels.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/image.h>

#include <string>

namespace Tev::Gui {

// The banner picture as the program holds it: 800 x 609, RGB with alpha,
// drawn in code (no picture files ship with the programs).
wxImage about_banner_picture();

class AboutBox : public wxDialog {
public:
    // title and notice are UTF-8; the icon may be invalid (then nothing is
    // painted in its place); an empty further line leaves no line and no gap
    // for it. The caller centres it and runs it modally: the result is
    // always wxID_OK.
    AboutBox(const std::string& title, const Tev::VersionNumber& version, const std::string& notice,
             const wxBitmap& icon, const wxString& further, wxWindow* parent);

    const wxBitmap& get_icon() const { return icon; }
    const wxBitmap& get_banner() const { return banner; }
    TransparentLabel* get_title_label() const { return title_label; }
    TransparentLabel* get_version_label() const { return version_label; }
    TransparentLabel* get_notice_label() const { return notice_label; }
    // Null without a further line.
    TransparentLabel* get_further_label() const { return further_label; }
    Hyperlink* get_link() const { return link; }

private:
    void on_paint(wxPaintEvent& event);

    wxBitmap icon;
    wxBitmap banner;
    TransparentLabel* title_label = nullptr;
    TransparentLabel* version_label = nullptr;
    TransparentLabel* notice_label = nullptr;
    TransparentLabel* further_label = nullptr;
    Hyperlink* link = nullptr;
};

} // namespace Tev::Gui
