// Journeys of the YV580's deployment notebook on Tunevo's real main frame,
// against the device stand-in over a pty: every page fits the frame, the
// channel typed on the Wi-Fi page is applied, and Suggest Channel's dialog
// runs beside the notebook. Every menu is opened in the states tested;
// screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/links/yv5xx_panel.h"
#include "apps/tunevo/devices/links/yv5xx_wifi_sub_panel.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/settings_editor/wifi_channel.h"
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
using DevYv::Yv5xxWifiSubPanel;

namespace yv580_frame_journey {

class Yv580Frame : public FrameJourney {
protected:
    // The screenshot comes first, so it shows the frame with no menu open. The titles are compared
    // in order, and as an EXPECT, so a wrong menu bar is reported with the shot's name and the
    // test goes on.
    void open_menus(const std::string& shot)
    {
        save_screenshot(frame, shot);
        MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Backup", "Options", "Help"})) << shot;
    }
    DevYv::PanelYv5xxDeployment* panel() const { return find_page<DevYv::PanelYv5xxDeployment>(); }
    Yv5xxWifiSubPanel* wifi() const
    {
        wxNotebook* inner = panel()->get_notebook();
        for (size_t index = 0; index < inner->GetPageCount(); ++index)
            if (auto* found = dynamic_cast<Yv5xxWifiSubPanel*>(inner->GetPage(index)))
                return found;
        return nullptr;
    }
    // The page must belong to the inner notebook: FindPage gives -1 otherwise, which the cast
    // turns into a huge index. quiet() lets the change settle before anything is measured or
    // clicked.
    void show(wxWindow* page)
    {
        wxNotebook* inner = panel()->get_notebook();
        inner->SetSelection(size_t(inner->FindPage(page)));
        quiet();
    }
    // Checking the enabled state first makes a greyed button fail here instead of as a long
    // timeout later. The click lands in the middle: a button of 80 by 24 is hit at (40, 12).
    void click(wxWindow* button)
    {
        ASSERT_TRUE(button->IsEnabled());
        ASSERT_TRUE(input.click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2)));
    }
    void connect_yv580()
    {
        Tev::Tunevo::LibraryManager library(journey_library.c_str());
        auto found = library.find_model("YV580");
        ASSERT_NE(found, library.end());
        start_device_file(true, work.write("device.json", Tev::Tunevo::Testing::node_model_json(**found, 2, {})).string());
        open();
        choose("YV580");
        type_port(pty_path);
        ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
        // The null test must come first, since the panel appears some time after the click;
        // is_loaded() then holds the test back until the settings have been read.
        ASSERT_TRUE(pump_until([&] { return panel() != nullptr && panel()->is_loaded(); }, std::chrono::seconds(60)));
        quiet();
    }
};

} // namespace yv580_frame_journey

using yv580_frame_journey::Yv580Frame;

TEST_F(Yv580Frame, TheChannelTypedOnTheWifiPageIsAppliedAndTheDialogRunsBesideTheNotebook)
{
    connect_yv580();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(page_titles().front(), "Deployment");
    wxNotebook* inner = panel()->get_notebook();
    ASSERT_EQ(inner->GetPageCount(), 5u);
    for (size_t index = 0; index < inner->GetPageCount(); ++index) {
        wxWindow* shown = inner->GetPage(index);
        // Each page is selected before it is measured, so the size compared is the one it has
        // while shown. A best width of 420 on a page 400 wide would mean cut-off controls.
        show(shown);
        EXPECT_LE(shown->GetBestSize().x, shown->GetSize().x) << inner->GetPageText(index);
        EXPECT_LE(shown->GetBestSize().y, shown->GetSize().y) << inner->GetPageText(index);
        save_screenshot(frame, "yv580-frame-page-" + std::to_string(index));
    }
    auto* page = wifi();
    ASSERT_NE(page, nullptr);
    // The loop above ended on the last page, so the Wi-Fi page has to be brought back before its
    // button can be clicked.
    show(page);
    open_menus("yv580-frame-connected");

    // The channel dialog opens and closes without an edit.
    ModalDriver<PanelSettingsEditor2::DlgWifiChannel> channel_dialog([&](PanelSettingsEditor2::DlgWifiChannel* box) {
        // Runs while the dialog is open. The wait gives the screenshot a finished scan, but its
        // result is not asserted: after 20 seconds the dialog is closed either way, so the test
        // cannot hang in it.
        pump_until([&] { return box->get_scans_done() >= 1; }, std::chrono::seconds(20));
        save_screenshot(box, "yv580-frame-channel-dialog");
        box->EndModal(PanelSettingsEditor2::DlgWifiChannel::id_cancel);
    });
    click(page->FindWindow(Yv5xxWifiSubPanel::id_suggest_channel));
    ASSERT_TRUE(pump_until([&] { return channel_dialog.saw_dialog(); }, std::chrono::seconds(60)));
    quiet();
    EXPECT_GT(page_titles().size(), 1u) << "no edit yet: the other pages stay";
    EXPECT_TRUE(frame->get_connect_button()->IsEnabled());

    // From here the session carries an edit: the frame's other pages go and Connect is disabled
    // until Apply has ended.
    auto* channel = dynamic_cast<Gui::MySpinCtrl*>(page->FindWindow(Yv5xxWifiSubPanel::id_channel));
    ASSERT_NE(channel, nullptr);
    channel->get_text()->SetFocus();
    // Selecting the old text makes the typed digit replace it; with 6 in the field, typing 3 would
    // otherwise give 36 or 63.
    channel->get_text()->SelectAll();
    ASSERT_TRUE(input.type(channel->get_text(), "3"));
    ASSERT_TRUE(pump_until([&] { return channel->get_text()->GetValue() == "3"; }, std::chrono::seconds(10)));
    ASSERT_TRUE(pump_until([&] { return page_titles().size() == 1; }, std::chrono::seconds(10)))
        << "the first edit keeps the deployment page alone";
    EXPECT_FALSE(frame->get_connect_button()->IsEnabled());
    open_menus("yv580-frame-changed");

    // Both drivers must exist before Apply is clicked, because they answer dialogs that open
    // during it: Yes to the question, OK to the summary. The title is copied out, as the dialog is
    // finished by the time it is compared.
    ModalDriver<Gui::HtmlMessageDialog> question([](Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
    std::string summary_title;
    ModalDriver<PanelSettingsEditor2::DlgConfigSummary> summary([&](PanelSettingsEditor2::DlgConfigSummary* box) {
        summary_title = box->GetTitle().utf8_string();
        box->EndModal(wxID_OK);
    });
    click(panel()->get_button(DevYv::PanelYv5xxDeployment::id_apply));
    ASSERT_TRUE(pump_until([&] { return summary.saw_dialog(); }, std::chrono::seconds(120)));
    // The summary alone does not mean the session is over; waiting for idle comes before the
    // Connect button is checked.
    ASSERT_TRUE(idle_again());
    EXPECT_EQ(summary_title, "The setting changes were saved");
    EXPECT_NE(device_command("show 83", "value 83").find("value 83 03"), std::string::npos);
    EXPECT_TRUE(frame->get_connect_button()->IsEnabled()) << "Connect comes back";
    open_menus("yv580-frame-applied");
}

TEST_F(Yv580Frame, TheStandinModelsOpenTheirPages)
{
    // The models a user starts the stand-in with, as README says; the
    // YV580 without an SSID setting keeps that field off and says why.
    const struct {
        // The last two columns are expectations, not input. has_ssid is read only in rows where
        // wifi is true, so its value for the YV520 has no effect.
        const char* model;
        const char* type;
        bool wifi;
        bool has_ssid;
    } models[] = {
        {"yv580.json", "YV580", true, true},
        {"yv580_no_ssid.json", "YV580", true, false},
        {"yv520.json", "YV520 Series", false, false},
    };
    for (const auto& row : models) {
        SCOPED_TRACE(row.model);
        // Cuts the name at its dot, so "yv580_no_ssid.json" gives "yv580_no_ssid". Both YV580 rows
        // share a type, and the file's name keeps their screenshots apart.
        const std::string name = std::string(row.model).substr(0, std::string(row.model).find('.'));
        start_device_file(true, device_model_path(row.model));
        open();
        choose(row.type);
        type_port(pty_path);
        // The returned report must be empty; any text in it is printed by the failed assertion,
        // which tells more than a bare timeout.
        ASSERT_EQ(connect_until([&] { return panel() != nullptr && panel()->is_loaded(); }), "");
        EXPECT_EQ(page_titles().front(), "Deployment");
        EXPECT_TRUE(panel()->IsEnabled());
        auto* page = wifi();
        // Checks both ways: a missing page fails for the YV580 and an unexpected one fails for the
        // YV520. The test for null below is still needed, as null is the right result there.
        ASSERT_EQ(page != nullptr, row.wifi);
        if (page != nullptr) {
            show(page);
            EXPECT_EQ(page->FindWindow(Yv5xxWifiSubPanel::id_ssid)->IsEnabled(), row.has_ssid);
            EXPECT_EQ(page->FindWindow(Yv5xxWifiSubPanel::id_browse)->IsEnabled(), row.has_ssid)
                << "the SSID picks from the networks the scan heard";
            EXPECT_EQ(page->get_missing_text().utf8_string(),
                      row.has_ssid ? "" : "The device has no setting for \"SSID\": the field cannot be edited here.");
        }
        open_menus("yv580-frame-standin-" + name);
        destroy_frame();
        device.reset();
    }
}
