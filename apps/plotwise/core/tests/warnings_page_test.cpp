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

TEST(WarningsPage, UnroutedPelgramDevicesListEachOtherUntilLinked)
{
    Rz::Model model;
    auto a = Rz::Testing::add_test_station(model, {Rz::Testing::routing_logger_type});
    a->set_name("A");
    auto b = Rz::Testing::add_test_station(model, {Rz::Testing::routing_logger_type});
    b->set_name("Far & Away");
    model.notify_changed();
    const std::string page = warnings_body(model);
    // The name is escaped once, where the text becomes HTML.
    EXPECT_NE(page.find("There is no Pelgram route to Far &amp; Away:"), std::string::npos) << page;
    EXPECT_EQ(page.find("&amp;amp;"), std::string::npos) << page;
    EXPECT_NE(page.find("There is no Pelgram route to A:"), std::string::npos) << page;
    std::vector<SharedPtr<Rz::ProtocolStack>> mine, theirs;
    a->get_main_device()->list_free_stacks(mine);
    b->get_main_device()->list_free_stacks(theirs);
    std::vector<SharedPtr<Rz::DeviceLink>> candidates;
    Rz::find_possible_links(candidates, mine, theirs);
    ASSERT_FALSE(candidates.empty());
    model.add_link(candidates.front()->get_first(), candidates.front()->get_second());
    EXPECT_EQ(warnings_body(model), "");
}

TEST(WarningsPage, FiveHundredUnlinkedPelgramDevicesBuildTheirPage)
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
    EXPECT_EQ(texts, 500u * 499u);
    const auto begun = std::chrono::steady_clock::now();
    Tev::Html::Document page("");
    const auto count = Plotwise::write_warnings_page(model, *page.get_body());
    EXPECT_EQ(count.total, texts);
    EXPECT_EQ(count.listed, Plotwise::warnings_page_limit);
    std::ostringstream out;
    page.format_start(out);
    page.format_children(out);
    page.format_end(out);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
    std::cout << "warnings page of " << texts << " texts: " << took.count() << " ms, " << out.str().size() << " bytes\n";
    std::size_t items = 0;
    for (auto pos = out.str().find("<li>"); pos != std::string::npos; pos = out.str().find("<li>", pos + 1))
        ++items;
    EXPECT_EQ(items, Plotwise::warnings_page_limit);
    EXPECT_NE(out.str().find("Only the first 2000 of 249500 warnings are listed."), std::string::npos);

    // Every text of a smaller plan, without the note.
    Tev::Html::Empty all;
    const auto whole = Plotwise::write_warnings_page(model, all, texts);
    EXPECT_EQ(whole.listed, texts);
    std::ostringstream every;
    all.format_children(every);
    EXPECT_EQ(every.str().find("Only the first"), std::string::npos);
}

} // namespace
