// What the vibrating-wire diagnostics page shows and starts, without the
// toolkit: the points and shaded bands of the two plots, the six derived
// values as text, the spectrum program's place and its argument text, and
// the measurement time in the files' unit.
#pragma once

#include "apps/tunevo/devices/core/vibrating_wire_files.h"

#include "foundation/int_types.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tev {
class ZirDate;
}

namespace Tev::VibratingWire {

struct PlotSeries {
    std::vector<std::pair<double, double>> points;
    // Bands shaded behind the line (first x, last x).
    std::vector<std::pair<double, double>> bands;
    // A fixed y range; none: the range follows the points.
    std::optional<std::pair<double, double>> y_range;
};

// The spectrum: point i at i times the line spacing, the frequencies outside
// the sweep shaded, y from -0.5 to the peak amplitude + 0.5. Nothing for a
// spectrum without lines or without a sampling rate.
PlotSeries spectrum_series(const spectrum_type& spectrum);
// The time series: sample i at i / sampling rate, its value in volts (the
// top 24 bits times the scale) or, with shifted false, the raw word times
// the scale. Nothing without samples or a sampling rate.
PlotSeries time_series_series(const time_series_type& series, bool shifted = true);

// Peak frequency, peak amplitude, signal-to-noise ratio, noise frequency,
// decay ratio and thermistor, 7 significant digits each.
std::array<std::string, 6> result_texts(const header_type& header);

// The spectrum program, when the setting names none: beside Tunevo.
inline constexpr const char* spectrum_program_name = "bz4xx_tunevo";
std::string spectrum_program_path(const std::string& setting, const std::string& program_dir);
// One argument for a parameter text split by the Windows rules: quoted, with
// its quotes and the backslashes before them escaped, so any path comes
// back whole as one argument.
std::string quote_argument(const std::string& argument);

// Seconds since 1990 of a date (0 before it, the largest count after 2126).
uint4 seconds_since_1990(const ZirDate& date);

} // namespace Tev::VibratingWire
