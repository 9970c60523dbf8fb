// The secrets a plan holds (a device's Pelgram key, the TCP, Wi-Fi, EAP and
// PPP passwords) in the plan file: written in the protected form of stored
// secrets (foundation/protected_text.h), never in clear. Plans of older
// versions stored some of them as plain text, so reading tells the forms
// apart. A text of the protected form (hexadecimal digits, either case, in
// whole cipher blocks) is read back only when it verifies under this
// installation's key: it deciphers to text without control characters that
// enciphers again to the same digits. One that does not (another
// installation's key, or no key set up) is kept exactly as read and written
// back unchanged, so the real secret survives a save; the plan reports it
// as unreadable. Anything else, an 8-digit "1234abcd" included, is the plain
// value of an older plan.
#pragma once

#include "foundation/protected_text.h"
#include "foundation/strings.h"
#include "foundation/xml.h"

namespace Tev::Rezevud {

// Whether the stored text has the protected form (not whether it verifies).
bool has_protected_form(const StrAsc& stored);

// The secret the stored text stands for, as described above. Never throws.
StoredSecret read_stored_secret(const StrAsc& stored);
// The same for an attribute: empty when it is absent. The element is never
// changed.
StoredSecret read_secret(const Xml::Element& element, const char16_t* attribute);

// How many texts read_stored_secret has kept unreadable on this thread so
// far: a reader that sees it unchanged across a read knows the read kept
// none, without asking every part of what it made.
uint8 unreadable_secrets_kept();

// Writes a kept text unchanged, else the value's protected form (the
// attribute empty for an empty value). Throws as the element's protected
// setter does when a value must be protected and no key is set up.
void write_secret(Xml::Element& element, const char16_t* attribute, const StoredSecret& secret);

// The secret after a property page's text for it (snapshots hold the value
// in clear, so an unreadable secret shows empty there): an unreadable secret
// whose text was left empty stays as it is; any other text replaces it.
StoredSecret page_secret(const StoredSecret& current, const StrAsc& text);

} // namespace Tev::Rezevud
