#include "platform/random.h"

#include <cerrno>
#include <stdexcept>
#include <sys/random.h>

namespace Tev::Platform {

void random_bytes(void* buffer, std::size_t count)
{
    auto* out = static_cast<unsigned char*>(buffer);
    while (count > 0) {
        ssize_t got = getrandom(out, count, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("system random source failed");
        }
        out += got;
        count -= static_cast<std::size_t>(got);
    }
}

} // namespace Tev::Platform
