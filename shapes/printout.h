// Prints a canvas's whole content on one page: everything is rendered at
// zoom 1 into an off-screen bitmap (the background picture whatever the
// layer mask, then the shapes as shown), which is scaled onto the page with
// a margin of at least 50 bitmap pixels and centred. The canvas's view is
// the same afterwards.
//
// An extent too large for a bitmap is rendered at the zoom that brings its
// longer side down to CanvasBase::max_print_pixels (or the canvas's least
// zoom, beyond which the picture is cut), so a plan with a huge picture or
// far-flung shapes still prints instead of exhausting memory.
#pragma once

#include <wx/print.h>

namespace Shapes {

class CanvasBase;

class Printout : public wxPrintout {
public:
    explicit Printout(CanvasBase* canvas);

    // False without a page context or with nothing to print.
    bool OnPrintPage(int page) override;

    // The scale and the device origin of the last page drawn (tests).
    double get_scale() const { return scale; }
    wxPoint get_offset() const { return offset; }

private:
    CanvasBase* canvas;
    double scale = 0;
    wxPoint offset;
};

} // namespace Shapes
