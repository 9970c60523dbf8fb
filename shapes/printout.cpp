#include "shapes/printout.h"

#include "shapes/canvas.h"

#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>

namespace Shapes {

Printout::Printout(CanvasBase* canvas) : wxPrintout(wxString()), canvas(canvas) {}

bool Printout::OnPrintPage(int)
{
    wxDC* page = GetDC();
    if (page == nullptr)
        return false;
    Point saved_origin = canvas->get_origin();
    double saved_zoom = canvas->get_zoom();
    Rect extent = canvas->get_extent();
    // At zoom 1 unless that makes a bitmap beyond the limits.
    double render_zoom = 1.0;
    double longer = std::max(extent.width, extent.height);
    double area = extent.width * extent.height;
    if (std::isfinite(longer) && longer > CanvasBase::max_print_pixels)
        render_zoom = CanvasBase::max_print_pixels / longer;
    if (std::isfinite(area) && area * render_zoom * render_zoom > CanvasBase::max_print_area)
        render_zoom = std::sqrt(CanvasBase::max_print_area / area);
    canvas->set_zoom(render_zoom);
    // The canvas keeps its least zoom: what lies beyond the limits then is cut.
    render_zoom = canvas->get_zoom();
    canvas->set_origin(Point{extent.x, extent.y});

    int width = std::min(saturating_trunc(extent.width * render_zoom), int(CanvasBase::max_print_pixels));
    int height = std::min(saturating_trunc(extent.height * render_zoom), int(CanvasBase::max_print_pixels));
    if (width > 0 && height > CanvasBase::max_print_area / width)
        height = CanvasBase::max_print_area / width;
    rendered = wxSize(width, height);
    bool drawn = false;
    if (width > 0 && height > 0) {
        wxBitmap picture(width, height, wxDisplayDepth());
        if (picture.IsOk()) {
            {
                wxMemoryDC memory(picture);
                memory.SetBackground(wxBrush(canvas->GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
                memory.Clear();
                const wxImage& background = canvas->get_background_image();
                if (background.IsOk()) {
                    wxImage shown = render_zoom == 1.0
                                        ? background
                                        : background.Scale(std::max(1, saturating_trunc(background.GetWidth() * render_zoom)),
                                                           std::max(1, saturating_trunc(background.GetHeight() * render_zoom)),
                                                           wxIMAGE_QUALITY_NORMAL);
                    memory.DrawBitmap(wxBitmap(shown), saturating_trunc(-extent.x * render_zoom),
                                      saturating_trunc(-extent.y * render_zoom), true);
                }
                memory.SetUserScale(render_zoom, render_zoom);
                canvas->draw_shapes(memory);
            }
            wxSize size = page->GetSize();
            scale = printout_scale(size, Rect{0, 0, static_cast<double>(width), static_cast<double>(height)});
            offset = wxPoint(saturating_trunc((size.x - width * scale) * 0.5),
                             saturating_trunc((size.y - height * scale) * 0.5));
            page->SetDeviceOrigin(offset.x, offset.y);
            page->SetUserScale(scale, scale);
            page->DrawBitmap(picture, 0, 0, false);
            drawn = true;
        }
    }
    canvas->set_origin(saved_origin);
    canvas->set_zoom(saved_zoom);
    return drawn;
}

} // namespace Shapes
