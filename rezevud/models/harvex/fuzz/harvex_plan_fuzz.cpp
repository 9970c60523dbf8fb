// libFuzzer entry point of the plan reader with the server computer and the
// test models its seeds link it to bound. Any input ends in a model or a
// reader's exception, never a crash; a plan that reads writes, reads back
// and writes the same text again.
#include "rezevud/model/plan_xml.h"
#include "rezevud/models/harvex/tests/support/harvex_plan.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

namespace {

std::string harvex_written(Tev::Rezevud::Model& model)
{
    std::ostringstream out;
    Tev::Rezevud::write_plan_xml(out, model);
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (Tev::Rezevud::Testing::register_harvex_test_types(), true);
    (void)registered;
    Tev::Rezevud::PlanRead first;
    try {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        first = Tev::Rezevud::read_plan_xml(in);
    } catch (const std::exception&) {
        return 0;
    }
    std::string text = harvex_written(*first.model);
    std::istringstream again(text);
    Tev::Rezevud::PlanRead second = Tev::Rezevud::read_plan_xml(again);
    if (harvex_written(*second.model) != text)
        std::abort();
    return 0;
}
