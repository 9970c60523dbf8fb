// libFuzzer entry point of the expression engine: any bytes, read as UTF-8
// text, either compile or fail with ExcParseError; what compiles is bound and
// evaluated twice and gives a result or one of the engine's evaluation
// exceptions (MsgExcept, std::invalid_argument, ExcInvalidState, and
// Boost.Format's refusals of a format text). The fast and the general way of
// evaluating must agree on every outcome: the clock is pinned and the random
// numbers start from the same seed for both.
#include "expression/exceptions.h"
#include "expression/expression_handler.h"
#include "expression/tests/support/expression_testing.h"
#include "expression/tests/support/general_way_factory.h"
#include "platform/wall_clock.h"

#include <boost/format.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using Tev::ZirDate;
using Tev::Expression::ExpressionHandler;
using Tev::Expression::Variable;

// Values that find the edges of the operators' rules.
void bind(Variable& variable, std::size_t pick)
{
    const ZirDate stamp(int8(pick * 7));
    switch (pick % 12) {
    case 0: variable.set_val_double(std::numeric_limits<double>::quiet_NaN(), stamp); break;
    case 1: variable.set_val_double(-std::numeric_limits<double>::infinity(), stamp); break;
    case 2: variable.set_val_double(-0.0, stamp); break;
    case 3: variable.set_val_double(1e300, stamp); break;
    case 4: variable.set_val_double(2.5, stamp); break;
    case 5: variable.set_val_int(std::numeric_limits<int8>::min(), stamp); break;
    case 6: variable.set_val_int(-1, stamp); break;
    case 7: variable.set_val_int(0, stamp); break;
    case 8: variable.set_val_str("1e3", stamp); break;
    case 9: variable.set_val_str("abc", stamp); break;
    case 10: variable.set_val_date(int8(86400) * 1000000000, stamp); break;
    default: break;   // left unset
    }
}

std::string outcomes(ExpressionHandler& handler, const StrUni& text, std::size_t seed)
{
    using Tev::Expression::Testing::describe;
    using Tev::Expression::Testing::describe_current_exception;
    std::string all;
    auto check = [](const std::string& outcome) {
        // Only the engine's own exceptions may leave it.
        if (outcome.rfind("other:", 0) == 0 || outcome.rfind("SharedPtrException", 0) == 0 ||
            outcome.rfind("out_of_range", 0) == 0)
            std::abort();
        return outcome;
    };
    try {
        handler.compile(text);
    } catch (const Tev::Expression::ExcParseError& e) {
        return "parse " + std::to_string(e.get_position()) + e.what();
    }
    for (int pass = 0; pass < 2; ++pass) {
        std::size_t pick = seed + std::size_t(pass) * 5;
        for (const auto& [name, variable] : handler.get_variables())
            bind(*variable, pick++);
        try {
            all += describe(handler.evaluate()) + "\n";
        } catch (const boost::io::format_error& e) {
            all += std::string("format: ") + e.what() + "\n";
        } catch (...) {
            all += check(describe_current_exception()) + "\n";
        }
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool pinned = [] {
        Tev::Platform::Testing::set_fixed_now(1626352496789000000LL);
        return true;
    }();
    (void)pinned;
    static Tev::Expression::TokenFactory* fast = new Tev::Expression::TokenFactory(true);
    static Tev::Expression::Testing::GeneralWayFactory* general = new Tev::Expression::Testing::GeneralWayFactory;
    const StrUni text(StrAsc(reinterpret_cast<const char*>(data), uint4(size)), true);
    ExpressionHandler fast_handler(fast);
    ExpressionHandler general_handler(general);
    std::srand(1);
    const std::string by_fast_way = outcomes(fast_handler, text, size);
    std::srand(1);
    if (by_fast_way != outcomes(general_handler, text, size))
        std::abort();
    return 0;
}
