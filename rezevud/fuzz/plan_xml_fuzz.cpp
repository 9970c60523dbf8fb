// libFuzzer entry point of the plan reader. Any input must end in a model
// or an exception of the reader (std::exception), never in a crash or a
// hang. A plan that reads must write, read back and write the same text
// again.
#include "rezevud/model/plan_xml.h"
#include "rezevud/tests/support/host_fixtures.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

namespace {

std::string written(Tev::Rezevud::Model& model)
{
    std::ostringstream out;
    Tev::Rezevud::write_plan_xml(out, model);
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (Tev::Rezevud::Testing::register_host_test_types(), true);
    (void)registered;
    Tev::Rezevud::PlanRead first;
    try {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        first = Tev::Rezevud::read_plan_xml(in);
    } catch (const std::exception&) {
        return 0;
    }
    std::string text = written(*first.model);
    std::istringstream again(text);
    Tev::Rezevud::PlanRead second = Tev::Rezevud::read_plan_xml(again);
    if (written(*second.model) != text)
        std::abort();
    return 0;
}
