// One export as the export dialog runs it, against the stand-in server
// process: the progress texts in order, the confirmation, what is kept in
// the server computer on success (and nothing on a failure or a cancel),
// every failure's text, and the lock let go when the confirmation is
// refused.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/export/harvex_export.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/harvex/harvex_models.h"
#include "rezevud/models/harvex/harvex_ports.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/models/kv9/kv9_models.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/todo_item.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "veyra/harvex/network_locker.h"
#include "veyra/tests/support/transaction_test.h"

#include "foundation/tests/support/gui_loop.h"
#include "testsupport/free_port.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <chrono>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;

TEST(HarvexAddressSplit, NoPortOrPortZeroIsTheServersDefault)
{
    const struct {
        const char* text;
        const char* host;
        uint2 port;
    } rows[] = {
        {"h", "h", 6789}, {"h:0", "h", 6789}, {"h:7000", "h", 7000}, {"[::1]:7000", "::1", 7000},
        {"10.1.2.3", "10.1.2.3", 6789},
    };
    for (const auto& row : rows) {
        const HarvexAddress address = split_harvex_address(row.text);
        EXPECT_EQ(std::string(address.host.c_str()), row.host) << row.text;
        EXPECT_EQ(address.port, row.port) << row.text;
    }
    EXPECT_THROW(split_harvex_address(""), std::invalid_argument);
    EXPECT_THROW(split_harvex_address(":7000"), std::invalid_argument);
    // The dialog's empty address is this computer's server.
    const std::pair<const char*, const char*> typed[] = {
        {"", "localhost"}, {":7000", "localhost:7000"}, {"h", "h"}, {"h:7000", "h:7000"}, {"[::1]:7000", "[::1]:7000"}};
    for (const auto& [text, address] : typed)
        EXPECT_EQ(std::string(harvex_dialog_address(text).c_str()), address) << text;
}

class RecordingView : public HarvexExportView {
public:
    void show_progress(const StrAsc& html) override { events.push_back(std::string("progress ") + html.c_str()); }
    bool confirm_changes(const StrAsc& html) override
    {
        confirmation = html.c_str();
        events.push_back("confirm");
        return answer;
    }
    void show_failure(const StrAsc& text) override
    {
        events.push_back(std::string("failure ") + text.c_str());
        ended = true;
    }
    void on_exported() override
    {
        events.push_back("exported");
        ended = true;
    }
    void on_stopped() override
    {
        events.push_back("stopped");
        ended = true;
    }
    bool answer = true;
    bool ended = false;
    std::string confirmation;
    std::vector<std::string> events;
};

class LockHolder : public Veyra::Harvex::NetworkLockerClient {
public:
    void on_started(Veyra::Harvex::NetworkLocker*) override { state = "locked"; }
    void on_failure(Veyra::Harvex::NetworkLocker*, uint4 outcome, const StrUni&, const StrUni&) override
    {
        state = "refused " + std::to_string(outcome);
    }
    std::string state;
};

// The plan every export here runs: the server computer Hill:Server
// reaching the KV9 North:Logger (Pelgram address 12) over COM1, the prefix
// "Net", the server's address "before". The server and its to-do item.
std::pair<DevHarvex*, TodoItemBase*> make_export_plan(Model& model)
{
    register_device_types();
    register_harvex_models();
    register_kv9_models();
    model.set_model_prefix("Net");
    auto named = [&](uint4 type, const char* station, const char* device) -> DeviceBase& {
        Tev::SharedPtr<Station> made = add_test_station(model, {type});
        made->set_name(station);
        DeviceBase& added = *made->get_devices().front();
        added.set_name(device);
        return added;
    };
    auto& server = dynamic_cast<DevHarvex&>(named(harvex_type_code, "Hill", "Server"));
    auto& logger = dynamic_cast<DevKv9&>(named(Kv9Type::kv9, "North", "Logger"));
    logger.set_pelgram_address(12);
    Tev::SharedPtr<DeviceLink> link = model.add_link(server.make_stack(DevHarvex::serial_port), logger.port(Kv9Port::cpi));
    dynamic_cast<MySerialPort&>(*link->get_first()->get_members().front()).set_port_name("COM1");
    server.set_server_address("before");
    return {&server, server.get_todo_items().at(0).get_rep()};
}

class HarvexExportRun : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override
    {
        Veyra::Testing::ServerSetup setup;
        setup.accounts = {"Admin:Secret", "planner:pw", "bob:pw"};
        start_owner(setup);
        std::tie(server, item) = make_export_plan(model);
    }

    std::vector<std::string> run(RecordingView& view, const HarvexExportForm& form)
    {
        HarvexExport run(*server, *item, view);
        run.connect(form, new_router());
        EXPECT_TRUE(poll_until([&] { return view.ended; }, 60000));
        EXPECT_FALSE(run.is_running());
        return view.events;
    }

    static HarvexExportForm form(const char* user, const char* password, bool remember)
    {
        HarvexExportForm made;
        made.address = "127.0.0.1:0";
        made.user = user;
        made.password = password;
        made.remember = remember;
        return made;
    }

    void expect_nothing_stored()
    {
        EXPECT_EQ(std::string(server->get_server_address().c_str()), "before");
        EXPECT_FALSE(item->is_done());
    }

    Tev::Testing::TestSecretKey key;
    Model model;
    DevHarvex* server = nullptr;
    TodoItemBase* item = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Fronts, HarvexExportRun, ::testing::Values("tcp"), Veyra::Testing::front_name);

// The export over a connection of its own, as the dialog and the plan tool
// make it: to a harvex-standin process that the test scripts, or to a peer
// that hangs up, with a short silence limit in place of the socket's default.
class HarvexExportAlone : public Tev::Testing::GuiLoop {
protected:
    void SetUp() override
    {
        std::tie(server, item) = make_export_plan(model);
    }

    // The stand-in server on a port of its own; its address.
    std::string start_standin()
    {
        start_program({TEV_BINARY_DIR "/standins/engine/harvex-standin", "--port", "0", "--account", "planner:pw"});
        const std::string line = await_peer("port ");
        EXPECT_FALSE(line.empty()) << "harvex-standin did not start";
        return "127.0.0.1:" + line.substr(5);
    }
    // A script line of the stand-in's, once it is answered "ok".
    void script(const std::string& line)
    {
        const std::size_t skip = peer->line_count();
        peer->send(line);
        ASSERT_EQ(await_peer("ok", skip, 20000), "ok") << line;
    }

    // One export to the address; what the view heard and how long it took.
    std::vector<std::string> export_to(const std::string& address, std::chrono::milliseconds& took)
    {
        RecordingView view;
        HarvexExportForm form;
        form.address = address.c_str();
        form.user = "planner";
        form.password = "pw";
        const auto start = std::chrono::steady_clock::now();
        {
            HarvexExport run(*server, *item, view, silence_ms);
            run.connect(form);
            EXPECT_TRUE(pump_until([&] { return view.ended; }, 60000)) << "the export never ended";
        }
        took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        return view.events;
    }

    static constexpr uint4 silence_ms = 1500;
    Tev::Testing::TestSecretKey key;
    Model model;
    DevHarvex* server = nullptr;
    TodoItemBase* item = nullptr;
};

} // namespace

TEST_P(HarvexExportRun, ASuccessKeepsTheAddressAsTypedAndTheLogOnOnlyWhenRemembered)
{
    RecordingView view;
    EXPECT_EQ(run(view, form("planner", "pw", true)),
              (std::vector<std::string>{
                  "progress <p>Connecting to and locking the server network at 127.0.0.1:0...</p>",
                  "progress <p>Loading the network map from 127.0.0.1:0...</p>", "confirm",
                  "progress Saving the changes to the network map for the server on 127.0.0.1:0...", "exported"}));
    EXPECT_NE(view.confirmation.find("The following changes will be made"), std::string::npos);
    EXPECT_NE(view.confirmation.find("Net_North"), std::string::npos) << view.confirmation;
    EXPECT_NE(front->command("map show").find("Net_North/63/2"), std::string::npos);
    EXPECT_EQ(std::string(server->get_server_address().c_str()), "127.0.0.1:0");
    EXPECT_EQ(std::string(server->get_user_name().c_str()), "planner");
    EXPECT_EQ(std::string(server->get_password().c_str()), "pw");
    EXPECT_TRUE(server->get_remember_password());
    EXPECT_TRUE(item->is_done());

    // Again, not remembered: nothing to change, and the log-on goes.
    RecordingView again;
    run(again, form("planner", "pw", false));
    EXPECT_NE(again.confirmation.find("The network map of the Harvex server at 127.0.0.1:0 already matches the plan"),
              std::string::npos)
        << again.confirmation;
    EXPECT_EQ(again.confirmation.find("The following changes will be made"), std::string::npos)
        << "no changes announced that are none";
    EXPECT_EQ(again.events.back(), "exported");
    EXPECT_EQ(std::string(server->get_user_name().c_str()), "");
    EXPECT_EQ(std::string(server->get_password().c_str()), "");
    EXPECT_FALSE(server->get_remember_password());
    EXPECT_TRUE(item->is_done());
}

// Each failure says what went wrong and whether the server's map may be
// part-changed: nothing is changed before the changes are saved, and a
// failure while they are saved (a refusal, a garbled answer) may leave some
// of them made.
TEST_P(HarvexExportRun, EachFailureIsToldWithItsTextAndWhetherTheMapMayBePartChanged)
{
    const std::string unchanged = "Nothing was changed on the server.";
    const std::string part_changed = "The network map may be part-changed: export again to finish it.";
    const struct {
        const char* what;
        std::vector<std::string> script;
        const char* user;
        const char* password;
        std::string text;
        const std::string& map_state;
        std::vector<std::string> undo;
    } rows[] = {
        {"wrong password", {}, "planner", "nope", "Invalid logon information supplied to the server", unchanged, {}},
        {"no access", {"fault 901 reject 4"}, "planner", "pw", "The Harvex account does not have enough access",
         unchanged, {"fault 901 none"}},
        {"another refusal", {"fault 901 outcome 7"}, "planner", "pw", "An unrecognized failure has occurred", unchanged,
         {"fault 901 none"}},
        {"reading cut", {"fault 104 close 2"}, "planner", "pw", "Communication with the server has been lost",
         unchanged, {"fault 104 none"}},
        {"reading garbled", {"fault 104 truncate 8"}, "planner", "pw", "An unrecognized failure has occurred",
         unchanged, {"fault 104 none"}},
        {"another type on the server", {"map add Net_North 1"}, "planner", "pw", "The type of device", unchanged,
         {"map delete Net_North"}},
        {"applying refused", {"fault 106 reject 4"}, "planner", "pw", "access", part_changed, {"fault 106 none"}},
        {"applying garbled", {"fault 106 truncate 2"}, "planner", "pw", "An unrecognized failure has occurred",
         part_changed, {"fault 106 none"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        script(row.script);
        RecordingView view;
        const std::vector<std::string> heard = run(view, form(row.user, row.password, true));
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back().rfind("failure ", 0), 0u) << heard.back();
        EXPECT_NE(heard.back().find(row.text), std::string::npos) << heard.back();
        EXPECT_EQ(heard.back().substr(heard.back().size() - std::min(heard.back().size(), row.map_state.size())),
                  row.map_state)
            << heard.back();
        expect_nothing_stored();
        script(row.undo);
    }
}

TEST_P(HarvexExportRun, AHeldLockNamesItsHolderAndARefusedConfirmationLetsTheLockGo)
{
    {
        LockHolder holder;
        Veyra::Harvex::NetworkLocker bob;
        bob.set_logon_name(u"bob");
        bob.set_logon_password(u"pw");
        bob.set_application_name(u"Tool");
        bob.start(&holder, new_router());
        ASSERT_TRUE(poll_until([&] { return !holder.state.empty(); }, 60000));
        ASSERT_EQ(holder.state, "locked");
        RecordingView view;
        EXPECT_EQ(run(view, form("planner", "pw", true)).back(),
                  "failure The Harvex server has already been locked by 'bob' under the 'Tool' application. "
                  "Nothing was changed on the server.");
        expect_nothing_stored();
    }

    RecordingView refusing;
    refusing.answer = false;
    const std::vector<std::string> heard = run(refusing, form("planner", "pw", true));
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard.back(), "stopped");
    EXPECT_EQ(heard[heard.size() - 2], "progress <p>Nothing was changed on the server: its network map is as it was.</p>")
        << "the progress line is no longer the last word";
    expect_nothing_stored();
    // Another client locks at once.
    LockHolder next;
    Veyra::Harvex::NetworkLocker locker;
    locker.set_logon_name(u"planner");
    locker.set_logon_password(u"pw");
    locker.set_application_name(u"Tool");
    locker.start(&next, new_router());
    ASSERT_TRUE(poll_until([&] { return !next.state.empty(); }, 60000));
    EXPECT_EQ(next.state, "locked");
}

// A port where nothing listens: the failure says that nothing answered at
// the address, not that a session was lost.
TEST_P(HarvexExportRun, APortWithNothingListeningSaysItCouldNotConnect)
{
    // Bound and never listening: a connection is refused.
    const Tev::Testing::RefusingTcpPort held;
    const std::string address = held.address();
    RecordingView view;
    HarvexExportForm typed = form("planner", "pw", false);
    typed.address = address.c_str();
    {
        HarvexExport export_run(*server, *item, view);
        export_run.connect(typed);
        EXPECT_TRUE(poll_until([&] { return view.ended; }, 60000));
    }
    ASSERT_FALSE(view.events.empty());
    EXPECT_EQ(view.events.back(), "failure Could not connect to the Harvex server at " + address +
                                      ": nothing answers there. Check the address and that the server runs and "
                                      "takes remote connections. Nothing was changed on the server.");
    expect_nothing_stored();
}

// A server that stops answering ends the export after the silence limit,
// with a failure that says whether the map may be part-changed: while it
// is read, nothing was; while the changes are saved, some may be.
TEST_F(HarvexExportAlone, AServerThatFallsSilentEndsTheExportAfterTheLimit)
{
    const std::string address = start_standin();
    const struct {
        const char* what;
        const char* fault;
        std::string text;
    } rows[] = {
        {"while the map is read", "fault 104 drop",
         "failure The Harvex server at " + address +
             " stopped answering: nothing came from it for 2 seconds. Nothing was changed on the server; check "
             "that it runs and try again."},
        {"while the changes are saved", "fault 106 drop",
         "failure The Harvex server at " + address +
             " stopped answering while the changes were being saved: nothing came from it for 2 seconds. The "
             "network map may be part-changed: export again to finish it."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        script(row.fault);
        std::chrono::milliseconds took{};
        const std::vector<std::string> heard = export_to(address, took);
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), row.text);
        EXPECT_GE(took.count(), silence_ms);
        EXPECT_FALSE(item->is_done());
        EXPECT_EQ(std::string(server->get_server_address().c_str()), "before");
        script(std::string(row.fault).replace(std::string(row.fault).rfind(' ') + 1, 4, "none"));
    }
}

// A server that takes the connection and hangs up before its first answer
// is said to have hung up: something does answer at the address.
TEST_F(HarvexExportAlone, AServerThatHangsUpIsToldFromOneThatIsNotThere)
{
    start_peer("hang_up_server.py");
    const std::string line = await_peer("port ");
    ASSERT_FALSE(line.empty());
    const std::string address = "127.0.0.1:" + line.substr(5);
    std::chrono::milliseconds took{};
    const std::vector<std::string> heard = export_to(address, took);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "failure The Harvex server at " + address +
                                " took the connection and closed it before answering. Check that the address is "
                                "a Harvex server's and that the server takes remote connections from this "
                                "computer. Nothing was changed on the server.");
    EXPECT_FALSE(await_peer("hung up", 0, 10000).empty()) << "the peer took the connection";
    EXPECT_FALSE(item->is_done());
}
