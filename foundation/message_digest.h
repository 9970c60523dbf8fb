// Message digests over mbed TLS (SHA-256 on the processor's SHA extensions
// where it has them, foundation/sha256_hardware.h): MD5 (16 bytes; the server log-on answer),
// SHA-1 (20 bytes; inside HMAC-SHA1), SHA-256 (32 bytes; the check of
// downloaded operating-system images), HMAC-SHA1 (RFC 2104, 20 bytes; the
// signed JSON envelopes) and HMAC-MD5 (RFC 2104, 16 bytes). finish_base64
// gives a result as Base64 text (RFC 4648, "=" padding): 24 characters for
// MD5 and HMAC-MD5, 28 for SHA-1 and HMAC-SHA1, 44 for SHA-256. Each object owns one hash state, allocated once at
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
    // final, as Base64 text.
    StrAsc finish_base64();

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

    // finish_base64 under its older name.
    StrAsc final_base64() { return finish_base64(); }
};

namespace DigestDetail {

// HMAC (RFC 2104, 64-byte blocks) over one hash: a key longer than the block
// is replaced by its digest; shorter ones are padded with zero bytes.
template <typename Hash>
class Hmac {
public:
    static constexpr uint4 block_size = 64;
    static constexpr uint4 digest_size = Hash::digest_size;

    Hmac(const void* key, uint4 key_length);
    // Wipes the key pads.
    ~Hmac();
    Hmac(const Hmac&) = delete;
    Hmac& operator=(const Hmac&) = delete;

    void update(const void* bytes, uint4 count);
    // The code of the message added since the key set-up or the last reset.
    const unsigned char* final();
    // final, as Base64 text.
    StrAsc finish_base64();
    // A new message under the same key.
    void reset();

private:
    unsigned char inner_pad[block_size];
    unsigned char outer_pad[block_size];
    Hash hash;
};

} // namespace DigestDetail

class HmacSha1 : public DigestDetail::Hmac<Sha1Digest> {
public:
    using Hmac::Hmac;
};

class HmacMd5 : public DigestDetail::Hmac<Md5Digest> {
public:
    using Hmac::Hmac;
};

// Compares two byte runs in a time that depends on count only, not on where
// they differ (for checking signatures).
bool equal_in_constant_time(const void* a, const void* b, uint4 count);

} // namespace Tev
