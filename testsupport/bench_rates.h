// What a benchmark program of ours prints after its runs: each run's rate,
// kept by a console reporter, and ours set beside a peer's on the same data
// with the ratio. Run with --benchmark_repetitions, a run's rate is the
// median of its repetitions (a loaded machine makes single runs noisy).
// Header only, so that only benchmark programs need the benchmark library.
#pragma once

#include "testsupport/bench_pairs.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Tev::Testing {

class RateReporter : public benchmark::ConsoleReporter {
public:
    // counter: the user counter that holds the rate, "bytes_per_second" or
    // "items_per_second".
    // Colours only on a terminal, so that a log of the run reads plainly.
    explicit RateReporter(std::string counter)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular), counter(std::move(counter))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Repeated runs show their median only; the repetitions stay here.
        std::vector<Run> shown;
        for (const auto& run : runs) {
            bool repeated = run.run_type == Run::RT_Iteration && run.repetitions > 1;
            bool other_aggregate = run.run_type == Run::RT_Aggregate && run.aggregate_name != "median";
            if (!repeated && !other_aggregate)
                shown.push_back(run);
        }
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
        for (const auto& run : runs) {
            auto found = run.counters.find(counter);
            if (found == run.counters.end())
                continue;
            // Repetitions come before their aggregates, so the median
            // replaces the last repetition's rate; each repetition is kept
            // besides, for the range.
            if (run.run_type == Run::RT_Iteration) {
                rates[run.run_name.str()] = found->second.value;
                repetitions[run.run_name.str()].push_back(found->second.value);
            } else if (run.aggregate_name == "median") {
                rates[run.run_name.str()] = found->second.value;
            }
        }
    }

    // "<what>: <ours> <unit>, <peer_label> <peer> <unit>, ratio <r>", the
    // rates in millions, four significant digits (medians when the runs were
    // repeated); nothing when either of the two runs was filtered out.
    void print_beside(std::ostream& out, const std::string& what, const std::string& ours,
                      const std::string& peer_label, const std::string& peer, const char* unit) const
    {
        auto o = find_rate(ours);
        auto p = find_rate(peer);
        if (o == rates.end() || p == rates.end())
            return;
        auto old = out.precision(4);
        out << what << ": " << o->second / 1e6 << ' ' << unit << ", " << peer_label << ' ' << p->second / 1e6 << ' '
            << unit << ", ratio " << o->second / p->second << "\n";
        out.precision(old);
    }

    // A row of the table (bench_pairs.h) for ours beside the peer: the
    // medians of the two runs' rates in `unit` (millions), the ratio of the
    // medians in time (lower is better), the range from the repetitions
    // taken in turn; nothing when either run was filtered out. Run with
    // --benchmark_enable_random_interleaving the repetitions of all runs
    // take turns.
    void print_time_ratio(std::ostream& out, const std::string& what, const std::string& ours,
                          const std::string& peer_label, const std::string& peer, const char* unit,
                          const Goal& goal) const
    {
        auto o = rates.find(ours);
        auto p = rates.find(peer);
        if (o == rates.end() || p == rates.end() || o->second <= 0 || p->second <= 0)
            return;
        double ratio = p->second / o->second;
        double low = ratio, high = ratio;
        auto ro = repetitions.find(ours);
        auto rp = repetitions.find(peer);
        std::size_t rounds = 1;
        if (ro != repetitions.end() && rp != repetitions.end()) {
            rounds = std::min(ro->second.size(), rp->second.size());
            for (std::size_t i = 0; i < rounds; ++i) {
                if (ro->second[i] <= 0)
                    continue;
                low = std::min(low, rp->second[i] / ro->second[i]);
                high = std::max(high, rp->second[i] / ro->second[i]);
            }
        }
        std::ostringstream row;
        row << std::setprecision(4) << "row | " << what << " | " << peer_label << " | " << o->second / 1e6 << ' '
            << unit << " | " << p->second / 1e6 << ' ' << unit << " | " << std::setprecision(3) << ratio << "x ("
            << low << "-" << high << ", " << rounds << " rounds) | " << goal.text() << " | "
            << (goal.met(ratio) ? "met" : "not met") << "\n";
        out << row.str();
    }

    // "<what>: <ours> <unit> (goal <goal>)", for a path without a peer.
    void print_rate(std::ostream& out, const std::string& what, const std::string& ours, const char* unit,
                    const std::string& goal) const
    {
        auto o = rates.find(ours);
        if (o == rates.end())
            return;
        auto old = out.precision(4);
        out << what << ": " << o->second / 1e6 << ' ' << unit << " (goal " << goal << ")\n";
        out.precision(old);
    }

    std::map<std::string, double> rates;
    std::map<std::string, std::vector<double>> repetitions;

private:
    // The median of the repeats when the runs were repeated.
    std::map<std::string, double>::const_iterator find_rate(const std::string& name) const
    {
        auto median = rates.find(name + "_median");
        return median != rates.end() ? median : rates.find(name);
    }

    std::string counter;
};

// Runs a Python peer (Debian's python3, which the python3- packages serve,
// before any other on PATH) with its script and arguments, and reads the
// lines "<case> <seconds>" it prints in the C form: the seconds by case,
// empty when it could not run.
inline std::map<std::string, double> python_peer_seconds(const std::string& script_and_arguments)
{
    std::map<std::string, double> seconds;
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::string command = python + " " + script_and_arguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return seconds;
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        text += buffer;
    pclose(pipe);
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::string name;
    double value = 0;
    while (in >> name >> value)
        seconds[name] = value;
    return seconds;
}

} // namespace Tev::Testing
