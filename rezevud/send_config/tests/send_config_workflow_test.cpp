// The send-configuration workflow on the stand-in engine in process: the
// map emptied, the path root / pel / logger with its settings, the
// datalogger's address from its link either way round, the text stored
// under its name, each failure as one report naming its device with the
// engine gone afterwards, the conflict check and the start failures.
#include "rezevud/send_config/send_config_workflow.h"

#include "foundation/hex_text.h"
#include "foundation/message_digest.h"
#include "rezevud/live/tests/support/live_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Tev::Rezevud::SendConfigWorkflow;
using Tev::Rezevud::send_config_format;
using Tev::Rezevud::send_config_text;
using Tev::Rezevud::Testing::LiveFixture;
using Tev::Rezevud::Testing::text_setting_hex;
using Tev::Rezevud::Testing::wide_hex;
namespace Text = Tev::Rezevud::SendConfigText;

constexpr char port_path[] = "/dev/ttySEND0";
// Two lines of 27 bytes, CR and LF counted, so the engine has to report a stored file of 54 bytes.
constexpr char config_text[] = "HKS410 0013A2004012ABCD 1\r\nHKS970 0013A2004012ABCE 2\r\n";

// The digest of the expected text in the form the engine's digest command prints it, so the stored
// file can be compared without reading it back.
std::string sha256_hex(const std::string& text)
{
    Tev::Sha256Digest digest;
    digest.reset();
    digest.update(text.data(), uint4(text.size()));
    return Tev::hex_text(digest.final(), Tev::Sha256Digest::digest_size);
}

// The engine's answer for a numeric setting: hex digits padded with zeros to the width of the
// type, 8 for a uint4 and 4 for a uint2. 38400 in 8 digits gives "ok 00009600", 4088 in 4 gives
// "ok 0ff8". The buffer holds 8 digits and the terminator, so digits must not exceed 8.
std::string ok_hex(uint4 value, int digits)
{
    char hex[9];
    std::snprintf(hex, sizeof hex, "%0*x", digits, value);
    return std::string("ok ") + hex;
}

// Records what the workflow tells its host: each callback appends to a vector or raises a counter,
// and the tests compare these afterwards. The engine, the timer, the work directory and the
// message pump come from LiveFixture.
class SendConfigWorkflowTest : public LiveFixture {
protected:
    struct Report {
        std::string text;
        std::string device;
        // Sampled inside the callback, as the engine may be gone by the time the test looks at the
        // report.
        bool engine_running;
    };

    SendConfigWorkflowTest() { make_workflow(); }
    // The workflow is declared before the vectors its callbacks write to, so it would otherwise be
    // destroyed after them. Resetting it here also ends a run still going on while the base
    // fixture exists.
    ~SendConfigWorkflowTest() override { workflow.reset(); }

    // The default wait is long enough to stay out of the way; the time-out test passes a short one
    // and moves the clock itself.
    void make_workflow(uint4 wait_ms = 30000)
    {
        SendConfigWorkflow::Callbacks callbacks;
        callbacks.facilitate = [this] {
            ++facilitations;
            return facilitator_accepts;
        };
        callbacks.show_message = [this](const std::string& text) { messages.push_back(text); };
        callbacks.enable_controls = [this](bool idle) { enabled.push_back(idle); };
        callbacks.report_failure = [this](const std::string& text, const StrUni& device) {
            reports.push_back({text, device.to_utf8().c_str(), Veyra::Win32::VeyralibLoader::get_instance() != nullptr});
        };
        callbacks.report_start_failure = [this](const std::string& text) { start_failures.push_back(text); };
        callbacks.end_modal = [this](int result) { results.push_back(result); };
        callbacks.mark_done = [this] { ++done; };
        workflow = std::make_unique<SendConfigWorkflow>(callbacks, timer, wait_ms);
    }

    // The baud rate differs from the default of Run, so the settings read back prove that it was
    // passed on. The launcher port stays 0, which keeps the conflict check out of the ordinary
    // runs.
    SendConfigWorkflow::Run make_run()
    {
        SendConfigWorkflow::Run run;
        run.library_file = StrAsc(Tev::Rezevud::Testing::engine_library().c_str());
        run.work_dir = StrAsc((work.str() + "/").c_str());
        run.port_name = port_path;
        run.baud_rate = 38400;
        run.security_code = 4321;
        run.file_name = "CPU:HKSConfig.txt";
        run.config_text = config_text;
        return run;
    }

    void start(const SendConfigWorkflow::Run& run)
    {
        workflow->start(run);
        // A refused or failed start leaves no engine that could take a command. A failed assertion
        // in here leaves this helper only, so the calling test goes on.
        if (workflow->is_running()) {
            ASSERT_EQ(engine.command("log on"), "ok");
        }
    }

    // Polls the state between turns of the loop, so a state that passes within one turn can be
    // missed; tests that need such a state hold it with a delayed answer.
    bool await_workflow(int4 state, uint4 timeout_ms = 30000)
    {
        return pump_until([&] { return workflow->get_state() == state; }, timeout_ms);
    }

    // A run ends with a modal result or with a failure report, so whichever comes first stops the
    // wait.
    bool await_end(uint4 timeout_ms = 30000)
    {
        return pump_until([&] { return !results.empty() || !reports.empty(); }, timeout_ms);
    }

    // What must hold after a reported failure: idle, controls on, the description shown again, and
    // no modal result, since the dialog stays open for another try.
    void expect_idle_after_failure()
    {
        EXPECT_EQ(workflow->get_state(), SendConfigWorkflow::state_idle);
        EXPECT_FALSE(workflow->is_running());
        // The engine is unloaded some turns after the report, not within it, so the loop has to be
        // pumped first.
        pump_until([] { return Veyra::Win32::VeyralibLoader::get_instance() == nullptr; }, 30000);
        EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr) << "the engine has gone";
        // Calling back() on an empty vector is undefined, so emptiness is a fatal check here and
        // for the messages below.
        ASSERT_FALSE(enabled.empty());
        EXPECT_TRUE(enabled.back()) << "the controls are enabled again";
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), send_config_text(Text::description));
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(done, 0);
    }

    // Forgets the records between rows but keeps the workflow, so the next row also shows that it
    // can be started again. facilitator_accepts keeps its value.
    void clear()
    {
        reports.clear();
        messages.clear();
        enabled.clear();
        results.clear();
        start_failures.clear();
        done = 0;
        facilitations = 0;
    }

    std::unique_ptr<SendConfigWorkflow> workflow;
    std::vector<Report> reports;
    std::vector<std::string> messages;
    std::vector<bool> enabled;
    std::vector<std::string> start_failures;
    std::vector<int> results;
    int done = 0;
    int facilitations = 0;
    bool facilitator_accepts = true;
};

TEST_F(SendConfigWorkflowTest, ARunBuildsThePathFindsTheLoggerEitherWayRoundAndStoresTheText)
{
    // The rows vary three things together: the order of the link's ends, the devices already in
    // the map, and the security code at 0, at four digits and at the uint2 maximum.
    struct Row {
        const char* what;
        const char* order;
        std::vector<std::string> roots;
        uint2 security_code;
        const char* code_text;
    } rows[] = {
        {"an empty map, the computer's end first", "own-first", {}, 0, "0"},
        {"roots A and B, the logger's end first", "own-last", {"A", "B"}, 65535, "65535"},
        {"one root, a code in four digits", "own-first", {"A"}, 4321, "4321"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        clear();
        auto run = make_run();
        run.security_code = row.security_code;
        start(run);
        ASSERT_TRUE(workflow->is_running());
        EXPECT_EQ(messages, std::vector<std::string>{send_config_text(Text::configuring)});
        EXPECT_EQ(enabled, std::vector<bool>{false});
        // The engine exists only once start() has returned, so the old roots are added now, before
        // the loop is pumped and the run goes on. The answer carries more than "ok", hence the
        // prefix.
        for (const std::string& root : row.roots)
            ASSERT_EQ(engine.command("map add " + root + " 11").substr(0, 2), "ok");
        // Whichever end comes first, the address taken must be 7 and not the computer's own 4088.
        ASSERT_EQ(engine.command(std::string("pelgram neighbour-link pel 7 ") + row.order), "ok");
        // In this state the settings are already written and the engine still runs, which makes it
        // the place to read them back.
        ASSERT_TRUE(await_workflow(SendConfigWorkflow::state_sending));
        EXPECT_EQ(workflow->get_logger_address(), 7);
        EXPECT_EQ(workflow->get_timer_id(), 0u) << "the time-out is disarmed";
        // Read back before the engine stops with the run's end.
        EXPECT_EQ(map_devices(), "root/11/0 pel/36/1 logger/44/2");
        // Old roots are gone and three devices remain, one below the other; 44 is logger_type.
        EXPECT_EQ(device_setting("root", 15), "ok " + text_setting_hex(port_path));
        EXPECT_EQ(device_setting("root", 70), ok_hex(38400, 8));
        EXPECT_EQ(device_setting("pel", 70), ok_hex(38400, 8));
        EXPECT_EQ(device_setting("pel", 79), ok_hex(4088, 4));
        EXPECT_EQ(device_setting("logger", 55), ok_hex(7, 4));
        EXPECT_EQ(device_setting("logger", 6), "ok " + text_setting_hex(row.code_text));
        std::vector<std::string> deleted;
        // The first 16 hex digits of a message body come before the device name; the rest must
        // equal the name in wide characters. An empty map expects no deletion at all.
        for (const std::string& body : engine.bodies("in", 112))
            deleted.push_back(body.substr(16));
        std::vector<std::string> expected_deleted;
        for (const std::string& root : row.roots)
            expected_deleted.push_back(wide_hex(std::u16string(root.begin(), root.end())));
        EXPECT_EQ(deleted, expected_deleted);
        std::string stored;
        // The file can be read only while the engine runs, and the engine stops before the result
        // arrives. So the digest is asked for on every turn and the last answer before the end
        // counts; the results are tested first, to send no command to a stopped engine.
        ASSERT_TRUE(pump_until(
            [&] {
                if (!results.empty())
                    return true;
                stored = engine.command("digest logger CPU:HKSConfig.txt");
                return false;
            },
            30000));
        EXPECT_EQ(results, std::vector<int>{SendConfigWorkflow::modal_ok});
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(stored, "ok " + std::to_string(std::strlen(config_text)) + " " + sha256_hex(config_text));
        // A success does not put the description back, so the search text is still the last
        // message.
        EXPECT_EQ(messages.back(), send_config_text(Text::searching));
        EXPECT_FALSE(workflow->is_running());
        // The next row starts an engine of its own, so this one has to be gone first.
        pump_until([] { return Veyra::Win32::VeyralibLoader::get_instance() == nullptr; }, 30000);
        EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr);
    }
}

TEST_F(SendConfigWorkflowTest, ALinkWithoutTheComputersAddressGivesItsFirstEnd)
{
    start(make_run());
    ASSERT_TRUE(await_workflow(SendConfigWorkflow::state_finding_neighbour));
    // The link joins 5 and 6 and neither is the computer's 4088, so the first, 5, is taken and the
    // run goes on to its normal end.
    ASSERT_EQ(engine.command("pelgram link 4088 5 0 0 6 0 0 1"), "ok");
    ASSERT_TRUE(await_end());
    EXPECT_EQ(workflow->get_logger_address(), 5);
    EXPECT_EQ(results, std::vector<int>{SendConfigWorkflow::modal_ok});
}

TEST_F(SendConfigWorkflowTest, EachFailureIsOneReportNamingItsDeviceAndLeavesTheWorkflowIdle)
{
    // Each script disturbs one step of the branch. The report names "pel" even when adding root
    // fails, because the device follows from the state, which is below 8 in all these rows. The
    // deletion row first adds a device, as an empty map would give nothing to delete.
    struct Row {
        const char* what;
        std::vector<std::string> script;
        std::string text;
        const char* device;
    } rows[] = {
        {"the mapper", {"fault 104 close 3"}, send_config_text(Text::listing_failed), "pel"},
        {"a deletion", {"map add old 11", "fault 112 outcome 104"}, send_config_text(Text::deletion_failed), "pel"},
        {"adding root", {"fault 106 outcome 109"}, send_config_text(Text::addition_failed), "pel"},
        {"setting root", {"fault 203 close 3"}, send_config_text(Text::settings_failed), "pel"},
        {"the neighbour search", {"pelgram neighbours pel 3"}, send_config_text(Text::link_failed), "pel"},
        {"the links of pel", {"fault 507 close 3"}, send_config_text(Text::link_failed), "pel"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        clear();
        start(make_run());
        // Sent right after the start, before await_end() pumps the loop, so the disturbance is in
        // place when its step comes.
        for (const std::string& line : row.script)
            ASSERT_EQ(engine.command(line).substr(0, 2), "ok") << line;
        ASSERT_TRUE(await_end());
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].text, row.text);
        EXPECT_EQ(reports[0].device, row.device);
        EXPECT_TRUE(reports[0].engine_running) << "the report can still read the log";
        expect_idle_after_failure();
    }
}

TEST_F(SendConfigWorkflowTest, FailuresAfterTheLinkNameTheLogger)
{
    // A delayed answer holds the run in the state before the one faulted.
    struct Row {
        const char* what;
        const char* delay;
        // The state in which the delayed answer keeps the run long enough for await_workflow() to
        // see it and for the next command to be sent.
        int4 held_state;
        // Sent late on purpose: messages 106 and 203 also serve the devices of the branch, so an
        // earlier fault would strike there and the report would name "pel". In the first row the
        // run is held in state 6, where root and pel are already added, so 106 can hit the logger
        // alone.
        const char* fault;
        std::string text;   // the report starts with it
    } rows[] = {
        {"adding logger", "fault 203 delay 300", SendConfigWorkflow::state_setting_pelgram_port,
         "fault 106 outcome 109", send_config_text(Text::addition_failed)},
        {"setting logger", "fault 106 delay 300", SendConfigWorkflow::state_adding_logger, "fault 203 close 3",
         send_config_text(Text::settings_failed)},
        {"sending", "fault 203 delay 300", SendConfigWorkflow::state_setting_logger, "fault 292 outcome 7",
         "<p>Unable to send the configuration file to the datalogger:</p>\n<blockquote>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        clear();
        start(make_run());
        ASSERT_EQ(engine.command("pelgram neighbour-link pel 9 own-first"), "ok");
        ASSERT_EQ(engine.command(row.delay), "ok");
        ASSERT_TRUE(await_workflow(row.held_state));
        ASSERT_EQ(engine.command(row.fault), "ok");
        ASSERT_TRUE(await_end());
        ASSERT_EQ(reports.size(), 1u);
        // A match at position 0 tests the prefix; the send failure goes on with a reason that the
        // row does not spell out.
        EXPECT_EQ(reports[0].text.rfind(row.text, 0), 0u) << reports[0].text;
        EXPECT_EQ(reports[0].device, "logger");
        expect_idle_after_failure();
    }
}

TEST_F(SendConfigWorkflowTest, NoLinkInTheWaitIsTextTwentySixAndALateTimeOutOnlyClearsTheId)
{
    // The old workflow goes before the new one is made, so the two never share the timer.
    workflow.reset();
    make_workflow(2000);
    start(make_run());
    ASSERT_TRUE(await_workflow(SendConfigWorkflow::state_finding_neighbour));
    // Half of the 2000 ms wait: the time-out must not have fired yet. The second step of 1000
    // completes it.
    advance(1000);
    // A report before the neighbour's time that must not come: the loop runs a
    // while on the advanced clock.
    pump_for(50);
    EXPECT_TRUE(reports.empty());
    advance(1000);
    ASSERT_TRUE(await_end());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, send_config_text(Text::timed_out));
    EXPECT_EQ(reports[0].device, "pel");
    expect_idle_after_failure();

    // A failure in the search leaves the time-out armed; its expiry later
    // changes nothing but the id.
    clear();
    start(make_run());
    ASSERT_EQ(engine.command("pelgram neighbours pel 3"), "ok");
    ASSERT_TRUE(await_end());
    EXPECT_EQ(reports[0].text, send_config_text(Text::link_failed));
    ASSERT_EQ(reports.size(), 1u);
    // The link failure ended the run without disarming the timer, so the id is still set although
    // the state is idle.
    EXPECT_NE(workflow->get_timer_id(), 0u);
    // The full wait passes, so the leftover time-out expires now; it may clear the id but must not
    // add a second report to the first.
    advance(2000);
    ASSERT_TRUE(pump_until([&] { return workflow->get_timer_id() == 0; }, 10000));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(workflow->get_state(), SendConfigWorkflow::state_idle);
}

TEST_F(SendConfigWorkflowTest, CompletionsOutOfTurnAreTheInvalidStateText)
{
    start(make_run());
    ASSERT_TRUE(await_workflow(SendConfigWorkflow::state_finding_neighbour));
    // The cast of the null pointer picks the overload, and the handler does not use the pointer.
    // Outcome 1 passes as success, so the state decides: 7 instead of 8 gives the invalid state
    // text, and 7 still names "pel".
    workflow->on_complete(static_cast<Veyra::Harvex::DeviceAdder*>(nullptr), 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, send_config_text(Text::invalid_state));
    EXPECT_EQ(reports[0].device, "pel");
    expect_idle_after_failure();
    // A sender's report when no send runs is ignored.
    workflow->on_complete(static_cast<Veyra::Device::FileSender*>(nullptr), 1);
    // Outside state 10 the handler returns before it looks at the outcome, so the success passed
    // in marks nothing done and closes nothing.
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(results.empty());
}

TEST_F(SendConfigWorkflowTest, TheConflictCheckRunsOnlyForAKnownLocalServerAndItsCancelChangesNothing)
{
    auto run = make_run();
    // Any port other than 0 makes start() ask; the number itself is not used for a connection
    // here.
    run.launcher_server_port = 6789;
    facilitator_accepts = false;
    start(run);
    EXPECT_EQ(facilitations, 1);
    EXPECT_FALSE(workflow->is_running());
    // The refusal comes before the engine is loaded, so there is nothing to unload and no message
    // to take back.
    EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(enabled.empty()) << "the controls stay as they were";
    EXPECT_EQ(workflow->get_state(), SendConfigWorkflow::state_idle);

    facilitator_accepts = true;
    start(run);
    // The counter runs on from the refused try, so 2 means one question per start.
    EXPECT_EQ(facilitations, 2);
    EXPECT_TRUE(workflow->is_running());
    // Returns the workflow to idle, without which the start below would be ignored.
    workflow->stop();

    clear();
    run.launcher_server_port = 0;
    start(run);
    // clear() set the counter to 0 and port 0 skips the question, although the callback is still
    // there.
    EXPECT_EQ(facilitations, 0);
    EXPECT_TRUE(workflow->is_running());
}

TEST_F(SendConfigWorkflowTest, AnEngineThatCannotStartIsTextTwentyFourAndCancel)
{
    // One library cannot be found, the other loads but has no start_server; both must end as an
    // exception caught inside start().
    struct Row {
        const char* what;
        std::string library;
    } rows[] = {
        {"a missing library", "/nonexistent/libruzarovo3.so"},
        {"a library lacking the start", Tev::Rezevud::Testing::lacking_engine_library("start_server")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        clear();
        auto run = make_run();
        run.library_file = StrAsc(row.library.c_str());
        start(run);
        // No pumping is needed, since the failure is reported before start() returns. Only the
        // beginning of the text is compared, as the reason in it differs by row.
        ASSERT_EQ(start_failures.size(), 1u);
        EXPECT_EQ(start_failures[0].rfind("<p>The attempt to start a local instance", 0), 0u) << start_failures[0];
        EXPECT_EQ(results, std::vector<int>{SendConfigWorkflow::modal_cancel});
        EXPECT_TRUE(reports.empty());
        // The failed start must leave the state idle, or the second row's start would be ignored.
        EXPECT_FALSE(workflow->is_running());
        EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr);
    }
}

// Needs no engine and so no fixture. The ends of the uint2 range show that 0 is written as a
// digit, not as an empty text, and that 65535 gets no separator.
TEST(SendConfigWorkflowText, TheSecurityCodeIsPlainDecimalDigits)
{
    EXPECT_STREQ(SendConfigWorkflow::security_code_text(0).c_str(), "0");
    EXPECT_STREQ(SendConfigWorkflow::security_code_text(65535).c_str(), "65535");
    EXPECT_EQ(send_config_format(Text::send_failed, {"gone"}),
              "<p>Unable to send the configuration file to the datalogger:</p>\n<blockquote>gone</blockquote>");
}

} // namespace
