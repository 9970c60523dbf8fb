// Prints a canvas's content. By default the whole on one page: everything
// is rendered at zoom 1 into an off-screen bitmap (the background picture
// whatever the layer mask, then the shapes as shown), which is scaled onto
// the page with a margin of at least 50 bitmap pixels and centred. The
// canvas's view is the same afterwards.
//
// An extent too large for a bitmap is rendered at the zoom that brings it
// within CanvasBase::max_print_pixels a side and max_print_area in all (or
// at the canvas's least zoom, beyond which the picture is cut), so a plan
// with a huge picture or far-flung shapes still prints instead of
// exhausting memory.
//
// With a readable zoom (CanvasBase::set_print_tiles) a content too large to
// read on one page is printed readable instead: page 1 is the part the view
// shows, fitted to the page, and the pages after it are the whole content
// cut into tiles at that zoom (one screen pixel of the zoom a pixel's width
// on paper), a tile that holds nothing left out; the print dialog's page
// range chooses among them. A content that reads on one page at that zoom
// is that one page. These pages are drawn on the page's own context (lines
// and text stay sharp), each with the shapes it meets only.
#pragma once

#include "shapes/geometry.h"

#include <wx/print.h>

#include <vector>

namespace Shapes {

class CanvasBase;

class Printout : public wxPrintout {
public:
    // Margin round a readable page's picture, in screen pixels (half an
    // inch at 96 to the inch).
    static constexpr double readable_margin = 48;

    explicit Printout(CanvasBase* canvas, const wxString& title = wxString());

    // The pages of a readable print (none without a readable zoom).
    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    void GetPageInfo(int* first, int* last, int* from, int* to) override;
    // False without a page context or with nothing to print.
    bool OnPrintPage(int page) override;

    // The scale, the device origin and the size of the picture of the last
    // page drawn (tests; a readable page's picture is the region it shows,
    // in drawing units).
    double get_scale() const { return scale; }
    wxPoint get_offset() const { return offset; }
    wxSize get_rendered_size() const { return rendered; }
    // A readable print's pages: the region of the content each shows, in
    // drawing units, and whether the first is the part shown in the view.
    const std::vector<Rect>& get_pages() const { return pages; }
    bool starts_with_view() const { return view_first; }

private:
    bool print_whole(wxDC& page);
    bool print_region(wxDC& page, const Rect& region, double zoom);
    // Screen pixels per page pixel each way (1 without the printer's
    // resolution, as on a memory page).
    double page_pixels_per_screen_pixel() const;

    CanvasBase* canvas;
    double scale = 0;
    wxPoint offset;
    wxSize rendered;
    std::vector<Rect> pages;
    bool view_first = false;
    bool prepared = false;
};

} // namespace Shapes
