#include "platform/process.h"

#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "platform/user_folders.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Tev::Platform {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int open_pid_descriptor(int pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

} // namespace

std::vector<std::string> split_command_line(std::string_view text)
{
    std::vector<std::string> arguments;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && is_space(text[i]))
            ++i;
        if (i >= text.size())
            return arguments;
        std::string argument;
        bool quoted = false;
        while (i < text.size() && (quoted || !is_space(text[i]))) {
            if (text[i] == '\\') {
                std::size_t run = 0;
                while (i < text.size() && text[i] == '\\') {
                    ++run;
                    ++i;
                }
                if (i < text.size() && text[i] == '"') {
                    argument.append(run / 2, '\\');
                    if (run % 2 == 1) {
                        argument.push_back('"');
                        ++i;
                    }
                } else {
                    argument.append(run, '\\');
                }
                continue;
            }
            if (text[i] == '"') {
                if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                    argument.push_back('"');
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            argument.push_back(text[i++]);
        }
        arguments.push_back(std::move(argument));
    }
}

std::vector<std::string> own_arguments()
{
    std::string bytes;
    if (!read_file("/proc/self/cmdline", bytes))
        return {};
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        arguments.emplace_back(bytes, start, end - start);
        start = end + 1;
    }
    return arguments;
}

std::vector<std::string> shell_arguments(std::string_view file, std::string_view parameters)
{
    std::vector<std::string> parts = split_command_line(parameters);
    if (equal_no_case(file, "explorer") || equal_no_case(file, "explorer.exe"))
        return {document_opener, parts.empty() ? home_folder() : native_path(parts.front())};
    std::string program = native_path(file);
    struct stat info {};
    bool exists = !program.empty() && ::stat(program.c_str(), &info) == 0;
    bool runnable = exists && S_ISREG(info.st_mode) && ::access(program.c_str(), X_OK) == 0;
    if (exists && !runnable)
        return {document_opener, program};
    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), parts.begin(), parts.end());
    return arguments;
}

ChildProcess::ChildProcess() : pid(-1), pid_descriptor(-1), status(0) {}

ChildProcess::~ChildProcess() { detach(); }

std::uint32_t own_process_id() { return std::uint32_t(::getpid()); }

bool is_terminal(std::FILE* stream)
{
    return stream != nullptr && ::isatty(::fileno(stream)) == 1;
}

bool ChildProcess::start(const std::vector<std::string>& arguments)
{
    detach();
    if (arguments.empty() || arguments.front().empty()) {
        set_last_error(ENOENT);
        return false;
    }
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that ending it ends what it started too; the
    // signal mask and dispositions of our threads are not inherited.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    pid_t child = 0;
    const std::string& program = arguments.front();
    int rc = program.find('/') == std::string::npos
                 ? posix_spawnp(&child, program.c_str(), nullptr, &attributes, argv.data(), environ)
                 : posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        set_last_error(static_cast<std::uint32_t>(rc));
        return false;
    }
    pid = child;
    status = 0;
    pid_descriptor = open_pid_descriptor(pid);
    return true;
}

bool ChildProcess::reap(bool block)
{
    int raw = 0;
    for (;;) {
        pid_t got = ::waitpid(pid, &raw, block ? 0 : WNOHANG);
        if (got == pid) {
            status = WIFEXITED(raw) ? static_cast<std::uint32_t>(WEXITSTATUS(raw))
                                    : 128u + static_cast<std::uint32_t>(WTERMSIG(raw));
            forget();
            return true;
        }
        if (got == 0)
            return false;
        if (errno == EINTR)
            continue;
        capture_errno();
        forget();   // not ours to wait for (any more)
        return true;
    }
}

void ChildProcess::forget()
{
    if (pid_descriptor >= 0)
        ::close(pid_descriptor);
    pid_descriptor = -1;
    pid = -1;
}

ChildProcess::WaitResult ChildProcess::wait(std::uint32_t timeout_ms)
{
    if (pid <= 0) {
        set_last_error(ECHILD);
        return WaitResult::failed;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (reap(false))
            return WaitResult::ended;
        int left = -1;
        if (timeout_ms != infinite_wait) {
            auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (rest.count() <= 0)
                return WaitResult::timed_out;
            left = static_cast<int>(std::min<long long>(rest.count(), 0x7FFFFFFF));
        }
        if (pid_descriptor >= 0) {
            pollfd fd{pid_descriptor, POLLIN, 0};
            if (::poll(&fd, 1, left) < 0 && errno != EINTR) {
                capture_errno();
                return WaitResult::failed;
            }
        } else {
            // Kernels without process descriptors: look every 10 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(left < 0 ? 10 : std::min(left, 10)));
        }
    }
}

void ChildProcess::terminate()
{
    if (pid <= 0)
        return;
    if (::kill(-pid, SIGKILL) != 0)
        ::kill(pid, SIGKILL);
    reap(true);
}

void ChildProcess::detach()
{
    if (pid <= 0)
        return;
    if (!reap(false)) {
        int child = pid;
        std::thread([child] {
            int raw = 0;
            while (::waitpid(child, &raw, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    forget();
}

} // namespace Tev::Platform
