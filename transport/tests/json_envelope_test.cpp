/*
 * Signs payloads into four-member JSON envelopes and verifies them, checking what is accepted,
 * what is refused and with which code. A payload goes through sign into an object, in some tests
 * on through its JSON text and back, and then into verify, which fills a SignedJson with the
 * decoded parts. The key is static state of SignedJson, so it must be set, or readable from a key
 * file, before either call. A fixture sets it for most tests, while the key-file test manages it
 * by hand. Python recomputes the HMAC independently in both directions.
 */
#include "transport/json_envelope.h"

#include "foundation/exceptions.h"
#include "foundation/shared_ptr.h"
#include "testsupport/env_guard.h"
#include "testsupport/hex.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tev::SignedJson;
using Tev::SignedJsonException;
using Tev::Json::Object;

// The tests' own key; the system has no built-in one.
const char* const test_key = "3f0c9a52-7d1e-4b8a-9c2f-60e1d5a4b7c3";

// The key is shared by the whole process, so each test gets it fresh and clears it afterwards. A
// test may therefore replace the key midway without affecting the next one.
class SignedJsonTest : public ::testing::Test {
protected:
    void SetUp() override { SignedJson::set_envelope_key(test_key); }
    void TearDown() override { SignedJson::clear_envelope_key(); }
};

std::string write(const Tev::Json::ValueBase& value)
{
    Tev::OStrAscStream out;
    value.format(out);
    return out.str().to_string();
}

Object parsed(const std::string& text)
{
    Object doc;
    Tev::IBuffStream in(text.data(), uint4(text.size()));
    doc.parse(in, 0);
    return doc;
}

// Needs a key already in place, which the fixture provides. With no list of accepted algorithms
// passed, sign uses TEV1.
Object signed_envelope(const std::string& payload)
{
    Object envelope;
    SignedJson::sign(envelope, payload.data(), uint4(payload.size()));
    return envelope;
}

// Built from pointer and length, so a payload holding zero bytes comes back whole instead of
// ending at the first one.
std::string payload_of(const SignedJson& verified)
{
    const StrBin& p = verified.get_payload();
    return {reinterpret_cast<const char*>(p.data()), p.length()};
}

// The code of the SignedJsonException that verify throws, 0 when it passes.
uint4 verify_code(const Object& envelope)
{
    // Only SignedJsonException becomes a code. Anything else, such as the MsgExcept for an
    // unreadable key, leaves the helper and fails the test rather than passing for a refusal.
    SignedJson verified;
    try {
        verified.verify(envelope);
        return 0;
    } catch (const SignedJsonException& e) {
        return e.get_code();
    }
}

// The value goes through c_str(), so it must hold no zero byte; text after one would be lost.
void set_member(Object& envelope, const char* name, const std::string& value)
{
    envelope.set_property(name, Tev::Json::ValueHandle(new Tev::Json::String(StrAsc(value.c_str()))));
}

std::string member(const Object& envelope, const char* name)
{
    return envelope.get_property_str(name).to_string();
}

TEST_F(SignedJsonTest, SignedEnvelopePassesAndCarriesThePayload)
{
    // The binary payload needs its explicit length of 10: it starts with a zero byte, and a plain
    // literal would give an empty string.
    for (const std::string& payload : {std::string("{\"model\":\"CR\"}"), std::string(), std::string("\0\xFF\x80 binary", 10),
                                      std::string(5000, 'p')}) {
        SCOPED_TRACE("payload of " + std::to_string(payload.size()) + " bytes");
        Object envelope = signed_envelope(payload);
        EXPECT_EQ(envelope.size(), 4u);
        EXPECT_EQ(member(envelope, "signature_alg"), "TEV1");
        // A UUID in text form: 32 hex digits and 4 dashes.
        EXPECT_EQ(member(envelope, "nonce").size(), 36u);
        EXPECT_EQ(member(envelope, "signature").size(), 28u);   // Base64 of 20 bytes
        // Through its text and back, as it travels.
        Object received = parsed(write(envelope));
        SignedJson verified;
        verified.verify(received);
        EXPECT_EQ(payload_of(verified), payload);
        EXPECT_EQ(verified.get_nonce().to_string(), member(envelope, "nonce"));
        EXPECT_EQ(verified.get_algorithm().to_string(), "TEV1");
        EXPECT_EQ(verified.get_signature().length(), 20u);
    }
    EXPECT_EQ(member(signed_envelope(""), "content"), "");
}

// Base64 gives equal content for equal payloads, but the nonce is new for each call and is part of
// the signed text, so the signature differs too.
TEST_F(SignedJsonTest, SamePayloadNewNonceAndSignature)
{
    Object a = signed_envelope("same");
    Object b = signed_envelope("same");
    EXPECT_EQ(member(a, "content"), member(b, "content"));
    EXPECT_NE(member(a, "nonce"), member(b, "nonce"));
    EXPECT_NE(member(a, "signature"), member(b, "signature"));
}

// Member names match regardless of case: "Content" is replaced by "content", not kept beside it.
// That gives four envelope members plus "other", 5 in all; a case-sensitive match would leave 6.
// The single byte "x" encodes to "eA==".
TEST_F(SignedJsonTest, SignReplacesMembersOfTheSameNames)
{
    Object envelope;
    set_member(envelope, "Content", "old");
    set_member(envelope, "other", "kept");
    SignedJson::sign(envelope, "x", 1);
    EXPECT_EQ(envelope.size(), 5u);
    EXPECT_EQ(member(envelope, "content"), "eA==");
    EXPECT_EQ(member(envelope, "other"), "kept");
}

TEST_F(SignedJsonTest, TamperedEnvelopesAreRefused)
{
    const Object original = signed_envelope("{\"version\":\"1.2\"}");
    // Index 4 lies inside the first UUID group, before the dash at index 8, and ahead of any
    // Base64 padding in these values. A lower-case "a" in the nonce becomes "A", which still
    // counts as a change because the nonce is signed as text.
    auto changed = [](std::string text) {
        // One character changed, staying in the Base64 and UUID alphabets.
        text[4] = text[4] == 'A' ? 'B' : 'A';
        return text;
    };
    // Codes: 1 for a missing member, 2 for an algorithm not supported, 3 for a signature that does
    // not match, 0 for acceptance. Signatures of 19, 20 and 21 bytes all take 28 Base64
    // characters, so those two rows differ from a real one in decoded length, not in text length.
    // The signed text is content followed by nonce, without signature_alg, which is why "tev1"
    // still passes: the name is compared without regard to case.
    struct Row {
        const char* what;
        const char* name;   // member to change, or to remove when value is null
        std::string value;
        bool remove;
        uint4 code;
    } rows[] = {
        {"content changed", "content", changed(member(original, "content")), false, 3},
        {"nonce changed", "nonce", changed(member(original, "nonce")), false, 3},
        {"signature changed", "signature", changed(member(original, "signature")), false, 3},
        {"signature of 19 bytes", "signature", std::string("AAAAAAAAAAAAAAAAAAAAAAAAAA=="), false, 3},
        {"signature of 21 bytes", "signature", std::string("AAAAAAAAAAAAAAAAAAAAAAAAAAAA"), false, 3},
        {"algorithm in lower case", "signature_alg", "tev1", false, 0},
        {"algorithm unknown", "signature_alg", "TEV2", false, 2},
        {"algorithm empty", "signature_alg", "", false, 2},
        {"nonce missing", "nonce", "", true, 1},
        {"content missing", "content", "", true, 1},
        {"signature missing", "signature", "", true, 1},
        {"algorithm missing", "signature_alg", "", true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Going through text gives each row its own members, so a change made for one row cannot
        // reach the original or the next row.
        Object envelope = parsed(write(original));
        // The flag, not the value, decides on removal; the value is ignored when it is set.
        // Removal copies the other members into a new object.
        if (row.remove) {
            Object without;
            for (const auto& m : envelope)
                if (m.first != row.name)
                    without.set_property(m.first, m.second, false);
            envelope = without;
        } else {
            set_member(envelope, row.name, row.value);
        }
        EXPECT_EQ(verify_code(envelope), row.code);
    }
}

// The envelope is well formed, so the failure is code 3 and not 1: the HMAC computed under the
// second key differs from the one stored.
TEST_F(SignedJsonTest, AnotherKeyDoesNotVerify)
{
    Object envelope = signed_envelope("payload");
    SignedJson::set_envelope_key("00000000-0000-4000-8000-000000000000");
    EXPECT_EQ(verify_code(envelope), 3u);
}

// The optional list names the algorithms the other side accepts. Signing goes ahead if TEV1 is
// among them, at any position and in any case.
TEST_F(SignedJsonTest, AcceptedAlgorithms)
{
    auto list = [](std::vector<const char*> names) {
        Tev::Json::Array array;
        for (const char* n : names)
            array.push_back(Tev::Json::ValueHandle(new Tev::Json::String(n)));
        return array;
    };
    Object envelope;
    Tev::Json::Array others = list({"HS256", "TEV2"});
    try {
        SignedJson::sign(envelope, "x", 1, &others);
        ADD_FAILURE() << "signed with no acceptable algorithm";
    } catch (const SignedJsonException& e) {
        EXPECT_EQ(e.get_code(), 2u);
        EXPECT_STREQ(e.what(), "Unsupported signature algorithm");
    }
    // An empty list accepts nothing, unlike passing no list at all.
    Tev::Json::Array empty = list({});
    EXPECT_THROW(SignedJson::sign(envelope, "x", 1, &empty), SignedJsonException);

    // The match is found in second place and in lower case, yet the envelope carries the name as
    // "TEV1", not as the list spelled it.
    Tev::Json::Array lower = list({"other", "tev1"});
    SignedJson::sign(envelope, "x", 1, &lower);
    EXPECT_EQ(member(envelope, "signature_alg"), "TEV1");
    EXPECT_EQ(verify_code(envelope), 0u);

    // Entries that are not strings are reported by type errors of the JSON layer, not as an
    // unsupported algorithm: a number fails the cast, and an empty handle fails when dereferenced.
    Tev::Json::Array not_a_string;
    not_a_string.push_back(Tev::Json::ValueHandle(new Tev::Json::Number(1.0)));
    EXPECT_THROW(SignedJson::sign(envelope, "x", 1, &not_a_string), std::bad_cast);
    Tev::Json::Array holding_nothing;
    holding_nothing.push_back(Tev::Json::ValueHandle());
    EXPECT_THROW(SignedJson::sign(envelope, "x", 1, &holding_nothing), Tev::SharedPtrException<Tev::Json::String>);
}

TEST(SignedJsonException, Texts)
{
    EXPECT_STREQ(SignedJsonException(1).what(), "Malformed envelope");
    EXPECT_STREQ(SignedJsonException(2).what(), "Unsupported signature algorithm");
    EXPECT_STREQ(SignedJsonException(3).what(), "Invalid signed envelope signature");
    // For a code outside 1 to 3, what() returns the text that get_message() throws as
    // std::invalid_argument.
    SignedJsonException unknown(4);
    EXPECT_STREQ(unknown.what(), "Invalid key value");
    try {
        unknown.get_message();
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid key value");
    }
}

// Ours checked by Python's hmac and base64, and Python's checked by ours.
TEST_F(SignedJsonTest, AgreesWithPythonHmac)
{
    const std::vector<std::string> payloads = {"{\"a\":1}", "", std::string("\x01\x02\xFE\xFF", 4), std::string(300, 'q')};
    std::string ours;
    for (const auto& p : payloads)
        ours += write(signed_envelope(p)) + "\n";
    // The HMAC key is the UUID's 36 characters as text, not its 16 decoded bytes, and the message
    // is the Base64 content followed directly by the nonce. Each envelope must stay on one line,
    // since input is split at newlines; [:-1] drops the piece after the last one.
    const char* check = R"(
import sys, json, hmac, hashlib, base64
key = sys.argv[1].encode()
for line in sys.stdin.read().split('\n')[:-1]:
    e = json.loads(line)
    assert e['signature_alg'] == 'TEV1'
    mac = hmac.new(key, (e['content'] + e['nonce']).encode(), hashlib.sha1).digest()
    ok = hmac.compare_digest(mac, base64.b64decode(e['signature']))
    print('ok' if ok else 'bad', base64.b64decode(e['content']).hex())
)";
    auto checked = Tev::Testing::run_python(check, {test_key}, ours);
    ASSERT_EQ(checked.exit_code, 0) << checked.err;
    // The payload 01 02 FE FF, for example, must come back as "ok 0102feff".
    std::string expected;
    for (const auto& p : payloads)
        expected += "ok " + Tev::Testing::hex_of(p) + "\n";
    EXPECT_EQ(checked.out, expected);

    // The other direction: Python signs, with its own member order and spacing, and verify must
    // accept the result. The last payload covers every byte value.
    const char* make = R"(
import sys, json, hmac, hashlib, base64, uuid
key = sys.argv[1].encode()
for payload in [b'{"versions":["1.0","1.1"]}', b'', bytes(range(256))]:
    content = base64.b64encode(payload).decode()
    nonce = str(uuid.uuid4())
    sig = base64.b64encode(hmac.new(key, (content + nonce).encode(), hashlib.sha1).digest()).decode()
    print(json.dumps({'nonce': nonce, 'signature': sig, 'content': content, 'signature_alg': 'TEV1'}))
)";
    auto made = Tev::Testing::run_python(make, {test_key});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    std::vector<std::string> lines;
    // Takes the text before each newline; anything after the last newline would be left out.
    for (std::size_t start = 0, end; (end = made.out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(made.out.substr(start, end - start));
    // Stops the test here on a wrong count, since the loop below indexes the three entries of
    // wanted by line.
    ASSERT_EQ(lines.size(), 3u);
    std::string all_bytes;
    // The counter is an int because an 8-bit one could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        all_bytes += char(b);
    const std::string wanted[] = {"{\"versions\":[\"1.0\",\"1.1\"]}", "", all_bytes};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        SignedJson verified;
        verified.verify(parsed(lines[i]));
        EXPECT_EQ(payload_of(verified), wanted[i]);
    }
    // Signed by Python under another key: refused.
    auto foreign = Tev::Testing::run_python(make, {"00000000-0000-4000-8000-000000000000"});
    ASSERT_EQ(foreign.exit_code, 0) << foreign.err;
    EXPECT_EQ(verify_code(parsed(foreign.out.substr(0, foreign.out.find('\n')))), 3u);
}

TEST(SignedJsonKey, FormOfTheKey)
{
    struct Row {
        const char* key;
        bool valid;
    } rows[] = {
        {test_key, true},
        {"3F0C9A52-7D1E-4B8A-9C2F-60E1D5A4B7C3", false},   // upper case
        {"3f0c9a527d1e4b8a9c2f60e1d5a4b7c3", false},       // no dashes
        {"3f0c9a52-7d1e-4b8a-9c2f-60e1d5a4b7c", false},    // short
        {"3f0c9a52-7d1e-4b8a-9c2f-60e1d5a4b7c3a", false},  // long
        {"3f0c9a52-7d1e-4b8a-9c2f-60e1d5a4b7cg", false},   // not hex
        {"3f0c9a52_7d1e-4b8a-9c2f-60e1d5a4b7c3", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(SignedJson::is_envelope_key(row.key), row.valid);
        // Searching a message for an empty text finds it at position 0, so the check that the key
        // is not shown would fail for the empty row whatever the message said.
        if (!row.valid && *row.key) {
            try {
                SignedJson::set_envelope_key(row.key);
                ADD_FAILURE() << "accepted";
            } catch (const Tev::MsgExcept& e) {
                EXPECT_EQ(std::string(e.what()).find(row.key), std::string::npos) << "the message shows the key";
            }
        }
    }
}

// Runs without the fixture, so it first clears any key held in memory; otherwise sign would have
// no need to read the file. A failed read is not remembered: each later sign follows the variable
// to the next file.
TEST(SignedJsonKey, ReadFromTheKeyFile)
{
    Tev::Testing::TempDir dir;
    Tev::Testing::EnvGuard env;
    SignedJson::clear_envelope_key();

    env.set(SignedJson::key_file_variable, (dir / "missing.key").string());
    Object envelope;
    try {
        SignedJson::sign(envelope, "x", 1);
        ADD_FAILURE() << "signed without a key";
    } catch (const Tev::MsgExcept& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("missing.key"), std::string::npos) << message;
        EXPECT_NE(message.find(SignedJson::key_file_variable), std::string::npos) << message;
    }
    EXPECT_TRUE(envelope.empty()) << "nothing set when signing fails";

    // Malformed because of its upper-case letters. The message must name the file, so the reader
    // can find it, but not quote its contents.
    const std::string wrong = "3F0C9A52-7D1E-4B8A-9C2F-60E1D5A4B7C3\n";
    env.set(SignedJson::key_file_variable, dir.write("wrong.key", wrong).string());
    try {
        SignedJson::sign(envelope, "x", 1);
        ADD_FAILURE() << "signed with a malformed key";
    } catch (const Tev::MsgExcept& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("wrong.key"), std::string::npos) << message;
        EXPECT_EQ(message.find("3F0C9A52"), std::string::npos) << "the message shows the key";
    }

    // A line ending after the key is tolerated, here both carriage return and newline.
    env.set(SignedJson::key_file_variable, dir.write("good.key", std::string(test_key) + "\r\n").string());
    SignedJson::sign(envelope, "from the file", 13);
    // Verification now uses the key set directly, so it can succeed only if the file gave exactly
    // the same key, without its line ending.
    SignedJson::set_envelope_key(test_key);
    EXPECT_EQ(verify_code(envelope), 0u) << "the file's key is the configured one";
    // No TearDown runs for this test, so the key is removed here to keep it from later ones.
    SignedJson::clear_envelope_key();
}

} // namespace
