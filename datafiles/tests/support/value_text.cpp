/*
 * Turns a value into text through format or into a double through to_double, for comparison in
 * tests.
 */
#include "datafiles/tests/support/value_text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Tev::Testing {

std::string text_of(const Veyra::Broker::Value& value)
{
    std::ostringstream out;
    value.format(out);
    return out.str();
}

double number_of(const Veyra::Broker::Value& value)
{
    // Gives a defined result when to_double fails, as EXPECT_TRUE records the failure but lets the
    // function go on.
    double number = 0;
    EXPECT_TRUE(value.to_double(number));
    return number;
}

} // namespace Tev::Testing
