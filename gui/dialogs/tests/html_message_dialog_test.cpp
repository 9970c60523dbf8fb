#include "gui/dialogs/html_message_dialog.h"

#include "gui/common_strings.h"
#include "testsupport/gui/modal_run.h"
#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace Tev::Gui;
using Tev::Testing::pump_until;
using Tev::Testing::run_modal;
using Tev::Testing::UserInput;

namespace {

wxString label_of(wxButton* button) { return button != nullptr ? button->GetLabel() : wxString("-"); }

} // namespace

TEST(HtmlMessageDialog, EachStyleGetsItsButtonsAndAnswersWithTheirIds)
{
    register_string_sections();
    struct StyleCase {
        const char* name;
        long style;
        std::vector<int> ids;   // in row order
        int default_id;          // 0: none
    };
    const StyleCase cases[] = {
        {"ok", wxOK, {wxID_OK}, wxID_OK},
        {"yes-no", wxYES_NO, {wxID_YES, wxID_NO}, wxID_YES},
        {"yes-no-no-default", wxYES_NO | wxNO_DEFAULT, {wxID_YES, wxID_NO}, wxID_NO},
        {"ok-cancel", wxOK | wxCANCEL, {wxID_OK, wxID_CANCEL}, wxID_OK},
        {"yes-no-cancel", wxYES_NO | wxCANCEL | wxICON_QUESTION, {wxID_YES, wxID_NO, wxID_CANCEL}, wxID_YES},
        {"none", 0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HtmlMessageDialog dialog(nullptr, "<p>Reset the table <b>Public</b>?</p>", false, wxString(), c.style);
        const auto& b = dialog.get_buttons();
        std::vector<int> ids;
        for (wxButton* button : {b.ok, b.yes, b.no, b.cancel})
            if (button != nullptr)
                ids.push_back(button->GetId());
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(b.default_button != nullptr ? b.default_button->GetId() : 0, c.default_id);
        EXPECT_EQ(label_of(b.yes), c.style & wxYES_NO ? "&Yes" : "-");
        EXPECT_EQ(dialog.GetTitle(), "Message Box");
        // Each button ends the run with its own id.
        for (int id : c.ids) {
            int result = run_modal(&dialog, [&] {
                if (id == c.ids.front())
                    Tev::Testing::save_screenshot(&dialog, c.name);
                UserInput().click(wxWindow::FindWindowById(id, &dialog), wxPoint(5, 5));
            });
            EXPECT_EQ(result, id);
        }
        // The close box answers Cancel, even without a Cancel button.
        EXPECT_EQ(run_modal(&dialog, [&] { dialog.Close(); }), wxID_CANCEL);
    }
}

TEST(HtmlMessageDialog, EnterAnswersNoWhenNoIsTheDefault)
{
    register_string_sections();
    HtmlMessageDialog dialog(nullptr, "<p>Delete the file?</p>", false, wxString(), wxYES_NO | wxNO_DEFAULT);
    int result = run_modal(&dialog, [&] {
        ASSERT_TRUE(Tev::Testing::focus(dialog.get_buttons().no));
        UserInput().key(dialog.get_buttons().no, WXK_RETURN);
    });
    EXPECT_EQ(result, wxID_NO);
}

// The page's title, else the title of the window the box stands over.
TEST(HtmlMessageDialog, ThePagesTitleBecomesTheCaptionElseTheProgramsWindowsTitle)
{
    register_string_sections();
    const wxString titled = "<html><head><title>Apply Settings</title></head><body>x</body></html>";
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Tunevo 2.25");
    wxPanel* page = new wxPanel(frame);
    struct CaptionCase {
        const char* name;
        wxWindow* parent;
        wxString page;
        const char* caption;
    } const cases[] = {
        {"a titled page", page, titled, "Apply Settings"},
        {"a titled page, no parent", nullptr, titled, "Apply Settings"},
        {"a plain page over a program's page", page, "<p>Apply now?</p>", "Tunevo 2.25"},
        {"a plain page, no parent", nullptr, "<p>Apply now?</p>", "Message Box"},
    };
    for (const auto& c : cases) {
        HtmlMessageDialog dialog(c.parent, c.page, false, wxString(), wxOK);
        EXPECT_EQ(dialog.GetTitle(), c.caption) << c.name;
    }
    frame->Destroy();
}

TEST(HtmlMessageDialog, APictureByBareNameIsFoundUnderTheBaseFolder)
{
    register_string_sections();
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("tev-html-message-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    wxImage red(40, 30);
    red.SetRGB(wxRect(0, 0, 40, 30), 255, 0, 0);
    ASSERT_TRUE(red.SaveFile(wxString((folder / "marker.png").string()), wxBITMAP_TYPE_PNG));

    HtmlMessageDialog dialog(nullptr, "<p><img src=\"marker.png\" width=40 height=30></p>", false,
                             wxString(folder.string()), wxOK);
    dialog.Show();
    ASSERT_TRUE(Tev::Testing::focus(dialog.get_buttons().ok));
    ASSERT_TRUE(Tev::Testing::redrawn(dialog.get_html())) << "the page was not drawn";
    wxImage shown = Tev::Testing::capture(dialog.get_html());
    Tev::Testing::save_screenshot(&dialog, "picture");
    bool found_red = false;
    for (int y = 0; y < shown.GetHeight() && !found_red; ++y)
        for (int x = 0; x < shown.GetWidth() && !found_red; ++x)
            found_red = shown.GetRed(x, y) > 240 && shown.GetGreen(x, y) < 20 && shown.GetBlue(x, y) < 20;
    EXPECT_TRUE(found_red) << "the picture under " << folder << " was not drawn";
    dialog.Hide();
    fs::remove_all(folder);
}

TEST(HtmlMessageDialog, ALinkClickDoesNotTravelToTheParent)
{
    register_string_sections();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(10, 10), wxSize(300, 200));
    int reached_parent = 0;
    frame->Bind(EVT_MY_HTML_LINK, [&](MyHtmlWindowLinkEvent&) { ++reached_parent; });
    frame->Show();
    HtmlMessageDialog dialog(frame, "<p><a href=\"#end\">to the end</a></p><p><a name=\"end\">end</a></p>", false,
                             wxString(), wxOK);
    int clicked = 0;
    dialog.get_html()->Bind(EVT_MY_HTML_LINK, [&](MyHtmlWindowLinkEvent& event) {
        ++clicked;
        event.Skip();
    });
    int result = run_modal(&dialog, [&] {
        // The link sits at the page's top left, after the margin.
        UserInput().click(dialog.get_html(), wxPoint(20, 14));
        pump_until([&] { return clicked > 0; }, std::chrono::seconds(3));
        // A second click would come from an event still waiting.
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        dialog.EndModal(wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(reached_parent, 0);
    frame->Destroy();
}

TEST(HtmlMessageDialog, EnterAnswersTheDefaultButtonWhereverTheBoxPutsTheFocus)
{
    register_string_sections();
    struct EnterCase {
        const char* name;
        long style;
        int answer;
    };
    // Yes and No without wxNO_DEFAULT: Yes, as the toolkit's own boxes.
    const EnterCase cases[] = {
        {"yes-no", wxYES_NO, wxID_YES},
        {"yes-no-no-default", wxYES_NO | wxNO_DEFAULT, wxID_NO},
        {"ok", wxOK, wxID_OK},
        {"ok-cancel", wxOK | wxCANCEL, wxID_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HtmlMessageDialog dialog(nullptr, "<p>The station restarts its radio after the settings are applied. Apply now?</p>",
                                 false, wxString(), c.style);
        dialog.CentreOnScreen();
        const int result = run_modal(&dialog, [&] {
            EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
            wxWindow* focused = wxWindow::FindFocus();
            ASSERT_NE(focused, nullptr);
            if (std::string(c.name) == "yes-no")
                Tev::Testing::save_screenshot(&dialog, "enter");
            UserInput().key(focused, WXK_RETURN);
        });
        EXPECT_EQ(result, c.answer);
    }
}

TEST(HtmlMessageDialog, TheBoxIsSizedToItsTextWithinTheDisplay)
{
    register_string_sections();
    const wxRect area = wxDisplay(0u).GetClientArea();
    wxString long_text;
    for (int i = 0; i < 200; ++i)
        long_text << "<p>Line " << i << " of a long report on what the device did.</p>";
    struct SizeCase {
        const char* name;
        wxString text;
    };
    const SizeCase cases[] = {
        {"short", "<p>Apply now?</p>"},
        {"paragraphs", "<html><head><title>Confirm Settings Apply</title></head><body><p>We are about to apply setting "
                       "changes to the device.  This will force the device to reset and can result in changes in the "
                       "way that the device behaves.</p><p>Are you sure that you want to apply these changes?</p>"
                       "</body></html>"},
        {"long", long_text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HtmlMessageDialog dialog(nullptr, c.text, false, wxString(), wxYES_NO);
        dialog.CentreOnScreen();
        dialog.Show();
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return dialog.IsShownOnScreen(); }));
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        Tev::Testing::save_screenshot(&dialog, c.name);
        const wxSize size = dialog.GetSize();
        EXPECT_LE(size.x, area.width);
        EXPECT_LE(size.y, area.height);
        // The whole text shows without scrolling unless the display is too small for it.
        MyHtmlWindow* html = dialog.get_html();
        const int text_height = html->GetInternalRepresentation()->GetHeight();
        EXPECT_LE(html->GetVirtualSize().x, html->GetClientSize().x) << "the text is cut at the side";
        if (std::string(c.name) != "long") {
            EXPECT_LE(text_height, html->GetClientSize().y) << "the text is cut";
            // No more blank than a line's worth below the text.
            EXPECT_LT(html->GetClientSize().y - text_height, 60) << "the box is larger than its text";
            EXPECT_LT(size.x, 700);
        } else {
            EXPECT_GT(size.y, area.height / 2) << "a long text takes the room there is";
        }
        dialog.Hide();
    }
}
