/*
 * Exercises the file layer against real temporary folders: path translation, searching, opening,
 * replacing, copying, stamping and mapping. Failures are checked twice, by the return value and by
 * the errno value left in the thread's last error, which must be read before another call can
 * change it. Several tests switch process-wide test hooks (memory files, named temporaries, a
 * fault in the next replace), and these have to be cleared or used up before the next test. Folder
 * listings after a replace show that no temporary copy was left.
 */
#include "platform/files.h"

#include "platform/last_error.h"
#include "platform/user_folders.h"
#include "testsupport/link_writes.h"
#include "testsupport/read_only_folder.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

namespace fs = std::filesystem;
using namespace Tev::Platform;
using Tev::Testing::TempDir;
using Tev::Testing::check_writes_through_links;
using Tev::Testing::read_file;

namespace {

TEST(NativePath, WindowsFormsBecomeNative)
{
    // Drive paths under Quorrel land in the user's data folder, whatever the drive letter or the
    // case, and the folder gets its fixed spelling. The name must match as a whole: Quorrelx
    // merely loses its drive. A tilde or $HOME is not expanded.
    const std::string data = user_data_folder();
    struct Row {
        const char* input;
        std::string expected;
    } rows[] = {
        {"c:\\Quorrel\\Tunevo\\2.25\\", data + "/Quorrel/Tunevo/2.25/"},
        {"C:\\QUORREL", data + "/Quorrel"},
        {"d:/quorrel/x", data + "/Quorrel/x"},
        {"c:\\Quorrelx\\a", "/Quorrelx/a"},
        {"d:\\data", "/data"},
        {"data\\x.dat", "data/x.dat"},
        {"/home/me/x", "/home/me/x"},
        {"~/x", "~/x"},
        {"$HOME\\x", "$HOME/x"},
        {"\\\\server\\share\\f.txt", "//server/share/f.txt"},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(native_path(row.input), row.expected) << "input " << row.input;
    // Already native paths stay as they are.
    EXPECT_EQ(native_path(native_path("c:\\Quorrel\\x")), native_path("c:\\Quorrel\\x"));
}

TEST(FullPathName, NormalisesAndFindsTheFilePart)
{
    struct Row {
        const char* input;
        const char* full;
        // Offset of the last component in the normalised path, not in the input: "/a/./b//c.dat"
        // becomes "/a/b/c.dat", where c.dat starts at 5. It is npos when the result ends in a
        // slash and so names no file.
        std::size_t file_part;
    } rows[] = {
        {"/a/b/../c", "/a/c", 3},
        {"/a/./b//c.dat", "/a/b/c.dat", 5},
        {"\\a\\b", "/a/b", 3},
        {"/", "/", std::string::npos},
        {"/..", "/", std::string::npos},
        {"/a/b/", "/a/b/", std::string::npos},
        {"c:\\", "/", std::string::npos},
    };
    for (const Row& row : rows) {
        // Fresh for each row, and part starts at 0, so that an npos must come from the call
        // itself.
        std::string full;
        std::size_t part = 0;
        ASSERT_TRUE(full_path_name(row.input, full, part)) << row.input;
        EXPECT_EQ(full, row.full) << row.input;
        EXPECT_EQ(part, row.file_part) << row.input;
    }
    std::string full;
    std::size_t part;
    // A relative name is completed with the current folder, while an empty one is refused rather
    // than taken for that folder.
    ASSERT_TRUE(full_path_name("x.dat", full, part));
    EXPECT_EQ(full, fs::current_path().string() + "/x.dat");
    EXPECT_FALSE(full_path_name("", full, part));
}

TEST(NamePattern, WindowsRules)
{
    // "*.*" also matches names without a dot, and "*." matches none but those. A question mark
    // stands for exactly one character, not one byte: the two bytes \xC3\xA4 are a single one.
    // Case is ignored, and an extension must match to its end, so "*.str" does not find x.strx.
    struct Row {
        const char* name;
        const char* pattern;
        bool match;
    } rows[] = {
        {"abc", "*.*", true},          {"a.b", "*.*", true},        {".", "*.*", true},
        {"x.str", "*.str", true},      {"X.STR", "*.str", true},    {"x.strx", "*.str", false},
        {"README", "*.str", false},    {"abc", "abc.*", true},      {"abc.d", "abc.*", true},
        {"abc", "*.", true},           {"a.c", "*.", false},        {"ab", "a?", true},
        {"a", "a?", false},            {"\xC3\xA4.str", "?.str", true}, {"a.b.str", "*.str", true},
        {"Tunevo_2.25_german.str", "*_GERMAN.STR", true}, {"", "*", true}, {"abc", "", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(matches_name_pattern(row.name, row.pattern), row.match)
            << "name \"" << row.name << "\" pattern \"" << row.pattern << "\"";
}

TEST(FindFiles, ListsMatchesInUpperCaseOrder)
{
    TempDir dir;
    dir.write("b.str", "bb");
    dir.write("A.str", "a");
    dir.write("c.STR", "");
    dir.write("d.txt", "");
    dir.write(".hidden.str", "");
    fs::create_directory(dir / "sub.str");
    std::vector<FindData> entries;
    ASSERT_TRUE(find_files(dir.str() + "/*.str", entries));
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.name);
    // The search is for *.str, yet c.STR, the hidden file and the folder are found as well; d.txt
    // is not.
    EXPECT_EQ(names, (std::vector<std::string>{".hidden.str", "A.str", "b.str", "c.STR", "sub.str"}));
    EXPECT_EQ(entries[0].attributes & file_attribute_hidden, file_attribute_hidden);
    EXPECT_EQ(entries[2].size, 2u);
    // Compared whole, without a mask: an ordinary file carries the normal attribute and no other
    // bit.
    EXPECT_EQ(entries[2].attributes, file_attribute_normal);
    EXPECT_EQ(entries[4].attributes & file_attribute_directory, file_attribute_directory);
    EXPECT_EQ(entries[4].size, 0u);

    // The same vector is passed again and is refilled, not added to. The eight entries are the six
    // created above plus "." and "..", which come first.
    ASSERT_TRUE(find_files(dir.str() + "\\*.*", entries));
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, ".");
    EXPECT_EQ(entries[1].name, "..");
    EXPECT_EQ(entries.size(), 8u);
}

TEST(FindFiles, SingleNamesAndFailures)
{
    TempDir dir;
    dir.write("one.dat", "12345");
    // Nobody may write the file now, which is what shows as the read-only attribute; that
    // attribute then stands alone, without the normal one.
    fs::permissions(dir / "one.dat", fs::perms::owner_read | fs::perms::group_read);
    std::vector<FindData> entries;
    ASSERT_TRUE(find_files(dir.str() + "/one.dat", entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "one.dat");
    EXPECT_EQ(entries[0].size, 5u);
    EXPECT_EQ(entries[0].attributes, file_attribute_readonly);
    EXPECT_GT(entries[0].last_write.seconds, 0);

    struct Row {
        std::string search;
    } rows[] = {{dir.str() + "/missing.dat"}, {dir.str() + "/*.none"}, {dir.str() + "/nofolder/*.*"},
                {dir.str() + "/"}};
    for (const Row& row : rows) {
        // Cleared for each row, so that an ENOENT left by the row before cannot pass for this
        // one's.
        set_last_error(0);
        EXPECT_FALSE(find_files(row.search, entries)) << row.search;
        // On the first row the vector still holds one.dat from above, so a failed search must
        // empty it. A search that ends in a slash has no pattern and fails in the same way as a
        // missing folder.
        EXPECT_TRUE(entries.empty()) << row.search;
        EXPECT_EQ(get_last_error(), std::uint32_t(ENOENT)) << row.search;
    }
}

TEST(FindFiles, SymbolicLinksShowTheirTargetAndAreMarked)
{
    TempDir dir;
    fs::create_directory(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "link");
    // The target never exists. The link must be found all the same, without the folder attribute,
    // since there is nothing to take one from.
    fs::create_symlink(dir / "gone", dir / "dangling");
    std::vector<FindData> entries;
    ASSERT_TRUE(find_files(dir.str() + "/link", entries));
    EXPECT_EQ(entries[0].attributes, file_attribute_directory | file_attribute_reparse_point);
    EXPECT_TRUE(is_symbolic_link(dir.str() + "/link"));
    EXPECT_FALSE(is_symbolic_link(dir.str() + "/real"));
    ASSERT_TRUE(find_files(dir.str() + "/dangling", entries));
    EXPECT_EQ(entries[0].attributes & file_attribute_directory, 0u);
}

TEST(Folders, CreateAndRemove)
{
    TempDir dir;
    std::string folder = dir.str() + "\\new";
    EXPECT_EQ(create_directory(folder), CreateDirResult::created);
    EXPECT_TRUE(fs::is_directory(dir / "new"));
    EXPECT_EQ(create_directory(folder), CreateDirResult::already_exists);
    // One level is made per call: with "a" missing, "a/b" fails instead of creating both.
    EXPECT_EQ(create_directory(dir.str() + "/a/b"), CreateDirResult::failed);
    EXPECT_EQ(get_last_error(), std::uint32_t(ENOENT));
    dir.write("new/f", "x");
    // A folder with something in it is not removed; it goes below, once its file is gone.
    EXPECT_FALSE(remove_directory(folder));
    EXPECT_EQ(remove_file(folder + "\\f"), 0);
    EXPECT_EQ(remove_file(folder + "\\f"), -1);
    EXPECT_TRUE(remove_directory(folder));
}

TEST(OpenFile, WindowsModesAndLength)
{
    TempDir dir;
    std::string path = dir.str() + "\\t.txt";
    std::FILE* f = open_file(path, "wt,ccs=UTF-8");
    ASSERT_NE(f, nullptr);
    std::fputs("line\n", f);
    // Moves the five bytes out of the stream's buffer, so that they are in the file when its
    // length is asked for.
    std::fflush(f);
    // "line\n" stays five bytes: the Windows text mode is accepted, but adds neither a carriage
    // return nor a byte order mark.
    EXPECT_EQ(file_length(f), 5);
    EXPECT_TRUE(file_seek(f, 2, SEEK_SET));
    EXPECT_EQ(file_tell(f), 2);
    std::fclose(f);
    EXPECT_EQ(read_file(dir / "t.txt"), "line\n");
    EXPECT_EQ(open_file(dir.str() + "/none/x", "rb"), nullptr);
    EXPECT_EQ(get_last_error(), std::uint32_t(ENOENT));
    EXPECT_EQ(file_length(nullptr), -1);
}

// The fuzzing entry points read their inputs as memory files: read-only
// streams over the bytes, with a length; writing and other paths go to disk.
TEST(OpenFile, MemoryFilesAreReadInPlace)
{
    TempDir dir;
    const std::string path = dir.str() + "/memory.dat";
    // Lives to the end of the test, longer than its registration as a memory file, because the
    // streams read these very bytes.
    const std::string bytes = "0123456789";
    Testing::set_memory_file(path, bytes.data(), bytes.size());
    Testing::set_memory_file(dir.str() + "/empty", "", 0);

    std::FILE* f = open_file(path, "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(file_seek(f, 3, SEEK_SET));
    EXPECT_EQ(file_length(f), 10) << "nor does the length move the position";
    char read[8] = {};
    // Reading on from the position set before the length was asked: offset 3 gives "3456".
    EXPECT_EQ(std::fread(read, 1, 4, f), 4u);
    EXPECT_EQ(std::string(read, 4), "3456");
    std::fclose(f);
    std::FILE* empty = open_file(dir.str() + "/empty", "rt,ccs=UTF-8");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(file_length(empty), 0);
    EXPECT_EQ(std::fgetc(empty), EOF);
    std::fclose(empty);
    EXPECT_TRUE(Tev::Testing::sorted_names(dir.path()).empty()) << "nothing on disk";

    std::FILE* written = open_file(path, "wb");
    ASSERT_NE(written, nullptr) << "writing goes to the file system";
    std::fputs("disk", written);
    std::fclose(written);
    EXPECT_EQ(read_file(dir / "memory.dat"), "disk");

    // The registrations belong to the process, not to this test, and would otherwise go on hiding
    // these paths from readers.
    Testing::clear_memory_files();
    std::FILE* now = open_file(path, "rb");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(file_length(now), 4) << "once cleared, the path is the disk's again";
    std::fclose(now);
    // The empty file existed as a memory file alone, so nothing is left to open.
    EXPECT_EQ(open_file(dir.str() + "/empty", "rb"), nullptr);
}

TEST(ReadFile, WholeContentOrLastError)
{
    TempDir dir;
    // The length is given because the text has a zero byte in it; without it the string would end
    // after "a".
    std::string bytes("a\0b\xFF", 4);
    dir.write("f.bin", bytes);
    // Old content in the target shows that a read replaces it, and the failed read further down
    // must leave it empty.
    std::string read = "stale";
    ASSERT_TRUE(read_file(dir.str() + "\\f.bin", read));
    EXPECT_EQ(read, bytes);
    EXPECT_FALSE(read_file(dir.str() + "/missing", read));
    EXPECT_EQ(get_last_error(), std::uint32_t(ENOENT));
    EXPECT_TRUE(read.empty());
}

TEST(TempFile, FreshNamesCreatedExclusively)
{
    TempDir dir;
    std::set<std::string> seen;
    // The files are not deleted in between, so each round has to find a name that none of the
    // earlier ones took.
    for (int i = 0; i < 20; ++i) {
        std::string name = create_temp_file(dir.str(), "TEV");
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_EQ(fs::path(name).parent_path(), dir.path());
        // rfind with position 0 tests the beginning alone: a result of 0 means that the name
        // starts with the prefix.
        EXPECT_EQ(fs::path(name).filename().string().rfind("TEV", 0), 0u) << name;
        EXPECT_TRUE(fs::is_regular_file(name));
        EXPECT_EQ(fs::file_size(name), 0u);
    }
    EXPECT_TRUE(create_temp_file(dir.str() + "/missing", "TEV").empty());
    EXPECT_EQ(get_last_error(), std::uint32_t(ENOENT));
}

TEST(ProgramPath, NamesThisTestProgram)
{
    std::string path = program_path();
    // This is the name of the test executable, so renaming that build target means changing it
    // here too.
    EXPECT_EQ(fs::path(path).filename().string(), "tev_platform_tests");
}

// Both ways of writing the copy: unnamed, and named from the start as on
// file systems without unnamed files.
class ReplaceFileWays : public ::testing::TestWithParam<bool> {
protected:
    // Set before each test body, and reset by the destructor even when an ASSERT leaves the body
    // early, so the plain tests that follow run with unnamed temporaries again.
    ReplaceFileWays() { Testing::use_named_temporaries(GetParam()); }
    ~ReplaceFileWays() override { Testing::use_named_temporaries(false); }
};

// Runs each test of the fixture twice, with readable endings in place of the numbers 0 and 1.
INSTANTIATE_TEST_SUITE_P(ReplaceFile, ReplaceFileWays, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Named" : "Unnamed"; });

TEST_P(ReplaceFileWays, WritesAndKeepsMode)
{
    TempDir dir;
    auto file = dir.write("data.txt", "old");
    // Mode 0640 differs from the 0600 that a new file gets below, so the check can tell a kept
    // mode from a default one.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(replace_file(file.string(), "new content"));
    EXPECT_EQ(read_file(file), "new content");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Empty content is still a write: the file must come into being with no bytes in it.
    ASSERT_TRUE(replace_file((dir / "fresh.txt").string(), ""));
    EXPECT_TRUE(fs::exists(dir / "fresh.txt"));
    EXPECT_EQ(fs::status(dir / "fresh.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Tev::Testing::sorted_names(dir.path()), (std::vector<std::string>{"data.txt", "fresh.txt"}));
}

// A save that fails half-way leaves the old file byte for byte and no
// temporary file behind.
TEST_P(ReplaceFileWays, FailureHalfWayKeepsTheOldFile)
{
    TempDir dir;
    // The explicit length keeps what follows the inner zero byte; 13 takes in the literal's
    // closing zero as well.
    std::string old_bytes("old\0bytes\xFF\r\n", 13);
    auto file = dir.write("store.reg", old_bytes);
    for (std::size_t after : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(4096)}) {
        Testing::fail_next_replace_after(after);
        // A hundred bytes longer than the point of failure, so that the fault is reached in each
        // round: at 0 of 100 bytes, at 4096 of 4196.
        std::string fresh(after + 100, 'x');
        EXPECT_FALSE(replace_file(file.string(), fresh)) << "after " << after;
        // The injected fault looks like a full disk to the caller.
        EXPECT_EQ(get_last_error(), std::uint32_t(ENOSPC)) << "after " << after;
        EXPECT_EQ(read_file(file), old_bytes) << "after " << after;
        EXPECT_EQ(Tev::Testing::sorted_names(dir.path()), std::vector<std::string>{"store.reg"}) << "after " << after;
    }
    // The fault applies once.
    EXPECT_TRUE(replace_file(file.string(), "next"));
    EXPECT_EQ(read_file(file), "next");
    // A folder that does not exist fails before anything is written.
    EXPECT_FALSE(replace_file(dir.str() + "/none/x", "y"));
}

TEST_P(ReplaceFileWays, ThroughSymbolicLinksTheFileTheyLeadToIsReplaced)
{
    // The shared check is given a writer that returns 0 on success and the last error otherwise,
    // then the bytes and the mode that go with a replaced file.
    check_writes_through_links(
        [](const std::string& path) { return replace_file(path, "new bytes") ? 0 : int(get_last_error()); },
        "new bytes", fs::perms::owner_read | fs::perms::owner_write);
}

TEST(CopyFile, ThroughSymbolicLinksTheFileTheyLeadToIsReplaced)
{
    TempDir source_dir;
    const auto source = source_dir.write("source.plw", "copied bytes");
    // A copy carries the mode of its source, so 0640 goes to the shared check here, not the 0600
    // that replace_file gives to new files.
    const auto rw_r = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(source, rw_r);
    check_writes_through_links(
        [&](const std::string& path) { return copy_file(source.string(), path) ? 0 : int(get_last_error()); },
        "copied bytes", rw_r);
}

// A stamp tells one version of a file from the next, even one of the same
// size written at once; through a link it is the file's it leads to.
TEST(FileStamp, EveryReplaceMakesAnotherStamp)
{
    TempDir dir;
    const auto file = dir.write("plan.plw", "same size");
    const auto first = file_stamp(file.string());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 9u);
    EXPECT_EQ(file_stamp(file.string()), first) << "nothing changed";
    fs::create_symlink(file, dir / "link.plw");
    EXPECT_EQ(file_stamp((dir / "link.plw").string()), first);
    // The very same bytes again, so neither size nor content can tell the two versions apart; the
    // stamp must still change.
    ASSERT_TRUE(replace_file(file.string(), "same size"));
    const auto second = file_stamp(file.string());
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    // Once more, because the stamp has to differ after each replace and not just after the first.
    ASSERT_TRUE(replace_file(file.string(), "same size"));
    EXPECT_NE(file_stamp(file.string()), second);
    EXPECT_FALSE(file_stamp((dir / "missing.plw").string()));
    EXPECT_EQ(get_last_error(), std::uint32_t(ENOENT));
}

// A writer killed half-way leaves the old file and no copy behind.
TEST(ReplaceFile, AWriterKilledHalfWayLeavesNothing)
{
    TempDir dir;
    auto file = dir.write("store.reg", "old");
    // The statement runs in a child process, which is killed 5000 bytes into 100000. If the kill
    // did not come, std::exit(0) would end the child normally and fail the check for SIGKILL. This
    // relies on the unnamed way of writing: an unnamed file vanishes with the process that had it
    // open.
    EXPECT_EXIT(
        {
            Testing::kill_next_replace_after(5000);
            replace_file(file.string(), std::string(100000, 'x'));
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(read_file(file), "old");
    EXPECT_EQ(Tev::Testing::sorted_names(dir.path()), std::vector<std::string>{"store.reg"});
}

// Copies that killed writers left under the file's temporary names go with
// the next replace once they have lain unchanged for ten minutes; anything
// else stays.
TEST(ReplaceFile, StaleCopiesOfKilledWritersAreRemoved)
{
    TempDir dir;
    auto file = dir.write("store.reg", "old");
    // Eleven and nine minutes lie on either side of the ten-minute limit, with a minute to spare
    // for a slow run.
    const auto long_ago = fs::file_time_type::clock::now() - std::chrono::minutes(11);
    const auto lately = fs::file_time_type::clock::now() - std::chrono::minutes(9);
    // A name counts as a temporary one if it is a dot, the file's own name, another dot and
    // exactly six letters or digits. Five or seven characters, a hyphen, a missing first dot or
    // another file's name keep the file, however old it is.
    struct Row {
        const char* name;
        bool old;
        bool stays;
    } rows[] = {
        {".store.reg.a1B2c3", true, false},
        {".store.reg.Zz9Yy8", true, false},
        {".store.reg.q1w2e3", false, true},    // another writer may be at work on it
        {".store.reg.a1B2c", true, true},      // not a name replace_file makes
        {".store.reg.a1B2c34", true, true},
        {".store.reg.a1-2c3", true, true},
        {"store.reg.a1B2c3", true, true},
        {".other.reg.a1B2c3", true, true},
    };
    for (const Row& row : rows) {
        auto path = dir.write(row.name, "left over");
        // Set after the writing, which would itself make the file look new.
        fs::last_write_time(path, row.old ? long_ago : lately);
    }
    ASSERT_TRUE(replace_file(file.string(), "new"));
    EXPECT_EQ(read_file(file), "new");
    for (const Row& row : rows)
        EXPECT_EQ(fs::exists(dir / row.name), row.stays) << row.name;
}

TEST(ReadOnlyMapping, ViewsAtAnyOffset)
{
    TempDir dir;
    std::string content;
    // The letters repeat every 26 bytes, and 4096 is no multiple of that (4096 = 157 * 26 + 14). A
    // view that began at a page boundary instead of the wanted offset would therefore show other
    // letters.
    for (int i = 0; i < 10000; ++i)
        content += static_cast<char>('a' + i % 26);
    auto file = dir.write("big.bin", content);
    ReadOnlyMapping map;
    ASSERT_TRUE(map.open(file.string()));
    ASSERT_TRUE(map.create_mapping());
    EXPECT_EQ(map.file_size(), 10000u);
    // The offsets lie just before, on and after the 4096-byte boundary, and at the last byte. A
    // count of 0 means up to the end of the file, so {5000, 0} covers 5000 bytes.
    struct Row {
        std::uint64_t offset;
        std::size_t count;
    } rows[] = {{0, 10}, {4095, 3}, {4096, 100}, {9999, 1}, {5000, 0}};
    std::vector<const void*> views;
    for (const Row& row : rows) {
        const void* view = map.map_view(row.offset, row.count);
        ASSERT_NE(view, nullptr) << "offset " << row.offset;
        std::size_t count = row.count ? row.count : content.size() - row.offset;
        EXPECT_EQ(std::memcmp(view, content.data() + row.offset, count), 0) << "offset " << row.offset;
        views.push_back(view);
    }
    // One byte too many: 9990 + 11 is 10001 in a file of 10000. A view that starts at the very end
    // fails as well, even with a count of 0.
    EXPECT_EQ(map.map_view(9990, 11), nullptr);
    EXPECT_EQ(map.map_view(10000, 0), nullptr);
    EXPECT_EQ(get_last_error(), std::uint32_t(EINVAL));
    int local = 0;
    // An address that is not one of this object's views is refused, and so is a view that has
    // already been given back.
    EXPECT_FALSE(map.unmap_view(&local));
    EXPECT_TRUE(map.unmap_view(views[1]));
    EXPECT_FALSE(map.unmap_view(views[1]));
    // Called while four of the five views have not been unmapped; closing does not require that.
    map.close();
    EXPECT_FALSE(map.is_open());
}

TEST(ReadOnlyMapping, Failures)
{
    TempDir dir;
    auto empty = dir.write("empty.bin", "");
    ReadOnlyMapping map;
    // An empty file opens, but has nothing to map, so the failure comes in the second step with
    // EINVAL, and no view can be had after it.
    ASSERT_TRUE(map.open(empty.string()));
    EXPECT_FALSE(map.create_mapping());
    EXPECT_EQ(get_last_error(), std::uint32_t(EINVAL));
    EXPECT_EQ(map.map_view(0, 0), nullptr);
    // The object is reused without a close in between, and the error has to be that of the new
    // path.
    EXPECT_FALSE(map.open(dir.str() + "/missing.bin"));
    EXPECT_EQ(get_last_error(), std::uint32_t(ENOENT));
    // Linux itself lets a folder be opened for reading, so the refusal with EISDIR is a rule of
    // open.
    EXPECT_FALSE(map.open(dir.str()));
    EXPECT_EQ(get_last_error(), std::uint32_t(EISDIR));
}

} // namespace
