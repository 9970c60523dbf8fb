/*
 * Builds a RestorePlan from a small backup and compares what it decides before anything is sent:
 * the server settings, the files, the program commands and the number of steps. The plan takes the
 * archive, the chosen file list and the RestoreTargets, and restore_targets derives the last of
 * these from named settings. Files that the settings file lists but the archive lacks drop out of
 * the sends, the commands and the count, and are named separately. The expected values are plain
 * strings, so a failure shows the whole decision.
 */
#include "apps/tunevo/logger/restore_core/restore_plan.h"
#include "apps/tunevo/logger/restore_core/restore_strings.h"
#include "apps/tunevo/logger/restore_core/tests/support/python_zip.h"
#include "testsupport/locale_guard.h"
#include "tunevo/settings/tests/support/setting_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Tunevo;
using Tev::SharedPtr;
using Testing::Backup;
using Testing::file_row;

constexpr auto row = file_row;

// Makes a setting with one member of the given kind and fills it from text, the way a value from a
// backup would arrive. The length attribute is written for number kinds too, so one template
// serves them all.
SharedPtr<Setting> setting(const char* name, const char* kind, const char* value)
{
    auto made = Testing::setting_of(std::string("<setting id='1' name='") + name + "'><" + kind +
                                    " name='v' length='32'/></setting>");
    made->read_formatted_str(value, false);
    return made;
}

// Quotes text values and leaves numbers bare, so a write of the wrong kind fails even when its
// digits match: 6="12345" is not 6=12345.
std::string describe(const ServerSettingWrite& write)
{
    std::ostringstream out;
    out << (write.device == ServerSettingWrite::Device::logger ? "logger " : "port ") << write.identifier << '=';
    if (write.kind == ServerSettingWrite::Kind::text)
        out << '"' << write.text.to_string() << '"';
    else
        out << write.number;
    return out.str();
}

TEST(RestorePlan, ServerSettingsFollowTheRestoredOnes)
{
    // This locale groups digits, and the security code is sent as text. It must still read
    // "12345", not "12,345".
    Tev::Testing::LocaleGuard grouping("en_US.UTF-8");
    struct Case {
        const char* name;
        RestoreTargets targets;
        std::vector<std::string> logger;
        std::string port;   // empty: no second change
    };
    // The port gets the magnitude of the baud rate, so -9600 becomes 9600. INT32_MIN has no
    // positive int4 counterpart; its magnitude 2147483648 only fits a wider or unsigned type. A
    // rate of 0 gives no port write at all.
    const Case cases[] = {
        {"address given", {7, 12345, "key", 115200}, {"logger 55=7", "logger 6=\"12345\"", "logger 130=\"key\""},
         "port 70=115200"},
        {"address 0 leaves out 55, the key written also empty", {0, 0, "", 0},
         {"logger 6=\"0\"", "logger 130=\"\""}, ""},
        {"negative baud rate", {1, 65535, "k", -9600}, {"logger 55=1", "logger 6=\"65535\"", "logger 130=\"k\""},
         "port 70=9600"},
        {"lowest baud rate", {1, 1, "k", INT32_MIN}, {"logger 55=1", "logger 6=\"1\"", "logger 130=\"k\""},
         "port 70=2147483648"},
    };
    Backup backup("");
    for (const Case& c : cases) {
        RestorePlan plan(backup.archive, {}, c.targets);
        std::vector<std::string> logger;
        for (const auto& write : plan.logger_settings())
            logger.push_back(describe(write));
        EXPECT_EQ(logger, c.logger) << c.name;
        // port_setting() may hold nothing, so it is dereferenced only after the test; an empty
        // string then stands for no write.
        EXPECT_EQ(plan.port_setting() ? describe(*plan.port_setting()) : "", c.port) << c.name;
    }
}

TEST(RestorePlan, TargetsAreReadFromTheSettingsByNameTheLaterWinning)
{
    // The address occurs twice in different letter case, 12 and then 13, and the later one is
    // expected. The unrelated setting must leave every target alone.
    std::vector<SharedPtr<Setting>> settings{
        setting("Pelgram-Address", "uint2", "12"),  setting("security-code", "uint2", "4321"),
        setting("pelgram-encryption", "string", "secret"), setting("baud-rate", "int4", "-9600"),
        setting("unrelated", "uint2", "99"),        setting("PELGRAM-ADDRESS", "uint2", "13"),
    };
    RestoreTargets targets = restore_targets(settings);
    EXPECT_EQ(targets.pelgram_address, 13);
    EXPECT_EQ(targets.security_code, 4321);
    EXPECT_EQ(targets.encryption_key.to_string(), "secret");
    EXPECT_EQ(targets.baud_rate, -9600);
}

TEST(RestorePlan, ProgramCommandsAndStepCount)
{
    struct Case {
        const char* name;
        std::string rows;
        std::vector<std::string> commands;   // "code file text-id"
        // The count is two fixed steps, the settings and the reboot wait, plus one for each file
        // sent and one for each command. Two files and two commands give 2 + 2 + 2 = 6; one file
        // and no command give 3.
        uint4 steps;
    };
    const std::vector<std::string> members{"CPU_a=a", "CPU_b=b"};
    // Command 1 covers a program flagged both to run now and on power up, 2 covers power up alone
    // and 10 covers run now alone. When two programs hold the flags, the power-up command comes
    // first. Flags are accepted as true or false in any of the letter cases used here, and as 1 or
    // 0. If several rows ask to run now, the later one replaces the earlier, provided its member
    // is in the archive.
    const Case cases[] = {
        {"no flags", row("CPU:a", "CPU_a", "false", "false") + row("CPU:b", "CPU_b", "false", "false"), {}, 4},
        {"same program, letter case aside", row("CPU:a", "CPU_a", "true", "false") + row("cpu:A", "CPU_b", "false", "true"),
         {"1 cpu:A 12"}, 5},
        {"different programs", row("CPU:a", "CPU_a", "TRUE", "false") + row("CPU:b", "CPU_b", "false", "1"),
         {"2 CPU:b 13", "10 CPU:a 12"}, 6},
        {"the last run-now wins", row("CPU:a", "CPU_a", "true", "false") + row("CPU:b", "CPU_b", "true", "false"),
         {"10 CPU:b 12"}, 5},
        {"power-up alone", row("CPU:a", "CPU_a", "0", "true"), {"2 CPU:a 13"}, 4},
        // A member the archive lacks is not sent, not counted and never run.
        {"missing member flagged to run", row("CPU:a", "CPU_a", "false", "false") + row("CPU:c", "CPU_c", "true", "true"),
         {}, 3},
        {"missing member flagged on power up, the sent one runs",
         row("CPU:a", "CPU_a", "true", "false") + row("CPU:c", "CPU_c", "false", "true"), {"10 CPU:a 12"}, 4},
        {"an earlier sent program stays when a later flagged one is missing",
         row("CPU:a", "CPU_a", "true", "true") + row("CPU:c", "CPU_c", "true", "false"), {"1 CPU:a 12"}, 4},
    };
    for (const Case& c : cases) {
        Backup backup(c.rows, members);
        RestorePlan plan(backup.archive, backup.archive.file_list(), {});
        std::vector<std::string> commands;
        for (const auto& command : plan.program_commands())
            commands.push_back(std::to_string(command.command) + " " + command.file_name.to_string() + " " +
                               std::to_string(command.text_id));
        EXPECT_EQ(commands, c.commands) << c.name;
        EXPECT_EQ(plan.step_count(), c.steps) << c.name;
    }
}

TEST(RestorePlan, FilesAreSentInTheSettingsFilesOrderFoundWithoutLetterCase)
{
    // The rows and the members differ in both order and letter case: usb_Z is listed first but
    // stored second as USB_z. The sends follow the rows, skip CPU:gone, and keep a name without a
    // drive as it is.
    Backup backup(row("USB:z", "usb_Z", "false", "false") + row("CPU:a", "CPU_A", "false", "false") +
                      row("CPU:gone", "CPU_gone", "false", "false") + row("nodrive", "nodrive", "false", "false"),
                  {"CPU_a=a", "USB_z=z", "nodrive=n"});
    RestorePlan plan(backup.archive, backup.archive.file_list(), {});
    std::vector<std::string> remotes;
    for (const auto& send : plan.files())
        remotes.push_back(send.remote.to_string());
    EXPECT_EQ(remotes, (std::vector<std::string>{"USB:z", "CPU:a", "nodrive"}));
}

TEST(RestorePlan, ListedFilesTheArchiveLacksAreNamedBeforeTheRestore)
{
    Backup backup(row("CPU:a", "CPU_a", "false", "false") + row("CPU:gone.cr1", "CPU_gone", "true", "true") +
                      row("USB:lost.dat", "USB_lost", "false", "false"),
                  {"CPU_a=a"});
    // The same list goes to missing_listed_files and to the plan, so both must find the same two
    // files missing.
    const auto chosen = backup.archive.file_list();
    std::vector<std::string> missing;
    for (const StrAsc& name : missing_listed_files(backup.archive, chosen))
        missing.push_back(name.to_string());
    EXPECT_EQ(missing, (std::vector<std::string>{"CPU:gone.cr1", "USB:lost.dat"}));
    RestorePlan plan(backup.archive, chosen, {});
    ASSERT_EQ(plan.missing_files().size(), 2u);
    EXPECT_EQ(missing_files_question(plan.missing_files()).to_string(),
              "The backup lists files that it does not hold (it may have ended part-way):\n  CPU:gone.cr1\n"
              "  USB:lost.dat\n\nThese files will not be restored, and none of them will be run or set to run on "
              "power up. Restore the settings and the other files?");
    // Nothing missing: nothing to ask.
    Backup whole(row("CPU:a", "CPU_a", "false", "false"), {"CPU_a=a"});
    EXPECT_TRUE(missing_listed_files(whole.archive, whole.archive.file_list()).empty());
    // An empty question tells the caller that there is nothing to confirm.
    EXPECT_TRUE(missing_files_question({}).empty());
}

TEST(RestorePlan, AnUnreadableFlagRefusesThePlanWhole)
{
    // One set has a flag that is neither true nor false, the other leaves the second flag out. The
    // first row is valid in both, which shows that one bad row rejects the whole plan and is not
    // merely skipped.
    const std::string bad_rows[] = {
        row("CPU:a", "CPU_a", "true", "false") + row("CPU:b", "CPU_b", "yes", "false"),
        row("CPU:a", "CPU_a", "true", "false") + "<file remote='CPU:b' local='CPU_b' run-now='false'/>",
    };
    for (const std::string& rows : bad_rows) {
        Backup backup(rows, {"CPU_a=a", "CPU_b=b"});
        // The throw comes from the constructor, so no partly built plan can reach a restore.
        EXPECT_THROW(RestorePlan(backup.archive, backup.archive.file_list(), {}), std::invalid_argument) << rows;
    }
}

} // namespace
