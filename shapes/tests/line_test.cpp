/*
 * Runs lines between boxes on the fixture's canvas: which sides their ends take, how the ends
 * follow shapes and ports, picking, drawing, and the box that encloses what a line paints. Each
 * end is tied to its shape by a key in that shape's port map, which keeps a side and a use count.
 * Lines and direct add_port and remove_port calls change the same counts, so the order of those
 * calls decides what a line's end does.
 */
#include "shapes/line.h"

#include "shapes/tests/support/canvas_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Shapes;
using namespace Shapes::Testing;
using Tev::SharedPtr;

using LineTest = CanvasTest;

TEST_F(LineTest, KeysDecideWhetherLinesShareSides)
{
    auto a = add_box(100, 100);
    auto b = add_box(400, 300);
    auto first = add_line(a, b, 1, 1);
    auto other_key = add_line(a, b, 2, 2);
    EXPECT_EQ(a->get_ports().at(1).side, 0x50);
    EXPECT_EQ(a->get_ports().at(2).side, 0x40) << "another key, another side";
    EXPECT_NE(first->start_point(), other_key->start_point());

    auto same_key = add_line(a, b, 1, 1);
    EXPECT_EQ(a->get_ports().at(1).count, 2);
    EXPECT_EQ(same_key->start_point(), first->start_point()) << "same keys: the lines coincide";
    EXPECT_EQ(same_key->end_point(), first->end_point());

    canvas->remove_shape(same_key.get());
    // The test's own handle is dropped as well, so the count is read once nothing here keeps the
    // line alive.
    same_key = SharedPtr<Line>();
    EXPECT_EQ(a->get_ports().at(1).count, 1) << "a line gives its ports back when it goes";
    canvas->remove_shape(first.get());
    first = SharedPtr<Line>();
    EXPECT_EQ(a->get_ports().count(1), 0u);
}

TEST_F(LineTest, EndsFollowTheirShapesAndPorts)
{
    auto a = add_box(100, 100);
    auto b = add_box(400, 300);
    auto line = add_line(a, b, 1, 1);
    wxPoint before = line->end_point();
    b->set_position(Point{450, 320}, true);
    EXPECT_EQ(line->end_point(), before + wxPoint(50, 20)) << "the shape moved";
    // The key is known, so its count rises to 2 and the 0x20 is ignored. That is why two removals
    // are needed before 0x80 can take effect.
    b->add_port(1, 0x20);   // same key: the side stays
    EXPECT_EQ(line->end_point(), before + wxPoint(50, 20));
    b->remove_port(1);
    b->remove_port(1);
    b->add_port(1, 0x80);   // taken afresh on another side
    EXPECT_EQ(line->end_point(), b->attachment_point(1));
    // The bottom grip of a 60 x 30 box starts (60 - 24) / 2 = 18 across and 30 down; half a grip
    // adds 12 each way.
    EXPECT_EQ(b->attachment_point(1), b->get_window_rect().GetTopLeft() + wxPoint(18 + 12, 30 + 12));
}

TEST_F(LineTest, AnEmptyEndIsRefusedWithoutTakingAPort)
{
    auto a = add_box(100, 100);
    // Each end is left empty in turn: a port taken at the good end before the other was checked
    // would stay behind with no line to return it.
    EXPECT_THROW(Line(canvas, a, SharedPtr<ShapeBase>(), 1, 1), Tev::SharedPtrException<ShapeBase>);
    EXPECT_THROW(Line(canvas, SharedPtr<ShapeBase>(), a, 1, 1), Tev::SharedPtrException<ShapeBase>);
    EXPECT_TRUE(a->get_ports().empty());
}

TEST_F(LineTest, PicksAndSelectionColours)
{
    auto a = add_box(100, 200);
    auto b = add_box(500, 200);
    // The ports are placed first so that the line joins them by key, from the right of one box to
    // the left of the other at equal height. The checks below rely on that level line.
    a->add_port(1, 0x20);
    b->add_port(1, 0x10);
    auto line = add_line(a, b, 1, 1);
    line->set_selection_colour(wxColour(20, 240, 20));
    line->set_outline_colour(wxColour(20, 20, 240));
    wxPoint p1 = line->start_point();
    wxPoint p2 = line->end_point();
    ASSERT_EQ(p1.y, p2.y);
    wxPoint middle((p1.x + p2.x) / 2, p1.y);

    EXPECT_EQ(canvas->find_shape_at(middle.x, middle.y + 4, false).get(), line.get());
    EXPECT_FALSE(canvas->find_shape_at(middle.x, middle.y + 5, false));

    // Counts exact matches in one pixel column across the line, which for a level line is its
    // drawn width.
    auto column = [&](const wxImage& image, const wxColour& colour) {
        int count = 0;
        for (int y = middle.y - 10; y <= middle.y + 10; ++y)
            if (image.GetRed(middle.x, y) == colour.Red() && image.GetGreen(middle.x, y) == colour.Green() &&
                image.GetBlue(middle.x, y) == colour.Blue())
                ++count;
        return count;
    };
    EXPECT_EQ(column(render(), wxColour(20, 20, 240)), 2) << "drawn at width 2";
    canvas->set_selection(line.get(), true);
    EXPECT_EQ(column(render(), wxColour(20, 240, 20)), 3) << "selected: the selection colour at width 3";
}

// A paint skips a line whose box misses the part it draws without cutting
// its band: the box must hold every rectangle of it, label and end pictures
// included, at any slope and zoom.
TEST_F(LineTest, TheBoxHoldsEveryPaintRectangle)
{
    struct BoxCase {
        const char* name;
        Point end;
        const char* label;
        double zoom;
    };
    const BoxCase cases[] = {
        {"level", {600, 100}, "", 1.0},
        {"slanting backward, labelled", {-300, 500}, "a long label between the ends", 1.0},
        {"upright, zoomed out", {100, 900}, "x", 0.25},
        {"short, zoomed in, labelled wider than it", {130, 110}, "a long label between the ends", 3.0},
    };
    auto a = add_box(100, 100);
    for (const BoxCase& c : cases) {
        canvas->set_zoom(c.zoom);
        auto b = add_box(c.end.x, c.end.y);
        auto line = add_line(a, b, 1, 1);
        line->set_label(wxString::FromUTF8(c.label));
        line->load_end_images();
        std::vector<wxRect> rects;
        line->get_paint_rects(rects);
        const std::optional<wxRect> box = line->get_paint_bounds();
        ASSERT_TRUE(box.has_value()) << c.name;
        for (const wxRect& r : rects)
            EXPECT_TRUE(box->Contains(r)) << c.name << ": " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        // The first box lives on through all the cases, so the line has to go for its port to be
        // free again.
        canvas->remove_shape(line.get());
        canvas->remove_shape(b.get());
    }
}
