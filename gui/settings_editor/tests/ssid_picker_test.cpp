// The Wi-Fi network picker of an SSID row over the SE100 fixture (an
// emulated session from its summary, which lists three networks in its pick
// setting and answers a scan at once) under Xvfb: the list with strength and
// padlock, OK sets the SSID, Cancel changes nothing, and closing the picker
// while it waits leaves no late callback.
#include "gui/settings_editor/ssid_picker.h"
#include "gui/settings_editor/tests/support/se100_editor.h"
#include "gui/settings_editor/text_editors.h"

#include <wx/button.h>

namespace {

using namespace PanelSettingsEditor2;
using Tev::Gui::make_str_asc;
using Tev::Testing::pump_for;
using Tev::Testing::pump_until;

template <typename Dialog>
using OnPicker = PanelSettingsEditor2::Testing::OnModal<Dialog>;

class SsidPicker : public PanelSettingsEditor2::Testing::Se100Editor {
protected:
    void SetUp() override
    {
        open();
        show_page("Network");
        for (auto& each : editor->get_editors())
            if (auto* found = dynamic_cast<SsidEditor*>(each.get_rep()))
                ssid = found;
        ASSERT_NE(ssid, nullptr);
    }
    std::string held() { return std::string(ssid->get_component()->get_formatted().c_str()); }
    static std::string names(DlgTunevoSsid& picker)
    {
        std::string out;
        for (int row = 0; row < picker.get_grid()->GetNumberRows(); ++row)
            out += std::string(make_str_asc(picker.get_grid()->GetCellValue(row, 0)).c_str()) + "|";
        return out;
    }

    SsidEditor* ssid = nullptr;
};

TEST_F(SsidPicker, ListsTheNetworksScansAndOkSetsTheName)
{
    EXPECT_EQ(held(), "fieldnet");
    ASSERT_TRUE(ssid->get_pick()->IsEnabled());
    {
        wxTEST_DIALOG(ssid->pick_network(), OnPicker<DlgTunevoSsid>([&](DlgTunevoSsid& picker) {
            picker.Show();
            EXPECT_EQ(names(picker), "fieldnet|barn|<ridge> & co|");
            // The current value is highlighted, but OK waits for the user.
            EXPECT_TRUE(picker.get_grid()->IsInSelection(0, 0));
            EXPECT_FALSE(picker.get_ok()->IsEnabled());
            // The first tick scans (at 100 ms), and a later one polls: a poll
            // leaves no mark to wait for, so a scan's and a tick's time goes by.
            pump_for(std::chrono::milliseconds(1500));
            EXPECT_FALSE(picker.is_scanning());
            EXPECT_TRUE(picker.get_refresh()->IsEnabled());
            EXPECT_EQ(names(picker), "fieldnet|barn|<ridge> & co|");
            Tev::Testing::save_screenshot(&picker, "picker");
            picker.choose(1);
            EXPECT_TRUE(picker.get_ok()->IsEnabled());
            EXPECT_EQ(std::string(picker.get_chosen().c_str()), "barn");
            picker.Hide();
            return wxID_OK;
        }));
    }
    EXPECT_EQ(held(), "barn");
    EXPECT_EQ(std::string(make_str_asc(ssid->get_status_control()->GetLabel()).c_str()), "*");
    EXPECT_FALSE(ssid->has_error());
}

TEST_F(SsidPicker, CancelChangesNothingAndRefreshScansAgain)
{
    {
        wxTEST_DIALOG(ssid->pick_network(), OnPicker<DlgTunevoSsid>([&](DlgTunevoSsid& picker) {
            picker.Show();
            EXPECT_TRUE(pump_until([&] { return picker.get_scans_done() >= 1 && !picker.is_scanning(); }, std::chrono::seconds(10)))
                << "the first scan did not end";
            picker.refresh();
            EXPECT_EQ(picker.get_grid()->GetNumberRows(), 0);
            EXPECT_TRUE(pump_until([&] { return picker.get_grid()->GetNumberRows() == 3; }, std::chrono::milliseconds(5000)));
            picker.choose(2);
            picker.Hide();
            return wxID_CANCEL;
        }));
    }
    EXPECT_EQ(held(), "fieldnet");
    EXPECT_FALSE(manager->has_changes());
}

TEST_F(SsidPicker, ClosedWhileWaitingLeavesNoLateCallback)
{
    {
        // Closed at once: its timer, scan and poll die with it.
        wxTEST_DIALOG(ssid->pick_network(), OnPicker<DlgTunevoSsid>([&](DlgTunevoSsid& picker) {
            picker.Show();
            // Closed while its timer, scan or poll may run: that moment is the point.
            pump_for(std::chrono::milliseconds(120));
            picker.Hide();
            return wxID_CANCEL;
        }));
    }
    // A late callback that must not come has nothing to wait for: a scan and
    // a poll's time goes by.
    pump_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(held(), "fieldnet");
    EXPECT_TRUE(editor->IsEnabled());
}

} // namespace
