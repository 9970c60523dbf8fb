// The system's cryptographic random source.
#pragma once

#include <cstddef>

namespace Tev::Platform {

// Fills the buffer; throws std::runtime_error when the source fails.
void random_bytes(void* buffer, std::size_t count);

} // namespace Tev::Platform
