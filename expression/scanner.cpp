/*
 * Splits expression text into words with a state machine that walks the UTF-16 units from left to
 * right. run() feeds each unit to step(), which either takes it (true) or closes the current word
 * and asks for the same unit again (false). start() opens a word and notes its position; emit()
 * stores it and goes back to the state between, so word is empty whenever a step ends in that
 * state. An unexpected character throws ExcParseError, and then no partial list reaches the
 * caller.
 */
#include "expression/scanner.h"

#include "expression/exceptions.h"
#include "platform/text.h"

namespace Tev::Expression {

namespace {

enum State {
    between,          // between words
    name,
    quoted,           // inside double quotes within a name
    integer_digits,
    fraction_digits,
    exponent_letter,  // after E or e
    exponent_digits,
    ampersand,
    hex_digits,
    binary_digits,
    after_less,
    after_greater,
    after_dollar,
    dollar_quoted,
};

// Units from 0x80 up never reach the platform call, so a no-break space (U+00A0) is not a blank
// here but an ordinary character.
bool is_space(char16_t unit) { return unit < 0x80 && Platform::is_space(int(unit)); }
bool is_hex_digit(char16_t unit) { return unit < 0x80 && Platform::is_xdigit(int(unit)); }

// < and > are in the list, so they end a name or a number; &, $, the point and the double quote
// are not, so a&b stays one name.
bool is_delimiter(char16_t unit)
{
    for (const char16_t* d = u"+-*/()^,=<>;"; *d != 0; ++d)
        if (unit == *d)
            return true;
    return false;
}

class Scanner {
public:
    explicit Scanner(const StrUni& text) : text(text) {}

    std::vector<Lexeme> run()
    {
        const int4 n = int4(text.length());
        int4 i = 0;
        // A unit that step() refuses is offered once more. By then the state is between, which
        // takes whatever comes, so the loop always advances.
        while (i < n) {
            if (step(text[uint4(i)], i))
                ++i;
        }
        // Read before emit(), which resets the state.
        const bool unbalanced = state == quoted;
        emit();
        if (unbalanced)
            throw ExcParseError(n, "Unbalanced quotes in expression");
        // Moves the list out of the member, so a Scanner serves one run().
        return std::move(lexemes);
    }

private:
    // Handles the unit at position i; false when the unit must be examined
    // again in the state the step left.
    bool step(char16_t unit, int4 i)
    {
        switch (state) {
        case between:
            if (Platform::is_digit(unit))
                start(unit, i, integer_digits);
            else if (unit == u'.')
                start(unit, i, fraction_digits);
            else if (unit == u'&')
                start(unit, i, ampersand);
            else if (unit == u'<')
                start(unit, i, after_less);
            else if (unit == u'>')
                start(unit, i, after_greater);
            else if (is_delimiter(unit)) {
                // < and > were tested above because they may open a two-character operator; the
                // delimiters left here are complete after one unit.
                start(unit, i, between);
                emit();
            } else if (unit == u'"')
                start(unit, i, quoted);
            else if (unit == u'$')
                start(unit, i, after_dollar);
            else if (!is_space(unit))
                start(unit, i, name);
            return true;
        case name:
            if (is_space(unit) || is_delimiter(unit))
                return end_word(unit);
            // A quote switches the state without ending the word, and stays in it: a"b c"d is one
            // word, blank included.
            if (unit == u'"')
                state = quoted;
            word.append(unit);
            return true;
        case quoted:
            if (unit == u'"')
                state = name;
            word.append(unit);
            return true;
        case integer_digits:
        case fraction_digits:
            if (Platform::is_digit(unit)) {
                word.append(unit);
            } else if (unit == u'.' && state == integer_digits) {
                word.append(unit);
                // Only one point is taken: in 1.5.2 the second arrives in fraction_digits and
                // throws.
                state = fraction_digits;
            } else if (unit == u'E' || unit == u'e') {
                word.append(unit);
                state = exponent_letter;
            } else if (is_space(unit) || is_delimiter(unit)) {
                return end_word(unit);
            } else {
                throw ExcParseError(i, "Unexpected character in number constant");
            }
            return true;
        // A sign belongs to the number only right after the letter: 1E-3 is one word, while 1E3-2
        // gives 1E3, - and 2.
        case exponent_letter:
            if (unit != u'+' && unit != u'-' && !Platform::is_digit(unit))
                throw ExcParseError(i, "Unexpected character in number constant");
            word.append(unit);
            state = exponent_digits;
            return true;
        case exponent_digits:
            if (Platform::is_digit(unit)) {
                word.append(unit);
                return true;
            }
            if (is_space(unit) || is_delimiter(unit))
                return end_word(unit);
            throw ExcParseError(i, "Unexpected character in number constant");
        case ampersand:
            if (unit == u'B' || unit == u'b')
                state = binary_digits;
            else if (unit == u'H' || unit == u'h')
                state = hex_digits;
            else
                throw ExcParseError(i, "Invalid ampersand expression");
            word.append(unit);
            return true;
        case hex_digits:
        case binary_digits:
            if (state == hex_digits ? is_hex_digit(unit) : (unit == u'0' || unit == u'1')) {
                word.append(unit);
                return true;
            }
            if (is_space(unit) || is_delimiter(unit))
                return end_word(unit);
            throw ExcParseError(i, state == hex_digits ? "Invalid hexadecimal sequence" : "Invalid binary sequence");
        case after_less:
            if (unit == u'>' || unit == u'=') {
                word.append(unit);
                emit();
                return true;
            }
            // The unit belongs to the next word: a<b gives a, < and b.
            emit();
            return false;
        case after_greater:
            if (unit == u'=') {
                word.append(unit);
                emit();
                return true;
            }
            emit();
            return false;
        case after_dollar:
            if (unit != u'"')
                throw ExcParseError(i, "Double quotes expected after an unquoted dollar sign");
            word.append(unit);
            state = dollar_quoted;
            return true;
        case dollar_quoted:
            // The closing quote ends the word at once, so $"a"b gives two words, unlike a quoted
            // part of a name.
            word.append(unit);
            if (unit == u'"')
                emit();
            return true;
        }
        return true;
    }

    void start(char16_t unit, int4 i, State next)
    {
        word.append(unit);
        word_position = i;
        state = next;
    }

    // Ends the word at a blank (skipped) or a delimiter (examined again).
    bool end_word(char16_t unit)
    {
        // The state is between from here on, so a delimiter handed back is seen as the start of
        // its own word.
        emit();
        return is_space(unit);
    }

    void emit()
    {
        // The word is empty at run()'s closing call when the text ended in a blank or a
        // one-character delimiter.
        if (!word.empty())
            lexemes.push_back({word, word_position});
        word.clear();
        state = between;
    }

    // Borrowed: the text must outlive the Scanner, as it does in scan().
    const StrUni& text;
    std::vector<Lexeme> lexemes;
    StrUni word;
    int4 word_position = 0;
    State state = between;
};

} // namespace

std::vector<Lexeme> scan(const StrUni& text) { return Scanner(text).run(); }

// The same test that ends a name in step(), so a caller using it cuts words where the scanner
// does.
bool is_word_break(char16_t unit) { return is_space(unit) || is_delimiter(unit); }

} // namespace Tev::Expression
