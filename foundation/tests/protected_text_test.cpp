/*
 * Checks the stored form of encrypted text: the encoder turns wide text into lower-case hex of
 * 8-byte cipher blocks, and the decoder turns such hex back into UTF-8 bytes. Each test begins
 * with a TestSecretKey, which decides whether the two functions find a key, and keeps it in scope
 * for its calls. The results are compared with pinned values, with the openssl program where it
 * can be used, and with the text that went in. Damaged input and a missing key have tests of their
 * own.
 */
#include "foundation/protected_text.h"

#include "foundation/exceptions.h"
#include "foundation/tests/support/test_secret_key.h"
#include "testsupport/hex.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Tev::Testing::TestSecretKey;

// Passes the length along, so zero bytes inside the text are kept and compared too.
std::string str(const StrAsc& s) { return std::string(s.c_str(), s.length()); }

StrUni wide(const char* utf8) { return StrUni(utf8, true); }

// True for an empty string as well, which the row for empty text relies on.
bool is_lower_hex(const std::string& s)
{
    return s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Each 4-byte half of every 8-byte block reversed: openssl reads the halves
// big-endian, protected text little-endian.
std::string reverse_halves(std::string b)
{
    // Bytes 01 02 03 04 become 04 03 02 01. Doing it twice restores the input, so the same
    // function serves for what goes into openssl and what comes out.
    for (std::size_t i = 0; i + 4 <= b.size(); i += 4)
        std::swap(b[i], b[i + 3]), std::swap(b[i + 1], b[i + 2]);
    return b;
}

// openssl's Blowfish in ECB mode over the zero-padded bytes, in the stored
// byte order, as lower-case hex; nullopt when openssl or its legacy provider
// (Blowfish, since OpenSSL 3) is missing.
std::optional<std::string> openssl_protect(const std::string& utf8)
{
    if (!Tev::Testing::have_program("openssl"))
        return std::nullopt;
    std::string padded = utf8;
    // Rounds up to whole blocks: 6 bytes give (6 + 7) / 8 * 8 = 8, 8 bytes stay 8 and 9 bytes
    // become 16.
    padded.resize((utf8.size() + 7) / 8 * 8, '\0');
    // An 8-byte key cycled through the schedule is the same key written twice,
    // and openssl takes 16 bytes here.
    std::string key = std::string(TestSecretKey::key) + TestSecretKey::key;
    // The input is already whole blocks, and without -nopad openssl would append a block of
    // padding. The default provider is named too because naming one provider stops openssl from
    // loading the default by itself.
    auto r = Tev::Testing::run_process({"openssl", "enc", "-bf-ecb", "-nopad", "-K", Tev::Testing::hex_of(key),
                                        "-provider", "legacy", "-provider", "default"},
                                       reverse_halves(padded));
    // An openssl that does not know the -provider option also fails here and so counts as missing.
    if (r.exit_code != 0)
        return std::nullopt;
    return Tev::Testing::hex_of(reverse_halves(r.out));
}

TEST(ProtectedText, LengthsAndDigits)
{
    TestSecretKey key;
    // Each started block of 8 bytes gives 16 digits. The encoder writes a surrogate as three
    // bytes, so seven characters beyond U+FFFF take 7 * 6 = 42 bytes, 6 blocks, 96 digits. In real
    // UTF-8 they would take 28 bytes and 64 digits, which is how that row tells the two forms
    // apart; the row with a single one has 16 digits either way.
    struct Row {
        const char* what;
        StrUni text;
        std::size_t digits;
    } rows[] = {
        {"empty", StrUni(), 0},
        {"one byte", wide("a"), 16},
        {"eight bytes", wide("abcdefgh"), 16},
        {"nine bytes", wide("abcdefghi"), 32},
        {"four two-byte characters", wide("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f"), 16},
        {"nine bytes of mixed text", wide("abcdefg\xc3\xa4"), 32},
        {"a character beyond U+FFFF: two surrogates of three bytes", StrUni(L"\U0001F600ab"), 16},
        {"seven of them: 42 bytes", StrUni(L"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"), 96},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string protected_text = str(encode_protected_text(row.text));
        EXPECT_EQ(protected_text.size(), row.digits);
        EXPECT_TRUE(is_lower_hex(protected_text)) << protected_text;
    }
}

TEST(ProtectedText, SameBytesAsTheBlockCipherElsewhere)
{
    TestSecretKey key;
    // Pinned under the test key, so the form holds where openssl cannot check.
    EXPECT_EQ(str(encode_protected_text(wide("secret"))), "b62ac9399f7bdb25");
    // Ten bytes of UTF-8, so this value also pins a second block and its zero filling.
    EXPECT_EQ(str(encode_protected_text(wide("pass w\xc3\xb6rd"))), "9f6fc49064b32f54635d3cdafe12d2ab");

    for (const char* utf8 : {"secret", "pass w\xc3\xb6rd", "exactly8", "a longer pass phrase, 33 bytes.."}) {
        SCOPED_TRACE(utf8);
        auto theirs = openssl_protect(utf8);
        // GTEST_SKIP leaves the whole test, so the pinned values have to be checked before this
        // loop.
        if (!theirs)
            GTEST_SKIP() << "openssl with its legacy provider is not here; the pinned values still hold";
        EXPECT_EQ(str(encode_protected_text(wide(utf8))), *theirs);
    }
}

TEST(ProtectedText, RoundTrips)
{
    TestSecretKey key;
    // For text beyond U+FFFF, utf8 is not what was encrypted: the encoder stores U+1F600 as two
    // surrogates, six bytes, and the decoder has to join them into the four bytes f0 9f 98 80. A
    // lone surrogate has no partner and keeps its three bytes.
    struct Row {
        const char* what;
        StrUni text;
        const char* utf8;
    } rows[] = {
        {"ASCII", wide("pass word"), "pass word"},
        {"one block exactly", wide("12345678"), "12345678"},
        {"umlauts", wide("gr\xc3\xbc\xc3\x9f"), "gr\xc3\xbc\xc3\x9f"},
        {"CJK", StrUni(L"\u5bc6\u7801"), "\xe5\xaf\x86\xe7\xa0\x81"},
        {"beyond U+FFFF comes back as real UTF-8", StrUni(L"a\U0001F600b"), "a\xf0\x9f\x98\x80" "b"},
        {"two in a row", StrUni(L"\U00010348\U0010FFFF"), "\xf0\x90\x8d\x88\xf4\x8f\xbf\xbf"},
        {"a lone surrogate stays as the encoder wrote it", StrUni(u"x\xd800y"), "x\xed\xa0\x80y"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StrAsc back = decode_protected_text(encode_protected_text(row.text));
        // Compared as hex because a result need not be valid UTF-8, as with the lone surrogate's
        // ed a0 80.
        EXPECT_EQ(Tev::Testing::hex_of(str(back)), Tev::Testing::hex_of(row.utf8));
        EXPECT_TRUE(StrUni(back, true).compare(row.text) == 0) << "the wide text comes back unit for unit";
    }
}

TEST(ProtectedText, DecoderSkipsWhatIsNotADigit)
{
    TestSecretKey key;
    std::string plain = str(encode_protected_text(wide("pass word")));
    // The nine bytes of the text fill two blocks, 32 digits. The rows below cut this string at
    // fixed offsets, so another length has to stop the test here.
    ASSERT_EQ(plain.size(), 32u);
    std::string upper = plain;
    for (char& c : upper)
        c = char(std::toupper((unsigned char)c));
    // The blanks and line ends go in at offsets 2 and 16, so between whole pairs of digits. A pair
    // is needed for a byte, which is why a single digit decodes to nothing.
    struct Row {
        const char* what;
        std::string text;
        std::string expected;
    } rows[] = {
        {"as written", plain, "pass word"},
        {"blanks and line ends between pairs", plain.substr(0, 2) + " " + plain.substr(2, 14) + "\r\n  " + plain.substr(16) + "\n", "pass word"},
        {"upper-case digits", upper, "pass word"},
        {"a last odd digit dropped", plain + "7", "pass word"},
        {"empty", "", ""},
        {"no digits at all", "zz yy\n", ""},
        {"one digit", "a", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(str(decode_protected_text(StrAsc(row.text.c_str(), uint4(row.text.size())))), row.expected);
    }
}

TEST(ProtectedText, TextThatIsNotProtectedReadsAsSomethingAndNeverPastItsEnd)
{
    TestSecretKey key;
    // The last entry gives its length explicitly, since its first byte is zero and would otherwise
    // end the text at once.
    std::vector<std::string> inputs = {
        "not hex at all",
        "abc",                           // odd digit count
        "0123456789abcde",               // 15 digits: a short last block
        std::string(1 << 20, '7'),       // a megabyte of digits
        std::string(1 << 20, 'x') + "00",
        std::string("\x00\xff\x80", 3) + "1234",
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input.substr(0, 20));
        StrAsc back = decode_protected_text(StrAsc(input.data(), uint4(input.size())));
        // Two digits make one byte, and 8 more leave room for a short last block: 15 digits may
        // give at most 7 + 8 = 15 bytes.
        EXPECT_LE(back.length(), input.size() / 2 + 8);
        EXPECT_EQ(std::string(back.c_str()).size(), back.length()) << "ends at the first zero byte";
    }
}

TEST(ProtectedText, WithoutAKeyNothingIsWrittenInClear)
{
    TestSecretKey missing(false);
    StrAsc reason;
    EXPECT_FALSE(Tev::ProtectedText::available(&reason));
    // The reason has to name the key file, so that a user can tell which file is missing.
    EXPECT_NE(str(reason).find(missing.file().filename().string()), std::string::npos) << str(reason);
    try {
        encode_protected_text(wide("open sesame"));
        ADD_FAILURE() << "no exception";
    } catch (const Tev::MsgExcept& e) {
        EXPECT_EQ(std::string(e.what()), str(reason)) << "the key's own message";
        // The text to be protected must not leak into the message.
        EXPECT_EQ(std::string(e.what()).find("sesame"), std::string::npos);
    }
    EXPECT_THROW(decode_protected_text("b62ac9399f7bdb25"), Tev::MsgExcept);
    EXPECT_EQ(encode_protected_text(StrUni()).length(), 0u) << "empty text needs no key";
    EXPECT_EQ(decode_protected_text("").length(), 0u);

    // Set up in the same process after the failures above, so the lack of a key must not be
    // remembered from the earlier calls.
    TestSecretKey present;
    EXPECT_TRUE(Tev::ProtectedText::available());
    EXPECT_EQ(str(encode_protected_text(wide("secret"))), "b62ac9399f7bdb25") << "a key set up later is used";
}

} // namespace
