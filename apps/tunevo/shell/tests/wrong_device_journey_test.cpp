// Journeys of a device of another model on the port of a type with a
// deployment page, on Tunevo's real main frame: the SE100 stand-in on a pty
// is typed into the port field of such a type and Enter pressed, as by a
// user who chose the wrong type; then, the port remembered, Enter in the
// type list. Every type says it as the YV310 does, offering to connect as
// the SE100, and No leaves the frame as it was. One process a type, so a
// type that brings the program down names itself. The Pelgram types with
// such a page (the BZ410 Series, the KV5xx) meet no SE100 there: they look
// for a Pelgram neighbour first.
#include "apps/tunevo/devices/common/deployment_flow.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/tool_palette.h"
#include "testsupport/gui/box_answerer.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include <cctype>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace wrong_device_journey {

class WrongDevice : public FrameJourney, public ::testing::WithParamInterface<const char*> {
protected:
    // Presses Enter in the window and follows what comes until the
    // connection has ended; the message boxes said, in order.
    std::vector<std::string> enter_in(wxWindow* window, std::string& report)
    {
        // Read as a user reads them: while a box is up, its own loop runs
        // what the program posted meanwhile (the frame's question follows
        // the page's load). Whether to connect as another model: No.
        BoxRecorder boxes(
            [](const std::string& text) {
                return text.find("Do you want to connect as") != std::string::npos ? wxID_NO : wxID_OK;
            },
            true);
        ModalDriver<Gui::Connect::DlgDeviceCommError> error_box([&](Gui::Connect::DlgDeviceCommError* box) {
            report = box->get_report_window()->ToText().utf8_string();
            box->EndModal(wxID_OK);
        });
        window->SetFocus();
        pump_until([&] { return window->HasFocus(); });
        EXPECT_TRUE(input.key(window, WXK_RETURN));
        EXPECT_TRUE(pump_until([&] { return !boxes.shown.empty() || error_box.saw_dialog(); },
                               std::chrono::seconds(60)))
            << "nothing was said";
        EXPECT_TRUE(idle_again());
        quiet();
        return boxes.shown;
    }
};

const char* const wrong_device_types[] = {"YV580", "YV520 Series", "YV581", "YV310", "HKS410", "HKS835", "HKS970",
                                          "JX250", "JX263", "JX263A", "JX281", "JX293", "JX294", "LF330", "LF350",
                                          "UB760"};

} // namespace wrong_device_journey

using wrong_device_journey::WrongDevice;

TEST_P(WrongDevice, TheTypeOffersTheModelFoundAndNoLeavesItAsItWas)
{
    const std::string model = GetParam();
    start_device_file(true, TEV_SOURCE_DIR "/standins/tunevo_device/models/se100.json");
    open();
    choose(model);
    const std::vector<std::string> pages = page_titles();
    const std::string question = "Wrong Device Type|The detected device type, SE100, is not the same as " + model +
                                 ".\nDo you want to connect as SE100?";

    type_port(pty_path);
    std::string report;
    EXPECT_EQ(enter_in(frame->get_port_selector()->get_text(), report), std::vector<std::string>{question});
    EXPECT_EQ(report, "") << "No ends the connection without a report";
    EXPECT_EQ(current_model(), model);
    EXPECT_EQ(page_titles(), pages);
    save_screenshot(frame, "wrong-device-" + model);
    {
        MenuOpener menus(frame);
        EXPECT_FALSE(menus.open_each().empty());
    }

    // The port remembered, Enter in the list is enough.
    EXPECT_EQ(enter_in(frame->get_palette(), report), std::vector<std::string>{question});
    EXPECT_EQ(report, "");
    EXPECT_EQ(current_model(), model);
    EXPECT_EQ(page_titles(), pages);
}

INSTANTIATE_TEST_SUITE_P(TypesWithADeploymentPage, WrongDevice,
                         ::testing::ValuesIn(wrong_device_journey::wrong_device_types),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c != '\0'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });
