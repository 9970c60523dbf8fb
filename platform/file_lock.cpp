/*
 * Holds flock locks for the life of an object: FileLock polls until a timeout, while MarkerFile
 * does not wait for a holder and stores a text that others can read. Such a lock belongs to the
 * open file description, so two objects in one process exclude each other just as two processes
 * do. The descriptor therefore stays open as long as the lock is held.
 */
#include "platform/file_lock.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/last_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
        // Tested after an attempt, so a timeout of 0 still tries once.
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

MarkerFile::~MarkerFile() { release(); }

MarkerFile::Take MarkerFile::take(const std::string& path, std::string_view text, std::string* holder_text)
{
    release();
    const std::string native = native_path(path);
    // A holder that lets go removes the file before it unlocks, so the file
    // locked here may be gone from the path: then the path is tried again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            capture_errno();
            return Take::failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Kept at once, because pread and close may change errno.
            const int code = errno;
            if (code == EWOULDBLOCK && holder_text != nullptr) {
                holder_text->clear();
                char buffer[512];
                const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
                if (n > 0)
                    holder_text->assign(buffer, std::size_t(n));
            }
            ::close(fd);
            if (code == EINTR)
                continue;
            errno = code;
            capture_errno();
            return code == EWOULDBLOCK ? Take::held_elsewhere : Take::failed;
        }
        struct stat locked_file, at_path;
        // Compares device and inode: if the old holder removed the file between open and flock,
        // the path is now missing or names a newer file, and this lock would keep nobody out.
        if (::fstat(fd, &locked_file) != 0 || ::lstat(native.c_str(), &at_path) != 0 ||
            locked_file.st_dev != at_path.st_dev || locked_file.st_ino != at_path.st_ino) {
            ::close(fd);
            continue;
        }
        // Emptied only under the lock; O_TRUNC at the open would wipe the text of a live holder.
        if (::ftruncate(fd, 0) != 0 || !write_descriptor(fd, text.data(), text.size())) {
            capture_errno();
            ::unlink(native.c_str());
            ::close(fd);
            return Take::failed;
        }
        descriptor = fd;
        held_path = native;
        return Take::taken;
    }
    errno = EAGAIN;
    capture_errno();
    return Take::failed;
}

void MarkerFile::release()
{
    if (descriptor < 0)
        return;
    ::unlink(held_path.c_str());
    ::close(descriptor);
    descriptor = -1;
    held_path.clear();
}

} // namespace Tev::Platform
