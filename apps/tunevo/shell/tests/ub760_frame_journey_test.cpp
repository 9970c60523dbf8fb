// Journeys of the UB760's deployment page on Tunevo's real main frame,
// against the device stand-in over a pty: Ctrl+Tab and Ctrl+Shift+Tab step
// the page's inner notebook and hand the step past its ends to the frame's
// notebook; a hang-up after the first edit is said when it comes, with the
// edits offered as a summary to save, and Connect comes back. Every menu is opened in
// the states tested; screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/common/deployment_flow.h"
#include "apps/tunevo/devices/radios/ub760_interface.h"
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
using Radios::DevUb760;

namespace ub760_frame_journey {

class Ub760Frame : public FrameJourney {
protected:
    void open_menus(const std::string& shot)
    {
        save_screenshot(frame, shot);
        MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Backup", "Options", "Help"})) << shot;
    }
    DeploymentKit::DeploymentFlow* panel() const { return find_page<DeploymentKit::DeploymentFlow>(); }
    wxNotebook* inner() const { return dynamic_cast<wxNotebook*>(panel()->FindWindow("notebook")); }

    void connect_ub760()
    {
        Tev::Tunevo::LibraryManager library(journey_library.c_str());
        auto found = library.find_model("UB760");
        ASSERT_NE(found, library.end());
        start_device_file(true, work.write("device.json", Tev::Tunevo::Testing::node_model_json(**found, 3, {})).string());
        open();
        choose("UB760");
        type_port(pty_path);
        ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
        ASSERT_TRUE(pump_until([&] { return panel() != nullptr && panel()->is_loaded(); }, std::chrono::seconds(60)));
        quiet();
    }
};

} // namespace ub760_frame_journey

using ub760_frame_journey::Ub760Frame;

TEST_F(Ub760Frame, CtrlTabStepsTheInnerPagesThenTheFramesAndAHangUpAfterAnEditIsReported)
{
    connect_ub760();
    if (HasFatalFailure())
        return;
    const auto titles = page_titles();
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles.front(), "Deployment");
    wxNotebook* outer = frame->get_notebook();
    EXPECT_EQ(outer->GetSelection(), 0);
    open_menus("ub760-frame-connected");

    for (int page = 1; page <= 3; ++page) {
        command(MyFrame::id_next_page);
        EXPECT_EQ(inner()->GetSelection(), page);
        EXPECT_EQ(outer->GetSelection(), 0) << "the frame's page stays while the inner pages step";
    }
    command(MyFrame::id_next_page);
    EXPECT_EQ(inner()->GetSelection(), 0) << "the inner notebook wraps";
    EXPECT_EQ(outer->GetSelection(), 1) << "and the frame moves to its next page";
    outer->SetSelection(0);
    quiet();
    command(MyFrame::id_previous_page);
    EXPECT_EQ(inner()->GetSelection(), 3) << "back from the first inner page to the last";
    EXPECT_EQ(outer->GetSelection(), int(outer->GetPageCount()) - 1) << "and the frame steps back";
    outer->SetSelection(0);
    quiet();

    // The first edit: the frame keeps the deployment page alone, Connect goes off.
    auto* parity = dynamic_cast<Gui::MyChoice*>(panel()->FindWindow(DevUb760::id_rs485_parity));
    ASSERT_NE(parity, nullptr);
    parity->SetSelection(2);
    wxCommandEvent picked(wxEVT_CHOICE, parity->GetId());
    picked.SetEventObject(parity);
    picked.SetInt(2);
    parity->GetEventHandler()->ProcessEvent(picked);
    ASSERT_TRUE(pump_until([&] { return page_titles().size() == 1; }, std::chrono::seconds(10)));
    EXPECT_FALSE(frame->get_connect_button()->IsEnabled());
    open_menus("ub760-frame-changed");

    // Said when it comes, the edits offered as their summary to save.
    ShownSummary shown;
    auto summary = record_summary(shown, "ub760-frame-hangup-summary");
    ASSERT_EQ(device_command("hangup"), "ok hangup");
    ASSERT_TRUE(pump_until([&] { return summary->saw_dialog(); }, std::chrono::seconds(60)));
    EXPECT_NE(shown.title.find("The link to the device was lost"), std::string::npos) << shown.title;
    EXPECT_TRUE(shown.saves);
    ASSERT_TRUE(pump_until([&] { return frame->get_connect_button()->IsEnabled(); }, std::chrono::seconds(30)))
        << "Connect comes back";
    EXPECT_EQ(panel(), nullptr) << "the session's pages went";
    open_menus("ub760-frame-hangup");
}
