/*
 * Starts a child with pipes on its input and output and gathers its output lines on a reader
 * thread. The reader appends to lines_ under lock_, then wakes wait_for and runs the callback
 * outside the lock, so the callback may itself call lines() or find(). Since lines_ only grows, a
 * caller can note line_count() before a send and pass it as skip to see only later lines.
 */
#include "testsupport/peer_process.h"

#include "testsupport/process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Tev::Testing {

PeerProcess::PeerProcess(const std::vector<std::string>& argv, LineCallback on_line) : on_line_(std::move(on_line))
{
    PipedChild child = spawn_piped(argv, false);
    if (child.pid < 0)
        return;
    pid_ = child.pid;
    in_fd_ = child.in;
    out_fd_ = child.out;
    reader_ = std::thread([this] { read_lines(); });
}

PeerProcess::~PeerProcess()
{
    // A peer that reads its input to the end takes this as its cue to leave; the wait below counts
    // on that before it turns to SIGKILL.
    if (in_fd_ >= 0)
        close(in_fd_);
    if (pid_ > 0) {
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            poll(nullptr, 0, 10);
        }
    }
    // The reader blocks until the output pipe ends, so the join follows the child's end, and
    // out_fd_ is closed only when the reader no longer uses it.
    if (reader_.joinable())
        reader_.join();
    if (out_fd_ >= 0)
        close(out_fd_);
}

// The child is reaped only in the destructor, so until then its number cannot pass to another
// process.
bool PeerProcess::signal(int number) { return pid_ > 0 && kill(pid_, number) == 0; }

void PeerProcess::send(const std::string& line)
{
    std::string text = line + "\n";
    std::size_t done = 0;
    while (in_fd_ >= 0 && done < text.size()) {
        ssize_t n = write(in_fd_, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        done += std::size_t(n);
    }
}

void PeerProcess::read_lines()
{
    std::string pending;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(out_fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // A read may stop in the middle of a line: "ab\ncd" adds "ab" to lines_ and keeps "cd"
        // here until its line feed comes.
        pending.append(buffer, std::size_t(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            {
                std::lock_guard<std::mutex> guard(lock_);
                lines_.push_back(line);
            }
            arrived_.notify_all();
            if (on_line_)
                on_line_(line);
        }
    }
}

std::vector<std::string> PeerProcess::lines()
{
    std::lock_guard<std::mutex> guard(lock_);
    return lines_;
}

std::size_t PeerProcess::line_count()
{
    std::lock_guard<std::mutex> guard(lock_);
    return lines_.size();
}

std::string PeerProcess::find(const std::string& prefix, std::size_t skip)
{
    std::lock_guard<std::mutex> guard(lock_);
    for (std::size_t i = skip; i < lines_.size(); ++i)
        if (lines_[i].rfind(prefix, 0) == 0)
            return lines_[i];
    return {};
}

std::string PeerProcess::wait_for(const std::string& prefix, std::size_t skip, int timeout_ms)
{
    std::unique_lock<std::mutex> guard(lock_);
    std::string found;
    // The condition is tested before the first sleep, so a line that is already there is found at
    // once. An empty prefix matches whatever line comes next after the skipped ones.
    arrived_.wait_for(guard, std::chrono::milliseconds(timeout_ms), [&] {
        for (std::size_t i = skip; i < lines_.size(); ++i)
            if (lines_[i].rfind(prefix, 0) == 0) {
                found = lines_[i];
                return true;
            }
        return false;
    });
    return found;
}

std::string peer_script(const std::string& tests_dir, const std::string& name)
{
    return tests_dir + "/peers/" + name;
}

} // namespace Tev::Testing
