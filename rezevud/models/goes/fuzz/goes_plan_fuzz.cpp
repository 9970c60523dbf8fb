// libFuzzer entry point of the plan reader with the QS746 and QS749 and the
// GOES logger and interface of the tests bound (the check:
// rezevud/fuzz/plan_round_trip.h).
#include "rezevud/fuzz/plan_round_trip.h"
#include "rezevud/models/goes/tests/support/goes_plan.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (Tev::Rezevud::Testing::register_goes_test_types(), true);
    (void)registered;
    return Tev::Rezevud::Fuzzing::check_plan_round_trip(data, size);
}
