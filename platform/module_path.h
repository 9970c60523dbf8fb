// The full path of the running program's file (what GetModuleFileName gives
// for the process module).
#pragma once

#include <string>

namespace Tev::Platform {

// Empty when it cannot be found.
std::string module_file_name();

} // namespace Tev::Platform
