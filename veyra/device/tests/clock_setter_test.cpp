// The clock setter against the stand-in server, over TCP and in process:
// checks and sets, the server's outcomes, cancellation on both sides of the
// version gate, and answers cut short.
#include "veyra/device/clock_setter.h"

#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using Veyra::Testing::outcome_text;

using namespace Veyra::Device;
using Veyra::Testing::Heard;
using Veyra::Testing::u4_hex;

namespace {

// Keeps the last time and difference beside the list of events, so a test can check both how often
// the client was called and what it was given.
class Client : public ClockSetterClient, public Heard {
public:
    void on_complete(ClockSetter*, uint4 outcome, const Tev::ZirDate& time, int8 difference_ns) override
    {
        logger_time = time.get_count();
        difference = difference_ns;
        add("complete " + std::to_string(outcome));
    }
    // Starts at -1 because a failed operation is expected to report 0 for both values; a 0 found
    // here must have come from the callback.
    int8 logger_time = -1;
    int8 difference = -1;
};

// Nanoseconds in a millisecond. Scripts give the clock's offset in milliseconds and the client
// hears nanoseconds, so an offset of 90000 is compared as 90,000,000,000.
constexpr int8 ms = 1'000'000;

class Clock : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    std::vector<std::string> server_objects() const override { return {"device logger"}; }

    // Runs one operation to its end; the log lines before it started.
    std::size_t run(ClockSetter& setter, Client& client, bool should_set)
    {
        setter.set_device_name(u"logger");
        setter.set_should_set(should_set);
        // Taken before the start, so that searches of the log from this point see this operation's
        // messages and none from an earlier run.
        std::size_t before = log().size();
        setter.start(&client, &owner);
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(await_events(client.events, 1));
        return before;
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, Clock, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(Clock, ChecksThenSetsTheLoggersClock)
{
    // Puts the logger 90 seconds behind the server, so the difference to add to its time is
    // positive.
    script({"clock logger -90000"});
    Client checked;
    ClockSetter setter;
    // The two readings bracket the run. The logger's clock was read somewhere between them, so its
    // time must lie between start and end, each less 90 seconds.
    int8 start = Tev::ZirDate::now().get_count();
    std::size_t before = run(setter, checked, false);
    int8 end = Tev::ZirDate::now().get_count();
    EXPECT_EQ(checked.events, std::vector<std::string>{"complete 1"});
    EXPECT_EQ(await_bodies("in", 255, before).at(0), u4_hex(1));
    EXPECT_EQ(checked.difference, 90000 * ms) << "the server's time is the logger's plus the difference";
    EXPECT_GE(checked.logger_time, start - 90000 * ms);
    EXPECT_LE(checked.logger_time, end - 90000 * ms);
    EXPECT_EQ(setter.get_transaction_state(), 0u) << "finished before the client hears";
    EXPECT_EQ(outcome_text<ClockSetter>(1), "station clock checked");

    Client set;
    // The same setter is started again without being rebuilt, which works because it went back to
    // standby when the check completed.
    before = run(setter, set, true);
    EXPECT_EQ(set.events, std::vector<std::string>{"complete 2"});
    EXPECT_EQ(await_bodies("in", 206, before).size(), 1u);
    EXPECT_EQ(set.difference, 90000 * ms) << "the difference before the set";
    // The time reported with a set is the new one: it is no longer 90 seconds behind, so it cannot
    // be earlier than the end of the check that came before.
    EXPECT_GE(set.logger_time, end);
    EXPECT_EQ(outcome_text<ClockSetter>(2), "station clock set");

    // The scripted offset was never changed, so a difference of 0 here can only come from the set
    // before it.
    Client again;
    run(setter, again, false);
    EXPECT_EQ(again.difference, 0) << "the logger follows the server's clock after a set";
}

TEST_P(Clock, ServerOutcomesAndAnswersCutShort)
{
    // Each row pairs a disturbed answer with the outcome the client must hear. The server's
    // numbers are not passed through: 3 becomes 6, 4 becomes 8, 6 becomes 7 and 8 becomes 12,
    // while 5 and the unlisted 99 both become 0. Outcome 12 shares its text with 0, so only the
    // number tells those two apart.
    struct Row {
        const char* what;
        std::vector<std::string> script;
        bool should_set;
        uint4 outcome;
        std::string text;
    } rows[] = {
        {"comm failed", {"fault 255 outcome 3"}, false, 6, "communication failed"},
        {"logger security", {"fault 206 outcome 4"}, true, 8, "blocked by station security"},
        {"server outcome 5", {"fault 255 outcome 5"}, false, 0, "An unrecognized failure has occurred"},
        {"disabled", {"fault 206 outcome 6"}, true, 7, "communication disabled"},
        {"server outcome 8", {"fault 255 outcome 8"}, false, 12, "An unrecognized failure has occurred"},
        {"unlisted", {"fault 255 outcome 99"}, false, 0, "An unrecognized failure has occurred"},
        // A set answered as a check is still the answer.
        {"checked after a set", {"fault 206 outcome 1"}, true, 1, "station clock checked"},
        {"cut in the difference", {"fault 255 truncate 20"}, false, 0, "An unrecognized failure has occurred"},
        {"cut before the outcome", {"fault 255 truncate 6"}, false, 0, "An unrecognized failure has occurred"},
        {"device not defined", {"fault 114 outcome 0"}, false, 9, "Specified device is not defined"},
        {"session lost", {"fault 255 close 3"}, false, 3, "Communication with the server has been lost"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        // An offset other than zero, so that the difference of 0 expected with a failure cannot be
        // mistaken for a clock that happens to agree.
        script({"clock logger 5000"});
        script(row.script);
        Client client;
        ClockSetter setter;
        run(setter, client, row.should_set);
        // Comes before the comparison, so that a second completion would already be in the list
        // and make it fail.
        nothing_more();
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        EXPECT_EQ(outcome_text<ClockSetter>(row.outcome), row.text);
        // Holds for the answer cut in the difference too: a time that stood whole before the cut
        // must not reach the client.
        if (row.outcome != 1 && row.outcome != 2) {
            EXPECT_EQ(client.logger_time, 0);
            EXPECT_EQ(client.difference, 0);
        }
    }
}

TEST_P(Clock, CancelOnBothSidesOfTheVersionGate)
{
    struct Row {
        const char* version;
        bool should_set;
        bool cancels;
        uint4 cancel_type;
    } rows[] = {
        {"1.3.1", false, true, 360},
        {"1.3.14.2", true, true, 361},
        {"1.3.0.9", false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        start_at(row.version);
        // With the answer held back, the command is still pending when the cancel is made;
        // otherwise the completion could get there first.
        script({"clock logger 0 hold"});
        Client client;
        ClockSetter setter;
        setter.set_device_name(u"logger");
        setter.set_should_set(row.should_set);
        EXPECT_FALSE(setter.cancel()) << "nothing to cancel in standby";
        std::size_t before = log().size();
        setter.start(&client, &owner);
        uint4 command = row.should_set ? 206 : 255;
        // Waiting until the server has the command makes this a cancel of something already sent;
        // the next test covers a cancel made earlier.
        ASSERT_EQ(await_bodies("in", command, before).size(), 1u);
        EXPECT_EQ(setter.cancel(), row.cancels);
        if (row.cancels) {
            ASSERT_TRUE(await_events(client.events, 1));
            EXPECT_EQ(client.events, std::vector<std::string>{"complete 11"});
            EXPECT_EQ(await_bodies("in", row.cancel_type, before), std::vector<std::string>{u4_hex(1)})
                << "the cancel names the command's transaction";
        } else {
            // A refused cancel must leave no trace: no event for the client and no 360 at the
            // server. The operation is still running afterwards, so the test has to finish it.
            nothing_more();
            EXPECT_TRUE(client.events.empty());
            EXPECT_TRUE(bodies("in", 360, before).empty());
            setter.finish();
        }
    }
}

TEST_P(Clock, CancelBeforeTheDeviceIsReady)
{
    // Cancelled the moment its device session opens, before any command.
    struct Early : ClockSetter {
        // Stands in front of the step that sends the command. The base version runs only if the
        // cancel is refused, so a cancel that succeeds leaves the command unsent.
        void on_devicebase_ready() override
        {
            state_seen = get_transaction_state();
            cancelled = cancel();
            if (!cancelled)
                ClockSetter::on_devicebase_ready();
        }
        uint4 state_seen = 0;
        bool cancelled = false;
    };
    Client client;
    Early setter;
    setter.set_device_name(u"logger");
    std::size_t before = log().size();
    setter.start(&client, &owner);
    // State 1 is a setter that has been started but has not sent its command, and a cancel is
    // accepted there as well.
    EXPECT_EQ(setter.state_seen, 1u);
    EXPECT_TRUE(setter.cancelled);
    EXPECT_EQ(setter.get_transaction_state(), 0u);
    ASSERT_TRUE(await_only_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 11"});
    EXPECT_TRUE(bodies("in", 255, before).empty()) << "no command once cancelled";
    EXPECT_EQ(outcome_text<ClockSetter>(11), "aborted because of user action");
}

TEST_P(Clock, StartChecks)
{
    Client client;
    ClockSetter setter;
    setter.set_device_name(u"logger");
    // The refused start must leave the setter in standby, since the next line starts the same
    // object with a valid client.
    EXPECT_THROW(setter.start(nullptr, &owner), std::invalid_argument);
    setter.start(&client, &owner);
    EXPECT_THROW(setter.set_should_set(true), Veyra::ClientBase::exc_invalid_state);
    EXPECT_THROW(setter.start(&client, &owner), Veyra::ClientBase::exc_invalid_state);
    // Lets the operation end while the client and the setter still exist; the two refused calls
    // must not have disturbed it.
    ASSERT_TRUE(await_events(client.events, 1));
}
