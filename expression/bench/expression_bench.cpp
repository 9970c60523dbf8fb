// Evaluations per second of (x-32)*5/9 with x bound afresh before every
// evaluation, and compiles per second of a typical validation rule, each
// beside muparser (Debian's libmuparser) on the same formula; the ratios are
// printed after the runs. The engine's goal is 20 million evaluations a
// second of that formula on one core.
#include "expression/expression_handler.h"
#include "testsupport/bench_rates.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

using Tev::ZirDate;
using Tev::Expression::ExpressionHandler;

// The x values bound in turn.
double fahrenheit(int64_t i) { return double(i % 200) - 40.0; }

// The result read as a double, from the value the handler gives
// (argument 0) or from the operand it gives (argument 1).
double result_of(ExpressionHandler& handler, bool as_operand, Tev::Expression::OperandValue& value,
                 ZirDate& stamp)
{
    if (as_operand)
        return handler.evaluate()->get_val_double();
    handler.evaluate(value, stamp);
    return value.double_value;
}

// x is bound as a double (argument 0) or as an integer (argument 1);
// argument 2 as for result_of.
void BM_TevEvaluate(benchmark::State& state)
{
    ExpressionHandler handler;
    handler.compile(StrUni(u"(x-32)*5/9"));
    auto x = handler.find_variable(StrUni(u"x"));
    const bool integer = state.range(0) != 0;
    const bool as_operand = state.range(1) != 0;
    const ZirDate stamp(1);
    Tev::Expression::OperandValue value;
    ZirDate result_stamp;
    int64_t i = 0;
    for (auto _ : state) {
        if (integer)
            x->set_val_int(int8(fahrenheit(i++)), stamp);
        else
            x->set_val_double(fahrenheit(i++), stamp);
        benchmark::DoNotOptimize(result_of(handler, as_operand, value, result_stamp));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MuparserEvaluate(benchmark::State& state)
{
    mu::Parser parser;
    double x = 0;
    parser.DefineVar("x", &x);
    parser.SetExpr("(x-32)*5/9");
    int64_t i = 0;
    for (auto _ : state) {
        x = fahrenheit(i++);
        benchmark::DoNotOptimize(parser.Eval());
    }
    state.SetItemsProcessed(state.iterations());
}

// A validation rule as a setting catalogue carries it.
const char16_t* const rule = u"value < 1 OR value > 65535 OR (value MOD 2 = 1 AND mode <> 3)";
const char* const muparser_rule = "value < 1 || value > 65535 || (value % 2 == 1 && mode != 3)";

void BM_TevCompile(benchmark::State& state)
{
    Tev::Expression::TokenFactory factory;
    ExpressionHandler handler(&factory);
    const StrUni text(rule);
    for (auto _ : state) {
        handler.compile(text);
        benchmark::DoNotOptimize(handler.get_tokens().size());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MuparserCompile(benchmark::State& state)
{
    mu::Parser parser;
    double value = 5, mode = 1;
    parser.DefineVar("value", &value);
    parser.DefineVar("mode", &mode);
    parser.DefineOprt("%", [](double a, double b) { return double(int64_t(a) % int64_t(b)); }, mu::prMUL_DIV);
    for (auto _ : state) {
        // muparser compiles on the first evaluation after SetExpr.
        parser.SetExpr(muparser_rule);
        benchmark::DoNotOptimize(parser.Eval());
    }
    state.SetItemsProcessed(state.iterations());
}

// A mid-size formula with a function call and a named constant, a and b
// bound afresh before every evaluation; the argument as for result_of.
void BM_TevMidSize(benchmark::State& state)
{
    ExpressionHandler handler;
    handler.compile(StrUni(u"(a^2/sin(2*pi/b))-a/2"));
    auto a = handler.find_variable(StrUni(u"a"));
    auto b = handler.find_variable(StrUni(u"b"));
    const bool as_operand = state.range(0) != 0;
    const ZirDate stamp(1);
    Tev::Expression::OperandValue value;
    ZirDate result_stamp;
    int64_t i = 0;
    for (auto _ : state) {
        a->set_val_double(fahrenheit(i), stamp);
        b->set_val_double(double(i++ % 50) + 3.0, stamp);
        benchmark::DoNotOptimize(result_of(handler, as_operand, value, result_stamp));
    }
    state.SetItemsProcessed(state.iterations());
}

// muparser set to the mid-size formula over a and b.
void set_mid_size(mu::Parser& parser, double& a, double& b)
{
    parser.DefineVar("a", &a);
    parser.DefineVar("b", &b);
    parser.DefineConst("pi", 3.14159265359);
    parser.SetExpr("(a^2/sin(2*pi/b))-a/2");
}

void BM_MuparserMidSize(benchmark::State& state)
{
    mu::Parser parser;
    double a = 0, b = 0;
    set_mid_size(parser, a, b);
    int64_t i = 0;
    for (auto _ : state) {
        a = fahrenheit(i);
        b = double(i++ % 50) + 3.0;
        benchmark::DoNotOptimize(parser.Eval());
    }
    state.SetItemsProcessed(state.iterations());
}

// The loops of the rows below, each a function of its own for both sides
// alike, so that where the caller's code lands does not time one side's
// loop with the other's.
[[gnu::noinline]] double tev_mid_size_loop(int64_t count, bool as_operand, ExpressionHandler& handler,
                                           Tev::Expression::Variable& a, Tev::Expression::Variable& b)
{
    const ZirDate stamp(1);
    Tev::Expression::OperandValue value;
    ZirDate result_stamp;
    double sink = 0;
    for (int64_t i = 0; i < count; ++i) {
        a.set_val_double(fahrenheit(i), stamp);
        b.set_val_double(double(i % 50) + 3.0, stamp);
        sink += result_of(handler, as_operand, value, result_stamp);
    }
    return sink;
}

[[gnu::noinline]] double muparser_mid_size_loop(int64_t count, mu::Parser& parser, double& a, double& b)
{
    double sink = 0;
    for (int64_t i = 0; i < count; ++i) {
        a = fahrenheit(i);
        b = double(i % 50) + 3.0;
        sink += parser.Eval();
    }
    return sink;
}

// A pass of the mid-size formula over `count` bindings of a and b, ours
// taking the result as an operand (as the programs do) or as a value; its
// seconds.
double tev_mid_size(int64_t count, bool as_operand)
{
    ExpressionHandler handler;
    handler.compile(StrUni(u"(a^2/sin(2*pi/b))-a/2"));
    auto a = handler.find_variable(StrUni(u"a"));
    auto b = handler.find_variable(StrUni(u"b"));
    double sink = 0;
    double seconds = Tev::Testing::time_call([&] { sink = tev_mid_size_loop(count, as_operand, handler, *a, *b); });
    benchmark::DoNotOptimize(sink);
    return seconds;
}

double muparser_mid_size(int64_t count)
{
    mu::Parser parser;
    double a = 0, b = 0;
    set_mid_size(parser, a, b);
    double sink = 0;
    double seconds = Tev::Testing::time_call([&] { sink = muparser_mid_size_loop(count, parser, a, b); });
    benchmark::DoNotOptimize(sink);
    return seconds;
}

BENCHMARK(BM_TevEvaluate)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});
BENCHMARK(BM_TevMidSize)->Arg(0)->Arg(1);
BENCHMARK(BM_MuparserMidSize);
BENCHMARK(BM_MuparserEvaluate);
BENCHMARK(BM_TevCompile);
BENCHMARK(BM_MuparserCompile);

} // namespace

// Arguments of our own before the benchmark library's: --rounds=N (5), the
// rounds of the rows timed in turns; --rows-only, those rows alone.
int main(int argc, char** argv)
{
    const Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    const int rounds = options.rounds;
    const bool rows_only = options.rows_only;
    benchmark::Initialize(&argc, argv);
    auto rows = [rounds] {
        using namespace Tev::Testing;
        constexpr int64_t count = 5000000;
        print_row(std::cout, "mid-size formula (a^2/sin(2*pi/b))-a/2, bound variables, result operand",
                  "muparser Eval", time_pair(rounds, [] { return tev_mid_size(count, true); },
                                             [] { return muparser_mid_size(count); }),
                  Goal{1.0});
        print_row(std::cout, "mid-size formula (a^2/sin(2*pi/b))-a/2, bound variables, result value",
                  "muparser Eval", time_pair(rounds, [] { return tev_mid_size(count, false); },
                                             [] { return muparser_mid_size(count); }),
                  Goal{1.0});
    };
    if (rows_only) {
        rows();
        return 0;
    }
    Tev::Testing::RateReporter reporter("items_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto line = [&reporter](const char* what, const char* ours, const char* peer) {
        reporter.print_beside(std::cout, what, ours, "muparser", peer, "M/s");
    };
    std::cout << "\n";
    line("evaluations of (x-32)*5/9 (double x)", "BM_TevEvaluate/0/0", "BM_MuparserEvaluate");
    line("evaluations of (x-32)*5/9 (integer x)", "BM_TevEvaluate/1/0", "BM_MuparserEvaluate");
    line("evaluations of (x-32)*5/9 (double x, result operand)", "BM_TevEvaluate/0/1", "BM_MuparserEvaluate");
    line("evaluations of (x-32)*5/9 (integer x, result operand)", "BM_TevEvaluate/1/1", "BM_MuparserEvaluate");
    line("compiles of a validation rule", "BM_TevCompile", "BM_MuparserCompile");
    line("evaluations of (a^2/sin(2*pi/b))-a/2", "BM_TevMidSize/0", "BM_MuparserMidSize");
    line("evaluations of (a^2/sin(2*pi/b))-a/2 (result operand)", "BM_TevMidSize/1", "BM_MuparserMidSize");
    std::cout << "goals: 20 M evaluations a second of (x-32)*5/9; the mid-size formula at least as fast as "
                 "muparser\n\n";
    rows();
    benchmark::Shutdown();
    return 0;
}
