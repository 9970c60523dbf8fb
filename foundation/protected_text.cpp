#include "foundation/protected_text.h"

#include "foundation/exceptions.h"
#include "foundation/hex_text.h"
#include "foundation/secret_cipher.h"
#include "foundation/setting_file.h"

namespace {

const char protected_digits[] = "0123456789abcdef";

// The value of a surrogate written on its own as three bytes (ED A0..BF xx),
// or 0 when the bytes at p are not one.
uint4 encoded_surrogate(const unsigned char* p, const unsigned char* end)
{
    if (end - p < 3 || p[0] != 0xED || (p[1] & 0xE0) != 0xA0 || (p[2] & 0xC0) != 0x80)
        return 0;
    return 0xD000 | uint4(p[1] & 0x3F) << 6 | uint4(p[2] & 0x3F);
}

// The deciphered bytes up to the first zero byte, with each surrogate pair
// that the encoder wrote unit by unit joined into its one 4-byte character;
// a lone surrogate stays as it is.
StrAsc text_of_plain_bytes(const StrBin& plain)
{
    const unsigned char* begin = plain.data();
    const unsigned char* end = begin;
    const unsigned char* limit = begin + plain.length();
    while (end < limit && *end != 0)
        ++end;
    StrAsc text;
    text.reserve(uint4(end - begin));
    for (const unsigned char* p = begin; p < end;) {
        uint4 high = encoded_surrogate(p, end);
        uint4 low = high >= 0xD800 && high <= 0xDBFF ? encoded_surrogate(p + 3, end) : 0;
        if (low >= 0xDC00 && low <= 0xDFFF) {
            text.append_utf8_char(0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
            p += 6;
        } else {
            text.append(reinterpret_cast<const char*>(p), 1);
            ++p;
        }
    }
    return text;
}

// Clears a buffer that held clear text before it is freed.
void wipe_bytes(StrBin& bytes)
{
    Tev::SettingFile::wipe(bytes.data(), bytes.length());
}

} // namespace

StrAsc encode_protected_text(const StrUni& text)
{
    StrAsc result;
    if (text.length() == 0)
        return result;
    const Blowfish& cipher = stored_secret_cipher();
    StrAsc utf8 = text.to_utf8();
    StrBin enciphered;
    cipher.encrypt(enciphered, utf8.c_str(), utf8.length(), false);
    Tev::SettingFile::wipe(utf8.data(), utf8.length());
    result.reserve(enciphered.length() * 2);
    for (uint4 i = 0; i < enciphered.length(); ++i) {
        char pair[2] = {protected_digits[enciphered.data()[i] >> 4], protected_digits[enciphered.data()[i] & 0x0F]};
        result.append(pair, 2);
    }
    return result;
}

StrAsc decode_protected_text(const StrAsc& protected_text)
{
    StrBin bytes;
    bytes.reserve(protected_text.length() / 2);
    int high = -1;
    for (uint4 i = 0; i < protected_text.length(); ++i) {
        int digit = Tev::hex_digit_value(protected_text.c_str()[i]);
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            unsigned char byte = (unsigned char)(high << 4 | digit);
            bytes.append(&byte, 1);
            high = -1;
        }
    }
    if (bytes.length() == 0)
        return StrAsc();
    StrBin plain;
    stored_secret_cipher().decrypt(plain, bytes.data(), bytes.length(), false);
    StrAsc text = text_of_plain_bytes(plain);
    wipe_bytes(plain);
    return text;
}

namespace Tev::ProtectedText {

bool available(StrAsc* reason)
{
    try {
        stored_secret_cipher();
        return true;
    } catch (const std::exception& e) {
        if (reason)
            *reason = e.what();
        return false;
    }
}

} // namespace Tev::ProtectedText
