// A UDP port of 127.0.0.1 that nothing is bound to at the moment of asking,
// for tests that start a peer listening on a port they choose.
#pragma once

#include <cstdint>

namespace Tev::Testing {

// Binds port 0 of 127.0.0.1, reads the port the system gave and lets it go;
// throws std::runtime_error when the system gives none.
std::uint16_t free_udp_port();

} // namespace Tev::Testing
