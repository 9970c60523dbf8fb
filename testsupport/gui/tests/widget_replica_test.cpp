// Before Xlib, whose None is a macro.
#include <gtest/gtest.h>

#include "testsupport/gui/first_window.h"
#include "testsupport/gui/widget_description.h"
#include "testsupport/temp_dir.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using Tev::Testing::WidgetLine;

namespace {

// Parses a description held in memory. When bad is given it receives 0 for a text that reads
// through, otherwise the number of the line that stopped the reader. Lines read before that one
// are still in the result, because the reader appends as it goes.
std::vector<WidgetLine> read_text(const std::string& text, int* bad = nullptr)
{
    std::istringstream in(text);
    std::vector<WidgetLine> lines;
    int bad_line = 0;
    const bool ok = Tev::Testing::read_widget_lines(in, lines, bad_line);
    if (bad != nullptr)
        *bad = ok ? 0 : bad_line;
    return lines;
}

// Writes one line and reads it back. The line end inside a text must leave the writer as a
// backslash and an n, since the reader splits its input with getline and a raw one would cut the
// record in two. The empty text must come back as an element of its own, and the non-ASCII bytes
// pass through unescaped.
TEST(WidgetDescription, TextsWithQuotesBackslashesAndLineEndsComeBackAsWritten)
{
    WidgetLine line;
    line.depth = 0;
    line.kind = "frame";
    line.width = 300;
    line.style = -1040121856;
    line.texts = {"say \"hi\"", "a\\b", "two\nlines", "", "ℹ µ"};
    std::ostringstream out;
    write_widget_line(out, line);
    const std::vector<WidgetLine> read = read_text(out.str());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].texts, line.texts);
    EXPECT_EQ(read[0].style, line.style);
    EXPECT_EQ(read[0].width, 300);
}

TEST(WidgetDescription, ALineThatDoesNotReadIsNamed)
{
    const std::string root = "0 frame 0 0 10 10 1 0 0 0\n";
    // bad_line counts from 1, and 0 means that the whole text reads. The first case also has an
    // empty line before its last one: the reader skips it but still counts it, and the depths 0,
    // 1, 2 remain valid across it.
    const struct {
        const char* text;
        int bad_line;
    } cases[] = {
        {"0 frame 0 0 10 10 1 0 0 0 \"t\"\n1 window 0 0 5 5 1 0 0 0\n\n2 window 0 0 1 1 0 0 0 0\n", 0},
        {"1 window 0 0 5 5 1 0 0 0\n", 1},                 // no window first
        {"0 frame 0 0 10\n", 1},                           // fields missing
        {"-1 frame 0 0 10 10 1 0 0 0\n", 1},               // a negative depth
        {"0 frame 0 0 10 10 1 0 0 0 \"open\n", 1},         // a text left open
        {"0 frame 0 0 10 10 1 0 0 0 \"t\" 5\n", 1},        // something after the texts
        {"0 frame 0 0 10 10 1 0 0 0 x\n", 1},              // a text without quotes
    };
    for (const auto& c : cases) {
        // Starts at a value that read_text never stores for these texts, so a result that was not
        // set cannot pass for the 0 of success.
        int bad = -1;
        read_text(c.text, &bad);
        EXPECT_EQ(bad, c.bad_line) << c.text;
    }
    // Here the first line is good and the second breaks the depth rule. After depth 0 just depth 1
    // may follow: 2 is more than 0 + 1, and another 0 would begin a second window.
    for (const char* later : {"2 window 0 0 5 5 1 0 0 0\n", "0 frame 0 0 10 10 1 0 0 0\n"}) {
        int bad = -1;
        read_text(root + later, &bad);
        EXPECT_EQ(bad, 2) << later << " (a depth that skips one, or a second window)";
    }
}

// Every kind the replica makes, as the first window of a program.
const char* const every_kind = R"(0 frame 0 0 640 480 1 541072960 620 420 "Replica \"test\""
1 menu_bar 0 0 0 0 1 0 0 0
2 menu 0 0 0 0 1 0 0 0 "&File"
3 item 0 0 0 0 1 0 0 0 "&Open"
3 item 0 0 0 0 1 0 3 0 ""
3 submenu 0 0 0 0 1 0 0 0 "Recent"
4 item 0 0 0 0 1 0 1 1 "Checked"
4 item 0 0 0 0 1 16 0 0 "With a picture"
2 menu 0 0 0 0 1 0 0 0 "&Help"
3 item 0 0 0 0 1 0 2 1 "Radio"
1 window 0 0 620 420 1 2621440 620 420 "panel"
2 static_text 10 10 120 20 1 0 0 0 "A label"
2 button 10 40 80 34 1 0 0 0 "&Go"
2 bitmap_button 100 40 34 34 1 0 16 16
2 toggle 140 40 90 34 1 0 1 0 "Toggle"
2 bitmap_toggle 240 40 34 34 1 0 0 16
2 check 280 40 100 22 1 0 1 0 "Check"
2 radio 390 40 100 22 1 0 1 0 "Radio"
2 text 10 80 150 30 1 0 0 0 "some value"
2 search 170 80 150 34 1 0 0 0 ""
2 spin_ctrl 330 80 120 34 1 0 0 0 "0" "10" "5"
2 spin_button 460 80 40 34 1 0 0 0 "1" "4094" "7"
2 choice 10 120 120 34 1 0 2 1 "one" "two"
2 combo 140 120 120 34 1 0 2 0 "a" "b"
2 list_box 270 120 100 60 1 0 3 2 "x" "y" "z"
2 check_list_box 380 120 100 60 1 0 1 0 "ticked"
2 data_view 10 190 200 80 1 0 2 1 "Name" "Value"
2 static_bitmap 220 190 16 16 1 0 16 16
2 static_box 250 190 150 80 1 0 0 0 "Box"
3 static_text 10 25 60 20 1 0 0 0 "in the box"
2 static_line 410 190 100 2 1 0 0 0
2 gauge 410 200 100 20 1 0 100 40
2 slider 410 230 100 30 1 0 0 0 "0" "100" "30"
2 scrolled 10 280 150 100 1 0 400 300 "panel"
3 window 0 0 50 50 1 0 50 50
2 notebook 170 280 300 130 1 0 1 0 "First" "Second"
3 window 0 0 290 90 1 0 290 90 "panel"
4 static_text 5 5 100 20 1 0 0 0 "page one"
3 window 0 0 290 90 1 0 290 90 "panel"
2 window 480 280 100 100 0 0 100 100
)";

// Runs the replica on a description and returns what the preload wrote about the window it made.
// An empty result means that no window was described, which the last test relies on. The name
// keeps the files of several runs apart within one folder.
std::vector<WidgetLine> describe_replica_of(const std::string& description, Tev::Testing::TempDir& folder,
                                            const std::string& name)
{
    const std::string given = (folder.path() / (name + ".given")).string();
    const std::string described = (folder.path() / (name + ".described")).string();
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
    // file closed before the replica opens it.
    std::ofstream(given) << description;
    std::vector<WidgetLine> lines;
    if (!Tev::Testing::describe_first_window({TEV_WIDGET_REPLICA, given}, TEV_FIRST_WINDOW_WIDGETS, described))
        return lines;
    std::ifstream in(described);
    int bad_line = 0;
    EXPECT_TRUE(Tev::Testing::read_widget_lines(in, lines, bad_line)) << "line " << bad_line;
    return lines;
}

// Turns lines back into text through the same writer, so that two descriptions can be compared as
// one string, and one run's output can be the next run's input.
std::string text_of(const std::vector<WidgetLine>& lines)
{
    std::ostringstream out;
    for (const WidgetLine& line : lines)
        write_widget_line(out, line);
    return out.str();
}

// The toolkit may add style bits of its own, and a notebook places and shows
// its pages itself; what the replica was asked to make, and where, must come
// back.
TEST(WidgetReplica, MakesEveryKindAsDescribedAndItsDescriptionComesBackTheSame)
{
    Tev::Testing::TempDir folder;
    const std::vector<WidgetLine> given = read_text(every_kind);
    const std::vector<WidgetLine> once = describe_replica_of(every_kind, folder, "once");
    // The loop indexes both lists with one counter, so a differing count has to end the test here.
    ASSERT_EQ(once.size(), given.size()) << text_of(once);
    std::vector<std::string> parents;
    for (size_t i = 0; i < given.size(); ++i) {
        const WidgetLine& want = given[i];
        const WidgetLine& got = once[i];
        // parents holds the kinds of the current line's ancestors, outermost first. Cutting it to
        // the depth drops finished branches: after the item "With a picture" at depth 4, the
        // "&Help" menu at depth 2 keeps frame and menu_bar. The resize never adds blank entries,
        // because the reader lets a depth grow by one at most.
        parents.resize(size_t(want.depth));
        // Just the direct children of a notebook count as pages. The label "page one" at depth 4
        // has a window as its parent, so it is compared in full.
        const bool page = !parents.empty() && parents.back() == "notebook";
        // The bar itself has one ancestor, the frame, and is known by its kind. Everything below
        // it is known by the second ancestor.
        const bool menu = want.kind == "menu_bar" || (parents.size() > 1 && parents[1] == "menu_bar");
        parents.push_back(want.kind);
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + want.kind);
        EXPECT_EQ(got.depth, want.depth);
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.texts, want.texts);
        if (page)
            continue;
        EXPECT_EQ(got.shown, want.shown);
        EXPECT_EQ(got.a, want.a);
        EXPECT_EQ(got.b, want.b);
        // The place and size of the frame are left out, as are those of menu parts, whose lines
        // carry zeros there.
        if (want.depth > 0 && !menu) {
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            EXPECT_EQ(got.width, want.width);
            EXPECT_EQ(got.height, want.height);
        }
        if (want.kind == "item") {
            EXPECT_EQ(got.style, want.style) << "the picture's size";
        }
    }
    // Made again from what it wrote, the replica writes the same.
    EXPECT_EQ(text_of(describe_replica_of(text_of(once), folder, "twice")), text_of(once));
}

// The first text stops the reader for want of fields. The second is different: read_widget_lines
// accepts an empty input and returns no lines, so the replica must also end without a window when
// it has nothing to make.
TEST(WidgetReplica, ADescriptionThatDoesNotReadEndsTheReplicaWithoutAWindow)
{
    Tev::Testing::TempDir folder;
    EXPECT_TRUE(describe_replica_of("0 frame 0 0\n", folder, "broken").empty());
    EXPECT_TRUE(describe_replica_of("", folder, "empty").empty());
}

} // namespace
