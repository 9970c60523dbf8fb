#include "platform/user_folders.h"

#include "testsupport/env_guard.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

using namespace Tev::Platform;
namespace fs = std::filesystem;

TEST(UserFolders, OnlyAbsoluteVariablesCount)
{
    Tev::Testing::EnvGuard env;
    env.unset("HOME");
    const std::string home = home_folder();   // from the password database
    ASSERT_EQ(home.front(), '/');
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
    EXPECT_EQ(user_runtime_folder(), dir.str());

    // Open to others, or not there: the private folder in /tmp instead.
    fs::create_directory(dir / "open");
    fs::permissions(dir / "open", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    std::string fallback = "/tmp/tev-" + std::to_string(::getuid());
    for (std::string runtime : {(dir / "open").string(), (dir / "missing").string(), std::string("relative")}) {
        env.set("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(user_runtime_folder(), fallback) << runtime;
    }
    env.unset("XDG_RUNTIME_DIR");
    EXPECT_EQ(user_runtime_folder(), fallback);
    auto status = fs::symlink_status(fallback);
    EXPECT_TRUE(fs::is_directory(status));
    EXPECT_EQ(status.permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}
