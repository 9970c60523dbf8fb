// Shows a diagnosis plot series on a PlotControl: its bands, its points
// and, when the series fixes one, its y range.
#pragma once

#include "apps/tunevo/devices/plot_control.h"
#include "apps/tunevo/devices/vibrating_wire/core/diagnose_rules.h"

namespace Tev::VibratingWire {

// Replaces what the plot shows with the series and redraws it.
void show_plot_series(PlotControl& plot, const PlotSeries& series);

} // namespace Tev::VibratingWire
