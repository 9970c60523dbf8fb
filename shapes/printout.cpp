#include "shapes/printout.h"

#include "shapes/canvas.h"

#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace Shapes {

namespace {

bool meets(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

Printout::Printout(CanvasBase* canvas, const wxString& title) : wxPrintout(title), canvas(canvas) {}

double Printout::page_pixels_per_screen_pixel() const
{
    int printer_x = 0;
    int printer_y = 0;
    int screen_x = 0;
    int screen_y = 0;
    GetPPIPrinter(&printer_x, &printer_y);
    GetPPIScreen(&screen_x, &screen_y);
    if (printer_x <= 0 || screen_x <= 0)
        return 1.0;
    return double(printer_x) / screen_x;
}

void Printout::OnPreparePrinting()
{
    prepared = true;
    pages.clear();
    view_first = false;
    const double zoom = canvas->get_print_tiles();
    const Rect extent = canvas->get_extent();
    if (zoom <= 0 || !std::isfinite(extent.width) || !std::isfinite(extent.height) || extent.width <= 0 ||
        extent.height <= 0)
        return;
    int width = 0;
    int height = 0;
    GetPageSizePixels(&width, &height);
    if ((width <= 0 || height <= 0) && GetDC() != nullptr)
        GetDC()->GetSize(&width, &height);
    const double per_screen = page_pixels_per_screen_pixel();
    // The room a page has, in screen pixels, and a tile of it in drawing units.
    const double room_x = width / per_screen - 2 * readable_margin;
    const double room_y = height / per_screen - 2 * readable_margin;
    if (room_x <= 0 || room_y <= 0)
        return;
    const double tile_x = room_x / zoom;
    const double tile_y = room_y / zoom;
    if (extent.width <= tile_x && extent.height <= tile_y) {
        pages.push_back(extent);
        return;
    }
    // The part the view shows first, as the user sees it.
    const wxSize client = canvas->GetClientSize();
    const Point top_left = canvas->to_plan(wxPoint(0, 0));
    const Point bottom_right = canvas->to_plan(wxPoint(client.x, client.y));
    if (bottom_right.x > top_left.x && bottom_right.y > top_left.y) {
        pages.push_back(Rect{top_left.x, top_left.y, bottom_right.x - top_left.x, bottom_right.y - top_left.y});
        view_first = true;
    }
    // Then each tile of the whole that anything meets, row by row.
    const long long columns = std::max(1LL, static_cast<long long>(std::ceil(extent.width / tile_x)));
    const long long rows = std::max(1LL, static_cast<long long>(std::ceil(extent.height / tile_y)));
    std::map<std::pair<long long, long long>, bool> used;
    // Shapes draw in drawing units, the view's origin away from the
    // content's own.
    const Point origin = canvas->get_origin();
    auto mark = [&](const Rect& drawn) {
        const long long first_column = std::max(0LL, static_cast<long long>(std::floor((drawn.x - extent.x) / tile_x)));
        const long long last_column =
            std::min(columns - 1, static_cast<long long>(std::floor((drawn.x + drawn.width - extent.x) / tile_x)));
        const long long first_row = std::max(0LL, static_cast<long long>(std::floor((drawn.y - extent.y) / tile_y)));
        const long long last_row =
            std::min(rows - 1, static_cast<long long>(std::floor((drawn.y + drawn.height - extent.y) / tile_y)));
        // Every tile its box meets (a node's, a line's: in a graph lines
        // join neighbours, so their boxes are small).
        for (long long row = first_row; row <= last_row; ++row)
            for (long long column = first_column; column <= last_column; ++column)
                used[{row, column}] = true;
    };
    for (const CanvasBase::ShapePtr& shape : canvas->get_shapes())
        if ((shape->layer() & canvas->get_layer_mask()) != 0) {
            const wxRect bounds = CanvasBase::drawn_bounds(*shape);
            mark(Rect{bounds.x + origin.x, bounds.y + origin.y, double(bounds.width), double(bounds.height)});
        }
    const wxImage& picture = canvas->get_background_image();
    if (picture.IsOk())
        mark(Rect{0, 0, double(picture.GetWidth()), double(picture.GetHeight())});
    for (const auto& [tile, marked] : used)
        pages.push_back(Rect{extent.x + tile.second * tile_x, extent.y + tile.first * tile_y, tile_x, tile_y});
}

bool Printout::HasPage(int page)
{
    if (!prepared || pages.empty())
        return page == 1;
    return page >= 1 && std::size_t(page) <= pages.size();
}

void Printout::GetPageInfo(int* first, int* last, int* from, int* to)
{
    const int count = pages.empty() ? 1 : int(pages.size());
    *first = 1;
    *last = count;
    *from = 1;
    *to = count;
}

bool Printout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (dc == nullptr)
        return false;
    if (pages.empty())
        return page == 1 && print_whole(*dc);
    if (page < 1 || std::size_t(page) > pages.size())
        return false;
    // The view and a content that reads on one page are fitted to it; a
    // tile is printed at the readable zoom.
    const bool fitted = (page == 1 && view_first) || pages.size() == 1;
    return print_region(*dc, pages[std::size_t(page) - 1], fitted ? 0.0 : canvas->get_print_tiles());
}

bool Printout::print_region(wxDC& page, const Rect& region, double zoom)
{
    int width = 0;
    int height = 0;
    page.GetSize(&width, &height);
    const double per_screen = page_pixels_per_screen_pixel();
    const double margin = readable_margin * per_screen;
    const double room_x = width - 2 * margin;
    const double room_y = height - 2 * margin;
    if (room_x <= 0 || room_y <= 0 || region.width <= 0 || region.height <= 0)
        return false;
    // Page pixels per drawing unit: the readable zoom at the page's
    // resolution, or as much as fits (never more than the readable zoom
    // would give a tile).
    double fit = std::min(room_x / region.width, room_y / region.height);
    if (const double readable = canvas->get_print_tiles(); readable > 0)
        fit = std::min(fit, 4 * readable * per_screen);
    scale = zoom > 0 ? zoom * per_screen : fit;
    offset = wxPoint(saturating_trunc((width - region.width * scale) / 2),
                     saturating_trunc((height - region.height * scale) / 2));
    rendered = wxSize(saturating_trunc(region.width), saturating_trunc(region.height));
    // The region in drawing units: shapes draw the view's origin away.
    const Point origin = canvas->get_origin();
    const Rect drawn{region.x - origin.x, region.y - origin.y, region.width, region.height};
    page.SetDeviceOrigin(offset.x - saturating_trunc(drawn.x * scale), offset.y - saturating_trunc(drawn.y * scale));
    // No clipping region: the page context of the desktop's printing, with
    // its own turned axes, reported a box of it that hid the shapes; the
    // shapes drawn are those that meet the region, what reaches past it
    // stands in the margin.
    page.SetUserScale(scale, scale);
    // The picture (at the content's origin) whatever the layer mask, only
    // its part in the region.
    const wxImage& picture = canvas->get_background_image();
    if (picture.IsOk()) {
        const Rect whole{0, 0, double(picture.GetWidth()), double(picture.GetHeight())};
        if (meets(whole, region)) {
            const int left = std::max(0, saturating_trunc(std::floor(region.x)));
            const int top = std::max(0, saturating_trunc(std::floor(region.y)));
            const int right = std::min(picture.GetWidth(), saturating_trunc(std::ceil(region.x + region.width)));
            const int bottom = std::min(picture.GetHeight(), saturating_trunc(std::ceil(region.y + region.height)));
            if (right > left && bottom > top)
                page.DrawBitmap(wxBitmap(picture.GetSubImage(wxRect(left, top, right - left, bottom - top))),
                                saturating_trunc(left - origin.x), saturating_trunc(top - origin.y), false);
        }
    }
    canvas->draw_shapes_within(page, drawn);
    page.SetUserScale(1, 1);
    page.SetDeviceOrigin(0, 0);
    return true;
}

bool Printout::print_whole(wxDC& page)
{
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
            wxSize size = page.GetSize();
            scale = printout_scale(size, Rect{0, 0, static_cast<double>(width), static_cast<double>(height)});
            offset = wxPoint(saturating_trunc((size.x - width * scale) * 0.5),
                             saturating_trunc((size.y - height * scale) * 0.5));
            page.SetDeviceOrigin(offset.x, offset.y);
            page.SetUserScale(scale, scale);
            page.DrawBitmap(picture, 0, 0, false);
            drawn = true;
        }
    }
    canvas->set_origin(saved_origin);
    canvas->set_zoom(saved_zoom);
    return drawn;
}

} // namespace Shapes
