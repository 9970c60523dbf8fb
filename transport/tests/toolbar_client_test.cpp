#include "transport/toolbar_client.h"

#include "foundation/tests/support/gui_loop.h"
#include "transport/socket_connection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Tev;
using Tev::ForwardedToolbarMessage::ForwardedMessage;
using Tev::ForwardedToolbarMessage::TivaqConnectMessage;
using Tev::ForwardedToolbarMessage::VantrelFileOpenMessage;

namespace {

// A main frame as the toolbar sees it: it notes every call.
struct Frame : ToolbarCommunicatorClient {
    std::vector<std::string> calls;
    bool done = true;             // what the window and close requests answer
    bool report_refusal = true;
    std::vector<std::unique_ptr<ForwardedMessage>> forwarded;
    std::function<void()> on_close_hook;

    void on_started(ToolbarCommunicator* c) override
    {
        calls.push_back("started " + std::to_string(c->get_server_port()) + " " +
                        std::to_string(c->is_mode_two_or_three()) + " " + std::to_string(c->is_mode_one_or_two()));
    }
    bool on_hide(ToolbarCommunicator*) override { return note("hide"); }
    bool on_show(ToolbarCommunicator*) override { return note("show"); }
    bool on_restore(ToolbarCommunicator*) override { return note("restore"); }
    bool on_close(ToolbarCommunicator*) override
    {
        note("close");
        if (on_close_hook)
            on_close_hook();
        return done;
    }
    bool report_close_refusal(ToolbarCommunicator* c) override
    {
        calls.push_back("report refusal");
        return report_refusal && ToolbarCommunicatorClient::report_close_refusal(c);
    }
    void on_accepted(ToolbarCommunicator*, const StrAsc& text) override { calls.push_back("accepted " + text.to_string()); }
    void on_forwarded_message(ToolbarCommunicator*, std::unique_ptr<ForwardedMessage> message) override
    {
        calls.push_back("forwarded " + std::to_string(message->get_kind()));
        forwarded.push_back(std::move(message));
    }
    void on_failure(ToolbarCommunicator*, uint4 reason) override { calls.push_back("failure " + std::to_string(reason)); }

    bool note(const char* what)
    {
        calls.push_back(what);
        return done;
    }
    bool saw(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    bool saw_prefix(const std::string& prefix) const
    {
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
};

class Toolbar : public Testing::GuiLoop {
protected:
    void SetUp() override
    {
        // The stand-in is shared with the programs' tests.
        start_program({Testing::python_program(), "-u", TEV_SOURCE_DIR "/standins/toolbar/toolbar_standin.py"});
        std::string line = await_peer("port ");
        ASSERT_FALSE(line.empty());
        port = uint2(std::stoul(line.substr(5)));
    }

    // Runs a stand-in command and waits until it is carried out.
    void command(const std::string& line)
    {
        std::size_t before = peer->line_count();
        peer->send(line);
        ASSERT_FALSE(await_peer("ok", before).empty()) << line;
    }

    // Joins the toolbar and waits for the registration's outcome.
    void join(ToolbarCommunicator& communicator, Frame& frame, const char* name = "Tunevo")
    {
        router = join_toolbar(communicator, &frame, name, port);
        ASSERT_TRUE(pump_until([&] { return frame.saw_prefix("started") || frame.saw_prefix("failure"); }));
    }

    // Pumps until the stand-in reports the line after the first `skip` lines.
    std::string expect_peer(const std::string& prefix, std::size_t skip)
    {
        return await_peer(prefix, skip);
    }

    // Where the stand-in's first line with the prefix stands; npos when none.
    std::size_t line_index(const std::string& prefix, std::size_t skip)
    {
        std::vector<std::string> lines = peer->lines();
        for (std::size_t i = skip; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0)
                return i;
        return std::string::npos;
    }

    uint2 port = 0;
    SharedPtr<Messaging::Router> router;
};

} // namespace

TEST_F(Toolbar, RegistrationTakesTheServerSettings)
{
    struct Row {
        const char* answer;
        std::vector<std::string> calls;
        uint4 state;
    } rows[] = {
        {"answer accept Hello", {"accepted Hello", "started 6789 1 1"}, ToolbarCommunicator::state_registered},
        {"answer accept Hi 5000 1", {"accepted Hi", "started 5000 0 1"}, ToolbarCommunicator::state_registered},
        {"answer accept Hi 5000 2", {"accepted Hi", "started 5000 1 1"}, ToolbarCommunicator::state_registered},
        {"answer accept Hi 70001 3", {"accepted Hi", "started 4465 1 0"}, ToolbarCommunicator::state_registered},
        {"answer accept Hi 6000 0", {"accepted Hi", "started 6000 0 0"}, ToolbarCommunicator::state_registered},
        {"answer refuse", {"failure 2"}, ToolbarCommunicator::state_registering},
    };
    for (const Row& row : rows) {
        command(row.answer);
        std::size_t before = peer->line_count();
        Frame frame;
        ToolbarCommunicator communicator;
        join(communicator, frame);
        EXPECT_EQ(frame.calls, row.calls) << row.answer;
        EXPECT_EQ(communicator.get_state(), row.state) << row.answer;
        EXPECT_EQ(expect_peer("register", before), "register Tunevo") << row.answer;
        communicator.stop();
        EXPECT_EQ(communicator.get_state(), ToolbarCommunicator::state_idle);
        EXPECT_FALSE(expect_peer("session-closed", before).empty()) << row.answer << ": stop closes the session";
        router = SharedPtr<Messaging::Router>();
    }
}

TEST_F(Toolbar, WindowRequestsAreAnswered)
{
    struct Row {
        uint4 action;
        bool done;
        const char* call;    // null: none
        const char* reply;
    } rows[] = {
        {0, true, "hide", "window-reply 255"},
        {1, true, "restore", "window-reply 255"},
        {2, true, "show", "window-reply 255"},
        {2, false, "show", "window-reply 0"},
        {7, true, nullptr, "window-reply 0"},
    };
    Frame frame;
    ToolbarCommunicator communicator;
    join(communicator, frame);
    for (const Row& row : rows) {
        frame.calls.clear();
        frame.done = row.done;
        std::size_t before = peer->line_count();
        command("window " + std::to_string(row.action));
        EXPECT_EQ(expect_peer("window-reply", before), row.reply) << row.action;
        std::vector<std::string> expected;
        if (row.call)
            expected.push_back(row.call);
        EXPECT_EQ(frame.calls, expected) << row.action;
    }
}

TEST_F(Toolbar, CloseRequestsAreAcknowledgedThenAnswered)
{
    struct Row {
        const char* what;
        bool closes;
        bool report_refusal;
        const char* answer;   // null: none
    } rows[] = {
        {"the program closes", true, true, "close-answer 0"},
        {"the program refuses and says so", false, true, "close-answer 1"},
        {"the program refuses silently", false, false, nullptr},
    };
    Frame frame;
    ToolbarCommunicator communicator;
    join(communicator, frame);
    for (const Row& row : rows) {
        frame.done = row.closes;
        frame.report_refusal = row.report_refusal;
        std::size_t before = peer->line_count();
        command("close");
        ASSERT_FALSE(expect_peer("close-received", before).empty()) << row.what;
        // A window request behind it shows what else the close brought.
        command("window 9");
        ASSERT_FALSE(expect_peer("window-reply", before).empty()) << row.what;
        std::string answer = peer->find("close-answer", before);
        EXPECT_EQ(answer, row.answer ? row.answer : "") << row.what;
        if (row.answer) {
            EXPECT_LT(line_index("close-received", before), line_index("close-answer", before)) << "1521 first";
        }
    }
}

TEST_F(Toolbar, ForwardedRequestsReachTheClient)
{
    Frame frame;
    ToolbarCommunicator communicator;
    join(communicator, frame);
    std::size_t before = peer->line_count();
    command("forward 11 3 42 station-7");
    EXPECT_EQ(expect_peer("forward-received", before), "forward-received 11");
    before = peer->line_count();
    command("forward 12 4 /data/table.dat");
    EXPECT_EQ(expect_peer("forward-received", before), "forward-received 12");
    before = peer->line_count();
    command("forward 13 5");
    command("window 9");
    ASSERT_FALSE(expect_peer("window-reply", before).empty());
    EXPECT_EQ(peer->find("forward-received", before), "") << "kind 5 is not answered";

    ASSERT_EQ(frame.forwarded.size(), 2u);
    auto* connect = dynamic_cast<TivaqConnectMessage*>(frame.forwarded[0].get());
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(connect->get_value(), 42u);
    EXPECT_EQ(connect->get_text().to_string(), "station-7");
    auto* open = dynamic_cast<VantrelFileOpenMessage*>(frame.forwarded[1].get());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->get_text().to_string(), "/data/table.dat");
}

TEST_F(Toolbar, EndedSessionsAreReported)
{
    struct Row {
        const char* what;
        const char* toolbar_does;
    } rows[] = {
        {"the toolbar ends the session", "end-session"},
        {"the toolbar drops the connection", "disconnect"},
    };
    for (const Row& row : rows) {
        Frame frame;
        ToolbarCommunicator communicator;
        join(communicator, frame);
        frame.calls.clear();
        command(row.toolbar_does);
        EXPECT_TRUE(pump_until([&] { return !frame.calls.empty(); })) << row.what;
        EXPECT_EQ(frame.calls, std::vector<std::string>{"failure 1"}) << row.what;
        EXPECT_EQ(communicator.get_state(), ToolbarCommunicator::state_idle) << row.what;
        EXPECT_EQ(communicator.get_session_no(), 0u) << row.what;
        router = SharedPtr<Messaging::Router>();
    }
}

TEST_F(Toolbar, AMessageForAGoneClientClosesTheSession)
{
    auto frame = std::make_unique<Frame>();
    ToolbarCommunicator communicator;
    join(communicator, *frame);
    frame.reset();
    std::size_t before = peer->line_count();
    command("window 0");
    EXPECT_FALSE(expect_peer("session-closed", before).empty());
    EXPECT_EQ(peer->find("window-reply", before), "");
    EXPECT_EQ(communicator.get_state(), ToolbarCommunicator::state_idle);
}

TEST_F(Toolbar, ACommunicatorDestroyedWhileClosingSendsNothingMore)
{
    auto frame = std::make_unique<Frame>();
    auto communicator = std::make_unique<ToolbarCommunicator>();
    join(*communicator, *frame);
    frame->on_close_hook = [&] { communicator.reset(); };
    std::size_t before = peer->line_count();
    command("close");
    EXPECT_FALSE(expect_peer("session-closed", before).empty()) << "the destructor stops it";
    EXPECT_EQ(peer->find("close-answer", before), "");
}

TEST_F(Toolbar, MisuseIsRefused)
{
    Frame frame;
    ToolbarCommunicator communicator;
    SharedPtr<Messaging::Router> empty;
    EXPECT_THROW(communicator.start(&frame, empty), SharedPtrException<Messaging::Router>);
    communicator.stop();

    try {
        communicator.start(nullptr, empty);
        ADD_FAILURE() << "no client";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "ToolbarCommunicatorClient::Invalid client pointer");
    }

    join(communicator, frame);
    EXPECT_THROW(communicator.start(&frame, router), exc_invalid_state);
    try {
        communicator.set_application_name("Other");
        ADD_FAILURE() << "set while registered";
    } catch (const exc_invalid_state& e) {
        EXPECT_STREQ(e.what(), "ToolbarCommunicatorClient::Invalid state for attempted operation");
    }
    communicator.stop();
    EXPECT_NO_THROW(communicator.set_application_name("Other"));
}

TEST_F(Toolbar, ForwardRequestsNeedTheRegistrationAndCountUp)
{
    Frame frame;
    ToolbarCommunicator communicator;
    VantrelFileOpenMessage open("/data/plan.zip");
    TivaqConnectMessage connect(42, "station-7");
    EXPECT_THROW(communicator.check_registered(), exc_invalid_state);
    try {
        communicator.forward_message("Vantrel", open);
        ADD_FAILURE() << "idle";
    } catch (const exc_invalid_state& e) {
        EXPECT_STREQ(e.what(), "ToolbarCommunicatorClient::Invalid state for attempted operation");
    }

    // Registering: the launcher has not answered yet.
    command("answer refuse");
    std::size_t before = peer->line_count();
    router = join_toolbar(communicator, &frame, "Plotwise", port);
    EXPECT_THROW(communicator.forward_message("Vantrel", open), exc_invalid_state);
    EXPECT_THROW(communicator.check_registered(), exc_invalid_state);
    ASSERT_TRUE(pump_until([&] { return frame.saw_prefix("failure"); }));
    EXPECT_THROW(communicator.forward_message("Vantrel", open), exc_invalid_state) << "refused";
    communicator.stop();
    router = SharedPtr<Messaging::Router>();

    command("answer accept Hello");
    frame.calls.clear();
    join(communicator, frame, "Plotwise");
    EXPECT_NO_THROW(communicator.check_registered());
    communicator.forward_message("Vantrel", open);
    communicator.forward_message("Tivaq", connect);
    communicator.forward_message("", open);
    ASSERT_FALSE(await_peer("forward-request - 3", before).empty());
    std::vector<std::string> requests;
    for (const std::string& line : peer->lines())
        if (line.rfind("forward-request", 0) == 0)
            requests.push_back(line);
    EXPECT_EQ(requests, (std::vector<std::string>{"forward-request Vantrel 1 4 /data/plan.zip",
                                                  "forward-request Tivaq 2 3 42 station-7",
                                                  "forward-request - 3 4 /data/plan.zip"}))
        << "nothing was sent before the registration";
}

TEST_F(Toolbar, APendingCloseIsConfirmedOnce)
{
    Frame frame;
    ToolbarCommunicator communicator;
    EXPECT_NO_THROW(communicator.confirm_close()) << "nothing pending: nothing happens";
    join(communicator, frame);
    frame.done = false;
    frame.report_refusal = false;
    std::size_t before = peer->line_count();
    command("close");
    ASSERT_FALSE(expect_peer("close-received", before).empty());
    ASSERT_TRUE(pump_until([&] { return communicator.is_close_pending(); }));
    EXPECT_EQ(peer->find("close-answer", before), "") << "the client leaves the answer pending";

    communicator.confirm_close();
    EXPECT_EQ(expect_peer("close-answer", before), "close-answer 0");
    EXPECT_FALSE(communicator.is_close_pending());
    communicator.confirm_close();
    command("window 9");
    ASSERT_FALSE(expect_peer("window-reply", before).empty());
    std::size_t answers = 0;
    for (const std::string& line : peer->lines())
        answers += line.rfind("close-answer", 0) == 0;
    EXPECT_EQ(answers, 1u) << "a second confirmation sends nothing";

    // The session ends between the request and the confirmation.
    frame.calls.clear();
    before = peer->line_count();
    command("close");
    ASSERT_TRUE(pump_until([&] { return communicator.is_close_pending(); }));
    command("end-session");
    ASSERT_TRUE(pump_until([&] { return frame.saw("failure 1"); }));
    EXPECT_FALSE(communicator.is_close_pending());
    EXPECT_NO_THROW(communicator.confirm_close());
    command("window 9");
    EXPECT_EQ(peer->find("close-answer", before), "");
}

TEST(ToolbarPort, TextIsReadAsTheToolbarWritesIt)
{
    struct Row {
        const char* text;
        bool found;
        uint2 port;
    } rows[] = {
        {"6790", true, 6790},
        {"  6790", true, 6790},
        {"+6790", true, 6790},
        {"6790abc", true, 6790},
        {"65535", true, 65535},
        {"1", true, 1},
        // Outside 1 to 65535 there is no toolbar: cutting to 16 bits would dial another port.
        {"70000", false, 0},
        {"65537", false, 0},
        {"-1", false, 0},
        {"-6790", false, 0},
        {"99999999999999999999", false, 0},
        {"0", false, 0},
        {"65536", false, 0},
        {"", false, 0},
        {"port", false, 0},
        {"0x10", false, 0},
        {nullptr, false, 0},
    };
    for (const Row& row : rows) {
        uint2 port = 0;
        EXPECT_EQ(parse_toolbar_port(row.text, port), row.found) << (row.text ? row.text : "(none)");
        if (row.found) {
            EXPECT_EQ(port, row.port) << row.text;
        }
    }
}
