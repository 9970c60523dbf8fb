#include "platform/file_lock.h"

#include "platform/clock.h"
#include "platform/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace Tev::Platform {

FileLock::FileLock(const std::string& path, std::uint32_t timeout_ms)
{
    descriptor = ::open(native_path(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return;
    std::uint32_t start = tick_count();
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            locked = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        if (tick_count() - start >= timeout_ms)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

FileLock::~FileLock()
{
    if (descriptor >= 0) {
        if (locked)
            ::flock(descriptor, LOCK_UN);
        ::close(descriptor);
    }
}

} // namespace Tev::Platform
