/*
 * Makes pseudo terminals in raw mode and holds their ends for tests. PtyMaster sets its descriptor
 * to non-blocking and does its waiting in poll against a deadline; drain is built from repeated
 * reads. SocatPair instead runs socat as a peer process and learns both paths from its log lines.
 */
#include "testsupport/pty.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace Tev::Testing {

namespace {

// Raw mode turns off echo, line editing and the translation of line ends, so bytes pass unchanged.
// A descriptor that is not a terminal is left alone.
void make_raw(int fd)
{
    termios settings{};
    if (tcgetattr(fd, &settings) == 0) {
        cfmakeraw(&settings);
        tcsetattr(fd, TCSANOW, &settings);
    }
}

} // namespace

PtyMaster::PtyMaster()
{
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return;
    char* name = ptsname(master);
    if (grantpt(master) != 0 || unlockpt(master) != 0 || name == nullptr) {
        close();
        return;
    }
    // ptsname answers in a static buffer that a later call may overwrite, so the path is copied.
    slave = name;
    // On Linux, settings made through the master apply to the slave side, which therefore need not
    // be opened here.
    make_raw(master);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
}

PtyMaster::~PtyMaster() { close(); }

bool PtyMaster::write(const std::string& bytes)
{
    std::size_t done = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (done < bytes.size()) {
        ssize_t put = ::write(master, bytes.data() + done, bytes.size() - done);
        if (put > 0) {
            done += std::size_t(put);
            continue;
        }
        // EAGAIN means that the terminal's buffer is full; the loop tries again in steps of at
        // most 100 ms until the deadline.
        if (put < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        pollfd fd{master, POLLOUT, 0};
        poll(&fd, 1, 100);
    }
    return true;
}

std::string PtyMaster::read(std::size_t count, int timeout_ms)
{
    std::string result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (result.size() < count) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd fd{master, POLLIN, 0};
        if (poll(&fd, 1, int(left.count())) <= 0)
            continue;
        char chunk[4096];
        // Never takes more than was asked for, so later bytes stay in the terminal for the next
        // read: a count of 5000 is read as at most 4096 and then the rest.
        ssize_t got = ::read(master, chunk, std::min(sizeof chunk, count - result.size()));
        // While no one has the slave open, poll can return at once and the read give EIO; the
        // short pause below keeps the loop from spinning.
        if (got > 0)
            result.append(chunk, std::size_t(got));
        else if (got == 0 || (errno != EAGAIN && errno != EINTR && errno != EIO))
            break;
        else if (errno == EIO)
            poll(nullptr, 0, 5);   // the slave is not open (yet)
    }
    return result;
}

std::string PtyMaster::drain(int quiet_ms)
{
    std::string result;
    for (;;) {
        // Unless 65536 bytes come or the master fails, a round lasts the full quiet_ms, and an
        // empty round ends the drain.
        std::string more = read(1 << 16, quiet_ms);
        if (more.empty())
            return result;
        result += more;
    }
}

void PtyMaster::close()
{
    if (master >= 0)
        ::close(master);
    master = -1;
}

SocatPair::SocatPair()
{
    // socat reports on its error output: "... N PTY is /dev/pts/5" for each
    // side, then that the transfer starts.
    socat = std::make_unique<PeerProcess>(
        std::vector<std::string>{"sh", "-c", "exec socat -d -d pty,raw,echo=0 pty,raw,echo=0 2>&1"});
    if (!socat->running())
        return;
    std::string first_found, second_found;
    for (std::size_t seen = 0;; ++seen) {
        std::string line = socat->wait_for("", seen, 10000);   // the next line
        if (line.empty())
            return;
        // "PTY is " has 7 characters: in "N PTY is /dev/pts/5" it is found at 2 and the path
        // starts at 9.
        auto at = line.find("PTY is ");
        if (at != std::string::npos)
            (first_found.empty() ? first_found : second_found) = line.substr(at + 7);
        if (line.find("starting data transfer loop") != std::string::npos)
            break;
    }
    // Set only once the transfer has started, so ok() stays false after an early return, even if a
    // path was already read.
    first = first_found;
    second = second_found;
}

SocatPair::~SocatPair()
{
    // The shell was replaced by socat through exec, so the signal reaches socat itself.
    if (socat)
        socat->signal(SIGTERM);
}

int open_raw_terminal(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0)
        make_raw(fd);
    return fd;
}

PtyHolds::~PtyHolds()
{
    for (int fd : descriptors)
        ::close(fd);
}

bool PtyHolds::hold(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    descriptors.push_back(fd);
    return true;
}

} // namespace Tev::Testing
