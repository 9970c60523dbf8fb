/*
 * Fills the vocabulary table in the constructor and then turns scanned words into tokens. A word
 * is looked up in the table first, then tried as a number, then judged by its opening character,
 * and becomes a variable when nothing else fits. The token before it decides two things at the
 * end: whether a sign is a prefix, and whether two operands stand side by side. Words must
 * therefore arrive in text order, each with its predecessor.
 */
#include "expression/token_factory.h"

#include "expression/alias.h"
#include "expression/conditional_functions.h"
#include "expression/constant.h"
#include "expression/exceptions.h"
#include "expression/format_functions.h"
#include "expression/function_base.h"
#include "expression/math_functions.h"
#include "expression/operators.h"
#include "expression/punctuation.h"
#include "expression/record_selection.h"
#include "expression/reset_statistics.h"
#include "expression/running_statistics.h"
#include "expression/string_functions.h"
#include "expression/time_functions.h"
#include "expression/value_synch.h"
#include "platform/text.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Tev::Expression {

namespace {

bool is_one_unit(const StrUni& word, char16_t unit) { return word.length() == 1 && word[0] == unit; }

// Category codes of the named constants.
constexpr int4 floating_constants = 3;
constexpr int4 nanosecond_constants = 4;
constexpr int4 record_order_options = 7;
constexpr int4 reset_options = 14;

} // namespace

void register_punctuation_and_operators(TokenFactory& factory)
{
    factory.register_token(u"(", make_token_of<LeftParen>());
    factory.register_token(u")", make_token_of<RightParen>());
    factory.register_token(u";", make_token_of<SemiColon>());
    factory.register_token(u",", make_token_of<Comma>());
    factory.register_token(u"^", make_token_of<Exponentiation>());
    factory.register_token(u"*", make_token_of<Multiplication>());
    factory.register_token(u"/", make_token_of<Division>());
    factory.register_token(u"+", make_token_of<Addition>());
    factory.register_token(u"-", make_token_of<Subtraction>());
    // Registered under its own name so that make_token can find it when a "-" turns out to be a
    // prefix; the plain "-" entry above stays the subtraction.
    factory.register_token(u"(-)", make_token_of<Negation>("(-)"));
    factory.register_token(u"=", make_token_of<IsEqual>());
    factory.register_token(u"<>", make_token_of<NotEqual>());
    factory.register_token(u">", make_token_of<Greater>());
    factory.register_token(u"<", make_token_of<Less>());
    factory.register_token(u">=", make_token_of<GreaterEqual>());
    factory.register_token(u"<=", make_token_of<LessEqual>());
    factory.register_token(u"MOD", make_token_of<Modulo>());
    factory.register_token(u"AND", make_token_of<AndOperator>());
    factory.register_token(u"NOT", make_token_of<NotOperator>());
    factory.register_token(u"OR", make_token_of<OrOperator>());
    factory.register_token(u"XOR", make_token_of<XOrOperator>());
    factory.register_token(u"IMP", make_token_of<Implication>());
    factory.register_token(u"EQV", make_token_of<Equivalence>());
}

void register_named_constants(TokenFactory& factory)
{
    auto floating = [&factory](const char16_t* name, double value) {
        factory.register_token(name, make_token_of<Constant>(value, StrUni(name), floating_constants));
    };
    // Takes int8 because the values from nsecPerMin upwards, starting at 60000000000, do not fit
    // in 32 bits.
    auto integer = [&factory](const char16_t* name, int8 value, int4 category) {
        factory.register_token(name, make_token_of<Constant>(value, StrUni(name), category));
    };
    // NOPLOT and NAN share this value, so a result does not show which of the two names produced
    // it.
    const double quiet_nan = std::numeric_limits<double>::quiet_NaN();
    floating(u"NOPLOT", quiet_nan);
    floating(u"NAN", quiet_nan);
    floating(u"INF", std::numeric_limits<double>::infinity());
    // TRUE is -1, not 1, so code that tests a value against this constant must not look for 1.
    floating(u"TRUE", -1.0);
    floating(u"FALSE", 0.0);
    floating(u"PI", 3.14159265359);   // this decimal, not the full-precision value
    // Rounded to six decimals, about 1.7e-7 above the exact number. The table ignores letter case,
    // so a lone "E" finds it as well.
    floating(u"e", 2.718282);
    integer(u"nsecPerUSec", 1000, nanosecond_constants);
    integer(u"nsecPerMSec", 1000000, nanosecond_constants);
    integer(u"nsecPerSec", 1000000000, nanosecond_constants);
    integer(u"nsecPerMin", 60000000000, nanosecond_constants);
    integer(u"nsecPerHour", 3600000000000, nanosecond_constants);
    integer(u"nsecPerDay", 86400000000000, nanosecond_constants);
    integer(u"nsecPerWeek", 604800000000000, nanosecond_constants);
    // Not in numeric order by name: weekly is 5, monthly 3, yearly 4.
    integer(u"RESET_HOURLY", 1, reset_options);
    integer(u"RESET_DAILY", 2, reset_options);
    integer(u"RESET_WEEKLY", 5, reset_options);
    integer(u"RESET_MONTHLY", 3, reset_options);
    integer(u"RESET_YEARLY", 4, reset_options);
    integer(u"RESET_CUSTOM", 6, reset_options);
    integer(u"OrderCollected", 1, record_order_options);
    integer(u"OrderLoggedWithHoles", 2, record_order_options);
    integer(u"OrderLoggedWithoutHoles", 3, record_order_options);
    integer(u"OrderRealTime", 4, record_order_options);
}

void register_functions(TokenFactory& factory)
{
    register_mathematical_functions(factory);
    register_conditional_functions(factory);
    register_string_functions(factory);
    register_format_functions(factory);
    register_time_functions(factory);
    register_running_statistics(factory);
    register_reset_statistics(factory);
    register_value_synch_functions(factory);
    register_record_selection_functions(factory);
}

// The order of the groups matters only for a name registered twice, where the last registration
// wins; a function would thus replace a constant of the same name.
TokenFactory::TokenFactory(bool dollar_strings) : dollar_strings(dollar_strings)
{
    register_punctuation_and_operators(*this);
    register_named_constants(*this);
    register_token(u"Alias", make_token_of<Alias>());
    register_functions(*this);
}

TokenFactory::~TokenFactory() = default;

// The map overwrites just the prototype of an equivalent key, so the spelling entered first stays:
// registering "pi" after "PI" still lists "PI".
void TokenFactory::register_token(const StrUni& name, const CountedPtr<Token>& prototype)
{
    names.insert_or_assign(name, prototype);
}

// Tests the shape alone, so "." and "1E+" pass although they hold no complete number; the
// conversion is left to Constant, which receives the whole word.
bool TokenFactory::is_number(const StrUni& word)
{
    if (word.empty())
        throw std::out_of_range("Invalid charAt subscript");
    if (!Platform::is_digit(word[0]) && word[0] != u'.')
        return false;
    bool point = word[0] == u'.';
    bool exponent = false;
    bool sign = false;
    for (uint4 i = 1; i < word.length(); ++i) {
        char16_t unit = word[i];
        if (Platform::is_digit(unit))
            continue;
        // A point after the exponent letter fails, so "1e5.2" is not a number.
        if (unit == u'.' && !point && !exponent) {
            point = true;
        } else if ((unit == u'E' || unit == u'e') && !exponent) {
            // A sign counts only directly behind the exponent letter: "1.5e-3" passes, while
            // "1e5-3" fails at the minus because a 5 stands before it.
            exponent = true;
        } else if ((unit == u'+' || unit == u'-') && exponent && !sign &&
                   (word[i - 1] == u'E' || word[i - 1] == u'e')) {
            sign = true;
        } else {
            return false;
        }
    }
    return true;
}

CountedPtr<Token> TokenFactory::make_token(const CountedPtr<Token>& previous, const StrUni& word, int4 position)
{
    CountedPtr<Token> result;
    auto entry = names.find(word);
    if (entry != names.end()) {
        // Tokens with state need their own copy, or two uses would mix their histories; the others
        // can be shared without copying.
        result = entry->second->has_state() ? entry->second->clone() : entry->second;
    } else if (is_number(word)) {
        result = make_token_of<Constant>(word, true);
    } else if (dollar_strings) {
        if (word[0] == u'$') {
            // The length check keeps out the two-unit word $", whose single quote would otherwise
            // count as both the opening and the closing one. A word that fails leaves the result
            // empty instead of raising an error.
            if (word.length() >= 3 && word[1] == u'"' && word[word.length() - 1] == u'"')
                result = make_token_of<Constant>(word, true);
        } else if (word[0] == u'&') {
            result = make_token_of<Constant>(word, true);
        } else {
            result = make_token_of<Variable>(word);
        }
    } else if (word[0] == u'"' && word[word.length() - 1] == u'"') {
        result = make_token_of<Constant>(word, false);
    } else if (word[0] == u'&') {
        result = make_token_of<Constant>(word, true);
    } else {
        result = make_token_of<Variable>(word);
    }
    const bool made = !result.is_null();

    const Token* before = previous.get();
    // A sign is a prefix at the start of the text or after an operator, a left parenthesis or a
    // semicolon. In "3 - -2" the first minus follows an operand and stays a subtraction; the
    // second follows that subtraction and becomes a negation. Functions report themselves as
    // operators too, so they are excluded explicitly.
    const bool prefix = before == nullptr || (before->is_operator() && !before->is_function()) ||
                        before->is_left_paren() || before->is_semicolon();
    if (prefix && is_one_unit(word, u'+')) {
        result.clear();
    } else if (prefix && is_one_unit(word, u'-')) {
        // Taken from the table so that a replaced "(-)" entry also governs the prefix minus.
        auto negation = names.find(StrUni(u"(-)"));
        result = negation != names.end() ? negation->second : make_token_of<Negation>("-");
    }

    // In "2 3" the second constant meets the first and the error carries its position. The result
    // is tested for null first because a prefix "+" or an incomplete dollar string leaves no token
    // to ask.
    if (made && before != nullptr && before->is_operand() && !result.is_null() && result->is_operand())
        throw ExcParseError(position, "Syntax Error: operand followed by an operand");
    return result;
}

} // namespace Tev::Expression
