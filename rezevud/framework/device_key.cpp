// The device's Pelgram encryption key in the plan file: always written in
// the protected form of stored secrets, never in clear. Plans that stored
// the key unprotected hold the key itself, so a text that is not a protected
// form is taken as it stands.
#include "foundation/protected_text.h"
#include "rezevud/framework/device_base.h"

#include <cctype>
#include <string>

namespace Tev::Rezevud {

namespace {

constexpr const char16_t* key_attribute = u"pelgram-encryption-key";

// Whether the text is what the protected form writes: lower- or upper-case
// hexadecimal digits in whole 8-byte cipher blocks, whose deciphered text
// enciphers to the same digits (so the padding is zero bytes). Anything
// else is an older plan's plain key.
bool is_protected_form(const StrAsc& text)
{
    if (text.length() == 0 || text.length() % 16 != 0)
        return false;
    std::string digits(text.c_str(), text.length());
    for (char& c : digits) {
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0)
            return false;
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    StrAsc again = encode_protected_text(StrUni(decode_protected_text(text), true));
    return digits == std::string(again.c_str(), again.length());
}

} // namespace

void DeviceBase::write_protected_key(Xml::Element& element) const
{
    element.set_attr_protected(StrUni(pelgram_encryption_key, true), key_attribute);
}

void DeviceBase::read_protected_key(Xml::Element& element)
{
    StrAsc stored;
    if (element.has_attr(key_attribute))
        element.get_attr_str(stored, key_attribute);
    pelgram_encryption_key = is_protected_form(stored) ? element.get_attr_protected(key_attribute) : stored;
}

} // namespace Tev::Rezevud
