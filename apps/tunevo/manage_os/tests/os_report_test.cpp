// The report and the update summary, whole: each case's page is compared
// with the HTML it must be, so a missing element, a raw device text or a
// wrong impact word shows as a difference.
#include "apps/tunevo/manage_os/os_report.h"
#include "apps/tunevo/manage_os/tests/support.h"
#include "foundation/local_strings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <locale>
#include <sstream>
#include <string>

using namespace DevKvu::ManageOsHelpers;
using ManageOsTest::offer;
using ManageOsTest::version_list;

namespace {

// The offers are the elements of the version list, joined by commas and without the brackets,
// which are added here. An empty string therefore gives "[]", a system for which the service has
// nothing.
Tev::SharedPtr<OsState> report_state(const char* name, const char* running, const std::string& offers, bool beta = false,
                              const char* note = "")
{
    OsRecord made;
    made.name = name;
    made.version = running;
    made.beta = beta;
    made.note = note;
    return Tev::SharedPtr<OsState>(new OsState(made, version_list("[" + offers + "]")));
}

// A change log as the service writes it, with one build and its changes.
std::string change_log(const std::string& version, const std::string& members, const std::string& changes)
{
    // The members and changes go in as raw JSON. The comma after the members is written only when
    // there are some, because a doubled comma would not parse: with empty members and changes the
    // text is {"version": "3.1", "builds": [...]} and its one build has an empty change list.
    return "{\"version\": \"" + version + "\", " + members + (members.empty() ? "" : ", ") +
           "\"builds\": [{\"build\": \"1\", \"date\": \"2026-03-01T00:00:00\", \"changes\": [" + changes + "]}]}";
}

// The markup in the first message shows whether messages are escaped, and the pair of severities
// gives the show-all switch something to tell apart.
const char* const two_changes =
    R"({"severity": "major", "message": "Faster <b>PakBus</b>"}, {"severity": "minor", "message": "Typo fixed"})";

// Dates in the pages follow the user's locale, so each test runs under the classic one, where
// 2026-03-01 reads 03/01/26 on whatever machine runs it. TearDown takes the override away again
// even when an assertion failed, so that it does not reach tests outside this fixture.
class Pages : public ::testing::Test {
protected:
    void SetUp() override { Tev::Testing::set_user_locale(std::locale::classic()); }
    void TearDown() override { Tev::Testing::set_user_locale(std::nullopt); }
};

// Goes through the whole path from states to HTML text. The optional out-parameter receives the
// report's own statement that it shows a change log.
std::string report_of(const OsStates& states, bool show_all, bool* marked = nullptr)
{
    Report report = build_report(states, show_all);
    if (marked)
        *marked = report.shows_change_log;
    return html_text(*report.document).to_string();
}

// Reads in binary mode so that line endings reach the comparison as they are stored. A file that
// cannot be opened gives an empty string, so a wrong name or directory shows up as a difference
// against the full page and not as a read error.
std::string golden(const char* name)
{
    std::ifstream in(std::string(TEV_TEST_DIR) + "/golden/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A page's text on one line: the writer's line breaks carry no meaning.
std::string joined(const std::string& html)
{
    std::string out;
    for (char c : html) {
        // Only the line feed is dropped. Spaces and carriage returns stay, so a stray one still
        // makes a comparison fail.
        if (c != '\n')
            out.push_back(c);
    }
    return out;
}

// Renders one system into a bare div, without the page around it. The pointer is written
// unconditionally, so unlike the one of report_of it must not be null.
std::string state_part(const OsState& state, bool show_all, bool* seen)
{
    Tev::Html::Tag div("div");
    *seen = format_os_state(state, div, show_all);
    return joined(html_text(div).to_string());
}

} // namespace

// The golden files are compared without joined(), so the writer's line breaks count here: a change
// in how the HTML is laid out fails this test even if the page would look the same.
TEST_F(Pages, ReportAndSummariesReadAsTheyShould)
{
    // A note, a beta system with nothing newer, a name with markup in it,
    // and a system with two newer versions whose impacts differ.
    OsStates states = {
        report_state("KV6XX-WIFI", "0", "", false,
                     "The datalogger requires +12V DC power in order to read the Wi-Fi version."),
        report_state("KV9<&>", "3.2", "", true),
        report_state("KV9", "3.0",
                     offer("3.1", "", "2026-03-01",
                           change_log("3.1", R"("impact": "moderate", "warnings": ["Back up <first>"])", two_changes)) +
                         "," +
                         offer("3.2", "", "2026-03-01",
                               change_log("3.2", R"("impact": "critical", "warnings": [])", two_changes))),
    };
    bool marked = false;
    EXPECT_EQ(report_of(states, false, &marked), golden("report.html"));
    EXPECT_TRUE(marked);
    // The list entries carry angle brackets and an ampersand, so the golden page also fixes how
    // program names are escaped.
    EXPECT_EQ(html_text(*build_update_summary(states, true, "", {"Run<1>.CR9", "Power&Up.CR9", "ok <done>"})).to_string(),
              golden("summary_complete.html"));
    // The failed run's log mixes a CRLF, a blank line and a final line feed, which are the places
    // where splitting a log into lines can go wrong.
    EXPECT_EQ(html_text(*build_update_summary(states, false, "a <x>\r\n\nb ... done\n", {})).to_string(),
              golden("summary_failed.html"));
}

// Each row fixes the exact markup of one system. A note goes into the page as HTML, so its bold
// tag survives, while warnings and change messages are escaped: "<w>" must come out as
// "&lt;w&gt;". Mixing up the two treatments breaks rows here.
TEST_F(Pages, EachSystemShowsWhatItsVersionsAndChangeLogsSay)
{
    // Parts after the first are shown with at least two digits, so an offered 3.1 reads 3.01 and
    // its build 1 reads 3.01.01. "Low" is also what a version gets when its change log is absent
    // or names no known impact.
    const std::string low = "<p><b>Update Available:</b> version 3.01<b><strong>Low</strong></b></p>";
    const std::string heading = "<h2>Version 3.01</h2><h3>Build 3.01.01 (03/01/26)</h3>";
    // The last field is what format_os_state must return. It is false while no change log is there
    // and also when the log is refused as a whole, as for "[1]". It is true once the version
    // heading has been written, even if reading the entries fails after that; the warning and the
    // heading already written then stay in the page.
    struct Case {
        const char* context;
        Tev::SharedPtr<OsState> state;
        bool show_all;
        std::string part;
        bool change_log_seen;
    } cases[] = {
        {"a note alone, in blue", report_state("KV6XX-WIFI", "0", "", false, "Needs <b>power</b>."), false,
         "<div><font color=\"blue\"><p>Needs <b>power</b>.</p></font></div>", false},
        {"a beta with nothing newer", report_state("KV9", "3.2", "", true), false,
         "<div><p><b>Current Version:</b> 3.02 <font color='blue'>Beta</font></p><p>No updates are available.</p></div>",
         false},
        {"change logs not here yet", report_state("KV9", "3.0", offer("3.1")), false,
         "<div><p><b>Current Version:</b> 3.00 </p>" + low + "<div></div><blockquote></blockquote></div>", false},
        {"\"Critical\" with a capital counts as nothing",
         report_state("KV9", "3.0", offer("3.1", "", "2026-03-01", change_log("3.1", R"("impact": "Critical")", ""))),
         false, "<div><p><b>Current Version:</b> 3.00 </p>" + low + "<div></div><blockquote>" + heading + "<ul></ul></blockquote></div>",
         true},
        {"important",
         report_state("KV9", "3.0", offer("3.1", "", "2026-03-01", change_log("3.1", R"("impact": "important")", ""))),
         false,
         "<div><p><b>Current Version:</b> 3.00 </p><p><b>Update Available:</b> version 3.01<b><font color='#228b22'>"
         "<strong>Important!</strong></font></b></p><div></div><blockquote>" + heading + "<ul></ul></blockquote></div>",
         true},
        {"show all lists the minor change too",
         report_state("KV9", "3.0", offer("3.1", "", "2026-03-01", change_log("3.1", "", two_changes))), true,
         "<div><p><b>Current Version:</b> 3.00 </p>" + low + "<div></div><blockquote>" + heading +
             "<ul><li>(major) Faster &lt;b&gt;PakBus&lt;/b&gt;</li><li>(minor) Typo fixed</li></ul></blockquote></div>",
         true},
        {"a change log that is not an object is said so",
         report_state("KV9", "3.0", offer("3.1", "", "2026-03-01", "[1]")), false,
         "<div><p><b>Current Version:</b> 3.00 </p>" + low +
             "<div></div><blockquote><p>The change log of this version cannot be shown: the change log of version 3.1 "
             "is not an object</p></blockquote></div>",
         false},
        {"entries the formatter cannot read are said so after the heading",
         report_state("KV9", "3.0",
                      offer("3.1", "", "2026-03-01", R"({"version": "3.1", "warnings": ["<w>", 7], "builds": 5})")),
         false,
         "<div><p><b>Current Version:</b> 3.00 </p>" + low +
             "<div><ul><li>&lt;w&gt;</li></ul></div><blockquote><h2>Version 3.01</h2><p>The change log of this "
             "version cannot be shown: std::bad_cast</p></blockquote></div>",
         true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.context);
        bool seen = false;
        // The call must come before the check of the flag, since state_part is what fills it in.
        EXPECT_EQ(state_part(*row.state, row.show_all, &seen), row.part);
        EXPECT_EQ(seen, row.change_log_seen);
    }
}

// No states and no log lines are valid input: the list element is still written, with nothing in
// it, and the failure heading does not depend on there being a log.
TEST_F(Pages, AFailedRunWithAnEmptyLogShowsTheHeadingAndAnEmptyList)
{
    EXPECT_EQ(joined(html_text(*build_update_summary({}, false, "", {})).to_string()),
              "<html><head><title></title></head><body><h1><font color='red'>Update Failed</font></h1><ul></ul>"
              "</body></html>");
}

// A refusal has to name the version, because the message is what a reader sees in place of the
// change log. Impact and warnings may be left out, but if present they must have the right type;
// the builds, and the message of each change, are required, and their absence is reported through
// the JSON library's "property not found".
TEST_F(Pages, ChangeLogsThatCannotBeShownAreRefusedWithTheVersionNamed)
{
    struct Case {
        const char* context;
        std::string log;
        const char* refusal;   // null: accepted
    } cases[] = {
        {"a whole change log", change_log("3.1", R"("impact": "moderate", "warnings": ["w"])", two_changes), nullptr},
        {"no impact, no warnings", change_log("3.1", "", ""), nullptr},
        {"an impact that is a number", change_log("3.1", R"("impact": 3)", ""),
         "the change log of version 3.1 has an impact that is not a text"},
        {"warnings that are a text", change_log("3.1", R"("warnings": "w")", ""),
         "the change log of version 3.1 has warnings that are not a list"},
        {"a warning that is a number", change_log("3.1", R"("warnings": ["w", 2])", ""),
         "the change log of version 3.1 has a warning that is not a text"},
        {"no builds", R"({"version": "3.1"})", "the change log of version 3.1 cannot be read (property not found)"},
        {"a change without a message", change_log("3.1", "", R"({"severity": "major"})"),
         "the change log of version 3.1 cannot be read (property not found)"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.context);
        // A fresh object for each row keeps members of an earlier log from standing in for ones
        // this row leaves out.
        Tev::Json::Object log;
        std::istringstream in(row.log);
        log.parse(in);
        // Accepted rows end here, so the code below can take for granted that there is a text to
        // compare with.
        if (!row.refusal) {
            EXPECT_NO_THROW(check_change_log("3.1", log));
            continue;
        }
        try {
            check_change_log("3.1", log);
            // Reached only when the check returned without throwing. An exception of another type
            // is not caught below; it leaves the test body and GoogleTest reports it as a failure.
            ADD_FAILURE() << "accepted";
        } catch (const MalformedReply& refused) {
            // The whole message is compared, not a part of it, so a change of wording in the
            // checker needs the same change in the table.
            EXPECT_STREQ(refused.what(), row.refusal);
        }
    }
}
