// The overview in the bottom-right corner of every canvas. Expanded, a
// 150 x 150 panel shows the canvas's whole extent shrunk to fit (each axis
// on its own): a thumbnail of the background picture, a red square for each
// shape and a black frame for the part in view; a click or a drag centres
// the canvas there. Collapsed, only its toggle button remains.
//
// An extent without width or height has no mapping: the overview then draws
// no thumbnail, markers or frame and ignores clicks.
#pragma once

#include "gui/controls.h"
#include "shapes/geometry.h"

#include <wx/image.h>
#include <wx/scrolwin.h>

#include <optional>

namespace Shapes {

class CanvasBase;

class Navigation : public wxScrolledWindow {
public:
    static constexpr wxWindowID toggle_id = 6000;
    static constexpr int expanded_size = 150;

    explicit Navigation(CanvasBase* canvas);

    void set_expanded(bool expanded);
    bool is_expanded() const { return expanded; }
    void set_image(const wxImage& picture);
    void rebuild_thumbnail();
    // Marks the dot of a shape at the model point for drawing again (its
    // place in the last paint's mapping), when expanded.
    void refresh_dot(const Point& model);
    // Draws everything again when the canvas's extent is no longer the one
    // the last paint mapped (every dot moves), when expanded.
    void check_extent();

    // The mapping of the last paint (none before it or for an empty extent).
    const std::optional<OverviewMap>& get_map() const { return map; }
    const wxBitmap& get_thumbnail() const { return thumbnail; }
    wxWindow* get_toggle() const { return toggle; }

private:
    void on_paint(wxPaintEvent& event);
    void draw_dots(wxDC& dc);
    void on_mouse(wxMouseEvent& event);
    void on_toggle(wxCommandEvent& event);
    void place_in_corner();

    CanvasBase* canvas;
    Tev::Gui::MyBitmapButton* toggle;
    wxBitmap expand_image;
    wxBitmap collapse_image;
    wxBitmap thumbnail;
    wxImage picture;
    Rect cached_extent;
    std::optional<OverviewMap> map;
    bool expanded = false;
};

} // namespace Shapes
