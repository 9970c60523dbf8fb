// The page's HTML (help with the report of failed rules), the check of all
// editors that decides Apply, and the page steps of Ctrl+Tab.
#include "apps/tunevo/logger/constants_core/constants_page_rules.h"

#include <gtest/gtest.h>

#include <string>

using namespace PanelProgramConstantsHelpers;

// Rows fix where the report lands. Only a bare body tag counts, in whatever letter case, and only
// the first one. A tag with attributes, as in the bgcolor row, does not match, so the report goes
// before the whole page, as it does for plain or empty text.
TEST(ConstantsPageRules, TheReportGoesAfterTheFirstBodyOrAtTheStart)
{
    // Messages go in as HTML: the italic markup of the second one comes out unescaped, and each
    // message gets its own line break.
    const StrAsc report = failed_rules_report({"Rate too large", "<i>Gain</i> too small"});
    EXPECT_EQ(report.to_string(),
              "<font color=\"red\"><hr>\nRate too large<br>\n<i>Gain</i> too small<br>\n<hr></font><br>\n");
    const struct {
        const char* page;
        const char* shown;
    } rows[] = {
        {"<html><body>help</body></html>", "<html><body>R|help</body></html>"},
        {"<HTML><BODY>help<body>x</BODY>", "<HTML><BODY>R|help<body>x</BODY>"},
        {"<Body>", "<Body>R|"},
        {"<body bgcolor=white>help", "R|<body bgcolor=white>help"},
        {"plain help", "R|plain help"},
        {"", "R|"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(insert_report(row.page, "R|").to_string(), row.shown) << row.page;
}

TEST(ConstantsPageRules, TheWindowShowsTheHelpOrTheReportInIt)
{
    std::vector<std::string> asked;
    // Stands in for the window's file access: it serves one location, refuses all others, and
    // notes each request so that the test can tell whether a read took place.
    LocationReader reader = [&](const StrAsc& location, StrBin& bytes) {
        asked.push_back(location.to_string());
        if (location != StrAsc("memory:help.html"))
            return false;
        const char page[] = "<body>from the file";
        // The length leaves out the literal's closing NUL, which would otherwise end up in the
        // page text compared below.
        bytes = StrBin(page, uint4(sizeof page - 1));
        return true;
    };
    ShownPage shown = shown_page("memory:help.html", true, {}, reader);
    EXPECT_TRUE(shown.load_location);
    EXPECT_EQ(shown.text.to_string(), "memory:help.html");
    EXPECT_TRUE(asked.empty()) << "a location without a report is loaded by the window";

    // With a failed rule the window can't load the location itself, because the report has to be
    // put into the text first. The page is therefore read here and handed over as text.
    shown = shown_page("memory:help.html", true, {"bad"}, reader);
    EXPECT_FALSE(shown.load_location);
    EXPECT_EQ(shown.text.to_string(), "<body>" + failed_rules_report({"bad"}).to_string() + "from the file");
    shown = shown_page("missing.html", true, {"bad"}, reader);
    EXPECT_EQ(shown.text.to_string(), failed_rules_report({"bad"}).to_string()) << "an unreadable page is empty";
    shown = shown_page("<p>help</p>", false, {"bad"}, reader);
    EXPECT_EQ(shown.text.to_string(), failed_rules_report({"bad"}).to_string() + "<p>help</p>");
    shown = shown_page("<p>help</p>", false, {}, reader);
    EXPECT_FALSE(shown.load_location);
    EXPECT_EQ(shown.text.to_string(), "<p>help</p>");
}

namespace {

// An editor with a fixed outcome. It counts its update_enabled calls, and its validate adds one
// message per failure and holds only when there are none.
struct FakeEditor : CheckedEditor {
    FakeEditor(bool invalid, std::vector<const char*> failures) : invalid(invalid), failures(std::move(failures)) {}
    bool is_invalid() const override { return invalid; }
    void update_enabled() override { ++updates; }
    bool validate(std::vector<StrAsc>& messages) override
    {
        for (const char* failure : failures)
            messages.push_back(failure);
        return failures.empty();
    }
    bool invalid;
    std::vector<const char*> failures;
    int updates = 0;
};

} // namespace

TEST(ConstantsPageRules, ApplyNeedsEveryEntryAcceptedAndEveryRuleHeld)
{
    const struct {
        bool first_invalid;
        bool second_invalid;
        std::vector<const char*> second_failures;
        bool all_good;
        std::size_t messages;
    } rows[] = {
        {false, false, {}, true, 0},
        {true, false, {}, false, 0},
        {false, true, {}, false, 0},
        {false, false, {"a", "b"}, false, 2},
        {true, false, {"a"}, false, 1},
    };
    for (const auto& row : rows) {
        FakeEditor first(row.first_invalid, {});
        FakeEditor second(row.second_invalid, row.second_failures);
        FakeEditor third(false, {});
        // The leftover entry shows that check_editors empties the list before it collects; without
        // that every count below would be one too high.
        std::vector<StrAsc> messages{"old"};
        EXPECT_EQ(check_editors({&first, &second, &third}, messages), row.all_good);
        EXPECT_EQ(messages.size(), row.messages) << "the last check's messages only";
        // A bad first editor must not cut the pass short. In the last row the first is invalid,
        // yet the second still delivers its message "a".
        EXPECT_EQ(first.updates + second.updates + third.updates, 3) << "every editor runs";
    }
    std::vector<StrAsc> messages;
    EXPECT_TRUE(check_editors({}, messages));
}

// Passing on goes with wrapping: from page 2 of 3 forward gives 0 and passes on. A single page
// wraps to itself and passes on both ways. With nothing selected (-1) a forward step enters page 0
// without passing on, and with no pages the selection stays -1.
TEST(ConstantsPageRules, PageStepsWrapAndPassOnAtTheEnds)
{
    const struct {
        int selection;
        int count;
        bool forward;
        int next;
        bool pass_on;
    } rows[] = {
        {0, 3, true, 1, false}, {2, 3, true, 0, true},   {1, 3, false, 0, false},
        {0, 3, false, 2, true}, {0, 1, true, 0, true},   {0, 1, false, 0, true},
        {-1, 2, true, 0, false}, {0, 0, true, -1, true},
    };
    for (const auto& row : rows) {
        PageStep step = step_page(row.selection, row.count, row.forward);
        EXPECT_EQ(step.selection, row.next) << row.selection << "/" << row.count << " " << row.forward;
        EXPECT_EQ(step.pass_on, row.pass_on) << row.selection << "/" << row.count << " " << row.forward;
    }
}
