/*
 * Checks three text functions with tables of input and expected result: joining a description's
 * folder and file, classifying a link on its page, and building a library path. The two joins
 * differ: description_location keeps separators that are already there, even doubled ones, while
 * library_file reduces them to single forward slashes.
 */
#include "apps/tunevo/devices/core/description_page_rules.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tev;
using namespace Tev::Tunevo;

TEST(DescriptionPage, TheFolderAndFileAreJoinedWithOneSeparatorUnlessOneIsThere)
{
    struct Row {
        const char* folder;
        const char* file;
        const char* location;
    };
    // The added separator follows the folder's style, a backslash for c:\lib\kv9 and a slash for
    // /lib/en/v2/kv9. An empty folder adds none, so memory:page.html comes through unchanged.
    const Row rows[] = {
        {"/lib/en/v2/kv9", "connect.html", "/lib/en/v2/kv9/connect.html"},
        {"/lib/en/v2/kv9/", "connect.html", "/lib/en/v2/kv9/connect.html"},
        {"/lib/en/v2/kv9/", "/connect.html", "/lib/en/v2/kv9//connect.html"},
        {"c:\\lib\\kv9", "connect.html", "c:\\lib\\kv9\\connect.html"},
        {"c:\\lib\\kv9\\", "\\connect.html", "c:\\lib\\kv9\\\\connect.html"},
        {"", "memory:page.html", "memory:page.html"},
        {"", "", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(std::string(row.location), description_location(row.folder, row.file).c_str())
            << row.folder << " + " << row.file;
}

TEST(DescriptionPage, OnlyAHostlessInstallCommandIsThePagesOwn)
{
    // The command is found behind another parameter too, but the same query under a host is passed
    // on. In the last row the command follows a #, and the link is ignored, not passed on.
    const std::pair<const char*, DescriptionLink> rows[] = {
        {"?cmd=install-usb-driver", DescriptionLink::install_usb_driver},
        {"?other=1&cmd=install-usb-driver", DescriptionLink::install_usb_driver},
        {"https://example.com/?cmd=install-usb-driver", DescriptionLink::pass_on},
        {"?cmd=format-disk", DescriptionLink::pass_on},
        {"/manual.html", DescriptionLink::pass_on},
        {"https://example.com/manual", DescriptionLink::pass_on},
        {"/a#top?cmd=install-usb-driver", DescriptionLink::ignore},
    };
    for (const auto& [address, expected] : rows)
        EXPECT_EQ(int(expected), int(classify_description_link(address))) << address;
}

TEST(DescriptionPage, ALibraryFileJoinsWithOneSlashAndNoBackslash)
{
    // Separators on both sides of the join collapse: /lib/en/v2// and //ym430/icon.png meet in one
    // slash. An empty folder yields a relative path without a leading slash.
    const struct {
        const char* folder;
        const char* relative;
        const char* path;
    } rows[] = {
        {"/lib/en/v2", "\\kv36x\\os-instructions.html", "/lib/en/v2/kv36x/os-instructions.html"},
        {"/lib/en/v2/", "kv36x\\connect.html", "/lib/en/v2/kv36x/connect.html"},
        {"/lib/en/v2//", "//ym430/icon.png", "/lib/en/v2/ym430/icon.png"},
        {"c:\\lib\\v2", "ym430/connect.html", "c:/lib/v2/ym430/connect.html"},
        {"/", "\\kv36xpg\\icon.png", "/kv36xpg/icon.png"},
        {"", "kv36x\\connect.html", "kv36x/connect.html"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(std::string(row.path), library_file(row.folder, row.relative).c_str())
            << row.folder << " + " << row.relative;
}
