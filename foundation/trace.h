// The debug trace: printf-style notes about events that are handled quietly
// (an undeliverable event, an exception that ended a worker thread). The
// programs write them nowhere; a test or a debugging session can install a
// sink to see them.
#pragma once

#include <functional>
#include <string>

namespace Tev {

void debug_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs the receiver of formatted trace lines (null: traces are dropped).
// Called on whatever thread traces.
void set_debug_trace_sink(std::function<void(const std::string&)> sink);

} // namespace Tev
