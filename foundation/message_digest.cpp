/*
 * Wraps the mbed TLS hash calls, and a hardware path for SHA-256, behind one incremental digest
 * template, and builds keyed HMAC codes on top of it. A small struct per algorithm supplies static
 * init, starts, update, finish and free; Digest keeps that algorithm's context on the heap and
 * drives those calls in order. Hmac owns one digest object and runs it twice per message, first
 * over the inner pad and the message, then over the outer pad and the inner result. After a result
 * is taken, reset must come before the next message. The byte comparison at the end stands apart
 * from both.
 */
#include "foundation/message_digest.h"

#include "foundation/base64.h"
#include "foundation/sha256_hardware.h"

#include <mbedtls/md5.h>
#include <mbedtls/platform_util.h>
#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>

#include <cstring>

namespace Tev {

namespace DigestDetail {

// The mbed TLS calls of each algorithm. Their result codes are not examined:
// with a valid context the hashes cannot fail.
struct Md5 {
    static constexpr uint4 size = 16;
    using Context = mbedtls_md5_context;
    static void init(Context* c) { mbedtls_md5_init(c); }
    static void free(Context* c) { mbedtls_md5_free(c); }
    static void starts(Context* c) { mbedtls_md5_starts_ret(c); }
    static void update(Context* c, const unsigned char* b, std::size_t n) { mbedtls_md5_update_ret(c, b, n); }
    static void finish(Context* c, unsigned char* out) { mbedtls_md5_finish_ret(c, out); }
};

struct Sha1 {
    static constexpr uint4 size = 20;
    using Context = mbedtls_sha1_context;
    static void init(Context* c) { mbedtls_sha1_init(c); }
    static void free(Context* c) { mbedtls_sha1_free(c); }
    static void starts(Context* c) { mbedtls_sha1_starts_ret(c); }
    static void update(Context* c, const unsigned char* b, std::size_t n) { mbedtls_sha1_update_ret(c, b, n); }
    static void finish(Context* c, unsigned char* out) { mbedtls_sha1_finish_ret(c, out); }
};

// The processor's SHA extensions where it has them, else mbed TLS.
struct Sha256 {
    static constexpr uint4 size = 32;
    // Just one of the two engines does the hashing, chosen by the flag that init sets. The
    // portable context is initialised either way, so free can release it without looking at the
    // flag.
    struct Context {
        bool hardware;
        Sha256Hardware fast;
        mbedtls_sha256_context portable;
    };
    static void init(Context* c)
    {
        c->hardware = Sha256Hardware::available();
        mbedtls_sha256_init(&c->portable);
    }
    static void free(Context* c) { mbedtls_sha256_free(&c->portable); }
    // The zero passed to mbed TLS selects SHA-256; a one would select SHA-224.
    static void starts(Context* c)
    {
        if (c->hardware)
            c->fast.reset();
        else
            mbedtls_sha256_starts_ret(&c->portable, 0);
    }
    static void update(Context* c, const unsigned char* b, std::size_t n)
    {
        if (c->hardware)
            c->fast.update(b, n);
        else
            mbedtls_sha256_update_ret(&c->portable, b, n);
    }
    static void finish(Context* c, unsigned char* out)
    {
        if (c->hardware)
            c->fast.finish(out);
        else
            mbedtls_sha256_finish_ret(&c->portable, out);
    }
};

template <typename Algorithm>
struct Digest<Algorithm>::State {
    // The result lives here and not in a local, so the pointer final returns outlasts the call.
    // The next final overwrites it.
    unsigned char digest[Algorithm::size];
    typename Algorithm::Context context;
};

template <typename Algorithm>
Digest<Algorithm>::Digest() : state(new State)
{
    // This must precede reset, which begins by freeing the context and so needs one that is
    // already initialised.
    Algorithm::init(&state->context);
    std::memset(state->digest, 0, sizeof state->digest);
    reset();
}

template <typename Algorithm>
Digest<Algorithm>::~Digest()
{
    Algorithm::free(&state->context);
}

template <typename Algorithm>
void Digest<Algorithm>::reset()
{
    Algorithm::free(&state->context);
    Algorithm::init(&state->context);
    Algorithm::starts(&state->context);
}

template <typename Algorithm>
void Digest<Algorithm>::update(const void* bytes, uint4 count)
{
    // An empty run never reaches the algorithm, so a null pointer with a zero count is accepted.
    if (count)
        Algorithm::update(&state->context, static_cast<const unsigned char*>(bytes), count);
}

template <typename Algorithm>
const unsigned char* Digest<Algorithm>::final()
{
    Algorithm::finish(&state->context, state->digest);
    return state->digest;
}

template <typename Algorithm>
StrAsc Digest<Algorithm>::finish_base64()
{
    StrAsc text;
    base64_encode(text, final(), Algorithm::size);
    return text;
}

// The member definitions are visible in this source file only, so a further algorithm needs its
// own line here or its users will not link.
template class Digest<Md5>;
template class Digest<Sha1>;
template class Digest<Sha256>;

} // namespace DigestDetail

namespace DigestDetail {

// Derives both pads once, so each message starts from them without the key. With SHA-1, a 100-byte
// key becomes its 20-byte digest and 44 zero bytes; a key of exactly 64 bytes is used as it is.
template <typename Hash>
Hmac<Hash>::Hmac(const void* key, uint4 key_length)
{
    std::memset(inner_pad, 0, block_size);
    std::memset(outer_pad, 0, block_size);
    if (key_length > block_size) {
        hash.update(key, key_length);
        const unsigned char* digest = hash.final();
        std::memcpy(inner_pad, digest, digest_size);
        std::memcpy(outer_pad, digest, digest_size);
        hash.reset();
    } else if (key_length) {
        std::memcpy(inner_pad, key, key_length);
        std::memcpy(outer_pad, key, key_length);
    }
    for (uint4 i = 0; i < block_size; ++i) {
        inner_pad[i] ^= 0x36;
        outer_pad[i] ^= 0x5c;
    }
    reset();
}

template <typename Hash>
Hmac<Hash>::~Hmac()
{
    // A plain memset on an object about to die may be optimised away; this call is not.
    mbedtls_platform_zeroize(inner_pad, block_size);
    mbedtls_platform_zeroize(outer_pad, block_size);
}

template <typename Hash>
void Hmac<Hash>::update(const void* bytes, uint4 count)
{
    hash.update(bytes, count);
}

template <typename Hash>
const unsigned char* Hmac<Hash>::final()
{
    unsigned char inner[digest_size];
    // The inner result is copied out because the same hash object is about to be reset and reused
    // for the outer pass.
    std::memcpy(inner, hash.final(), sizeof inner);
    hash.reset();
    hash.update(outer_pad, block_size);
    hash.update(inner, sizeof inner);
    return hash.final();
}

template <typename Hash>
StrAsc Hmac<Hash>::finish_base64()
{
    StrAsc text;
    base64_encode(text, final(), digest_size);
    return text;
}

template <typename Hash>
void Hmac<Hash>::reset()
{
    // The inner pad must be the first block hashed, so every message begins here and not with a
    // bare reset of the hash.
    hash.reset();
    hash.update(inner_pad, block_size);
}

template class Hmac<Sha1Digest>;
template class Hmac<Md5Digest>;

} // namespace DigestDetail

bool equal_in_constant_time(const void* a, const void* b, uint4 count)
{
    // volatile keeps the compiler from stopping at the first difference.
    const volatile unsigned char* x = static_cast<const unsigned char*>(a);
    const volatile unsigned char* y = static_cast<const unsigned char*>(b);
    // Differences gather by OR and cannot cancel: 0x41 against 0x43 sets bit 0x02, which stays set
    // to the end. A count of zero compares equal.
    unsigned char difference = 0;
    for (uint4 i = 0; i < count; ++i)
        difference |= x[i] ^ y[i];
    return difference == 0;
}

} // namespace Tev
