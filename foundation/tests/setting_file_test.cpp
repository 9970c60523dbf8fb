#include "foundation/setting_file.h"

#include "testsupport/env_guard.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text_of(const StrBin& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.length()};
}

TEST(SettingFile, ReadTextTrimsAndLimits)
{
    Tev::Testing::TempDir dir;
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
        auto path = dir.write("f" + std::to_string(&row - rows), row.contents);
        StrBin text;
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
    env.unset("TEV_TEST_SETTING_FILE");
    env.set("XDG_CONFIG_HOME", (dir / "config").string());
    dir.write("config/tev/x.key", "k");
    EXPECT_EQ(Tev::SettingFile::locate("TEV_TEST_SETTING_FILE", "x.key"), dir / "config" / "tev" / "x.key");
}

} // namespace
