// The planner's configuration file: defaults and the first start, what a
// damaged file still gives, the recent files, the language check, the
// protected secrets, the working directory from the registry store, and a
// write that fails.
#include "apps/plotwise/core/app_config.h"

#include "foundation/registry_manager.h"
#include "foundation/tests/support/test_secret_key.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "testsupport/env_guard.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using Tev::Testing::read_file;
using Tev::Testing::TempDir;

// Gives each test its own temporary directory for the working files, the registry store and the
// user data. Each AppConfig is local to a test body or an inner block, so it is destroyed, and may
// write its file, while these members still exist.
class PlotwiseConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tev::Platform::Testing::set_registry_folder((dir / "registry").string());
        env.set("XDG_DATA_HOME", (dir / "data").string());
    }
    void TearDown() override { Tev::Platform::Testing::set_registry_folder(""); }

    // The trailing slash matters: WorkingDirectoryFromTheRegistryStore compares work_dir with
    // exactly this text.
    StrAsc work() const { return StrAsc(((dir / "work").string() + "/").c_str()); }
    fs::path file() const { return dir / "work/sys/inifiles/Plotwise.xml"; }
    void put(const std::string& text) const
    {
        // The folders are made here because a test may call put before any AppConfig has created
        // them.
        fs::create_directories(file().parent_path());
        dir.write("work/sys/inifiles/Plotwise.xml", text);
    }

    Tev::Testing::TestSecretKey key;
    TempDir dir;
    Tev::Testing::EnvGuard env;
};

// Values differ from the defaults where a test must tell them apart, such as xpos 11 against 100
// and layer-mask 15 against 7. The damaged cases search for exact pieces of this text, so a change
// here has to be matched there.
const char* const full_file =
    "<Plotwise version=\"2.15\" last-language=\"1031\">"
    "<frame show-all-links=\"1\" show-status-bar=\"0\" layer-mask=\"15\" max-background-megapixels=\"12\">"
    "<xpos>11</xpos><ypos>22</ypos><width>1000</width><height>700</height><maximized>true</maximized>"
    "<internal-layout>layout-text</internal-layout><use-device-images>0</use-device-images>"
    "<show-pan-btns>false</show-pan-btns><show-nav-window>0</show-nav-window></frame>"
    "<palette-config version=\"2.10\">{\"a\":1}</palette-config>"
    "<mru><file name=\"/p/a.plw\"/><other name=\"x\"/><file name=\"/p/b.plw\"/></mru>"
    "<tunevo last-comm-port=\"ttyS0\" x=\"5\" y=\"6\" width=\"510\" height=\"410\" splitter-pos=\"77\" "
    "local-user-name=\"admin\"/></Plotwise>";

TEST_F(PlotwiseConfig, FirstStartUsesDefaultsAndWritesAWholePrivateFile)
{
    {
        AppConfig config(work());
        EXPECT_TRUE(fs::is_directory(dir / "work/sys/inifiles"));
        EXPECT_TRUE(config.no_config_file);
        EXPECT_TRUE(config.changed);
        EXPECT_EQ(config.frame_x, 100);
        EXPECT_EQ(config.frame_y, 100);
        EXPECT_EQ(config.frame_width, 800);
        EXPECT_EQ(config.frame_height, 600);
        EXPECT_FALSE(config.maximized);
        EXPECT_EQ(config.layer_mask, 7u);
        EXPECT_EQ(config.max_background_megapixels, 100u);
        EXPECT_TRUE(config.show_status_bar);
        EXPECT_EQ(config.tunevo_width, 500);
        EXPECT_EQ(config.tunevo_x, -1);
    }
    // No test line calls save: the destructor wrote the file at the end of the block, because
    // changed was set.
    std::string text = read_file(file());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("<?xml", 0), 0u) << text;
    for (const char* piece : {"<Plotwise last-language=\"0\" version=\"2.15\"", "show-status-bar=\"1\"",
                              "layer-mask=\"7\"", "max-background-megapixels=\"100\"", "<xpos>100</xpos>", "<maximized>false</maximized>",
                              "<palette-config version=\"2.15\"", "<mru", "<tunevo", "height=\"400\""})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    // Equality, not a bit test: the mode must be exactly 0600, and any right for group or others
    // fails.
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // Loading what the first object wrote must leave changed clear, otherwise each start would
    // rewrite the file.
    AppConfig again(work());
    EXPECT_FALSE(again.no_config_file);
    EXPECT_FALSE(again.changed);
    EXPECT_STREQ(again.get_load_error().c_str(), "");
}

TEST_F(PlotwiseConfig, AFullFileReadsBackEveryValue)
{
    put(full_file);
    AppConfig config(work());
    EXPECT_STREQ(config.get_load_error().c_str(), "");
    EXPECT_FALSE(config.changed);
    EXPECT_EQ(config.frame_x, 11);
    EXPECT_EQ(config.frame_height, 700);
    EXPECT_TRUE(config.maximized);
    EXPECT_STREQ(config.internal_layout.c_str(), "layout-text");
    EXPECT_EQ(config.use_device_images, 0);
    EXPECT_FALSE(config.show_pan_btns);
    EXPECT_FALSE(config.show_nav_window);
    EXPECT_EQ(config.layer_mask, 15u);
    EXPECT_EQ(config.max_background_megapixels, 12u);
    EXPECT_FALSE(config.show_status_bar);
    EXPECT_TRUE(config.show_all_links);
    // The mru element has three children, but the one named "other" is not a recent file.
    ASSERT_EQ(config.recent_files.size(), 2u);
    EXPECT_STREQ(config.recent_files[0].c_str(), "/p/a.plw");
    EXPECT_STREQ(config.recent_files[1].c_str(), "/p/b.plw");
    EXPECT_STREQ(config.last_comm_port.c_str(), "ttyS0");
    EXPECT_EQ(config.tunevo_splitter_pos, 77);
    EXPECT_EQ(config.local_user_name, StrUni(u"admin"));
    EXPECT_EQ(config.last_language, 1031u);
    EXPECT_STREQ(config.palette_config.c_str(), "{\"a\":1}");
    // The palette keeps its own version, 2.10, apart from the root's 2.15.
    EXPECT_STREQ(config.palette_config_version.c_str(), "2.10");
}

// A damaged file: what was read before the fault stays, the rest keeps its
// defaults, the file is rewritten at exit and the unread one kept beside it.
TEST_F(PlotwiseConfig, DamagedFilesKeepWhatWasReadBeforeTheFault)
{
    // Replaces the first match in a copy of the text. The piece must occur: otherwise find gives
    // npos and replace throws std::out_of_range.
    auto with = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const AppConfig&)> check;
    };
    // The first case renames both root tags, so the text stays well-formed and only the root's
    // name is wrong. The 180 characters of "cut short" end right after "<width>1000", so xpos is
    // complete in the text, yet frame_x stays 100: text that breaks off gives no values at all.
    // The last case has 8 << 20, or 8388608, blanks before an unclosed frame.
    const Case cases[] = {
        {"other root", with(with(full_file, "<Plotwise ", "<Other "), "</Plotwise>", "</Other>"),
         [](const AppConfig& c) { EXPECT_EQ(c.frame_x, 100); }},
        {"not XML", "this is not xml", [](const AppConfig& c) { EXPECT_EQ(c.frame_width, 800); }},
        {"cut short", std::string(full_file).substr(0, 180),
         [](const AppConfig& c) { EXPECT_EQ(c.frame_x, 100); }},
        {"no mru", with(full_file, "<mru><file name=\"/p/a.plw\"/><other name=\"x\"/><file name=\"/p/b.plw\"/></mru>", ""),
         [](const AppConfig& c) {
             EXPECT_EQ(c.frame_x, 11);   // frame kept
             EXPECT_EQ(c.layer_mask, 15u);
             // Loading follows its own order, not the file's: show-all-links stands in the frame
             // tag and the palette before mru, yet both are lost when mru is missing, while
             // layer-mask from the same frame tag is kept.
             EXPECT_FALSE(c.show_all_links);   // later values lost
             EXPECT_EQ(c.last_language, 0u);
             EXPECT_STREQ(c.palette_config.c_str(), "");
             EXPECT_STREQ(c.last_comm_port.c_str(), "");
         }},
        {"tunevo without height", with(full_file, " height=\"410\"", ""),
         [](const AppConfig& c) {
             EXPECT_STREQ(c.last_comm_port.c_str(), "ttyS0");
             EXPECT_EQ(c.tunevo_x, 5);
             EXPECT_EQ(c.tunevo_width, 510);
             // The fault is at height, so the attributes read before it stay and splitter-pos,
             // read after it, does not. The language is lost too, which puts it after tunevo in
             // the load.
             EXPECT_EQ(c.tunevo_height, 400);
             EXPECT_EQ(c.tunevo_splitter_pos, -1);
             EXPECT_EQ(c.last_language, 0u);
         }},
        {"maximized yes", with(full_file, "<maximized>true</maximized>", "<maximized>yes</maximized>"),
         [](const AppConfig& c) {
             EXPECT_EQ(c.frame_height, 700);
             EXPECT_FALSE(c.maximized);
             // The layout text is read after maximized, so the refused flag costs it as well.
             EXPECT_STREQ(c.internal_layout.c_str(), "");
         }},
        {"huge", std::string("<Plotwise>") + std::string(8 << 20, ' ') + "<frame>",
         [](const AppConfig& c) { EXPECT_EQ(c.frame_x, 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.text);
        {
            AppConfig config(work());
            // The flag is set although a file exists: one that cannot be read in full counts like
            // a missing one.
            EXPECT_TRUE(config.no_config_file);
            EXPECT_TRUE(config.changed);
            EXPECT_STRNE(config.get_load_error().c_str(), "");
            c.check(config);
        }
        // The block's end has saved the new file by now. Each pass must replace the .bad copy of
        // the pass before, since it is compared with this case's text.
        EXPECT_EQ(read_file(dir / "work/sys/inifiles/Plotwise.xml.bad"), c.text);
        AppConfig rewritten(work());
        EXPECT_STREQ(rewritten.get_load_error().c_str(), "");
    }
    // The flag forms that read.
    for (const char* flag : {"true", "false", "1", "0", "TRUE"}) {
        put(with(full_file, "<maximized>true</maximized>", std::string("<maximized>") + flag + "</maximized>"));
        AppConfig config(work());
        EXPECT_STREQ(config.get_load_error().c_str(), "") << flag;
        // The first character gives the expected value: "true", "TRUE" and "1" mean true, "false"
        // and "0" mean false. The error check before it is needed because a refused flag would
        // also leave maximized false.
        EXPECT_EQ(config.maximized, flag[0] == 't' || flag[0] == 'T' || flag[0] == '1') << flag;
    }
}

TEST_F(PlotwiseConfig, RecentFiles)
{
    TempDir plans;
    std::vector<StrAsc> history;
    for (int i = 0; i < 10; ++i)
        history.push_back(StrAsc(plans.write("plan" + std::to_string(i) + ".plw", "x").string().c_str()));
    // The list now has 11 entries: plan0, plan1, the empty one, then plan2 to plan9 at indexes 3
    // to 10.
    history.insert(history.begin() + 2, StrAsc());
    {
        AppConfig config(work());
        config.store_file_history(history);
        // At most nine are kept. Without the empty entry that is plan0 to plan8, so the last one
        // stored is history[9] and plan9 falls off.
        ASSERT_EQ(config.recent_files.size(), 9u);
        EXPECT_EQ(config.recent_files[0], history[0]);
        EXPECT_EQ(config.recent_files[2], history[3]);   // the empty entry is skipped
        EXPECT_EQ(config.recent_files[8], history[9]);
    }
    fs::remove(history[1].c_str());
    {
        AppConfig config(work());
        ASSERT_EQ(config.recent_files.size(), 9u);
        // Only the returned list leaves out the deleted plan1, giving 8 of 9; recent_files itself
        // is not shortened.
        auto existing = config.load_file_history();
        ASSERT_EQ(existing.size(), 8u);
        EXPECT_EQ(existing[0], history[0]);
        EXPECT_EQ(existing[1], history[3]);
        // Forces a save at the block's end, so the next load shows that the deleted path was
        // written back.
        config.changed = true;   // the deleted file is kept until the list is stored
    }
    AppConfig config(work());
    EXPECT_EQ(config.recent_files[1], history[1]);
}

TEST_F(PlotwiseConfig, LanguageChangeIsReportedOnce)
{
    {
        AppConfig config(work());
        // The result says whether the language differs from the stored one, so repeating the same
        // number gives false.
        EXPECT_TRUE(config.set_last_language(1033));
        EXPECT_FALSE(config.set_last_language(1033));
    }
    // A new object shows that 1033 reached the file: the same language is no change even after a
    // restart, while 1031 is.
    AppConfig config(work());
    EXPECT_FALSE(config.set_last_language(1033));
    EXPECT_TRUE(config.set_last_language(1031));
}

TEST_F(PlotwiseConfig, SecretsAreStoredProtected)
{
    {
        AppConfig config(work());
        config.local_password = StrUni(u"pa\u00dfword");
        config.pelgram_encryption_key = "KEY-123";
    }
    std::string text = read_file(file());
    // In UTF-8, U+00DF is the two bytes c3 9f, so this looks for the start of the password as
    // plain text.
    EXPECT_EQ(text.find("pa\xc3\x9f"), std::string::npos);
    EXPECT_EQ(text.find("KEY-123"), std::string::npos);
    {
        AppConfig config(work());
        // Reading both values back shows that they were stored in a recoverable form and not just
        // left out of the file.
        EXPECT_EQ(config.local_password, StrUni(u"pa\u00dfword"));
        EXPECT_STREQ(config.pelgram_encryption_key.c_str(), "KEY-123");
    }
    // Digits that make no whole bytes are no protected text.
    put(std::string(full_file).replace(std::string(full_file).find("local-user-name"), 0,
                                       "local-password=\"abc\" pelgram-encryption-key=\"zz\" "));
    AppConfig config(work());
    EXPECT_STREQ(config.get_load_error().c_str(), "");
    // "abc" is one and a half bytes and "zz" holds no hex digits. Both secrets become empty
    // without a load error, unlike the faults in the damaged files, so the other values are not
    // lost.
    EXPECT_EQ(config.local_password, StrUni());
    EXPECT_STREQ(config.pelgram_encryption_key.c_str(), "");
}

TEST_F(PlotwiseConfig, WorkingDirectoryFromTheRegistryStore)
{
    {
        // The store is still empty here, so the directory falls back to one below the
        // XDG_DATA_HOME that SetUp placed in dir.
        AppConfig config;
        EXPECT_NE(std::string(config.work_dir.c_str()).find("Quorrel"), std::string::npos) << config.work_dir.c_str();
        EXPECT_TRUE(fs::is_directory(dir / "data/Quorrel/Plotwise/sys/inifiles"));
    }
    Tev::Win32::RegistryManager registry("Plotwise", "2.15");
    // Goes into the store that SetUp pointed at the temporary folder; the next default-constructed
    // AppConfig must take its directory from this value.
    registry.write_string(work(), "WorkDir", Tev::HKEY_LOCAL_MACHINE);
    AppConfig config;
    EXPECT_STREQ(config.work_dir.c_str(), work().c_str());
    EXPECT_TRUE(fs::is_directory(dir / "work/sys/inifiles"));
}

TEST_F(PlotwiseConfig, AWriteThatFailsLeavesTheOldFileWhole)
{
    put(full_file);
    {
        AppConfig config(work());
        config.frame_x = 500;
        config.changed = true;
        // Arms a failure for one replace only: the save below meets it, and the destructor's later
        // save does not.
        Tev::Platform::Testing::fail_next_replace_after(10);
        EXPECT_FALSE(config.save());
        // The flag has to survive the failed save, because it is what makes the destructor try
        // again; if it were cleared, the 500 would be lost.
        EXPECT_TRUE(config.changed);
        EXPECT_EQ(read_file(file()), full_file);
    }
    // The destructor's save went through.
    AppConfig config(work());
    EXPECT_EQ(config.frame_x, 500);
}

} // namespace
