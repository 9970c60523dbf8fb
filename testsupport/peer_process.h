// A test peer running beside a test (a Python script speaking a protocol):
// its standard input takes command lines, its standard output is read line
// by line on a thread of its own. A test waits for the peer's lines while it
// pumps its own messages: the line callback, called on the reading thread,
// can wake the test thread (post it a message).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Tev::Testing {

class PeerProcess {
public:
    using LineCallback = std::function<void(const std::string&)>;

    // Starts argv[0] (looked up on PATH). Check running() afterwards.
    explicit PeerProcess(const std::vector<std::string>& argv, LineCallback on_line = nullptr);
    // Closes the peer's input, waits for it to end (killing it after 5 s),
    // and joins the reader.
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool running() const { return pid_ > 0; }
    int pid() const { return pid_; }
    // Sends the peer a signal (SIGTERM, SIGKILL ...); false when it cannot.
    bool signal(int number);

    // Writes the line and a line end to the peer's input.
    void send(const std::string& line);

    // Every line read so far.
    std::vector<std::string> lines();
    // The first line read after the first `skip` lines that starts with the
    // prefix, or an empty text.
    std::string find(const std::string& prefix, std::size_t skip = 0);
    std::size_t line_count();

    // Waits (without pumping anything) for a line with the prefix after the
    // first `skip` lines; empty on time-out.
    std::string wait_for(const std::string& prefix, std::size_t skip = 0, int timeout_ms = 10000);

private:
    void read_lines();

    int pid_ = -1;
    int in_fd_ = -1;
    int out_fd_ = -1;
    LineCallback on_line_;
    std::mutex lock_;
    std::condition_variable arrived_;
    std::vector<std::string> lines_;
    std::thread reader_;
};

// The path of a test peer script below a module's tests/peers folder.
std::string peer_script(const std::string& tests_dir, const std::string& name);

} // namespace Tev::Testing
