// The steps of one vibrating-wire measurement over the three server clients
// (variable setter, variable getter, file receiver), as a state machine
// that the page drives with each client's outcome and that answers with the
// next thing to do. A plan names the writes, the status variable polled
// until it reads 0 and, for some devices, a result code read after it.
// States: 0 idle; 1 to W the W writes; then polling the status; then
// reading the result code (when the plan has one); then receiving the
// spectrum and the time series. The BZ410's plan (W = 4, no result code)
// runs states 0 to 7, the ZJM's (W = 5, a result code) 0 to 9.
#pragma once

#include "foundation/int_types.h"

#include <chrono>
#include <string>
#include <vector>

namespace Tev::VibratingWire {

struct MeasurementRequest {
    uint4 channel = 1;
    uint4 mux_channel = 1;
    uint2 begin = 100;
    uint2 end = 100;
    uint2 excitation = 0; // 0: 5 volts, 1: 12 volts
    bool time_series = true;
};

enum class SequenceAction {
    none,                // nothing to do (an event out of turn)
    write_element,       // write value into column (element: its subscript, empty for none)
    read_status,         // read column, the status (after a pause once waiting)
    read_result,         // read column, the result code
    receive_spectrum,
    receive_time_series,
    finished,            // measurement complete; results_ready() tells whether with a series
    failed,              // a step failed: back to idle, no message
    too_busy,            // an empty spectrum: back to idle with the too-busy text
    timed_out,           // the status never read 0 within the limit
    result_failed,       // the result code (code) is not 0: back to idle with its reason
    cancelled,           // the user stopped it
};

struct SequenceStep {
    SequenceAction action = SequenceAction::none;
    std::string element; // for write_element
    std::string value;   // for write_element
    std::string column;  // for write_element, read_status and read_result
    int8 code = 0;       // for result_failed
};

// What one measurement does: the writes in order, the status variable read
// until it is 0, the result code read then (empty: none), whether the time
// series follows the spectrum, and the pause between status reads.
struct SequencePlan {
    struct Write {
        std::string column;
        std::string element;
        std::string value;
    };
    std::string table;
    std::vector<Write> writes;
    std::string status_column;
    std::string status_element;
    std::string result_column;
    bool time_series = true;
    std::chrono::milliseconds read_pause{200};
};

inline constexpr const char* status_table = "public";
inline constexpr const char* zjm_status_table = "Status";
inline constexpr const char* status_column = "TimeSeries";
inline constexpr const char* spectrum_file = "CPU:Spectrum.bin";
inline constexpr const char* time_series_file = "CPU:TimeSeries.bin";

class MeasurementSequencer {
public:
    using clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds default_wait_limit{120000};
    static constexpr std::chrono::milliseconds read_pause{200};

    explicit MeasurementSequencer(clock::duration wait_limit = default_wait_limit) : wait_limit(wait_limit) {}

    int state() const { return current; }
    bool idle() const { return current == 0; }
    // True after a measurement that ended with its time series received;
    // a new start clears it.
    bool results_ready() const { return ready; }

    // From idle only (else none): the first write.
    SequenceStep start(const MeasurementRequest& request);
    SequenceStep start(const SequencePlan& plan);
    const SequencePlan& get_plan() const { return plan; }
    SequenceStep on_write_complete(bool success, clock::time_point now);
    // The status variable's first value as text.
    SequenceStep on_read_complete(bool success, const std::string& first_value, clock::time_point now);
    // A spectrum parsed from what has arrived so far (state 6).
    SequenceStep on_spectrum_parsed(uint4 points, float sample_rate);
    SequenceStep on_file_complete(bool success);
    // The page gives up (closed, or a client could not be made).
    void abandon() { current = 0; }
    // The user stops a measurement under way: cancelled, else none.
    SequenceStep cancel();

    // A status value that ends the wait: a number equal to 0.
    static bool reads_zero(const std::string& value);

private:
    SequenceStep write_step(std::size_t index) const;
    SequenceStep end(SequenceAction action);
    int writes() const { return int(plan.writes.size()); }
    int poll_state() const { return writes() + 1; }
    int result_state() const { return plan.result_column.empty() ? -1 : writes() + 2; }
    int spectrum_state() const { return writes() + (plan.result_column.empty() ? 2 : 3); }

    clock::duration wait_limit;
    clock::time_point wait_began{};
    SequencePlan plan;
    int current = 0;
    bool ready = false;
};

// The BZ410's plan: elements 2, 3 and 4 of the status variable take the
// begin, end and excitation, element 1 the start text; element 1 is polled.
SequencePlan bz410_plan(const MeasurementRequest& request);
// The ZJM's plan: the channel's begin, end and excitation, the channel and
// Run_Diag = 1 written to its own variables of "Status"; Run_Diag polled
// every half second, then Diag_Result_Code read.
SequencePlan zjm_plan(uint4 channel, uint2 begin, uint2 end, uint2 excitation);
// The text id (of the "ZJM" section) of a failed result code's reason.
uint4 zjm_reason_text(int8 code);

} // namespace Tev::VibratingWire
