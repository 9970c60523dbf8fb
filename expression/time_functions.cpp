/*
 * Evaluates the language's clock, time zone, time stamp and conversion functions: each takes its
 * arguments from the operand stack and pushes one stamped result. Functions with arguments hand
 * the stack to an Arguments object, with the count and the texts for a failure, and do their work
 * in a callback given to its run(). The conversions and FormatTime pass on the stamp of the value
 * they read, while the clock, zone and stamp functions choose a stamp of their own. The evaluate
 * methods keep no state between calls. register_time_functions puts the tokens into a factory
 * under the names that scripts use.
 */
#include "expression/time_functions.h"

#include "expression/arithmetic.h"
#include "expression/token_factory.h"
#include "foundation/local_strings.h"
#include "foundation/zir_date.h"

#include <cmath>

namespace Tev::Expression {

namespace {

// One argument, checked, converted by `convert` and pushed by `push`.
template <typename Convert>
void conversion(OperandStack& stack, const char* stack_text, const char* word, Convert convert)
{
    // The object is given the stack and the single expected argument up front; the two texts serve
    // its failure reports.
    Arguments args(stack, 1, FailKind::invalid_argument, stack_text, word);
    args.run([&] {
        const Operand& value = args.at(0);
        // The callable both converts and pushes, which is why it receives args along with the
        // value. One that returned without pushing would leave the function without a result.
        convert(args, value);
    });
}

// A date moved by the zone's offset at that date: d - offset for `to_utc`,
// else d + offset.
void move_zone(OperandStack& stack, const char* stack_text, const char* word, bool to_utc)
{
    Arguments args(stack, 1, FailKind::invalid_argument, stack_text, word);
    args.run([&] {
        const ZirDate date(args.at(0).get_val_date());
        // The offset is looked up for the very date being moved, so summer and winter dates can
        // move by different amounts. With an offset of one hour, 12:00 becomes 11:00 toward UTC
        // and 13:00 the other way.
        const int8 offset = date.gmt_offset().get_count();
        // Wrapping arithmetic, because a date near the ends of the 64-bit range would overflow,
        // and signed overflow is undefined in C++.
        const int8 moved = to_utc ? Arithmetic::wrap_sub(date.get_count(), offset)
                                  : Arithmetic::wrap_add(date.get_count(), offset);
        // The stamp is the date before the move, not the time stamp the operand carried.
        args.push_date(moved, date);
    });
}

} // namespace

// Designated initialisers must follow the order in which FunctionInfo declares its members; those
// left out take their defaults.
const FunctionInfo SystemTime::info{.name = "SystemTime", .category = Category::time_functions, .argument_count = 0,
                                    .javascript = "SystemTime"};
const FunctionInfo SystemTimeGmt::info{.name = "SystemTimeGmt", .category = Category::time_functions,
                                       .argument_count = 0, .javascript = "SystemTimeGmt"};
const FunctionInfo Timestamp::info{.name = "Timestamp", .category = Category::time_functions, .argument_count = 1,
                                   .argument_names = {u"value"}, .javascript = "Timestamp"};
const FunctionInfo SetTimestamp::info{.name = "SetTimestamp", .category = Category::time_functions, .argument_count = 2,
                                      .argument_names = {u"value", u"value_timestamp"}, .javascript = "SetTimestamp"};
const FunctionInfo LocalToGmt::info{.name = "LocalToGmt", .category = Category::time_functions, .argument_count = 1,
                                    .argument_names = {u"valueTimestamp"},
                                    .name_rule = FunctionInfo::same_for_any, .javascript = "LocalToGmt"};
const FunctionInfo GmtToLocal::info{.name = "GmtToLocal", .category = Category::time_functions, .argument_count = 1,
                                    .argument_names = {u"valueTimestamp"},
                                    .name_rule = FunctionInfo::same_for_any, .javascript = "GmtToLocal"};
const FunctionInfo FormatTime::info{.name = "FormatTime", .category = Category::time_functions, .argument_count = 2,
                                    .argument_names = {u"time", u"format"}, .javascript = "FormatTime"};
// ToDate, ToFloat and ToInt are listed under conversions, unlike the rest. ToDate alone here
// brings its own text for a bad argument index.
const FunctionInfo ToDate::info{.name = "ToDate", .category = Category::conversions, .argument_count = 1,
                                .argument_names = {u"value"}, .index_error = "unsupported argument index", .javascript = "ToDate"};
const FunctionInfo ToFloat::info{.name = "ToFloat", .category = Category::conversions, .argument_count = 1,
                                 .argument_names = {u"value"}, .javascript = "ToFloat"};
const FunctionInfo ToInt::info{.name = "ToInt", .category = Category::conversions, .argument_count = 1,
                               .argument_names = {u"value"}, .javascript = "ToInt"};

void SystemTime::evaluate(OperandStack& stack, ExpressionHandler&)
{
    // The clock is read once and used for both value and stamp; two reads could differ. With no
    // arguments to take, the result goes straight onto the stack.
    const ZirDate now = ZirDate::now();
    stack.push_date(0, now.get_count(), now);
}

void SystemTimeGmt::evaluate(OperandStack& stack, ExpressionHandler&)
{
    const ZirDate now = ZirDate::system();
    stack.push_date(0, now.get_count(), now);
}

void Timestamp::evaluate(OperandStack& stack, ExpressionHandler&)
{
    // Reports a failure as FailKind::message, where the other functions with arguments use
    // invalid_argument. Callers that tell the kinds apart depend on this.
    Arguments args(stack, 1, FailKind::message, "Timestamp requires one parameter", "Timestamp");
    args.run([&] {
        // Reads just the stamp, never the value. The result carries the same instant as value and
        // as stamp, so applying Timestamp to it again gives the same date.
        const ZirDate stamp = args.at(0).get_time_stamp();
        args.push_date(stamp.get_count(), stamp);
    });
}

void SetTimestamp::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 2, FailKind::invalid_argument, "SetTimestamp(value, timestamp) requires two values",
                   "SetTimestamp");
    args.run([&] {
        const Operand& value = args.at(0);
        const Operand& stamp = args.at(1);
        const OperandValue& copied = value.get_value();
        // The new stamp is the second argument's value, not that argument's own stamp: a value of
        // 5 with a variable holding date 1000 gives 5 @1000, whenever the variable was set.
        args.push_value(copied, ZirDate(stamp.get_val_date()));
    });
}

void LocalToGmt::evaluate(OperandStack& stack, ExpressionHandler&)
{
    move_zone(stack, "LocalToGmt() requires one operand", "LocalToGmt", true);
}

void GmtToLocal::evaluate(OperandStack& stack, ExpressionHandler&)
{
    move_zone(stack, "GmtToLocal() requires one operand", "GmtToLocal", false);
}

void FormatTime::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 2, FailKind::invalid_argument, "FormatTime() requires two parameters", "FormatTime");
    args.run([&] {
        const Operand& time = args.at(0);
        const Operand& format = args.at(1);
        const ZirDate date(time.get_val_date());
        const StrAsc text = format.get_val_str();
        OStrAscStream out;
        // The locale has to be set before format() writes, because the names of months and days
        // are taken from the stream.
        out.imbue(get_language_locale(-1));
        date.format(out, text);
        // The text keeps the stamp of the time argument; the stamp of the format plays no part.
        args.push_string(std::move(out.str()), time.get_time_stamp());
    });
}

void ToDate::evaluate(OperandStack& stack, ExpressionHandler&)
{
    conversion(stack, "ToDate() requires one parameter", "ToDate", [](Arguments& args, const Operand& value) {
        args.push_date(value.get_val_date(), value.get_time_stamp());
    });
}

void ToFloat::evaluate(OperandStack& stack, ExpressionHandler&)
{
    conversion(stack, "ToFloat() requires one parameter", "ToFloat", [](Arguments& args, const Operand& value) {
        args.push_double(value.get_val_double(), value.get_time_stamp());
    });
}

void ToInt::evaluate(OperandStack& stack, ExpressionHandler&)
{
    conversion(stack, "ToInt() requires one parameter", "ToInt", [](Arguments& args, const Operand& value) {
        const double number = value.get_val_double();
        // Infinities and NaN are sorted out first, as they have no integer to truncate to. 2.9
        // gives 2 and -2.9 gives -2. Since every value passes through a double, integers above
        // 2^53 can lose their last digits: 9007199254740993 comes out as 9007199254740992.
        args.push_int(std::isfinite(number) ? truncate_to_int8(number) : 0, value.get_time_stamp());
    });
}

// Must run on a factory before it can know these names. They are spelled here separately from the
// name in each info, so renaming a function means changing both.
void register_time_functions(TokenFactory& factory)
{
    factory.register_token(u"ToDate", make_token_of<ToDate>());
    factory.register_token(u"ToFloat", make_token_of<ToFloat>());
    factory.register_token(u"ToInt", make_token_of<ToInt>());
    factory.register_token(u"FormatTime", make_token_of<FormatTime>());
    factory.register_token(u"SystemTime", make_token_of<SystemTime>());
    factory.register_token(u"SystemTimeGmt", make_token_of<SystemTimeGmt>());
    factory.register_token(u"Timestamp", make_token_of<Timestamp>());
    factory.register_token(u"SetTimestamp", make_token_of<SetTimestamp>());
    factory.register_token(u"LocalToGmt", make_token_of<LocalToGmt>());
    factory.register_token(u"GmtToLocal", make_token_of<GmtToLocal>());
}

} // namespace Tev::Expression
