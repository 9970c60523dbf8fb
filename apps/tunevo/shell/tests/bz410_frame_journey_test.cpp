// The BZ410 Series chosen on Tunevo's real main frame without a connection:
// its off-line analysis page follows the base's pages, and on that page the
// frame offers Print but not Print Preview; the baud rates stop at 38400.
// The KV9 and the ZJM Series show their own off-line vibrating-wire pages. Every menu is opened in each
// state; screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/vibrating_wire/diagnose_panel.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "apps/tunevo/devices/common/deployment_flow.h"
#include "apps/tunevo/devices/unknown/unknown_device.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/dialogs/int_entry_dialog.h"
#include "gui/spin_ctrl.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/notebook.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace bz410_frame_journey {

class Bz410Frame : public FrameJourney {
protected:
    void open_menus(const std::string& shot)
    {
        save_screenshot(frame, shot);
        MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Backup", "Options", "Help"})) << shot;
    }
    bool item_enabled(int id) const { return frame->GetMenuBar()->IsEnabled(id); }
};

} // namespace bz410_frame_journey

using bz410_frame_journey::Bz410Frame;

TEST_F(Bz410Frame, TheOffLinePageComesAfterTheBasePagesAndPrintsWithoutAPreview)
{
    open();
    choose("BZ410 Series");
    const auto titles = page_titles();
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles.front(), "BZ410 Series");
    EXPECT_EQ(titles.back(), "Off Line Analysis");
    // A direct connection to the interface goes no faster than 38400 baud.
    auto* bauds = frame->get_baud_choice();
    ASSERT_GT(bauds->GetCount(), 0u);
    EXPECT_EQ(bauds->GetString(0), "1200");
    EXPECT_EQ(bauds->GetString(bauds->GetCount() - 1), "38400");
    open_menus("bz410-description");

    auto* analysis = find_page<Bz4xx::diagnose_panel>();
    ASSERT_NE(analysis, nullptr);
    EXPECT_TRUE(analysis->is_offline());
    frame->get_notebook()->SetSelection(titles.size() - 1);
    quiet();
    EXPECT_TRUE(item_enabled(MyFrame::id_print)) << "the page answers the print question";
    EXPECT_FALSE(item_enabled(MyFrame::id_print_preview));
    EXPECT_FALSE(analysis->FindWindow(Bz4xx::diagnose_panel::id_export)->IsEnabled());
    open_menus("bz410-off-line-analysis");
}

TEST_F(Bz410Frame, TheKv9AndTheZjmOffLineGetTheirVibratingWirePages)
{
    open();
    const struct {
        const char* model;
        const char* page;
    } cases[] = {{"KV9 Series", "VW Offline Analysis"}, {"ZJM Series", "Off Line Analysis"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        choose(c.model);
        const auto titles = page_titles();
        ASSERT_FALSE(titles.empty());
        EXPECT_EQ(titles.back(), c.page);
        frame->get_notebook()->SetSelection(titles.size() - 1);
        quiet();
        EXPECT_TRUE(item_enabled(MyFrame::id_print)) << "the page answers the print question";
        open_menus(std::string("vw-offline-") + c.model);
    }
}

namespace bz410_frame_journey {

// The engine stand-in on the scenario README gives, run from the top of the
// source tree as README says.
class Bz410Scenario : public Bz410Frame {
protected:
    Bz410Scenario() : was(std::filesystem::current_path())
    {
        std::filesystem::current_path(TEV_SOURCE_DIR);
        setenv("TEV_STANDIN_SCENARIO", TEV_SOURCE_DIR "/standins/engine/scenarios/bz410_interface.txt", 1);
    }
    ~Bz410Scenario() override
    {
        destroy_frame();
        unsetenv("TEV_STANDIN_SCENARIO");
        std::filesystem::current_path(was);
    }
    std::filesystem::path was;
};

} // namespace bz410_frame_journey

using bz410_frame_journey::Bz410Scenario;

TEST_F(Bz410Scenario, TheStandinInterfaceIsFoundAndItsDeploymentPageOpens)
{
    open();
    choose("BZ410 Series");
    type_port("/dev/ttyBZ410");
    open_menus("bz410-scenario-chosen");
    ModalDriver<Gui::IntEntryDialog> code([&](Gui::IntEntryDialog* prompt) {
        prompt->value = 4321;
        prompt->get_spin()->set_value(4321);
        prompt->EndModal(wxID_OK);
    });
    auto deployment = [&] { return find_page<DeploymentKit::DeploymentFlow>(); };
    const std::string report =
        connect_until([&] { return deployment() != nullptr && deployment()->is_loaded(); }, std::chrono::seconds(90));
    save_screenshot(frame, "bz410-scenario-connected");
    ASSERT_EQ(report, "");
    EXPECT_EQ(page_titles().front(), "Deployment");
    EXPECT_TRUE(deployment()->IsEnabled());
    open_menus("bz410-scenario-deployment");
}

TEST_F(Bz410Scenario, IdentifyOnTheUnknownPageSwitchesToTheBz410Series)
{
    open();
    choose("Unknown");
    type_port("/dev/ttyBZ410");
    // The code a Connect's prompt took (Identify asks for none: a wrong one
    // ends it saying that the code was refused).
    frame->set_security_code(4321);
    auto* page = find_page<Unknown::description_panel>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(input.click(page->get_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return current_model() == "BZ410 Series"; }, std::chrono::seconds(90)))
        << "the page says: " << page->get_status().utf8_string();
    quiet();
    open_menus("bz410-scenario-identified");
}
