// libFuzzer entry point of the plan reader with the third-party radio and
// the planner's test types bound (the check: rezevud/fuzz/plan_round_trip.h).
#include "rezevud/framework/device_types.h"
#include "rezevud/fuzz/plan_round_trip.h"
#include "rezevud/models/genericradio/genericradio_models.h"
#include "rezevud/tests/support/test_devices.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (Tev::Rezevud::register_device_types(),
                                    Tev::Rezevud::register_generic_radio_models(),
                                    Tev::Rezevud::Testing::register_test_types(), true);
    (void)registered;
    return Tev::Rezevud::Fuzzing::check_plan_round_trip(data, size);
}
