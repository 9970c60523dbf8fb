// The stored secrets of Tunevo's configuration (passwords and keys): held as
// plain text while the program runs, written as the shared protected text
// (foundation/protected_text.h).
//
// A text read counts as protected only when it is non-empty lower-case
// hexadecimal, a multiple of 16 digits long, and decodes to UTF-8 text; any
// other text is taken as plain text (files written by hand still load) and
// written protected at the next save. Without the stored-secret key the
// program still runs: a protected text is kept as it was read and written
// back unchanged, and a plain secret is not written in the clear (its
// element stays empty); the reason names the key file.
#pragma once

#include "foundation/protected_text.h"
#include "foundation/strings.h"

namespace StoredSecrets {

// Whether the text has the protected form's shape (decoding is not tried).
bool has_protected_shape(const StrAsc& text);

// The secret a file's text stands for.
StoredSecret read(const StrAsc& text);

// The text to write for the secret: empty for an empty secret, the kept text
// when only that is known, else the protected form of the value. When the
// value cannot be protected (no key), the result is empty and why says so.
StrAsc write(const StoredSecret& secret, StrAsc& why);

} // namespace StoredSecrets
