// The network locker against the stand-in server, over TCP and in process:
// the lock held for the locker's session and the sessions opened from it,
// every other client's map, setting and modem changes refused meanwhile, the
// lock ended by finishing or destroying the locker (or by its connection
// dropping), and the refusals with their texts.
#include "veyra/harvex/network_locker.h"

#include "veyra/harvex/map_changes.h"
#include "veyra/harvex/modem_type_changes.h"
#include "veyra/harvex/settings_clients.h"
#include "veyra/device/settings_clients.h"
#include "veyra/settings/simple_settings.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Veyra::Harvex;
using Veyra::ClientBase;
using Veyra::SettingHandle;
using Veyra::SettingUInt4;
using Veyra::Testing::Heard;
using Veyra::Testing::RecordingClient;
using Veyra::Testing::u4_hex;

namespace {

class LockerClient : public NetworkLockerClient, public Heard {
public:
    void on_started(NetworkLocker*) override { add("started"); }
    void on_failure(NetworkLocker*, uint4 outcome, const StrUni& user, const StrUni& application) override
    {
        add("failure " + std::to_string(outcome) + " " + user.to_utf8().c_str() + "/" +
            application.to_utf8().c_str());
    }
};

// Hears any of the operations a lock refuses, as "NAME OUTCOME".
class Operations : public DeviceAdderClient,
                   public BranchMoverClient,
                   public SettingsSetterClient,
                   public Veyra::Device::SettingsSetterClient,
                   public ModemTypeAdderClient,
                   public ModemTypeChangerClient,
                   public Heard {
public:
    void on_complete(DeviceAdder*, uint4 outcome) override { add("add " + std::to_string(outcome)); }
    void on_complete(BranchMover*, uint4 outcome) override { add("move " + std::to_string(outcome)); }
    void on_complete(SettingsSetter*, uint4 outcome) override { add("server " + std::to_string(outcome)); }
    void on_complete(Veyra::Device::SettingsSetter*, uint4 outcome) override
    {
        add("device " + std::to_string(outcome));
    }
    void on_complete(ModemTypeAdder*, uint4 outcome) override { add("modem-add " + std::to_string(outcome)); }
    void on_complete(ModemTypeChanger*, uint4 outcome) override { add("modem-change " + std::to_string(outcome)); }
};

class Lock : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override
    {
        start_owner();
        script({"map add north 1", "map add south 2", "map add logger 6 north",
                "modem add Dialer AT ATZ", "server-setting 10 0000000a"});
    }

    // Starts the locker on a router of its own as that user and application.
    void lock(NetworkLocker& locker, LockerClient& client, const char16_t* user, const char16_t* application)
    {
        locker.set_logon_name(user);
        locker.set_application_name(application);
        locker.start(&client, new_router());
    }

    // Runs one of each changing operation from `from`; what each reported, in order.
    std::vector<std::string> change_everything(ClientBase& from, const std::string& suffix)
    {
        Operations heard;
        std::vector<std::string> reports;
        auto run = [&](auto& operation) {
            operation.start(&heard, &from);
            EXPECT_TRUE(await_events(heard.events, reports.size() + 1));
            reports.push_back(heard.events.back());
        };
        DeviceAdder adder;
        adder.set_device_name(StrUni(("mast" + suffix).c_str(), true));
        adder.set_device_type(5);
        run(adder);
        BranchMover mover;
        mover.set_device_name(u"south");
        mover.set_anchor_name(u"north");
        mover.set_anchor_type(BranchMover::anchor_child);
        run(mover);
        SettingsSetter server;
        server.add_setting(SettingHandle(new SettingUInt4(10, 11)));
        run(server);
        Veyra::Device::SettingsSetter device;
        device.set_device_name(u"logger");
        device.add_setting(SettingHandle(new SettingUInt4(11, 11)));
        run(device);
        ModemTypeAdder modem_adder;
        modem_adder.set_name(StrUni(("Modem" + suffix).c_str(), true));
        run(modem_adder);
        ModemTypeChanger modem_changer;
        modem_changer.set_name(u"Dialer");
        modem_changer.set_reset("ATZ" + StrAsc(suffix.c_str()));
        run(modem_changer);
        return reports;
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, Lock, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(Lock, TheHolderAndItsSessionsChangeTheMapWhileOthersAreRefused)
{
    LockerClient client;
    auto locker = std::make_unique<NetworkLocker>();
    lock(*locker, client, u"alice", u"Plotwise");
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"started"});
    EXPECT_EQ(locker->get_transaction_state(), NetworkLocker::tran_sent);

    // Another client: every change refused with the operation's own outcome.
    EXPECT_EQ(change_everything(owner, "1"),
              (std::vector<std::string>{"add 9", "move 10", "server 7", "device 8", "modem-add 8", "modem-change 9"}));
    EXPECT_EQ(front->command("map show"), "ok 4 north/1/0 logger/6/1 south/2/0");

    // A second locker is refused, naming the holder.
    LockerClient second_client;
    NetworkLocker second;
    lock(second, second_client, u"bob", u"Other");
    ASSERT_TRUE(await_events(second_client.events, 1));
    EXPECT_EQ(second_client.events, std::vector<std::string>{"failure 5 alice/Plotwise"});
    EXPECT_EQ(second.get_transaction_state(), NetworkLocker::tran_standby);

    // Operations started from the locker, and from a client started from it,
    // run inside the lock.
    EXPECT_EQ(change_everything(*locker, "2"),
              (std::vector<std::string>{"add 1", "move 1", "server 1", "device 1", "modem-add 1", "modem-change 1"}));
    RecordingClient clone;
    clone.start(locker.get());
    EXPECT_EQ(clone.get_state(), ClientBase::state_ready);
    Operations heard;
    DeviceAdder adder;
    adder.set_device_name(u"late");
    adder.set_device_type(5);
    adder.start(&heard, &clone);
    ASSERT_TRUE(await_events(heard.events, 1));
    EXPECT_EQ(heard.events, std::vector<std::string>{"add 1"});
    clone.finish();
    EXPECT_EQ(front->command("map show"), "ok 7 north/1/0 logger/6/1 south/2/1 mast2/5/0 late/5/0");
    EXPECT_EQ(front->command("modem show"), "ok Dialer/ATZ2//custom Modem2///custom");
    EXPECT_EQ(front->command("get-server-setting 10"), "ok 0000000b");

    // Destroyed, the locker's session closes and the lock with it.
    locker.reset();
    lock(second, second_client, u"bob", u"Other");
    ASSERT_TRUE(await_events(second_client.events, 2));
    EXPECT_EQ(second_client.events.at(1), "started");
    EXPECT_EQ(change_everything(owner, "3"),
              (std::vector<std::string>{"add 9", "move 10", "server 7", "device 8", "modem-add 8", "modem-change 9"}));
    // Finished, the same.
    second.finish();
    ASSERT_TRUE(poll_until([&] { return change_everything(owner, "4").at(0) == "add 1"; }, 5000));
}

TEST_P(Lock, ALockEndsWithItsConnection)
{
    if (GetParam() != "in_process")
        GTEST_SKIP() << "cutting a TCP connection from the server's side ends the server";
    LockerClient client;
    NetworkLocker locker;
    lock(locker, client, u"alice", u"Plotwise");
    ASSERT_TRUE(await_events(client.events, 1));
    cut(*locker.get_router());
    ASSERT_TRUE(await_events(client.events, 2));
    EXPECT_EQ(client.events.at(1), "failure 2 /");
    LockerClient second_client;
    NetworkLocker second;
    lock(second, second_client, u"bob", u"Other");
    ASSERT_TRUE(await_events(second_client.events, 1));
    EXPECT_EQ(second_client.events, std::vector<std::string>{"started"});
}

TEST_P(Lock, RefusalsFailuresAndTheirTexts)
{
    struct Row {
        const char* what;
        std::vector<std::string> script;
        std::string heard;
    } rows[] = {
        {"another reason", {"fault 901 outcome 7"}, "failure 0 /"},
        {"unsupported", {"fault 901 reject 1"}, "failure 3 /"},
        {"no access", {"fault 901 reject 4"}, "failure 4 /"},
        {"session lost", {"fault 901 close 2"}, "failure 2 /"},
        {"log-on refused", {"fault 929 outcome 0"}, "failure 1 /"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        script(row.script);
        LockerClient client;
        NetworkLocker locker;
        lock(locker, client, u"alice", u"Plotwise");
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{row.heard});
        EXPECT_EQ(locker.get_transaction_state(), NetworkLocker::tran_standby);
        script({"fault 901 none", "fault 929 none"});
    }
    // A refusal cut before the holder's names names nobody.
    LockerClient holder_client;
    NetworkLocker holder;
    lock(holder, holder_client, u"alice", u"Plotwise");
    ASSERT_TRUE(await_events(holder_client.events, 1));
    script({"fault 901 truncate 10"});
    LockerClient client;
    NetworkLocker locker;
    lock(locker, client, u"bob", u"Other");
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"failure 0 /"});

    struct Text {
        uint4 outcome;
        const char16_t* user;
        const char16_t* application;
        const char* text;
    } const texts[] = {
        {5, u"alice", u"Plotwise", "The Harvex server has already been locked by 'alice' under the 'Plotwise' application."},
        {5, u"", u"Plotwise", "The Harvex server has already been locked under the 'Plotwise' application."},
        {0, u"", u"", "An unrecognized failure has occurred"},
        {1, u"", u"", "Invalid logon information supplied to the server"},
        {2, u"", u"", "Communication with the server has been lost"},
        {3, u"", u"", "Attempted to use an unsupported transaction"},
        {4, u"", u"", "The Harvex account does not have enough access"},
        {6, u"x", u"y", "An unrecognized failure has occurred"},
    };
    for (const Text& text : texts) {
        std::ostringstream out;
        NetworkLocker::format_outcome(out, text.outcome, text.user, text.application);
        EXPECT_EQ(out.str(), text.text) << text.outcome;
    }
}

TEST_P(Lock, StartsAndTheEventNames)
{
    LockerClient client;
    NetworkLocker locker;
    try {
        locker.start(nullptr, &owner);
        FAIL() << "a missing client is refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid client pointer");
    }
    locker.start(&client, &owner);
    EXPECT_THROW(locker.start(&client, &owner), ClientBase::exc_invalid_state);
    EXPECT_THROW(locker.start(&client, new_router()), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"started"});
    // A client gone before the lock is held hears nothing, and the lock,
    // wanted by nobody, is let go.
    locker.finish();
    {
        LockerClient gone;
        locker.start(&gone, &owner);
    }
    ASSERT_TRUE(poll_until([&] { return locker.get_transaction_state() == NetworkLocker::tran_standby; }, 5000));
    LockerClient second_client;
    NetworkLocker second;
    lock(second, second_client, u"bob", u"Other");
    ASSERT_TRUE(await_events(second_client.events, 1));
    EXPECT_EQ(second_client.events, std::vector<std::string>{"started"});
    Veyra::Testing::expect_zlib_crc32({
        {NetworkLocker::event_started, "Veyra::Harvex::NetworkLocker::event_started"},
        {NetworkLocker::event_failure, "Veyra::Harvex::NetworkLocker::event_failure"},
        {ModemTypeAdder::event_complete::event_id, "Veyra:::Harvex::ModemTypeAdder::event_complete"},
        {ModemTypeChanger::event_complete::event_id, "Veyra:::Harvex::ModemTypeChanger::event_complete"},
        {BranchMover::event_complete::event_id, "Veyra::Harvex::BranchMover::event_complete"},
        {DeviceAdder::event_complete::event_id, "Veyra::Harvex::DeviceAdder::event_complete"},
    });
}
