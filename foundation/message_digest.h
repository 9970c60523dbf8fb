// Message digests over mbed TLS: MD5 (16 bytes; the server log-on answer),
// SHA-1 (20 bytes; inside HMAC-SHA1), SHA-256 (32 bytes; the check of
// downloaded operating-system images) and HMAC-SHA1 (RFC 2104, 20 bytes; the
// signed JSON envelopes). Each object owns one hash state, allocated once at
// construction, and hashes incrementally: reset, update any number of times,
// final. final does not start a new digest; the next one begins with reset.
// The bytes final answers stay valid until the next operation on the object.
// No operation fails; a failed allocation throws std::bad_alloc.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <memory>

namespace Tev {

namespace DigestDetail {

struct Md5;
struct Sha1;
struct Sha256;

// One algorithm's digest object; the algorithms are instantiated in the
// source file only.
template <typename Algorithm>
class Digest {
public:
    Digest();
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void reset();
    void update(const void* bytes, uint4 count);
    const unsigned char* final();

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace DigestDetail

class Md5Digest : public DigestDetail::Digest<DigestDetail::Md5> {
public:
    static constexpr uint4 digest_size = 16;
};

class Sha1Digest : public DigestDetail::Digest<DigestDetail::Sha1> {
public:
    static constexpr uint4 digest_size = 20;
};

// Always SHA-256 (never its SHA-224 variant).
class Sha256Digest : public DigestDetail::Digest<DigestDetail::Sha256> {
public:
    static constexpr uint4 digest_size = 32;

    // final, as Base64 text (RFC 4648, "=" padding): always 44 characters.
    StrAsc final_base64();
};

class HmacSha1 {
public:
    static constexpr uint4 block_size = 64;
    static constexpr uint4 digest_size = 20;

    // A key longer than the 64-byte block is replaced by its SHA-1 digest;
    // shorter ones are padded with zero bytes.
    HmacSha1(const void* key, uint4 key_length);
    // Wipes the key pads.
    ~HmacSha1();
    HmacSha1(const HmacSha1&) = delete;
    HmacSha1& operator=(const HmacSha1&) = delete;

    void update(const void* bytes, uint4 count);
    // The code of the message added since the key set-up or the last reset.
    const unsigned char* final();
    // A new message under the same key.
    void reset();

private:
    unsigned char inner_pad[block_size];
    unsigned char outer_pad[block_size];
    Sha1Digest hash;
};

// Compares two byte runs in a time that depends on count only, not on where
// they differ (for checking signatures).
bool equal_in_constant_time(const void* a, const void* b, uint4 count);

} // namespace Tev
