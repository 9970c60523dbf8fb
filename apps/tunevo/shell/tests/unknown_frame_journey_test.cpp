// The Unknown type on Tunevo's real main frame, connected to a device on a
// pty: its one session page is the server's terminal on the port, which
// sends what is typed (in capitals) and shows what comes back; Disconnect
// gives the identification page back. Every menu is opened in each state;
// screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/server_terminal.h"
#include "apps/tunevo/devices/unknown/unknown_device.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "gui/terminal_control.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"

#include <gtest/gtest.h>
#include <wx/notebook.h>

#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace unknown_frame_journey {

class UnknownFrame : public FrameJourney {
protected:
    // A button takes a click once it is on the screen and enabled, and the
    // loop has done what showing it set going.
    bool button_takes_clicks(wxWindow* button)
    {
        return pump_until([&] { return button->IsShownOnScreen() && button->IsEnabled(); }) && quiet();
    }

    void open_menus(const std::string& shot)
    {
        save_screenshot(frame, shot);
        MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Backup", "Options", "Help"})) << shot;
    }
    static std::string shown(const TerminalControl& control)
    {
        std::string text;
        for (const std::string& line : control.get_lines().get_lines())
            text += line;
        return text;
    }
};

} // namespace unknown_frame_journey

using unknown_frame_journey::UnknownFrame;

TEST_F(UnknownFrame, ConnectOpensTheTerminalOnThePort)
{
    start_device_file(true, device_model_path("basic.json"));
    ASSERT_EQ(device_command("echo terminal"), "ok echo terminal");
    open();
    choose("Unknown");
    EXPECT_NE(find_page<Unknown::description_panel>(), nullptr);
    type_port(pty_path);
    open_menus("unknown-frame-chosen");

    // A report instead of the terminal is read and closed.
    ASSERT_EQ(connect_until([&] { return find_page<PanelTermEmu>() != nullptr; }), "");
    EXPECT_EQ(page_titles(), std::vector<std::string>{"Terminal"});
    auto* page = find_page<PanelTermEmu>();
    EXPECT_TRUE(page->get_all_caps()->GetValue());
    EXPECT_TRUE(page->get_all_caps()->IsEnabled());
    EXPECT_FALSE(page->get_echo()->GetValue());
    EXPECT_TRUE(page->get_echo()->IsEnabled());
    TerminalControl* control = page->get_control();
    EXPECT_TRUE(pump_until([&] { return control->is_started(); }, std::chrono::seconds(10)))
        << "the terminal keeps running from the start";

    control->SetFocus();
    ASSERT_TRUE(input.type(control, "at"));
    EXPECT_TRUE(pump_until([&] { return shown(*control) == "AT"; }, std::chrono::seconds(10))) << shown(*control);
    open_menus("unknown-frame-terminal");

    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(idle_again());
    ASSERT_TRUE(pump_until([&] { return find_page<Unknown::description_panel>() != nullptr; }, std::chrono::seconds(10)));
    open_menus("unknown-frame-disconnected");
}

TEST_F(UnknownFrame, IdentifySwitchesToTheModelFoundAtTheRateItAnswered)
{
    open();
    choose("Unknown");
    type_port("/dev/ttyIDENTIFY");
    ::Tunevo::Testing::EngineControls engine;
    // A KV9 Series that answers at 115200 baud only.
    ASSERT_EQ(engine.command("identify link_end 4 0 63 115200"), "ok");
    auto* page = find_page<Unknown::description_panel>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(button_takes_clicks(page->get_button()));
    ASSERT_TRUE(input.click(page->get_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return current_model() == "KV9 Series"; }, std::chrono::seconds(120)))
        << "the page says: " << page->get_status().utf8_string();
    quiet();
    auto* rates = frame->get_baud_choice();
    EXPECT_EQ(rates->GetStringSelection().utf8_string(), "115200") << "the rate the device answered at";
    EXPECT_TRUE(rates->IsEnabled());
    open_menus("unknown-frame-identified");
}

TEST_F(UnknownFrame, IdentifyThatHearsNothingGivesTheChosenRateBack)
{
    open();
    choose("Unknown");
    type_port("/dev/ttyIDENTIFY");
    auto* rates = frame->get_baud_choice();
    ASSERT_NE(rates->FindString("9600"), wxNOT_FOUND);
    rates->SetStringSelection("9600");
    wxCommandEvent chosen(wxEVT_CHOICE, rates->GetId());
    chosen.SetEventObject(rates);
    rates->GetEventHandler()->ProcessEvent(chosen);
    auto* page = find_page<Unknown::description_panel>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(button_takes_clicks(page->get_button()));
    ASSERT_TRUE(input.click(page->get_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return !page->is_identifying(); }, std::chrono::seconds(120)));
    quiet();
    EXPECT_EQ(page->get_status().utf8_string(),
              Unknown::unknown_strings().get_string(Unknown::unknown_no_answer).c_str());
    EXPECT_EQ(rates->GetStringSelection().utf8_string(), "9600") << "not the last rate tried";
    EXPECT_TRUE(rates->IsEnabled());
    EXPECT_EQ(config->get_baud_rate(), 9600u);
    open_menus("unknown-frame-no-answer");
}
