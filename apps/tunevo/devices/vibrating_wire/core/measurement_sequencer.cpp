#include "apps/tunevo/devices/vibrating_wire/core/measurement_sequencer.h"

#include "apps/tunevo/devices/vibrating_wire/core/bz410_rules.h"

#include "foundation/number_format.h"

#include <locale>

namespace Tev::VibratingWire {

SequenceStep MeasurementSequencer::write(const char* element, std::string value)
{
    return {SequenceAction::write_element, element, std::move(value)};
}

SequenceStep MeasurementSequencer::end(SequenceAction action)
{
    current = 0;
    return {action, {}, {}};
}

SequenceStep MeasurementSequencer::start(const MeasurementRequest& new_request)
{
    if (current != 0)
        return {};
    request = new_request;
    ready = false;
    current = 1;
    return write("2", std::to_string(request.begin));
}

SequenceStep MeasurementSequencer::on_write_complete(bool success, clock::time_point now)
{
    if (current < 1 || current > 4)
        return {};
    if (!success)
        return end(SequenceAction::failed);
    switch (current++) {
    case 1:
        return write("3", std::to_string(request.end));
    case 2:
        return write("4", std::to_string(request.excitation));
    case 3:
        return write("1", start_element_text(request.channel, request.mux_channel));
    default:
        wait_began = now;
        return {SequenceAction::read_status, {}, {}};
    }
}

bool MeasurementSequencer::reads_zero(const std::string& value)
{
    double number = 1;
    return read_whole_double(value.c_str(), std::locale::classic(), number) && number == 0.0;
}

SequenceStep MeasurementSequencer::on_read_complete(bool success, const std::string& first_value,
                                                    clock::time_point now)
{
    if (current != 5)
        return {};
    if (!success)
        return end(SequenceAction::failed);
    if (reads_zero(first_value)) {
        current = 6;
        return {SequenceAction::receive_spectrum, {}, {}};
    }
    if (now - wait_began >= wait_limit)
        return end(SequenceAction::timed_out);
    return {SequenceAction::read_status, {}, {}};
}

SequenceStep MeasurementSequencer::on_spectrum_parsed(uint4 points, float sample_rate)
{
    if (current != 6)
        return {};
    if (points == 0 || !(sample_rate > 0))
        return end(SequenceAction::too_busy);
    return {};
}

SequenceStep MeasurementSequencer::on_file_complete(bool success)
{
    if (current != 6 && current != 7)
        return {};
    if (!success)
        return end(SequenceAction::failed);
    if (current == 6 && request.time_series) {
        current = 7;
        return {SequenceAction::receive_time_series, {}, {}};
    }
    ready = current == 7;
    return end(SequenceAction::finished);
}

} // namespace Tev::VibratingWire
