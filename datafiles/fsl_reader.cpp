/*
 * Turns a label listing into record descriptions in two stages. Reading loads the file as lines,
 * then joins either all of them or just the comment block of a ".dld" file into one text. Parsing
 * walks that text with a small state machine and puts an array in the map only at its closing
 * empty line, so an unfinished one leaves no trace there. The signature opens the file again under
 * the name the last read stored, so it needs a read first.
 */
#include "datafiles/fsl_reader.h"

#include "foundation/checksums.h"
#include "foundation/file_system.h"

#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace Veyra::Broker {

namespace {

// The file's lines without their line ends; none when it cannot be opened.
std::vector<StrAsc> lines_of_file(const StrAsc& file_name)
{
    std::vector<StrAsc> lines;
    Tev::FilePtr file(Tev::open_file(file_name, StrAsc("rb")));
    if (!file)
        return lines;
    // Read in blocks of our own: no second buffer in between.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    StrAsc line;
    // True while line holds bytes not yet ended by a line feed. "a\nb" gives two lines, but "a\n"
    // gives one, with no empty line added at the end.
    bool pending = false;
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
        // Each run up to a line feed at once.
        for (const char* run = buffer; run < buffer + count;) {
            const char* end = static_cast<const char*>(std::memchr(run, '\n', std::size_t(buffer + count - run)));
            const char* stop = end ? end : buffer + count;
            if (stop > run) {
                line.append(run, uint4(stop - run));
                pending = true;
            }
            if (!end)
                break;
            lines.push_back(line);
            line.clear();
            pending = false;
            run = end + 1;
        }
    }
    if (pending)
        lines.push_back(line);
    // Done once the lines are whole, since a CR and its LF can fall into different blocks.
    for (StrAsc& each : lines)
        if (each.last() == '\r')
            each.cut(each.length() - 1);
    return lines;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The decimal number after optional blanks (0 without digits; held at the
// 32-bit limit); end gets the position after its digits.
uint4 leading_number(std::string_view text, std::size_t& end)
{
    std::size_t pos = 0;
    while (pos < text.size() && is_blank(text[pos]))
        ++pos;
    uint8 value = 0;
    // The value is at most 4294967295 before each step, so the product fits 64 bits; "4294967296"
    // gives 4294967295, and further digits keep it there.
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        if ((value = value * 10 + uint8(text[pos] - '0')) > std::numeric_limits<uint4>::max())
            value = std::numeric_limits<uint4>::max();
    end = pos;
    return uint4(value);
}

// The text after the number, without the one character that separates it,
// up to the first blank.
StrUni label_after(std::string_view text, std::size_t number_end)
{
    // Just one separator is dropped: "2 Batt x" gives "Batt", while a second blank after the 2
    // would give an empty label.
    std::string_view rest = text.substr(number_end);
    if (!rest.empty())
        rest.remove_prefix(1);
    std::size_t blank = 0;
    while (blank < rest.size() && !is_blank(rest[blank]))
        ++blank;
    StrAsc label(rest.substr(0, blank));
    return StrUni(label, true);
}

bool contains_no_case(const StrAsc& text, const char* pattern) { return text.find(pattern, 0, false) < text.length(); }

} // namespace

void FSLReader::read(const StrAsc& name)
{
    file_name = name;
    try {
        std::vector<StrAsc> lines = lines_of_file(name);
        if (!contains_no_case(name, ".dld")) {
            StrAsc text;
            for (const StrAsc& line : lines) {
                text.append(line);
                text.append('\n');
            }
            parse(text);
            return;
        }
        // The listing between the marker line and the first line that ends it.
        enum { before, inside, after } state = before;
        StrAsc listing;
        for (const StrAsc& line : lines) {
            if (state == before) {
                if (line.length() >= 2 && line[0] == ';' && line[1] == '%')
                    state = inside;
            } else if (line.empty() || line[0] != ';' || (line.length() >= 2 && line[1] == '%')) {
                state = after;
                break;
            } else {
                // A lone ";" is kept: the parser strips the semicolon and sees the empty line that
                // closes an array. A line that is really empty ends the whole listing instead.
                listing.append(line);
                listing.append('\n');
            }
        }
        // Cleared even when no listing follows, so a program file without one leaves no arrays.
        arrays.clear();
        if (state == after && !listing.empty())
            parse(listing);
    } catch (...) {
        file_name.clear();
        throw;
    }
}

void FSLReader::parse(const StrAsc& text)
{
    std::string_view rest = text.view();
    // Hands out the next line less one leading semicolon; false once the text is used up.
    auto next_line = [&rest](StrAsc& line) {
        if (rest.empty())
            return false;
        std::size_t end = rest.find('\n');
        std::string_view piece = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!piece.empty() && piece.front() == ';')
            piece.remove_prefix(1);
        line = StrAsc(piece);
        return true;
    };
    StrAsc line;
    // Each pass needs its own description, because the map keeps the handle of a stored one. A
    // line that ends a pass is used up and not looked at again as a possible opening line.
    for (;;) {
        // One pass: at most one array.
        RecordDescHandle desc(new RecordDesc(StrUni(u"Broker"), StrUni(u"Table")));
        enum { seeking, first_line, labels } state = seeking;
        uint4 identifier = 0;
        // Index 1 is the identifier's line, so labels start at 2 and index k lands in values[k -
        // 2].
        uint4 expected = 2;
        bool pass_over = false;
        while (!pass_over) {
            if (!next_line(line))
                return;
            // Tested before the state, so it ends the reading even inside an array, which is then
            // dropped.
            if (contains_no_case(line, "Estimated Total Final Storage Locations"))
                return;
            std::size_t number_end = 0;
            switch (state) {
            case seeking:
                if (contains_no_case(line, " Output_Table "))
                    state = first_line;
                break;
            case first_line: {
                if (leading_number(line.view(), number_end) != 1) {
                    pass_over = true;
                    break;
                }
                std::size_t ignored = 0;
                // For "1 101 x" number_end is 1: the identifier becomes 101 and the table name
                // "101".
                identifier = leading_number(line.view().substr(number_end), ignored);
                desc->table_name = label_after(line.view(), number_end);
                state = labels;
                break;
            }
            case labels:
                if (line.empty()) {
                    // A later array with the same identifier replaces the earlier one, and one
                    // without labels is stored with no values. A line of blanks is not empty: it
                    // reads as index 0 and drops the array.
                    arrays[identifier] = desc;
                    pass_over = true;
                } else if (leading_number(line.view(), number_end) == expected) {
                    ValueDescHandle value(new ValueDesc);
                    value->name = label_after(line.view(), number_end);
                    value->data_type = 9;
                    desc->values.push_back(value);
                    ++expected;
                } else {
                    pass_over = true;
                }
                break;
            }
        }
    }
}

uint2 FSLReader::get_signature() const
{
    // Covers the file's bytes as they are at this call, not as they were when the listing was
    // read.
    Tev::FilePtr file(Tev::open_file(file_name, StrAsc("rb")));
    if (!file)
        return Tev::sig_seed;
    return Tev::calc_file_sig(file.get(), Tev::long_file_length(file.get()));
}

} // namespace Veyra::Broker
