// Journeys with notes on the planner's canvas under Xvfb: a new note with
// and without text, its text wrapped inside the box, resizing by the grips
// as undoable steps that survive a pan and a zoom, the note's page with its
// font and colour, and a note of absurd size from a plan. Each state is
// saved as a screenshot.
#include "apps/plotwise/canvas/my_canvas.h"
#include "apps/plotwise/canvas/text_shape.h"
#include "apps/plotwise/files/plan_archive.h"
#include "apps/plotwise/frame/my_frame.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/registrations/registrations.h"
#include "apps/plotwise/tests/frame_journey.h"
#include "foundation/tests/support/test_secret_key.h"
#include "gui/app_base.h"
#include "gui/spin_ctrl.h"
#include "platform/registry.h"
#include "rezevud/framework/dev_notes.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/env_guard.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/fontdata.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

using Tev::Testing::save_screenshot;
using namespace std::chrono_literals;

// Fixture for the note tests. It pairs two views of one note: shape_of gives what the canvas shows
// and note_of gives what the plan stores. A test changes one side through real pointer input or a
// direct set, lets the frame settle, and then reads both.
class NotesJourneys : public Plotwise::Testing::FrameJourney {
protected:
    NotesJourneys() : FrameJourney("NotesJourneys::MessageWindow") {}
    void SetUp() override
    {
        FrameJourney::SetUp();
        // The style of the last note is remembered outside the fixture. Left over from an earlier
        // test, it would give a new note another font and colour than the defaults expected here.
        Tev::Rezevud::forget_notes_style();
        open_roomy_frame();
        // Taken once the frame is open, because the pointer comes from it. The fixture does not
        // own the canvas.
        canvas = frame->get_canvas();
    }
    void TearDown() override
    {
        // The page test installs a lambda that holds a local of the test body by reference. That
        // local is gone by now, so the hook is cleared first.
        Plotwise::set_notes_font_chooser(nullptr);
        Tev::Rezevud::forget_notes_style();
        FrameJourney::TearDown();
    }

    // A notes station at the plan point, with the text; it joins the plan
    // with its note, as the palette's drop adds it.
    Tev::SharedPtr<Tev::Rezevud::Station> add_note(const char* text, double x = 250, double y = 200)
    {
        auto station =
            Tev::Rezevud::Testing::add_test_station(*frame->get_model(), {Tev::Rezevud::notes_type_code}, false);
        // Position and text are set on the station directly, not through the command processor, so
        // adding a note leaves no undo step. The grip test relies on this when it counts exactly
        // one command.
        station->set_position(x, y);
        station->set_notes(text);
        // The direct changes above are followed by an explicit repaint and a wait, so that shape
        // lookups and pixel counts that follow see the new note.
        canvas->Refresh();
        settle_drawn();
        return station;
    }
    TextShape* shape_of(const Tev::Rezevud::Station& station) const
    {
        // The cast gives null both when the station has no shape and when its shape is of another
        // kind. Either case throws, so callers can use the result unchecked.
        auto* shape = dynamic_cast<TextShape*>(canvas->find_station_shape(station));
        if (shape == nullptr)
            throw std::runtime_error("the notes station has no text shape");
        return shape;
    }
    static Tev::Rezevud::DevNotes& note_of(const Tev::Rezevud::Station& station)
    {
        // A cast to a reference throws std::bad_cast if the main device is not a note. The
        // reference is good as long as the station keeps that device.
        return dynamic_cast<Tev::Rezevud::DevNotes&>(*station.get_main_device());
    }
    // The window point of a grip of the shape.
    wxPoint grip(TextShape* shape, int side) const
    {
        const int g = 24;
        // The sum is made in drawing units and converted last, so the point follows pan and zoom.
        // Adding 12 each way aims at the middle of a grip of 24 rather than at its corner.
        return canvas->drawing_to_window_point(shape->get_drawing_rect().GetTopLeft() + shape->grip_offset(side) +
                                               wxPoint(g / 2, g / 2));
    }
    // A box at (10, 20) of 300 by 200 gives (160, 120).
    static wxPoint centre(const wxRect& r) { return r.GetPosition() + r.GetSize() / 2; }
    // Dark pixels of the canvas's picture inside the rectangle.
    int dark_pixels(const wxRect& window_rect)
    {
        const wxImage picture = Tev::Testing::capture(canvas);
        int count = 0;
        // Both ranges are clamped to the picture, since reading a pixel outside a wxImage is not
        // allowed. A rectangle wholly outside counts 0.
        for (int y = std::max(window_rect.y, 0); y < std::min(window_rect.GetBottom(), picture.GetHeight()); ++y)
            for (int x = std::max(window_rect.x, 0); x < std::min(window_rect.GetRight(), picture.GetWidth()); ++x)
                if (picture.GetRed(x, y) < 90 && picture.GetGreen(x, y) < 90 && picture.GetBlue(x, y) < 90)
                    ++count;
        return count;
    }
    Command::PlanCommandProcessor& processor() { return frame->get_command_processor(); }
    void undo()
    {
        // Sends the same menu event as the Undo item, so the frame's own handler runs. It is
        // handled before ProcessWindowEvent returns; settle then lets the redraw finish.
        wxCommandEvent event(wxEVT_MENU, wxID_UNDO);
        frame->ProcessWindowEvent(event);
        settle();
    }

    MyCanvas* canvas = nullptr;
    Tev::Testing::UserInput input;
};

TEST_F(NotesJourneys, ANewNoteIsThreeHundredByTwoHundredInTheCanvasFontAndWithoutTextIsItsPicture)
{
    auto empty = add_note("");
    TextShape* picture = shape_of(*empty);
    ASSERT_NE(picture, nullptr) << "a notes station shows as a note";
    EXPECT_LT(picture->get_width(), 300) << "the picture's size";
    EXPECT_STREQ(note_of(*empty).get_colour().c_str(), "#000000");
    // The native description holds face, size, weight and style in one string, so one comparison
    // covers the whole font.
    EXPECT_EQ(picture->make_font().GetNativeFontInfoDesc(), canvas->GetFont().GetNativeFontInfoDesc());
    // Selected first, as in the grip tests, so that the absence of grips comes from the missing
    // text and not from a missing selection.
    canvas->set_selection(canvas->find_station_shape(*empty), false);
    settle_drawn();
    // No grip answers, so no sizing cursor.
    ASSERT_TRUE(input.move(canvas, grip(picture, Shapes::side_right)));
    EXPECT_FALSE(picture->is_resizing());
    save_screenshot(frame, "empty-note");

    auto written = add_note("Pump house: check the float switch before every visit.", 300, 420);
    TextShape* note = shape_of(*written);
    EXPECT_EQ(note->get_width(), 300);
    EXPECT_EQ(note->get_height(), 200);
    const wxRect box = note->get_window_rect();
    // The floor is low on purpose: the count depends on the fonts of the display, and the check
    // needs just enough pixels to show that text was drawn.
    EXPECT_GT(dark_pixels(box), 30) << "the text is drawn in black inside the box";
    save_screenshot(frame, "new-note");

    // The tool tip shows the text as it stands, markup and all.
    written->set_notes("<b>pump</b> & valve");
    std::ostringstream tip;
    // describe writes markup, so the note's own signs must come out escaped, or "<b>" would turn
    // the tip bold instead of being shown. It reads the text at the call, so no redraw is needed
    // first.
    note->describe(tip);
    EXPECT_EQ(tip.str(), "&lt;b&gt;pump&lt;/b&gt; &amp; valve");
}

TEST_F(NotesJourneys, TypedTextWrapsInsideTheBoxWithTabsAndLineFeeds)
{
    // One text covers three cases: a tab, a line feed the user typed, and a line too long for the
    // 300 wide box.
    auto station = add_note("first\tsecond\nthird line of a note that is long enough to wrap more than once inside "
                            "the box and then some more words beyond",
                            300, 250);
    TextShape* note = shape_of(*station);
    const wxRect box = note->get_window_rect();
    // Nothing passes the right edge: the strip beside the box stays clear.
    EXPECT_GT(dark_pixels(box), 50);
    // The strip starts two columns past the last column inside the box. A count of exactly 0 holds
    // only while nothing else is drawn there, so the note stands alone and is not selected.
    EXPECT_EQ(dark_pixels(wxRect(box.GetRight() + 2, box.y, 40, box.height)), 0);
    save_screenshot(frame, "wrapped");
}

TEST_F(NotesJourneys, TheGripsResizeAsUndoableStepsThatSurviveAPanAndAZoom)
{
    auto station = add_note("Resize me", 300, 250);
    TextShape* note = shape_of(*station);
    // The grips answer on a selected note, so the selection comes before the first pointer move.
    canvas->set_selection(canvas->find_station_shape(*station), false);
    settle_drawn();
    save_screenshot(frame, "selected");

    ASSERT_TRUE(input.move(canvas, grip(note, Shapes::side_right)));
    EXPECT_EQ(note->get_shown_cursor(), wxCURSOR_SIZEWE) << "the grip's cursor";
    ASSERT_TRUE(input.move(canvas, grip(note, Shapes::side_top_right)));
    EXPECT_EQ(note->get_shown_cursor(), wxCURSOR_SIZENESW);
    ASSERT_TRUE(input.move(canvas, grip(note, Shapes::side_bottom)));
    EXPECT_EQ(note->get_shown_cursor(), wxCURSOR_SIZENS);
    ASSERT_TRUE(input.move(canvas, centre(note->get_window_rect())));
    EXPECT_EQ(note->get_shown_cursor(), wxCURSOR_NONE) << "the mode's cursor comes back";

    // The right grip far to the left stops at 100.
    const wxPoint right = grip(note, Shapes::side_right);
    // 300 less 260 would leave a width of 40, which is under the least width, so the drag ends at
    // 100.
    ASSERT_TRUE(input.drag(canvas, right, right - wxPoint(260, 0)));
    settle();
    EXPECT_EQ(note_of(*station).get_width(), 100);
    EXPECT_EQ(note_of(*station).get_height(), 200);
    // The whole drag is one command, however many mouse moves it took.
    ASSERT_EQ(processor().GetCommands().GetCount(), 1u);
    // The label carries the shortcut after a tab; cutting there leaves the command's name.
    EXPECT_EQ(processor().GetUndoMenuLabel().BeforeFirst('\t'), "&Undo Resize Notes");
    save_screenshot(frame, "narrowed");
    // The left edge stayed: the centre moved left by half the change.
    EXPECT_NEAR(station->get_x(), 300 - 100, 1.0);
    // The right grip changes the width alone, so y must not move. For x, the left edge is 300 -
    // 150 = 150, and half the new width puts the centre at 200, with one unit allowed for
    // rounding.
    EXPECT_NEAR(station->get_y(), 250, 0.001);

    // Pan and zoom, then undo: the note is back where it was, as it was.
    canvas->set_origin(Shapes::Point{-40, 25});
    // The view changes between the step and its undo. A step that kept window points instead of
    // plan values would now restore the wrong place.
    canvas->set_zoom(1.5);
    settle();
    undo();
    EXPECT_EQ(note_of(*station).get_width(), 300);
    // Compared exactly, unlike after the drag: undo has to bring back the stored values, not work
    // them out again.
    EXPECT_DOUBLE_EQ(station->get_x(), 300);
    EXPECT_DOUBLE_EQ(station->get_y(), 250);
    save_screenshot(frame, "undone-after-pan-and-zoom");

    // A press and release on a grip without moving is a step that changes nothing.
    canvas->set_zoom(1.0);
    canvas->set_origin(Shapes::Point{0, 0});
    canvas->set_selection(canvas->find_station_shape(*station), false);
    settle();
    // With nothing left to undo, a later CanUndo can only come from the click below.
    EXPECT_FALSE(processor().CanUndo()) << "the resize was undone";
    ASSERT_TRUE(input.click(canvas, grip(note, Shapes::side_bottom_right)));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return processor().CanUndo(); })) << "the release made no step";
    EXPECT_TRUE(processor().CanUndo()) << "the release made a step";
    EXPECT_EQ(processor().GetUndoMenuLabel().BeforeFirst('\t'), "&Undo Resize Notes");
    // The press lands in the middle of the grip, not on the box's edge. That distance must not be
    // taken for a drag.
    EXPECT_EQ(note_of(*station).get_width(), 300);
    EXPECT_EQ(note_of(*station).get_height(), 200);
    EXPECT_DOUBLE_EQ(station->get_x(), 300);
    EXPECT_DOUBLE_EQ(station->get_y(), 250);
}

TEST_F(NotesJourneys, DraggingTheLeftGripKeepsTheRightEdgeInPlace)
{
    auto station = add_note("Left grip", 300, 250);
    TextShape* note = shape_of(*station);
    canvas->set_selection(canvas->find_station_shape(*station), false);
    settle();
    const int right_edge = note->get_drawing_rect().GetRight();
    const wxPoint left = grip(note, Shapes::side_left);
    ASSERT_TRUE(input.drag(canvas, left, left + wxPoint(50, 0)));
    settle();
    // Moving the left grip 50 to the right takes 50 off the width. The right edge stays at 450, so
    // the centre becomes 450 - 125 = 325.
    EXPECT_EQ(note_of(*station).get_width(), 250);
    EXPECT_EQ(note->get_drawing_rect().GetRight(), right_edge);
    EXPECT_NEAR(station->get_x(), 325, 1.0);
    save_screenshot(frame, "left-grip");
}

TEST_F(NotesJourneys, ThePageSetsSizeFontColourAndTextAndTheNextNoteLooksTheSame)
{
    auto station = add_note("Old text", 300, 250);
    bool asked_font = false;
    // Takes the place of the font dialog. Returning true stands for the user's OK, and the chosen
    // font and colour travel back in data.
    Plotwise::set_notes_font_chooser([&](wxWindow*, wxFontData& data) {
        asked_font = true;
        EXPECT_TRUE(data.GetInitialFont().IsOk());
        wxFont chosen(wxFontInfo(16).Family(wxFONTFAMILY_ROMAN).Bold());
        data.SetChosenFont(chosen);
        // 200 is C8 in hexadecimal, hence the "#C80000" expected of the note below.
        data.SetColour(wxColour(200, 0, 0));
        return true;
    });
    bool small_rejected = false;
    // The driver must exist before the double click, because the modal dialog runs its own event
    // loop and this handler does its work inside it.
    Tev::Testing::ModalDriver<Plotwise::DlgProperties> driver([&](Plotwise::DlgProperties* d) {
        wxWindow* page = d->get_notebook()->GetPage(0);
        auto* width = dynamic_cast<Tev::Gui::MySpinCtrl*>(page->FindWindow(Plotwise::PageIds::notes_width));
        auto* text = dynamic_cast<wxTextCtrl*>(page->FindWindow(Plotwise::PageIds::notes_text));
        // A failed ASSERT leaves just this lambda, not the test around it.
        ASSERT_NE(width, nullptr);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(width->get_value(), 300);
        EXPECT_EQ(text->GetValue(), "Old text");
        EXPECT_EQ(width->get_min(), 100) << "sizes start at 100";
        // Two behaviours pass: the control refuses 60, or it takes the call and keeps a value of
        // at least 100. The next line sets 420 in either case.
        small_rejected = !width->set_value(60) || width->get_value() >= 100;
        width->set_value(420);
        text->SetValue("New text, red and large");
        wxCommandEvent click(wxEVT_BUTTON, Plotwise::PageIds::notes_font);
        click.SetEventObject(page->FindWindow(Plotwise::PageIds::notes_font));
        // ProcessEvent runs the button's handler at once, so the chooser has answered before the
        // page is saved as a picture.
        page->FindWindow(Plotwise::PageIds::notes_font)->GetEventHandler()->ProcessEvent(click);
        settle();
        save_screenshot(d, "page");
        wxUIActionSimulator simulator;
        // The simulator works in screen coordinates, hence GetScreenRect.
        simulator.MouseMove(d->get_apply()->GetScreenRect().GetPosition() + d->get_apply()->GetSize() / 2);
        simulator.MouseClick();
        Tev::Testing::pump_until([&] { return !d->IsModal(); }, 5s);
    });
    input.double_click(canvas, centre(shape_of(*station)->get_window_rect()));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return driver.saw_dialog(); }));
    settle();
    EXPECT_TRUE(asked_font);
    EXPECT_TRUE(small_rejected) << "a size under 100 is not taken";
    // Held across the undo below, which must change this same device for the later checks to pass.
    Tev::Rezevud::DevNotes& note = note_of(*station);
    EXPECT_EQ(note.get_width(), 420);
    EXPECT_STREQ(station->get_notes().c_str(), "New text, red and large");
    EXPECT_STREQ(note.get_colour().c_str(), "#C80000");
    EXPECT_TRUE(shape_of(*station)->make_font().GetWeight() == wxFONTWEIGHT_BOLD);
    EXPECT_EQ(shape_of(*station)->make_font().GetPointSize(), 16);
    save_screenshot(frame, "applied");

    auto next = add_note("Next note", 300, 520);
    EXPECT_STREQ(note_of(*next).get_font().c_str(), note.get_font().c_str()) << "the next note takes the font";
    EXPECT_STREQ(note_of(*next).get_colour().c_str(), "#C80000");
    save_screenshot(frame, "next-note");

    ASSERT_GE(processor().GetCommands().GetCount(), 1u);
    // A single undo takes back size, text, colour and font together, so the page must apply them
    // as one step.
    undo();
    EXPECT_EQ(note.get_width(), 300);
    EXPECT_STREQ(station->get_notes().c_str(), "Old text");
    EXPECT_STREQ(note.get_colour().c_str(), "#000000");
    // An empty font means the note has none of its own and is drawn in the canvas's font.
    EXPECT_STREQ(note.get_font().c_str(), "");
    save_screenshot(frame, "page-undone");
}

TEST_F(NotesJourneys, AnOpenedPlanShowsItsNotesAndNewNotesTakeTheFirstNotesStyle)
{
    {
        // The plan is built in an inner block and is gone before the file is opened, so what the
        // frame shows can only come from the file.
        Tev::Rezevud::Model written;
        auto station = Tev::Rezevud::Testing::add_test_station(written, {Tev::Rezevud::notes_type_code}, false);
        station->set_name("Notes_1");   // as the program names every station it makes
        station->set_position(300, 250);
        station->set_notes("From the file");
        note_of(*station).set_size(260, 120);
        note_of(*station).set_font("Serif Italic 15");
        note_of(*station).set_colour("#0000c0");
        Plotwise::write_plan_file(StrAsc((dir / "notes.plw").string().c_str()), written, Plotwise::ViewState{},
                                  Plotwise::BackgroundPicture());
    }
    // Setting the style above may have been remembered too. Forgetting it here leaves the opening
    // of the plan as the one source of the style checked below.
    Tev::Rezevud::forget_notes_style();
    frame->open_model(StrAsc((dir / "notes.plw").string().c_str()));
    settle();
    ASSERT_EQ(frame->get_model()->get_stations().size(), 1u);
    auto station = frame->get_model()->get_stations().front();
    // The canvas pointer from SetUp is used again, so opening a plan must keep the frame's canvas.
    TextShape* note = shape_of(*station);
    EXPECT_EQ(note->get_width(), 260);
    EXPECT_EQ(note->make_font().GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_STREQ(Tev::Rezevud::remembered_notes_font().c_str(), "Serif Italic 15");
    auto fresh = add_note("Added after", 300, 450);
    EXPECT_STREQ(note_of(*fresh).get_colour().c_str(), "#0000c0");
    save_screenshot(frame, "opened");
}

TEST_F(NotesJourneys, ANoteOfAbsurdSizeIsKeptAndDrawnOnlyWhereTheWindowShowsIt)
{
    auto huge = add_note("A very large note", 300, 250);
    // 2000000000 still fits a signed 32-bit number, but twice that does not, so sums of such sizes
    // need care when drawing.
    note_of(*huge).set_size(2000000000, 2000000000);
    auto negative = add_note("A negative note", 500, 250);
    note_of(*negative).set_size(-40, -300);
    const auto started = std::chrono::steady_clock::now();
    canvas->Refresh();
    // Update paints at once instead of waiting for the event loop, so the time measured includes
    // the drawing.
    canvas->Update();
    EXPECT_TRUE(Tev::Testing::redrawn(canvas)) << "the canvas was not drawn";
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "the canvas stays responsive";
    // Drawing may cut the sizes to what is visible, but the values stored in the plan must stay as
    // they were.
    EXPECT_EQ(note_of(*huge).get_width(), 2000000000);
    EXPECT_EQ(note_of(*negative).get_height(), -300);
    save_screenshot(frame, "absurd");
}

} // namespace
