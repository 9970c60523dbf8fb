#include "apps/strandview/graph_shapes.h"

#include "apps/strandview/canvas.h"

#include <cmath>

namespace Strandview {

namespace {

// Stored places beyond this are not a place on any canvas of ours.
constexpr double max_stored_place = 1.0e6;

double stored_place(AppConfig& config, uint2 address, const char* name)
{
    double value = config.get_node_double(address, name);
    return std::isfinite(value) && std::fabs(value) <= max_stored_place ? value : 0.0;
}

} // namespace

MyNode::MyNode(MyCanvas* canvas, uint2 address) : ShapeBase(canvas), graph(canvas), address(address)
{
    set_outline_colour(*wxBLACK);
    AppConfig& config = canvas->get_config();
    bool stored_lock = config.get_node_bool(address, "is-locked");
    set_position(Shapes::Point{stored_place(config, address, "locked-x"), stored_place(config, address, "locked-y")},
                 true);
    if (stored_lock)
        set_locked(true, false);
}

void MyNode::set_locked(bool on, bool save)
{
    locked = on;
    set_outline_colour(*wxBLACK);
    set_line_width(on ? locked_outline : 1);
    if (GraphNode* node = graph->get_model().find_node(address))
        node->locked = on;
    if (save)
        graph->get_config().set_node_bool(on, address, "is-locked");
}

void MyNode::draw_label(wxDC& dc)
{
    wxRect rect = get_window_rect();
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(label, rect.x + rect.width / 2 - label_width / 2, rect.y + rect.height / 2 - label_height / 2);
}

void MyNode::on_left_up(const wxPoint&) { graph->select_node(address); }

void MyNode::set_position(const Shapes::Point& new_position, bool refresh)
{
    Shapes::Point before = position;
    ShapeBase::set_position(new_position, refresh);
    if (position.x != before.x || position.y != before.y)
        graph->node_moved(address, position.x, position.y);
}

int MyNode::choose_free_side() { return Shapes::side_centre; }

bool MyNode::on_mouse(wxMouseEvent&) { return false; }

MyLink::MyLink(MyCanvas* canvas, const ShapePtr& first, const ShapePtr& second, uint4 id)
    : LineBase(canvas, first, second, int(id), int(id)), graph(canvas), id(id)
{
    set_line_width(1);
}

void MyLink::draw_label(wxDC& dc)
{
    if (!graph->get_show_metrics())
        return;
    dc.SetTextForeground(get_outline_colour());
    LineBase::draw_label(dc);
}

} // namespace Strandview
