/*
 * Draws an x-y chart into a cached bitmap and copies that bitmap on each paint, adding the zoom
 * rectangle and undo button on top. Changes to points or bands lead to redraw, which renders the
 * bitmap again and records plot_area and scales. The mouse handlers hand those two to the zoom
 * object, so a drag is measured against the chart as last drawn. The zoom's answer then decides
 * between a cheap repaint and a full rendering. While the control is frozen, data changes draw
 * nothing until the last thaw.
 */
#include "apps/tunevo/devices/plot_control.h"

#include "foundation/number_format.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <sstream>

using namespace Tev::Tunevo;

namespace {

// Labels are measured and drawn through this same conversion, so the room reserved for a label
// matches its text.
wxString seven_digits(double value)
{
    std::ostringstream text;
    Tev::float_to_stream(text, value, 7);
    return wxString::FromUTF8(text.str());
}

const wxString undo_zoom_text = "Undo Zoom";

// Measures with the font selected in dc, so the axis font must be set first. An empty list gives
// 0.
int widest_label(wxDC& dc, const std::vector<double>& values)
{
    int widest = 0;
    for (double value : values)
        widest = std::max(widest, dc.GetTextExtent(seven_digits(value)).x);
    return widest;
}

} // namespace

PlotControl::PlotControl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                         const wxString& title_, const wxString& x_caption_, const wxString& y_caption_)
    : title(title_), x_caption(x_caption_), y_caption(y_caption_)
{
    // The base class was default-constructed, so no window exists until Create. Setting the style
    // first means the window starts out with its background left to on_paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, position, size, wxBORDER_RAISED | wxCLIP_CHILDREN);
    Bind(wxEVT_PAINT, &PlotControl::on_paint, this);
    Bind(wxEVT_SIZE, &PlotControl::on_size, this);
    // Handling the event without skipping it suppresses the default erase, which would flicker
    // before the bitmap is copied.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DOWN, &PlotControl::on_left_down, this);
    Bind(wxEVT_MOTION, &PlotControl::on_motion, this);
    Bind(wxEVT_LEFT_UP, &PlotControl::on_left_up, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &PlotControl::on_capture_lost, this);
}

PlotControl::~PlotControl()
{
    // The control can be destroyed in the middle of a drag, and wxWidgets requires a window to
    // give up the mouse before it goes.
    if (HasCapture())
        ReleaseMouse();
}

void PlotControl::add_point(double x, double y)
{
    points.emplace_back(x, y);
    current.include(x, y);
    // Outside a freeze every added point renders the whole chart again, so a long series should be
    // added between Freeze and Thaw.
    redraw_unless_frozen();
}

// A band does not widen the extents. Parts beyond the drawn x range are clipped, and with no
// points no band is drawn.
void PlotControl::add_band(double first_x, double last_x, const wxColour& colour)
{
    bands.push_back({first_x, last_x, colour});
    redraw_unless_frozen();
}

void PlotControl::clear_plot()
{
    points.clear();
    bands.clear();
    zoom.clear();
    current = Plot::Extents::cleared();
    redraw_unless_frozen();
}

void PlotControl::DoThaw()
{
    // The toolkit counts nested freezes and calls this at the last thaw.
    wxControl::DoThaw();
    // Additions made during the freeze skipped their own redraws, so the bitmap may be out of date
    // here.
    redraw();
}

void PlotControl::redraw_unless_frozen()
{
    if (!IsFrozen())
        redraw();
}

void PlotControl::draw_cached_image()
{
    const wxSize size = GetClientSize();
    // A client area can be 0 pixels wide or high, but a bitmap needs at least 1 each way.
    // Comparing with the same clamped size lets the bitmap be reused until the size changes.
    if (!cached || cached->GetWidth() != std::max(size.x, 1) || cached->GetHeight() != std::max(size.y, 1))
        cached = std::make_unique<wxBitmap>(std::max(size.x, 1), std::max(size.y, 1));
    wxMemoryDC dc(*cached);
    // Only here are plot_area and scales written. render_plot itself leaves both members alone, so
    // drawing to a printer does not disturb mouse handling on screen.
    plot_area = render_plot(dc, wxRect(0, 0, size.x, size.y), scales.x, scales.y);
}

void PlotControl::redraw()
{
    draw_cached_image();
    Refresh(false);
}

// Cuts strips off rect for the title, captions and tick labels, then draws bands, grid and line in
// what remains. Without data both scales come back as 0 and the result is the area left after
// title and captions.
wxRect PlotControl::render_plot(wxDC& dc, const wxRect& rect, double& x_scale, double& y_scale)
{
    const Plot::Metrics metrics = Plot::metrics_for(dc.GetPPI().x);
    const int m = metrics.margin;
    const int w = metrics.line_width;
    wxFont axis_font(wxFontInfo(metrics.font_points).Family(wxFONTFAMILY_SWISS));
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);

    dc.SetBrush(wxBrush(window));
    dc.SetPen(wxPen(window, 1));
    dc.DrawRectangle(rect);
    dc.SetTextForeground(text);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxRect area = rect;

    if (!title.empty()) {
        dc.SetFont(axis_font.Bold());
        const wxSize extent = dc.GetTextExtent(title);
        dc.DrawText(title, rect.x + (rect.width - extent.x) / 2, rect.y + m / 2);
        // With a title 20 pixels high and m = 4, the remaining area starts 28 pixels lower and is
        // 28 shorter.
        area.y += extent.y + 2 * m;
        area.height -= extent.y + 2 * m;
    }
    dc.SetFont(axis_font);
    if (!y_caption.empty()) {
        const wxSize extent = dc.GetTextExtent(y_caption);
        // Text rotated by 90 degrees runs upwards from its start, so the start lies below the
        // centre. For an area from 0 to 200, a caption 60 long and m = 4, it starts at 128 and
        // ends at 68.
        dc.DrawRotatedText(y_caption, rect.x + m / 2, area.y + (area.height + extent.x - m) / 2, 90);
        area.x += extent.y + m;
        area.width -= extent.y + m;
    }
    if (!x_caption.empty()) {
        const wxSize extent = dc.GetTextExtent(x_caption);
        area.height -= extent.y + m;
        dc.DrawText(x_caption, area.x + (area.width - extent.x) / 2, rect.GetBottom() - m - extent.y);
    }

    wxRect plot = area;
    x_scale = y_scale = 0;
    if (!points.empty() && current.has_points()) {
        const Plot::Extents drawn = Plot::drawable(current);
        const double x_range = std::fabs(drawn.max_x - drawn.min_x);
        const double y_range = std::fabs(drawn.max_y - drawn.min_y);
        const wxSize min_y_size = dc.GetTextExtent(seven_digits(drawn.min_y));
        const wxSize max_y_size = dc.GetTextExtent(seven_digits(drawn.max_y));
        const wxSize min_x_size = dc.GetTextExtent(seven_digits(drawn.min_x));
        const wxSize max_x_size = dc.GetTextExtent(seven_digits(drawn.max_x));
        const int label_h_y = std::max(min_y_size.y, max_y_size.y);
        // The order matters from here on: the height fixes the y step, the step fixes the y
        // labels, their width fixes the plot's width, and that fixes the x step. The clamps to 1
        // keep a tiny window from giving an empty or negative plot.
        plot.height -= m + label_h_y;
        plot.height = std::max(plot.height, 1);
        const double y_step = Plot::nice_step(y_range, plot.height, label_h_y);
        // The extents' labels may be narrower than the ticks' ("2" against
        // "1.98"): the room and the step take the wider, so labels never
        // run into each other or into the caption.
        const int label_w_y = std::max({min_y_size.x, max_y_size.x,
                                        widest_label(dc, Plot::ticks(drawn.min_y, drawn.max_y, y_step, plot.height))});
        plot.width -= label_w_y + 2 * m;
        plot.x += label_w_y + m;
        plot.width = std::max(plot.width, 1);
        dc.SetPen(wxPen(text, w));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(plot);

        const int extents_w_x = std::max(min_x_size.x, max_x_size.x);
        double x_step = Plot::nice_step(x_range, plot.width, extents_w_x);
        const int ticks_w_x = widest_label(dc, Plot::ticks(drawn.min_x, drawn.max_x, x_step, plot.width));
        // The first step only allowed for the labels of the extents. If its ticks have wider
        // labels, the step is chosen again with their width plus a margin.
        if (ticks_w_x > extents_w_x)
            x_step = Plot::nice_step(x_range, plot.width, ticks_w_x + m);
        const Plot::Rect plot_rect{plot.x, plot.y, plot.width, plot.height};
        const Plot::Scales s = Plot::scales_for(drawn, plot_rect);
        x_scale = s.x;
        y_scale = s.y;

        dc.SetClippingRegion(plot);
        // The bands go under the grid and the line (the toolkit draws no AND
        // of colours), half transparent where the context allows.
        for (const Band& band : bands) {
            // When zoomed in, a band's edge can lie far outside the plot, and converting a double
            // beyond int's range is undefined. The clamp bounds it first: an offset of 1e11
            // becomes 1e6, which clipping then cuts off.
            const int left = int(std::clamp((band.first_x - drawn.min_x) * s.x, -1e6, 1e6));
            const int right = int(std::clamp((band.last_x - drawn.min_x) * s.x, -1e6, 1e6));
            const wxColour colour(band.colour.Red(), band.colour.Green(), band.colour.Blue(), 128);
            dc.SetBrush(wxBrush(colour));
            dc.SetPen(wxPen(colour, 1));
            dc.DrawRectangle(plot.x + left + 1, plot.y + 1, right - left - 1, plot.height - 2);
        }
        // The tick labels lie outside the plot rectangle, so clipping must end before the grid is
        // drawn.
        dc.DestroyClippingRegion();

        dc.SetPen(wxPen(grey, w));
        for (double value : Plot::ticks(drawn.min_y, drawn.max_y, y_step, plot.height)) {
            // Pixels count downwards, so the offset is taken from the maximum: with max_y 10 and
            // 20 pixels per unit, 7.5 lies 50 pixels down.
            const int offset = int((drawn.max_y - value) * s.y);
            if (offset > plot.height || offset < 0)
                continue;
            const int y = plot.y + offset;
            dc.DrawLine(plot.x, y, plot.GetRight(), y);
            const wxString label = seven_digits(value);
            const wxSize extent = dc.GetTextExtent(label);
            dc.DrawText(label, plot.x - m - extent.x, y - extent.y / 2);
        }
        for (double value : Plot::ticks(drawn.min_x, drawn.max_x, x_step, plot.width)) {
            const int offset = int((value - drawn.min_x) * s.x);
            if (offset < 0 || offset > plot.width)
                continue;
            const int x = plot.x + offset;
            dc.DrawLine(x, plot.y, x, plot.GetBottom());
            const wxString label = seven_digits(value);
            const wxSize extent = dc.GetTextExtent(label);
            dc.DrawText(label, x - extent.x / 2, plot.y + plot.height - 1 + (extent.y - m) / 2);
        }

        // Points outside a zoomed range stay in the series, and clipping cuts their segments at
        // the frame.
        dc.SetClippingRegion(plot);
        dc.SetPen(wxPen(text, w));
        bool have_previous = false;
        Plot::Point previous;
        for (const auto& [x, y] : points) {
            // A skipped point leaves previous as it was, so the line joins its finite neighbours
            // directly.
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            const Plot::Point point = Plot::map_point(x, y, drawn, s, plot_rect);
            // Neighbours that fall on the same pixel need no segment, which saves work on dense
            // series.
            if (have_previous && !(point == previous))
                dc.DrawLine(previous.x, previous.y, point.x, point.y);
            previous = point;
            have_previous = true;
        }
        dc.DestroyClippingRegion();
    }
    // Selecting the null objects detaches the local pens, brushes and font from dc before they are
    // destroyed.
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
    dc.SetFont(wxNullFont);
    return plot;
}

// Painting and hit testing both use this rectangle, so they agree. In a client area 400 wide, a
// text of 60 by 15 gives a button 70 by 25 at x = 330.
wxRect PlotControl::undo_button_rect() const
{
    wxClientDC dc(const_cast<PlotControl*>(this));
    const wxSize extent = dc.GetTextExtent(undo_zoom_text);
    const int width = extent.x + 10;
    return wxRect(GetClientSize().x - width, 0, width, extent.y + 10);
}

void PlotControl::on_paint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!cached)
        draw_cached_image();
    dc.DrawBitmap(*cached, 0, 0);
    if (zoom.state() == Plot::Zoom::State::dragging) {
        const Plot::Point a = zoom.start();
        const Plot::Point b = zoom.current();
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 1, wxPENSTYLE_SHORT_DASH));
        // A drag may go in any direction, so the corners are sorted: from (80, 60) to (30, 90)
        // gives (30, 60) to (80, 90).
        dc.DrawRectangle(wxRect(wxPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                                wxPoint(std::max(a.x, b.x), std::max(a.y, b.y))));
    }
    if (zoom.can_undo()) {
        const wxRect button = undo_button_rect();
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(button);
        dc.SetTextForeground(*wxBLACK);
        const wxSize extent = dc.GetTextExtent(undo_zoom_text);
        dc.DrawText(undo_zoom_text, button.x + (button.width - extent.x) / 2, button.y + (button.height - extent.y) / 2);
    }
}

void PlotControl::on_size(wxSizeEvent& event)
{
    cached.reset();
    redraw();
    event.Skip();
}

void PlotControl::on_left_down(wxMouseEvent& event)
{
    const Plot::Rect plot{plot_area.x, plot_area.y, plot_area.width, plot_area.height};
    // Capture keeps motion and release events coming when the pointer leaves the window. It is
    // taken only if the zoom accepts the press.
    if (zoom.press({event.GetX(), event.GetY()}, !points.empty(), plot) && !HasCapture())
        CaptureMouse();
}

void PlotControl::on_motion(wxMouseEvent& event)
{
    const Plot::Rect plot{plot_area.x, plot_area.y, plot_area.width, plot_area.height};
    // The rectangle is not part of the bitmap, so moving it needs no new rendering.
    if (zoom.motion({event.GetX(), event.GetY()}, plot))
        Refresh(false);
}

void PlotControl::on_left_up(wxMouseEvent& event)
{
    const Plot::Rect plot{plot_area.x, plot_area.y, plot_area.width, plot_area.height};
    const wxRect button = undo_button_rect();
    bool release_capture = false;
    const auto outcome = zoom.release({event.GetX(), event.GetY()}, current, plot, scales,
                                      {button.x, button.y, button.width, button.height}, release_capture);
    if (release_capture && HasCapture())
        ReleaseMouse();
    // A plain refresh changes only what on_paint adds on top. Zooming or undoing changes the range
    // shown, so the bitmap must be rendered again.
    if (outcome == Plot::Zoom::Release::refresh)
        Refresh(false);
    else if (outcome == Plot::Zoom::Release::zoomed || outcome == Plot::Zoom::Release::undone)
        redraw();
}

// wxWidgets expects a window that captures the mouse to handle this event. The capture is already
// gone, so there is no ReleaseMouse here.
void PlotControl::on_capture_lost(wxMouseCaptureLostEvent&)
{
    // Another window took the mouse: the drag ends without zooming.
    zoom.cancel();
    Refresh(false);
}
