// The Wi-Fi network picker of an SSID row over the SE100 fixture (an
// emulated session from its summary, which lists three networks in its pick
// setting and answers a scan at once) under Xvfb: the list with strength and
// padlock, OK sets the SSID, Cancel changes nothing, and closing the picker
// while it waits leaves no late callback.
#include "gui/app_base.h"
#include "gui/controls.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/ssid_picker.h"
#include "gui/settings_editor/text_editors.h"
#include "gui/wx_string.h"
#include "testsupport/gui/gui_harness.h"
#include "tunevo/sessions/emulated_session.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "tunevo/summary/config_summary.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/testing.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace PanelSettingsEditor2;
using Tev::SharedPtr;
using Tev::Gui::make_str_asc;
using Tev::Testing::pump_for;
using Tev::Testing::pump_until;
using Tev::Tunevo::SettingsManager;

const std::string picker_library_dir = TEV_SOURCE_DIR "/standins/device_library/en/v2";

template <typename Dialog>
class OnPicker : public wxExpectModalBase<Dialog, OnPicker<Dialog>> {
public:
    explicit OnPicker(std::function<int(Dialog&)> act) : act(std::move(act)) {}

protected:
    int OnInvoked(Dialog* dialog) const override { return act(*dialog); }

private:
    std::function<int(Dialog&)> act;
};

class SsidPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tev::Gui::register_string_sections();
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"SsidPicker::MessageWindow", true}, Tev::Gui::ProgramServices::Hooks{});
        library.bind(new Tev::Tunevo::LibraryManager(StrAsc(picker_library_dir.c_str())));
        SharedPtr<Tev::Tunevo::ConfigSummary> summary(
            new Tev::Tunevo::ConfigSummary(StrAsc((picker_library_dir + "/se100/summary.xml").c_str()), library));
        manager.bind(new SettingsManager(library, false));
        frame = new wxFrame(nullptr, wxID_ANY, wxS("Settings editor"), wxDefaultPosition, wxSize(800, 700));
        editor = new SettingsEditor(frame, manager, nullptr, true, StrAsc(), nullptr);
        frame->Show();
        manager->start(SharedPtr<Tev::Tunevo::SessionBase>(new Tev::Tunevo::EmulatedSession(summary)), 0);
        ASSERT_TRUE(pump_until([&] { return !editor->get_editors().empty(); }));
        auto* notebook = editor->get_notebook();
        for (std::size_t page = 0; page < notebook->GetPageCount(); ++page)
            if (notebook->GetPageText(page) == wxS("Network"))
                notebook->SetSelection(page);
        pump_for(std::chrono::milliseconds(150));
        for (auto& each : editor->get_editors())
            if (auto* found = dynamic_cast<SsidEditor*>(each.get_rep()))
                ssid = found;
        ASSERT_NE(ssid, nullptr);
    }
    void TearDown() override
    {
        if (frame != nullptr)
            frame->Destroy();
        pump_for(std::chrono::milliseconds(50));
        manager.clear();
        services.reset();
    }
    std::string held() { return std::string(ssid->get_component()->get_formatted().c_str()); }
    static std::string names(DlgTunevoSsid& picker)
    {
        std::string out;
        for (int row = 0; row < picker.get_grid()->GetNumberRows(); ++row)
            out += std::string(make_str_asc(picker.get_grid()->GetCellValue(row, 0)).c_str()) + "|";
        return out;
    }

    std::unique_ptr<Tev::Gui::ProgramServices> services;
    SharedPtr<Tev::Tunevo::LibraryManager> library;
    SharedPtr<SettingsManager> manager;
    wxFrame* frame = nullptr;
    SettingsEditor* editor = nullptr;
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
            // The scan runs after 100 ms and a poll after it.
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
            pump_for(std::chrono::milliseconds(400));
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
            pump_for(std::chrono::milliseconds(120));
            picker.Hide();
            return wxID_CANCEL;
        }));
    }
    pump_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(held(), "fieldnet");
    EXPECT_TRUE(editor->IsEnabled());
}

} // namespace
