/*
 * Checks the about box in two ways: by reading its labels, fonts, bitmaps and positions straight
 * after construction, and by running it modally and ending it as a user would. The first works
 * without showing the box because the constructor already does the layout and scales the pictures.
 * Each test registers the string sections before it makes a box, since the constructor looks up
 * its captions there.
 */
#include "gui/dialogs/about_box.h"

#include "gui/common_strings.h"
#include "gui/dialogs/dialog_strings.h"
#include "testsupport/gui/modal_run.h"
#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tev::Gui;
using Tev::Testing::run_modal;

namespace {

// One solid colour is enough, as the tests compare only the icon's size.
wxBitmap square_icon(int width, int height)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 200, 40, 40);
    return wxBitmap(image);
}

} // namespace

// Covers the full box, with an icon wide enough to be reduced and a further line, and ends it from
// the keyboard.
TEST(AboutBox, ShowsTitleVersionNoticeAndTheLink)
{
    register_string_sections();
    register_dialog_string_sections();
    AboutBox box("Tunevo", Tev::VersionNumber("2.25.00.20"), "Copyright (c) Quorrel", square_icon(100, 40),
                 "Harvex 4.7 on station north", nullptr);
    EXPECT_EQ(box.GetTitle(), "About");
    EXPECT_EQ(box.get_title_label()->GetLabel(), "Tunevo");
    // The trailing space is part of the expected line when a version is known; the line for an
    // unknown version has none.
    EXPECT_EQ(box.get_version_label()->GetLabel(), "Version 2.25.00.20 ");
    EXPECT_EQ(box.get_notice_label()->GetLabel(), "Copyright (c) Quorrel");
    ASSERT_NE(box.get_further_label(), nullptr);
    EXPECT_EQ(box.get_further_label()->GetLabel(), "Harvex 4.7 on station north");
    EXPECT_EQ(box.get_link()->get_address(), box.get_link()->GetLabel());
    EXPECT_EQ(box.get_version_label()->get_text_colour(), wxColour(115, 117, 119));
    EXPECT_EQ(box.get_title_label()->GetFont().GetPointSize(), 18);
    EXPECT_EQ(box.get_title_label()->GetFont().GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(box.get_version_label()->GetFont().GetPointSize(), 10);
    EXPECT_TRUE(box.get_link()->GetFont().GetUnderlined());
    // Only the width is reduced here, from 100 to 64; the height of 40 is kept.
    EXPECT_EQ(box.get_icon().GetSize(), wxSize(64, 40));
    // The banner spans the client width, with the picture's proportions.
    int width = box.GetClientSize().GetWidth();
    // Multiplies before dividing, in the same order as the constructor, so that both round down to
    // the same height.
    EXPECT_EQ(box.get_banner().GetSize(), wxSize(width, width * 609 / 800));

    // The callback acts on the box while its modal loop is running; run_modal then gives the
    // result the box ended with.
    int result = run_modal(&box, [&] {
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        Tev::Testing::save_screenshot(&box, "with-further-line");
        // Passing the box as parent limits the search to its own children, as wxID_OK is a
        // standard id that other windows may use too.
        auto* ok = wxWindow::FindWindowById(wxID_OK, &box);
        ASSERT_TRUE(Tev::Testing::focus(ok));
        Tev::Testing::UserInput().key(ok, WXK_RETURN);
    });
    EXPECT_EQ(result, wxID_OK);
}

// Covers the optional parts left out: no further label is created, the version falls back to a
// word, and the icon stays invalid.
TEST(AboutBox, WithoutFurtherLineOrIconOrVersion)
{
    register_string_sections();
    register_dialog_string_sections();
    AboutBox box("Tunevo", Tev::VersionNumber(), "Notice", wxBitmap(), wxString(), nullptr);
    EXPECT_EQ(box.get_further_label(), nullptr);
    EXPECT_EQ(box.get_version_label()->GetLabel(), "Version unknown");
    EXPECT_FALSE(box.get_icon().IsOk());
    // Without an icon the text column starts at the row's border.
    EXPECT_EQ(box.get_title_label()->GetPosition().x, 10);
    int result = run_modal(&box, [&] {
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        Tev::Testing::save_screenshot(&box, "plain");
        // Goes through the close handler instead of the button, which must also answer wxID_OK.
        box.Close();
    });
    EXPECT_EQ(result, wxID_OK);
}

// Sizes up to 64 must come through unchanged, including one that is not square. The boxes are
// never run, only measured.
TEST(AboutBox, SmallIconsStayUnscaled)
{
    register_string_sections();
    register_dialog_string_sections();
    for (wxSize size : {wxSize(64, 64), wxSize(32, 32), wxSize(16, 48)}) {
        AboutBox box("Tunevo", Tev::VersionNumber("2.100.5"), "", square_icon(size.x, size.y), wxString(), nullptr);
        EXPECT_EQ(box.get_icon().GetSize(), size);
        // The last part of 2.100.5 is shown with two digits, while 100 keeps its three.
        EXPECT_EQ(box.get_version_label()->GetLabel(), "Version 2.100.05 ");
        // The text column starts after a gap twice the icon's width.
        EXPECT_EQ(box.get_title_label()->GetPosition().x, 10 + 2 * size.x);
    }
}
