// An advisory lock on a file shared by processes of this system, held for
// the life of the object: two programs that write and read the same files
// take it around their work so neither reads the other's half. The file is
// created when missing (mode 0600) and never deleted. The lock goes with the
// process, so a program that dies leaves nothing held.
#pragma once

#include <cstdint>
#include <string>

namespace Tev::Platform {

class FileLock {
public:
    // Waits up to timeout_ms for the lock; held() says whether it came.
    FileLock(const std::string& path, std::uint32_t timeout_ms);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return locked; }

private:
    int descriptor = -1;
    bool locked = false;
};

} // namespace Tev::Platform
