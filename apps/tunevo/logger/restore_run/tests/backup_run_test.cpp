// The backup run end to end over the in-process server on the stand-in
// engine: the logger's files come from the engine's file store, the
// archives are read back by the restore's own reader.
#include "apps/tunevo/logger/restore_run/backup_run.h"

#include "apps/tunevo/logger/restore_core/backup_archive.h"
#include "apps/tunevo/logger/restore_run/tests/support/logger_node_fixture.h"
#include "foundation/hex_text.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::Tunevo::BackupArchive;
using Tev::Tunevo::BackupFile;
using Tev::Tunevo::BackupRun;

struct RecordedBackupView : Tev::Tunevo::BackupView {
    std::string log_text;
    std::string files_label;
    uint4 files_value = 0;
    uint4 files_range = 0;
    uint8 file_value = 0;
    uint8 file_range = 0;
    int ended = 0;
    bool whole = false;

    void log(const StrAsc& text) override { log_text += text.to_string(); }
    void show_files(const StrAsc& label, uint4 value, uint4 range) override
    {
        files_label = label.to_string();
        files_value = value;
        files_range = range;
    }
    void show_file(const StrAsc&, uint8 value, uint8 range) override
    {
        file_value = value;
        file_range = range;
    }
    void run_ended(bool complete) override
    {
        ++ended;
        whole = complete;
    }
};

class BackupRunTest : public Tev::Tunevo::Testing::LoggerNodeFixture {
protected:
    void TearDown() override
    {
        run.reset();
        LoggerNodeFixture::TearDown();
    }

    // A file in the logger's store; its listed record as the lister gives it.
    BackupFile put(const std::string& name, const std::string& bytes)
    {
        EXPECT_EQ(engine.command("file logger " + name + " " + Tev::hex_text(bytes.data(), bytes.size())), "ok");
        BackupFile file;
        file.name = StrAsc(name.c_str());
        file.size = int8(bytes.size());
        return file;
    }

    std::string archive_path() const { return (dir.path() / "out" / "KV9-backup.zip").string(); }
    std::string incomplete_path() const { return (dir.path() / "out" / "KV9-backup-incomplete.zip").string(); }

    void start(const std::vector<BackupFile>& files, const std::string& path = std::string(),
               uint4 stall_timeout = BackupRun::default_stall_timeout)
    {
        BackupRun::Connection connection;
        connection.server = server.get_rep();
        connection.manager = manager;
        connection.timer = timer;
        connection.stall_timeout = stall_timeout;
        run = std::make_unique<BackupRun>(view, connection, StrAsc((path.empty() ? archive_path() : path).c_str()),
                                          files);
        run->start();
    }
    bool await_end() { return pump_until([&] { return view.ended > 0; }, 30000); }

    // Each entry's name and bytes, as the restore reads them.
    std::vector<std::pair<std::string, std::string>> entries(const std::string& path)
    {
        BackupArchive backup(path);
        std::vector<std::pair<std::string, std::string>> found;
        Tev::Tunevo::ZipArchive archive(Tev::Tunevo::open_zip_file(path));
        for (const auto& entry : archive.entries())
            found.emplace_back(entry.name.to_utf8().to_string(), archive.read_all(entry, 64u << 20));
        return found;
    }
    // The names the manifest lists.
    std::vector<std::string> listed(const std::string& path)
    {
        BackupArchive backup(path);
        std::vector<std::string> names;
        for (auto& element : backup.file_list())
            names.push_back(Tev::Tunevo::backup_remote_name(*element).to_utf8().to_string());
        return names;
    }
    std::vector<std::string> folder_names(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    RecordedBackupView view;
    std::unique_ptr<BackupRun> run;
};

const std::string program(5000, 'p');   // three fragments

std::string noise(std::size_t size)
{
    std::mt19937 random(11);
    std::string bytes(size, 0);
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

TEST_F(BackupRunTest, WritesTheManifestAndEveryFileInListingOrderAndLogsEachOne)
{
    const std::vector<BackupFile> files{put("CPU:PROG.KV9", program), put("USR:a:b", "second"),
                                        put("CRD:d\xC3\xA9j\xC3\xA0", "third")};
    start(files);
    ASSERT_TRUE(await_end()) << view.log_text;
    EXPECT_EQ(view.log_text, "Backing up the datalogger to " + archive_path() + "\n"
                             "Retrieving CPU:PROG.KV9...  success\n"
                             "Retrieving USR:a:b...  success\n"
                             "Retrieving CRD:d\xC3\xA9j\xC3\xA0...  success\n"
                             "The datalogger has been backed up.\nPress \"Finish\" to continue.");
    EXPECT_EQ(view.ended, 1);
    EXPECT_TRUE(view.whole);
    EXPECT_FALSE(run->is_running());
    EXPECT_EQ(view.files_value, 3u);
    EXPECT_EQ(view.files_range, 3u);
    EXPECT_EQ(view.files_label, "Retrieving 3 of 3 files");
    const auto found = entries(archive_path());
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].first, "tunevo-settings.xml");
    EXPECT_NE(found[0].second.find("<device-config"), std::string::npos);
    EXPECT_EQ(found[1], (std::pair<std::string, std::string>{"CPU_PROG.KV9", program}));
    EXPECT_EQ(found[2], (std::pair<std::string, std::string>{"USR_a:b", "second"}));
    EXPECT_EQ(found[3], (std::pair<std::string, std::string>{"CRD_d\xC3\xA9j\xC3\xA0", "third"}));
    EXPECT_EQ(listed(archive_path()), (std::vector<std::string>{"CPU:PROG.KV9", "USR:a:b", "CRD:d\xC3\xA9j\xC3\xA0"}));
    EXPECT_EQ(folder_names(dir.path() / "out"), std::vector<std::string>{"KV9-backup.zip"});
}

TEST_F(BackupRunTest, FilesDeflatedSideBySideStillEnterInListingOrder)
{
    // Large and small files in turn: the small ones are deflated first.
    std::vector<BackupFile> files;
    std::vector<std::string> contents;
    for (int i = 0; i < 12; ++i) {
        contents.push_back(i % 2 == 0 ? noise(200000 + std::size_t(i)) : "small " + std::to_string(i));
        files.push_back(put("CPU:f" + std::to_string(i), contents.back()));
    }
    start(files);
    ASSERT_TRUE(await_end()) << view.log_text;
    const auto found = entries(archive_path());
    ASSERT_EQ(found.size(), 13u);
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(found[std::size_t(i) + 1] ==
                    (std::pair<std::string, std::string>{"CPU_f" + std::to_string(i), contents[std::size_t(i)]}))
            << i;
    EXPECT_EQ(folder_names(dir.path() / "out"), std::vector<std::string>{"KV9-backup.zip"});
}

// A file that fails ends the run: the files before it are kept under the
// incomplete backup's name, never its partial bytes, the earlier archive
// stays whole under its own, and the log says what the cut one lacks.
TEST_F(BackupRunTest, AFileThatFailsKeepsTheFilesBeforeItAsAnIncompleteBackupBesideTheEarlierOne)
{
    std::filesystem::create_directories(dir.path() / "out");
    std::ofstream(archive_path(), std::ios::binary) << "the earlier backup";
    const std::vector<BackupFile> files{put("CPU:one", "first"), put("CPU:two", program), put("CPU:three", "x")};
    ASSERT_EQ(engine.command("file-state logger CPU:two fail-after=2048"), "ok");
    start(files);
    ASSERT_TRUE(await_end()) << view.log_text;
    EXPECT_FALSE(view.whole);
    EXPECT_EQ(view.log_text.substr(view.log_text.find("Retrieving CPU:one")),
              "Retrieving CPU:one...  success\nRetrieving CPU:two... failed (communication failed)\n"
              "The backup is incomplete: it lacks CPU:two, CPU:three.\n"
              "The files that arrived were kept in " + incomplete_path() + ".\n"
              "The earlier backup " + archive_path() + " was left as it was.\n");
    EXPECT_EQ(Tev::Testing::read_file(archive_path()), "the earlier backup");
    const auto found = entries(incomplete_path());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].first, "CPU_one");
    // The manifest still lists every chosen file; the restore passes over the rest.
    EXPECT_EQ(listed(incomplete_path()), (std::vector<std::string>{"CPU:one", "CPU:two", "CPU:three"}));
    EXPECT_EQ(folder_names(dir.path() / "out"),
              (std::vector<std::string>{"KV9-backup-incomplete.zip", "KV9-backup.zip"}));

    // The next whole backup takes the archive's name; the cut one stays
    // until a later cut one replaces it.
    view = RecordedBackupView();
    ASSERT_EQ(engine.command("file-state logger CPU:two fail-after=100000"), "ok");
    start(files);
    ASSERT_TRUE(await_end()) << view.log_text;
    EXPECT_TRUE(view.whole) << view.log_text;
    EXPECT_EQ(entries(archive_path()).size(), 4u);
    EXPECT_EQ(entries(incomplete_path()).size(), 2u);
}

TEST_F(BackupRunTest, AFullDiskOrAFolderThatCannotBeWrittenIsLoggedWithTheReasonAndTheOldArchiveStays)
{
    std::filesystem::create_directories(dir.path() / "out");
    std::ofstream(archive_path(), std::ios::binary) << "the old backup";
    const std::vector<BackupFile> files{put("CPU:small", "s"), put("CPU:big", noise(300000))};
    {
        Tev::Testing::FileSizeLimit limit(100000);
        start(files);
        ASSERT_TRUE(await_end()) << view.log_text;
    }
    EXPECT_NE(view.log_text.find("Retrieving CPU:small...  success\nRetrieving CPU:big... failed (Failed to open the "
                                 "output file"),
              std::string::npos)
        << view.log_text;
    EXPECT_NE(view.log_text.find("large"), std::string::npos) << view.log_text;
    // Cut at the second file: the first is kept apart, the old archive stays.
    EXPECT_FALSE(view.whole);
    EXPECT_EQ(Tev::Testing::read_file(archive_path()), "the old backup");
    const auto found = entries(incomplete_path());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(folder_names(dir.path() / "out"),
              (std::vector<std::string>{"KV9-backup-incomplete.zip", "KV9-backup.zip"}));

    // The start fails: the text in quotes, nothing held.
    view = RecordedBackupView();
    std::filesystem::create_directories(dir.path() / "plain");
    const std::string under_a_file = (dir.path() / "out" / "KV9-backup.zip" / "b.zip").string();
    start(files, under_a_file);
    EXPECT_EQ(view.ended, 1);
    EXPECT_FALSE(run->is_running());
    EXPECT_NE(view.log_text.find("\n\"Failed to open the output file"), std::string::npos) << view.log_text;
    EXPECT_FALSE(view.whole);
    EXPECT_EQ(Tev::Testing::read_file(archive_path()), "the old backup");
}

// Cancel while a file arrives: nothing of the run is kept, and the earlier
// archive stays whole.
TEST_F(BackupRunTest, CancelWhileAFileArrivesKeepsNothingAndLeavesTheEarlierArchive)
{
    std::filesystem::create_directories(dir.path() / "out");
    std::ofstream(archive_path(), std::ios::binary) << "the earlier backup";
    const std::vector<BackupFile> files{put("CPU:one", "first"), put("CPU:two", program)};
    ASSERT_EQ(engine.command("file-state logger CPU:two hold-after=2048"), "ok");
    start(files);
    ASSERT_TRUE(pump_until([&] { return view.file_value >= 2048; }, 30000)) << view.log_text;
    run->cancel();
    EXPECT_FALSE(run->is_running());
    ASSERT_EQ(engine.command("file-release logger CPU:two").substr(0, 2), "ok");
    // A check that nothing is reported: the released file's answer is given time to come.
    pump_for(300);
    EXPECT_EQ(view.ended, 0) << "a cancelled run reports nothing";
    EXPECT_EQ(Tev::Testing::read_file(archive_path()), "the earlier backup");
    EXPECT_EQ(folder_names(dir.path() / "out"), std::vector<std::string>{"KV9-backup.zip"});
}

// A server that stops answering in the middle of a file: the run ends
// after the stall time-out with the files before it, as at a failed file.
TEST_F(BackupRunTest, AServerThatStopsAnsweringMidFileEndsTheRunAfterTheStallTimeOut)
{
    const std::vector<BackupFile> files{put("CPU:one", "first"), put("CPU:two", program), put("CPU:three", "x")};
    ASSERT_EQ(engine.command("file-state logger CPU:two hold-after=2048"), "ok");
    start(files, std::string(), 1500);
    ASSERT_TRUE(await_end()) << view.log_text;
    EXPECT_EQ(view.log_text.substr(view.log_text.find("Retrieving CPU:one")),
              "Retrieving CPU:one...  success\n"
              "Retrieving CPU:two... failed (the server sent nothing for 2 seconds)\n"
              "The backup is incomplete: it lacks CPU:two, CPU:three.\n"
              "The files that arrived were kept in " + incomplete_path() + ".\n");
    EXPECT_FALSE(view.whole) << "a stalled backup did not succeed";
    EXPECT_FALSE(run->is_running());
    const auto found = entries(incomplete_path());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].first, "CPU_one");
    EXPECT_EQ(folder_names(dir.path() / "out"), std::vector<std::string>{"KV9-backup-incomplete.zip"});
    // The answer that comes after all reaches nothing.
    ASSERT_EQ(engine.command("file-release logger CPU:two").substr(0, 2), "ok");
    // A check that nothing more is reported: the answer is given time to come.
    pump_for(300);
    EXPECT_EQ(view.ended, 1);
}

} // namespace
