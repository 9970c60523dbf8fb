// The steps of one vibrating-wire measurement over the three server clients
// (variable setter, variable getter, file receiver), as a state machine
// that the page drives with each client's outcome and that answers with the
// next thing to do. States: 0 idle; 1 to 4 writing begin, end, excitation
// and the start element; 5 waiting for element 1 to read 0; 6 receiving the
// spectrum; 7 receiving the time series.
#pragma once

#include "foundation/int_types.h"

#include <chrono>
#include <string>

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
    write_element,       // write value into element of the status variable
    read_status,         // read the status variable (after a pause once waiting)
    receive_spectrum,
    receive_time_series,
    finished,            // measurement complete; results_ready() tells whether with a series
    failed,              // a step failed: back to idle, no message
    too_busy,            // an empty spectrum: back to idle with the too-busy text
    timed_out,           // element 1 never read 0 within the limit
};

struct SequenceStep {
    SequenceAction action = SequenceAction::none;
    std::string element; // for write_element
    std::string value;   // for write_element
};

inline constexpr const char* status_table = "public";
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
    SequenceStep on_write_complete(bool success, clock::time_point now);
    // The status variable's first value as text.
    SequenceStep on_read_complete(bool success, const std::string& first_value, clock::time_point now);
    // A spectrum parsed from what has arrived so far (state 6).
    SequenceStep on_spectrum_parsed(uint4 points, float sample_rate);
    SequenceStep on_file_complete(bool success);
    // The page gives up (closed, or a client could not be made).
    void abandon() { current = 0; }

    // A status value that ends the wait: a number equal to 0.
    static bool reads_zero(const std::string& value);

private:
    SequenceStep write(const char* element, std::string value);
    SequenceStep end(SequenceAction action);

    clock::duration wait_limit;
    clock::time_point wait_began{};
    MeasurementRequest request;
    int current = 0;
    bool ready = false;
};

} // namespace Tev::VibratingWire
