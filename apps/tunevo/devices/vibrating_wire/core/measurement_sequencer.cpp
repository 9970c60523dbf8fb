/*
 * Runs one measurement as a chain of events: a client's outcome comes in, is checked against the
 * current state, and the answer names the next request. State numbers are computed from the stored
 * plan, so the number of writes and the presence of a result column shift the later states. An
 * event that does not fit the state gets an empty step and changes nothing. Endings reported to
 * the page go through end, which returns to idle and leaves the plan readable.
 */
#include "apps/tunevo/devices/vibrating_wire/core/measurement_sequencer.h"

#include "apps/tunevo/devices/vibrating_wire/core/bz410_rules.h"

#include "foundation/number_format.h"

#include <cmath>
#include <locale>

namespace Tev::VibratingWire {

SequencePlan bz410_plan(const MeasurementRequest& request)
{
    SequencePlan plan;
    plan.table = status_table;
    // Element 1 goes last because it starts the run, so the other three must already be in place.
    // For 400 to 6000 Hz, excitation 1, channel 1 and mux 5 the values are "400", "6000", "1" and
    // "105".
    plan.writes = {{status_column, "2", std::to_string(request.begin)},
                   {status_column, "3", std::to_string(request.end)},
                   {status_column, "4", std::to_string(request.excitation)},
                   {status_column, "1", start_element_text(request.channel, request.mux_channel)}};
    plan.status_column = status_column;
    plan.time_series = request.time_series;
    plan.read_pause = MeasurementSequencer::read_pause;
    return plan;
}

SequencePlan zjm_plan(uint4 channel, uint2 begin, uint2 end, uint2 excitation)
{
    SequencePlan plan;
    plan.table = zjm_status_table;
    // Run_Diag is written last for the same reason: the run must find its channel and sweep
    // already set.
    plan.writes = {{"Begin_Freq_Diag", "", std::to_string(begin)},
                   {"End_Freq_Diag", "", std::to_string(end)},
                   {"Excitation_Opt_Diag", "", std::to_string(excitation)},
                   {"Channel_Diag", "", std::to_string(channel)},
                   {"Run_Diag", "", "1"}};
    plan.status_column = "Run_Diag";
    plan.result_column = "Diag_Result_Code";
    plan.read_pause = std::chrono::milliseconds(500);
    return plan;
}

// Codes 1 to 5 give texts 37 to 41; 42 covers the rest, including the -1 that stands for an
// unreadable result.
uint4 zjm_reason_text(int8 code) { return code >= 1 && code <= 5 ? uint4(36 + code) : 42u; }

SequenceStep MeasurementSequencer::write_step(std::size_t index) const
{
    const SequencePlan::Write& write = plan.writes[index];
    SequenceStep step{SequenceAction::write_element, write.element, write.value, write.column, 0};
    return step;
}

SequenceStep MeasurementSequencer::end(SequenceAction action)
{
    current = 0;
    SequenceStep step;
    step.action = action;
    return step;
}

SequenceStep MeasurementSequencer::start(const MeasurementRequest& new_request)
{
    return start(bz410_plan(new_request));
}

SequenceStep MeasurementSequencer::start(const SequencePlan& new_plan)
{
    // Without writes, state 1 would already be the polling state although no read had been
    // requested.
    if (current != 0 || new_plan.writes.empty())
        return {};
    plan = new_plan;
    ready = false;
    current = 1;
    return write_step(0);
}

SequenceStep MeasurementSequencer::cancel()
{
    if (current == 0)
        return {};
    return end(SequenceAction::cancelled);
}

SequenceStep MeasurementSequencer::on_write_complete(bool success, clock::time_point now)
{
    if (current < 1 || current > writes())
        return {};
    if (!success)
        return end(SequenceAction::failed);
    // States count writes from 1 and indexes from 0, so current is already the index of the next
    // write: finishing state 1 sends index 1 and moves to state 2.
    if (current < writes())
        return write_step(std::size_t(current++));
    current = poll_state();
    // The limit runs from the last write, so slow writes do not use it up.
    wait_began = now;
    SequenceStep step;
    step.action = SequenceAction::read_status;
    step.column = plan.status_column;
    step.element = plan.status_element;
    return step;
}

bool MeasurementSequencer::reads_zero(const std::string& value)
{
    double number = 1;
    // Unreadable text counts as not zero, so polling goes on until the limit.
    return read_whole_double(value.c_str(), std::locale::classic(), number) && number == 0.0;
}

SequenceStep MeasurementSequencer::on_read_complete(bool success, const std::string& first_value,
                                                    clock::time_point now)
{
    if (current != poll_state() && current != result_state())
        return {};
    if (!success)
        return end(SequenceAction::failed);
    SequenceStep step;
    if (current == result_state()) {
        double code = 1;
        if (!read_whole_double(first_value.c_str(), std::locale::classic(), code) || !std::isfinite(code))
            code = -1;
        if (code != 0.0) {
            step = end(SequenceAction::result_failed);
            // Converting a double outside int8's range is undefined, hence the bounds before the
            // cast.
            step.code = code > 9e18 || code < -9e18 ? -1 : int8(code);
            return step;
        }
        current = spectrum_state();
        step.action = SequenceAction::receive_spectrum;
        return step;
    }
    if (reads_zero(first_value)) {
        if (result_state() > 0) {
            current = result_state();
            step.action = SequenceAction::read_result;
            step.column = plan.result_column;
            return step;
        }
        current = spectrum_state();
        step.action = SequenceAction::receive_spectrum;
        return step;
    }
    // Reached only after a non-zero reading, so a 0 that arrives past the limit still lets the
    // measurement go on.
    if (now - wait_began >= wait_limit)
        return end(SequenceAction::timed_out);
    step.action = SequenceAction::read_status;
    step.column = plan.status_column;
    step.element = plan.status_element;
    return step;
}

SequenceStep MeasurementSequencer::on_spectrum_parsed(uint4 points, float sample_rate)
{
    if (current != spectrum_state())
        return {};
    // The negated test also catches NaN, which sample_rate <= 0 would let through.
    if (points == 0 || !(sample_rate > 0))
        return end(SequenceAction::too_busy);
    return {};
}

SequenceStep MeasurementSequencer::on_file_complete(bool success)
{
    if (current != spectrum_state() && current != spectrum_state() + 1)
        return {};
    if (!success)
        return end(SequenceAction::failed);
    if (current == spectrum_state() && plan.time_series) {
        current = spectrum_state() + 1;
        SequenceStep step;
        step.action = SequenceAction::receive_time_series;
        return step;
    }
    // Must precede end, which resets current. It is true only when the file just completed was the
    // time series.
    ready = current == spectrum_state() + 1;
    return end(SequenceAction::finished);
}

} // namespace Tev::VibratingWire
