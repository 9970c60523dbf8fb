// The secrets a plan holds (a device's Pelgram key, the TCP, Wi-Fi, EAP and
// PPP passwords) in the plan file: always written in the protected form of
// stored secrets (foundation/protected_text.h), never in clear. Plans of
// older versions stored some of them as plain text, so reading tells the two
// forms apart: a text counts as protected only when it is all hexadecimal
// digits in whole cipher blocks and deciphers to text padded with zero bytes
// (so that enciphering it again gives the same digits); anything else, an
// 8-digit "1234abcd" included, is the plain value of an older plan.
#pragma once

#include "foundation/strings.h"
#include "foundation/xml.h"

namespace Tev::Rezevud {

// Whether the stored text is the protected form. Throws Tev::MsgExcept
// (naming the key file) when the text could be one but the stored-secret key
// is not set up to tell.
bool is_protected_secret(const StrAsc& stored);

// Writes the value's protected form (nothing for an empty value: the
// attribute is then empty). Throws as the element's protected setter does.
void write_secret(Xml::Element& element, const char16_t* attribute, const StrAsc& value);

// The secret back: empty when the attribute is absent, the deciphered text
// of a protected form, else the stored text itself. Throws as
// is_protected_secret does; the element is never changed.
StrAsc read_secret(const Xml::Element& element, const char16_t* attribute);

} // namespace Tev::Rezevud
