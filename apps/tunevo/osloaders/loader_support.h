// What several boot-loader dialogues share: the configuration protocol's
// reset frame and the reader of its reply, reading a whole image file, and
// the texts of an image signature.
#pragma once

#include "foundation/checksums.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <string>

namespace Tev::OsLoader::LoaderSupport {

// The control message {0xF2, 19, 0, security code, action 5} with its
// nullifier, framed by 0xBD with 0xBD and 0xBC quoted: the reset a device
// obeys even while its configuration session is closed.
StrBin reset_frame(uint2 security_code);

// A configuration-protocol message read back from a frame.
struct ReplyFrame {
    uint1 type = 0;
    uint4 length = 0;      // unquoted bytes, signature included
    int4 first_body = -1;  // the first byte after the header; -1 when none
};

// Picks whole configuration-protocol frames (signature 0) out of the bytes.
// Returns true with the frame when one ends within them; used gets the
// number of bytes consumed, so the caller goes on with the rest.
bool scan_reply(SerialPacketScanner& scanner, const void* bytes, uint4 length, uint4& used, ReplyFrame& reply);

// The whole file. Throws Win32::OsException with the text (and the
// system's error code) when it cannot be opened or read.
std::string read_image_file(const StrAsc& path, const char* open_failure);

// "43690 (0xaaaa)": the signature in decimal and as four hexadecimal digits.
StrAsc signature_text(uint2 signature, bool upper_case);

// Four upper-case hexadecimal digits.
StrAsc hex4(uint4 value);

} // namespace Tev::OsLoader::LoaderSupport
