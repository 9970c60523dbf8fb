// A plan of the size a large network reaches: the server computer, one
// network link for every ten KV9 loggers, each network link reached from
// the server over TCP/IP and its loggers on its serial side or on the bus
// of the logger before, and the server's scheduled poll of every logger.
// Built through the model's operations with its clients quiet, as a plan
// being read is, so the agents make one pass at the end.
#pragma once

#include "rezevud/model/model.h"

#include <cstddef>

namespace Plotwise::Bench {

struct PolledPlanCounts {
    std::size_t stations = 0;
    std::size_t links = 0;
    std::size_t polls = 0;
};

// Needs the planner's device types registered (Plotwise::register_device_types).
PolledPlanCounts build_polled_plan(Tev::Rezevud::Model& model, std::size_t logger_count);

} // namespace Plotwise::Bench
