#include "standins/engine/script_words.h"

#include "standins/engine/fault_plan.h"

#include <cstdlib>
#include <charconv>
#include <stdexcept>

namespace Standin {

uint4 word_number(const std::string& word, const char* what)
{
    uint4 value = 0;
    if (!parse_number(word, value))
        throw std::invalid_argument(std::string(what) + " must be a number: " + word);
    return value;
}

uint2 word_address(const std::string& word, const char* what)
{
    uint4 value = word_number(word, what);
    if (value > 0xFFFF)
        throw std::invalid_argument(std::string(what) + " must be below 65536: " + word);
    return uint2(value);
}

int8 word_nanoseconds(const std::string& word, const char* what)
{
    bool negative = !word.empty() && word[0] == '-';
    std::string digits = negative ? word.substr(1) : word;
    // Up to the 64-bit range's end: clients are tried against clocks there.
    int8 value = 0;
    const char* end = digits.data() + digits.size();
    auto read = std::from_chars(digits.data(), end, value);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || read.ec != std::errc() ||
        read.ptr != end)
        throw std::invalid_argument(std::string(what) + " must be a number of nanoseconds: " + word);
    return negative ? -value : value;
}

std::string percent_decoded(const std::string& word)
{
    auto hex = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string text;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '%' && i + 2 < word.size() && hex(word[i + 1]) >= 0 && hex(word[i + 2]) >= 0) {
            text += char(hex(word[i + 1]) * 16 + hex(word[i + 2]));
            i += 2;
        } else {
            text += word[i];
        }
    }
    return text;
}

} // namespace Standin
