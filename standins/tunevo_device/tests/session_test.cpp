// Sessions against the device stand-in, over TCP and over a pty through the
// serial session driver, with the timers on a virtual clock.
#include "standins/tunevo_device/tests/support/device_standin.h"
#include "standins/tunevo_device/tests/support/socket_session_driver.h"

#include "foundation/checksums.h"
#include "foundation/exceptions.h"
#include "testsupport/hex.h"
#include "tunevo/protocol/control_tran.h"
#include "tunevo/protocol/session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;
using Tunevo::Message;
using Tunevo::Session;

namespace {

SharedPtr<Message> get_settings()
{
    SharedPtr<Message> m(new Message(Message::type_get_settings, 0));
    m->add_uint2(basic_security_code);
    return m;
}

SharedPtr<Message> control(uint1 action, uint2 security_code = basic_security_code)
{
    return Tunevo::make_control_message(security_code, action);
}

// The message part (no nullifier) of what a client got back as its request.
std::string sent_part(const std::string& request) { return request.substr(0, request.size() - 2); }

// Requests of the log that carry a transaction number.
std::vector<DeviceLogEntry> with_tran(const std::vector<DeviceLogEntry>& entries, uint1 tran)
{
    std::vector<DeviceLogEntry> out;
    for (const auto& e : entries)
        if (e.tran_no() == tran)
            out.push_back(e);
    return out;
}

class Terminal : public Tunevo::SessionHelpers::TerminalBase {
public:
    void on_terminal_data(const void* bytes, uint4 length) override
    {
        data.append(static_cast<const char*>(bytes), length);
    }
    void on_session_failure() override { ++failures; }
    std::string data;
    int failures = 0;
};

const auto both_links = ::testing::Values(DeviceLink::tcp, DeviceLink::pty);
auto link_param_name = [](const ::testing::TestParamInfo<DeviceLink>& info) { return link_name(info.param); };

using SessionOnLink = DeviceLinkTest;

// A session whose first exchange (a get-settings) is over: idle, the
// exchange open.
SharedPtr<Session> open_exchange(DeviceFixture& fixture, RecordingClient& client, int4 session_start_retries)
{
    auto session = fixture.make_session(session_start_retries);
    session->add_transaction(&client, get_settings(), 3, 3000);
    EXPECT_TRUE(fixture.pump_until([&] { return client.results.size() == 1; }));
    EXPECT_EQ(client.results.size() == 1 ? client.results[0].failure : -1, 0);
    return session;
}
INSTANTIATE_TEST_SUITE_P(Links, SessionOnLink, both_links, link_param_name);

// -- start and matching -----------------------------------------------------

TEST_P(SessionOnLink, TheFirstRequestFollowsTheSessionStartAndCarries129)
{
    auto session = make_session();
    RecordingClient client;
    auto first = get_settings();
    auto second = control(Tunevo::control_keep_open);
    session->add_transaction(&client, first, 3, 3000);
    session->add_transaction(&client, second, 3, 3000);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 2; }));
    ASSERT_TRUE(await_requests(3));

    // The session start goes out with number 0 and security basic_security_code 0 before
    // the requests queued while the link came up.
    auto rx = requests();
    ASSERT_EQ(rx.size(), 3u);
    EXPECT_EQ(hex_of(rx[0].bytes), "f21300000004");
    EXPECT_EQ(hex_of(rx[1].bytes), "f20f8110e1");
    EXPECT_EQ(hex_of(rx[2].bytes), "f21382" "10e104");

    // Each client gets its request back, nullifier in place, and its answer.
    ASSERT_EQ(client.results[0].failure, 0);
    EXPECT_EQ(hex_of(sent_part(client.results[0].request)), "f20f8110e1");
    EXPECT_EQ(calc_sig_for(client.results[0].request.data(), uint4(client.results[0].request.size())), 0);
    EXPECT_EQ(hex_of(client.results[0].response.substr(0, 9)), "f28f81010fa1030201");
    EXPECT_EQ(hex_of(client.results[1].response), "f2938205");
    // Outcome 5 keeps the exchange open.
    EXPECT_TRUE(session->keep_alive_armed());
}

TEST_F(DeviceFixture, NumbersRun129To255Then1AndACallersNumberStays)
{
    start_device(DeviceLink::tcp);
    auto session = make_session(0);
    RecordingClient client;
    for (int i = 0; i < 130; ++i)
        session->add_transaction(&client, control(Tunevo::control_keep_open), 0, 3000, i == 5 ? 77 : 0);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 130; }));
    ASSERT_TRUE(await_requests(130));
    auto rx = requests();
    ASSERT_EQ(rx.size(), 130u);
    std::vector<int> numbers;
    for (const auto& e : rx)
        numbers.push_back(e.tran_no());
    EXPECT_EQ(numbers[0], 129);
    EXPECT_EQ(numbers[4], 133);
    EXPECT_EQ(numbers[5], 77) << "the caller's number";
    EXPECT_EQ(numbers[6], 134) << "a caller's number does not move the count";
    EXPECT_EQ(numbers[127], 255);
    EXPECT_EQ(numbers[128], 1) << "0 is skipped";
    EXPECT_EQ(numbers[129], 2);
    for (const auto& r : client.results)
        EXPECT_EQ(r.failure, 0);
}

TEST_P(SessionOnLink, ANeverAnsweredRequestIsSentMaxRetriesPlusOneTimesThenFails)
{
    auto session = make_session(0);
    ASSERT_TRUE(command("fault silent type=get-settings count=all"));
    RecordingClient client;
    client.clock = clock;
    uint4 first_send = clock->now();
    session->add_transaction(&client, get_settings(), 3, 3000);
    ASSERT_TRUE(await_requests(1));
    for (std::size_t sends = 2; sends <= 4; ++sends) {
        advance(2999);
        EXPECT_EQ(requests().size(), sends - 1) << "resent early";
        advance(1);
        ASSERT_TRUE(await_requests(sends));
    }
    advance(2999);
    EXPECT_TRUE(client.results.empty());
    advance(1);
    ASSERT_TRUE(pump_until([&] { return !client.results.empty(); }));
    EXPECT_EQ(client.results[0].failure, Tunevo::TransactionClient::failure_no_response);
    EXPECT_EQ(client.times[0] - first_send, 12000u);
    // Every send was the same request.
    auto rx = requests();
    ASSERT_EQ(rx.size(), 4u);
    for (const auto& e : rx)
        EXPECT_EQ(e.bytes, rx[0].bytes);
    // The queue is empty again: the keep-alive is armed.
    EXPECT_TRUE(session->keep_alive_armed());
    // A check that nothing more is sent: the stand-in is given time to hear it.
    pump_for(50);
    ASSERT_TRUE(sync_log());
    EXPECT_EQ(requests().size(), 4u);
}

TEST_F(DeviceFixture, AnAnswerThatDoesNotMatchIsDroppedAndTheHeadWaitsForItsOwn)
{
    start_device(DeviceLink::tcp);
    const char* faults[] = {"wrong-tran", "wrong-type", "bad-signature", "bad-quote"};
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        auto session = make_session(0);
        std::size_t before = requests().size();
        ASSERT_TRUE(command(std::string("fault ") + fault));
        RecordingClient client;
        session->add_transaction(&client, control(Tunevo::control_keep_open), 3, 3000);
        ASSERT_TRUE(await_requests(before + 1));
        // A check that the spoilt answer ends nothing: the stand-in's answer,
        // from outside the loop, is given time.
        pump_for(100);
        EXPECT_TRUE(client.results.empty()) << "the spoilt answer was taken";
        advance(3000);
        ASSERT_TRUE(pump_until([&] { return !client.results.empty(); }));
        EXPECT_EQ(client.results[0].failure, 0);
        ASSERT_TRUE(await_requests(before + 2));
        // A check that nothing more is sent: the stand-in is given time to hear it.
        pump_for(20);
        EXPECT_EQ(requests().size(), before + 2) << "one resend";
        session->suspend();
        session = SharedPtr<Session>();
    }
}

// A line that echoes gives every request back before any answer: the echo
// is passed over, so a device that is not there is no response, and one
// that is answers as usual, with or without the response bit.
TEST_F(DeviceFixture, AnEchoedRequestIsNoAnswerToIt)
{
    start_device(DeviceLink::pty);
    ASSERT_TRUE(command("echo on"));
    auto session = make_session(0);

    ASSERT_TRUE(command("fault silent count=all"));
    RecordingClient client;
    session->add_transaction(&client, get_settings(), 1, 3000);
    ASSERT_TRUE(await_requests(1));
    ASSERT_TRUE(await_log("out", 1));
    // A check that the echo ends nothing: the stand-in's echo, from outside
    // the loop, is given time.
    pump_for(100);
    EXPECT_TRUE(client.results.empty()) << "the echo was taken for the answer";
    advance(3000);
    ASSERT_TRUE(await_requests(2));
    advance(3000);
    ASSERT_TRUE(pump_until([&] { return !client.results.empty(); }));
    EXPECT_EQ(client.results[0].failure, Tunevo::TransactionClient::failure_no_response);

    // The device's answer behind the echo completes the request.
    ASSERT_TRUE(command("faults clear"));
    session->add_transaction(&client, get_settings(), 1, 3000);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 2; }));
    EXPECT_EQ(client.results[1].failure, 0);
    EXPECT_EQ(uint1(client.results[1].response[1]), 0x8F);

    // An answer without the response bit still counts, when it is no echo.
    ASSERT_TRUE(command("fault silent"));
    session->add_transaction(&client, get_settings(), 1, 3000);
    ASSERT_TRUE(await_requests(4));
    uint1 tran = requests().back().tran_no();
    ASSERT_TRUE(command("frame f20f" + hex_of(std::string(1, char(tran))) + "00"));
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 3; }));
    EXPECT_EQ(client.results[2].failure, 0);
    EXPECT_EQ(hex_of(client.results[2].response), "f20f" + hex_of(std::string(1, char(tran))) + "00");
}

TEST_P(SessionOnLink, NoiseSplitsAndCopiesAroundAnAnswerLoseNothing)
{
    const char* faults[] = {"garbage", "oversize", "one-byte", "chunks", "double"};
    auto session = make_session(0);
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        std::size_t before = requests().size();
        ASSERT_TRUE(command(std::string("fault ") + fault));
        RecordingClient client;
        session->add_transaction(&client, control(Tunevo::control_keep_open), 3, 3000);
        session->add_transaction(&client, get_settings(), 3, 3000);
        ASSERT_TRUE(pump_until([&] { return client.results.size() == 2; }));
        ASSERT_TRUE(await_requests(before + 2));
        // A check that nothing is resent: the stand-in is given time to hear it.
        pump_for(20);
        EXPECT_EQ(requests().size(), before + 2) << "nothing was resent";
        ASSERT_EQ(client.results[0].failure, 0);
        ASSERT_EQ(client.results[1].failure, 0);
        EXPECT_EQ(uint1(client.results[0].response[1]), 0x93);
        // A second copy of the first answer did not pass for the second's.
        EXPECT_EQ(uint1(client.results[1].response[1]), 0x8F);
        EXPECT_EQ(client.results[1].response[2], client.results[1].request[2]);
    }
}

TEST_F(DeviceFixture, ALateAnswerCompletesTheResentRequestAndTheSecondAnswerIsDropped)
{
    start_device(DeviceLink::tcp);
    auto session = make_session(0);
    ASSERT_TRUE(command("fault late ms=400"));
    RecordingClient client;
    session->add_transaction(&client, control(Tunevo::control_keep_open), 3, 3000);
    ASSERT_TRUE(await_requests(1));
    advance(3000);
    ASSERT_TRUE(await_requests(2));
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 1; }));
    // The next request waits while the late copy of the first answer comes.
    session->add_transaction(&client, get_settings(), 3, 3000);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 2; }));
    ASSERT_TRUE(await_log("tx", 3));
    // A check that the late copy ends nothing: it comes from outside the
    // loop, so some time goes by.
    pump_for(50);
    ASSERT_EQ(client.results.size(), 2u);
    EXPECT_EQ(uint1(client.results[1].response[1]), 0x8F);
    ASSERT_TRUE(sync_log());
    EXPECT_EQ(requests().size(), 3u);
}

TEST_P(SessionOnLink, AMessageNobodyAskedForCompletesAWaitingTransactionElseIsDropped)
{
    // The device sends a message of its own (a ready message) in the same
    // write as an answer.
    auto session = make_session(0);
    ASSERT_TRUE(command("fault ready type=control count=2"));
    RecordingClient client;

    // A transaction without a request, queued behind the request, takes it.
    session->add_transaction(&client, control(Tunevo::control_keep_open), 3, 3000);
    session->add_transaction(&client, SharedPtr<Message>(), 0, 3000);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 2; }));
    EXPECT_EQ(client.results[0].failure, 0);
    EXPECT_EQ(hex_of(client.results[1].response), "f29500");
    EXPECT_EQ(client.results[1].failure, 0);

    // With nothing queued behind the answer it is dropped: a waiting
    // transaction queued afterwards runs out.
    session->add_transaction(&client, control(Tunevo::control_keep_open), 3, 3000);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 3; }));
    ASSERT_TRUE(await_log("tx", 4));
    // The late answer, from outside the loop, is given time to come and be
    // dropped.
    pump_for(50);
    session->add_transaction(&client, SharedPtr<Message>(), 0, 3000);
    // A check that the empty transaction is not answered: some time goes by.
    pump_for(50);
    EXPECT_EQ(client.results.size(), 3u) << "the dropped message was kept";
    advance(3000);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 4; }));
    EXPECT_EQ(client.results[3].failure, Tunevo::TransactionClient::failure_no_response);
}

// -- the control outcome and the keep-alive ----------------------------------

TEST_F(DeviceFixture, OnlyControlOutcomes5And6KeepTheExchangeOpen)
{
    start_device(DeviceLink::tcp);
    struct Case {
        const char* forced;   // outcome command, or none
        bool control;
        bool keep_alive;
    } cases[] = {
        {nullptr, false, true},                  // any other answer keeps it open
        {"outcome control * 5", true, true},
        {"outcome control * 6", true, true},
        {"outcome control * 1", true, false},
        {"outcome control * 3", true, false},
        {"outcome control * 10", true, false},
        {"outcome control * none", true, false},   // no outcome at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.forced ? c.forced : "get settings");
        ASSERT_TRUE(command("outcome clear"));
        if (c.forced) {
            ASSERT_TRUE(command(c.forced));
        }
        auto session = make_session(0);
        RecordingClient client;
        session->add_transaction(&client, c.control ? control(Tunevo::control_commit) : get_settings(), 3, 3000);
        ASSERT_TRUE(pump_until([&] { return client.results.size() == 1; }));
        EXPECT_EQ(session->keep_alive_armed(), c.keep_alive);
        session->suspend();
    }
}

TEST_P(SessionOnLink, TheKeepAliveGoesEvery15SecondsWhileTheDeviceKeepsTheExchangeOpen)
{
    RecordingClient client;
    auto session = open_exchange(*this, client, 0);
    ASSERT_TRUE(session->keep_alive_armed());
    // The stand-in's log comes through a pipe and can trail the answer.
    ASSERT_TRUE(await_requests(1));
    settle();
    advance(14999);
    EXPECT_EQ(requests().size(), 1u);
    advance(1);
    ASSERT_TRUE(await_requests(2));
    // A control with security basic_security_code 0, action 4, under the next number.
    EXPECT_EQ(hex_of(requests()[1].bytes), "f21382000004");
    ASSERT_TRUE(pump_until([&] { return session->keep_alive_armed(); }));
    advance(15000);
    ASSERT_TRUE(await_requests(3));
    EXPECT_EQ(requests()[2].tran_no(), 131);

    // A keep-alive answered with another outcome leaves the session quiet.
    ASSERT_TRUE(command("outcome control 4 1"));
    ASSERT_TRUE(pump_until([&] { return session->keep_alive_armed(); }));
    advance(15000);
    ASSERT_TRUE(await_requests(4));
    ASSERT_TRUE(pump_until([&] { return session->queued_count() == 0; })) << "the answer was taken";
    EXPECT_FALSE(session->keep_alive_armed());
    advance(60000);
    ASSERT_TRUE(sync_log());
    EXPECT_EQ(requests().size(), 4u);
    EXPECT_TRUE(client.results.size() == 1) << "the session's own controls tell nobody";
}

TEST_F(DeviceFixture, AKeepAliveWithoutAnAnswerIsResentAndThenArmedAgain)
{
    start_device(DeviceLink::tcp);
    RecordingClient client;
    auto session = open_exchange(*this, client, 0);
    ASSERT_TRUE(command("fault silent type=control count=all"));
    settle();
    advance(15000);
    ASSERT_TRUE(await_requests(2));
    for (std::size_t sends = 3; sends <= 5; ++sends) {
        advance(1000);
        ASSERT_TRUE(await_requests(sends));
    }
    EXPECT_EQ(with_tran(requests(), 130).size(), 4u) << "3 resends of 1000 ms";
    advance(1000);
    EXPECT_TRUE(session->keep_alive_armed());
    advance(15000);
    ASSERT_TRUE(await_requests(6));
    EXPECT_EQ(requests()[5].tran_no(), 131);
}

TEST_F(DeviceFixture, ANewRequestDisarmsTheKeepAlive)
{
    start_device(DeviceLink::tcp);
    RecordingClient client;
    auto session = open_exchange(*this, client, 0);
    advance(10000);
    ASSERT_TRUE(command("fault silent"));
    session->add_transaction(&client, get_settings(), 0, 20000);
    ASSERT_TRUE(await_requests(2));
    EXPECT_FALSE(session->keep_alive_armed());
    advance(19999);
    EXPECT_EQ(requests().size(), 2u) << "no keep-alive while a request waits";
}

// -- the stand-in started without commands -------------------------------------

// A script or a desktop launcher starts the stand-in on an input it cannot
// wait on (/dev/null, a file): it takes no commands then and still answers.
class StandinWithoutCommands : public DeviceFixture,
                               public ::testing::WithParamInterface<std::tuple<DeviceLink, std::string>> {};

TEST_P(StandinWithoutCommands, AnswersOnItsLink)
{
    const auto& [device_link, input] = GetParam();
    start_device(device_link, "basic.json", input == "null" ? "/dev/null" : device_model_path("basic.json"));
    auto session = make_session();
    RecordingClient client;
    session->add_transaction(&client, get_settings(), 3, 3000);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 1; }));
    EXPECT_EQ(client.results[0].failure, 0);
    EXPECT_EQ(hex_of(client.results[0].response.substr(0, 3)), "f28f81");
}

INSTANTIATE_TEST_SUITE_P(Inputs, StandinWithoutCommands,
                         ::testing::Combine(both_links, ::testing::Values(std::string("null"), std::string("file"))),
                         [](const auto& info) {
                             return link_name(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });

// -- the session start --------------------------------------------------------

TEST_F(DeviceFixture, TheSessionStartIsResentUntilAnsweredOrSpent)
{
    start_device(DeviceLink::tcp);
    struct Case {
        int4 retries, timeout;
        uint4 sends;       // of the session-start control, unanswered
        uint4 interval;
    } cases[] = {{2, 100, 3, 100}, {-1, -1, 376, 40}, {0, -1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.retries) + " retries of " + std::to_string(c.timeout));
        ASSERT_TRUE(command("faults clear"));
        ASSERT_TRUE(command("fault silent tran=0 count=all"));
        std::size_t before = requests().size();
        auto session = make_session(c.retries, c.timeout);
        RecordingClient client;
        session->add_transaction(&client, get_settings(), 3, 3000);
        for (uint4 sends = 1; sends <= c.sends; ++sends) {
            ASSERT_TRUE(await_requests(before + sends)) << sends;
            if (sends < c.sends) {
                advance(c.interval - 1);
                ASSERT_EQ(requests().size(), before + sends) << "resent early";
                advance(1);
            }
        }
        if (c.sends > 0)
            advance(c.interval);
        // The request follows once the session start is spent; nobody
        // hears of the start.
        ASSERT_TRUE(pump_until([&] { return client.results.size() == 1; }));
        EXPECT_EQ(client.results[0].failure, 0);
        ASSERT_TRUE(await_requests(before + c.sends + 1));
        auto rx = requests();
        rx.erase(rx.begin(), rx.begin() + long(before));
        ASSERT_EQ(rx.size(), c.sends + 1);
        for (uint4 i = 0; i < c.sends; ++i)
            EXPECT_EQ(hex_of(rx[i].bytes), "f21300000004");
        EXPECT_EQ(rx.back().type(), Message::type_get_settings);
        session->suspend();
    }
}

TEST_F(DeviceFixture, AnAnsweredSessionStartLetsTheRequestsFollowAtOnce)
{
    start_device(DeviceLink::tcp);
    ASSERT_TRUE(command("fault silent tran=0 count=2"));
    auto session = make_session();
    RecordingClient client;
    session->add_transaction(&client, get_settings(), 3, 3000);
    ASSERT_TRUE(await_requests(1));
    advance(40);
    ASSERT_TRUE(await_requests(2));
    advance(40);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 1; }));
    ASSERT_TRUE(await_requests(4));
    auto rx = requests();
    ASSERT_EQ(rx.size(), 4u);
    EXPECT_EQ(rx[2].tran_no(), 0);
    EXPECT_EQ(rx[3].tran_no(), 129);
}

// -- suspension ----------------------------------------------------------------

TEST_P(SessionOnLink, ASuspendedSessionComesBackWithoutTheSessionStart)
{
    RecordingClient client;
    auto session = open_exchange(*this, client, -1);
    ASSERT_TRUE(session->keep_alive_armed());
    session->suspend();
    EXPECT_FALSE(session->keep_alive_armed());
    EXPECT_TRUE(session->is_suspended());
    if (GetParam() == DeviceLink::tcp) {
        ASSERT_TRUE(pump_until([&] { return !peer->find("conn closed").empty(); })) << "the link was let go";
    }

    session->add_transaction(&client, get_settings(), 3, 3000);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 2; }));
    EXPECT_EQ(client.results[1].failure, 0);
    ASSERT_TRUE(await_requests(3));
    auto rx = requests();
    ASSERT_EQ(rx.size(), 3u);
    EXPECT_EQ(rx[0].tran_no(), 0) << "the first start";
    EXPECT_EQ(rx[2].tran_no(), 130) << "no session start after a suspension";
    EXPECT_FALSE(session->is_suspended());
}

TEST_F(DeviceFixture, SuspendingWithRequestsQueuedThrowsAndChangesNothing)
{
    start_device(DeviceLink::tcp);
    auto session = make_session(0);
    ASSERT_TRUE(command("fault silent"));
    RecordingClient client;
    session->add_transaction(&client, get_settings(), 3, 3000);
    ASSERT_TRUE(await_requests(1));
    try {
        session->suspend();
        ADD_FAILURE() << "no exception";
    } catch (const MsgExcept& e) {
        EXPECT_STREQ(e.what(), "Tunevo Session cannot be suspended with pending transactions");
    }
    EXPECT_FALSE(session->is_suspended());
    advance(3000);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 1; }));
    EXPECT_EQ(client.results[0].failure, 0) << "the request went on";
}

// -- terminal pass-through -------------------------------------------------------

TEST_P(SessionOnLink, TerminalBytesPassBothWaysAfterTheCancelOfAnOpenExchange)
{
    RecordingClient client;
    auto session = open_exchange(*this, client, 0);
    ASSERT_TRUE(session->keep_alive_armed());

    Terminal terminal;
    session->send_terminal_data(&terminal, "hello\r", 6);
    // The cancel goes first, then the keyboard bytes.
    ASSERT_TRUE(await_requests(2));
    EXPECT_EQ(hex_of(requests()[1].bytes), "f21382000002");
    ASSERT_TRUE(pump_until([&] {
        std::string all;
        for (const auto& e : log("in"))
            all += e.bytes;
        return all.find("hello\r") != std::string::npos;
    }));
    // The device's bytes reach the terminal, framed answers included.
    ASSERT_TRUE(command("send 3e2070726f6d7074"));
    ASSERT_TRUE(pump_until([&] { return terminal.data.find("> prompt") != std::string::npos; }));
    EXPECT_NE(terminal.data.find("\xF2\x93\x82"), std::string::npos) << "the cancel's answer went by the terminal too";
    EXPECT_FALSE(session->keep_alive_armed()) << "the cancel's outcome 1 leaves the session quiet";

    // While requests are queued the terminal is refused.
    ASSERT_TRUE(command("fault silent"));
    std::size_t in_before = log("in").size();
    session->add_transaction(&client, get_settings(), 3, 3000);
    try {
        session->send_terminal_data(&terminal, "x", 1);
        ADD_FAILURE() << "no exception";
    } catch (const MsgExcept& e) {
        EXPECT_STREQ(e.what(), "Cannot do terminal data while transactions are active");
    }
    ASSERT_TRUE(await_requests(3));
    pump_for(50);
    std::string after;
    auto in = log("in");
    for (std::size_t i = in_before; i < in.size(); ++i)
        after += in[i].bytes;
    SharedPtr<Message> request(new Message(requests()[2].bytes.data(), uint4(requests()[2].bytes.size()), true));
    request->append_nullifier();
    StrBin frame;
    Tunevo::encode_frame(frame, request->get_storage(), request->length());
    EXPECT_EQ(hex_of(after), hex_of(frame.data(), frame.length())) << "only the request went out";
}

TEST_P(SessionOnLink, TerminalBytesWaitForTheLinkAndGoBeforeTheSessionStart)
{
    auto session = make_session();
    Terminal terminal;
    session->send_terminal_data(&terminal, "AT\r", 3);
    ASSERT_TRUE(await_requests(1));
    auto in = log("in");
    std::string all;
    for (const auto& e : in)
        all += e.bytes;
    EXPECT_EQ(all.substr(0, 3), "AT\r");
    EXPECT_EQ(requests()[0].tran_no(), 0) << "the session start follows the held bytes";
}

TEST_F(DeviceFixture, ATerminalThatHasGoneIsForgotten)
{
    start_device(DeviceLink::tcp);
    auto session = make_session(0);
    auto terminal = std::make_unique<Terminal>();
    // Kept past its life on purpose, out of the compiler's sight.
    Terminal* volatile stale = terminal.get();
    session->send_terminal_data(terminal.get(), "x", 1);
    ASSERT_TRUE(await_log("in", 1));
    terminal.reset();
    RecordingClient client;
    session->add_transaction(&client, get_settings(), 3, 3000);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 1; }));
    EXPECT_EQ(client.results[0].failure, 0);
    // A terminal that is not live is not registered at all.
    session->send_terminal_data(stale, "y", 1);
    // A check that nothing is sent for the stale terminal: the stand-in is
    // given time to hear it.
    pump_for(50);
    EXPECT_EQ(log("in").size(), 2u);
}

// -- link failure ------------------------------------------------------------------

TEST_P(SessionOnLink, ALinkFailureFailsEveryQueuedRequestInOrder)
{
    auto session = make_session(0);
    RecordingClient a, b, c;
    std::vector<char> order;
    a.then = [&] { order.push_back('a'); };
    b.then = [&] { order.push_back('b'); };
    c.then = [&] { order.push_back('c'); };
    session->add_transaction(&a, get_settings(), 3, 3000);
    ASSERT_TRUE(pump_until([&] { return a.results.size() == 1; }));
    Terminal terminal;
    order.clear();
    ASSERT_TRUE(command("fault hangup"));
    session->add_transaction(&a, get_settings(), 3, 3000);
    session->add_transaction(&b, control(Tunevo::control_keep_open), 3, 3000);
    session->add_transaction(&c, get_settings(), 3, 3000);
    ASSERT_TRUE(pump_until([&] { return order.size() == 3; }));
    EXPECT_EQ(std::string(order.begin(), order.end()), "abc");
    EXPECT_EQ(a.results[1].failure, Tunevo::TransactionClient::failure_link);
    EXPECT_EQ(b.results[0].failure, Tunevo::TransactionClient::failure_link);
    EXPECT_EQ(c.results[0].failure, Tunevo::TransactionClient::failure_link);
    EXPECT_EQ(session->queued_count(), 0u);
    EXPECT_FALSE(session->keep_alive_armed()) << "quiet after a failure";
    settle();
    advance(60000);
    ASSERT_TRUE(sync_log());
    EXPECT_EQ(requests().size(), 2u) << "nothing more was sent";
}

TEST_F(DeviceFixture, AfterALinkFailureTheNextRequestStartsTheLinkAgain)
{
    start_device(DeviceLink::tcp);
    auto driver = make_driver();
    auto* socket_driver = dynamic_cast<SocketSessionDriver*>(driver.get());
    SharedPtr<Session> session(new Session(driver, timer, 0, -1));
    Terminal terminal;
    session->send_terminal_data(&terminal, "z", 1);
    ASSERT_TRUE(await_log("in", 1));
    ASSERT_TRUE(command("hangup"));
    ASSERT_TRUE(pump_until([&] { return terminal.failures == 1; }));

    RecordingClient client;
    session->add_transaction(&client, get_settings(), 3, 3000);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 1; }));
    EXPECT_EQ(client.results[0].failure, 0);
    EXPECT_EQ(socket_driver->starts, 2);
    EXPECT_EQ(terminal.data, "") << "the terminal was forgotten at the failure";
}

TEST_F(DeviceFixture, ALinkThatCannotComeUpFailsTheRequest)
{
    start_device(DeviceLink::tcp);
    SharedPtr<Tunevo::SessionDriverBase> driver(new SocketSessionDriver("127.0.0.1", 1));
    SharedPtr<Session> session(new Session(driver, timer));
    RecordingClient client;
    session->add_transaction(&client, get_settings(), 3, 3000);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 1; }));
    EXPECT_EQ(client.results[0].failure, Tunevo::TransactionClient::failure_link);
}

// -- clients and the session's life --------------------------------------------------

TEST_F(DeviceFixture, AClientThatHasGoneHearsNothingAndTheNextRequestStillGoes)
{
    start_device(DeviceLink::tcp);
    auto session = make_session(0);
    auto gone = std::make_unique<RecordingClient>();
    RecordingClient stays;
    session->add_transaction(gone.get(), get_settings(), 3, 3000);
    session->add_transaction(&stays, get_settings(), 3, 3000);
    gone.reset();
    ASSERT_TRUE(pump_until([&] { return stays.results.size() == 1; }));
    EXPECT_TRUE(await_requests(2));
}

TEST_F(DeviceFixture, AClientMayDestroyTheSessionFromItsCallback)
{
    start_device(DeviceLink::tcp);
    auto session = make_session(0);
    RecordingClient first, second;
    first.then = [&] { session = SharedPtr<Session>(); };
    session->add_transaction(&first, get_settings(), 3, 3000);
    session->add_transaction(&second, get_settings(), 3, 3000);
    ASSERT_TRUE(pump_until([&] { return first.results.size() == 1; }));
    // A check that the second client hears nothing: what it would hear comes
    // from outside the loop, so some time goes by.
    pump_for(100);
    EXPECT_TRUE(second.results.empty()) << "the session's events went with it";
}

TEST_F(DeviceFixture, ANullDriverIsRefused)
{
    try {
        Session session(SharedPtr<Tunevo::SessionDriverBase>(), timer);
        ADD_FAILURE() << "no exception";
    } catch (const SharedPtrException<Tunevo::SessionDriverBase>& e) {
        EXPECT_NE(std::string(e.what()).find("Tev::Tunevo::SessionDriverBase"), std::string::npos) << e.what();
    }
}

// -- a message queued again --------------------------------------------------------

TEST_F(DeviceFixture, AMessageQueuedAgainCarriesOneNullifier)
{
    start_device(DeviceLink::tcp);
    auto session = make_session(0);
    RecordingClient client;
    auto message = control(Tunevo::control_keep_open);
    session->add_transaction(&client, message, 3, 3000);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 1; }));
    session->add_transaction(&client, message, 3, 3000);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 2; }));
    EXPECT_EQ(client.results[1].failure, 0);
    ASSERT_TRUE(await_requests(2));
    auto rx = requests();
    ASSERT_EQ(rx.size(), 2u);
    EXPECT_EQ(hex_of(rx[0].bytes), "f2138110e104");
    EXPECT_EQ(hex_of(rx[1].bytes), "f2138210e104") << "the body did not grow by the old pair";
    EXPECT_EQ(message->length(), 8u);
    EXPECT_EQ(calc_sig_for(message->get_storage(), message->length()), 0);
}

} // namespace
