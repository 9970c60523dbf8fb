// Protected text: the form in which the programs write a password or a key
// into their XML files (the login store, configuration and plan files). The
// text's UTF-8 bytes are enciphered with the cipher of stored secrets
// (foundation/secret_cipher.h: Blowfish, ECB, each half of a block read
// little-endian, the last block padded with zero bytes) and written as two
// lower-case hexadecimal digits a byte, no separators: always a multiple of
// 16 digits, nothing for empty text. Files written by every installation of
// a site rely on this form, so it never changes.
//
// It only hides a secret from a casual look: anyone with the site's key can
// read it back. Neither the text nor its protected form is ever logged,
// traced or shown.
#pragma once

#include "foundation/strings.h"

// The protected text of the text. Each UTF-16 unit is written on its own (a
// character beyond U+FFFF as its two surrogates, three bytes each), as the
// stored files have it. Throws Tev::MsgExcept, naming the key file, when the
// stored-secret key is not set up.
StrAsc encode_protected_text(const StrUni& text);

// The text back, as UTF-8: characters that are not hexadecimal digits are
// skipped, each complete pair of digits gives one byte (a last odd digit is
// dropped), the bytes are deciphered and the text ends at the first zero
// byte. A surrogate pair written by the encoder comes back as the one 4-byte
// UTF-8 character. Text that is not protected text gives whatever the digits
// decipher to. Text without a pair of digits gives empty text, key or no
// key; otherwise the only failure is a stored-secret key that is not set up
// (Tev::MsgExcept, as for the encoder).
StrAsc decode_protected_text(const StrAsc& protected_text);

// A secret as a program holds it after reading a file: its plain value, or,
// when the file held a protected text that this installation cannot read
// back (no stored-secret key, or another installation's), that text itself,
// kept to be written back unchanged: writing anything else in its place
// would lose the real secret for good.
struct StoredSecret {
    StrAsc value;   // the plain text; empty while only kept is known
    StrAsc kept;    // the protected text read, when it could not be read back

    // A new plain value; the kept text goes.
    void set(const StrAsc& plain)
    {
        value = plain;
        kept.clear();
    }
    bool is_unreadable() const { return kept.length() != 0; }
    // Neither a value nor a kept text.
    bool is_empty() const { return value.length() == 0 && kept.length() == 0; }
};

namespace Tev::ProtectedText {

// Whether the stored-secret key is set up, so that protected text can be
// written and read; when it is not, why (the key's own message, naming the
// file) goes into reason. Never throws.
bool available(StrAsc* reason = nullptr);

} // namespace Tev::ProtectedText
