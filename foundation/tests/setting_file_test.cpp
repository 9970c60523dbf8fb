/*
 * Checks how a setting file is found, how its owner and modes decide whether it may be used, and
 * how its text is read under a length limit. Reading includes that judgement: a refused file makes
 * read_text throw, while a missing or overlong one makes it return false. The trust tests build a
 * key file with chosen modes, name the user it is judged for and collect the warnings. That user
 * and the warning sink are set outside the test object, so its destructor has to put them back.
 */
#include "foundation/setting_file.h"

#include "foundation/exceptions.h"
#include "platform/files.h"
#include "testsupport/env_guard.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string text_of(const StrBin& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.length()};
}

TEST(SettingFile, ReadTextTrimsAndLimits)
{
    Tev::Testing::TempDir dir;
    // The limit of 10 counts the trimmed text: the second row holds 15 bytes, of which 5 are white
    // space around the digits, and is accepted.
    struct Row {
        const char* what;
        std::string contents;
        bool ok;
        std::string text;
    } rows[] = {
        {"exactly the limit", "0123456789", true, "0123456789"},
        {"white space around", " \t0123456789\r\n\n", true, "0123456789"},
        {"one over the limit", "0123456789A", false, ""},
        {"far over the limit", std::string(500, 'x'), false, ""},
        {"empty", "", true, ""},
        {"inner white space kept", "01234 678", true, "01234 678"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The pointer difference is the row's index, which gives the files the names f0, f1 and so
        // on.
        auto path = dir.write("f" + std::to_string(&row - rows), row.contents);
        StrBin text;
        // Old contents show that a good read replaces the text and that a failed one leaves it
        // empty, not as it was.
        text.append("old", 3);
        EXPECT_EQ(Tev::SettingFile::read_text(path, text, 10), row.ok);
        EXPECT_EQ(text_of(text), row.text);
    }
    StrBin text;
    EXPECT_FALSE(Tev::SettingFile::read_text(dir / "missing", text, 10));
    EXPECT_FALSE(Tev::SettingFile::read_text(dir.path(), text, 10)) << "a folder";
}

TEST(SettingFile, LocateOrder)
{
    Tev::Testing::TempDir dir;
    Tev::Testing::EnvGuard env;
    env.set("TEV_TEST_SETTING_FILE", (dir / "named").string());
    EXPECT_EQ(Tev::SettingFile::locate("TEV_TEST_SETTING_FILE", "x.key"), dir / "named") << "named even when missing";
    // The variable has to go, as it would win over the folders tried from here on.
    env.unset("TEV_TEST_SETTING_FILE");
    env.set("XDG_CONFIG_HOME", (dir / "config").string());
    dir.write("config/tev/x.key", "k");
    EXPECT_EQ(Tev::SettingFile::locate("TEV_TEST_SETTING_FILE", "x.key"), dir / "config" / "tev" / "x.key");
    // A relative folder is passed over, whatever the current directory holds.
    env.set("XDG_CONFIG_HOME", "config");
    // With XDG_CONFIG_HOME passed over, the search goes on to .config under HOME.
    env.set("HOME", (dir / "home").string());
    dir.write("home/.config/tev/x.key", "k");
    EXPECT_EQ(Tev::SettingFile::locate("TEV_TEST_SETTING_FILE", "x.key"),
              dir / "home" / ".config" / "tev" / "x.key");
}

namespace fs = std::filesystem;

// A key file "keys/k" in a folder of its own. Ownership is judged as for a
// user other than root: the real one, or 65534 (owning what the test made)
// when the test runs as root.
struct KeyFolder {
    // The order of these members matters: folder is built from dir, and file from folder.
    Tev::Testing::TempDir dir;
    fs::path folder = dir / "keys";
    fs::path file = folder / "k";
    unsigned user;
    std::vector<std::string> warnings;

    KeyFolder(fs::perms file_mode, fs::perms folder_mode)
    {
        // The line end is trimmed, which leaves 8 bytes, just the limit the trust tests read with.
        dir.write("keys/k", "SECRET12\n");
        user = Tev::Testing::process_user();
        // Root is accepted as an owner in any case, so a test run by root takes on another user
        // and gives that user the files.
        if (user == 0) {
            user = 65534;
            Tev::Testing::give_to(folder, user);
            Tev::Testing::give_to(file, user);
        }
        fs::permissions(file, file_mode);
        fs::permissions(folder, folder_mode);
        Tev::Platform::Testing::set_trust_user(user);
        // The sink keeps a pointer to this object, so the object must stay where it is, and the
        // destructor must remove the sink before warnings is gone.
        Tev::SettingFile::set_warning_sink([this](const StrAsc& text) { warnings.push_back(text.to_string()); });
    }
    ~KeyFolder()
    {
        Tev::SettingFile::set_warning_sink(nullptr);
        Tev::Platform::Testing::set_trust_user(std::nullopt);
    }

    // The refusal's text, or "" when the file is used.
    std::string verdict(const fs::path& path)
    {
        // Only a refusal is turned into text; another kind of exception gets through and fails the
        // test.
        try {
            Tev::SettingFile::check_trust(path);
        } catch (const Tev::MsgExcept& e) {
            return e.what();
        }
        return "";
    }
};

TEST(SettingFileTrust, ModesOfTheFileAndItsFolder)
{
    using P = fs::perms;
    const P rw = P::owner_read | P::owner_write, rwx = P::owner_all;
    // Reading by others earns a warning, writing by the group or by others a refusal. A folder
    // open to all passes only with the sticky bit, under which users cannot remove or rename files
    // that belong to somebody else.
    struct Row {
        const char* what;
        P file, folder;
        const char* refusal;   // part of the refusal, or null when used
        bool warned;
    } rows[] = {
        {"owner only", rw, rwx, nullptr, false},
        {"group may read", rw | P::group_read, rwx, nullptr, false},
        {"others may read", rw | P::others_read, rwx | P::group_exec | P::others_exec, nullptr, true},
        {"group may write", rw | P::group_write, rwx, "other users may change it. Make it writable by its owner only", false},
        {"others may write", rw | P::others_write, rwx, "other users may change it", false},
        {"folder open to the group", rw, rwx | P::group_all, "other users may change its folder", false},
        {"folder open to all", rw, P::all, "other users may change its folder", false},
        {"folder open to all but sticky", rw, P::all | P::sticky_bit, nullptr, false},
        {"folder readable by all", rw, rwx | P::group_read | P::group_exec | P::others_read | P::others_exec,
         nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        KeyFolder keys(row.file, row.folder);
        std::string verdict = keys.verdict(keys.file);
        const std::string name = "\"" + keys.file.string() + "\"";
        StrBin text;
        if (row.refusal == nullptr) {
            EXPECT_EQ(verdict, "");
            EXPECT_TRUE(Tev::SettingFile::read_text(keys.file, text, 8));
        } else {
            EXPECT_NE(verdict.find(row.refusal), std::string::npos) << verdict;
            // The refusal must begin with the quoted path, so that its reader knows which file to
            // mend.
            EXPECT_EQ(verdict.rfind("The file " + name + " is not used: ", 0), 0u) << verdict;
            EXPECT_THROW(Tev::SettingFile::read_text(keys.file, text, 8), Tev::MsgExcept);
            EXPECT_EQ(text.length(), 0u);
        }
        if (row.warned) {
            // Fatal, as the next lines use the first entry. The file has been judged twice by now,
            // by verdict and by read_text, so no exact number is asked for.
            ASSERT_FALSE(keys.warnings.empty());
            EXPECT_NE(keys.warnings[0].find(name), std::string::npos) << keys.warnings[0];
            EXPECT_NE(keys.warnings[0].find("chmod 600"), std::string::npos) << keys.warnings[0];
        } else {
            EXPECT_TRUE(keys.warnings.empty());
        }
    }
}

// A link is judged by the file it leads to and that file's folder.
TEST(SettingFileTrust, LinksAreFollowed)
{
    using P = fs::perms;
    KeyFolder keys(P::owner_read | P::owner_write, P::all);
    Tev::Testing::TempDir safe;
    // The link's own folder is closed to others, so a refusal can come only from the folder of the
    // file it leads to.
    fs::permissions(safe.path(), P::owner_all);
    fs::create_symlink(keys.file, safe / "link");
    EXPECT_NE(keys.verdict(safe / "link").find("other users may change its folder"), std::string::npos);
    // Only the target's folder changes; the same link is then accepted.
    fs::permissions(keys.folder, P::owner_all);
    EXPECT_EQ(keys.verdict(safe / "link"), "");
    EXPECT_THROW(Tev::SettingFile::check_trust(safe / "missing"), Tev::MsgExcept);
}

TEST(SettingFileTrust, Owners)
{
    if (Tev::Testing::process_user() != 0)
        GTEST_SKIP() << "giving files to other users needs root";
    using P = fs::perms;
    // 65534 is the user KeyFolder picks when root runs the test; 65533 is neither that user nor
    // root.
    const unsigned user = 65534, other = 65533, root = 0;
    struct Row {
        unsigned file, folder;
        const char* refusal;
    } rows[] = {
        {user, user, nullptr},
        {root, root, nullptr},
        {root, user, nullptr},
        {user, root, nullptr},
        {other, user, "it belongs to another user. Give it to this user or to root"},
        {user, other, "its folder belongs to another user"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.file) + " in " + std::to_string(row.folder));
        // Readable by all: a key of root's is meant to be, and gives no warning.
        KeyFolder keys(P::owner_read | P::owner_write | P::group_read | P::others_read, P::owner_all);
        // KeyFolder has already given both to its user, so the row's owners are set after it is
        // built.
        Tev::Testing::give_to(keys.file, row.file);
        Tev::Testing::give_to(keys.folder, row.folder);
        std::string verdict = keys.verdict(keys.file);
        if (row.refusal == nullptr) {
            EXPECT_EQ(verdict, "");
        } else {
            EXPECT_NE(verdict.find(row.refusal), std::string::npos) << verdict;
        }
        // A file of the user's in root's folder is used with one warning. Root's own file gives
        // none, and a refused file gives none either.
        EXPECT_EQ(keys.warnings.size(), row.file == user && row.refusal == nullptr ? 1u : 0u);
    }
}

} // namespace
