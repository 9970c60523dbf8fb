/*
 * Appends a report to a file when a thread gets a fatal signal inside a FaultScope, and writes the
 * same header into report files opened in the ordinary way. Scopes form a chain per thread; the
 * handler runs the reporter of the innermost one over a freshly opened descriptor, then puts the
 * earlier signal action back. The path, the UTC offset and the earlier actions are prepared
 * outside the handler, which must not use the heap or look up a time zone. A report needs the
 * installed handlers, a path and a live scope on the faulting thread.
 */
#include "platform/fault_report.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <unistd.h>

namespace Tev::Platform {

namespace {

constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr const char header_line[] = "\n\n////////////////////////////////////////////////////////////\nCurrent time: ";

// The report path lives in a fixed buffer so that the handler can read it
// without the heap; it is only changed while no fault is being handled.
char report_path[4096];
std::atomic<long> utc_offset_seconds{0};
// Indexed by signal number; only the entries for fault_signals are filled, by
// install_fault_handlers, and the handler reads them back.
struct sigaction previous_actions[NSIG];
std::atomic<bool> installed{false};
std::mutex install_lock;

// The initial-exec model reaches the variable at a fixed offset from the thread pointer. The
// dynamic models may allocate on a thread's first access, which a signal handler must not do.
__attribute__((tls_model("initial-exec"))) thread_local FaultScope* innermost_scope = nullptr;
// Set by the handler and never cleared: a different fault signal raised by a reporter then skips
// the report and goes straight to the earlier action.
__attribute__((tls_model("initial-exec"))) thread_local bool reporting = false;

// asctime's form: "Www Mmm dd hh:mm:ss yyyy\n" with the day padded to 3.
std::size_t format_asctime(char* out, int year, int month, int day, int hour, int minute,
                           int second, int weekday)
{
    // Weekday and month count from 0, three letters each. Even a ten-digit year gives 31
    // characters and the NUL, so the callers' 40 bytes suffice.
    static const char days[] = "SunMonTueWedThuFriSat";
    static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    std::size_t n = 0;
    auto put = [&](char c) { out[n++] = c; };
    auto two = [&](int v) {
        put(static_cast<char>('0' + v / 10 % 10));
        put(static_cast<char>('0' + v % 10));
    };
    for (int i = 0; i < 3; ++i)
        put(days[weekday * 3 + i]);
    put(' ');
    for (int i = 0; i < 3; ++i)
        put(months[month * 3 + i]);
    put(' ');
    if (day < 10)
        put(' ');
    else
        put(static_cast<char>('0' + day / 10));
    put(static_cast<char>('0' + day % 10));
    put(' ');
    two(hour);
    put(':');
    two(minute);
    put(':');
    two(second);
    put(' ');
    char digits[12];
    int count = 0;
    unsigned y = static_cast<unsigned>(year);
    do {
        digits[count++] = static_cast<char>('0' + y % 10);
        y /= 10;
    } while (y != 0);
    while (count > 0)
        put(digits[--count]);
    put('\n');
    out[n] = 0;
    return n;
}

// The local time now, from the real-time clock and the offset taken when the
// handlers were installed or a report file was last opened (no time-zone
// lookup inside a signal handler).
std::size_t safe_local_asctime(char* out)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    long long t = static_cast<long long>(now.tv_sec) + utc_offset_seconds.load();
    // Division rounded down, so times before 1970 work: t = -1 gives day -1 and second 86399.
    long long days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    long long secs = t - days * 86400;
    int weekday = static_cast<int>(((days % 7) + 11) % 7);   // 1970-01-01 was a Thursday
    // Civil date from days since 1970-01-01.
    long long z = days + 719468;
    // Years are counted from 1 March, which puts the leap day last. Day 0 gives z = 719468, era 4,
    // doe 135080, yoe 369, doy 306 and mp 10, so day 1 of month 1, and the year 1969 is raised to
    // 1970 below.
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    long long d = doy - (153 * mp + 2) / 5 + 1;
    long long m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2)
        ++y;
    return format_asctime(out, static_cast<int>(y), static_cast<int>(m - 1), static_cast<int>(d),
                          static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                          static_cast<int>(secs % 60), weekday);
}

// Belongs outside the handler, since localtime_r may take locks and read time-zone data. When the
// conversion fails the earlier offset stays.
void refresh_utc_offset()
{
    std::time_t now = std::time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local) != nullptr)
        utc_offset_seconds.store(local.tm_gmtoff);
}

// Repeats after short writes and interruptions. Other errors end it silently, as a signal handler
// has nobody to tell.
void write_all(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// An alternate signal stack per thread that enters a scope, so that a stack
// overflow inside a window procedure can still be reported.
struct AltStack {
    void* memory = nullptr;

    void ensure()
    {
        if (memory != nullptr)
            return;
        stack_t current;
        if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) {
            // The object's own address marks a stack that is not ours; malloc cannot return it, so
            // the destructor knows not to free it.
            memory = &memory;   // the thread has one already (a sanitizer's, say)
            return;
        }
        std::size_t size = 64 * 1024;
        void* block = std::malloc(size);
        if (block == nullptr)
            return;
        stack_t fresh{};
        fresh.ss_sp = block;
        fresh.ss_size = size;
        if (sigaltstack(&fresh, nullptr) != 0) {
            std::free(block);
            return;
        }
        memory = block;
    }

    ~AltStack()
    {
        if (memory == nullptr || memory == &memory)
            return;
        // Switched off before the memory is freed, or a later signal on this thread would run on
        // freed memory.
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        std::free(memory);
    }
};

thread_local AltStack alt_stack;

} // namespace

struct FaultHandling {
    static void handler(int signal_number, siginfo_t* info, void*)
    {
        int saved_errno = errno;
        FaultScope* scope = innermost_scope;
        if (scope != nullptr && !reporting) {
            reporting = true;
            int fd = report_path[0] == 0 ? -1 : open(report_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0) {
                char when[40];
                write_all(fd, header_line, sizeof header_line - 1);
                // The buffer is filled while the arguments are evaluated, so it is complete before
                // write_all reads it.
                write_all(fd, when, safe_local_asctime(when));
                FaultWriter out(fd);
                scope->reporter(out, scope->context_);
                close(fd);
            }
        }
        // Pass the signal on: restore what was there before; a fault raised
        // by the hardware happens again when the handler returns, a sent one
        // is sent again and delivered once the handler has returned.
        struct sigaction before = previous_actions[signal_number];
        // An ignored signal gets the default action, so that one sent by a process ends the
        // program too instead of vanishing after the report.
        if (before.sa_handler == SIG_IGN)
            before.sa_handler = SIG_DFL;
        sigaction(signal_number, &before, nullptr);
        // The kernel gives its own faults a positive si_code; kill and raise give zero or less.
        // The signal is blocked while its handler runs, so the raised one waits.
        if (info == nullptr || info->si_code <= 0)
            raise(signal_number);
        errno = saved_errno;
    }
};

FaultWriter& FaultWriter::text(const char* s) { return text(s, static_cast<std::size_t>(-1)); }

FaultWriter& FaultWriter::text(const char* s, std::size_t max)
{
    if (s == nullptr)
        return *this;
    std::size_t n = 0;
    // The bound is tested before the byte is read, so a field of max bytes without a NUL is not
    // overrun.
    while (n < max && s[n] != 0)
        ++n;
    write_all(descriptor, s, n);
    return *this;
}

FaultWriter& FaultWriter::dec(std::uint64_t value)
{
    char digits[24];
    int count = 0;
    do {
        digits[sizeof digits - 1 - count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    write_all(descriptor, digits + sizeof digits - count, static_cast<std::size_t>(count));
    return *this;
}

FaultWriter& FaultWriter::hex(std::uint64_t value)
{
    char digits[20];
    int count = 0;
    do {
        // Digits are filled from the end: 0x1f puts 'f' at index 19 and '1' at 18, and the two
        // bytes from 18 are written.
        digits[sizeof digits - 1 - count++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    write_all(descriptor, digits + sizeof digits - count, static_cast<std::size_t>(count));
    return *this;
}

FaultWriter& FaultWriter::pointer(std::uint64_t value)
{
    text("0x");
    return hex(value);
}

FaultScope::FaultScope(FaultReporter reporter, const void* context)
    : reporter(reporter), context_(context), outer_(innermost_scope)
{
    // The alternate stack comes first, so it is in place by the time the handler can find this
    // scope. The context is kept as a pointer and must outlive the scope.
    alt_stack.ensure();
    innermost_scope = this;
}

// Scopes must end on their own thread in the reverse order of their making, or the chain would
// point to a dead one.
FaultScope::~FaultScope() { innermost_scope = outer_; }

FaultScope* FaultScope::innermost() { return innermost_scope; }

void set_fault_report_path(const std::string& path)
{
    std::lock_guard<std::mutex> guard(install_lock);
    // A longer path is cut to 4095 bytes to leave room for the NUL.
    std::size_t n = path.size() < sizeof report_path - 1 ? path.size() : sizeof report_path - 1;
    std::memcpy(report_path, path.data(), n);
    report_path[n] = 0;
    refresh_utc_offset();
}

void install_fault_handlers()
{
    std::lock_guard<std::mutex> guard(install_lock);
    refresh_utc_offset();
    // A second pass would record our own handler as the earlier action, and passing a signal on
    // would lead back to it.
    if (installed.exchange(true))
        return;
    for (int signal_number : fault_signals) {
        struct sigaction action {};
        action.sa_sigaction = &FaultHandling::handler;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, &previous_actions[signal_number]);
    }
}

std::string report_header()
{
    refresh_utc_offset();
    std::time_t now = std::time(nullptr);
    struct tm local;
    char when[40] = "";
    if (localtime_r(&now, &local) != nullptr)
        format_asctime(when, local.tm_year + 1900, local.tm_mon, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec, local.tm_wday);
    return std::string(header_line) + when;
}

std::FILE* open_report_file(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr)
        return nullptr;
    std::string header = report_header();
    std::fwrite(header.data(), 1, header.size(), file);
    return file;
}

} // namespace Tev::Platform
