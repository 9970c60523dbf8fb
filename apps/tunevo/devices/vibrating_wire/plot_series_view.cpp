/*
 * Refills a plot from a series while the control is frozen, so its emptied and half-filled states
 * are not painted, then thaws and redraws it; only a fixed y range overrides the extents.
 */
#include "apps/tunevo/devices/vibrating_wire/plot_series_view.h"

namespace Tev::VibratingWire {

void show_plot_series(PlotControl& plot, const PlotSeries& series)
{
    static const wxColour band_colour(211, 211, 211);
    plot.Freeze();
    plot.clear_plot();
    for (const auto& [first, last] : series.bands)
        plot.add_band(first, last, band_colour);
    for (const auto& [x, y] : series.points)
        plot.add_point(x, y);
    if (series.y_range) {
        plot.extents().min_y = series.y_range->first;
        plot.extents().max_y = series.y_range->second;
    }
    plot.Thaw();
    plot.redraw();
}

} // namespace Tev::VibratingWire
