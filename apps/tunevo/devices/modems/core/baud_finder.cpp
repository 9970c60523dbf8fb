/*
 * Runs the search as a state machine advanced by the host's reports: path created, emulation
 * started, timer fired, bytes received or failure. An attempt goes through an escape phase and a
 * command phase, and next_rate asks for a new path to begin another. The flags are set before the
 * host is called, so a report arriving during such a call meets the new state.
 */
#include "apps/tunevo/devices/modems/core/baud_finder.h"

#include <algorithm>

namespace Modems {

bool BaudFinder::start(std::vector<uint4> list, uint4 start)
{
    if (start == 0)
        return false;
    list.erase(std::remove(list.begin(), list.end(), 0u), list.end());
    auto at = std::find(list.begin(), list.end(), start);
    if (at == list.end())
        at = list.insert(list.end(), start);
    // Taken before the list is moved away. With 9600, 19200 and a start of 4800, the start is
    // appended and index is 2.
    index = std::size_t(at - list.begin());
    rates = std::move(list);
    start_rate = start;
    passes = 0;
    count = 0;
    received.clear();
    escaping = false;
    attempt_running = false;
    searching = true;
    host.request_path();
    return true;
}

void BaudFinder::cancel()
{
    if (!searching)
        return;
    searching = false;
    escaping = false;
    attempt_running = false;
    host.disarm_timer();
    host.finish_emulation();
}

void BaudFinder::on_path_created()
{
    if (!searching)
        return;
    host.start_emulation(current_rate());
}

void BaudFinder::on_started()
{
    if (!searching)
        return;
    attempt_running = true;
    host.trying(current_rate());
    count = 0;
    received.clear();
    escaping = true;
    host.send_bytes(escape);
    host.arm_timer(escape_interval);
}

void BaudFinder::send_command()
{
    host.send_bytes(command);
    received.clear();
    host.arm_timer(wait());
}

void BaudFinder::on_timer()
{
    if (!searching || !attempt_running)
        return;
    // Counts timer firings, not sends, as the first send of a phase precedes its first firing. The
    // plus signs go out at 0, 250 and 500 ms, the command at 750, and in the first pass the
    // attempt ends at 3750 ms.
    ++count;
    if (escaping) {
        if (count < sends_per_phase) {
            host.send_bytes(escape);
            host.arm_timer(escape_interval);
            return;
        }
        escaping = false;
        count = 0;
        send_command();
        return;
    }
    if (count < sends_per_phase) {
        send_command();
        return;
    }
    next_rate();
}

void BaudFinder::on_received(std::string_view bytes)
{
    if (!searching || !attempt_running || escaping)
        return;
    // Bytes are gathered because an answer may come in pieces, such as "ATE1" and then the rest.
    // An "OK" ahead of the echo does not count.
    received.append(bytes);
    const std::size_t echo = received.find(command);
    if (echo == std::string::npos || received.find(reply, echo) == std::string::npos)
        return;
    const uint4 rate = current_rate();
    searching = false;
    attempt_running = false;
    host.disarm_timer();
    host.finish_emulation();
    host.found(rate);
}

void BaudFinder::on_failure()
{
    if (!searching)
        return;
    host.disarm_timer();
    next_rate();
}

void BaudFinder::next_rate()
{
    attempt_running = false;
    escaping = false;
    // From 19200 in 9600, 19200, 38400 the order is 9600, 38400, 19200; that return raises passes
    // to 1 and lengthens the wait.
    index = index == 0 ? rates.size() - 1 : index - 1;
    if (rates[index] == start_rate)
        ++passes;
    host.rate_changed(rates[index]);
    host.finish_emulation();
    host.request_path();
}

} // namespace Modems
