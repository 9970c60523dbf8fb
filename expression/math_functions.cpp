/*
 * Evaluates the mathematical functions of the expression language and registers them with the
 * token factory. Most evaluate methods go through a helper template that checks the stack, reads
 * one operand as a double, applies a rule and pushes the result with the operand's time stamp.
 * Functions that keep integers as integers, or take two arguments, spell these steps out with
 * Arguments. The plain functions ending in _rule serve both evaluate and get_double_rule, so the
 * two ways of evaluating share one calculation. CSGN and PWR leave their evaluation to functions
 * declared elsewhere, and RND draws from the C library's generator.
 */
#include "expression/math_functions.h"

#include "expression/arithmetic.h"
#include "expression/operators.h"
#include "expression/token_factory.h"
#include "foundation/number_format.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace Tev::Expression {

namespace {

// One argument read as a double, one double out. `word` names the function
// in the stack-size and syntax-error texts.
template <typename F>
void double_function(OperandStack& stack, const char* word, F f)
{
    // The four-argument constructor is not used here, so both failure texts carry the same word
    // and both are thrown as MsgExcept.
    Arguments args(stack, 1, word);
    args.run([&] {
        const Operand& x = args.at(0);
        // The result is complete before the push starts, because x may be the very operand that
        // the push overwrites.
        const double result = f(x.get_val_double());
        args.push_double(result, x.get_time_stamp());
    });
}

// The same for the functions that refuse a string argument with `refusal`.
template <typename F>
void double_function_of_number(OperandStack& stack, const char* word, const char* syntax_word,
                               const char* refusal, F f)
{
    Arguments args(stack, 1, word, syntax_word);
    args.run([&] {
        const Operand& x = args.at(0);
        // Only strings are turned away; every other type goes on to get_val_double. The refusal is
        // thrown inside run, so the argument still leaves the stack.
        if (x.get_type() == value_string)
            fail(FailKind::message, refusal);
        const double result = f(x.get_val_double());
        args.push_double(result, x.get_time_stamp());
    });
}

// One argument read as a double, an integer out: the rounded double, or the
// most negative integer when it has no 64-bit value.
template <typename F>
void rounded_to_integer(Arguments& args, F round)
{
    // The caller builds the Arguments object and so picks the kind and text of a short-stack
    // failure: INT throws MsgExcept, while Ceiling and Floor throw std::invalid_argument.
    args.run([&] {
        const Operand& x = args.at(0);
        // Rounding has to come before the conversion, which by itself would only cut off the
        // fraction: for -2.5, floor gives -3.0 and then -3, where cutting alone would give -2.
        const int8 result = truncate_to_int8(round(x.get_val_double()));
        args.push_int(result, x.get_time_stamp());
    });
}

// One number to a double; the handler's fast evaluation calls them too.
double sqrt_rule(double v) { return std::sqrt(v); }
// These are named functions rather than lambdas inside evaluate so that get_double_rule can return
// the same ones. A change to a rule then reaches both ways of evaluating, whose outcomes must
// agree.
double exp_rule(double v) { return std::exp(v); }
// Nothing is thrown outside the domain: zero gives minus infinity and a negative number gives NaN,
// and either is pushed like any other result. The base 10 rule behaves alike.
double log_rule(double v) { return std::log(v); }
double log10_rule(double v) { return std::log10(v); }
// Angles are in radians, as the C++ library takes them, here and in the cosine and tangent rules.
double sin_rule(double v) { return std::sin(v); }
double cos_rule(double v) { return std::cos(v); }
double tan_rule(double v) { return std::tan(v); }
double sinh_rule(double v) { return std::sinh(v); }
double cosh_rule(double v) { return std::cosh(v); }
double tanh_rule(double v) { return std::tanh(v); }

} // namespace

// In each entry, name is the word that format writes by default and javascript is the class name
// without its prefix, so this function renders as "new TevAbsoluteValue()".
const FunctionInfo AbsoluteValue::info{.name = "ABS", .category = Category::mathematical, .argument_count = 1,
                                       .argument_names = {u"number"}, .javascript = "AbsoluteValue"};
const FunctionInfo Sign::info{.name = "SGN", .category = Category::mathematical, .argument_count = 1,
                              .argument_names = {u"number"}, .javascript = "Sign"};
const FunctionInfo Int::info{.name = "INT", .category = Category::mathematical, .argument_count = 1,
                             .argument_names = {u"number"}, .javascript = "Int"};
const FunctionInfo Fix::info{.name = "FIX", .category = Category::mathematical, .argument_count = 1,
                             .argument_names = {u"number"}, .javascript = "Fix"};
const FunctionInfo FractionalPart::info{.name = "FRAC", .category = Category::mathematical, .argument_count = 1,
                                        .argument_names = {u"number"}, .javascript = "FractionalPart"};
const FunctionInfo Ceiling::info{.name = "CEILING", .category = Category::mathematical, .argument_count = 1,
                                 .argument_names = {u"number"}, .javascript = "Ceiling"};
const FunctionInfo Floor::info{.name = "FLOOR", .category = Category::mathematical, .argument_count = 1,
                               .argument_names = {u"number"}, .javascript = "Floor"};
const FunctionInfo Round::info{.name = "ROUND", .category = Category::mathematical, .argument_count = 2,
                               .argument_names = {u"number", u"decimalPlaces"}, .javascript = "Round"};
const FunctionInfo IsFinite::info{.name = "IsFinite", .category = Category::mathematical, .argument_count = 1,
                                  .argument_names = {u"value"}, .javascript = "IsFinite"};
const FunctionInfo SquareRoot::info{.name = "SQR", .category = Category::mathematical, .argument_count = 1,
                                    .argument_names = {u"number"}, .javascript = "SquareRoot"};
const FunctionInfo EtoPower::info{.name = "EXP", .category = Category::mathematical, .argument_count = 1,
                                  .argument_names = {u"exponent"}, .javascript = "EtoPower"};
// The name LN is only the entry's own: NaturalLog overrides format and writes the word its token
// was made with, LN or LOG.
const FunctionInfo NaturalLog::info{.name = "LN", .category = Category::mathematical, .argument_count = 1,
                                    .argument_names = {u"number"}, .javascript = "NaturalLog"};
const FunctionInfo LogBase10::info{.name = "LOG10", .category = Category::mathematical, .argument_count = 1,
                                   .argument_names = {u"number"}, .javascript = "LogBase10"};
const FunctionInfo Sine::info{.name = "SIN", .category = Category::mathematical, .argument_count = 1,
                              .argument_names = {u"angle"}, .javascript = "Sine"};
const FunctionInfo Cosine::info{.name = "COS", .category = Category::mathematical, .argument_count = 1,
                                .argument_names = {u"angle"}, .javascript = "Cosine"};
const FunctionInfo Tangent::info{.name = "TAN", .category = Category::mathematical, .argument_count = 1,
                                 .argument_names = {u"angle"}, .javascript = "Tangent"};
const FunctionInfo ArcSine::info{.name = "ASIN", .category = Category::mathematical, .argument_count = 1,
                                 .argument_names = {u"number"}, .javascript = "ArcSine"};
const FunctionInfo ArcCosine::info{.name = "ACOS", .category = Category::mathematical, .argument_count = 1,
                                   .argument_names = {u"number"}, .javascript = "ArcCosine"};
const FunctionInfo ArcTangent::info{.name = "ATN", .category = Category::mathematical, .argument_count = 1,
                                    .argument_names = {u"number"}, .javascript = "ArcTangent"};
const FunctionInfo ArcTangent2::info{.name = "ATN2", .category = Category::mathematical, .argument_count = 2,
                                     .argument_names = {u"y", u"x"}, .javascript = "ArcTangent2"};
const FunctionInfo HyperbolicSine::info{.name = "SINH", .category = Category::mathematical, .argument_count = 1,
                                        .argument_names = {u"angle"}, .javascript = "HyperbolicSine"};
const FunctionInfo HyperbolicCosine::info{.name = "COSH", .category = Category::mathematical, .argument_count = 1,
                                          .argument_names = {u"angle"}, .javascript = "HyperbolicCosine"};
const FunctionInfo HyperbolicTangent::info{.name = "TANH", .category = Category::mathematical, .argument_count = 1,
                                           .argument_names = {u"angle"}, .javascript = "HyperbolicTangent"};
// No argument names are listed, so get_argument_name throws for every index.
const FunctionInfo Random::info{.name = "RND", .category = Category::mathematical, .argument_count = 0,
                                .javascript = "Random"};
// The JavaScript side has no class of its own for this function: it renders as TevNegation, just
// as PWR renders as TevExponentiation.
const FunctionInfo CsgnFunction::info{.name = "CSGN", .category = Category::mathematical, .argument_count = 1,
                                      .argument_names = {u"number"}, .argument_kind = 2, .javascript = "Negation"};
// Under null_past_listed, index 0 gives "base", 1 gives "exponent", 2 gives an empty name, and -1
// throws.
const FunctionInfo PwrFunction::info{.name = "PWR", .category = Category::mathematical, .argument_count = 2,
                                     .argument_names = {u"base", u"exponent"}, .argument_kind = 2,
                                     .name_rule = FunctionInfo::null_past_listed, .javascript = "Exponentiation"};

void AbsoluteValue::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 1, "ABS");
    args.run([&] {
        const Operand& x = args.at(0);
        // The operand's type decides the result's type: a double stays a double, a string is
        // refused, and anything else is read and pushed as an integer.
        switch (x.get_type()) {
        case value_double:
            args.push_double(std::fabs(x.get_val_double()), x.get_time_stamp());
            break;
        case value_string:
            // fail never returns, so control cannot run on into the default case although there is
            // no break.
            fail(FailKind::message, "Incompatible abs operand type");
        default: {
            const int8 value = x.get_val_int();
            // The most negative 64-bit integer has no positive counterpart, and negating it with a
            // plain minus would be undefined behaviour; wrap_neg is called instead. An ordinary
            // value such as -5 becomes 5.
            args.push_int(value < 0 ? Arithmetic::wrap_neg(value) : value, x.get_time_stamp());
            break;
        }
        }
    });
}

void Sign::evaluate(OperandStack& stack, ExpressionHandler&)
{
    // Failure texts say SIGN, although the function is registered and listed as SGN.
    Arguments args(stack, 1, "SIGN");
    args.run([&] {
        const Operand& x = args.at(0);
        switch (x.get_type()) {
        case value_double: {
            const double value = x.get_val_double();
            // NaN fails both comparisons and so gives 0.0, as does negative zero.
            args.push_double(value > 0.0 ? 1.0 : value < 0.0 ? -1.0 : 0.0, x.get_time_stamp());
            break;
        }
        case value_string:
            fail(FailKind::message, "Incompatible SIGN operand type");
        default: {
            const int8 value = x.get_val_int();
            args.push_int(value > 0 ? 1 : value < 0 ? -1 : 0, x.get_time_stamp());
            break;
        }
        }
    });
}

void Int::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 1, "INT");
    // INT rounds towards minus infinity, so 2.5 gives 2 and -2.5 gives -3.
    rounded_to_integer(args, [](double v) { return std::floor(v); });
}

void Fix::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 1, "FIX");
    args.run([&] {
        const Operand& x = args.at(0);
        // Unlike INT, no double is read here: the operand's own integer conversion does all the
        // work, whatever its type, and strings are not refused.
        const int8 result = x.get_val_int();
        args.push_int(result, x.get_time_stamp());
    });
}

void FractionalPart::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 1, "FRAC");
    args.run([&] {
        const Operand& x = args.at(0);
        switch (x.get_type()) {
        case value_double: {
            double whole;
            // modf keeps the sign of its argument: -2.75 gives -0.75, with -2 stored in whole.
            // That part is not used, but modf needs somewhere to put it.
            args.push_double(std::modf(x.get_val_double(), &whole), x.get_time_stamp());
            break;
        }
        case value_string:
            fail(FailKind::message, "Invalid FRAC operand type");
        default:
            // A value that is neither a double nor a string is taken to have no fraction, and the
            // zero is pushed as an integer, not as a double.
            args.push_int(0, x.get_time_stamp());
            break;
        }
    });
}

void Ceiling::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 1, FailKind::invalid_argument, "Ceiling() requires one argument", "Ceiling");
    // Rounds towards plus infinity: 2.1 gives 3 and -2.1 gives -2.
    rounded_to_integer(args, [](double v) { return std::ceil(v); });
}

void Floor::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 1, FailKind::invalid_argument, "Floor() requires one argument", "Floor");
    // The rounding is the same as INT's; the difference in evaluation lies in the failure kind and
    // texts.
    rounded_to_integer(args, [](double v) { return std::floor(v); });
}

void Round::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 2, FailKind::invalid_argument, "Round(val, deci) requires two arguments", "Round");
    args.run([&] {
        const Operand& number = args.at(0);
        const Operand& places = args.at(1);
        const double value = number.get_val_double();
        // The low 32 bits of the count, as a signed number.
        const int4 digits = int4(uint4(uint8(places.get_val_int())));
        // Keeping only 32 bits means that a count of 4294967298 arrives here as 2, and 4294967295
        // as -1.
        const double result = round_to_places(value, digits);
        // The stamp is the number's alone; a newer stamp on the places argument does not show in
        // the result.
        args.push_double(result, number.get_time_stamp());
    });
}

void IsFinite::evaluate(OperandStack& stack, ExpressionHandler&)
{
    // The answer is a double: -1.0 for a finite number, 0.0 for NaN and both infinities. A string
    // fails even when its text would read as a number.
    double_function_of_number(stack, "IsFinite", "IsFinite", "Invalid IsFinite operand type",
                              [](double v) { return std::isfinite(v) ? -1.0 : 0.0; });
}

void SquareRoot::evaluate(OperandStack& stack, ExpressionHandler&)
{
    double_function(stack, "SQR", sqrt_rule);
}

void EtoPower::evaluate(OperandStack& stack, ExpressionHandler&)
{
    double_function(stack, "EXP", exp_rule);
}

// Here info means this class's static entry, which hides the base's reference member of the same
// name, so no uninitialised member is read. The name is stored per token because LN and LOG share
// the class and the entry.
NaturalLog::NaturalLog(const StrUni& name) : BuiltinFunction(info), name(name) {}

void NaturalLog::format(std::ostream& out) const
{
    // The word goes out as the token holds it, so an expression written with LOG is not turned
    // into LN when formatted.
    const StrAsc text = name.to_utf8();
    out.write(text.data(), text.length());
}

void NaturalLog::evaluate(OperandStack& stack, ExpressionHandler&)
{
    // Failure texts say LOG for both spellings.
    double_function(stack, "LOG", log_rule);
}

void LogBase10::evaluate(OperandStack& stack, ExpressionHandler&)
{
    double_function(stack, "LOG10", log10_rule);
}

void Sine::evaluate(OperandStack& stack, ExpressionHandler&)
{
    double_function(stack, "SIN", sin_rule);
}

void Cosine::evaluate(OperandStack& stack, ExpressionHandler&)
{
    double_function(stack, "COS", cos_rule);
}

void Tangent::evaluate(OperandStack& stack, ExpressionHandler&)
{
    double_function(stack, "TAN", tan_rule);
}

void ArcSine::evaluate(OperandStack& stack, ExpressionHandler&)
{
    // A number outside -1 to 1 is not refused: asin returns NaN for it, and that becomes the
    // result. ACOS treats its range the same way.
    double_function_of_number(stack, "ASIN", "ASIN", "Incompatible asin operand type",
                              [](double v) { return std::asin(v); });
}

void ArcCosine::evaluate(OperandStack& stack, ExpressionHandler&)
{
    double_function_of_number(stack, "ACOS", "ACOS", "Incompatible acos operand",
                              [](double v) { return std::acos(v); });
}

void ArcTangent::evaluate(OperandStack& stack, ExpressionHandler&)
{
    // The two failure texts use different words, ATN for a short stack and ATAN for an entry that
    // is no operand. double_function takes a single word, so the steps are written out here.
    Arguments args(stack, 1, "ATN", "ATAN");
    args.run([&] {
        const Operand& x = args.at(0);
        const double result = std::atan(x.get_val_double());
        args.push_double(result, x.get_time_stamp());
    });
}

void ArcTangent2::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 2, "ATN2", "ATAN2");
    args.run([&] {
        // x, on top, is checked first.
        const Operand& x = args.at(1);
        const Operand& y = args.at(0);
        // Passing both coordinates keeps the quadrant: y = 1 and x = -1 give about 2.356, whereas
        // the arctangent of their quotient -1 would give about -0.785. It also avoids a division
        // when x is zero.
        const double result = std::atan2(y.get_val_double(), x.get_val_double());
        // Both arguments shape the result, so both stamps go into its stamp, unlike Round, which
        // uses only the first.
        args.push_double(result, later_stamp(y.get_time_stamp(), x.get_time_stamp()));
    });
}

void HyperbolicSine::evaluate(OperandStack& stack, ExpressionHandler&)
{
    double_function(stack, "SINH", sinh_rule);
}

void HyperbolicCosine::evaluate(OperandStack& stack, ExpressionHandler&)
{
    double_function(stack, "COSH", cosh_rule);
}

void HyperbolicTangent::evaluate(OperandStack& stack, ExpressionHandler&)
{
    double_function(stack, "TANH", tanh_rule);
}

// srand sets the state of the whole process, so making a token restarts the sequence for every
// user of std::rand. The seed counts in whole seconds, so tokens made within the same second start
// from the same point.
Random::Random() : BuiltinFunction(info) { std::srand(unsigned(std::time(nullptr))); }

// Delegating to the default constructor makes copying a token seed the generator as well, which a
// defaulted copy constructor would not do.
Random::Random(const Random&) : Random() {}

void Random::evaluate(OperandStack& stack, ExpressionHandler&)
{
    // A 15-bit draw (the generator's top bits; RAND_MAX is 2^31 - 1 here) over
    // its largest value, so the result stays within 0 to 1.
    const double draw = double(std::rand() >> 16);
    // The count of 0 means that no argument is replaced and the stack grows by one, so no
    // Arguments check is needed. The largest draw, 2147483647 >> 16 = 32767, gives exactly 1.0, so
    // both ends of the range can occur. With no argument to take a stamp from, a default one is
    // used.
    stack.push_double(0, draw / 32767.0, ZirDate());
}

// No Arguments object is made here: the stack check and the failures are also left to
// evaluate_negation, as PWR leaves them to evaluate_exponentiation.
void CsgnFunction::evaluate(OperandStack& stack, ExpressionHandler&) { evaluate_negation(stack); }

void PwrFunction::evaluate(OperandStack& stack, ExpressionHandler&) { evaluate_exponentiation(stack); }

// Callers of these rules hand over a bare double, with no operand type or time stamp. ASIN, ACOS
// and IsFinite, which must see the type to refuse strings, are not in this list.
Function::DoubleRule SquareRoot::get_double_rule() const { return sqrt_rule; }
Function::DoubleRule EtoPower::get_double_rule() const { return exp_rule; }
Function::DoubleRule NaturalLog::get_double_rule() const { return log_rule; }
Function::DoubleRule LogBase10::get_double_rule() const { return log10_rule; }
Function::DoubleRule Sine::get_double_rule() const { return sin_rule; }
Function::DoubleRule Cosine::get_double_rule() const { return cos_rule; }
Function::DoubleRule Tangent::get_double_rule() const { return tan_rule; }
Function::DoubleRule HyperbolicSine::get_double_rule() const { return sinh_rule; }
Function::DoubleRule HyperbolicCosine::get_double_rule() const { return cosh_rule; }
Function::DoubleRule HyperbolicTangent::get_double_rule() const { return tanh_rule; }

void register_mathematical_functions(TokenFactory& factory)
{
    factory.register_token(u"ABS", make_token_of<AbsoluteValue>());
    factory.register_token(u"ACOS", make_token_of<ArcCosine>());
    factory.register_token(u"ASIN", make_token_of<ArcSine>());
    factory.register_token(u"ATN", make_token_of<ArcTangent>());
    factory.register_token(u"ATN2", make_token_of<ArcTangent2>());
    factory.register_token(u"COS", make_token_of<Cosine>());
    factory.register_token(u"COSH", make_token_of<HyperbolicCosine>());
    factory.register_token(u"CSGN", make_token_of<CsgnFunction>());
    factory.register_token(u"EXP", make_token_of<EtoPower>());
    factory.register_token(u"FIX", make_token_of<Fix>());
    factory.register_token(u"FRAC", make_token_of<FractionalPart>());
    factory.register_token(u"INT", make_token_of<Int>());
    // One class serves two words: each token carries its own spelling, while the calculation, the
    // listing entry and the JavaScript class are shared.
    factory.register_token(u"LN", make_token_of<NaturalLog>(u"LN"));
    factory.register_token(u"LOG", make_token_of<NaturalLog>(u"LOG"));
    factory.register_token(u"LOG10", make_token_of<LogBase10>());
    factory.register_token(u"PWR", make_token_of<PwrFunction>());
    // Making this token runs the Random constructor, so registering the functions also seeds the C
    // generator.
    factory.register_token(u"RND", make_token_of<Random>());
    factory.register_token(u"SGN", make_token_of<Sign>());
    factory.register_token(u"SIN", make_token_of<Sine>());
    factory.register_token(u"SINH", make_token_of<HyperbolicSine>());
    factory.register_token(u"SQR", make_token_of<SquareRoot>());
    factory.register_token(u"TAN", make_token_of<Tangent>());
    factory.register_token(u"TANH", make_token_of<HyperbolicTangent>());
    factory.register_token(u"IsFinite", make_token_of<IsFinite>());
    // The key's spelling differs from the table's: Ceiling, Floor and Round are registered in
    // mixed case, but format writes CEILING, FLOOR and ROUND.
    factory.register_token(u"Ceiling", make_token_of<Ceiling>());
    factory.register_token(u"Floor", make_token_of<Floor>());
    factory.register_token(u"Round", make_token_of<Round>());
}

} // namespace Tev::Expression
