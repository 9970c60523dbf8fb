/*
 * Checks the file system helpers on real entries below a temporary folder: describing and listing
 * entries, splitting and joining paths, making and removing folder trees, opening, searching and
 * mapping files, and finding program folders. Paths are given with slashes, backslashes and drive
 * letters, because the helpers accept Windows forms on a Linux system. Expected results come from
 * std::filesystem or from literal tables, so the helpers are not checked against themselves alone.
 * Several tests change state of the whole process, such as the current folder or environment
 * variables, and depend on it being put back.
 */
#include "foundation/file_system.h"

#include "foundation/exceptions.h"
#include "foundation/shared_ptr.h"
#include "testsupport/env_guard.h"
#include "testsupport/process.h"
#include "foundation/tests/support/text_forms.h"
#include "testsupport/env_guard.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace Tev;
using Tev::Win32::FileSystemObject;
using Tev::Testing::path_text;
using Tev::Testing::TempDir;
using Tev::Testing::read_file;

namespace {


// Keeps the order of the list, so comparing the result also checks the order in which entries were
// listed.
std::vector<std::string> names_of(const std::list<FileSystemObject>& list)
{
    std::vector<std::string> names;
    for (const auto& entry : list)
        names.push_back(entry.get_name().c_str());
    return names;
}

// Whether this process can be kept from deleting a file by folder permissions
// (not so for a privileged user).
bool permissions_hold(const TempDir& dir)
{
    fs::create_directory(dir / "probe");
    dir.write("probe/f", "");
    // Deleting a file needs write permission on its folder, not on the file, so the folder loses
    // that permission for the attempt.
    fs::permissions(dir / "probe", fs::perms::owner_read | fs::perms::owner_exec);
    std::error_code ec;
    // The overload with an error code returns false on refusal; the other would throw and leave
    // the probe folder locked.
    bool removed = fs::remove(dir / "probe/f", ec);
    // The permission must return first, or remove_all could not delete the file that is still
    // inside.
    fs::permissions(dir / "probe", fs::perms::owner_all);
    fs::remove_all(dir / "probe");
    return !removed;
}

TEST(FileSystemObject, FilesFoldersAndRoots)
{
    TempDir dir;
    dir.write("data/x.dat", "12345");
    dir.write("data/.hidden", "");
    fs::permissions(dir / "data/x.dat", fs::perms::owner_read);

    FileSystemObject file(path_text(dir / "data" / "x.dat"));
    EXPECT_TRUE(file.get_exists());
    EXPECT_EQ(file.get_name(), "x.dat");
    EXPECT_EQ(file.get_path(), path_text(dir / "data") + "/");
    EXPECT_EQ(file.get_full_path(), path_text(dir / "data" / "x.dat"));
    EXPECT_EQ(file.get_size(), 5u);
    EXPECT_FALSE(file.is_directory());
    EXPECT_EQ(file.get_attributes(), uint4(FileSystemObject::attrib_readonly));
    // Both times must be on the same clock. A write time in UTC would differ from local time by
    // whole hours in most zones, far beyond the minute allowed here.
    ZirDate age = ZirDate::local() - file.get_last_write_time();
    EXPECT_LT(std::llabs(age.get_count()), 60 * ZirDate::nsec_per_sec);

    // A trailing separator of either kind describes the folder itself.
    for (const char* separator : {"/", "\\"}) {
        // The separator must not become part of the name: "data/" and "data\" both give the name
        // "data" and the folder above it as the path.
        FileSystemObject folder(path_text(dir / "data") + separator);
        EXPECT_TRUE(folder.get_exists()) << separator;
        EXPECT_TRUE(folder.is_directory()) << separator;
        EXPECT_EQ(folder.get_name(), "data") << separator;
        EXPECT_EQ(folder.get_path(), path_text(dir.path()) + "/") << separator;
        EXPECT_EQ(folder.get_size(), 0u) << separator;
    }

    // Drive roots stand for the Linux root, so each spelling gives "/" as name, path and full
    // path.
    for (const char* root : {"/", "C:\\", "c:/"}) {
        FileSystemObject r(root);
        EXPECT_TRUE(r.get_exists()) << root;
        EXPECT_EQ(r.get_attributes(), uint4(FileSystemObject::attrib_root | FileSystemObject::attrib_directory))
            << root;
        EXPECT_EQ(r.get_name(), "/") << root;
        EXPECT_EQ(r.get_path(), "/") << root;
        EXPECT_EQ(r.get_full_path(), "/") << root;
    }

    FileSystemObject hidden(path_text(dir / "data" / ".hidden"));
    EXPECT_EQ(hidden.get_attributes(), uint4(FileSystemObject::attrib_hidden));

    FileSystemObject missing(path_text(dir / "data" / "none.dat"));
    EXPECT_FALSE(missing.get_exists());
    // An empty path only clears exists.
    file.refresh("");
    EXPECT_FALSE(file.get_exists());
    EXPECT_EQ(file.get_name(), "x.dat");
    // A pattern finds the first match; the name stays the pattern.
    FileSystemObject pattern(path_text(dir / "data" / "*.DAT"));
    // "*.DAT" finds x.dat, so patterns ignore case. The size is that of the entry found, 5 bytes,
    // although the name remains the pattern.
    EXPECT_TRUE(pattern.get_exists());
    EXPECT_EQ(pattern.get_name(), "*.DAT");
    EXPECT_EQ(pattern.get_size(), 5u);
}

TEST(FileSystemObject, RelativePathsAreTakenFromTheCurrentFolder)
{
    FileSystemObject here("no-such-entry.tev");
    EXPECT_FALSE(here.get_exists());
    // A name without a folder gets the current folder as its path even when no such entry exists.
    EXPECT_EQ(here.get_path(), path_text(fs::current_path()) + "/");
    EXPECT_EQ(here.get_name(), "no-such-entry.tev");
}

TEST(FileSystemObject, Children)
{
    TempDir dir;
    dir.write("tree/b.str", "");
    dir.write("tree/A.str", "");
    dir.write("tree/c.txt", "");
    fs::create_directory(dir / "tree" / "sub");
    dir.write("tree/sub/deep.str", "");

    FileSystemObject tree(path_text(dir / "tree"));
    std::list<FileSystemObject> children;
    tree.get_children(children, "*.str");
    // The files were made with b.str first, so the result shows a sorted listing. deep.str also
    // fits the pattern but lies one level down, and get_children does not descend.
    EXPECT_EQ(names_of(children), (std::vector<std::string>{"A.str", "b.str"}));
    // Listed entries hold the parent's path and name without a trailing separator.
    EXPECT_EQ(children.front().get_path(), path_text(dir / "tree"));
    EXPECT_EQ(children.front().get_full_path(), path_text(dir / "tree" / "A.str"));

    tree.get_children(children, "*.*");
    // "*.*" also matches names without a dot, such as sub, and the listing includes "." and "..".
    // Code that walks down a tree from such a list has to skip those two or it will not end.
    EXPECT_EQ(names_of(children), (std::vector<std::string>{".", "..", "A.str", "b.str", "c.txt", "sub"}));
    const FileSystemObject& sub = children.back();
    EXPECT_TRUE(sub.is_directory());
    // A second list is needed because sub refers to an element of children, and get_children
    // replaces the contents of the list it is given.
    std::list<FileSystemObject> grandchildren;
    sub.get_children(grandchildren, "*.str");
    ASSERT_EQ(names_of(grandchildren), std::vector<std::string>{"deep.str"});
    EXPECT_EQ(grandchildren.front().get_full_path(), path_text(dir / "tree" / "sub" / "deep.str"));

    // A file, a missing entry and an unmatched pattern give nothing.
    children.push_back(FileSystemObject());
    // The list still holds entries from before, so finding it empty shows that get_children clears
    // it even when there is nothing to list.
    FileSystemObject(path_text(dir / "tree" / "c.txt")).get_children(children, "*.*");
    EXPECT_TRUE(children.empty());
    FileSystemObject(path_text(dir / "gone")).get_children(children, "*.*");
    EXPECT_TRUE(children.empty());
    tree.get_children(children, "*.none");
    EXPECT_TRUE(children.empty());

    // A root lists its entries with the root as their path.
    FileSystemObject("/").get_children(children, "tmp");
    // This relies on the system having a /tmp folder.
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children.front().get_path(), "/");
    EXPECT_EQ(children.front().get_full_path(), "/tmp");
}

TEST(PathHelpers, SplitFilePath)
{
    // Three rules show in the rows. A separator at the end belongs to the name, so "/home/me/"
    // splits into "/home" and "me/". The separator before the name is dropped from the folder, as
    // in "C:\data". It stays when the folder would hold no other separator, as in "C:\", "data\"
    // and "/".
    struct Row {
        const char* path;
        const char* folder;
        const char* name;
    } rows[] = {
        {"C:\\data\\x.dat", "C:\\data", "x.dat"},
        {"data\\x.dat", "data\\", "x.dat"},
        {"C:\\x.dat", "C:\\", "x.dat"},
        {"C:\\", "", "C:\\"},
        {"\\\\server\\share\\f.txt", "\\\\server\\share", "f.txt"},
        {"f.txt", "", "f.txt"},
        {"C:\\data\\", "C:\\", "data\\"},
        {"/home/me/x.dat", "/home/me", "x.dat"},
        {"/x.dat", "/", "x.dat"},
        {"/", "", "/"},
        {"/home/me/", "/home", "me/"},
        {"~/notes.txt", "~/", "notes.txt"},
        {"/home/me\\work\\a.xml", "/home/me\\work", "a.xml"},
        {"/home/me\\work/a.xml", "/home/me\\work", "a.xml"},
        {"data\\", "", "data\\"},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        // Starting from "stale" shows that both outputs are overwritten, also where the result is
        // empty.
        StrAsc folder("stale"), name("stale");
        split_file_path(&folder, &name, row.path);
        EXPECT_EQ(folder.view(), row.folder) << "path " << row.path;
        EXPECT_EQ(name.view(), row.name) << "path " << row.path;
        EXPECT_STREQ(get_path_from_file_path(folder, row.path), row.folder) << "path " << row.path;
        EXPECT_STREQ(get_name_from_file_path(name, row.path), row.name) << "path " << row.path;
    }
    // Either output may be null; this call only has to return.
    split_file_path(nullptr, nullptr, "C:\\a\\b");
}

TEST(PathHelpers, JoinPath)
{
    // Parts that begin at "/" are joined with slashes, the others with backslashes. A part that
    // already ends in a separator gets no second one, while an empty part still gets its own, so
    // "a" and "" give "a\".
    struct Row {
        std::vector<StrAsc> parts;
        const char* joined;
    } rows[] = {
        {{"lang", "veyratools", "1.38"}, "lang\\veyratools\\1.38"},
        {{"lang\\", "veyratools"}, "lang\\veyratools"},
        {{"", "a"}, "\\a"},
        {{"/usr/share/lang", "veyratools", "1.38"}, "/usr/share/lang/veyratools/1.38"},
        {{"/usr/lang/", "x"}, "/usr/lang/x"},
        {{"a"}, "a"},
        {{}, ""},
        {{"a", ""}, "a\\"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(join_path(row.parts).view(), row.joined) << "expected " << row.joined;
}

TEST(FolderTrees, CreateDirPath)
{
    TempDir dir;
    // The path mixes the slashes of the temporary folder with backslashes, and three levels have
    // to be made in one call.
    StrAsc deep = path_text(dir.path()) + "\\one\\two\\three";
    create_dir_path(deep);
    EXPECT_TRUE(fs::is_directory(dir / "one" / "two" / "three"));
    create_dir_path(deep);   // already there: nothing to do
    create_dir_path(path_text(dir / "one") + "/two/four/");
    EXPECT_TRUE(fs::is_directory(dir / "one" / "two" / "four"));
    create_dir_for_file(path_text(dir / "five" / "file.txt"));
    EXPECT_TRUE(fs::is_directory(dir / "five"));
    // The last part is taken as a file name: its folder is made, the file is not.
    EXPECT_FALSE(fs::exists(dir / "five" / "file.txt"));
    create_dir_path("");

    // The maker's folder lies below the user's data folder, which a new
    // account may not have yet.
    {
        Tev::Testing::EnvGuard env;
        env.set("XDG_DATA_HOME", (dir / "data" / "share").string());
        // The folder named on drive c: is expected below XDG_DATA_HOME, so the part from Quorrel
        // down to sys appears under data/share. Neither data nor share exists before the call.
        create_dir_path("c:\\Quorrel\\Tunevo\\2.25\\sys");
        EXPECT_TRUE(fs::is_directory(dir / "data/share/Quorrel/Tunevo/2.25/sys"));
    }

    dir.write("one/blocker", "x");
    StrAsc blocked = path_text(dir / "one" / "blocker") + "\\inner";
    try {
        create_dir_path(blocked);
        FAIL() << "a file lies in the way";
    } catch (const MsgExcept& e) {
        // The message names the part of the path that is a file, not the whole path that was asked
        // for.
        EXPECT_EQ(std::string(e.what()), path_text(dir / "one" / "blocker").to_string() + " is not a directory");
    }
}

TEST(FolderTrees, CreateDirPathFailure)
{
    try {
        // The kernel lets nobody make folders in /proc, not even a privileged user, so this fails
        // wherever the tests run.
        create_dir_path("/proc/tev-cannot-exist");
        FAIL() << "no folder can be made in /proc";
    } catch (const Win32::OsException& e) {
        std::string what = e.what();
        // An OsException text puts the message, the system's error number and its description side
        // by side, parted by quotes and commas. The number is not fixed here, only that there is
        // one.
        EXPECT_EQ(what.rfind("Unable to create /proc/tev-cannot-exist directory\",\"", 0), 0u) << what;
        EXPECT_NE(e.os_error(), 0u);
    }
    // The name is too long for the file system.
    TempDir dir;
    // 300 bytes exceed the 255 that common Linux file systems allow for a single name, whereas the
    // path as a whole is still short enough.
    StrAsc too_long = path_text(dir.path()) + "/" + StrAsc(std::string(300, 'n').c_str());
    try {
        create_dir_path(too_long);
        FAIL() << "the name is too long";
    } catch (const Win32::OsException& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to create " + too_long.to_string() +
                                             " directory\",\"36\",\"File name too long");
    }
}

TEST(FolderTrees, RemoveDirTree)
{
    TempDir dir;
    dir.write("tree/a.txt", "a");
    dir.write("tree/sub/b.txt", "b");
    dir.write("tree/sub/deeper/.c", "c");
    dir.write("outside/keep.txt", "keep");
    // A removal that followed links would go through this one and delete keep.txt.
    fs::create_directory_symlink(dir / "outside", dir / "tree" / "sub" / "link");

    // With false the tree is emptied but its top folder stays; with true, as below, the folder
    // goes too.
    EXPECT_TRUE(remove_dir_tree(path_text(dir / "tree"), false));
    EXPECT_TRUE(fs::is_directory(dir / "tree"));
    EXPECT_TRUE(fs::is_empty(dir / "tree"));
    // The link went; what it pointed to did not.
    EXPECT_EQ(read_file(dir / "outside" / "keep.txt"), "keep");

    dir.write("tree/x/y/z.txt", "z");
    EXPECT_TRUE(remove_dir_tree(path_text(dir / "tree") + "\\", true));
    EXPECT_FALSE(fs::exists(dir / "tree"));
    // The folder is already gone, and removing a missing tree reports false without throwing.
    EXPECT_FALSE(remove_dir_tree(path_text(dir / "tree"), true));
}

// Keeps one file from being deleted for a scope: by a read-only folder, or,
// for a user whom folder permissions do not stop, by the immutable flag.
class UndeletableFile {
public:
    // Folder permissions are tried first because they need neither privileges nor a tool. The
    // immutable flag needs both, and a file system that supports it. If neither way works, both
    // flags stay false and the test has to ask active() before relying on the file.
    UndeletableFile(const TempDir& dir, const fs::path& file) : file(file)
    {
        if (permissions_hold(dir)) {
            fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
            folder_locked = true;
        } else if (Testing::have_program("chattr") &&
                   Testing::run_process({"chattr", "+i", file.string()}).exit_code == 0) {
            immutable = true;
        }
    }
    // Undoes just what the constructor managed to do. Without this the temporary folder could not
    // be deleted after the test.
    ~UndeletableFile()
    {
        if (folder_locked)
            fs::permissions(file.parent_path(), fs::perms::owner_all);
        if (immutable)
            Testing::run_process({"chattr", "-i", file.string()});
    }
    bool active() const { return folder_locked || immutable; }

private:
    // A copy, not a reference: the test passes a temporary path that is gone once the constructor
    // returns, and the destructor needs it again.
    fs::path file;
    bool folder_locked = false;
    bool immutable = false;
};

TEST(FolderTrees, RemoveDirTreeGoesOnAfterAFailure)
{
    TempDir dir;
    dir.write("tree/a.txt", "a");
    dir.write("tree/locked/stuck.txt", "s");
    dir.write("tree/z.txt", "z");
    // Declared after dir, so it is destroyed first and the file can be deleted again by the time
    // the temporary folder goes.
    UndeletableFile stuck(dir, dir / "tree" / "locked" / "stuck.txt");
    if (!stuck.active())
        GTEST_SKIP() << "no way to make a file undeletable here";
    // One file that cannot be deleted makes the result false, yet its siblings a.txt and z.txt
    // must still go. The top folder stays because it is not empty.
    EXPECT_FALSE(remove_dir_tree(path_text(dir / "tree"), true));
    EXPECT_FALSE(fs::exists(dir / "tree" / "a.txt"));
    EXPECT_FALSE(fs::exists(dir / "tree" / "z.txt"));
    EXPECT_TRUE(fs::exists(dir / "tree" / "locked" / "stuck.txt"));
    EXPECT_TRUE(fs::exists(dir / "tree"));
}

TEST(Files, OpenByUtf8AndUtf16Names)
{
    TempDir dir;
    // The accented letter takes two bytes in UTF-8. The last character takes four, and in UTF-16
    // it needs a surrogate pair, so the wide open below also checks that conversion.
    StrAsc utf8_name = path_text(dir.path()) + "\\caf\xC3\xA9 \xF0\x9F\x98\x80.txt";
    std::FILE* f = open_file(utf8_name, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("abc", f);
    // Flushed so that the three bytes are in the file when its length is asked for.
    std::fflush(f);
    EXPECT_EQ(long_file_length(f), 3);
    std::fclose(f);
    EXPECT_EQ(read_file(dir.path() / "caf\xC3\xA9 \xF0\x9F\x98\x80.txt"), "abc");

    StrUni wide_name(utf8_name, true);
    f = open_file(wide_name, StrUni(u"rt"));
    ASSERT_NE(f, nullptr);
    // Four zeroed bytes: the read fills three, and the last one ends the string for the
    // comparison.
    char buffer[4] = {};
    EXPECT_EQ(std::fread(buffer, 1, 3, f), 3u);
    EXPECT_STREQ(buffer, "abc");
    std::fclose(f);

    EXPECT_EQ(open_file(StrAsc("/no/such/folder/x"), StrAsc("rb")), nullptr);
    EXPECT_EQ(open_file(StrUni(), StrUni()), nullptr);
    EXPECT_EQ(long_file_length(nullptr), -1);
    EXPECT_EQ(remove_file(utf8_name), 0);
    EXPECT_EQ(remove_file(utf8_name), -1);
}

TEST(Files, SearchFileBackward)
{
    TempDir dir;
    std::string content(3000, '.');
    content.replace(100, 4, "MARK");
    content.replace(1500, 4, "MARK");
    content.replace(3000 - 1024 - 2, 4, "SPAN");   // crosses the first block boundary from the end
    content += "aaab";
    auto path = dir.write("search.bin", content);
    std::FILE* f = open_file(path_text(path), "rb");
    ASSERT_NE(f, nullptr);
    // The length is 3004, so int8 cannot be an eight-bit type here.
    const int8 length = int8(content.size());
    // A match has to end at or before the starting position. The MARK at 1500 ends at 1504, so a
    // search from 1503 skips it and finds the one at 100, while 1504 finds it. When nothing
    // matches, the result is the length of the file, not the starting position.
    struct Row {
        const char* pattern;
        int8 from;            // stream position before the search
        int8 expected;
    } rows[] = {
        {"MARK", length, 1500},
        {"MARK", 1503, 100},        // the later one does not end before the position
        {"MARK", 1504, 1500},
        {"SPAN", length, 3000 - 1024 - 2},
        {"aab", length, length - 3},
        {"NONE", length, length},
        {"MARK", 50, length},
        {".", 1, 0},
    };
    for (const Row& row : rows) {
        std::fseek(f, long(row.from), SEEK_SET);
        EXPECT_EQ(search_file_backward(f, row.pattern, uint4(std::strlen(row.pattern))), row.expected)
            << row.pattern << " from " << row.from;
        // The search also moves the stream: to the start of the match, or to the end of the file
        // when there is none.
        EXPECT_EQ(std::ftell(f), long(row.expected)) << row.pattern << " from " << row.from;
    }
    std::fseek(f, 10, SEEK_SET);
    // An empty pattern gives 0 and leaves the stream where it was, so 0 alone does not prove a
    // match at the start.
    EXPECT_EQ(search_file_backward(f, "x", 0), 0);
    EXPECT_EQ(std::ftell(f), 10);
    std::fclose(f);
}

TEST(Files, TempFileNames)
{
    TempDir dir;
    const char* before = std::getenv("TMP");
    // Copied into a string, because a later change to the environment may invalidate the pointer
    // from getenv.
    std::string tmp_before = before ? before : "<unset>";
    StrAsc folder = path_text(dir / "made" / "here");
    StrAsc first, second;
    make_temp_file_name(folder, first);
    // The folder is the same, so the second name must avoid the first. Both calls create their
    // files, and the folders made/here as well.
    make_temp_file_name(folder, second);
    EXPECT_NE(first, second);
    for (const StrAsc& name : {first, second}) {
        EXPECT_TRUE(fs::is_regular_file(name.c_str())) << name.c_str();
        EXPECT_EQ(fs::path(name.c_str()).parent_path(), dir / "made" / "here");
        EXPECT_EQ(fs::path(name.c_str()).filename().string().rfind("TEV", 0), 0u);
    }
    const char* after = std::getenv("TMP");
    // TMP must be as it was before, whatever make_temp_file_name does to direct the file into the
    // given folder.
    EXPECT_EQ(after ? std::string(after) : "<unset>", tmp_before);

    try {
        StrAsc out;
        make_temp_file_name("/proc", out);
        FAIL() << "no file can be made in /proc";
    } catch (const Win32::OsException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("temporary file creation failed\",\"", 0), 0u) << e.what();
    }
}

TEST(Files, ProgramPathAndFolder)
{
    StrAsc path, folder;
    // This fixes the name of the test executable, so renaming that program breaks the check. The
    // call also fills path, which the next line needs.
    EXPECT_EQ(fs::path(get_program_path(path)).filename().string(), "tev_foundation_tests");
    EXPECT_EQ(std::string(get_program_dir(folder)), fs::path(path.c_str()).parent_path().string());
}

TEST(Files, Exists)
{
    TempDir dir;
    dir.write("x.dat", "");
    EXPECT_TRUE(file_exists(path_text(dir / "x.dat")));
    EXPECT_TRUE(file_exists(path_text(dir.path())));
    EXPECT_FALSE(file_exists(path_text(dir / "missing.dat")));
    EXPECT_FALSE(file_exists(""));
}

TEST(Files, LengthsAndPositionsBeyond2GiB)
{
    TempDir dir;
    fs::path path = dir.write("big.dat", "");
    // The ll suffix is needed: 3 << 30 is 3221225472, too large for a 32-bit int.
    fs::resize_file(path, 3ll << 30); // sparse: takes no room
    std::FILE* file = open_file(path_text(path), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(long_file_length(file), 3ll << 30);
    // The older 32-bit form stops at its largest value instead of wrapping to a negative one,
    // which could be mistaken for the -1 of a failure.
    EXPECT_EQ(get_file_length(file), 2147483647);
    EXPECT_EQ(file_seek64(file, (3ll << 30) - 10, SEEK_SET), 0);
    EXPECT_EQ(file_tell64(file), (3ll << 30) - 10);
    EXPECT_EQ(file_seek64(file, -1, SEEK_SET), -1);
    std::fclose(file);
    EXPECT_EQ(get_file_length(nullptr), -1);
    EXPECT_EQ(file_tell64(nullptr), -1);
}

TEST(Files, WriteChecked)
{
    TempDir dir;
    std::FILE* file = open_file(path_text(dir / "out.dat"), "wb");
    ASSERT_NE(file, nullptr);
    // Size times count, 2 * 3, gives the six bytes.
    write_checked("abcdef", 2, 3, file);
    write_checked(nullptr, 0, 5, file); // nothing to write: no call, no failure
    write_checked(nullptr, 5, 0, file);
    std::fclose(file);
    EXPECT_EQ(read_file(dir / "out.dat"), "abcdef");

    // A device that is always full refuses the bytes of an unbuffered stream.
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr)
        GTEST_SKIP() << "no /dev/full";
    // With a buffer, the three bytes would be accepted in memory and the error would appear only
    // at fclose.
    std::setvbuf(full, nullptr, _IONBF, 0);
    try {
        write_checked("abc", 1, 3, full);
        ADD_FAILURE() << "a write to a full device passed";
    } catch (const Win32::OsException& e) {
        EXPECT_EQ(e.os_error(), uint4(ENOSPC));
        EXPECT_EQ(std::string(e.what()).rfind("File write error\",\"", 0), 0u) << e.what();
    }
    std::fclose(full);
}

TEST(FileMapping, ViewsOfAFile)
{
    TempDir dir;
    std::string content;
    // The letters repeat every 23 bytes, which does not divide a page size, so a view at the wrong
    // page shows different letters.
    for (int i = 0; i < 70000; ++i)
        content += char('A' + i % 23);
    auto path = dir.write("image.bin", content);
    SharedPtr<Win32::ReadFileMapping> mapping(new Win32::ReadFileMapping(path_text(path)));
    EXPECT_EQ(mapping->get_file_size(), uint8(content.size()));
    const void* head = mapping->open_view(0, 16);
    // Offset 65537 is not a multiple of a page, although the system maps only from page starts, so
    // the pointer must lead to a place inside the mapping. The first letter is 'K', from 65537 %
    // 23 = 10; a view rounded down to 65536 would begin with 'J'.
    const void* middle = mapping->open_view(65537, 100);
    EXPECT_EQ(std::memcmp(head, content.data(), 16), 0);
    EXPECT_EQ(std::memcmp(middle, content.data() + 65537, 100), 0);
    mapping->close_view(head);
    int other = 0;
    // Closing an address that is no view, or a view that was closed already, must do nothing.
    mapping->close_view(&other);
    mapping->close_view(head);
    try {
        // 69999 + 2 is 70001, one byte past the 70000 in the file.
        mapping->open_view(69999, 2);
        FAIL() << "the view runs past the end";
    } catch (const Win32::OsException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("open_view failure", 0), 0u) << e.what();
    }
    mapping = SharedPtr<Win32::ReadFileMapping>();   // the remaining view goes with it
}

TEST(FileMapping, Failures)
{
    TempDir dir;
    // An empty file can be opened but not mapped, since the system refuses a mapping of length
    // zero. The texts are compared whole, including the spelling of the mapping message.
    struct Row {
        std::string path;
        std::string text;
    } rows[] = {
        {dir.str() + "/missing.bin", "file open failed\",\"2\",\"No such file or directory"},
        {dir.write("empty.bin", "").string(), "faile mapping failed\",\"22\",\"Invalid argument"},
        {dir.str(), "file open failed\",\"21\",\"Is a directory"},
    };
    for (const Row& row : rows) {
        try {
            Win32::ReadFileMapping mapping(row.path.c_str());
            ADD_FAILURE() << row.path << " was mapped";
        } catch (const Win32::OsException& e) {
            EXPECT_EQ(std::string(e.what()), row.text) << row.path;
        }
    }
    SharedPtr<Win32::ReadFileMapping> none;
    try {
        // The empty pointer itself throws when it is followed, before any member function runs.
        none->get_file_size();
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "attempt to reference null pointer of type class Tev::Win32::ReadFileMapping");
    }
}

} // namespace

namespace {

TEST(ProgramFolders, LocalAppDataDir)
{
    TempDir dir;
    // The separator follows the form of the folder: backslashes after a Windows path, slashes
    // after a Linux one. An empty variable counts as not set, and both cases use the data folder
    // from XDG_DATA_HOME.
    struct Row {
        const char* what;
        const char* variable;   // null: not set
        std::string expected;
    } rows[] = {
        {"Windows form", "C:\\Users\\me\\AppData\\Local", "C:\\Users\\me\\AppData\\Local\\Quorrel\\Plotwise"},
        {"a trailing backslash is not doubled", "C:\\Users\\me\\AppData\\Local\\",
         "C:\\Users\\me\\AppData\\Local\\Quorrel\\Plotwise"},
        {"a Linux folder", "/home/me/appdata", "/home/me/appdata/Quorrel/Plotwise"},
        {"not set: the user's data folder", nullptr, (dir / "data").string() + "/Quorrel/Plotwise"},
        {"empty: the same", "", (dir / "data").string() + "/Quorrel/Plotwise"},
    };
    Tev::Testing::EnvGuard env;
    // Set before the loop, so that the two rows without a value give a folder known to the test
    // and not the one of the user's account.
    env.set("XDG_DATA_HOME", (dir / "data").string());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.variable)
            env.set("LOCALAPPDATA", row.variable);
        else
            env.unset("LOCALAPPDATA");
        EXPECT_EQ(get_local_app_data_dir("Plotwise").view(), row.expected);
    }
}

TEST(ProgramFolders, CurrentDir)
{
    TempDir dir;
    // The current folder belongs to the whole process, so it is kept here and put back at the end,
    // before later tests use relative paths.
    fs::path before = fs::current_path();
    fs::create_directories(dir / "here");
    fs::current_path(dir / "here");
    // Compared with the system's own answer and not with dir / "here", because the temporary
    // folder may be reached through a link.
    EXPECT_EQ(get_current_dir().view(), fs::current_path().string());
    EXPECT_NE(get_current_dir().view().back(), '/');
    fs::current_path("/");
    EXPECT_EQ(get_current_dir().view(), "/");
    // A folder removed under the process cannot be read whole.
    fs::current_path(dir / "here");
    // Linux allows a process to lose its current folder this way; asking for it then fails, and
    // the helper returns an empty string.
    fs::remove(dir / "here");
    EXPECT_EQ(get_current_dir().length(), 0u);
    fs::current_path(before);
}

} // namespace
