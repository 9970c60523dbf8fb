// The running statistics over a million samples with windows of 10, 1,000
// and 10,000, and a monthly running total over a month of one-second
// samples, each evaluated once per sample through a compiled expression;
// pandas times the same series (statistics_pandas.py, run from here) and the
// ratios are printed after the runs. Goal: time per sample independent of
// the window's size.
#include "expression/expression_handler.h"
#include "foundation/number_format.h"
#include "foundation/zir_date.h"
#include "testsupport/bench_rates.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

namespace {

using Tev::ZirDate;
using Tev::Expression::ExpressionHandler;

constexpr int64_t samples = 1000000;
constexpr int64_t month = 30 * 86400;
constexpr int64_t nsec = 1000000000;

double value_at(int64_t i)
{
    return i % 1000 == 0 ? std::nan("") : 100 * std::sin(double(i) * 0.01) + double(i % 13);
}

void run_series(benchmark::State& state, const char16_t* text, int64_t count, int64_t start)
{
    for (auto _ : state) {
        ExpressionHandler handler;
        handler.compile(StrUni(text));
        auto x = handler.find_variable(StrUni(u"x"));
        auto t = handler.find_variable(StrUni(u"t"));
        double sink = 0;
        for (int64_t i = 0; i < count; ++i) {
            const ZirDate stamp(start + i * nsec);
            x->set_val_double(value_at(i), stamp);
            if (t)
                t->set_val_int(stamp.get_count(), stamp);
            sink += handler.evaluate()->get_val_double();
        }
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// One pass of `count` samples through the expression; its seconds.
double time_series(const char16_t* text, int64_t count)
{
    ExpressionHandler handler;
    handler.compile(StrUni(text));
    auto x = handler.find_variable(StrUni(u"x"));
    double sink = 0;
    double seconds = Tev::Testing::time_call([&] {
        for (int64_t i = 0; i < count; ++i) {
            const ZirDate stamp(i * nsec);
            x->set_val_double(value_at(i), stamp);
            sink += handler.evaluate()->get_val_double();
        }
    });
    benchmark::DoNotOptimize(sink);
    return seconds;
}

// Window 10,000 beside window 10 of the same statistic, in turns: the time
// a sample should not grow with the window (the median's by its logarithm).
void window_rows(std::ostream& out, int rounds)
{
    using namespace Tev::Testing;
    constexpr int64_t count = 300000;
    struct Row {
        const char* path;
        const char16_t* large;
        const char16_t* small;
        Goal goal;
    } rows[] = {
        {"running average, window 10 -> 10,000", u"AvgRun(x, 10000)", u"AvgRun(x, 10)", Goal{1.2}},
        {"running deviation, window 10 -> 10,000", u"StdDev(x, 10000)", u"StdDev(x, 10)", Goal{1.2}},
        // log 10,000 / log 10: a logarithmic cost grows four times at most.
        {"running median, window 10 -> 10,000 (O(log window))", u"MedianRun(x, 10000)", u"MedianRun(x, 10)",
         Goal{4.0}},
    };
    for (const auto& row : rows)
        print_row(out, row.path, "our own window 10",
                  time_pair(rounds, [&] { return time_series(row.large, count); },
                            [&] { return time_series(row.small, count); }),
                  row.goal);
}

void BM_Statistic(benchmark::State& state, const char16_t* text)
{
    run_series(state, text, samples, 0);
}

void BM_TotalMonthly(benchmark::State& state)
{
    run_series(state, u"TotalOverTimeWithReset(x, t, RESET_MONTHLY)", month,
               ZirDate(2024, 3, 1, 0, 0, 0).get_count() - nsec);
}

BENCHMARK_CAPTURE(BM_Statistic, avg/10, u"AvgRun(x, 10)")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Statistic, avg/1000, u"AvgRun(x, 1000)")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Statistic, avg/10000, u"AvgRun(x, 10000)")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Statistic, median/10, u"MedianRun(x, 10)")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Statistic, median/1000, u"MedianRun(x, 1000)")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Statistic, median/10000, u"MedianRun(x, 10000)")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Statistic, std/10, u"StdDev(x, 10)")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Statistic, std/1000, u"StdDev(x, 1000)")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Statistic, std/10000, u"StdDev(x, 10000)")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TotalMonthly)->Unit(benchmark::kMillisecond)->Iterations(1);


} // namespace

// Arguments of our own before the benchmark library's: --rounds=N (5), the
// rounds of the rows timed in turns; --rows-only, those rows alone.
int main(int argc, char** argv)
{
    const Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    const int rounds = options.rounds;
    const bool rows_only = options.rows_only;
    benchmark::Initialize(&argc, argv);
    if (rows_only) {
        window_rows(std::cout, rounds);
        return 0;
    }
    Tev::Testing::RateReporter reporter("items_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto pandas = Tev::Testing::python_peer_seconds(TEV_BENCH_DIR "/statistics_pandas.py");
    auto number = [](double value) {
        StrAsc text;
        Tev::float_to_string(text, value, 4);
        return text;
    };
    std::cout << "\n";
    for (const auto& [name, rate] : reporter.rates) {
        std::string key = name.substr(name.find('/') + 1);
        key = key.substr(0, key.find("/iterations"));
        if (name.find("TotalMonthly") != std::string::npos)
            key = "total_monthly";
        const int64_t count = key == "total_monthly" ? month : samples;
        const double ours = double(count) / rate;
        std::cout << key << ": " << number(1e9 / rate) << " ns a sample";
        auto found = pandas.find(key);
        if (found != pandas.end())
            std::cout << ", pandas " << number(found->second * 1e9 / double(count))
                      << " ns, time ratio (ours/pandas) " << number(ours / found->second);
        std::cout << "\n";
    }
    std::cout << "goal: time a sample independent of the window (pandas works on whole arrays at once, "
                 "the engine one evaluation per sample)\n\n";
    window_rows(std::cout, rounds);
    benchmark::Shutdown();
    return 0;
}
