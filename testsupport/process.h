// Running a helper program (a Python cross-check, xmllint, openssl) from a
// test: arguments as a vector, optional standard input, captured output; or
// keeping one running beside the test and reading its output line by line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Tev::Testing {

struct ProcessResult {
    int exit_code = -1;     // -1 when the program could not be run or was killed
    std::string out;        // standard output
    std::string err;        // standard error
};

// Runs argv[0] (looked up on PATH) with the arguments and waits for it.
ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input = {});

// Runs `python3 -c <code>` with the arguments after it.
ProcessResult run_python(const std::string& code, const std::vector<std::string>& args = {},
                         const std::string& input = {});

// True when a program of that name is on PATH.
bool have_program(const std::string& name);

// A program running beside the test (looked up on PATH), with its standard
// input, output and error on pipes. Extra environment entries ("NAME=value")
// are added to the test's own. The destructor kills it (SIGKILL) when it
// still runs and reaps it.
class ChildProcess {
public:
    enum Stream { out, err };

    explicit ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid > 0; }
    int get_pid() const { return pid; }

    // The next line of the stream without its line end; nullopt when none
    // comes within the time-out or the stream ends.
    std::optional<std::string> read_line(int timeout_ms, Stream stream = out);
    bool write_input(const std::string& bytes);
    void close_input();
    bool kill(int signal);
    // The exit code once it has ended (128 + signal when a signal ended it);
    // nullopt when it still runs after the time-out.
    std::optional<int> wait(int timeout_ms);

private:
    int pid = -1;
    int input = -1;
    int pipes[2] = {-1, -1};
    std::string pending[2];
    std::optional<int> exit_code;
};

} // namespace Tev::Testing
