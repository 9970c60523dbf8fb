/*
 * Finds constant declarations in program text with a one-pass state machine, and copies the text
 * with chosen declarations rebuilt. Both passes count bytes through each_byte from where the
 * stream stands, so the copy must start at the same position as the search for the offsets to fit.
 * Between the two a caller may edit names and values, but offset and length describe the old text
 * and must stay as found.
 */
#include "expression/program_constants.h"

#include <stdexcept>
#include <string>

namespace Tev::Tavscript {

namespace {

// The six ASCII white-space bytes; bytes from 0x80 up never are.
bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_blank(int c) { return c == ' ' || c == '\t'; }
// Either byte ends a line by itself. In a CR LF pair the CR ends it and the LF is then passed over
// as leading white space.
bool is_line_end(int c) { return c == '\n' || c == '\r'; }

bool is_writable_text(const StrAsc& text)
{
    if (text.length() == 0)
        return false;
    uint4 quotes = 0;
    for (uint4 i = 0; i < text.length(); ++i) {
        const char c = text[i];
        if (is_line_end(c))
            return false;
        if (c == '"')
            ++quotes;
    }
    // Only the parity counts: "a""b" has four quotes and passes, while 5" has one and would leave
    // a string open.
    return quotes % 2 == 0;
}

// Calls `step` with each byte of `in` and its offset, to the end of the
// stream or its first failure.
template <typename Step>
void each_byte(std::istream& in, Step step)
{
    // Reading the buffer directly skips no white space, gives bytes as 0 to 255, distinct from end
    // of file, and leaves the stream's own state flags untouched.
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr || !in.good())
        return;
    int8 offset = 0;
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc())
        step(c, offset++);
}

} // namespace

void find_constants(std::istream& in, Constants& constants)
{
    // The order from k_c to after_keyword matters, because the keyword states advance by adding 1.
    // k_c means that the C has been read.
    enum State { line_start, rest_of_line, k_c, k_o, k_n, k_s, after_keyword, before_name, name, after_name,
                 after_equals, value, quoted };
    static const char keyword[] = "onst";
    State state = line_start;
    Constant found;
    each_byte(in, [&](int c, int8 offset) {
        const char byte = char(c);
        switch (state) {
        case line_start:
            if (c == 'C' || c == 'c') {
                // Starts afresh, dropping whatever an abandoned declaration left behind.
                found = Constant();
                found.offset = offset;
                state = k_c;
            } else if (!is_space(c)) {
                state = rest_of_line;
            }
            break;
        case rest_of_line:
            if (is_line_end(c))
                state = line_start;
            break;
        case k_c:
        case k_o:
        case k_n:
        case k_s: {
            // In k_n, for example, the index is 2 and the wanted byte 's'; a match moves on to
            // k_s, and the 't' there leads to after_keyword.
            const char want = keyword[state - k_c];
            // A byte that breaks the keyword is consumed, a line end too, so
            // the next line is then skipped: stored programs were written
            // against exactly this reading.
            state = (c == want || c == want - ('a' - 'A')) ? State(state + 1) : rest_of_line;
            break;
        }
        case after_keyword:
            // At least one blank must follow the keyword, so "Constant" is given up at its 'a'.
            state = is_blank(c) ? before_name : rest_of_line;
            break;
        case before_name:
            if (!is_blank(c)) {
                found.name = StrAsc(&byte, 1);
                state = name;
            }
            break;
        case name:
            if (is_blank(c))
                state = after_name;
            else if (c == '=')
                state = after_equals;
            else
                found.name.append(byte);
            break;
        case after_name:
            if (c == '=')
                state = after_equals;
            else if (!is_blank(c))
                state = rest_of_line;
            break;
        case after_equals:
            if (!is_blank(c)) {
                found.value = StrAsc(&byte, 1);
                state = c == '"' ? quoted : value;
            }
            break;
        case value:
            // White space outside quotes ends the value, so "Const A = 1 + 2" records 1 and leaves
            // the rest of the line alone. `offset` is now one past the value: for "Const A = 5"
            // and a line end, the length is 11 - 0 = 11.
            if (is_space(c)) {
                found.length = offset - found.offset;
                constants.push_back(found);
                state = is_line_end(c) ? line_start : rest_of_line;
            } else {
                found.value.append(byte);
                if (c == '"')
                    state = quoted;
            }
            break;
        case quoted:
            // Blanks are kept inside quotes. A doubled quote closes the string and the next byte
            // reopens it, so "a""b" stays one value.
            found.value.append(byte);
            if (is_line_end(c))
                state = line_start;
            else if (c == '"')
                state = value;
            break;
        }
    });
}

bool is_writable(const StrAsc& name, const StrAsc& value) { return is_writable_text(name) && is_writable_text(value); }

void replace_constants(std::ostream& out, std::istream& in, const Constants& constants)
{
    for (const Constant& constant : constants) {
        if (!is_writable(constant.name, constant.value))
            throw std::invalid_argument("the constant \"" + constant.name.to_string() +
                                        "\" cannot be written: an empty name or value, a line break or "
                                        "unbalanced quotes");
    }
    auto next = constants.begin();
    each_byte(in, [&](int c, int8 offset) {
        if (next == constants.end() || offset < next->offset) {
            out.put(char(c));
        } else if (offset == next->offset) {
            // Written by length: a value may hold NUL bytes.
            out << "Const ";
            out.write(next->name.c_str(), std::streamsize(next->name.length()));
            out << " = ";
            out.write(next->value.c_str(), std::streamsize(next->value.length()));
        } else if (offset < next->offset + next->length) {
            // The old declaration's bytes are skipped.
        } else {
            // The first byte after the old declaration is copied as it moves on to the next entry.
            // With A = 5 edited to 12, offset 0 writes the new text, 1 to 10 are skipped and the
            // line end at 11 lands here. Two declarations may therefore not touch; the white space
            // that ends a found value keeps them apart.
            out.put(char(c));
            ++next;
        }
    });
}

} // namespace Tev::Tavscript
