#include "rezevud/framework/stored_secret.h"

#include "foundation/protected_text.h"
#include "platform/text.h"

#include <string>

namespace Tev::Rezevud {

namespace {

// Hexadecimal digits of one 8-byte cipher block.
constexpr uint4 block_digits = 16;

} // namespace

bool is_protected_secret(const StrAsc& stored)
{
    if (stored.length() == 0 || stored.length() % block_digits != 0)
        return false;
    std::string digits(stored.c_str(), stored.length());
    for (char& c : digits) {
        if (!Platform::is_xdigit(static_cast<unsigned char>(c)))
            return false;
        c = char(Platform::to_lower(static_cast<unsigned char>(c)));
    }
    // Enciphering the deciphered text again gives the same digits only when
    // the last block was padded with zero bytes and nothing was cut short.
    StrAsc again = encode_protected_text(StrUni(decode_protected_text(stored), true));
    return digits == std::string(again.c_str(), again.length());
}

void write_secret(Xml::Element& element, const char16_t* attribute, const StrAsc& value)
{
    element.set_attr_protected(StrUni(value, true), StrUni(attribute));
}

StrAsc read_secret(const Xml::Element& element, const char16_t* attribute)
{
    auto& readable = const_cast<Xml::Element&>(element);
    auto found = readable.find_attr(StrUni(attribute));
    if (found == readable.attr_end())
        return StrAsc();
    StrAsc stored = found->second.to_utf8();
    return is_protected_secret(stored) ? decode_protected_text(stored) : stored;
}

} // namespace Tev::Rezevud
