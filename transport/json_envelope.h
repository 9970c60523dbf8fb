// Signed JSON envelopes, the integrity layer of the update-service protocol: a
// payload travels in a JSON object as
//   "content"        the payload in Base64 (RFC 4648, "=" padding, no breaks)
//   "signature_alg"  "TEV1"
//   "nonce"          a new random UUID text
//   "signature"      Base64 of HMAC-SHA1 over the "content" text followed
//                    directly by the "nonce" text (member names and the
//                    algorithm name are not covered)
// and Tev::SignedJson checks such envelopes when they come back. Nothing is
// encrypted.
//
// The HMAC key of "TEV1" is the envelope key, a deployment setting shared
// with the update service: 36 characters in the UUID text form (32 lower-case
// hex digits in groups of 8-4-4-4-12 joined by "-"), whose 36 bytes are the
// key. A program may set it (set_envelope_key); otherwise it is read on first
// use from the file named by TEV_ENVELOPE_KEY_FILE, else
// "tev/envelope.key" in the user's configuration folder, else
// /etc/tev/envelope.key. There is no built-in key. The key is never logged
// or shown; messages about it name the file only. Signatures are compared in
// constant time.
#pragma once

#include "foundation/int_types.h"
#include "foundation/json.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <exception>

namespace Tev {

namespace SignedJsonStrings {

// Hands the English table to the shared library's sections.
void supply_texts();
// The text of an id (translated once a language is loaded).
const StrAsc& get_string(uint4 id);

enum : uint4 {
    malformed_envelope = 1,
    unsupported_algorithm = 2,
    invalid_signature = 3,
};

} // namespace SignedJsonStrings

// Failures of signing and checking; the text is the code's entry in the
// string section Tev::SignedJsonStrings.
class SignedJsonException : public std::exception {
public:
    explicit SignedJsonException(uint4 code) : code(code) {}
    ~SignedJsonException() override = default;

    uint4 get_code() const { return code; }
    // The section's text of the code; a code without one throws
    // std::invalid_argument "Invalid key value".
    virtual const StrAsc& get_message() const;
    // The same text; "Invalid key value" for a code without one.
    const char* what() const noexcept override;

private:
    uint4 code;
};

class SignedJson {
public:
    static constexpr const char* key_file_variable = "TEV_ENVELOPE_KEY_FILE";

    // Sets the four members of the envelope (replacing members of the same
    // names). accepted, when given, lists the algorithm names the peer takes
    // (compared without regard to case); none acceptable throws
    // SignedJsonException 2. An element that is not a string throws
    // std::bad_cast, an empty one the SharedPtrException of Json::String.
    // Throws Tev::MsgExcept when the envelope key is not set up.
    static void sign(Json::Object& envelope, const void* payload, uint4 count,
                     const Json::Array* accepted = nullptr);

    // Reads and checks a received envelope: SignedJsonException 1 (a member
    // missing or unreadable), 2 (algorithm unknown) or 3 (signature not 20
    // bytes or not matching). Throws Tev::MsgExcept when the envelope key is
    // not set up. Callers that have the envelope as text parse it first and
    // treat a parse failure as code 1.
    void verify(const Json::Object& envelope);

    const StrBin& get_payload() const { return payload; }
    const StrAsc& get_nonce() const { return nonce; }
    const StrAsc& get_algorithm() const { return algorithm; }
    const StrBin& get_signature() const { return signature; }

    // Configures the envelope key for the process (before the key file is
    // read, or in its place). Throws Tev::MsgExcept when the text is not in
    // the UUID form; the message does not show the text.
    static void set_envelope_key(const StrAsc& key);
    // Forgets a configured key, so that the next use reads the key file again.
    static void clear_envelope_key();
    // Whether a text has the envelope key's form.
    static bool is_envelope_key(const StrAsc& key);

private:
    StrAsc algorithm;
    StrBin signature;
    StrBin payload;
    StrAsc nonce;
};

} // namespace Tev
