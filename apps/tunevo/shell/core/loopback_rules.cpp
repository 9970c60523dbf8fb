/*
 * Turns elapsed milliseconds and received bytes into the loopback test's countdown and verdict,
 * keeping no state between calls.
 */
#include "apps/tunevo/shell/core/loopback_rules.h"

namespace Tev::Tunevo {

uint4 loopback_seconds_left(uint4 elapsed_ms)
{
    // The guard keeps the unsigned subtraction below from wrapping; 1001 ms leaves 5999 ms, which
    // gives 5.
    if (elapsed_ms >= loopback_window_ms)
        return 0;
    return (loopback_window_ms - elapsed_ms) / 1000;
}

LoopbackOutcome loopback_outcome(std::string_view sent, std::string_view received)
{
    if (received.empty())
        return loopback_none_received;
    if (!sent.empty() && received.size() >= sent.size() && received.substr(0, sent.size()) == sent)
        return loopback_all_received;
    return loopback_some_missing;
}

std::string loopback_seconds_text(uint4 seconds) { return std::to_string(seconds) + " seconds"; }

} // namespace Tev::Tunevo
