// Journeys of the HKS970's deployment page on Tunevo's real main frame,
// against the device stand-in over a pty: Connect puts the page in front
// (no terminal), the page prints, the first edit leaves it alone, and Apply
// with the description's question ends with the saved settings' summary;
// a hang-up after the first edit is said when it comes, a silent device at
// Apply, each with the edits offered as a summary to save, and Connect
// comes back.
// Every menu is opened in the states tested; screenshots go to
// <build>/screenshots.
#include "apps/tunevo/devices/common/deployment_flow.h"
#include "apps/tunevo/devices/sensors/hks_sensor.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"
#include "tunevo/library/tests/support/node_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace {

class DeploymentPages : public FrameJourney {
protected:
    void open_menus(const std::string& shot)
    {
        save_screenshot(frame, shot);
        MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Backup", "Options", "Help"})) << shot;
    }
    DeploymentKit::DeploymentFlow* panel() const { return find_page<DeploymentKit::DeploymentFlow>(); }

    // After the first edit the device fails as the fault says: a hang-up is
    // said when it comes, a silent device when Apply meets it; either way
    // the edits, which reached no device, are offered as their summary to
    // save, and Connect comes back for a new session.
    void edit_then_fail(const std::string& fault, bool applied, const std::string& said, const std::string& shot)
    {
        Tev::Tunevo::LibraryManager library(journey_library.c_str());
        auto found = library.find_model("HKS970");
        ASSERT_NE(found, library.end());
        start_device_file(true, work.write("device.json", Tev::Tunevo::Testing::node_model_json(**found, 0, {})).string());
        open();
        choose("HKS970");
        type_port(pty_path);
        ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
        ASSERT_TRUE(pump_until([&] { return panel() != nullptr && panel()->is_loaded(); }, std::chrono::seconds(60)));
        auto* name = dynamic_cast<wxTextCtrl*>(panel()->FindWindow(Sensors::DevHks::id_name));
        ASSERT_NE(name, nullptr);
        name->SetFocus();
        name->SelectAll();
        ASSERT_TRUE(input.type(name, "Lost_1"));
        ASSERT_TRUE(pump_until([&] { return page_titles().size() == 1; }, std::chrono::seconds(10)));
        EXPECT_FALSE(frame->get_connect_button()->IsEnabled());

        ModalDriver<Gui::HtmlMessageDialog> question([](Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
        ShownSummary shown;
        auto summary = record_summary(shown, shot + "-summary");
        ASSERT_EQ(device_command(fault), "ok " + fault);
        if (applied) {
            auto* apply = panel()->get_button(Sensors::DevHks::id_apply);
            ASSERT_TRUE(apply->IsEnabled());
            ASSERT_TRUE(input.click(apply, wxPoint(apply->GetSize().x / 2, apply->GetSize().y / 2)));
        }
        // Within the commit's tries, on a loaded machine.
        ASSERT_TRUE(pump_until([&] { return summary->saw_dialog(); }, std::chrono::seconds(120)));
        EXPECT_EQ(question.saw_dialog(), applied);
        EXPECT_NE(shown.title.find(said), std::string::npos) << shown.title;
        EXPECT_NE(shown.text.find("Lost_1"), std::string::npos) << shown.text;
        EXPECT_TRUE(shown.saves);
        ASSERT_TRUE(pump_until([&] { return frame->get_connect_button()->IsEnabled(); }, std::chrono::seconds(30)))
            << "Connect comes back";
        EXPECT_EQ(panel(), nullptr) << "the session's pages went";
        open_menus(shot);
    }
};

} // namespace

TEST_F(DeploymentPages, TheHks970PageLeadsTheSessionAndSavesWithTheSummary)
{
    Tev::Tunevo::LibraryManager library(journey_library.c_str());
    auto found = library.find_model("HKS970");
    ASSERT_NE(found, library.end());
    Tev::Tunevo::Testing::NodeModelChoices choices;
    choices.values = {{5, "Frame_1"}};
    start_device_file(true, work.write("device.json", Tev::Tunevo::Testing::node_model_json(**found, 0, choices)).string());
    open();
    choose("HKS970");
    type_port(pty_path);
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return panel() != nullptr && panel()->is_loaded(); }, std::chrono::seconds(60)));
    quiet();
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"Deployment", "Setwell"})) << "no terminal page";
    EXPECT_EQ(frame->get_notebook()->GetSelection(), 0);
    auto* name = dynamic_cast<wxTextCtrl*>(panel()->FindWindow(Sensors::DevHks::id_name));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetValue(), "Frame_1");
    open_menus("hks970-frame-connected");
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(MyFrame::id_print)) << "the page prints";

    name->SetFocus();
    name->SelectAll();
    ASSERT_TRUE(input.type(name, "Frame_2"));
    ASSERT_TRUE(pump_until([&] { return page_titles().size() == 1; }, std::chrono::seconds(10)));
    EXPECT_FALSE(frame->get_connect_button()->IsEnabled());
    open_menus("hks970-frame-changed");

    ModalDriver<Gui::HtmlMessageDialog> question([](Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
    std::string summary_title;
    ModalDriver<PanelSettingsEditor2::DlgConfigSummary> summary([&](PanelSettingsEditor2::DlgConfigSummary* box) {
        summary_title = box->GetTitle().utf8_string();
        save_screenshot(box, "hks970-frame-saved");
        box->EndModal(wxID_OK);
    });
    auto* apply = panel()->get_button(Sensors::DevHks::id_apply);
    ASSERT_TRUE(apply->IsEnabled());
    ASSERT_TRUE(input.click(apply, wxPoint(apply->GetSize().x / 2, apply->GetSize().y / 2)));
    ASSERT_TRUE(idle_again());
    EXPECT_TRUE(question.saw_dialog());
    EXPECT_TRUE(summary.saw_dialog());
    EXPECT_EQ(summary_title, "Setting changes were saved");
    EXPECT_NE(device_command("show 5", "value 5").find("4672616d655f32"), std::string::npos) << "Frame_2 is held";
    EXPECT_TRUE(frame->get_connect_button()->IsEnabled()) << "Connect comes back";
    open_menus("hks970-frame-applied");
}

TEST_F(DeploymentPages, AHangUpAfterTheFirstEditIsSaidAtOnceAndConnectComesBack)
{
    edit_then_fail("hangup", false, "The link to the device was lost", "hks970-frame-hangup");
}

TEST_F(DeploymentPages, ASilentDeviceAfterTheFirstEditIsReportedAtApplyAndConnectComesBack)
{
    edit_then_fail("fault silent count=all", true,
                   "Settings save failed and the device session has ended\nCommit failed: ", "hks970-frame-silent");
}
