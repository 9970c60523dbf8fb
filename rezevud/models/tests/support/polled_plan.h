// A plan of the size a large network reaches: the server computer, one
// network link for every ten KV9 loggers, each network link calling the
// server over TCP/IP and its loggers calling it (each host with the IP
// address its callers are given) or on the bus of the logger before, and the
// server's scheduled poll of every logger: 1,600 loggers make a plan of
// 1,761 stations. Built through the model's operations with its clients
// quiet, as a plan being read is, so the agents make one pass at the end.
// For the tests and benchmarks of the planner at scale.
#pragma once

#include "rezevud/model/model.h"

#include <cstddef>

namespace Tev::Rezevud::Testing {

// The address the plan gives the server computer.
inline constexpr const char* polled_plan_server_address = "192.0.2.1";

struct PolledPlanCounts {
    std::size_t stations = 0;
    std::size_t links = 0;
    std::size_t polls = 0;
};

// Needs the planner's device types registered (register_model_families,
// or the program's own registrations).
PolledPlanCounts build_polled_plan(Model& model, std::size_t logger_count);

} // namespace Tev::Rezevud::Testing
