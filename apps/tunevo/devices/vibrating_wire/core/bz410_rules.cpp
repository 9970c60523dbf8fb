#include "apps/tunevo/devices/vibrating_wire/core/bz410_rules.h"

#include "foundation/zir_date.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace Tev::VibratingWire {

namespace {

const LocalStringLoader::EnglishRow bz410_table[] = {
    {1, "Send OS", nullptr},
    {2, "Channel:", nullptr},
    {3, "MUX Channel:", nullptr},
    {4, "&Poll", nullptr},
    {5, "Troubleshoot", nullptr},
    {6, "Time Series", nullptr},
    {7, "seconds", nullptr},
    {8, "mVolts", nullptr},
    {9, "Spectrum", nullptr},
    {10, "Hz", nullptr},
    {11, "mVolts RMS", nullptr},
    {12, "Peak Frequency:", nullptr},
    {13, "Peak Amplitude:", nullptr},
    {14, "Signal-to-Noise Ratio:", nullptr},
    {15, "Noise Frequency:", nullptr},
    {16, "Decay Ratio:", nullptr},
    {17, "Excitation:", nullptr},
    {18, "5 Volts Peak to Peak", nullptr},
    {19, "12 Volts Peak to Peak", nullptr},
    {20, "Begin Frequency:", nullptr},
    {21, "End Frequency:", nullptr},
    {22, "&Options", nullptr},
    {23, "Poll Time Series Data", nullptr},
    {24, "&Save Last Results", nullptr},
    {25, "Choose a Time Series Output File", nullptr},
    {26, "BZ4xx Diagnostics", nullptr},
    {28, "The BZ4xx is currently too busy to make a measurement.  Please try again later", nullptr},
    {29, "Deployment", nullptr},
    {30, "<p>Click on this button to save the setting changes to the device.</p>", nullptr},
    {31, "<p>Click this button to cancel setting changes and to end the device session.</p>", nullptr},
    {32, "Fac&tory Defaults", nullptr},
    {33, "<p>Click this button to revert setting values to their factory defaults.</p>", nullptr},
    {34, "&Read File", nullptr},
    {35, "<p>Click this button to read setting values from a previously stored file.</p>", nullptr},
    {36, "&Summary", nullptr},
    {37, "<p>Click this button to view a summary of the current device settings and/or print that summary", nullptr},
    {38, "Communications", nullptr},
    {39, "Station Name:", nullptr},
    {40, "OS Version:", nullptr},
    {41, "Protocol:", nullptr},
    {42, "Pelgram Address:", nullptr},
    {43, "RS232 Baud Rate:", nullptr},
    {44, "Hop Sequence:", nullptr},
    {45, "Net Address:", nullptr},
    {46, "Radio Address:", nullptr},
    {47, "Power Mode:", nullptr},
    {48, "Retry Level:", nullptr},
    {49, "SDI-12 Address:", nullptr},
    {50, "Channel 1", nullptr},
    {51, "Channel 2", nullptr},
    {52, "Multiplexer Type:", nullptr},
    {53, "Measurements", nullptr},
    {54, "Please wait while settings are loaded from the device.", nullptr},
    {55, "Failed to save settings to the BZ410 Series device", nullptr},
    {56, "Setting changes were cancelled and the session ended.", nullptr},
    {57, "The settings have been saved in the BZ410 series device", nullptr},
    {58, "Choose a summary file", nullptr},
    {59, "BZ410 Series Settings", nullptr},
    {60, "Settings Application Error", nullptr},
    {61, "Off Line Analysis", nullptr},
    {62, "Choose a BIN file", nullptr},
    {63,
     "Measurement made on %1%\nPeak Frequency: %2$.7g Hz\nPeak Amplitude: %3$.3g mVolts RMS\n"
     "Signal to Noise Ratio: %4$.3g\nNoise Frequency: %5$.7g Hz\nSignal Decay Ratio: %6$.3g\n"
     "Excitation: %7% Volts\nFrequency Sweep: %8% - %9% Hz\nThermistor: %10% Ohms",
     nullptr},
    {64,
     "File Name: %10%\nMeasurement made on %1%\nPeak Frequency: %2$.7g Hz\nPeak Amplitude: %3$.3g mVolts RMS\n"
     "Signal to Noise Ratio: %4$.3g\nNoise Frequency: %5$.7g Hz\nSignal Decay Ratio: %6$.3g\n"
     "Excitation: %7% Volts\nFrequency Sweep: %8% - %9% Hz\nThermistor: %11% Ohms",
     nullptr},
    {65, "E&xport", nullptr},
    {66, "Choose a file to export", nullptr},
    {67, "Measurement Options", nullptr},
    {68, "Thermistor: ", nullptr},
    {bz410_poll_waiting, "Waiting for the measurement to finish...", nullptr},
    {bz410_poll_timed_out, "The BZ4xx did not finish the measurement in time.  Please try again later.", nullptr},
    {bz410_program_failed, "The spectrum program did not finish in time; no spectrum was computed.", nullptr},
    {bz410_spectrum_unreadable, "The spectrum program wrote no readable spectrum.", nullptr},
    {bz410_series_unreadable, "The file could not be read as a time series: %1%", nullptr},
    {bz410_export_failed, "The results could not be exported to %1%.", nullptr},
    {bz410_save_failed, "The results could not be saved to %1%.", nullptr},
    {bz410_program_not_started, "The spectrum program %1% could not be started.", nullptr},
    {0, nullptr, nullptr},
};

constexpr SettingNumberRow make_row(uint1 major, uint1 number) { return {major, number, uint2(number - 1)}; }

template <std::size_t... I>
constexpr auto make_rows(std::index_sequence<I...>)
{
    return std::array<SettingNumberRow, 2 * sizeof...(I)>{make_row(0, uint1(I + 1))..., make_row(1, uint1(I + 1))...};
}

constexpr auto setting_rows = make_rows(std::make_index_sequence<25>{});

constexpr uint4 communications = 38;
constexpr uint4 measurements = 53;

const DeploymentControl controls[] = {
    {id_station_name, 39, communications, 0, ControlKind::text, 3, Conversion::formatted, 0, 0},
    {id_os_version, 40, communications, 0, ControlKind::read_only_text, 1, Conversion::shown_only, 0, 0},
    {id_protocol, 41, communications, 0, ControlKind::choice, 6, Conversion::text, 0, 0},
    {id_pelgram_address, 42, communications, 0, ControlKind::spin, 4, Conversion::uint2, 1, 4094},
    {id_baud_rate, 43, communications, 0, ControlKind::choice, 14, Conversion::int4, 0, 0},
    {id_radio_setting, 0, 0, 0, ControlKind::none, radio_setting_panel_number, Conversion::none, 0, 0},
    {id_hop_sequence, 44, communications, 0, ControlKind::spin, 9, Conversion::uint2, 0, 6},
    {id_net_address, 45, communications, 0, ControlKind::spin, 7, Conversion::uint2, 0, 63},
    {id_radio_address, 46, communications, 0, ControlKind::spin, 8, Conversion::uint2, 0, 1023},
    {id_power_mode, 47, communications, 0, ControlKind::choice, 11, Conversion::uint1, 0, 0},
    {id_retry_level, 48, communications, 0, ControlKind::choice, 12, Conversion::uint1, 0, 0},
    {id_sdi12_address, 49, measurements, 0, ControlKind::choice, 18, Conversion::int2, 0, 0},
    {id_mux_type, 52, measurements, 0, ControlKind::choice, 25, Conversion::uint1, 0, 0},
    {id_ch1_begin, 20, measurements, 50, ControlKind::spin, 19, Conversion::uint2, 100, 6500},
    {id_ch1_end, 21, measurements, 50, ControlKind::spin, 20, Conversion::uint2, 100, 6500},
    {id_ch1_excitation, 17, measurements, 50, ControlKind::choice, 21, Conversion::uint1, 0, 0},
    {id_ch2_begin, 20, measurements, 51, ControlKind::spin, 22, Conversion::uint2, 100, 6500},
    {id_ch2_end, 21, measurements, 51, ControlKind::spin, 23, Conversion::uint2, 100, 6500},
    {id_ch2_excitation, 17, measurements, 51, ControlKind::choice, 24, Conversion::uint1, 0, 0},
};

void put_uint4(std::span<uint1> data, std::size_t offset, uint4 value)
{
    for (std::size_t i = 0; i < 4; ++i)
        data[offset + i] = uint1(value >> (8 * (3 - i)));
}

uint4 get_uint4(std::span<const uint1> data, std::size_t offset)
{
    uint4 value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | data[offset + i];
    return value;
}

} // namespace

const LocalStringLoader& bz410_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", bz410_model_name, bz410_table);
    return *section;
}

std::span<const SettingNumberRow> bz410_setting_numbers() { return setting_rows; }

std::optional<uint2> lookup_setting(std::span<const SettingNumberRow> table, uint4 major, uint4 panel_number)
{
    for (const SettingNumberRow& row : table)
        if (row.major == major && row.panel_number == panel_number)
            return row.identifier;
    return std::nullopt;
}

std::span<const DeploymentControl> bz410_deployment_controls() { return controls; }

const DeploymentControl* find_deployment_control(uint4 control_id)
{
    for (const DeploymentControl& control : controls)
        if (control.control_id == control_id && control.kind != ControlKind::none)
            return &control;
    return nullptr;
}

RadioControlState radio_control_state(const std::string& radio_setting_text, std::optional<int> protocol)
{
    RadioControlState state;
    state.radio_enabled = radio_setting_text != "0";
    state.radio_address_enabled = state.radio_enabled;
    if (protocol == protocol_without_radio_address) {
        state.radio_address_enabled = false;
        state.net_address_max = 3;
    }
    return state;
}

bool is_radio_control(uint4 control_id)
{
    switch (control_id) {
    case id_hop_sequence:
    case id_net_address:
    case id_radio_address:
    case id_protocol:
    case id_retry_level:
    case id_power_mode:
        return true;
    default:
        return false;
    }
}

std::string start_element_text(uint4 channel, uint4 mux_channel)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u%02u", channel, mux_channel);
    return text;
}

bool patch_spectrum_time(std::span<uint1> data, uint4 seconds)
{
    if (data.size() < 8)
        return false;
    put_uint4(data, 4, seconds);
    return true;
}

bool patch_time_series_time(std::span<uint1> data, uint4 seconds)
{
    if (data.size() < 8)
        return false;
    const uint4 length = uint4(data.size());
    const uint4 word = get_uint4(data, 0);
    if ((word & 0xFFFF) == (length & 0xFFFF) || word == fixed_header_word) {
        put_uint4(data, 4, seconds);
        return true;
    }
    if (data.size() >= 10 && (get_uint4(data, 2) & 0xFFFF) == ((length - 2) & 0xFFFF)) {
        put_uint4(data, 6, seconds);
        return true;
    }
    return false;
}

const DiagnosticLabels& bz410_diagnostic_labels()
{
    static const DiagnosticLabels labels = [] {
        DiagnosticLabels result = default_diagnostic_labels();
        result.figures[3] = "\"Channel & Mux:\"";
        return result;
    }();
    return labels;
}

void write_bz410_export(std::ostream& out, const time_series_type& series, const spectrum_type& spectrum)
{
    write_vw_export(out, series, spectrum, bz410_diagnostic_labels());
}

std::string measurement_time_text(uint4 seconds_since_1990)
{
    StrAsc text;
    ZirDate(int8(seconds_since_1990) * ZirDate::nsec_per_sec).format(text, "%#c");
    return text.c_str();
}

std::string printout_text(const spectrum_type& spectrum, const std::string& time_text, const std::string& file_name)
{
    return printout_text(bz410_strings(), file_name.empty() ? 63 : 64, spectrum, time_text, file_name);
}

std::string printout_text(const LocalStringLoader& section, uint4 text, const spectrum_type& spectrum,
                          const std::string& time_text, const std::string& file_name)
{
    const bool with_name = !file_name.empty();
    boost::format format(section.get_string(text).c_str());
    format.exceptions(boost::io::no_error_bits);
    format % time_text % spectrum.peak_frequency % spectrum.peak_amplitude % spectrum.signal_to_noise
        % spectrum.noise_frequency % spectrum.decay_ratio % (spectrum.excitation != 0 ? 12 : 5) % spectrum.sweep_begin
        % spectrum.sweep_end;
    if (with_name)
        format % file_name;
    format % spectrum.thermistor;
    return format.str();
}

int fit_font(int start, const std::function<bool(int points)>& fits, int floor)
{
    int size = std::max(start, floor);
    while (size > floor && !fits(size))
        size = std::max(floor, size - size / 4);
    return size;
}

} // namespace Tev::VibratingWire
