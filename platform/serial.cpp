/*
 * Drives a Linux terminal device as a serial line: open claims it, configure makes it raw, and a
 * worker then sleeps in wait and moves bytes with read and write, which do not block. SerialWake
 * is an eventfd that wait polls beside the port, so another thread can end the sleep. Changes to
 * the line fetch the device's present termios2, alter some fields and put it back, so the settings
 * live in the device. The port object keeps just the descriptor, whether open took the locks, and
 * the error counts last seen.
 */
#include "platform/serial.h"

#include "platform/last_error.h"
#include "platform/thread.h"

// The kernel's own termios (termios2) sets any rate, standard or not, where
// the C library only knows the B constants; so this file speaks to the
// terminal through ioctl alone and never includes <termios.h>.
#include <asm/termbits.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Tev::Platform {

namespace {

// The B constants of the standard rates; any other rate goes as BOTHER.
struct RateCode {
    std::uint32_t rate;
    unsigned code;
};
constexpr RateCode standard_rates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// Modem-line and counter calls that the device does not offer. Pseudo
// terminals answer ENOTTY; some drivers EINVAL.
bool is_not_supported(int code) { return code == ENOTTY || code == EINVAL || code == EOPNOTSUPP; }

// On failure the errno is already the thread's last error, so callers simply return.
bool get_termios(int handle, termios2& settings)
{
    if (::ioctl(handle, TCGETS2, &settings) == 0)
        return true;
    capture_errno();
    return false;
}

bool put_termios(int handle, const termios2& settings)
{
    // TCSETS2 acts at once, without draining: output still queued goes out with the new settings.
    if (::ioctl(handle, TCSETS2, &settings) == 0)
        return true;
    capture_errno();
    return false;
}

void apply_rate(termios2& settings, std::uint32_t rate)
{
    // Stays BOTHER unless the table has the rate: 9600 gives B9600, while 250000 keeps BOTHER and
    // the driver takes the number from c_ospeed.
    unsigned code = BOTHER;
    for (const auto& standard : standard_rates)
        if (standard.rate == rate)
            code = standard.code;
    // Both rate fields must be emptied before the new code is or-ed in, or old and new bits would
    // mix. An input field of zero means "same as output".
    settings.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= code;   // the input rate follows the output rate
    settings.c_ispeed = rate;
    settings.c_ospeed = rate;
}

// Passes the mask by address, as these requests demand; lines outside the mask keep their state.
// The last error is set for not_supported too, so callers must go by the result.
SerialResult modem_lines(int handle, unsigned long request, int bits)
{
    if (::ioctl(handle, request, &bits) == 0)
        return SerialResult::done;
    // Saved first, since later calls may change errno.
    int code = errno;
    set_last_error(static_cast<std::uint32_t>(code));
    return is_not_supported(code) ? SerialResult::not_supported : SerialResult::failed;
}

} // namespace

// ---- SerialWake -------------------------------------------------------------

SerialWake::SerialWake() : descriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // The descriptor stays negative; set and clear then do nothing, and wait passes over it.
    if (descriptor < 0)
        capture_errno();
}

SerialWake::~SerialWake()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

void SerialWake::set()
{
    // An eventfd takes exactly eight bytes and adds them to its counter.
    std::uint64_t one = 1;
    if (descriptor >= 0 && ::write(descriptor, &one, sizeof one) < 0) {
        // EAGAIN: the counter is full, so the wake-up is pending anyway.
    }
}

void SerialWake::clear()
{
    // One read returns the whole count and resets it: after three sets, a single clear leaves
    // nothing pending. Clear before looking for work, so that a set arriving meanwhile still ends
    // the next wait.
    std::uint64_t count = 0;
    if (descriptor >= 0 && ::read(descriptor, &count, sizeof count) < 0) {
        // EAGAIN: nothing was set.
    }
}

// ---- SerialPort -------------------------------------------------------------

SerialPort::SerialPort()
    : handle(invalid_serial_handle), locked(false), seen_overrun(0), seen_parity(0), seen_frame(0),
      seen_break(0), seen_buffer_overrun(0), counters_read(false)
{
}

SerialPort::~SerialPort() { close(); }

std::string SerialPort::device_path(const std::string& name)
{
    // "/dev/ttyS0" passes unchanged, "ttyUSB0" becomes "/dev/ttyUSB0".
    if (!name.empty() && name[0] == '/')
        return name;
    return "/dev/" + name;
}

bool SerialPort::open(const std::string& name)
{
    // The former port goes first, so a failed open leaves the object closed.
    close();
    std::string path = device_path(name);
    // O_NOCTTY keeps the line from becoming the process's controlling terminal, O_NONBLOCK keeps
    // the open from waiting for carrier, and O_CLOEXEC keeps the descriptor out of programs
    // started later.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        capture_errno();
        return false;
    }
    if (!::isatty(fd)) {
        ::close(fd);
        set_last_error(ENOTTY);
        return false;
    }
    // Two locks: the advisory lock keeps out every program that asks for
    // one (other serial programs do), the terminal's exclusive mode keeps
    // out later opens of anyone but the superuser.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before the close can change errno. A held lock is reported as EBUSY, the code for
        // which serial_open_advice has a sentence.
        int code = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        set_last_error(static_cast<std::uint32_t>(code));
        return false;
    }
    // A device without exclusive mode is still accepted, with the advisory lock alone.
    if (::ioctl(fd, TIOCEXCL) != 0 && !is_not_supported(errno)) {
        int code = errno;
        ::close(fd);
        set_last_error(static_cast<std::uint32_t>(code));
        return false;
    }
    handle = fd;
    locked = true;
    // Makes the next take_errors start from a new baseline.
    counters_read = false;
    return true;
}

void SerialPort::adopt(SerialHandle descriptor)
{
    close();
    handle = descriptor;
    // No lock was taken here, so close must not undo one the descriptor came with.
    locked = false;
    counters_read = false;
    if (handle >= 0) {
        // read, write and the close loop count on a descriptor that does not block. The flag
        // belongs to the open file, so duplicates of the descriptor see it as well.
        int flags = ::fcntl(handle, F_GETFL);
        if (flags >= 0)
            ::fcntl(handle, F_SETFL, flags | O_NONBLOCK);
    }
}

SerialHandle SerialPort::release()
{
    // Neither lock is undone: both stay with the open terminal that the caller now owns.
    SerialHandle released = handle;
    handle = invalid_serial_handle;
    locked = false;
    return released;
}

void SerialPort::close()
{
    // Makes a repeated close harmless, which open, adopt and the destructor rely on.
    if (handle < 0)
        return;
    // The kernel holds a close for up to 30 s while output drains; give the
    // device a second, then drop what it has not taken.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // Polls every 10 ms until the queue is empty, the query fails (as after a hang-up) or the
    // second is over. The flush must come before the descriptor is closed, or the kernel would do
    // its own waiting.
    int pending = 0;
    while (::ioctl(handle, TIOCOUTQ, &pending) == 0 && pending > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::ioctl(handle, TCFLSH, TCOFLUSH);
    // Undone explicitly because a duplicate of the descriptor would otherwise keep the terminal
    // locked after this close.
    if (locked) {
        ::ioctl(handle, TIOCNXCL);
        ::flock(handle, LOCK_UN);
    }
    ::close(handle);
    handle = invalid_serial_handle;
    locked = false;
}

bool SerialPort::configure(std::uint32_t rate)
{
    // Starting from the present settings keeps the fields not touched below.
    termios2 settings{};
    if (!get_termios(handle, settings))
        return false;
    // Raw: no input or output processing, no echo, no signals.
    settings.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    settings.c_oflag &= ~OPOST;
    settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CSIZE is a field of several bits, so it is emptied before CS8 goes in.
    settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    // With the descriptor non-blocking: a read returns what has come, or
    // EAGAIN when nothing has.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    apply_rate(settings, rate);
    if (!put_termios(handle, settings))
        return false;
    // Only a real failure counts; a pty answers not_supported and is configured all the same.
    if (modem_lines(handle, TIOCMBIS, TIOCM_DTR | TIOCM_RTS) == SerialResult::failed)
        return false;
    return true;
}

bool SerialPort::set_rate(std::uint32_t rate)
{
    termios2 settings{};
    if (!get_termios(handle, settings))
        return false;
    apply_rate(settings, rate);
    return put_termios(handle, settings);
}

std::uint32_t SerialPort::get_rate()
{
    termios2 settings{};
    if (!get_termios(handle, settings))
        return 0;
    // The number itself, not the B code, so standard and other rates read back alike.
    return settings.c_ospeed;
}

bool SerialPort::set_flow_control(bool on)
{
    termios2 settings{};
    if (!get_termios(handle, settings))
        return false;
    if (on)
        settings.c_cflag |= CRTSCTS;
    else
        settings.c_cflag &= ~CRTSCTS;
    if (!put_termios(handle, settings))
        return false;
    // Done after the handshake is off, since until then the driver moves RTS itself and may have
    // left it low, which would hold back the other side.
    if (!on && modem_lines(handle, TIOCMBIS, TIOCM_RTS) == SerialResult::failed)
        return false;
    return true;
}

// False also stands for settings that could not be read.
bool SerialPort::get_flow_control()
{
    termios2 settings{};
    return get_termios(handle, settings) && (settings.c_cflag & CRTSCTS) != 0;
}

SerialResult SerialPort::set_rts(bool on) { return modem_lines(handle, on ? TIOCMBIS : TIOCMBIC, TIOCM_RTS); }

SerialResult SerialPort::set_dtr(bool on) { return modem_lines(handle, on ? TIOCMBIS : TIOCMBIC, TIOCM_DTR); }

bool SerialPort::check_settings()
{
    termios2 settings{};
    // The write is skipped when the read fails; otherwise zeroed settings would reach the device.
    return get_termios(handle, settings) && put_termios(handle, settings);
}

SerialResult SerialPort::carrier(bool& on)
{
    int bits = 0;
    // On any result but done, the caller's variable is left untouched.
    if (::ioctl(handle, TIOCMGET, &bits) != 0) {
        int code = errno;
        set_last_error(static_cast<std::uint32_t>(code));
        return is_not_supported(code) ? SerialResult::not_supported : SerialResult::failed;
    }
    on = (bits & TIOCM_CD) != 0;
    return SerialResult::done;
}

// The kernel's counters run on and are not reset by reading, so errors show as a difference from
// the last call. With parity seen at 3 and now 5, the mask is 0x0004; a further call still finding
// 5 gives 0. Several errors of one kind make one bit.
SerialResult SerialPort::take_errors(std::uint32_t& mask)
{
    mask = 0;
    serial_icounter_struct counts{};
    if (::ioctl(handle, TIOCGICOUNT, &counts) != 0) {
        int code = errno;
        set_last_error(static_cast<std::uint32_t>(code));
        return is_not_supported(code) ? SerialResult::not_supported : SerialResult::failed;
    }
    auto now = [](int value) { return static_cast<std::uint32_t>(value); };
    // The first call after open or adopt reports nothing, as the counts may include errors from
    // before. Testing for inequality, not for growth, also copes with a counter that wraps.
    if (counters_read) {
        if (now(counts.buf_overrun) != seen_buffer_overrun)
            mask |= comm_error_rx_overflow;
        if (now(counts.overrun) != seen_overrun)
            mask |= comm_error_overrun;
        if (now(counts.parity) != seen_parity)
            mask |= comm_error_parity;
        if (now(counts.frame) != seen_frame)
            mask |= comm_error_frame;
        if (now(counts.brk) != seen_break)
            mask |= comm_error_break;
    }
    seen_buffer_overrun = now(counts.buf_overrun);
    seen_overrun = now(counts.overrun);
    seen_parity = now(counts.parity);
    seen_frame = now(counts.frame);
    seen_break = now(counts.brk);
    counters_read = true;
    return SerialResult::done;
}

long SerialPort::read(void* buffer, std::size_t max_count)
{
    // Returned early so that a zero from the system call below can only mean "no data" or a
    // hang-up.
    if (max_count == 0)
        return 0;
    for (;;) {
        ssize_t got = ::read(handle, buffer, max_count);
        if (got > 0)
            return static_cast<long>(got);
        if (got == 0) {
            // Nothing waits (a terminal set to return at once answers 0
            // rather than EAGAIN), or the device hung up.
            pollfd fd{handle, POLLIN, 0};
            // Asks without waiting which of the two it is. wait reports a hang-up as readable, so
            // answering 0 here would send the worker round its loop without end.
            if (::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR))) {
                set_last_error(EIO);
                return -1;
            }
            return 0;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        capture_errno();
        return -1;
    }
}

long SerialPort::write(const void* bytes, std::size_t count)
{
    if (count == 0)
        return 0;
    for (;;) {
        ssize_t put = ::write(handle, bytes, count);
        // May be less than asked: if 60 of 100 bytes were taken, the caller must offer the other
        // 40 again.
        if (put >= 0)
            return static_cast<long>(put);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        capture_errno();
        return -1;
    }
}

unsigned SerialPort::wait(SerialWake* wake, bool want_write, std::uint32_t timeout_ms)
{
    // poll skips negative descriptors, so a missing or invalid wake-up needs no branch. POLLOUT is
    // asked for only on request, because an idle port is nearly always writable and would end each
    // wait at once.
    pollfd fds[2] = {{handle, static_cast<short>(POLLIN | (want_write ? POLLOUT : 0)), 0},
                     {wake ? wake->descriptor : -1, POLLIN, 0}};
    // poll takes a signed int in which a negative value means forever; the cap turns 3000000000 ms
    // into 2147483647 instead.
    int timeout = timeout_ms == infinite_wait ? -1 : static_cast<int>(std::min<std::uint32_t>(timeout_ms, 0x7FFFFFFF));
    // A signal restarts the poll with the full time-out, so the wait can last longer than asked.
    int ready;
    do
        ready = ::poll(fds, 2, timeout);
    while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        capture_errno();
        return wait_failed;
    }
    if (ready == 0)
        return wait_timed_out;
    // Flags add up: bytes and a wake-up together give 5, so callers must test bits, not compare
    // values.
    unsigned result = 0;
    // poll reports POLLHUP and POLLERR unasked; passing them on as readable lets the next read
    // name the failure.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR))
        result |= wait_readable;
    if (fds[0].revents & POLLOUT)
        result |= wait_writable;
    if (fds[0].revents & POLLNVAL) {
        set_last_error(EBADF);
        result |= wait_failed;
    }
    if (fds[1].revents & POLLIN)
        result |= wait_woken;
    return result;
}

// Returns the code directly and leaves the last error alone. The path is used as given, so a bare
// port name must go through device_path first.
std::uint32_t serial_port_access_error(std::string_view path)
{
    // A string_view need not end in a null byte, which stat and access require.
    const std::string name(path);
    struct stat found {};
    if (::stat(name.c_str(), &found) != 0)
        return std::uint32_t(errno);
    // Coarser than open's test: a character device that is no terminal passes here and fails there
    // with ENOTTY.
    if (!S_ISCHR(found.st_mode))
        return ENOTTY;
    // access judges by the real user id, not the effective one.
    if (::access(name.c_str(), R_OK | W_OK) != 0)
        return std::uint32_t(errno);
    return 0;
}

std::string serial_open_advice(std::uint32_t code)
{
    // Expects errno codes, as open leaves in the last error or serial_port_access_error returns.
    switch (code) {
    case EACCES:
    case EPERM:
        return "Serial ports may only be opened by members of the \"dialout\" group: add the user to that group "
               "and log in again.";
    case EBUSY:
        return "Another program is using the port.";
    case ENOTTY:
        return "This is not a serial port.";
    default:
        return {};
    }
}

} // namespace Tev::Platform
