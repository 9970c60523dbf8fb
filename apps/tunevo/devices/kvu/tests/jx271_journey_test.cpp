// The JX271 "Radio" page against a KV2700X with its built-in radio,
// connected through the find page to the engine's node: the hop spin takes
// the catalogue's range from the first refresh, protocol 1 turns the retry
// level off after the notebook's round, the neighbour table is shown whole
// and escaped. Screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/kvu/jx271_sub_panel.h"
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "apps/tunevo/devices/kvu/tests/page_driver.h"
#include "gui/controls.h"
#include "foundation/tests/support/user_locale.h"
#include "gui/spin_ctrl.h"
#include "testsupport/locale_guard.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tev;
using namespace Tev::Testing;
using DevKvu::Deployment;
using DevKvu::Jx271SubPanel;

namespace {

// The page tests share this fixture. book and radio stay null until open() or open_model() has
// run, so a test calls one of them before it touches the page. Both point at windows the fixture
// does not delete.
class KvuJx271Journey : public KvuTesting::EngineNodeJourney {
protected:
    // values maps a setting's identifier to its text: the locale test passes 297 to put its own
    // neighbours in the table.
    void open(const std::map<uint2, std::string>& values = {})
    {
        open_model(DevKvu::Model::kv2700x, KvuTesting::node_json(67, "KV2700X.Std.3.1", 5, {}, values));
    }
    // Returns void because the ASSERT macros compile only in a function that does.
    void open_model(DevKvu::Model model, const std::string& json)
    {
        // Set before connecting, so the connection already runs with it off.
        host.config->auto_os_updates = false;
        connect_node(model, json);
        book = deployment();
        ASSERT_NE(book, nullptr);
        // The page is found by its type, not by its position, so the order of the notebook's pages
        // can change without breaking the tests.
        for (auto* page : book->get_pages())
            if (auto* found = dynamic_cast<Jx271SubPanel*>(page))
                radio = found;
        ASSERT_NE(radio, nullptr);
        wxNotebook* pages = book->get_notebook();
        ASSERT_TRUE(DeviceTesting::show_page(pages, std::size_t(pages->FindPage(radio)))) << "the page was not shown";
    }
    // The node's address as the engine's commands take it; 5 is the number open() also gives
    // node_json.
    std::string at() const { return router() + " 5"; }
    void look(const std::string& name)
    {
        save_screenshot(frame, name);
        EXPECT_FALSE(is_blank(capture(frame))) << name;
    }
    // The cast is to a reference, so a device of another type throws std::bad_cast instead of
    // giving a null pointer.
    DevKvu::KvuBase& kvu() { return dynamic_cast<DevKvu::KvuBase&>(*type); }

    Deployment* book = nullptr;
    Jx271SubPanel* radio = nullptr;
};

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa". Tags such as "<td>" cannot overlap.
int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(KvuJx271Journey, TheHopRangeProtocolRuleAndTableFollowTheCatalogue)
{
    open();
    EXPECT_EQ(radio->get_title(), "Radio");
    EXPECT_EQ(radio->get_hop()->get_min(), 1);
    EXPECT_EQ(radio->get_hop()->get_max(), 15);
    EXPECT_EQ(radio->get_hop()->get_value(), 12) << "a hop beyond 9 shows from the first refresh";
    EXPECT_EQ(radio->get_network()->get_value(), 1234);
    EXPECT_EQ(radio->get_model()->GetValue().utf8_string(), "JX271-A");
    EXPECT_TRUE(radio->get_enabled()->GetValue());
    EXPECT_TRUE(radio->get_choice(Jx271SubPanel::id_retry_level)->IsEnabled());

    const std::string& table = radio->get_table_html();
    // Three headings and six cells make two neighbours of three columns each.
    EXPECT_EQ(count(table, "<th>"), 3) << table;
    EXPECT_EQ(count(table, "<td>"), 6) << table;
    EXPECT_NE(table.find("Ridge &amp; &lt;b&gt;"), std::string::npos) << table;
    look("kvu-jx271");

    auto* protocol = radio->get_choice(Jx271SubPanel::id_protocol);
    protocol->select_by_data(1);
    // Selecting from code raises no wxEVT_CHOICE, so the event a user's choice would send is built
    // and processed by hand. It carries the position in the list, not the data value 1.
    wxCommandEvent chosen(wxEVT_CHOICE, protocol->GetId());
    chosen.SetEventObject(protocol);
    chosen.SetInt(protocol->GetSelection());
    protocol->GetEventHandler()->ProcessEvent(chosen);
    // quiet() runs only once the setting holds 1, and the retry level is read after both.
    EXPECT_TRUE(pump_until([&] { return kvu().get_setting(174)->get_comp_int4(0) == 1; }) && quiet());
    // Repeats the awaited condition so that a failure prints the value found.
    EXPECT_EQ(kvu().get_setting(174)->get_comp_int4(0), 1);
    EXPECT_FALSE(radio->get_choice(Jx271SubPanel::id_retry_level)->IsEnabled());
    look("kvu-jx271-protocol-1");
}

TEST_F(KvuJx271Journey, TheNeighbourTableWritesItsNumbersAsTheUsersLocaleDoes)
{
    LocaleGuard german(german_locale);
    const auto locale = installed_locale(german_locale);
    if (!german.available() || !locale)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // The locale is in place before open(), so the page is built and filled under it.
    UserLocale user(*locale);
    // Six lines fill two rows of three cells. The device writes a point for decimals; in German
    // 1234.5 must read 1.234,5 and the whole number 4321 must read 4.321.
    open({{297, "4321\nRidge & <b>\n1234.5\n7\nValley\n0.25\n"}});
    const std::string& table = radio->get_table_html();
    EXPECT_EQ(count(table, "<th>"), 3) << table;
    EXPECT_EQ(count(table, "<td>"), 6) << table;
    EXPECT_NE(table.find("<td>4.321</td>"), std::string::npos) << table;
    EXPECT_NE(table.find("1.234,5"), std::string::npos) << table;
    EXPECT_NE(table.find("0,25"), std::string::npos) << table;
    EXPECT_NE(table.find("Ridge &amp; &lt;b&gt;"), std::string::npos) << table;
    // The window shows the text, not the device's markup.
    const std::string shown = radio->get_table()->ToText().utf8_string();
    EXPECT_NE(shown.find("Ridge & <b>"), std::string::npos) << shown;
    EXPECT_NE(shown.find("1.234,5"), std::string::npos) << shown;
    look("kvu-jx271-de");
}

TEST_F(KvuJx271Journey, TheKv640TakesItsHopSequenceFromTheSecondIdentifierAndShowsAnEmptyTable)
{
    // Its catalogue has 218 where the KV2700X has 177, and a neighbour
    // table that holds no repetition.
    open_model(DevKvu::Model::kv640, KvuTesting::kv6xx_node_json(68, "KV640.Std.1.0"));
    // Range and value all differ from the KV2700X's 1, 15 and 12.
    EXPECT_EQ(radio->get_hop()->get_min(), 0);
    EXPECT_EQ(radio->get_hop()->get_max(), 6);
    EXPECT_EQ(radio->get_hop()->get_value(), 4);
    EXPECT_EQ(radio->get_network()->get_value(), 77);
    EXPECT_EQ(radio->get_model()->GetValue().utf8_string(), "JX271-B");
    EXPECT_FALSE(radio->get_enabled()->GetValue());
    EXPECT_FALSE(radio->get_choice(Jx271SubPanel::id_retry_level)->IsEnabled()) << "protocol 1 from the first refresh";
    EXPECT_EQ(radio->get_choice(Jx271SubPanel::id_protocol)->GetCount(), 2u);
    const std::string& table = radio->get_table_html();
    EXPECT_EQ(count(table, "<th>"), 3) << table;
    EXPECT_EQ(count(table, "<td>"), 0) << table;
    EXPECT_NE(table.find("JX271 Neighbours"), std::string::npos) << table;
    EXPECT_TRUE(radio->get_table()->IsEnabled());
    look("kvu-jx271-kv640");

    // SetValue raises the text event as typing does, so the edit reaches the setting; 6 is the top
    // of the range.
    radio->get_hop()->get_text()->SetValue("6");
    EXPECT_TRUE(pump_until([&] { return kvu().get_setting(178)->get_comp_int4(0) == 6; }));
    EXPECT_EQ(kvu().get_setting(178)->get_comp_int4(0), 6);
    KvuTesting::apply_answering_yes(*book);
    // The node is asked only after the host has a report of the Apply.
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    // Setting 178 above is the page's copy; this reads the node's own value, where 6 comes back as
    // eight hexadecimal digits.
    EXPECT_EQ(engine.command("pelgram tunevo-value " + at() + " 218"), "ok 00000006");
}
