// The settings manager's exchange once the settings are read: commit packing
// and every answer the device can give to a commit, a cancel, a restore of
// defaults and a Wi-Fi scan, the refresh, and the time-outs of each step on
// the virtual clock. The device stand-in answers from a model written by the
// fixture and is scripted per request.
#include "tunevo/settings/manager/settings_manager.h"

#include "foundation/exceptions.h"
#include "standins/tunevo_device/tests/support/device_standin.h"
#include "testsupport/hex.h"
#include "testsupport/temp_dir.h"
#include "tunevo/settings/manager/tests/support/manager_events.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <list>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev;
using namespace Tev::Tunevo;
using Tev::Testing::DeviceFixture;
using Tev::Testing::DeviceLink;
using Tev::Testing::hex_of;

constexpr uint2 exchange_device_type = 4200;
constexpr uint2 exchange_code = 4321;
// Settings 1 to 4, 5, 6 and 8 are texts; 7, 9 and 10 numbers. Setting 10
// sorts first but the device lists it last.
constexpr uint2 small_id = 7;
constexpr uint2 quiet_id = 9;
constexpr uint2 first_sorted_id = 10;

// A text whose binary form (the letters and a NUL) is `bytes` long.
std::string text_of_size(std::size_t bytes, char first)
{
    std::string text;
    for (std::size_t i = 0; i + 1 < bytes; ++i)
        text += char(first + i % 26);
    return text;
}

std::string hex2(unsigned value)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04x", value & 0xFFFF);
    return hex;
}

std::string hex4(unsigned value) { return hex2(value >> 16) + hex2(value); }

class SettingsManagerExchange : public DeviceFixture {
protected:
    void SetUp() override
    {
        std::ostringstream catalog;
        auto text_setting = [&](int id, int length) {
            catalog << "<setting id='" << id << "' name='Text " << id << "' sort-order='" << id << "'>"
                    << "<string name='Text' length='" << length << "'/></setting>";
        };
        auto number_setting = [&](int id, const char* name, int sort_order) {
            catalog << "<setting id='" << id << "' name='" << name << "' sort-order='" << sort_order << "'>"
                    << "<uint2 name='" << name << "'/></setting>";
        };
        for (int id = 1; id <= 4; ++id)
            text_setting(id, 400);
        text_setting(5, 1000);
        text_setting(6, 1000);
        number_setting(small_id, "Small", 7);
        text_setting(8, 2100);
        number_setting(quiet_id, "Quiet", 9);
        number_setting(first_sorted_id, "First", 0);
        dir.write("lib/exchange.dd", "<device-description model-no='EX1' device-type='" +
                                         std::to_string(exchange_device_type) + "' supports-defaults='true'>"
                                         "<setting-catalog major-version='1'>" + catalog.str() +
                                         "</setting-catalog></device-description>");
        library.bind(new LibraryManager(StrAsc((dir / "lib").string().c_str())));

        // Texts start empty with "z" as their default; numbers 1, 2, 3 with
        // defaults 70, 90, 100.
        std::ostringstream settings;
        for (int id = 1; id <= 10; ++id) {
            const char* value = "00";
            const char* default_value = "7a00";
            if (id == small_id || id == quiet_id || id == first_sorted_id) {
                value = id == small_id ? "0001" : id == quiet_id ? "0002" : "0003";
                default_value = id == small_id ? "0046" : id == quiet_id ? "005a" : "0064";
            }
            settings << (id > 1 ? "," : "") << "{\"id\": " << id << ", \"value\": \"" << value
                     << "\", \"default\": \"" << default_value << "\"}";
        }
        std::string model = "{\"device-type\": " + std::to_string(exchange_device_type) +
                            ", \"major\": 1, \"minor\": 0, \"security-code\": " + std::to_string(exchange_code) +
                            ", \"settings\": [" + settings.str() + "]}";
        start_device(DeviceLink::pty, dir.write("exchange.json", model).string());
        session = make_session();
        manager.bind(new SettingsManager(library, false));
    }

    // Starts an exchange and waits until every setting is read.
    bool load()
    {
        client.events.clear();
        manager->add_client(&client);
        manager->start(session, exchange_code);
        bool done = pump_until([&] { return !client.events.empty(); }, 30000);
        // The load's requests are all in the log before the test counts.
        return done && client.events == std::vector<std::string>{"started"} &&
               manager->get_state() == SettingsManager::state_ready && command("show 1");
    }

    // A fresh exchange: the stand-in's faults and forced outcomes cleared,
    // the settings loaded, then the script's commands. The number of
    // requests so far; 0 when a step failed.
    std::size_t begin_case(const std::vector<std::string>& script)
    {
        if (!command("faults clear") || !command("outcome clear") || !load())
            return 0;
        for (const auto& line : script)
            if (!command(line))
                return 0;
        client.events.clear();
        return requests().size();
    }

    void change(uint2 id, const std::string& text)
    {
        (*manager->get_setting(id)->begin())->set_formatted(StrAsc(text.c_str()));
    }

    std::string text_of(uint2 id) { return Tev::Testing::plain_text_of(*manager->get_setting(id)); }

    std::vector<uint2> listed_ids()
    {
        std::vector<uint2> ids;
        for (auto& setting : manager->get_settings())
            ids.push_back(setting->get_desc().get_identifier());
        return ids;
    }

    // The requests of the settings exchange after the first `skip`
    // requests: "<type> <body>"; the session's own controls (code 0) left out.
    std::vector<std::string> exchange_requests(std::size_t skip = 0)
    {
        std::vector<std::string> found;
        auto all = requests();
        for (std::size_t i = skip; i < all.size(); ++i) {
            std::string body = hex_of(all[i].body());
            if (all[i].type() == Message::type_control && body.substr(0, 4) == "0000")
                continue;
            found.push_back(std::to_string(all[i].type()) + " " + body);
        }
        return found;
    }

    // The actions of the controls this exchange sent after `skip` requests.
    std::vector<int> control_actions(std::size_t skip)
    {
        std::vector<int> actions;
        for (const auto& request : exchange_requests(skip))
            if (request.rfind("19 ", 0) == 0)
                actions.push_back(std::stoi(request.substr(7, 2), nullptr, 16));
        return actions;
    }

    // Once the stand-in has answered a command, its log holds every request
    // it answered before.
    void log_barrier() { ASSERT_TRUE(command("show 1")); }

    // Moves the virtual clock on a second at a time until the client hears
    // something; the virtual milliseconds that took.
    uint4 advance_until_told(uint4 limit_ms = 40000)
    {
        uint4 start = clock->now();
        while (client.events.empty() && clock->now() - start < limit_ms) {
            advance(1000);
            pump_until([&] { return !client.events.empty(); }, 50);
        }
        return clock->now() - start;
    }

    Tev::Testing::TempDir dir;
    SharedPtr<LibraryManager> library;
    SharedPtr<Session> session;
    SharedPtr<SettingsManager> manager;
    Tev::Tunevo::Testing::ManagerEvents client;
};

TEST_F(SettingsManagerExchange, CommitPacksSmallSettingsTogetherAndCutsLongOnes)
{
    ASSERT_TRUE(load());
    EXPECT_EQ(listed_ids(), (std::vector<uint2>{first_sorted_id, 1, 2, 3, 4, 5, 6, small_id, 8, quiet_id}));

    // Values by setting: 300 bytes for 1 to 4, then 980, 981, 2 and 2000.
    std::vector<std::string> values(11);
    const std::size_t sizes[] = {0, 300, 300, 300, 300, 980, 981, 0, 2000};
    for (uint2 id = 1; id <= 8; ++id) {
        if (id == small_id)
            continue;
        std::string text = text_of_size(sizes[id], char('a' + id));
        change(id, text);
        values[id] = hex_of(text) + "00";
    }
    change(small_id, "513");
    values[small_id] = "0201";
    ASSERT_TRUE(manager->has_changes());

    auto record = [&](uint2 id) { return hex2(id) + hex2(unsigned(values[id].size() / 2)) + values[id]; };
    auto piece = [&](uint2 id, unsigned offset, unsigned length, bool more) {
        return hex2(id) + (offset ? hex4(offset) : "") + hex2(length | (more ? 0x8000 : 0)) +
               values[id].substr(offset * 2, length * 2);
    };
    const std::string code = hex2(exchange_code);
    const std::vector<std::string> expected = {
        // Totals 0, 308 and 616 before each: a fourth 300 would pass 988.
        "16 " + code + record(1) + record(2) + record(3),
        // 980 bytes do not fit behind 308.
        "16 " + code + record(4),
        "16 " + code + record(5),
        "16 " + code + piece(6, 0, 980, true),
        "18 " + code + piece(6, 980, 1, false),
        // The long value behind a short one starts the next message.
        "16 " + code + record(small_id),
        "16 " + code + piece(8, 0, 980, true),
        "18 " + code + piece(8, 980, 980, true),
        "18 " + code + piece(8, 1960, 40, false),
        "19 " + code + "01",
    };
    EXPECT_EQ(expected[0].size(), 3 + 914 * 2u);

    std::size_t before = requests().size();
    client.events.clear();
    // What the session has to say comes with the result.
    session->messages.push_back("said by the session");
    manager->start_commit();
    EXPECT_EQ(manager->get_state(), SettingsManager::state_committing);
    EXPECT_THROW(manager->start_commit(), MsgExcept);
    ASSERT_TRUE(pump_until([&] { return !client.events.empty(); }, 30000));
    EXPECT_EQ(client.events, std::vector<std::string>{"committed"});
    EXPECT_EQ(client.messages, std::vector<std::string>{"said by the session"});
    ASSERT_TRUE(await_log("rx", before + expected.size()));
    EXPECT_EQ(exchange_requests(before), expected);

    // The exchange is over: nothing held, and the device has the values.
    EXPECT_EQ(manager->get_state(), SettingsManager::state_idle);
    EXPECT_TRUE(manager->get_settings().empty());
    EXPECT_EQ(manager->client_count(), 0u);
    EXPECT_FALSE(manager->has_changes());
    for (uint2 id = 1; id <= 8; ++id)
        EXPECT_EQ(device_value(id), values[id]) << id;

    // A new exchange reads them back.
    ASSERT_TRUE(load());
    EXPECT_EQ(text_of(8), text_of_size(2000, 'i'));
    EXPECT_EQ(text_of(small_id), "513");
    EXPECT_FALSE(manager->has_changes());
}

TEST_F(SettingsManagerExchange, TheDeviceTellsWhatSetAndControlRequestsAskedSinceLastAsked)
{
    ASSERT_TRUE(load());
    take_requests();
    change(small_id, "513");
    change(quiet_id, "2");
    client.events.clear();
    manager->start_commit();
    ASSERT_TRUE(pump_until([&] { return !client.events.empty(); }, 30000));
    ASSERT_EQ(client.events, std::vector<std::string>{"committed"});
    EXPECT_EQ(take_requests(), "set 7 0201, set 9 0002, control 1");
    EXPECT_EQ(take_requests(), "") << "told once";
}

TEST_F(SettingsManagerExchange, EveryDeviceAnswerReachesItsCallback)
{
    struct AnswerCase {
        const char* name;
        std::vector<std::string> script;   // stand-in commands before the operation
        std::function<void(SettingsManager&)> operation;
        std::vector<std::string> events;
        std::vector<int> controls;         // the actions the exchange sent
        std::vector<std::string> messages = {};
    };
    auto commit = [this](SettingsManager& m) {
        change(small_id, "5");
        m.start_commit();
    };
    auto commit_long = [this](SettingsManager& m) {
        change(6, text_of_size(981, 'q'));
        m.start_commit();
    };
    auto commit_two = [this](SettingsManager& m) {
        change(small_id, "6");
        change(quiet_id, "8");
        m.start_commit();
    };
    auto cancel = [](SettingsManager& m) { m.start_cancel(); };
    auto alternate = [](SettingsManager& m) { m.start_cancel(true); };
    auto revert = [](SettingsManager& m) { m.start_revert(); };
    // The first scan's answer is no "done": only the second reaches the client.
    auto scan_twice = [](SettingsManager& m) {
        m.start_wifi_scan();
        m.start_wifi_scan();
    };
    const std::string read_only = "Setting ID 7, Small, has been reported as read only.";
    const AnswerCase cases[] = {
        {"commit 1", {}, commit, {"committed"}, {1}},
        {"commit 3", {"outcome control 1 3"}, commit, {"committed"}, {1}},
        {"commit 2", {"outcome control 1 2"}, commit, {"commit failure 1"}, {1}},
        {"commit 7", {"outcome control 1 7"}, commit, {"commit failure 3"}, {1}},
        {"commit 8", {"outcome control 1 8"}, commit, {"commit failure 8"}, {1}},
        {"commit 4", {"outcome control 1 4"}, commit, {"commit failure 0"}, {1}},
        {"commit empty answer", {"outcome control 1 none"}, commit, {"commit failure 0"}, {1}},
        {"set-settings 2", {"outcome set-settings * 2"}, commit, {"commit failure 1"}, {}},
        {"set-settings 3", {"outcome set-settings * 3"}, commit, {"commit failure 3"}, {}},
        {"set-settings 9", {"outcome set-settings * 9"}, commit, {"commit failure 0"}, {}},
        {"set-settings empty answer", {"outcome set-settings * none"}, commit, {"commit failure 0"}, {}},
        {"no memory", {"status 7 5"}, commit, {"commit failure 7"}, {}},
        {"read only", {"status 7 4"}, commit, {"committed"}, {1}, {read_only}},
        {"unknown and out of range",
         {"status 7 2", "status 9 3"},
         commit_two,
         {"committed"},
         {1},
         {"Setting ID 7, Small, was not recognised by the device.",
          "Setting ID 9, Quiet, was reported as malformed or out of range."}},
        {"fragment refused", {"outcome set-fragment * 0"}, commit_long, {"commit failure 0"}, {}},
        {"cancel 1", {}, cancel, {"cancelled"}, {2}},
        {"cancel 3", {"outcome control 2 3"}, cancel, {"cancelled"}, {2}},
        {"cancel 4", {"outcome control 2 4"}, cancel, {"cancelled"}, {2}},
        {"cancel 2", {"outcome control 2 2"}, cancel, {"commit failure 1"}, {2}},
        {"cancel 9", {"outcome control 2 9"}, cancel, {"commit failure 0"}, {2}},
        {"alternate 1", {}, alternate, {"cancelled"}, {5}},
        {"alternate 6 then 1", {"outcome control 5 6"}, alternate, {"cancelled"}, {5, 2}},
        {"alternate 6, 3, commit 1", {"outcome control 5 6", "outcome control 2 3"}, alternate, {"cancelled"}, {5, 2, 1}},
        {"alternate 6, 4, commit 7",
         {"outcome control 5 6", "outcome control 2 4", "outcome control 1 7"},
         alternate,
         {"commit failure 0"},
         {5, 2, 1}},
        {"alternate 6 then 5", {"outcome control 5 6", "outcome control 2 5"}, alternate, {"commit failure 0"}, {5, 2}},
        {"alternate 2", {"outcome control 5 2"}, alternate, {"commit failure 1"}, {5}},
        {"revert 2", {"outcome control 3 2"}, revert, {"failure 4"}, {3}},
        {"revert 7", {"outcome control 3 7"}, revert, {"failure 5"}, {3}},
        {"revert 9", {"outcome control 3 9"}, revert, {"failure 0"}, {3}},
        {"revert empty answer", {"outcome control 3 none"}, revert, {"failure 0"}, {3}},
        {"scan", {"outcome control 6 4 count=1"}, scan_twice, {"wifi"}, {6, 6}},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t before = begin_case(c.script);
        ASSERT_GT(before, 0u);
        c.operation(*manager);
        ASSERT_TRUE(pump_until([&] { return client.events.size() >= c.events.size(); }, 30000));
        log_barrier();
        EXPECT_EQ(client.events, c.events);
        EXPECT_EQ(control_actions(before), c.controls);
        EXPECT_EQ(client.messages, c.messages);

        if (c.events.back() == "wifi") {
            // A scan keeps the exchange and its clients.
            EXPECT_EQ(manager->get_state(), SettingsManager::state_ready);
            EXPECT_EQ(manager->client_count(), 1u);
            client.events.clear();
            manager->start_cancel();
            ASSERT_TRUE(pump_until([&] { return !client.events.empty(); }, 30000));
        }
        // Every end leaves the manager idle with no client; commits and
        // cancels drop the settings, a failed revert keeps them.
        EXPECT_EQ(manager->get_state(), SettingsManager::state_idle);
        EXPECT_EQ(manager->client_count(), 0u);
        EXPECT_EQ(manager->get_settings().empty(), c.events[0].rfind("failure", 0) != 0);
        client.messages.clear();
    }
    EXPECT_EQ(SettingsManager::describe_outcome(8).to_string(),
              "The device is unable to commit setting changes because of an internal system error");
    EXPECT_EQ(SettingsManager::describe_outcome(6).to_string(), "Setting ID %1%, %2%, has been reported as read only.");
    EXPECT_EQ(SettingsManager::describe_outcome(-3).to_string(), "An unrecognized error occurred");
}

TEST_F(SettingsManagerExchange, RevertReadsDefaultsInTheDevicesOrderAndRefreshSortsAgain)
{
    ASSERT_TRUE(load());
    // None of these settings has a validation rule.
    std::list<StrAsc> found{"left from before"};
    EXPECT_TRUE(manager->validate(found));
    EXPECT_TRUE(found.empty());
    change(small_id, "11");
    std::size_t before = requests().size();
    client.events.clear();
    manager->start_revert();
    EXPECT_EQ(manager->get_state(), SettingsManager::state_reverting);
    ASSERT_TRUE(pump_until([&] { return !client.events.empty(); }, 30000));
    EXPECT_EQ(client.events, std::vector<std::string>{"reverted"});
    EXPECT_EQ(manager->get_state(), SettingsManager::state_ready);
    EXPECT_EQ(listed_ids(), (std::vector<uint2>{1, 2, 3, 4, 5, 6, small_id, 8, quiet_id, first_sorted_id}));
    EXPECT_EQ(text_of(small_id), "70");
    EXPECT_EQ(text_of(first_sorted_id), "100");
    EXPECT_EQ(text_of(3), "z");
    // The defaults are the device's now, not yet committed.
    EXPECT_TRUE(manager->has_changes());
    ASSERT_TRUE(await_log("rx", before + 2));
    auto sent = exchange_requests(before);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "19 10e103");
    EXPECT_EQ(sent[1], "15 10e1");

    // A refresh forgets the change and lists by sort order again.
    client.events.clear();
    manager->start_refresh();
    EXPECT_TRUE(manager->get_settings().empty());
    EXPECT_FALSE(manager->has_changes());
    ASSERT_TRUE(pump_until([&] { return !client.events.empty(); }, 30000));
    EXPECT_EQ(client.events, std::vector<std::string>{"started"});
    EXPECT_EQ(listed_ids().front(), first_sorted_id);
    EXPECT_EQ(manager->get_settings().size(), 10u);
    EXPECT_FALSE(manager->has_changes());

    // A saved setting applied to the manager is a change to commit.
    auto saved = manager->get_setting_copy("Quiet");
    (*saved->begin())->set_formatted("44");
    manager->set_setting(*saved);
    EXPECT_TRUE(manager->has_changes());
    EXPECT_EQ(text_of(quiet_id), "44");
    EXPECT_NE(manager->get_setting(quiet_id).get_rep(), saved.get_rep());
    Setting stranger(SharedPtr<SettingDesc>(new SettingDesc));
    EXPECT_THROW(manager->set_setting(stranger), std::invalid_argument);

    // While the commit is under way, a cancel is refused.
    client.events.clear();
    manager->start_commit();
    EXPECT_THROW(manager->start_cancel(), MsgExcept);
    ASSERT_TRUE(pump_until([&] { return !client.events.empty(); }, 30000));
    EXPECT_EQ(client.events, std::vector<std::string>{"committed"});
    EXPECT_EQ(device_value(quiet_id), "002c");
}

TEST_F(SettingsManagerExchange, OperationsOutsideTheReadyStateAreRefused)
{
    struct RefusedCase {
        std::function<void()> call;
        const char* text;
    };
    const RefusedCase cases[] = {
        {[&] { manager->start_commit(); }, "Commit started from an invalid state"},
        {[&] { manager->start_revert(); }, "Revert started in an invalid state"},
        {[&] { manager->start_cancel(); }, "Cancel started in an invalid state"},
        {[&] { manager->start_cancel(true); }, "Cancel started in an invalid state"},
        {[&] { manager->start_wifi_scan(); }, "Wifi scan started in an invalid state"},
        {[&] { manager->start_refresh(); }, "Refresh started in an invalid state"},
    };
    for (bool loading : {false, true}) {
        if (loading)
            manager->start(session, exchange_code);
        for (const RefusedCase& c : cases) {
            try {
                c.call();
                ADD_FAILURE() << c.text << " not thrown, loading " << loading;
            } catch (const MsgExcept& e) {
                EXPECT_STREQ(e.what(), c.text);
            }
        }
    }
    EXPECT_EQ(manager->get_state(), SettingsManager::state_loading);
}

TEST_F(SettingsManagerExchange, AScanAnsweredDuringACommitStaysAScan)
{
    ASSERT_TRUE(load());
    change(small_id, "9");
    client.events.clear();
    manager->start_wifi_scan();
    manager->start_commit();
    ASSERT_TRUE(pump_until([&] { return client.events.size() >= 2; }, 30000));
    EXPECT_EQ(client.events, (std::vector<std::string>{"wifi", "committed"}));
    EXPECT_EQ(device_value(small_id), "0009");
}

TEST_F(SettingsManagerExchange, EachStepGivesUpAfterItsRetries)
{
    struct SilentCase {
        const char* name;
        std::vector<std::string> script;
        std::function<void(SettingsManager&)> operation;
        uint4 elapsed;        // virtual ms from the silent request's first send
        std::string event;    // empty: nothing is reported
        std::string silent;   // the request that goes unanswered, as sent
    };
    const std::string code = hex2(exchange_code);
    const SilentCase cases[] = {
        {"set-settings", {"fault silent count=all type=set-settings"},
         [this](SettingsManager& m) { change(small_id, "3"); m.start_commit(); },
         12000, "commit failure 2", "16 " + code + hex2(small_id) + "0002" + "0003"},
        // With nothing changed the commit control goes out alone.
        {"commit control", {"fault silent count=all type=control action=1"},
         [](SettingsManager& m) { m.start_commit(); }, 20000, "commit failure 2", "19 " + code + "01"},
        {"revert", {"fault silent count=all type=control action=3"},
         [](SettingsManager& m) { m.start_revert(); }, 12000, "failure 3", "19 " + code + "03"},
        {"cancel", {"fault silent count=all type=control action=2"},
         [](SettingsManager& m) { m.start_cancel(); }, 12000, "failure 3", "19 " + code + "02"},
        {"refresh", {"fault silent count=all type=get-settings"},
         [](SettingsManager& m) { m.start_refresh(); }, 12000, "failure 3", "15 " + code},
        {"scan", {"fault silent count=all type=control action=6"},
         [](SettingsManager& m) { m.start_wifi_scan(); }, 12000, "", "19 " + code + "06"},
    };
    for (const SilentCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t before = begin_case(c.script);
        ASSERT_GT(before, 0u);
        c.operation(*manager);
        uint4 elapsed = advance_until_told(c.elapsed + 4000);
        if (c.event.empty()) {
            EXPECT_TRUE(client.events.empty());
            EXPECT_EQ(manager->get_state(), SettingsManager::state_ready);
            EXPECT_EQ(manager->client_count(), 1u);
        } else {
            EXPECT_EQ(client.events, std::vector<std::string>{c.event});
            EXPECT_EQ(elapsed, c.elapsed);
            EXPECT_EQ(manager->get_state(), SettingsManager::state_idle);
        }
        // The first send and three more, each the same request.
        ASSERT_TRUE(await_log("rx", before + 4));
        EXPECT_EQ(exchange_requests(before), std::vector<std::string>(4, c.silent));

        ASSERT_TRUE(command("faults clear"));
        if (manager->get_state() == SettingsManager::state_ready) {
            client.events.clear();
            manager->start_cancel();
            ASSERT_TRUE(pump_until([&] { return !client.events.empty(); }, 30000));
        }
    }
}

// The user stops waiting for a step the device does not answer: the client
// hears at once what the step's last retry would have brought, and nothing
// after it, however long the device stays silent. A scan keeps the manager
// ready: giving up then does nothing.
TEST_F(SettingsManagerExchange, GivingUpEndsTheStepAtOnceAndNothingFollows)
{
    struct GiveUpCase {
        const char* name;
        std::vector<std::string> script;
        std::function<void(SettingsManager&)> operation;
        std::string event;   // empty: nothing is reported
    };
    const GiveUpCase cases[] = {
        {"set-settings", {"fault silent count=all type=set-settings"},
         [this](SettingsManager& m) { change(small_id, "3"); m.start_commit(); }, "commit failure 2"},
        {"revert", {"fault silent count=all type=control action=3"}, [](SettingsManager& m) { m.start_revert(); },
         "failure 3"},
        {"cancel", {"fault silent count=all type=control action=2"}, [](SettingsManager& m) { m.start_cancel(); },
         "failure 3"},
        {"refresh", {"fault silent count=all type=get-settings"}, [](SettingsManager& m) { m.start_refresh(); },
         "failure 3"},
        {"scan", {"fault silent count=all type=control action=6"}, [](SettingsManager& m) { m.start_wifi_scan(); },
         ""},
    };
    for (const GiveUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t before = begin_case(c.script);
        ASSERT_GT(before, 0u);
        c.operation(*manager);
        ASSERT_TRUE(await_log("rx", before + 1)) << "the silent request was not sent";
        manager->give_up();
        const std::vector<std::string> heard = c.event.empty() ? std::vector<std::string>{}
                                                                : std::vector<std::string>{c.event};
        const int4 state = c.event.empty() ? SettingsManager::state_ready : SettingsManager::state_idle;
        EXPECT_EQ(client.events, heard) << "heard at once";
        EXPECT_EQ(manager->get_state(), state);
        EXPECT_EQ(manager->client_count(), c.event.empty() ? 1u : 0u);
        // Past every retry of the step: nothing more is heard.
        for (int second = 0; second < 20; ++second) {
            advance(1000);
            pump_for(20);
        }
        EXPECT_EQ(client.events, heard);
        EXPECT_EQ(manager->get_state(), state);

        ASSERT_TRUE(command("faults clear"));
        if (manager->get_state() == SettingsManager::state_ready) {
            client.events.clear();
            manager->start_cancel();
            ASSERT_TRUE(pump_until([&] { return !client.events.empty(); }, 30000));
        }
    }
}

TEST_F(SettingsManagerExchange, ACancelThatStopsBeingAnsweredHalfWayEnds)
{
    struct HalfWayCase {
        const char* name;
        std::vector<std::string> script;
        std::size_t sent_before_silence;   // controls answered before the silent one
    };
    const HalfWayCase cases[] = {
        {"second cancel", {"outcome control 5 6", "fault silent count=all type=control action=2"}, 1},
        {"commit after cancel",
         {"outcome control 5 6", "outcome control 2 3", "fault silent count=all type=control action=1"},
         2},
    };
    for (const HalfWayCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t before = begin_case(c.script);
        ASSERT_GT(before, 0u);
        manager->start_cancel(true);
        // The silent control is out once the answered ones came back.
        ASSERT_TRUE(pump_until([&] { return control_actions(before).size() > c.sent_before_silence; }, 20000));
        settle();
        EXPECT_EQ(advance_until_told(), 12000u);
        EXPECT_EQ(client.events, std::vector<std::string>{"failure 3"});
        EXPECT_EQ(manager->get_state(), SettingsManager::state_idle);
        EXPECT_EQ(manager->client_count(), 0u);
    }
}

} // namespace
