#include "veyra/harvex/map_changes.h"

namespace Veyra::Harvex {

bool is_logger_device_type(uint4 type)
{
    // The server's codes of datalogger models, in runs.
    static constexpr struct {
        uint4 first;
        uint4 last;
    } runs[] = {{1, 8}, {10, 10}, {18, 22}, {40, 44}, {52, 56}, {60, 60}, {63, 67}, {69, 73}};
    for (const auto& run : runs)
        if (type >= run.first && type <= run.last)
            return true;
    return false;
}

} // namespace Veyra::Harvex
