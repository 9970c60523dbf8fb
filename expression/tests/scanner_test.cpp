/*
 * Runs the scanner over short expression texts and checks the words it cuts them into, or the
 * fault it throws. Accepted texts are flattened by words_of into one string that shows each word
 * with its start; refused texts must raise ExcParseError with the expected position and message.
 * Both tests are tables, so a new case is one more row.
 */
#include "expression/scanner.h"

#include "expression/exceptions.h"
#include "expression/tests/support/expression_testing.h"

#include <gtest/gtest.h>

#include <string>

using Tev::Expression::ExcParseError;
using Tev::Expression::scan;
using Tev::Expression::Testing::wide;

namespace {

// The words as "text@position", separated by blanks.
std::string words_of(const char* text)
{
    std::string out;
    for (const auto& lexeme : scan(wide(text))) {
        if (!out.empty())
            out += ' ';
        // Positions count characters, not UTF-8 bytes: in "été + 1" the plus is at 4, where a byte
        // count would give 6.
        out += lexeme.text.to_utf8().to_string() + "@" + std::to_string(lexeme.position);
    }
    return out;
}

} // namespace

// A number, ampersand or dollar word cut off by the end of the text still counts as a word ("1e+",
// "&H", "$\"open"); scan leaves it whole and throws nothing.
TEST(Scanner, SplitsTheTextIntoWords)
{
    struct Case {
        const char* text;
        const char* words;
    } cases[] = {
        {"1+2*3", "1@0 +@1 2@2 *@3 3@4"},
        {"  x  -  y  ", "x@2 -@5 y@8"},
        {"12.5e+3 .5 1.e5 3E7", "12.5e+3@0 .5@8 1.e5@11 3E7@16"},
        {"1e", "1e@0"},
        {"1e+", "1e+@0"},
        {"&HfF0 &b101 &H", "&HfF0@0 &b101@6 &H@12"},
        {"&", "&@0"},
        {"a<=b", "a@0 <=@1 b@3"},
        {"a< =b", "a@0 <@1 =@3 b@4"},
        {"a<>b>=c>d<e", "a@0 <>@1 b@3 >=@4 c@6 >@7 d@8 <@9 e@10"},
        {"a<", "a@0 <@1"},
        {"$\"two words\"+$\"\"", "$\"two words\"@0 +@12 $\"\"@13"},
        {"$\"open", "$\"open@0"},
        {"$", "$@0"},
        {"\"setting name\".x", "\"setting name\".x@0"},
        {"Station\"Table.Field\"", "Station\"Table.Field\"@0"},
        {"a1$&.b", "a1$&.b@0"},
        {"abs(x,y);z", "abs@0 (@3 x@4 ,@5 y@6 )@7 ;@8 z@9"},
        {"NOT-x^2", "NOT@0 -@3 x@4 ^@5 2@6"},
        {"a\tb\nc", "a@0 b@2 c@4"},
        {"\u00e9t\u00e9 + 1", "\u00e9t\u00e9@0 +@4 1@6"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(words_of(c.text), c.words) << c.text;
}

TEST(Scanner, FaultsNameTheOffendingCharacter)
{
    struct Case {
        const char* text;
        // Zero-based index of the character that cannot continue the word: 3 for the second point
        // of "1.2.3". For unbalanced quotes it is the text's length, so "\"open" gives 5.
        int position;
        const char* message;
    } cases[] = {
        {"1.2.3", 3, "Unexpected character in number constant"},
        {"2x", 1, "Unexpected character in number constant"},
        {"1.5x", 3, "Unexpected character in number constant"},
        {"1e*2", 2, "Unexpected character in number constant"},
        {"1e 2", 2, "Unexpected character in number constant"},
        {"1e+2x", 4, "Unexpected character in number constant"},
        {"1e+2.5", 4, "Unexpected character in number constant"},
        {"12\"", 2, "Unexpected character in number constant"},
        {"&H1G", 3, "Invalid hexadecimal sequence"},
        {"&X", 1, "Invalid ampersand expression"},
        {"& H1", 1, "Invalid ampersand expression"},
        {"&B102", 4, "Invalid binary sequence"},
        {"$a", 1, "Double quotes expected after an unquoted dollar sign"},
        {"x + $ \"a\"", 5, "Double quotes expected after an unquoted dollar sign"},
        {"\"open", 5, "Unbalanced quotes in expression"},
        {"a + b\"c", 7, "Unbalanced quotes in expression"},
    };
    for (const auto& c : cases) {
        try {
            scan(wide(c.text));
            // Without this, a text that scan accepts would pass unnoticed; being non-fatal, it
            // lets the remaining rows run.
            ADD_FAILURE() << c.text << " scanned";
        } catch (const ExcParseError& e) {
            EXPECT_EQ(e.get_position(), c.position) << c.text;
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}
