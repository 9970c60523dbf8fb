// The backup's names and its choice of files, by tables.
#include "apps/tunevo/logger/restore_core/backup_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Tunevo;

BackupFile file(const char* name, bool run_now = false, bool power_up = false, int8 size = 10)
{
    BackupFile made;
    made.name = name;
    made.run_now = run_now;
    made.run_on_power_up = power_up;
    made.size = size;
    return made;
}

std::string marks(const BackupChoices& choices)
{
    std::string text;
    for (const auto& choice : choices)
        text += std::string(choice.selected ? "+" : "-") + choice.file.name.to_string() + " ";
    return text;
}

TEST(BackupNames, DefaultNameAndEntryName)
{
    struct Row {
        const char* last;
        const char* work;
        const char* serial;
        const char* expected;
    };
    const Row rows[] = {
        {"/b/old.zip", "/w", "1234", "/b/KV9-1234-backup.zip"},
        {"/b/old.zip", "/w", "", "/b/KV9-backup.zip"},
        {"", "/w", "77", "/w/KV9-77-backup.zip"},
        {"", "/w/", "", "/w/KV9-backup.zip"},
        {"old.zip", "/w", "", "/w/KV9-backup.zip"},
        {"/old.zip", "/w", "", "/KV9-backup.zip"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(default_backup_name(row.last, row.work, "KV9", row.serial).to_string(), row.expected)
            << row.last << " " << row.work;

    const std::pair<const char*, const char*> entries[] = {
        {"CPU:PROG.KV9", "CPU_PROG.KV9"}, {"USR:a:b", "USR_a:b"}, {"CPU:", "CPU_"}, {"plain", "plain"}};
    for (const auto& [remote, local] : entries)
        EXPECT_EQ(backup_entry_name(remote).to_string(), local);
    EXPECT_FALSE(offered_for_backup("CPU:"));
    EXPECT_FALSE(offered_for_backup("plain"));
    EXPECT_FALSE(offered_for_backup(""));
    EXPECT_TRUE(offered_for_backup("USR:a:b"));
    EXPECT_EQ(backup_name_on_drive("USR:a:b").to_string(), "a:b");

    // A backup cut short is kept beside the archive, never under its name.
    const std::pair<const char*, const char*> incomplete[] = {
        {"/b/KV9 Series-backup.zip", "/b/KV9 Series-backup-incomplete.zip"},
        {"/b/archive", "/b/archive-incomplete"},
        {"/b.old/archive", "/b.old/archive-incomplete"},
        {"/b/.hidden", "/b/.hidden-incomplete"},
        {"/b/two.dots.zip", "/b/two.dots-incomplete.zip"},
        {"plain.zip", "plain-incomplete.zip"},
    };
    for (const auto& [archive, kept] : incomplete)
        EXPECT_EQ(incomplete_backup_name(archive).to_string(), kept);
}

TEST(BackupChoice, DefaultsEarlierChoiceAndDrives)
{
    const std::vector<BackupFile> listed{file("CPU:"),           file("CPU:PROG", true), file("CPU:lib.dat"),
                                         file("USR:run.kv9", true), file("USR:boot", false, true),
                                         file("USR:data"),       file("CRD:x")};
    // No earlier choice: the programs that run and everything on CPU.
    EXPECT_EQ(marks(choose_backup_files(listed, {})),
              "+CPU: +CPU:PROG +CPU:lib.dat +USR:run.kv9 +USR:boot -USR:data -CRD:x ");
    // An earlier choice is kept by name without letter case; a file not in
    // it starts cleared, even on CPU and even when it runs.
    EXPECT_EQ(marks(choose_backup_files(listed, {file("cpu:prog"), file("usr:DATA")})),
              "-CPU: +CPU:PROG -CPU:lib.dat -USR:run.kv9 -USR:boot +USR:data -CRD:x ");

    BackupChoices choices = choose_backup_files(listed, {});
    const auto drives = backup_drives(choices);
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].drive.to_string(), "CPU");
    EXPECT_EQ(drives[0].members, (std::vector<std::size_t>{1, 2}));   // the drive's own entry is not offered
    EXPECT_TRUE(drive_all_selected(choices, drives[0]));
    EXPECT_FALSE(drive_all_selected(choices, drives[1]));
    // Some chosen: a click clears all; a second selects all.
    click_drive(choices, drives[1]);
    EXPECT_EQ(marks(choices), "+CPU: +CPU:PROG +CPU:lib.dat -USR:run.kv9 -USR:boot -USR:data -CRD:x ");
    click_drive(choices, drives[1]);
    EXPECT_TRUE(drive_all_selected(choices, drives[1]));

    // What is backed up: the chosen, offered files in listing order.
    std::vector<std::string> chosen;
    for (const auto& f : chosen_backup_files(choices))
        chosen.push_back(f.name.to_string());
    EXPECT_EQ(chosen, (std::vector<std::string>{"CPU:PROG", "CPU:lib.dat", "USR:run.kv9", "USR:boot", "USR:data"}));
}

TEST(BackupChoice, SelectionsTheRestoreCouldNotReadBackAreRefused)
{
    EXPECT_TRUE(check_backup_selection({}).empty());
    EXPECT_TRUE(check_backup_selection({file("CPU:a", false, false, 1000)}).empty());
    // A size of 2^64 - 1 reads as -1 from the listing.
    EXPECT_FALSE(check_backup_selection({file("CPU:a", false, false, -1)}).empty());
    EXPECT_FALSE(check_backup_selection({file("CPU:a", false, false, int8(3) << 30),
                                         file("CPU:b", false, false, int8(1) << 30)})
                     .empty());
    std::vector<BackupFile> many(max_backup_files, file("CPU:a", false, false, 1));
    EXPECT_TRUE(check_backup_selection(many).empty());
    many.push_back(file("CPU:b"));
    EXPECT_NE(check_backup_selection(many).to_string().find("65533"), std::string::npos);
}

} // namespace

namespace {

TEST(BackupChoice, ListingsOutsideTheUsualAreChosenFromWithoutSurprise)
{
    // Empty names, names without a drive and a drive's own entry are never
    // offered; duplicates are two files; a size of 2^64 - 1 is refused.
    const std::vector<BackupFile> listed{file(""), file("nodrive"), file(":x"), file("CPU:"), file("CPU:a"),
                                         file("CPU:a"), file("CPU:huge", false, false, -1)};
    BackupChoices choices = choose_backup_files(listed, {});
    const auto chosen = chosen_backup_files(choices);
    std::vector<std::string> names;
    for (const auto& f : chosen)
        names.push_back(f.name.to_string());
    EXPECT_EQ(names, (std::vector<std::string>{"CPU:a", "CPU:a", "CPU:huge"}));   // ":x" offered, not by default
    EXPECT_EQ(backup_drives(choices).size(), 2u);   // "" (of ":x") and CPU
    EXPECT_FALSE(check_backup_selection(chosen).empty());

    // Thousands of files keep to the listing's order and choose quickly.
    std::vector<BackupFile> many;
    for (int i = 0; i < 20000; ++i)
        many.push_back(file(("USR:f" + std::to_string(i)).c_str()));
    BackupChoices all = choose_backup_files(many, {many[5], many[19999]});
    EXPECT_EQ(chosen_backup_files(all).size(), 2u);
    const auto drives = backup_drives(all);
    ASSERT_EQ(drives.size(), 1u);
    click_drive(all, drives[0]);   // some chosen: all cleared
    EXPECT_TRUE(chosen_backup_files(all).empty());
    click_drive(all, drives[0]);
    EXPECT_EQ(chosen_backup_files(all).size(), 20000u);
    EXPECT_TRUE(check_backup_selection(chosen_backup_files(all)).empty());
}

} // namespace
