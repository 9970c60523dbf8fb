// The communication error report against the stand-in server over TCP: the
// message at once, the link messages when they arrive, and the message kept
// when the server has nothing or fails.
#include "gui/connect/comm_error_dialog.h"

#include "testsupport/gui/modal_driver.h"
#include "gui/connect/tests/support/server_standin.h"
#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Tev::Gui::Connect;
using Tev::Testing::pump_until;

namespace {

class WatchedReport : public DlgDeviceCommError {
public:
    using DlgDeviceCommError::DlgDeviceCommError;
    void on_complete(Veyra::Device::LinkWfMessagesGetter* getter, uint4 outcome,
                     const Veyra::Device::LinkWfMessages& messages) override
    {
        heard = outcome;
        DlgDeviceCommError::on_complete(getter, outcome, messages);
    }
    std::optional<uint4> heard;
};

class CommError : public ::testing::Test {
protected:
    WatchedReport* open(const char* message, bool device_names = false, const char* time_format = "%H:%M:%S",
                        bool severity = true, const char16_t* device = u"logger")
    {
        return new WatchedReport(nullptr, "Device Disconnected", wxString::FromUTF8(message), device,
                                 server.new_router(), device_names, time_format, severity);
    }
    static std::string page_text(WatchedReport* dialog)
    {
        return dialog->get_report_window()->ToText().utf8_string();
    }

    Tev::Gui::Testing::ServerStandin server;
};

} // namespace

TEST_F(CommError, TheMessageFirstThenTheLinkMessages)
{
    server.script({"device logger", "link-message logger 2 5000000000 port<b>failed</b>&gone",
                   "link-message logger 0 1000000000 link_up", "link-message logger 9 2000000000 odd"});
    WatchedReport* dialog = open("<p>The device <b>went away</b>.</p>", true);
    dialog->Show();
    EXPECT_NE(page_text(dialog).find("The device went away."), std::string::npos) << page_text(dialog);
    EXPECT_FALSE(dialog->has_report());
    Tev::Testing::save_screenshot(dialog, "message");

    ASSERT_TRUE(pump_until([&] { return dialog->heard.has_value(); }));
    EXPECT_EQ(*dialog->heard, 1u);
    EXPECT_TRUE(dialog->has_report());
    const std::string text = page_text(dialog);
    // The server's texts show as text, markup characters and all.
    for (const char* shown : {"The device went away.", "\"port<b>failed</b>&gone\"", "Fault", "Status", "?",
                              "logger", "\"link_up\"", "\"odd\""})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    EXPECT_LT(text.find("port<b>failed"), text.find("link_up")) << "the server's order";
    pump_until([] { return false; }, std::chrono::milliseconds(200));
    Tev::Testing::save_screenshot(dialog, "report");
    dialog->Destroy();
}

TEST_F(CommError, ANothingOrAFailureKeepsTheMessage)
{
    server.script({"device logger"});
    struct Row {
        const char* what;
        const char16_t* device;
        uint4 outcome;
    } rows[] = {
        {"no link messages", u"logger", 1},
        {"a device the server lacks", u"ghost", 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WatchedReport* dialog = open("<p>Lost</p>", false, "%H:%M:%S", true, row.device);
        dialog->Show();
        ASSERT_TRUE(pump_until([&] { return dialog->heard.has_value(); }));
        EXPECT_EQ(*dialog->heard, row.outcome);
        EXPECT_FALSE(dialog->has_report());
        EXPECT_EQ(wxString::FromUTF8(page_text(dialog)).Trim(true).Trim(false), "Lost");
        dialog->Destroy();
    }
}

TEST_F(CommError, EnterAndEscapeEndIt)
{
    server.script({"device logger"});
    for (int key : {WXK_RETURN, WXK_ESCAPE}) {
        WatchedReport* dialog = open("");
        EXPECT_EQ(page_text(dialog), "");
        Tev::Testing::ModalDriver<WatchedReport> driver([key](WatchedReport* shown) {
            EXPECT_TRUE(Tev::Testing::press_to_end(shown, shown->FindWindow(wxID_OK), key));
        });
        EXPECT_EQ(dialog->ShowModal(), wxID_OK);
        dialog->Destroy();
    }
}
