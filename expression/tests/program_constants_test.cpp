// Finding the constant declarations of a program text and writing the text
// back with edited values: what is found (and what is not), byte offsets,
// and that every byte outside the rewritten declarations survives.
#include "expression/program_constants.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

using Tev::StrAsc;
using ProgramConstant = Tev::Tavscript::Constant;
using Tev::Tavscript::Constants;
using Tev::Tavscript::find_constants;
using Tev::Tavscript::replace_constants;

namespace {

Constants found_in(const std::string& text)
{
    std::istringstream in(text);
    Constants constants;
    find_constants(in, constants);
    return constants;
}

// "name=value@offset+length" per declaration, joined by "; ".
std::string declarations_text(const Constants& constants)
{
    std::string out;
    for (const ProgramConstant& c : constants) {
        EXPECT_FALSE(c.mark);
        out += (out.empty() ? "" : "; ") + c.name.to_string() + "=" + c.value.to_string() + "@" +
               std::to_string(c.offset) + "+" + std::to_string(c.length);
    }
    return out;
}

std::string rewritten(const std::string& text, const Constants& constants)
{
    std::istringstream in(text);
    std::ostringstream out;
    replace_constants(out, in, constants);
    return out.str();
}

TEST(ProgramConstants, WhatIsFound)
{
    struct Case {
        const char* text;
        const char* found;
    };
    const Case cases[] = {
        {"Const Rate = 10 'per second\r\n", "Rate=10@0+15"},
        {"  const\tRate = 10 'c\n", "Rate=10@2+15"},
        {"  const x=5\n", "x=5@2+9"},
        {"CONST Name=\"a b\" more\n", "Name=\"a b\"@0+16"},
        {"Const S = \"open\nConst T = 1\n", "T=1@16+11"},
        {"Const Last = 1", ""},
        {"Const Last = 1\n", "Last=1@0+14"},
        {"ConstX = 5\nConstant x = 5\nConst= 5\n", ""},
        {"Public Const x = 5\n' Const y = 6\nx = 1 : Const z = 7\n", ""},
        {"Const a = 1 : Const b = 2\n", "a=1@0+11"},
        // A declaration without "=" is dropped; the next line is read.
        {"Const x As Long\nConst y = 2\n", "y=2@16+11"},
        // A failure on a line end consumes it: the next line is skipped.
        {"Const x \nConst y = 2\nConst z = 3\n", "z=3@21+11"},
        {"Co\nConst y = 2\n", ""},
        // A name runs on over a line end; so does a value begun by one.
        {"Const x\ny = 2\n", "x\ny=2@0+13"},
        {"Const x =\n5 \n", "x=\n5@0+11"},
        // Offsets count bytes: two-byte characters before a declaration.
        {"' \xc3\xa4\xc3\xb6\nConst x = 1\n", "x=1@7+11"},
        {"Const x = \"a\"b\"c d\" e\n", "x=\"a\"b\"c d\"@0+19"},
        {"", ""},
        {"\n\n\r\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(declarations_text(found_in(c.text)), c.found) << c.text;
}

TEST(ProgramConstants, RewritingKeepsEveryOtherByte)
{
    const std::string text = "\xef\xbb\xbf' header \xe9\r\n  const\tRate = 10 'per second\r\n"
                             "\tConst Name=\"a b\" ' tail\r\nx = Rate\t\r\nConst Last = 3";
    Constants constants = found_in(text);
    ASSERT_EQ(declarations_text(constants), "Rate=10@17+15; Name=\"a b\"@47+16");
    // Unchanged values: only the declarations' spacing and keyword change.
    EXPECT_EQ(rewritten(text, constants), "\xef\xbb\xbf' header \xe9\r\n  Const Rate = 10 'per second\r\n"
                                          "\tConst Name = \"a b\" ' tail\r\nx = Rate\t\r\nConst Last = 3");
    constants.front().value = "20";
    constants.back().value = "\"longer text\"";
    EXPECT_EQ(rewritten(text, constants), "\xef\xbb\xbf' header \xe9\r\n  Const Rate = 20 'per second\r\n"
                                          "\tConst Name = \"longer text\" ' tail\r\nx = Rate\t\r\nConst Last = 3");
    // Only the listed declarations are rewritten; an empty list copies.
    constants.pop_back();
    EXPECT_EQ(rewritten(text, constants), "\xef\xbb\xbf' header \xe9\r\n  Const Rate = 20 'per second\r\n"
                                          "\tConst Name=\"a b\" ' tail\r\nx = Rate\t\r\nConst Last = 3");
    EXPECT_EQ(rewritten(text, {}), text);
    // Two on a line: only the first's bytes are replaced.
    const std::string two = "Const a = 1 : Const b = 2\n";
    Constants first = found_in(two);
    first.front().value = "100";
    EXPECT_EQ(rewritten(two, first), "Const a = 100 : Const b = 2\n");
}

TEST(ProgramConstants, UserTextThatWouldBreakTheProgramIsRefused)
{
    const std::string text = "Const a = 1\nConst b = 2\n";
    const char* const refused[][2] = {
        {"a", "1\nReset"}, {"a", "1\r"}, {"a", "\"open"}, {"a", "\"a\"\"b\"\""}, {"a\nb", "1"}, {"", "1"}, {"a", ""},
    };
    for (const auto& [name, value] : refused) {
        Constants constants = found_in(text);
        constants.back().name = name;
        constants.back().value = value;
        std::istringstream in(text);
        std::ostringstream out;
        EXPECT_THROW(replace_constants(out, in, constants), std::invalid_argument) << name << " = " << value;
        EXPECT_EQ(out.str(), "") << "nothing is written before the check";
        EXPECT_FALSE(Tev::Tavscript::is_writable(name, value));
    }
    EXPECT_TRUE(Tev::Tavscript::is_writable("a", "\"x \"\" y\""));
}

// Texts of random bytes (NUL, line ends, bytes from 0x80 up, broken
// keywords, declarations cut by the end) are scanned without error, the
// declarations found lie inside the text in order, and rewriting them with
// their own values changes nothing outside them.
TEST(ProgramConstants, AnyTextIsScannedAndRewrittenSafely)
{
    const char* const pieces[] = {"Const ", "const\t", "Co", "nst", " = ", "=", "\"", "\r\n", "\n", "\r", " ",
                                  "\t", "x", "Rate", "12", "'", "\0", "\xff", "\xc3\xa4", "Const a = 1\n"};
    std::mt19937 random(32);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int length = int(random() % 40);
        for (int i = 0; i < length; ++i) {
            const char* piece = pieces[random() % std::size(pieces)];
            text += *piece == '\0' ? std::string(1, '\0') : std::string(piece);
        }
        const Constants constants = found_in(text);
        int8 end = 0;
        for (const ProgramConstant& c : constants) {
            ASSERT_GE(c.offset, end) << text;
            ASSERT_LE(c.offset + c.length, int8(text.size())) << text;
            const char keyword = text[std::size_t(c.offset)];
            ASSERT_TRUE(keyword == 'c' || keyword == 'C') << text;
            end = c.offset + c.length;
        }
        Constants writable;
        for (const ProgramConstant& c : constants) {
            if (Tev::Tavscript::is_writable(c.name, c.value))
                writable.push_back(c);
        }
        const std::string out = rewritten(text, writable);
        // Rebuilt by hand: the text with each declaration normalised.
        std::string want;
        std::size_t at = 0;
        for (const ProgramConstant& c : writable) {
            want += text.substr(at, std::size_t(c.offset) - at);
            want += "Const " + std::string(c.name.c_str(), c.name.length()) + " = " +
                    std::string(c.value.c_str(), c.value.length());
            at = std::size_t(c.offset + c.length);
        }
        want += text.substr(at);
        ASSERT_EQ(out, want) << text;
    }
}

TEST(ProgramConstants, AFailedStreamReadsAsEnded)
{
    std::istringstream in("Const a = 1\n");
    in.setstate(std::ios::failbit);
    Constants constants;
    find_constants(in, constants);
    EXPECT_TRUE(constants.empty());
}

} // namespace
