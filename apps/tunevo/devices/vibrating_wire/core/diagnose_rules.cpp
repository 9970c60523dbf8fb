#include "apps/tunevo/devices/vibrating_wire/core/diagnose_rules.h"

#include "foundation/number_format.h"
#include "foundation/zir_date.h"

#include <limits>
#include <locale>
#include <sstream>

namespace Tev::VibratingWire {

PlotSeries spectrum_series(const spectrum_type& spectrum)
{
    PlotSeries series;
    const uint4 lines = spectrum.stored_count();
    if (lines == 0 || !(spectrum.sample_rate > 0))
        return series;
    const float step = spectrum.sample_rate / float(2 * lines);
    series.bands.emplace_back(0.0, double(spectrum.sweep_begin));
    series.bands.emplace_back(double(spectrum.sweep_end), double(float(lines) * step));
    series.points.reserve(lines);
    for (uint4 i = 0; i < lines; ++i)
        series.points.emplace_back(double(float(i) * step), double(spectrum.amplitudes[i]));
    series.y_range = std::make_pair(-0.5, double(spectrum.peak_amplitude) + 0.5);
    return series;
}

PlotSeries time_series_series(const time_series_type& record, bool shifted)
{
    PlotSeries series;
    const uint4 samples = record.stored_count();
    if (samples == 0 || !(record.sample_rate > 0))
        return series;
    series.points.reserve(samples);
    for (uint4 i = 0; i < samples; ++i) {
        const double value =
            shifted ? record.volts(i) : double(record.samples[i]) * double(record.volts_per_count);
        series.points.emplace_back(double(i) / double(record.sample_rate), value);
    }
    return series;
}

std::array<std::string, 6> result_texts(const header_type& header)
{
    const float values[6] = {header.peak_frequency, header.peak_amplitude, header.signal_to_noise,
                             header.noise_frequency, header.decay_ratio, header.thermistor};
    std::array<std::string, 6> texts;
    for (std::size_t i = 0; i < 6; ++i) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        float_to_stream(out, values[i], 7);
        texts[i] = out.str();
    }
    return texts;
}

std::string spectrum_program_path(const std::string& setting, const std::string& program_dir)
{
    if (!setting.empty())
        return setting;
    std::string path = program_dir;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + spectrum_program_name;
}

std::string quote_argument(const std::string& argument)
{
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // 2n + 1 backslashes give n and a literal quote.
            quoted.append(2 * backslashes + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    // Before the closing quote, 2n give n.
    quoted.append(2 * backslashes, '\\');
    return quoted + '"';
}

uint4 seconds_since_1990(const ZirDate& date)
{
    const int8 seconds = date.get_count() / ZirDate::nsec_per_sec;
    if (seconds <= 0)
        return 0;
    if (seconds > int8(std::numeric_limits<uint4>::max()))
        return std::numeric_limits<uint4>::max();
    return uint4(seconds);
}

} // namespace Tev::VibratingWire
