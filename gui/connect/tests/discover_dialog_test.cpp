// Device discovery against the Python responder: the dialog listens on
// 127.0.0.1 and asks the responder on 127.0.0.2, whose devices answer from
// other loopback addresses, so nothing is broadcast on the machine's network.
#include "gui/connect/discover_dialog.h"

#include "gui/app_base.h"
#include "gui/connect/serial_port_selector.h"
#include "testsupport/gui/modal_driver.h"
#include "platform/socket.h"
#include "testsupport/free_port.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Tev::Gui::Connect;
using Tev::SocketAddress;
using Tev::Testing::ModalDriver;
using Tev::Testing::pump_until;
using Tev::Testing::save_screenshot;
using Tev::Testing::UserInput;

namespace {

class Discover : public ::testing::Test {
protected:
    Discover()
    {
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"ConnectTests::MessageWindow", true},
            Tev::Gui::ProgramServices::Hooks{});
        responder = std::make_unique<Tev::Testing::PeerProcess>(std::vector<std::string>{
            Tev::Testing::python_program(), "-u", TEV_SOURCE_DIR "/tunevo/clients/tests/peers/discovery_responder.py",
            "--listen", "127.0.0.2", "--port", std::to_string(port)});
        EXPECT_FALSE(responder->wait_for("ready").empty());
        const std::size_t seen = responder->line_count();
        for (const char* line :
             {"device 127.0.0.3 12 5 1 6785", "device 127.0.0.5 12 5 1 6785 cut=9",
              "device 127.0.0.4 12 5 1 6786 mac=00:d0:2c:01:02:03 station=North encrypted=1", "sync"})
            responder->send(line);
        EXPECT_FALSE(responder->wait_for("synced", seen).empty());
    }
    ~Discover() override
    {
        responder.reset();
        services.reset();
    }

    // Asks only the responder.
    static void narrow(DlgTunevoDiscover& dialog)
    {
        dialog.get_discoverer()->set_local_addresses({"127.0.0.1"});
        dialog.get_discoverer()->set_broadcast_host("127.0.0.2");
    }
    static bool both_listed(DlgTunevoDiscover* dialog) { return dialog->get_grid()->GetNumberRows() >= 2; }
    static bool listed(DlgTunevoDiscover* dialog, const char* address)
    {
        for (int r = 0; r < dialog->get_grid()->GetNumberRows(); ++r)
            if (dialog->get_grid()->GetCellValue(r, 0) == address)
                return true;
        return false;
    }
    static std::vector<std::string> column_titles(DlgTunevoDiscover* dialog)
    {
        std::vector<std::string> titles;
        for (int c = 0; c < dialog->get_grid()->GetNumberCols(); ++c)
            titles.push_back(dialog->get_grid()->GetColLabelValue(c).utf8_string());
        return titles;
    }

    std::unique_ptr<Tev::Gui::ProgramServices> services;
    uint2 port = Tev::Testing::free_udp_port();
    std::unique_ptr<Tev::Testing::PeerProcess> responder;
};

} // namespace

TEST_F(Discover, RowsColumnsAndThePreselectedDeviceThenEnter)
{
    DlgTunevoDiscover dialog({}, port, nullptr);
    narrow(dialog);
    dialog.select_address(SocketAddress("127.0.0.4", port));
    ModalDriver<DlgTunevoDiscover> driver([&](DlgTunevoDiscover* shown) {
        // Under load the replies can be listed before the dialog is first seen.
        if (!listed(shown, "127.0.0.4")) {
            EXPECT_FALSE(shown->get_ok()->IsEnabled()) << "OK waits for the preselected device";
        }
        ASSERT_TRUE(pump_until([&] { return both_listed(shown); }));
        pump_until([] { return false; }, std::chrono::milliseconds(300));
        Tev::Gui::MyGrid* grid = shown->get_grid();
        EXPECT_EQ(grid->GetNumberRows(), 2) << "the reply cut short is skipped";
        EXPECT_EQ(column_titles(shown),
                  (std::vector<std::string>{"IP Address", "Model No", "MAC Address", "Station Name", "Encrypted"}));
        EXPECT_EQ(grid->GetCellValue(0, 0), "127.0.0.3");
        EXPECT_EQ(grid->GetCellValue(0, 3), "") << "a device without the field keeps its cell empty";
        EXPECT_EQ(grid->GetCellValue(1, 3), "North");
        EXPECT_EQ(grid->GetCellValue(1, 4), "True");
        EXPECT_TRUE(grid->IsInSelection(1, 0));
        EXPECT_TRUE(shown->get_ok()->IsEnabled());
        save_screenshot(shown, "devices");
        EXPECT_TRUE(Tev::Testing::press_to_end(shown, grid, WXK_RETURN));
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    const auto& devices = dialog.get_discoverer()->get_devices();
    const auto found = devices.find(dialog.get_selected_address());
    ASSERT_NE(found, devices.end());
    EXPECT_EQ(found->second->address.format_address(), "127.0.0.4");
    EXPECT_EQ(found->second->address.get_port(), 6786);
}

TEST_F(Discover, ADoubleClickSelectsAndClosesAndEscapeCancels)
{
    {
        DlgTunevoDiscover dialog({}, port, nullptr);
        narrow(dialog);
        ModalDriver<DlgTunevoDiscover> driver([&](DlgTunevoDiscover* shown) {
            ASSERT_TRUE(pump_until([&] { return both_listed(shown); }));
            EXPECT_FALSE(shown->get_ok()->IsEnabled()) << "nothing preselected";
            // Enter does nothing while no device is chosen.
            Tev::Testing::focus(shown->get_grid());
            UserInput().key(shown->get_grid(), WXK_RETURN);
            EXPECT_TRUE(shown->IsModal());
            Tev::Gui::MyGrid* grid = shown->get_grid();
            const wxRect cell = grid->CellToRect(0, 0);
            UserInput().double_click(grid->GetGridWindow(), cell.GetPosition() + wxPoint(5, cell.height / 2));
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(dialog.get_selected_address().format_address(), "127.0.0.3");
    }
    {
        DlgTunevoDiscover dialog({}, port, nullptr);
        narrow(dialog);
        ModalDriver<DlgTunevoDiscover> driver([&](DlgTunevoDiscover* shown) {
            ASSERT_TRUE(pump_until([&] { return both_listed(shown); }));
            EXPECT_TRUE(Tev::Testing::press_to_end(shown, shown->get_grid(), WXK_ESCAPE));
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    }
}

TEST_F(Discover, TheSelectorTakesTheChosenDevicesAddress)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "selector", wxPoint(40, 40), wxSize(360, 200));
    auto* selector = new SerialPortSelector(frame, 11503, "127.0.0.4:6785", wxPoint(10, 10), wxDefaultSize, true);
    selector->discovery_port = port;
    selector->before_discovery = narrow;
    selector->set_check_state(true);
    frame->Show();
    pump_until([&] { return selector->IsShownOnScreen(); });
    ModalDriver<DlgTunevoDiscover> driver([&](DlgTunevoDiscover* shown) {
        ASSERT_TRUE(pump_until([&] { return shown->get_ok()->IsEnabled(); }));
        EXPECT_TRUE(Tev::Testing::press_to_end(shown, shown->get_grid(), WXK_RETURN));
    });
    UserInput().click(selector->get_button(), wxPoint(5, 5));
    EXPECT_TRUE(pump_until([&] { return driver.saw_dialog() && selector->get_port() != "127.0.0.4:6785"; }));
    EXPECT_EQ(selector->get_port(), "127.0.0.4:6786");
    frame->Destroy();
}
