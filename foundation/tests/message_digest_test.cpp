/*
 * Holds the MD5, SHA-1 and SHA-256 digests and the HMACs over MD5 and SHA-1 to fixed published
 * results, to Python's hashlib and hmac, and to relations between their own results. An object
 * takes bytes through update, gives its result through final or a Base64 call, and needs reset
 * before it serves another message. The small helpers wrap that sequence for one whole message and
 * return hex text; other tests drive the objects directly to vary the piece sizes or leave steps
 * out. The Python comparisons send one line per message and key and read the answers back in the
 * same order.
 */
#include "foundation/message_digest.h"

#include "testsupport/hex.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::Testing::bytes_from_hex;
using Tev::Testing::hex_of;

// Starts with reset, so one object can serve any number of messages in turn, whatever state the
// last call left it in. The bytes behind the pointer from final are turned into hex before the
// object is touched again.
template <typename D>
std::string digest_of(D& d, const std::string& bytes)
{
    d.reset();
    d.update(bytes.data(), uint4(bytes.size()));
    return hex_of(d.final(), D::digest_size);
}

// Builds a new object for each call, so no key or state carries over from an earlier one. That
// makes it the reference for the reset check further down.
std::string hmac_of(const std::string& key, const std::string& message)
{
    // Key and message go in as pointer and count, so zero bytes inside them count like any others.
    Tev::HmacSha1 mac(key.data(), uint4(key.size()));
    mac.update(message.data(), uint4(message.size()));
    return hex_of(mac.final(), Tev::HmacSha1::digest_size);
}

// The published vectors: RFC 1321 for MD5, FIPS 180-2 for SHA-1 and SHA-256.
TEST(MessageDigest, PublishedVectors)
{
    // The lengths are 0, 3, 56 and 80 bytes. With 56, the 0x80 byte and the 8-byte length no
    // longer fit the 64-byte block (56 + 1 + 8 = 65), so the padding runs into a second block; 80
    // fills one block and leaves 16 bytes.
    struct Row {
        const char* message;
        const char* md5;
        const char* sha1;
        const char* sha256;
    } rows[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a", "50abf5706a150990a08b2c5ea40fa0e585554732",
         "f371bc4a311f2b009eef952dd83ca80e2b60026c8e935592d0f9c308453c813e"},
    };
    // One object per algorithm serves all rows, so each row after the first also depends on reset
    // clearing what the row before it left.
    Tev::Md5Digest md5;
    Tev::Sha1Digest sha1;
    Tev::Sha256Digest sha256;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(digest_of(md5, row.message), row.md5);
        EXPECT_EQ(digest_of(sha1, row.message), row.sha1);
        EXPECT_EQ(digest_of(sha256, row.message), row.sha256);
    }
}

// Calls final with neither reset nor update before it, which digest_of would hide because it
// resets first. The constructor alone must therefore leave a usable start state.
TEST(MessageDigest, FinalRightAfterConstructionIsTheEmptyDigest)
{
    Tev::Md5Digest md5;
    Tev::Sha1Digest sha1;
    Tev::Sha256Digest sha256;
    EXPECT_EQ(hex_of(md5.final(), 16), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(hex_of(sha1.final(), 20), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(hex_of(sha256.final(), 32), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // An HMAC over no message still depends on its key, so this value is not the SHA-1 digest of
    // the empty message above.
    Tev::HmacSha1 mac("key", 3);
    EXPECT_EQ(hex_of(mac.final(), 20), "f42bb0eeb018ebbd4597ae7213711ec60760843f");
}

// Pieces of any size, zero counts included, against Python's hashlib and
// hmac over the whole message, for several lengths around the block size.
TEST(MessageDigest, PiecewiseUpdatesAgreeWithPython)
{
    // A fixed seed gives the same messages and the same piece sizes on every run, so a mismatch
    // can be repeated.
    std::mt19937 random(7);
    std::vector<std::string> messages;
    // 55 bytes is the longest message whose padding still fits one block (55 + 1 + 8 = 64) and 56
    // the shortest that needs another. 63 to 65 and 127, 128 sit around one and two full blocks.
    for (std::size_t length : {1u, 55u, 56u, 63u, 64u, 65u, 127u, 128u, 1000u, 5000u}) {
        std::string m(length, '\0');
        for (auto& c : m)
            c = char(random());
        messages.push_back(m);
    }
    // Keys below, at and above the 64-byte block: up to 64 bytes a key is used as it is, while
    // those of 65 and 80 bytes are hashed first.
    std::vector<std::string> keys = {"", "k", std::string(64, 'x'), std::string(65, 'y'), std::string(80, '\xAA')};
    std::string input;
    // Messages form the outer loop and keys the inner one. The checking loops must keep this
    // order, because the answers carry no label that ties them to a row.
    for (const auto& m : messages)
        for (const auto& k : keys)
            input += hex_of(m) + " " + hex_of(k) + "\n";
    // The split on a single blank matters for the empty key: its line ends in the blank, and
    // split(' ') still yields two fields where a plain split() would yield one. The [:-1] drops
    // the empty piece after the last newline.
    const char* script = R"(
import sys, hashlib, hmac
for line in sys.stdin.read().split('\n')[:-1]:
    m, k = (bytes.fromhex(x) for x in line.split(' '))
    print(hashlib.md5(m).hexdigest(), hashlib.sha1(m).hexdigest(), hashlib.sha256(m).hexdigest(),
          hmac.new(k, m, hashlib.sha1).hexdigest())
)";
    auto result = Tev::Testing::run_python(script, {}, input);
    // Stops the test here if Python did not run through, since the reads below would otherwise
    // compare against empty strings.
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::istringstream lines(result.out);
    Tev::Md5Digest md5;
    Tev::Sha1Digest sha1;
    Tev::Sha256Digest sha256;
    for (const auto& m : messages) {
        for (const auto& k : keys) {
            SCOPED_TRACE("message length " + std::to_string(m.size()) + ", key length " + std::to_string(k.size()));
            std::string want_md5, want_sha1, want_sha256, want_hmac;
            lines >> want_md5 >> want_sha1 >> want_sha256 >> want_hmac;
            // The digests were finished in the round before and must be reset. The HMAC is built
            // anew instead, as its key changes from round to round.
            md5.reset();
            sha1.reset();
            sha256.reset();
            Tev::HmacSha1 mac(k.data(), uint4(k.size()));
            std::size_t pos = 0;
            while (pos < m.size()) {
                // Pieces have 0 to 69 bytes, cut to what is left. A zero piece must change
                // nothing, and one above 64 bytes can complete a buffered block and go past it in
                // a single call.
                std::size_t n = std::min<std::size_t>(random() % 70, m.size() - pos);
                md5.update(m.data() + pos, uint4(n));
                sha1.update(m.data() + pos, uint4(n));
                sha256.update(m.data() + pos, uint4(n));
                mac.update(m.data() + pos, uint4(n));
                pos += n;
            }
            EXPECT_EQ(hex_of(md5.final(), 16), want_md5);
            EXPECT_EQ(hex_of(sha1.final(), 20), want_sha1);
            EXPECT_EQ(hex_of(sha256.final(), 32), want_sha256);
            EXPECT_EQ(hex_of(mac.final(), 20), want_hmac);
        }
    }
}

// RFC 2202, section 3: every HMAC-SHA1 test case, keys longer than the block included.
TEST(HmacSha1, Rfc2202Cases)
{
    // Keys and messages are std::string because most are built as a repeated byte, and their size
    // is passed on explicitly.
    struct Row {
        int number;
        std::string key;
        std::string message;
        const char* digest;
    } rows[] = {
        {1, std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {2, "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {3, std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {4, bytes_from_hex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
         "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {5, std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {6, std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {7, std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("RFC 2202 case " + std::to_string(row.number));
        EXPECT_EQ(hmac_of(row.key, row.message), row.digest);
    }
}

TEST(HmacSha1, BlockSizedKeyIsUsedAsItStandsLongerIsHashed)
{
    // A 65-byte key acts as its SHA-1 digest; a 64-byte key does not.
    std::string long_key(65, 'q');
    Tev::Sha1Digest sha1;
    sha1.update(long_key.data(), 65);
    // Copies the 20 raw bytes with an explicit count, since a digest may contain a zero byte that
    // would end a C string early.
    std::string hashed(reinterpret_cast<const char*>(sha1.final()), 20);
    EXPECT_EQ(hmac_of(long_key, "m"), hmac_of(hashed, "m"));
    std::string block_key(64, 'q');
    // HMAC fills a short key with zero bytes up to the block, so 63 letters become 63 letters and
    // a zero. If the 64th key byte were dropped, both codes would be equal.
    EXPECT_NE(hmac_of(block_key, "m"), hmac_of(block_key.substr(0, 63), "m"));
}

// digest_of resets at its start, so the second call on the same object runs reset after final.
// Equal results show that nothing of the first message remains.
TEST(MessageDigest, ResetAfterFinalRepeatsTheDigest)
{
    const std::string m = "repeat me";
    Tev::Sha256Digest sha256;
    std::string first = digest_of(sha256, m);
    EXPECT_EQ(digest_of(sha256, m), first);
    Tev::Md5Digest md5;
    std::string md5_first = digest_of(md5, m);
    EXPECT_EQ(digest_of(md5, m), md5_first);

    Tev::HmacSha1 mac("key", 3);
    mac.update(m.data(), uint4(m.size()));
    std::string code = hex_of(mac.final(), 20);
    // Resetting an HMAC must return it to the state just after keying, not to that of a bare
    // digest. The comparison with a newly built object below confirms that the key survived.
    mac.reset();
    mac.update(m.data(), uint4(m.size()));
    EXPECT_EQ(hex_of(mac.final(), 20), code);
    EXPECT_EQ(code, hmac_of("key", m));
}

TEST(Sha256Digest, FinalBase64)
{
    for (const std::string& m : std::vector<std::string>{"", "abc", std::string(3000, 'z')}) {
        SCOPED_TRACE(m.size());
        Tev::Sha256Digest d;
        d.update(m.data(), uint4(m.size()));
        StrAsc text = d.final_base64();
        // Base64 turns 3 bytes into 4 characters. The 32 digest bytes are ten groups and 2 bytes
        // over, giving 11 * 4 = 44 characters with one padding sign.
        EXPECT_EQ(text.length(), 44u);
        EXPECT_EQ(text.last(), '=');
        if (m == "abc") {
            EXPECT_EQ(text.to_string(), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
        }
    }
}

TEST(ConstantTimeCompare, EqualAndDifferent)
{
    const unsigned char a[] = {1, 2, 3, 4};
    const unsigned char b[] = {1, 2, 3, 5};
    EXPECT_TRUE(Tev::equal_in_constant_time(a, a, 4));
    EXPECT_FALSE(Tev::equal_in_constant_time(a, b, 4));
    // The arrays differ only in their fourth byte, so a count of 3 must not see it. A count of 0
    // compares nothing and counts as equal.
    EXPECT_TRUE(Tev::equal_in_constant_time(a, b, 3));
    EXPECT_TRUE(Tev::equal_in_constant_time(a, b, 0));
}

} // namespace

namespace {

// The MD5 counterpart of hmac_of: a new object per call, and 16 result bytes as 32 hex digits.
std::string hmac_md5_of(const std::string& key, const std::string& message)
{
    Tev::HmacMd5 mac(key.data(), uint4(key.size()));
    mac.update(message.data(), uint4(message.size()));
    return hex_of(mac.final(), Tev::HmacMd5::digest_size);
}

} // namespace

// RFC 2202, section 2: every HMAC-MD5 test case.
TEST(HmacMd5, Rfc2202Cases)
{
    struct Md5Row {
        int number;
        std::string key;
        std::string message;
        const char* digest;
    } rows[] = {
        {1, std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {2, "Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        {3, std::string(16, '\xaa'), std::string(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6"},
        {4, bytes_from_hex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
         "697eaf0aca3a3aea3a75164746ffaa79"},
        {5, std::string(16, '\x0c'), "Test With Truncation", "56461ef2342edc00f9bab995690efd4c"},
        {6, std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {7, std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "6f630fad67cda0ee1fb1f562db3aa53e"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(hmac_md5_of(row.key, row.message), row.digest) << "RFC 2202 case " << row.number;
}

// Python's hmac is the peer: random keys of 0, 1, 64 and 65 bytes and
// messages fed in pieces, hex and Base64 texts alike.
TEST(HmacMd5, AgreesWithPythonOverRandomKeysAndPieces)
{
    std::mt19937 gen(20251218);
    std::vector<std::string> keys, messages;
    for (std::size_t n : {0, 1, 64, 65, 200}) {
        std::string k(n, '\0');
        for (char& c : k)
            c = char(gen());
        keys.push_back(k);
    }
    // The empty message makes the piecewise loop below run no round at all, so that object is
    // finished without a single update. Together with the empty key its input line is just one
    // blank.
    for (std::size_t n : {0, 1, 63, 64, 65, 1000}) {
        std::string m(n, '\0');
        for (char& c : m)
            c = char(gen());
        messages.push_back(m);
    }
    std::string input;
    for (const auto& m : messages)
        for (const auto& k : keys)
            input += hex_of(m) + " " + hex_of(k) + "\n";
    const char* script = R"(
import sys, hashlib, hmac, base64
for line in sys.stdin.read().split('\n')[:-1]:
    m, k = (bytes.fromhex(x) for x in line.split(' '))
    code = hmac.new(k, m, hashlib.md5).digest()
    print(code.hex(), base64.b64encode(code).decode())
)";
    auto result = Tev::Testing::run_python(script, {}, input);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::istringstream lines(result.out);
    for (const auto& m : messages) {
        for (const auto& k : keys) {
            std::string want_hex, want_base64;
            lines >> want_hex >> want_base64;
            // Two objects take the same message, one in pieces and one whole, so each is finished
            // once: the first as hex, the second as Base64.
            Tev::HmacMd5 mac(k.data(), uint4(k.size()));
            for (std::size_t pos = 0; pos < m.size();) {
                std::size_t n = std::min<std::size_t>(gen() % 70, m.size() - pos);
                mac.update(m.data() + pos, uint4(n));
                pos += n;
            }
            Tev::HmacMd5 again(k.data(), uint4(k.size()));
            again.update(m.data(), uint4(m.size()));
            EXPECT_EQ(hex_of(mac.final(), 16), want_hex) << "key " << k.size() << ", message " << m.size();
            EXPECT_EQ(again.finish_base64().to_string(), want_base64) << "key " << k.size();
        }
    }
}

// Every object is finished straight after construction. The digest length fixes the text: 16 bytes
// give 24 characters ending in two signs, 20 bytes give 28 and 32 bytes give 44, each ending in
// one.
TEST(DigestTexts, EmptyMessagesHaveTheirLengthsAndPadding)
{
    Tev::Md5Digest md5;
    Tev::Sha1Digest sha1;
    Tev::HmacMd5 hmac_md5("k", 1);
    Tev::HmacSha1 hmac_sha1("k", 1);
    Tev::Sha256Digest sha256;
    struct TextRow {
        const char* what;
        std::string text;
        std::size_t length;
        const char* ending;
    } rows[] = {
        {"MD5", md5.finish_base64().to_string(), 24, "=="},
        {"HMAC-MD5", hmac_md5.finish_base64().to_string(), 24, "=="},
        {"SHA-1", sha1.finish_base64().to_string(), 28, "="},
        {"HMAC-SHA1", hmac_sha1.finish_base64().to_string(), 28, "="},
        {"SHA-256", sha256.finish_base64().to_string(), 44, "="},
    };
    for (const TextRow& row : rows) {
        EXPECT_EQ(row.text.size(), row.length) << row.what;
        EXPECT_EQ(row.text.substr(row.text.size() - std::strlen(row.ending)), row.ending) << row.what;
        // A text that should end in one sign would also pass the ending check with two. Searching
        // for the pair tells them apart: it must start at length - 2, or be absent.
        EXPECT_EQ(row.text.find("=="), std::strlen(row.ending) == 2 ? row.length - 2 : std::string::npos) << row.what;
    }
    // RFC 1321's digest of the empty message, as Base64.
    EXPECT_EQ(rows[0].text, "1B2M2Y8AsgTpgAmY7PhCfg==");
    // Index 2 is the SHA-1 row, so this check and the one above depend on the order of the table.
    EXPECT_EQ(rows[2].text, "2jmj7l5rSw0yVb/vlWAYkK/YBwk=");
}
