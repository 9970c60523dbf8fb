// The log-on bytes the client sends, read field by field by a Python server
// written apart from the client, which checks the challenge digest with
// hashlib.
#include "veyra/client_base.h"

#include "testsupport/hex.h"
#include "transport/socket_connection.h"
#include "foundation/tests/support/gui_loop.h"
#include "veyra/tests/support/recording_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tev::Testing::hex_of;
using Veyra::Testing::RecordingClient;

namespace {

class LogonBytes : public Tev::Testing::GuiLoop {
protected:
    // The peer's report of a log-on by a client with these settings; the
    // client's events go into `heard`.
    std::string log_on(const std::vector<std::string>& peer_args, const char16_t* name, const char16_t* password,
                       bool allow_plain, const std::string& report, std::vector<std::string>& heard)
    {
        start_peer("logon_peer.py", peer_args);
        std::string port = await_peer("port ");
        EXPECT_FALSE(port.empty());
        Tev::SharedPtr<Tev::Messaging::Router> router(new Tev::Messaging::Router(
            new Tev::Win32::SocketConnection("127.0.0.1", uint2(std::stoul(port.substr(5))))));
        RecordingClient client;
        client.set_logon_name(name);
        client.set_logon_password(password);
        client.set_application_name(u"tests");
        client.set_allow_plain_logon(allow_plain);
        client.start(router);
        std::string line = await_peer(report);
        pump_until([&] { return !client.events.empty(); });
        heard = client.events;
        return line;
    }
};

std::string hex_or_dash(const std::string& utf8)
{
    return utf8.empty() ? "-" : hex_of(utf8);
}

} // namespace

TEST_F(LogonBytes, ChallengeDigestOverBothNoncesAndThePassword)
{
    const std::string app = hex_of(std::string("tests"));
    struct Row {
        const char* what;
        const char16_t* password;
        std::string peer_password;   // UTF-8
        std::string challenge_session;
        std::string report;
        const char* heard;
    } rows[] = {
        {"an empty password: the two nonces alone", u"", "", "", "response 1 1 " + hex_of(std::string("Admin")) + " ok 16",
         "ready"},
        {"a plain password", u"Secret", "Secret", "", "response 1 1 " + hex_of(std::string("Admin")) + " ok 16",
         "ready"},
        {"units beyond ASCII, high byte first", u"p\u00e4ss\u20ac", "p\xc3\xa4ss\xe2\x82\xac", "",
         "response 1 1 " + hex_of(std::string("Admin")) + " ok 16", "ready"},
        {"a surrogate pair", u"\U0001F600x", "\xf0\x9f\x98\x80x", "",
         "response 1 1 " + hex_of(std::string("Admin")) + " ok 16", "ready"},
        {"the response goes to the session the challenge names", u"Secret", "Secret", "7",
         "response 7 7 " + hex_of(std::string("Admin")) + " ok 16", "ready"},
        {"a wrong password", u"Secret", "Other", "", "response 1 1 " + hex_of(std::string("Admin")) + " bad 16",
         "failure 1"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args{"1.3.13.1", hex_of(row.peer_password)};
        if (!row.challenge_session.empty())
            args.push_back(row.challenge_session);
        std::vector<std::string> heard;
        std::string report = log_on(args, u"Admin", row.password, false, "response ", heard);
        EXPECT_EQ(report, row.report) << row.what;
        EXPECT_EQ(peer->find("request "), "request 1 1 " + hex_of(std::string("Admin")) + " " + app) << row.what;
        EXPECT_EQ(heard, std::vector<std::string>{row.heard}) << row.what;
        EXPECT_TRUE(peer->find("plain ").empty()) << row.what << ": the password never goes in clear";
    }
}

TEST_F(LogonBytes, PlainLogonFieldsWhenAllowed)
{
    struct Row {
        const char* what;
        const char16_t* name;
        const char16_t* password;
        std::string report;
    } rows[] = {
        {"name, password and application", u"Admin", u"S\u00e9cret",
         "plain 1 1 " + hex_of(std::string("Admin")) + " " + hex_or_dash("S\xc3\xa9" "cret") + " " +
             hex_of(std::string("tests"))},
        {"an empty name and password are still sent", u"", u"", "plain 1 1 - - " + hex_of(std::string("tests"))},
    };
    for (const Row& row : rows) {
        std::vector<std::string> heard;
        std::string peer_password = StrUni(row.password).to_utf8().to_string();
        std::string report = log_on({"1.3.13", hex_of(peer_password)}, row.name, row.password, true, "plain ", heard);
        EXPECT_EQ(report, row.report) << row.what;
        EXPECT_EQ(heard, std::vector<std::string>{"ready"}) << row.what;
    }
}
