// Journeys under Xvfb through the HKB300's send-configuration dialog,
// opened from the base's to-do link, with the stand-in engine library in
// process: the text of a base without addressed sensors, Connect waiting
// for a port, Save (also to a target it cannot write), a run to the stored
// file and the item done, a failure's report leaving the dialog idle, and
// a library that cannot start. Each state is saved as a screenshot.
#include "apps/plotwise/core/app_config.h"
#include "apps/plotwise/pages/tests/support/properties_journey.h"
#include "apps/plotwise/pages/wsn/send_config_dialog.h"
#include "foundation/hex_text.h"
#include "foundation/message_digest.h"
#include "gui/app_base.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "platform/registry.h"
#include "rezevud/live/tests/support/live_fixture.h"
#include "rezevud/model/station.h"
#include "rezevud/models/wsn/dev_hkb300.h"
#include "rezevud/models/wsn/dev_hks.h"
#include "rezevud/models/wsn/send_config_item.h"
#include "rezevud/models/wsn/tests/support/wsn_plan.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/gui/choose_file.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/temp_dir.h"
#include "transport/uri.h"
#include "transport/veyralib_loader.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace std::chrono_literals;
using namespace Tev::Rezevud;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::Testing::ModalDriver;
using Tev::Testing::pump_until;
using Tev::Testing::save_screenshot;

std::string text_of(const wxString& text)
{
    return std::string(text.utf8_str().data());
}

std::string sha256_hex(const StrAsc& text)
{
    Tev::Sha256Digest digest;
    digest.reset();
    digest.update(text.c_str(), text.length());
    return Tev::hex_text(digest.final(), Tev::Sha256Digest::digest_size);
}

class AnswerBox : public wxExpectModalBase<wxMessageDialog, AnswerBox> {
public:
    explicit AnswerBox(std::string* seen) : seen(seen) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *seen = text_of(dialog->GetMessage());
        return wxID_OK;
    }

private:
    std::string* seen;
};

struct SendConfigJourney : Plotwise::Testing::PropertiesJourney {
    void SetUp() override
    {
        Tev::Platform::Testing::set_registry_folder((dir.path() / "registry").string());
        PropertiesJourney::SetUp();
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"SendConfigJourney::MessageWindow", true},
            Tev::Gui::ProgramServices::Hooks{});
        Tev::Rezevud::Testing::register_wsn_model_types();
        config = std::make_unique<AppConfig>(StrAsc((dir.str() + "/work/").c_str()));
        engine = std::make_unique<Tev::Rezevud::Testing::EngineControls>();
        ASSERT_TRUE(engine->set_option("tcp_listen", "0"));
        base = &dynamic_cast<DevHkb300&>(add_named(hkb300_type_code, "Ridge", "Base"));
        SendConfigServices opener;
        opener.config = [this] { return config.get(); };
        opener.timer = [this] { return services->get_timer_ptr(); };
        opener.parent = [this]() -> wxWindow* { return frame; };
        opener.engine_library = [this] { return library; };
        register_send_config_opener(opener);
    }
    void TearDown() override
    {
        set_send_config_opener({});
        engine.reset();
        config.reset();
        services.reset();
        PropertiesJourney::TearDown();
        Tev::Platform::Testing::set_registry_folder("");
    }
    DeviceBase& add_named(uint4 type, const char* station_name, const char* device_name)
    {
        auto made = Tev::Rezevud::Testing::add_test_station(model, {type});
        made->set_name(station_name);
        made->get_devices().front()->set_name(device_name);
        return *made->get_devices().front();
    }
    void add_sensor()
    {
        auto* sensor = &dynamic_cast<DevHks970&>(add_named(hks970_type_code, "S1", "Sensor"));
        sensor->set_radio_id("0123456789AB");
        model.add_link(base->find_or_make_stack(DevHkb300::sensor_port, DevHkb300::sensor_port),
                       sensor->get_sensor_stack());
    }
    SendConfigFileItem& item()
    {
        for (auto& each : base->get_todo_items())
            if (auto* found = dynamic_cast<SendConfigFileItem*>(each.get_rep()))
                return *found;
        throw std::logic_error("no send item");
    }
    int follow(const std::function<void(SendConfigFileDialog*)>& steps)
    {
        int result = -1;
        ModalDriver<SendConfigFileDialog> driver([&](SendConfigFileDialog* dialog) {
            steps(dialog);
            if (pump_until([dialog] { return !dialog->IsModal(); }, 60s))
                result = dialog->GetReturnCode();
        });
        EXPECT_TRUE(item().execute(Tev::Uri(item().get_action_uri())));
        EXPECT_TRUE(driver.saw_dialog());
        return result;
    }
    static void click(wxWindow* window)
    {
        wxCommandEvent event(wxEVT_BUTTON, window->GetId());
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    static void set_port(SendConfigFileDialog* dialog, const char* path)
    {
        dialog->get_port_selector()->set_port(wxString::FromUTF8(path), true);
    }
    std::string message(SendConfigFileDialog* dialog) { return text_of(dialog->get_message()); }

    Tev::Testing::TempDir dir;
    std::unique_ptr<Tev::Gui::ProgramServices> services;
    std::unique_ptr<AppConfig> config;
    std::unique_ptr<Tev::Rezevud::Testing::EngineControls> engine;
    StrAsc library{Tev::Rezevud::Testing::engine_library().c_str()};
    DevHkb300* base = nullptr;
};

TEST_F(SendConfigJourney, ABaseWithoutAddressedSensorsShowsWhyAndCannotConnect)
{
    const int result = follow([&](SendConfigFileDialog* dialog) {
        EXPECT_EQ(text_of(dialog->GetTitle()), "Send Configuration File for Ridge:Base");
        EXPECT_EQ(dialog->get_config_text().length(), 0u);
        EXPECT_EQ(message(dialog), send_config_text(SendConfigText::no_sensors));
        set_port(dialog, "/dev/ttyS0");
        EXPECT_FALSE(dialog->get_connect_button()->IsEnabled()) << "whatever the port";
        save_screenshot(dialog, "send_config_no_sensors");
        click(dialog->FindWindow(SendConfigFileDialog::id_cancel));
    });
    EXPECT_EQ(result, SendConfigFileDialog::id_cancel);
}

TEST_F(SendConfigJourney, ConnectWaitsForAPortAndSaveWritesTheTextOrSaysWhyNot)
{
    add_sensor();
    std::ostringstream expected;
    item().write_sensor_config(expected);
    ASSERT_FALSE(expected.str().empty());
    const std::string target = dir.str() + "/saved.txt";
    // A name a folder holds cannot be written as a file.
    const std::string unwritable = dir.str() + "/taken";
    std::filesystem::create_directories(unwritable);
    std::string refusal;
    const int result = follow([&](SendConfigFileDialog* dialog) {
        EXPECT_EQ(message(dialog), send_config_text(SendConfigText::description));
        set_port(dialog, "");
        EXPECT_FALSE(dialog->get_connect_button()->IsEnabled());
        set_port(dialog, "/dev/ttyS0");
        EXPECT_TRUE(dialog->get_connect_button()->IsEnabled());
        {
            wxTEST_DIALOG(click(dialog->get_save_button()), Tev::Testing::ChooseFile(target));
        }
        std::ifstream in(target, std::ios::binary);
        std::stringstream written;
        written << in.rdbuf();
        EXPECT_EQ(written.str(), expected.str());
        {
            wxTEST_DIALOG(click(dialog->get_save_button()), Tev::Testing::ChooseFile(unwritable), AnswerBox(&refusal));
        }
        EXPECT_NE(refusal.find(unwritable), std::string::npos) << refusal;
        save_screenshot(dialog, "send_config_ready");
        dialog->get_security_code_ctrl()->SetValue(77);
        click(dialog->FindWindow(SendConfigFileDialog::id_cancel));
    });
    EXPECT_EQ(result, SendConfigFileDialog::id_cancel);
    EXPECT_EQ(item().get_security_code(), 77) << "Cancel keeps the values in the item";
    EXPECT_STREQ(item().get_com_port_id().c_str(), "/dev/ttyS0");
}

TEST_F(SendConfigJourney, ConnectSendsTheFileToTheLoggerAndTheItemIsDone)
{
    add_sensor();
    std::string stored;
    bool searching_seen = false;
    const int result = follow([&](SendConfigFileDialog* dialog) {
        set_port(dialog, "/dev/ttySEND1");
        click(dialog->get_connect_button());
        ASSERT_TRUE(dialog->get_workflow().is_running());
        // The link the search finds, scripted before it starts.
        ASSERT_EQ(engine->command("pelgram neighbour-link pel 7 own-first"), "ok");
        // The file's answers held back a moment, so that the stored file is
        // read before the run's end stops the engine.
        ASSERT_EQ(engine->command("fault 292 delay 500"), "ok");
        EXPECT_EQ(message(dialog), send_config_text(SendConfigText::configuring));
        EXPECT_FALSE(dialog->get_connect_button()->IsEnabled());
        EXPECT_TRUE(dialog->FindWindow(SendConfigFileDialog::id_cancel)->IsEnabled());
        ASSERT_TRUE(pump_until([&] { return dialog->get_workflow().get_state() >=
                                            SendConfigWorkflow::state_finding_neighbour; }, 30s));
        searching_seen = message(dialog) == send_config_text(SendConfigText::searching);
        save_screenshot(dialog, "send_config_searching");
        pump_until(
            [&] {
                if (!dialog->IsModal())
                    return true;
                const std::string seen = engine->command("digest logger CPU:HKSConfig.txt");
                if (seen.rfind("ok", 0) == 0)
                    stored = seen;
                return false;
            },
            60s);
    });
    EXPECT_TRUE(searching_seen);
    EXPECT_EQ(result, SendConfigFileDialog::id_connect);
    EXPECT_TRUE(item().is_done());
    std::ostringstream expected;
    item().write_sensor_config(expected);
    const StrAsc text(expected.str().c_str());
    EXPECT_EQ(stored, "ok " + std::to_string(text.length()) + " " + sha256_hex(text));
    pump_until([] { return Veyra::Win32::VeyralibLoader::get_instance() == nullptr; }, 10s);
    EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr) << "no engine remains";
}

TEST_F(SendConfigJourney, AFailureIsReportedAndLeavesTheDialogIdle)
{
    add_sensor();
    bool reported = false;
    ModalDriver<Tev::Gui::Connect::DlgDeviceCommError> report([&](Tev::Gui::Connect::DlgDeviceCommError* shown) {
        reported = true;
        save_screenshot(shown, "send_config_failure_report");
        shown->EndModal(wxID_OK);
    });
    const int result = follow([&](SendConfigFileDialog* dialog) {
        set_port(dialog, "/dev/ttySEND2");
        click(dialog->get_connect_button());
        ASSERT_EQ(engine->command("pelgram neighbours pel 3"), "ok");
        ASSERT_TRUE(pump_until([&] { return reported && dialog->get_workflow().get_state() ==
                                                            SendConfigWorkflow::state_idle; }, 30s));
        EXPECT_EQ(message(dialog), send_config_text(SendConfigText::description));
        EXPECT_TRUE(dialog->get_connect_button()->IsEnabled());
        EXPECT_TRUE(dialog->get_port_selector()->IsEnabled());
        EXPECT_TRUE(dialog->get_security_code_ctrl()->IsEnabled());
        EXPECT_TRUE(dialog->get_file_name_ctrl()->IsEnabled());
        EXPECT_TRUE(dialog->get_baud_choice()->IsEnabled());
        save_screenshot(dialog, "send_config_after_failure");
        click(dialog->FindWindow(SendConfigFileDialog::id_cancel));
    });
    EXPECT_TRUE(reported);
    EXPECT_EQ(result, SendConfigFileDialog::id_cancel);
    EXPECT_FALSE(item().is_done());
}

TEST_F(SendConfigJourney, ARateOfNoEntryIsPreselectedAndANameThatCannotBeSentIsRefused)
{
    add_sensor();
    item().set_baud_rate(2400);
    std::string refusal;
    const int result = follow([&](SendConfigFileDialog* dialog) {
        EXPECT_EQ(dialog->get_baud_choice()->get_selected_data(), 115200);
        set_port(dialog, "/dev/ttySEND4");
        dialog->get_file_name_ctrl()->SetValue("");
        {
            wxTEST_DIALOG(click(dialog->get_connect_button()), AnswerBox(&refusal));
        }
        EXPECT_FALSE(refusal.empty());
        EXPECT_FALSE(dialog->get_workflow().is_running()) << "nothing starts";
        EXPECT_TRUE(dialog->get_connect_button()->IsEnabled());
        click(dialog->FindWindow(SendConfigFileDialog::id_cancel));
    });
    EXPECT_EQ(result, SendConfigFileDialog::id_cancel);
    EXPECT_EQ(item().get_baud_rate(), 115200) << "never -1 in the item";

    // Over TCP the rate and the list of serial ports are off.
    item().set_use_tcp(true);
    follow([&](SendConfigFileDialog* dialog) {
        EXPECT_FALSE(dialog->get_baud_choice()->IsEnabled());
        EXPECT_FALSE(dialog->get_port_selector()->get_button()->IsEnabled());
        EXPECT_TRUE(dialog->get_port_selector()->IsEnabled());
        click(dialog->FindWindow(SendConfigFileDialog::id_cancel));
    });
}

TEST_F(SendConfigJourney, CancelInTheMiddleOfARunStopsTheServer)
{
    add_sensor();
    const int result = follow([&](SendConfigFileDialog* dialog) {
        set_port(dialog, "/dev/ttySEND5");
        click(dialog->get_connect_button());
        ASSERT_TRUE(pump_until([&] { return dialog->get_workflow().get_state() ==
                                            SendConfigWorkflow::state_finding_neighbour; }, 30s));
        click(dialog->FindWindow(SendConfigFileDialog::id_cancel));
    });
    EXPECT_EQ(result, SendConfigFileDialog::id_cancel);
    EXPECT_FALSE(item().is_done());
    pump_until([] { return Veyra::Win32::VeyralibLoader::get_instance() == nullptr; }, 10s);
    EXPECT_EQ(Veyra::Win32::VeyralibLoader::get_instance(), nullptr) << "the server is stopped";
}

TEST_F(SendConfigJourney, ALibraryThatCannotStartEndsWithCancel)
{
    add_sensor();
    library = "/nonexistent/libruzarovo3.so";
    std::string shown_text;
    ModalDriver<Tev::Gui::HtmlMessageDialog> box([&](Tev::Gui::HtmlMessageDialog* shown) {
        shown_text = "seen";
        save_screenshot(shown, "send_config_start_failure");
        shown->EndModal(wxID_OK);
    });
    const int result = follow([&](SendConfigFileDialog* dialog) {
        set_port(dialog, "/dev/ttySEND3");
        click(dialog->get_connect_button());
    });
    EXPECT_EQ(shown_text, "seen");
    EXPECT_EQ(result, SendConfigFileDialog::id_cancel);
    EXPECT_FALSE(item().is_done());
}

} // namespace
