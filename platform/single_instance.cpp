/*
 * Builds a per-user lock on flock and a per-user signal on a Unix socket, both at paths from
 * runtime_object_path. A raise is nothing but a connection: set connects and closes, and the
 * connection stays queued at the listener until take_pending accepts it. The wait polls the
 * listener together with an eventfd that wake writes to, so another thread can end it. The
 * matching InstanceLock has to be held before listen is called, because listen unlinks whatever
 * socket file is at the path.
 */
#include "platform/single_instance.h"

#include "platform/last_error.h"
#include "platform/thread.h"
#include "platform/user_folders.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace Tev::Platform {

namespace {

bool socket_address(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, which leaves room for the terminating zero that
    // the memset supplied.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        set_last_error(path.empty() ? ENOENT : ENAMETOOLONG);
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

} // namespace

std::string runtime_object_path(const std::string& name)
{
    std::string folder = user_runtime_folder();
    if (folder.empty())
        return {};
    std::string file = name;
    // The name must stay a single file inside the folder: "a/b" becomes "a_b", ".." becomes "_.."
    // and an empty name becomes "_". Names that differ only in such characters share one object.
    std::replace(file.begin(), file.end(), '/', '_');
    std::replace(file.begin(), file.end(), '\0', '_');
    if (file.empty() || file == "." || file == "..")
        file = "_" + file;
    return folder + "/" + file;
}

// ---- InstanceLock -----------------------------------------------------------

InstanceLock::InstanceLock(const std::string& name) : path(runtime_object_path(name)), descriptor(-1), held(false) {}

InstanceLock::~InstanceLock()
{
    release();
    if (descriptor >= 0)
        ::close(descriptor);
}

// The first call opens the file, and the descriptor is kept for later tries, also after a busy
// result. Busy leaves the last error alone; only failed sets it.
InstanceLock::TakeResult InstanceLock::try_take()
{
    if (held)
        return TakeResult::taken;
    if (descriptor < 0) {
        if (path.empty())
            return TakeResult::failed;   // the last error says why
        // The lock belongs to the open file description, so a program started from here would keep
        // it alive if it inherited the descriptor; O_CLOEXEC prevents that. O_NOFOLLOW refuses a
        // symbolic link at the path.
        descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor < 0) {
            capture_errno();
            return TakeResult::failed;
        }
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        held = true;
        return TakeResult::taken;
    }
    if (errno == EWOULDBLOCK)
        return TakeResult::busy;
    capture_errno();
    return TakeResult::failed;
}

void InstanceLock::release()
{
    // The file stays on disk: if it were unlinked, another process could lock a new file of the
    // same name while someone still held the old one.
    if (held)
        ::flock(descriptor, LOCK_UN);
    held = false;
}

// ---- InstanceSignal ---------------------------------------------------------

InstanceSignal::InstanceSignal(const std::string& name)
    : path(runtime_object_path(name)), listener(-1), wake_descriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

InstanceSignal::~InstanceSignal()
{
    // Only an object that listened removes the socket file; one that merely raised the signal must
    // leave the holder's in place.
    if (listener >= 0) {
        ::close(listener);
        ::unlink(path.c_str());
    }
    if (wake_descriptor >= 0)
        ::close(wake_descriptor);
}

bool InstanceSignal::listen()
{
    if (listener >= 0)
        return true;
    sockaddr_un address;
    if (!socket_address(path, address))
        return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        capture_errno();
        return false;
    }
    // A socket file left by a listener that has gone (the lock says so).
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        capture_errno();
        ::close(fd);
        return false;
    }
    // Stored only after bind and listen both worked, so a failed call can simply be repeated.
    listener = fd;
    return true;
}

bool InstanceSignal::set(std::uint32_t retry_ms)
{
    sockaddr_un address;
    if (!socket_address(path, address))
        return false;
    // The deadline is checked after each failed try, so there is at least one try even with 0.
    // With 25, tries that fail at once come at about 0, 10, 20 and 30 ms.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(retry_ms);
    for (;;) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            capture_errno();
            return false;
        }
        int rc;
        do
            rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        while (rc != 0 && errno == EINTR);
        // Saved before close, which may change errno.
        int code = errno;
        ::close(fd);
        if (rc == 0)
            return true;
        set_last_error(static_cast<std::uint32_t>(code));
        // Nobody listens (yet): the holder may be just starting.
        bool may_come = code == ENOENT || code == ECONNREFUSED || code == EAGAIN;
        if (!may_come || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The eventfd keeps its count, so a wake that comes before the wait is not lost: the next wait
// ends at once.
void InstanceSignal::wake()
{
    std::uint64_t one = 1;
    if (wake_descriptor >= 0 && ::write(wake_descriptor, &one, sizeof one) < 0) {
        // EAGAIN: a wake is pending anyway.
    }
}

// Accepts until the non-blocking listener has nothing left, so several raises count as one. The
// credentials were recorded at connect time and can be read although the sender has already closed
// its end.
bool InstanceSignal::take_pending()
{
    bool any = false;
    for (;;) {
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return any;
        // The folder keeps others out; the peer's credentials say so again.
        ucred peer {};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid())
            any = true;
        ::close(fd);
    }
}

// Drops raises only; a pending wake still ends the next wait.
void InstanceSignal::reset()
{
    if (listener >= 0)
        take_pending();
}

InstanceSignal::WaitResult InstanceSignal::wait(std::uint32_t timeout_ms)
{
    if (listener < 0 || wake_descriptor < 0) {
        set_last_error(listener < 0 ? ENOTCONN : EBADF);
        return WaitResult::failed;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int left = -1;
        if (timeout_ms != infinite_wait) {
            // Computed anew on each pass, so interruptions do not lengthen the wait. Past the
            // deadline the rest is negative and is raised to 0, since poll takes a negative time
            // as endless.
            auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            left = static_cast<int>(std::max<long long>(0, std::min<long long>(rest.count(), 0x7FFFFFFF)));
        }
        pollfd fds[2] = {{listener, POLLIN, 0}, {wake_descriptor, POLLIN, 0}};
        int ready = ::poll(fds, 2, left);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            capture_errno();
            return WaitResult::failed;
        }
        // A wake goes before a raise: when both are ready, the raise stays queued for the next
        // wait.
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            // Reading sets the count back to 0, so several wakes end a single wait.
            if (::read(wake_descriptor, &count, sizeof count) < 0) {
                // Taken by another waiter.
            }
            return WaitResult::woken;
        }
        // When no accepted connection counts, for instance because another waiter took it, the
        // loop goes on with the time that is left.
        if ((fds[0].revents & POLLIN) && take_pending())
            return WaitResult::signalled;
        if (fds[0].revents & (POLLERR | POLLNVAL)) {
            set_last_error(EIO);
            return WaitResult::failed;
        }
        if (ready == 0)
            return WaitResult::timed_out;
    }
}

} // namespace Tev::Platform
