/*
 * Link addresses are sorted into those for the browser, files inside the page's folder and
 * refusals, and each row checks both the action and the target that comes with it.
 */
#include "gui/core/html_links.h"

#include <gtest/gtest.h>

using Tev::Gui::html_link_target;
using Tev::Gui::LinkAction;

TEST(HtmlLinks, WebAddressesFilesInsideThePageFolderAndNothingElse)
{
    struct Case {
        const char* address;
        const char* folder;
        LinkAction action;
        const char* target;
    };
    // A path is judged after it is resolved: ./docs/../manual.pdf stays inside /lib/v2 and loses
    // its #page=2, while docs/../../secret climbs out and is refused. Backslashes become slashes,
    // and a slash at the folder's end is not doubled. The scheme of a web address may be in
    // capitals, and the address is passed on as written.
    const Case cases[] = {
        {"http://example.org/a?b=1", "/lib/v2", LinkAction::browser, "http://example.org/a?b=1"},
        {"HTTPS://example.org", "", LinkAction::browser, "HTTPS://example.org"},
        // "http" elsewhere in the address is no web address.
        {"file:///etc/passwd?http", "/lib/v2", LinkAction::refuse, ""},
        {"httpd.conf", "/lib/v2", LinkAction::file, "/lib/v2/httpd.conf"},
        {"javascript:alert(1)", "/lib/v2", LinkAction::refuse, ""},
        {"mailto:someone@example.org", "/lib/v2", LinkAction::refuse, ""},
        {"c:\\windows\\cmd.exe", "/lib/v2", LinkAction::refuse, ""},
        {"manual.pdf", "/lib/v2", LinkAction::file, "/lib/v2/manual.pdf"},
        {"docs\\manual.pdf", "/lib/v2/", LinkAction::file, "/lib/v2/docs/manual.pdf"},
        {"./docs/../manual.pdf#page=2", "/lib/v2", LinkAction::file, "/lib/v2/manual.pdf"},
        {"../v1/manual.pdf", "/lib/v2", LinkAction::refuse, ""},
        {"docs/../../secret", "/lib/v2", LinkAction::refuse, ""},
        {"/etc/passwd", "/lib/v2", LinkAction::refuse, ""},
        {"manual.pdf", "", LinkAction::refuse, ""},   // a page from no folder
        {".", "/lib/v2", LinkAction::refuse, ""},
        {"", "/lib/v2", LinkAction::refuse, ""},
    };
    for (const auto& c : cases) {
        auto target = html_link_target(c.address, c.folder);
        EXPECT_EQ(target.action, c.action) << c.address;
        // A refused link must also leave the target empty, so that no path goes along with the
        // refusal.
        EXPECT_EQ(target.target, c.target) << c.address;
    }
}
