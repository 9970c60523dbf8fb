// The note pseudo-device: its size, font and colour in the plan file and in
// property snapshots, the process-wide memory of the last style, and the
// plain rules of its shape (grip resizing and word wrap) with fixed-width
// metrics.
#include "rezevud/framework/dev_notes.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/notes_layout.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::StrUni;
namespace Xml = Tev::Xml;

// A font text that set_font accepts and get_font gives back unchanged.
constexpr const char* serif = "Serif Bold 14";

class NotesDevice : public ::testing::Test {
protected:
    // The remembered style outlives a test, so it is cleared before and after each one. Otherwise
    // a new note could start with the font or colour of whichever test ran earlier.
    void SetUp() override
    {
        register_device_types();
        register_notes_model();
        forget_notes_style();
    }
    void TearDown() override { forget_notes_style(); }

    // The text of a note is kept by its station, not by the device, so it is set there. The device
    // reads it from the station, which is why the tests check it through either one.
    SharedPtr<Station> add_note(Model& plan, const char* text)
    {
        SharedPtr<Station> station = add_test_station(plan, {notes_type_code});
        station->set_notes(text);
        return station;
    }
    // Fails with an exception if the station is empty or its first device is not a note. The
    // reference is good while the station holds the device.
    static DevNotes& note_of(const Station& station) { return dynamic_cast<DevNotes&>(*station.get_devices().at(0)); }

    // The plan's text with the note's "notes" element replaced.
    static std::string with_notes_element(const std::string& text, const std::string& replacement)
    {
        // Relies on colour being the first attribute written. The cut runs from "<" to the end of
        // the next "/>", whose two characters are the + 2. An empty replacement drops the element,
        // and in a plan of several notes the first one is changed.
        const std::size_t at = text.find("<notes colour=");
        const std::size_t end = text.find("/>", at);
        EXPECT_NE(at, std::string::npos) << text;
        return text.substr(0, at) + replacement + text.substr(end + 2);
    }

    Model model;
};

TEST_F(NotesDevice, ANewNoteIsThreeHundredByTwoHundredInTheCanvasFontAndBlackUntilAStyleIsRemembered)
{
    DevNotes& first = note_of(*add_note(model, "x"));
    EXPECT_EQ(first.get_width(), 300);
    EXPECT_EQ(first.get_height(), 200);
    EXPECT_STREQ(first.get_font().c_str(), "");
    EXPECT_STREQ(first.get_colour().c_str(), "#000000");
    EXPECT_TRUE(first.has_properties());
    EXPECT_TRUE(first.edit_on_create());
    EXPECT_FALSE(first.is_pelgram_device());
    std::vector<SharedPtr<ProtocolStack>> free;
    first.list_free_stacks(free);
    // With no stack, free or otherwise, a note offers nothing that a link could join.
    EXPECT_TRUE(free.empty());
    EXPECT_TRUE(first.get_stacks().empty());
}

TEST_F(NotesDevice, ThePlanFileKeepsSizeFontAndColourInANotesChildBeforeTheDevice)
{
    SharedPtr<Station> station = add_note(model, "hello\tworld");
    note_of(*station).set_size(420, 150);
    note_of(*station).set_font(serif);
    note_of(*station).set_colour("#12ab34");
    const std::string text = plan_text(model);
    // The note's element comes first in the device's.
    const std::size_t device = text.find("type=\"60\">");
    ASSERT_NE(device, std::string::npos) << text;
    // The search starts inside the device's start tag, so the next "<" opens its first child.
    // Equal positions mean that the notes element is that child; the attributes are compared with
    // it, in the order they are written.
    EXPECT_EQ(text.find('<', device),
              text.find("<notes colour=\"#12ab34\" font=\"Serif Bold 14\" height=\"150\" width=\"420\" />"))
        << text;
    PlanRead read = read_text(text);
    ASSERT_TRUE(read.model);
    const DevNotes& back = note_of(*read.model->get_stations().front());
    EXPECT_EQ(back.get_width(), 420);
    EXPECT_EQ(back.get_height(), 150);
    EXPECT_STREQ(back.get_font().c_str(), serif);
    EXPECT_STREQ(back.get_colour().c_str(), "#12ab34");
    EXPECT_STREQ(back.get_text().c_str(), "hello\tworld");
    // Writing the plan that was read gives the same text again, so nothing is lost or altered on
    // the way, the tab in the note included.
    EXPECT_EQ(plan_text(*read.model), text);
}

TEST_F(NotesDevice, ADeviceWithoutNotesKeepsTheConstructedSizeAndSizesAreKeptAsStored)
{
    add_note(model, "x");
    const std::string text = plan_text(model);
    // Without the element the read succeeds and the note stays at 300 by 200. An element that
    // lacks one of the two sizes is an error, as the next test shows.
    PlanRead plain = read_text(with_notes_element(text, ""));
    EXPECT_EQ(note_of(*plain.model->get_stations().front()).get_width(), 300);
    EXPECT_EQ(note_of(*plain.model->get_stations().front()).get_height(), 200);
    // Width and height are enough; colour and font may be absent. Neither the huge nor the
    // negative value is brought into range on reading.
    PlanRead huge = read_text(with_notes_element(text, "<notes width=\"2000000000\" height=\"-40\"/>"));
    EXPECT_EQ(note_of(*huge.model->get_stations().front()).get_width(), 2000000000);
    EXPECT_EQ(note_of(*huge.model->get_stations().front()).get_height(), -40);
}

TEST_F(NotesDevice, AMissingWidthOrHeightFailsWithTheAttributeError)
{
    add_note(model, "x");
    const std::string text = plan_text(model);
    struct Case {
        const char* element;
        const char* missing;
    };
    for (const Case& c : {Case{"<notes height=\"10\"/>", "width"}, Case{"<notes width=\"10\"/>", "height"}}) {
        try {
            read_text(with_notes_element(text, c.element));
            // Records the failure and goes on, so the second case is still tried when the first
            // one is read without an error.
            ADD_FAILURE() << "read a note without " << c.missing;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.missing), std::string::npos) << e.what();
        }
    }
}

TEST_F(NotesDevice, TheFirstReadThatCarriesAStyleIsRememberedAndNewNotesTakeIt)
{
    SharedPtr<Station> one = add_note(model, "one");
    SharedPtr<Station> two = add_note(model, "two");
    note_of(*one).set_font(serif);
    note_of(*two).set_font("Sans 9");
    note_of(*two).set_colour("#ff0000");
    const std::string text = plan_text(model);
    // Clears the style after the notes have been set up, so whatever is remembered next can come
    // only from the read.
    forget_notes_style();
    // The first note carries the serif font with black, the second "Sans 9" with red. The style is
    // taken as a pair from the first note; red does not replace the black just because black is
    // also the default.
    read_text(text);
    EXPECT_STREQ(remembered_notes_font().c_str(), serif);
    // The first note's colour is black: that is the one remembered.
    EXPECT_STREQ(remembered_notes_colour().c_str(), "#000000");
    // A later plan does not replace what is remembered.
    note_of(*one).set_font("Mono 20");
    read_text(plan_text(model));
    EXPECT_STREQ(remembered_notes_font().c_str(), serif);
    DevNotes& fresh = note_of(*add_note(model, "new"));
    EXPECT_STREQ(fresh.get_font().c_str(), serif);
    EXPECT_STREQ(fresh.get_colour().c_str(), "#000000");
}

TEST_F(NotesDevice, AFontOrColourThatDoesNotParseLeavesItAsItWas)
{
    DevNotes& note = note_of(*add_note(model, "x"));
    note.set_font(serif);
    note.set_colour("#00ff00");
    for (const char* font : {"0;-12;0;0;0;400;0;0;0;0;3;2;1;34;Arial", "1;12;-1;0"})
        note.set_font(font);
    // The colours accepted in these tests are "#" and six hexadecimal digits. Here are an empty
    // text, a name, five digits, seven digits, a "g" among the digits and another notation; each
    // must leave the green in place.
    for (const char* colour : {"", "red", "#12345", "#1234567", "#12345g", "rgb(1,2,3)"})
        note.set_colour(colour);
    EXPECT_STREQ(note.get_font().c_str(), serif);
    EXPECT_STREQ(note.get_colour().c_str(), "#00ff00");
    // Empty is the canvas's font, not a text that fails.
    note.set_font("");
    EXPECT_STREQ(note.get_font().c_str(), "");
}

TEST_F(NotesDevice, AnAppliedSnapshotSetsTextSizeStyleAndTheRememberedStyle)
{
    SharedPtr<Station> station = add_note(model, "before");
    DevNotes& note = note_of(*station);
    Xml::Element snapshot(StrUni(u"properties"));
    // Taken before the edit and applied again at the end as the undo, so it must hold everything
    // the edit changes: the sizes, the style and the text, which goes into a child element.
    note.write_properties(snapshot);
    EXPECT_EQ(snapshot.get_attr_int4(StrUni(u"width")), 300);
    EXPECT_STREQ(snapshot.find_elem(StrUni(u"notes"))->get_cdata().to_utf8().c_str(), "before");

    Xml::Element edited(StrUni(u"properties"));
    edited.set_attr_int4(640, StrUni(u"width"));
    edited.set_attr_int4(100, StrUni(u"height"));
    edited.set_attr_str(serif, StrUni(u"font"));
    edited.set_attr_str("#abcdef", StrUni(u"colour"));
    edited.add_child(SharedPtr<Xml::Element>::make(StrUni(u"notes"), StrUni(u"after \u00e9")));
    // Clears the mark left by setting up the station, so that the later check shows the mark was
    // set by applying the snapshot.
    station->set_changed(false);
    note.read_properties(edited);
    // The accented letter went in as one UTF-16 unit and comes out of the station as the two UTF-8
    // bytes c3 a9.
    EXPECT_STREQ(station->get_notes().c_str(), "after \xc3\xa9");
    EXPECT_TRUE(station->is_changed());
    EXPECT_EQ(note.get_width(), 640);
    EXPECT_EQ(note.get_height(), 100);
    EXPECT_STREQ(note.get_font().c_str(), serif);
    EXPECT_STREQ(note.get_colour().c_str(), "#abcdef");
    EXPECT_STREQ(remembered_notes_font().c_str(), serif);
    EXPECT_STREQ(remembered_notes_colour().c_str(), "#abcdef");

    // Applying the first snapshot again is the undo: everything comes back.
    note.read_properties(snapshot);
    EXPECT_STREQ(station->get_notes().c_str(), "before");
    EXPECT_EQ(note.get_width(), 300);
    EXPECT_STREQ(note.get_colour().c_str(), "#000000");
    EXPECT_STREQ(note.get_font().c_str(), "") << "the canvas's font again";
    EXPECT_STREQ(remembered_notes_font().c_str(), serif) << "what was chosen stays remembered";
}

TEST_F(NotesDevice, ASnapshotWithoutNotesWidthOrHeightFailsAndChangesNothing)
{
    SharedPtr<Station> station = add_note(model, "kept");
    DevNotes& note = note_of(*station);
    for (const char* left_out : {"width", "height", "notes"}) {
        Xml::Element snapshot(StrUni(u"properties"));
        note.write_properties(snapshot);
        // Gives the snapshot a width other than the note's. If the width were applied before a
        // missing height or text was noticed, the note would be 500 wide instead of 300.
        snapshot.set_attr_int4(500, StrUni(u"width"));
        if (std::string(left_out) == "notes") {
            snapshot.clear_children();
        } else {
            snapshot.remove_attr(StrUni(left_out, false));
        }
        EXPECT_ANY_THROW(note.read_properties(snapshot)) << left_out;
        EXPECT_EQ(note.get_width(), 300) << left_out;
        EXPECT_STREQ(station->get_notes().c_str(), "kept") << left_out;
    }
}

TEST(NotesResize, EachGripMovesItsEdgesAndKeepsTheOppositeOnesAndTheMinimum)
{
    // The edges lie at 10 and 310 across and at 20 and 220 down; the expected values below follow
    // from these.
    const NotesRect start{10, 20, 300, 200};
    struct Case {
        int side;
        int dx;
        int dy;
        NotesRect expected;
    };
    // A left grip moved by 260 would leave 300 - 260 = 40, so the width stops at 100. The right
    // edge stays at 310, which puts x at 210, not at 270. Movement across a grip's direction is
    // ignored, as with the 99 in the first row, and a side of 0 changes nothing.
    const Case cases[] = {
        {notes_side_right, 40, 99, {10, 20, 340, 200}},
        {notes_side_right, -250, 0, {10, 20, 100, 200}},
        {notes_side_left, 50, 0, {60, 20, 250, 200}},
        {notes_side_left, 260, 0, {210, 20, 100, 200}},
        {notes_side_left, -30, 0, {-20, 20, 330, 200}},
        {notes_side_top, 0, 50, {10, 70, 300, 150}},
        {notes_side_bottom, 0, -150, {10, 20, 300, 100}},
        {notes_side_left | notes_side_top, 10, 10, {20, 30, 290, 190}},
        {notes_side_right | notes_side_bottom, 5, 6, {10, 20, 305, 206}},
        {0, 70, 70, start},
        {notes_side_right, 0, 0, start},
    };
    for (const Case& c : cases) {
        const NotesRect got = resize_notes_rect(start, c.side, c.dx, c.dy);
        EXPECT_EQ(got, c.expected) << c.side << " " << c.dx << " " << c.dy << ": " << got.x << "," << got.y << " "
                                   << got.width << "x" << got.height;
    }
    // The right grip 50 to the left on a 120-pixel note stops at 100.
    EXPECT_EQ(resize_notes_rect({0, 0, 120, 120}, notes_side_right, -50, 0).width, 100);
    // Sizes from a plan in the millions do not overflow.
    EXPECT_EQ(resize_notes_rect({0, 0, INT_MAX - 5, 100}, notes_side_right, 100, 0).width, INT_MAX);
}

// Every character is 10 wide; a tab is 40; lines are 12 apart.
std::vector<PlacedWord> wrap(const char16_t* text, int width, int height = 1000)
{
    // The default height of 1000 is far more than the short texts need, so lines are cut off only
    // in the test that passes a height. The function at the end measures a word, such as 20 for
    // "ab".
    return wrap_notes(text, width, height, NotesMetrics{10, 40, 12},
                      [](std::u16string_view word) { return int4(word.size() * 10); });
}

TEST(NotesWrap, TabsSpacesLineFeedsAndTheRightMarginPlaceTheWords)
{
    // "a" starts at the margin of 5 and ends at 15; the tab adds 40, so "b" starts at 55. The line
    // feed goes back to 5 and down by 12, from 5 to 17.
    EXPECT_EQ(wrap(u"a\tb\nc", 300), (std::vector<PlacedWord>{{u"a", 5, 5}, {u"b", 55, 5}, {u"c", 5, 17}}));
    EXPECT_EQ(wrap(u"ab cd", 300), (std::vector<PlacedWord>{{u"ab", 5, 5}, {u"cd", 35, 5}}));
    // 5 + 20 + 10 + 20 + 5 = 60 fits a 60-pixel note; 59 does not.
    EXPECT_EQ(wrap(u"ab cd", 60), (std::vector<PlacedWord>{{u"ab", 5, 5}, {u"cd", 35, 5}}));
    // "cd" would start at 35 and end at 55, and with the right margin of 5 it needs 60. One pixel
    // less sends it to the next line, where the space before it takes no room.
    EXPECT_EQ(wrap(u"ab cd", 59), (std::vector<PlacedWord>{{u"ab", 5, 5}, {u"cd", 5, 17}}));
    // A carriage return only ends the word; runs of white space keep their widths.
    EXPECT_EQ(wrap(u"a\r\nb  c", 300), (std::vector<PlacedWord>{{u"a", 5, 5}, {u"b", 5, 17}, {u"c", 35, 17}}));
}

TEST(NotesWrap, AWordWiderThanTheNoteIsPlacedWholeAndLinesBelowTheNoteAreNotLaidOut)
{
    const std::vector<PlacedWord> wide = wrap(u"abcdefghijklmnop x", 100);
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0].text, u"abcdefghijklmnop");
    // 29 is 5 + 2 * 12, two lines below the first. The word before it is 160 wide in a note of 100
    // and stays in one piece; its own position is not checked here.
    EXPECT_EQ(wide[1], (PlacedWord{u"x", 5, 29}));
    EXPECT_TRUE(wrap(u"", 100).empty());
    EXPECT_TRUE(wrap(u" \t\n", 100).empty());
    std::u16string many;
    for (int i = 0; i < 100000; ++i)
        many += u"w\n";
    // Lines start at 5, 17 and so on up to 89, which makes eight; the ninth would start at 101,
    // below the note's 100. The eighth counts although it ends at 101, so the top of a line
    // decides.
    EXPECT_EQ(wrap(many.c_str(), 100, 100).size(), 8u);
}

} // namespace
