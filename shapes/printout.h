// Prints a canvas's whole content on one page: everything is rendered at
// zoom 1 into an off-screen bitmap (the background picture whatever the
// layer mask, then the shapes as shown), which is scaled onto the page with
// a margin of at least 50 bitmap pixels and centred. The canvas's view is
// the same afterwards.
//
// An extent too large for a bitmap is rendered at the zoom that brings it
// within CanvasBase::max_print_pixels a side and max_print_area in all (or
// at the canvas's least zoom, beyond which the picture is cut), so a plan
// with a huge picture or far-flung shapes still prints instead of
// exhausting memory.
#pragma once

#include <wx/print.h>

namespace Shapes {

class CanvasBase;

class Printout : public wxPrintout {
public:
    explicit Printout(CanvasBase* canvas);

    // False without a page context or with nothing to print.
    bool OnPrintPage(int page) override;

    // The scale, the device origin and the size of the picture of the last
    // page drawn (tests).
    double get_scale() const { return scale; }
    wxPoint get_offset() const { return offset; }
    wxSize get_rendered_size() const { return rendered; }

private:
    CanvasBase* canvas;
    double scale = 0;
    wxPoint offset;
    wxSize rendered;
};

} // namespace Shapes
