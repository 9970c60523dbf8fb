// The local communications facilitator against the stand-in server over TCP:
// Bypass without contact, the overrides of the com-port devices on the
// chosen port held until their line state goes off-line and lifted when the
// dialog goes, the maps that leave nothing to do, a failing client's page,
// and the log-on fields of a server with security.
#include "gui/connect/facilitator_dialog.h"

#include "foundation/hex_text.h"
#include "foundation/registry_manager.h"
#include "testsupport/gui/modal_driver.h"
#include "gui/connect/tests/support/server_standin.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tev::Gui::Connect;
using Tev::Testing::ModalDriver;
using Tev::Testing::press_to_end;
using Tev::Testing::pump_for;
using Tev::Testing::pump_until;
using Tev::Testing::UserInput;
using Veyra::Device::SettingsEnumerator;
using Veyra::Device::SettingsOverrider;

namespace {

class WatchedFacilitator : public DlgLocalCommsFacilitator {
public:
    WatchedFacilitator(uint2 port, const char* device)
        : DlgLocalCommsFacilitator(nullptr, "Avoid Conflicts with the Local Server", "Tunevo",
                                   "connect to the selected device type", device, port)
    {
    }
    int bells = 0;

protected:
    void ring_bell() override { ++bells; }
};

// Asks the server for the device's override period on a session of its own:
// "started" when it is free, "failure 6" while another session holds it.
class OverridePeriodProbe : public Veyra::Device::SettingsEnumeratorClient,
                            public Veyra::Device::SettingsOverriderClient {
public:
    OverridePeriodProbe(Tev::SharedPtr<Tev::Messaging::Router> router, const char16_t* device)
    {
        enumerator.set_device_name(device);
        overrider.set_device_name(device);
        enumerator.start(this, router);
    }
    void on_started(SettingsEnumerator*) override { overrider.start(this, &enumerator); }
    void on_failure(SettingsEnumerator*, uint4 failure) override
    {
        outcome = "enumerator failure " + std::to_string(failure);
    }
    void on_started(SettingsOverrider*) override { outcome = "started"; }
    void on_failure(SettingsOverrider*, uint4 failure) override { outcome = "failure " + std::to_string(failure); }

    std::string outcome;
    SettingsEnumerator enumerator;
    SettingsOverrider overrider;
};

// The bytes of a text setting: its length, then its characters.
std::string text_setting_hex(const std::string& text)
{
    const auto length = uint4(text.size());
    const unsigned char count[4] = {uint1(length >> 24), uint1(length >> 16), uint1(length >> 8), uint1(length)};
    return Tev::hex_text(count, 4) + Tev::hex_text(text.data(), text.size());
}

// A com-port device of the server's map whose port setting names that port
// (none: no port setting yet).
std::vector<std::string> com_port_device(const std::string& name, const char* port, uint4 type = 11)
{
    std::vector<std::string> lines{"device " + name, "map add " + name + " " + std::to_string(type)};
    if (port != nullptr)
        lines.push_back("setting " + name + " 15 " + text_setting_hex(port));
    return lines;
}

class FacilitatorDialog : public ::testing::Test {
protected:
    void SetUp() override { Tev::Platform::Testing::set_registry_folder(registry.str()); }
    void TearDown() override { Tev::Platform::Testing::set_registry_folder(""); }

    void with_security()
    {
        Tev::Win32::RegistryManager("Harvex", "4.7").write_uint4(3, "HXType", Tev::HKEY_LOCAL_MACHINE);
    }
    std::string page_text(DlgLocalCommsFacilitator* dialog)
    {
        return dialog->get_status_window()->ToText().utf8_string();
    }
    // What a new session hears when it asks for the device's override period.
    std::string override_period(Tev::Gui::Testing::ServerStandin& server, const char16_t* device)
    {
        OverridePeriodProbe probe(server.new_router(), device);
        pump_until([&] { return !probe.outcome.empty(); });
        return probe.outcome;
    }
    // Presses OK in the shown dialog and waits until the server's devices on
    // the port are being watched.
    static void start_and_wait_for_watch(WatchedFacilitator* shown, const std::string& device)
    {
        UserInput().key(shown->FindWindow(wxID_OK), WXK_RETURN);
        EXPECT_TRUE(pump_until([&] {
            return shown->get_status_window()->ToText().utf8_string().find("off-line state") != std::string::npos;
        })) << shown->get_status_window()->ToText().utf8_string();
        EXPECT_EQ(shown->get_overridden_devices(), std::vector<Tev::StrAsc>{device.c_str()});
    }

    Tev::Testing::TempDir registry;
};

} // namespace

TEST_F(FacilitatorDialog, BypassEndsWithOkWithoutContactingTheServer)
{
    Tev::Gui::Testing::ServerStandin server;
    auto* dialog = new WatchedFacilitator(server.get_port(), "com<1>");
    EXPECT_FALSE(dialog->has_security());
    EXPECT_EQ(dialog->FindWindow(DlgLocalCommsFacilitator::id_logon_name), nullptr);
    dialog->set_logon_name("operator");
    EXPECT_EQ(dialog->get_logon_name(), "") << "no log-on fields without security";
    const std::string intro = page_text(dialog);
    EXPECT_NE(intro.find("In order to connect to the selected device type, Tunevo needs to use the com<1> device"),
              std::string::npos)
        << intro;
    EXPECT_NE(intro.find("Bypass"), std::string::npos);
    ModalDriver<WatchedFacilitator> driver([](WatchedFacilitator* shown) {
        Tev::Testing::save_screenshot(shown, "intro");
        EXPECT_EQ(wxWindow::FindFocus(), shown->FindWindow(wxID_OK));
        UserInput().click(shown->FindWindow(DlgLocalCommsFacilitator::id_bypass), wxPoint(5, 5));
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    // A request that must not reach the stand-in has nothing to wait for:
    // some time goes by.
    pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(server.log(), std::vector<std::string>{}) << "nothing was sent to the server";
    dialog->Destroy();
}

TEST_F(FacilitatorDialog, OverridesTheDevicesOnThePortUntilTheyGoOffLineAndWhileItLives)
{
    Tev::Gui::Testing::ServerStandin server;
    std::vector<std::string> lines;
    for (const auto& device : {com_port_device("north", "COM1"), com_port_device("south", "COM10"),
                               com_port_device("relay", "COM1", 7)})
        lines.insert(lines.end(), device.begin(), device.end());
    lines.insert(lines.end(), {"broker 90 __statistics__", "table __statistics__ north_std 0 Line%20State:6"});
    server.script(lines);

    auto* dialog = new WatchedFacilitator(server.get_port(), "com1");
    ModalDriver<WatchedFacilitator> driver([&](WatchedFacilitator* shown) {
        start_and_wait_for_watch(shown, "north");
        EXPECT_FALSE(shown->FindWindow(wxID_OK)->IsEnabled());
        EXPECT_FALSE(shown->FindWindow(DlgLocalCommsFacilitator::id_bypass)->IsEnabled());
        EXPECT_TRUE(shown->FindWindow(wxID_CANCEL)->IsEnabled());
        EXPECT_EQ(wxWindow::FindFocus(), shown->FindWindow(wxID_CANCEL));

        // Line states that keep it waiting, then one that puts the device off-line.
        for (const char* state : {"5", "3", "0", "9"}) {
            server.script({std::string("table-records __statistics__ north_std 1 0 ") + state});
            // The stand-in's record reaches the dialog some time after: an end that
            // must not come has nothing to wait for.
            pump_for(std::chrono::milliseconds(150));
            EXPECT_TRUE(shown->IsModal()) << "line state " << state;
        }
        const std::string waiting = page_text(shown);
        EXPECT_NE(waiting.find("Overriding settings for the following devices:"), std::string::npos) << waiting;
        EXPECT_NE(waiting.find("north"), std::string::npos) << waiting;
        EXPECT_EQ(waiting.find("south"), std::string::npos) << "COM10 is not COM1";
        EXPECT_EQ(waiting.find("relay"), std::string::npos) << "not a com-port device";
        Tev::Testing::save_screenshot(shown, "waiting");
        server.script({"table-records __statistics__ north_std 1 0 1"});
        EXPECT_TRUE(pump_until([&] { return !shown->IsModal(); }));
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);

    // Held while the dialog lives, and only on the port's device.
    EXPECT_EQ(override_period(server, u"north"), "failure 6");
    EXPECT_EQ(override_period(server, u"south"), "started");
    EXPECT_EQ(override_period(server, u"relay"), "started");

    delete dialog;
    EXPECT_TRUE(pump_until([&] { return override_period(server, u"north") == "started"; }))
        << "the override ends with the dialog";
}

TEST_F(FacilitatorDialog, MapsThatLeaveNothingToDoEndWithOk)
{
    // Each row's devices join those of the rows before it.
    struct Row {
        const char* what;
        std::vector<std::string> script;
    } rows[] = {
        {"an empty map", {}},
        {"no com-port device", com_port_device("relay", "COM1", 7)},
        {"a com-port device on another port", com_port_device("south", "COM10")},
    };
    Tev::Gui::Testing::ServerStandin server;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (!row.script.empty())
            server.script(row.script);
        auto* dialog = new WatchedFacilitator(server.get_port(), "COM1");
        ModalDriver<WatchedFacilitator> driver([](WatchedFacilitator* shown) {
            UserInput().click(shown->FindWindow(wxID_OK), wxPoint(5, 5));
            EXPECT_TRUE(pump_until([&] { return !shown->IsModal(); }));
        });
        EXPECT_EQ(dialog->ShowModal(), wxID_OK);
        EXPECT_TRUE(dialog->get_overridden_devices().empty());
        EXPECT_EQ(dialog->bells, 0);
        dialog->Destroy();
    }
}

// A device off-line before the last device's port setting has been read:
// the dialog ends once that setting has come and names another port (it does
// not wait for line states of a device that has none).
TEST_F(FacilitatorDialog, EndsWhenTheLastPortSettingComesAfterTheOthersWentOffLine)
{
    Tev::Gui::Testing::ServerStandin server;
    std::vector<std::string> lines = com_port_device("north", "COM1");
    for (const std::string& line : com_port_device("late", nullptr))
        lines.push_back(line);
    lines.insert(lines.end(), {"broker 90 __statistics__", "table __statistics__ north_std 0 Line%20State:9"});
    server.script(lines);

    auto* dialog = new WatchedFacilitator(server.get_port(), "COM1");
    ModalDriver<WatchedFacilitator> driver([&](WatchedFacilitator* shown) {
        start_and_wait_for_watch(shown, "north");
        server.script({"table-records __statistics__ north_std 1 0 7"});
        EXPECT_TRUE(pump_until([&] { return page_text(shown).find("off-line state") == std::string::npos; }));
        // An end that must not come has nothing to wait for: some time goes by.
        pump_for(std::chrono::milliseconds(150));
        EXPECT_TRUE(shown->IsModal()) << "the other device's port is not known yet";
        server.script({"setting late 15 " + text_setting_hex("COM2")});
        EXPECT_TRUE(pump_until([&] { return !shown->IsModal(); }));
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    dialog->Destroy();
}

TEST_F(FacilitatorDialog, ACancelWhileWaitingStaysACancel)
{
    Tev::Gui::Testing::ServerStandin server;
    std::vector<std::string> lines = com_port_device("north", "COM1");
    lines.insert(lines.end(), {"broker 90 __statistics__", "table __statistics__ north_std 0 Line%20State:6"});
    server.script(lines);
    auto* dialog = new WatchedFacilitator(server.get_port(), "COM1");
    ModalDriver<WatchedFacilitator> driver([&](WatchedFacilitator* shown) {
        start_and_wait_for_watch(shown, "north");
        EXPECT_TRUE(press_to_end(shown, shown->FindWindow(wxID_CANCEL), WXK_ESCAPE));
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    // The device goes off-line after all: the caller has its answer already.
    server.script({"table-records __statistics__ north_std 1 0 1"});
    EXPECT_TRUE(pump_until([&] { return page_text(dialog).find("off-line state") == std::string::npos; }));
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
    EXPECT_FALSE(dialog->IsShown());
    dialog->Destroy();
}

TEST_F(FacilitatorDialog, AFailingClientLeavesOnlyCancel)
{
    Tev::Gui::Testing::ServerStandin server;
    // The device's statistics table is missing: watching its line state fails.
    std::vector<std::string> lines = com_port_device("north", "COM1");
    lines.push_back("broker 90 __statistics__");
    server.script(lines);
    auto* dialog = new WatchedFacilitator(server.get_port(), "COM1");
    ModalDriver<WatchedFacilitator> driver([&](WatchedFacilitator* shown) {
        UserInput().click(shown->FindWindow(wxID_OK), wxPoint(5, 5));
        ASSERT_TRUE(pump_until([&] { return shown->bells > 0; }));
        const std::string page = page_text(shown);
        EXPECT_NE(page.find("Could not monitor device statistice:"), std::string::npos) << page;
        EXPECT_EQ(shown->bells, 1);
        EXPECT_FALSE(shown->FindWindow(wxID_OK)->IsEnabled());
        EXPECT_FALSE(shown->FindWindow(DlgLocalCommsFacilitator::id_bypass)->IsEnabled());
        EXPECT_TRUE(shown->IsModal()) << "a failure does not end the dialog";
        Tev::Testing::save_screenshot(shown, "failure");
        EXPECT_TRUE(press_to_end(shown, shown->FindWindow(wxID_CANCEL), WXK_ESCAPE));
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    dialog->Destroy();
}

TEST_F(FacilitatorDialog, WithSecurityTheLogOnFieldsGoToTheMapper)
{
    with_security();
    struct Row {
        const char* password;
        bool logged_on;
    } rows[] = {{"wrong", false}, {"secret", true}};
    Tev::Gui::Testing::ServerStandin server({"--account", "operator:secret"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.password);
        auto* dialog = new WatchedFacilitator(server.get_port(), "COM1");
        EXPECT_TRUE(dialog->has_security());
        dialog->set_logon_name("remembered");
        ModalDriver<WatchedFacilitator> driver([&](WatchedFacilitator* shown) {
            wxWindow* name = shown->FindWindow(DlgLocalCommsFacilitator::id_logon_name);
            wxWindow* password = shown->FindWindow(DlgLocalCommsFacilitator::id_logon_password);
            ASSERT_NE(name, nullptr);
            ASSERT_NE(password, nullptr);
            EXPECT_EQ(wxWindow::FindFocus(), name);
            EXPECT_EQ(shown->get_logon_name(), "remembered");
            // The keyboard's way through the dialog.
            std::vector<wxWindow*> order{password, shown->get_status_window(), shown->FindWindow(wxID_OK),
                                         shown->FindWindow(wxID_CANCEL),
                                         shown->FindWindow(DlgLocalCommsFacilitator::id_bypass)};
            for (wxWindow* next : order) {
                UserInput().key(wxWindow::FindFocus(), WXK_TAB);
                EXPECT_EQ(wxWindow::FindFocus(), next) << "after Tab";
            }
            static_cast<wxTextCtrl*>(name)->Clear();
            UserInput().type(name, "operator");
            UserInput().type(password, row.password);
            if (!row.logged_on)
                Tev::Testing::save_screenshot(shown, "logon");
            // Enter in a field presses OK.
            UserInput().key(password, WXK_RETURN);
            if (row.logged_on) {
                EXPECT_TRUE(pump_until([&] { return !shown->IsModal(); })) << "an empty map ends it";
                return;
            }
            ASSERT_TRUE(pump_until([&] { return shown->bells > 0; }));
            const std::string page = page_text(shown);
            EXPECT_NE(page.find("Failed to connect to the local server and get its network map:"), std::string::npos)
                << page;
            EXPECT_EQ(page.find("secret"), std::string::npos);
            EXPECT_FALSE(name->IsEnabled());
            EXPECT_FALSE(password->IsEnabled());
            Tev::Testing::save_screenshot(shown, "refused");
            UserInput().click(shown->FindWindow(wxID_CANCEL), wxPoint(5, 5));
        });
        EXPECT_EQ(dialog->ShowModal(), row.logged_on ? wxID_OK : wxID_CANCEL);
        EXPECT_EQ(dialog->get_logon_name(), "operator");
        EXPECT_EQ(dialog->get_logon_password(), row.password);
        dialog->Destroy();
    }
    // The log-on answers the server's challenge: the name crosses, the password never.
    const std::vector<std::string> lines = server.log();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("006f00700065007200610074006f0072") != std::string::npos;
    })) << "the user name, as the log-on sends it";
    const std::string password("secret");
    // As bytes, and as the big-endian UTF-16 of wide texts.
    for (const std::string& hex :
         {Tev::hex_text(password.data(), password.size()), std::string("007300650063007200650074")})
        for (const std::string& line : lines)
            EXPECT_EQ(line.find(hex), std::string::npos) << line;
}
