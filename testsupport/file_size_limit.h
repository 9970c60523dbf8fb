// Holds the process's file-size limit low while it lives, so writes past it
// fail (EFBIG) as they would on a full disk; the signal such a write raises
// is ignored meanwhile. The limit and the signal's handling come back after.
#pragma once

#include <cstdint>

namespace Tev::Testing {

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t old_soft;
    void (*old_handler)(int);
};

} // namespace Tev::Testing
