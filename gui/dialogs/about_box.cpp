/*
 * The constructor builds the whole dialog, and painting then needs only two stored bitmaps, the
 * icon and the banner. The icon's size is settled first because the row's spacing is derived from
 * it; labels, link and button follow, then the sizers fix the final size. Only after that is the
 * banner scaled, since it must match the client width. The paint handler draws both bitmaps
 * straight onto the dialog, at positions that have to agree with the gaps the sizers leave.
 */
#include "gui/dialogs/about_box.h"

#include "gui/common_strings.h"
#include "gui/core/dialog_rules.h"
#include "gui/dialogs/dialog_strings.h"
#include "gui/wx_string.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>

namespace Tev::Gui {

wxImage about_banner_picture()
{
    constexpr int width = 800;
    constexpr int height = 609;
    wxImage picture(width, height);
    // Allocates the alpha plane; without it GetAlpha below would return null and the loop would
    // write through it.
    picture.SetAlpha();
    unsigned char* rgb = picture.GetData();
    unsigned char* alpha = picture.GetAlpha();
    // A pale sky over a band of hills, fading out towards the bottom so the
    // labels and the OK button stand on a quiet ground.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Runs from 0 at the top to just under 1. The largest channel values stay below 255
            // (blue ends near 230 + 20 = 250), so the casts to a byte cannot wrap.
            double sky = double(y) / height;
            // The two waves add up to at most 42 either way, so the skyline stays between rows 108
            // and 192.
            double hill = 150 + 30 * std::sin(x / 90.0) + 12 * std::sin(x / 23.0);
            bool ground = y > hill;
            unsigned char r = ground ? static_cast<unsigned char>(70 + 40 * sky) : static_cast<unsigned char>(150 + 90 * sky);
            unsigned char g = ground ? static_cast<unsigned char>(120 + 50 * sky) : static_cast<unsigned char>(190 + 55 * sky);
            unsigned char b = ground ? static_cast<unsigned char>(90 + 30 * sky) : static_cast<unsigned char>(230 + 20 * sky);
            std::size_t i = std::size_t(y) * width + std::size_t(x);
            rgb[3 * i] = r;
            rgb[3 * i + 1] = g;
            rgb[3 * i + 2] = b;
            // Opaque down to row 300, then one step fainter per row: 155 at row 400, 0 from row
            // 555 on, where max stops the value from going negative.
            alpha[i] = static_cast<unsigned char>(y < 300 ? 255 : std::max(0, 255 - (y - 300)));
        }
    }
    return picture;
}

AboutBox::AboutBox(const std::string& title, const Tev::VersionNumber& version, const std::string& notice,
                   const wxBitmap& given_icon, const wxString& further, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, make_wx_string(about_strings().get_string(about_title)), wxDefaultPosition,
               wxSize(400, 250), wxDEFAULT_DIALOG_STYLE | wxCLIP_CHILDREN, wxS("dialog"))
{
    const auto& texts = about_strings();
    icon = given_icon;
    // An invalid icon is passed as 0 x 0 because its size must not be asked for. The size returned
    // also sets the spacers of the row below; a 100 x 40 icon, for example, comes out as 64 x 40.
    IconSize shown = about_icon_size(icon.IsOk() ? icon.GetWidth() : 0, icon.IsOk() ? icon.GetHeight() : 0,
                                     icon.IsOk());
    if (icon.IsOk() && (shown.width != icon.GetWidth() || shown.height != icon.GetHeight()))
        icon = wxBitmap(icon.ConvertToImage().Rescale(shown.width, shown.height, wxIMAGE_QUALITY_HIGH));
    wxImage picture = about_banner_picture();

    wxFont font = GetFont();
    wxFont title_font = font;
    title_font.SetPointSize(18);
    title_font.SetFamily(wxFONTFAMILY_SWISS);
    title_font.SetStyle(wxFONTSTYLE_ITALIC);
    title_font.SetWeight(wxFONTWEIGHT_NORMAL);
    // Copied from the title font to keep its family and weight; the size and the italic style are
    // then set back.
    wxFont small_font = title_font;
    small_font.SetPointSize(10);
    small_font.SetStyle(wxFONTSTYLE_NORMAL);
    const wxColour grey(115, 117, 119);

    auto label = [&](const wxString& text, const wxFont& label_font, const wxColour& colour) {
        auto* made = new TransparentLabel(text, this, wxID_ANY);
        made->SetForegroundColour(colour);
        made->SetFont(label_font);
        return made;
    };
    title_label = label(wxString::FromUTF8(title), title_font, *wxBLACK);
    version_label = label(wxString::FromUTF8(about_version_line(version, texts.get_string(about_version).c_str(),
                                                                texts.get_string(about_unknown).c_str())),
                          small_font, grey);
    notice_label = label(wxString::FromUTF8(notice), small_font, grey);
    if (!further.empty())
        further_label = label(further, small_font, grey);
    wxString site = make_wx_string(texts.get_string(about_web_site));
    link = new Hyperlink(site, site, this, wxID_ANY);
    wxFont link_font = small_font;
    link_font.SetUnderlined(true);
    link->SetFont(link_font);
    auto* ok = new wxButton(this, wxID_OK, make_wx_string(common_strings().get_string(common_ok)));
    ok->SetDefault();
    // There is no Cancel button, so Escape is mapped to OK and gives the same result.
    SetEscapeId(wxID_OK);

    auto* text_column = new wxBoxSizer(wxVERTICAL);
    text_column->Add(title_label);
    text_column->Add(version_label);
    text_column->Add(10, 5);
    text_column->Add(notice_label);
    text_column->Add(10, 5);
    if (further_label != nullptr) {
        text_column->Add(further_label);
        text_column->Add(10, 5);
    }
    text_column->Add(link);
    text_column->Add(10, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Keeps room for the icon, which is painted and not a control. With a width of 64 the text
    // starts at 10 + 128 = 138, while on_paint draws the icon from 48 to 112. Without an icon the
    // spacer is expected to be empty and the text moves to the border.
    row->Add(2 * shown.width, shown.height);
    row->Add(text_column);
    row->Add(shown.width / 2, shown.width / 2);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Leaves the top of the banner free of text. The row's content begins at 160, so the icon
    // painted at 170 sits beside the first lines; change the two together.
    column->Add(0, 150);
    column->Add(row, 0, wxALL, 10);
    // The argument is a proportion, not pixels: as the one stretching item it takes all spare
    // height and keeps OK near the bottom.
    column->AddStretchSpacer(10);
    column->Add(ok, 0, wxALIGN_CENTER_HORIZONTAL);
    column->Add(40, 40);
    SetSizer(column);
    // At 400 x 250 the lower lines and OK would be cut off: the box grows
    // to what its content needs.
    wxSize fitting = column->ComputeFittingWindowSize(this);
    SetSize(wxSize(std::max(fitting.x, 400), std::max(fitting.y, 250)));
    Layout();

    Centre();
    // Read after SetSize, as the banner must span the final width. The height is whole-number
    // arithmetic: 400 wide gives 400 * 609 / 800 = 304. With no width the banner stays invalid and
    // on_paint leaves it out.
    int client_width = GetClientSize().GetWidth();
    if (client_width > 0)
        banner = wxBitmap(picture.Scale(client_width, client_width * picture.GetHeight() / picture.GetWidth(),
                                        wxIMAGE_QUALITY_HIGH));
    // wxAutoBufferedPaintDC requires this style; the system then no longer erases the background,
    // so on_paint has to fill it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &AboutBox::on_paint, this);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // EndModal is valid only during a modal run; otherwise the event goes on to the default
        // handling.
        if (IsModal())
            EndModal(wxID_OK);
        else
            event.Skip();
    });
}

// Draws from back to front: the background colour, the banner whose faded lower part lets that
// colour through, then the icon. Each bitmap is checked first because either may be invalid.
void AboutBox::on_paint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (banner.IsOk())
        dc.DrawBitmap(banner, 0, 0, true);
    if (icon.IsOk())
        dc.DrawBitmap(icon, icon.GetWidth() - icon.GetWidth() / 4, 170, true);
}

} // namespace Tev::Gui
