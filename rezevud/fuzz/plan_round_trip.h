// The plan reader's fuzzing check, shared by the entry points that bind
// different device models: any input ends in a model or an exception of the
// reader (std::exception), never in a crash or a hang, and a plan that reads
// writes, reads back and writes the same text again.
#pragma once

#include "rezevud/model/plan_xml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

namespace Tev::Rezevud::Fuzzing {

inline std::string written_plan(Model& model)
{
    std::ostringstream out;
    write_plan_xml(out, model);
    return out.str();
}

inline int check_plan_round_trip(const uint8_t* data, size_t size)
{
    PlanRead first;
    try {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        first = read_plan_xml(in);
    } catch (const std::exception&) {
        return 0;
    }
    std::string text = written_plan(*first.model);
    std::istringstream again(text);
    PlanRead second = read_plan_xml(again);
    if (written_plan(*second.model) != text)
        std::abort();
    return 0;
}

} // namespace Tev::Rezevud::Fuzzing
