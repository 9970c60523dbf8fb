// The KV6700's Send OS page on real windows against the boot-loader
// stand-in on a pty, reached through the stand-in engine's terminal on the
// serial port's end: a device that never answers the synch byte makes the
// send fail with the loader's text once the virtual clock has passed its
// tries, and meanwhile the page's gauge shows and its Cancel question can be
// declined; an image the loader refuses is said and nothing is sent.
// Screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/older/older_loggers.h"
#include "apps/tunevo/devices/os_send_panel.h"
#include "apps/tunevo/devices/tests/support/engine_journey.h"
#include "gui/dialogs/timed_message_dialog.h"
#include "gui/html_window.h"
#include "gui/message_box.h"
#include "testsupport/gui/choose_file.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"
#include "testsupport/pty.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>

using namespace Tev;
using namespace Tev::Testing;

namespace {

class Kv6700SendJourney : public DeviceTesting::EngineJourney {
protected:
    Kv6700SendJourney() { Older::register_older_sections(); }

    void start_boot_loader(const std::string& knobs)
    {
        device = std::make_unique<PeerProcess>(std::vector<std::string>{
            python_program(), "-u", TEV_SOURCE_DIR "/standins/boot_loaders/boot_loader.py", "--kind", "terminal",
            "--pty"});
        ASSERT_TRUE(device->running());
        const std::string where = device->wait_for("pty ", 0, 20000);
        ASSERT_NE(where, "") << "the boot-loader stand-in did not start";
        pty_path = where.substr(4);
        ASSERT_TRUE(holds.hold(pty_path));
        ASSERT_NE(device->wait_for("ready", 0, 20000), "");
        const std::size_t skip = device->line_count();
        device->send("set " + knobs);
        ASSERT_NE(device->wait_for("ok set " + knobs, skip, 20000), "");
    }
    // A sound boot-loader image, as the stand-in's generator makes it.
    std::string make_image()
    {
        const std::string image = (work.path() / "kv6700.os").string();
        ProcessResult made = run_process({python_program(), TEV_SOURCE_DIR "/standins/boot_loaders/make_images.py",
                                          "boot", image, "--order", "be", "--code", "256", "--length", "6000"});
        EXPECT_EQ(made.exit_code, 0) << made.err;
        return image;
    }
    void press_start(PanelOsSend* page)
    {
        wxCommandEvent click(wxEVT_BUTTON, PanelOsSend::start_id);
        click.SetEventObject(page->get_start());
        page->get_start()->GetEventHandler()->ProcessEvent(click);
    }

    std::unique_ptr<PeerProcess> device;
    PtyHolds holds;
    std::string pty_path;
};

} // namespace

TEST_F(Kv6700SendJourney, ASilentBootLoaderFailsTheSendOnceTheTriesArePassed)
{
    start_boot_loader("entry=none sync=none");
    bind_type(SharedPtr<Device>(new Older::DevTerminalEra(*Older::find_terminal_era_type("KV6700"))));
    start_server();
    ASSERT_EQ(engine.command("terminal link_end serial " + pty_path), "ok");
    type->create_offline_panels(notebook, host, server.get_rep());
    auto* page = DeviceTesting::find_page<PanelOsSend>(notebook);
    ASSERT_NE(page, nullptr);
    show_page("Send OS");
    EXPECT_EQ(page->get_send_baud_rate(), 115200u);

    // An image the loader refuses: its text, and nothing reaches the device.
    const std::string bad = work.write("bad.os", std::string(40, '\x7f')).string();
    std::string refused;
    wxTEST_DIALOG(press_start(page), ChooseFile(bad), DeviceTesting::KeepMessage(&refused));
    EXPECT_NE(refused.find("|Load OS Failure"), std::string::npos) << refused;
    EXPECT_FALSE(page->is_sending());
    EXPECT_EQ(page->get_start()->GetLabel(), "&Start");
    {
        const std::size_t skip = device->line_count();
        device->send("counts");
        EXPECT_EQ(device->wait_for("counts", skip, 20000), "counts rx=0 tx=0");
    }

    std::string title, said;
    auto result = std::make_unique<ModalDriver<Gui::DlgHtmlMessage>>([&](Gui::DlgHtmlMessage* dialog) {
        title = dialog->GetTitle().utf8_string();
        EXPECT_TRUE(pump_until([&] { return dialog->IsShownOnScreen() && !dialog->get_html()->ToText().empty(); }) &&
                    quiet())
            << "the message was not shown";
        said = dialog->get_html()->ToText().utf8_string();
        save_screenshot(dialog, "kv6700-send-failed");
        dialog->EndModal(wxID_OK);
    });
    FileDialogSeen seen;
    wxTEST_DIALOG(press_start(page), ChooseFile(make_image(), &seen));
    EXPECT_EQ(seen.wildcard.utf8_string(), "OBJ files (*.obj)|*.obj|OS Files (*.os)|*.os");
    ASSERT_TRUE(page->is_sending());
    // The tries reach the device and go unheard.
    ASSERT_TRUE(pump_until([&] {
        clock->advance(100);
        return !device->find("event unheard 3", 0).empty();
    }, std::chrono::seconds(30)));
    EXPECT_NE(page->get_status()->GetValue().utf8_string().find("Waiting for the synch byte.  Make sure the device is powered"),
              std::string::npos)
        << page->get_status()->GetValue().utf8_string();
    EXPECT_TRUE(page->get_gauge()->IsShown());
    EXPECT_EQ(page->get_start()->GetLabel(), "&Cancel");
    save_screenshot(frame, "kv6700-waiting-for-synch");

    // Cancel asks; No keeps the send going.
    press_start(page);
    ASSERT_NE(page->get_cancel_box(), nullptr);
    EXPECT_TRUE(page->get_cancel_box()->IsShown());
    EXPECT_FALSE(page->get_start()->IsEnabled());
    save_screenshot(frame, "kv6700-cancel-question");
    wxCommandEvent no(Gui::EVT_MODELESS_MESSAGE_BOX, PanelOsSend::cancel_box_id);
    no.SetInt(Gui::ModelessMessageBox::no_id);
    page->GetEventHandler()->ProcessEvent(no);
    EXPECT_FALSE(page->get_cancel_box()->IsShown());
    EXPECT_TRUE(page->get_start()->IsEnabled());
    EXPECT_TRUE(page->is_sending());

    // 600 tries, 100 ms apart: the clock passes them.
    ASSERT_TRUE(advance_until([&] { return result->saw_dialog(); }, 500)) << "no result dialog";
    // The session's end may delete the page: the notebook is asked first.
    ASSERT_TRUE(pump_until([&] { return notebook->GetPageCount() == 0 || !page->is_sending(); },
                           std::chrono::seconds(20)));
    EXPECT_EQ(title, "OS Send Failed");
    EXPECT_NE(said.find("Failed to contact the device"), std::string::npos) << said;
    EXPECT_NE(device->find("event unheard 100", 0), "") << "the tries reached the device";
    EXPECT_EQ(device->find("event sync", 0), "");
}
