// Journeys of the YV310's deployment page on Tunevo's real main frame,
// against the device stand-in over a pty: Ctrl+Tab walks its six pages and
// hands over to the frame's notebook at the last; a device that hangs up
// after the first edit, or stops answering Apply, is said with the edits
// offered as a summary to save, Connect coming back. Every menu is opened in the states tested;
// screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/links/core/yv310_rules.h"
#include "apps/tunevo/devices/links/yv310_panel.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/spin_ctrl.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"
#include "tunevo/library/tests/support/node_model.h"

#include <gtest/gtest.h>
#include <wx/notebook.h>

#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace yv310_frame_journey {

class Yv310Frame : public FrameJourney {
protected:
    void open_menus(const std::string& shot)
    {
        save_screenshot(frame, shot);
        MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Backup", "Options", "Help"})) << shot;
    }
    DevYv::Yv310::DeploymentPanel* panel() const { return find_page<DevYv::Yv310::DeploymentPanel>(); }

    // Connected, the Pelgram Address changed: the session is held for Apply.
    void connect_and_edit()
    {
        connect_yv310();
        if (HasFatalFailure())
            return;
        auto* address = dynamic_cast<Gui::MySpinCtrl*>(panel()->FindWindow(DevYv::Yv310::id_pelgram_address));
        ASSERT_NE(address, nullptr);
        panel()->get_notebook()->SetSelection(1);
        quiet();
        ASSERT_TRUE(focus(address->get_text()));
        address->get_text()->SetValue("12");
        ASSERT_TRUE(pump_until([&] { return page_titles().size() == 1; }, std::chrono::seconds(10)));
    }

    void connect_yv310(Tev::Tunevo::Testing::NodeModelChoices choices = {})
    {
        Tev::Tunevo::LibraryManager library(journey_library.c_str());
        auto found = library.find_model("YV310");
        ASSERT_NE(found, library.end());
        const std::string json = Tev::Tunevo::Testing::node_model_json(**found, 2, choices);
        start_device_file(true, work.write("device.json", json).string());
        open();
        choose("YV310");
        type_port(pty_path);
        ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
        ASSERT_TRUE(pump_until([&] { return panel() != nullptr && panel()->is_loaded(); }, std::chrono::seconds(60)));
        quiet();
    }
};

} // namespace yv310_frame_journey

using yv310_frame_journey::Yv310Frame;

TEST_F(Yv310Frame, CtrlTabWalksTheSixPagesThenTheFramesNotebook)
{
    connect_yv310();
    if (HasFatalFailure())
        return;
    ASSERT_GE(page_titles().size(), 2u);
    EXPECT_EQ(page_titles().front(), "Deployment");
    wxNotebook* outer = frame->get_notebook();
    wxNotebook* inner = panel()->get_notebook();
    open_menus("yv310-frame-connected");
    for (int page = 1; page < 6; ++page) {
        command(MyFrame::id_next_page);
        EXPECT_EQ(inner->GetSelection(), page);
        EXPECT_EQ(outer->GetSelection(), 0);
    }
    open_menus("yv310-frame-wendrel-page");
    command(MyFrame::id_next_page);
    EXPECT_EQ(inner->GetSelection(), 0) << "the inner pages wrap";
    EXPECT_EQ(outer->GetSelection(), 1) << "and the frame moves to its next page";
    outer->SetSelection(0);
    quiet();
    command(MyFrame::id_previous_page);
    EXPECT_EQ(inner->GetSelection(), 5) << "backwards from the first wraps to the last";
}

// A device that hangs up after the first edit is said at once, not at the
// next Apply: the edits, which reached no device, are offered as their
// summary to save, and Connect comes back.
TEST_F(Yv310Frame, AHangUpAfterTheFirstEditIsSaidAtOnceWithTheEditsToSave)
{
    ASSERT_NO_FATAL_FAILURE(connect_and_edit());
    EXPECT_FALSE(frame->get_connect_button()->IsEnabled());
    open_menus("yv310-frame-changed");

    ShownSummary shown;
    auto summary = record_summary(shown, "yv310-frame-hung-up-summary");
    ASSERT_EQ(device_command("hangup"), "ok hangup");
    ASSERT_TRUE(pump_until([&] { return summary->saw_dialog(); }, std::chrono::seconds(30))) << "the hang-up is said";
    EXPECT_NE(shown.title.find("The link to the device was lost"), std::string::npos) << shown.title;
    EXPECT_NE(shown.title.find("not saved"), std::string::npos) << shown.title;
    EXPECT_NE(shown.text.find("Pelgram Address"), std::string::npos) << shown.text;
    EXPECT_TRUE(shown.saves) << "the edits can be saved";
    ASSERT_TRUE(pump_until([&] { return frame->get_connect_button()->IsEnabled(); }, std::chrono::seconds(30)))
        << "Connect comes back";
    EXPECT_EQ(frame->get_state(), MyFrame::state_idle);
    EXPECT_EQ(panel(), nullptr) << "the session's pages went";
    open_menus("yv310-frame-hung-up");
}

// A commit the device no longer answers: the page says why and offers the
// edits, which reached no device, as their summary to save, as the editor
// does.
TEST_F(Yv310Frame, AnApplyTheDeviceNoLongerAnswersOffersTheEditsAsASummaryToSave)
{
    ASSERT_NO_FATAL_FAILURE(connect_and_edit());
    ASSERT_EQ(device_command("fault silent count=all type=16"), "ok fault silent count=all type=16");
    ModalDriver<Gui::HtmlMessageDialog> question([](Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
    ShownSummary shown;
    auto summary = record_summary(shown, "yv310-frame-commit-failed-summary");
    std::string reported;
    ModalDriver<Gui::Connect::DlgDeviceCommError> report([&](Gui::Connect::DlgDeviceCommError* box) {
        reported = box->get_report_window()->ToText().utf8_string();
        box->EndModal(wxID_OK);
    });
    auto* apply = panel()->get_button(DevYv::Yv310::id_apply);
    ASSERT_TRUE(apply->IsEnabled());
    ASSERT_TRUE(input.click(apply, wxPoint(apply->GetSize().x / 2, apply->GetSize().y / 2)));
    ASSERT_TRUE(pump_until([&] { return summary->saw_dialog() || report.saw_dialog(); }, std::chrono::seconds(120)));
    EXPECT_TRUE(question.saw_dialog());
    EXPECT_TRUE(summary->saw_dialog()) << "the report was: " << reported;
    EXPECT_NE(shown.title.find("Settings save failed"), std::string::npos) << shown.title;
    EXPECT_NE(shown.title.find("Commit failed: "), std::string::npos) << "with its reason: " << shown.title;
    EXPECT_NE(shown.text.find("Pelgram Address"), std::string::npos) << shown.text;
    EXPECT_TRUE(shown.saves) << "the edits can be saved";
    ASSERT_TRUE(pump_until([&] { return frame->get_connect_button()->IsEnabled(); }, std::chrono::seconds(30)));
    open_menus("yv310-frame-commit-failed");
}

TEST_F(Yv310Frame, TheStandinModelOpensItsPages)
{
    // The model README starts the stand-in with.
    start_device_file(true, device_model_path("yv310.json"));
    open();
    choose("YV310");
    type_port(pty_path);
    const std::string report = connect_until([&] { return panel() != nullptr && panel()->is_loaded(); });
    save_screenshot(frame, "yv310-frame-standin-loaded");
    ASSERT_EQ(report, "");
    EXPECT_TRUE(panel()->IsEnabled());
    EXPECT_TRUE(panel()->get_notebook()->IsEnabled());
    open_menus("yv310-frame-standin");
}
