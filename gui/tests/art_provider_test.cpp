/*
 * Checks the program's pictures and its interval texts and fields against exact values. The
 * pictures are compared pixel by pixel, once as the art provider hands them out through the
 * toolkit and once as drawn directly, so scaling and the passing on of foreign ids both show. The
 * interval tests cover the text made from a number of milliseconds and the row of fields that
 * takes a text such as "1:02:03". A fixture gives each test a shown frame with a panel, and the
 * art provider is pushed by the one test that asks the toolkit for pictures.
 */
#include "gui/art_provider.h"

#include "gui/common_strings.h"
#include "gui/interval_ctrls.h"
#include "gui/pictures.h"
#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include <sstream>

using namespace Tev::Gui;

namespace {

// Exact comparison, with no tolerance. Size and the presence of alpha are compared before the
// buffers are read, because memcmp needs equal lengths and an image without alpha has no alpha
// buffer to read.
bool same_pixels(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    // Three colour bytes a pixel: 3072 for a 32 x 32 picture. The alpha buffer has one byte a
    // pixel, hence the division by 3 further down, which gives 1024.
    std::size_t bytes = std::size_t(a.GetWidth()) * a.GetHeight() * 3;
    if (std::memcmp(a.GetData(), b.GetData(), bytes) != 0)
        return false;
    if (a.HasAlpha() != b.HasAlpha())
        return false;
    return !a.HasAlpha() || std::memcmp(a.GetAlpha(), b.GetAlpha(), bytes / 3) == 0;
}

class ArtAndIntervals : public ::testing::Test {
protected:
    ArtAndIntervals()
    {
        register_string_sections();
        frame = new wxFrame(nullptr, wxID_ANY, "pictures", wxPoint(20, 20), wxSize(640, 360));
        panel = new wxPanel(frame);
        frame->Show();
    }
    // Destroying the frame takes the panel and all controls placed on it along, so the tests
    // delete none of them.
    ~ArtAndIntervals() override { frame->Destroy(); }

    wxFrame* frame;
    wxPanel* panel;
};

// Pushed once for the whole program, as the programs do.
void push_provider_once()
{
    // The initialiser of a static local runs on the first call only. The toolkit owns a pushed
    // provider, so nothing here deletes it.
    static bool pushed = [] {
        wxArtProvider::Push(new TevArtProvider);
        return true;
    }();
    (void)pushed;
}

} // namespace

TEST_F(ArtAndIntervals, ArtProviderScalesToTheSizeAsked)
{
    push_provider_once();
    wxImage original = art_picture("art_id_zoom_in");
    ASSERT_TRUE(original.IsOk());
    EXPECT_EQ(original.GetSize(), wxSize(32, 32));

    // The scaled flag says whether the 32 x 32 original has to be resampled. 48 x 24 shows that
    // the size asked is met exactly, even when that changes the proportions.
    struct ArtCase {
        const char* name;
        wxSize asked;
        wxSize got;
        bool scaled;
    };
    const ArtCase cases[] = {
        {"16 x 16", wxSize(16, 16), wxSize(16, 16), true},
        {"32 x 32", wxSize(32, 32), wxSize(32, 32), false},
        {"no size", wxDefaultSize, wxSize(32, 32), false},
        {"48 x 24", wxSize(48, 24), wxSize(48, 24), true},
    };
    for (const auto& c : cases) {
        wxBitmap bitmap = wxArtProvider::GetBitmap("art_id_zoom_in", wxART_TOOLBAR, c.asked);
        ASSERT_TRUE(bitmap.IsOk()) << c.name;
        EXPECT_EQ(bitmap.GetSize(), c.got) << c.name;
        // Uses the same quality as the provider must: another resampling method would give other
        // bytes and fail the exact comparison.
        wxImage expected = c.scaled ? original.Scale(c.got.x, c.got.y, wxIMAGE_QUALITY_HIGH) : original;
        EXPECT_TRUE(same_pixels(bitmap.ConvertToImage(), expected)) << c.name;
    }

    // Ids not ours go on to the next provider: a stock id still has a picture.
    EXPECT_FALSE(art_picture("wxART_QUIT").IsOk());
    EXPECT_TRUE(wxArtProvider::GetBitmap(wxART_QUIT, wxART_TOOLBAR, wxSize(16, 16)).IsOk());
    EXPECT_FALSE(art_picture("art_id_unknown").IsOk());
    EXPECT_FALSE(art_picture("ART_ID_ZOOM_IN").IsOk()) << "ids compare exactly";
    // The toolkit's own ids that we draw come from us.
    EXPECT_TRUE(same_pixels(wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR, wxSize(32, 32)).ConvertToImage(),
                            art_picture("wxART_NEW")));
}

TEST_F(ArtAndIntervals, EveryPictureIsDrawn)
{
    const auto& ids = art_picture_ids();
    EXPECT_EQ(ids.size(), 30u);
    auto* grid = new wxGridSizer(6, 6, 6);
    for (const wxString& id : ids) {
        wxImage picture = art_picture(id);
        ASSERT_TRUE(picture.IsOk()) << id;
        EXPECT_EQ(picture.GetSize(), wxSize(32, 32)) << id;
        ASSERT_TRUE(picture.HasAlpha()) << id;
        // A pixel counts when its alpha is above 128. Between 41 and 1023 of the 1024 pixels have
        // to count, which rules out both an empty picture and one that fills its whole square.
        int opaque = 0;
        for (int i = 0; i < 32 * 32; ++i)
            opaque += picture.GetAlpha()[i] > 128;
        EXPECT_GT(opaque, 40) << id << ": something is drawn";
        EXPECT_LT(opaque, 32 * 32) << id << ": the ground is transparent";
        grid->Add(new wxStaticBitmap(panel, wxID_ANY, wxBitmap(picture)));
    }
    // Two ids are each held against all the others, which would reveal an id that falls back to
    // another's picture.
    for (wxString id : {"wxART_NEW", "art_id_add"}) {
        for (const wxString& other : ids) {
            if (other != id) {
                EXPECT_FALSE(same_pixels(art_picture(id), art_picture(other))) << id << " and " << other;
            }
        }
    }
    grid->Add(new wxStaticBitmap(panel, wxID_ANY, search_glass()));
    grid->Add(new wxStaticBitmap(panel, wxID_ANY, category_icon(true)));
    grid->Add(new wxStaticBitmap(panel, wxID_ANY, category_icon(false)));
    auto* around = new wxBoxSizer(wxVERTICAL);
    around->Add(grid, 0, wxALL, 10);
    panel->SetSizer(around);
    frame->Layout();
    panel->Layout();
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    Tev::Testing::save_screenshot(frame, "all");

    wxImage open = category_icon(true).ConvertToImage();
    wxImage closed = category_icon(false).ConvertToImage();
    EXPECT_EQ(open.GetSize(), wxSize(9, 9));
    // Integer arithmetic: 0xC4 is 196, 59 * 2 / 6 gives 19, so the red value expected is 236.
    EXPECT_EQ(open.GetRed(4, 3), 255 - (255 - 0xC4) * 2 / 6) << "shaded towards the bottom";
    // In the 9 x 9 icon the centre is (4, 4). The point (4, 2) lies above it, where only the
    // closed icon has a vertical bar; on the open one it looks like its neighbour.
    EXPECT_EQ(open.GetRed(4, 2), open.GetRed(5, 2)) << "no bar on the open icon";
    EXPECT_EQ(closed.GetRed(4, 2), 0) << "the plus's bar";
    EXPECT_EQ(closed.GetRed(2, 4), 0);
    EXPECT_EQ(open.GetRed(0, 5), 0) << "the frame";
    EXPECT_EQ(search_glass().GetSize(), wxSize(16, 16));
}

TEST_F(ArtAndIntervals, IntervalTexts)
{
    struct FormatCase {
        long long interval, minimum, maximum;
        const char* text;
    };
    // The largest unit within the limits that divides the interval evenly is used. 90000 ms is no
    // whole number of minutes, so it reads as 90 seconds; a week with a maximum of one day reads
    // as 7 days; 1500 ms with a minimum of 1000 fits no unit and gives no text. Zero divides by
    // every unit and takes the largest.
    const FormatCase cases[] = {
        {300000, 1, 604800000, "5 minutes"},
        {90000, 1, 604800000, "90 seconds"},
        {1500, 1, 604800000, "1500 milliseconds"},
        {0, 1, 604800000, "0 weeks"},
        {604800000, 1, 86400000, "7 days"},
        {1500, 1000, 86400000, ""},
        {-3600000, 1, 604800000, "-1 hours"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        // German groups thousands, so a number written by the stream's own rules could come out as
        // "1.500". The expected "1500 milliseconds" has to hold whatever locale the stream
        // carries.
        out.imbue(std::locale("de_DE.UTF-8"));
        format_interval(out, c.interval, c.minimum, c.maximum);
        EXPECT_EQ(out.str(), c.text) << c.interval;
    }
}

TEST_F(ArtAndIntervals, GoesIntervalWithThreeAndFourFields)
{
    auto* three = new GoesInterval(panel, 8001, false);
    auto* four = new GoesInterval(panel, 8011, true);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(three, 0, wxALL, 8);
    column->Add(four, 0, wxALL, 8);
    panel->SetSizer(column);
    frame->Layout();
    panel->Layout();

    ASSERT_EQ(three->get_fields().size(), 3u);
    ASSERT_EQ(four->get_fields().size(), 4u);
    EXPECT_EQ(four->get_fields()[0]->get_max(), 30) << "days";
    EXPECT_EQ(four->get_fields()[1]->get_max(), 59) << "hours take 0 to 59 like the others";
    EXPECT_EQ(three->get_fields()[0]->get_max(), 59);
    // The fields are numbered on from the control's own id: 8011 plus the index 3.
    EXPECT_EQ(four->get_fields()[3]->GetId(), 8014);

    three->set_text("1:2:3");
    EXPECT_EQ(three->get_text(), "01:02:03");
    EXPECT_EQ(three->get_seconds(), 3723);
    // Pieces are matched to the fields from the right, so a single number is meant for the
    // seconds.
    three->set_text("75");
    EXPECT_EQ(three->get_text(), "01:02:03") << "75 is outside the seconds' range";
    three->set_text("9");
    EXPECT_EQ(three->get_text(), "01:02:09");

    four->set_text("2:00:00:00");
    four->set_text("1:02:03");
    EXPECT_EQ(four->get_text(), "02:01:02:03") << "the days field keeps its value";
    EXPECT_EQ(four->get_seconds(), 3723 + 2 * 86400);
    // Three pieces for four fields: the days stay 2, "5x" reads as 5 hours, the refused -1 leaves
    // the minutes at 2, and 7 goes to the seconds.
    four->set_text(" 5x:-1:7");
    EXPECT_EQ(four->get_text(), "02:05:02:07") << "strtol rules; -1 is refused";
    // Over a million separators, far more pieces than there are fields.
    four->set_text(std::string(1 << 20, ':').c_str());
    EXPECT_EQ(four->get_text(), "00:00:00:00") << "empty pieces read as 0";
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    Tev::Testing::save_screenshot(frame, "goes");
}
