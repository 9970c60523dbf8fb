#include "apps/tunevo/devices/core/vibrating_wire_files.h"

#include "apps/tunevo/devices/core/column_writer.h"
#include "foundation/exceptions.h"
#include "foundation/number_format.h"

#include <algorithm>
#include <sstream>

namespace Tev::VibratingWire {

namespace {

// Every field after the header word, in file order. The count is capped as
// soon as it is read, so a header cut after it leaves no count beyond the
// record's entries.
void read_header_fields(header_type& header, Packet& message, uint4 max_count)
{
    header.measured = message.read_uint4();
    header.count = std::min(message.read_uint4(), max_count);
    header.sample_rate = message.read_float();
    header.volts_per_count = message.read_float();
    header.sweep_begin = message.read_uint2();
    header.sweep_end = message.read_uint2();
    header.excitation = message.read_uint2();
    header.channel = message.read_uint2();
    header.peak_frequency = message.read_float();
    header.peak_amplitude = message.read_float();
    header.signal_to_noise = message.read_float();
    header.noise_frequency = message.read_float();
    header.decay_ratio = message.read_float();
    header.thermistor = message.read_float();
}

std::string real_text(double value)
{
    std::ostringstream text;
    float_to_stream(text, value, 7, true);
    return text.str();
}

} // namespace

double spectrum_type::frequency(uint4 i) const
{
    const float spacing = sample_rate / float(2.0 * count);
    return double(float(i) * spacing);
}

void read_vw_time_series(time_series_type& record, Packet& message)
{
    record = time_series_type();
    const uint4 start = message.get_header_length();
    const uint4 length = message.length() - start;
    message.set_read_index(start);
    uint4 word = message.read_uint4();
    if ((word & 0xFFFF) != length && word != fixed_header_word) {
        // Two bytes of prefix in front: the word there counts them too.
        message.set_read_index(start + 2);
        word = message.read_uint4();
        if ((word & 0xFFFF) + 2 != length)
            throw MsgExcept("time series header does not verify");
    }
    record.header_word = word;
    read_header_fields(record, message, max_samples);
    for (uint4 i = 0; i < record.count && message.whats_left() >= 4; ++i)
        record.samples[i] = message.read_int4();
}

void read_vw_spectrum(spectrum_type& record, Packet& message)
{
    record = spectrum_type();
    message.set_read_index(message.get_header_length());
    record.header_word = message.read_uint4();
    read_header_fields(record, message, max_lines);
    for (uint4 i = 0; i < record.count && message.whats_left() >= 4; ++i)
        record.amplitudes[i] = message.read_float();
}

void read_vw_record(time_series_type& series, spectrum_type& spectrum, Packet& message)
{
    series = time_series_type();
    spectrum = spectrum_type();
    header_type header;
    header.header_word = message.read_uint4();
    read_header_fields(header, message, 0xFFFFFFFFu);
    const uint4 samples = header.count;
    const uint4 lines = samples / 2;
    static_cast<header_type&>(series) = header;
    static_cast<header_type&>(spectrum) = header;
    series.count = samples < max_samples ? samples : max_samples;
    spectrum.count = lines < max_lines ? lines : max_lines;
    // A count beyond the message fails here, before any loop over it.
    if (uint8(samples) * 4 + uint8(lines) * 4 > message.whats_left())
        throw Stream::ReadException();
    for (uint4 i = 0; i < samples; ++i) {
        const int4 sample = message.read_int4();
        if (i < max_samples)
            series.samples[i] = sample;
    }
    for (uint4 i = 0; i < lines; ++i) {
        const float amplitude = message.read_float();
        if (i < max_lines)
            spectrum.amplitudes[i] = amplitude;
    }
}

const DiagnosticLabels& default_diagnostic_labels()
{
    static const DiagnosticLabels labels{
        {"\"Frequency (Hz)\"", "\"Amplitude\"", "\"Time (sec)\"", "\"Measurement (volts)\""},
        {"\"Begin Frequency:\"", "\"End Frequency:\"", "\"Excitation\"", "\"Channel:\"", "\"Frequency:\"",
         "\"Peak Amplitude:\"", "\"Signal to Noise:\"", "\"Noise Frequency:\"", "\"Decay:\""},
    };
    return labels;
}

void write_vw_export(std::ostream& out, const time_series_type& series, const spectrum_type& spectrum,
                            const DiagnosticLabels& labels)
{
    std::vector<Tunevo::text_column> columns(6);
    for (std::size_t i = 0; i < 4; ++i)
        columns[i].push_back(labels.headers[i]);
    for (uint4 i = 0; i < spectrum.stored_count(); ++i) {
        columns[0].push_back(real_text(spectrum.frequency(i)));
        columns[1].push_back(real_text(spectrum.amplitudes[i]));
    }
    for (uint4 i = 0; i < series.stored_count(); ++i) {
        columns[2].push_back(real_text(series.seconds(i)));
        columns[3].push_back(real_text(series.volts(i)));
    }
    columns[4].assign(labels.figures.begin(), labels.figures.end());
    columns[5] = {
        std::to_string(spectrum.sweep_begin),
        std::to_string(spectrum.sweep_end),
        spectrum.excitation != 0 ? "12" : "5",
        std::to_string(spectrum.channel),
        real_text(spectrum.peak_frequency),
        real_text(spectrum.peak_amplitude),
        real_text(spectrum.signal_to_noise),
        real_text(spectrum.noise_frequency),
        real_text(spectrum.decay_ratio),
    };
    Tunevo::write_columns(out, columns, "\t");
}

} // namespace Tev::VibratingWire
