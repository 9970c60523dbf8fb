// Reports of fatal signals (the counterpart of structured exceptions):
// while a FaultScope is active on a thread, SIGSEGV, SIGBUS, SIGFPE or SIGILL
// on that thread appends a report to the report file (header, then what the
// innermost scope's reporter writes) and then passes the signal on to the
// handler that was there before (by default the process dies, or dumps core).
// Nothing is caught or recovered.
//
// Reporters run inside a signal handler: they may only use the FaultWriter
// and read memory that they know to be valid (no locks, no heap).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace Tev::Platform {

// Async-signal-safe output to an open file.
class FaultWriter {
public:
    explicit FaultWriter(int descriptor) : descriptor(descriptor) {}

    FaultWriter& text(const char* s);
    // At most max bytes of s (stops at a NUL).
    FaultWriter& text(const char* s, std::size_t max);
    FaultWriter& dec(std::uint64_t value);
    // Lower-case hexadecimal digits without a prefix.
    FaultWriter& hex(std::uint64_t value);
    // 0x and the hexadecimal digits, as "%p" prints them.
    FaultWriter& pointer(std::uint64_t value);

private:
    int descriptor;
};

using FaultReporter = void (*)(FaultWriter& out, const void* context);

class FaultScope {
public:
    FaultScope(FaultReporter reporter, const void* context);
    ~FaultScope();
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;

    const void* context() const { return context_; }
    FaultReporter get_reporter() const { return reporter; }
    FaultScope* outer() const { return outer_; }
    // The calling thread's innermost active scope, or null.
    static FaultScope* innermost();

private:
    friend struct FaultHandling;
    FaultReporter reporter;
    const void* context_;
    FaultScope* outer_;
};

// Installs the handlers; later calls do nothing.
void install_fault_handlers();
// The file that reports are appended to (empty: none is written).
void set_fault_report_path(const std::string& path);

// The report header: two line ends, 60 slashes, a line end and
// "Current time: " with the local time as asctime writes it (ending in a
// line end).
std::string report_header();

// Opens the file for appending (text mode) and writes the report header;
// null when the file cannot be opened. The caller writes and closes it.
std::FILE* open_report_file(const std::string& path);

} // namespace Tev::Platform
