// Advisory locks on files shared by processes of this system. FileLock is
// held for the life of the object: two programs that write and read the
// same files take it around their work so neither reads the other's half;
// its file is created when missing (mode 0600) and never deleted.
// MarkerFile says which process has something open and goes with it. The
// locks go with the process, so a program that dies leaves nothing held.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// A marker file that says who has something open: its owner makes it
// (0600), holds a lock on it while the object holds it, writes a text of
// its own into it and removes it when it lets go. The lock goes with the
// process, so a marker that a process which is gone left behind is free to
// take; one held by another process, or by another marker object of this
// one, is not.
class MarkerFile {
public:
    enum class Take { taken, held_elsewhere, failed };

    MarkerFile() = default;
    // Lets go of a marker held.
    ~MarkerFile();
    MarkerFile(const MarkerFile&) = delete;
    MarkerFile& operator=(const MarkerFile&) = delete;

    // Takes the marker at the path (its folder must exist) and writes the
    // text into it; when another holds it, holder_text gets what that one
    // wrote (empty while it is still writing). Failures leave the last
    // error set. A marker held already is let go first.
    Take take(const std::string& path, std::string_view text, std::string* holder_text = nullptr);
    // Removes the marker and lets go of it; nothing when none is held.
    void release();
    bool is_held() const { return descriptor >= 0; }

private:
    int descriptor = -1;
    std::string held_path;
};

} // namespace Tev::Platform
