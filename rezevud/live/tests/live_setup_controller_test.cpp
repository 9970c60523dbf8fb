// The live setup's steps with the planner's own YV310 and YV520 models and
// their generated summaries, the stand-in engine in process and the device
// stand-in on a pty (the YV310 through the engine's terminal) or as the
// engine's Pelgram node (the YV520): the settings committed, the wrong
// device refused with nothing written, the security code asked once, the
// revert only where supported, each load and commit failure as its text,
// and the engine gone when the setup is dropped in any state.
#include "rezevud/live/live_setup_controller.h"

#include "rezevud/framework/tunevo_device.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/live/live_setup_texts.h"
#include "rezevud/live/tests/support/live_fixture.h"
#include "rezevud/live/tests/support/live_library.h"
#include "rezevud/models/netlink/dev_yv310.h"
#include "rezevud/models/netlink/dev_yv520.h"
#include "rezevud/models/netlink/tests/support/netlink_plan.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/summary/config_summary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::Rezevud::LiveSetupController;
using Tev::Rezevud::TempServerBranch;
using Tev::Rezevud::TunevoTodoItem;
using Tev::Rezevud::live_format;
using Tev::Rezevud::live_text;
namespace LiveText = Tev::Rezevud::LiveText;
using namespace Tev::Rezevud::Testing;

// The dialog as the controller sees it: what it was told, in order.
class RecordingHost : public Tev::Rezevud::LiveSetupHost {
public:
    void show_status(const std::string& html) override { statuses.push_back(html); }
    void show_failure(const std::string& text, const StrUni& device, Veyra::Harvex::NetworkMapper* mapper) override
    {
        failures.push_back(text);
        // Each failure is kept in two lists filled together, so failures[i] and failed_devices[i]
        // belong to one call. The mapper has to be present whenever a failure is shown, and the
        // check runs for every test that uses this host.
        failed_devices.push_back(utf8(device));
        EXPECT_NE(mapper, nullptr);
    }
    void on_failed() override { ++controls_back; }
    bool ask_security_code(uint2& code) override
    {
        ++asked;
        // The code is filled in even when answer_given is false, so a controller that used it
        // after a cancelled prompt would go on with 0 instead of ending.
        code = answer;
        return answer_given;
    }
    void show_applied(const SharedPtr<Tev::Tunevo::ConfigSummary>& applied) override { shown = applied; }
    void finish(bool applied) override { finished.push_back(applied); }

    static std::string utf8(const StrUni& text)
    {
        std::string out;
        // Each character is cut down to one char, which fits plain ASCII device names such as
        // "root".
        for (uint4 i = 0; i < text.length(); ++i)
            out += char(text[i]);
        return out;
    }
    std::size_t count(const std::string& status) const
    {
        std::size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise, so repeated statuses count
        // separately: loading, loading, committing gives 2 for loading.
        for (const auto& shown_status : statuses)
            n += shown_status == status;
        return n;
    }

    std::vector<std::string> statuses;
    std::vector<std::string> failures;
    std::vector<std::string> failed_devices;
    // Counts the calls of on_failed(). Together with finished it tells await_end() that a setup is
    // over, so both must be empty again before another run is awaited.
    int controls_back = 0;
    int asked = 0;
    uint2 answer = 0;
    bool answer_given = true;
    SharedPtr<Tev::Tunevo::ConfigSummary> shown;
    std::vector<bool> finished;
};

// A device model whose hearing of the applied settings throws.
class ThrowingDevice : public Tev::Rezevud::TunevoDevice {
public:
    explicit ThrowingDevice(bool range) : range(range) {}
    void on_settings_read(const SharedPtr<Tev::Tunevo::ConfigSummary>&) override
    {
        // The exception type is what matters here: the out_of_range carries a setting's name as
        // its text, the runtime_error a whole message, and the controller words the two
        // differently.
        if (range)
            throw std::out_of_range("Baud Rate");
        throw std::runtime_error("the model is confused");
    }
    bool range;
};

class LiveSetupTest : public LiveFixture {
protected:
    // A device of the type in a station of its own.
    Tev::Rezevud::DeviceBase& add_link(uint4 type)
    {
        // The counter goes up before use, so the stations are Hill1, Hill2 and so on. Tests that
        // loop over rows add a link per row to the same plan, and the fresh station keeps the
        // equal device names apart.
        const std::string station = "Hill" + std::to_string(++stations);
        return plan.add_device(type, station.c_str(), type == Tev::Rezevud::yv310_type_code ? "YV310_1" : "YV520_1");
    }

    TunevoTodoItem& item_of(Tev::Rezevud::DeviceBase& device)
    {
        // Both steps throw when they do not hold: at(0) if the device has no to-do item, the
        // reference cast if the first item is of another type. A test then stops there instead of
        // using a wrong item.
        return dynamic_cast<TunevoTodoItem&>(*device.get_todo_items().at(0));
    }

    // The controller over the device's item and summary.
    void make_controller(TunevoTodoItem& item, SharedPtr<Tev::Tunevo::ConfigSummary> summary = {})
    {
        // Without a summary the item's own device generates one, so the item must have a device in
        // that case. A test whose item carries a different device, or that needs another library,
        // passes its summary in.
        if (!summary.get_rep())
            summary = item.get_tunevo_device()->make_config_summary();
        ASSERT_TRUE(summary.get_rep());
        // Kept beside the controller so that a test can compare what the device ends up holding
        // with what was planned.
        generated = summary;
        controller = std::make_unique<LiveSetupController>(&host, &item, summary, timer);
    }

    void connect(bool revert = false, bool key_field = false)
    {
        LiveSetupController::Connection connection;
        connection.library_file = StrAsc(engine_library().c_str());
        connection.work_dir = StrAsc((work.str() + "/").c_str());
        connection.port_name = StrAsc(pty_path.empty() ? "/dev/ttyLIVE9" : pty_path.c_str());
        connection.baud_rate = 9600;
        connection.revert = revert;
        connection.has_key_field = key_field;
        controller->connect(connection);
        // The engine takes commands after the controller's connect, so its log is switched on here
        // and not earlier. Scripting of the engine, as in script_pelgram_node(), has to follow
        // this call for the same reason.
        ASSERT_EQ(engine.command("log on"), "ok");
    }

    // The YV520's node behind "pel": the device stand-in's model answered
    // by the engine itself.
    void script_pelgram_node(const std::string& model = standin_model_path("yv520.json"))
    {
        // The order builds up from the router 4088 to the node at address 5, then to the model and
        // settings of that node, and last to its link behind "pel". That 5 is the address the
        // controller is later expected to have found.
        for (const std::string& line : {std::string("pelgram router 4088"), std::string("pelgram node 4088 5 5 0 YV520_1"),
                                        "pelgram tunevo 4088 5 " + model,
                                        // " 15 ": the node takes Tunevo requests itself.
                                        std::string("pelgram setting-hex 4088 5 PelCtrlCodes 2031352031363a20"),
                                        std::string("pelgram neighbour-link pel 5 own-last")})
            ASSERT_EQ(engine.command(line), "ok") << line;
    }

    // What the device stand-in was asked to change, without the session's
    // keep-alives (control 4).
    std::string changes_asked()
    {
        std::string kept;
        std::string all = take_requests();
        // Splits the list at ", " and leaves out the keep-alives. For "control 4, control 1" the
        // first end is 9, "control 4" is dropped and at becomes 11; the next search finds no
        // separator, so "control 1" is kept and at is set to the full length, which ends the loop.
        for (std::size_t at = 0; at < all.size();) {
            std::size_t end = all.find(", ", at);
            const std::string one = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (one != "control 4")
                kept += (kept.empty() ? "" : ", ") + one;
            at = end == std::string::npos ? all.size() : end + 2;
        }
        return kept;
    }

    // A setup ends either in finish() or in on_failed(), and both count here, so a true result
    // says that it ended and not that it succeeded. A test must check failures and finished
    // itself.
    bool await_end() { return pump_until([&] { return !host.finished.empty() || host.controls_back > 0; }, 60000); }

    // Every generated setting that is not read-only, as the device holds it.
    void expect_device_holds_generated(const std::function<std::string(uint2)>& value_of)
    {
        std::size_t checked = 0;
        for (const auto& setting : generated->get_settings()) {
            if (setting->get_read_only())
                continue;
            EXPECT_EQ(value_of(setting->get_desc().get_identifier()), setting_hex(*setting)) << setting->get_desc().get_identifier();
            ++checked;
        }
        // Guards against a summary with few or no writable settings, for which the loop above
        // would pass without having compared much.
        EXPECT_GT(checked, 3u);
    }

    LiveLibrary live_library;
    NetlinkPlan plan;
    RecordingHost host;
    SharedPtr<Tev::Tunevo::ConfigSummary> generated;
    // Declared after host and plan, and therefore destroyed before them: the controller holds
    // plain pointers to the host and to an item of the plan.
    std::unique_ptr<LiveSetupController> controller;
    int stations = 0;
};

TEST_F(LiveSetupTest, ATunevoFramedDeviceIsWrittenThroughTheTerminalOnRootAlone)
{
    start_device(Tev::Testing::DeviceLink::pty, "yv310.json");
    auto& link = add_link(Tev::Rezevud::yv310_type_code);
    TunevoTodoItem& item = item_of(link);
    make_controller(item);
    connect();
    ASSERT_TRUE(await_end());
    EXPECT_TRUE(host.failures.empty()) << (host.failures.empty() ? std::string() : host.failures[0]);
    EXPECT_EQ(host.finished, std::vector<bool>{true});
    EXPECT_EQ(map_devices(), "root/11/0") << "no \"pel\"";
    EXPECT_EQ(host.statuses, (std::vector<std::string>{live_text(LiveText::loading), live_text(LiveText::committing)}))
        << "no neighbour search: the session starts after the port settings";
    ASSERT_TRUE(host.shown.get_rep());
    EXPECT_EQ(host.shown->get_device_type(), 9);
    EXPECT_TRUE(item.is_done());
    expect_device_holds_generated([&](uint2 id) { return device_value(id); });
    EXPECT_FALSE(controller->is_running());
    EXPECT_EQ(controller->get_state(), TempServerBranch::state_idle);
}

TEST_F(LiveSetupTest, APelgramDeviceIsWrittenThroughPelAtTheAddressItsLinkGives)
{
    auto& link = add_link(Tev::Rezevud::yv520_type_code);
    TunevoTodoItem& item = item_of(link);
    make_controller(item);
    // The revert is asked for on purpose: the YV520 has no defaults to go back to, so the run must
    // still succeed with neither a revert status nor a revert request.
    connect(true, true);
    // The node is scripted between connect() and the wait, so that it is in place by the time the
    // search for neighbours needs an answer.
    script_pelgram_node();
    ASSERT_TRUE(await_end());
    EXPECT_TRUE(host.failures.empty()) << (host.failures.empty() ? std::string() : host.failures[0]);
    EXPECT_EQ(host.finished, std::vector<bool>{true});
    EXPECT_EQ(controller->get_branch().get_device_address(), 5);
    EXPECT_EQ(host.statuses, (std::vector<std::string>{live_text(LiveText::searching), live_text(LiveText::loading),
                                                       live_text(LiveText::committing)}))
        << "a revert asked of a device without defaults is skipped";
    EXPECT_TRUE(item.is_done());
    expect_device_holds_generated([&](uint2 id) {
        const std::string value = engine.command("pelgram tunevo-value 4088 5 " + std::to_string(id));
        // A reply such as "ok 0a" loses its first three characters and leaves "0a". Any other
        // reply is returned whole, so that the failed comparison shows what the engine said.
        return value.rfind("ok ", 0) == 0 ? value.substr(3) : value;
    });
    // The revert is "control 3" in the log. This looks at the requests the node received, while
    // the statuses above show just what the user was told.
    EXPECT_EQ(engine.command("pelgram tunevo-log 4088 5").find("control 3"), std::string::npos) << "no revert";
}

TEST_F(LiveSetupTest, AnAtCommandDeviceIsWrittenThroughTheTerminalOnRoot)
{
    // The CM-200 of the fixture library takes AT commands; the AT device
    // stand-in answers on the pty the engine's "root" opens.
    start_program({Tev::Testing::python_program(), "-u", TEV_AT_DEVICE_DIR "/at_device.py", "--model",
                   TEV_AT_DEVICE_DIR "/models/cm200.json"});
    const std::string line = await_peer("pty ", 0, 20000);
    ASSERT_NE(line, "");
    // The line has the form "pty " and then the path; dropping those four characters leaves the
    // path that connect() passes as the port name.
    pty_path = line.substr(4);
    ASSERT_TRUE(pty_holds.hold(pty_path));
    ASSERT_NE(await_peer("ready", 0, 20000), "");
    SharedPtr<Tev::Tunevo::LibraryManager> fixture(
        new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2"));
    SharedPtr<Tev::Tunevo::ConfigSummary> summary(new Tev::Tunevo::ConfigSummary(fixture, 32, 1));
    ASSERT_TRUE(summary->get_device_desc().get_rep());
    // The summary holds this single setting, so the success below rests on one known value that
    // the device can be asked for by name.
    summary->add_setting(1)->read_formatted_str("planned.apn", false);
    TunevoTodoItem item(nullptr, nullptr);
    SharedPtr<OneShot> real_time(new OneShot());
    generated = summary;
    // Built directly and not through make_controller(), since that helper hands over the fixture's
    // timer and this run is given a OneShot of its own.
    controller = std::make_unique<LiveSetupController>(&host, &item, summary, real_time);
    connect();
    ASSERT_TRUE(await_end());
    EXPECT_TRUE(host.failures.empty()) << (host.failures.empty() ? std::string() : host.failures[0]);
    EXPECT_EQ(host.finished, std::vector<bool>{true});
    EXPECT_EQ(map_devices(), "root/11/0");
    EXPECT_TRUE(item.is_done());
    EXPECT_TRUE(peer_command("show +QAPN"));
    // The device reports the value as the hex of its characters: "planned.apn" starts with p, l,
    // a, which are 70, 6c, 61, and the dot is 2e.
    EXPECT_NE(peer->find("value +QAPN 706c616e6e65642e61706e"), "") << "the device holds the planned access point";
}

TEST_F(LiveSetupTest, EachSuccessDatesTheItemAfresh)
{
    start_device(Tev::Testing::DeviceLink::pty, "yv310.json");
    auto& link = add_link(Tev::Rezevud::yv310_type_code);
    TunevoTodoItem& item = item_of(link);
    make_controller(item);
    connect();
    ASSERT_TRUE(await_end());
    ASSERT_TRUE(item.is_done());
    const auto first = item.get_completed().get_count();
    // The first success would otherwise satisfy await_end() at once, and the checks below would
    // look at the old run. The controller itself is kept, as it must be able to connect a second
    // time.
    host.finished.clear();
    // Time itself: the next completion's time differs from the first's.
    pump_for(20);
    connect();
    ASSERT_TRUE(await_end());
    EXPECT_EQ(host.finished, std::vector<bool>{true});
    // Being done already must not keep the first date: a second success has to move the completion
    // time forward.
    EXPECT_GT(item.get_completed().get_count(), first);
}

TEST_F(LiveSetupTest, ADeviceOfAnotherTypeIsRefusedWithBothModelsAndNothingWritten)
{
    start_device(Tev::Testing::DeviceLink::pty, "yv520.json");
    auto& link = add_link(Tev::Rezevud::yv310_type_code);
    make_controller(item_of(link));
    connect();
    ASSERT_TRUE(await_end());
    ASSERT_EQ(host.failures.size(), 1u);
    EXPECT_EQ(host.failures[0], live_format(LiveText::wrong_type, {"YV520 Series", generated->get_model_no().c_str()}));
    EXPECT_EQ(host.failed_devices, std::vector<std::string>{"root"});
    EXPECT_EQ(host.controls_back, 1);
    EXPECT_TRUE(host.finished.empty());
    // The device was talked to, since its type had to be read, so keep-alives may be in its log.
    // What must be missing is any other request, which changes_asked() would return.
    EXPECT_EQ(changes_asked(), "") << "no set, no commit, no revert";
    EXPECT_FALSE(item_of(link).is_done());
    EXPECT_EQ(controller->get_state(), TempServerBranch::state_idle);
    EXPECT_FALSE(controller->is_running());
}

// The titles of the setup's windows are in title case, each as the others:
// every word capitalised but the short joining ones.
TEST(LiveSetupTexts, TheWindowTitlesAreInTitleCase)
{
    const std::set<std::string> joining = {"a", "an", "and", "as", "at", "by", "for", "in", "of", "on", "or", "the", "to"};
    for (uint4 id : {LiveText::error_title, LiveText::applied_title, LiveText::conflict_title}) {
        const std::string title = live_text(id);
        std::istringstream words(title);
        std::string word;
        for (bool first = true; words >> word; first = false)
            if (first || joining.count(word) == 0) {
                // The cast is needed because isupper() and islower() are undefined for negative
                // values, which a plain char can have for letters outside ASCII.
                EXPECT_TRUE(std::isupper(static_cast<unsigned char>(word[0]))) << "\"" << word << "\" in \"" << title << "\"";
            } else {
                EXPECT_TRUE(std::islower(static_cast<unsigned char>(word[0]))) << "\"" << word << "\" in \"" << title << "\"";
            }
    }
}

// The refusal names both models as the user knows them: by the names their
// descriptions present them under.
TEST_F(LiveSetupTest, AnotherTypesRefusalNamesTheModelsAsTheyArePresented)
{
    start_device(Tev::Testing::DeviceLink::pty, "yv520.json");
    auto& link = add_link(Tev::Rezevud::yv310_type_code);
    // The setup's library with the YV310 presented under another name.
    Tev::Testing::TempDir named;
    std::string yv310 = Tev::Testing::read_file(live_library.folder() + "/yv310.dd");
    // The searched text is 20 characters long with its closing space, so the new attribute goes in
    // right behind that space and ahead of the existing ones.
    yv310.insert(yv310.find("<device-description ") + 20, "present-model-no=\"YV310 Link\" ");
    named.write("lib/yv310.dd", yv310);
    named.write("lib/yv520.dd", Tev::Testing::read_file(live_library.folder() + "/yv520.dd"));
    SharedPtr<Tev::Tunevo::LibraryManager> library(
        new Tev::Tunevo::LibraryManager(StrAsc((named / "lib").string().c_str())));
    const SharedPtr<Tev::Tunevo::ConfigSummary> planned = item_of(link).get_tunevo_device()->make_config_summary();
    // Takes type and major version from the device's own summary, so it describes the same planned
    // model and differs in the library, and with it in the presented name.
    SharedPtr<Tev::Tunevo::ConfigSummary> summary(
        new Tev::Tunevo::ConfigSummary(library, planned->get_device_type(), planned->get_major_version()));
    // Checks the changed description first. If the name had not been taken up, the refusal below
    // would fail for a reason that has nothing to do with the controller.
    ASSERT_EQ(std::string(summary->get_present_model_no().c_str()), "YV310 Link");
    make_controller(item_of(link), summary);
    connect();
    ASSERT_TRUE(await_end());
    ASSERT_EQ(host.failures.size(), 1u);
    EXPECT_EQ(host.failures[0], live_format(LiveText::wrong_type, {"YV520 Series", "YV310 Link"}));
}

TEST_F(LiveSetupTest, AWrongSecurityCodeIsAskedOnceAndTheEnteredCodeUsed)
{
    start_device(Tev::Testing::DeviceLink::pty, model_with_security_code(work, "yv310.json", 4321));
    auto& link = add_link(Tev::Rezevud::yv310_type_code);
    make_controller(item_of(link));
    // The device wants 4321 and the host answers 4321, while nothing about the code is told to the
    // connection beforehand. The first attempt must therefore fail, and the prompt is the one way
    // to the right code.
    host.answer = 4321;
    connect();
    ASSERT_TRUE(await_end());
    EXPECT_EQ(host.asked, 1);
    EXPECT_EQ(controller->get_security_code(), 4321);
    EXPECT_TRUE(host.failures.empty()) << (host.failures.empty() ? std::string() : host.failures[0]);
    EXPECT_EQ(host.finished, std::vector<bool>{true});
    EXPECT_EQ(host.count(live_text(LiveText::committing)), 1u) << "one registration: each callback once";
    // Loading is shown for the attempt with the wrong code and again after the entered one, while
    // committing is reached in the second attempt alone.
    EXPECT_EQ(host.count(live_text(LiveText::loading)), 2u);
}

TEST_F(LiveSetupTest, ACancelledSecurityPromptEndsTheSetup)
{
    start_device(Tev::Testing::DeviceLink::pty, model_with_security_code(work, "yv310.json", 4321));
    auto& link = add_link(Tev::Rezevud::yv310_type_code);
    make_controller(item_of(link));
    host.answer_given = false;
    connect();
    ASSERT_TRUE(await_end());
    // A cancelled prompt is the user's own choice, so the setup finishes as not applied and no
    // failure text is shown.
    EXPECT_EQ(host.finished, std::vector<bool>{false});
    EXPECT_TRUE(host.failures.empty());
}

TEST_F(LiveSetupTest, LoadAndCommitFailuresAreTheirTexts)
{
    struct Row {
        const char* what;
        bool revert;
        std::vector<std::string> device_script;
        std::string text;
    } rows[] = {
        {"a revert refused as locked", true, {"outcome control 3 7"}, live_text(LiveText::locked)},
        {"a commit refused as locked", false, {"outcome set-settings * 3"}, live_text(LiveText::locked)},
        {"a commit that fails otherwise", false, {"outcome control 1 0"}, live_text(LiveText::commit_failed)},
        {"settings that cannot be read", false, {"outcome get-settings * 9"},
         live_format(LiveText::read_failed,
                     {Tev::Tunevo::SettingsManager::describe_failure(Tev::Tunevo::SettingsManager::failure_communication)
                          .c_str()})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears the record in place. With the previous row's controls_back still at 1,
        // await_end() would return before this row's setup had done anything.
        host = RecordingHost();
        start_device(Tev::Testing::DeviceLink::pty, "yv310.json");
        // The outcome is scripted before connect(), so the device already has it when the request
        // in question arrives.
        for (const std::string& line : row.device_script)
            ASSERT_TRUE(command(line)) << line;
        auto& link = add_link(Tev::Rezevud::yv310_type_code);
        make_controller(item_of(link));
        connect(row.revert);
        ASSERT_TRUE(await_end());
        EXPECT_EQ(host.failures, std::vector<std::string>{row.text});
        EXPECT_EQ(host.controls_back, 1);
        EXPECT_FALSE(item_of(link).is_done());
        EXPECT_FALSE(controller->is_running());
        // The setup of this row has to be gone before the next one replaces the host's record and
        // starts a new device.
        controller.reset();
    }
}

TEST_F(LiveSetupTest, ASettingTheDeviceLacksLeavesTheOthersWritten)
{
    // The device knows every setting of its catalogue but the first the
    // summary generates.
    auto& link = add_link(Tev::Rezevud::yv310_type_code);
    make_controller(item_of(link));
    // The controller comes before the device in this test because the generated summary decides
    // which setting the device's model must lack.
    const uint2 lacking = generated->get_settings().front()->get_desc().get_identifier();
    std::string model = catalogue_model_json(live_library.library, 9, 2, 0);
    const std::string entry = "{\"id\": " + std::to_string(lacking) + ",";
    const std::size_t at = model.find(entry);
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = model.find('\n', at);
    // Erases from the entry's brace up to and including the line break: with the entry at 100 and
    // the break at 140, 41 characters go.
    model.erase(at, end - at + 1);
    // JSON allows no comma after the last element. If the erased entry was the last, the one
    // before it may now end in a comma right ahead of the closing bracket, and the six characters
    // matched here become five without it.
    if (model.find("},\n  ]") != std::string::npos)
        model.replace(model.find("},\n  ]"), 6, "}\n  ]");
    start_device(Tev::Testing::DeviceLink::pty, work.write("models/lacking.json", model).string());
    connect();
    ASSERT_TRUE(await_end());
    EXPECT_TRUE(host.failures.empty()) << (host.failures.empty() ? std::string() : host.failures[0]);
    EXPECT_EQ(host.finished, std::vector<bool>{true});
    for (const auto& setting : generated->get_settings()) {
        // The lacking setting has no value to compare on the device, and read-only ones are not
        // written, so neither says anything about the others.
        if (setting->get_desc().get_identifier() == lacking || setting->get_read_only())
            continue;
        EXPECT_EQ(device_value(setting->get_desc().get_identifier()), setting_hex(*setting))
            << setting->get_desc().get_identifier();
    }
}

TEST_F(LiveSetupTest, ApplyingThatThrowsIsText15WithText31ForAValueOutOfRange)
{
    struct Row {
        bool range;
        std::string text;
    } rows[] = {
        {true, live_format(LiveText::cannot_apply, {live_format(LiveText::invalid_value, {"Baud Rate"}).c_str()})},
        {false, live_format(LiveText::cannot_apply, {"the model is confused"})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.range);
        host = RecordingHost();
        start_device(Tev::Testing::DeviceLink::pty, "yv310.json");
        auto& link = add_link(Tev::Rezevud::yv310_type_code);
        SharedPtr<Tev::Tunevo::ConfigSummary> summary =
            item_of(link).get_tunevo_device()->make_config_summary();
        ThrowingDevice throwing(row.range);
        // The summary comes from the real planned device and the item from the throwing one. The
        // session thus runs as usual until the settings read are handed to the item's device.
        TunevoTodoItem item(nullptr, &throwing);
        make_controller(item, summary);
        connect();
        ASSERT_TRUE(await_end());
        EXPECT_EQ(host.failures, std::vector<std::string>{row.text});
        // The settings are applied to the model before anything is sent, so an exception there
        // must leave the device as it was, without a set request or a commit.
        EXPECT_EQ(changes_asked(), "") << "nothing committed";
        // The controller points to this row's item, which ends with the loop body, so the
        // controller is dropped first.
        controller.reset();
    }
}

TEST_F(LiveSetupTest, DroppingTheSetupWhileItReadsOrCommitsStopsTheEngine)
{
    struct Row {
        const char* what;
        std::string device_script;
        int4 state;
    } rows[] = {
        {"reading", "fault silent count=all type=15", TempServerBranch::state_session},
        {"reverting", "fault silent count=all type=19 action=3", LiveSetupController::state_checked},
        {"committing", "fault silent count=all type=16", LiveSetupController::state_committing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        host = RecordingHost();
        start_device(Tev::Testing::DeviceLink::pty, "yv310.json");
        ASSERT_TRUE(command(row.device_script));
        auto& link = add_link(Tev::Rezevud::yv310_type_code);
        make_controller(item_of(link));
        // The revert is asked for in the row that stops at state_checked, since the silenced
        // request is sent only as part of a revert. The other rows go without it.
        connect(row.state == LiveSetupController::state_checked);
        ASSERT_TRUE(pump_until([&] { return controller->get_state() == row.state; }, 30000));
        // A state that must stay has nothing to wait for: some time goes by.
        pump_for(50);
        // Looks again after the pause, so that a state merely passed through on the way to a
        // failure is not taken for a standing one.
        ASSERT_EQ(controller->get_state(), row.state);
        controller.reset();
        EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr);
        // Starting a second engine in the same process shows that the dropped setup left nothing
        // running or loaded that would stand in its way.
        Veyra::Win32::VeyralibLoader next(StrAsc(engine_library().c_str()));
        next.start_server();
        EXPECT_TRUE(next.is_started());
    }
}

TEST(LiveSetupController, ASummaryWithoutItsDescriptionOrProtocolIsRefused)
{
    // An empty summary has no description to look into, and the constructor must refuse it before
    // it uses the null host and item.
    EXPECT_THROW(LiveSetupController(nullptr, nullptr, {}, {}), std::invalid_argument);
    Tev::Testing::TempDir dir;
    dir.write("lib/own.dd", "<device-description model-no='Own' device-type='4001' config-protocol='none'>"
                            "<setting-catalog major-version='1'/></device-description>");
    SharedPtr<Tev::Tunevo::LibraryManager> library(
        new Tev::Tunevo::LibraryManager(StrAsc((dir / "lib").string().c_str())));
    SharedPtr<Tev::Tunevo::ConfigSummary> summary(new Tev::Tunevo::ConfigSummary(library, 4001, 1));
    // The description has to be found here. Otherwise the refusal below could come from its
    // absence, as in the first case, and not from the protocol 'none'.
    ASSERT_TRUE(summary->get_device_desc().get_rep());
    EXPECT_THROW(LiveSetupController(nullptr, nullptr, summary, {}), std::invalid_argument);
}

TEST(LiveSetupController, OnlyTunevoFramingAndAtCommandsGoWithoutPel)
{
    LiveLibrary library;
    // The first entry names the tuple type and the second one takes it over. The numbers are
    // device type and major version: 44 and 1 for the YV520, 9 and 2 for the YV310.
    for (auto [type, major, needs] : {std::tuple<uint2, uint1, bool>{44, 1, true}, {9, 2, false}}) {
        Tev::Tunevo::ConfigSummary summary(library.library, type, major);
        ASSERT_TRUE(summary.get_device_desc().get_rep());
        EXPECT_EQ(LiveSetupController::needs_pelgram_port(*summary.get_device_desc()), needs) << type;
    }
}

} // namespace

namespace {

TEST(LiveSetupModels, TheStandInModelsHoldEverySettingTheSummariesGenerate)
{
    LiveLibrary library;
    NetlinkPlan plan;
    struct Row {
        uint4 type;
        const char* model;
        const char* device_type;
        const char* major;
    } rows[] = {
        {Tev::Rezevud::yv520_type_code, "yv520.json", "\"device-type\": 44,", "\"major\": 1,"},
        {Tev::Rezevud::yv310_type_code, "yv310.json", "\"device-type\": 9,", "\"major\": 2,"},
    };
    int station = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.model);
        const std::string model = Tev::Testing::read_file(standin_model_path(row.model));
        EXPECT_NE(model.find(row.device_type), std::string::npos);
        EXPECT_NE(model.find(row.major), std::string::npos);
        auto& link = plan.add_device(row.type, ("S" + std::to_string(++station)).c_str(), "L");
        auto summary = dynamic_cast<Tev::Rezevud::TunevoDevice&>(link).make_config_summary();
        ASSERT_TRUE(summary.get_rep());
        for (const auto& setting : summary->get_settings()) {
            // The opening and the comma belong to the search: for identifier 12 the text {"id":
            // 12, matches neither 120 nor 112.
            const std::string id = "{\"id\": " + std::to_string(setting->get_desc().get_identifier()) + ",";
            EXPECT_NE(model.find(id), std::string::npos) << id;
        }
    }
}

} // namespace
