// The modem types lister against the stand-in server, over TCP and in
// process: the names, then one detail request a name, types not found,
// answers that come unasked or cut short, refusals and a lost session.
#include "veyra/harvex/modem_types_lister.h"

#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Veyra::Harvex;
using Veyra::ClientBase;
using Veyra::Testing::Heard;
using Veyra::Testing::str_hex;
using Veyra::Testing::u4_hex;
using Veyra::Testing::wide_hex;

namespace {

using Lines = std::vector<std::string>;

class ListerClient : public ModemTypesListerClient, public Heard {
public:
    void on_complete(ModemTypesLister* lister, uint4 outcome) override
    {
        add("complete " + std::to_string(outcome));
        // The records are there for the callback to read.
        for (const ModemTypeInfo& info : lister->get_results())
            records.push_back(std::string(info.name.to_utf8().c_str()) + "|" + info.reset.c_str() + "|" +
                              info.init.c_str() + (info.custom ? "|custom" : "|builtin"));
        state_in_callback = lister->get_transaction_state();
    }
    Lines records;
    uint4 state_in_callback = 99;
};

class ModemTypes : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_owner(); }
};

INSTANTIATE_TEST_SUITE_P(Fronts, ModemTypes, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(ModemTypes, ListsEveryTypeInTheServersOrderAndLeavesOutThoseNotFound)
{
    struct Row {
        const char* what;
        Lines script;
        Lines records;
        std::size_t detail_requests;
        std::u16string first_asked;
    } rows[] = {
        {"none", {}, {}, 0, u""},
        {"built-in and custom, with an empty command",
         {"modem add Hayes ATZ AT&F builtin", "modem add Field%20Modem ATZ0 -"},
         {"Hayes|ATZ|AT&F|builtin", "Field Modem|ATZ0||custom"},
         2,
         u"Hayes"},
        {"the second of three not found",
         {"modem add A r1 i1", "modem add B r2 i2 vanished", "modem add C r3 i3"},
         {"A|r1|i1|custom", "C|r3|i3|custom"},
         3,
         u"A"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_owner();
        script(row.script);
        ListerClient client;
        ModemTypesLister lister;
        std::size_t before = log().size();
        lister.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, Lines{"complete 1"});
        EXPECT_EQ(client.records, row.records);
        EXPECT_EQ(client.state_in_callback, 0u) << "finished before the client hears";
        EXPECT_EQ(settled_bodies("in", 128, before).size(), 1u);
        Lines asked = settled_bodies("in", 130, before);
        ASSERT_EQ(asked.size(), row.detail_requests);
        if (!asked.empty()) {
            // One request at a time, each with a new transaction number.
            EXPECT_EQ(asked[0].substr(8), wide_hex(row.first_asked));
            EXPECT_NE(asked[0].substr(0, 8), asked[1].substr(0, 8));
        }
    }
}

TEST_P(ModemTypes, FailuresKeepTheRecordsReadSoFar)
{
    struct Row {
        const char* what;
        Lines script;
        uint4 outcome;
        Lines records;
    } rows[] = {
        {"listing refused", {"modem reject-list"}, 4, {}},
        {"no access", {"fault 128 reject 4"}, 5, {}},
        {"session lost during the details", {"modem add A r i", "modem add B r i", "fault 130 close 1"}, 3, {}},
        {"a name list cut short", {"modem add A r i", "fault 128 truncate 10"}, 0, {}},
        {"details cut short", {"modem add A r i", "fault 130 truncate 9"}, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_owner();
        script(row.script);
        ListerClient client;
        ModemTypesLister lister;
        lister.start(&client, &owner);
        ASSERT_TRUE(await_only_events(client.events, 1));
        EXPECT_EQ(client.events, Lines{"complete " + std::to_string(row.outcome)});
        EXPECT_EQ(client.records, row.records);
    }
}

TEST_P(ModemTypes, ALostSessionAfterSomeDetailsKeepsThem)
{
    script({"modem add A ra ia", "modem add B rb ib", "fault 130 delay 300"});
    ListerClient client;
    ModemTypesLister lister;
    std::size_t before = log().size();
    lister.start(&client, &owner);
    // Close the session once the first answer is out and the second asked for.
    ASSERT_EQ(await_bodies("in", 130, before, 2).size(), 2u);
    script({"close " + std::to_string(lister.get_session_no()) + " 1"});
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, Lines{"complete 3"});
    EXPECT_EQ(client.records, Lines{"A|ra|ia|custom"});
}

TEST_P(ModemTypes, AnAnswerWithNoNamePendingAddsNothingAndCompletesOnce)
{
    script({"modem add A ra ia", "fault 130 delay 300"});
    ListerClient client;
    ModemTypesLister lister;
    std::size_t before = log().size();
    lister.start(&client, &owner);
    ASSERT_FALSE(await_bodies("in", 130, before).empty());
    // An unasked answer takes the one pending name; the server's own answer
    // then finds none pending.
    script({"send " + std::to_string(lister.get_session_no()) + " 131 " + u4_hex(9) + "01" + str_hex("x") +
            str_hex("y") + "00"});
    ASSERT_TRUE(await_events(client.events, 1));
    // The server's delayed answer comes after.
    pump_for(500);
    EXPECT_EQ(client.events, Lines{"complete 1"});
    EXPECT_EQ(client.records, Lines{"A|x|y|builtin"});
}

TEST_P(ModemTypes, StartsAreRefusedWhileRunningAndForAClientThatIsGone)
{
    ListerClient client;
    ModemTypesLister lister;
    auto* gone = new ListerClient;
    delete gone;
    try {
        lister.start(gone, &owner);
        FAIL() << "a dead client was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid client object");
    }
    lister.start(&client, &owner);
    EXPECT_THROW(lister.start(&client, &owner), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(client.events, 1));
    // Finished: it may be started again.
    lister.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 2));
    EXPECT_EQ(client.events, (Lines{"complete 1", "complete 1"}));
}

TEST_P(ModemTypes, AClientGoneBeforeTheCompletionHearsNothing)
{
    ModemTypesLister lister;
    {
        ListerClient client;
        lister.start(&client, &owner);
    }
    EXPECT_TRUE(poll_until([&] { return lister.get_transaction_state() == 0u; }, 30000)) << "the lister went on";
    EXPECT_EQ(lister.get_transaction_state(), 0u);
}
