/*
 * Runs format_changelog on small JSON texts and compares the rendered HTML, or the exception and
 * the number of elements left behind. The expected dates are computed at run time in the user's
 * locale, so the cases do not depend on the machine's language. Most cases share one change log
 * with two builds; the others bring a text of their own.
 */
#include "update/changelog_formatter.h"

#include "foundation/exceptions.h"
#include "foundation/local_strings.h"
#include "foundation/zir_date.h"

#include <gtest/gtest.h>

#include <ctime>
#include <iomanip>
#include <sstream>
#include <string>
#include <typeinfo>

using namespace Tev;
using namespace Tev::SoftwareUpdate;

namespace {

// The caller holds the only pointer. In a call such as format_changelog(page, *parse(text), {})
// the temporary lives until the full expression ends, long enough for the formatter.
SharedPtr<Json::Object> parse(const std::string& text)
{
    SharedPtr<Json::Object> object(new Json::Object);
    std::istringstream in(text);
    object->parse(in);
    return object;
}

// The page's body as text.
std::string render(Html::Tag& root)
{
    std::ostringstream out;
    // Only the children are written, so the "div" used as the parent does not show in the expected
    // texts.
    root.format_children(out);
    return out.str();
}

// The date as the user's locale writes it, by the standard library's own
// formatter.
std::string local_date(int year, int month, int day)
{
    std::tm when{};
    // std::tm counts years from 1900 and months from 0: 18 March 2024 becomes 124, 2 and 18.
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    std::ostringstream out;
    // This has to be the same locale as the formatter's, or the two dates could differ in order or
    // separators.
    out.imbue(get_language_locale(-1));
    out << std::put_time(&when, "%x");
    return out.str();
}

// The data covers several cases at once: severities in mixed letter case, a build number with two
// components, a second build with nothing but a "minor" change, and a "bridge" member that the
// formatter never reads.
const char* const changelog = R"({
  "version": "4.2",
  "bridge": false,
  "builds": [
    {"build": "17", "date": "2024-03-18", "changes": [
      {"severity": "MAJOR", "message": "Faster collection"},
      {"severity": "minor", "message": "Typing fixes"},
      {"severity": "new-feature", "message": "Second port"}
    ]},
    {"build": "16.1", "date": "2024-02-27", "changes": [
      {"severity": "minor", "message": "Clock drift reported"}
    ]}
  ]
})";

} // namespace

TEST(ChangeLogFormatter, HeadingsAndListsInOrder)
{
    Html::Tag page("div", 1);
    format_changelog(page, *parse(changelog), {});
    // Padding starts at the second component, so 4.2 becomes 4.02, build 17 gives 4.02.17 and
    // build 16.1 gives 4.02.16.01. The builds keep the order of the JSON and are not sorted.
    EXPECT_EQ(render(page), "\n<h2>\nVersion 4.02\n</h2>\n"
                            "\n<h3>\nBuild 4.02.17 (" + local_date(2024, 3, 18) + ")\n</h3>\n"
                            "\n<ul>\n<li>(MAJOR) Faster collection</li><li>(minor) Typing fixes</li>"
                            "<li>(new-feature) Second port</li>\n</ul>\n"
                            "\n<h3>\nBuild 4.02.16.01 (" + local_date(2024, 2, 27) + ")\n</h3>\n"
                            "\n<ul>\n<li>(minor) Clock drift reported</li>\n</ul>\n");
}

TEST(ChangeLogFormatter, CategoriesChooseTheChanges)
{
    Html::Tag page("div", 1);
    // The letter case differs from the data on purpose: "major" has to match "MAJOR", and
    // "New-Feature" has to match "new-feature".
    format_changelog(page, *parse(changelog), {"major", "New-Feature"});
    std::string text = render(page);
    // The entry shows the severity as the service wrote it, not as the category spells it.
    EXPECT_NE(text.find("<li>(MAJOR) Faster collection</li><li>(new-feature) Second port</li>\n</ul>"),
              std::string::npos)
        << text;
    // Searching the whole page covers both builds, since each of them has a "minor" change.
    EXPECT_EQ(text.find("minor"), std::string::npos) << text;
    EXPECT_NE(text.find("</h3>\n\n<ul>\n\n</ul>\n"), std::string::npos)
        << "a build with nothing listed keeps its heading and an empty list";
}

TEST(ChangeLogFormatter, NoBuildsGivesTheVersionHeadingOnly)
{
    Html::Document page("");
    // An empty array is valid, unlike a missing "builds", which throws. The 10 stays as it is,
    // being the first component, and the 1 is padded.
    format_changelog(page, *parse(R"({"version": "10.1", "builds": []})"), {});
    EXPECT_EQ(render(*page.get_body()), "\n<h2>\nVersion 10.01\n</h2>\n") << "a document takes it into its body";
}

// The service's texts are escaped; the section's own texts may hold markup.
TEST(ChangeLogFormatter, TextsFromTheServiceAreEscaped)
{
    Html::Tag page("div", 1);
    format_changelog(page,
                     *parse(R"({"version": "1.0", "builds": [{"build": "2", "date": "2024-01-09", "changes": [
                         {"severity": "<i>major</i>", "message": "Faster <b>table</b> & <script>x()</script>"}]}]})"),
                     {});
    std::string text = render(page);
    // Severity and message are both escaped, while the parentheses come from the client's own
    // string.
    EXPECT_NE(text.find("<li>(&lt;i&gt;major&lt;/i&gt;) Faster &lt;b&gt;table&lt;/b&gt; &amp; "
                        "&lt;script&gt;x()&lt;/script&gt;</li>"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("<script>"), std::string::npos);
}

TEST(ChangeLogFormatter, MalformedChangeLogsThrowAndKeepWhatWasAdded)
{
    // The children column shows how far the formatter got. It is 0 when the version is missing, 1
    // when only the version heading was added, and 3 when a change failed after the build's
    // heading and list had been added as well. An unreadable date still gives 1, because it is
    // read before the build's heading is made.
    struct Row {
        const char* changelog;
        const char* failure;
        std::size_t children;
    } rows[] = {
        {R"({"builds": []})", "property not found", 0},
        {R"({"version": "1.0"})", "property not found", 1},
        {R"({"version": "1.0", "builds": [5]})", "bad_cast", 1},
        {R"({"version": "1.0", "builds": {}})", "bad_cast", 1},
        {R"({"version": "1.0", "builds": [{"date": "2024-01-09", "changes": []}]})", "property not found", 1},
        {R"({"version": "1.0", "builds": [{"build": "1", "changes": []}]})", "property not found", 1},
        {R"({"version": "1.0", "builds": [{"build": "1", "date": "2024-01-09"}]})", "property not found", 1},
        {R"({"version": "1.0", "builds": [{"build": "1", "date": "sometime", "changes": []}]})",
         "Unknown date format", 1},
        {R"({"version": "1.0", "builds": [{"build": "1", "date": "2024-01-09", "changes": [{"message": "x"}]}]})",
         "property not found", 3},
        {R"({"version": "1.0", "builds": [{"build": "1", "date": "2024-01-09", "changes": [{"severity": "major"}]}]})",
         "property not found", 3},
        {R"({"version": "1.0", "builds": [{"build": "1", "date": "2024-01-09", "changes": [7]}]})", "bad_cast", 3},
    };
    for (const Row& row : rows) {
        // A fresh page for each row keeps the count free of elements from earlier rows.
        Html::Tag page("div", 1);
        std::string failure;
        try {
            format_changelog(page, *parse(row.changelog), {});
        } catch (const std::bad_cast&) {
            failure = "bad_cast";
        } catch (const std::exception& e) {
            failure = e.what();
        }
        EXPECT_EQ(failure, row.failure) << row.changelog;
        EXPECT_EQ(page.get_children().size(), row.children) << row.changelog;
    }
}
