/*
 * Checks how the per-user folders are chosen from the environment, the password database and the
 * file system. The first test is a table of variable values and expected paths. The runtime folder
 * tests build real folders with chosen owners and modes, because the choice depends on what lstat
 * reports. EnvGuard and TempDir supply the surroundings, and the last test moves the shared
 * temporary folder into its own directory so that it can put hostile entries there.
 */
#include "platform/user_folders.h"

#include "testsupport/env_guard.h"
#include "testsupport/file_owner.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include <unistd.h>

using namespace Tev::Platform;
namespace fs = std::filesystem;

TEST(UserFolders, OnlyAbsoluteVariablesCount)
{
    Tev::Testing::EnvGuard env;
    env.unset("HOME");
    // Taken while HOME is unset, this is the expected answer for the rows below whose HOME is
    // missing, empty or relative.
    const std::string home = home_folder();   // from the password database
    ASSERT_EQ(home.front(), '/');
    // Marks a variable to remove, as distinct from "", which sets it to an empty value. Both must
    // lead to the default.
    const std::string nothing = "(unset)";
    struct Row {
        std::string home, config, data;   // variables; "(unset)" removes one
        std::string want_home, want_config, want_data;
    } rows[] = {
        {"/h", nothing, nothing, "/h", "/h/.config", "/h/.local/share"},
        {"/h", "/c", "/d", "/h", "/c", "/d"},
        {"/h", "c", "d", "/h", "/h/.config", "/h/.local/share"},
        {"/h", "", "", "/h", "/h/.config", "/h/.local/share"},
        {"/", nothing, nothing, "/", "/.config", "/.local/share"},
        {"h", nothing, nothing, home, home + "/.config", home + "/.local/share"},
        {"", "/c", nothing, home, "/c", home + "/.local/share"},
        {nothing, nothing, "/d", home, home + "/.config", "/d"},
    };
    // In the row with HOME "h", the value is relative and is passed over, so the folders come from
    // the password database. In the row with "/", the config folder must be "/.config" without a
    // doubled slash.
    for (const Row& row : rows) {
        for (auto [name, value] : {std::pair{"HOME", row.home}, {"XDG_CONFIG_HOME", row.config},
                                   {"XDG_DATA_HOME", row.data}}) {
            if (value == nothing)
                env.unset(name);
            else
                env.set(name, value);
        }
        std::string context = "HOME=" + row.home + " config=" + row.config + " data=" + row.data;
        EXPECT_EQ(home_folder(), row.want_home) << context;
        EXPECT_EQ(user_config_folder(), row.want_config) << context;
        EXPECT_EQ(user_data_folder(), row.want_data) << context;
    }
}

TEST(UserRuntimeFolder, TakesOnlyAPrivateFolderOfTheUser)
{
    Tev::Testing::TempDir dir;
    Tev::Testing::EnvGuard env;
    env.set("XDG_RUNTIME_DIR", dir.str());
    // Holds only if the temporary directory belongs to the user and gives group and others no
    // rights; otherwise the fallback would be returned.
    EXPECT_EQ(user_runtime_folder(), dir.str());

    // Open to others, or not there: the private folder in /tmp instead.
    fs::create_directory(dir / "open");
    // This is mode 0750. The group bits alone (0750 & 077 = 050) are enough for the folder to be
    // refused.
    fs::permissions(dir / "open", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    std::string fallback = "/tmp/tev-" + std::to_string(::getuid());
    // "open" fails the mode check and "missing" fails lstat, while "relative" is dropped before
    // the file system is asked.
    for (std::string runtime : {(dir / "open").string(), (dir / "missing").string(), std::string("relative")}) {
        env.set("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(user_runtime_folder(), fallback) << runtime;
    }
    env.unset("XDG_RUNTIME_DIR");
    EXPECT_EQ(user_runtime_folder(), fallback);
    // symlink_status does not follow links, so a link to a folder would fail the next check.
    auto status = fs::symlink_status(fallback);
    EXPECT_TRUE(fs::is_directory(status));
    EXPECT_EQ(status.permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

// The folder in /tmp is anyone's to make first: unless it is the user's own
// and closed to others, a folder under the home serves, and why is told.
TEST(UserRuntimeFolder, AFolderInTmpThatIsNotTheUsersOwnIsPassedOver)
{
    Tev::Testing::TempDir dir;
    Tev::Testing::EnvGuard env;
    // A usable XDG_RUNTIME_DIR would be returned first, and the folder in the temporary directory
    // would not be tried.
    env.unset("XDG_RUNTIME_DIR");
    env.set("HOME", (dir / "home").string());
    // The home itself must exist, because the code under test makes only .cache and tev-runtime,
    // one level at a time.
    fs::create_directory(dir / "home");
    const std::string uid = std::to_string(::getuid());
    const std::string shared = (dir / "tmp").string(), in_tmp = shared + "/tev-" + uid;
    const std::string own = (dir / "home" / ".cache" / "tev-runtime").string();
    struct ShareCase {
        const char* name;
        std::function<bool()> make;   // false: cannot be made here (not root)
        // The folder expected back, and the start of the expected explanation; an empty one means
        // that nothing may be said.
        std::string want, said;
    };
    const ShareCase cases[] = {
        {"missing: made", [] { return true; }, in_tmp, ""},
        {"the user's own and private",
         [&] {
             fs::create_directory(in_tmp);
             // Set explicitly, since the mode that create_directory gives depends on the umask.
             fs::permissions(in_tmp, fs::perms::owner_all);
             return true;
         },
         in_tmp, ""},
        {"writable by others",
         [&] {
             fs::create_directory(in_tmp);
             fs::permissions(in_tmp, fs::perms::all);
             return true;
         },
         own,
         in_tmp + " is a folder of owner " + uid + " with mode 0777, not a private folder of user " + uid + ": " +
             own + " is used instead"},
        {"another user's",
         [&] {
             fs::create_directory(in_tmp);
             fs::permissions(in_tmp, fs::perms::owner_all);
             return Tev::Testing::give_to_another_user(in_tmp);
         },
         own, in_tmp + " is a folder of owner " + std::to_string(Tev::Testing::another_user_id()) + " with mode 0700"},
        {"a link to a private folder",
         [&] {
             fs::create_directory(dir / "elsewhere");
             fs::permissions(dir / "elsewhere", fs::perms::owner_all);
             // The target would pass every check. The link is refused because lstat looks at the
             // link itself, which is no folder.
             fs::create_directory_symlink(dir / "elsewhere", in_tmp);
             return true;
         },
         own, in_tmp + " is no folder of owner " + uid},
        {"a file",
         [&] {
             dir.write("tmp/tev-" + uid, "x");
             return true;
         },
         own, in_tmp + " is no folder"},
    };
    // From here the code under test looks for tev-<uid> in this directory instead of /tmp, until
    // the override is cleared at the end.
    Testing::set_shared_temp_folder(shared);
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both places are emptied so that a folder left by one case cannot satisfy the next.
        // remove_all deletes a link without touching its target.
        fs::remove_all(dir / "tmp");
        fs::remove_all(dir / "home" / ".cache");
        fs::create_directory(dir / "tmp");
        if (!c.make()) {
            std::cout << "skipped, needs root: " << c.name << "\n";
            continue;
        }
        // Filled beforehand to show that the function clears the text even when it has nothing to
        // report.
        std::string said = "(not cleared)";
        EXPECT_EQ(user_runtime_folder(&said), c.want);
        // Only the start is compared, as some cases give just the first part of the message. With
        // nothing expected this compares "" with "" and passes whatever was said, so the next
        // check covers that case.
        EXPECT_EQ(said.substr(0, c.said.size()), c.said);
        EXPECT_EQ(said.empty(), c.said.empty()) << said;
        auto status = fs::symlink_status(c.want);
        EXPECT_TRUE(fs::is_directory(status));
        EXPECT_EQ(status.permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    }

    // Neither the folder in /tmp nor the one under the home: none, and why.
    fs::create_directory(dir / "home" / ".cache");
    // The file from the last case still blocks the temporary folder. That case may also have left
    // this folder behind, which create_directory accepts; the open mode set next is what makes it
    // unusable.
    fs::create_directory(own);
    fs::permissions(own, fs::perms::all);
    std::string said;
    EXPECT_EQ(user_runtime_folder(&said), "");
    // The text joins both reasons with "; ", the temporary folder's first and the home folder's
    // second.
    EXPECT_NE(said.find("; " + own + " is a folder of owner " + uid + " with mode 0777"), std::string::npos) << said;
    Testing::set_shared_temp_folder(std::nullopt);
}
