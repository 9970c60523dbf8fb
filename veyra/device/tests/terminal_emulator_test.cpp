// The terminal emulator against the stand-in server, over TCP and in
// process: the link opened with and without a rate, bytes both ways through
// an echo and through a real pty, the server's refusals and notices,
// answers cut short, and a client gone before its blocks arrive.
#include "veyra/device/terminal_emulator.h"

#include "testsupport/pty.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Veyra::Device;
using Veyra::Testing::Heard;
using Veyra::Testing::str_hex;
using Veyra::Testing::u4_hex;

namespace {

class TerminalClient : public TerminalEmulatorClient, public Heard {
public:
    void on_started(TerminalEmulator*) override { add("started"); }
    void on_received(TerminalEmulator*, bool flag, const StrBin& bytes) override
    {
        add(std::string(flag ? "data " : "end ") + std::string(reinterpret_cast<const char*>(bytes.data()), bytes.length()));
    }
    void on_failure(TerminalEmulator* emulator, uint4 failure) override
    {
        state_at_failure = emulator->get_transaction_state();
        this->failure(failure);
    }
    uint4 state_at_failure = 99;
};

class Terminal : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    std::vector<std::string> server_objects() const override { return {"device logger", "terminal logger echo"}; }

    // Starts the emulator and waits for its first report; the log lines
    // before it started.
    std::size_t open(TerminalEmulator& emulator, TerminalClient& client, uint4 baud_rate = 0)
    {
        emulator.set_device_name(u"logger");
        emulator.set_baud_rate(baud_rate);
        std::size_t before = log().size();
        emulator.start(&client, &owner);
        EXPECT_TRUE(await_events(client.events, 1));
        return before;
    }
    // Pushes a message on the emulator's device session.
    void push(TerminalEmulator& emulator, uint4 type, const std::string& hex)
    {
        script({"send " + std::to_string(emulator.get_device_session_no()) + " " + std::to_string(type) + " " +
                hex});
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, Terminal, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(Terminal, RelaysBytesThroughAnEcho)
{
    TerminalClient client;
    TerminalEmulator emulator;
    emulator.set_device_name(u"logger");
    std::size_t before = log().size();
    emulator.start(&client, &owner);
    EXPECT_THROW(emulator.send_bytes(StrBin("early", 5)), Veyra::ClientBase::exc_invalid_state)
        << "nothing goes before the link is open";
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"started"});
    EXPECT_EQ(await_bodies("in", 268, before), std::vector<std::string>{u4_hex(1)}) << "no rate when it is 0";
    EXPECT_EQ(emulator.get_transaction_state(), 2u);
    EXPECT_THROW(emulator.set_baud_rate(9600), Veyra::ClientBase::exc_invalid_state);

    emulator.send_bytes(StrBin("first", 5));
    emulator.send_bytes(StrBin("", 0));
    emulator.send_bytes("\0\xbd\xff", 3);
    ASSERT_TRUE(await_events(client.events, 4));
    EXPECT_EQ(client.events,
              (std::vector<std::string>{"started", "data first", "data ", std::string("data \0\xbd\xff", 8)}))
        << "each block as it came, in order";
    EXPECT_EQ(await_bodies("in", 270, before, 3).at(0), u4_hex(1) + str_hex("first"))
        << "the opening command's transaction, then the bytes";
    EXPECT_EQ(await_bodies("out", 271, before, 3).at(0), u4_hex(1) + "ff" + str_hex("first"));

    emulator.finish();
    EXPECT_EQ(emulator.get_transaction_state(), 0u);
    EXPECT_THROW(emulator.send_bytes(StrBin("late", 4)), Veyra::ClientBase::exc_invalid_state);

    // Started again, with a rate, on the same device.
    TerminalClient again;
    before = open(emulator, again, 115200);
    EXPECT_EQ(again.events, std::vector<std::string>{"started"});
    std::string command = await_bodies("in", 268, before).at(0);
    EXPECT_EQ(command.size(), 16u);
    EXPECT_EQ(command.substr(8), u4_hex(115200)) << "the rate after the transaction";
}

TEST_P(Terminal, RefusalsAndFailures)
{
    struct TerminalFailureRow {
        const char* what;
        std::vector<std::string> script;
        uint4 failure;
    } rows[] = {
        {"outcome 2", {"fault 268 outcome 2"}, 5},
        {"outcome 3", {"fault 268 outcome 3"}, 6},
        {"outcome 0", {"fault 268 outcome 0"}, 6},
        {"no terminal", {"terminal logger none"}, 6},
        {"answer cut before the outcome", {"fault 268 truncate 6"}, 0},
        {"device not defined", {"fault 114 outcome 0"}, 4},
        {"device session lost", {"fault 268 close 3"}, 1},
    };
    for (const TerminalFailureRow& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        TerminalClient client;
        TerminalEmulator emulator;
        open(emulator, client);
        nothing_more();
        EXPECT_EQ(client.events, std::vector<std::string>{"failure " + std::to_string(row.failure)});
        EXPECT_EQ(client.state_at_failure, 0u) << "finished before the client hears";
    }
}

TEST_P(Terminal, ASecondTerminalOnTheDeviceIsRefusedUntilTheFirstCloses)
{
    TerminalClient first_client;
    TerminalEmulator first;
    open(first, first_client);
    ASSERT_EQ(first_client.events, std::vector<std::string>{"started"});

    TerminalClient second_client;
    TerminalEmulator second;
    open(second, second_client);
    EXPECT_EQ(second_client.events, std::vector<std::string>{"failure 5"});

    first.finish();
    TerminalClient third_client;
    open(second, third_client);
    EXPECT_EQ(third_client.events, std::vector<std::string>{"started"});
}

TEST_P(Terminal, NoticesAndBlocksFromTheServer)
{
    struct NoticeRow {
        const char* what;
        uint4 type;
        std::string body;
        std::vector<std::string> heard;
        uint4 state_after;
    } rows[] = {
        {"end of the link: flag false, empty block", 271, u4_hex(1) + "00" + u4_hex(0), {"started", "end "}, 2},
        {"link still good", 284, u4_hex(1) + u4_hex(1), {"started"}, 2},
        {"link lost", 284, u4_hex(1) + u4_hex(2), {"started", "failure 7"}, 0},
        {"notice without its code", 284, u4_hex(1), {"started", "failure 0"}, 0},
        {"block cut before its flag", 271, u4_hex(1), {"started", "failure 0"}, 0},
        {"block shorter than its count", 271, u4_hex(1) + "ff" + u4_hex(1000) + "4142", {"started", "failure 0"}, 0},
    };
    for (const NoticeRow& row : rows) {
        SCOPED_TRACE(row.what);
        TerminalClient client;
        TerminalEmulator emulator;
        open(emulator, client);
        push(emulator, row.type, row.body);
        if (row.heard.size() > 1) {
            ASSERT_TRUE(await_events(client.events, row.heard.size()));
        }
        nothing_more();
        EXPECT_EQ(client.events, row.heard);
        EXPECT_EQ(emulator.get_transaction_state(), row.state_after);
    }
}

TEST_P(Terminal, BlocksBeforeALostLinkStillArrive)
{
    TerminalClient client;
    TerminalEmulator emulator;
    open(emulator, client);
    push(emulator, 271, u4_hex(1) + "ff" + str_hex("last words"));
    push(emulator, 284, u4_hex(1) + u4_hex(3));
    ASSERT_TRUE(await_events(client.events, 3));
    EXPECT_EQ(client.events, (std::vector<std::string>{"started", "data last words", "failure 7"}));
}

TEST_P(Terminal, AClientGoneBeforeItsBlocksFinishesTheEmulator)
{
    auto client = std::make_unique<TerminalClient>();
    TerminalEmulator emulator;
    open(emulator, *client);
    std::size_t before = log().size();
    emulator.send_bytes(StrBin("lost", 4));
    client.reset();
    ASSERT_FALSE(await_bodies("out", 271, before).empty());
    poll_until([&] { return emulator.get_transaction_state() == 0; }, 5000);
    EXPECT_EQ(emulator.get_transaction_state(), 0u);
}

TEST_P(Terminal, RelaysBytesThroughASerialLink)
{
    Tev::Testing::PtyMaster device;
    ASSERT_TRUE(device.ok());
    script({"terminal logger serial " + device.slave_path()});
    TerminalClient client;
    TerminalEmulator emulator;
    open(emulator, client, 19200);
    ASSERT_EQ(client.events, std::vector<std::string>{"started"});

    emulator.send_bytes(StrBin("to the device", 13));
    EXPECT_EQ(device.read(13, 10000), "to the device");
    ASSERT_TRUE(device.write("from the device"));
    std::string heard;
    poll_until(
        [&] {
            heard.clear();
            for (std::size_t i = 1; i < client.events.size(); ++i)
                heard += client.events[i].substr(5);
            return heard.size() >= 15;
        },
        10000);
    EXPECT_EQ(heard, "from the device") << "blocks as the port read them, in order";

    // The device hangs up: the server reports the link lost.
    device.close();
    ASSERT_TRUE(poll_until([&] { return client.events.back() == "failure 7"; }, 10000));
    EXPECT_EQ(emulator.get_transaction_state(), 0u);
}
