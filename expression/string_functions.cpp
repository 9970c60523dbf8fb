/*
 * Implements the string functions of the expression language on the bytes of their arguments. Each
 * evaluate() wraps the operand stack in an Arguments object with the expected count and error
 * text, then does its work in a lambda given to run(): it reads the operands, computes, and pushes
 * one result. Positions are 1-based in the language and 0-based inside, with offset_of()
 * converting a start and 0 reported for no match. Searches ignore ASCII case through folded().
 * Except in StrComp, the result carries the time stamp of the first argument.
 */
#include "expression/string_functions.h"

#include "expression/token_factory.h"
#include "platform/memory.h"
#include "platform/text.h"

#include <algorithm>
#include <string_view>

namespace Tev::Expression {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// A byte as the C library's toupper sees it in the C locale: passed as a
// signed value, so bytes from 0x80 up stay as they are.
int folded(char c) { return Platform::to_upper(static_cast<signed char>(c)); }

// Passed signed as in folded(), so a byte from 0x80 up arrives as a negative number (0xA0 as -96).
bool is_c_space(char c) { return Platform::is_space(static_cast<signed char>(c)); }

// Does no bounds check of its own: at + pattern.size() must not exceed text.size(). The callers
// limit their start positions accordingly.
bool matches_at(std::string_view text, std::size_t at, std::string_view pattern)
{
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (folded(text[at + i]) != folded(pattern[i]))
            return false;
    return true;
}

// The first match of a non-empty pattern that starts at or after `from`
// and lies wholly inside the text, without regard to ASCII case.
std::size_t find_no_case(std::string_view text, std::string_view pattern, std::size_t from)
{
    // The size test also protects the loop bound below, an unsigned subtraction that would wrap
    // for a pattern longer than the text. An empty pattern never matches, which Replace relies on
    // to make progress.
    if (pattern.empty() || pattern.size() > text.size())
        return npos;
    // With 5 bytes of text and a pattern of 2, the last start tried is 3. A `from` past that point
    // skips the loop and gives npos.
    for (std::size_t at = from; at <= text.size() - pattern.size(); ++at)
        if (matches_at(text, at, pattern))
            return at;
    return npos;
}

// A 1-based start below 1 counts as 1; the 0-based offset.
std::size_t offset_of(int8 start) { return start <= 0 ? 0 : std::size_t(uint8(start) - 1); }

// A string function's result: the bytes of the source between `from` and
// `from + count`, stamped with the source's stamp.
void push_part(Arguments& args, const Operand& source, const StrAsc& text, std::size_t from, std::size_t count)
{
    // The casts to 32 bits lose nothing as long as both values lie within the text, so callers
    // clip them to its length first.
    StrAsc part = text.sub(uint4(from), uint4(count));
    args.push_string(std::move(part), source.get_time_stamp());
}

// The three trimming functions.
void trim(OperandStack& stack, const char* stack_text, const char* word, bool start, bool end)
{
    // The flags choose the ends to strip, and stack_text and word are passed on so that an error
    // names the function that was called.
    Arguments args(stack, 1, FailKind::message, stack_text, word);
    args.run([&] {
        const Operand& source = args.at(0);
        const StrAsc text = source.get_val_str();
        const std::string_view bytes = text.view();
        std::size_t first = 0, last = bytes.size();
        // The limit `last` stops the scan on a text of blanks only: for three blanks first becomes
        // 3, the second loop has nothing left to do, and the result is empty.
        while (start && first < last && is_c_space(bytes[first]))
            ++first;
        while (end && last > first && is_c_space(bytes[last - 1]))
            --last;
        push_part(args, source, text, first, last - first);
    });
}

} // namespace

// In these entries argument_count has to agree with the count that evaluate() gives to Arguments,
// and the names stand in the order in which evaluate() reads them with at().
const FunctionInfo Len::info{.name = "Len", .category = Category::string_functions, .argument_count = 1,
                             .argument_names = {u"string"}, .javascript = "Len"};
const FunctionInfo Left::info{.name = "Left", .category = Category::string_functions, .argument_count = 2,
                              .argument_names = {u"source", u"count"}, .javascript = "Left"};
const FunctionInfo Right::info{.name = "Right", .category = Category::string_functions, .argument_count = 2,
                               .argument_names = {u"source", u"count"}, .javascript = "Right"};
const FunctionInfo Mid::info{.name = "Mid", .category = Category::string_functions, .argument_count = 3,
                             .argument_names = {u"source", u"start", u"count"}, .javascript = "Mid"};
const FunctionInfo LTrim::info{.name = "LTrim", .category = Category::string_functions, .argument_count = 1,
                               .argument_names = {u"source"}, .javascript = "LTrim"};
const FunctionInfo RTrim::info{.name = "RTrim", .category = Category::string_functions, .argument_count = 1,
                               .argument_names = {u"source"}, .javascript = "RTrim"};
const FunctionInfo Trim::info{.name = "Trim", .category = Category::string_functions, .argument_count = 1,
                              .argument_names = {u"source"}, .javascript = "Trim"};
const FunctionInfo Space::info{.name = "Space", .category = Category::string_functions, .argument_count = 1,
                               .argument_names = {u"count"}, .javascript = "Space"};
const FunctionInfo StrReverse::info{.name = "StrReverse", .category = Category::string_functions, .argument_count = 1,
                                    .argument_names = {u"source"}, .javascript = "StrReverse"};
const FunctionInfo StrComp::info{.name = "StrComp", .category = Category::string_functions, .argument_count = 2,
                                 .argument_names = {u"string1", u"string2"}, .javascript = "StrComp"};
const FunctionInfo InStr::info{.name = "InStr", .category = Category::string_functions, .argument_count = 3,
                               .argument_names = {u"start", u"source", u"pattern"}, .javascript = "InStr"};
const FunctionInfo InStrRev::info{.name = "InStrRev", .category = Category::string_functions, .argument_count = 3,
                                  .argument_names = {u"start", u"source", u"pattern"}, .javascript = "InStrRev"};
const FunctionInfo Replace::info{.name = "Replace", .category = Category::string_functions, .argument_count = 5,
                                 .argument_names = {u"source", u"pattern", u"replacement", u"start", u"count"}, .javascript = "Replace"};

// Counts bytes, without needing a copy of its own: spare is declared outside the call so that it
// lives as long as the text it may hold.
void Len::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 1, FailKind::message, "Len() requires one parameter", "Len");
    args.run([&] {
        const Operand& text = args.at(0);
        StrAsc spare;
        const int8 length = text.view_val_str(spare).length();
        args.push_int(length, text.get_time_stamp());
    });
}

void Left::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 2, FailKind::message, "Left() requires two parameters", "Left");
    args.run([&] {
        const Operand& source = args.at(0);
        const Operand& count = args.at(1);
        const StrAsc text = source.get_val_str();
        // The count's low 32 bits, unsigned: a negative count takes everything.
        const uint4 n = uint4(uint8(count.get_val_int()));
        // A count of -1 has become 4294967295 by now, and the smaller of that and the length is
        // the whole text.
        push_part(args, source, text, 0, std::min<std::size_t>(n, text.length()));
    });
}

// Takes the last count bytes. Unlike in Left, a negative count gives the empty string.
void Right::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 2, FailKind::message, "Right() requires two paremeters", "Right");
    args.run([&] {
        const Operand& source = args.at(0);
        const Operand& count = args.at(1);
        const StrAsc text = source.get_val_str();
        const int8 c = count.get_val_int();
        // The sign is tested before the conversion to an unsigned type, where -1 would turn into a
        // huge count and take the whole text. Since n is clipped to the length, the subtraction
        // below cannot wrap: for "abcde" and 2 the part starts at 3 and is "de".
        const std::size_t n = c < 0 ? 0 : std::min<std::size_t>(std::size_t(c), text.length());
        push_part(args, source, text, text.length() - n, n);
    });
}

// Takes count bytes from a 1-based start. A negative count means the rest of the text, and a start
// past the end gives the empty string.
void Mid::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 3, FailKind::message, "Mid() requires three parameters", "Mid");
    args.run([&] {
        const Operand& source = args.at(0);
        const Operand& start = args.at(1);
        const Operand& count = args.at(2);
        const StrAsc text = source.get_val_str();
        const std::size_t from = offset_of(start.get_val_int());
        const int8 c = count.get_val_int();
        const std::size_t length = text.length();
        std::size_t n = c < 0 ? length : std::min<std::size_t>(std::size_t(c), length);
        // Tested first because length - from is unsigned and would wrap for a start past the end.
        // For "abcdef", start 5 and count 10: from is 4, n is first clipped to 6 and then to the 2
        // bytes that remain, giving "ef".
        if (from >= length)
            n = 0;
        else
            n = std::min(n, length - from);
        // For a start past the end, from is pulled back to the length so that the empty part still
        // begins inside the text.
        push_part(args, source, text, std::min(from, length), n);
    });
}

void LTrim::evaluate(OperandStack& stack, ExpressionHandler&)
{
    trim(stack, "LTrim() requires one parameter", "LTrim", true, false);
}

void RTrim::evaluate(OperandStack& stack, ExpressionHandler&)
{
    trim(stack, "RTrim requires one parameter", "RTrim", false, true);
}

// Strips both ends in one pass, so the text is converted and copied out once, not twice as LTrim
// and RTrim in a row would do.
void Trim::evaluate(OperandStack& stack, ExpressionHandler&)
{
    trim(stack, "Trim() requires one parameter", "Trim", true, true);
}

void Space::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 1, FailKind::message, "Space() requires one parameter", "Space");
    args.run([&] {
        const Operand& count = args.at(0);
        const int8 n = count.get_val_int();
        // Stays empty unless all the tests below pass. The sign is tested first, so the
        // conversions to unsigned see only positive counts; 0 gives the empty string as well.
        StrAsc blanks;
        // No room for the blanks gives the empty string, as a negative count does.
        if (n > 0 && uint8(n) <= max_string_result && uint8(n) < Platform::available_virtual_memory()) {
            // The parentheses matter: in braces the two values would be read as a list of
            // characters instead of a count and a fill character.
            const std::string spaces(std::size_t(n), ' ');
            blanks = StrAsc(std::string_view(spaces));
        }
        args.push_string(std::move(blanks), count.get_time_stamp());
    });
}

void StrReverse::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 1, FailKind::message, "StrReverse() requires one parameter", "StrReverse");
    args.run([&] {
        const Operand& source = args.at(0);
        // A copy of its own, so the reversal in place leaves the operand as it was. The order is
        // reversed byte by byte: "abc" gives "cba".
        std::string bytes = source.get_val_str().to_string();
        std::reverse(bytes.begin(), bytes.end());
        args.push_string(StrAsc(std::string_view(bytes)), source.get_time_stamp());
    });
}

void StrComp::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 2, FailKind::message, "two operands required for StrComp()", "StrComp");
    args.run([&] {
        const Operand& first = args.at(0);
        const Operand& second = args.at(1);
        // The comparison of the language's string operators.
        const int order = first.get_val_str().compare(second.get_val_str(), false);
        // Both operands decide the result, so it takes the later of their stamps.
        args.push_int(order, later_stamp(first.get_time_stamp(), second.get_time_stamp()));
    });
}

// Searches forward from a 1-based start. For start 3, source "abcabc" and pattern "BC", from is 2,
// the match lies at offset 4 and the result is 5.
void InStr::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 3, FailKind::message, "InStr requires three operands", "InStr");
    args.run([&] {
        const Operand& start = args.at(0);
        const Operand& source = args.at(1);
        const Operand& pattern = args.at(2);
        const std::size_t from = offset_of(start.get_val_int());
        const StrAsc text = source.get_val_str();
        const StrAsc sought = pattern.get_val_str();
        const std::size_t at = find_no_case(text.view(), sought.view(), from);
        // The npos case is split off before the addition, because npos + 1 wraps. Since offsets
        // are raised by one, 0 is free to mean no match; an empty pattern gives 0 too.
        args.push_int(at == npos ? 0 : int8(at + 1), start.get_time_stamp());
    });
}

// Searches backward and reports the last match that lies wholly before start, still counted from
// the beginning of the text. A start of 0 or less searches the whole text.
void InStrRev::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 3, FailKind::message, "InStrRev(offset, search, pattern) requires three operands",
                   "InStrRev");
    args.run([&] {
        const Operand& start = args.at(0);
        const Operand& source = args.at(1);
        const Operand& pattern = args.at(2);
        const int8 first = start.get_val_int();
        const StrAsc text = source.get_val_str();
        const StrAsc sought = pattern.get_val_str();
        const std::string_view bytes = text.view();
        std::string_view p = sought.view();
        // The pattern ends at its first zero byte. Without one, find() gives npos and substr()
        // keeps everything; a pattern that begins with one becomes empty and finds nothing.
        p = p.substr(0, p.find('\0'));
        // A match has to end before the 1-based position start.
        const std::size_t limit = first <= 0 ? bytes.size() : std::min<std::size_t>(uint8(first) - 1, bytes.size());
        int8 found = 0;
        // A pattern longer than the searched part must not reach the loop, where limit - p.size()
        // would wrap.
        if (!p.empty() && p.size() <= limit) {
            // The index is lowered before the body runs, so the first try is limit - p.size() and
            // the last is 0, without an unsigned index passing below zero. For "abcabc", "bc" and
            // start 6, limit is 5: offsets 3 and 2 fail, 1 matches and the result is 2.
            for (std::size_t i = limit - p.size() + 1; i-- > 0;) {
                if (matches_at(bytes, i, p)) {
                    found = int8(i + 1);
                    break;
                }
            }
        }
        args.push_int(found, start.get_time_stamp());
    });
}

// Replaces up to count matches, or all of them when count is below 1, beginning at a 1-based
// start. Bytes before start are not searched but are still part of the result.
void Replace::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 5, FailKind::message, "Replace requires five parameters", "Replace");
    args.run([&] {
        const Operand& source = args.at(0);
        const Operand& pattern = args.at(1);
        const Operand& replacement = args.at(2);
        const Operand& start = args.at(3);
        const Operand& count = args.at(4);
        StrAsc spare;
        // Bound by reference and possibly held by spare, which is therefore declared first; bytes
        // below looks into the same text, so both must stay unchanged until the result is built.
        const StrAsc& text = source.view_val_str(spare);
        const StrAsc sought = pattern.get_val_str();
        const StrAsc with = replacement.get_val_str();
        const std::size_t from = offset_of(start.get_val_int());
        const int8 limit = count.get_val_int();
        const std::string_view bytes = text.view();
        const std::string_view found = sought.view();
        // Replacing may not make the source grow past the bound.
        const std::size_t bound = std::max<std::size_t>(max_string_result, bytes.size());
        // Goes on behind the whole match, so matches never overlap ("aa" is found once in "aaa")
        // and replacement text is never searched again.
        auto next = [&](std::size_t at) { return find_no_case(bytes, found, at + found.size()); };
        // The matches are counted first, so a result past the bound is
        // refused before any of it is made, and the result is made in one
        // piece of the right size.
        std::size_t size = bytes.size();
        int8 matches = 0;
        // The limit is checked before a match is counted, so a count of 1 stops after one match.
        // An empty pattern gives npos at once, leaving matches at 0 and the source unchanged.
        for (std::size_t at = find_no_case(bytes, found, from); at != npos && (limit < 1 || matches < limit);
             at = next(at)) {
            // Subtracting first cannot wrap, since the match being replaced is still included in
            // size. For "a-b-c" with "-" replaced by "::", size goes from 5 to 6 to 7.
            size = size - found.size() + with.length();
            if (size > bound)
                fail(FailKind::message, "Replace() result is too long");
            ++matches;
        }
        StrAsc result;
        result.reserve(uint4(size));
        std::size_t copied = 0;   // bytes of the source already in result
        // Repeats the same search over the same bytes, so it meets the counted matches in the same
        // order. The loop ends by matches and not by npos: the search after the last match may
        // give npos, but matches is 0 by then and the value goes unused.
        for (std::size_t at = find_no_case(bytes, found, from); matches > 0; at = next(at), --matches) {
            // Copies the stretch between the previous match and this one. In "a-b-c" the first
            // match at 1 adds "a" and "::" and sets copied to 2; the second at 3 adds "b" and "::"
            // and sets it to 4.
            result.append(bytes.data() + copied, uint4(at - copied));
            result.append(with);
            copied = at + found.size();
        }
        // The tail behind the last match, "c" in that example, or the whole source when nothing
        // matched.
        result.append(bytes.data() + copied, uint4(bytes.size() - copied));
        args.push_string(std::move(result), source.get_time_stamp());
    });
}

// Hands the factory one token per function under the name used in expressions. A new function
// needs its entry here besides its info and evaluate(), and the name is written in both places, so
// the two have to be kept the same.
void register_string_functions(TokenFactory& factory)
{
    factory.register_token(u"InStr", make_token_of<InStr>());
    factory.register_token(u"InStrRev", make_token_of<InStrRev>());
    factory.register_token(u"Left", make_token_of<Left>());
    factory.register_token(u"Right", make_token_of<Right>());
    factory.register_token(u"Mid", make_token_of<Mid>());
    factory.register_token(u"Len", make_token_of<Len>());
    factory.register_token(u"LTrim", make_token_of<LTrim>());
    factory.register_token(u"RTrim", make_token_of<RTrim>());
    factory.register_token(u"Trim", make_token_of<Trim>());
    factory.register_token(u"Replace", make_token_of<Replace>());
    factory.register_token(u"Space", make_token_of<Space>());
    factory.register_token(u"StrComp", make_token_of<StrComp>());
    factory.register_token(u"StrReverse", make_token_of<StrReverse>());
}

} // namespace Tev::Expression
