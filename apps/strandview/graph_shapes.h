// The shapes of the graph canvas: MyNode, one Pelgram node, and MyLink, a
// link between two of them. A node is a rounded box around its label in the
// canvas font, white (the server's own node green, the selected and the
// previous node cyan), outlined black, three pixels wide while the user has
// pinned it. Its pin and position are stored per node of the followed
// router; a node starts at its stored place. Links meet at the node centres
// and show their response time when the metrics are switched on; static
// links are red, dynamic ones black.
#pragma once

#include "shapes/line.h"
#include "shapes/shape.h"

#include "foundation/int_types.h"

namespace Strandview {

class MyCanvas;

class MyNode : public Shapes::ShapeBase {
public:
    static constexpr int locked_outline = 3;

    // Reads the node's stored pin and place (a place that is not a number
    // or lies far off the canvas counts as none).
    MyNode(MyCanvas* canvas, uint2 address);

    uint2 get_address() const { return address; }
    bool is_locked() const { return locked; }
    void set_locked(bool locked, bool save);

    void draw_selected(wxDC& dc) override { draw(dc); }
    void draw_label(wxDC& dc) override;
    void on_left_up(const wxPoint& point) override;
    void set_position(const Shapes::Point& position, bool refresh) override;
    int get_width() override { return label_width + 10; }
    int get_height() override { return label_height + 10; }
    double get_grip_size() const override { return 0.0; }
    int choose_free_side() override;
    bool on_mouse(wxMouseEvent& event) override;

private:
    MyCanvas* graph;
    uint2 address;
    bool locked = false;
};

class MyLink : public Shapes::LineBase {
public:
    MyLink(MyCanvas* canvas, const ShapePtr& first, const ShapePtr& second, uint4 id);

    // Lines lie below the nodes they join.
    int get_default_draw_order() const override { return 1; }
    void draw_label(wxDC& dc) override;
    uint4 get_id() const { return id; }

private:
    MyCanvas* graph;
    uint4 id;
};

} // namespace Strandview
