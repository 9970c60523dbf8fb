/*
 * Stateless rules that turn a failure code into a fixed text and a byte or item count into a
 * percentage.
 */
#include "apps/tunevo/devices/core/os_send_rules.h"

namespace Tev::Tunevo {

StrAsc terminal_failure_text(uint4 code)
{
    static const char* const texts[] = {
        "Unknown failure",
        "server connection failed",
        "invalid server logon",
        "blocked by server security",
        "device name is invalid",
        "terminal emulation in progress",
        "communication is disabled",
        "send data failed",
    };
    return texts[code < sizeof(texts) / sizeof(texts[0]) ? code : 0];
}

int os_send_gauge(uint4 done, uint4 total, int current)
{
    if (total == 0)
        return current;
    if (done >= total)
        return 100;
    // Truncated, so 2 of 3 gives 66 and 100 appears only once done reaches total.
    return int(double(done) / double(total) * 100.0);
}

} // namespace Tev::Tunevo
