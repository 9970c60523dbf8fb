// A long multi-line text given a new one, on a real text view under Xvfb:
// the reader's first line stays at the top, whatever the layout does later.
#include "gui/text_view_top.h"
#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

#include <string>

using Tev::Testing::pump_until;

namespace {

wxString numbered_lines(int count, const char* word)
{
    wxString text;
    for (int i = 0; i < count; ++i)
        text += wxString::Format("%s%s %d", i > 0 ? "\n" : "", word, i);
    return text;
}

class TextViewTop : public ::testing::Test {
protected:
    TextViewTop()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "text view", wxPoint(20, 20), wxSize(400, 200));
        text = new wxTextCtrl(frame, wxID_ANY, numbered_lines(60, "Line"), wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE);
        frame->Show();
        pump_until([&] { return frame->IsShownOnScreen(); });
    }
    ~TextViewTop() override
    {
        frame->Destroy();
        // The frame goes at idle time.
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    }
    long first_visible() const
    {
        long column = 0;
        long line = -1;
        text->HitTest(wxPoint(4, 4), &column, &line);
        return line;
    }
    // As a reader would: down past the line, then back up to it, so it
    // stands at the top edge.
    void scroll_reader_to(long line)
    {
        text->ShowPosition(text->GetLastPosition());
        ASSERT_TRUE(pump_until([&] { return first_visible() > line; })) << first_visible();
        text->ShowPosition(text->XYToPosition(0, line));
        ASSERT_TRUE(pump_until([&] { return first_visible() == line; })) << first_visible();
    }

    wxFrame* frame = nullptr;
    wxTextCtrl* text = nullptr;
};

TEST_F(TextViewTop, TheReadersFirstLineStaysAtTheTop)
{
    const struct {
        const char* name;
        long reader_at;       // 0: never scrolled
        int new_lines;
        long top;             // the first line shown once settled
    } cases[] = {
        {"same length", 30, 60, 30},
        {"longer", 30, 400, 30},
        {"never scrolled", 0, 60, 0},
        // Cut to the lines there are: the end shows, nothing breaks.
        {"shorter than the place", 40, 12, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        text->ChangeValue(numbered_lines(60, "Line"));
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        if (c.reader_at > 0)
            scroll_reader_to(c.reader_at);
        const wxString changed = numbered_lines(c.new_lines, "Changed");
        Tev::Gui::change_value_keeping_top(*text, changed);
        EXPECT_EQ(text->GetValue(), changed);
        EXPECT_FALSE(text->IsModified());
        if (c.top >= 0) {
            EXPECT_TRUE(pump_until([&] { return first_visible() == c.top; })) << first_visible();
            // The toolkit's later layout and the wrapper's own scroll of
            // the cursor leave it there.
            EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
            EXPECT_EQ(first_visible(), c.top);
            EXPECT_EQ(text->GetInsertionPoint(), c.top > 0 ? text->XYToPosition(0, c.top) : 0);
        } else {
            EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
            EXPECT_GE(first_visible(), 0);
            EXPECT_LT(first_visible(), c.new_lines);
            EXPECT_EQ(text->GetInsertionPoint(), text->GetLastPosition());
        }
    }
    Tev::Testing::save_screenshot(frame, "text_view_top");
}

TEST_F(TextViewTop, AFrozenViewShowsTheNewTextFromItsStart)
{
    scroll_reader_to(30);
    {
        // A frozen view shows a stand-in buffer: there is no place to keep.
        wxWindowUpdateLocker frozen(frame);
        Tev::Gui::change_value_keeping_top(*text, numbered_lines(60, "Changed"));
    }
    EXPECT_TRUE(pump_until([&] { return first_visible() == 0; })) << first_visible();
    EXPECT_EQ(text->GetValue(), numbered_lines(60, "Changed"));
}

} // namespace
