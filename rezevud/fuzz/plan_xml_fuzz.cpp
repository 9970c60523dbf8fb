// libFuzzer entry point of the plan reader with the test device types bound
// (the check: rezevud/fuzz/plan_round_trip.h).
#include "rezevud/fuzz/plan_round_trip.h"
#include "rezevud/tests/support/host_fixtures.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (Tev::Rezevud::Testing::register_host_test_types(), true);
    (void)registered;
    return Tev::Rezevud::Fuzzing::check_plan_round_trip(data, size);
}
