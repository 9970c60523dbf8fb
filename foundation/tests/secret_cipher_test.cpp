/*
 * Checks a Blowfish cipher and the key it is set up with, in three layers. The first compares
 * blocks and words with published results, with rounds written out by hand and, where installed,
 * with the openssl program. The buffer tests cover zero padding, output length, byte order of the
 * 4-byte halves and key length. The last group points environment variables at temporary folders,
 * reads the key through StoredSecretKey, and then uses the process-wide cipher built from it.
 * Small helpers turn hex text, byte vectors and StrBin into one another, so that mismatches print
 * as hex.
 */
#include "foundation/secret_cipher.h"

#include "foundation/exceptions.h"
#include "testsupport/env_guard.h"
#include "testsupport/hex.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

using Tev::Testing::HexCase;
using Tev::Testing::hex_of;

// The iterator copy converts each char to unsigned char modulo 256, so a byte such as FF arrives
// as 255 even where char is signed.
Bytes from_hex(const std::string& hex)
{
    std::string bytes = Tev::Testing::bytes_from_hex(hex);
    return Bytes(bytes.begin(), bytes.end());
}

// Upper case, as the published vectors are written.
std::string to_hex(const StrBin& b) { return hex_of(b.data(), b.length(), HexCase::upper); }
std::string to_hex(const Bytes& b) { return hex_of(b.data(), b.size(), HexCase::upper); }

// Copies all length() bytes, zeros included, so the result stays comparable after the StrBin is
// filled again.
Bytes bytes_of(const StrBin& b) { return Bytes(b.data(), b.data() + b.length()); }

// Each 4-byte half of every 8-byte block reversed: the little-endian halves
// of the stored form against the big-endian ones of the published vectors.
Bytes reverse_halves(Bytes b)
{
    // Works on its own copy and undoes itself when applied twice: 01 23 45 67 becomes 67 45 23 01
    // and back. One to three bytes left over at the end would stay as they are, so callers pass
    // whole blocks.
    for (std::size_t i = 0; i + 4 <= b.size(); i += 4)
        std::swap(b[i], b[i + 3]), std::swap(b[i + 1], b[i + 2]);
    return b;
}

// Fixed filler bytes (a linear congruential sequence), the same on every run.
Bytes filler(std::size_t n, unsigned seed)
{
    Bytes out(n);
    for (auto& b : out) {
        // Unsigned arithmetic wraps without undefined behaviour, which keeps the sequence
        // identical everywhere unsigned has 32 bits. The byte is taken from bits 16 to 23 because
        // the low bits of such a sequence repeat after short periods. Seed 7 steps to 3429651764,
        // whose bits 16 to 23 give 6C as the first byte.
        seed = seed * 1103515245u + 12345u;
        b = (unsigned char)(seed >> 16);
    }
    return out;
}

// The published Blowfish test vectors for 8-byte keys: key, plain text, cipher text.
const char* const ecb_vectors[][3] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
    {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
    {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
    {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
    {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
    {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
    {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
    {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
    {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
    {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
    {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
    {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
    {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
    {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
    {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
    {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
};

// The published set for key lengths 1 to 24: prefixes of one key, one plain text.
const char* const variable_key = "F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677";
const char* const variable_plain = "FEDCBA9876543210";
// Entry n - 1 belongs to the key made of the first n bytes of variable_key: entry 0 to F0 alone,
// entry 7 to F0E1D2C3B4A59687.
const char* const variable_cipher[24] = {
    "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05",
    "B39E44481BDB1E6E", "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82",
    "15750E7A4F4EC577", "122BA70B3AB64AE0", "3A833C9AFFC537F6", "9409DA87A90F6BF2",
    "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F", "93142887EE3BE15C",
    "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
    "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080",
};

// Takes each row both ways. The decryption starts from the bytes just produced rather than from
// the table, so a wrong encryption can show up as two failures for one row.
TEST(BlowfishVectors, PublishedEcbVectorsBigEndian)
{
    for (const auto& v : ecb_vectors) {
        SCOPED_TRACE(std::string("key ") + v[0] + " plain " + v[1]);
        Bytes key = from_hex(v[0]), plain = from_hex(v[1]);
        Blowfish cipher(key.data(), uint4(key.size()));
        StrBin out;
        // With true, the first byte of each half is the most significant one, which is how the
        // vectors are written: 01234567 is the word 0x01234567.
        cipher.encrypt(out, plain.data(), uint4(plain.size()), true);
        EXPECT_EQ(to_hex(out), v[2]);
        StrBin back;
        cipher.decrypt(back, out.data(), out.length(), true);
        EXPECT_EQ(to_hex(back), v[1]);
    }
}

TEST(BlowfishVectors, PublishedVariableKeyLengths)
{
    Bytes key = from_hex(variable_key), plain = from_hex(variable_plain);
    for (uint4 n = 1; n <= 24; ++n) {
        SCOPED_TRACE("key length " + std::to_string(n));
        // The subkeys depend on the whole key, so every length needs a cipher of its own. Blowfish
        // repeats a short key over its subkeys, which makes the length matter and not just the
        // bytes: the repeat starts after n bytes.
        Blowfish cipher(key.data(), n);
        StrBin out;
        cipher.encrypt(out, plain.data(), 8, true);
        EXPECT_EQ(to_hex(out), variable_cipher[n - 1]);
    }
}

// Reversing the halves beforehand hands the cipher the same words as the big-endian test. The half
// 01234567 is passed as 67 45 23 01, read little-endian as 0x01234567 again. The output words are
// therefore those of the vector too, and reversing their stored bytes gives its text.
TEST(BlowfishVectors, LittleEndianHalvesAreTheReversedVectors)
{
    for (const auto& v : ecb_vectors) {
        SCOPED_TRACE(std::string("key ") + v[0] + " plain " + v[1]);
        Bytes key = from_hex(v[0]);
        Bytes plain = reverse_halves(from_hex(v[1]));
        Blowfish cipher(key.data(), uint4(key.size()));
        StrBin out;
        cipher.encrypt(out, plain.data(), 8, false);
        EXPECT_EQ(to_hex(reverse_halves(bytes_of(out))), v[2]);
    }
}

TEST(BlowfishVectors, BlockFunctionsWorkOnWords)
{
    Bytes key = from_hex("0123456789ABCDEF");
    Blowfish cipher(key.data(), 8);
    uint4 left = 0x11111111, right = 0x11111111;
    // Both halves are passed by reference and overwritten with the result, so the decryption below
    // continues from the enciphered words. No byte order is involved at this level: the expected
    // words are the two halves of 61F9C3802281B096 from the table.
    cipher.encrypt_block(left, right);
    EXPECT_EQ(left, 0x61F9C380u);
    EXPECT_EQ(right, 0x2281B096u);
    cipher.decrypt_block(left, right);
    EXPECT_EQ(left, 0x11111111u);
    EXPECT_EQ(right, 0x11111111u);
}

// Sixteen rounds written out from the round function and the subkeys agree
// with the block function of the library.
TEST(BlowfishVectors, RoundFunctionMatchesTheBlockFunction)
{
    Bytes key = from_hex("7CA110454A1A6E57");
    Blowfish cipher(key.data(), 8);
    const uint4* p = cipher.subkeys();
    Bytes words = filler(64, 7);
    for (std::size_t i = 0; i < words.size(); i += 8) {
        // The casts come before the shifts because an unsigned char would otherwise be promoted to
        // int, and a byte of 0x80 or more shifted by 24 does not fit a signed 32-bit int.
        uint4 l = uint4(words[i]) << 24 | uint4(words[i + 1]) << 16 | uint4(words[i + 2]) << 8 | words[i + 3];
        uint4 r = uint4(words[i + 4]) << 24 | uint4(words[i + 5]) << 16 | uint4(words[i + 6]) << 8 | words[i + 7];
        uint4 el = l, er = r;
        cipher.encrypt_block(el, er);
        // One subkey goes into the left half, the round function of that half goes into the right
        // one, and the halves change places. The rounds use subkeys 0 to 15; the last two are kept
        // for the end.
        for (int round = 0; round < 16; ++round) {
            l ^= p[round];
            r ^= cipher.round_function(l);
            std::swap(l, r);
        }
        // The loop also swaps after the sixteenth round, where Blowfish has no swap, so this one
        // takes it back. Only then do subkey 16 belong to the right half and subkey 17 to the
        // left; without the swap they would land on the wrong halves.
        std::swap(l, r);
        r ^= p[16];
        l ^= p[17];
        EXPECT_EQ(l, el) << "block " << i / 8;
        EXPECT_EQ(r, er) << "block " << i / 8;
    }
}

// Lengths are rounded up to whole blocks: 0 stays 0, 1 and 8 give 8, 9 gives 16 and 17 gives 24.
// Decryption returns the padding zeros along with the data, so the buffer itself does not tell how
// long the input was; a caller who needs that must know it otherwise.
TEST(BlowfishBuffer, ZeroPaddingKeptAndLengths)
{
    Bytes key = from_hex("0131D9619DC1376E");
    Blowfish cipher(key.data(), 8);
    for (uint4 n = 0; n <= 17; ++n) {
        SCOPED_TRACE("length " + std::to_string(n));
        for (bool big_endian : {false, true}) {
            Bytes data = filler(n, n + 1);
            StrBin enciphered, back;
            cipher.encrypt(enciphered, data.data(), n, big_endian);
            EXPECT_EQ(enciphered.length(), (n + 7) / 8 * 8);
            cipher.decrypt(back, enciphered.data(), enciphered.length(), big_endian);
            Bytes expected = data;
            expected.resize((n + 7) / 8 * 8, 0);
            EXPECT_EQ(bytes_of(back), expected);
        }
    }
    // The output starts with four bytes in it, so a call that returned early on empty input
    // without clearing it would be noticed.
    StrBin out("junk", 4);
    cipher.encrypt(out, "", 0, false);
    EXPECT_EQ(out.length(), 0u) << "an empty input empties the output";
}

// The swap flag is part of the form: a buffer decrypts back only with the
// flag it was made with, and the output is emptied before it is filled.
TEST(BlowfishBuffer, ByteOrderFlagIsPartOfTheForm)
{
    Bytes key = from_hex("0131D9619DC1376E");
    Blowfish cipher(key.data(), 8);
    Bytes data = filler(24, 11);
    StrBin little, big, back;
    cipher.encrypt(little, data.data(), 24, false);
    cipher.encrypt(big, data.data(), 24, true);
    EXPECT_NE(to_hex(little), to_hex(big));
    cipher.decrypt(back, little.data(), little.length(), true);
    EXPECT_NE(bytes_of(back), data) << "made little-endian, read big-endian";
    cipher.decrypt(back, big.data(), big.length(), false);
    EXPECT_NE(bytes_of(back), data) << "made big-endian, read little-endian";

    // A block whose halves read the same in both orders is the one exception.
    Bytes palindromic = from_hex("1234341256787856");
    // Each half, such as 12 34 34 12, gives the same word in either order, so both calls encipher
    // equal words and differ only in how they store the result. From here on little holds this
    // single block and no longer the 24 bytes from above; the last decryption in this test reads
    // it.
    cipher.encrypt(little, palindromic.data(), 8, false);
    cipher.encrypt(big, palindromic.data(), 8, true);
    EXPECT_EQ(to_hex(little), to_hex(reverse_halves(bytes_of(big))));

    // The 35 old bytes are more than the one block that 3 input bytes produce, so appending to
    // them or leaving a tail behind would give a length other than 8.
    StrBin out("old contents, longer than one block", 35);
    cipher.encrypt(out, data.data(), 3, false);
    EXPECT_EQ(out.length(), 8u);
    cipher.decrypt(out, little.data(), 8, false);
    EXPECT_EQ(out.length(), 8u);
}

TEST(BlowfishBuffer, KeyLengthLimits)
{
    // Accepted lengths run from 1 to 56 bytes, the 448 bits Blowfish allows. The array has 57 so
    // that the rejected length still describes memory that exists.
    unsigned char key[57] = {};
    EXPECT_THROW(Blowfish(key, 0), Tev::MsgExcept);
    EXPECT_THROW(Blowfish(key, 57), Tev::MsgExcept);
    EXPECT_NO_THROW(Blowfish(key, 56));
    EXPECT_NO_THROW(Blowfish(key, 1));
}

// Runs openssl's Blowfish in ECB mode without padding; nullopt when this
// openssl has no legacy provider (it holds Blowfish since OpenSSL 3).
std::optional<Bytes> openssl_ecb(const Bytes& key16, const Bytes& data, bool decrypt)
{
    // ECB uses no initialisation vector, so the key is enough. With -nopad, openssl adds no
    // padding block of its own and refuses input that is not a multiple of 8 bytes, so callers pad
    // first. The legacy provider supplies Blowfish, and default is named as well because naming
    // one provider stops the automatic loading of the other.
    std::vector<std::string> argv = {"openssl", "enc", "-bf-ecb", "-nopad", "-K", to_hex(key16),
                                     "-provider", "legacy", "-provider", "default"};
    if (decrypt)
        argv.push_back("-d");
    auto r = Tev::Testing::run_process(argv, std::string(data.begin(), data.end()));
    // Every non-zero exit becomes nullopt, so a missing provider and a rejected argument look the
    // same to the caller.
    if (r.exit_code != 0)
        return std::nullopt;
    return Bytes(r.out.begin(), r.out.end());
}

TEST(BlowfishOpenssl, SameBytesInBothByteOrders)
{
    if (!Tev::Testing::have_program("openssl"))
        GTEST_SKIP() << "openssl is not installed; the published vectors still hold";
    struct Row {
        const char* what;
        Bytes key;
        std::size_t length;
    } rows[] = {
        // openssl takes 16-byte keys here; an 8-byte key cycled is that key twice.
        {"8-byte key, three blocks", from_hex("5445535444454B59"), 24},
        {"8-byte key, padded last block", from_hex("41424344313233ff"), 13},
        {"16-byte key, one block", filler(16, 3), 8},
        {"16-byte key, long buffer", filler(16, 4), 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Bytes key16 = row.key;
        // Repeating an 8-byte key once gives the same subkeys, since Blowfish cycles the key
        // anyway; a 16-byte key skips the loop. The bytes come from row.key because inserting a
        // vector's own range into itself is undefined.
        while (key16.size() < 16)
            key16.insert(key16.end(), row.key.begin(), row.key.end());
        Blowfish cipher(row.key.data(), uint4(row.key.size()));
        Bytes data = filler(row.length, unsigned(row.length));
        // openssl gets the padded copy while our cipher gets the bare data. In the 13-byte row
        // equal output therefore also shows that our cipher fills the last three bytes with zeros.
        Bytes padded = data;
        padded.resize((data.size() + 7) / 8 * 8, 0);

        // The first openssl call of a row decides whether to skip, and a skip leaves the whole
        // test, not just the row. Once it has worked, a later failure is a real one, hence the
        // ASSERT on the calls that follow.
        auto theirs = openssl_ecb(key16, padded, false);
        if (!theirs)
            GTEST_SKIP() << "openssl has no legacy provider here; the published vectors still hold";
        StrBin ours;
        cipher.encrypt(ours, data.data(), uint4(data.size()), true);
        EXPECT_EQ(to_hex(bytes_of(ours)), to_hex(*theirs)) << "big-endian halves";

        // The stored form: little-endian halves.
        auto swapped = openssl_ecb(key16, reverse_halves(padded), false);
        ASSERT_TRUE(swapped);
        cipher.encrypt(ours, data.data(), uint4(data.size()), false);
        EXPECT_EQ(to_hex(bytes_of(ours)), to_hex(reverse_halves(*swapped))) << "little-endian halves";

        // ours now holds the little-endian form, so its halves are reversed before openssl reads
        // it and the plain text is reversed back afterwards.
        auto plain = openssl_ecb(key16, reverse_halves(bytes_of(ours)), true);
        ASSERT_TRUE(plain);
        EXPECT_EQ(to_hex(reverse_halves(*plain)), to_hex(padded)) << "openssl reads back what we wrote";
    }
}

using Tev::Testing::EnvGuard;

// Eight characters, upper-case letters and digits. The valid rows below must read back as exactly
// this, without the surrounding white space.
const char* const test_key = "TESTKEY1";

TEST(StoredSecretKey, ReadFromTheNamedFile)
{
    Tev::Testing::TempDir dir;
    struct Row {
        const char* what;
        std::string contents;
        bool valid;
    } rows[] = {
        {"just the key", "TESTKEY1", true},
        {"with a line end", "TESTKEY1\n", true},
        {"with CR LF and spaces", "  TESTKEY1 \r\n", true},
        {"too short", "TESTKEY", false},
        {"too long", "TESTKEY12", false},
        {"lower case", "testkey1", false},
        {"punctuation", "TEST-EY1", false},
        {"two keys", "TESTKEY1\nTESTKEY2\n", false},
        {"empty", "", false},
        {"long file", std::string(100, 'A'), false},
    };
    EnvGuard env;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The distance from the start of the array is the row's index, giving files key-0 to
        // key-9. This needs row to be a reference; the address of a copy would not lie in the
        // array.
        auto path = dir.write(std::string("key-") + std::to_string(&row - rows), row.contents);
        env.set(Tev::StoredSecretKey::file_variable, path.string());
        // Holds for the invalid rows too: locating a key does not judge its contents, and only
        // read() rejects them.
        EXPECT_EQ(Tev::StoredSecretKey::locate(), path);
        if (row.valid) {
            StrBin key = Tev::StoredSecretKey::read();
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(key.data()), key.length()), test_key);
        } else {
            try {
                Tev::StoredSecretKey::read();
                ADD_FAILURE() << "no exception";
            } catch (const Tev::MsgExcept& e) {
                std::string message = e.what();
                EXPECT_NE(message.find(path.string()), std::string::npos) << message;
                // Searching for an empty string succeeds at position 0, so the empty row would
                // always fail this check. Seven characters are compared so that a message quoting
                // most of a key is caught as well; for the too short row they are the entire
                // contents.
                if (!row.contents.empty()) {
                    EXPECT_EQ(message.find(row.contents.substr(0, 7)), std::string::npos)
                        << "the message shows the key: " << message;
                }
            }
        }
    }
}

TEST(StoredSecretKey, MissingFileIsAClearError)
{
    Tev::Testing::TempDir dir;
    EnvGuard env;
    env.set(Tev::StoredSecretKey::file_variable, (dir / "none.key").string());
    try {
        Tev::StoredSecretKey::read();
        ADD_FAILURE() << "no exception";
    } catch (const Tev::MsgExcept& e) {
        // The message must name both the path that was tried and the variable that led there, so
        // that the user can correct either.
        std::string message = e.what();
        EXPECT_NE(message.find("none.key"), std::string::npos) << message;
        EXPECT_NE(message.find(Tev::StoredSecretKey::file_variable), std::string::npos) << message;
    }
}

TEST(StoredSecretKey, UserConfigurationFolder)
{
    Tev::Testing::TempDir dir;
    EnvGuard env;
    env.unset(Tev::StoredSecretKey::file_variable);
    env.set("XDG_CONFIG_HOME", (dir / "config").string());
    env.set("HOME", (dir / "home").string());
    auto expected = dir / "config" / "tev" / "stored-secret.key";
    // While the user's file does not exist, a system-wide key on this machine may be the one
    // located, so the check is made only without one. Once the file is written, the user's key is
    // expected to come first in any case.
    if (!std::filesystem::exists("/etc/tev/stored-secret.key")) {
        EXPECT_EQ(Tev::StoredSecretKey::locate(), expected) << "named even when missing";
    }
    dir.write("config/tev/stored-secret.key", "TESTKEY1\n");
    EXPECT_EQ(Tev::StoredSecretKey::locate(), expected);
    EXPECT_EQ(Tev::StoredSecretKey::read().length(), 8u);

    // Without XDG_CONFIG_HOME the search falls back to .config below HOME. The key written earlier
    // still exists, but nothing points to its folder any more.
    env.unset("XDG_CONFIG_HOME");
    dir.write("home/.config/tev/stored-secret.key", "TESTKEY2\n");
    EXPECT_EQ(Tev::StoredSecretKey::locate(), dir / "home" / ".config" / "tev" / "stored-secret.key");
}

TEST(StoredSecretKey, ProcessCipherUsesTheConfiguredKey)
{
    Tev::Testing::TempDir dir;
    EnvGuard env;
    // The failure has to be tried before the cipher exists, since later calls hand out the one
    // instance already made. It also shows that a failed attempt is not remembered: once the
    // variable names a good file, the next call succeeds.
    env.set(Tev::StoredSecretKey::file_variable, (dir / "missing.key").string());
    EXPECT_THROW(stored_secret_cipher(), Tev::MsgExcept);

    env.set(Tev::StoredSecretKey::file_variable, dir.write("key", "TESTKEY1\n").string());
    Blowfish& process_cipher = stored_secret_cipher();
    EXPECT_EQ(&process_cipher, &stored_secret_cipher()) << "one instance";
    Blowfish expected(test_key, 8);
    // Nine characters without the terminator pad to 16 bytes, so seven zeros follow the text, and
    // the string comparison at the end relies on them. A text of exactly 8 bytes would get no
    // padding and so no zero byte from it.
    const char secret[] = "pass word";
    StrBin ours, theirs, back;
    process_cipher.encrypt(ours, secret, sizeof secret - 1, false);
    expected.encrypt(theirs, secret, sizeof secret - 1, false);
    EXPECT_EQ(ours.length(), 16u);
    EXPECT_EQ(to_hex(ours), to_hex(theirs));
    process_cipher.decrypt(back, ours.data(), ours.length(), false);
    EXPECT_STREQ(reinterpret_cast<const char*>(back.data()), secret) << "a stored text reads up to the first zero byte";
}

} // namespace

namespace {

// Runs the set-up script's key step as run.sh and test.sh do, with the
// user's configuration folder below the test's folder and a careless umask.
Tev::Testing::ProcessResult run_key_setup(const std::filesystem::path& config, const char* key_file_variable = "")
{
    // Under umask 000 new files keep whatever mode they are created with, so tight permissions can
    // only come from the script itself. The strict shell options are set after sourcing and thus
    // apply to the key step, not to the loading of setup.sh.
    std::string script = std::string("umask 000; source '") + TEV_SOURCE_DIR +
                         "/scripts/setup.sh'; set -euo pipefail; ensure_stored_secret_key";
    // env changes the variables for the child process only. By default the key file variable is
    // set but empty, which the script is expected to treat as no file named.
    return Tev::Testing::run_process({"env", "XDG_CONFIG_HOME=" + config.string(),
                                      std::string("TEV_STORED_SECRET_KEY_FILE=") + key_file_variable, "bash",
                                      "-c", script});
}

} // namespace

TEST(StoredSecretKey, SetUpScriptMakesAKeyTheProgramsAccept)
{
    if (std::filesystem::exists("/etc/tev/stored-secret.key"))
        GTEST_SKIP() << "this machine has a system-wide key, which the script leaves to be used";
    Tev::Testing::TempDir dir;
    auto config = dir / "config";
    auto r = run_key_setup(config);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto file = config / "tev" / "stored-secret.key";
    namespace fs = std::filesystem;
    // Masking with perms::all drops the file type and compares the whole mode, so any extra bit
    // for group or others fails: 0600 for the key and 0700 for its folder.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(config / "tev").permissions() & fs::perms::all, fs::perms::owner_all);

    EnvGuard env;
    env.unset(Tev::StoredSecretKey::file_variable);
    // The script ran with its own environment, so this process has to be pointed at the same
    // folder before it can look for the key.
    env.set("XDG_CONFIG_HOME", config.string());
    EXPECT_EQ(Tev::StoredSecretKey::locate(), file) << "made where the programs look";
    StrBin key = Tev::StoredSecretKey::read();
    ASSERT_EQ(key.length(), 8u);
    std::string first = Tev::Testing::read_file(file);

    r = run_key_setup(config);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(Tev::Testing::read_file(file), first) << "an existing key is never replaced";

    auto other = dir / "other";
    // The path made here lives until the end of the full expression, so the pointer from c_str()
    // stays valid throughout the call. The script must succeed yet create neither the named file
    // nor a key in the configuration folder.
    r = run_key_setup(other, (dir / "named.key").c_str());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(fs::exists(other / "tev")) << "a key file named by the variable is the user's business";
    EXPECT_FALSE(fs::exists(dir / "named.key"));
}
