#include "platform/module_path.h"

#include <climits>
#include <unistd.h>

namespace Tev::Platform {

std::string module_file_name()
{
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

} // namespace Tev::Platform
