// The kit's rules: setting identifiers by slot and version, the red block in
// the help page, and where help links go.
#include "apps/tunevo/devices/common/core/help_links.h"
#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/common/core/setting_id_table.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace DeploymentKit;

namespace {

std::string kit_str(const StrAsc& text) { return std::string(text.view()); }

const SettingIdRow kit_rows[] = {
    {0, 7, 28}, {1, 7, 0}, {2, 7, no_setting_id}, {0, 8, 30}, {table_end, 0, 0}, {5, 7, 99},
};

} // namespace

TEST(SettingIdTable, FindsTheRowOfSlotAndVersionAndRefusesTheRest)
{
    const SettingIdTable table(kit_rows);
    struct Case {
        uint4 slot;
        uint1 major;
        uint2 id;
    } cases[] = {
        {0, 7, 28}, {1, 7, 0}, {0, 8, 30},
        {2, 7, no_setting_id},   // a row that holds no setting
        {1, 8, no_setting_id},   // a slot the version lacks
        {0, 9, no_setting_id},   // an unknown version
        {5, 7, no_setting_id},   // behind the end row
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.find(c.slot, c.major), c.id) << c.slot << "/" << int(c.major);
        if (c.id == no_setting_id)
            EXPECT_THROW(table.require(c.slot, c.major, "Unsupported setting identifier"), std::invalid_argument);
        else
            EXPECT_EQ(table.require(c.slot, c.major, "x"), c.id);
    }
    try {
        table.require(0, 9, "Unsupported setting identifier");
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unsupported setting identifier");
    }
    EXPECT_TRUE(table.knows_major(8));
    EXPECT_FALSE(table.knows_major(9));
}

TEST(SettingIdTable, TheLoadFailureNamesTheVersionInDecimal)
{
    EXPECT_EQ(kit_str(load_failure_text("reports a major settings version of ", 8, ".\n\nDisabled.")),
              "reports a major settings version of 8.\n\nDisabled.");
    EXPECT_EQ(kit_str(load_failure_text("v", 255, "")), "v255");
}

TEST(DeploymentPanelRules, TheBlockListsEachMessageBetweenRules)
{
    EXPECT_EQ(kit_str(messages_block({})), "");
    EXPECT_EQ(kit_str(messages_block({"First", "<p>Second</p>"})),
              "<font color=\"red\"><hr>\nFirst<br>\n<p>Second</p><br>\n<hr></font><br>\n");
}

TEST(DeploymentPanelRules, TheBlockGoesBehindTheFirstBodyTagOrInFront)
{
    const StrAsc block("[B]");
    struct Case {
        const char* name;
        const char* page;
        const char* expected;
    } cases[] = {
        {"upper case", "<HTML><BODY><p>Help</p></BODY></HTML>", "<HTML><BODY>[B]<p>Help</p></BODY></HTML>"},
        {"with attributes", "<html><body class=x>text", "<html><body class=x>[B]text"},
        {"first of two", "<body>a<body>b", "<body>[B]a<body>b"},
        {"none: in front", "<p>Help</p>", "[B]<p>Help</p>"},
        {"a longer tag name is no body", "<bodyx>a", "[B]<bodyx>a"},
        {"cut short", "<p>x</p><body", "[B]<p>x</p><body"},
        {"empty page", "", "[B]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit_str(insert_messages(c.page, block)), c.expected) << c.name;
    EXPECT_EQ(kit_str(insert_messages("<body>a", "")), "<body>a") << "no block, nothing inserted";
}

TEST(DeploymentPanelRules, FillersAreEscapedAndDescriptionFilesReadOrNamed)
{
    EXPECT_EQ(kit_str(page_message("<b>Name:</b> %1%", "value <x> & \"y\"")),
              "<b>Name:</b> value &lt;x&gt; &amp; \"y\"");
    EXPECT_EQ(kit_str(page_message("No filler", "ignored")), "No filler");

    Tev::Testing::TempDir dir;
    const auto file = dir.write("help.html", "<html><body>Help</body></html>");
    EXPECT_EQ(kit_str(description_file_text(file.string().c_str())), "<html><body>Help</body></html>");
    const std::string missing = dir.str() + "/missing.html";
    EXPECT_EQ(kit_str(description_file_text(missing.c_str())), missing);
    EXPECT_TRUE(description_file_readable(file.string().c_str()));
    EXPECT_FALSE(description_file_readable(missing.c_str()));
}

TEST(DeploymentPanelRules, OnlyDescriptionFilesInsideTheLibraryAreShown)
{
    struct Case {
        const char* file;
        bool allowed;
    } cases[] = {
        {"/lib/en/v2\\hks970/help.html", true},
        {"/lib/en/v2/./help.html", true},
        {"/lib/en/v2\\..\\..\\secret.txt", false},
        {"/lib/en/v2x/help.html", false},
        {"/etc/passwd", false},
        {"/lib/en/v2", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(description_file_allowed(c.file, "/lib/en/v2/"), c.allowed) << c.file;
    EXPECT_FALSE(description_file_allowed("/lib/en/v2/help.html", ""));
}

TEST(DeploymentPanelRules, ASettingsHelpIsItsTextOrItsFileInsideTheLibrary)
{
    Tev::Testing::TempDir dir;
    const auto file = dir.write("help.html", "<html><body>Help</body></html>");
    const StrAsc folder = (dir.str() + "/").c_str();
    const StrAsc name = file.string().c_str();
    EXPECT_EQ(kit_str(description_help("<b>plain</b>", false, folder)), "<b>plain</b>");
    EXPECT_EQ(kit_str(description_help("<b>plain</b>", false, "")), "<b>plain</b>") << "text needs no library";
    EXPECT_EQ(kit_str(description_help(name, true, folder)), "<html><body>Help</body></html>");
    EXPECT_EQ(kit_str(description_help(name, true, "")), "") << "no library, no file";
    EXPECT_EQ(kit_str(description_help("/etc/passwd", true, folder)), "") << "outside the library";
    const StrAsc missing = (dir.str() + "/missing.html").c_str();
    EXPECT_EQ(kit_str(description_help(missing, true, folder)), kit_str(missing)) << "a missing file is named";
}

TEST(HelpLinks, RelativeNamesGoIntoTheModelFolderAndOthersStay)
{
    struct Case {
        const char* url;
        HelpLink action;
        const char* result;
    } cases[] = {
        {"picture.png", HelpLink::redirect, "file:/lib/en/v2/jx250/picture.png"},
        {"sub/page.html#part", HelpLink::redirect, "file:/lib/en/v2/jx250/sub/page.html#part"},
        {"http://example.invalid/x", HelpLink::keep, "http://example.invalid/x"},
        {"mailto:someone@example.invalid", HelpLink::keep, "mailto:someone@example.invalid"},
        {"../x.html", HelpLink::refuse, ""},
        {"a/../../x.html", HelpLink::refuse, ""},
    };
    for (const Case& c : cases) {
        const HelpLinkTarget target = redirect_help_url("/lib/en/v2", "jx250", c.url);
        EXPECT_EQ(target.action, c.action) << c.url;
        EXPECT_EQ(target.url, c.result) << c.url;
    }
    // What the toolkit hands back after a redirect is not redirected again.
    const HelpLinkTarget once = redirect_help_url("/lib/en/v2", "jx250", "picture.png");
    const HelpLinkTarget twice = redirect_help_url("/lib/en/v2", "jx250", once.url);
    EXPECT_EQ(twice.action, HelpLink::keep);
    EXPECT_EQ(twice.url, once.url);
    EXPECT_EQ(redirect_help_url("", "jx250", "picture.png").action, HelpLink::keep) << "no library, nothing to join";
}

TEST(HelpLinks, ALibraryPathWithSpaceAndPercentRoundTrips)
{
    const HelpLinkTarget target = redirect_help_url("/tmp/my lib 100%/en/v2", "hks970", "picture.png");
    ASSERT_EQ(target.action, HelpLink::redirect);
    EXPECT_EQ(target.url, "file:/tmp/my%20lib%20100%25/en/v2/hks970/picture.png");
    EXPECT_EQ(path_of_file_url(target.url), "/tmp/my lib 100%/en/v2/hks970/picture.png");
    EXPECT_EQ(redirect_help_url("/tmp/my lib 100%/en/v2", "hks970", target.url).action, HelpLink::keep);
    EXPECT_EQ(path_of_file_url("http://x"), "");
}
