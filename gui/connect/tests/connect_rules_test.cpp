#include "gui/connect/connect_rules.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using namespace Tev::Gui::Connect;

namespace {

TEST(ListPlacement, MovesIntoTheWorkAreaThenIntoTheParent)
{
    const Rect screen{0, 0, 1920, 1040};
    const Rect big_parent{-100, -100, 3000, 3000};
    struct Row {
        const char* what;
        Rect work;
        Rect parent;
        Rect r;
        Rect expected;
    } rows[] = {
        {"inside stays", screen, big_parent, {100, 100, 300, 200}, {100, 100, 300, 200}},
        {"touching the edges stays", screen, big_parent, {0, 840, 300, 200}, {0, 840, 300, 200}},
        {"below the bottom is raised 6 inside", screen, big_parent, {100, 900, 300, 200}, {100, 834, 300, 200}},
        {"above the top is lowered 5 inside", screen, big_parent, {100, -50, 300, 200}, {100, 5, 300, 200}},
        {"taller than the area keeps its top 5 inside", screen, big_parent, {100, 100, 300, 2000},
         {100, 5, 300, 2000}},
        {"left of the area moves 5 inside", screen, big_parent, {-20, 100, 300, 200}, {5, 100, 300, 200}},
        {"beyond the right moves 6 inside", screen, big_parent, {1800, 100, 300, 200}, {1614, 100, 300, 200}},
        {"wider than the area ends 6 inside on the right", screen, big_parent, {-20, 100, 2000, 200},
         {-86, 100, 2000, 200}},
        {"a second display's area counts from its own corner", {1920, 0, 1280, 1024}, {1920, -100, 1400, 3000},
         {3100, 900, 300, 200}, {2894, 818, 300, 200}},
        {"then into the parent", screen, {500, 300, 800, 600}, {100, 100, 300, 200}, {505, 305, 300, 200}},
        {"the parent moves it out of the work area again", screen, {1700, 900, 400, 400}, {100, 100, 300, 200},
         {1705, 905, 300, 200}},
    };
    for (const Row& row : rows) {
        const Rect got = place_list_dialog(row.r, row.work, row.parent);
        EXPECT_EQ(got, row.expected) << row.what << ": got " << got.left << "," << got.top;
    }
}

TEST(ConnectionText, TheHostBeforeThePort)
{
    struct Row {
        const char* text;
        const char* host;
    } rows[] = {
        {"192.168.1.20:6785", "192.168.1.20"}, {"192.168.1.20", "192.168.1.20"}, {"logger.local:1", "logger.local"},
        {"[fe80::1]:6785", "fe80::1"},         {"[::1]", "::1"},                 {"fe80::1", "fe80::1"},
        {"", ""},                              {":6785", ""},                    {"[]:1", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(discovery_host(row.text), StrAsc(row.host)) << row.text;
}

// The cells of each table row, as written.
std::vector<std::vector<std::string>> table_rows(const std::string& html)
{
    std::vector<std::vector<std::string>> rows;
    const std::regex row_pattern("<tr>([\\s\\S]*?)</tr>");
    const std::regex cell_pattern("<td[^>]*>([\\s\\S]*?)</td>");
    for (std::sregex_iterator row(html.begin(), html.end(), row_pattern), end; row != end; ++row) {
        const std::string body = (*row)[1];
        std::vector<std::string> cells;
        for (std::sregex_iterator cell(body.begin(), body.end(), cell_pattern); cell != end; ++cell)
            cells.push_back((*cell)[1]);
        rows.push_back(cells);
    }
    return rows;
}

TEST(CommErrorReport, EachCombinationOfColumns)
{
    Veyra::Device::LinkWfMessages messages(2);
    messages[0].text = StrUni(u"port <b>busy</b> & \"gone\"");
    messages[0].time = Tev::ZirDate(2024, 3, 5, 14, 7, 9);
    messages[0].severity = 2;
    messages[1].text = StrUni(u"later");
    messages[1].time = Tev::ZirDate(2024, 3, 5, 14, 8, 0);
    messages[1].severity = 7;
    const std::string first_text = "\"port &lt;b&gt;busy&lt;/b&gt; &amp; \"gone\"\"<hr>";
    for (int mask = 0; mask < 8; ++mask) {
        CommErrorOptions options;
        options.show_device_names = (mask & 1) != 0;
        options.time_format = (mask & 2) != 0 ? "%H:%M:%S" : "";
        options.show_severity = (mask & 4) != 0;
        auto document = comm_error_report("<b>Lost</b> the link", "Dev<1> S\xC3\xBC" "d", messages, options);
        const std::string html = html_text(*document).c_str();
        SCOPED_TRACE("mask " + std::to_string(mask));
        EXPECT_NE(html.find("<pre><b>Lost</b> the link</pre>"), std::string::npos) << html;

        std::vector<std::vector<std::string>> expected{{"<hr>"}};
        const char* times[] = {"14:07:09", "14:08:00"};
        const char* types[] = {"<font color=\"red\">Fault</font>", "?"};
        for (int i = 0; i < 2; ++i) {
            std::vector<std::string> heading;
            if (mask & 2)
                heading.push_back(times[i]);
            if (mask & 1)
                heading.push_back("Dev&lt;1&gt; S\xC3\xBC" "d");
            if (mask & 4)
                heading.push_back(types[i]);
            if (!heading.empty())
                expected.push_back(heading);
            expected.push_back({i == 0 ? first_text : "\"later\"<hr>"});
        }
        EXPECT_EQ(table_rows(html), expected) << html;
        // Every text row and the first rule span the three columns.
        const std::regex span("colspan=\"3\"");
        const auto spans = std::distance(std::sregex_iterator(html.begin(), html.end(), span), std::sregex_iterator());
        EXPECT_EQ(spans, 3) << html;
    }
}

TEST(CommErrorReport, SeverityColoursAndAnEmptyMessage)
{
    Veyra::Device::LinkWfMessages messages(3);
    for (uint4 i = 0; i < 3; ++i)
        messages[i].severity = i;
    CommErrorOptions options;
    auto document = comm_error_report("", "d", messages, options);
    const std::string html = html_text(*document).c_str();
    EXPECT_EQ(html.find("<pre>"), std::string::npos);
    for (const char* cell : {"<font color=\"green\">Status</font>", "<font color=\"blue\">Warning</font>",
                             "<font color=\"red\">Fault</font>"})
        EXPECT_NE(html.find(cell), std::string::npos) << cell << "\n" << html;
}

TEST(Facilitator, PortNamesMatchIgnoringCaseAtEqualLength)
{
    struct Row {
        const char* setting;
        const char* port;
        bool match;
    } rows[] = {
        {"COM1", "com1", true},  {"com1", "COM1", true},   {"COM1", "COM10", false},
        {"COM10", "COM1", false}, {"/dev/ttyUSB0", "/dev/ttyusb0", true}, {"", "", true},
        {"COM2", "COM1", false}, {"", "COM1", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(port_names_match(row.setting, row.port), row.match) << row.setting << " / " << row.port;
}

TEST(Facilitator, LineStateGroups)
{
    struct Row {
        const char* value;
        std::optional<long long> state;
        bool offline;
    } rows[] = {
        {"1", 1, true},       {"2", 2, true},        {"6", 6, true},     {"7", 7, true},
        {"1.9", 1, true},     {"7.2", 7, true},      {" 6 ", 6, true},   {"3", 3, false},
        {"4", 4, false},      {"5", 5, false},       {"0", 0, false},    {"8", 8, false},
        {"-1", -1, false},    {"0.5", 0, false},     {"1e300", 1000000000000000000LL, false},
        {"", std::nullopt, false},      {"off", std::nullopt, false},   {"5x", 5, false},   {"  ", std::nullopt, false},
        {"nan", std::nullopt, false},   {"inf", std::nullopt, false},
    };
    for (const Row& row : rows) {
        const auto state = parse_line_state(row.value);
        EXPECT_EQ(state, row.state) << '"' << row.value << '"';
        EXPECT_EQ(state && line_state_offline(*state), row.offline) << '"' << row.value << '"';
    }
}

TEST(Facilitator, StatisticsTableNames)
{
    EXPECT_EQ(statistics_table_device("Logger_std"), StrAsc("Logger"));
    EXPECT_EQ(statistics_table_device("a_std_b_STD"), StrAsc("a_std_b"));
    EXPECT_EQ(statistics_table_device("Logger"), StrAsc("Logger"));
    EXPECT_EQ(statistics_table_device("_std"), StrAsc(""));
}

TEST(Facilitator, PagesEscapeWhatComesFromOutside)
{
    const std::string intro = facilitator_intro(false, "connect to the device", "Tunevo", "/dev/<x>&").c_str();
    EXPECT_NE(intro.find("In order to connect to the device, Tunevo needs to use the <tt>/dev/&lt;x&gt;&amp;</tt>"),
              std::string::npos)
        << intro;
    EXPECT_EQ(intro.find("Operator"), std::string::npos);
    const std::string secure = facilitator_intro(true, "p", "Tunevo", "COM1").c_str();
    EXPECT_NE(secure.find("\"Operator\" rights"), std::string::npos);

    EXPECT_EQ(facilitator_status(false, {}, {}), StrAsc(""));
    const std::string status = facilitator_status(true, {"A<1>"}, {"B&_std"}).c_str();
    EXPECT_EQ(status,
              "<p>Connecting to the local server and scanning its network map for root level devices.</p>\n"
              "<p>Overriding settings for the following devices:</p><ul>\n<li>A&lt;1&gt;</li>\n</ul>\n"
              "<p>Waiting for the following devices to go to an off-line state:</p>\n<ul>\n<li>B&amp;</li>\n</ul>\n");

    EXPECT_EQ(facilitator_failure(facilitator_mapper_failed, "refused <now>"),
              StrAsc("<font color='red'><p>Failed to connect to the local server and get its network map:</p>\n"
                     "<p>refused &lt;now&gt;.</p></font>"));
}

} // namespace
