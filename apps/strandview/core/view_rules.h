// The main frame's rules without the toolkit: the zoom steps and the zoom
// box's text, which router stays selected when one leaves the list, and
// where the graph's navigation window goes.
#pragma once

#include "foundation/strings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Strandview {

struct ZoomStep {
    double scale;
    const char* label;
};
// The zoom box's list, ascending.
extern const std::vector<ZoomStep> zoom_table;

// The next table scale above (zoom in) or below (zoom out) the scale; the
// scale itself when there is none.
double zoom_in_scale(double scale);
double zoom_out_scale(double scale);

// The largest scale the list offers (6400%), which a typed zoom is held
// to; a saved scale above it, or not a positive number, is not restored.
double largest_zoom();
bool restorable_zoom(double scale);

// Whether text of that height (pixels at scale 1) can be drawn at the scale.
// The toolkit scales the font by the scale and draws it through a context
// scaled by it again, so the font library is asked for height x scale^2
// pixels; from 65536 it fails, and the failure stays with the font for the
// program's life, blanking every window. Text past half that is left out
// (at 6400% a node's label is far larger than the view anyway).
bool text_drawable(double height, double scale);

// The zoom box's text of a scale: 1.5 is "150%".
StrAsc zoom_text(double scale);
// The scale a typed zoom text asks for: the text up to its last "%" read as
// a decimal number (in the C locale, whatever the user's) over 100; nothing
// when it does not read or is not a positive number.
std::optional<double> scale_from_zoom_text(const StrAsc& text);
// What the window says of a typed zoom that does not read.
std::string zoom_refused_text(const std::string& typed);

// The router choice's entries and selection (-1: none).
struct RouterList {
    std::vector<StrAsc> names;
    int selection = -1;
};
// The most routers listed: a server has no more Pelgram addresses (1 to
// 4094) and the global router, so more are a server that floods.
inline constexpr std::size_t max_routers = 4096;
// Appends the name unless it is empty, already listed (compared without
// letter case) or the list is full; false when it was not appended.
bool add_router(RouterList& routers, const StrAsc& name);
// Takes the name (compared without letter case) out of the list: the
// selected entry leaves with entry 0 selected first; when one entry is left
// it is selected. False when the name is not listed.
bool remove_router(RouterList& routers, const StrAsc& name);
// The selected name; the first when none is selected; empty for an empty list.
StrAsc selected_router(const RouterList& routers);

// The sizes of the panes docked beside the graph along one direction of the
// frame (left and right, or above and below) in a frame of that extent: as
// each wants while the graph keeps a third of the extent, else all shrunk in
// proportion to what they want, never below the least size. A frame made
// small thus keeps its graph, and the panes come back to their sizes when it
// grows again.
std::vector<int> fitted_pane_sizes(int extent, const std::vector<int>& wanted, int least);

// A rectangle in the graph view's window pixels.
struct ViewRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where a graph of that extent (at scale 1) is fitted and centred in a view
// of that size: inside the margin and clear of the pan pad (an empty
// rectangle while it is hidden), right of the pad or below it, whichever
// shows the graph larger; the whole inside when neither leaves room.
ViewRect graph_area(int view_width, int view_height, int margin, const ViewRect& pad, double extent_width,
                    double extent_height);

// The least zoom a graph is fitted at: its nodes' boxes (their height at
// scale 1) stay least_box_pixels tall, so the fit of a network too large
// for the view shows boxes round its server's node rather than specks.
inline constexpr double least_box_pixels = 6.0;
double least_fit_zoom(double box_height);

// Whether a view of that size has room for the navigation window expanded
// (of that size, square): twice its size each way. A smaller view shows it
// folded, so that the graph stays in sight.
inline bool navigation_has_room(int view_width, int view_height, int size)
{
    return view_width >= 2 * size && view_height >= 2 * size;
}

// Where the navigation window of that size goes in a view of that size: the
// first of the bottom-right, top-right and bottom-left corners (the pan pad
// keeps the top left) where it covers none of the pinned nodes; when each
// covers one, the corner covering the fewest, the earlier on a tie.
ViewRect navigation_place(int view_width, int view_height, int width, int height,
                          const std::vector<ViewRect>& pinned);

} // namespace Strandview
