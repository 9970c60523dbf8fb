// Ours and a peer timed in turns in one process run: each repetition runs
// both sides back to back, the order alternating, so that a stretch in which
// the shared machine runs slower falls on both alike. A row of the table
// gives the median of the repetitions' ratios (ours over the peer, in time)
// with their range, and the goal with whether the median meets it.
// scripts/bench.sh gathers the rows of every program ("row | ...") into one
// table. Header only, so that programs without Google Benchmark can use it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace Tev::Testing {

// The arguments of the rows timed in turns, taken out of argv (before the
// benchmark library reads it): --rounds=N (5), the rounds of each row, and
// --rows-only, the rows without the program's other runs.
struct RowOptions {
    int rounds = 5;
    bool rows_only = false;
};

inline RowOptions take_row_options(int& argc, char** argv)
{
    RowOptions options;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.rfind("--rounds=", 0) == 0)
            options.rounds = std::max(1, std::atoi(argument.c_str() + 9));
        else if (argument == "--rows-only")
            options.rows_only = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return options;
}

// The numbers of an option given as NAME=N (again for more: --nodes=50
// --nodes=500), taken out of argv; `otherwise` when it is not given.
inline std::vector<int> take_sizes(int& argc, char** argv, const std::string& name, std::vector<int> otherwise)
{
    std::vector<int> sizes;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.rfind(name, 0) == 0)
            sizes.push_back(std::atoi(argument.c_str() + name.size()));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return sizes.empty() ? otherwise : sizes;
}

// Seconds one call of work takes.
inline double time_call(const std::function<void()>& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The seconds of each side's repetitions, in the order they ran.
struct PairTimes {
    std::vector<double> ours;
    std::vector<double> peer;
};

// Runs each side once untimed (so that both meet memory already faulted in
// and code already loaded: the peers run warm), then `repetitions` rounds of
// both, ours first in even rounds and the peer first in odd ones. A side is a
// callable that does one repetition's work and gives its seconds (so a side
// may time only a part of what it does, or run in a process of its own).
inline PairTimes time_pair(int repetitions, const std::function<double()>& ours,
                           const std::function<double()>& peer, bool warm_up = true)
{
    if (warm_up) {
        ours();
        peer();
    }
    PairTimes times;
    for (int round = 0; round < repetitions; ++round) {
        if (round % 2 == 0) {
            times.ours.push_back(ours());
            times.peer.push_back(peer());
        } else {
            times.peer.push_back(peer());
            times.ours.push_back(ours());
        }
    }
    return times;
}

inline double median_of(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A goal on the ratio of times (ours over the peer; lower is better), or,
// with `rate`, on the ratio of rates (ours over the peer; higher is better).
struct Goal {
    double limit;
    bool rate = false;

    bool met(double time_ratio) const { return rate ? 1 / time_ratio >= limit : time_ratio <= limit; }
    std::string text() const
    {
        std::ostringstream out;
        out << (rate ? ">= " : "<= ") << limit << "x" << (rate ? " in rate" : "");
        return out.str();
    }
};

// "row | <path> | <peer> | <ours> | <peer's> | <ratio>x (<low>-<high>, <n> rounds) | <goal> | met":
// the sides' medians as `unit` a repetition (seconds scaled by `scale`), the
// ratio the median of the rounds' ratios (of rates when the goal is one),
// the range the lowest and highest round.
inline void print_row(std::ostream& out, const std::string& path, const std::string& peer, const PairTimes& times,
                      const Goal& goal, const char* unit = "ms", double scale = 1e3)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < times.ours.size() && i < times.peer.size(); ++i)
        if (times.peer[i] > 0 && times.ours[i] > 0)
            ratios.push_back(goal.rate ? times.peer[i] / times.ours[i] : times.ours[i] / times.peer[i]);
    if (ratios.empty()) {
        out << "row | " << path << " | " << peer << " | - | - | no figure | " << goal.text() << " | not met\n";
        return;
    }
    double ratio = median_of(ratios);
    double time_ratio = goal.rate ? 1 / ratio : ratio;
    auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::ostringstream row;
    row << std::setprecision(3) << "row | " << path << " | " << peer << " | " << median_of(times.ours) * scale << ' '
        << unit << " | " << median_of(times.peer) * scale << ' ' << unit << " | " << ratio << "x (" << *low << "-"
        << *high << ", " << ratios.size() << " rounds) | " << goal.text() << " | "
        << (goal.met(time_ratio) ? "met" : "not met") << "\n";
    out << row.str();
    out.flush();
}

// "row | <path> | - | <value> | - | <value> | <= <limit> | met": a count of
// ours against a limit (allocations an operation), without a peer.
inline void print_count_row(std::ostream& out, const std::string& path, double value, double limit)
{
    std::ostringstream row;
    row << std::setprecision(5) << "row | " << path << " | - | " << value << " | - | " << value << " | <= " << limit
        << " | " << (value <= limit ? "met" : "not met") << "\n";
    out << row.str();
    out.flush();
}

// A new file in /tmp holding the text, for work timed in a fresh process
// that reads it; its path, or empty when it cannot be written. The caller
// removes it.
inline std::string write_temp_file(const std::string& text, const char* name = "tev-bench")
{
    std::string path = std::string("/tmp/") + name + "-XXXXXX";
    int fd = mkstemp(path.data());
    if (fd < 0)
        return {};
    bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
    written = close(fd) == 0 && written;
    if (!written) {
        std::remove(path.c_str());
        return {};
    }
    return path;
}

// The seconds that this program, started afresh with the arguments, prints
// as the first word of its output; 0 when it fails. For work that is timed
// in a process of its own (memory not faulted in yet, nothing cached).
inline double time_in_fresh_process(const std::string& arguments)
{
    // Read here: in the shell that popen starts the link names the shell.
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 0;
    std::string command = "'" + std::string(self, std::size_t(length)) + "' " + arguments;
    std::FILE* out = popen(command.c_str(), "r");
    if (!out)
        return 0;
    double seconds = 0;
    if (std::fscanf(out, "%lf", &seconds) != 1)
        seconds = 0;
    return pclose(out) == 0 ? seconds : 0;
}

// The machine's load average ("1-minute 5-minute 15-minute"), printed beside
// figures taken on a shared machine.
inline std::string load_average()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace Tev::Testing
