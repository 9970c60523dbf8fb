// The client base against the stand-in server, over TCP and in process.
#include "veyra/client_base.h"

#include "transport/messaging_router.h"
#include "veyra/tests/support/recording_client.h"
#include "veyra/tests/support/server_fronts.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using Veyra::ClientBase;
using Veyra::Testing::RecordingClient;
using Veyra::Testing::ServerSetup;
using Veyra::Testing::ServerTest;

namespace {

using Veyra::Testing::wide_hex;

ServerSetup admin_server(const char* version = "1.3.14.2")
{
    ServerSetup setup;
    setup.interface_version = version;
    setup.accounts = {"Admin:Secret"};
    return setup;
}

void configure(ClientBase& client, const char16_t* password = u"Secret", bool allow_plain = false)
{
    client.set_logon_name(u"Admin");
    client.set_logon_password(password);
    client.set_application_name(u"tests");
    client.set_allow_plain_logon(allow_plain);
}

std::string text_of(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing)";
}

class ClientLogon : public ServerTest {
protected:
    // A client of the account logged on through a new router.
    std::unique_ptr<RecordingClient> logged_on(Tev::SharedPtr<Tev::Messaging::Router>& router)
    {
        auto client = std::make_unique<RecordingClient>();
        configure(*client);
        router = new_router();
        client->start(router);
        EXPECT_TRUE(await_events(client->events, 1));
        EXPECT_EQ(client->events, std::vector<std::string>{"ready"});
        return client;
    }

    // Starts the client on a new server that leaves its challenge request
    // unanswered; returns once the server has it.
    Tev::SharedPtr<Tev::Messaging::Router> start_stalled(RecordingClient& client)
    {
        start_server(admin_server());
        script({"fault 927 drop"});
        auto router = new_router();
        configure(client);
        client.start(router);
        EXPECT_FALSE(await_log("in 1 927 ").empty());
        return router;
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, ClientLogon, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(ClientLogon, FormsOnBothSidesOfTheVersionGate)
{
    struct Row {
        const char* what;
        const char* version;
        bool allow_plain;
        const char16_t* password;
        std::string heard;
        const char* logon_type;   // the log-on command the server saw, or none
    } rows[] = {
        {"the first challenge version", "1.3.13.1", false, u"Secret", "ready", "927"},
        {"a later version", "1.3.14.2", false, u"Secret", "ready", "927"},
        {"challenge, wrong password", "1.3.13.1", false, u"secret", "failure 1", "927"},
        {"older server, plain allowed", "1.3.13", true, u"Secret", "ready", "124"},
        {"older server, plain allowed, wrong password", "1.3.13", true, u"Wrong", "failure 1", "124"},
        {"no version counts as older", "", true, u"Secret", "ready", "124"},
        {"older server, plain not allowed", "1.3.13", false, u"Secret", "failure 5", nullptr},
        {"a garbled version counts as older", ".1.3.14", false, u"Secret", "failure 5", nullptr},
    };
    for (const Row& row : rows) {
        start_server(admin_server(row.version));
        auto router = new_router();
        RecordingClient client;
        configure(client, row.password, row.allow_plain);
        client.start(router);
        EXPECT_EQ(client.get_state(), ClientBase::state_logging_on) << row.what;
        ASSERT_TRUE(await_events(client.events, 1)) << row.what;
        EXPECT_EQ(client.events, std::vector<std::string>{row.heard}) << row.what;
        EXPECT_EQ(client.get_server_name().to_utf8().to_string(), "harvex-standin") << row.what;
        std::string version = row.version[0] == '.' ? "" : row.version;
        EXPECT_EQ(client.get_server_interface_version().to_str().to_string(), version) << row.what;
        bool ready = row.heard == "ready";
        EXPECT_EQ(client.get_state(), ready ? ClientBase::state_ready : ClientBase::state_standby) << row.what;
        if (row.logon_type) {
            EXPECT_FALSE(await_log(std::string("in 1 ") + row.logon_type + " ").empty()) << row.what;
        }
        if (!ready) {
            EXPECT_FALSE(await_log("in 1 2 ").empty()) << row.what << ": a refused client closes its session";
            EXPECT_EQ(client.get_session_no(), 0u) << row.what;
        }
        std::size_t forms = log_lines("in 1 927 ").size() + log_lines("in 1 124 ").size();
        EXPECT_EQ(forms, row.logon_type ? 1u : 0u) << row.what << ": one log-on form, or none";
    }
}

TEST_P(ClientLogon, RefusedPlainLogonSaysWhy)
{
    std::ostringstream text;
    ClientBase::format_failure(text, ClientBase::failure_plain_logon_refused);
    EXPECT_NE(text.str().find("clear text"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("allow_plain_logon"), std::string::npos) << text.str();
}

TEST_P(ClientLogon, SharedLogonNeedsNoSecondExchange)
{
    start_server(admin_server());
    Tev::SharedPtr<Tev::Messaging::Router> router;
    auto first = logged_on(router);
    RecordingClient second;
    second.start(first.get());
    EXPECT_EQ(second.events, std::vector<std::string>{"ready"}) << "ready at once";
    EXPECT_EQ(second.get_session_no(), 2u);
    EXPECT_EQ(second.get_router().get(), router.get());
    EXPECT_EQ(second.get_server_name().to_utf8().to_string(), "harvex-standin");
    EXPECT_EQ(await_log("in 1 127 "), "in 1 127 00000002");

    // The server takes the new session as logged on: a command on it is
    // unsupported, not refused for want of access.
    script({"send 2 4 00000001"});
    ASSERT_TRUE(await_events(second.events, 2));
    EXPECT_EQ(second.events[1], "failure 3");
    EXPECT_EQ(log_lines("in 2 927").size() + log_lines("in 2 124").size(), 0u);

    second.finish();
    EXPECT_FALSE(await_log("in 2 2 ").empty()) << "finish closes only its own session";
    EXPECT_EQ(router->session_count(), 1u);
    EXPECT_EQ(first->get_state(), ClientBase::state_ready);
}

TEST_P(ClientLogon, StartIsRefusedOutsideItsState)
{
    start_server(admin_server());
    Tev::SharedPtr<Tev::Messaging::Router> router;
    auto ready = logged_on(router);

    RecordingClient pending;
    configure(pending);
    auto other_router = new_router();
    pending.start(other_router);

    struct Row {
        const char* what;
        std::function<void()> call;
        std::string thrown;
    } rows[] = {
        {"an empty router", [&] { RecordingClient c; c.start(Tev::SharedPtr<Tev::Messaging::Router>()); },
         "Invalid router"},
        {"a router in use", [&] { RecordingClient c; c.start(router); }, "Invalid router"},
        {"a router without connection",
         [&] { RecordingClient c; c.start(Tev::SharedPtr<Tev::Messaging::Router>(new Tev::Messaging::Router)); },
         "Invalid router"},
        {"no other client", [&] { RecordingClient c; c.start(static_cast<ClientBase*>(nullptr)); },
         "Invalid other_client parameter"},
        {"another client still logging on", [&] { RecordingClient c; c.start(&pending); },
         "Invalid other_client parameter"},
        {"another client that is gone",
         [&] {
             auto gone = std::make_unique<RecordingClient>();
             ClientBase* address = gone.get();
             gone.reset();
             RecordingClient c;
             c.start(address);
         },
         "Invalid other_client parameter"},
        {"starting again", [&] { ready->start(router); }, "Invalid state for attempted operation"},
        {"a name while logging on", [&] { pending.set_logon_name(u"x"); }, "Invalid state for attempted operation"},
        {"a password when ready", [&] { ready->set_logon_password(u"x"); },
         "Invalid state for attempted operation"},
        {"an application when ready", [&] { ready->set_application_name(u"x"); },
         "Invalid state for attempted operation"},
        {"plain log-on when ready", [&] { ready->set_allow_plain_logon(true); },
         "Invalid state for attempted operation"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(text_of(row.call), row.thrown) << row.what;
    EXPECT_EQ(router->session_count(), 1u) << "nothing was opened on the router in use";
    EXPECT_FALSE(ready->cancel());
}

TEST_P(ClientLogon, ServerPushesReachTheClient)
{
    start_server(admin_server());
    Tev::SharedPtr<Tev::Messaging::Router> router;
    auto client = logged_on(router);
    struct Row {
        std::string push;
        std::string heard;   // empty: nothing
    } rows[] = {
        {"send 1 4 00000001000000080000000100000007", "failure 3"},
        {"send 1 4 00000004", "failure 4"},
        {"send 1 4 00000009", "failure 0"},
        {"send 1 969", "snapshot"},
        {"send 1 189 0000002a", ""},
        {"send 1 189 00", ""},
        {"send 1 6 " + wide_hex(u"other") + wide_hex(u"1.0"), ""},
        {"send 1 125 0000000100", ""},
        {"send 1 930 0000000100", ""},
        {"send 1 4242 00", ""},
    };
    for (const Row& row : rows) {
        client->events.clear();
        script({row.push});
        // A stub query behind the push shows when the push has been handled.
        std::size_t before = log().size();
        Tev::Messaging::Message query(1, 5);
        router->send_message(query);
        ASSERT_FALSE(await_log("out 1 6 ", before).empty()) << row.push;
        pump_until([&] { return !client->events.empty(); }, row.heard.empty() ? 200 : 30000);
        EXPECT_EQ(client->events, row.heard.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.heard})
            << row.push;
        EXPECT_EQ(client->get_state(), ClientBase::state_ready) << row.push;
    }
    EXPECT_EQ(client->get_server_value(), 42u) << "189 is kept; a short one is not read";
    EXPECT_EQ(client->get_server_name().to_utf8().to_string(), "harvex-standin") << "6 is only read while logging on";
}

TEST_P(ClientLogon, ChallengeIsAnsweredOnlyDuringLogonAndOnce)
{
    start_server(admin_server());
    std::string challenge = "send 1 928 00000001aabbccdd00000000";

    {
        // A challenge to a ready client gets no response.
        Tev::SharedPtr<Tev::Messaging::Router> router;
        auto ready = logged_on(router);
        ASSERT_FALSE(await_log("in 1 929 ").empty());
        script({challenge});
        nothing_more();
        EXPECT_EQ(log_lines("in 1 929 ").size(), 1u);
    }
    {
        // While logging on, only the first of two challenges is answered.
        RecordingClient client;
        auto router = start_stalled(client);
        script({challenge, challenge});
        ASSERT_FALSE(await_log("in 1 929 ").empty());
        nothing_more();
        EXPECT_EQ(log_lines("in 1 929 ").size(), 1u);
    }
    // A client logging on in clear answers none.
    start_server(admin_server("1.3.13"));
    script({"fault 124 drop"});
    auto third_router = new_router();
    RecordingClient plain;
    configure(plain, u"Secret", true);
    plain.start(third_router);
    ASSERT_FALSE(await_log("in 1 124 ").empty());
    script({challenge});
    nothing_more();
    EXPECT_TRUE(log_lines("in 1 929 ").empty());
}

TEST_P(ClientLogon, UnreadableAnswersEndTheLogon)
{
    struct Row {
        const char* what;
        const char* version;
        std::string fault;
        std::string heard;
    } rows[] = {
        {"challenge without fields", "1.3.14.2", "fault 927 truncate 0", "failure 1"},
        {"challenge cut in the nonce", "1.3.14.2", "fault 927 truncate 6", "failure 1"},
        {"challenge without its byte string", "1.3.14.2", "fault 927 truncate 8", "failure 1"},
        {"challenge answer cut", "1.3.14.2", "fault 929 truncate 4", "failure 1"},
        {"challenge answer empty", "1.3.14.2", "fault 929 truncate 0", "failure 1"},
        {"plain answer cut", "1.3.13", "fault 124 truncate 4", "failure 1"},
        {"server identification cut", "1.3.14.2", "fault 5 truncate 6", "failure 0"},
        {"log-on refused outright", "1.3.14.2", "fault 929 outcome 0", "failure 1"},
        {"the answer's transaction number is not checked", "1.3.14.2", "fault 929 transaction", "ready"},
    };
    for (const Row& row : rows) {
        start_server(admin_server(row.version));
        script({row.fault});
        auto router = new_router();
        RecordingClient client;
        configure(client, u"Secret", true);
        client.start(router);
        ASSERT_TRUE(await_events(client.events, 1)) << row.what;
        EXPECT_EQ(client.events, std::vector<std::string>{row.heard}) << row.what;
        if (row.heard != "ready") {
            EXPECT_EQ(client.get_state(), ClientBase::state_standby) << row.what;
            EXPECT_FALSE(await_log("in 1 2 ").empty()) << row.what << ": the session is closed";
        }
        nothing_more();
        EXPECT_EQ(client.events.size(), 1u) << row.what;
    }
}

TEST_P(ClientLogon, LostSessions)
{
    // Closed by the server while logging on: failure 2, standby, and the
    // client can start again.
    start_server(admin_server());
    script({"fault 927 close 3"});
    auto router = new_router();
    RecordingClient client;
    configure(client);
    client.start(router);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"failure 2"});
    EXPECT_EQ(client.get_state(), ClientBase::state_standby);
    script({"fault 927 none"});
    client.finish();
    client.start(router);
    ASSERT_TRUE(await_events(client.events, 2));
    EXPECT_EQ(client.events[1], "ready");

    // Closed when ready: the session failure, the state kept for finish.
    script({"close 2 3"});
    ASSERT_TRUE(await_events(client.events, 3));
    EXPECT_EQ(client.events[2], "failure 2");
    EXPECT_EQ(client.get_session_no(), 0u);
    EXPECT_EQ(client.get_state(), ClientBase::state_ready);
    client.finish();
    EXPECT_EQ(client.get_state(), ClientBase::state_standby);
}

TEST_P(ClientLogon, LostConnectionWhileLoggingOn)
{
    RecordingClient client;
    auto router = start_stalled(client);
    cut(*router);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"failure 2"});
    EXPECT_EQ(client.get_state(), ClientBase::state_standby);
}

TEST_P(ClientLogon, AClientGoneBeforeItsAnswerHearsNothing)
{
    struct Row {
        const char* what;
        const char* awaited;   // the server has seen this when the client goes
    } rows[] = {{"before the server's identification", "in 1 5 "}, {"before the log-on answer", "in 1 929 "}};
    for (const Row& row : rows) {
        start_server(admin_server());
        script({"fault 5 delay 300", "fault 929 delay 300"});
        auto router = new_router();
        auto client = std::make_unique<RecordingClient>();
        configure(*client);
        client->start(router);
        std::size_t before = log().size();
        ASSERT_FALSE(await_log(row.awaited).empty()) << row.what;
        const std::vector<std::string>& heard = client->events;
        EXPECT_TRUE(heard.empty()) << row.what;
        client.reset();
        ASSERT_FALSE(await_log("in 1 2 ", before).empty()) << row.what << ": the session was closed";
        pump_for(600);   // the held answer arrives for a session that is gone
        EXPECT_EQ(router->session_count(), 0u) << row.what;
    }
}
