#include "foundation/sha256_hardware.h"

#include "testsupport/hex.h"

#include <mbedtls/sha256.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Tev::DigestDetail::Sha256Hardware;
using Tev::Testing::hex_of;

std::string hardware_digest(Sha256Hardware& sha, const std::string& message, std::size_t piece)
{
    sha.reset();
    for (std::size_t pos = 0; pos < message.size(); pos += piece) {
        const std::size_t n = std::min(piece, message.size() - pos);
        sha.update(reinterpret_cast<const unsigned char*>(message.data()) + pos, n);
    }
    unsigned char digest[32];
    sha.finish(digest);
    return hex_of(digest, sizeof digest);
}

std::string portable_digest(const std::string& message)
{
    unsigned char digest[32];
    mbedtls_sha256_ret(reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, 0);
    return hex_of(digest, sizeof digest);
}

// FIPS 180-2's vectors, the million 'a' among them, in pieces of one byte to
// many blocks (the buffered block, whole blocks straight from the caller's
// bytes and the padding that takes a block of its own).
TEST(Sha256Hardware, PublishedVectors)
{
    if (!Sha256Hardware::available())
        GTEST_SKIP() << "this processor has no SHA extensions";
    struct Row {
        std::string message;
        const char* digest;
    } rows[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    Sha256Hardware sha;
    for (const auto& row : rows)
        for (std::size_t piece : {std::size_t(1), std::size_t(63), std::size_t(64), std::size_t(1000),
                                  std::size_t(1) << 20}) {
            SCOPED_TRACE("length " + std::to_string(row.message.size()) + ", pieces of " + std::to_string(piece));
            EXPECT_EQ(hardware_digest(sha, row.message, piece), row.digest);
        }
}

// Against mbed TLS's portable code for every length around one to three
// blocks and some large ones, in pieces of random size, one object reset
// between messages.
TEST(Sha256Hardware, AgreesWithThePortableDigest)
{
    if (!Sha256Hardware::available())
        GTEST_SKIP() << "this processor has no SHA extensions";
    std::mt19937 random(11);
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 200; ++n)
        lengths.push_back(n);
    for (std::size_t n : {4095u, 4096u, 4097u, 262144u, 1000003u})
        lengths.push_back(n);
    Sha256Hardware sha;
    for (std::size_t length : lengths) {
        std::string message(length, '\0');
        for (auto& c : message)
            c = char(random());
        SCOPED_TRACE("length " + std::to_string(length));
        sha.reset();
        for (std::size_t pos = 0; pos < length;) {
            const std::size_t n = std::min<std::size_t>(random() % 300, length - pos);
            sha.update(reinterpret_cast<const unsigned char*>(message.data()) + pos, n);
            pos += n;
        }
        unsigned char digest[32];
        sha.finish(digest);
        EXPECT_EQ(hex_of(digest, sizeof digest), portable_digest(message));
    }
}

} // namespace
