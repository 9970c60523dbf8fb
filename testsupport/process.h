// Running a helper program (a Python cross-check, xmllint, openssl) from a
// test: arguments as a vector, optional standard input, captured output.
#pragma once

#include <string>
#include <vector>

namespace Tev::Testing {

struct ProcessResult {
    int exit_code = -1;     // -1 when the program could not be run or was killed
    int signal = 0;         // the signal that ended it, if one did
    std::string out;        // standard output
    std::string err;        // standard error
};

// A started child with pipes on its standard streams: our ends, or -1 where
// the stream is not piped (standard error then goes where ours goes).
struct PipedChild {
    int pid = -1;   // -1 when it could not be started
    int in = -1;
    int out = -1;
    int err = -1;
};

// Starts argv[0] (looked up on PATH) with its input and output piped to us,
// and its standard error too when asked.
PipedChild spawn_piped(const std::vector<std::string>& argv, bool pipe_err);

// Runs argv[0] (looked up on PATH) with the arguments and waits for it.
ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input = {});

// The Python the test peers run on: Debian's /usr/bin/python3 when it is
// there (a version-manager shim on PATH can take half a second to start),
// else python3 from PATH.
const std::string& python_program();

// Runs `python3 -c <code>` with the arguments after it.
ProcessResult run_python(const std::string& code, const std::vector<std::string>& args = {},
                         const std::string& input = {});

// The lines of a program's output, without their line feeds.
std::vector<std::string> lines_of(const std::string& text);

// True when a program of that name is on PATH.
bool have_program(const std::string& name);

// True while the process id names a live process (not one that has ended
// and waits to be reaped).
bool is_process_alive(int pid);

} // namespace Tev::Testing
