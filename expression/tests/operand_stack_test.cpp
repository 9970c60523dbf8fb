/*
 * Exercises the stack that expression evaluation works on: tokens go in as counted handles, are
 * read by depth from the top, and give way to results through calls that say how many operands to
 * replace. Each test builds its own stack, so no state passes between them. They cover ordinary
 * access, replacement, handles that outlive their entry, and an entry that is null.
 */
#include "expression/operand_stack.h"

#include "expression/constant.h"
#include "expression/tests/support/expression_testing.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using Tev::CountedPtr;
using Tev::ZirDate;
using Tev::Expression::Constant;
using Tev::Expression::Operand;
using Tev::Expression::OperandStack;
using Tev::Expression::Token;

namespace {

CountedPtr<Token> integer_token(int8 value) { return CountedPtr<Token>(new Constant(value, StrUni(), 0)); }

} // namespace

TEST(OperandStack, PushPeekPop)
{
    OperandStack stack;
    EXPECT_TRUE(stack.empty());
    EXPECT_THROW(stack.pop(), std::out_of_range);
    EXPECT_THROW(stack.peek(), std::out_of_range);

    auto one = integer_token(1), two = integer_token(2);
    stack.push(one);
    stack.push(two);
    EXPECT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack.peek().get(), two.get());
    // Depth counts from the top, starting at 0: with 1 and then 2 pushed, depth 1 is the first
    // token and depth 2 is past the end.
    EXPECT_EQ(stack.peek(1).get(), one.get());
    EXPECT_EQ(stack.peek_operand(1)->get_val_int(), 1);
    EXPECT_THROW(stack.peek(2), std::out_of_range);
    EXPECT_EQ(stack.pop().get(), two.get());
    EXPECT_EQ(stack.size(), 1u);

    // Many entries: the stack grows as needed.
    for (int i = 0; i < 100; ++i)
        stack.push(integer_token(i));
    EXPECT_EQ(stack.peek_operand()->get_val_int(), 99);
    // One entry was left before the loop, so there are 101 now and depth 100 is the bottom one,
    // still 1.
    EXPECT_EQ(stack.peek_operand(100)->get_val_int(), 1);
    stack.clear();
    EXPECT_TRUE(stack.empty());
}

TEST(OperandStack, ResultsReplaceTheirOperands)
{
    OperandStack stack;
    stack.push(integer_token(5));
    stack.push(integer_token(6));
    // Asking for 3 operands when there are 2 must throw before anything is removed: the next call
    // still finds both and leaves one entry.
    EXPECT_THROW(stack.push_int(3, 0, ZirDate()), std::out_of_range);
    stack.push_int(2, 11, ZirDate(4));
    ASSERT_EQ(stack.size(), 1u);
    const Operand* result = stack.peek_operand();
    EXPECT_EQ(result->get_val_int(), 11);
    EXPECT_EQ(result->get_time_stamp(), ZirDate(4));
    EXPECT_TRUE(result->is_constant());

    // Each push gives a value record of its own: nothing of the value before
    // shows through.
    stack.push_string(1, "text", ZirDate());
    stack.push_double(1, 1.5, ZirDate());
    EXPECT_TRUE(stack.peek_operand()->get_value().string_value.empty());
    stack.push_date(1, 9, ZirDate());
    EXPECT_EQ(stack.peek_operand()->get_val_date(), 9);
    Tev::Expression::OperandValue record;
    record.type = Tev::Expression::value_string;
    record.string_value = "whole";
    stack.push_value(1, record, ZirDate(8));
    EXPECT_EQ(stack.peek_operand()->get_val_str().to_string(), "whole");

    // A result of nothing: a value pushed without operands.
    stack.push_int(0, 3, ZirDate());
    EXPECT_EQ(stack.size(), 2u);
}

TEST(OperandStack, AResultHeldOutsideIsNeverFilledAgain)
{
    OperandStack stack;
    stack.push_int(0, 1, ZirDate());
    CountedPtr<Token> kept = stack.pop();   // a token that keeps what it popped
    for (int i = 0; i < 40; ++i) {
        // A push that refilled a record still held outside would change kept from 1 to a value
        // such as 100 or 200.
        stack.push_int(0, 100 + i, ZirDate());
        stack.push_int(1, 200 + i, ZirDate());
        stack.clear();
    }
    EXPECT_EQ(kept->as_operand()->get_val_int(), 1);

    // A caller that keeps every result: each stays as it was.
    std::vector<CountedPtr<Token>> all;
    for (int i = 0; i < 40; ++i) {
        stack.push_int(0, i, ZirDate());
        all.push_back(stack.pop());
    }
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(all[std::size_t(i)]->as_operand()->get_val_int(), i);
}

TEST(OperandStack, AnEmptyEntry)
{
    OperandStack stack;
    // A null handle may be stored and peeked at; it is reading it as an operand that throws.
    stack.push(CountedPtr<Token>());
    EXPECT_TRUE(stack.peek().is_null());
    try {
        stack.peek_operand();
        ADD_FAILURE() << "an empty entry was read";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("attempt to reference null pointer", 0), 0u);
    }
}
