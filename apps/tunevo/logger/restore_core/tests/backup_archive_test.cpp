// The backup reader against archives written by Python's own zip writer
// (make_backup_archives.py): sound, damaged and hostile ones.
#include "apps/tunevo/logger/restore_core/backup_archive.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Tev::Tunevo;

// The suite has its archives generated once, before the first test, and each test opens the ones
// it needs by name. Reading goes in two steps. Building a BackupArchive already reads the settings
// and the file list, so an unusable archive throws there. A member is then looked up by its local
// name and streamed, and damage to that member shows only at this point. The tests share the
// folder and only read from it, so none depends on another having run. The last test works without
// the fixture and hands bytes from memory to ZipArchive.
class BackupArchiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder has to exist before the script runs, because its path is the script's last
        // argument.
        folder = std::make_unique<Tev::Testing::TempDir>();
        auto made = Tev::Testing::run_process(
            {Tev::Testing::python_program(), TEV_BACKUP_ARCHIVES_SCRIPT, folder->str()});
        // The script's error text goes into the message; without the archives the later tests
        // would fail with reasons that hide the real one.
        ASSERT_EQ(made.exit_code, 0) << made.err;
    }
    static void TearDownTestSuite() { folder.reset(); }

    // Dereferences the shared folder, so it may be called only between the suite's set-up and its
    // tear-down.
    static std::string path(const std::string& name) { return (*folder / name).string(); }

    // The member's bytes as the restore streams them, in small pieces.
    static std::string member_bytes(const BackupArchive& backup, const StrUni& local)
    {
        const ZipEntry* entry = backup.find_entry(local);
        // The marker keeps an absent member apart from an empty one, which would give an empty
        // string.
        if (entry == nullptr)
            return "<none>";
        auto reader = backup.open(*entry);
        std::string bytes;
        char chunk[777];
        // A read of 0 bytes ends the loop. Nothing is caught here, so a damaged member leaves as
        // an exception and the bytes gathered so far are dropped.
        while (std::size_t got = reader->read(chunk, sizeof chunk))
            bytes.append(chunk, got);
        return bytes;
    }

    static std::unique_ptr<Tev::Testing::TempDir> folder;
};

std::unique_ptr<Tev::Testing::TempDir> BackupArchiveTest::folder;

std::string utf8(const StrUni& text) { return text.to_utf8().to_string(); }

TEST_F(BackupArchiveTest, ReadsTheFileListInDocumentOrderAndFindsMembersWithoutLetterCase)
{
    BackupArchive backup(path("sound.zip"));
    EXPECT_EQ(utf8(backup.settings_root()->get_name()), "device-config");
    auto& files = backup.file_list();
    std::vector<std::string> remotes;
    for (auto& file : files)
        remotes.push_back(utf8(backup_remote_name(*file)));
    // Every child of "files" counts, whatever its name.
    EXPECT_EQ(remotes, (std::vector<std::string>{"CPU:prog.cr1", "USB:data.dat", "CPU:lib.cr1", "nodrive",
                                                 "CRD:x.txt", "CPU:gone.cr1"}));

    struct Case {
        const char16_t* local;
        const char* bytes;
    };
    // "CPU:gone.cr1" stands in the file list above but has no member, so its lookup gives null:
    // being listed does not mean being present.
    const Case cases[] = {
        // The later of two names equal but for letter case is used.
        {u"CPU_prog.cr1", "'Tavscript program\r\nBeginProg\r\nEndProg\r\n"},
        {u"USB_DATA.DAT", "usb bytes"},
        {u"CRD_x.txt", "card"},
        // The later of two equal names.
        {u"nodrive", "no drive, later"},
        {u"CPU_gone.cr1", "<none>"},
        {u"", "<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(member_bytes(backup, c.local), c.bytes) << utf8(c.local);
}

TEST_F(BackupArchiveTest, ReadsTheFlagsOfEachFileElement)
{
    BackupArchive backup(path("sound.zip"));
    auto& files = backup.file_list();
    // Fatal on a mismatch, because the table below indexes the list up to 4.
    ASSERT_EQ(files.size(), 6u);
    struct Case {
        std::size_t index;
        bool run_now;
        bool power_up;
        bool selected;
    };
    // The index is the place in document order, so 2 is "CPU:lib.cr1" and 4 is "CRD:x.txt".
    const Case cases[] = {
        {0, true, true, true},     // "TRUE" and "true"; no "selected" counts as selected
        {1, false, false, true},
        {2, false, false, false},  // cleared in the file
        {4, false, true, true},    // "0" and "1"
    };
    for (const Case& c : cases) {
        Tev::Xml::Element& file = *files[c.index];
        EXPECT_EQ(backup_runs_now(file), c.run_now) << c.index;
        EXPECT_EQ(backup_runs_on_power_up(file), c.power_up) << c.index;
        EXPECT_EQ(backup_selected(file), c.selected) << c.index;
    }
    // This element starts without a "selected" attribute, so clearing it must add one; setting it
    // again must then change the value just written.
    set_backup_selected(*files[0], false);
    EXPECT_FALSE(backup_selected(*files[0]));
    set_backup_selected(*files[0], true);
    EXPECT_TRUE(backup_selected(*files[0]));
}

TEST_F(BackupArchiveTest, AFlagThatIsNoBooleanOrIsMissingFailsItsReading)
{
    BackupArchive backup(path("bad_boolean.zip"));
    auto& files = backup.file_list();
    ASSERT_EQ(files.size(), 2u);
    for (const auto& file : files) {
        try {
            // The result is dropped, since only the throw matters. Both elements must give the
            // same text, whether the flag is missing or is no boolean.
            backup_runs_now(*file);
            ADD_FAILURE() << utf8(backup_remote_name(*file)) << " read";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Unable to interpret attribute as boolean");
        }
    }
    EXPECT_THROW(backup_runs_on_power_up(*files[1]), std::invalid_argument);
}

TEST_F(BackupArchiveTest, SplitsTheLoggerNameIntoDriveAndName)
{
    struct Case {
        const char16_t* remote;
        const char* drive;   // null: not offered for choice
        const char* name;
    };
    // The split is at the first colon, which stays with the drive: "USB:sub:odd.dat" gives "USB:"
    // and "sub:odd.dat". With nothing before the colon the drive is ":" alone, and without a colon
    // there is no result.
    const Case cases[] = {
        {u"CPU:prog.cr1", "CPU:", "prog.cr1"},
        {u"USB:sub:odd.dat", "USB:", "sub:odd.dat"},
        {u":lonely", ":", "lonely"},
        {u"nodrive", nullptr, nullptr},
        {u"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        auto parts = split_remote_name(c.remote);
        if (c.drive == nullptr) {
            EXPECT_FALSE(parts) << utf8(c.remote);
            continue;
        }
        // Stops the test before an empty result is dereferenced below.
        ASSERT_TRUE(parts) << utf8(c.remote);
        EXPECT_EQ(utf8(parts->drive), c.drive);
        EXPECT_EQ(utf8(parts->name), c.name);
    }
}

TEST_F(BackupArchiveTest, StoredMembersAndASettingsNameInOtherLettersAreRead)
{
    BackupArchive backup(path("stored.zip"));
    ASSERT_EQ(backup.file_list().size(), 1u);
    // The lookup name differs from the expected member in letter case on both sides of the dot.
    EXPECT_EQ(member_bytes(backup, u"cpu_a.CR1"), "'Tavscript program\r\nBeginProg\r\nEndProg\r\n");
}

TEST_F(BackupArchiveTest, RefusesArchivesItCannotUseWithTheReason)
{
    struct Case {
        const char* archive;
        const char* reason;   // the start of the text
    };
    const Case cases[] = {
        {"missing.zip", "The file \""},
        {"not_zip.zip", "The file is not a zip archive, or it is cut short."},
        {"cut_in_half.zip", "The file is not a zip archive, or it is cut short."},
        {"cut_at_end.zip", "The file is not a zip archive, or it is cut short."},
        {"no_settings.zip", "There is no settings file inside of the input."},
        {"bad_xml.zip", "The settings file inside of the input cannot be read: "},
        {"no_files.zip", "The settings file inside of the input lists no files."},
        // Read up to the cap as it comes, never into a buffer of what it declares.
        {"huge_settings.zip", "The member \"tunevo-settings.xml\" of the archive is too large."},
        {"settings_declares_4g.zip", "The member \"tunevo-settings.xml\" of the archive is cut short."},
    };
    for (const Case& c : cases) {
        try {
            // The constructor alone must throw; no member is asked for.
            BackupArchive backup(path(c.archive));
            ADD_FAILURE() << c.archive << " was read";
        } catch (const ZipArchiveError& e) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. It lets a row leave out the part of a message that varies, such as the path
            // after "The file \"".
            EXPECT_EQ(std::string(e.what()).rfind(c.reason, 0), 0u) << c.archive << ": " << e.what();
        }
    }
}

TEST_F(BackupArchiveTest, AFileMemberThatIsDamagedFailsItsReadingButNotTheOthers)
{
    struct Case {
        const char* archive;
        const char* reason;
    };
    const Case cases[] = {
        {"cut_member.zip", "The member \"CPU_big.bin\" of the archive is cut short."},
        {"declares_more.zip", "The member \"CPU_big.bin\" of the archive is cut short."},
        {"declares_less.zip", "The member \"CPU_big.bin\" of the archive holds more than it declares."},
        {"bad_crc.zip", "The member \"CPU_a.cr1\" of the archive is damaged (its checksum does not match)."},
        {"bad_deflate.zip", "The member \"CPU_t.dat\" of the archive is damaged"},
    };
    for (const Case& c : cases) {
        // Built outside the try block: an archive with a damaged file member must still open and
        // list its file, and a throw here fails the test.
        BackupArchive backup(path(c.archive));
        ASSERT_EQ(backup.file_list().size(), 1u) << c.archive;
        StrUni local = backup_local_name(*backup.file_list().front());
        try {
            member_bytes(backup, local);
            ADD_FAILURE() << c.archive << ": the member was read whole";
        } catch (const ZipArchiveError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.reason, 0), 0u) << c.archive << ": " << e.what();
        }
    }
    // Sound ones, stored and deflated, read whole in pieces smaller than they are.
    BackupArchive whole(path("whole.zip"));
    // The expected bytes come from a plain copy that lies in the same folder as the archives.
    EXPECT_EQ(member_bytes(whole, u"CPU_big.bin"), Tev::Testing::read_file(*folder / "big_member.bin"));
    BackupArchive text(path("text.zip"));
    EXPECT_EQ(member_bytes(text, u"CPU_t.dat"), Tev::Testing::read_file(*folder / "text_member.bin"));
}

TEST_F(BackupArchiveTest, MemberNamesAreOnlyNamesInsideTheArchive)
{
    BackupArchive backup(path("hostile_names.zip"));
    // The name is an owning string because one row is built by path(), whose temporary would be
    // gone before the loop used a bare pointer to it.
    struct Case {
        std::string local;
        const char* bytes;
    };
    const Case cases[] = {
        {"../../up.txt", "dotted"},
        {"/tmp/absolute.txt", "absolute"},
        // Backslashes separate as slashes do.
        {"CPU/sub/back.txt", "backslashes"},
        {"CPU\\sub\\back.txt", "backslashes"},
        // A name of a file on the disk is no member, whatever that file holds.
        {path("big_member.bin"), "<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(member_bytes(backup, StrUni(c.local.c_str(), true)), c.bytes) << c.local;
    // Two levels above the folder is where "../../up.txt" would land if the name were joined to
    // the folder's path.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder->str()).parent_path().parent_path() / "up.txt"));
}

TEST_F(BackupArchiveTest, DecodesNamesAsTheArchiveSays)
{
    BackupArchive backup(path("names.zip"));
    // UTF-8 where the archive flags it, else the Windows code page.
    EXPECT_EQ(member_bytes(backup, StrUni("CPU_mesure_\xc3\xa9t\xc3\xa9.dat", true)), "utf-8 name");
    // In the Windows code page the accented letter is the single byte E9, while the lookup name is
    // given in UTF-8 as C3 A9; they match only once both are decoded to the same character.
    EXPECT_EQ(member_bytes(backup, StrUni("CPU_caf\xc3\xa9.dat", true)), "code page name");
    // Names from the settings and names from the zip directory are decoded separately, so each
    // listed file must still find its member.
    for (auto& file : backup.file_list())
        EXPECT_NE(backup.find_entry(backup_local_name(*file)), nullptr) << utf8(backup_local_name(*file));
}

TEST(ZipArchiveBytes, ArbitraryBytesNeverPassForAnArchive)
{
    const std::string inputs[] = {
        "",
        "PK",
        std::string("PK\x05\x06", 4) + std::string(18, '\0'),   // an empty archive
        std::string("PK\x05\x06", 4) + std::string(6, '\0') + "\x01\x00" + std::string(10, '\0'),
        std::string(100, '\xff'),
    };
    for (const std::string& bytes : inputs) {
        try {
            // Two outcomes pass: a ZipArchiveError, or an archive without entries. An exception of
            // another type is not caught and fails the test.
            ZipArchive archive(zip_bytes(bytes));
            EXPECT_TRUE(archive.entries().empty()) << bytes.size();
        } catch (const ZipArchiveError&) {
        }
    }
}

} // namespace
