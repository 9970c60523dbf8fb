#include "testsupport/process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Tev::Testing {

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input)
{
    ProcessResult result;
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe2(in_pipe, O_CLOEXEC) || pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC))
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (rc != 0) {
        close(in_pipe[1]);
        close(out_pipe[0]);
        close(err_pipe[0]);
        result.err = "cannot start " + argv[0];
        return result;
    }
    std::size_t written = 0;
    if (input.empty()) {
        close(in_pipe[1]);
        in_pipe[1] = -1;
    } else {
        fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
    }
    bool out_open = true, err_open = true;
    char buf[65536];
    while (out_open || err_open) {
        pollfd fds[3];
        int n = 0;
        if (out_open)
            fds[n++] = {out_pipe[0], POLLIN, 0};
        if (err_open)
            fds[n++] = {err_pipe[0], POLLIN, 0};
        if (in_pipe[1] >= 0)
            fds[n++] = {in_pipe[1], POLLOUT, 0};
        if (poll(fds, n, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents)
                continue;
            if (fds[i].fd == in_pipe[1]) {
                ssize_t w = write(in_pipe[1], input.data() + written, input.size() - written);
                if (w > 0)
                    written += std::size_t(w);
                if (w < 0 || written == input.size()) {
                    close(in_pipe[1]);
                    in_pipe[1] = -1;
                }
                continue;
            }
            ssize_t r = read(fds[i].fd, buf, sizeof buf);
            if (r <= 0) {
                if (fds[i].fd == out_pipe[0])
                    out_open = false;
                else
                    err_open = false;
                continue;
            }
            (fds[i].fd == out_pipe[0] ? result.out : result.err).append(buf, std::size_t(r));
        }
    }
    if (in_pipe[1] >= 0)
        close(in_pipe[1]);
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

ProcessResult run_python(const std::string& code, const std::vector<std::string>& args, const std::string& input)
{
    std::vector<std::string> argv{"python3", "-c", code};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, input);
}

bool have_program(const std::string& name)
{
    return run_process({"sh", "-c", "command -v \"$0\" >/dev/null", name}).exit_code == 0;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env)
{
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe2(in_pipe, O_CLOEXEC))
        return;
    if (pipe2(out_pipe, O_CLOEXEC)) {
        close(in_pipe[0]);
        close(in_pipe[1]);
        return;
    }
    if (pipe2(err_pipe, O_CLOEXEC)) {
        close(in_pipe[0]);
        close(in_pipe[1]);
        close(out_pipe[0]);
        close(out_pipe[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
        env_text.emplace_back(*e);
    for (const auto& extra : extra_env) {
        std::string name = extra.substr(0, extra.find('=') + 1);
        std::erase_if(env_text, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
        env_text.push_back(extra);
    }
    std::vector<char*> env;
    for (auto& e : env_text)
        env.push_back(e.data());
    env.push_back(nullptr);
    pid_t child = 0;
    int rc = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (rc != 0) {
        close(in_pipe[1]);
        close(out_pipe[0]);
        close(err_pipe[0]);
        return;
    }
    pid = child;
    input = in_pipe[1];
    pipes[out] = out_pipe[0];
    pipes[err] = err_pipe[0];
}

ChildProcess::~ChildProcess()
{
    if (pid > 0 && !exit_code) {
        ::kill(pid, SIGKILL);
        wait(-1);
    }
    close_input();
    for (int& fd : pipes)
        if (fd >= 0)
            close(fd);
}

std::optional<std::string> ChildProcess::read_line(int timeout_ms, Stream stream)
{
    std::string& buffer = pending[stream];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        std::size_t end = buffer.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
        if (pipes[stream] < 0)
            return std::nullopt;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd fd{pipes[stream], POLLIN, 0};
        int ready = poll(&fd, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char chunk[4096];
        ssize_t got = read(pipes[stream], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            close(pipes[stream]);
            pipes[stream] = -1;
            continue;
        }
        buffer.append(chunk, std::size_t(got));
    }
}

bool ChildProcess::write_input(const std::string& bytes)
{
    std::size_t done = 0;
    while (input >= 0 && done < bytes.size()) {
        ssize_t put = write(input, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += std::size_t(put);
    }
    return input >= 0;
}

void ChildProcess::close_input()
{
    if (input >= 0)
        close(input);
    input = -1;
}

bool ChildProcess::kill(int signal) { return pid > 0 && !exit_code && ::kill(pid, signal) == 0; }

std::optional<int> ChildProcess::wait(int timeout_ms)
{
    if (pid <= 0 || exit_code)
        return exit_code;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        pid_t got = waitpid(pid, &status, timeout_ms < 0 ? 0 : WNOHANG);
        if (got == pid) {
            exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exit_code;
        }
        if (got < 0 && errno != EINTR)
            return std::nullopt;
        if (timeout_ms >= 0 && std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        if (got == 0)
            usleep(5000);
    }
}

} // namespace Tev::Testing
