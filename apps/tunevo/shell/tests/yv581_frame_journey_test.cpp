// Journeys of the YV581's deployment notebook on Tunevo's real main frame,
// against the device stand-in over a pty: neighbour ranges typed and added
// on the RS-232 page with the keyboard and mouse are applied as ascending
// pairs, and Connect comes back; a setting the device refuses at Apply is
// named in the end report. Every menu is opened in the states tested;
// screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/links/deployment.h"
#include "apps/tunevo/devices/links/network_sub_panel.h"
#include "apps/tunevo/devices/links/rs232_sub_panel.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/spin_ctrl.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"
#include "tunevo/library/tests/support/node_model.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>

#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;
using DevYv::Rs232SubPanel;

namespace yv581_frame_journey {

// Takes the real frame through the same connect, edit and Apply steps as a user, with typed keys
// and mouse clicks instead of direct setter calls. Pages are found by type through one template,
// and type_number() and click() wait or check before the next step depends on them. Failed ASSERTs
// in these helpers do not stop the calling test by themselves.
class Yv581Frame : public FrameJourney {
protected:
    void open_menus(const std::string& shot)
    {
        save_screenshot(frame, shot);
        MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Backup", "Options", "Help"})) << shot;
    }
    DevYv::Deployment* panel() const { return find_page<DevYv::Deployment>(); }
    // The page type cannot be deduced, so callers name it, as in sub_page<Rs232SubPanel>(). The
    // first page of that type wins; null means there is none, and callers assert on it before use.
    template <typename Page>
    Page* sub_page() const
    {
        wxNotebook* inner = panel()->get_notebook();
        for (size_t index = 0; index < inner->GetPageCount(); ++index)
            if (auto* found = dynamic_cast<Page*>(inner->GetPage(index)))
                return found;
        return nullptr;
    }
    void show(wxWindow* page)
    {
        wxNotebook* inner = panel()->get_notebook();
        // A window that is not a page of this notebook gives -1 from FindPage, an invalid index
        // after the cast, so pass only pages taken from it.
        inner->SetSelection(size_t(inner->FindPage(page)));
        quiet();
    }
    // Types the number into the spin's text as a user does.
    void type_number(Gui::MySpinCtrl* spin, const std::string& number)
    {
        // Lets callers hand over the result of a dynamic_cast unchecked: a missing or differently
        // typed control fails here.
        ASSERT_NE(spin, nullptr);
        spin->get_text()->SetFocus();
        // Needed when a field is used twice: the end field holds 20 when 5 is typed, and without
        // the selection it would become 205 or 520.
        spin->get_text()->SelectAll();
        ASSERT_TRUE(input.type(spin->get_text(), number));
        // Typed keys take effect through the event loop. Waiting for the exact text keeps a
        // following click on Add from reading a half-typed number.
        ASSERT_TRUE(pump_until([&] { return spin->get_text()->GetValue() == number; }, std::chrono::seconds(10)))
            << spin->get_text()->GetValue();
    }
    void click(wxWindow* button)
    {
        ASSERT_TRUE(button->IsEnabled());
        ASSERT_TRUE(input.click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2)));
    }

    void connect_yv581()
    {
        Tev::Tunevo::LibraryManager library(journey_library.c_str());
        auto found = library.find_model("YV581");
        ASSERT_NE(found, library.end());
        start_device_file(true, work.write("device.json", Tev::Tunevo::Testing::node_model_json(**found, 2, {})).string());
        open();
        choose("YV581");
        type_port(pty_path);
        ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
        // Loading is awaited as well as the panel's appearance, since the tests go straight on to
        // read and edit its pages.
        ASSERT_TRUE(pump_until([&] { return panel() != nullptr && panel()->is_loaded(); }, std::chrono::seconds(60)));
        quiet();
    }
};

} // namespace yv581_frame_journey

using yv581_frame_journey::Yv581Frame;

TEST_F(Yv581Frame, RangesTypedOnTheRs232PageAreAppliedAsAscendingPairs)
{
    connect_yv581();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(page_titles().front(), "Deployment");
    // Each page fits the frame's default size.
    wxNotebook* inner = panel()->get_notebook();
    for (size_t index = 0; index < inner->GetPageCount(); ++index) {
        wxWindow* shown = inner->GetPage(index);
        show(shown);
        EXPECT_LE(shown->GetBestSize().x, shown->GetSize().x) << inner->GetPageText(index);
        save_screenshot(frame, "yv581-frame-page-" + std::to_string(index));
    }
    auto* rs232 = sub_page<Rs232SubPanel>();
    ASSERT_NE(rs232, nullptr);
    show(rs232);
    open_menus("yv581-frame-connected");

    auto* begin = dynamic_cast<Gui::MySpinCtrl*>(rs232->FindWindow(Rs232SubPanel::id_begin));
    auto* end = dynamic_cast<Gui::MySpinCtrl*>(rs232->FindWindow(Rs232SubPanel::id_end));
    auto* add = rs232->FindWindow(Rs232SubPanel::id_add);
    auto* list = dynamic_cast<wxListCtrl*>(rs232->FindWindow(Rs232SubPanel::id_neighbours));
    ASSERT_NE(list, nullptr);
    // The higher range goes in first on purpose: only then does the order checked later show
    // sorting and not just the order of entry.
    type_number(begin, "11");
    type_number(end, "20");
    click(add);
    // Waits for the row before the fields are typed over, so the first range is taken with 11 and
    // 20 and not with the next numbers.
    ASSERT_TRUE(pump_until([&] { return list->GetItemCount() == 1; }, std::chrono::seconds(10)));
    ASSERT_TRUE(pump_until([&] { return page_titles().size() == 1; }, std::chrono::seconds(10)))
        << "the first edit keeps the deployment page alone";
    EXPECT_FALSE(frame->get_connect_button()->IsEnabled());
    type_number(begin, "1");
    type_number(end, "5");
    click(add);
    ASSERT_TRUE(pump_until([&] { return list->GetItemCount() == 2; }, std::chrono::seconds(10)));
    // The range added second is now row 0, with its begin in column 0 and its end in column 1;
    // (11, 20) has moved down to row 1.
    EXPECT_EQ(list->GetItemText(0, 0), "1");
    EXPECT_EQ(list->GetItemText(0, 1), "5");
    EXPECT_EQ(list->GetItemText(1, 0), "11");
    open_menus("yv581-frame-changed");

    // Apply opens its dialogs while the test is still pumping events, so the drivers that close
    // them have to be in place before the click.
    ModalDriver<Gui::HtmlMessageDialog> question([](Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
    std::string summary_title;
    ModalDriver<PanelSettingsEditor2::DlgConfigSummary> summary([&](PanelSettingsEditor2::DlgConfigSummary* box) {
        summary_title = box->GetTitle().utf8_string();
        save_screenshot(box, "yv581-frame-saved");
        box->EndModal(wxID_OK);
    });
    click(panel()->get_button(DevYv::Deployment::id_apply));
    ASSERT_TRUE(pump_until([&] { return summary.saw_dialog(); }, std::chrono::seconds(120)));
    ASSERT_TRUE(idle_again());
    EXPECT_EQ(summary_title, "Setting changes were saved");
    // Each number takes four hex digits, begin before end: 0001 0005 is (1, 5) and 000b 0014 is
    // (11, 20). The list's order is thus also the order sent to the device.
    EXPECT_NE(device_command("show 34", "value 34").find("00010005000b0014"), std::string::npos)
        << "(1, 5) then (11, 20) are held";
    EXPECT_TRUE(frame->get_connect_button()->IsEnabled()) << "Connect comes back";
    open_menus("yv581-frame-applied");
}

TEST_F(Yv581Frame, ASettingTheDeviceRefusesAtApplyIsNamedInTheEndReport)
{
    connect_yv581();
    if (HasFatalFailure())
        return;
    auto* network = sub_page<DevYv::NetworkSubPanel>();
    ASSERT_NE(network, nullptr);
    show(network);
    // This edit gives Apply something to send for the address; without a change there would be no
    // refusal to report.
    type_number(dynamic_cast<Gui::MySpinCtrl*>(network->FindWindow(DevYv::NetworkSubPanel::id_pelgram_address)), "3000");
    ASSERT_TRUE(pump_until([&] { return page_titles().size() == 1; }, std::chrono::seconds(10)));
    open_menus("yv581-frame-address-changed");
    // The device takes the other settings and refuses the address.
    ASSERT_EQ(device_command("status 16 3"), "ok status 16 3");

    ModalDriver<Gui::HtmlMessageDialog> question([](Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
    // Title and page text are copied while the dialog is open, for comparison after it has closed.
    std::string title, page;
    ModalDriver<PanelSettingsEditor2::DlgConfigSummary> summary([&](PanelSettingsEditor2::DlgConfigSummary* box) {
        title = box->GetTitle().utf8_string();
        page = box->get_page_text().utf8_string();
        save_screenshot(box, "yv581-frame-refused-report");
        box->EndModal(wxID_OK);
    });
    click(panel()->get_button(DevYv::Deployment::id_apply));
    ASSERT_TRUE(pump_until([&] { return summary.saw_dialog(); }, std::chrono::seconds(120)));
    ASSERT_TRUE(idle_again());
    // The title is the same as after a full success, so the refusal shows only in the page text,
    // which is why that text is checked as well.
    EXPECT_EQ(title, "Setting changes were saved");
    EXPECT_NE(page.find("Setting ID 16, Pelgram Address, was reported as malformed or out of range."), std::string::npos)
        << page;
    // A refused setting still ends the session normally: the frame is idle and can connect again.
    EXPECT_TRUE(frame->get_connect_button()->IsEnabled()) << "Connect comes back";
    open_menus("yv581-frame-refused");
}
