// The engine against a second evaluator written apart from it (a Python
// script in peers/), on texts from the script's seeded generator: every case
// is compiled, bound, evaluated, bound afresh and evaluated again, once by
// the engine as the programs use it and once with the language's operators
// replaced by classes of their own, which sends every pass down the general
// way instead of the fast one. The clock is pinned and shared with the
// script; the seeds take turns between two time zones.
#include "expression/exceptions.h"
#include "expression/expression_handler.h"
#include "expression/operators.h"
#include "expression/tests/support/expression_testing.h"
#include "expression/tests/support/general_way_factory.h"
#include "foundation/exceptions.h"
#include "foundation/tests/support/pinned_clock.h"
#include "foundation/tests/support/user_locale.h"
#include "foundation/zir_date.h"
#include "testsupport/hex.h"
#include "testsupport/process.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

using Tev::CountedPtr;
using Tev::ZirDate;
using Tev::Expression::ExpressionHandler;
using Tev::Expression::Operand;
using Tev::Expression::Token;
using Tev::Expression::TokenFactory;

namespace {

using Tev::Testing::bytes_from_hex;
using Tev::Testing::hex_of;

std::string double_bits(double value)
{
    if (std::isnan(value))
        return "7ff8000000000000";
    uint8 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

double double_from_bits(const std::string& hex)
{
    uint8 bits = std::stoull(hex, nullptr, 16);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The outcome in the peer's words.
std::string in_peer_words(const CountedPtr<Operand>& result)
{
    if (result.is_null())
        return "empty";
    const auto& value = result->get_value();
    const std::string stamp = std::to_string(result->get_time_stamp().get_count());
    switch (value.type) {
    case Tev::Expression::value_double:
        return "double " + double_bits(value.double_value) + " " + stamp;
    case Tev::Expression::value_string:
        return "string " + hex_of(value.string_value.data(), value.string_value.length()) + " " + stamp;
    case Tev::Expression::value_int:
        return "int " + std::to_string(value.int_value) + " " + stamp;
    default:
        return "date " + std::to_string(value.int_value) + " " + stamp;
    }
}

std::string describe_exception()
{
    try {
        throw;
    } catch (const Tev::Expression::ExcParseError& e) {
        return "parse " + std::to_string(e.get_position()) + " " + hex_of(std::string(e.what()));
    } catch (const Tev::Expression::ExcInvalidState&) {
        return "error ExcInvalidState ";
    } catch (const Tev::MsgExcept& e) {
        return "error MsgExcept " + hex_of(std::string(e.what()));
    } catch (const boost::io::bad_format_string&) {
        return "error format bad_format_string";
    } catch (const boost::io::too_few_args&) {
        return "error format too_few_args";
    } catch (const boost::io::too_many_args&) {
        return "error format too_many_args";
    } catch (const std::invalid_argument& e) {
        return "error invalid_argument " + hex_of(std::string(e.what()));
    } catch (const std::exception& e) {
        return std::string("error other ") + e.what();
    }
}

struct Binding {
    std::string name;
    char kind;
    std::string payload;
    int8 stamp;
};

std::vector<Binding> parse_bindings(const std::string& field)
{
    std::vector<Binding> bindings;
    if (field == "-")
        return bindings;
    std::stringstream in(field);
    std::string item;
    while (std::getline(in, item, ';')) {
        auto equals = item.find('=');
        auto colon = item.find(':', equals);
        auto last = item.rfind(':');
        bindings.push_back({bytes_from_hex(item.substr(0, equals)), item[equals + 1],
                            item.substr(colon + 1, last - colon - 1), std::stoll(item.substr(last + 1))});
    }
    return bindings;
}

void bind(ExpressionHandler& handler, const std::vector<Binding>& bindings)
{
    for (const auto& b : bindings) {
        auto variable = handler.find_variable(StrUni(b.name.c_str(), true));
        if (variable.is_null())
            continue;
        const ZirDate stamp(b.stamp);
        switch (b.kind) {
        case 'd': variable->set_val_double(double_from_bits(b.payload), stamp); break;
        case 'i': variable->set_val_int(std::stoll(b.payload), stamp); break;
        case 's': variable->set_val_str(StrAsc(bytes_from_hex(b.payload)), stamp); break;
        case 't': variable->set_val_date(int8(std::stoll(b.payload)), stamp); break;
        default: break;   // left as it was
        }
    }
}

// Both outcomes of one case: compile, bind, evaluate, bind, evaluate.
std::vector<std::string> run_case(TokenFactory& factory, const std::string& text,
                                  const std::vector<Binding>& first, const std::vector<Binding>& second)
{
    ExpressionHandler handler(&factory);
    try {
        handler.compile(StrUni(text.c_str(), true));
    } catch (...) {
        std::string failed = describe_exception();
        return {failed, failed};
    }
    std::vector<std::string> outcomes;
    for (const auto* bindings : {&first, &second}) {
        bind(handler, *bindings);
        try {
            outcomes.push_back(in_peer_words(handler.evaluate()));
        } catch (...) {
            outcomes.push_back(describe_exception());
        }
    }
    return outcomes;
}

// Zones with daylight saving on either side of Greenwich, and the instant
// "now" stands for (2021-07-15 12:34:56.789 UTC, in summer time in both).
const char* const zones[] = {"CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0"};
constexpr int8 pinned_now = 1626352496789000000LL;

void run_seed(int seed, int count)
{
    const char* zone = zones[seed % 2];
    SCOPED_TRACE(std::string("seed ") + std::to_string(seed) + ", TZ=" + zone);
    Tev::Testing::PinnedClock clock(zone);
    clock.at_unix(pinned_now);
    Tev::ZirDate::clock_mode = Tev::ZirDate::clock_local;
    // Names of months and days, and the localised number format, in the C
    // locale, as the script writes them.
    Tev::Testing::UserLocale user_locale(std::locale::classic());

    auto peer = Tev::Testing::run_process({Tev::Testing::python_program(), TEV_TEST_DIR "/peers/expression_peer.py",
                                          "generate", "--seed", std::to_string(seed), "--count",
                                          std::to_string(count), "--now", std::to_string(pinned_now)});
    ASSERT_EQ(peer.exit_code, 0) << peer.err;
    TokenFactory fast_factory;
    Tev::Expression::Testing::GeneralWayFactory general_factory;
    std::stringstream lines(peer.out);
    std::string line;
    int cases = 0, mismatches = 0;
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');)
            f.push_back(field);
        ASSERT_EQ(f.size(), 7u) << line;
        ++cases;
        const std::string text = bytes_from_hex(f[1]);
        const auto first = parse_bindings(f[2]);
        const auto second = parse_bindings(f[4]);
        const std::vector<std::string> want{f[3], f[5]};
        for (auto* factory : {static_cast<TokenFactory*>(&fast_factory), static_cast<TokenFactory*>(&general_factory)}) {
            auto got = run_case(*factory, text, first, second);
            if (got != want && ++mismatches <= 20) {
                ADD_FAILURE() << (factory == &fast_factory ? "engine" : "general way") << " on " << text
                              << "\n  as Python " << f[6] << "\n  bindings " << f[2] << " then " << f[4]
                              << "\n  peer   " << want[0] << " | " << want[1] << "\n  engine " << got[0] << " | "
                              << got[1];
            }
        }
    }
    EXPECT_EQ(cases, count);
    EXPECT_EQ(mismatches, 0);
}

} // namespace

// TEV_EXPRESSION_SEEDS="FIRST LAST" runs those seeds instead, 3000 cases
// each (by hand, for a longer search).
TEST(Differential, RandomExpressionsAgreeWithThePeer)
{
    int first = 1, last = 3, count = 1500;
    if (const char* seeds = std::getenv("TEV_EXPRESSION_SEEDS")) {
        std::stringstream in(seeds);
        in >> first >> last;
        count = 3000;
    }
    for (int seed = first; seed <= last; ++seed)
        run_seed(seed, count);
}
