// The connection manager against the stand-in server, over TCP and in
// process: the command's flags, the path's state changes up to its end, the
// server's refusals and device failures with their texts.
#include "veyra/device/connection_manager.h"

#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Veyra::Device::ConnectionManager;
using Veyra::Device::ConnectionManagerClient;
using Veyra::Testing::Heard;
using Veyra::Testing::u4_hex;

namespace {

// Turns the manager's callbacks into lines of text in one list, so a test can compare both what
// was heard and in what order. Failure text stands in quotes, which makes an empty text visible,
// as in failure 6 ''.
class PathClient : public ConnectionManagerClient, public Heard {
public:
    void on_started(ConnectionManager*) override { add("started"); }
    void on_state_change(ConnectionManager*, bool connected) override
    {
        add(connected ? "connected" : "disconnected");
    }
    void on_failure(ConnectionManager* manager, uint4 failure, const StrUni& text) override
    {
        // The state is read inside the callback, because a read after the test's wait could not
        // tell whether the manager had finished before or after it called the client.
        state_at_failure = manager->get_transaction_state();
        StrAsc utf8 = text.to_utf8();
        add("failure " + std::to_string(failure) + " '" + std::string(utf8.c_str(), utf8.length()) + "'");
    }
    // The tests expect states 0 and 2, so 99 left here shows that on_failure never ran.
    uint4 state_at_failure = 99;
};

class ConnectionPath : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.0.9"); }
    std::vector<std::string> server_objects() const override { return {"device logger"}; }

    // Returns the log size from before the start, so that callers search only what this start
    // sent. It waits for one event of either kind, "started" or a failure. The wait uses EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    std::size_t start(ConnectionManager& manager, PathClient& client)
    {
        manager.set_device_name(u"logger");
        std::size_t before = log().size();
        manager.start(&client, &owner);
        EXPECT_TRUE(await_events(client.events, 1));
        return before;
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, ConnectionPath, ::testing::Values("tcp", "in_process"),
                         Veyra::Testing::front_name);

} // namespace

TEST_P(ConnectionPath, StateChangesUntilThePathEnds)
{
    PathClient client;
    ConnectionManager manager;
    std::size_t before = start(manager, client);
    EXPECT_EQ(client.events, std::vector<std::string>{"started"});
    // The body is the transaction number 1, the resource value in four bytes and one byte for each
    // flag, ff for set.
    EXPECT_EQ(await_bodies("in", 273, before).at(0), u4_hex(1) + u4_hex(0) + "ffff")
        << "both flags set at first, resource value 0";
    EXPECT_EQ(manager.get_transaction_state(), 2u) << "a start does not finish it";
    // Setters are refused while the transaction is under way; the same setters are accepted
    // further down, once the state is back to 0.
    EXPECT_THROW(manager.set_first_flag(false), Veyra::ClientBase::exc_invalid_state);

    script({"path logger down", "path logger up"});
    ASSERT_TRUE(await_events(client.events, 3));
    // This one command brings two events, the disconnection and then failure 6, so the count to
    // wait for goes from three to five.
    script({"path logger down ended"});
    ASSERT_TRUE(await_events(client.events, 5));
    EXPECT_EQ(client.events, (std::vector<std::string>{"started", "disconnected", "connected", "disconnected",
                                                        "failure 6 ''"}))
        << "the last state change before the failure";
    EXPECT_EQ(client.state_at_failure, 0u) << "finished before the client hears";

    // Set up afresh: the resource value and the flags as given.
    PathClient again;
    manager.set_resource_value(77);
    manager.set_first_flag(false);
    manager.set_second_flag(true);
    before = start(manager, again);
    std::string command = await_bodies("in", 273, before).at(0);
    // The first eight digits, the transaction number, are skipped. What follows is 77 in four
    // bytes, then 00 for the cleared first flag and ff for the second.
    EXPECT_EQ(command.substr(8), u4_hex(77) + "00ff");
}

TEST_P(ConnectionPath, RefusalsAndFailures)
{
    // The server's outcome numbers are not the client's failure codes: outcome 2 is heard as 1, 3
    // as 7 and 4 as 8, while an outcome not in the list or an unreadable answer gives 0.
    struct PathFailureRow {
        const char* what;
        std::string fault;
        std::string heard;
    } rows[] = {
        {"refusal 2", "fault 273 outcome 2", "failure 1 ''"},
        {"refusal 3", "fault 273 outcome 3", "failure 7 ''"},
        {"refusal 4 with its text", "fault 273 outcome 4", "failure 8 'no route to the device'"},
        {"unlisted outcome", "fault 273 outcome 9", "failure 0 ''"},
        {"answer cut before its outcome", "fault 273 truncate 6", "failure 0 ''"},
        {"device not defined", "fault 114 outcome 0", "failure 5 ''"},
        {"device session lost", "fault 273 close 3", "failure 2 ''"},
    };
    for (const PathFailureRow& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.0.9");
        script({row.fault});
        PathClient client;
        ConnectionManager manager;
        start(manager, client);
        // The whole list is compared next, so a late second event has to get its chance to arrive
        // first. No row expects "started" before its failure.
        nothing_more();
        EXPECT_EQ(client.events, std::vector<std::string>{row.heard});
        EXPECT_EQ(manager.get_transaction_state(), 0u);
    }
}

TEST_P(ConnectionPath, StartChecksAndAClientGone)
{
    PathClient client;
    ConnectionManager manager;
    manager.set_device_name(u"logger");
    // The name is already set, so the null client is the reason for the exception. The state stays
    // 0, which lets the same manager start properly below.
    EXPECT_THROW(manager.start(nullptr, &owner), std::invalid_argument);
    EXPECT_EQ(manager.get_transaction_state(), 0u);

    // A client gone hears nothing; its failure still finishes the manager.
    auto gone = std::make_unique<PathClient>();
    start(manager, *gone);
    gone.reset();
    script({"path logger up ended"});
    // With the client destroyed there is no event to wait for, so the manager's own state is what
    // shows the end.
    ASSERT_TRUE(poll_until([&] { return manager.get_transaction_state() == 0; }, 10000));
}
