// PlotControl: a small self-drawn x-y line chart of one series of points,
// with coloured vertical bands behind the line, grid lines at rounded steps
// with their values, a title and two axis captions, and rubber-band zooming
// with an "Undo Zoom" button. The chart is drawn once into a cached image
// and only copied on paint; printouts call render_plot with their own
// device context. The arithmetic lives in devices/core/plot_rules.
#pragma once

#include "apps/tunevo/devices/core/plot_rules.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/dc.h>

#include <deque>
#include <list>
#include <memory>

class PlotControl : public wxControl {
public:
    struct Band {
        double first_x;
        double last_x;
        wxColour colour;
    };

    PlotControl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, const wxString& title,
                const wxString& x_caption, const wxString& y_caption);
    ~PlotControl() override;

    void add_point(double x, double y);
    void add_band(double first_x, double last_x, const wxColour& colour);
    // Points, bands and zoom levels go; the extents are cleared.
    void clear_plot();
    std::size_t get_point_count() const { return points.size(); }

    // The owner may set the extents after adding points (fixed y limits,
    // say) and then redraw.
    Tev::Tunevo::Plot::Extents& extents() { return current; }
    const Tev::Tunevo::Plot::Extents& extents() const { return current; }
    void redraw();
    // The x axis caption from now on (shown at the next redraw).
    void set_x_caption(const wxString& caption) { x_caption = caption; }
    const wxString& get_x_caption() const { return x_caption; }

    // Draws the chart into rect of dc; returns the rectangle the data took
    // and the pixels per unit in x and y.
    wxRect render_plot(wxDC& dc, const wxRect& rect, double& x_scale, double& y_scale);

    const Tev::Tunevo::Plot::Zoom& zoom_state() const { return zoom; }
    // Where the "Undo Zoom" button is while zoom levels are kept.
    wxRect undo_button_rect() const;
    wxRect plot_rect() const { return plot_area; }

protected:
    void DoThaw() override;
    bool AcceptsFocus() const override { return false; }

private:
    void on_paint(wxPaintEvent& event);
    void on_size(wxSizeEvent& event);
    void on_left_down(wxMouseEvent& event);
    void on_motion(wxMouseEvent& event);
    void on_left_up(wxMouseEvent& event);
    void on_capture_lost(wxMouseCaptureLostEvent& event);
    void redraw_unless_frozen();
    void draw_cached_image();

    wxString title;
    wxString x_caption;
    wxString y_caption;
    Tev::Tunevo::Plot::Extents current = Tev::Tunevo::Plot::Extents::cleared();
    std::deque<std::pair<double, double>> points;
    std::list<Band> bands;
    std::unique_ptr<wxBitmap> cached;
    wxRect plot_area;
    Tev::Tunevo::Plot::Scales scales;
    Tev::Tunevo::Plot::Zoom zoom;
};
