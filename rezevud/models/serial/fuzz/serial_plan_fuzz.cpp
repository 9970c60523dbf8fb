// libFuzzer entry point of the plan reader with the serial interfaces,
// cables and line modems and the wired logger of the tests bound (the
// check: rezevud/fuzz/plan_round_trip.h).
#include "rezevud/fuzz/plan_round_trip.h"
#include "rezevud/models/serial/tests/support/serial_plan.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (Tev::Rezevud::Testing::register_serial_test_types(), true);
    (void)registered;
    return Tev::Rezevud::Fuzzing::check_plan_round_trip(data, size);
}
