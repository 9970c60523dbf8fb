// What a benchmark program of ours prints after its runs: each run's rate,
// kept by a console reporter, and ours set beside a peer's on the same data
// with the ratio. Header only, so that only benchmark programs need the
// benchmark library.
#pragma once

#include <benchmark/benchmark.h>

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
    explicit RateReporter(std::string counter) : counter(std::move(counter)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            auto found = run.counters.find(counter);
            if (found != run.counters.end())
                rates[run.benchmark_name()] = found->second.value;
        }
    }

    // "<what>: <ours> <unit>, <peer_label> <peer> <unit>, ratio <r>", the
    // rates in millions, four significant digits; nothing when either of the
    // two runs was filtered out.
    void print_beside(std::ostream& out, const std::string& what, const std::string& ours,
                      const std::string& peer_label, const std::string& peer, const char* unit) const
    {
        auto o = rates.find(ours);
        auto p = rates.find(peer);
        if (o == rates.end() || p == rates.end())
            return;
        auto old = out.precision(4);
        out << what << ": " << o->second / 1e6 << ' ' << unit << ", " << peer_label << ' ' << p->second / 1e6 << ' '
            << unit << ", ratio " << o->second / p->second << "\n";
        out.precision(old);
    }

    std::map<std::string, double> rates;

private:
    std::string counter;
};

} // namespace Tev::Testing
