// Backups, copies and moves, names, file times, volumes and content types.
#include "foundation/file_system.h"

#include "foundation/exceptions.h"
#include "foundation/tests/support/pinned_clock.h"
#include "foundation/tests/support/text_forms.h"
#include "platform/files.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Tev::Testing::path_text;
using Tev::Testing::read_file;
using Tev::Testing::TempDir;

TEST(BackupFiles, UniqueNamesCopiesAndMoves)
{
    struct BackupRow {
        const char* what;
        std::vector<std::string> present;   // besides log.txt ("new")
        bool unique;
        bool move;
        std::vector<std::string> after;     // the folder afterwards
        std::string backup;                 // the backup's name
    } rows[] = {
        {"first copy", {}, true, false, {"log.txt", "log.txt.bak"}, "log.txt.bak"},
        {"next free number", {"log.txt.bak", "log.txt.1.bak"}, true, false,
         {"log.txt", "log.txt.1.bak", "log.txt.2.bak", "log.txt.bak"}, "log.txt.2.bak"},
        {"copy over an old backup", {"log.txt.bak"}, false, false, {"log.txt", "log.txt.bak"}, "log.txt.bak"},
        {"move replaces an old backup", {"log.txt.bak"}, false, true, {"log.txt.bak"}, "log.txt.bak"},
        {"unique move", {"log.txt.bak"}, true, true, {"log.txt.1.bak", "log.txt.bak"}, "log.txt.1.bak"},
    };
    for (const BackupRow& row : rows) {
        TempDir dir;
        dir.write("log.txt", "new");
        for (const std::string& name : row.present)
            dir.write(name, "old " + name);
        EXPECT_TRUE(Tev::make_backup_file(path_text(dir / "log.txt").c_str(), "bak", row.unique, row.move)) << row.what;
        EXPECT_EQ(Tev::Testing::sorted_names(dir.path()), row.after) << row.what;
        EXPECT_EQ(read_file(dir / row.backup), "new") << row.what;
    }
    TempDir dir;
    EXPECT_FALSE(Tev::make_backup_file(path_text(dir / "missing.txt").c_str(), "bak", true, false));
    EXPECT_FALSE(Tev::make_backup_file(path_text(dir / "missing.txt").c_str(), "bak", false, true));
    EXPECT_TRUE(Tev::Testing::sorted_names(dir.path()).empty());
}

TEST(FileCopies, CopyMoveAndDeleteReportByTheirResult)
{
    TempDir dir;
    dir.write("a.txt", "alpha");
    dir.write("b.txt", "beta");
    fs::permissions(dir / "a.txt", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(Tev::copy_file(path_text(dir / "b.txt").c_str(), path_text(dir / "a.txt").c_str()));
    EXPECT_EQ(read_file(dir / "b.txt"), "alpha") << "the destination is replaced";
    EXPECT_EQ(fs::status(dir / "b.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(Tev::copy_file(path_text(dir / "c.txt").c_str(), path_text(dir / "none.txt").c_str()));
    EXPECT_FALSE(Tev::copy_file(path_text(dir / "c.txt").c_str(), dir.str().c_str())) << "a folder is no file";
    EXPECT_FALSE(Tev::copy_file(path_text(dir / "no" / "c.txt").c_str(), path_text(dir / "a.txt").c_str()));
    EXPECT_EQ(Tev::Testing::sorted_names(dir.path()), (std::vector<std::string>{"a.txt", "b.txt"})) << "no temporary left";

    dir.write("c.txt", "gamma");
    EXPECT_TRUE(Tev::move_file(path_text(dir / "c.txt").c_str(), path_text(dir / "a.txt").c_str()));
    EXPECT_EQ(read_file(dir / "a.txt"), "gamma");
    EXPECT_FALSE(fs::exists(dir / "c.txt"));
    EXPECT_FALSE(Tev::move_file(path_text(dir / "c.txt").c_str(), path_text(dir / "d.txt").c_str()));
    EXPECT_FALSE(Tev::move_file(nullptr, "x"));

    // The name is in the ANSI code page: 0xE9 is "é".
    dir.write("caf\xC3\xA9.txt", "x");
    std::string ansi = (dir / "caf").string() + "\xE9.txt";
    EXPECT_TRUE(Tev::delete_file(ansi.c_str()));
    EXPECT_FALSE(fs::exists(dir / "caf\xC3\xA9.txt"));
    EXPECT_FALSE(Tev::delete_file(ansi.c_str()));
    EXPECT_FALSE(Tev::delete_file(nullptr));
}

TEST(FileCopies, MoveAcrossFileSystemsLeavesNoHalfTarget)
{
    TempDir dir;
    const std::string other = "/dev/shm";
    if (!fs::is_directory(other) || Tev::Platform::volume_root(other) == Tev::Platform::volume_root(dir.str()))
        GTEST_SKIP() << "no second file system to move across";
    std::string target = other + "/tev-move-" + fs::path(dir.str()).filename().string();
    std::string big(300000, 'x');
    dir.write("big.dat", big);
    std::FILE* old = std::fopen(target.c_str(), "wb");
    ASSERT_NE(old, nullptr);
    std::fputs("old", old);
    std::fclose(old);
    EXPECT_TRUE(Tev::move_file(path_text(dir / "big.dat").c_str(), target.c_str()));
    EXPECT_EQ(read_file(target), big) << "the target is replaced whole";
    EXPECT_FALSE(fs::exists(dir / "big.dat"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(other))
        if (entry.path().filename().string().find(fs::path(target).filename().string() + ".") != std::string::npos)
            left.push_back(entry.path().string());
    EXPECT_TRUE(left.empty()) << "no temporary copy stays";
    fs::remove(target);
}

TEST(FileNames, ReservedDeviceNamesAndDosNames)
{
    struct ReservedRow {
        const char* path;
        bool reserved;
    } reserved[] = {
        {"COM1.txt", true},
        {"c:\\data\\COM1.txt", true},
        {"/data/LPT9", true},
        {"com1.txt", true},   // the letter case is ignored
        {"Nul", true},
        {"aux.tar.gz", false}, // cut at the last dot only: "aux.tar"
        {"CON.", true},
        {"COM10", false},
        {"COM0", false},
        {"LPT", false},
        {"CONSOLE", false},
        {"", false},
    };
    for (const ReservedRow& row : reserved)
        EXPECT_EQ(Tev::is_reserved_device_name(row.path), row.reserved) << row.path;

    struct DosRow {
        const char* name;
        const char* dos;
    } dos[] = {
        {"long.file.name.text", "long_fil.tex"},
        {"short", "short"},
        {"exactly8", "exactly8"},
        {"muchlongername", "muchlong"},
        {"a.b", "a.b"},
        {"name.", "name."},
        {".profile", ".pro"},
        {"", ""},
    };
    for (const DosRow& row : dos) {
        Tev::StrAsc out("old");
        EXPECT_STREQ(Tev::make_dos_file_name(out, row.name), row.dos) << row.name;
        EXPECT_EQ(out.to_string(), row.dos);
    }
}

TEST(FileReads, ReadExactRefusesAShortRead)
{
    TempDir dir;
    dir.write("five.dat", "12345");
    std::FILE* file = std::fopen(path_text(dir / "five.dat").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char buffer[8] = {};
    Tev::read_exact(buffer, 2, 2, file);
    EXPECT_EQ(std::string(buffer, 4), "1234");
    Tev::read_exact(buffer, 0, 9, file);   // nothing asked: no failure
    Tev::read_exact(buffer, 9, 0, file);
    try {
        Tev::read_exact(buffer, 1, 2, file);
        ADD_FAILURE() << "a short read passed";
    } catch (const Tev::Win32::OsException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("File read error", 0), 0u) << e.what();
    }
    std::fclose(file);
}

TEST(FileTimes, SetFileTimeReadsBackAndTempFilesOpen)
{
    Tev::Testing::PinnedClock zone("CET-1CEST,M3.5.0,M10.5.0/3");
    TempDir dir;
    dir.write("t.txt", "x");
    struct TimeRow {
        int year, month, day, hour, minute, second;
    } rows[] = {{2024, 1, 15, 10, 30, 5}, {2024, 7, 1, 23, 59, 59}, {1995, 3, 26, 1, 0, 0}};
    for (const TimeRow& row : rows) {
        Tev::ZirDate date(row.year, row.month, row.day, row.hour, row.minute, row.second, 250000000);
        ASSERT_TRUE(Tev::set_file_time(path_text(dir / "t.txt"), date));
        Tev::Win32::FileSystemObject entry(path_text(dir / "t.txt"));
        Tev::ZirDate whole(row.year, row.month, row.day, row.hour, row.minute, row.second, 0);
        EXPECT_EQ(entry.get_last_write_time(), whole) << row.year << "-" << row.month;
        EXPECT_EQ(entry.get_last_access_time(), whole);
    }
    EXPECT_FALSE(Tev::set_file_time(path_text(dir / "none.txt"), Tev::ZirDate(2024, 1, 1, 0, 0, 0, 0)));

    Tev::StrAsc name;
    std::FILE* temp = Tev::open_temp_file(path_text(dir / "tmp"), name, "w+b");
    ASSERT_NE(temp, nullptr);
    std::fputs("abc", temp);
    std::fclose(temp);
    EXPECT_EQ(read_file(name.to_string()), "abc");
    dir.write("plain", "");
    try {
        Tev::open_temp_file(path_text(dir / "plain"), name, "wb");
        ADD_FAILURE() << "a temporary file below a file";
    } catch (const std::exception&) {
    }
}

TEST(Drives, OneRootWithItsKindAndSpace)
{
    std::list<Tev::Win32::DriveInfo> drives{Tev::Win32::DriveInfo("/tmp"), Tev::Win32::DriveInfo("/tmp")};
    Tev::Win32::list_drives(drives);
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(drives.front().get_root_path().to_string(), "/");
    EXPECT_STREQ(drives.front().get_type_name(), "fixed");

    // The figures of an independent peer: Python's statvfs of the same root.
    Tev::Testing::ProcessResult peer =
        Tev::Testing::run_python("import os\ns = os.statvfs('/')\nprint(s.f_blocks * s.f_frsize)\n");
    ASSERT_EQ(peer.exit_code, 0) << peer.err;
    uint8 total = 0, free = 0;
    drives.front().get_space(total, free);
    EXPECT_EQ(std::to_string(total) + "\n", peer.out);
    EXPECT_GT(free, 0u);
    EXPECT_LE(free, total);
    uint8 caller_free = Tev::get_disk_free_space("/");
    EXPECT_GT(caller_free, 0u);
    EXPECT_LE(caller_free, total);

    TempDir dir;
    struct KindRow {
        std::string path;
        const char* type;
    } kinds[] = {
        {dir.str(), nullptr},   // whatever holds it, it exists
        {(dir / "none").string(), "no root"},
        {"/dev/shm", "ramdisk"},
    };
    for (const KindRow& row : kinds) {
        if (row.path == "/dev/shm" && !fs::is_directory(row.path))
            continue;
        Tev::Win32::DriveInfo drive(row.path.c_str());
        if (row.type)
            EXPECT_STREQ(drive.get_type_name(), row.type) << row.path;
        else
            EXPECT_NE(drive.get_type(), Tev::Win32::DriveInfo::type_no_root) << row.path;
    }
    Tev::Win32::DriveInfo missing(path_text(dir / "none").c_str());
    missing.get_space(total, free);
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(free, 0u);
    EXPECT_EQ(Tev::get_disk_free_space(path_text(dir / "none")), 0u);
}

TEST(Drives, FileSystemObjectsFindTheirVolume)
{
    TempDir dir;
    dir.write("f.txt", "x");
    Tev::Win32::FileSystemObject entry;
    EXPECT_EQ(entry.assign_path(path_text(dir / "f.txt").c_str()).get_name().to_string(), "f.txt");
    EXPECT_TRUE(entry.get_exists());
    std::string root = entry.get_drive_root().to_string();
    EXPECT_EQ(root, Tev::Platform::volume_root(dir.str()));
    EXPECT_EQ(dir.str().rfind(root, 0), 0u) << "the root lies above the file: " << root;
    uint8 total = 0, free = 0;
    entry.get_disk_space(total, free);
    EXPECT_GT(total, 0u);
    EXPECT_LE(free, total);

    entry.assign_path(path_text(dir / "none").c_str());
    EXPECT_FALSE(entry.get_exists());
    EXPECT_EQ(entry.get_drive_root().to_string(), "");
    entry.get_disk_space(total, free);
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(free, 0u);
    EXPECT_EQ(Tev::Win32::FileSystemObject("/").get_drive_root().to_string(), "/");
}

TEST(ContentTypes, ByExtensionAndBack)
{
    struct TypeRow {
        const char* name;
        const char* type;
        const char* encoding;
    } rows[] = {
        {"index.htm", "text/html; charset=utf-8", ""},
        {"c:\\www\\index.html", "text/html; charset=utf-8", ""},
        {"data.json.gz", "application/json", "gzip"},
        {"style.css.jgz", "text/css", "gzip"},
        {"data.gz", "application/octet-stream", "gzip"},
        {".gz", "application/octet-stream", "gzip"},
        {"archive.tar.gz", "application/octet-stream", "gzip"},
        {"README", "application/octet-stream", ""},
        {"INDEX.HTM", "application/octet-stream", ""},   // byte comparison, as stored
        {"photo.jpe", "image/jpeg", ""},
        {"drawing.svge", "image/svg+xml", ""},
        {"Main.class", "application/octet-stream", ""},
        {"name.", "application/octet-stream", ""},
        {"", "application/octet-stream", ""},
    };
    for (const TypeRow& row : rows) {
        Tev::ContentType type = Tev::get_content_type(row.name);
        EXPECT_EQ(type.content_type.to_string(), row.type) << row.name;
        EXPECT_EQ(type.content_encoding.to_string(), row.encoding) << row.name;
    }
    struct ExtensionRow {
        const char* type;
        const char* extension;
    } extensions[] = {
        {"image/jpeg; q=1", "jpg"},
        {"image/jpeg", "jpg"},
        {"text/html", ""},   // the table's type carries its charset
        {"text/html; charset=utf-8", ""},   // cut at ";" too
        {"audio/mpeg", "mp3"},
        {"IMAGE/PNG", ""},
        {"", ""},
    };
    for (const ExtensionRow& row : extensions)
        EXPECT_EQ(Tev::get_extension_for_type(row.type).to_string(), row.extension) << row.type;
}
