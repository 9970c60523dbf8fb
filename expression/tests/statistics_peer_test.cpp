// The running statistics over a long irregular series with NaN and
// infinities mixed in, beside pandas' rolling, expanding and grouped
// statistics on the same series (the script in peers/).
//
// How far the two may differ: the engine keeps running sums where pandas
// sums each window afresh, and computes deviations by the one-pass formula
// where pandas uses another; over these values (around 50, spread 100)
// every result must agree to 1e-9 of (1 + its magnitude). Medians, extremes
// and the totals and averages of periods (summed in the same order) agree
// exactly as well within that bound. NaN must meet NaN and an infinity the
// same infinity.
#include "expression/expression_handler.h"
#include "expression/tests/support/expression_testing.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using Tev::ZirDate;
using Tev::Expression::ExpressionHandler;
using Tev::Expression::Testing::wide;

namespace {

bool agree(double got, double want)
{
    if (std::isnan(want) || std::isnan(got))
        return std::isnan(want) && std::isnan(got);
    if (std::isinf(want) || std::isinf(got))
        return got == want;
    return std::fabs(got - want) <= 1e-9 * (1 + std::fabs(want));
}

std::vector<std::string> split(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, separator);)
        fields.push_back(field);
    return fields;
}

TEST(StatisticsPeer, LongSeriesAgreeWithPandas)
{
    auto probe = Tev::Testing::run_python("import pandas");
    if (probe.exit_code != 0)
        GTEST_SKIP() << "pandas is not installed (python3-pandas)";
    const int rows = 6000;
    auto peer = Tev::Testing::run_process(
        {Tev::Testing::python_program(), TEV_TEST_DIR "/peers/statistics_peer.py", "7", std::to_string(rows)});
    ASSERT_EQ(peer.exit_code, 0) << peer.err;
    std::stringstream lines(peer.out);
    std::string line;
    std::getline(lines, line);
    const std::vector<std::string> names = split(line, ' ');
    std::getline(lines, line);
    const std::vector<std::string> texts = split(line, '|');
    ASSERT_EQ(names.size(), texts.size());

    struct Column {
        ExpressionHandler handler;
        Tev::CountedPtr<Tev::Expression::Variable> x, t;
        int mismatches = 0;
    };
    std::vector<Column> columns(texts.size());
    for (std::size_t c = 0; c < texts.size(); ++c) {
        columns[c].handler.compile(wide(texts[c].c_str()));
        columns[c].x = columns[c].handler.find_variable(wide("x"));
        columns[c].t = columns[c].handler.find_variable(wide("t"));
    }
    int seen = 0;
    while (std::getline(lines, line)) {
        const std::vector<std::string> f = split(line, ' ');
        ASSERT_EQ(f.size(), texts.size() + 2) << line;
        const int8 stamp = std::atoll(f[0].c_str());
        const double value = std::strtod(f[1].c_str(), nullptr);
        for (std::size_t c = 0; c < texts.size(); ++c) {
            Column& column = columns[c];
            column.x->set_val_double(value, ZirDate(stamp));
            if (column.t)
                column.t->set_val_int(stamp, ZirDate(stamp));
            const double got = column.handler.evaluate()->get_val_double();
            const double want = std::strtod(f[c + 2].c_str(), nullptr);
            if (!agree(got, want) && ++column.mismatches <= 5)
                ADD_FAILURE() << names[c] << " at row " << seen << " (value " << f[1] << "): engine " << got
                              << ", pandas " << want;
        }
        ++seen;
    }
    EXPECT_EQ(seen, rows);
}

} // namespace
