// The diagnostics page's arithmetic and texts: the plots' points, bands and
// ranges, the six values, the spectrum program's place, the argument text
// that must come back whole through the Windows splitting rules, and the
// measurement time.
#include "apps/tunevo/devices/vibrating_wire/core/diagnose_rules.h"

#include "foundation/zir_date.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Tev;
using namespace Tev::VibratingWire;

TEST(DiagnoseRules, TheSpectrumRunsAtItsLineSpacingWithTheSweepOutsideShaded)
{
    spectrum_type spectrum;
    spectrum.count = 4;
    spectrum.sample_rate = 8000;
    spectrum.sweep_begin = 400;
    spectrum.sweep_end = 2500;
    spectrum.peak_amplitude = 3.25f;
    spectrum.amplitudes = {};
    spectrum.amplitudes[0] = 0.5f;
    spectrum.amplitudes[3] = 3.25f;
    const PlotSeries series = spectrum_series(spectrum);
    ASSERT_EQ(series.points.size(), 4u);
    EXPECT_DOUBLE_EQ(series.points[1].first, 1000.0);
    EXPECT_DOUBLE_EQ(series.points[3].first, 3000.0);
    EXPECT_DOUBLE_EQ(series.points[3].second, 3.25);
    ASSERT_EQ(series.bands.size(), 2u);
    EXPECT_EQ(series.bands[0], std::make_pair(0.0, 400.0));
    // The upper band ends at half the sample rate, 8000 / 2 = 4000, not at the last point at 3000.
    EXPECT_EQ(series.bands[1], std::make_pair(2500.0, 4000.0));
    ASSERT_TRUE(series.y_range);
    // The peak of 3.25 gets 0.5 of room above it, and the range starts 0.5 below zero.
    EXPECT_EQ(*series.y_range, std::make_pair(-0.5, 3.75));
}

TEST(DiagnoseRules, RecordsWithoutDataOrRateGiveEmptyPlots)
{
    // NaN needs its own case: it compares false with every number, so a test for "rate <= 0" alone
    // would let it through to the division.
    const struct {
        uint4 count;
        float rate;
    } cases[] = {{0, 8000}, {5, 0}, {5, -1}, {5, std::numeric_limits<float>::quiet_NaN()}};
    for (const auto& c : cases) {
        spectrum_type spectrum;
        spectrum.count = c.count;
        spectrum.sample_rate = c.rate;
        time_series_type series;
        series.count = c.count;
        series.sample_rate = c.rate;
        EXPECT_TRUE(spectrum_series(spectrum).points.empty()) << c.count << " " << c.rate;
        EXPECT_TRUE(spectrum_series(spectrum).bands.empty());
        EXPECT_TRUE(time_series_series(series).points.empty());
    }
}

TEST(DiagnoseRules, TimeSeriesValuesAreTheTopBitsTimesTheScaleUnlessRaw)
{
    time_series_type series;
    series.count = 5000; // beyond the samples kept
    series.sample_rate = 4;
    series.volts_per_count = 0.5f;
    // 0x200 is 512. Dropping the low 8 bits leaves 2, and 2 * 0.5 volts gives 1.0; the negative
    // sample must keep its sign and give -1.0.
    series.samples[0] = 0x200;
    series.samples[1] = -0x200;
    const PlotSeries shifted = time_series_series(series);
    ASSERT_EQ(shifted.points.size(), std::size_t(max_samples));
    EXPECT_EQ(shifted.points[0], std::make_pair(0.0, 1.0));
    EXPECT_EQ(shifted.points[1], std::make_pair(0.25, -1.0));
    // Unlike the spectrum, the time series sets no vertical range of its own.
    EXPECT_FALSE(shifted.y_range);
    // Raw leaves the low 8 bits in and still applies the scale: 512 * 0.5 = 256.
    const PlotSeries raw = time_series_series(series, false);
    EXPECT_EQ(raw.points[0].second, 256.0);
}

TEST(DiagnoseRules, TheSixValuesHaveSevenDigitsAndNamesForTheSpecials)
{
    header_type header;
    // Seven significant digits round 1234.5678 to 1234.568, while 0.25 below gets no trailing
    // zeros.
    header.peak_frequency = 1234.5678f;
    header.peak_amplitude = 0.25f;
    header.signal_to_noise = std::numeric_limits<float>::infinity();
    header.noise_frequency = -std::numeric_limits<float>::infinity();
    header.decay_ratio = std::numeric_limits<float>::quiet_NaN();
    header.thermistor = 3000;
    const auto texts = result_texts(header);
    EXPECT_EQ(texts[0], "1234.568");
    EXPECT_EQ(texts[1], "0.25");
    EXPECT_EQ(texts[2], "INF");
    EXPECT_EQ(texts[3], "-INF");
    EXPECT_EQ(texts[4], "NAN");
    EXPECT_EQ(texts[5], "3000");
}

TEST(DiagnoseRules, TheProgramIsBesideTunevoUnlessTheSettingNamesOne)
{
    EXPECT_EQ(spectrum_program_path("", "/opt/tunevo"), "/opt/tunevo/bz4xx_tunevo");
    // A folder that already ends in a slash must not get a second one.
    EXPECT_EQ(spectrum_program_path("", "/opt/tunevo/"), "/opt/tunevo/bz4xx_tunevo");
    EXPECT_EQ(spectrum_program_path("/usr/bin/spectra", "/opt/tunevo"), "/usr/bin/spectra");
}

TEST(DiagnoseRules, AQuotedArgumentComesBackWholeThroughTheSplitting)
{
    // The hard cases are backslashes before a quote or at the end, where an undoubled one would
    // escape the closing quote, and the empty text, which vanishes unless it is quoted.
    const char* cases[] = {
        "/data/run 1.bin", "", "plain", "with \"quotes\" inside", "C:\\data\\", "trail\\\\", "a\\\"b",
        "tab\there", "\"", "\\",
    };
    for (const char* path : cases) {
        // The second argument shows whether the first one closed properly: a quote left open would
        // swallow it, and the count would not be 2.
        const std::string parameters = quote_argument(path) + " " + quote_argument("/tmp/out");
        const auto arguments = Platform::split_command_line(parameters);
        ASSERT_EQ(arguments.size(), 2u) << parameters;
        EXPECT_EQ(arguments[0], path) << parameters;
        EXPECT_EQ(arguments[1], "/tmp/out");
    }
}

TEST(DiagnoseRules, TheMeasurementTimeIsWholeSecondsSince1990)
{
    // The 999 nanoseconds are cut off, not rounded.
    EXPECT_EQ(seconds_since_1990(ZirDate(int8(86400) * ZirDate::nsec_per_sec + 999)), 86400u);
    EXPECT_EQ(seconds_since_1990(ZirDate(-5)), 0u);
    // The largest date is about 9.2 thousand million seconds, more than 32 bits hold, so the
    // result stops at the largest uint4 and must not wrap.
    EXPECT_EQ(seconds_since_1990(ZirDate(std::numeric_limits<int8>::max())), std::numeric_limits<uint4>::max());
}
