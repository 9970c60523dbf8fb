// The Advanced page against a logger connected through the find page to the
// engine's node: the optional groups a model's settings give, the files
// manager's rows and Apply carrying its list to the logger. Screenshots of
// each state go to <build>/screenshots.
#include "apps/tunevo/devices/kvu/advanced_sub_panel.h"
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "apps/tunevo/devices/kvu/tests/page_driver.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tev;
using namespace Tev::Testing;
using DevKvu::AdvancedSubPanel;
using DevKvu::Deployment;

namespace {

// Connects a logger of the wanted model and brings its Advanced page to the front. A test calls
// open before anything else, because the other helpers use the page, frame and device it sets up.
class KvuAdvancedJourney : public KvuTesting::EngineNodeJourney {
protected:
    void open(DevKvu::Model model, const std::string& json)
    {
        host.config->auto_os_updates = false;
        connect_node(model, json);
        book = deployment();
        ASSERT_NE(book, nullptr);
        // The page is found by its type, so the test does not depend on its place among the tabs.
        for (auto* page : book->get_pages())
            if (auto* found = dynamic_cast<AdvancedSubPanel*>(page))
                advanced = found;
        ASSERT_NE(advanced, nullptr);
        wxNotebook* pages = book->get_notebook();
        ASSERT_TRUE(DeviceTesting::show_page(pages, std::size_t(pages->FindPage(advanced))))
            << "the page was not shown";
        const int at = book->get_notebook()->GetSelection();
        ASSERT_EQ(book->get_notebook()->GetPageText(std::size_t(at)).utf8_string(), "Advanced");
    }
    std::string node_log() { return engine.command("pelgram tunevo-log " + router() + " 5"); }
    DevKvu::KvuBase& kvu() { return dynamic_cast<DevKvu::KvuBase&>(*type); }
    void look(const std::string& name)
    {
        save_screenshot(frame, name);
        // A saved picture alone proves nothing, so a frame that painted nothing fails here.
        EXPECT_FALSE(is_blank(capture(frame))) << name;
    }
    // Converted to std::string so that a whole list can be compared at once, which checks the
    // order and the absence of further rows too.
    std::vector<std::string> labels() const
    {
        std::vector<std::string> texts;
        for (const wxString& label : advanced->main_labels())
            texts.push_back(label.utf8_string());
        return texts;
    }

    Deployment* book = nullptr;
    AdvancedSubPanel* advanced = nullptr;
};

} // namespace

TEST_F(KvuAdvancedJourney, AModelWithoutTheOptionalSettingsShowsThreeRows)
{
    open(DevKvu::Model::kv380, KvuTesting::node_json(18, "KV380.Std.2.0"));
    EXPECT_EQ(labels(), (std::vector<std::string>{"Is Router:", "Communication Allocation:", "Max Packet Size:"}));
    // A row the model does not offer has no control at all, so the getters give null rather than a
    // disabled control.
    EXPECT_EQ(advanced->get_files_name(0), nullptr);
    EXPECT_EQ(advanced->get_choice(AdvancedSubPanel::id_always_on), nullptr);
    EXPECT_EQ(advanced->get_spin(AdvancedSubPanel::id_allocation)->get_value(), 20);
    look("kvu-advanced-kv380");
}

// The steps build on each other: the two files the node starts with, a third one typed, the first
// name emptied and given again, then Apply. Moving a step changes the sizes expected after it.
TEST_F(KvuAdvancedJourney, TheFilesManagerRowsFollowTheirNamesAndApplyCarriesTheList)
{
    open(DevKvu::Model::kv2700x,
         KvuTesting::node_json(67, "KV2700X.Std.3.1", 5, {}, {{67, "(7,data.dat,3)\n(8,more.dat,4)"}}));
    EXPECT_EQ(labels(), (std::vector<std::string>{"Is Router:", "Communication Allocation:", "Max Packet Size:",
                                                  "USR: Drive Size:", "SDC Baud Rate:"}));
    ASSERT_NE(advanced->get_files_name(0), nullptr);
    EXPECT_EQ(advanced->get_files_name(0)->GetValue().utf8_string(), "data.dat");
    // Rows count from 0 here, so index 1 is the second entry, (8,more.dat,4), whose first number
    // is the address.
    EXPECT_EQ(advanced->get_files_address(1)->get_value(), 8);
    // The row after the last named one is open for a new file. With two names, index 2 is enabled,
    // and index 3 stays disabled until index 2 has a name.
    EXPECT_TRUE(advanced->get_files_name(2)->IsEnabled());
    EXPECT_FALSE(advanced->get_files_name(3)->IsEnabled()) << "row 3 has no name";
    // A row without an entry starts at address 1 with count 0.
    EXPECT_EQ(advanced->get_files_address(2)->get_value(), 1);
    EXPECT_EQ(advanced->get_files_count(2)->get_value(), 0);
    Gui::MyChoice* baud = advanced->get_choice(AdvancedSubPanel::id_sdc_baud_rate);
    ASSERT_NE(baud, nullptr);
    EXPECT_EQ(baud->GetCount(), 3u);
    EXPECT_EQ(baud->GetStringSelection().utf8_string(), "Auto");
    look("kvu-advanced-kv2700x");

    // A pasted name loses the characters the field refuses.
    ASSERT_TRUE(KvuTesting::type_text(advanced->get_files_name(2), "a<b>|c"));
    EXPECT_EQ(advanced->get_files_name(2)->GetValue().utf8_string(), "abc");
    // Each named row stores three components: address, name and count. The two files from the node
    // and the new "abc" make 3 x 3 = 9.
    EXPECT_EQ(kvu().get_setting(136)->size(), 9u);

    // Emptying row 1 disables the others and stores an empty list.
    ASSERT_TRUE(KvuTesting::type_text(advanced->get_files_name(0), ""));
    for (std::size_t row = 1; row < AdvancedSubPanel::rows; ++row)
        EXPECT_FALSE(advanced->get_files_name(row)->IsEnabled()) << row;
    // The list ends at the first row without a name, so an empty first row leaves nothing to
    // store, although the rows below keep their texts.
    EXPECT_EQ(kvu().get_setting(136)->size(), 0u);
    ASSERT_TRUE(KvuTesting::type_text(advanced->get_files_name(0), "kept.dat"));
    // One typed name brings back all 9 components, which shows that the disabled rows had kept
    // their contents.
    EXPECT_EQ(kvu().get_setting(136)->size(), 9u) << "rows 2 and 3 named again";
    look("kvu-advanced-edited");

    ASSERT_TRUE(book->get_button(Deployment::id_apply)->IsEnabled());
    KvuTesting::apply_answering_yes(*book);
    // Apply finishes later, so the report is awaited before the node's log is read.
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    // The page reaches the file list as setting 136, while the node's data and log call it 67. The
    // whole reply is compared, so a write of another setting in it would fail the test.
    EXPECT_EQ(node_log(), "ok set 67, control 1");
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports.front().reason, "Setting changes were saved");
}
