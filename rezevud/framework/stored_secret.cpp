#include "rezevud/framework/stored_secret.h"

#include "platform/text.h"

#include <string>

namespace Tev::Rezevud {

namespace {

thread_local uint8 kept_count = 0;

// Hexadecimal digits of one 8-byte cipher block.
constexpr uint4 block_digits = 16;

// A typed secret holds no control characters; text deciphered under the
// wrong key mostly does, or is no UTF-8 at all.
bool has_control_character(const StrAsc& text)
{
    for (uint4 i = 0; i < text.length(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

// The secret of a text of the protected form under this installation's key;
// false when it does not verify or no key is set up.
bool read_back(const StrAsc& stored, StrAsc& secret)
{
    if (!Tev::ProtectedText::available())
        return false;
    std::string digits(stored.c_str(), stored.length());
    for (char& c : digits)
        c = char(Platform::to_lower(static_cast<unsigned char>(c)));
    try {
        StrAsc deciphered = decode_protected_text(stored);
        if (deciphered.length() == 0 || has_control_character(deciphered))
            return false;
        // Enciphering the deciphered text again gives the same digits only
        // when the last block was padded with zero bytes, nothing was cut
        // short and the text is whole UTF-8.
        StrAsc again = encode_protected_text(StrUni(deciphered, true));
        if (digits != std::string(again.c_str(), again.length()))
            return false;
        secret = deciphered;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool has_protected_form(const StrAsc& stored)
{
    if (stored.length() == 0 || stored.length() % block_digits != 0)
        return false;
    for (uint4 i = 0; i < stored.length(); ++i)
        if (!Platform::is_xdigit(static_cast<unsigned char>(stored[i])))
            return false;
    return true;
}

StoredSecret read_stored_secret(const StrAsc& stored)
{
    StoredSecret secret;
    if (!has_protected_form(stored))
        secret.value = stored;
    else if (!read_back(stored, secret.value)) {
        secret.kept = stored;
        ++kept_count;
    }
    return secret;
}

uint8 unreadable_secrets_kept() { return kept_count; }

StoredSecret read_secret(const Xml::Element& element, const char16_t* attribute)
{
    auto& readable = const_cast<Xml::Element&>(element);
    auto found = readable.find_attr(attribute);
    if (found == readable.attr_end())
        return StoredSecret();
    return read_stored_secret(found->second.to_utf8());
}

void write_secret(Xml::Element& element, const char16_t* attribute, const StoredSecret& secret)
{
    if (secret.is_unreadable())
        element.set_attr_str(secret.kept, StrUni(attribute));
    else
        element.set_attr_protected(StrUni(secret.value, true), StrUni(attribute));
}

StoredSecret page_secret(const StoredSecret& current, const StrAsc& text)
{
    if (current.is_unreadable() && text.length() == 0)
        return current;
    StoredSecret edited;
    edited.set(text);
    return edited;
}

} // namespace Tev::Rezevud
