/*
 * Lowers the limit in the constructor and undoes it in the destructor.
 */
#include "testsupport/file_size_limit.h"

#include <sys/resource.h>

#include <csignal>

namespace Tev::Testing {

FileSizeLimit::FileSizeLimit(std::uint64_t bytes)
{
    // Ignored before the limit drops, as the signal's default action ends the process.
    old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    old_soft = limit.rlim_cur;
    // Only the soft limit moves, so raising it again needs no privilege.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = old_soft;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, old_handler);
}

} // namespace Tev::Testing
