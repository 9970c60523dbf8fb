/*
 * Demangles through the C++ ABI, whose result is allocated with malloc and so is copied and then
 * freed here.
 */
#include "platform/type_name.h"

#include <cstdlib>
#include <cxxabi.h>

namespace Tev::Platform {

std::string demangled_name(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status != 0 || name == nullptr)
        return type.name();
    std::string result(name);
    std::free(name);
    return result;
}

} // namespace Tev::Platform
