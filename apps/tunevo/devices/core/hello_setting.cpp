/*
 * Converts a hello setting between its two text dialects and an interval with a list of address
 * ranges. Reading wraps the text in a scanner whose single cursor only moves forward; a dialect's
 * reader takes numbers, separators or words from it in order and adds what it finds to the ranges.
 * Both conversions check the dialect first, so after that check anything but 0 means dialect 1. An
 * interval of 0 drops the ranges when either dialect is written and when dialect 0 is read, while
 * reading dialect 1 still collects them.
 */
#include "apps/tunevo/devices/core/hello_setting.h"

#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>

namespace Tev::Tunevo {

namespace {

// A cursor over the text that reads what the setting's forms are made of.
class HelloScanner {
public:
    explicit HelloScanner(const StrAsc& text) : text(text.c_str(), text.length()) {}

    void skip_space()
    {
        // The cast matters: std::isspace is undefined for a negative char.
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
    }

    // An unsigned decimal number after white space; none (and nothing
    // consumed but the space) for anything else or for more than 32 bits.
    std::optional<uint4> number()
    {
        skip_space();
        std::size_t end = pos;
        uint8 value = 0;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
            value = value * 10 + uint8(text[end] - '0');
            // Checked at each digit, so the 64-bit value cannot overflow however long the run of
            // digits is.
            if (value > RangeList::max_value)
                return std::nullopt;
            ++end;
        }
        if (end == pos)
            return std::nullopt;
        // The cursor moves only on success; "12x" gives 12 and leaves the cursor on the x.
        pos = end;
        return uint4(value);
    }

    // The next character after white space; none at the end.
    std::optional<char> character()
    {
        skip_space();
        if (pos >= text.size())
            return std::nullopt;
        return text[pos++];
    }

    // The next character as it stands, white space included.
    void skip_one()
    {
        if (pos < text.size())
            ++pos;
    }

    // The next word of non-space characters; empty at the end.
    std::string word()
    {
        skip_space();
        const std::size_t start = pos;
        while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        return text.substr(start, pos - start);
    }

private:
    // An own copy, so a scanner can be built from a temporary, as the dialect 1 reader does for
    // each word.
    std::string text;
    std::size_t pos = 0;
};

void add_counted(RangeList& ranges, uint4 first, uint4 count)
{
    // Without this, the subtraction below would put the last address before the first.
    if (count == 0)
        return;
    // Summed in 64 bits so that it can pass the largest address and be cut there; first 10 with
    // count 20 ends at 29.
    const uint8 last = uint8(first) + count - 1;
    ranges.add_range(first, last > RangeList::max_value ? RangeList::max_value : uint4(last));
}

void read_dialect_0(HelloScanner& scan, HelloSetting& setting)
{
    setting.interval = scan.number().value_or(0);
    if (setting.interval == 0)
        return;
    for (;;) {
        const auto first = scan.number();
        if (!first || *first == 0)
            return;
        // A first address with nothing after it is dropped; in "300 5 7" the 7 is taken as the
        // separator and throws.
        const auto separator = scan.character();
        if (!separator)
            return;
        if (*separator != ',')
            throw std::invalid_argument("Hello Setting Syntax Error");
        const auto count = scan.number();
        if (!count)
            return;
        add_counted(setting.ranges, *first, *count);
    }
}

void read_dialect_1(HelloScanner& scan, HelloSetting& setting)
{
    setting.interval = scan.number().value_or(0);
    // Steps over the colon without checking it; in "60 :1" it takes the space, and ":1" is then
    // skipped as a word without a number.
    scan.skip_one();
    for (std::string word = scan.word(); !word.empty(); word = scan.word()) {
        HelloScanner in_word{StrAsc(word.c_str())};
        const auto first = in_word.number();
        if (!first)
            continue;   // no address in it: nothing to add
        uint4 last = *first;
        const auto hyphen = word.find('-');
        // "5-9" gives 5 to 9; "5-" and "5-x" give 5 alone.
        if (hyphen != std::string::npos && hyphen + 1 < word.size()) {
            HelloScanner after{StrAsc(word.c_str() + hyphen + 1)};
            last = after.number().value_or(*first);
        }
        if (last < *first)
            setting.ranges.add_range(last, *first);
        else
            setting.ranges.add_range(*first, last);
    }
}

} // namespace

void check_hello_dialect(int dialect)
{
    if (dialect != 0 && dialect != 1)
        throw std::invalid_argument("Invalid hello setting dialect specified");
}

HelloSetting read_hello_setting(const StrAsc& text, int dialect)
{
    check_hello_dialect(dialect);
    HelloSetting setting;
    HelloScanner scan(text);
    if (dialect == 0)
        read_dialect_0(scan, setting);
    else
        read_dialect_1(scan, setting);
    return setting;
}

StrAsc write_hello_setting(const HelloSetting& setting, int dialect)
{
    check_hello_dialect(dialect);
    std::string text = std::to_string(setting.interval);
    if (setting.interval != 0) {
        if (dialect == 0) {
            // The count is worked out in 64 bits because a range over all 32-bit addresses has one
            // more address than 32 bits can hold.
            for (const auto& range : setting.ranges)
                text += " " + std::to_string(range.first) + "," + std::to_string(uint8(range.last) - range.first + 1);
            text += " 0";
        } else if (!setting.ranges.empty()) {
            text += ":";
            bool first = true;
            for (const auto& range : setting.ranges) {
                if (!first)
                    text += " ";
                first = false;
                text += std::to_string(range.first);
                if (range.last != range.first)
                    text += "-" + std::to_string(range.last);
            }
        }
    }
    return StrAsc(text.c_str());
}

} // namespace Tev::Tunevo
