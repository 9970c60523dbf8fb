#include "apps/setwell/core/handoff_file.h"

#include "platform/file_lock.h"
#include "platform/files.h"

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
    const bool written = Tev::Platform::seek_descriptor(fd, 0, 2) >= 0 &&
                         Tev::Platform::write_descriptor(fd, line.data(), line.size()) &&
                         Tev::Platform::sync_descriptor(fd);
    Tev::Platform::close_descriptor(fd);
    return written;
}

std::vector<std::string> drain_requests(const StrAsc& path)
{
    Tev::Platform::FileLock lock(lock_path(path), lock_wait_ms);
    if (!lock.held())
        return {};   // read on the next signal
    std::string text;
    if (!Tev::Platform::read_file(path.c_str(), text))
        return {};
    // Removed only once read: what was not read stays for the next signal.
    Tev::Platform::remove_file(path.c_str());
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
