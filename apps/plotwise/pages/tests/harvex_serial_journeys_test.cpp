// The server computer's serial-port page under Xvfb: its title from the
// linked device, the refusal of an empty port in red, the help of its
// controls, the Install Driver button for a USB device that names a driver,
// one undoable step for OK, and the keyboard.
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/tests/support/properties_journey.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/controls.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/harvex/harvex_models.h"
#include "rezevud/models/harvex/harvex_ports.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/harvex/tests/support/harvex_plan.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>

#include <wx/notebook.h>

#include <string>

namespace {

using namespace Tev::Rezevud;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Ids = Plotwise::PageIds;
namespace Harvex = Tev::Rezevud::Testing;
using Plotwise::Testing::contains;
using SerialSelector = Tev::Gui::Connect::SerialPortSelector;

// A plan of two stations, Office:Server with the server computer and Hill:Logger1 with a polled
// logger, not yet linked. Each test links the kind of port it is about through linked_port.
struct HarvexSerialJourney : Plotwise::Testing::PropertiesJourney {
    void SetUp() override
    {
        PropertiesJourney::SetUp();
        Harvex::register_harvex_test_types();
        // The types are registered just before, since both devices are made from their type codes.
        // The cast to PolledLogger throws if that code ever makes something else.
        server = &add_named(harvex_type_code, "Office", "Server");
        logger = &dynamic_cast<Harvex::PolledLogger&>(add_named(Harvex::polled_logger_type, "Hill", "Logger1"));
    }
    // Links a server port to a logger port and returns the server's port layer. The server's stack
    // is passed first to add_link, so get_first() is its side of the link, and the first member of
    // that stack is the port. `Layer` must match the port asked for, such as MySerialPort for
    // serial_port; a wrong pairing throws std::bad_cast.
    template <typename Layer>
    Layer& linked_port(int4 server_port, int4 logger_port)
    {
        auto link = model.add_link(dynamic_cast<DevHarvex&>(*server).make_stack(server_port),
                                   Harvex::stack_of(*logger, logger_port));
        return dynamic_cast<Layer&>(*link->get_first()->get_members().front());
    }
    // The station is made with a single type, so its front device is the one asked for. The
    // reference stays good after `made` goes because the model holds the station.
    DeviceBase& add_named(uint4 type, const char* station_name, const char* device_name)
    {
        auto made = Tev::Rezevud::Testing::add_test_station(model, {type});
        made->set_name(station_name);
        made->get_devices().front()->set_name(device_name);
        return *made->get_devices().front();
    }

    Tev::Testing::TestSecretKey key;
    // Both point into devices that belong to the model. They are set in SetUp and must not be used
    // once the model is gone.
    DeviceBase* server = nullptr;
    Harvex::PolledLogger* logger = nullptr;
};

TEST_F(HarvexSerialJourney, TheSerialPageRefusesAnEmptyPortAndOkSetsItAsOneStep)
{
    auto& port = linked_port<MySerialPort>(DevHarvex::serial_port, Harvex::polled_rs232_port);
    // The name is set directly on the port and not through the command processor, so it leaves no
    // undo step. That lets the test end by checking that OK alone recorded one.
    port.set_port_name("COM1");
    auto d = dialog({&port});
    ASSERT_EQ(d->get_pages().size(), 1u);
    // The title names the far end as station:device, Hill:Logger1, so it depends on the link that
    // linked_port made.
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "Harvex Serial Port to Hill:Logger1");
    auto* selector = control<SerialSelector>(*d, 0, Ids::harvex_port);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->get_port(), "COM1");
    EXPECT_EQ(d->get_notebook()->GetPage(0)->FindWindow(Ids::harvex_install_driver), nullptr)
        << "a serial port never offers a driver";
    EXPECT_TRUE(d->get_apply()->IsEnabled());

    int result = Tev::Testing::run_modal(d.get(), [&] {
        // Help follows the focus: the pane shows the port's text once the selector's inner text
        // field has it, so that field is focused and not the selector around it.
        ASSERT_TRUE(Tev::Testing::focus(selector->get_text()));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "Serial Port ID"); }));
        EXPECT_TRUE(contains(d->get_pane_text(), "device that Harvex"));
        screenshot(*d, "port-help");

        retype(selector->get_text(), "");
        selector->get_text()->Clear();
        // An empty name is the refused value. The wait is on Apply going off, after which the pane
        // must already carry the reason in red.
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return !d->get_apply()->IsEnabled(); }));
        EXPECT_TRUE(contains(d->get_pane_text(), "<font color=\"red\">"));
        EXPECT_TRUE(contains(d->get_pane_text(), "A valid serial port device name must be entered"))
            << d->get_pane_text().c_str();
        screenshot(*d, "empty-port");

        // The name is typed and need not be one from the list. Any text that gives a port name
        // opens Apply again.
        retype(selector->get_text(), "/dev/ttyUSB1");
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return d->get_apply()->IsEnabled(); }));
        // Tab leaves the port's field for the selector's list button.
        ASSERT_TRUE(input.key(selector->get_text(), WXK_TAB));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return wxWindow::FindFocus() == selector->get_button(); }));
        screenshot(*d, "typed-port");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(std::string(port.get_port_name().c_str()), "/dev/ttyUSB1");
    ASSERT_TRUE(processor.CanUndo());
    // One undo brings COM1 back, and after it nothing is left to undo. Together these show that OK
    // recorded exactly one command for the change.
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(std::string(port.get_port_name().c_str()), "COM1");
    EXPECT_FALSE(processor.CanUndo()) << "one step";

    // Escape ends the dialog and writes nothing.
    auto again = dialog({&port});
    // The port is COM1 again at this point because of the undo, so if Escape let "COM7" through,
    // the last check would see it.
    int cancelled = Tev::Testing::run_modal(again.get(), [&] {
        auto* field = control<SerialSelector>(*again, 0, Ids::harvex_port)->get_text();
        retype(field, "COM7");
        EXPECT_TRUE(press_to_end(*again, WXK_ESCAPE));
    });
    EXPECT_EQ(cancelled, wxID_CANCEL);
    EXPECT_EQ(std::string(port.get_port_name().c_str()), "COM1");
}

TEST_F(HarvexSerialJourney, AUsbPortOffersTheDriverItsDeviceNames)
{
    // The fixture library describes the driver's device type.
    set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
        new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2")));
    auto& port = linked_port<MyUsbPort>(DevHarvex::usb_port, Harvex::polled_usb_port);
    // The driver code has to be the one the fixture names, since the Install Driver button is
    // there only for a USB device that names a driver. If this fails, the button checks below mean
    // nothing.
    ASSERT_EQ(port.get_driver_code(), Harvex::polled_usb_driver);
    port.set_port_name("/dev/ttyUSB0");
    auto d = dialog({&port});
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "Harvex Serial Port to Hill:Logger1");
    wxWindow* page = d->get_notebook()->GetPage(0);
    // FindWindow gives null for a missing window and the cast gives null for one of another class,
    // so the assert on the next line covers both.
    auto* button = dynamic_cast<Tev::Gui::MyButton*>(page->FindWindow(Ids::harvex_install_driver));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetLabel(), "Install Driver");
    int result = Tev::Testing::run_modal(d.get(), [&] {
        ASSERT_TRUE(Tev::Testing::focus(button));
        ASSERT_TRUE(Tev::Testing::pump_until(
            [&] { return contains(d->get_pane_text(), "install the USB driver for the device"); }));
        screenshot(*d, "usb-driver-help");
        // Installing runs nothing here: the library's answer is shown.
        wxCommandEvent click(wxEVT_BUTTON, Ids::harvex_install_driver);
        // An event built by hand has no source, so the button is set as its object, as a real
        // click would carry it. ProcessEvent runs the handlers before it returns; the wait after
        // it is for the pane to show their answer.
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        ASSERT_TRUE(
            Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "not needed on this platform"); }));
        screenshot(*d, "usb-driver-answer");
        // The dialog ends with Escape because the button's work does not depend on OK: the answer
        // is shown while the page is still open, and nothing is to be saved.
        EXPECT_TRUE(press_to_end(*d, WXK_ESCAPE));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // The library was set through a free function and not in the fixture, so it would stay set for
    // later tests. It is emptied here.
    set_summary_library({});
}

} // namespace
