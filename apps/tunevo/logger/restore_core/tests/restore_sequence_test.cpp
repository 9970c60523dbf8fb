// The restore's order of steps, driven as the page drives it: each step the
// sequence starts is recorded, and the test reports its end.
#include "apps/tunevo/logger/restore_core/restore_sequence.h"
#include "apps/tunevo/logger/restore_core/tests/support/python_zip.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Tev::Tunevo;
using Testing::Backup;
using Testing::file_row;

// What the page was asked to do, one line a call; the log and the bars apart.
struct RecordedPage : RestoreSequenceSteps {
    // This page never reports an end by itself. The sequence therefore stays in a step until the
    // test calls the matching on_ method, which lets a test look between steps or report an end
    // late. Comparing the whole vector also catches steps that are repeated or out of place.
    std::vector<std::string> calls;
    std::string log_text;
    std::string step_label;
    uint4 step_value = 0;
    uint4 step_range = 0;
    std::string detail;
    uint4 file_value = 0;
    uint4 file_range = 0;

    // Pieces are joined without a separator, because a step's opening text and its outcome share a
    // line: "Sending CPU:a.cr1... " is followed later by "Success\n".
    void log(const StrAsc& text) override { log_text += text.to_string(); }
    void show_step(const StrAsc& label, uint4 value, uint4 range) override
    {
        // Only the latest label and position are kept, so a test must check them before the next
        // step replaces them.
        step_label = label.to_string();
        step_value = value;
        step_range = range;
    }
    void show_file(const StrAsc& text, uint4 value, uint4 range) override
    {
        detail = text.to_string();
        file_value = value;
        file_range = range;
    }
    void start_commit() override { calls.push_back("commit"); }
    void close_link() override { calls.push_back("close link"); }
    void write_server_settings(const std::vector<ServerSettingWrite>& settings) override
    {
        // Records the device and identifier of each write but not its value, for instance
        // "settings logger:6 logger:130". A call with several writes is one entry, so the logger's
        // and the port's batches stay distinguishable.
        std::string line = "settings";
        for (const auto& s : settings)
            line += (s.device == ServerSettingWrite::Device::logger ? " logger:" : " port:") +
                    std::to_string(s.identifier);
        calls.push_back(line);
    }
    void start_reboot_wait() override { calls.push_back("reboot wait"); }
    void send_file(const FileToSend& file) override { calls.push_back("send " + file.remote.to_string()); }
    void run_program_command(const ProgramCommand& command) override
    {
        calls.push_back("command " + std::to_string(command.command) + " " + command.file_name.to_string());
    }
    // The false form marks every early end, a failed step as well as a cancel by the user.
    void restore_done(bool complete) override { calls.push_back(complete ? "done" : "done (cancelled)"); }
};

// The contents are four and two bytes long; the four show up as the range of the first file's
// progress.
const std::vector<std::string> two_programs{"CPU_a=aaaa", "CPU_b=bb"};

std::string two_program_rows()
{
    // Different programs hold the two flags, so the plan has two commands: CPU:b.cr1 for power up
    // first, then CPU:a.cr1 to run. Changing a flag here changes the expected calls, logs and
    // reports of nearly every test below.
    return file_row("CPU:a.cr1", "CPU_a", "true", "false") + file_row("CPU:b.cr1", "CPU_b", "false", "true");
}

// Commits and writes the server settings of a restore without a baud rate,
// up to the reboot wait.
void reach_the_reboot_wait(RestoreSequence& sequence)
{
    // One on_settings_written is enough only because there is no port write; with a baud rate a
    // second one is needed. The closing of the link is not reported here, and the tests using this
    // helper still expect the settings write after "close link".
    sequence.start();
    sequence.on_commit_complete({});
    sequence.on_settings_written();
}

// Everything succeeds up to the last program command, which runs.
void reach_the_last_command(RestoreSequence& sequence)
{
    // Needs a plan with both files present, since it reports two sends. It reports only the first
    // of the two commands, so the second is still running on return.
    reach_the_reboot_wait(sequence);
    sequence.on_reboot_waited();
    sequence.on_send_complete(RestoreSequence::outcome_success, {});
    sequence.on_send_complete(RestoreSequence::outcome_success, {});
    sequence.on_command_complete(RestoreSequence::outcome_success, {});
}

TEST(RestoreSequence, RunsEveryStepInOrderWhenAllSucceeds)
{
    Backup backup(two_program_rows(), two_programs);
    RecordedPage page;
    // A nonzero address and baud rate bring in the logger write 55 and the separate port write,
    // which the default targets used in the other tests leave out.
    RestoreTargets targets{5, 77, "", -9600};
    RestoreSequence sequence(page, RestorePlan(backup.archive, backup.archive.file_list(), targets));
    sequence.start();
    EXPECT_EQ(page.step_range, 6u);   // settings, reboot, two files, two commands
    EXPECT_FALSE(sequence.may_leave());
    sequence.on_commit_complete({"Setting 12 changed"});
    sequence.on_link_closed();
    // The first report ends the logger's batch and starts the port's; the second ends the port's
    // and starts the reboot wait. Together they are one step, so the step value is 1 afterwards,
    // not 2.
    sequence.on_settings_written();
    sequence.on_settings_written();
    EXPECT_EQ(page.step_value, 1u);
    EXPECT_EQ(page.step_label, "Waiting for the datalogger to reboot...");
    sequence.on_reboot_waited();
    EXPECT_EQ(page.file_range, 4u);
    sequence.on_send_progress(3);
    EXPECT_EQ(page.detail, "Sent 3 bytes of 4");
    EXPECT_EQ(page.file_value, 3u);
    sequence.on_send_complete(RestoreSequence::outcome_success, {});
    sequence.on_send_complete(RestoreSequence::outcome_success, {});
    sequence.on_command_complete(RestoreSequence::outcome_success, {});
    // Leaving stays barred while the last command runs; the report of its end, not its start,
    // completes the restore.
    EXPECT_FALSE(sequence.may_leave());
    sequence.on_command_complete(RestoreSequence::outcome_success, {});

    // The files go out in the order of the rows, but the commands do not: CPU:b.cr1 is set for
    // power up before CPU:a.cr1 is run.
    EXPECT_EQ(page.calls, (std::vector<std::string>{"commit", "close link", "settings logger:55 logger:6 logger:130",
                                                    "settings port:70", "reboot wait", "send CPU:a.cr1",
                                                    "send CPU:b.cr1", "command 2 CPU:b.cr1", "command 10 CPU:a.cr1",
                                                    "done"}));
    // The change reported by the commit is put on an indented line of its own, which pushes that
    // step's "Success" onto a new line. The two settings batches share a single "Success".
    EXPECT_EQ(page.log_text, "Changing the datalogger settings... \n  Setting 12 changed\nSuccess\n"
                             "Waiting for the datalogger to reboot...Success\n"
                             "Sending CPU:a.cr1... Success\nSending CPU:b.cr1... Success\n"
                             "Setting CPU:b.cr1 as run on power up... Success\n"
                             "Compiling CPU:a.cr1... Success\n"
                             "Restoration is now complete.\nClick Finish to exit.");
    EXPECT_EQ(page.step_value, page.step_range);
    EXPECT_TRUE(sequence.may_leave());
}

TEST(RestoreSequence, FailuresStopTheRestoreButARefusedFileNameSkipsTheFile)
{
    // Each case varies the end of the first send and of the first command; the others succeed. A
    // refused file name is the one failure that lets the restore go on and still complete, but it
    // also drops the command for that file. Outcomes 3 and 6 stop it where they occur.
    struct Case {
        const char* name;
        uint4 send_outcome;   // of the first file
        uint4 command_outcome;
        std::vector<std::string> calls_after_reboot;
        const char* log_end;
        bool completes;
    };
    const Case cases[] = {
        // The skipped file was not sent, so it is not the program run.
        {"invalid file name skipped", RestoreSequence::outcome_invalid_file_name, RestoreSequence::outcome_success,
         {"send CPU:a.cr1", "send CPU:b.cr1", "command 2 CPU:b.cr1", "done"},
         "refused\nSending CPU:b.cr1... Success\nSetting CPU:b.cr1 as run on power up... Success\n"
         "CPU:a.cr1 was not sent, so it is not run.\nRestoration is now complete.\nClick Finish to exit.",
         true},
        // A stop says the restore is incomplete, what it restored and what not.
        {"send failure stops", 3, RestoreSequence::outcome_success, {"send CPU:a.cr1", "done (cancelled)"},
         "Sending CPU:a.cr1... refused\nThe restore is incomplete.\nRestored: the settings.\n"
         "Not restored: CPU:a.cr1, CPU:b.cr1, CPU:b.cr1 as run on power up, CPU:a.cr1 compiled and running.\n",
         false},
        {"command failure stops", RestoreSequence::outcome_success, 6,
         {"send CPU:a.cr1", "send CPU:b.cr1", "command 2 CPU:b.cr1", "done (cancelled)"},
         "Setting CPU:b.cr1 as run on power up... refused\nThe restore is incomplete.\n"
         "Restored: the settings, CPU:a.cr1, CPU:b.cr1.\n"
         "Not restored: CPU:b.cr1 as run on power up, CPU:a.cr1 compiled and running.\n",
         false},
    };
    for (const Case& c : cases) {
        Backup backup(two_program_rows(), two_programs);
        RecordedPage page;
        RestoreSequence sequence(page, RestorePlan(backup.archive, backup.archive.file_list(), {}));
        reach_the_reboot_wait(sequence);
        // Drops the calls up to the reboot wait, which are the same in each case, so the expected
        // lists start with the first send.
        page.calls.clear();
        sequence.on_reboot_waited();
        // The page reports every end it is given; after a stop they change nothing.
        sequence.on_send_complete(c.send_outcome, "refused");
        // Ends the second file's send where the first outcome let it start. After the stop with
        // outcome 3 no second send exists, and this report must not start one.
        sequence.on_send_complete(RestoreSequence::outcome_success, {});
        sequence.on_command_complete(c.command_outcome, "refused");
        // The plan has a second command only if CPU:a.cr1 was sent. With its name refused, the
        // restore is already done after the first command, and this extra report must not produce
        // a second "done".
        sequence.on_command_complete(RestoreSequence::outcome_success, {});
        EXPECT_EQ(page.calls, c.calls_after_reboot) << c.name;
        EXPECT_TRUE(page.log_text.ends_with(c.log_end)) << c.name << ": " << page.log_text;
        // A stopped restore still bars leaving in the ordinary way; only a completed one allows
        // it.
        EXPECT_EQ(sequence.may_leave(), c.completes) << c.name;
        EXPECT_EQ(sequence.state() == RestoreSequence::State::stopped, !c.completes) << c.name;
        if (!c.completes) {
            EXPECT_EQ(page.step_label, "The restore is incomplete.") << c.name;
            // Cancel, the way out, tells nothing again.
            sequence.cancel();
            EXPECT_EQ(page.calls, c.calls_after_reboot) << c.name;
        }
    }
}

// A logger that does not come back after its reboot: the wait fails, says
// why, and nothing is sent; the settings were restored.
TEST(RestoreSequence, AFailedRebootWaitStopsBeforeAnyFileAndSaysWhatWasRestored)
{
    Backup backup(two_program_rows(), two_programs);
    RecordedPage page;
    RestoreSequence sequence(page, RestorePlan(backup.archive, backup.archive.file_list(), {}));
    reach_the_reboot_wait(sequence);
    page.calls.clear();
    // The failure text is logged as it stands, so the caller supplies the closing line break. The
    // refusal texts given for a commit, a send or a command come without one, and the sequence
    // adds it.
    sequence.on_reboot_failed("Failed: the datalogger did not answer within 90 seconds (communication failed)\n");
    // A late success of the wait must not revive the restore; otherwise "send CPU:a.cr1" would
    // follow in the calls.
    sequence.on_reboot_waited();
    EXPECT_EQ(page.calls, std::vector<std::string>{"done (cancelled)"});
    EXPECT_EQ(sequence.state(), RestoreSequence::State::stopped);
    EXPECT_FALSE(sequence.may_leave());
    EXPECT_TRUE(page.log_text.ends_with(
        "Waiting for the datalogger to reboot...Failed: the datalogger did not answer within 90 seconds "
        "(communication failed)\nThe restore is incomplete.\nRestored: the settings.\n"
        "Not restored: CPU:a.cr1, CPU:b.cr1, CPU:b.cr1 as run on power up, CPU:a.cr1 compiled and running.\n"))
        << page.log_text;
    EXPECT_EQ(page.step_label, "The restore is incomplete.");
}

// What a restore cut short says of itself, by how far it came.
TEST(RestoreSequence, TheReportOfARestoreCutShortNamesWhatItRestoredAndWhatNot)
{
    // An empty report has several meanings: not begun, refused before the start, or complete. Code
    // that needs to tell these apart has to look at the state as well.
    struct ReportCase {
        const char* what;
        std::function<void(RestoreSequence&)> steps;
        const char* report;
    };
    const ReportCase cases[] = {
        {"not begun", [](RestoreSequence&) {}, ""},
        {"refused before it began", [](RestoreSequence& s) { s.refuse("Invalid model number"); }, ""},
        {"the commit failed",
         [](RestoreSequence& s) {
             // The settings are the first thing to be restored, so a failed commit leaves "Nothing
             // was restored" and puts the whole plan on the other list.
             s.start();
             s.on_commit_failed("refused");
         },
         "The restore is incomplete.\nNothing was restored.\nNot restored: the settings, CPU:a.cr1, CPU:b.cr1, "
         "CPU:b.cr1 as run on power up, CPU:a.cr1 compiled and running.\n"},
        {"a file refused by name, then a command failed",
         [](RestoreSequence& s) {
             // The skipped file appears as not restored although the sequence went on past it. Its
             // run command is listed too, even though the later command failure is what stopped
             // the restore.
             reach_the_reboot_wait(s);
             s.on_reboot_waited();
             s.on_send_complete(RestoreSequence::outcome_invalid_file_name, "bad name");
             s.on_send_complete(RestoreSequence::outcome_success, {});
             s.on_command_complete(6, "refused");
         },
         "The restore is incomplete.\nRestored: the settings, CPU:b.cr1.\n"
         "Not restored: CPU:a.cr1, CPU:b.cr1 as run on power up, CPU:a.cr1 compiled and running.\n"},
        {"cancelled during the last command",
         [](RestoreSequence& s) {
             // The command in progress counts as not restored, because its end was never reported;
             // the earlier power-up command did end and is named as restored.
             reach_the_last_command(s);
             s.cancel();
         },
         "The restore is incomplete.\nRestored: the settings, CPU:a.cr1, CPU:b.cr1, CPU:b.cr1 as run on power up.\n"
         "Not restored: CPU:a.cr1 compiled and running.\n"},
        {"complete",
         [](RestoreSequence& s) {
             reach_the_last_command(s);
             s.on_command_complete(RestoreSequence::outcome_success, {});
             // A cancel after completion must not turn a finished restore into an incomplete one,
             // so the report stays empty.
             s.cancel();
         },
         ""},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.what);
        Backup backup(two_program_rows(), two_programs);
        RecordedPage page;
        RestoreSequence sequence(page, RestorePlan(backup.archive, backup.archive.file_list(), {}));
        c.steps(sequence);
        EXPECT_EQ(sequence.report().to_string(), c.report);
    }
}

TEST(RestoreSequence, ARestoreWithoutListedFilesSaysSoAndRunsNoneOfThem)
{
    // The archive ended before the running program's member.
    Backup backup(two_program_rows(), {"CPU_b=bb"});
    RecordedPage page;
    // With CPU:a.cr1 gone, both its send and its run command leave the plan. The range is then 2 +
    // 1 + 1 = 4, and one send report and one command report are enough to finish.
    RestoreSequence sequence(page, RestorePlan(backup.archive, backup.archive.file_list(), {}));
    reach_the_reboot_wait(sequence);
    sequence.on_reboot_waited();
    sequence.on_send_complete(RestoreSequence::outcome_success, {});
    sequence.on_command_complete(RestoreSequence::outcome_success, {});
    EXPECT_EQ(page.calls, (std::vector<std::string>{"commit", "close link", "settings logger:6 logger:130",
                                                    "reboot wait", "send CPU:b.cr1", "command 2 CPU:b.cr1",
                                                    "done"}));
    // The missing file is named before the first step's text, so the log has it even if the
    // restore stops early.
    EXPECT_TRUE(page.log_text.starts_with("Not in the backup, so not restored:\n  CPU:a.cr1\n"
                                          "Changing the datalogger settings... "))
        << page.log_text;
    // Equal values show that the absent file was not counted; otherwise the bar would stop short
    // of its end.
    EXPECT_EQ(page.step_value, page.step_range);
}

TEST(RestoreSequence, ACommitFailureOrARefusedPreparationWritesNothingFurther)
{
    Backup backup(two_program_rows(), two_programs);
    {
        RecordedPage page;
        RestoreSequence sequence(page, RestorePlan(backup.archive, backup.archive.file_list(), {}));
        sequence.start();
        sequence.on_commit_failed("The device refused the settings.");
        // A success reported after the failure must be ignored. If it were not, "close link" and a
        // settings write would follow "done (cancelled)".
        sequence.on_commit_complete({});
        EXPECT_EQ(page.calls, (std::vector<std::string>{"commit", "done (cancelled)"}));
        EXPECT_EQ(page.log_text, "Changing the datalogger settings... The device refused the settings.\n"
                                 "The restore is incomplete.\nNothing was restored.\nNot restored: the settings, "
                                 "CPU:a.cr1, CPU:b.cr1, CPU:b.cr1 as run on power up, CPU:a.cr1 compiled and "
                                 "running.\n");
        EXPECT_FALSE(sequence.may_leave());
    }
    {
        RecordedPage page;
        RestoreSequence sequence(page, RestorePlan(backup.archive, backup.archive.file_list(), {}));
        // A refusal before the start only logs its text and disables start(). Unlike a failed
        // commit it does not tell the page that the restore is done; that waits for the cancel
        // below.
        sequence.refuse("Invalid model number");
        sequence.start();
        EXPECT_TRUE(page.calls.empty());
        EXPECT_EQ(page.log_text, "Invalid model number\n");
        sequence.cancel();
        EXPECT_EQ(page.calls, std::vector<std::string>{"done (cancelled)"});
    }
}

TEST(RestoreSequence, CancelDuringASendEndsTheRestore)
{
    Backup backup(two_program_rows(), two_programs);
    RecordedPage page;
    RestoreSequence sequence(page, RestorePlan(backup.archive, backup.archive.file_list(), {}));
    reach_the_reboot_wait(sequence);
    sequence.on_reboot_waited();
    // The send of CPU:a.cr1 has no outcome yet, so its log line is left open and the report
    // continues on it.
    sequence.cancel();
    // The send may still end after the cancel. Its success neither starts CPU:b.cr1 nor moves
    // CPU:a.cr1 to the restored files, since the report was already written.
    sequence.on_send_complete(RestoreSequence::outcome_success, {});
    EXPECT_EQ(page.calls, (std::vector<std::string>{"commit", "close link", "settings logger:6 logger:130",
                                                    "reboot wait", "send CPU:a.cr1", "done (cancelled)"}));
    EXPECT_EQ(sequence.state(), RestoreSequence::State::stopped);
    EXPECT_TRUE(page.log_text.ends_with("Sending CPU:a.cr1... The restore is incomplete.\nRestored: the settings.\n"
                                        "Not restored: CPU:a.cr1, CPU:b.cr1, CPU:b.cr1 as run on power up, "
                                        "CPU:a.cr1 compiled and running.\n"))
        << page.log_text;
}

} // namespace
