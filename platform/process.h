// Starting other programs, as the system's program runner asks of the
// Windows shell: a program with an argument vector (never through a command
// interpreter, so nothing in an argument is interpreted), waiting for it
// with a time limit, its exit code, ending it, or leaving it to run on.
// Documents and folders are opened the desktop's way, through "xdg-open".
// Failures leave their errno code as the thread's last error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace Tev::Platform {

// The program that opens documents, folders and web addresses.
constexpr const char* document_opener = "xdg-open";

// Splits a Windows command-line text into arguments by the usual rules:
// white space separates; double quotes group and are dropped; inside quotes
// two double quotes give one; backslashes are plain except before a double
// quote, where 2n backslashes give n and the quote acts, and 2n+1 give n and
// a literal quote.
std::vector<std::string> split_command_line(std::string_view text);

// The running process's own arguments, program first, as the kernel keeps
// them for it (/proc/self/cmdline), so they are the same whoever asks;
// empty (last error set) when they cannot be read.
std::vector<std::string> own_arguments();

// The argument vector that runs a file the way the shell would "open" it:
// a program (a name looked up on the path, or an executable file) runs with
// the parameters; a folder or a document goes to the document opener; the
// file explorer ("explorer" or "explorer.exe") opens its first parameter (the
// home folder when there is none) with the document opener. Windows paths
// become native ones (platform/files.h).
std::vector<std::string> shell_arguments(std::string_view file, std::string_view parameters);

// The running process's id.
std::uint32_t own_process_id();

// Whether a stream of this process (stdout, stderr) goes to a terminal,
// where a progress line can be rewritten in place, rather than to a file or
// a pipe.
bool is_terminal(std::FILE* stream);

class ChildProcess {
public:
    enum class WaitResult { ended, timed_out, failed };

    ChildProcess();
    // A program still running is left to run on (detach).
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts arguments[0] (looked up on the path when it holds no "/") with
    // the arguments, in a process group of its own. False (last error set,
    // ENOENT for a program that is not there) when it cannot start.
    bool start(const std::vector<std::string>& arguments);
    bool is_started() const { return pid > 0; }

    // Waits up to timeout_ms (infinite_wait of platform/thread.h: no limit)
    // for the program to end.
    WaitResult wait(std::uint32_t timeout_ms);
    // After ended: its exit status, or 128 plus the signal that ended it.
    std::uint32_t exit_code() const { return status; }

    // Ends the program and what it started (its process group) at once.
    void terminate();
    // Lets it run on; it is reaped in the background when it ends.
    void detach();

private:
    bool reap(bool block);
    void forget();

    int pid;
    int pid_descriptor;
    std::uint32_t status;
};

} // namespace Tev::Platform
