#include "apps/strandview/core/ping_series.h"

#include "apps/strandview/core/node_commands.h"

#include <algorithm>

namespace Strandview {

std::string ping_failure_line(uint2 target, uint4 outcome)
{
    std::string reason;
    if (outcome == 9)
        reason = "Corrupt echo";
    else if (outcome == 10)
        reason = "Unreachable node";
    else
        reason = router_outcome_reason(outcome == 1 ? 0 : outcome);
    return "Pinging " + std::to_string(target) + "  Ping failed: " + reason;
}

void PingSeries::start(uint4 new_count, int4 delay_ms)
{
    reset();
    count = new_count;
    delay = delay_ms;
}

std::string PingSeries::record(uint2 target, uint4 outcome, uint4 round_trip_ms, uint2 echoed_bytes)
{
    if (outcome != 1) {
        ++lost;
        return ping_failure_line(target, outcome);
    }
    ++received;
    maximum = std::max(maximum, round_trip_ms);
    minimum = std::min(minimum, round_trip_ms);
    total += round_trip_ms;
    return "Reply from " + std::to_string(target) + ": bytes=" + std::to_string(echoed_bytes) +
           " time=" + std::to_string(round_trip_ms) + " msec";
}

std::string PingSeries::statistics(uint2 address) const
{
    uint8 sent = uint8(received) + lost;
    if (sent == 0)
        return std::string();
    auto loss = uint4(double(lost) * 100.0 / double(sent) + 0.5);
    uint8 average = received == 0 ? 0 : total / received;
    uint4 shown_minimum = received == 0 ? 0 : minimum;
    return "Ping statistics for " + std::to_string(address) + ":\n" + "     Packets: Sent = " + std::to_string(sent) +
           ",   Received = " + std::to_string(received) + ",   Lost = " + std::to_string(lost) + " (" +
           std::to_string(loss) + "% loss),\n" + "Approximate round trip times in milli-seconds:\n" +
           "     Minimum = " + std::to_string(shown_minimum) + "ms,   Maximum = " + std::to_string(maximum) +
           "ms,   Average = " + std::to_string(average) + "ms";
}

void PingSeries::reset()
{
    running = false;
    count = 0;
    delay = 0;
    received = 0;
    lost = 0;
    maximum = 0;
    minimum = no_minimum;
    total = 0;
}

} // namespace Strandview
