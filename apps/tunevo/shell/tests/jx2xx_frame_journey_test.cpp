// Journeys of the JX263's and JX281's deployment pages on Tunevo's real main
// frame, against the device stand-in over a pty: Ctrl+Tab on the JX263's
// last inner page steps the frame's notebook instead, and a commit the
// JX281 refuses reaches the user as the device's error report, Connect
// coming back. Every menu is opened in the states tested; screenshots go to
// <build>/screenshots.
#include "apps/tunevo/devices/common/deployment_flow.h"
#include "apps/tunevo/devices/radios/jx2xx_panel.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"
#include "tunevo/library/tests/support/node_model.h"

#include <gtest/gtest.h>
#include <wx/notebook.h>

#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace jx2xx_frame_journey {

class Jx2xxFrame : public FrameJourney {
protected:
    void open_menus(const std::string& shot)
    {
        // The picture is taken before a menu opens, so it shows the state itself.
        save_screenshot(frame, shot);
        MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Backup", "Options", "Help"})) << shot;
    }
    DeploymentKit::DeploymentFlow* panel() const { return find_page<DeploymentKit::DeploymentFlow>(); }
    // Needs a loaded page, as panel() is dereferenced unchecked; a window of that name that is no
    // wxNotebook gives null.
    wxNotebook* inner() const { return dynamic_cast<wxNotebook*>(panel()->FindWindow("notebook")); }

    void connect_model(const std::string& model, uint1 major)
    {
        // found points into this local library, so the description is made from it here, while the
        // library still lives.
        Tev::Tunevo::LibraryManager library(journey_library.c_str());
        auto found = library.find_model(model.c_str());
        ASSERT_NE(found, library.end());
        const std::string json = Tev::Tunevo::Testing::node_model_json(**found, major, {});
        start_device_file(true, work.write("device.json", json).string());
        open();
        choose(model);
        type_port(pty_path);
        ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
        // panel() stays null until the session has added its page, so the null test has to come
        // before is_loaded().
        ASSERT_TRUE(pump_until([&] { return panel() != nullptr && panel()->is_loaded(); }, std::chrono::seconds(60)));
        quiet();
    }
};

} // namespace jx2xx_frame_journey

using jx2xx_frame_journey::Jx2xxFrame;

TEST_F(Jx2xxFrame, Jx263CtrlTabOnThePelgramPageStepsTheFramesNotebook)
{
    connect_model("JX263", 8);
    if (HasFatalFailure())
        return;
    // The second step below moves the outer notebook from page 0 to page 1, which takes at least
    // two pages.
    ASSERT_GE(page_titles().size(), 2u);
    EXPECT_EQ(page_titles().front(), "Deployment");
    wxNotebook* outer = frame->get_notebook();
    open_menus("jx263-frame-connected");

    // The inner notebook takes the first step: inner 0 to 1, outer still 0.
    command(MyFrame::id_next_page);
    EXPECT_EQ(inner()->GetSelection(), 1) << "the Pelgram page";
    EXPECT_EQ(outer->GetSelection(), 0);
    open_menus("jx263-frame-pelgram-page");
    command(MyFrame::id_next_page);
    EXPECT_EQ(inner()->GetSelection(), 1) << "the last inner page stays";
    EXPECT_EQ(outer->GetSelection(), 1) << "and the frame moves to its next page";
    // The outer notebook returns to the deployment page with the inner one still on 1, so the step
    // back has an inner page to go to: inner 1 to 0, outer stays 0.
    outer->SetSelection(0);
    quiet();
    command(MyFrame::id_previous_page);
    EXPECT_EQ(inner()->GetSelection(), 0);
    EXPECT_EQ(outer->GetSelection(), 0);
}

TEST_F(Jx2xxFrame, Jx281CommitRefusedIsReportedAndConnectComesBack)
{
    connect_model("JX281", 1);
    if (HasFatalFailure())
        return;
    open_menus("jx281-frame-connected");
    auto* hop = dynamic_cast<Gui::MySpinCtrl*>(panel()->FindWindow(Radios::jx2xx_id_hop));
    ASSERT_NE(hop, nullptr);
    ASSERT_TRUE(focus(hop->get_text()));
    // SetValue sends a text event as typing does; ChangeValue would not.
    hop->get_text()->SetValue("3");
    // An edit not yet applied leaves one outer page and holds Connect disabled.
    ASSERT_TRUE(pump_until([&] { return page_titles().size() == 1; }, std::chrono::seconds(10)));
    EXPECT_FALSE(frame->get_connect_button()->IsEnabled());
    open_menus("jx281-frame-changed");

    // Set before Apply is clicked, so that the commit already meets the refusal.
    ASSERT_EQ(device_command("outcome control 1 0"), "ok outcome control 1 0");
    ModalDriver<Gui::HtmlMessageDialog> question([](Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
    // Why, and the edits, which reached no device, as their summary to save.
    ShownSummary shown;
    // Both this and the question's driver must be in place before the click that brings up their
    // boxes. shown is declared first and so outlives the recorder that fills it.
    auto summary = record_summary(shown, "jx281-frame-commit-refused");
    auto* apply = panel()->get_button(Radios::jx2xx_id_apply);
    ASSERT_TRUE(apply->IsEnabled());
    ASSERT_TRUE(input.click(apply, wxPoint(apply->GetSize().x / 2, apply->GetSize().y / 2)));
    // The summary is the later of the two boxes, so the question needs no wait of its own.
    ASSERT_TRUE(pump_until([&] { return summary->saw_dialog(); }, std::chrono::seconds(120)));
    EXPECT_TRUE(question.saw_dialog());
    EXPECT_NE(shown.title.find("Settings save failed and the device session has ended\nCommit failed: "),
              std::string::npos)
        << shown.title;
    EXPECT_TRUE(shown.saves);
    ASSERT_TRUE(pump_until([&] { return frame->get_connect_button()->IsEnabled(); }, std::chrono::seconds(30)))
        << "Connect comes back";
    EXPECT_EQ(panel(), nullptr) << "the session's pages went";
    open_menus("jx281-frame-refused");
}
