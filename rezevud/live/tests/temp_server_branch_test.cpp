// The temporary branch on the stand-in engine in process: the map emptied
// branch by branch, "root" and "pel" with their settings, the wait for the
// device's link with its address either way round and its time-out, each
// client's failure as its text, the engine's start failures, and the engine
// gone after the branch is dropped in any state.
#include "rezevud/live/temp_server_branch.h"

#include "rezevud/live/tests/support/live_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Tev::Rezevud::TempServerBranch;
using Tev::Rezevud::Testing::LiveFixture;
using Tev::Rezevud::Testing::text_setting_hex;
using Tev::Rezevud::Testing::wide_hex;

constexpr char port_path[] = "/dev/ttyLIVE0";

class TempServerBranchTest : public LiveFixture {};

// "ok" and the hex of a uint4, uint2 or string setting.
std::string ok_u4(uint4 value)
{
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", value);
    return std::string("ok ") + hex;
}

std::string ok_u2(uint2 value)
{
    char hex[5];
    std::snprintf(hex, sizeof hex, "%04x", unsigned(value));
    return std::string("ok ") + hex;
}

TEST_F(TempServerBranchTest, AnEmptyMapGetsRootAtOnceWithThePortSettingsAndTheSessionStarts)
{
    start_branch(branch_params(port_path, false));
    ASSERT_TRUE(await_state(TempServerBranch::state_session));
    EXPECT_EQ(sessions, 1);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(map_devices(), "root/11/0") << "no \"pel\" for a device that needs none";
    EXPECT_TRUE(engine.bodies("in", 112).empty()) << "nothing to delete";
    EXPECT_EQ(device_setting("root", 15), "ok " + text_setting_hex(port_path));
    EXPECT_EQ(device_setting("root", 70), ok_u4(9600));
    EXPECT_EQ(branch->get_timer_id(), 0u) << "no wait without \"pel\"";
}

TEST_F(TempServerBranchTest, TopLevelBranchesAreDeletedInTheirOrderAndLateNoticesAreIgnored)
{
    start_branch(branch_params(port_path, false));
    for (const char* line : {"map add alpha 11", "map add under 36 alpha", "map add beta 23", "map add gamma 11"})
        ASSERT_EQ(engine.command(line).substr(0, 2), "ok") << line;
    ASSERT_TRUE(await_state(TempServerBranch::state_deleting));
    // A device added while the deletions run is not in the list taken.
    ASSERT_EQ(engine.command("map add late 11").substr(0, 2), "ok");
    ASSERT_TRUE(await_state(TempServerBranch::state_session));
    std::vector<std::string> deleted;
    for (const std::string& body : engine.bodies("in", 112))
        deleted.push_back(body.substr(16));   // after the transaction and the map version
    EXPECT_EQ(deleted, (std::vector<std::string>{wide_hex(u"alpha"), wide_hex(u"beta"), wide_hex(u"gamma")}));
    EXPECT_EQ(map_devices(), "late/11/0 root/11/0");
    EXPECT_TRUE(failures.empty());
}

TEST_F(TempServerBranchTest, APelgramDeviceGetsPelAndItsAddressFromTheLinkEitherWayRound)
{
    struct Row {
        const char* what;
        const char* order;
        bool sends_key;
        const char* key;
    } rows[] = {
        {"the computer's end first, a key", "own-first", true, "secret"},
        {"the device's end first, an empty key", "own-last", true, ""},
        {"no key field", "own-first", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        failures.clear();
        statuses.clear();
        sessions = 0;
        auto params = branch_params(port_path, true);
        params.sends_key = row.sends_key;
        params.key = row.key;
        start_branch(params);
        ASSERT_EQ(engine.command(std::string("pelgram neighbour-link pel 5 ") + row.order), "ok");
        ASSERT_TRUE(await_state(TempServerBranch::state_session));
        EXPECT_EQ(sessions, 1);
        EXPECT_EQ(branch->get_device_address(), 5);
        EXPECT_EQ(statuses, std::vector<std::string>{"searching"});
        EXPECT_EQ(branch->get_timer_id(), 0u) << "the wait is disarmed";
        EXPECT_EQ(map_devices(), "root/11/0 pel/36/1");
        EXPECT_EQ(device_setting("pel", 70), ok_u4(9600));
        EXPECT_EQ(device_setting("pel", 79), ok_u2(4088));
        const std::string key = device_setting("pel", 130);
        EXPECT_EQ(key, row.sends_key ? "ok " + text_setting_hex(row.key) : "error no such setting");
        EXPECT_EQ(device_setting("root", 130).substr(0, 5), "error");
        branch.reset();
    }
}

TEST_F(TempServerBranchTest, NoLinkInTheWaitIsTheTimeOutAndALaterLinkIsIgnored)
{
    start_branch(branch_params(port_path, true));
    ASSERT_TRUE(await_state(TempServerBranch::state_waiting));
    ASSERT_NE(branch->get_timer_id(), 0u);
    advance(29000);
    EXPECT_TRUE(failures.empty());
    advance(1000);
    ASSERT_TRUE(pump_until([&] { return !failures.empty(); }, 10000));
    EXPECT_EQ(failures, std::vector<std::string>{"timed out"});
    EXPECT_EQ(branch->get_state(), TempServerBranch::state_idle);
    EXPECT_FALSE(branch->is_running());
    branch->on_link_added(nullptr, 4088, 0, true, 5, 0, false, 0);
    EXPECT_EQ(sessions, 0);
    EXPECT_EQ(branch->get_state(), TempServerBranch::state_idle);
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(TempServerBranchTest, EachClientFailureIsItsText)
{
    struct Row {
        const char* what;
        bool pelgram;
        std::vector<std::string> script;
        const char* text;
        const char* device;   // the server device the failure concerns
    } rows[] = {
        {"the listing", false, {"fault 104 close 3"}, "listing failed", "root"},
        {"a deletion", false, {"map add old 11", "fault 112 outcome 104"}, "deletion failed", "root"},
        {"adding root", false, {"fault 106 outcome 109"}, "addition failed", "root"},
        {"setting root", false, {"fault 203 close 3"}, "settings failed", "root"},
        {"the neighbour search", true, {"pelgram neighbours pel 3"}, "link failed", "pel"},
        {"the links of pel", true, {"fault 507 close 3"}, "link failed", "pel"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        failures.clear();
        start_branch(branch_params(port_path, row.pelgram));
        for (const std::string& line : row.script)
            ASSERT_EQ(engine.command(line).substr(0, 2), "ok") << line;
        ASSERT_TRUE(pump_until([&] { return !failures.empty(); }, 30000));
        EXPECT_EQ(failures, std::vector<std::string>{row.text});
        EXPECT_EQ(branch->get_state(), TempServerBranch::state_idle);
        EXPECT_FALSE(branch->is_running());
        EXPECT_EQ(sessions, 0);
        pump_until([] { return Veyra::Win32::VeyralibLoader::get_instance() == nullptr; }, 30000);
        EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr) << "the engine has gone";
        branch.reset();
    }
}

TEST_F(TempServerBranchTest, AFailedDeletionGoesOnWhenTheOwnerSaysSo)
{
    auto params = branch_params(port_path, false);
    params.stops_on_failed_deletion = false;
    start_branch(params);
    ASSERT_EQ(engine.command("map add old 11").substr(0, 2), "ok");
    ASSERT_EQ(engine.command("fault 112 outcome 104"), "ok");
    ASSERT_TRUE(await_state(TempServerBranch::state_session));
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(map_devices(), "old/11/0 root/11/0");
}

TEST_F(TempServerBranchTest, AnEngineThatCannotStartThrowsAndLeavesNothingRunning)
{
    struct Row {
        const char* what;
        std::string library;
    } rows[] = {
        {"a missing library", "/nonexistent/ruzarovo3.dll"},
        {"a library lacking the start", Tev::Rezevud::Testing::lacking_engine_library("start_server")},
        {"a library lacking the connection", Tev::Rezevud::Testing::lacking_engine_library("start_connection")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempServerBranch attempt(this, timer);
        auto params = branch_params(port_path, false);
        params.library_file = StrAsc(row.library.c_str());
        EXPECT_THROW(attempt.start_server_branch(params), std::exception);
        EXPECT_EQ(attempt.get_state(), TempServerBranch::state_idle);
        EXPECT_FALSE(attempt.is_running());
        EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr);
    }
    // One engine per process: a second start while one runs starts none.
    start_branch(branch_params(port_path, false));
    TempServerBranch second(this, timer);
    try {
        second.start_server_branch(branch_params(port_path, false));
        ADD_FAILURE() << "a second engine started";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("singleton"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(second.is_running());
    EXPECT_TRUE(branch->is_running());
    ASSERT_TRUE(await_state(TempServerBranch::state_session));
}

TEST_F(TempServerBranchTest, TheEngineWorksBelowThePlannersFolderAndStartsInTheFixedOrder)
{
    start_branch(branch_params(port_path, false));
    ASSERT_TRUE(await_state(TempServerBranch::state_session));
    const std::string folder = work.str() + "/";
    const std::string engine_folder = (std::filesystem::path(folder) / "sys" / "veyra").string();
    EXPECT_EQ(TempServerBranch::engine_working_dir(StrAsc(folder.c_str())), StrAsc(engine_folder.c_str()));
    // Nothing of the engine lands in the planner's folder outside its own.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(work.path())) {
        const std::string path = entry.path().string();
        EXPECT_TRUE(path.rfind(engine_folder, 0) == 0 || engine_folder.rfind(path, 0) == 0) << path;
    }
    EXPECT_EQ(engine.setup_calls(),
              (std::vector<std::string>{"use_default_creation_map", "set_should_support_ip 0",
                                        "set_app_directory " + folder, "set_working_directory " + engine_folder,
                                        "register_stop_hook", "start_server"}));
}

TEST_F(TempServerBranchTest, DroppingTheBranchInAnyStateStopsTheEngineAndANewOneStartsAtOnce)
{
    struct Row {
        int4 state;
        bool pelgram;
        std::vector<std::string> script;   // holds the step
        int4 before;                       // a state to reach before the script, -1 none
    } rows[] = {
        {TempServerBranch::state_listing, false, {"fault 104 delay 60000"}, -1},
        {TempServerBranch::state_deleting, false, {"map add old 11", "fault 112 delay 60000"}, -1},
        {TempServerBranch::state_adding_root, false, {"fault 106 delay 60000"}, -1},
        {TempServerBranch::state_setting_root, false, {"fault 203 delay 60000"}, -1},
        {TempServerBranch::state_adding_pel, true, {"fault 106 delay 60000"}, TempServerBranch::state_setting_root},
        {TempServerBranch::state_setting_pel, true, {"fault 203 delay 60000"}, TempServerBranch::state_adding_pel},
        {TempServerBranch::state_waiting, true, {}, -1},
        {TempServerBranch::state_session, false, {}, -1},
    };
    auto threads = [] {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
            ++count;
        return count;
    };
    // An engine started and stopped once: what stays for the process's life
    // (the socket layer's reactor) is there from now on.
    {
        Veyra::Win32::VeyralibLoader warm(StrAsc(Tev::Rezevud::Testing::engine_library().c_str()));
        warm.start_server();
    }
    const std::size_t baseline = threads();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        start_branch(branch_params(port_path, row.pelgram));
        EXPECT_GT(threads(), baseline) << "the engine runs threads of its own";
        if (row.before >= 0) {
            ASSERT_TRUE(await_state(row.before));
        }
        for (const std::string& line : row.script)
            ASSERT_EQ(engine.command(line).substr(0, 2), "ok") << line;
        ASSERT_TRUE(await_state(row.state));
        // A state that must stay has nothing to wait for: some time goes by.
        pump_for(20);
        ASSERT_EQ(branch->get_state(), row.state);
        branch.reset();
        EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr);
        EXPECT_TRUE(pump_until([&] { return threads() <= baseline; }, 10000)) << "no engine thread left";
        Veyra::Win32::VeyralibLoader next(StrAsc(Tev::Rezevud::Testing::engine_library().c_str()));
        next.start_server();
        EXPECT_TRUE(next.is_started());
    }
}

} // namespace
