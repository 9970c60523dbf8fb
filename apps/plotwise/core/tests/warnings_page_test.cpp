// The warnings pane's page over plans of test devices: the stations with
// warnings only, one bold name each and one list, devices in order, and
// user texts escaped.
#include "apps/plotwise/core/warnings_page.h"

#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::StrAsc;
namespace Rz = Tev::Rezevud;

std::string warnings_body(const Rz::Model& model)
{
    Tev::Html::Empty body;
    Plotwise::write_warnings_page(model, body);
    std::ostringstream out;
    body.format_children(out);
    std::string text;
    for (char c : out.str())
        if (c != '\n')
            text += c;
    return text;
}

TEST(WarningsPage, StationsWithWarningsEachGetOneBoldNameAndOneList)
{
    Rz::Model model;
    auto quiet = Rz::Testing::add_test_station(model, {Rz::Testing::peripheral_type});
    quiet->set_name("Quiet");
    auto busy = Rz::Testing::add_test_station(model, {Rz::Testing::peripheral_type, Rz::Testing::peripheral_type});
    busy->set_name("a<b>&c");
    auto last = Rz::Testing::add_test_station(model, {Rz::Testing::peripheral_type});
    last->set_name("Last");
    EXPECT_EQ(warnings_body(model), "") << "a plan without warnings: an empty page";

    busy->get_devices()[1]->add_warning("second's 1");
    busy->get_devices()[0]->add_warning("first's 1");
    busy->get_devices()[0]->add_warning("first's <2>");
    busy->get_devices()[1]->add_warning("second's 2");
    last->get_devices()[0]->add_warning("last");
    const std::string page = warnings_body(model);
    EXPECT_EQ(page.find("Quiet"), std::string::npos) << page;
    const std::string expected_busy = "<b>a&lt;b&gt;&amp;c</b>";
    const auto name_at = page.find(expected_busy);
    ASSERT_NE(name_at, std::string::npos) << page;
    EXPECT_EQ(page.find("<b>", name_at + 1), page.find("<b>Last</b>")) << "one name per station";
    const std::string order[] = {"first's 1", "first's &lt;2&gt;", "second's 1", "second's 2", "<b>Last</b>", "last"};
    std::size_t at = name_at;
    for (const auto& part : order) {
        auto found = page.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " in " << page;
        at = found;
    }
    std::size_t lists = 0;
    for (auto pos = page.find("<ul"); pos != std::string::npos; pos = page.find("<ul", pos + 1))
        ++lists;
    EXPECT_EQ(lists, 2u) << page;
}

// The first link the two stations' devices offer, added.
void link_first(Rz::Model& model, Rz::Station& a, Rz::Station& b)
{
    std::vector<SharedPtr<Rz::ProtocolStack>> mine, theirs;
    a.get_main_device()->list_free_stacks(mine);
    b.get_main_device()->list_free_stacks(theirs);
    std::vector<SharedPtr<Rz::DeviceLink>> candidates;
    Rz::find_possible_links(candidates, mine, theirs);
    ASSERT_FALSE(candidates.empty());
    model.add_link(candidates.front()->get_first(), candidates.front()->get_second());
}

std::size_t count_of(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1))
        ++found;
    return found;
}

// A station no route reaches is a fault of that station: said once, under
// it, with the devices and stations it touches counted, not under each of
// the others; a plan of islands says each island but the largest once.
TEST(WarningsPage, ADeviceNoRouteReachesIsSaidOnceWithWhatItTouchesCounted)
{
    struct IslandRow {
        const char* what;
        int linked;      // stations in one chain
        int unlinked;    // stations alone
        std::vector<std::string> lines;
    } const rows[] = {
        {"two alone: the second's fault, said once", 0, 2,
         {"No Pelgram route joins S_2:LG with S_1:LG, the plan's one other Pelgram device"}},
        {"one alone beside a linked plan", 6, 1,
         {"No Pelgram route joins S_7:LG with any of the other 6 Pelgram devices of the plan (in 6 stations)"}},
        {"two alone beside a linked plan", 6, 2,
         {"No Pelgram route joins S_7:LG with any of the other 7 Pelgram devices of the plan (in 7 stations)",
          "No Pelgram route joins S_8:LG with any of the other 7 Pelgram devices of the plan (in 7 stations)"}},
        {"a linked plan", 6, 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Rz::Model model;
        std::vector<SharedPtr<Rz::Station>> stations;
        for (int i = 0; i < row.linked + row.unlinked; ++i) {
            stations.push_back(Rz::Testing::add_test_station(model, {Rz::Testing::routing_logger_type}));
            stations.back()->set_name(model.make_unique_station_name("S"));
            stations.back()->get_main_device()->set_name("LG");
        }
        for (int i = 1; i < row.linked; ++i)
            link_first(model, *stations[std::size_t(i - 1)], *stations[std::size_t(i)]);
        model.notify_changed();
        const std::string page = warnings_body(model);
        std::vector<std::string> lines;
        for (auto at = page.find("<li>"); at != std::string::npos; at = page.find("<li>", at + 1))
            lines.push_back(page.substr(at + 4, page.find("</li>", at) - at - 4));
        EXPECT_EQ(lines, row.lines) << page;
        for (const auto& line : row.lines)
            EXPECT_EQ(count_of(page, line), 1u);
        // Each under the station it names first.
        for (std::size_t i = 0; i < row.lines.size(); ++i) {
            const std::string station = row.lines[i].substr(std::string("No Pelgram route joins ").size(), 3);
            EXPECT_LT(page.find("<b>" + station + "</b>"), page.find(row.lines[i])) << station;
        }
    }
}

// A ring of six stations whose Pelgram devices route to their neighbours
// alone: no island is whole, so each device no route reaches is said once,
// under its station, with the devices it is not reached from counted.
TEST(WarningsPage, ADeviceSomeDoNotReachIsSaidOnceUnderItsStation)
{
    Rz::Model model;
    Rz::Testing::build_test_plan(model, 6, 3, 6, false);
    model.notify_changed();
    const std::string page = warnings_body(model);
    std::size_t lines = 0;
    for (const auto& station : model.get_stations()) {
        const std::string line = "No Pelgram route reaches " + std::string(station->get_name().c_str()) + ":" +
                                 station->get_main_device()->get_name().c_str() +
                                 " from 3 Pelgram devices of the plan (in 3 stations)";
        EXPECT_EQ(count_of(page, line), 1u) << page;
        EXPECT_LT(page.find("<b>" + std::string(station->get_name().c_str()) + "</b>"), page.find(line));
        ++lines;
    }
    EXPECT_EQ(count_of(page, "<li>"), lines) << page;
    EXPECT_EQ(page.find("There is no Pelgram route"), std::string::npos) << page;
}

TEST(WarningsPage, NamesInTheTextsAreEscapedOnce)
{
    Rz::Model model;
    auto a = Rz::Testing::add_test_station(model, {Rz::Testing::routing_logger_type});
    a->set_name("A");
    auto b = Rz::Testing::add_test_station(model, {Rz::Testing::routing_logger_type});
    b->set_name("Far & Away");
    model.notify_changed();
    const std::string page = warnings_body(model);
    // The name is escaped once, where the text becomes HTML.
    EXPECT_NE(page.find("No Pelgram route joins Far &amp; Away:"), std::string::npos) << page;
    EXPECT_EQ(page.find("&amp;amp;"), std::string::npos) << page;
    link_first(model, *a, *b);
    EXPECT_EQ(warnings_body(model), "");
}

// Every warning is listed, however many: a plan of 500 Pelgram devices and
// no link says each island once, 499 texts where each device's list holds
// the other 499.
TEST(WarningsPage, FiveHundredUnlinkedPelgramDevicesAreEachSaidOnce)
{
    Rz::Model model;
    {
        const Rz::Testing::QuietClients quiet(model);
        for (int i = 0; i < 500; ++i)
            Rz::Testing::add_test_station(model, {Rz::Testing::routing_logger_type})
                ->set_name(model.make_unique_station_name("S"));
    }
    std::size_t texts = 0;
    for (const auto& station : model.get_stations())
        texts += station->get_main_device()->get_warnings().size();
    EXPECT_EQ(texts, 500u * 499u) << "each device's own list holds the others";
    const auto begun = std::chrono::steady_clock::now();
    Tev::Html::Document page("");
    EXPECT_EQ(Plotwise::write_warnings_page(model, *page.get_body()), 499u);
    std::ostringstream out;
    page.format_start(out);
    page.format_children(out);
    page.format_end(out);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
    std::cout << "warnings page of " << texts << " texts: " << took.count() << " ms, " << out.str().size() << " bytes\n";
    EXPECT_EQ(count_of(out.str(), "<li>"), 499u);
    EXPECT_EQ(count_of(out.str(), "with any of the other 499 Pelgram devices of the plan (in 499 stations)"), 499u);
    EXPECT_EQ(out.str().find("Only the first"), std::string::npos);
}

} // namespace
