// The restore run end to end over the in-process server on the stand-in
// engine: the logger is a Pelgram node that answers configuration requests
// itself (its settings manager reached through the server's router) and a
// map device under the link's Pelgram port that stores files and takes file
// commands. The backups are written by Python's zip writer.
#include "apps/tunevo/logger/restore_run/restore_clients.h"

#include "apps/tunevo/logger/restore_core/tests/support/python_zip.h"
#include "apps/tunevo/logger/restore_run/tests/support/logger_node_fixture.h"
#include "apps/tunevo/logger/restore_run/tests/support/restore_models.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "foundation/hex_text.h"
#include "foundation/message_digest.h"
#include "testsupport/process.h"
#include "tunevo/sessions/pelgram_session.h"
#include "veyra/device/program_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::Tunevo::BackupArchive;
using Tev::Tunevo::RestoreClients;
using Tev::Tunevo::RestoreSequence;
using Tev::Tunevo::SettingsManager;
using Tev::Tunevo::Testing::file_row;
using Tev::Tunevo::Testing::python_zip;
using Tev::Tunevo::Testing::restore_node_json;
using Tev::Tunevo::Testing::restore_setting;
using Tev::Tunevo::Testing::restore_settings_member;
using Tev::Tunevo::Testing::write_restore_models;

// The settings file of a backup of that device type.
std::string restore_settings_file(uint2 device_type, const std::string& baud, const std::string& rows)
{
    return restore_settings_member(device_type,
                                   restore_setting(7, "pelgram-address", "9") +
                                       restore_setting(8, "security-code", "4321") +
                                       restore_setting(9, "pelgram-encryption", "key") +
                                       restore_setting(10, "baud-rate", baud),
                                   rows);
}

// What the page would show.
struct RecordedRestoreView : Tev::Tunevo::RestoreView {
    std::string log_text;
    std::string step_label;
    uint4 step_value = 0;
    uint4 step_range = 0;
    uint4 file_value = 0;
    uint4 file_range = 0;
    std::vector<bool> done;
    std::function<void(const std::string& text)> on_log;

    void log(const StrAsc& text) override
    {
        log_text += text.to_string();
        if (on_log)
            on_log(text.to_string());
    }
    void show_step(const StrAsc& label, uint4 value, uint4 range) override
    {
        step_label = label.to_string();
        step_value = value;
        step_range = range;
    }
    void show_file(const StrAsc&, uint4 value, uint4 range) override
    {
        file_value = value;
        file_range = range;
    }
    void restore_done(bool complete) override { done.push_back(complete); }
};

class RestoreRun : public Tev::Tunevo::Testing::LoggerNodeFixture {
protected:
    void TearDown() override
    {
        clients.reset();
        LoggerNodeFixture::TearDown();
    }

    // A backup with the settings file and the members, opened as the wizard opens it.
    SharedPtr<BackupArchive> backup(const std::string& settings, const std::vector<std::string>& members)
    {
        std::vector<std::string> all{settings};
        all.insert(all.end(), members.begin(), members.end());
        const auto path = dir.write("backup-" + std::to_string(++backups) + ".zip", python_zip(all));
        return SharedPtr<BackupArchive>(new BackupArchive(path.string()));
    }

    void start_restore(const SharedPtr<BackupArchive>& archive, uint4 reboot_wait = 50)
    {
        RestoreClients::Connection connection;
        connection.server = server.get_rep();
        connection.manager = manager;
        connection.library = library;
        connection.timer = timer;
        connection.reboot_wait = reboot_wait;
        clients = std::make_unique<RestoreClients>(view, connection, archive, archive->file_list());
        clients->start();
    }

    bool await_end()
    {
        return pump_until(
            [&] {
                auto state = clients->state();
                return state == RestoreSequence::State::complete || state == RestoreSequence::State::stopped;
            },
            30000);
    }


    // "command name" of each file command the logger was sent, after the
    // message log's first `skip` lines.
    std::vector<std::string> file_commands(std::size_t skip = 0)
    {
        std::vector<std::string> commands;
        for (const std::string& body : log_bodies("in", 386, skip)) {
            // tran, command, str name (uint4 length, bytes), str second
            const auto command = std::stoul(body.substr(8, 8), nullptr, 16);
            const auto length = std::stoul(body.substr(16, 8), nullptr, 16);
            std::string name;
            for (std::size_t i = 0; i < length; ++i)
                name += char(std::stoul(body.substr(24 + 2 * i, 2), nullptr, 16));
            commands.push_back(std::to_string(command) + " " + name);
        }
        return commands;
    }

    RecordedRestoreView view;
    std::unique_ptr<RestoreClients> clients;
    int backups = 0;
};

const std::string program_a = "'program a' line 1\nline 2\n";
const std::string program_b(5000, 'b');   // three fragments

std::string two_programs_rows()
{
    return file_row("CPU:a.cr1", "CPU_a.cr1", "true", "false") + file_row("CPU:b.cr1", "cpu_B.CR1", "false", "true") +
           file_row("CPU:missing.dat", "CPU_missing.dat", "false", "false");
}

} // namespace

TEST_F(RestoreRun, CommitsThenTellsTheServerWaitsSendsTheFilesAndSetsThePrograms)
{
    start_restore(backup(restore_settings_file(18, "-9600", two_programs_rows()),
                         {"CPU_a.cr1=" + program_a, "CPU_B.cr1=" + program_b}));
    ASSERT_TRUE(await_end()) << view.log_text;
    EXPECT_EQ(clients->state(), RestoreSequence::State::complete) << view.log_text;
    // The member the archive lacks is named first and never sent.
    EXPECT_EQ(view.log_text, "Not in the backup, so not restored:\n  CPU:missing.dat\n"
                             "Changing the datalogger settings... Success\n"
                             "Waiting for the datalogger to reboot...Success\n"
                             "Sending CPU:a.cr1... Success\n"
                             "Sending CPU:b.cr1... Success\n"
                             "Setting CPU:b.cr1 as run on power up... Success\n"
                             "Compiling CPU:a.cr1... Success\n"
                             "Restoration is now complete.\nClick Finish to exit.");
    EXPECT_EQ(view.done, std::vector<bool>{true});
    EXPECT_TRUE(clients->may_leave());
    // The settings change, the wait, two files, two commands: a full bar.
    EXPECT_EQ(view.step_range, 6u);
    EXPECT_EQ(view.step_value, 6u);
    EXPECT_EQ(view.file_value, program_b.size());
    EXPECT_EQ(view.file_range, program_b.size());

    // The node stored the backup's settings at the commit.
    EXPECT_EQ(engine.command("pelgram tunevo-value " + router() + " 5 4"), "ok " + Tev::hex_text("Restored", 9));
    // The link closed with the option byte, the logger's server settings
    // and the port's rate without its sign.
    const auto closes = log_bodies("in", 1059);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].substr(closes[0].size() - 2), "ff");
    EXPECT_EQ(device_setting("logger", 55), "ok 0009");
    EXPECT_EQ(device_setting("logger", 6), "ok 00000004" + Tev::hex_text("4321", 4));
    EXPECT_EQ(device_setting("logger", 130), "ok 00000003" + Tev::hex_text("key", 3));
    EXPECT_EQ(device_setting("link_end", 70), "ok 00002580");
    // The files as the archive held them, the member names found without letter case.
    EXPECT_EQ(stored("CPU:a.cr1"), digest_of(program_a));
    EXPECT_EQ(stored("CPU:b.cr1"), digest_of(program_b));
    EXPECT_EQ(file_commands(), (std::vector<std::string>{"2 CPU:b.cr1", "10 CPU:a.cr1"}));
}

TEST_F(RestoreRun, AFailedStepStopsWithItsTextAndLeavesOnlyCancel)
{
    struct FailureCase {
        const char* name;
        const char* type;   // of the message that fails
        const char* action;
        std::string log;    // after the reboot wait
        std::vector<std::string> commands;
    };
    std::ostringstream refused_send;
    Veyra::Device::FileSender::format_outcome(refused_send, Veyra::Device::FileSenderClient::outcome_missing_file_name);
    std::ostringstream refused_command;
    Veyra::Device::FileController::format_outcome(refused_command,
                                                  Veyra::Device::FileControllerClient::outcome_insufficient_resources);
    // The stop says the restore is incomplete, what it restored and what not.
    const FailureCase cases[] = {
        {"a send refused", "292", "outcome 3",
         "Sending CPU:a.cr1... " + refused_send.str() +
             "\nThe restore is incomplete.\nRestored: the settings.\nNot restored: CPU:a.cr1, CPU:b.cr1, CPU:b.cr1 as "
             "run on power up, CPU:a.cr1 compiled and running.\n",
         {}},
        {"a program command refused", "386", "outcome 5",
         "Sending CPU:a.cr1... Success\nSending CPU:b.cr1... Success\nSetting CPU:b.cr1 as run on power up... " +
             refused_command.str() +
             "\nThe restore is incomplete.\nRestored: the settings, CPU:a.cr1, CPU:b.cr1.\nNot restored: CPU:b.cr1 as "
             "run on power up, CPU:a.cr1 compiled and running.\n",
         {"2 CPU:b.cr1"}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t log_start = engine.log().size();
        ASSERT_EQ(engine.command(std::string("fault ") + c.type + " " + c.action), "ok");
        view = RecordedRestoreView();
        start_restore(backup(restore_settings_file(18, "0", two_programs_rows()),
                             {"CPU_a.cr1=" + program_a, "CPU_B.cr1=" + program_b}));
        ASSERT_TRUE(await_end());
        engine.command(std::string("fault ") + c.type + " none");
        EXPECT_EQ(clients->state(), RestoreSequence::State::stopped);
        EXPECT_EQ(view.log_text, "Not in the backup, so not restored:\n  CPU:missing.dat\n"
                                 "Changing the datalogger settings... Success\n"
                                 "Waiting for the datalogger to reboot...Success\n" +
                                     c.log);
        EXPECT_FALSE(clients->may_leave());
        EXPECT_FALSE(clients->is_busy());
        // Over, incomplete: the connection is to end once the wizard closes.
        EXPECT_EQ(view.done, std::vector<bool>{false});
        EXPECT_EQ(view.step_label, "The restore is incomplete.");
        EXPECT_EQ(file_commands(log_start), c.commands);
        // Cancel is the way out, and tells nothing again.
        clients->cancel();
        EXPECT_EQ(view.done, std::vector<bool>{false});
        connect_manager();
    }
}

TEST_F(RestoreRun, ASendRefusedForItsNameIsLoggedAndTheNextFileFollows)
{
    std::ostringstream refused;
    Veyra::Device::FileSender::format_outcome(refused, Veyra::Device::FileSenderClient::outcome_invalid_file_name);
    ASSERT_EQ(engine.command("fault 292 outcome 4"), "ok");
    // Only the first send is refused.
    view.on_log = [&](const std::string& text) {
        if (text.find(refused.str()) != std::string::npos)
            engine.command("fault 292 none");
    };
    start_restore(backup(restore_settings_file(18, "0",
                                               file_row("CPU:refused.dat", "CPU_refused.dat", "false", "false") +
                                                   file_row("CPU:b.cr1", "CPU_b.cr1", "false", "true")),
                         {"CPU_refused.dat=12345", "CPU_b.cr1=" + program_b}));
    ASSERT_TRUE(await_end());
    EXPECT_EQ(view.log_text, "Changing the datalogger settings... Success\n"
                             "Waiting for the datalogger to reboot...Success\n"
                             "Sending CPU:refused.dat... " + refused.str() + "\n"
                             "Sending CPU:b.cr1... Success\n"
                             "Setting CPU:b.cr1 as run on power up... Success\n"
                             "Restoration is now complete.\nClick Finish to exit.");
    // The skipped file takes no step.
    EXPECT_EQ(view.step_range, 5u);
    EXPECT_EQ(view.step_value, 4u);
    EXPECT_EQ(stored("CPU:refused.dat"), "error no such file");
    EXPECT_EQ(stored("CPU:b.cr1"), digest_of(program_b));
}

TEST_F(RestoreRun, APreparationThatFailsIsLoggedAndWritesNothing)
{
    struct PreparationCase {
        const char* name;
        uint2 device_type;
        std::string rows;
        bool manager;
        std::string log;
    };
    const PreparationCase cases[] = {
        {"a backup of another model", 20, two_programs_rows(), true, "Invalid model number\n"},
        {"a flag that does not read", 18, file_row("CPU:a.cr1", "CPU_a.cr1", "yes", "false"), true,
         "Unable to interpret attribute as boolean\n"},
        {"no settings manager", 18, two_programs_rows(), false,
         "The datalogger's settings are not at hand: connect to the datalogger again.\n"},
    };
    for (const PreparationCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t log_start = engine.log().size();
        view = RecordedRestoreView();
        SharedPtr<SettingsManager> held = manager;
        if (!c.manager)
            manager.clear();
        start_restore(backup(restore_settings_file(c.device_type, "0", c.rows), {"CPU_a.cr1=" + program_a}));
        manager = held;
        EXPECT_TRUE(pump_until([&] { return clients->state() == RestoreSequence::State::stopped; }, 30000));
        EXPECT_EQ(clients->state(), RestoreSequence::State::stopped);
        EXPECT_EQ(view.log_text, c.log);
        EXPECT_FALSE(clients->may_leave());
        EXPECT_TRUE(view.done.empty());
        // The node kept its settings and the server heard nothing.
        EXPECT_EQ(engine.command("pelgram tunevo-value " + router() + " 5 4"), "ok 4f6c6400");
        for (uint4 type : {1059u, 203u, 292u, 386u})
            EXPECT_TRUE(log_bodies("in", type, log_start).empty()) << type;
        // The manager still serves the connection.
        EXPECT_TRUE(manager->is_loaded());
        clients->cancel();
        EXPECT_EQ(view.done, std::vector<bool>{false});
    }
}

TEST_F(RestoreRun, CancelDuringASendAbandonsIt)
{
    // The logger never answers the first fragment.
    ASSERT_EQ(engine.command("fault 292 drop"), "ok");
    start_restore(backup(restore_settings_file(18, "0", two_programs_rows()),
                         {"CPU_a.cr1=" + program_a, "CPU_B.cr1=" + program_b}));
    ASSERT_TRUE(pump_until([&] { return clients->state() == RestoreSequence::State::sending; }, 30000));
    // The first fragment goes out and is dropped, which the stand-in does
    // not log: nothing to wait on, so a fixed time before the cancel.
    pump_for(100);
    EXPECT_FALSE(clients->may_leave());
    clients->cancel();
    EXPECT_EQ(view.done, std::vector<bool>{false});
    EXPECT_FALSE(clients->is_busy());
    engine.command("fault 292 none");
    const std::size_t sends = log_bodies("in", 292).size();
    // A check that nothing more is sent: the stand-in is given time to hear it.
    pump_for(300);
    EXPECT_EQ(log_bodies("in", 292).size(), sends);
    EXPECT_TRUE(log_bodies("in", 386).empty());
    EXPECT_EQ(stored("CPU:a.cr1"), "error no such file");
    EXPECT_EQ(clients->state(), RestoreSequence::State::stopped);
}

TEST_F(RestoreRun, ADamagedMemberIsNeverStoredAsTheFile)
{
    // A stored member whose bytes no longer match its CRC.
    auto made = Tev::Testing::run_python(
        "import io, sys, zipfile\n"
        "out = io.BytesIO()\n"
        "with zipfile.ZipFile(out, 'w', zipfile.ZIP_STORED) as z:\n"
        "    z.writestr('tunevo-settings.xml', sys.argv[1].partition('=')[2])\n"
        "    z.writestr('CPU_bad.dat', 'ab' * 3000 + 'DAMAGE')\n"
        "data = out.getvalue().replace(b'DAMAGE', b'DAMAGF')\n"
        "sys.stdout.buffer.write(data)\n",
        {restore_settings_file(18, "0", file_row("CPU:bad.dat", "CPU_bad.dat", "false", "false"))});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const auto path = dir.write("damaged.zip", made.out);
    start_restore(SharedPtr<BackupArchive>(new BackupArchive(path.string())));
    ASSERT_TRUE(await_end());
    EXPECT_EQ(clients->state(), RestoreSequence::State::stopped);
    const std::string sending = "Sending CPU:bad.dat... ";
    const auto at = view.log_text.find(sending);
    ASSERT_NE(at, std::string::npos) << view.log_text;
    EXPECT_GT(view.log_text.size(), at + sending.size() + 1) << "the reason is logged";
    EXPECT_EQ(view.log_text.back(), '\n');
    EXPECT_EQ(stored("CPU:bad.dat"), "error no such file");
}

// The files wait for the logger to answer again after its reboot: a fixed
// wait shorter than the reboot is followed by asking the logger until it
// answers. One that does not come back by the wait's time-out fails the
// wait, which says so; nothing is sent and the restore says what it did.
TEST_F(RestoreRun, TheFilesWaitUntilTheLoggerAnswersAgainOrTheWaitFails)
{
    // After a commit the logger cannot be reached for 3 s.
    ASSERT_EQ(engine.command("pelgram reboot " + router() + " 5 3000 logger"), "ok");
    start_restore(backup(restore_settings_file(18, "0", file_row("CPU:a.cr1", "CPU_a.cr1", "false", "false")),
                         {"CPU_a.cr1=" + program_a}),
                  50);
    ASSERT_TRUE(await_end());
    EXPECT_EQ(clients->state(), RestoreSequence::State::complete) << view.log_text;
    EXPECT_NE(view.log_text.find("Waiting for the datalogger to reboot...Success\nSending CPU:a.cr1... Success\n"),
              std::string::npos)
        << view.log_text;
    EXPECT_EQ(stored("CPU:a.cr1"), digest_of(program_a));
    EXPECT_FALSE(log_bodies("in", 1030).empty()) << "the logger was asked";

    // A logger that does not come back: the wait fails within its time-out.
    ASSERT_TRUE(pump_until([&] { return connect_attempt(); }, 5000));
    ASSERT_EQ(engine.command("pelgram reboot " + router() + " 5 600000 logger"), "ok");
    view = RecordedRestoreView();
    std::ostringstream unreachable;
    Veyra::Device::ProgramStatsGetter::format_outcome(unreachable,
                                                      Veyra::Device::ProgramStatsGetterClient::outcome_comm_failed);
    RestoreClients::Connection connection;
    connection.server = server.get_rep();
    connection.manager = manager;
    connection.library = library;
    connection.timer = timer;
    connection.reboot_wait = 50;
    connection.reboot_limit = 3000;
    auto archive = backup(restore_settings_file(18, "0", file_row("CPU:b.cr1", "CPU_b.cr1", "false", "false")),
                          {"CPU_b.cr1=" + program_b});
    clients = std::make_unique<RestoreClients>(view, connection, archive, archive->file_list());
    const auto started = std::chrono::steady_clock::now();
    clients->start();
    ASSERT_TRUE(await_end());
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(took, 20000) << "the run ends within the wait's time-out (and a loaded machine's slack)";
    EXPECT_EQ(clients->state(), RestoreSequence::State::stopped);
    EXPECT_NE(view.log_text.find("Waiting for the datalogger to reboot...Failed: the datalogger did not answer "
                                 "within 3 seconds (" + unreachable.str() + ")\n"
                                 "The restore is incomplete.\nRestored: the settings.\nNot restored: CPU:b.cr1.\n"),
              std::string::npos)
        << view.log_text;
    EXPECT_EQ(view.done, std::vector<bool>{false});
    EXPECT_FALSE(clients->is_busy());
    EXPECT_EQ(stored("CPU:b.cr1"), "error no such file");
}
