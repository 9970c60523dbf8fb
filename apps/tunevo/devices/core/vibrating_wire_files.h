// The diagnostic measurements of vibrating-wire sensors: the time series of
// the sensor's raw response and the spectrum computed from it, each after a
// 52-byte header of the figures the device derived. They come as a
// time-series file, a spectrum file, or fixed-size records of a logger table;
// every number is big-endian. Readers never read outside the message: a cut
// header throws Stream::ReadException, cut sample data leave zeros.
#pragma once

#include "foundation/int_types.h"
#include "foundation/packet.h"

#include <array>
#include <ostream>
#include <string>

namespace Tev::VibratingWire {

inline constexpr uint4 header_size = 52;
inline constexpr uint4 max_samples = 4096;
inline constexpr uint4 max_lines = 2048;
// A time-series header word that is taken whatever the file's length.
inline constexpr uint4 fixed_header_word = 0x11000;
// One record of a logger table: the header, 4096 samples, 2048 amplitudes.
inline constexpr uint4 diagnostic_record_size = header_size + max_samples * 4 + max_lines * 4;

struct header_type {
    uint4 header_word = 0;
    uint4 measured = 0;          // seconds since 1990-01-01 00:00:00
    uint4 count = 0;             // samples of a time series, lines of a spectrum
    float sample_rate = 0;       // Hz
    float volts_per_count = 0;
    uint2 sweep_begin = 0;       // Hz
    uint2 sweep_end = 0;         // Hz
    uint2 excitation = 0;        // non-zero: 12 V, else 5 V
    uint2 channel = 0;
    float peak_frequency = 0;    // Hz
    float peak_amplitude = 0;    // mV RMS
    float signal_to_noise = 0;
    float noise_frequency = 0;   // Hz
    float decay_ratio = 0;
    float thermistor = 0;        // ohms
};

struct time_series_type : header_type {
    // The upper 24 bits of each are the measurement in counts.
    std::array<int4, max_samples> samples{};

    // The samples that the record holds (count, at most the array).
    uint4 stored_count() const { return count < max_samples ? count : max_samples; }
    double volts(uint4 i) const { return double(samples[i] >> 8) * volts_per_count; }
    double seconds(uint4 i) const { return i * (1.0 / sample_rate); }
};

struct spectrum_type : header_type {
    std::array<float, max_lines> amplitudes{};

    uint4 stored_count() const { return count < max_lines ? count : max_lines; }
    // Line i lies at i times the spacing, taken in single precision.
    double frequency(uint4 i) const;
};

// From a time-series file, with or without the 2-byte prefix that some
// devices put in front. A header word that fits neither layout throws
// MsgExcept "time series header does not verify".
void read_vw_time_series(time_series_type& record, Packet& message);
void read_vw_spectrum(spectrum_type& record, Packet& message);
// One table record from the message's read position on, so successive
// calls read successive records. Reading past the end throws.
void read_vw_record(time_series_type& series, spectrum_type& spectrum, Packet& message);

// The header cells of the export's four data columns and the labels of the
// derived figures (begin and end frequency, excitation, channel, frequency,
// peak amplitude, signal to noise, noise frequency, decay), each written as
// it stands; the pages of other device families label them their own way.
struct DiagnosticLabels {
    std::array<std::string, 4> headers;
    std::array<std::string, 9> figures;
};
const DiagnosticLabels& default_diagnostic_labels();

// The tab-separated export of one measurement: frequency and amplitude,
// time and volts, then the derived figures with their labels.
void write_vw_export(std::ostream& out, const time_series_type& series, const spectrum_type& spectrum,
                            const DiagnosticLabels& labels = default_diagnostic_labels());

} // namespace Tev::VibratingWire
