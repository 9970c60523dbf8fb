#include "standins/engine/script_words.h"

#include "standins/engine/fault_plan.h"

#include <cstdlib>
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
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument(std::string(what) + " must be a number of nanoseconds: " + word);
    int8 value = std::strtoll(digits.c_str(), nullptr, 10);
    return negative ? -value : value;
}

} // namespace Standin
