#include "shapes/canvas.h"

#include "shapes/artwork.h"
#include "shapes/navigation.h"
#include "shapes/printout.h"
#include "shapes/tests/support/canvas_fixture.h"
#include "shapes/tooltip_window.h"

#include "gui/html_window.h"
#include "gui/modal.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/gui/window_manager.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace Shapes;
using namespace Shapes::Testing;
using Tev::SharedPtr;
using Tev::Testing::pump_until;

using CanvasJourney = CanvasTest;

namespace {

wxImage plain_picture(int width, int height, const wxColour& colour)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    return image;
}

} // namespace

TEST_F(CanvasJourney, AnEmptyCanvasIsSafe)
{
    Rect extent = canvas->get_extent();
    EXPECT_EQ(extent.width, 0);
    EXPECT_EQ(extent.height, 0);
    canvas->zoom_to_fit();
    canvas->centre_content();
    EXPECT_EQ(canvas->get_zoom(), 1.0) << "fitting nothing changes nothing";
    canvas->show_navigation(true);
    canvas->Refresh();
    settle();
    ASSERT_TRUE(input.click(canvas->get_navigation(), wxPoint(75, 75)));
    EXPECT_FALSE(canvas->get_navigation()->get_map()) << "no mapping for an empty extent";
    Printout printout(canvas);
    wxBitmap page(300, 200, 24);
    wxMemoryDC dc(page);
    printout.SetDC(&dc);
    EXPECT_FALSE(printout.OnPrintPage(1)) << "nothing to print";

    canvas->set_background_image(plain_picture(300, 200, *wxRED));
    extent = canvas->get_extent();
    EXPECT_EQ(extent.width, 300) << "the picture's rectangle";
    EXPECT_EQ(extent.height, 200);
}

TEST_F(CanvasJourney, ZeroSizeExtentsKeepTheViewFinite)
{
    add_box(100, 100, 0, 0);
    canvas->zoom_to_fit();
    EXPECT_EQ(canvas->get_zoom(), 1.0);
    canvas->show_navigation(true);
    canvas->Refresh();
    settle();
    EXPECT_FALSE(canvas->get_navigation()->get_map());
    ASSERT_TRUE(input.click(canvas->get_navigation(), wxPoint(75, 75)));
    EXPECT_TRUE(std::isfinite(canvas->get_origin().x));

    struct Zoom {
        double requested, expected;
    };
    for (Zoom z : {Zoom{0.001, 0.01}, Zoom{3, 3}, Zoom{std::nan(""), 3}, Zoom{-1, 0.01}}) {
        canvas->set_zoom(z.requested);
        EXPECT_EQ(canvas->get_zoom(), z.expected) << z.requested;
    }
}

TEST_F(CanvasJourney, DraggingAShapeMovesItsModelPosition)
{
    for (double zoom : {1.0, 2.0}) {
        canvas->set_zoom(zoom);
        canvas->set_origin(Point{0, 0});
        auto box = add_box(100, 75, 60, 30);
        wxPoint centre = box->get_window_rect().GetTopLeft() + wxPoint(30, 15);
        ASSERT_TRUE(input.drag(canvas, centre, centre + wxPoint(100, 0))) << "zoom " << zoom;
        EXPECT_DOUBLE_EQ(box->get_position().x, 100 + 100 / zoom) << "zoom " << zoom;
        EXPECT_DOUBLE_EQ(box->get_position().y, 75) << "zoom " << zoom;
        EXPECT_EQ(canvas->get_selected_shape().get(), box.get());
        EXPECT_EQ(canvas->get_mode(), CanvasBase::mode_select);
        canvas->remove_shape(box.get());
    }
}

// The whole picture follows the zoom: a box half the size at half the zoom,
// drawn, hit and given its tool tip there, as is the line between two boxes.
TEST_F(CanvasJourney, ShapesTheirTextAndLinesAreDrawnAtTheViewsScale)
{
    const wxColour fill(250, 200, 0);
    auto a = add_box(200, 100, 120, 60, "A box");
    a->set_fill_colour(fill);
    a->set_label("Logger at every zoom");
    auto b = add_box(600, 100, 120, 60);
    a->add_port(1, side_right);
    b->add_port(1, side_left);
    auto line = add_line(a, b, 1, 1);
    for (double zoom : {1.0, 0.5, 0.25, 2.0}) {
        canvas->set_zoom(zoom);
        canvas->set_origin(Point{0, 0});
        wxRect rect = a->get_window_rect();
        // Edges that fall between pixels round outward.
        EXPECT_NEAR(rect.width, 120 * zoom, 1.0) << zoom;
        EXPECT_NEAR(rect.height, 60 * zoom, 1.0) << zoom;
        EXPECT_NEAR(rect.x, 140 * zoom, 1.0) << zoom;
        EXPECT_NEAR(rect.y, 70 * zoom, 1.0) << zoom;
        wxImage image = render();
        int filled = count_colour(image, fill);
        // The body less its label's band, give or take its rounded corners.
        EXPECT_LE(filled, static_cast<int>(124 * 62 * zoom * zoom) + 4) << zoom;
        EXPECT_GE(filled, static_cast<int>(120 * 60 * zoom * zoom / 3)) << zoom;
        wxPoint centre(static_cast<int>(200 * zoom), static_cast<int>(100 * zoom));
        EXPECT_EQ(canvas->find_shape_at(centre.x, centre.y, false).get(), a.get()) << zoom;
        wxPoint past_edge(static_cast<int>(262 * zoom) + 2, centre.y);
        EXPECT_NE(canvas->find_shape_at(past_edge.x, past_edge.y, false).get(), a.get()) << zoom;
        wxPoint on_line(static_cast<int>(400 * zoom), centre.y);
        EXPECT_EQ(canvas->find_shape_at(on_line.x, on_line.y, false).get(), line.get()) << zoom;
        Tev::Testing::save_screenshot(frame, "zoom-" + std::to_string(static_cast<int>(zoom * 100)));
    }
    canvas->set_zoom(0.5);
    canvas->set_tooltip_delay(100);
    wxPoint centre(100, 50);
    ASSERT_TRUE(input.move(canvas, centre));
    ASSERT_TRUE(pump_until([&] { return canvas->get_tooltip()->IsShown(); }));
}

// A quick drag whose first motion is already past the shape's edge moves it
// as a slow one does.
TEST_F(CanvasJourney, AQuickDragMovesTheShapeLikeASlowOne)
{
    auto box = add_box(100, 75, 60, 30);
    ASSERT_TRUE(input.drag(canvas, wxPoint(100, 75), wxPoint(300, 75), 1));
    EXPECT_DOUBLE_EQ(box->get_position().x, 300);
    EXPECT_DOUBLE_EQ(box->get_position().y, 75);
}

TEST_F(CanvasJourney, ADragStartedOffAShapeMovesNothing)
{
    auto box = add_box(200, 150);
    ASSERT_TRUE(input.click(canvas, wxPoint(200, 150)));
    ASSERT_EQ(canvas->get_selected_shape().get(), box.get());
    ASSERT_TRUE(input.drag(canvas, wxPoint(400, 300), wxPoint(450, 350)));
    EXPECT_DOUBLE_EQ(box->get_position().x, 200);
    EXPECT_DOUBLE_EQ(box->get_position().y, 150);
    EXPECT_FALSE(canvas->get_selected_shape()) << "pressing on empty canvas selects nothing";

    // A selected line cannot be dragged either.
    auto other = add_box(400, 150);
    box->add_port(1, 0x20);
    other->add_port(1, 0x10);
    auto line = add_line(box, other, 1, 1);
    wxPoint middle = (line->start_point() + line->end_point()) / 2;
    ASSERT_TRUE(input.drag(canvas, middle, middle + wxPoint(0, 60)));
    EXPECT_EQ(canvas->get_selected_shape().get(), line.get());
    EXPECT_DOUBLE_EQ(box->get_position().y, 150);
    EXPECT_DOUBLE_EQ(other->get_position().y, 150);
}

TEST_F(CanvasJourney, KeysMoveTheSelectionAndTabWalksTheList)
{
    auto first = add_box(100, 100);
    auto second = add_box(200, 100);
    auto third = add_box(300, 100);
    ASSERT_TRUE(Tev::Testing::focus(canvas));
    long parent_keys = 0;
    frame->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) {
        ++parent_keys;
        event.Skip();
    });

    ASSERT_TRUE(input.key(canvas, WXK_RIGHT));
    EXPECT_DOUBLE_EQ(first->get_position().x, 100) << "no selection: nothing moves";

    canvas->set_selection(second.get(), false);
    canvas->set_zoom(2);
    ASSERT_TRUE(input.key(canvas, WXK_RIGHT));
    ASSERT_TRUE(input.key(canvas, WXK_DOWN));
    EXPECT_DOUBLE_EQ(second->get_position().x, 202) << "by the zoom, in model units";
    EXPECT_DOUBLE_EQ(second->get_position().y, 102);
    ASSERT_TRUE(input.key(canvas, WXK_LEFT));
    ASSERT_TRUE(input.key(canvas, WXK_UP));
    EXPECT_DOUBLE_EQ(second->get_position().x, 200);
    EXPECT_DOUBLE_EQ(second->get_position().y, 100);

    // Tab walks the shapes in the order they were added, whatever the
    // selection did to the stacking order, and wraps.
    std::vector<ShapeBase*> seen;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(input.key(canvas, WXK_TAB));
        seen.push_back(canvas->get_selected_shape().get());
        EXPECT_EQ(wxWindow::FindFocus(), canvas) << "Tab keeps the focus on the canvas";
    }
    EXPECT_EQ(seen, (std::vector<ShapeBase*>{third.get(), first.get(), second.get(), third.get()}));

    canvas->remove_shape(first.get());
    canvas->remove_shape(third.get());
    canvas->set_selection(second.get(), false);
    ASSERT_TRUE(input.key(canvas, WXK_TAB));
    EXPECT_EQ(canvas->get_selected_shape().get(), second.get()) << "a single shape is selected again";
}

TEST_F(CanvasJourney, SelectionSortsAboveEquals)
{
    auto a = add_box(200, 200, 80, 40);
    auto b = add_box(220, 210, 80, 40);
    EXPECT_EQ(canvas->find_shape_at(210, 205, false).get(), a.get()) << "first added, first found";
    canvas->set_selection(b.get(), false);
    EXPECT_EQ(canvas->find_shape_at(210, 205, false).get(), b.get()) << "the selected one goes above";
    EXPECT_EQ(b->get_draw_order(), -1);
    canvas->set_selection(a.get(), false);
    EXPECT_EQ(b->get_draw_order(), 0) << "the previous selection gets its default draw order back";
    EXPECT_EQ(canvas->find_shape_at(210, 205, false).get(), a.get());

    canvas->remove_shape(a.get());
    EXPECT_FALSE(canvas->get_selected_shape()) << "removing the selection clears it";
}

// The wheel as drawing programs have it: it scrolls the view, with Shift
// (or a sideways wheel) to the side, a notch the same share of the window
// at every zoom; with Ctrl it zooms, the point under the pointer staying
// where it is.
TEST_F(CanvasJourney, TheWheelScrollsShiftGoesSidewaysAndCtrlZoomsAboutThePointer)
{
    add_box(300, 200, 60, 30);
    ASSERT_TRUE(Tev::Testing::focus(canvas));
    const wxPoint pointer(220, 170);
    struct WheelCase {
        const char* name;
        double zoom;
        int notches;
        int modifiers;
        bool sideways;
        Point moved;        // the origin's change, in window pixels
        double zoom_after;
    };
    const double step = wheel_step_pixels;
    const WheelCase cases[] = {
        {"down", 1, -2, wxMOD_NONE, false, {0, 2 * step}, 1},
        {"up at a zoom of 2", 2, 1, wxMOD_NONE, false, {0, -step}, 2},
        {"Shift: to the right", 1, -1, wxMOD_SHIFT, false, {step, 0}, 1},
        {"Shift: to the left at a quarter", 0.25, 3, wxMOD_SHIFT, false, {-3 * step, 0}, 0.25},
        {"sideways, to the right", 1, 1, wxMOD_NONE, true, {step, 0}, 1},
        {"Ctrl: in", 1, 1, wxMOD_CONTROL, false, {0, 0}, 1.25},
        {"Ctrl: out twice", 1, -2, wxMOD_CONTROL, false, {0, 0}, 1 / 1.25 / 1.25},
        {"Ctrl: in at the largest zoom", max_zoom, 1, wxMOD_CONTROL, false, {0, 0}, max_zoom},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->set_zoom(c.zoom);
        canvas->set_origin(Point{40, 30});
        const Point under = to_model(pointer, canvas->get_origin(), canvas->get_zoom());
        ASSERT_TRUE(input.wheel(canvas, pointer, c.notches, c.modifiers, c.sideways));
        EXPECT_DOUBLE_EQ(canvas->get_zoom(), c.zoom_after);
        const Point origin = canvas->get_origin();
        if (c.modifiers == wxMOD_CONTROL) {
            const Point now_under = to_model(pointer, origin, canvas->get_zoom());
            EXPECT_NEAR(now_under.x, under.x, 1e-9) << "the point under the pointer stays";
            EXPECT_NEAR(now_under.y, under.y, 1e-9);
        } else {
            EXPECT_NEAR((origin.x - 40) * c.zoom, c.moved.x, 1e-9);
            EXPECT_NEAR((origin.y - 30) * c.zoom, c.moved.y, 1e-9);
        }
    }
    canvas->set_zoom(1);
    canvas->set_origin(Point{0, 0});
    ASSERT_TRUE(input.wheel(canvas, pointer, -3));
    settle();
    Tev::Testing::save_screenshot(frame, "wheel-scrolled");
}

// Enter on a selected shape does what its double click does, and the
// keyboard's context request (the menu key, Shift+F10) opens its menu,
// there rather than at the pointer; with nothing selected Enter does
// nothing.
TEST_F(CanvasJourney, EnterAndTheMenuKeyActOnTheSelectedShape)
{
    struct KeyedBox : Box {
        using Box::Box;
        void on_double_click(const wxPoint& at) override { heard.push_back("double click"), where = at; }
        void on_context_menu() override
        {
            heard.push_back("menu");
            where = get_canvas()->menu_point();
        }
        std::vector<std::string> heard;
        wxPoint where;
    };
    auto box = Tev::SharedPtr<KeyedBox>(new KeyedBox(canvas, 60, 30));
    box->set_position(Point{200, 150}, false);
    canvas->add_shape(box);
    ASSERT_TRUE(Tev::Testing::focus(canvas));
    ASSERT_TRUE(input.key(canvas, WXK_RETURN));
    EXPECT_TRUE(box->heard.empty()) << "nothing selected";

    canvas->set_selection(box.get(), false);
    const wxRect rect = box->get_window_rect();
    const wxPoint middle = rect.GetPosition() + rect.GetSize() / 2;
    struct KeyCase {
        const char* name;
        int key;
        int modifiers;
        const char* heard;
    };
    const KeyCase keys[] = {
        {"Enter", WXK_RETURN, wxMOD_NONE, "double click"},
        {"Enter of the keypad", WXK_NUMPAD_ENTER, wxMOD_NONE, "double click"},
        {"the menu key", WXK_MENU, wxMOD_NONE, "menu"},
        {"Shift+F10", WXK_F10, wxMOD_SHIFT, "menu"},
    };
    for (const KeyCase& k : keys) {
        SCOPED_TRACE(k.name);
        box->heard.clear();
        ASSERT_TRUE(Tev::Testing::focus(canvas));
        ASSERT_TRUE(input.key(canvas, k.key, k.modifiers));
        ASSERT_TRUE(pump_until([&] { return !box->heard.empty(); })) << "the key reached nothing";
        settle();
        EXPECT_EQ(box->heard, (std::vector<std::string>{k.heard})) << "once";
        EXPECT_EQ(box->where, middle) << "at the shape";
    }
    EXPECT_EQ(canvas->menu_point(), wxDefaultPosition) << "a click's menu opens at the pointer again";
}

// Lines a program draws below its shapes (the planner's links, the graph
// viewer's) keep their clicks and tool tips up to the shapes' edges: the
// margin a shape's grips may take, where it has no port, is the line's.
TEST_F(CanvasJourney, ALineBelowTheShapesIsFoundUpToTheirEdges)
{
    struct LowLine : Line {
        using Line::Line;
        int get_default_draw_order() const override { return 5; }
    };
    auto left = add_box(100, 200);
    auto right = add_box(500, 200);
    auto past = add_box(300, 215, 60, 20);   // its top edge just below the line
    left->add_port(1, side_right);
    right->add_port(1, side_left);
    past->add_port(2, side_top);
    Tev::SharedPtr<LowLine> line(new LowLine(canvas, left, right, 1, 1));
    canvas->add_shape(line);
    ASSERT_EQ(canvas->get_shapes().back().get(), line.get()) << "below every box";
    const int y = line->start_point().y;
    struct FoundCase {
        const char* where;
        wxPoint at;
        bool with_ports;
        ShapeBase* found;
    };
    const FoundCase cases[] = {
        {"on the line beside the box", {230, y}, true, line.get()},
        {"on the line within the box's margin", {276, y}, true, line.get()},
        {"on the line at the box's top port", {300, y}, true, past.get()},
        {"in the margin, off the line", {250, y - 10}, true, past.get()},
        {"on the line, ports not counted", {276, y}, false, line.get()},
        {"in the box", {300, 215}, true, past.get()},
    };
    for (const FoundCase& c : cases)
        EXPECT_EQ(canvas->find_shape_at(c.at.x, c.at.y, c.with_ports).get(), c.found) << c.where;
}

// A line's end pictures mark the ports it ends at: every line is drawn
// before any of them, so that a line running past another's end, above it
// in the drawing order (added before it), leaves that port's picture whole.
TEST_F(CanvasJourney, ALineRunningPastAPortLeavesItsPictureWhole)
{
    const wxImage knob = Artwork::line_end_knob();
    const wxColour knob_middle(knob.GetRed(12, 12), knob.GetGreen(12, 12), knob.GetBlue(12, 12));
    // C's top port lies on the line from A's right side to B's left.
    auto c = add_box(300, 300, 60, 40);
    auto d = add_box(300, 440, 60, 40);
    c->add_port(1, side_top);
    d->add_port(1, side_bottom);
    const wxPoint port = c->attachment_point(1);
    auto a = add_box(100, port.y, 60, 40);
    auto b = add_box(500, port.y, 60, 40);
    a->add_port(2, side_right);
    b->add_port(2, side_left);
    auto past = add_line(a, b, 2, 2);
    past->load_end_images();
    auto ending = add_line(c, d, 1, 1);
    ending->load_end_images();
    const auto& shapes = canvas->get_shapes();
    auto place = [&](const ShapeBase* shape) {
        return std::distance(shapes.begin(), std::find_if(shapes.begin(), shapes.end(),
                                                          [&](const auto& p) { return p.get() == shape; }));
    };
    ASSERT_LT(place(past.get()), place(ending.get())) << "the line past the port lies above the one ending there";
    ASSERT_EQ(past->start_point().y, port.y) << "the line runs through the port";
    const wxImage drawn = render();
    Tev::Testing::save_screenshot(frame, "line-past-a-port");
    const wxColour seen(drawn.GetRed(port.x, port.y), drawn.GetGreen(port.x, port.y), drawn.GetBlue(port.x, port.y));
    EXPECT_EQ(seen.GetAsString(wxC2S_HTML_SYNTAX), knob_middle.GetAsString(wxC2S_HTML_SYNTAX))
        << "the line covers the port's picture";
    EXPECT_EQ(canvas->find_shape_at(port.x - 40, port.y, false).get(), past.get()) << "the line itself is drawn on";
}

// A line drawn over a shape leaves the click to it where the shape shows
// itself: a plain shape's whole body, a picture shape's picture (not its
// label), however the two stand in the drawing order. Elsewhere the line is
// found.
TEST_F(CanvasJourney, ALineOverAShapesPictureLeavesTheClickThereToTheShape)
{
    auto left = add_box(100, 200);
    auto right = add_box(560, 200);
    auto under = add_box(300, 200, 60, 40);
    left->add_port(1, side_right);
    right->add_port(1, side_left);
    auto line = add_line(left, right, 1, 1);   // along y 200
    // Picture shapes (a 30 x 30 picture above its label), moved so that the
    // line runs through the middle of the one's picture and of the other's
    // label.
    auto picture_shape = [&](double x, bool through_picture) {
        auto made = SharedPtr<BitmapShape>::make(canvas);
        made->set_bitmap(wxBitmap(plain_picture(30, 30, *wxBLUE)));
        made->set_label("label");
        made->set_position(Point{x, 200}, false);
        canvas->add_shape(made, false);
        const wxRect drawn = made->get_drawing_rect();
        const int middle = through_picture ? drawn.y + 15 : drawn.y + 33 + (drawn.height - 33) / 2;
        made->set_position(Point{x, 200.0 + (200 - middle)}, true);
        return made;
    };
    auto over_picture = picture_shape(200, true);
    auto over_label = picture_shape(430, false);
    struct Pick {
        const char* where;
        wxPoint at;
        ShapeBase* found;
    };
    const Pick picks[] = {
        {"the plain box's centre, on the line", {300, 200}, under.get()},
        {"the plain box's corner, off the line", {275, 185}, under.get()},
        {"the picture's middle, on the line", {200, 200}, over_picture.get()},
        {"the label's middle, on the line", {430, 200}, line.get()},
        {"the line outside every shape", {160, 200}, line.get()},
        {"the line just past the box", {334, 200}, line.get()},
    };
    for (bool line_selected : {false, true}) {
        canvas->set_selection(line_selected ? static_cast<ShapeBase*>(line.get()) : nullptr, false);
        for (const Pick& pick : picks)
            EXPECT_EQ(canvas->find_shape_at(pick.at.x, pick.at.y, false).get(), pick.found)
                << pick.where << (line_selected ? ", the line selected" : "");
    }
    // A click there selects the shape.
    canvas->set_selection(static_cast<ShapeBase*>(nullptr), false);
    ASSERT_TRUE(input.click(canvas, wxPoint(200, 200)));
    EXPECT_EQ(canvas->get_selected_shape().get(), over_picture.get());
    Tev::Testing::save_screenshot(frame, "line-over-shapes");
}

namespace {

// A box of a kind that lies below plain shapes (as pictures do).
class LowBox : public Box {
public:
    using Box::Box;
    int get_default_draw_order() const override { return 10; }
};

std::vector<int> draw_orders(const CanvasBase& canvas)
{
    std::vector<int> orders;
    for (const auto& shape : canvas.get_shapes())
        orders.push_back(shape->get_draw_order());
    return orders;
}

} // namespace

TEST_F(CanvasJourney, AnAddedShapeTakesItsPlaceInTheDrawOrderAsASortWouldPutIt)
{
    // Added without a sort of the whole list: it goes after the last shape
    // of its order, also when the list's end holds a higher order; deferred
    // adds are sorted by the next plain one.
    auto plain = [this] { return SharedPtr<ShapeBase>(new Box(canvas, 20, 20)); };
    auto low = [this] { return SharedPtr<ShapeBase>(new LowBox(canvas, 20, 20)); };
    std::vector<SharedPtr<ShapeBase>> added = {low(), plain(), low(), plain(), plain()};
    for (const auto& shape : added)
        canvas->add_shape(shape);
    auto order = [this] {
        std::vector<ShapeBase*> list;
        for (const auto& shape : canvas->get_shapes())
            list.push_back(shape.get());
        return list;
    };
    EXPECT_EQ(order(), (std::vector<ShapeBase*>{added[1].get(), added[3].get(), added[4].get(), added[0].get(),
                                                added[2].get()}));
    SharedPtr<ShapeBase> deferred_low = low();
    SharedPtr<ShapeBase> deferred_plain = plain();
    canvas->add_shape(deferred_low, true);
    canvas->add_shape(deferred_plain, true);
    SharedPtr<ShapeBase> last = low();
    canvas->add_shape(last);
    EXPECT_EQ(order(), (std::vector<ShapeBase*>{added[1].get(), added[3].get(), added[4].get(), deferred_plain.get(),
                                                added[0].get(), added[2].get(), deferred_low.get(), last.get()}));
    EXPECT_EQ(draw_orders(*canvas), (std::vector<int>{0, 0, 0, 0, 10, 10, 10, 10}));
}

TEST_F(CanvasJourney, SelectionSetsTheDrawOrderOfTheSelectedAndThePreviousShape)
{
    SharedPtr<ShapeBase> low_a(new LowBox(canvas, 60, 30));
    SharedPtr<ShapeBase> plain(new Box(canvas, 60, 30));
    SharedPtr<ShapeBase> low_b(new LowBox(canvas, 60, 30));
    for (auto* shape : {&low_a, &plain, &low_b}) {
        (*shape)->set_position(Point{100, 100}, false);
        canvas->add_shape(*shape);
    }
    auto order = [this] {
        std::vector<ShapeBase*> list;
        for (const auto& shape : canvas->get_shapes())
            list.push_back(shape.get());
        return list;
    };
    EXPECT_EQ(order(), (std::vector<ShapeBase*>{plain.get(), low_a.get(), low_b.get()}));

    // The second of its kind goes above the first, still below the plain one.
    canvas->set_selection(low_b, false);
    EXPECT_EQ(draw_orders(*canvas), (std::vector<int>{0, 9, 10}));
    EXPECT_EQ(order(), (std::vector<ShapeBase*>{plain.get(), low_b.get(), low_a.get()}));

    // Moving the selection gives the previous shape its default back.
    canvas->set_selection(low_a, false);
    EXPECT_EQ(draw_orders(*canvas), (std::vector<int>{0, 9, 10}));
    EXPECT_EQ(order(), (std::vector<ShapeBase*>{plain.get(), low_a.get(), low_b.get()}));
    EXPECT_EQ(low_b->get_draw_order(), 10);

    // Selecting the selected shape changes no order.
    canvas->set_selection(low_a, false);
    EXPECT_EQ(low_a->get_draw_order(), 9);

    // An empty pointer, or a pointer to no shape of the canvas, clears it
    // and restores the default order.
    const std::function<void()> clearers[] = {
        [this] { canvas->set_selection(SharedPtr<ShapeBase>(), false); },
        [this] { canvas->set_selection(static_cast<ShapeBase*>(nullptr), false); },
    };
    for (const auto& clear : clearers) {
        canvas->set_selection(low_b, false);
        EXPECT_EQ(low_b->get_draw_order(), 9);
        clear();
        EXPECT_FALSE(canvas->get_selected_shape());
        EXPECT_EQ(low_b->get_draw_order(), 10);
        EXPECT_EQ(draw_orders(*canvas), (std::vector<int>{0, 10, 10}));
    }

    SharedPtr<ShapeBase> empty;
    EXPECT_THROW(CanvasBaseHelpers::shape_order_less()(empty, plain), Tev::SharedPtrException<ShapeBase>);
    EXPECT_THROW(CanvasBaseHelpers::shape_order_less()(plain, empty), Tev::SharedPtrException<ShapeBase>);
    EXPECT_FALSE(CanvasBaseHelpers::shape_order_less()(low_a, low_b)) << "equal orders are not less";
}

TEST_F(CanvasJourney, OnlyShapesPartlyOutOfViewAreScrolledToWhenSelected)
{
    wxSize client = canvas->GetClientSize();
    auto inside = add_box(client.x / 2.0, client.y / 2.0);
    auto edge = add_box(client.x - 5.0, client.y / 2.0);
    auto far = add_box(3000, 3000);
    auto line = add_line(inside, far, 1, 1);
    const struct {
        SharedPtr<ShapeBase> shape;
        bool scroll;
        bool moves;
    } cases[] = {
        {inside, true, false},
        {edge, false, false},
        {edge, true, true},
        {line, true, false},
    };
    for (const auto& c : cases) {
        canvas->set_selection(SharedPtr<ShapeBase>(), false);
        canvas->set_origin(Point{0, 0});
        canvas->set_selection(c.shape, c.scroll);
        bool moved = canvas->get_origin().x != 0 || canvas->get_origin().y != 0;
        EXPECT_EQ(moved, c.moves) << c.shape->get_position().x;
    }
    // Already selected: the order stays, the view still moves to it.
    canvas->set_selection(far, false);
    canvas->set_origin(Point{0, 0});
    int order_before = far->get_draw_order();
    canvas->set_selection(far, true);
    EXPECT_EQ(far->get_draw_order(), order_before);
    EXPECT_EQ(canvas->get_origin().x, 3000 - client.x / 2.0);
}

TEST_F(CanvasJourney, HiddenLayersCountInTheExtentOnly)
{
    canvas->set_layer_mask(1);
    auto shown = add_box(100, 100, 40, 20, "shown", 1);
    auto hidden = add_box(500, 300, 40, 20, "hidden", 2);
    Rect extent = canvas->get_extent();
    EXPECT_EQ(extent.x + extent.width, 520) << "the hidden shape counts";
    EXPECT_FALSE(canvas->find_shape_at(500, 300, false));
    hidden->set_fill_colour(wxColour(250, 10, 10));
    EXPECT_EQ(count_colour(render(), wxColour(250, 10, 10)), 0) << "and is not drawn";
    canvas->set_layer_mask(3);
    EXPECT_EQ(canvas->find_shape_at(500, 300, false).get(), hidden.get());
}

TEST_F(CanvasJourney, ThePadPansAndFits)
{
    canvas->show_scroll_pad(true);
    settle();
    EXPECT_EQ(canvas->get_pad_button(CanvasBase::scroll_up_id)->GetPosition(), wxPoint(39, 10));
    EXPECT_EQ(canvas->get_pad_button(CanvasBase::scroll_left_id)->GetPosition(), wxPoint(10, 39));
    EXPECT_EQ(canvas->get_pad_button(CanvasBase::fit_id)->GetPosition(), wxPoint(39, 39));
    EXPECT_EQ(canvas->get_pad_button(CanvasBase::scroll_right_id)->GetPosition(), wxPoint(68, 39));
    EXPECT_EQ(canvas->get_pad_button(CanvasBase::scroll_down_id)->GetPosition(), wxPoint(39, 68));
    Tev::Testing::save_screenshot(frame, "pad");

    struct Case {
        wxWindowID button;
        Point moved;
    };
    canvas->set_zoom(2);
    for (const Case& c : {Case{CanvasBase::scroll_up_id, {0, -50}}, Case{CanvasBase::scroll_left_id, {-50, 0}},
                          Case{CanvasBase::scroll_right_id, {50, 0}}, Case{CanvasBase::scroll_down_id, {0, 50}}}) {
        canvas->set_origin(Point{0, 0});
        wxWindow* button = canvas->get_pad_button(c.button);
        ASSERT_TRUE(input.click(button, wxPoint(12, 12)));
        EXPECT_EQ(canvas->get_origin().x, c.moved.x) << c.button;
        EXPECT_EQ(canvas->get_origin().y, c.moved.y) << c.button;
    }

    add_box(100, 100, 40, 20);
    add_box(900, 300, 40, 20);   // extent (80, 90) to (920, 310)
    ASSERT_TRUE(input.click(canvas->get_pad_button(CanvasBase::fit_id), wxPoint(12, 12)));
    wxSize client = canvas->GetClientSize();
    double expected = std::min(client.x / 840.0, client.y / 220.0);
    EXPECT_DOUBLE_EQ(canvas->get_zoom(), expected);
    EXPECT_DOUBLE_EQ(canvas->get_origin().x, 500 - client.x / (2 * expected)) << "centred on the extent";

    ASSERT_TRUE(input.click(canvas->get_pad_button(CanvasBase::pad_toggle_id), wxPoint(4, 4)));
    EXPECT_FALSE(canvas->is_pad_shown());
    EXPECT_FALSE(canvas->get_pad_button(CanvasBase::fit_id)->IsShown());
}

TEST_F(CanvasJourney, AHeldScrollButtonRepeats)
{
    canvas->show_scroll_pad(true);
    settle();
    wxWindow* down = canvas->get_pad_button(CanvasBase::scroll_down_id);
    int clicks = 0;
    canvas->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
        if (event.GetId() == CanvasBase::scroll_down_id)
            ++clicks;
        event.Skip();
    });
    ASSERT_TRUE(input.move(down, wxPoint(12, 12)));
    wxUIActionSimulator().MouseDown();
    EXPECT_TRUE(pump_until([&] { return clicks >= 4; }, std::chrono::seconds(20))) << "one at once, then every 100 ms";
    wxUIActionSimulator().MouseUp();
    pump_until([] { return false; }, std::chrono::milliseconds(100));
    int after = clicks;
    pump_until([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(clicks, after) << "released: no more";
}

// The canvas and its overview keep the extent from one paint to the
// next: a shape moved, even without a repaint of its own, is in the next
// paint's map; one that changes without telling the canvas is in the map
// of the first paint after an idle.
TEST_F(CanvasJourney, TheOverviewsMapFollowsTheExtentFromPaintToPaint)
{
    add_box(0, 0, 20, 20);
    Tev::SharedPtr<Box> moved = add_box(400, 400, 20, 20);
    canvas->show_navigation(true);
    Navigation* overview = canvas->get_navigation();
    settle();
    auto map_follows = [&] {
        const auto expected = overview_map(canvas->get_extent());
        const auto& drawn = overview->get_map();
        return expected && drawn && expected->scale_x == drawn->scale_x && expected->scale_y == drawn->scale_y &&
               expected->offset_x == drawn->offset_x && expected->offset_y == drawn->offset_y;
    };
    ASSERT_TRUE(map_follows());
    // Both painted at once, no idle between.
    auto paint_now = [&] {
        canvas->Refresh();
        overview->Refresh();
        canvas->Update();
        overview->Update();
    };
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"moved with a repaint", [&] { moved->set_position(Point{900, 400}, true); }},
        {"moved without one", [&] { moved->set_position(Point{900, 1200}, false); }},
        {"added", [&] { add_box(-600, 0, 20, 20); }},
        {"removed", [&] { canvas->remove_shape(moved.get()); }},
    };
    for (const auto& c : changes) {
        paint_now();
        c.make();
        paint_now();
        EXPECT_TRUE(map_follows()) << c.change;
    }
    Tev::SharedPtr<Box> grown = add_box(0, 300, 20, 20);
    paint_now();
    grown->set_size(3000, 20);
    settle();
    paint_now();
    EXPECT_TRUE(map_follows()) << "resized without a word, then idle";
}

// A plan of thousands of shapes shows its pattern in the overview, not a
// solid red square: its dots shrink as they crowd the panel, while a few
// shapes keep dots of 4 x 4.
TEST_F(CanvasJourney, ACrowdedOverviewShowsItsShapesPatternNotASolidSquare)
{
    canvas->show_navigation(true);
    Navigation* overview = canvas->get_navigation();
    auto red_pixels = [&] {
        overview->Refresh();
        EXPECT_TRUE(Tev::Testing::redrawn(overview));
        const wxImage drawn = Tev::Testing::capture(overview);
        int count = 0;
        for (int y = 1; y < Navigation::expanded_size; ++y)
            for (int x = 1; x < Navigation::expanded_size; ++x)
                if (drawn.GetRed(x, y) > 200 && drawn.GetGreen(x, y) < 60 && drawn.GetBlue(x, y) < 60)
                    ++count;
        return count;
    };
    // Three apart (and the corners that span the map).
    for (Point at : {Point{0, 0}, Point{3000, 2000}, Point{700, 700}, Point{1500, 1200}, Point{2300, 400}})
        add_box(at.x, at.y, 20, 20);
    const int few = red_pixels();
    EXPECT_GE(few, 3 * 9) << "4 x 4 dots of the three (the toolkit may blend an edge)";
    EXPECT_LE(few, 5 * 16);

    // As the planner's polled plans lie: rows of loggers, a link above
    // every tenth.
    for (int i = 0; i < 1600; ++i) {
        const double x = 75.0 * (i % 40);
        const double y = 50.0 * (i / 40 + 1);
        add_box(x, y, 20, 20);
        if (i % 10 == 0)
            add_box(x, y - 25, 20, 20);
    }
    const int crowded = red_pixels();
    Tev::Testing::save_screenshot(overview, "crowded");
    const int panel = 149 * 149;
    EXPECT_LT(crowded, panel * 35 / 100) << "red covers most of the panel";
    EXPECT_GT(crowded, 1000) << "the shapes still show";
}

TEST_F(CanvasJourney, TheOverviewsClickCentresTheView)
{
    add_box(0, 0, 20, 20);
    add_box(1490, 1490, 20, 20);   // extent (-10, -10) to (1500, 1500)
    canvas->show_navigation(true);
    Navigation* overview = canvas->get_navigation();
    wxSize client = canvas->GetClientSize();
    EXPECT_EQ(overview->GetPosition(), wxPoint(client.x - 150, client.y - 150)) << "in the bottom-right corner";
    // Two boxes on one place, and one between: a dot each where the
    // overview puts them, the two drawn as one.
    add_box(700, 700, 20, 20);
    add_box(700, 700, 20, 20);
    add_box(750, 300, 20, 20);
    overview->Refresh();
    settle();
    Tev::Testing::save_screenshot(frame, "overview");
    ASSERT_TRUE(overview->get_map());
    {
        const wxImage drawn = Tev::Testing::capture(overview);
        auto red = [&](wxPoint at) {
            return drawn.GetRed(at.x, at.y) > 200 && drawn.GetGreen(at.x, at.y) < 60 && drawn.GetBlue(at.x, at.y) < 60;
        };
        // The dots of the boxes inside the map (the corners' meet the
        // overview's edge and its button).
        for (Point position : {Point{700, 700}, Point{750, 300}}) {
            const wxPoint at = overview->get_map()->to_overview(position);
            SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
            ASSERT_TRUE(wxRect(8, 8, 130, 130).Contains(at));
            EXPECT_TRUE(red(at)) << "the dot's middle";
            int around = 0;
            for (int y = at.y - 4; y <= at.y + 4; ++y)
                for (int x = at.x - 4; x <= at.x + 4; ++x)
                    around += red(wxPoint(x, y)) ? 1 : 0;
            // A dot of 4 x 4 (the toolkit may blend an edge), the two boxes
            // on one place one dot.
            EXPECT_GE(around, 9);
            EXPECT_LE(around, 16);
        }
    }
    ASSERT_TRUE(input.click(overview, wxPoint(76, 40)));
    Point target = overview->get_map()->to_model(wxPoint(76, 40));
    Point centre{canvas->get_origin().x + client.x / 2.0, canvas->get_origin().y + client.y / 2.0};
    EXPECT_NEAR(centre.x, target.x, 1e-6);
    EXPECT_NEAR(centre.y, target.y, 1e-6);

    ASSERT_TRUE(input.click(overview->get_toggle(), wxPoint(3, 3)));
    EXPECT_FALSE(canvas->is_navigation_shown());
    EXPECT_EQ(overview->GetSize(), wxSize(12, 12));
    EXPECT_EQ(overview->GetPosition(), wxPoint(client.x - 12, client.y - 12));
    EXPECT_EQ(overview->get_toggle()->GetPosition(), wxPoint(0, 0));
}

TEST_F(CanvasJourney, TheToolTipShowsAfterItsDelayAndKeepsTheFocus)
{
    canvas->set_tooltip_delay(150);
    auto box = add_box(200, 150, 80, 40, "<b>Station</b> caf\xC3\xA9 " +
                                             Tev::Gui::html_escape("<i>from a file</i>").utf8_string());
    auto quiet = add_box(400, 150, 80, 40, "");
    ASSERT_TRUE(Tev::Testing::focus(canvas));
    TooltipWindow* tip = canvas->get_tooltip();

    ASSERT_TRUE(input.move(canvas, wxPoint(200, 150)));
    ASSERT_TRUE(pump_until([&] { return tip->IsShown(); }, std::chrono::seconds(20)));
    settle();
    wxWindow* focused = wxWindow::FindFocus();
    EXPECT_EQ(focused, canvas) << "the canvas keeps the focus, not " << (focused ? wxString(focused->GetClassInfo()->GetClassName()).utf8_string() + " " + focused->GetName().utf8_string() : std::string("none"));
    wxString shown = tip->get_view()->ToText();
    EXPECT_TRUE(shown.Contains(wxString::FromUTF8("Station caf\xC3\xA9 <i>from a file</i>")))
        << shown.utf8_string() << ": markup rendered, escaped text shown as it is";
    EXPECT_EQ(tip->GetPosition(), wxGetMousePosition() + wxPoint(tooltip_gap, tooltip_gap))
        << "below and right of the pointer, where it fits";
    Tev::Testing::save_screenshot(tip, "tooltip");

    // Near the frame's bottom-right corner it opens to the left and up.
    auto corner = add_box(600, 450, 60, 40, "corner");
    ASSERT_TRUE(input.move(canvas, wxPoint(600, 450))) << "tool tip at " << tip->GetScreenRect().x << "," << tip->GetScreenRect().y << " size " << tip->GetSize().x << "x" << tip->GetSize().y;
    ASSERT_TRUE(pump_until([&] { return tip->get_page().find("corner") != std::string::npos; },
                           std::chrono::seconds(20)));
    wxPoint mouse = wxGetMousePosition();
    wxSize size = tip->GetSize();
    if (mouse.x - size.x > 0) {
        EXPECT_EQ(tip->GetPosition().x, mouse.x - size.x);
    }
    if (mouse.y - size.y > 0) {
        EXPECT_EQ(tip->GetPosition().y, mouse.y - size.y);
    }

    ASSERT_TRUE(input.move(canvas, wxPoint(400, 150)));
    EXPECT_TRUE(pump_until([&] { return !tip->IsShown(); }, std::chrono::seconds(20)))
        << "a shape that writes nothing hides it";

    ASSERT_TRUE(input.move(canvas, wxPoint(200, 150)));
    ASSERT_TRUE(pump_until([&] { return tip->IsShown(); }, std::chrono::seconds(20)));
    ASSERT_TRUE(input.move(canvas, wxPoint(300, 400)));
    EXPECT_TRUE(pump_until([&] { return !tip->IsShown(); }, std::chrono::seconds(20))) << "empty canvas hides it";

    canvas->set_tooltips_enabled(false);
    ASSERT_TRUE(input.move(canvas, wxPoint(200, 150)));
    pump_until([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_FALSE(tip->IsShown()) << "tool tips switched off";
}

// A tool tip says something of what lies under the pointer: it goes as
// soon as the pointer leaves that (for another shape, for the empty canvas,
// out of the canvas), on a click or a turn of the wheel, and when a modal
// dialog opens over it, rather than staying until the pointer next rests
// on empty canvas.
TEST_F(CanvasJourney, TheToolTipGoesWhenThePointerLeavesWhatItTellsOf)
{
    add_box(200, 150, 80, 40, "the first");
    add_box(400, 150, 80, 40, "the second");
    TooltipWindow* tip = canvas->get_tooltip();
    const wxPoint on_first(200, 150);
    wxUIActionSimulator mouse;
    struct Leaving {
        const char* name;
        std::function<bool()> act;
    };
    const Leaving ways[] = {
        {"onto another shape", [&] { return input.move(canvas, wxPoint(400, 150)); }},
        {"onto the empty canvas", [&] { return input.move(canvas, wxPoint(300, 350)); }},
        {"a click where it stands", [&] { return input.click(canvas, on_first); }},
        {"a turn of the wheel", [&] { return input.wheel(canvas, on_first, -1); }},
        {"out of the canvas",
         [&] {
             const long leaves = Tev::Testing::events_seen(canvas, wxEVT_LEAVE_WINDOW);
             mouse.MouseMove(frame->GetScreenRect().GetBottomRight() + wxPoint(40, 40));
             return pump_until([&] { return Tev::Testing::events_seen(canvas, wxEVT_LEAVE_WINDOW) > leaves; });
         }},
    };
    for (const Leaving& way : ways) {
        SCOPED_TRACE(way.name);
        canvas->set_origin(Point{0, 0});
        canvas->set_tooltip_delay(100);
        ASSERT_TRUE(input.move(canvas, on_first + wxPoint(3, 0)));
        ASSERT_TRUE(input.move(canvas, on_first));
        ASSERT_TRUE(pump_until([&] { return tip->IsShown() && tip->get_page().find("the first") != std::string::npos; },
                               std::chrono::seconds(20)));
        // No tool tip timer would hide or change it for the rest of the test.
        canvas->set_tooltip_delay(600000);
        ASSERT_TRUE(way.act());
        EXPECT_TRUE(pump_until([&] { return !tip->IsShown(); }, std::chrono::seconds(5))) << "the tool tip stayed";
    }

    // Up again, then a dialog of the program's opens over it.
    canvas->set_tooltip_delay(100);
    ASSERT_TRUE(input.move(canvas, on_first + wxPoint(3, 0)));
    ASSERT_TRUE(input.move(canvas, on_first));
    ASSERT_TRUE(pump_until([&] { return tip->IsShown(); }, std::chrono::seconds(20)));
    canvas->set_tooltip_delay(600000);
    bool gone_under_dialog = false;
    Tev::Testing::ModalDriver<wxDialog> answer([&](wxDialog* dialog) {
        gone_under_dialog = pump_until([&] { return !tip->IsShown(); }, std::chrono::seconds(5));
        Tev::Testing::save_screenshot(dialog, "dialog-over-the-canvas");
        dialog->EndModal(wxID_OK);
    });
    wxDialog dialog(frame, wxID_ANY, "A question", wxDefaultPosition, wxSize(300, 120));
    Tev::Gui::show_modal(dialog);
    EXPECT_TRUE(answer.saw_dialog());
    EXPECT_TRUE(gone_under_dialog) << "the tool tip stayed over the dialog";
}

// On a desktop the tool tip is a pop-up: the window manager draws no title
// bar or buttons around it, and the canvas keeps the focus.
TEST_F(CanvasJourney, UnderAWindowManagerTheToolTipIsAPopUpWithoutATitleBar)
{
    Tev::Testing::WindowManager manager;
    ASSERT_TRUE(manager.running()) << manager.error();
    frame->Raise();
    canvas->set_tooltip_delay(150);
    add_box(200, 150, 80, 40, "<b>Logger</b> on the hill");
    ASSERT_TRUE(Tev::Testing::focus(canvas));
    TooltipWindow* tip = canvas->get_tooltip();
    ASSERT_TRUE(input.move(canvas, wxPoint(200, 150)));
    ASSERT_TRUE(pump_until([&] { return tip->IsShown(); }, std::chrono::seconds(20)));
    settle();
    const wxRect shown = tip->GetScreenRect();
    const Tev::Testing::ScreenWindow on_screen = Tev::Testing::screen_window_at(
        wxPoint(shown.x + shown.width / 2, shown.y + shown.height / 2));
    ASSERT_TRUE(on_screen.found);
    EXPECT_TRUE(on_screen.override_redirect) << "a window the window manager frames";
    EXPECT_EQ(on_screen.rect, shown) << "the window manager drew around the tool tip";
    EXPECT_EQ(wxWindow::FindFocus(), canvas);
    wxRect around = shown;
    around.Inflate(40);
    Tev::Testing::save_screen_area(around, "tooltip-on-a-desktop");
}

// A paint draws again only its damaged area: what lies wholly off it is left
// out, and the area shows what a drawing of the whole view shows there, with
// bodies, labels, lines and their ends cut by its edges or just outside
// them, at small and large zooms. (Text smoothed under a clip differs from
// the whole drawing's by a few levels at its edges, whatever is left out.)
TEST_F(CanvasJourney, APartDrawnAgainShowsWhatTheWholeDrawingShowsThere)
{
    std::vector<SharedPtr<Box>> boxes;
    for (int i = 0; i < 12; ++i) {
        auto box = add_box(60.0 + 97 * (i % 4), 50.0 + 83 * (i / 4), 70 + 9 * i, 28 + 3 * i);
        box->set_label(wxString::Format("Logger %d", i));
        box->set_fill_colour(wxColour(250, 40 + 17 * i, 20));
        boxes.push_back(box);
    }
    for (int i = 0; i < 12; ++i) {
        auto line = add_line(boxes[std::size_t(i)], boxes[std::size_t((i * 5 + 3) % 12)], 100 + i, 200 + i);
        line->set_label(wxString::Format("%d ms", 10 * i));
    }
    canvas->set_selection(boxes[5].get(), false);
    const wxSize size = canvas->GetClientSize();
    for (double zoom : {0.05, 0.3, 1.0, 3.0}) {
        canvas->set_zoom(zoom);
        canvas->set_origin(Point{zoom > 1 ? 100.0 : 0.0, zoom > 1 ? 60.0 : 0.0});
        const wxImage whole = render();
        for (const wxRect& area : {wxRect(101, 77, 150, 120), wxRect(0, 0, 37, size.y), wxRect(230, 141, 3, 2)}) {
            wxBitmap bitmap(size.x, size.y, 24);
            {
                wxMemoryDC dc(bitmap);
                dc.SetBackground(*wxBLACK_BRUSH);
                dc.Clear();
                dc.SetClippingRegion(area);
                canvas->draw(dc);
            }
            const wxImage part = bitmap.ConvertToImage();
            // Pixels that differ by more than the smoothing of text can.
            int different = 0;
            for (int y = area.y; y < area.GetBottom() + 1; ++y)
                for (int x = area.x; x < area.GetRight() + 1; ++x)
                    different += std::abs(part.GetRed(x, y) - whole.GetRed(x, y)) > 40 ||
                                 std::abs(part.GetGreen(x, y) - whole.GetGreen(x, y)) > 40 ||
                                 std::abs(part.GetBlue(x, y) - whole.GetBlue(x, y)) > 40;
            EXPECT_EQ(different, 0) << "zoom " << zoom << ", area " << area.x << "," << area.y << " " << area.width
                                    << "x" << area.height;
        }
        Tev::Testing::save_screenshot(frame, "part-drawn-zoom-" + std::to_string(static_cast<int>(zoom * 100)));
    }
}

TEST_F(CanvasJourney, PrintingRendersOnAMemoryPage)
{
    canvas->set_background_image(plain_picture(1000, 500, wxColour(200, 30, 30)));
    canvas->set_layer_mask(0xFFFFFFFE);   // the picture is switched off on screen
    canvas->set_zoom(2.5);
    canvas->set_origin(Point{-40, 70});
    wxBitmap page(3300, 2550, 24);
    wxMemoryDC dc(page);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    Printout printout(canvas);
    printout.SetDC(&dc);
    ASSERT_TRUE(printout.OnPrintPage(1));
    EXPECT_DOUBLE_EQ(printout.get_scale(), 3.0) << "min(3300 / 1100, 2550 / 600)";
    EXPECT_EQ(printout.get_offset(), wxPoint(150, 525)) << "centred";
    EXPECT_EQ(canvas->get_zoom(), 2.5) << "the view is unchanged afterwards";
    EXPECT_EQ(canvas->get_origin().x, -40);
    EXPECT_EQ(canvas->get_origin().y, 70);
    dc.SelectObject(wxNullBitmap);
    wxImage printed = page.ConvertToImage();
    EXPECT_EQ(printed.GetRed(1650, 1275), 200) << "the picture is printed though hidden on screen";
    EXPECT_EQ(printed.GetRed(100, 100), 255) << "the margin stays blank";
}

// With a readable zoom, a content too wide for a page prints the part the
// view shows first, then the tiles the content meets at that zoom (a
// tile with nothing on it is left out), each with its own shapes drawn;
// a content that reads on one page is that page.
TEST_F(CanvasJourney, AReadablePrintShowsTheViewThenTheTilesTheContentMeets)
{
    // Boxes along a row wider than ten pages, with a gap of two pages
    // without any, and a line between two of them.
    std::vector<Tev::SharedPtr<Box>> boxes;
    for (double x : {100.0, 900.0, 1700.0, 2500.0, 7300.0, 8000.0, 8900.0})
        boxes.push_back(add_box(x, 200, 60, 30, "box"));
    add_line(boxes[0], boxes[1], 0, 0);
    canvas->set_print_tiles(1.0);
    // A page of 600 x 400 screen pixels at twice the screen's resolution:
    // 504 x 304 drawing units a tile, within its 48-pixel margins.
    wxBitmap page(1200, 800, 24);
    auto print_page = [&](Printout& printout, int number) {
        wxMemoryDC dc(page);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        printout.SetDC(&dc);
        const bool printed = printout.OnPrintPage(number);
        dc.SelectObject(wxNullBitmap);
        return printed;
    };
    auto dark_pixels = [&] {
        wxImage printed = page.ConvertToImage();
        int dark = 0;
        for (int y = 0; y < printed.GetHeight(); y += 2)
            for (int x = 0; x < printed.GetWidth(); x += 2)
                dark += printed.GetRed(x, y) < 128 ? 1 : 0;
        return dark;
    };
    Printout printout(canvas, "row of boxes");
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(192, 192);
    printout.SetPageSizePixels(1200, 800);
    printout.OnPreparePrinting();
    ASSERT_TRUE(printout.starts_with_view());
    const std::vector<Rect>& pages = printout.get_pages();
    // The content (70 to 8930 wide) is 18 tiles wide; boxes meet 7 of them.
    ASSERT_EQ(pages.size(), 1u + 7u);
    int first = 0;
    int last = 0;
    int from = 0;
    int to = 0;
    printout.GetPageInfo(&first, &last, &from, &to);
    EXPECT_EQ(last, 8);
    EXPECT_TRUE(printout.HasPage(8));
    EXPECT_FALSE(printout.HasPage(9));
    for (int number = 2; number <= 8; ++number) {
        SCOPED_TRACE("tile page " + std::to_string(number));
        EXPECT_DOUBLE_EQ(pages[std::size_t(number - 1)].width, 504);
        ASSERT_TRUE(print_page(printout, number));
        EXPECT_DOUBLE_EQ(printout.get_scale(), 2.0) << "a screen pixel of the readable zoom is two page pixels";
        EXPECT_GT(dark_pixels(), 50) << "a box's outline and text";
    }
    // The view first: the part shown, fitted to the page.
    ASSERT_TRUE(print_page(printout, 1));
    EXPECT_GT(dark_pixels(), 50);
    EXPECT_EQ(canvas->get_zoom(), 1.0) << "the view is unchanged";

    // Two boxes close together read on one page: that page alone.
    for (std::size_t i = 2; i < boxes.size(); ++i)
        canvas->remove_shape(boxes[i].get());
    boxes[1]->set_position(Point{400, 200}, true);
    Printout small(canvas);
    small.SetPPIScreen(96, 96);
    small.SetPPIPrinter(192, 192);
    small.SetPageSizePixels(1200, 800);
    small.OnPreparePrinting();
    EXPECT_FALSE(small.starts_with_view());
    ASSERT_EQ(small.get_pages().size(), 1u);
    ASSERT_TRUE(print_page(small, 1));
    EXPECT_GT(dark_pixels(), 100);
}

TEST_F(CanvasJourney, HugeSizesFromAFileCannotHangTheCanvas)
{
    // A note as large as an int allows, with a label box of that size too.
    auto note = add_box(100, 100, 2000000000, 2000000000, "note");
    note->set_fill_colour(wxColour(250, 250, 10));
    auto started = std::chrono::steady_clock::now();
    wxImage drawn = render();
    canvas->Refresh();
    canvas->Update();
    // Only a hang fails this, however busy the machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    int area = drawn.GetWidth() * drawn.GetHeight();
    EXPECT_EQ(count_colour(drawn, wxColour(250, 250, 10)), area) << "its body fills the view";

    note->set_label_size(2000000000, 2000000000);
    drawn = render();
    wxColour middle(drawn.GetRed(300, 200), drawn.GetGreen(300, 200), drawn.GetBlue(300, 200));
    EXPECT_NEAR(middle.Red(), 229, 2) << "the view shows the middle of the label's gradient";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));

    Printout printout(canvas);
    wxBitmap page(1100, 850, 24);
    wxMemoryDC dc(page);
    printout.SetDC(&dc);
    EXPECT_TRUE(printout.OnPrintPage(1)) << "rendered at a smaller zoom";
    wxSize rendered = printout.get_rendered_size();
    EXPECT_LE(rendered.x, CanvasBase::max_print_pixels);
    EXPECT_LE(rendered.y, CanvasBase::max_print_pixels);
    EXPECT_LE(static_cast<long long>(rendered.x) * rendered.y, CanvasBase::max_print_area);
    EXPECT_EQ(canvas->get_zoom(), 1.0) << "the view is unchanged";
}

TEST_F(CanvasJourney, CentringAndScrollingIntoView)
{
    wxSize client = canvas->GetClientSize();
    canvas->centre_on(Point{1000, 800}, true);
    EXPECT_EQ(canvas->get_origin().x, 1000 - client.x / 2.0) << "an animated move ends exactly on the target";
    EXPECT_EQ(canvas->get_origin().y, 800 - client.y / 2.0);

    canvas->set_origin(Point{0, 0});
    canvas->scroll_to_show(Point{10, 10});
    EXPECT_EQ(canvas->get_origin().x, 0) << "already shown";
    canvas->scroll_to_show(Point{5000, 10});
    EXPECT_EQ(canvas->get_origin().x, 5000 - client.x / 2.0);

    auto far = add_box(3000, 3000);
    canvas->set_origin(Point{0, 0});
    canvas->set_selection(far.get(), true);
    EXPECT_EQ(canvas->get_origin().x, 3000 - client.x / 2.0) << "selecting with scrolling brings it into view";
}

TEST_F(CanvasJourney, TheCanvasDrawsForPeopleToSee)
{
    canvas->set_background_image(plain_picture(400, 300, wxColour(225, 235, 225)));
    canvas->show_scroll_pad(true);
    canvas->show_navigation(true);
    auto a = add_box(150, 120, 90, 40);
    a->set_label("Logger 1");
    auto b = add_box(420, 300, 90, 40);
    b->set_label("Radio");
    auto line = add_line(a, b, 1, 1);
    line->load_end_images();
    canvas->set_selection(a.get(), false);
    canvas->Refresh();
    std::string path = Tev::Testing::save_screenshot(frame, "canvas");
    ASSERT_FALSE(path.empty());
    EXPECT_FALSE(Tev::Testing::is_blank(Tev::Testing::capture(canvas)));
}

// A label is as large as a drawing context on the canvas measures it in
// the canvas's font, the same when asked again, and measured anew once the
// canvas takes another font.
TEST_F(CanvasJourney, LabelsAreMeasuredInTheCanvasFont)
{
    auto measured = [&](const wxString& text) {
        wxClientDC dc(canvas);
        dc.SetFont(canvas->GetFont());
        wxCoord width = 0;
        wxCoord height = 0;
        wxCoord descent = 0;
        dc.GetTextExtent(text, &width, &height, &descent);
        return wxSize(width, height + descent);
    };
    const wxString texts[] = {"Logger 1", "480", wxString::FromUTF8("Hilltop \xc3\xa9\xe6\x9d\xb1"), ""};
    for (const wxString& text : texts) {
        EXPECT_EQ(canvas->label_extent(text), measured(text)) << text;
        EXPECT_EQ(canvas->label_extent(text), measured(text)) << text << ", again";
    }
    const wxSize small = canvas->label_extent("Logger 1");
    canvas->SetFont(canvas->GetFont().Scaled(3.0f));
    for (const wxString& text : texts)
        EXPECT_EQ(canvas->label_extent(text), measured(text)) << text << " in the larger font";
    EXPECT_GT(canvas->label_extent("Logger 1").x, small.x);
}

// An edit draws again the places of what it changed (the shape, its lines,
// its dot in the overview), not the whole canvas, and the screen then shows
// what a drawing of the whole canvas shows: a moved shape leaves no trace, a
// new line is there and a removed one gone, and lines cut at the part drawn
// (the many that meet at a hub, dashed ones too) show as drawn whole.
TEST_F(CanvasJourney, AnEditDrawsWhatItChangedAndLeavesNoTrace)
{
    std::vector<SharedPtr<Box>> boxes;
    for (int i = 0; i < 15; ++i) {
        auto box = add_box(60.0 + 110 * (i % 5), 50.0 + 95 * (i / 5), 70, 30);
        box->set_label(wxString::Format("Logger %d", i));
        boxes.push_back(box);
    }
    // A hub in the corner that the first row's lines meet, as a server's
    // do, and lines between the neighbours of each row, dashed and solid.
    std::vector<SharedPtr<Line>> lines;
    for (int i = 1; i < 15; ++i) {
        auto line = add_line(i < 5 ? boxes[0] : boxes[std::size_t(i - 1)], boxes[std::size_t(i)], 100 + i, 200 + i);
        if (i % 2 != 0)
            line->set_pen_style(wxPENSTYLE_DOT_DASH);
        lines.push_back(line);
    }
    canvas->Refresh();
    canvas->Update();
    settle();
    const wxSize client = canvas->GetClientSize();
    const wxRect on_screen(canvas->ClientToScreen(wxPoint(0, 0)), client);
    const long long whole = static_cast<long long>(client.x) * client.y;
    Tev::Testing::PaintRecorder painted(canvas);
    Tev::Testing::PaintRecorder overview(canvas->get_navigation());
    auto middle = [](const wxPoint& a, const wxPoint& b) { return wxRect((a + b) / 2 - wxPoint(1, 1), wxSize(3, 3)); };
    auto line_middle = [&](Line& line) {
        return middle(canvas->drawing_to_window_point(line.start_point()),
                      canvas->drawing_to_window_point(line.end_point()));
    };

    struct Edit {
        const char* name;
        // Makes the edit; gives the window rectangles it must draw again.
        std::function<std::vector<wxRect>()> make;
    };
    const Edit edits[] = {
        {"a new dashed line",
         [&] {
             auto line = add_line(boxes[6], boxes[12], 300, 301);
             line->set_pen_style(wxPENSTYLE_DOT_DASH);
             lines.push_back(line);
             return std::vector<wxRect>{boxes[6]->get_window_rect(), boxes[12]->get_window_rect(),
                                        line_middle(*line)};
         }},
        {"a moved shape",
         [&] {
             const wxRect before = boxes[8]->get_window_rect();
             const wxRect line_before = line_middle(*lines[7]);
             boxes[8]->set_position(Point{boxes[8]->get_position().x + 40, boxes[8]->get_position().y + 25}, true);
             return std::vector<wxRect>{before, line_before, boxes[8]->get_window_rect(), line_middle(*lines[7])};
         }},
        {"a removed line",
         [&] {
             const wxRect gone = line_middle(*lines[10]);
             canvas->remove_shape(lines[10].get());
             return std::vector<wxRect>{gone};
         }},
        {"a new selection",
         [&] {
             canvas->set_selection(boxes[11].get(), false);
             return std::vector<wxRect>{boxes[11]->get_window_rect()};
         }},
        {"a longer label",
         [&] {
             const wxRect before = boxes[13]->get_window_rect();
             boxes[13]->set_label("Logger 13 on the hill");
             return std::vector<wxRect>{before, boxes[13]->get_window_rect()};
         }},
    };
    for (const Edit& edit : edits) {
        painted.clear();
        overview.clear();
        const std::vector<wxRect> changed = edit.make();
        canvas->Update();
        ASSERT_TRUE(pump_until([&] { return painted.paints() > 0; })) << edit.name;
        settle();
        EXPECT_LT(painted.area(), whole / 4) << edit.name << ": the canvas was drawn whole";
        for (const wxRect& rect : changed)
            EXPECT_TRUE(painted.covers(rect.Intersect(wxRect(client)))) << edit.name << ": " << rect.x << "," << rect.y;
        const wxImage shown = Tev::Testing::capture_screen_area(on_screen);
        Tev::Testing::save_screenshot(frame, std::string("edit-") + std::to_string(&edit - edits));
        painted.clear();
        canvas->Refresh();
        canvas->get_navigation()->Refresh();
        canvas->Update();
        ASSERT_TRUE(pump_until([&] { return painted.paints() > 0; })) << edit.name;
        settle();
        EXPECT_EQ(Tev::Testing::pixels_apart(shown, Tev::Testing::capture_screen_area(on_screen)), 0)
            << edit.name << ": the screen differs from the whole drawing";
    }

    // The overview draws a moved shape's two dots again, not all of them.
    canvas->show_navigation(true);
    canvas->Refresh();
    canvas->Update();
    settle();
    overview.clear();
    boxes[6]->set_position(Point{boxes[6]->get_position().x + 30, boxes[6]->get_position().y}, true);
    canvas->Update();
    ASSERT_TRUE(pump_until([&] { return overview.paints() > 0; }));
    settle();
    EXPECT_LT(overview.area(), Navigation::expanded_size * Navigation::expanded_size / 4)
        << "the overview was drawn whole";
    const wxImage shown = Tev::Testing::capture_screen_area(on_screen);
    Tev::Testing::save_screenshot(frame, "overview-after-a-move");
    overview.clear();
    canvas->get_navigation()->Refresh();
    canvas->Refresh();
    ASSERT_TRUE(pump_until([&] { return overview.paints() > 0; }));
    settle();
    EXPECT_EQ(Tev::Testing::pixels_apart(shown, Tev::Testing::capture_screen_area(on_screen)), 0)
        << "the overview differs from its whole drawing";
}
