// The Wi-Fi browse's steps against the device stand-in: on a pty through
// the browse's own serial session (framed Tunevo), or as the stand-in
// engine's Pelgram node behind the temporary branch (Pelgram). The picker
// is the host's; here it answers as a user would. What counts: the route
// each protocol takes, the status texts and Start, the type and SSID
// checks, the security code tried on a fresh manager, the failure texts and
// the device each failure names, and nothing left running.
#include "rezevud/live/browse_controller.h"

#include "rezevud/live/browse_texts.h"
#include "rezevud/live/tests/support/browse_library.h"
#include "rezevud/live/tests/support/live_fixture.h"
#include "rezevud/live/tests/support/live_library.h"
#include "tunevo/settingcomp/comp_string.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::Rezevud::BrowseController;
using Tev::Rezevud::TempServerBranch;
using Tev::Rezevud::browse_format;
using Tev::Rezevud::browse_text;
namespace BrowseText = Tev::Rezevud::BrowseText;
using namespace Tev::Rezevud::Testing;

// Keeps one char for each character, which is enough for the ASCII device names compared here.
std::string narrow_name(const StrUni& text)
{
    std::string out;
    for (uint4 i = 0; i < text.length(); ++i)
        out += char(text[i]);
    return out;
}

// The dialog as the controller sees it.
class BrowseRecorder : public Tev::Rezevud::BrowseHost {
public:
    void show_status(const std::string& text) override { statuses.push_back(text); }
    void enable_start(bool enabled) override { start_enabled = enabled; }
    // Gives the scripted codes in order, one for each prompt. An empty list answers as a cancelled
    // prompt, which is counted in asked as well.
    bool ask_security_code(uint2& code) override
    {
        ++asked;
        if (answers.empty())
            return false;
        code = answers.front();
        answers.erase(answers.begin());
        return true;
    }
    // Notes what the controller offered before answering, so a cancelled pick leaves the same
    // record as a successful one. An empty pick stands for Cancel.
    bool pick_network(const SharedPtr<Tev::Tunevo::SettingsManager>& manager,
                      const SharedPtr<Tev::Tunevo::SettingComp::CompBase>& ssid, StrAsc& chosen) override
    {
        ++picks;
        offered = ssid->get_formatted().c_str();
        std::ostringstream listed;
        // The networks the SSID picks from, as its description names them.
        const auto& desc = dynamic_cast<const Tev::Tunevo::SettingComp::CompSsidDesc&>(*ssid->get_desc());
        // The SSID's description holds the id of the setting that lists the networks, and that
        // setting is read from the manager. A description of another type makes the cast above
        // throw.
        manager->get_setting(desc.get_pick_id())->format(listed, false);
        networks = listed.str();
        if (pick.empty())
            return false;
        chosen = StrAsc(pick.c_str());
        return true;
    }
    // The mapper must still be there when a failure is shown, so the controller has to report
    // before it ends the branch.
    void show_failure(const std::string& text, const StrUni& device, Veyra::Harvex::NetworkMapper* mapper) override
    {
        failures.push_back(text);
        failed_devices.push_back(narrow_name(device));
        EXPECT_NE(mapper, nullptr);
    }
    // The recorder enables Start itself here, as the host's part of a failed branch. A failed read
    // does not come this way: there the controller has to call enable_start.
    void on_failed() override
    {
        ++failed;
        start_enabled = true;
    }
    void finish(bool picked) override { finished.push_back(picked); }

    std::vector<std::string> statuses;
    // Starts out true, so a test can tell a controller that disabled Start from one that never
    // touched it.
    bool start_enabled = true;
    std::vector<uint2> answers;
    int asked = 0;
    // One of the networks the device model lists; tests that want a cancelled picker empty it.
    std::string pick = "Lab";
    int picks = 0;
    std::string offered;
    std::string networks;
    std::vector<std::string> failures;
    std::vector<std::string> failed_devices;
    int failed = 0;
    std::vector<bool> finished;
};

// Joins the recorder, a settings library and the controller under test to the live fixture's
// engine, device and virtual clock. A test makes the controller, starts it, scripts the device or
// the engine, and then waits for an outcome.
class BrowseTest : public LiveFixture {
protected:
    // The new library replaces the old one before the controller is replaced, so a test that calls
    // this twice resets its controller first.
    void make_controller(const std::string& protocol = "tunevo")
    {
        library = std::make_unique<BrowseLibrary>(protocol);
        controller = std::make_unique<BrowseController>(&host, library->library, BrowseLibrary::yv580_type,
                                                        BrowseLibrary::ssid_setting, timer);
    }

    void start(const std::string& port = {})
    {
        BrowseController::Connection connection;
        connection.library_file = StrAsc(engine_library().c_str());
        connection.work_dir = StrAsc((work.str() + "/").c_str());
        connection.port_name = StrAsc(!port.empty() ? port.c_str() : pty_path.empty() ? "/dev/ttyBROWSE9" : pty_path.c_str());
        controller->start(connection);
        // Only the Pelgram route has an engine to take the command. Its log lets a test look at
        // the requests afterwards.
        if (controller->is_running()) {
            ASSERT_EQ(engine.command("log on"), "ok");
        }
    }

    // The device as the engine's node at the address, its link reported
    // with the computer's end first or last.
    void script_pelgram_node(uint2 address, const std::string& order, const std::string& model)
    {
        // The link goes last because the branch starts its session on the first link it hears, and
        // by then the node has to have its model. The order says on which end of that link the
        // computer's address 4087 stands.
        const std::string at = std::to_string(address);
        for (const std::string& line :
             {std::string("pelgram router 4087"), "pelgram node 4087 " + at + " " + at + " 0 YV580_1",
              "pelgram tunevo 4087 " + at + " " + model,
              std::string("pelgram setting-hex 4087 ") + at + " PelCtrlCodes 2031352031363a20",
              "pelgram neighbour-link pel " + at + " " + order})
            ASSERT_EQ(engine.command(line), "ok") << line;
    }

    // The session's start and retries on the virtual clock: one expiry a
    // step.
    void await_failed_read()
    {
        // Stops at the second status, since the first is the reading text and the second the
        // failure. The limit is 4000 steps of 50 ms, or 200 seconds of virtual time.
        for (int step = 0; step < 4000 && host.statuses.size() < 2; ++step)
            advance(50);
    }

    bool await_browse_state(int4 state)
    {
        // The check for a controller lets the condition be polled when none is held.
        return pump_until([&] { return controller && controller->get_state() == state; }, 30000);
    }

    // Ends when the browse finishes or the branch fails. A failed read does neither, so a test
    // that expects one passes the number of statuses to wait for; 0 turns that condition off. The
    // manager must be gone as well, so that the read is wholly over before the test goes on.
    bool await_outcome(std::size_t statuses = 0)
    {
        return pump_until([&] {
            return !host.finished.empty() || host.failed > 0 ||
                   (statuses > 0 && host.statuses.size() >= statuses && !controller->holds_manager());
        }, 60000);
    }

    // With an empty reason this gives the text ahead of the reason, which tests use as a prefix
    // where the reason itself is not fixed.
    std::string read_failed(const std::string& reason) { return browse_format(BrowseText::read_failed, {reason.c_str()}); }

    // Members are destroyed in reverse order, so the controller goes before the library and the
    // host it was given.
    BrowseRecorder host;
    std::unique_ptr<BrowseLibrary> library;
    std::unique_ptr<BrowseController> controller;
};

TEST_F(BrowseTest, ADeviceTypeTheLibraryLacksIsRefusedAtConstruction)
{
    BrowseLibrary lib;
    // Written out, not as EXPECT_THROW, because the message is checked too; reaching the line
    // after the constructor is itself a failure.
    try {
        BrowseController attempt(&host, lib.library, 4999, 81, timer);
        ADD_FAILURE() << "constructed";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()), "unrecognised device type");
    }
    EXPECT_THROW(BrowseController(&host, {}, 51, 81, timer), std::invalid_argument) << "no library at all";
}

// Both rows read the device in the same way and differ only in the picker's answer, so a cancelled
// pick must finish with false and leave the SSID empty.
TEST_F(BrowseTest, ADirectDeviceIsReadOverItsOwnSessionAndThePickIsTheResult)
{
    struct Row {
        const char* what;
        std::string pick;
        std::vector<bool> finished;
        std::string ssid;
    } rows[] = {
        {"a network picked", "Lab", {true}, "Lab"},
        {"the picker cancelled", "", {false}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The counters would otherwise add up over the rows. The assignment keeps the recorder's
        // address, which is what the next controller is given.
        host = BrowseRecorder();
        host.pick = row.pick;
        start_device(Tev::Testing::DeviceLink::pty, "yv580.json");
        make_controller();
        start();
        // Checked before any waiting, so the status and the disabled Start must come from the
        // start call itself.
        EXPECT_EQ(host.statuses, std::vector<std::string>{browse_text(BrowseText::reading)});
        EXPECT_FALSE(host.start_enabled);
        // The direct route goes straight to the session state without passing through the branch's
        // steps.
        EXPECT_EQ(controller->get_state(), TempServerBranch::state_session);
        EXPECT_FALSE(controller->is_running()) << "no engine for a device that speaks framed Tunevo";
        // A second Start while the settings are read opens no second session.
        start();
        EXPECT_EQ(host.statuses.size(), 1u);
        ASSERT_TRUE(await_outcome());
        EXPECT_EQ(host.finished, row.finished);
        EXPECT_EQ(host.picks, 1);
        EXPECT_EQ(host.offered, "Office") << "the picker starts from the device's SSID";
        EXPECT_NE(host.networks.find("Lab"), std::string::npos) << host.networks;
        EXPECT_NE(host.networks.find("Field"), std::string::npos) << host.networks;
        EXPECT_EQ(std::string(controller->get_ssid().c_str()), row.ssid);
        EXPECT_EQ(take_requests().find("set "), std::string::npos) << "the browse writes nothing";
        // Ends the session before the next row replaces the host, the device and the library.
        controller.reset();
    }
}

// A failed read ends neither the browse nor its state: it lets the manager go, shows the reason
// and enables Start. An empty reason in a row means that only the text ahead of it is compared.
TEST_F(BrowseTest, AFailedReadIsTextSevenWithStartEnabledAndAnotherStartReadsAgain)
{
    struct Row {
        const char* what;
        std::string model;
        std::vector<std::string> script;
        std::string reason;
    } rows[] = {
        {"a device of another type", "yv520.json", {}, browse_text(BrowseText::invalid_device_type)},
        {"no SSID setting", "yv580_no_ssid.json", {}, "Invalid setting identifier"},
        {"a device that answers garbage", "yv580.json", {"fault wrong-type count=all"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        host = BrowseRecorder();
        start_device(Tev::Testing::DeviceLink::pty, row.model);
        for (const std::string& line : row.script)
            ASSERT_TRUE(command(line)) << line;
        make_controller();
        start();
        // Needed for the garbage row, where the failure comes only after the session's retries
        // have run out on the virtual clock.
        await_failed_read();
        ASSERT_TRUE(await_outcome(2)) << host.statuses.size() << " " << host.statuses.back();
        ASSERT_EQ(host.statuses.size(), 2u);
        if (!row.reason.empty())
            EXPECT_EQ(host.statuses[1], read_failed(row.reason));
        else
            EXPECT_EQ(host.statuses[1].rfind(read_failed(""), 0), 0u) << host.statuses[1];
        EXPECT_TRUE(host.start_enabled);
        EXPECT_EQ(host.picks, 0);
        EXPECT_TRUE(host.finished.empty());
        EXPECT_EQ(controller->get_state(), TempServerBranch::state_session) << "a failed read keeps the state";
        EXPECT_FALSE(controller->holds_manager());
        // Only the rows without a script are started again. The statuses are then reading, failed,
        // reading, failed, so index 3 must equal index 1.
        if (row.script.empty()) {
            // Start again: a fresh session reads again and fails the same way.
            start();
            EXPECT_FALSE(host.start_enabled);
            ASSERT_TRUE(pump_until([&] { return host.statuses.size() >= 4 && !controller->holds_manager(); }, 60000));
            EXPECT_EQ(host.statuses[3], host.statuses[1]);
        }
        controller.reset();
    }
}

// The open error's wording depends on the system, so only the start of the text is compared.
TEST_F(BrowseTest, APortThatCannotOpenIsAFailedRead)
{
    make_controller();
    start("/nonexistent/ttyBROWSE");
    await_failed_read();
    ASSERT_TRUE(await_outcome(2));
    ASSERT_EQ(host.statuses.size(), 2u);
    EXPECT_EQ(host.statuses[1].rfind(read_failed(""), 0), 0u) << host.statuses[1];
    EXPECT_TRUE(host.start_enabled);
}

// The device wants 4321. With the answers 17 and 4321 the first is refused, the prompt comes again
// and the second is taken, so asked is 2; with no answers the one prompt is cancelled and the
// browse finishes with false.
TEST_F(BrowseTest, TheSecurityCodeIsAskedAndTriedOnAFreshManagerUntilTakenOrCancelled)
{
    struct Row {
        const char* what;
        std::vector<uint2> answers;
        int asked;
        std::vector<bool> finished;
    } rows[] = {
        {"the right code", {4321}, 1, {true}},
        {"a wrong code, then the right one", {17, 4321}, 2, {true}},
        {"the prompt cancelled", {}, 1, {false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        host = BrowseRecorder();
        host.answers = row.answers;
        start_device(Tev::Testing::DeviceLink::pty, model_with_security_code(work, "yv580.json", 4321));
        make_controller();
        start();
        ASSERT_TRUE(await_outcome());
        EXPECT_EQ(host.asked, row.asked);
        EXPECT_EQ(host.finished, row.finished);
        // The picker may appear only once the settings have been read, so a cancelled prompt must
        // leave it unopened.
        EXPECT_EQ(host.picks, row.finished == std::vector<bool>{true} ? 1 : 0);
        if (host.picks == 1) {
            EXPECT_EQ(controller->get_security_code(), 4321);
        }
        controller.reset();
    }
}

// A protocol that is neither of the two routes must leave the host untouched: no status, Start
// still enabled, no engine and no manager.
TEST_F(BrowseTest, AnotherProtocolStartsNothing)
{
    make_controller("qs7xx");
    start();
    // A start that must not come has nothing to wait for: some time goes by.
    pump_for(50);
    EXPECT_TRUE(host.statuses.empty());
    EXPECT_TRUE(host.start_enabled);
    EXPECT_EQ(controller->get_state(), TempServerBranch::state_idle);
    EXPECT_FALSE(controller->is_running());
    EXPECT_FALSE(controller->holds_manager());
}

// The two rows put the computer on either end of the link, so they cover both ways in which the
// branch picks the device's address.
TEST_F(BrowseTest, APelgramDeviceIsReadBehindPelAtTheAddressItsLinkGives)
{
    struct Row {
        const char* what;
        uint2 address;
        const char* order;
    } rows[] = {
        {"a link reported as 4087 to 1", 1, "own-first"},
        {"a link reported as 5 to 4087", 5, "own-last"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        host = BrowseRecorder();
        make_controller("pelgram");
        start();
        EXPECT_EQ(host.statuses, std::vector<std::string>{browse_text(BrowseText::connecting)});
        EXPECT_FALSE(host.start_enabled) << "a second Start would make a second engine";
        // The node can be scripted only after start, since start is what loads the engine that
        // takes the commands.
        script_pelgram_node(row.address, row.order, standin_model_path("yv580.json"));
        ASSERT_TRUE(await_outcome());
        EXPECT_TRUE(host.failures.empty()) << (host.failures.empty() ? std::string() : host.failures[0]);
        EXPECT_EQ(host.finished, std::vector<bool>{true});
        EXPECT_EQ(controller->get_device_address(), row.address);
        // The order shows the route: connecting while the branch is built, searching once "pel" is
        // set, reading when the link has been heard.
        EXPECT_EQ(host.statuses,
                  (std::vector<std::string>{browse_text(BrowseText::connecting), browse_text(BrowseText::searching),
                                            browse_text(BrowseText::reading)}));
        EXPECT_EQ(std::string(controller->get_ssid().c_str()), "Lab");
        // Each entry is name/type/level: "root" is a serial port at the top, and "pel" a Pelgram
        // port one level below it.
        EXPECT_EQ(map_devices(), "root/11/0 pel/36/1");
        // The values come back in hex, as 0ff7 for 4087 shows below, so 00009600 is 38400 baud,
        // the same on both ports.
        EXPECT_EQ(device_setting("root", 70), "ok " + std::string("00009600"));
        EXPECT_EQ(device_setting("pel", 70), "ok " + std::string("00009600"));
        EXPECT_EQ(device_setting("pel", 79), "ok 0ff7") << "the computer's address 4087";
        EXPECT_EQ(device_setting("pel", 130), "error no such setting") << "no key";
        EXPECT_EQ(engine.command("pelgram tunevo-log 4087 " + std::to_string(row.address)).find("set "),
                  std::string::npos);
        controller.reset();
        // The engine may go on a later turn of the event loop, and a process can hold only one, so
        // the next row has to wait until it is gone.
        pump_until([] { return Veyra::Win32::VeyralibLoader::get_instance() == nullptr; }, 30000);
        EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr) << "the engine ends with the browse";
    }
}

// The first half repeats the security prompt behind "pel". The second half fails a read on the
// wrong device type and checks that the finished branch is used again.
TEST_F(BrowseTest, OnThePelgramRouteTheCodeIsAskedAndAFailedReadKeepsTheEngineForTheNextStart)
{
    host.answers = {4321};
    make_controller("pelgram");
    start();
    script_pelgram_node(5, "own-last", model_with_security_code(work, "yv580.json", 4321));
    ASSERT_TRUE(await_outcome());
    EXPECT_EQ(host.asked, 1);
    EXPECT_EQ(host.finished, std::vector<bool>{true});
    EXPECT_EQ(controller->get_security_code(), 4321);
    controller.reset();

    host = BrowseRecorder();
    make_controller("pelgram");
    start();
    script_pelgram_node(5, "own-last", standin_model_path("yv520.json"));
    // Four statuses are due: connecting, searching, reading and the failure.
    ASSERT_TRUE(pump_until([&] { return host.statuses.size() >= 4 && !controller->holds_manager(); }, 60000));
    EXPECT_EQ(host.statuses[3], read_failed(browse_text(BrowseText::invalid_device_type)));
    EXPECT_TRUE(host.start_enabled);
    EXPECT_TRUE(controller->is_running());
    EXPECT_EQ(controller->get_state(), TempServerBranch::state_session);
    start();
    // The second start adds only two statuses, reading and the failure. A rebuilt branch would
    // have shown connecting and searching again.
    ASSERT_TRUE(pump_until([&] { return host.statuses.size() >= 6 && !controller->holds_manager(); }, 60000));
    EXPECT_EQ(host.statuses[4], browse_text(BrowseText::reading));
    EXPECT_EQ(host.statuses[5], host.statuses[3]) << "the same engine read the device again";
    EXPECT_TRUE(host.failures.empty());
}

// Each row breaks another step, in the order the branch runs them. The device named changes from
// "root" to "pel" once the branch has begun to add "pel". Unlike a failed read, such a failure
// must end the engine and return the state to idle.
TEST_F(BrowseTest, ABranchStepThatFailsIsReportedWithTheDeviceItConcernsAndStopsTheEngine)
{
    struct Row {
        const char* what;
        std::vector<std::string> script;
        bool time_out;
        uint4 text;
        const char* device;
    } rows[] = {
        {"the listing", {"fault 104 close 3"}, false, BrowseText::listing_failed, "root"},
        {"adding root", {"fault 106 outcome 109"}, false, BrowseText::addition_failed, "root"},
        {"setting root", {"fault 203 close 3"}, false, BrowseText::settings_failed, "root"},
        {"the links of pel", {"fault 507 close 3"}, false, BrowseText::link_failed, "pel"},
        {"no device heard", {}, true, BrowseText::timed_out, "pel"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        host = BrowseRecorder();
        make_controller("pelgram");
        start();
        // The faults are sent after start because the engine that takes them is loaded there.
        for (const std::string& line : row.script)
            ASSERT_EQ(engine.command(line).substr(0, 2), "ok") << line;
        if (row.time_out) {
            // The wait is armed on entering this state, so moving the clock earlier would not
            // count towards it. The 30000 ms are the branch's default wait.
            ASSERT_TRUE(await_browse_state(TempServerBranch::state_waiting));
            advance(30000);
        }
        ASSERT_TRUE(await_outcome());
        EXPECT_EQ(host.failures, std::vector<std::string>{browse_text(row.text)});
        EXPECT_EQ(host.failed_devices, std::vector<std::string>{row.device});
        EXPECT_EQ(host.failed, 1);
        EXPECT_TRUE(host.start_enabled);
        EXPECT_EQ(controller->get_state(), TempServerBranch::state_idle);
        EXPECT_FALSE(controller->is_running());
        pump_until([] { return Veyra::Win32::VeyralibLoader::get_instance() == nullptr; }, 30000);
        EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr);
        controller.reset();
    }
}

// Puts a top-level device in the map so that there is something to delete, then makes its deletion
// fail. Reaching the waiting state shows that the branch went on and built both "root" and "pel".
TEST_F(BrowseTest, AFailedDeletionIsIgnored)
{
    make_controller("pelgram");
    start();
    ASSERT_EQ(engine.command("map add old 11").substr(0, 2), "ok");
    ASSERT_EQ(engine.command("fault 112 outcome 104"), "ok");
    ASSERT_TRUE(await_browse_state(TempServerBranch::state_waiting));
    EXPECT_TRUE(host.failures.empty());
}

// A library file that does not exist makes the loader throw within start. The exception must reach
// the caller, with the state back at idle and no loader held.
TEST_F(BrowseTest, AnEngineThatCannotStartThrowsAndLeavesNothingRunning)
{
    make_controller("pelgram");
    BrowseController::Connection connection;
    connection.library_file = "/nonexistent/ruzarovo3.dll";
    connection.work_dir = StrAsc((work.str() + "/").c_str());
    connection.port_name = "/dev/ttyBROWSE9";
    EXPECT_THROW(controller->start(connection), std::exception);
    EXPECT_EQ(controller->get_state(), TempServerBranch::state_idle);
    EXPECT_FALSE(controller->is_running());
}

} // namespace
