// A node's ping series without the toolkit or the pinger: the counters and
// round-trip statistics, the line each ping's outcome writes, whether
// another ping follows and after what delay, and the statistics text that
// ends the series. The node (apps/strandview/graph_shapes.h) drives the
// pinger and the delay timer and writes the lines.
#pragma once

#include "foundation/int_types.h"

#include <string>

namespace Strandview {

class PingSeries {
public:
    // A series that runs until it is stopped asks for this many pings.
    static constexpr uint4 until_stopped = 4294967295u;
    static constexpr uint4 no_minimum = 2147483647u;

    void start(uint4 count, int4 delay_ms);
    // One ping's outcome (1 a reply): counts it and returns its line,
    // "Reply from 7: bytes=12 time=20 msec" or "Pinging 7  Ping failed: …".
    std::string record(uint2 target, uint4 outcome, uint4 round_trip_ms, uint2 echoed_bytes);
    // Fewer pings answered or lost than asked for.
    bool wants_another() const { return uint8(received) + lost < count; }
    int4 delay_ms() const { return delay; }
    // "Ping statistics for N: …" over several lines; empty when no ping was
    // counted.
    std::string statistics(uint2 address) const;
    // Back to no series.
    void reset();

    bool is_running() const { return running; }
    void set_running(bool on) { running = on; }
    uint4 get_count() const { return count; }
    uint4 get_received() const { return received; }
    uint4 get_lost() const { return lost; }
    uint4 get_minimum() const { return minimum; }
    uint4 get_maximum() const { return maximum; }

private:
    bool running = false;
    uint4 count = 0;
    int4 delay = 0;
    uint4 received = 0;
    uint4 lost = 0;
    uint4 maximum = 0;
    uint4 minimum = no_minimum;
    // 64 bits: a long series of long round trips must not wrap the average.
    uint8 total = 0;
};

// "Pinging 7  Ping failed: Unreachable node".
std::string ping_failure_line(uint2 target, uint4 outcome);

} // namespace Strandview
