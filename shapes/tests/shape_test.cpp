/*
 * Exercises shapes on the fixture's canvas: port bookkeeping, the rectangles and grip positions
 * that follow from it, the look when selected, dragging a port with simulated input, and life
 * after the canvas. A box is positioned by its centre, and its ports are kept by key, each with a
 * side and a use count. Two tests derive local structs, one to set protected sizes and one to
 * record the end of a drag.
 */
#include "shapes/shape.h"

#include "shapes/tests/support/canvas_fixture.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>

#include <chrono>

using namespace Shapes;
using namespace Shapes::Testing;
using Tev::SharedPtr;

using ShapeTest = CanvasTest;

TEST_F(ShapeTest, PortsTakeFreeSidesAndAKeySharesItsSide)
{
    auto box = add_box(300, 200);
    std::vector<int> sides;
    for (int key = 1; key <= 9; ++key) {
        box->add_port(key, box->choose_free_side());
        sides.push_back(box->get_ports().at(key).side);
    }
    EXPECT_EQ(sides, (std::vector<int>{0x50, 0x40, 0x60, 0x20, 0xA0, 0x80, 0x90, 0x10, 0xF0}))
        << "the ninth takes the centre";

    auto shared = add_box(100, 100);
    shared->add_port(7, shared->choose_free_side());
    // The key already holds 0x50, so choose_free_side offers 0x40 here. add_port ignores the
    // offered side for a known key and only raises the count.
    shared->add_port(7, shared->choose_free_side());
    EXPECT_EQ(shared->get_ports().at(7).side, 0x50) << "the same key shares its side";
    EXPECT_EQ(shared->get_ports().at(7).count, 2);
    shared->remove_port(7);
    ASSERT_EQ(shared->get_ports().count(7), 1u) << "one user left keeps the side";
    EXPECT_EQ(shared->get_ports().at(7).side, 0x50);
    shared->remove_port(7);
    EXPECT_EQ(shared->get_ports().count(7), 0u) << "the last user frees it";
    shared->remove_port(99);   // unknown: nothing
    EXPECT_EQ(shared->choose_free_side(), 0x50);
}

TEST_F(ShapeTest, ModelRectGrowsTowardItsPorts)
{
    struct Case {
        const char* name;
        std::vector<int> sides;
        Rect expected;
    };
    // A 60 x 30 box at (300, 200): (270, 185, 60, 30) without ports.
    const Case cases[] = {
        {"no ports", {}, {270, 185, 60, 30}},
        {"bottom-left: left and down by 24", {0x90}, {246, 185, 84, 54}},
        {"the centre grows nothing", {0xF0}, {270, 185, 60, 30}},
        {"two on one side grow it twice", {0x20, 0x20}, {270, 185, 108, 30}},
        {"top and right", {0x40, 0x20}, {270, 161, 84, 54}},
    };
    for (const Case& c : cases) {
        auto box = add_box(300, 200);
        int key = 0;
        for (int side : c.sides)
            box->add_port(++key, side);
        // Each port off the centre pushes out the edges its side names by 24. For 0x90 the left
        // goes from 270 to 246 and the width to 84, while the top stays at 185 and the height
        // grows to 54. Ports with different keys may sit on one side, and each counts: 60 + 2 * 24
        // = 108.
        Rect r = box->get_model_rect(true);
        EXPECT_EQ(r.x, c.expected.x) << c.name;
        EXPECT_EQ(r.y, c.expected.y) << c.name;
        EXPECT_EQ(r.width, c.expected.width) << c.name;
        EXPECT_EQ(r.height, c.expected.height) << c.name;
        Rect plain = box->get_model_rect(false);
        EXPECT_EQ(plain.width, 60) << c.name << ": without ports";
    }
}

TEST_F(ShapeTest, AttachmentPointsAreGripCentres)
{
    canvas->set_origin(Point{100, 50});
    canvas->set_zoom(2);
    // Drawing centre (200, 150), rectangle (170, 135, 60, 30); on the window
    // twice that.
    auto box = add_box(300, 200);
    EXPECT_EQ(box->get_drawing_rect(), wxRect(170, 135, 60, 30));
    EXPECT_EQ(box->get_window_rect(), wxRect(340, 270, 120, 60));
    box->add_port(1, 0x20);
    EXPECT_EQ(box->attachment_point(1), wxPoint(170 + 60 + 12, 135 + 3 + 12));
    EXPECT_EQ(box->attachment_point(42), wxPoint(200, 150))
        << "a key not in the map attaches at the centre";
    // The point is in drawing units, like the attachment points. The right grip starts at (230,
    // 138) and is 24 pixels square.
    EXPECT_EQ(box->grip_at(wxPoint(240, 150)), 0x20);
    EXPECT_EQ(box->grip_at(wxPoint(200, 150)), 0) << "inside the rectangle is no grip";
    // No port sits at the top left, so grip_at answers by place alone; whether a port is there has
    // to be asked separately.
    EXPECT_EQ(box->grip_at(wxPoint(150, 120)), 0x50);
}

TEST_F(ShapeTest, BitmapShapeSizesAndLooks)
{
    // Sets the label's size directly, so the expected numbers do not depend on the font that would
    // measure a real label.
    struct Sized : BitmapShape {
        using BitmapShape::BitmapShape;
        void set_label_size(int w, int h)
        {
            label_width = w;
            label_height = h;
        }
    };
    SharedPtr<Sized> shape(new Sized(canvas));
    shape->set_label_size(50, 14);
    EXPECT_EQ(shape->get_width(), 50) << "without a picture: the label's size";
    EXPECT_EQ(shape->get_height(), 14);
    EXPECT_EQ(shape->get_default_draw_order(), 10);
    shape->set_bitmap(wxBitmap(32, 32, 24));
    EXPECT_EQ(shape->get_width(), 50);
    // 14 + 32 + 3 = 49. The width is the larger of label and picture: 50 against 32 here, 80
    // against 50 below.
    EXPECT_EQ(shape->get_height(), 49) << "label, picture and 3 pixels";
    shape->set_bitmap(wxBitmap(80, 10, 24));
    EXPECT_EQ(shape->get_width(), 80);
}

TEST_F(ShapeTest, ASelectedShapeShowsFrameAndGripsButNoBody)
{
    auto box = add_box(300, 200, 80, 40);
    box->set_fill_colour(wxColour(250, 10, 10));
    box->set_selection_colour(wxColour(10, 250, 10));
    int body = count_colour(render(), wxColour(250, 10, 10));
    // Half of 80 x 40 is 1600, which leaves room for body pixels painted in another colour.
    EXPECT_GT(body, 80 * 40 / 2) << "the body is drawn";
    canvas->set_selection(box.get(), false);
    wxImage selected = render();
    EXPECT_EQ(count_colour(selected, wxColour(250, 10, 10)), 0) << "not the body";
    EXPECT_GT(count_colour(selected, wxColour(10, 250, 10)), 2 * (80 + 24)) << "the frame";
    Tev::Testing::save_screenshot(frame, "selected");
}

TEST_F(ShapeTest, DraggingAPortMovesItToTheNearestFreeSide)
{
    struct Tracked : Box {
        using Box::Box;
        std::vector<std::pair<int, int>> ended;   // (side dragged to, previous side)
        void end_port_drag(int key, int previous) override
        {
            // The side has to be read before the base runs, since the base puts the port back on
            // its previous side.
            ended.emplace_back(ports.at(key).side, previous);
            ShapeBase::end_port_drag(key, previous);
        }
    };
    SharedPtr<Tracked> box(new Tracked(canvas, 80, 40));
    box->set_position(Point{300, 200}, false);
    canvas->add_shape(box);
    box->add_port(5, 0x50);
    canvas->set_selection(box.get(), false);
    settle();
    wxPoint grip = box->attachment_point(5);
    // The centre of the 80 x 40 rectangle. Less half a grip it is (28, 8), which equals the centre
    // grip's offset of (80 - 24) / 2 by (40 - 24) / 2, so no other side can be nearer.
    wxPoint middle = box->get_window_rect().GetTopLeft() + wxPoint(40, 20);

    ASSERT_TRUE(input.move(canvas, grip));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return box->get_hot_port() == 5; })) << "the port under the pointer";
    ASSERT_TRUE(input.drag(canvas, grip, middle));
    // A failed assertion ends the test here, before the next line would index an empty vector.
    ASSERT_EQ(box->ended.size(), 1u);
    EXPECT_EQ(box->ended[0], std::make_pair(0xF0, 0x50)) << "dragged to the centre, which is the first candidate";
    EXPECT_EQ(box->get_ports().at(5).side, 0x50) << "the base puts the port back";
    EXPECT_EQ(canvas->get_mode(), CanvasBase::mode_select);
    EXPECT_EQ(box->get_position().x, 300) << "dragging a port does not move the shape";
}

TEST_F(ShapeTest, AShapeOutlivingItsCanvasForgetsIt)
{
    auto box = add_box(10, 10);
    SharedPtr<Box> kept = box;
    frame->Destroy();
    // Destroy on a top-level window only schedules the deletion, which happens once the event loop
    // is idle, so the test has to pump until the window is gone.
    Tev::Testing::pump_until([] { return wxTopLevelWindows.empty(); });
    // The canvas went with its frame, so from here on only the box may be used, not the fixture's
    // canvas pointer.
    EXPECT_EQ(kept->get_canvas(), nullptr);
    kept->set_label("still works");
    kept->add_port(1, 0x50);
    EXPECT_EQ(kept->get_window_rect().GetSize(), wxSize(60, 30));
    frame = new wxFrame(nullptr, wxID_ANY, "replacement");   // for the fixture to destroy
}
