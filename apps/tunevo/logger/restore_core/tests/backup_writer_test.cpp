// The backup writer's archives read by Python's own zip reader (names
// decoded as Windows-1252 unless flagged UTF-8) and by the restore's reader.
#include "apps/tunevo/logger/restore_core/backup_archive.h"
#include "apps/tunevo/logger/restore_core/backup_writer.h"
#include "platform/files.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/link_writes.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Tunevo;

BackupFile listed(const char* name, bool run_now = false, bool power_up = false)
{
    BackupFile made;
    made.name = name;
    made.run_now = run_now;
    made.run_on_power_up = power_up;
    return made;
}

// A summary's root as the configuration summary writes one.
Tev::SharedPtr<Tev::Xml::Element> summary_root()
{
    Tev::SharedPtr<Tev::Xml::Element> root(new Tev::Xml::Element(u"device-config"));
    root->set_attr_str("KV9", u"model-no");
    root->set_attr_uint2(63, u"device-type");
    Tev::SharedPtr<Tev::Xml::Element> setting(new Tev::Xml::Element(u"setting", u"9600"));
    setting->set_attr_uint2(7, u"id");
    root->add_child(setting);
    return root;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One line per entry: name as a reader of the code page (or UTF-8 when
// flagged) decodes it, method, UTF-8 flag, directory, ZIP64 extra, bytes;
// then whether the CRCs hold and whether a ZIP64 record is there.
std::string python_listing(const std::string& path)
{
    auto run = Tev::Testing::run_python(
        "import sys, zipfile\n"
        "path = sys.argv[1]\n"
        "with zipfile.ZipFile(path, metadata_encoding='cp1252') as z:\n"
        "    for i in z.infolist():\n"
        "        zip64 = any(i.extra[k:k+2] == b'\\x01\\x00' for k in range(0, len(i.extra), 2))\n"
        "        data = z.read(i)\n"
        "        print(i.filename, i.compress_type, int(bool(i.flag_bits & 0x800)), int(i.is_dir()), int(zip64),\n"
        "              data.decode('utf-8', 'backslashreplace').replace('\\r', '|').replace('\\n', '/'))\n"
        "    print('testzip', z.testzip())\n"
        "raw = open(path, 'rb').read()\n"
        "print('zip64-record', int(b'PK\\x06\\x06' in raw))\n",
        {path});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return run.out;
}

class BackupWriter : public ::testing::Test {
protected:
    StrAsc path(const std::string& name) const { return StrAsc((work.path() / name).string().c_str()); }
    // A finished file to add, in a part file as the run makes it.
    StrAsc part(BackupArchiveWriter& writer, const std::string& bytes)
    {
        const StrAsc name = writer.make_part_file();
        std::ofstream(name.to_string(), std::ios::binary) << bytes;
        parts.push_back(name.to_string());
        return name;
    }
    // Nothing but the archives is left in the folder.
    std::vector<std::string> folder_names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(work.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    void remove_parts()
    {
        for (const auto& name : parts)
            std::filesystem::remove(name);
    }

    Tev::Testing::TempDir work;
    std::vector<std::string> parts;
};

TEST_F(BackupWriter, WritesTheManifestFirstThenEachFileDeflatedUnderItsEntryName)
{
    const std::vector<BackupFile> files{listed("CPU:PROG.KV9", true, true), listed("USR:a:b"),
                                        listed("CRD:d\xC3\xA9j\xC3\xA0.dat"), listed("CRD:\xD0\xB6.dat")};
    auto root = summary_root();
    const std::string manifest = backup_manifest(*root, files);
    // Byte for byte: declaration, two blanks a level, CR LF, nothing after
    // the root's end tag, every "file" with its four attributes.
    EXPECT_EQ(manifest,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<device-config device-type=\"63\" model-no=\"KV9\">\r\n"
              "  <setting id=\"7\">9600</setting>\r\n"
              "  <files>\r\n"
              "    <file local=\"CPU_PROG.KV9\" power-up=\"true\" remote=\"CPU:PROG.KV9\" run-now=\"true\" />\r\n"
              "    <file local=\"USR_a:b\" power-up=\"false\" remote=\"USR:a:b\" run-now=\"false\" />\r\n"
              "    <file local=\"CRD_d&#233;j&#224;.dat\" power-up=\"false\" remote=\"CRD:d&#233;j&#224;.dat\" "
              "run-now=\"false\" />\r\n"
              "    <file local=\"CRD_&#1078;.dat\" power-up=\"false\" remote=\"CRD:&#1078;.dat\" run-now=\"false\" />\r\n"
              "  </files>\r\n"
              "</device-config>");
    EXPECT_EQ(root->child_count(), 1u) << "the summary's root is left as it was";

    {
        BackupArchiveWriter writer(path("b.zip"), manifest);
        writer.add_file(backup_entry_name(files[0].name), part(writer, "program text"));
        writer.add_file(backup_entry_name(files[1].name), part(writer, std::string(5000, 'x')));
        writer.add_file(backup_entry_name(files[2].name), part(writer, ""));
        writer.add_file(backup_entry_name(files[3].name), part(writer, "z"));
        EXPECT_FALSE(std::filesystem::exists(path("b.zip").to_string())) << "the name is taken only when finished";
        writer.finish();
    }
    remove_parts();
    std::string manifest_shown = manifest;
    for (std::size_t at; (at = manifest_shown.find("\r\n")) != std::string::npos;)
        manifest_shown.replace(at, 2, "|/");
    EXPECT_EQ(python_listing(path("b.zip").to_string()),
              "tunevo-settings.xml 8 0 0 0 " + manifest_shown + "\n"
              // Entries that deflating would not shrink the toolkit stores.
              "CPU_PROG.KV9 0 0 0 0 program text\n"
              "USR_a:b 8 0 0 0 " + std::string(5000, 'x') + "\n"
              "CRD_d\xC3\xA9j\xC3\xA0.dat 0 0 0 0 \n"
              "CRD_\xD0\xB6.dat 0 1 0 0 z\n"
              "testzip None\n"
              "zip64-record 0\n");
    EXPECT_EQ(folder_names(), std::vector<std::string>{"b.zip"});

    // The restore reads it back: the same summary and file list.
    BackupArchive backup(path("b.zip").to_string());
    EXPECT_EQ(backup.settings_root()->get_attr_str(u"model-no").to_utf8().to_string(), "KV9");
    std::vector<std::string> remotes;
    for (auto& element : backup.file_list()) {
        remotes.push_back(backup_remote_name(*element).to_utf8().to_string());
        EXPECT_NE(backup.find_entry(backup_local_name(*element)), nullptr) << remotes.back();
    }
    EXPECT_EQ(remotes, (std::vector<std::string>{"CPU:PROG.KV9", "USR:a:b", "CRD:d\xC3\xA9j\xC3\xA0.dat",
                                                 "CRD:\xD0\xB6.dat"}));
    EXPECT_TRUE(backup_runs_now(*backup.file_list().front()));
}

TEST_F(BackupWriter, ABackupWithoutFilesHoldsTheManifestAlone)
{
    auto root = summary_root();
    BackupArchiveWriter(path("empty.zip"), backup_manifest(*root, {})).finish();
    const std::string listing = python_listing(path("empty.zip").to_string());
    EXPECT_NE(listing.find("tunevo-settings.xml 8 0 0 0 "), std::string::npos);
    EXPECT_NE(listing.find("<files />"), std::string::npos) << listing;
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 3);
    BackupArchive backup(path("empty.zip").to_string());
    EXPECT_TRUE(backup.file_list().empty());
}

// A backup cut short never takes the archive's name: kept, it goes beside
// it as the incomplete backup with the files it has (a failed file passed
// over); left unfinished, nothing of it stays. The earlier archive stays
// whole either way.
TEST_F(BackupWriter, ACutBackupIsKeptBesideTheArchiveOrGoesAndNeverReplacesIt)
{
    std::ofstream(path("cut.zip").to_string(), std::ios::binary) << "the earlier backup";
    auto root = summary_root();
    const std::vector<BackupFile> files{listed("CPU:one"), listed("CPU:two")};
    {
        BackupArchiveWriter writer(path("cut.zip"), backup_manifest(*root, files));
        writer.add_file("CPU_one", part(writer, "first"));
        // The second file failed half way: it never enters the archive.
        EXPECT_EQ(writer.keep_incomplete().to_string(), path("cut-incomplete.zip").to_string());
    }
    remove_parts();
    BackupArchive backup(path("cut-incomplete.zip").to_string());
    ASSERT_EQ(backup.file_list().size(), 2u);
    EXPECT_NE(backup.find_entry(u"CPU_one"), nullptr);
    EXPECT_EQ(backup.find_entry(u"CPU_two"), nullptr);
    EXPECT_EQ(read_file(path("cut.zip").to_string()), "the earlier backup");
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"cut-incomplete.zip", "cut.zip"}));

    {
        BackupArchiveWriter writer(path("cut.zip"), backup_manifest(*root, files));
        writer.add_file("CPU_one", part(writer, "first again"));
    }
    remove_parts();
    EXPECT_EQ(read_file(path("cut.zip").to_string()), "the earlier backup");
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"cut-incomplete.zip", "cut.zip"}))
        << "an unfinished writer leaves nothing";
}

// Through symbolic links a whole backup, and a cut one kept, go beside the
// file the links lead to; the links stay.
TEST_F(BackupWriter, ThroughSymbolicLinksTheArchiveTheyLeadToIsReplaced)
{
    auto root = summary_root();
    const std::string manifest = backup_manifest(*root, {});
    Tev::Testing::check_writes_through_links(
        [&](const std::string& at) {
            try {
                BackupArchiveWriter(StrAsc(at.c_str()), manifest).finish();
                return 0;
            } catch (const BackupWriteError& e) {
                return e.code();
            }
        },
        // An archive, its manifest first (its entry's time stamp makes the
        // bytes of each differ).
        [](const std::string& bytes) {
            return bytes.rfind("PK\x03\x04", 0) == 0 && bytes.find("tunevo-settings.xml") != std::string::npos;
        },
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    std::filesystem::create_directories(work.path() / "shared");
    std::filesystem::create_directories(work.path() / "mine");
    std::filesystem::create_symlink(work.path() / "shared" / "b.zip", work.path() / "mine" / "b.zip");
    {
        BackupArchiveWriter writer(path("mine/b.zip"), manifest);
        EXPECT_EQ(writer.keep_incomplete().to_string(), path("shared/b-incomplete.zip").to_string());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(work.path() / "mine" / "b.zip"));
    EXPECT_FALSE(std::filesystem::exists(work.path() / "shared" / "b.zip"));
    EXPECT_TRUE(std::filesystem::exists(work.path() / "shared" / "b-incomplete.zip"));
}

TEST_F(BackupWriter, AFailureToWriteNamesTheReasonAndLeavesTheOldArchiveWhole)
{
    std::ofstream(path("old.zip").to_string(), std::ios::binary) << "the old backup";
    auto root = summary_root();
    const std::string manifest = backup_manifest(*root, {listed("CPU:big")});
    {
        BackupArchiveWriter writer(path("old.zip"), manifest);
        const StrAsc big = part(writer, std::string(1 << 20, '\x5A'));
        // Incompressible bytes past the file-size limit: as a full disk.
        std::mt19937 random(7);
        std::string noise(400000, 0);
        for (char& c : noise)
            c = char(random());
        const StrAsc noisy = part(writer, noise);
        Tev::Testing::FileSizeLimit limit(64 * 1024);
        try {
            writer.add_file("CPU_big", big);
            writer.add_file("CPU_noise", noisy);
            writer.finish();
            ADD_FAILURE() << "the write past the limit went through";
        } catch (const BackupWriteError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Failed to open the output file", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("large"), std::string::npos) << e.what();
        }
    }
    remove_parts();
    EXPECT_TRUE(read_file(path("old.zip").to_string()) == "the old backup");
    EXPECT_EQ(folder_names(), std::vector<std::string>{"old.zip"});

    // A folder that cannot be written.
    const auto locked = work.path() / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The administrator writes anywhere: the case holds only for others.
    const bool enforced = !std::ofstream(locked / "probe").is_open();
    if (enforced) {
        try {
            BackupArchiveWriter writer(path("locked/b.zip"), manifest);
            ADD_FAILURE() << "wrote into a folder without write access";
        } catch (const BackupWriteError& e) {
            EXPECT_NE(std::string(e.what()).find("Failed to open the output file"), std::string::npos);
            EXPECT_NE(std::string(e.what()).find("denied"), std::string::npos) << e.what();
        }
    }
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

// A backup killed while it writes leaves its temporaries beside the archive.
// The next start of the program removes them at once unless a live backup
// holds them; the next backup to that name removes them once they have lain
// unchanged for ten minutes, as the configuration writers do. Every other
// file stays.
TEST_F(BackupWriter, TheTemporariesOfAKilledBackupGoAtTheNextStartOrWithTheNextBackupOfThatName)
{
    std::ofstream(path("b.zip").to_string(), std::ios::binary) << "the old backup";
    auto root = summary_root();
    const std::string manifest = backup_manifest(*root, {listed("CPU:one")});
    const auto killed_backup = [&] {
        EXPECT_EXIT(
            {
                BackupArchiveWriter writer(path("b.zip"), manifest);
                std::ofstream(writer.make_part_file().to_string(), std::ios::binary) << "half a file";
                std::raise(SIGKILL);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        std::vector<std::string> left;
        for (const auto& name : folder_names())
            if (name != "b.zip" && name != "TEVa1b2c3")
                left.push_back(name);
        EXPECT_EQ(left.size(), 2u) << "the archive and the part file under their temporary names";
        return left;
    };
    std::ofstream(path("TEVa1b2c3").to_string()) << "not the backup's";

    // At the next start: while a live backup of that name runs its own and
    // the killed one's stay; then the killed one's go at once.
    killed_backup();
    {
        BackupArchiveWriter live(path("b.zip"), manifest);
        const auto with_live = folder_names();
        Tev::Platform::remove_abandoned_temporaries_of(path("b.zip").view());
        EXPECT_EQ(folder_names(), with_live) << "a live backup keeps the temporaries of its name";
    }
    Tev::Platform::remove_abandoned_temporaries_of(path("b.zip").view());
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"TEVa1b2c3", "b.zip"}));
    EXPECT_EQ(read_file(path("b.zip").to_string()), "the old backup");

    // At the next backup, once stale.
    const auto left = killed_backup();
    const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(11);
    for (const auto& name : left)
        std::filesystem::last_write_time(work.path() / name, long_ago);
    // Another backup of that name at work now, and another program's file.
    std::ofstream(path(".b.zip.Live01").to_string()) << "being written";
    std::filesystem::last_write_time(work.path() / "TEVa1b2c3", long_ago);

    BackupArchiveWriter(path("b.zip"), manifest).finish();
    EXPECT_EQ(folder_names(), (std::vector<std::string>{".b.zip.Live01", "TEVa1b2c3", "b.zip"}));
    EXPECT_NE(read_file(path("b.zip").to_string()), "the old backup");
}

} // namespace
