// Journeys under Xvfb through the export dialog that the server computer's
// to-do link opens, exporting to harvex-standin on a free port: from the
// link to the server holding the branch, the prefix re-rendering the map,
// Connect following the address field, Enter and Escape, a lock held by
// another user named in the failure box, and a stored place off every
// display. Each state is saved as a screenshot.
#include "apps/plotwise/core/app_config.h"
#include "apps/plotwise/dialogs/dlg_harvex_setup.h"
#include "apps/plotwise/registrations/registrations.h"
#include "foundation/tests/support/test_secret_key.h"
#include "gui/connect/tests/support/server_standin.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/html_window.h"
#include "platform/registry.h"
#include "rezevud/export/harvex_export.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/harvex/harvex_ports.h"
#include "rezevud/models/harvex/harvex_todo_item.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/env_guard.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/temp_dir.h"
#include "transport/uri.h"
#include "veyra/harvex/network_locker.h"

#include "testsupport/free_port.h"

#include <gtest/gtest.h>


#include <wx/button.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using Tev::SharedPtr;
using Tev::Rezevud::DlgHarvexSetup;
using Tev::Rezevud::HarvexTodoItem;
using Tev::Testing::ModalDriver;
using Tev::Testing::pump_until;
using Tev::Testing::save_screenshot;

// Goes through UTF-8 so that text from the widgets can be compared with narrow literals whatever
// the locale. The buffer from utf8_str() is a temporary, so its bytes are copied into the returned
// string before the statement ends.
std::string harvex_text_of(const wxString& text)
{
    return std::string(text.utf8_str().data());
}

// Turns the locker's callbacks into a string a test can wait on. The state is empty until the
// server has answered, then "locked" or, for an outcome of 5, "refused 5". A test waits for it to
// be non-empty and then compares it, so a refusal shows its number in the assertion message
// instead of running into the timeout.
class HarvexLockHolder : public Veyra::Harvex::NetworkLockerClient {
public:
    void on_started(Veyra::Harvex::NetworkLocker*) override { state = "locked"; }
    void on_failure(Veyra::Harvex::NetworkLocker*, uint4 outcome, const StrUni&, const StrUni&) override
    {
        state = "refused " + std::to_string(outcome);
    }
    std::string state;
};

class HarvexSetupJourneys : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tev::Platform::Testing::set_registry_folder((dir / "registry").string());
        env.set("XDG_DATA_HOME", (dir / "data").string());
        // Two accounts are needed: set_address() signs the dialog in as planner, while bob is the
        // other user who takes the lock from a separate connection.
        standin = std::make_unique<Tev::Gui::Testing::ServerStandin>(HARVEX_STANDIN,
                                                                     std::vector<std::string>{"--account", "bob:pw", "--account", "planner:pw"});
        Plotwise::register_program_texts();
        Plotwise::register_device_types();
        config = std::make_unique<AppConfig>(StrAsc(((dir / "work").string() + "/").c_str()));
        register_opener(0);

        model.set_model_prefix("Net");
        // The casts to references throw on a wrong type, so a fixture built from the wrong device
        // stops here rather than carrying a null pointer into a test.
        server = &dynamic_cast<Tev::Rezevud::DevHarvex&>(add_device(Tev::Rezevud::harvex_type_code, "Hill", "Server"));
        auto& logger = dynamic_cast<Tev::Rezevud::DevKv9&>(add_device(Tev::Rezevud::Kv9Type::kv9, "North", "Logger"));
        logger.set_pelgram_address(12);
        SharedPtr<Tev::Rezevud::DeviceLink> link =
            model.add_link(server->make_stack(Tev::Rezevud::DevHarvex::serial_port), logger.port(Tev::Rezevud::Kv9Port::cpi));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null item. TearDown still runs.
        ASSERT_TRUE(link);
        dynamic_cast<Tev::Rezevud::MySerialPort&>(*link->get_first()->get_members().front()).set_port_name("COM1");
        // Like the server pointer, this is borrowed and not owned. at(0) throws if the server has
        // no to-do item.
        item = &dynamic_cast<HarvexTodoItem&>(*server->get_todo_items().at(0));
    }
    void TearDown() override
    {
        // The opener goes first because its callback holds this fixture and reads config, which
        // the next line destroys. The temporary directory is a member, so it is still there until
        // the fixture itself is destroyed.
        Tev::Rezevud::set_harvex_setup_opener({});
        config.reset();
        standin.reset();
        Tev::Platform::Testing::set_registry_folder("");
    }

    // The link opens the dialog as the planner's does, its export giving the
    // server up after that silence (0: the socket's default).
    void register_opener(uint4 silence_limit_ms)
    {
        Tev::Rezevud::HarvexSetupServices opener;
        // Reads the pointer at the time of the call rather than storing it now, so the opener can
        // be registered again by a test without caring when config was made.
        opener.config = [this] { return config.get(); };
        opener.parent = []() -> wxWindow* { return nullptr; };
        opener.silence_limit_ms = silence_limit_ms;
        Tev::Rezevud::register_harvex_setup_opener(opener);
    }

    // Makes a station holding just this one device and returns a reference to it. The local
    // SharedPtr is gone on return, so the reference relies on the model keeping the station.
    Tev::Rezevud::DeviceBase& add_device(uint4 type, const char* station, const char* name)
    {
        SharedPtr<Tev::Rezevud::Station> made = Tev::Rezevud::Testing::add_test_station(model, {type});
        made->set_name(station);
        Tev::Rezevud::DeviceBase& added = *made->get_devices().front();
        added.set_name(name);
        return added;
    }

    // Follows the item's link with the steps driving the dialog; its result.
    int follow(const std::function<void(DlgHarvexSetup*)>& steps)
    {
        // Stays -1 if the dialog never appears or has not closed in time. That equals neither
        // wxID_OK nor wxID_CANCEL, so the caller's check fails.
        int result = -1;
        // The driver must exist before execute() is called below, because the dialog runs modally
        // inside that call and the steps have to be run from there.
        ModalDriver<DlgHarvexSetup> driver([&](DlgHarvexSetup* dialog) {
            steps(dialog);
            // The steps may return with the dialog still open, as after a click on Connect that
            // leads to an export, so its end is awaited here. A fatal assertion inside the steps
            // leaves just the steps, and this wait still follows. The return code is read while
            // the dialog still exists.
            if (pump_until([dialog] { return !dialog->IsModal(); }, 60s))
                result = dialog->GetReturnCode();
        });
        // The item's own link text is parsed back into a Uri, so the journey covers the link as
        // well as the dialog behind it.
        EXPECT_TRUE(item->execute(Tev::Uri(item->get_action_uri())));
        EXPECT_TRUE(driver.saw_dialog());
        return result;
    }

    // Hands the button event straight to the window's handlers, with no pointer input.
    // ProcessEvent is synchronous, so whatever the handler does at once can be checked on the next
    // line. The window must not be null, which is what FindWindow returns for an id the dialog
    // lacks.
    void click(wxWindow* window)
    {
        wxCommandEvent event(wxEVT_BUTTON, window->GetId());
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    void set_address(DlgHarvexSetup* dialog)
    {
        dialog->get_address_field()->SetValue(wxString::Format("127.0.0.1:%u", unsigned(standin->get_port())));
        dialog->get_user_field()->SetValue("planner");
        dialog->get_password_field()->SetValue("pw");
    }

    // Declared first and so destroyed last, after the members below that may still use files in
    // it.
    Tev::Testing::TempDir dir;
    Tev::Testing::EnvGuard env;
    Tev::Testing::TestSecretKey key;
    std::unique_ptr<Tev::Gui::Testing::ServerStandin> standin;
    std::unique_ptr<AppConfig> config;
    Tev::Rezevud::Model model;
    Tev::Rezevud::DevHarvex* server = nullptr;
    HarvexTodoItem* item = nullptr;
};

} // namespace

TEST_F(HarvexSetupJourneys, TheLinkExportsTheBranchAfterTheConfirmation)
{
    // Taken while the confirmation is open, since the help pane's text changes as the export goes
    // on. If the box's parent were not the setup dialog, this would stay empty and the check for
    // the loading line would fail.
    std::string help_at_confirmation;
    std::string confirmation;
    // Set up before the dialog is opened, because the box comes up nested inside the dialog's
    // modal loop, while follow() is waiting for the dialog to close.
    ModalDriver<Tev::Gui::HtmlMessageDialog> confirm([&](Tev::Gui::HtmlMessageDialog* box) {
        EXPECT_EQ(harvex_text_of(box->GetTitle()), "Confirm Changes");
        auto* setup = dynamic_cast<DlgHarvexSetup*>(box->GetParent());
        if (setup != nullptr)
            help_at_confirmation = harvex_text_of(setup->get_help_page());
        confirmation = harvex_text_of(box->get_html()->ToText());
        save_screenshot(box, "harvex_setup_confirmation");
        box->EndModal(wxID_OK);
    });
    const int result = follow([&](DlgHarvexSetup* dialog) {
        EXPECT_EQ(harvex_text_of(dialog->GetTitle()), "Configure Harvex Server Hill:Server");
        EXPECT_EQ(harvex_text_of(dialog->get_address_field()->GetValue()), "localhost");
        EXPECT_NE(harvex_text_of(dialog->get_map_page()).find("Net_North"), std::string::npos)
            << harvex_text_of(dialog->get_map_page());
        // At its first size every pane reads: the fields whole, the help
        // and the map each as wide as a page of theirs reads.
        for (wxWindow* field : {static_cast<wxWindow*>(dialog->get_prefix_field()),
                                static_cast<wxWindow*>(dialog->get_connect_button())})
            EXPECT_GE(field->GetSize().x, field->GetBestSize().x);
        // Polled rather than read once, so that layout still under way when the dialog first shows
        // does not count as a failure.
        EXPECT_TRUE(pump_until([&] { return dialog->get_map_pane()->GetSize().x >= 400; }))
            << "the map is a sliver: " << dialog->get_map_pane()->GetSize().x;
        EXPECT_GE(dialog->get_help_pane()->GetSize().x, 240);
        // The pane's corner is turned from screen into client coordinates. GetBottomRight() is the
        // last pixel inside the pane, so one that ends flush with an 800 by 600 client area has
        // its corner at (799, 599) and still counts as contained.
        EXPECT_TRUE(wxRect(wxPoint(0, 0), dialog->GetClientSize())
                        .Contains(dialog->ScreenToClient(dialog->get_map_pane()->GetScreenRect().GetBottomRight())))
            << "the map runs out of the window";
        set_address(dialog);
        save_screenshot(dialog, "harvex_setup_before_connect");
        click(dialog->get_connect_button());
        // Holds as soon as the click returns, before any box has been answered: the fields are
        // locked for the whole exchange with the server.
        EXPECT_FALSE(dialog->get_address_field()->IsEnabled());
    });
    // The steps never close the dialog, so this result shows that it closes itself once the export
    // has succeeded.
    EXPECT_EQ(result, wxID_OK);
    EXPECT_NE(help_at_confirmation.find("Loading the network map from 127.0.0.1:"), std::string::npos)
        << help_at_confirmation;
    EXPECT_NE(confirmation.find("The following changes will be made"), std::string::npos) << confirmation;
    EXPECT_NE(standin->script({"map show"}).find("Net_North/63/2"), std::string::npos);
    EXPECT_TRUE(item->is_done());
    // rfind with position 0 tests for a prefix. The port is left out because it differs from run
    // to run.
    EXPECT_EQ(harvex_text_of(wxString::FromUTF8(server->get_server_address().c_str())).rfind("127.0.0.1:", 0), 0u);
    EXPECT_TRUE(config->changed);

    // Again: nothing to change is said so.
    std::string second;
    ModalDriver<Tev::Gui::HtmlMessageDialog> again([&](Tev::Gui::HtmlMessageDialog* box) {
        second = harvex_text_of(box->get_html()->ToText());
        save_screenshot(box, "harvex_setup_no_changes");
        box->EndModal(wxID_OK);
    });
    // Nothing is typed this time, so the connection has to work from what the first export left
    // behind, not from the dialog's starting value of localhost.
    EXPECT_EQ(follow([&](DlgHarvexSetup* dialog) { click(dialog->get_connect_button()); }), wxID_OK);
    EXPECT_NE(second.find("already matches the plan: there is nothing to change"), std::string::npos) << second;
    EXPECT_EQ(second.find("The following changes will be made"), std::string::npos) << second;
}

// Typing alone drives this test; Connect is never pressed. It ends with Escape, and the checks
// after it tell apart what survives a cancel and what does not.
TEST_F(HarvexSetupJourneys, ThePrefixRerendersTheMapAndConnectFollowsTheAddress)
{
    const int result = follow([&](DlgHarvexSetup* dialog) {
        Tev::Testing::UserInput input;
        // Emptied first so that the typed letters make up the whole prefix instead of being added
        // to "Net".
        dialog->get_prefix_field()->SetValue("");
        input.type(dialog->get_prefix_field(), "Top");
        EXPECT_NE(harvex_text_of(dialog->get_map_page()).find("Top_North"), std::string::npos)
            << harvex_text_of(dialog->get_map_page());
        EXPECT_NE(harvex_text_of(dialog->get_help_page()).find("Model Prefix"), std::string::npos);
        dialog->get_address_field()->SetValue("");
        EXPECT_TRUE(dialog->get_connect_button()->IsEnabled()) << "an empty address is localhost";
        input.type(dialog->get_address_field(), "h");
        EXPECT_TRUE(dialog->get_connect_button()->IsEnabled());
        EXPECT_NE(harvex_text_of(dialog->get_help_page()).find("Server Address"), std::string::npos);
        EXPECT_TRUE(Tev::Testing::press_to_end(dialog, dialog->get_user_field(), WXK_ESCAPE));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // The prefix takes effect in the model as it is typed and stays there after Escape. The
    // address does not: "h" was typed, yet the server device still has localhost.
    EXPECT_EQ(std::string(model.get_model_prefix().c_str()), "Top");
    EXPECT_FALSE(item->is_done());
    EXPECT_EQ(std::string(server->get_server_address().c_str()), "localhost");
}

TEST_F(HarvexSetupJourneys, AHeldLockIsNamedAndTheFieldsComeBack)
{
    // Declared before the locker that calls it back, so it is destroyed after it.
    HarvexLockHolder holder;
    Veyra::Harvex::NetworkLocker bob;
    bob.set_logon_name(u"bob");
    bob.set_logon_password(u"pw");
    bob.set_application_name(u"Tool");
    bob.start(&holder, standin->new_router());
    // The lock must be held before the dialog connects, or the dialog could get it first. The wait
    // ends on a refusal too, which is why the state is compared afterwards.
    ASSERT_TRUE(pump_until([&] { return !holder.state.empty(); }, 30s));
    ASSERT_EQ(holder.state, "locked");

    std::string failure;
    ModalDriver<Tev::Gui::HtmlMessageDialog> box_driver([&](Tev::Gui::HtmlMessageDialog* box) {
        // The title depends on how far the export had got: a failure before saving is a "Connect
        // Failure", one during saving a "Save Failure", as the test with the silent server
        // expects.
        EXPECT_EQ(harvex_text_of(box->GetTitle()), "Connect Failure") << "nothing was being saved";
        failure = harvex_text_of(box->get_html()->ToText());
        save_screenshot(box, "harvex_setup_failure");
        box->EndModal(wxID_OK);
    });
    const int result = follow([&](DlgHarvexSetup* dialog) {
        set_address(dialog);
        // Enter in a field presses Connect, the default button.
        Tev::Testing::UserInput input;
        input.key(dialog->get_address_field(), WXK_RETURN);
        // Both conditions are needed. The text is filled in while the failure box is still open,
        // and the fields are enabled again only after it has closed.
        ASSERT_TRUE(pump_until([&] { return !failure.empty() && dialog->get_address_field()->IsEnabled(); }, 30s));
        EXPECT_TRUE(dialog->get_connect_button()->IsEnabled());
        click(dialog->FindWindow(DlgHarvexSetup::id_cancel));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_NE(failure.find("locked by 'bob' under the 'Tool' application"), std::string::npos) << failure;
    EXPECT_FALSE(item->is_done());
}

// Cancel on the confirmation says nothing was changed (no progress line
// left behind); a port with nothing listening says that nothing answered
// there; and an empty address connects to localhost.
TEST_F(HarvexSetupJourneys, ACancelledConfirmationAndAPortWithNothingListeningSaySo)
{
    std::vector<std::string> boxes;
    // Each driver answers one box.
    auto answer = [&](Tev::Gui::HtmlMessageDialog* box) {
        // Title and text are joined with a bar, so one prefix check covers both, as in "Confirm
        // Changes|".
        boxes.push_back(harvex_text_of(box->GetTitle()) + "|" + harvex_text_of(box->get_html()->ToText()));
        save_screenshot(box, "harvex_setup_box_" + std::to_string(boxes.size()));
        box->EndModal(wxID_CANCEL);
    };
    ModalDriver<Tev::Gui::HtmlMessageDialog> confirmation(answer);
    // Declared outside the steps but made inside them, once the first box has been dealt with, so
    // that the two boxes meet their drivers in order.
    std::unique_ptr<ModalDriver<Tev::Gui::HtmlMessageDialog>> failure;
    // Bound and never listening: a connection is refused.
    const Tev::Testing::RefusingTcpPort held;
    const std::string refused = held.address();
    std::string help_after_cancel;
    const int result = follow([&](DlgHarvexSetup* dialog) {
        set_address(dialog);
        click(dialog->get_connect_button());
        // The help page is read only once the box has gone and the field is enabled again, because
        // by then the text for the cancelled export has replaced the loading line.
        ASSERT_TRUE(pump_until([&] { return boxes.size() == 1 && dialog->get_address_field()->IsEnabled(); }, 30s));
        help_after_cancel = harvex_text_of(dialog->get_help_page());
        save_screenshot(dialog, "harvex_setup_after_cancelled_confirmation");

        dialog->get_address_field()->SetValue(wxString::FromUTF8(refused));
        failure = std::make_unique<ModalDriver<Tev::Gui::HtmlMessageDialog>>(answer);
        click(dialog->get_connect_button());
        ASSERT_TRUE(pump_until([&] { return boxes.size() == 2 && dialog->get_address_field()->IsEnabled(); }, 30s));
        EXPECT_TRUE(dialog->get_connect_button()->IsEnabled());
        click(dialog->FindWindow(DlgHarvexSetup::id_cancel));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].rfind("Confirm Changes|", 0), 0u) << boxes[0];
    EXPECT_EQ(help_after_cancel.find("Loading the network map"), std::string::npos) << help_after_cancel;
    EXPECT_NE(help_after_cancel.find("Nothing was changed on the server"), std::string::npos) << help_after_cancel;
    // The message must name the address with its port as typed, so the expected text is built from
    // the same string that was put in the field.
    EXPECT_EQ(boxes[1].rfind("Connect Failure|Could not connect to the Harvex server at " + refused + ": nothing answers there.", 0), 0u)
        << boxes[1];
    EXPECT_FALSE(item->is_done());
}

// A server that stops answering while the changes are saved ends the
// export once the silence limit has passed: the failure box says the map
// may be part-changed, and the fields come back.
TEST_F(HarvexSetupJourneys, AServerThatFallsSilentWhileSavingSaysTheMapMayBePartChanged)
{
    // Replaces the opener that SetUp registered with 0. At 1500 ms the export gives up well inside
    // the 30 s the steps wait for the failure box.
    register_opener(1500);
    // Set before the dialog connects, yet the confirmation is still expected to appear: loading
    // the map goes through under this fault, and the silence is met once saving begins.
    standin->script({"fault 106 drop"});
    std::vector<std::string> boxes;
    std::unique_ptr<ModalDriver<Tev::Gui::HtmlMessageDialog>> failure;
    auto answer = [&](Tev::Gui::HtmlMessageDialog* box) {
        boxes.push_back(harvex_text_of(box->GetTitle()) + "|" + harvex_text_of(box->get_html()->ToText()));
        save_screenshot(box, "harvex_setup_silent_" + std::to_string(boxes.size()));
        box->EndModal(wxID_OK);
    };
    ModalDriver<Tev::Gui::HtmlMessageDialog> confirmation(answer);
    const int result = follow([&](DlgHarvexSetup* dialog) {
        set_address(dialog);
        click(dialog->get_connect_button());
        // Confirmed: the changes go to a server that no longer answers.
        ASSERT_TRUE(pump_until([&] { return boxes.size() == 1 && !dialog->get_address_field()->IsEnabled(); }, 30s));
        // Made when the first box has been answered and the address field is still disabled, that
        // is, while the save is running and before the silence limit brings up the second box.
        failure = std::make_unique<ModalDriver<Tev::Gui::HtmlMessageDialog>>(answer);
        ASSERT_TRUE(pump_until([&] { return boxes.size() == 2 && dialog->get_address_field()->IsEnabled(); }, 30s));
        save_screenshot(dialog, "harvex_setup_after_silence");
        EXPECT_TRUE(dialog->get_connect_button()->IsEnabled());
        click(dialog->FindWindow(DlgHarvexSetup::id_cancel));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].rfind("Confirm Changes|", 0), 0u) << boxes[0];
    EXPECT_EQ(boxes[1].rfind("Save Failure|The Harvex server at 127.0.0.1:", 0), 0u) << boxes[1];
    EXPECT_NE(boxes[1].find("stopped answering while the changes were being saved"), std::string::npos) << boxes[1];
    EXPECT_NE(boxes[1].find("The network map may be part-changed: export again to finish it."), std::string::npos)
        << boxes[1];
    // A save that broke off leaves the to-do item open, so its link can be followed again to
    // finish the export.
    EXPECT_FALSE(item->is_done());
    standin->script({"fault 106 none"});
}

// The place and the size are treated separately: a place of (-20000, -20000) is dropped, while the
// stored 640 by 420 is still honoured.
TEST_F(HarvexSetupJourneys, AStoredPlaceOffEveryDisplayIsCentredAtTheStoredSize)
{
    config->tunevo_x = -20000;
    config->tunevo_y = -20000;
    config->tunevo_width = 640;
    config->tunevo_height = 420;
    const int result = follow([&](DlgHarvexSetup* dialog) {
        EXPECT_EQ(dialog->GetSize().y, 420) << "the stored height";
        // A lower bound and not an equality, because the dialog may open wider than stored to fit
        // both panes. The height is checked exactly.
        EXPECT_GE(dialog->GetSize().x, 640) << "at least the stored width, room for both panes";
        EXPECT_GE(dialog->get_map_pane()->GetSize().x, 250);
        // Any position near a display passes; one left at -20000 would not.
        EXPECT_GT(dialog->GetPosition().x, -1000);
        for (wxWindow* field : {static_cast<wxWindow*>(dialog->get_user_field()),
                                static_cast<wxWindow*>(dialog->get_password_field()),
                                static_cast<wxWindow*>(dialog->get_remember_box())}) {
            Tev::Testing::focus(field);
            // The condition is never true, so this handles events for the full 100 ms and gives
            // the focus change time to reach the help pane. The remember box comes last in the
            // list, which is why its help is expected after the loop.
            pump_until([] { return false; }, 100ms);
        }
        EXPECT_NE(harvex_text_of(dialog->get_help_page()).find("Remember Password"), std::string::npos);
        click(dialog->FindWindow(DlgHarvexSetup::id_cancel));
    });
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST_F(HarvexSetupJourneys, CancelWhileReadingClosesAndLetsTheLockGo)
{
    // Makes the server fall silent while the map is being loaded, so the dialog stays in that
    // phase long enough to be cancelled there.
    standin->script({"fault 104 drop"});
    const int result = follow([&](DlgHarvexSetup* dialog) {
        set_address(dialog);
        click(dialog->get_connect_button());
        // Cancelling before the loading line shows would test a dialog that had not yet begun to
        // read.
        ASSERT_TRUE(pump_until(
            [&] { return harvex_text_of(dialog->get_help_page()).find("Loading the network map") != std::string::npos; },
            30s));
        save_screenshot(dialog, "harvex_setup_reading");
        click(dialog->FindWindow(DlgHarvexSetup::id_cancel));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_FALSE(item->is_done());
    EXPECT_EQ(std::string(server->get_user_name().c_str()), "");
    // The address typed into the dialog is not written to the server device when the export is
    // cancelled.
    EXPECT_EQ(std::string(server->get_server_address().c_str()), "localhost");
    // Another client locks at once.
    HarvexLockHolder next;
    Veyra::Harvex::NetworkLocker locker;
    locker.set_logon_name(u"bob");
    locker.set_logon_password(u"pw");
    locker.set_application_name(u"Tool");
    // The fault is still in force and the user is a different one, so getting the lock shows that
    // the cancelled dialog no longer holds it.
    locker.start(&next, standin->new_router());
    ASSERT_TRUE(pump_until([&] { return !next.state.empty(); }, 30s));
    EXPECT_EQ(next.state, "locked");
}
