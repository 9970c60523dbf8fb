#include "apps/setwell/core/handoff_file.h"

#include "foundation/trace.h"
#include "platform/file_lock.h"
#include "platform/files.h"

#include <cstdint>

namespace Setwell {

namespace {

// Long enough for a reader of a large file; a start that waits longer gives up.
constexpr std::uint32_t lock_wait_ms = 10000;

std::string lock_path(const StrAsc& path)
{
    return Tev::Platform::native_path(path.c_str()) + ".lock";
}

} // namespace

bool append_request(const StrAsc& path, const std::string& line)
{
    Tev::Platform::FileLock lock(lock_path(path), lock_wait_ms);
    if (!lock.held())
        return false;
    const int fd = Tev::Platform::open_read_write(path.c_str(), false);
    if (fd < 0)
        return false;
    // The running instance reads it through the page cache at once; a
    // request lost to a power cut has nobody left to serve, so the start
    // does not wait for the disk.
    const bool written = Tev::Platform::seek_descriptor(fd, 0, 2) >= 0 &&
                         Tev::Platform::write_descriptor(fd, line.data(), line.size());
    Tev::Platform::close_descriptor(fd);
    return written;
}

std::vector<std::string> drain_requests(const StrAsc& path)
{
    Tev::Platform::FileLock lock(lock_path(path), lock_wait_ms);
    if (!lock.held())
        return {};   // read on the next signal
    const int fd = Tev::Platform::open_existing_read_write(path.c_str());
    if (fd < 0)
        return {};
    // One byte past the cap tells a file over it, whatever size it claims.
    std::string text(max_handoff_bytes + 1, '\0');
    const std::int64_t got = Tev::Platform::read_descriptor(fd, text.data(), text.size());
    Tev::Platform::close_descriptor(fd);
    if (got < 0)
        return {};
    // Removed only once read: what was not read stays for the next signal.
    Tev::Platform::remove_file(path.c_str());
    if (std::size_t(got) > max_handoff_bytes) {
        TEV_TRACE(instance, "%s is larger than %zu bytes: no request read from it, and it is removed", path.c_str(),
                  max_handoff_bytes);
        return {};
    }
    text.resize(std::size_t(got));
    return split_request_lines(text);
}

std::vector<std::string> split_request_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    auto flush = [&] {
        if (!line.empty())
            lines.push_back(line);
        line.clear();
    };
    for (char c : text) {
        if (c == '\n')
            flush();
        else if (c != '\r')
            line.push_back(c);
    }
    flush();   // a last line cut short of its line feed is still a request
    return lines;
}

} // namespace Setwell
