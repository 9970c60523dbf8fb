// libFuzzer entry point of the plan reader with the ZJM models bound (the
// check: rezevud/fuzz/plan_round_trip.h).
#include "rezevud/fuzz/plan_round_trip.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/models/zjm/zjm_models.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (Tev::Rezevud::register_device_types(), Tev::Rezevud::register_zjm_models(), true);
    (void)registered;
    return Tev::Rezevud::Fuzzing::check_plan_round_trip(data, size);
}
