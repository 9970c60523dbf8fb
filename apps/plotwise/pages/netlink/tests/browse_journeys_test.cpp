// Journeys under Xvfb through the Wi-Fi network browse opened from the
// pages' "...": the YV580's page over a device stand-in on a pty (Start,
// the reading text, the picker choosing "Lab", Cancel keeping the SSID, a
// device of another type refused), over the stand-in engine's Pelgram node
// (Start disabled with a status while the branch runs, the security code,
// the conflict dialog of a local server declined), and the Wi-Fi
// interface's page reaching the same dialog, or the reason it cannot open.
// Each state looked at is saved as a screenshot.
#include "apps/plotwise/core/app_config.h"
#include "apps/plotwise/pages/browse_ssid.h"
#include "apps/plotwise/pages/netlink/dlg_browse_ssid.h"
#include "apps/plotwise/pages/netlink/netlink_pages.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/tests/support/properties_journey.h"
#include "gui/app_base.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/connect/facilitator_dialog.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/dialogs/int_entry_dialog.h"
#include "gui/html_window.h"
#include "gui/settings_editor/ssid_picker.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/live/browse_texts.h"
#include "rezevud/live/tests/support/browse_library.h"
#include "rezevud/live/tests/support/live_fixture.h"
#include "rezevud/live/tests/support/live_library.h"
#include "rezevud/model/wifi_interface.h"
#include "rezevud/models/netlink/dev_yv580.h"
#include "rezevud/models/netlink/netlink_models.h"
#include "rezevud/tests/support/host_fixtures.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "standins/tunevo_device/tests/support/device_standin.h"
#include "platform/registry.h"
#include "testsupport/env_guard.h"
#include "testsupport/gui/box_answerer.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/gui/modal_run.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"
#include "transport/veyralib_loader.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/textctrl.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using namespace Tev::Rezevud;
using Plotwise::DlgProperties;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::Testing::ModalDriver;
using Tev::Testing::pump_until;
using Tev::Testing::save_screenshot;
namespace Gui = Tev::Gui;
namespace Ids = Plotwise::Yv580PageIds;
namespace RzTest = Tev::Rezevud::Testing;
using PanelSettingsEditor2::DlgTunevoSsid;

std::string text_of(const wxString& text)
{
    return std::string(text.utf8_str().data());
}

struct BrowseJourney : Plotwise::Testing::PropertiesJourney {
    void SetUp() override
    {
        PropertiesJourney::SetUp();
        Tev::Platform::Testing::set_registry_folder((dir / "registry").string());
        env.set("XDG_DATA_HOME", (dir / "data").string());
        // The event dispatcher and the timer service the sessions run on.
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"BrowseJourney::MessageWindow", false},
            Tev::Gui::ProgramServices::Hooks{});
        timer = services->get_timer_ptr();
        register_device_types();
        register_netlink_models();
        Plotwise::register_netlink_pages();
        config = std::make_unique<AppConfig>(StrAsc(((dir / "work").string() + "/").c_str()));
        use_library(std::make_unique<RzTest::BrowseLibrary>("tunevo"));
        auto station = RzTest::add_test_station(model, {yv580_type_code});
        station->set_name("Hill");
        link = &dynamic_cast<DevYv580&>(*station->get_devices().at(0));
        link->set_name("Link");
    }
    void TearDown() override
    {
        Plotwise::set_browse_ssid({});
        device.reset();
        engine.reset();
        library_dir.reset();
        config.reset();
        timer.clear();
        services.reset();
        Tev::Platform::Testing::set_registry_folder("");
        PropertiesJourney::TearDown();
    }

    void use_library(std::unique_ptr<RzTest::BrowseLibrary> made, const std::string& engine_file = RzTest::engine_library())
    {
        library_dir = std::move(made);
        SharedPtr<Tev::Tunevo::LibraryManager> held = library_dir->library;
        BrowseSsidServices services;
        services.config = [this] { return config.get(); };
        services.timer = [this] { return timer; };
        services.library = [held] { return held; };
        services.engine_library = [engine_file] { return StrAsc(engine_file.c_str()); };
        register_browse_ssid(services);
    }

    // The device stand-in on a pty; its slave path.
    std::string start_device(const std::string& model_file)
    {
        device = std::make_unique<Tev::Testing::PeerProcess>(std::vector<std::string>{
            Tev::Testing::python_program(), "-u", Tev::Testing::device_standin_script(), "--model", model_file,
            "--pty"});
        std::string line;
        pump_until([&] { return !(line = device->find("pty ")).empty(); }, 20s);
        return line.empty() ? std::string() : line.substr(4);
    }

    void click(wxWindow* window)
    {
        wxCommandEvent event(wxEVT_BUTTON, window->GetId());
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    void click_browse(DlgProperties& d)
    {
        auto* browse = control<Gui::MyButton>(d, 0, Ids::browse);
        ASSERT_NE(browse, nullptr);
        input.click(browse, wxPoint(browse->GetSize().x / 2, browse->GetSize().y / 2));
    }

    Gui::MyTextCtrl* ssid(DlgProperties& d) { return control<Gui::MyTextCtrl>(d, 0, Ids::ssid); }

    static std::string status(DlgBrowseSsid* browse) { return text_of(browse->get_status()->GetValue()); }

    // The picker's row of the network, -1 when it lists none of that name.
    static int row_of(DlgTunevoSsid* picker, const std::string& name)
    {
        for (int row = 0; row < picker->get_grid()->GetNumberRows(); ++row)
            if (text_of(picker->get_grid()->GetCellValue(row, 0)) == name)
                return row;
        return -1;
    }

    Tev::Testing::TempDir dir;
    Tev::Testing::EnvGuard env;
    std::unique_ptr<Tev::Gui::ProgramServices> services;
    std::unique_ptr<AppConfig> config;
    SharedPtr<OneShot> timer;
    std::unique_ptr<RzTest::BrowseLibrary> library_dir;
    std::unique_ptr<Tev::Testing::PeerProcess> device;
    std::unique_ptr<RzTest::EngineControls> engine;
    DevYv580* link = nullptr;
};

TEST_F(BrowseJourney, TheDirectRoutePicksLabIntoThePageAndCancelKeepsIt)
{
    const std::string pty = start_device(RzTest::standin_model_path("yv580.json"));
    ASSERT_FALSE(pty.empty());
    auto d = dialog({link});
    ASSERT_TRUE(ssid(*d));
    int changes = 0;
    ssid(*d)->Bind(wxEVT_TEXT, [&](wxCommandEvent& event) {
        ++changes;
        event.Skip();
    });
    bool picked = false;
    ModalDriver<DlgTunevoSsid> picker_driver([&](DlgTunevoSsid* picker) {
        EXPECT_TRUE(pump_until([&] { return row_of(picker, "Lab") >= 0 && row_of(picker, "Field") >= 0; }, 20s));
        save_screenshot(picker, "browse_picker");
        picker->choose(row_of(picker, "Lab"));
        EXPECT_TRUE(picker->get_ok()->IsEnabled());
        click(picker->get_ok());
        picked = true;
    });
    int browse_result = -1;
    ModalDriver<DlgBrowseSsid> browse_driver([&](DlgBrowseSsid* browse) {
        EXPECT_EQ(text_of(browse->GetTitle()), browse_text(BrowseText::title));
        EXPECT_EQ(status(browse), browse_text(BrowseText::instructions));
        browse->get_port_selector()->set_port(wxString::FromUTF8(pty), true);
        save_screenshot(browse, "browse_ready");
        click(browse->get_start_button());
        EXPECT_EQ(status(browse), browse_text(BrowseText::reading));
        EXPECT_FALSE(browse->get_start_button()->IsEnabled());
        save_screenshot(browse, "browse_reading");
        if (pump_until([browse] { return !browse->IsModal(); }, 60s))
            browse_result = browse->GetReturnCode();
    });
    int result = Tev::Testing::run_modal(d.get(), [&] {
        click_browse(*d);
        EXPECT_TRUE(pump_until([&] { return browse_result != -1; }, 90s));
        EXPECT_TRUE(picked);
        EXPECT_EQ(browse_result, DlgBrowseSsid::id_start);
        EXPECT_TRUE(pump_until([&] { return ssid(*d)->GetValue() == "Lab"; }));
        EXPECT_EQ(changes, 1) << "the page is told once";
        EXPECT_EQ(config->last_comm_port, StrAsc(pty.c_str())) << "the port is remembered";

        // Cancel: the SSID stays.
        ModalDriver<DlgBrowseSsid> cancel_driver([&](DlgBrowseSsid* browse) { click(browse->get_cancel_button()); });
        click_browse(*d);
        EXPECT_TRUE(pump_until([&] { return cancel_driver.saw_dialog(); }, 10s));
        pump_until([] { return false; }, 200ms);
        EXPECT_EQ(ssid(*d)->GetValue(), "Lab");
        EXPECT_EQ(changes, 1);
        screenshot(*d, "browse_page_after");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(link->get_ssid(), "Lab");
}

TEST_F(BrowseJourney, ADeviceOfAnotherTypeIsTextSevenAndStartComesBack)
{
    const std::string pty = start_device(RzTest::standin_model_path("yv520.json"));
    ASSERT_FALSE(pty.empty());
    std::string shown;
    int result = -1;
    ModalDriver<DlgBrowseSsid> driver([&](DlgBrowseSsid* browse) {
        browse->get_port_selector()->set_port(wxString::FromUTF8(pty), true);
        click(browse->get_start_button());
        EXPECT_TRUE(pump_until([&] { return browse->get_start_button()->IsEnabled(); }, 60s));
        shown = status(browse);
        save_screenshot(browse, "browse_failed");
        click(browse->get_cancel_button());
    });
    Plotwise::BrowseSsidResult browsed{0, StrAsc()};
    EXPECT_NO_THROW(browsed = Plotwise::browse_ssid(nullptr, "Office", 51, 81));
    result = browsed.code;
    EXPECT_EQ(shown, browse_format(BrowseText::read_failed, {browse_text(BrowseText::invalid_device_type).c_str()}));
    EXPECT_EQ(result, DlgBrowseSsid::id_cancel);
    EXPECT_EQ(std::string(browsed.ssid.c_str()), "Office") << "the caller's SSID comes back untouched";
}

TEST_F(BrowseJourney, ThePelgramRouteWaitsWithStartDisabledAsksTheCodeAndAPickCancelledEndsIt)
{
    use_library(std::make_unique<RzTest::BrowseLibrary>("pelgram"));
    engine = std::make_unique<RzTest::EngineControls>();
    ASSERT_TRUE(engine->set_option("tcp_listen", "0"));
    const std::string coded = RzTest::model_with_security_code(dir, "yv580.json", 4321);
    int asked = 0;
    ModalDriver<Gui::IntEntryDialog> code_driver([&](Gui::IntEntryDialog* entry) {
        ++asked;
        save_screenshot(entry, "browse_security_code");
        entry->value = 4321;
        for (wxWindow* child : entry->GetChildren())
            if (auto* text = dynamic_cast<wxTextCtrl*>(child))
                text->ChangeValue("4321");
        entry->EndModal(wxID_OK);
    });
    bool picker_seen = false;
    ModalDriver<DlgTunevoSsid> picker_driver([&](DlgTunevoSsid* picker) {
        picker_seen = true;
        EXPECT_GE(row_of(picker, "Lab"), 0);
        picker->EndModal(wxID_CANCEL);
    });
    std::string failure;
    ModalDriver<Gui::Connect::DlgDeviceCommError> failure_driver([&](Gui::Connect::DlgDeviceCommError* shown) {
        failure = text_of(shown->GetTitle());
        shown->EndModal(wxID_OK);
    });
    bool waited_disabled = false;
    ModalDriver<DlgBrowseSsid> driver([&](DlgBrowseSsid* browse) {
        browse->get_port_selector()->set_port("/dev/ttyBROWSE0", true);
        click(browse->get_start_button());
        // The branch builds: a status, and no second Start.
        EXPECT_EQ(status(browse), browse_text(BrowseText::connecting));
        waited_disabled = !browse->get_start_button()->IsEnabled();
        save_screenshot(browse, "browse_waiting");
        for (const std::string& line :
             {std::string("pelgram router 4087"), std::string("pelgram node 4087 5 5 0 YV580_1"),
              "pelgram tunevo 4087 5 " + coded, std::string("pelgram setting-hex 4087 5 PelCtrlCodes 2031352031363a20")})
            EXPECT_EQ(engine->command(line), "ok") << line;
        EXPECT_TRUE(pump_until([&] { return browse->get_controller().get_state() == 7; }, 30s));
        EXPECT_EQ(status(browse), browse_text(BrowseText::searching));
        EXPECT_FALSE(browse->get_start_button()->IsEnabled());
        // The router hears the device.
        EXPECT_EQ(engine->command("pelgram link 4087 4087 0 1 5 0 0 0"), "ok");
        pump_until([browse] { return !browse->IsModal(); }, 60s);
    });
    const Plotwise::BrowseSsidResult browsed = Plotwise::browse_ssid(nullptr, "Office", 51, 81);
    EXPECT_TRUE(waited_disabled);
    EXPECT_EQ(failure, "") << "no failure report";
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(picker_seen);
    EXPECT_EQ(browsed.code, DlgBrowseSsid::id_cancel) << "a cancelled pick ends the browse";
    EXPECT_EQ(std::string(browsed.ssid.c_str()), "Office");
    pump_until([] { return Veyra::Win32::VeyralibLoader::get_instance() == nullptr; }, 5s);
    EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr) << "the engine ends with the dialog";
}

TEST_F(BrowseJourney, ALocalServerAsksToBorrowThePortAndDecliningLeavesTheBrowseOpen)
{
    use_library(std::make_unique<RzTest::BrowseLibrary>("pelgram"));
    // The port the launcher toolbar announced for a local server.
    config->launcher_server_port = 1;
    std::string title;
    ModalDriver<Gui::Connect::DlgLocalCommsFacilitator> facilitator_driver(
        [&](Gui::Connect::DlgLocalCommsFacilitator* shown) {
            title = text_of(shown->GetTitle());
            save_screenshot(shown, "browse_facilitator");
            shown->EndModal(wxID_CANCEL);
        });
    ModalDriver<DlgBrowseSsid> driver([&](DlgBrowseSsid* browse) {
        browse->get_port_selector()->set_port("/dev/ttyBROWSE0", true);
        click(browse->get_start_button());
        EXPECT_EQ(title, browse_text(BrowseText::conflict_title));
        EXPECT_TRUE(browse->IsModal()) << "the browse stays open";
        EXPECT_EQ(browse->get_controller().get_state(), 0) << "nothing starts";
        EXPECT_TRUE(browse->get_start_button()->IsEnabled());
        EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr);
        // The driver's installer is the description's (a data file here).
        click(browse->get_install_button());
        EXPECT_EQ(browse->get_driver_requests(), 1);
        EXPECT_TRUE(browse->IsModal());
        click(browse->get_cancel_button());
    });
    EXPECT_EQ(Plotwise::browse_ssid(nullptr, "Office", 51, 81).code, DlgBrowseSsid::id_cancel);
    EXPECT_TRUE(driver.saw_dialog());
}

TEST_F(BrowseJourney, AnEngineThatCannotStartIsTextElevenAndTheBrowseCloses)
{
    use_library(std::make_unique<RzTest::BrowseLibrary>("pelgram"), "/nonexistent/ruzarovo3.dll");
    std::string shown;
    ModalDriver<Gui::HtmlMessageDialog> box_driver([&](Gui::HtmlMessageDialog* box) {
        shown = text_of(box->get_html()->ToText());
        save_screenshot(box, "browse_start_failed");
        box->EndModal(wxID_OK);
    });
    ModalDriver<DlgBrowseSsid> driver([&](DlgBrowseSsid* browse) {
        browse->get_port_selector()->set_port("/dev/ttyBROWSE0", true);
        click(browse->get_start_button());
    });
    EXPECT_EQ(Plotwise::browse_ssid(nullptr, "Office", 51, 81).code, DlgBrowseSsid::id_cancel);
    EXPECT_NE(shown.find("The attempt to start a local instance of the Harvex server failed"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("/nonexistent/ruzarovo3.dll"), std::string::npos) << shown;
    EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr);
}

TEST_F(BrowseJourney, TheWifiInterfacePageReachesTheSameDialogOrSaysWhyNot)
{
    RzTest::register_host_test_types();
    RzTest::TestHost& logger = RzTest::add_host_station(model, RzTest::host_logger_type, "North");
    logger.set_name("Logger");
    RzTest::TestHost& remote = RzTest::add_host_station(model, RzTest::host_logger_type, "South");
    remote.set_name("Remote");
    // The page is offered for an interface in use.
    ASSERT_TRUE(RzTest::link_tcp(model, remote, RzTest::wifi_at, logger, RzTest::wifi_at));
    WifiInterface& wifi = *logger.wifi();
    wifi.set_ssid("Office");
    auto d = dialog({&wifi});
    ASSERT_EQ(d->get_pages().size(), 1u);
    auto* browse = control<Gui::MyButton>(*d, 0, Plotwise::PageIds::wifi_browse);
    auto* field = control<Gui::MyTextCtrl>(*d, 0, Plotwise::PageIds::wifi_ssid);
    ASSERT_TRUE(browse && field);
    int result = Tev::Testing::run_modal(d.get(), [&] {
        // The browse library has no description of the interface's type:
        // the page says so and goes on.
        Tev::Testing::BoxRecorder boxes;
        input.click(browse, wxPoint(browse->GetSize().x / 2, browse->GetSize().y / 2));
        EXPECT_TRUE(pump_until([&] { return !boxes.shown.empty(); }));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].find("unrecognised device type"), std::string::npos) << boxes.shown[0];

        // With the fixture library's type 55 the dialog opens.
        auto fixture = std::make_unique<RzTest::BrowseLibrary>("tunevo");
        fixture->library.bind(new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2"));
        use_library(std::move(fixture));
        std::string title;
        ModalDriver<DlgBrowseSsid> driver([&](DlgBrowseSsid* shown) {
            title = text_of(shown->GetTitle());
            save_screenshot(shown, "browse_from_wifi_interface");
            click(shown->get_cancel_button());
        });
        input.click(browse, wxPoint(browse->GetSize().x / 2, browse->GetSize().y / 2));
        EXPECT_TRUE(pump_until([&] { return driver.saw_dialog(); }, 10s));
        EXPECT_EQ(title, browse_text(BrowseText::title));
        EXPECT_EQ(field->GetValue(), "Office");
        EXPECT_TRUE(click_to_end(*d, d->get_cancel()));
    });
    EXPECT_EQ(result, wxID_CANCEL);
}

} // namespace
