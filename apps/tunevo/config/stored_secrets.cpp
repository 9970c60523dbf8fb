/*
 * Turns a secret between the text in a configuration file and the value held in memory. read fills
 * either value or kept, not both: kept takes a protected-looking text that cannot be decoded
 * because protection is unavailable. write prefers value and falls back to kept, so an unreadable
 * secret survives a load and save.
 */
#include "apps/tunevo/config/stored_secrets.h"

#include "foundation/protected_text.h"

#include <exception>

namespace {

// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF)
// without a zero byte: what the protected form of a typed text decodes to.
bool is_text(const StrAsc& bytes)
{
    uint4 i = 0;
    const uint4 n = bytes.length();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == 0)
            return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        uint4 extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
        // i + extra is the index of the sequence's last byte, so this test also keeps the loop
        // below inside the text.
        if (extra == 0 || c > 0xf4 || c == 0xc0 || c == 0xc1 || i + extra >= n)
            return false;
        // Keeps the lead byte's payload bits. For e2 82 ac, extra is 2: 0xe2 & 0x0f is 2, then
        // 0x82, then 0x20ac.
        uint4 code = c & (0x3f >> extra);
        for (uint4 k = 1; k <= extra; ++k) {
            unsigned char follow = static_cast<unsigned char>(bytes[i + k]);
            if ((follow & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (follow & 0x3f);
        }
        static constexpr uint4 least[] = {0, 0x80, 0x800, 0x10000};
        if (code < least[extra] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

namespace StoredSecrets {

bool has_protected_shape(const StrAsc& text)
{
    if (text.length() == 0 || text.length() % 16 != 0)
        return false;
    for (uint4 i = 0; i < text.length(); ++i) {
        char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

StoredSecret read(const StrAsc& text)
{
    StoredSecret secret;
    if (!has_protected_shape(text)) {
        secret.value = text;
        return secret;
    }
    if (!Tev::ProtectedText::available()) {
        secret.kept = text;
        return secret;
    }
    StrAsc decoded = decode_protected_text(text);
    // Hexadecimal that does not decode to text was typed as it stands.
    secret.value = decoded.length() != 0 && is_text(decoded) ? decoded : text;
    return secret;
}

StrAsc write(const StoredSecret& secret, StrAsc& why)
{
    // A value set after the load wins over the kept text; with both empty the result is empty and
    // why is untouched.
    if (secret.value.length() == 0)
        return secret.kept;
    try {
        return encode_protected_text(StrUni(secret.value, true));
    } catch (const std::exception& e) {
        why = "a secret is not written without the stored-secret key (";
        why.append(e.what());
        why.append(")");
        return StrAsc();
    }
}

} // namespace StoredSecrets
