// What a benchmark program of ours prints after its runs: each run's rate,
// kept by a console reporter, and ours set beside a peer's on the same data
// with the ratio. Run with --benchmark_repetitions, a run's rate is the
// median of its repetitions (a loaded machine makes single runs noisy).
// Header only, so that only benchmark programs need the benchmark library.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <iomanip>
#include <map>
#include <ostream>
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
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            auto found = run.counters.find(counter);
            if (found == run.counters.end())
                continue;
            // Repetitions come before their aggregates, so the median
            // replaces the last repetition's rate.
            if (run.run_type == Run::RT_Iteration)
                rates[run.run_name.str()] = found->second.value;
            else if (run.aggregate_name == "median")
                rates[run.run_name.str()] = found->second.value;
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

    // "<what>: <ours> <unit>, <peer_label> <peer> <unit>, ours/peer <t>x in
    // time (goal <goal>)": the ratio of the times, so lower is better;
    // nothing when either run was filtered out.
    void print_time_ratio(std::ostream& out, const std::string& what, const std::string& ours,
                          const std::string& peer_label, const std::string& peer, const char* unit,
                          const std::string& goal) const
    {
        auto o = rates.find(ours);
        auto p = rates.find(peer);
        if (o == rates.end() || p == rates.end() || o->second <= 0)
            return;
        auto old = out.precision(4);
        out << what << ": " << o->second / 1e6 << ' ' << unit << ", " << peer_label << ' ' << p->second / 1e6 << ' '
            << unit << ", ours/peer " << p->second / o->second << "x in time (goal " << goal << ")\n";
        out.precision(old);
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

private:
    // The median of the repeats when the runs were repeated.
    std::map<std::string, double>::const_iterator find_rate(const std::string& name) const
    {
        auto median = rates.find(name + "_median");
        return median != rates.end() ? median : rates.find(name);
    }

    std::string counter;
};

} // namespace Tev::Testing
