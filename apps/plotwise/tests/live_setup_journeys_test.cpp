// Journeys under Xvfb through the live device setup dialog that a YV520's
// or YV310's "Program settings" link opens, on the stand-in engine library
// in process: the YV520 (Pelgram) answered by the engine's own node, the
// YV310 (Tunevo framing) by the device stand-in on a pty. Connect to the
// applied summary, the security-code prompt, a device of another type, Save
// (to a new file and to a name a folder holds), Cancel and Escape in
// the middle of the branch, and a summary the model cannot build. Each
// state is saved as a screenshot.
#include "apps/plotwise/core/app_config.h"
#include "apps/plotwise/dialogs/dlg_tunevo_setup.h"
#include "apps/plotwise/registrations/registrations.h"
#include "gui/app_base.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/connect/facilitator_dialog.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/dialogs/int_entry_dialog.h"
#include "gui/file_questions.h"
#include "gui/html_window.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "platform/registry.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/live/live_setup_texts.h"
#include "rezevud/live/tests/support/live_fixture.h"
#include "rezevud/live/tests/support/live_library.h"
#include "rezevud/models/netlink/dev_yv310.h"
#include "rezevud/models/netlink/dev_yv520.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/kvx700/dev_modules.h"
#include "tunevo/library/setting_catalog.h"
#include "tunevo/settings/setting.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "standins/tunevo_device/tests/support/device_standin.h"
#include "testsupport/env_guard.h"
#include "testsupport/gui/choose_file.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"
#include "transport/uri.h"
#include "transport/veyralib_loader.h"

#include "testsupport/gui/window_manager.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using Tev::SharedPtr;
using Tev::Rezevud::DlgTunevoSetup;
using Tev::Rezevud::TunevoTodoItem;
using Tev::Rezevud::live_format;
using Tev::Rezevud::live_text;
using Tev::Testing::ModalDriver;
using Tev::Testing::pump_until;
using Tev::Testing::save_screenshot;
namespace LiveText = Tev::Rezevud::LiveText;

// The temporary buffer of utf8_str() lives until the end of the full expression, so the string has
// its own copy before the buffer goes. The result is UTF-8, ready to compare with literals and
// live_text().
std::string text_of(const wxString& text)
{
    return std::string(text.utf8_str().data());
}

// Answers the message boxes the opener and Save show, keeping each text.
class AnswerBox : public wxExpectModalBase<wxMessageDialog, AnswerBox> {
public:
    // The box only borrows the string: it must outlive the wxTEST_DIALOG the box is passed to, so
    // tests declare it outside the dialog's steps.
    explicit AnswerBox(std::string* seen) : seen(seen) {}

protected:
    // The hook is const, so the text leaves through the pointer rather than a member. A second box
    // answered by the same object would overwrite the first text.
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *seen = text_of(dialog->GetMessage());
        // This becomes the result of the caller's ShowModal(); the box itself never appears.
        return wxID_OK;
    }

private:
    std::string* seen;
};

// Gives each test its own temporary folder, program services, configuration, engine controls and
// plan, and registers the opener that a "Program settings" link runs. A test adds a device with
// add_device(), takes its item with item_of() and runs the dialog through follow(). The opener
// calls back into this object, so it must not outlive it.
class LiveSetupJourneys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry and the data folder are pointed into the temporary folder before the
        // services and configuration are built, so whatever those store lands there and not in the
        // user's own settings.
        Tev::Platform::Testing::set_registry_folder((dir / "registry").string());
        env.set("XDG_DATA_HOME", (dir / "data").string());
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"LiveSetupJourneys::MessageWindow", false},
            Tev::Gui::ProgramServices::Hooks{});
        Plotwise::register_program_texts();
        Plotwise::register_device_types();
        config = std::make_unique<AppConfig>(StrAsc(((dir / "work").string() + "/").c_str()));
        engine = std::make_unique<Tev::Rezevud::Testing::EngineControls>();
        ASSERT_TRUE(engine->set_option("tcp_listen", "0"));
        Tev::Rezevud::LiveSetupServices opener;
        // The opener gets functions, not values: configuration and timer are looked up when they
        // are called, so both must still exist whenever a link is followed. There is no main frame
        // here, so the parent is null.
        opener.config = [this] { return config.get(); };
        opener.timer = [this] { return services->get_timer_ptr(); };
        opener.parent = []() -> wxWindow* { return nullptr; };
        opener.engine_library = [] { return StrAsc(Tev::Rezevud::Testing::engine_library().c_str()); };
        Tev::Rezevud::register_live_setup_opener(opener);
    }
    void TearDown() override
    {
        // The opener goes first, because its functions hold this object and read config and
        // services, which are reset below. The rest follows in the reverse order of SetUp, the
        // services last.
        Tev::Rezevud::set_live_setup_opener({});
        device.reset();
        engine.reset();
        config.reset();
        services.reset();
        Tev::Platform::Testing::set_registry_folder("");
    }

    // A device of the type alone in a station of the plan.
    Tev::Rezevud::DeviceBase& add_device(uint4 type, const char* station, const char* name)
    {
        // The returned reference is used after `made` is gone, so it relies on the plan holding
        // the station. Calls within one test add to the same plan.
        SharedPtr<Tev::Rezevud::Station> made = Tev::Rezevud::Testing::add_test_station(model, {type});
        made->set_name(station);
        Tev::Rezevud::DeviceBase& added = *made->get_devices().front();
        added.set_name(name);
        return added;
    }

    TunevoTodoItem& item_of(Tev::Rezevud::DeviceBase& link)
    {
        // A device without items throws from at(), and an item of another kind throws
        // std::bad_cast, so a wrong set-up ends the test here rather than on a null pointer later.
        return dynamic_cast<TunevoTodoItem&>(*link.get_todo_items().at(0));
    }

    // Follows the item's link, the dialog driven by the steps; the dialog's
    // result.
    int follow(TunevoTodoItem& item, const std::function<void(DlgTunevoSetup*)>& steps)
    {
        // Stays -1 if the dialog never opens or is still modal 60 seconds after the steps, a value
        // no test expects.
        int result = -1;
        // The driver has to exist before execute(), which does not return until the dialog has
        // closed; the steps run from inside that modal loop.
        ModalDriver<DlgTunevoSetup> driver([&](DlgTunevoSetup* dialog) {
            // An ASSERT that fails in the steps leaves only the steps: the wait below still runs,
            // and the test goes on after follow().
            steps(dialog);
            if (pump_until([dialog] { return !dialog->IsModal(); }, 60s))
                result = dialog->GetReturnCode();
        });
        // The item's own link text is parsed back into a Uri, so the test also covers that the
        // item recognises the link it offers.
        EXPECT_TRUE(item.execute(Tev::Uri(item.get_action_uri())));
        EXPECT_TRUE(driver.saw_dialog());
        return result;
    }

    // The handler runs before this returns, so a test may check the dialog's state on the next
    // line. No pointer is involved and a disabled button is not held back, which is why tests
    // check IsEnabled() themselves. The window must not be null.
    void click(wxWindow* window)
    {
        wxCommandEvent event(wxEVT_BUTTON, window->GetId());
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    void set_port(DlgTunevoSetup* dialog, const std::string& path)
    {
        dialog->get_port_selector()->set_port(wxString::FromUTF8(path), true);
    }

    // The YV520's node behind "pel", answered by the engine; found by the
    // neighbour search unless the test adds the link itself.
    void script_pelgram_node(const std::string& model, bool found_by_search = true)
    {
        // The commands go in this order and the first one not answered "ok" ends the helper,
        // though not the calling test. With found_by_search false, "log on" takes the last place,
        // no neighbour link is made, and the search goes on until the test sends its own "pelgram
        // link". Callers run this after clicking Connect.
        for (const std::string& line :
             {std::string("pelgram router 4088"), std::string("pelgram node 4088 5 5 0 YV520_1"),
              "pelgram tunevo 4088 5 " + model, std::string("pelgram setting-hex 4088 5 PelCtrlCodes 2031352031363a20"),
              std::string(found_by_search ? "pelgram neighbour-link pel 5 own-first" : "log on")})
            ASSERT_EQ(engine->command(line), "ok") << line;
    }

    // The device stand-in on a pty; its slave path.
    std::string start_device(const std::string& model)
    {
        // Python's -u turns off output buffering; otherwise the line naming the pty could sit in
        // the script's buffer while the test waits for it.
        device = std::make_unique<Tev::Testing::PeerProcess>(std::vector<std::string>{
            Tev::Testing::python_program(), "-u", Tev::Testing::device_standin_script(), "--model",
            Tev::Testing::device_model_path(model), "--pty"});
        std::string line;
        // The predicate keeps the line it finds. "pty /dev/pts/3" gives "/dev/pts/3" once the four
        // characters of the prefix are cut; after 20 seconds without one the result is empty,
        // which the caller has to check.
        pump_until([&] { return !(line = device->find("pty ")).empty(); }, 20s);
        return line.empty() ? std::string() : line.substr(4);
    }

    // Declared first and so destroyed last: the members below may use files in the folder until
    // they are gone.
    Tev::Testing::TempDir dir;
    Tev::Testing::EnvGuard env;
    std::unique_ptr<Tev::Gui::ProgramServices> services;
    std::unique_ptr<AppConfig> config;
    std::unique_ptr<Tev::Rezevud::Testing::EngineControls> engine;
    std::unique_ptr<Tev::Testing::PeerProcess> device;
    Tev::Rezevud::Testing::LiveLibrary library;
    Tev::Rezevud::Model model;
};

TEST_F(LiveSetupJourneys, APelgramDeviceIsSetUpFromItsLinkToTheAppliedSummary)
{
    auto& link = add_device(Tev::Rezevud::yv520_type_code, "Hill", "YV520_1");
    TunevoTodoItem& item = item_of(link);
    bool summary_seen = false;
    // The summary opens while follow() is still blocked in the setup dialog, so its driver has to
    // be in place before follow() is called.
    ModalDriver<::PanelSettingsEditor2::DlgConfigSummary> summary_driver(
        [&](::PanelSettingsEditor2::DlgConfigSummary* shown) {
            summary_seen = true;
            EXPECT_EQ(text_of(shown->GetTitle()), live_text(LiveText::applied_title));
            save_screenshot(shown, "live_setup_summary");
            shown->EndModal(wxID_OK);
        });
    const int result = follow(item, [&](DlgTunevoSetup* dialog) {
        EXPECT_EQ(text_of(dialog->GetTitle()), "Setup Dialog for Hill:YV520_1");
        ASSERT_NE(dialog->get_key_field(), nullptr) << "the YV520 supports Pelgram encryption";
        EXPECT_TRUE(dialog->get_baud_choice()->IsEnabled());
        EXPECT_EQ(text_of(dialog->get_baud_choice()->GetStringSelection()), "115200");
        set_port(dialog, "/dev/ttyLIVE0");
        // Choosing a port is what the test does before expecting Connect to be available.
        EXPECT_TRUE(dialog->get_connect_button()->IsEnabled());
        save_screenshot(dialog, "live_setup_before_connect");
        click(dialog->get_connect_button());
        // Connect has already run when click() returns: the controller has left state 0 and the
        // controls are locked, before any event is pumped.
        ASSERT_EQ(dialog->get_controller().get_state(), 1);
        EXPECT_FALSE(dialog->get_port_selector()->IsEnabled());
        EXPECT_FALSE(dialog->get_connect_button()->IsEnabled());
        EXPECT_EQ(text_of(dialog->get_status()), live_text(LiveText::configuring));
        // The node is scripted without its neighbour link, so the search cannot finish by itself
        // and state 7 can be looked at for as long as the checks need.
        script_pelgram_node(Tev::Rezevud::Testing::standin_model_path("yv520.json"), false);
        ASSERT_TRUE(pump_until([&] { return dialog->get_controller().get_state() == 7; }, 30s));
        EXPECT_EQ(text_of(dialog->get_status()), live_text(LiveText::searching));
        save_screenshot(dialog, "live_setup_running");
        EXPECT_NE(engine->command("map show").find("root/11/0 pel/36/1"), std::string::npos);
        // The router hears the device.
        ASSERT_EQ(engine->command("pelgram link 4088 4088 0 1 5 0 0 0"), "ok");
    });
    EXPECT_EQ(result, DlgTunevoSetup::id_connect);
    // Checked apart from the result, since the expectations inside the summary's driver would pass
    // unnoticed if the summary never opened.
    EXPECT_TRUE(summary_seen);
    EXPECT_TRUE(item.is_done());
    // The port typed into the dialog is kept in the configuration for the next time.
    EXPECT_EQ(config->last_comm_port, StrAsc("/dev/ttyLIVE0"));
    EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr) << "the engine ran only while the dialog worked";
}

// A KV2700 with its Ethernet module, set up live on the shipped library:
// the logger (the engine's Pelgram node, a model of the description's
// catalogue) holds each value the plan gave under the setting of that
// meaning, found by its name.
TEST_F(LiveSetupJourneys, AKvx700SummaryLandsInTheSettingsItsValuesMean)
{
    // TEV_SOURCE_DIR is a string literal joined to the path at compile time. The same manager
    // supplies the summary, the node's catalogue and the names looked up below, so all three speak
    // of the same settings.
    SharedPtr<Tev::Tunevo::LibraryManager> shipped(
        new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2"));
    Tev::Rezevud::set_summary_library(shipped);
    auto& logger = add_device(1, "Hill", "KV2700_1");
    // The address has to be 5, the node that script_pelgram_node() creates and the later commands
    // query; it is also the value expected under "Pelgram Address".
    logger.set_pelgram_address(5);
    logger.set_pelgram_encryption_key("k3y");
    // Its Ethernet module, and the far logger's whose server it keeps a
    // connection to (which gives the module's interface its addresses).
    auto attach = [&](Tev::Rezevud::DeviceBase& host, const char* address) -> Tev::Rezevud::DevYv340& {
        // The module takes its id from the plan and joins the host's station before the link is
        // looked for, so that both ends are in one station when add_link() is called on it.
        SharedPtr<Tev::Rezevud::DeviceBase> module =
            Tev::Rezevud::DeviceCreator::make_device(Tev::Rezevud::yv340_type_code, model.new_id());
        module->set_name("YV340_1");
        host.get_station()->add_device(module);
        const SharedPtr<Tev::Rezevud::DeviceLink> link = Tev::Rezevud::Testing::first_possible_link(host, *module);
        // The lambda returns a reference, and ASSERT needs a void function, so a missing link is
        // reported here and the test below keeps the null pointer from being used.
        EXPECT_TRUE(link);
        if (link)
            host.get_station()->add_link(link->get_first(), link->get_second());
        auto& ethernet = dynamic_cast<Tev::Rezevud::DevYv340&>(*module);
        ethernet.get_interfaces().at(0)->set_address(address);
        ethernet.get_interfaces().at(0)->set_net_mask("255.255.255.0");
        ethernet.get_interfaces().at(0)->set_gateway("192.0.2.254");
        return ethernet;
    };
    Tev::Rezevud::DevYv340& own_module = attach(logger, "192.0.2.3");
    // Both loggers are named KV2700_1, in stations Hill and Dale. The expected "Station Name" of
    // Hill can thus come neither from the device's name nor from the far station.
    Tev::Rezevud::DevYv340& far_module = attach(add_device(1, "Dale", "KV2700_1"), "192.0.2.9");
    ASSERT_TRUE(model.add_link(own_module.make_stack(Tev::Rezevud::DevYv340::client_port), far_module.get_server_port()));
    // The node's model is generated from the same catalogue, 12 and 5, that is looked up below, so
    // each identifier the test asks for exists in the node.
    const std::string node =
        dir.write("models/kv2700.json", Tev::Rezevud::Testing::catalogue_model_json(shipped, 12, 5, 0)).string();

    // What the logger holds, by the names of its settings, while the
    // applied summary is shown (the engine still runs).
    auto catalog = shipped->find_catalog(12, 5);
    ASSERT_TRUE(catalog);
    // Setting names with the text the plan's value should read as. The texts are parsed by the
    // setting itself before comparing, so they need not match the stored form.
    const std::pair<const char*, const char*> meant[] = {
        {"Station Name", "Hill"},           {"Pelgram Address", "5"},       {"Pelgram Encryption Key", "k3y"},
        {"Is Router", "0"},                 {"IP Address", "192.0.2.3"},    {"Subnet Mask", "255.255.255.0"},
        {"IP Gateway", "192.0.2.254"},
    };
    // Counts the rows that were really compared; without it the test would pass if the summary
    // never opened or a row was left early.
    std::size_t read_back = 0;
    TunevoTodoItem& item = item_of(logger);
    ModalDriver<::PanelSettingsEditor2::DlgConfigSummary> summary_driver(
        [&](::PanelSettingsEditor2::DlgConfigSummary* shown) {
            for (const auto& [name, text] : meant) {
                SCOPED_TRACE(name);
                auto desc = catalog->find_setting_by_name(StrAsc(name), false);
                ASSERT_NE(desc, catalog->end());
                // The expected text goes through the setting's own type, and its bytes are
                // compared as hex with the engine's answer. The comparison is of what is stored in
                // the node, not of what the summary displays.
                Tev::Tunevo::Setting wanted(*desc);
                wanted.read_formatted_str(StrAsc(text), false);
                EXPECT_EQ(engine->command("pelgram tunevo-value 4088 5 " + std::to_string((*desc)->get_identifier())),
                          "ok " + Tev::Rezevud::Testing::setting_hex(wanted));
                ++read_back;
            }
            shown->EndModal(wxID_OK);
        });
    const int result = follow(item, [&](DlgTunevoSetup* dialog) {
        set_port(dialog, "/dev/ttyLIVE0");
        click(dialog->get_connect_button());
        // The generated model takes the place of the YV520's file; as in the test before, the
        // neighbour link is held back until state 7 has been reached.
        script_pelgram_node(node, false);
        ASSERT_TRUE(pump_until([&] { return dialog->get_controller().get_state() == 7; }, 30s));
        ASSERT_EQ(engine->command("pelgram link 4088 4088 0 1 5 0 0 0"), "ok");
    });
    EXPECT_EQ(result, DlgTunevoSetup::id_connect);
    EXPECT_TRUE(item.is_done());
    // All seven rows of the table have to be counted, not merely some.
    EXPECT_EQ(read_back, std::size(meant)) << "the applied summary was shown";
}

TEST_F(LiveSetupJourneys, ATunevoFramedDeviceAsksForItsSecurityCodeAndTheRetryWrites)
{
    // The device must be running before the dialog opens, since its pty path is the port to be
    // chosen. The code put into its model, 4321, is the one the prompt's driver gives.
    const std::string pty = start_device(
        Tev::Rezevud::Testing::model_with_security_code(dir, "yv310.json", 4321));
    ASSERT_FALSE(pty.empty());
    auto& link = add_device(Tev::Rezevud::yv310_type_code, "Hill", "YV310_1");
    TunevoTodoItem& item = item_of(link);
    int asked = 0;
    ModalDriver<Tev::Gui::IntEntryDialog> code_driver([&](Tev::Gui::IntEntryDialog* entry) {
        ++asked;
        save_screenshot(entry, "live_setup_security_code");
        // EndModal() skips the transfer from the fields that the OK button's handler would make,
        // so the value is set directly. The field gets the same text, by ChangeValue(), which
        // sends no text event.
        entry->value = 4321;
        wxWindowList& children = entry->GetChildren();
        for (wxWindow* child : children)
            if (auto* text = dynamic_cast<wxTextCtrl*>(child))
                text->ChangeValue("4321");
        entry->EndModal(wxID_OK);
    });
    ModalDriver<::PanelSettingsEditor2::DlgConfigSummary> summary_driver(
        [](::PanelSettingsEditor2::DlgConfigSummary* shown) { shown->EndModal(wxID_OK); });
    const int result = follow(item, [&](DlgTunevoSetup* dialog) {
        EXPECT_EQ(dialog->get_key_field(), nullptr) << "no key row without Pelgram encryption";
        EXPECT_FALSE(dialog->get_baud_choice()->IsEnabled()) << "a forced rate";
        EXPECT_EQ(text_of(dialog->get_baud_choice()->GetStringSelection()), "9600");
        set_port(dialog, pty);
        // Nothing more to do in the steps: the prompt and the summary are answered by their
        // drivers while follow() waits for the dialog to close.
        click(dialog->get_connect_button());
    });
    // Exactly once: the prompt has to appear, and the code given must be accepted on the retry
    // without a second question.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(result, DlgTunevoSetup::id_connect);
    EXPECT_TRUE(item.is_done());
}

TEST_F(LiveSetupJourneys, ADeviceOfAnotherTypeShowsTheErrorAndGivesTheControlsBack)
{
    auto& link = add_device(Tev::Rezevud::yv520_type_code, "Hill", "YV520_1");
    TunevoTodoItem& item = item_of(link);
    std::string error_text;
    ModalDriver<Tev::Gui::Connect::DlgDeviceCommError> error_driver([&](Tev::Gui::Connect::DlgDeviceCommError* shown) {
        auto* setup = dynamic_cast<DlgTunevoSetup*>(shown->GetParent());
        ASSERT_NE(setup, nullptr);
        // The status is read while the error box is still up, through the box's parent, which has
        // to be the setup dialog itself.
        error_text = text_of(setup->get_status());
        EXPECT_EQ(text_of(shown->GetTitle()), live_text(LiveText::error_title));
        save_screenshot(shown, "live_setup_failure");
        shown->EndModal(wxID_OK);
    });
    const int result = follow(item, [&](DlgTunevoSetup* dialog) {
        set_port(dialog, "/dev/ttyLIVE0");
        click(dialog->get_connect_button());
        // The node answers as a YV310.
        script_pelgram_node(Tev::Rezevud::Testing::standin_model_path("yv310.json"));
        // Both conditions are needed: the text is set while the error box is still open, and the
        // controls come back only afterwards. Waiting for the text alone could check them too
        // early.
        ASSERT_TRUE(pump_until([&] { return !error_text.empty() && dialog->get_connect_button()->IsEnabled(); },
                               60s));
        EXPECT_TRUE(dialog->get_port_selector()->IsEnabled());
        EXPECT_TRUE(dialog->get_baud_choice()->IsEnabled());
        EXPECT_FALSE(dialog->get_revert_box()->IsEnabled()) << "the revert box stays off";
        // Back in the state a dialog has before Connect, so the user may try again.
        EXPECT_EQ(dialog->get_controller().get_state(), 0);
        save_screenshot(dialog, "live_setup_after_failure");
        click(dialog->FindWindow(DlgTunevoSetup::id_cancel));
    });
    EXPECT_EQ(result, DlgTunevoSetup::id_cancel);
    // The message names the type the plan expects, YV520, though the node answered with a YV310's
    // model.
    EXPECT_NE(error_text.find("is not the same as the expected type, YV520 Series"), std::string::npos) << error_text;
    EXPECT_FALSE(item.is_done());
}

// On a desktop: the instructions offer only what the dialog has (a serial
// port); a port that cannot be opened is said so; after the error box the
// keys reach the dialog again, and Escape closes it.
TEST_F(LiveSetupJourneys, APortThatCannotBeOpenedIsSaidSoAndEscapeClosesAfterTheErrorBox)
{
    // Made before the dialog: the test depends on real keyboard focus, which on a bare X display
    // no window manager would hand out.
    Tev::Testing::WindowManager manager;
    ASSERT_TRUE(manager.running()) << manager.error();
    auto& link = add_device(Tev::Rezevud::yv310_type_code, "Hill", "YV310_1");
    // A name in the test's own folder that is never created, so opening it fails with "No such
    // file or directory" on whichever machine runs the test.
    const std::string missing = (dir / "ttyNOSUCH0").string();
    std::string error_text;
    ModalDriver<Tev::Gui::Connect::DlgDeviceCommError> error_driver([&](Tev::Gui::Connect::DlgDeviceCommError* shown) {
        if (auto* setup = dynamic_cast<DlgTunevoSetup*>(shown->GetParent()))
            error_text = text_of(setup->get_status());
        save_screenshot(shown, "live_setup_port_cannot_be_opened");
        shown->EndModal(wxID_OK);
    });
    std::string instructions;
    std::string instructions_after;
    const int result = follow(item_of(link), [&](DlgTunevoSetup* dialog) {
        // A predicate that is never true runs the event loop for the full 200 ms, time for the
        // dialog to be mapped, drawn and given the focus.
        pump_until([] { return false; }, 200ms);
        instructions = text_of(dialog->get_instructions()->ToText());
        save_screenshot(dialog, "live_setup_opened");
        set_port(dialog, missing);
        click(dialog->get_connect_button());
        ASSERT_TRUE(pump_until([&] { return !error_text.empty() && dialog->get_connect_button()->IsEnabled(); },
                               60s));
        // Read a second time because the failure might have changed the page; both readings go
        // through the same checks at the end.
        instructions_after = text_of(dialog->get_instructions()->ToText());
        pump_until([] { return false; }, 300ms);
        save_screenshot(dialog, "live_setup_after_the_port_failed");
        // Escape as the user presses it next, wherever the focus went.
        wxUIActionSimulator simulator;
        // The simulated key goes to whichever window has the focus, not to the dialog by name. If
        // closing the error box left the focus elsewhere, the dialog stays open and the wait below
        // fails.
        simulator.KeyDown(WXK_ESCAPE);
        simulator.KeyUp(WXK_ESCAPE);
        EXPECT_TRUE(pump_until([dialog] { return !dialog->IsModal(); }, 5s)) << "Escape did not close the dialog";
        // Only after a failure already reported: closing the dialog here spares follow() its
        // 60-second wait.
        if (dialog->IsModal())
            dialog->EndModal(DlgTunevoSetup::id_cancel);
    });
    EXPECT_EQ(result, DlgTunevoSetup::id_cancel);
    EXPECT_NE(error_text.find("The serial port " + missing + " cannot be opened (No such file or directory)"),
              std::string::npos)
        << error_text;
    for (const std::string& shown : {instructions, instructions_after}) {
        EXPECT_NE(shown.find("choose that port on the left"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("choose IP"), std::string::npos) << shown;
    }
    EXPECT_FALSE(item_of(link).is_done());
}

TEST_F(LiveSetupJourneys, AForcedBaudChoiceComesBackEnabledAfterAFailure)
{
    auto& link = add_device(Tev::Rezevud::yv310_type_code, "Hill", "YV310_1");
    ModalDriver<Tev::Gui::Connect::DlgDeviceCommError> error_driver(
        [](Tev::Gui::Connect::DlgDeviceCommError* shown) { shown->EndModal(wxID_OK); });
    follow(item_of(link), [&](DlgTunevoSetup* dialog) {
        EXPECT_FALSE(dialog->get_baud_choice()->IsEnabled());
        set_port(dialog, "/dev/ttyLIVE0");
        click(dialog->get_connect_button());
        // Sent after Connect, whose click returns while the branch is still under way, so the
        // fault meets a step yet to come. No node is scripted in this test.
        ASSERT_EQ(engine->command("fault 106 outcome 109"), "ok");
        // Connect was disabled by the click, so its coming back marks the end of the failure's
        // handling.
        ASSERT_TRUE(pump_until([&] { return dialog->get_connect_button()->IsEnabled(); }, 30s));
        // The choice was disabled when the dialog opened, for the forced rate; after a failure it
        // is enabled whatever it was before.
        EXPECT_TRUE(dialog->get_baud_choice()->IsEnabled());
        EXPECT_EQ(text_of(dialog->get_status()), live_text(LiveText::addition_failed));
        dialog->EndModal(DlgTunevoSetup::id_cancel);
    });
}

TEST_F(LiveSetupJourneys, SaveWritesAPrivateFileAndShowsAWriteThatFails)
{
    auto& link = add_device(Tev::Rezevud::yv520_type_code, "Hill", "YV520_1");
    const std::string saved = (dir / "saved.xml").string();
    // A name a folder holds refuses the file (whoever runs the test).
    std::filesystem::create_directories(dir / "refused.xml");
    const std::string refused = (dir / "refused.xml").string();
    std::string box;
    // The first question starts in the documents folder, the next where the last file went.
    Tev::Gui::Testing::forget_question_folder();
    const std::string documents = text_of(wxStandardPaths::Get().GetDocumentsDir());
    // Were the two folders the same, the check of the first question's folder would pass even if
    // the question merely started in the working folder.
    ASSERT_NE(documents, std::filesystem::current_path().string()) << "the test cannot tell the two apart";
    follow(item_of(link), [&](DlgTunevoSetup* dialog) {
        Tev::Testing::FileDialogSeen seen;
        {
            // The macro answers the dialogs its code opens in the order listed, and fails if one
            // is missing or one too many appears.
            wxTEST_DIALOG(click(dialog->FindWindow(DlgTunevoSetup::id_save)),
                          Tev::Testing::ChooseFile(saved, &seen));
        }
        // The suggested name joins the station's and the device's names: Hill and YV520_1 give
        // Hill_YV520_1.xml.
        EXPECT_EQ(text_of(seen.file_name), "Hill_YV520_1.xml");
        EXPECT_EQ(text_of(seen.wildcard), "*.xml");
        EXPECT_EQ(text_of(seen.folder), documents);
        {
            // Two answers this time: the file question gives the folder's name, then the message
            // about the failed write is read into box.
            wxTEST_DIALOG(click(dialog->FindWindow(DlgTunevoSetup::id_save)), Tev::Testing::ChooseFile(refused, &seen),
                          AnswerBox(&box));
        }
        // The second question starts where the first file was saved, not in the documents folder
        // again.
        EXPECT_EQ(text_of(seen.folder), dir.str());
        dialog->EndModal(DlgTunevoSetup::id_cancel);
    });
    ASSERT_TRUE(std::filesystem::exists(saved));
    namespace fs = std::filesystem;
    // Masking with perms::all leaves the special bits out of the comparison; what remains has to
    // be 0600, read and write for the owner only.
    EXPECT_EQ(fs::status(saved).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(Tev::Testing::read_file(saved).find("device-config"), std::string::npos);
    // The stylesheet travels with the file: beside it, named relatively.
    EXPECT_NE(Tev::Testing::read_file(saved).find("<?xml-stylesheet type=\"text/xsl\" href=\"summary.xsl\"?>"),
              std::string::npos)
        << Tev::Testing::read_file(saved).substr(0, 200);
    // The copy has to equal the library's stylesheet byte for byte, as the saved file refers to it
    // by a relative name.
    EXPECT_EQ(Tev::Testing::read_file(dir / "summary.xsl"),
              Tev::Testing::read_file(std::string(TEV_SOURCE_DIR) + "/standins/device_library/en/v2/summary.xsl"));
    EXPECT_EQ(Tev::Testing::read_file(saved).find(library.folder()), std::string::npos) << "a folder of this computer";
    EXPECT_NE(box.find("refused.xml"), std::string::npos) << box;
    EXPECT_TRUE(std::filesystem::is_directory(refused));
    // Looks for a leftover whose name has a dot before "refused.xml", such as "x.refused.xml". The
    // folder's own name has no dot in front and does not match.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".refused.xml"), std::string::npos) << "a half file left";
}

TEST_F(LiveSetupJourneys, CancelOrEscapeMidBranchClosesAtOnceAndTheEngineGoes)
{
    // Both ways of closing run in one test, so the second pass also shows that a new dialog can
    // work after the first was broken off.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        auto& link = add_device(Tev::Rezevud::yv520_type_code, escape ? "Esc" : "Hill", "YV520_1");
        const int result = follow(item_of(link), [&](DlgTunevoSetup* dialog) {
            set_port(dialog, "/dev/ttyLIVE0");
            click(dialog->get_connect_button());
            // No link comes: the branch waits for the device on "pel".
            ASSERT_TRUE(pump_until([&] { return dialog->get_controller().get_state() == 7; }, 30s));
            if (escape)
                EXPECT_TRUE(Tev::Testing::press_to_end(dialog, dialog->get_instructions(), WXK_ESCAPE));
            else
                click(dialog->FindWindow(DlgTunevoSetup::id_cancel));
        });
        EXPECT_EQ(result, DlgTunevoSetup::id_cancel);
        EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr);
        // Loading the same library and starting a server again shows that the dialog really let go
        // of the engine. `next` ends with the pass, before the next dialog loads its own.
        Veyra::Win32::VeyralibLoader next(StrAsc(Tev::Rezevud::Testing::engine_library().c_str()));
        next.start_server();
        EXPECT_TRUE(next.is_started());
    }
}

TEST_F(LiveSetupJourneys, ThePlacementPortAndKeyAreKeptAndAPlaceOffEveryDisplayIsCentred)
{
    // One type with a key field and one without, to show that the key is written back only where
    // the user could see it.
    struct Row {
        uint4 type;
        const char* station;
        bool key_field;
    } rows[] = {
        {Tev::Rezevud::yv520_type_code, "Hill", true},
        {Tev::Rezevud::yv310_type_code, "Vale", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.station);
        // Far off any display, so the dialog has to drop the position but keep the size, 620 by
        // 520. Every value is set again for each row, so nothing stored by the first row helps the
        // second.
        config->tunevo_x = -20000;
        config->tunevo_y = -20000;
        config->tunevo_width = 620;
        config->tunevo_height = 520;
        config->last_comm_port = "/dev/ttyKEPT";
        config->pelgram_encryption_key = "kept";
        // Cleared so that the flag checked after the dialog can only come from its closing.
        config->changed = false;
        auto& link = add_device(row.type, row.station, "L1");
        follow(item_of(link), [&](DlgTunevoSetup* dialog) {
            EXPECT_EQ(dialog->GetSize(), wxSize(620, 520));
            const wxRect shown = dialog->GetRect();
            EXPECT_GE(shown.x, 0) << "centred on the display";
            EXPECT_GE(shown.y, 0);
            EXPECT_EQ(text_of(dialog->get_port_selector()->get_port()), "/dev/ttyKEPT");
            ASSERT_EQ(dialog->get_key_field() != nullptr, row.key_field);
            if (row.key_field) {
                EXPECT_EQ(text_of(dialog->get_key_field()->GetValue()), "kept");
                dialog->get_key_field()->ChangeValue("fresh");
            }
            // The dialog is then left by Escape, not by Connect: port, key and placement are to be
            // stored even so.
            set_port(dialog, "/dev/ttyOTHER");
            EXPECT_TRUE(Tev::Testing::press_to_end(dialog, dialog->get_instructions(), WXK_ESCAPE));
        });
        EXPECT_TRUE(config->changed);
        EXPECT_EQ(config->last_comm_port, StrAsc("/dev/ttyOTHER"));
        EXPECT_EQ(config->pelgram_encryption_key, StrAsc(row.key_field ? "fresh" : "kept"))
            << "stored only from a key field";
        EXPECT_EQ(config->tunevo_width, 620);
        // The place where the dialog was really shown has replaced the -20000.
        EXPECT_GE(config->tunevo_x, 0);
    }
}

TEST_F(LiveSetupJourneys, WithALocalServerConnectAsksToBorrowThePortFirst)
{
    // A local server the launcher reports, which does not answer here.
    config->launcher_server_port = 1;
    auto& link = add_device(Tev::Rezevud::yv520_type_code, "Hill", "YV520_1");
    std::string title;
    ModalDriver<Tev::Gui::Connect::DlgLocalCommsFacilitator> facilitator_driver(
        [&](Tev::Gui::Connect::DlgLocalCommsFacilitator* shown) {
            title = text_of(shown->GetTitle());
            save_screenshot(shown, "live_setup_facilitator");
            // Declines the offer. The box is modal and opens inside Connect's handler, so title is
            // already filled when click() returns.
            shown->EndModal(wxID_CANCEL);
        });
    follow(item_of(link), [&](DlgTunevoSetup* dialog) {
        set_port(dialog, "/dev/ttyLIVE0");
        click(dialog->get_connect_button());
        EXPECT_EQ(title, live_text(LiveText::conflict_title));
        EXPECT_EQ(dialog->get_controller().get_state(), 0) << "declined: nothing starts";
        EXPECT_TRUE(dialog->get_connect_button()->IsEnabled());
        // With the offer declined, the engine library is not even loaded.
        EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr);
        dialog->EndModal(DlgTunevoSetup::id_cancel);
    });
}

TEST_F(LiveSetupJourneys, TheDriverLinkOfTheInstructionsRunsNothingAndOtherLinksGoOn)
{
    auto& link = add_device(Tev::Rezevud::yv520_type_code, "Hill", "YV520_1");
    follow(item_of(link), [&](DlgTunevoSetup* dialog) {
        EXPECT_EQ(dialog->get_instructions()->get_fallback_folder(),
                  wxString::FromUTF8(library.folder()))
            << "relative links stay in the description's folder";
        // The request count is a running total: the first row raises it to 1 and the others must
        // leave it there. The last row has the same query on a full web address, which must not be
        // taken for the dialog's own command.
        struct Row {
            const char* href;
            int requests;
            bool handled;
        } rows[] = {
            {"?cmd=install-usb-driver", 1, true},
            {"?cmd=other", 1, false},
            {"https://example.org/?cmd=install-usb-driver", 1, false},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.href);
            Tev::Gui::MyHtmlWindowLinkEvent event(Tev::Gui::EVT_MY_HTML_LINK, dialog->get_instructions()->GetId(),
                                                  wxHtmlLinkInfo(row.href));
            event.SetEventObject(dialog->get_instructions());
            dialog->get_instructions()->GetEventHandler()->ProcessEvent(event);
            EXPECT_EQ(dialog->get_driver_requests(), row.requests);
            // An event the dialog handled has its default handling turned off; for the other links
            // it must stay on, so the window goes on to follow them.
            EXPECT_EQ(event.get_default_handling(), !row.handled);
        }
        dialog->EndModal(DlgTunevoSetup::id_cancel);
    });
}

TEST_F(LiveSetupJourneys, AnEngineThatCannotStartIsText28AndTheDialogCloses)
{
    // Registered over the opener of SetUp and differing only in the library's path, which does not
    // exist, so loading fails after Connect. TearDown clears this one just the same.
    Tev::Rezevud::LiveSetupServices opener;
    opener.config = [this] { return config.get(); };
    opener.timer = [this] { return services->get_timer_ptr(); };
    opener.parent = []() -> wxWindow* { return nullptr; };
    opener.engine_library = [] { return StrAsc("/nonexistent/ruzarovo3.dll"); };
    Tev::Rezevud::register_live_setup_opener(opener);
    auto& link = add_device(Tev::Rezevud::yv520_type_code, "Hill", "YV520_1");
    std::string shown;
    ModalDriver<Tev::Gui::HtmlMessageDialog> box_driver([&](Tev::Gui::HtmlMessageDialog* box) {
        shown = text_of(box->get_html()->ToText());
        box->EndModal(wxID_OK);
    });
    const int result = follow(item_of(link), [&](DlgTunevoSetup* dialog) {
        set_port(dialog, "/dev/ttyLIVE0");
        // The steps do not close the dialog: it must close itself once the message is answered, or
        // follow() returns -1 after its wait.
        click(dialog->get_connect_button());
    });
    EXPECT_EQ(result, DlgTunevoSetup::id_cancel);
    EXPECT_NE(shown.find("The attempt to start a local instance of the Harvex server failed"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("/nonexistent/ruzarovo3.dll"), std::string::npos) << shown;
}

TEST_F(LiveSetupJourneys, ASummaryTheModelCannotBuildIsAMessageWithItsReason)
{
    // A YV520 description whose catalogue holds none of the generated
    // settings: the model's failure names the setting.
    dir.write("own/yv520.dd", "<device-description model-no='YV520 Series' device-type='44'>"
                              "<setting-catalog major-version='1'/></device-description>");
    // Built after the description was written into its folder, and used in place of the usual
    // library, so the summary is made from this bare catalogue.
    SharedPtr<Tev::Tunevo::LibraryManager> own(new Tev::Tunevo::LibraryManager(StrAsc((dir / "own").string().c_str())));
    Tev::Rezevud::set_summary_library(own);
    auto& link = add_device(Tev::Rezevud::yv520_type_code, "Hill", "YV520_1");
    std::string box;
    {
        // Runs the item without follow(), which expects a setup dialog. Here the message box is
        // all that opens, and execute() still returns true, because the link was recognised.
        wxTEST_DIALOG(EXPECT_TRUE(item_of(link).execute(Tev::Uri(item_of(link).get_action_uri()))),
                      AnswerBox(&box));
    }
    // The usual library goes back before the text is checked. The box has been read by now, so the
    // checks do not depend on it.
    Tev::Rezevud::set_summary_library(library.library);
    EXPECT_NE(box.find("unsupported ID"), std::string::npos) << box;
    EXPECT_NE(box.find("setting "), std::string::npos) << box;
}

} // namespace
