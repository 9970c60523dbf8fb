// The interface's rules as tables: setting numbers, enable rules, the start
// element, the time patch against both readers, the export against a file
// written by an independent Python script, the printout text and the font.
#include "apps/tunevo/devices/vibrating_wire/core/bz410_rules.h"

#include "foundation/exceptions.h"
#include "foundation/zir_date.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::VibratingWire;

namespace {

namespace fs = std::filesystem;

Packet message(const std::vector<uint1>& data) { return Packet(data.data(), uint4(data.size()), 0, true); }

std::vector<uint1> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// Writes value with its most significant byte first, the order the readers expect: 0x45FA0000
// becomes 45 FA 00 00. The four bytes from at must already exist, as the indexing is unchecked.
void put32(std::vector<uint1>& data, std::size_t at, uint4 value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = uint1(value >> (8 * (3 - i)));
}

// A time series of n samples whose header word is its length.
std::vector<uint1> series_file(uint4 samples, uint4 measured = 7)
{
    std::vector<uint1> data(header_size + 4 * samples);
    // The length sits in the low bits under a non-zero top byte, so a length test that compared
    // the whole word would not match. The two stay apart as long as the length fits in 24 bits.
    put32(data, 0, 0xAB000000u | uint4(data.size()));
    // The default of 7 differs from the times the tests patch in, so a patch that wrote nothing
    // would show.
    put32(data, 4, measured);
    put32(data, 8, samples);
    put32(data, 12, 0x45FA0000); // 8000.0f
    return data;
}

} // namespace

// The rows take both ends of the valid range, 1 and 25, and the numbers just outside it. Number 0
// matters most: one less than it would wrap to a large unsigned identifier instead of giving no
// setting.
TEST(Bz410Rules, PanelNumbersResolveToOneLessForMajorsZeroAndOneOnly)
{
    const struct {
        uint4 major, number;
        std::optional<uint2> identifier;
    } cases[] = {
        {0, 1, 0}, {0, 3, 2}, {0, 25, 24}, {1, 5, 4}, {1, 14, 13}, {1, 25, 24},
        {2, 3, std::nullopt}, {7, 1, std::nullopt}, {0, 0, std::nullopt}, {1, 26, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lookup_setting(bz410_setting_numbers(), c.major, c.number), c.identifier)
            << c.major << "/" << c.number;
}

TEST(Bz410Rules, TheControlsBindTheirSettingIdentifiers)
{
    const struct {
        uint4 control;
        uint2 identifier;
        Conversion conversion;
    } cases[] = {
        {id_station_name, 2, Conversion::formatted}, {id_os_version, 0, Conversion::shown_only},
        {id_protocol, 5, Conversion::text},           {id_pelgram_address, 3, Conversion::uint2},
        {id_baud_rate, 13, Conversion::int4},         {id_hop_sequence, 8, Conversion::uint2},
        {id_net_address, 6, Conversion::uint2},       {id_radio_address, 7, Conversion::uint2},
        {id_power_mode, 10, Conversion::uint1},       {id_retry_level, 11, Conversion::uint1},
        {id_sdi12_address, 17, Conversion::int2},     {id_mux_type, 24, Conversion::uint1},
        {id_ch1_begin, 18, Conversion::uint2},        {id_ch1_end, 19, Conversion::uint2},
        {id_ch1_excitation, 20, Conversion::uint1},   {id_ch2_begin, 21, Conversion::uint2},
        {id_ch2_end, 22, Conversion::uint2},          {id_ch2_excitation, 23, Conversion::uint1},
    };
    for (const auto& c : cases) {
        const DeploymentControl* control = find_deployment_control(c.control);
        // Stops the test when a control is missing, because the next lines dereference the
        // pointer.
        ASSERT_NE(control, nullptr) << c.control;
        EXPECT_EQ(lookup_setting(bz410_setting_numbers(), 1, control->panel_number), c.identifier) << c.control;
        EXPECT_EQ(control->conversion, c.conversion) << c.control;
    }
    // The radio setting is bound without a control: 19 settings in all.
    EXPECT_EQ(bz410_deployment_controls().size(), 19u);
    // An id without a binding gives null, so callers have to check before they use the result.
    EXPECT_EQ(find_deployment_control(0), nullptr);
    EXPECT_EQ(find_deployment_control(6018), nullptr);
}

// Radio setting "0" turns the radio controls off whatever the protocol. Protocol 2 caps the net
// address at 3 and disables the radio address even with the radio on; the other protocols listed
// leave 63. The last two rows pin the fallbacks: a missing protocol and an empty radio setting
// both count as enabled.
TEST(Bz410Rules, RadioSettingAndProtocolDecideTheRadioControls)
{
    const struct {
        const char* radio;
        std::optional<int> protocol;
        bool radio_enabled, address_enabled;
        int net_max;
    } cases[] = {
        {"0", 1, false, false, 63},
        {"0", 2, false, false, 3},
        {"1", 2, true, false, 3},
        {"1", 1, true, true, 63},
        {"3", std::nullopt, true, true, 63},
        {"", 0, true, true, 63},
    };
    for (const auto& c : cases) {
        const RadioControlState state = radio_control_state(c.radio, c.protocol);
        EXPECT_EQ(state.radio_enabled, c.radio_enabled) << c.radio;
        EXPECT_EQ(state.radio_address_enabled, c.address_enabled) << c.radio;
        EXPECT_EQ(state.net_address_max, c.net_max) << c.radio;
    }
    // Counts over the whole binding table, so a control added to or dropped from the radio group
    // shows here even if no row above names it.
    int radio_controls = 0;
    for (const DeploymentControl& control : bz410_deployment_controls())
        radio_controls += is_radio_control(control.control_id) ? 1 : 0;
    EXPECT_EQ(radio_controls, 6);
}

// Two digits are a minimum, not a limit: mux 5 is padded to "05", while 123 keeps all three and
// gives "1123". Computing channel * 100 + mux would give 223 there.
TEST(Bz410Rules, StartElementIsChannelThenTwoDigitMux)
{
    const struct {
        uint4 channel, mux;
        const char* text;
    } cases[] = {{1, 5, "105"}, {2, 1, "201"}, {1, 123, "1123"}, {2, 10, "210"}, {1, 255, "1255"}};
    for (const auto& c : cases)
        EXPECT_EQ(start_element_text(c.channel, c.mux), c.text);
}

TEST(Bz410Rules, MeasurementTimeLandsWhereEachReaderFindsIt)
{
    // Four different bytes, so a time written in the wrong byte order cannot read back equal.
    const uint4 seconds = 0x3A2B1C0D;
    {
        std::vector<uint1> plain = series_file(3);
        ASSERT_TRUE(patch_time_series_time(plain, seconds));
        time_series_type record;
        Packet packet = message(plain);
        read_vw_time_series(record, packet);
        EXPECT_EQ(record.measured, seconds);
        EXPECT_EQ(record.count, 3u);
    }
    {
        std::vector<uint1> prefixed = series_file(3);
        // Two extra bytes push the header along, so the time belongs at offset 6 instead of 4.
        // Reading count back as 3 shows that the patch did not land on a neighbouring field.
        prefixed.insert(prefixed.begin(), {0x5A, 0xA5});
        // The header word now counts the file less its prefix.
        ASSERT_TRUE(patch_time_series_time(prefixed, seconds));
        time_series_type record;
        Packet packet = message(prefixed);
        read_vw_time_series(record, packet);
        EXPECT_EQ(record.measured, seconds);
        EXPECT_EQ(record.count, 3u);
    }
    {
        // The length word at offset 0 stays zero here: unlike the time series, a spectrum is
        // patched without its length being checked.
        std::vector<uint1> spectrum(header_size + 8, 0);
        put32(spectrum, 8, 2);
        ASSERT_TRUE(patch_spectrum_time(spectrum, seconds));
        spectrum_type record;
        Packet packet = message(spectrum);
        read_vw_spectrum(record, packet);
        EXPECT_EQ(record.measured, seconds);
    }
}

TEST(Bz410Rules, PartlyArrivedOrShortFilesAreNotPatched)
{
    std::vector<uint1> whole = series_file(4);
    // The header still announces the full length while only 30 bytes are there, which is how a
    // file looks during its transfer. The patch must refuse it and leave the bytes as they were.
    std::vector<uint1> part(whole.begin(), whole.begin() + 30);
    const std::vector<uint1> before = part;
    EXPECT_FALSE(patch_time_series_time(part, 1));
    EXPECT_EQ(part, before);
    // The time fills bytes 4 to 7, so these sizes are all too short to hold it; the 0xEE filling
    // reveals a stray write.
    for (std::size_t size : {0u, 1u, 7u}) {
        std::vector<uint1> data(size, 0xEE);
        EXPECT_FALSE(patch_time_series_time(data, 1)) << size;
        EXPECT_FALSE(patch_spectrum_time(data, 1)) << size;
        EXPECT_EQ(data, std::vector<uint1>(size, 0xEE));
    }
    // Eight bytes are the least that hold the time, so this is the boundary where patching a
    // spectrum begins to succeed.
    std::vector<uint1> eight(8, 0);
    EXPECT_TRUE(patch_spectrum_time(eight, 0x01020304));
    EXPECT_EQ(eight, (std::vector<uint1>{0, 0, 0, 0, 1, 2, 3, 4}));
}

TEST(Bz410Rules, ExportMatchesThePythonWrittenFile)
{
    Testing::TempDir folder;
    const fs::path script = fs::path(__FILE__).parent_path() / "peers" / "make_bz410_export.py";
    auto result = Testing::run_process({Testing::python_program(), script.string(), folder.str()});
    // A failed script would leave no files to compare, so the test stops here and shows the
    // script's error output.
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::vector<uint1> spectrum_bytes = bytes_of(Testing::read_file(folder / "spectrum.bin"));
    std::vector<uint1> series_bytes = bytes_of(Testing::read_file(folder / "series.bin"));
    spectrum_type spectrum;
    time_series_type series;
    Packet spectrum_packet = message(spectrum_bytes);
    Packet series_packet = message(series_bytes);
    read_vw_spectrum(spectrum, spectrum_packet);
    read_vw_time_series(series, series_packet);
    // Makes sure the input really holds an infinite peak; otherwise the "INF" check below would
    // not exercise that case.
    ASSERT_TRUE(std::isinf(spectrum.peak_frequency));

    std::ostringstream out;
    write_bz410_export(out, series, spectrum);
    const std::string expected = Testing::read_file(folder / "export.txt");
    EXPECT_EQ(out.str(), expected);
    // 9 rows, the header's included, then one of five tabs.
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // An assertion rather than an expectation, since lines[3], lines[4] and back() are used next.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.back(), "\t\t\t\t\t");
    EXPECT_NE(lines[3].find("\"Channel & Mux:\"\t105"), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find("\"Frequency:\"\t\"INF\""), std::string::npos) << lines[4];
    // Rows must end in a bare line feed; the string stream translates nothing, so a carriage
    // return could only come from the export itself.
    EXPECT_EQ(out.str().find('\r'), std::string::npos);
}

// The values are chosen to show the rounding: seven significant digits turn 1234.5678 into
// 1234.568, and three turn 0.123456 into 0.123 and 42.125 into 42.1. Excitation is a code, not a
// voltage: 1 prints as 12 volts and 0 as 5. An empty file name drops the first line altogether.
TEST(Bz410Rules, PrintoutTextFillsBothForms)
{
    spectrum_type spectrum;
    spectrum.peak_frequency = 1234.5678f;
    spectrum.peak_amplitude = 0.123456f;
    spectrum.signal_to_noise = 42.125f;
    spectrum.noise_frequency = 60.0f;
    spectrum.decay_ratio = 0.875f;
    spectrum.excitation = 1;
    spectrum.sweep_begin = 400;
    spectrum.sweep_end = 6000;
    spectrum.thermistor = 5000.25f;
    const std::string body = "Measurement made on THEN\nPeak Frequency: 1234.568 Hz\n"
                             "Peak Amplitude: 0.123 mVolts RMS\nSignal to Noise Ratio: 42.1\n"
                             "Noise Frequency: 60 Hz\nSignal Decay Ratio: 0.875\nExcitation: 12 Volts\n"
                             "Frequency Sweep: 400 - 6000 Hz\nThermistor: 5000.25 Ohms";
    EXPECT_EQ(printout_text(spectrum, "THEN", ""), body);
    EXPECT_EQ(printout_text(spectrum, "THEN", "C:/a b.bin"), "File Name: C:/a b.bin\n" + body);
    spectrum.excitation = 0;
    // Infinity prints as lower-case "inf" here, while the export writes "INF" in quotes.
    spectrum.peak_frequency = std::numeric_limits<float>::infinity();
    const std::string text = printout_text(spectrum, "x", "");
    EXPECT_NE(text.find("Excitation: 5 Volts"), std::string::npos) << text;
    EXPECT_NE(text.find("Peak Frequency: inf Hz"), std::string::npos) << text;
}

TEST(Bz410Rules, MeasurementTimeIsTheZirDateOfItsSeconds)
{
    // Month, day, hour, minute and second all differ, so swapped fields would change the text. The
    // expected text comes from ZirDate's own formatting, so the test does not depend on how the
    // platform words a date.
    StrAsc expected;
    ZirDate(2000, 1, 2, 3, 4, 5).format(expected, "%#c");
    // get_count is in nanoseconds while the function takes whole seconds, hence the division.
    const int8 seconds = ZirDate(2000, 1, 2, 3, 4, 5).get_count() / ZirDate::nsec_per_sec;
    EXPECT_EQ(measurement_time_text(uint4(seconds)), expected.c_str());
}

TEST(Bz410Rules, FontShrinksByAQuarterDownToAFloor)
{
    std::vector<int> tried;
    // Records each size offered and refuses it, which exposes the full sequence of attempts.
    auto never = [&](int size) {
        tried.push_back(size);
        return false;
    };
    EXPECT_EQ(fit_font(128, never), 4);
    // Each size is three quarters of the one before, rounded up: 54 gives 40.5, so 41, and 31
    // gives 23.25, so 24. After 5 comes the floor of 4, which is returned without being tried, so
    // the result may still not fit.
    EXPECT_EQ(tried, (std::vector<int>{128, 96, 72, 54, 41, 31, 24, 18, 14, 11, 9, 7, 6, 5}));
    // 128, 96, 72 and 54 are refused and 41 is the first size within 50, so the answer is the
    // first step that fits and not the largest possible size.
    EXPECT_EQ(fit_font(128, [](int size) { return size <= 50; }), 41);
    EXPECT_EQ(fit_font(128, [](int) { return true; }), 128);
    // A start below the floor is raised to it.
    EXPECT_EQ(fit_font(2, never), 4);
}

// Texts are compared exactly, so the ampersand in "E&xport" and the blank that ends "Thermistor: "
// are part of what must be kept.
TEST(Bz410Rules, TheSectionHoldsThePageTitles)
{
    const struct {
        uint4 id;
        const char* text;
    } cases[] = {{1, "Send OS"}, {5, "Troubleshoot"}, {29, "Deployment"}, {61, "Off Line Analysis"},
                 {65, "E&xport"}, {68, "Thermistor: "}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(bz410_text(c.id).c_str()), c.text);
}
