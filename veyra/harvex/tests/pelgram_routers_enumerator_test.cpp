// The routers enumerator against the stand-in server, over TCP and in
// process: the command on each side of the version gate, the list and its
// changes in both forms, the server's failures and ends, answers cut short,
// and the enumerator's life around its client.
#include "veyra/harvex/pelgram_routers_enumerator.h"

#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using Veyra::ClientBase;
using Veyra::Harvex::PelgramRoutersEnumerator;
using Veyra::Harvex::PelgramRoutersEnumeratorClient;
using Veyra::Testing::Heard;
using Veyra::Testing::ServerSetup;
using Veyra::Testing::u4_hex;

namespace {

class RoutersHeard : public PelgramRoutersEnumeratorClient, public Heard {
public:
    void on_router_added(PelgramRoutersEnumerator*, const StrUni& name) override
    {
        add("added " + std::string(name.to_utf8().c_str()));
    }
    void on_router_deleted(PelgramRoutersEnumerator*, const StrUni& name) override
    {
        add("deleted " + std::string(name.to_utf8().c_str()));
    }
    void on_started(PelgramRoutersEnumerator*) override { add("started"); }
    void on_failure(PelgramRoutersEnumerator* enumerator, uint4 failure) override
    {
        state_at_failure = enumerator->get_transaction_state();
        this->failure(failure);
        if (on_failed)
            on_failed(enumerator);
    }
    uint4 state_at_failure = 99;
    std::function<void(PelgramRoutersEnumerator*)> on_failed;
};

class RoutersListing : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    std::vector<std::string> server_objects() const override
    {
        return {"pelgram router 4094", "pelgram router 1", "pelgram router 65535"};
    }
    // Starts the enumerator beside the owner; the log lines before it.
    std::size_t start_beside(PelgramRoutersEnumerator& enumerator, RoutersHeard& client, std::size_t events)
    {
        std::size_t before = log_mark();
        enumerator.start(&client, &owner);
        EXPECT_TRUE(await_events(client.events, events));
        return before;
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, RoutersListing, ::testing::Values("tcp", "in_process"),
                         Veyra::Testing::front_name);

const std::vector<std::string> three_routers = {"added 1", "added 4094", "added 65535", "started"};
// Named routers follow the start's acknowledgement.
const std::vector<std::string> three_named_routers = {"started", "added 1", "added 4094", "added 65535"};

const std::vector<std::string>& listed_at(const std::string& version)
{
    return Tev::VersionNumber(version.c_str()) <= Tev::VersionNumber("1.3.4.7") ? three_routers
                                                                                 : three_named_routers;
}

} // namespace

TEST(PelgramRoutersEnumerator, EventsAreTheCrcOfTheirNames)
{
    namespace Helpers = Veyra::Harvex::PelgramRoutersEnumeratorHelpers;
    Veyra::Testing::expect_zlib_crc32({
        {Helpers::event_started, "Veyra::Harvex::PelgramRoutersEnumerator::event_started"},
        {Helpers::event_failure, "Veyra::Harvex::PelgramRoutersEnumerator::event_failure"},
        {Helpers::event_change, "Veyra::Harvex::PelgramRoutersEnumerator::event_change"},
    });
}

TEST_P(RoutersListing, EachVersionGetsItsCommandAndTheListInOrder)
{
    struct VersionRow {
        const char* version;
        uint4 command;
    } rows[] = {{"1.3.4", 177}, {"1.3.4.7", 177}, {"1.3.4.8", 192}, {"1.3.13.1", 192}};
    for (const VersionRow& row : rows) {
        SCOPED_TRACE(row.version);
        start_at(row.version);
        PelgramRoutersEnumerator enumerator;
        RoutersHeard client;
        std::size_t before = start_beside(enumerator, client, 4);
        EXPECT_EQ(client.events, listed_at(row.version)) << "names as decimal text, in order";
        std::vector<std::string> commands = settled_bodies("in", row.command, before);
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0], u4_hex(1)) << "the first transaction of its own session";
        EXPECT_TRUE(settled_bodies("in", row.command == 177 ? 192 : 177, before).empty());
        EXPECT_EQ(enumerator.get_transaction_state(), PelgramRoutersEnumerator::state_active);
    }
}

TEST_P(RoutersListing, RoutersAddedAndDroppedWhileItRuns)
{
    for (const char* version : {"1.3.4.7", "1.3.14.2"}) {
        SCOPED_TRACE(version);
        start_at(version);
        PelgramRoutersEnumerator enumerator;
        RoutersHeard client;
        start_beside(enumerator, client, 4);
        script({"pelgram router 17", "pelgram drop-router 4094", "pelgram router 17"});
        ASSERT_TRUE(await_only_events(client.events, 6));
        EXPECT_EQ(std::vector<std::string>(client.events.begin() + 4, client.events.end()),
                  (std::vector<std::string>{"added 17", "deleted 4094"}))
            << "a router added twice is told once";
    }
}

TEST_P(RoutersListing, ChangeCodesOtherThanOneDelete)
{
    for (const char* version : {"1.3.4.7", "1.3.14.2"}) {
        SCOPED_TRACE(version);
        start_at(version);
        script({"pelgram drop-router 1", "pelgram drop-router 65535", "pelgram drop-router 4094"});
        PelgramRoutersEnumerator enumerator;
        RoutersHeard client;
        start_beside(enumerator, client, 1);
        ASSERT_EQ(client.events, std::vector<std::string>{"started"}) << "an empty list";
        uint4 session = enumerator.get_session_no();
        bool by_address = std::string(version) == "1.3.4.7";
        for (uint4 change : {0u, 2u, 7u, 1u}) {
            std::string body = u4_hex(1) + u4_hex(change) +
                               (by_address ? std::string("0009") : Veyra::Testing::wide_hex(u"nine"));
            script({"send " + std::to_string(session) + (by_address ? " 179 " : " 194 ") + body});
        }
        ASSERT_TRUE(await_events(client.events, 5));
        std::string name = by_address ? "9" : "nine";
        EXPECT_EQ(client.events, (std::vector<std::string>{"started", "deleted " + name, "deleted " + name,
                                                           "deleted " + name, "added " + name}));
    }
}

TEST_P(RoutersListing, FailuresFinishBeforeTheClientHears)
{
    struct FailureRow {
        const char* what;
        const char* version;
        std::string script;
        uint4 failure;
        std::size_t events_before;   // reports before the failure
    } rows[] = {
        {"a list with outcome 2", "1.3.4.7", "fault 177 outcome 2", 0, 0},
        {"the command unsupported", "1.3.14.2", "fault 192 reject 1", 3, 0},
        {"the command unsupported, by address", "1.3.4", "fault 177 reject 1", 3, 0},
        {"no access to the command", "1.3.14.2", "fault 192 reject 4", 4, 0},
        {"the session closed", "1.3.14.2", "fault 192 close 3", 1, 0},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.what);
        start_at(row.version);
        script({row.script});
        PelgramRoutersEnumerator enumerator;
        RoutersHeard client;
        start_beside(enumerator, client, row.events_before + 1);
        nothing_more();
        EXPECT_EQ(client.events, std::vector<std::string>{"failure " + std::to_string(row.failure)});
        EXPECT_EQ(client.state_at_failure, 0u);
    }
}

TEST_P(RoutersListing, LogOnFailuresOfItsOwn)
{
    struct OwnLogonRow {
        const char* what;
        const char* version;
        std::u16string password;
        bool allow_plain;
        uint4 failure;
    } rows[] = {
        {"a wrong password", "1.3.14.2", u"Wrong", false, 2},
        {"a wrong password in clear", "1.3.4.7", u"Wrong", true, 2},
        {"a server that takes the password only in clear", "1.3.4.7", u"Secret", false, 5},
    };
    for (const OwnLogonRow& row : rows) {
        SCOPED_TRACE(row.what);
        ServerSetup setup;
        setup.interface_version = row.version;
        setup.accounts = {"Admin:Secret"};
        start_owner(setup);
        Tev::SharedPtr<Tev::Messaging::Router> own_router = new_router();
        PelgramRoutersEnumerator enumerator;
        RoutersHeard client;
        enumerator.set_logon_name(u"Admin");
        enumerator.set_logon_password(StrUni(row.password.c_str()));
        enumerator.set_allow_plain_logon(row.allow_plain);
        enumerator.start(&client, own_router);
        ASSERT_TRUE(await_only_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"failure " + std::to_string(row.failure)});
        EXPECT_EQ(client.state_at_failure, 0u);
    }
}

TEST_P(RoutersListing, TheServerEndingTheListIsFailureOneAndItMayStartAgain)
{
    for (const char* version : {"1.3.4.7", "1.3.14.2"}) {
        SCOPED_TRACE(version);
        start_at(version);
        PelgramRoutersEnumerator enumerator;
        RoutersHeard client;
        int restarts = 0;
        client.on_failed = [&](PelgramRoutersEnumerator* failed) {
            // In standby inside the callback: it can be started again.
            if (restarts++ == 0)
                failed->start(&client, &owner);
        };
        start_beside(enumerator, client, 4);
        EXPECT_EQ(front->command("routers-end"), "ok 1");
        ASSERT_TRUE(await_events(client.events, 9));
        EXPECT_EQ(client.events.at(4), "failure 1");
        EXPECT_EQ(client.state_at_failure, 0u);
        EXPECT_EQ(std::vector<std::string>(client.events.begin() + 5, client.events.end()), listed_at(version))
            << "started again from its failure";
        EXPECT_EQ(enumerator.get_transaction_state(), PelgramRoutersEnumerator::state_active);
    }
}

TEST_P(RoutersListing, BodiesThatRunShortAreFailureZeroWithNoRouter)
{
    const std::vector<std::string> no_routers = {"pelgram drop-router 1", "pelgram drop-router 65535",
                                                 "pelgram drop-router 4094"};
    std::vector<std::string> listed_then_failed = three_routers;
    listed_then_failed.push_back("failure 0");
    std::vector<std::string> named_then_failed = three_named_routers;
    named_then_failed.push_back("failure 0");
    struct ShortRow {
        const char* what;
        const char* version;
        std::vector<std::string> setup;
        std::string pushed;   // "TYPE HEX" pushed once the list is in, else nothing
        std::vector<std::string> heard;
    } rows[] = {
        {"178 cut inside its addresses", "1.3.4.7", {"fault 177 truncate 15"}, "", {"failure 0"}},
        {"178 cut before its count", "1.3.4.7", {"fault 177 truncate 8"}, "", {"failure 0"}},
        {"178 whose count runs past it", "1.3.4.7", no_routers,
         "178 " + u4_hex(1) + u4_hex(1) + "ffffffff" + "0001", {"started", "failure 0"}},
        {"179 cut short", "1.3.4.7", {}, "179 " + u4_hex(1) + u4_hex(1) + "00", listed_then_failed},
        {"194 whose name runs past it", "1.3.14.2", {}, "194 " + u4_hex(1) + u4_hex(1) + "7fffffff0041",
         named_then_failed},
        {"194 without its change", "1.3.14.2", {}, "194 " + u4_hex(1), named_then_failed},
    };
    for (const ShortRow& row : rows) {
        SCOPED_TRACE(row.what);
        start_at(row.version);
        script(row.setup);
        PelgramRoutersEnumerator enumerator;
        RoutersHeard client;
        enumerator.start(&client, &owner);
        if (!row.pushed.empty()) {
            ASSERT_TRUE(await_events(client.events, row.heard.size() - 1));
            script({"send " + std::to_string(enumerator.get_session_no()) + " " + row.pushed});
        }
        ASSERT_TRUE(await_only_events(client.events, row.heard.size()));
        EXPECT_EQ(client.events, row.heard);
        EXPECT_EQ(enumerator.get_transaction_state(), 0u);
    }
}

TEST_P(RoutersListing, EndsAndStartsAreAcceptedWithAnyBody)
{
    start_at("1.3.14.2");
    script({"fault 192 drop"});
    PelgramRoutersEnumerator enumerator;
    RoutersHeard client;
    enumerator.start(&client, &owner);
    std::string session = std::to_string(enumerator.get_session_no());
    // The server knows the session once its command is in.
    ASSERT_FALSE(await_log("in " + session + " 192 ").empty());
    script({"send " + session + " 193 00", "send " + session + " 194 " + u4_hex(1) + u4_hex(1) +
                                               Veyra::Testing::wide_hex(u"north")});
    ASSERT_TRUE(await_events(client.events, 2));
    script({"send " + session + " 196"});
    ASSERT_TRUE(await_events(client.events, 3));
    EXPECT_EQ(client.events, (std::vector<std::string>{"started", "added north", "failure 1"}));

    start_at("1.3.4.7");
    script({"fault 177 drop"});
    RoutersHeard second;
    enumerator.start(&second, &owner);
    ASSERT_FALSE(await_log("in " + std::to_string(enumerator.get_session_no()) + " 177 ").empty());
    script({"send " + std::to_string(enumerator.get_session_no()) + " 181 0102030405060708090a"});
    ASSERT_TRUE(await_events(second.events, 1));
    EXPECT_EQ(second.events, std::vector<std::string>{"failure 1"});
}

TEST_P(RoutersListing, ListsBeforeTheLogOnGoToTheClientBase)
{
    start_at("1.3.4.7");
    // The log-on's answer waits; a 178 that comes first is no list.
    script({"fault 124 delay 400"});
    Tev::SharedPtr<Tev::Messaging::Router> own_router = new_router();
    PelgramRoutersEnumerator enumerator;
    RoutersHeard client;
    enumerator.set_logon_name(u"Admin");
    enumerator.set_logon_password(u"Secret");
    enumerator.set_allow_plain_logon(true);
    std::size_t before = log_mark();
    enumerator.start(&client, own_router);
    ASSERT_FALSE(await_log("in " + std::to_string(enumerator.get_session_no()) + " 124 ", before).empty());
    script({"send " + std::to_string(enumerator.get_session_no()) + " 178 " + u4_hex(1) + u4_hex(1) + u4_hex(1) +
            "0063"});
    nothing_more();
    EXPECT_TRUE(client.events.empty());
    EXPECT_EQ(enumerator.get_transaction_state(), PelgramRoutersEnumerator::state_starting);
    ASSERT_TRUE(await_events(client.events, 4));
    EXPECT_EQ(client.events, three_routers) << "the real list after the log-on";
}

TEST_P(RoutersListing, AccessLevelsAfterTheLogOn)
{
    ServerSetup setup;
    start_owner(setup);
    script(server_objects());
    script({"account-level Viewer 2500"});
    Tev::SharedPtr<Tev::Messaging::Router> own_router = new_router();
    PelgramRoutersEnumerator enumerator;
    RoutersHeard client;
    enumerator.set_logon_name(u"viewer");
    enumerator.start(&client, own_router);
    ASSERT_TRUE(await_events(client.events, 4));
    EXPECT_EQ(enumerator.get_server_value(), 2500u) << "189 after the log-on, name without regard to case";
    EXPECT_EQ(owner.get_server_value(), ClientBase::default_server_value) << "the owner logged on before";
}

TEST_P(RoutersListing, StartChecksAndLife)
{
    PelgramRoutersEnumerator enumerator;
    RoutersHeard client;
    try {
        enumerator.start(nullptr, &owner);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid client pointer");
    }
    auto gone = std::make_unique<RoutersHeard>();
    PelgramRoutersEnumeratorClient* dead = gone.get();
    gone.reset();
    EXPECT_THROW(enumerator.start(dead, &owner), std::invalid_argument);
    EXPECT_EQ(enumerator.get_transaction_state(), 0u);

    enumerator.start(&client, &owner);
    EXPECT_THROW(enumerator.start(&client, &owner), ClientBase::exc_invalid_state);
    EXPECT_THROW(enumerator.set_logon_name(u"x"), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(client.events, 4));

    // A client destroyed while its reports are on the way hears nothing, and
    // the enumerator returns to standby.
    PelgramRoutersEnumerator second;
    auto short_lived = std::make_unique<RoutersHeard>();
    second.start(short_lived.get(), &owner);
    short_lived.reset();
    ASSERT_TRUE(poll_until([&] { return second.get_transaction_state() == 0; }, 30000));
    // The first goes on hearing the server's news.
    script({"pelgram router 99"});
    ASSERT_TRUE(poll_until([&] { return !client.events.empty() && client.events.back() == "added 99"; }, 30000));
}
