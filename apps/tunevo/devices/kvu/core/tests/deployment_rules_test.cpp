// The deployment notebook's red block: its exact bytes, where it goes into
// the description's page, and the escaping of what came from outside.
#include "apps/tunevo/devices/kvu/core/deployment_rules.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DevKvu;

namespace {

std::string str(const StrAsc& text) { return std::string(text.view()); }

} // namespace

TEST(KvuDeployment, TheBlockListsEachMessageBetweenRules)
{
    EXPECT_EQ(str(messages_block({})), "");
    EXPECT_EQ(str(messages_block({"First", "<p>Second</p>"})),
              "<font color=\"red\"><hr>\nFirst<br>\n<p>Second</p><br>\n<hr></font><br>\n");
}

TEST(KvuDeployment, TheBlockGoesBehindTheFirstBodyTagOrAtTheStart)
{
    const StrAsc block("<font color=\"red\"><hr>\nX<br>\n<hr></font><br>\n");
    struct Case {
        const char* name;
        const char* page;
        std::string expected;
    } cases[] = {
        {"upper-case tag", "<HTML><BODY><p>Help</p></BODY></HTML>",
         "<HTML><BODY>" + str(block) + "<p>Help</p></BODY></HTML>"},
        {"mixed case, attributes elsewhere", "<html><BoDy>a<body>b", "<html><BoDy>" + str(block) + "a<body>b"},
        {"no tag", "<p>Help</p>", str(block) + "<p>Help</p>"},
        {"a tag cut short", "<p>x</p><bod", str(block) + "<p>x</p><bod"},
        {"empty page", "", str(block)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(insert_messages(c.page, block)), c.expected) << c.name;
}

TEST(KvuDeployment, FillersAreEscapedAndTheProgramsMarkupStays)
{
    // A component's complaint may quote what the user typed.
    EXPECT_EQ(str(page_message("<b>FTP User Name:</b> %1%", "value <x> & \"y\"")),
              "<b>FTP User Name:</b> value &lt;x&gt; &amp; \"y\"");
    EXPECT_EQ(str(page_message("No filler", "ignored")), "No filler");
    EXPECT_EQ(str(plain_message("Address 4094 is <kept>")), "Address 4094 is &lt;kept&gt;");
}

TEST(KvuDeployment, ADescriptionFileIsReadOrNamed)
{
    Tev::Testing::TempDir dir;
    const auto file = dir.write("help.html", "<html><body>Help</body></html>");
    EXPECT_EQ(str(description_file_text(file.string().c_str())), "<html><body>Help</body></html>");
    const std::string missing = dir.str() + "/missing.html";
    EXPECT_EQ(str(description_file_text(missing.c_str())), missing);
    // The window loads only a file that opens; a missing one is named.
    EXPECT_TRUE(description_file_readable(file.string().c_str()));
    EXPECT_FALSE(description_file_readable(missing.c_str()));
}

TEST(KvuDeployment, TheSessionEndsWithTheTextsOfItsOutcome)
{
    EXPECT_EQ(str(cancel_report(true)), "Settings changes were cancelled and the session ended.");
    EXPECT_EQ(str(cancel_report(false)), "");
    EXPECT_EQ(str(failure_report("Communication failed")), "Settings cancel failure: \"Communication failed\"");
}

TEST(KvuDeployment, OnlyDescriptionFilesInsideTheLibraryAreShown)
{
    struct Case {
        const char* file;
        bool allowed;
    } cases[] = {
        {"/lib/en/v2\\kv2700x/address.html", true},   // as the catalogue joins folder and name
        {"/lib/en/v2/kv2700x/address.html", true},
        {"/lib/en/v2/./help.html", true},
        {"/lib/en/v2\\..\\..\\secret.txt", false},
        {"/lib/en/v2/kv2700x/../../v2x/help.html", false},
        {"/lib/en/v2x/help.html", false},              // a neighbour whose name starts the same
        {"/etc/passwd", false},
        {"/lib/en/v2", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(description_file_allowed(c.file, "/lib/en/v2"), c.allowed) << c.file;
        EXPECT_EQ(description_file_allowed(c.file, "/lib/en/v2/"), c.allowed) << c.file << " (folder with a separator)";
    }
    EXPECT_FALSE(description_file_allowed("/lib/en/v2/help.html", "")) << "no library, no file";
}
