// The main frame's update check against the update-service stand-in over
// HTTPS, with the real libtev-update found through the registry's
// "CommonDir": a newer Tunevo adds the "New Version" menu whose item opens
// the update dialog; anything else leaves the menu bar alone. The check
// runs on the program's own timers (3 s after the frame is built).
#include "apps/tunevo/dialogs/check_updates_dialog.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "platform/registry.h"
#include "standins/update_service/update_service_standin.h"
#include "testsupport/env_guard.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/temp_dir.h"
#include "gui/core/modal_dialog_counter.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace {

// A test calls start_service() before open(), so that the environment and the registry entry are
// in place when the frame's timer starts the check; check_finished() then runs the event loop
// until the check is over.
class UpdateCheckJourney : public FrameJourney {
protected:
    // The registry is moved into the test's own work folder, so the machine-wide key written by
    // set_machine_text() lands there.
    UpdateCheckJourney() { Platform::Testing::set_registry_folder(work.str() + "/registry"); }
    ~UpdateCheckJourney() override
    {
        // The frame goes first, while the service and the registry folder that its check relies on
        // are still there. The base class's destructor would come too late for that, as it runs
        // after this body.
        destroy_frame();
        service.reset();
        Platform::Testing::set_registry_folder("");
    }

    // Creates the key if needed and writes one text value. The size passed on includes the closing
    // zero: a value of 3 characters is stored as 4 bytes.
    static void set_machine_text(const char* key_path, const char* name, const std::string& value)
    {
        Platform::HKEY key = nullptr;
        ASSERT_EQ(Platform::registry_create_key(Platform::HKEY_LOCAL_MACHINE, key_path, Platform::KEY_WRITE, &key), 0);
        Platform::registry_set_value(key, name, Platform::REG_SZ, value.c_str(), std::uint32_t(value.size() + 1));
        Platform::registry_close_key(key);
    }

    // The stand-in with the fixture's versions, and the library where the
    // loader looks for it.
    void start_service(const std::string& fixture)
    {
        service = std::make_unique<UpdateServiceStandin>(nullptr, TEV_TEST_DIR "/fixtures/" + fixture);
        ASSERT_TRUE(service->running()) << service->failure();
        service->set_environment(env, settings);
        // A fatal assertion leaves only the function it stands in, so the wrapper is needed to
        // stop here too when the key cannot be created.
        ASSERT_NO_FATAL_FAILURE(set_machine_text("SOFTWARE\\Quorrel", "CommonDir", TEV_UPDATE_LIBRARY_FOLDER));
    }

    // Hides the base class's open() to count the menus at once, before the event loop can run the
    // timer that may add one. Both outcomes are measured against this count.
    void open()
    {
        FrameJourney::open();
        menus_before = frame->GetMenuBar()->GetMenuCount();
    }

    // The check object may not exist yet when the frame has just opened, hence the test for null
    // on each round. Finished does not mean successful: a check that got an unusable reply ends
    // here as well.
    bool check_finished()
    {
        return pump_until([&] { return frame->get_update_check() != nullptr && frame->get_update_check()->is_finished(); },
                          std::chrono::seconds(60));
    }

    TempDir settings;
    EnvGuard env;
    std::unique_ptr<UpdateServiceStandin> service;
    std::size_t menus_before = 0;
};

} // namespace

TEST_F(UpdateCheckJourney, ANewerVersionAddsAMenuWhoseItemOpensTheUpdateDialog)
{
    start_service("updates_newer.json");
    open();
    ASSERT_TRUE(check_finished());
    ASSERT_TRUE(service->wait_for_request("check"));
    wxMenuBar* bar = frame->GetMenuBar();
    // The new menu comes last, so the old count is also its index: with 4 menus before, there are
    // now 5 and the new one is at 4.
    ASSERT_EQ(bar->GetMenuCount(), menus_before + 1);
    EXPECT_EQ(bar->GetMenuLabelText(menus_before), wxString::FromUTF8("New Version \xE2\x98\x85"));
    wxMenu* menu = bar->GetMenu(menus_before);
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    wxMenuItem* item = menu->FindItemByPosition(0);
    EXPECT_EQ(item->GetId(), MyFrame::id_check_updates);
    EXPECT_EQ(item->GetItemLabelText(), "Tunevo v 2.26.01 Available");
    save_screenshot(frame, "update-check-new-version-menu");

    // The item opens the update dialog; closing it leaves the frame.
    ModalDriver<Tev::Tunevo::DlgCheckUpdates> closed([&](Tev::Tunevo::DlgCheckUpdates* dialog) {
        quiet();
        save_screenshot(dialog, "update-check-dialog");
        dialog->EndModal(wxID_CANCEL);
    });
    wxCommandEvent choose(wxEVT_MENU, item->GetId());
    // The driver has to exist before this call, because the dialog runs its own event loop inside
    // it. The call returns once the dialog has ended, so saw_dialog() can be asked without
    // pumping.
    frame->GetEventHandler()->ProcessEvent(choose);
    EXPECT_TRUE(closed.saw_dialog());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());

    // Ended with OK (an installer started), the dialog closes the program.
    ModalDriver<Tev::Tunevo::DlgCheckUpdates> installed([&](Tev::Tunevo::DlgCheckUpdates* dialog) { dialog->EndModal(wxID_OK); });
    frame->GetEventHandler()->ProcessEvent(choose);
    EXPECT_TRUE(installed.saw_dialog());
    // The frame is not gone when the dialog returns; the loop has to run before the pointer
    // becomes null.
    EXPECT_TRUE(pump_until([&] { return frame == nullptr; }, std::chrono::seconds(10))) << "the frame closes";
}

TEST_F(UpdateCheckJourney, TheLauncherClosesTheProgramWhileTheUpdateDialogIsOpen)
{
    start_service("updates_newer.json");
    open();
    // Each flag starts at the value that fails its check below, so a callback that never ran
    // cannot pass for a good result.
    bool counted = true;
    bool answered = false;
    bool open_during_close = false;
    ModalDriver<Tev::Tunevo::DlgCheckUpdates> closing([&](Tev::Tunevo::DlgCheckUpdates* dialog) {
        counted = is_modal_dialog_open();
        // The launcher's close request, as its link hands it to the frame.
        answered = frame->on_close(nullptr);
        // Read while the dialog is still up: the close has been accepted, yet the frame must stay
        // until the dialog's loop has unwound.
        open_during_close = frame != nullptr && frame->IsShown();
        (void)dialog;
    });
    frame->ProcessCommand(MyFrame::id_check_updates);
    EXPECT_TRUE(closing.saw_dialog());
    EXPECT_FALSE(counted) << "the update dialog does not refuse the close";
    EXPECT_TRUE(answered);
    EXPECT_TRUE(open_during_close) << "the frame waits for the dialog to end";
    EXPECT_TRUE(pump_until([&] { return frame == nullptr; }, std::chrono::seconds(10))) << "then it closes";
}

TEST_F(UpdateCheckJourney, NoNewerVersionOrABadReplyLeavesTheMenuBarAlone)
{
    struct QuietCheckCase {
        const char* name;
        const char* fixture;
        const char* failure;   // how the check endpoint answers, or null
    };
    const std::vector<QuietCheckCase> cases = {
        {"only older or equal versions", "updates_same.json", nullptr},
        {"a reply that is not JSON", "updates_newer.json", "content not json"},
        {"a reply without versions", "updates_newer.json", "content {\"list\": []}"},
        {"versions that are not objects", "updates_newer.json", "content {\"versions\": [1, \"2.26\"]}"},
    };
    // Each case goes through a whole round of service, frame and check, so menus_before is counted
    // afresh for each frame.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_service(c.fixture);
        if (c.failure != nullptr) {
            // Set before open(), so the first request of the new frame already meets the bad
            // answer.
            ASSERT_TRUE(service->fail("check", c.failure));
        }
        open();
        ASSERT_TRUE(check_finished());
        EXPECT_EQ(frame->GetMenuBar()->GetMenuCount(), menus_before);
        // With nothing to offer, the finished check must have let go of the update library.
        EXPECT_FALSE(frame->get_update_check()->holds_library());
        if (c.failure == nullptr)
            save_screenshot(frame, "update-check-up-to-date");
        // Destroy() on a top-level window only schedules the deletion, so the loop is pumped until
        // the pointer is null. Otherwise the next round would open its frame while this one still
        // existed.
        frame->Destroy();
        pump_until([&] { return frame == nullptr; }, std::chrono::seconds(10));
    }
}
