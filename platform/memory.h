// The memory figures the system reads from GlobalMemoryStatus.
#pragma once

#include <cstdint>

namespace Tev::Platform {

// The free part of the process's virtual address space in bytes: the
// address-space limit (RLIMIT_AS when set, else the user address space of
// the machine) less what the process has mapped. Never fails; 0 when
// nothing is left.
std::uint64_t available_virtual_memory();

} // namespace Tev::Platform
