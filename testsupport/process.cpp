/*
 * Starts programs with pipes on their standard streams and gathers what they write. spawn_piped
 * hands our pipe ends to the caller, who must close them and reap the process. run_process builds
 * on it: one poll loop feeds the input and drains both outputs, and only then is the exit status
 * collected. run_python and have_program go through run_process.
 */
#include "testsupport/process.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Tev::Testing {

namespace {

void close_pair(int fds[2])
{
    close(fds[0]);
    close(fds[1]);
}

} // namespace

PipedChild spawn_piped(const std::vector<std::string>& argv, bool pipe_err)
{
    PipedChild child;
    int in_pipe[2], out_pipe[2], err_pipe[2] = {-1, -1};
    // O_CLOEXEC keeps these descriptors out of other children, which would hold a pipe open and
    // delay its end of file. The copies that dup2 makes on 0, 1 and 2 do not carry the flag.
    if (pipe2(in_pipe, O_CLOEXEC))
        return child;
    if (pipe2(out_pipe, O_CLOEXEC)) {
        close_pair(in_pipe);
        return child;
    }
    if (pipe_err && pipe2(err_pipe, O_CLOEXEC)) {
        close_pair(in_pipe);
        close_pair(out_pipe);
        return child;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    if (pipe_err)
        posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    std::vector<char*> args;
    // The pointers borrow the strings of argv, which outlive the spawn call; the null entry ends
    // the list.
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends must be closed here: while we held out_pipe[1] ourselves, reading the
    // output would never come to an end.
    close(in_pipe[0]);
    close(out_pipe[1]);
    if (pipe_err)
        close(err_pipe[1]);
    if (rc != 0) {
        close(in_pipe[1]);
        close(out_pipe[0]);
        if (pipe_err)
            close(err_pipe[0]);
        return child;
    }
    child.pid = pid;
    child.in = in_pipe[1];
    child.out = out_pipe[0];
    child.err = err_pipe[0];
    return child;
}

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input)
{
    ProcessResult result;
    PipedChild child = spawn_piped(argv, true);
    if (child.pid < 0) {
        result.err = "cannot start " + argv[0];
        return result;
    }
    int in_fd = child.in, out_fd = child.out, err_fd = child.err;
    std::size_t written = 0;
    if (input.empty()) {
        close(in_fd);
        in_fd = -1;
    } else {
        // A blocking write of a large input could stall while the child is itself stalled on a
        // full output pipe that nobody drains.
        fcntl(in_fd, F_SETFL, O_NONBLOCK);
    }
    bool out_open = true, err_open = true;
    char buf[65536];
    // The outputs alone decide when the loop ends, since a child may finish without reading all of
    // its input.
    while (out_open || err_open) {
        pollfd fds[3];
        int n = 0;
        if (out_open)
            fds[n++] = {out_fd, POLLIN, 0};
        if (err_open)
            fds[n++] = {err_fd, POLLIN, 0};
        if (in_fd >= 0)
            fds[n++] = {in_fd, POLLOUT, 0};
        if (poll(fds, n, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < n; ++i) {
            // poll also reports hang-ups and errors that were not asked for; the read or write
            // below then turns them into a closed stream.
            if (!fds[i].revents)
                continue;
            if (fds[i].fd == in_fd) {
                ssize_t w = write(in_fd, input.data() + written, input.size() - written);
                if (w > 0)
                    written += std::size_t(w);
                // Closing the pipe is how the child learns that its input is complete.
                if (w < 0 || written == input.size()) {
                    close(in_fd);
                    in_fd = -1;
                }
                continue;
            }
            ssize_t r = read(fds[i].fd, buf, sizeof buf);
            if (r <= 0) {
                if (fds[i].fd == out_fd)
                    out_open = false;
                else
                    err_open = false;
                continue;
            }
            (fds[i].fd == out_fd ? result.out : result.err).append(buf, std::size_t(r));
        }
    }
    if (in_fd >= 0)
        close(in_fd);
    close(out_fd);
    close(err_fd);
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child that calls exit(3) gives exit_code 3 and signal 0; one ended by SIGKILL gives -1 and
    // 9.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

ProcessResult run_python(const std::string& code, const std::vector<std::string>& args, const std::string& input)
{
    std::vector<std::string> argv{python_program(), "-c", code};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, input);
}

bool is_process_alive(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // "pid (name) state ...": the state follows the last ")".
    auto close = line.rfind(')');
    // The name may hold a ")" itself, hence the search from the end: in "12 (a) b) S 1" the last
    // one is at 8 and the state S at 10. Z marks a process that has ended but is not reaped.
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

const std::string& python_program()
{
    static const std::string program = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    return program;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool have_program(const std::string& name)
{
    // The name is passed as $0 and not pasted into the command text, so the shell does not parse
    // spaces or quotes in it.
    return run_process({"sh", "-c", "command -v \"$0\" >/dev/null", name}).exit_code == 0;
}

} // namespace Tev::Testing
