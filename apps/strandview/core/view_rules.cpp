/*
 * Works out the numbers behind the main frame: zoom scales and their text, edits of the router
 * list, pane sizes, and the places of rectangles in the graph view. The functions compute from
 * their arguments and the constant zoom_table; only add_router and remove_router change anything,
 * namely the RouterList they are handed. The zoom steps and the upper limit both depend on the
 * table's ascending order. selected_router completes remove_router, since it turns a selection of
 * -1 into the first name.
 */
#include "apps/strandview/core/view_rules.h"

#include "foundation/number_format.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <stdexcept>

namespace Strandview {

const std::vector<ZoomStep> zoom_table = {
    {0.25, "25%"}, {0.5, "50%"},   {1.0, "100%"},   {1.25, "125%"},   {1.5, "150%"},   {2.0, "200%"},
    {4.0, "400%"}, {8.0, "800%"},  {16.0, "1600%"}, {24.0, "2400%"},  {32.0, "3200%"}, {64.0, "6400%"},
};

double largest_zoom() { return zoom_table.back().scale; }

bool restorable_zoom(double scale) { return std::isfinite(scale) && scale > 0.0 && scale <= largest_zoom(); }

bool text_drawable(double height, double scale)
{
    // A label 14 pixels high at 3200% asks for 14 x 32 x 32 = 14336 and is drawn; at 6400% it asks
    // for 57344 and is left out.
    const double asked = height * scale * scale;
    return std::isfinite(asked) && asked < 32768.0;
}

double least_fit_zoom(double box_height)
{
    if (!std::isfinite(box_height) || box_height <= least_box_pixels)
        return 0.0;
    // A box 24 pixels tall may shrink to 6 / 24 = 0.25; a box of 6 or less has already returned
    // 0.0, which sets no floor.
    return least_box_pixels / box_height;
}

double zoom_in_scale(double scale)
{
    // The first larger step wins, so a scale between two steps moves to its neighbour: 1.1 goes to
    // 1.25.
    for (const ZoomStep& step : zoom_table)
        if (step.scale > scale)
            return step.scale;
    return scale;
}

double zoom_out_scale(double scale)
{
    double result = scale;
    // Runs on to the last smaller step: 1.1 ends at 1.0, while 0.25 finds none and keeps its start
    // value.
    for (const ZoomStep& step : zoom_table)
        if (step.scale < scale)
            result = step.scale;
    return result;
}

StrAsc zoom_text(double scale)
{
    // Whole percents only: 0.333 shows as "33%", which reads back as 0.33.
    double percent = std::round(scale * 100.0);
    StrAsc text(std::to_string((long long)percent).c_str());
    text += "%";
    return text;
}

std::optional<double> scale_from_zoom_text(const StrAsc& text)
{
    StrAsc number = text;
    uint4 percent = text.rfind("%");
    if (percent < text.length())
        number = StrAsc(text.c_str(), percent);
    try {
        double value = Tev::str_to_double(number.c_str(), std::locale::classic(), true);
        if (!std::isfinite(value) || value <= 0.0)
            return std::nullopt;
        // No upper limit is applied here: "20000%" answers 200.0, and the caller has to hold it to
        // largest_zoom().
        return value / 100.0;
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

std::string zoom_refused_text(const std::string& typed)
{
    return "The zoom \"" + typed + "\" is not a percentage above 0: type one such as 150 or 150%.";
}

bool add_router(RouterList& routers, const StrAsc& name)
{
    if (name.length() == 0 || routers.names.size() >= max_routers)
        return false;
    for (const StrAsc& known : routers.names)
        if (known.compare(name, false) == 0)
            return false;
    // The selection is left alone, so the first name added to a new list leaves it at -1 and
    // selected_router falls back to that name.
    routers.names.push_back(name);
    return true;
}

bool remove_router(RouterList& routers, const StrAsc& name)
{
    for (std::size_t i = 0; i < routers.names.size(); ++i) {
        if (routers.names[i].compare(name, false) != 0)
            continue;
        // With A, B, C and C selected, removing A moves the selection from 2 to 1, still C;
        // removing C selects A. Removing a selected A gives -1, as entry 0 is gone.
        if (routers.selection == int(i))
            routers.selection = 0;
        routers.names.erase(routers.names.begin() + long(i));
        if (routers.selection > int(i))
            --routers.selection;
        else if (routers.selection == int(i))
            routers.selection = -1;   // entry 0 itself left
        if (routers.names.size() == 1)
            routers.selection = 0;
        return true;
    }
    return false;
}

StrAsc selected_router(const RouterList& routers)
{
    if (routers.names.empty())
        return StrAsc();
    if (routers.selection < 0 || routers.selection >= int(routers.names.size()))
        return routers.names.front();
    return routers.names[std::size_t(routers.selection)];
}

std::vector<int> fitted_pane_sizes(int extent, const std::vector<int>& wanted, int least)
{
    long long total = 0;
    for (int size : wanted)
        total += std::max(size, least);
    const long long room = std::max(0, extent - extent / 3);
    std::vector<int> sizes;
    for (int size : wanted) {
        const long long own = std::max(size, least);
        // With an extent of 900 the room is 600; panes wanting 400 and 500 get 400 x 600 / 900 =
        // 266 and 333, rounded down. A total of 0 always fits the room, so nothing is divided by
        // it.
        sizes.push_back(int(total <= room ? own : std::max<long long>(least, own * room / total)));
    }
    return sizes;
}

ViewRect graph_area(int view_width, int view_height, int margin, const ViewRect& pad, double extent_width,
                    double extent_height)
{
    const ViewRect inside{margin, margin, view_width - 2 * margin, view_height - 2 * margin};
    // A hidden pad, or one that ends within the left or top margin, takes no space from the graph.
    if (pad.width <= 0 || pad.height <= 0 || pad.x + pad.width <= inside.x || pad.y + pad.height <= inside.y)
        return inside;
    // The pad's edge and the margin again beside it.
    const int right = pad.x + pad.width + margin;
    const int below = pad.y + pad.height + margin;
    const ViewRect beside{right, inside.y, inside.x + inside.width - right, inside.height};
    const ViewRect under{inside.x, below, inside.width, inside.y + inside.height - below};
    // The scale the graph would be fitted at (a graph without extent: the
    // area's own size).
    const bool sized = extent_width > 0 && extent_height > 0;
    auto shown = [&](const ViewRect& r) {
        if (r.width <= 0 || r.height <= 0)
            return 0.0;
        return sized ? std::min(r.width / extent_width, r.height / extent_height) : double(r.width) * r.height;
    };
    if (shown(beside) <= 0 && shown(under) <= 0)
        return inside;
    // In an 800 x 600 view with margin 10 and a 100 x 100 pad at the origin, a 400 x 400 graph
    // fits at 1.45 beside (680 x 580) and 1.2 under (780 x 480), so beside is taken, as it is on a
    // tie.
    return shown(beside) >= shown(under) ? beside : under;
}

ViewRect navigation_place(int view_width, int view_height, int width, int height,
                          const std::vector<ViewRect>& pinned)
{
    const int right = view_width - width;
    const int bottom = view_height - height;
    const ViewRect corners[] = {
        {right, bottom, width, height},
        {right, 0, width, height},
        {0, bottom, width, height},
    };
    auto overlaps = [](const ViewRect& a, const ViewRect& b) {
        // Strict comparisons: rectangles that only share an edge do not overlap.
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    const ViewRect* best = nullptr;
    std::size_t fewest = 0;
    for (const ViewRect& corner : corners) {
        std::size_t covered = 0;
        for (const ViewRect& node : pinned)
            if (node.width > 0 && node.height > 0 && overlaps(corner, node))
                ++covered;
        // Strictly fewer is needed to replace an earlier corner, so counts of 2, 1, 1 choose the
        // top right.
        if (best == nullptr || covered < fewest) {
            best = &corner;
            fewest = covered;
        }
        if (covered == 0)
            break;
    }
    return *best;
}

} // namespace Strandview
