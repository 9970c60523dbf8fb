// libFuzzer entry point of the plan reader with the phone modems, the
// server computer and the wired logger of the tests bound (the check:
// rezevud/fuzz/plan_round_trip.h).
#include "rezevud/fuzz/plan_round_trip.h"
#include "rezevud/models/phone/tests/support/phone_plan.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (Tev::Rezevud::Testing::register_phone_test_types(), true);
    (void)registered;
    return Tev::Rezevud::Fuzzing::check_plan_round_trip(data, size);
}
