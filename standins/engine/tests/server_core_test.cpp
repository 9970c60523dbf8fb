/*
 * Feeds hand-built messages to a ServerCore and compares what it sends back, as hex, with the
 * expected bytes. Each test makes its own core and Recorder links; deliver passes one message in
 * and the answers pile up in link.sent, so the order of deliveries matters and some tests clear
 * the list after their set-up. A link's first message other than a heart beat opens its session,
 * and the tests rely on that rather than on a separate step. Expected log-on digests come from
 * Python's hashlib, so the core's MD5 is checked against separate code.
 */
#include "standins/engine/server_core.h"

#include "standins/engine/tests/support/core_probe.h"
#include "standins/engine/tests/support/wide_hex.h"
#include "testsupport/hex.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using Standin::Link;
using Standin::Recorder;
using Standin::Sent;
using Standin::ServerCore;
using Standin::ServerOptions;
using Standin::deliver;
using Standin::logon_digest;
using Standin::make;
namespace MessageType = Standin::MessageType;
namespace RejectReason = Standin::RejectReason;
using Tev::Messaging::Message;

namespace {

using Tev::Testing::bytes_from_hex;
using Tev::Testing::hex_of;

// The transaction number leads the body, and the acknowledgement repeats it. Name and password
// follow in that order, then a fourth string that is the same for every caller.
Message old_logon(uint4 session, uint4 transaction, const char16_t* name, const char16_t* password)
{
    Message message(session, MessageType::logon);
    message.add_uint4(transaction);
    message.add_wstr(name);
    message.add_wstr(password);
    message.add_wstr(u"tests");
    return message;
}

// Gives the core exactly one account. Default options hold none, and a core without accounts lets
// anyone log on, so a test of a refused password needs this.
ServerOptions with_account(const char16_t* name, const char16_t* password)
{
    ServerOptions options;
    options.accounts.push_back({StrUni(name), StrUni(password)});
    return options;
}

// Log-on digests as Python's hashlib computes them, one per (client nonce,
// server nonce, password) triple, in one run.
std::vector<std::string> python_digests(const std::vector<std::vector<std::string>>& triples)
{
    // The triples are flattened into one argument list, three arguments each, and the script walks
    // it in steps of three. Two triples give six arguments and two printed lines, in the same
    // order.
    std::vector<std::string> args;
    for (const auto& triple : triples)
        args.insert(args.end(), triple.begin(), triple.end());
    auto result = Tev::Testing::run_python(
        "import sys, hashlib\n"
        "a = sys.argv[1:]\n"
        "for i in range(0, len(a), 3):\n"
        "    c, s, p = a[i:i + 3]\n"
        "    print(hashlib.md5(bytes.fromhex(c) + bytes.fromhex(s) + p.encode('utf-16-be')).hexdigest())\n",
        args);
    // This does not stop the test: after a failed run the list may be short or empty, so callers
    // assert its size before they index it.
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::vector<std::string> digests;
    std::size_t start = 0;
    // Takes one digest for each newline; text after the last newline would be dropped, but print
    // ends every digest with one.
    for (std::size_t end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1)
        digests.push_back(result.out.substr(start, end - start));
    return digests;
}

} // namespace

// A rejection has type 4 and holds a reason, a length and the refused message with its 8 byte
// header. In the first row the body aa is one byte, so the length is 8 + 1 = 9 and the echo is
// 00000003 00000007 aa.
TEST(ServerCoreSessions, SessionLayerAnswers)
{
    // Each row starts on a fresh link whose first message opens session 3.
    struct Row {
        const char* what;
        std::vector<Message> then;
        std::vector<std::string> expected;   // "session type body"
    } rows[] = {
        {"a command before log-on is refused for want of access, on a known session",
         {make(3, 7, "aa")},
         {"3 4 00000004" "00000009" "0000000300000007aa"}},
        {"an unknown session is rejected with reason 3, the length and the whole message",
         {make(9, 7, "0102030405060708")},
         {"9 4 00000003" "00000010" "0000000900000007" "0102030405060708"}},
        {"closings and rejections on unknown sessions are ignored",
         {make(9, 2), make(9, 4, "00000003")},
         {}},
        {"heart beats are dropped", {make(0, 1), make(3, 1)}, {}},
        {"a stub query on any session is answered with the server name and version",
         {make(3, 5), make(12, 5, "ff")},
         {"3 6 " + wide_hex(u"harvex-standin") + wide_hex(u"1.3.14.2"),
          "12 6 " + wide_hex(u"harvex-standin") + wide_hex(u"1.3.14.2")}},
        {"a closed session is unknown afterwards",
         {make(3, 2), make(3, 7)},
         {"3 4 00000003" "00000008" "0000000300000007"}},
        {"a rejection with reason 3 from the client closes the session",
         {make(3, 4, "00000003"), make(3, 7)},
         {"3 4 00000003" "00000008" "0000000300000007"}},
        {"a rejection with another reason leaves it open",
         {make(3, 4, "00000001"), make(3, 7)},
         {"3 4 00000004" "00000008" "0000000300000007"}},
    };
    for (Row& row : rows) {
        ServerCore core;
        Recorder link;
        deliver(core, link, make(3, 2000));   // opens session 3 (and is refused: no log-on)
        // Drops the refusal that opening session 3 caused, so the expected lists hold nothing but
        // answers to the row's own messages.
        link.sent.clear();
        for (Message& message : row.then)
            deliver(core, link, message);
        // The whole list is compared, so an answer too many fails like a missing one; rows that
        // expect {} pass only when the core stays silent.
        std::vector<std::string> got;
        for (const Sent& sent : link.sent)
            got.push_back(std::to_string(sent.session) + " " + std::to_string(sent.type) + " " + sent.body);
        EXPECT_EQ(got, row.expected) << row.what;
    }
}

// The heart beat comes first on purpose: if it opened a session, 5 would no longer be the first
// and would be refused as 6 is.
TEST(ServerCoreSessions, OnlyTheFirstMessageOpensASessionAndClosingForgetsTheLink)
{
    ServerCore core;
    Recorder link;
    deliver(core, link, make(0, 1));    // a heart beat opens nothing
    deliver(core, link, make(5, 124));  // the first real message opens 5
    deliver(core, link, make(6, 124));
    EXPECT_EQ(core.sessions_of(link), std::vector<uint4>{5});
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0].type, MessageType::logon_ack);
    EXPECT_EQ(link.sent[1].type, MessageType::rejected);
    EXPECT_EQ(link.sent[1].body.substr(0, 8), "00000003");

    Recorder other;
    // Session 6 was refused on the first link but opens here, since the numbers and the
    // first-message rule belong to a link and not to the core.
    deliver(core, other, make(6, 124));
    EXPECT_EQ(core.sessions_of(other), std::vector<uint4>{6}) << "each link opens its own first session";
    // Closing one link must forget its sessions and leave the other link counted, hence a count of
    // 1 and not 0.
    core.on_link_closed(link);
    EXPECT_TRUE(core.sessions_of(link).empty());
    EXPECT_EQ(core.link_count(), 1u);
}

// A refused log-on is still answered with logon_ack, not with a rejection; the byte after the
// transaction number tells the two apart. Transaction 41 is 0x29, so the body is 0000002901 when
// accepted and 0000002900 when refused. Names are compared without letter case, passwords with it.
TEST(ServerCoreLogon, PlainLogonChecksTheAccount)
{
    struct Row {
        const char* what;
        ServerOptions options;
        const char16_t* name;
        const char16_t* password;
        bool accepted;
    } rows[] = {
        {"no accounts: anyone", ServerOptions(), u"anyone", u"", true},
        {"right password", with_account(u"Admin", u"Secret"), u"Admin", u"Secret", true},
        {"name in other letter case", with_account(u"Admin", u"Secret"), u"aDMIN", u"Secret", true},
        {"password in other letter case", with_account(u"Admin", u"Secret"), u"Admin", u"secret", false},
        {"unknown name", with_account(u"Admin", u"Secret"), u"Guest", u"Secret", false},
    };
    for (const Row& row : rows) {
        ServerCore core(row.options);
        Recorder link;
        deliver(core, link, old_logon(1, 41, row.name, row.password));
        ASSERT_EQ(link.sent.size(), 1u) << row.what;
        EXPECT_EQ(link.sent[0].type, MessageType::logon_ack) << row.what;
        EXPECT_EQ(link.sent[0].body, std::string("00000029") + (row.accepted ? "01" : "00")) << row.what;
        EXPECT_EQ(core.is_logged_on(link, 1), row.accepted) << row.what;
    }

    ServerCore core(with_account(u"Admin", u"Secret"));
    Recorder link;
    // The body ends after the name, so the password cannot be read. The transaction number was
    // read before that, which is why the refusal can still repeat the 7.
    Message cut(1, MessageType::logon);
    cut.add_uint4(7);
    cut.add_wstr(u"Admin");
    deliver(core, link, cut);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].body, "0000000700") << "a log-on cut short is refused";
}

// The same password is given twice, as UTF-16 to the core and as UTF-8 to Python, which encodes it
// as big-endian UTF-16 before hashing. The last row needs a surrogate pair, so the digest must
// cover both 16-bit units, high byte first; the empty password leaves just the two nonces to hash.
TEST(ServerCoreLogon, ChallengeDigestMatchesAnIndependentMd5)
{
    // The core's digest against Python's hashlib for passwords beyond ASCII.
    struct Row {
        const char16_t* password;
        const char* utf8;
    } rows[] = {{u"", ""}, {u"Secret", "Secret"}, {u"p\u00e4ss\u20ac", "p\xc3\xa4ss\xe2\x82\xac"},
                {u"\U0001F600x", "\xf0\x9f\x98\x80x"}};
    // Bytes of 0x80 and above and a zero byte in the middle would show up a digest that widens
    // signed characters or stops at a zero.
    const unsigned char client[4] = {0x01, 0x02, 0xfe, 0xff};
    const unsigned char server[4] = {0x80, 0x00, 0x7f, 0x10};
    std::vector<std::vector<std::string>> triples;
    for (const Row& row : rows)
        triples.push_back({hex_of(client, 4), hex_of(server, 4), row.utf8});
    std::vector<std::string> expected = python_digests(triples);
    // Must hold before the loop, which uses the same index for the digests and for rows.
    ASSERT_EQ(expected.size(), std::size(rows));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        unsigned char digest[16];
        logon_digest(client, server, StrUni(rows[i].password), digest);
        EXPECT_EQ(hex_of(digest, 16), expected[i]) << rows[i].utf8;
    }
}

// Four messages in fixed order: the request, the core's challenge with its nonce, the response
// with the client's nonce and digest, and the acknowledgement. The wrong password still gives a
// well-formed digest of 16 bytes, so the refusal comes from the comparison and not from a
// malformed message.
TEST(ServerCoreLogon, ChallengeLogonAcceptsTheRightDigestOnly)
{
    struct Row {
        const char* what;
        const char16_t* account_password;
        const char* typed_password;
        bool accepted;
    } rows[] = {
        {"right password", u"Secret", "Secret", true},
        {"wrong password", u"Secret", "secret", false},
    };
    for (const Row& row : rows) {
        ServerCore core(with_account(u"Admin", row.account_password));
        Recorder link;
        Message request(4, MessageType::challenge_request);
        request.add_uint4(77);
        request.add_wstr(u"Admin");
        request.add_wstr(u"tests");
        deliver(core, link, request);
        ASSERT_EQ(link.sent.size(), 1u) << row.what;
        ASSERT_EQ(link.sent[0].type, MessageType::challenge) << row.what;
        // {uint4 session 4, 4 nonce bytes, empty byte string}
        ASSERT_EQ(link.sent[0].body.size(), 2u * (4 + 4 + 4)) << row.what;
        EXPECT_EQ(link.sent[0].body.substr(0, 8), "00000004") << row.what;
        EXPECT_EQ(link.sent[0].body.substr(16), "00000000") << row.what;
        // The nonce is bytes 4 to 7 of the challenge, hex digits 8 to 15. It is known only now, so
        // the digest cannot be worked out before the challenge has arrived.
        std::string server_nonce = link.sent[0].body.substr(8, 8);
        std::vector<std::string> digests = python_digests({{"0a0b0c0d", server_nonce, row.typed_password}});
        ASSERT_EQ(digests.size(), 1u) << row.what;
        const std::string& digest = digests[0];

        Message response(4, MessageType::challenge_response);
        response.add_uint4(4);
        response.add_wstr(u"Admin");
        // These four bytes must equal the client nonce 0a0b0c0d hashed above, or even the right
        // password would be refused.
        for (uint1 b : {0x0a, 0x0b, 0x0c, 0x0d})
            response.add_byte(b);
        // The digest travels as a byte string, its length of 16 ahead of the bytes.
        response.add_uint4(16);
        std::string digest_bytes = bytes_from_hex(digest);
        response.add_bytes(digest_bytes.data(), uint4(digest_bytes.size()));
        deliver(core, link, response);
        ASSERT_EQ(link.sent.size(), 2u) << row.what;
        EXPECT_EQ(link.sent[1].type, MessageType::challenge_ack) << row.what;
        // 0x4d is 77, the transaction number of the request. The response does not carry it, so
        // the core has to keep it between the two messages.
        EXPECT_EQ(link.sent[1].body, std::string("0000004d") + (row.accepted ? "01" : "00")) << row.what;
        EXPECT_EQ(core.is_logged_on(link, 4), row.accepted) << row.what;
    }
}

// This core has no accounts, so a plain log-on would be let in; a response that no challenge came
// before must still leave the session logged off.
TEST(ServerCoreLogon, ResponseWithoutChallengeIsRejected)
{
    ServerCore core;
    Recorder link;
    Message response(2, MessageType::challenge_response);
    response.add_uint4(2);
    deliver(core, link, response);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].type, MessageType::rejected);
    EXPECT_FALSE(core.is_logged_on(link, 2));
}

// Session 5 is attached through session 1, which has logged on, and counts as logged on without a
// log-on of its own. A command reaches its handler with the session it was sent on, so one handler
// serves both.
TEST(ServerCoreCommands, AttachedSessionsAndRegisteredCommands)
{
    ServerCore core;
    std::vector<std::string> handled;
    // Notes which session and value arrived, then answers with the value plus one: 0x10 on session
    // 5 is noted as 5:16 and answered with 0x11.
    core.add_command(3000, [&](ServerCore&, Link& link, ServerCore::Session& session, Message& message) {
        uint4 value = 0;
        message.read_uint4(value);
        handled.push_back(std::to_string(session.number) + ":" + std::to_string(value));
        Message answer(session.number, 3001);
        answer.add_uint4(value + 1);
        link.send(answer);
    });
    Recorder link;
    deliver(core, link, old_logon(1, 1, u"user", u""));
    deliver(core, link, make(1, MessageType::attach_session, "00000005"));
    deliver(core, link, make(5, 3000, "00000010"));
    deliver(core, link, make(1, 3000, "00000020"));
    // No handler is registered for 3999, so it is rejected with reason 1, while the next message
    // names a session that is not open and gets reason 3 although its command is registered.
    deliver(core, link, make(5, 3999));
    deliver(core, link, make(6, 3000, "00000030"));
    EXPECT_EQ(handled, (std::vector<std::string>{"5:16", "1:32"}));
    EXPECT_EQ(core.sessions_of(link), (std::vector<uint4>{1, 5}));
    EXPECT_TRUE(core.is_logged_on(link, 5));
    std::vector<std::string> answers;
    // Eight hex digits are the first number of a body: the transaction, the answer value or the
    // reason. Cutting there leaves out what the rejections echo.
    for (const Sent& sent : link.sent)
        answers.push_back(std::to_string(sent.session) + " " + std::to_string(sent.type) + " " +
                          sent.body.substr(0, 8));
    EXPECT_EQ(answers, (std::vector<std::string>{"1 125 00000001", "5 3001 00000011", "1 3001 00000021",
                                                 "5 4 00000001", "6 4 00000003"}));
}

// A large message is echoed only in part: its header and the bytes after it
// up to the cap, with the length of what is echoed.
TEST(ServerCoreLimits, RejectionsEchoAtMostTheirCap)
{
    // The sizes are an empty body, one that fills the cap exactly together with its header, one a
    // byte longer, and one of 1 MiB.
    const uint4 cap = ServerCore::max_rejection_echo;
    for (uint4 body : {uint4(0), cap - Message::header_size, cap - Message::header_size + 1, uint4(1) << 20}) {
        SCOPED_TRACE(body);
        ServerCore core;
        Recorder link;
        deliver(core, link, make(3, 2000));
        link.sent.clear();
        // Two hex digits make one byte, hence twice as many characters as the body has bytes.
        deliver(core, link, make(9, 7, std::string(std::size_t(body) * 2, '5')));
        ASSERT_EQ(link.sent.size(), 1u);
        const uint4 echoed = std::min(body + Message::header_size, cap);
        Message answer = link.last();
        uint4 reason = 0, length = 0;
        ASSERT_TRUE(answer.read_uint4(reason) && answer.read_uint4(length));
        EXPECT_EQ(reason, RejectReason::unknown_session);
        EXPECT_EQ(length, echoed);
        // What is left after the reason and the length must be as long as the length says, so a
        // reader can trust that field when the echo was cut.
        EXPECT_EQ(answer.whats_left(), echoed);
        EXPECT_EQ(link.sent[0].body.substr(16, 16), "0000000900000007") << "the header comes first";
    }
}

// One link holds a bounded number of sessions; 127 beyond it closes the new
// session for want of resources, and the link goes on.
TEST(ServerCoreLimits, SessionsPerLinkAreCapped)
{
    ServerCore core;
    Recorder link;
    deliver(core, link, old_logon(1, 1, u"user", u""));
    // Session 1 counts towards the cap, so the last round of this loop is the first attachment too
    // many. The number is built from its two low bytes, high byte first, and so must stay below
    // 65536.
    for (uint4 n = 2; n <= ServerCore::max_sessions_per_link + 1; ++n)
        deliver(core, link, make(1, MessageType::attach_session, hex_of(std::string{char(0), char(0), char(n >> 8), char(n)})));
    EXPECT_EQ(core.sessions_of(link).size(), ServerCore::max_sessions_per_link);
    // One message is the log-on acknowledgement and the other refuses the last attachment;
    // attachments that succeed are not answered.
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1].session, ServerCore::max_sessions_per_link + 1);
    EXPECT_EQ(link.sent[1].type, MessageType::session_closed_reason);
    EXPECT_EQ(link.sent[1].body, "00000002");
    // A closed session makes room for another.
    deliver(core, link, make(2, MessageType::session_closed));
    // The place freed by session 2 is taken under another number, 0x1000, so the cap counts open
    // sessions and not numbers used.
    deliver(core, link, make(1, MessageType::attach_session, "00001000"));
    EXPECT_TRUE(core.is_logged_on(link, 0x1000));
    EXPECT_EQ(link.sent.size(), 2u);
}
