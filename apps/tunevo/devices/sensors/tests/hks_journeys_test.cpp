// Journeys of the HKS sensors' deployment page on real windows, against the
// device stand-in over a pty: the page in front and alone without a
// terminal, the keys and checks of name and address, the HKS970's
// measurement rows and field list, Apply with the description's question
// and the end report, and the ends a failing link brings.
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/common/tests/support/standin_journey.h"
#include "apps/tunevo/devices/sensors/core/hks_rules.h"
#include "apps/tunevo/devices/sensors/hks_sensor.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/html_window.h"
#include "gui/spin_ctrl.h"

#include <wx/testing.h>

using namespace Tev;
using namespace Tev::Testing;
using Sensors::DevHks;

namespace hks_journeys {

class AnswerApplyYes : public wxExpectModalBase<Gui::HtmlMessageDialog, AnswerApplyYes> {
protected:
    int OnInvoked(Gui::HtmlMessageDialog*) const override { return wxID_YES; }
};

class HksJourney : public DeviceTesting::StandinJourney {
protected:
    HksJourney() { Sensors::register_hks_sections(); }

    void open(const std::string& model, const std::map<uint2, std::string>& values)
    {
        for (auto& made : Sensors::make_hks_types())
            if (made->get_model_name().to_utf8() == StrAsc(model.c_str()))
                bind_type(made);
        ASSERT_TRUE(type);
        Tev::Tunevo::Testing::NodeModelChoices choices;
        choices.values = values;
        start_device(model_json(model, 0, choices));
        if (HasFatalFailure())
            return;
        connect();
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        ASSERT_NE(panel(), nullptr);
        ASSERT_TRUE(pump_until([&] { return panel()->is_loaded(); }));
        // What the session's start asked is not the panel's.
        requests();
    }
    std::string text(int id) { return control<wxTextCtrl>(id)->GetValue().utf8_string(); }
    std::string help_text() { return panel()->get_help_window()->ToText().utf8_string(); }
    std::string fields_text() { return control<wxHtmlWindow>(DevHks::id_fields)->ToText().utf8_string(); }
    bool apply_enabled() { return panel()->get_button(DevHks::id_apply)->IsEnabled(); }
    std::string hks(uint4 id) { return Sensors::hks_strings().get_string(id).c_str(); }
    void apply_yes() { wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevHks::id_apply)), AnswerApplyYes()); }
    bool await_report() { return pump_until([&] { return !host.reports.empty(); }, std::chrono::seconds(90)); }

    UserInput input;
};

} // namespace hks_journeys

using hks_journeys::HksJourney;

TEST_F(HksJourney, TheHks970EditsChecksAndSavesItsSettings)
{
    open("HKS970", {{5, "Probe_7"}, {8, "1"}, {9, "2"}, {10, "250"}});
    EXPECT_EQ(titles(), (std::vector<std::string>{"Deployment", "Setwell"})) << "no terminal page";
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_EQ(text(DevHks::id_os_version), "HKS.Std.01");
    EXPECT_EQ(text(DevHks::id_radio_address), "0A1B2C3D4E5F");
    EXPECT_EQ(text(DevHks::id_name), "Probe_7");
    auto* measurement = control<Gui::MyChoice>(DevHks::id_measurement);
    ASSERT_NE(measurement, nullptr);
    EXPECT_EQ(measurement->get_selected_data(), 1);
    EXPECT_EQ(measurement->GetCount(), 5u) << "the item of minor 2 is left out at minor 0";
    EXPECT_EQ(control<Gui::MyChoice>(DevHks::id_voltage)->get_selected_data(), 2);
    EXPECT_EQ(control<Gui::MySpinCtrl>(DevHks::id_delay)->get_value(), 250);
    EXPECT_TRUE(control<Gui::MyChoice>(DevHks::id_voltage)->IsEnabled());
    EXPECT_NE(fields_text().find("Differential fields"), std::string::npos) << fields_text();
    EXPECT_FALSE(apply_enabled()) << "nothing to apply yet";
    EXPECT_TRUE(host.kept.empty());
    save_screenshot(frame, "hks970-loaded");

    // Typed as a user types: the address upper-cases its hex letters and
    // refuses others; two digits are too few.
    auto* address = control<wxTextCtrl>(DevHks::id_address);
    ASSERT_TRUE(input.type(address, "abg-"));
    pump_for(std::chrono::milliseconds(100));
    EXPECT_EQ(text(DevHks::id_address), "AB");
    EXPECT_EQ(std::string(manager()->get_setting(6)->get_component(0)->get_formatted().view()), "AB");
    EXPECT_NE(help_text().find(hks(Sensors::hks_address_length)), std::string::npos) << help_text();
    EXPECT_FALSE(apply_enabled());
    ASSERT_FALSE(host.kept.empty()) << "the first edit holds the session";
    EXPECT_EQ(host.kept.back(), panel());
    EXPECT_FALSE(host.connect_enabled);
    pump_for(std::chrono::milliseconds(100));
    EXPECT_EQ(titles(), std::vector<std::string>{"Deployment"}) << "the editor went";

    DeviceTesting::set_control(panel(), DevHks::id_address, "0123456789AB");
    DeviceTesting::set_control(panel(), DevHks::id_name, "9probe");
    EXPECT_NE(help_text().find("The station name can contain only"), std::string::npos) << help_text();
    EXPECT_FALSE(apply_enabled());
    save_screenshot(frame, "hks970-name-error");
    DeviceTesting::set_control(panel(), DevHks::id_name, "Probe_8");
    EXPECT_EQ(help_text().find("The station name"), std::string::npos);
    EXPECT_TRUE(apply_enabled());

    // Pulse counting needs no excitation and gives other fields.
    DeviceTesting::set_control(panel(), DevHks::id_measurement, "4");
    EXPECT_FALSE(control<Gui::MyChoice>(DevHks::id_voltage)->IsEnabled());
    EXPECT_FALSE(control<Gui::MySpinCtrl>(DevHks::id_delay)->IsEnabled());
    EXPECT_NE(fields_text().find("Pulse fields"), std::string::npos) << fields_text();
    save_screenshot(frame, "hks970-pulse-count");

    ASSERT_EQ(requests(), "") << "nothing is sent before Apply";
    apply_yes();
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were saved"});
    EXPECT_TRUE(host.reports.front().with_summary);
    const std::string asked = requests();
    for (const char* part : {"set 5 ", "set 6 ", "set 8 04"})
        EXPECT_NE(asked.find(part), std::string::npos) << part << " in " << asked;
    EXPECT_EQ(asked.substr(asked.size() - 9), "control 1") << asked;
    EXPECT_LT(asked.find("set 8 04"), asked.find("control 1"));
}

TEST_F(HksJourney, TheHks410HasFourRowsAndItsOwnFields)
{
    open("HKS410", {{5, "Radiometer"}});
    EXPECT_EQ(titles(), (std::vector<std::string>{"Deployment", "Setwell"}));
    EXPECT_EQ(panel()->FindWindow(DevHks::id_measurement), nullptr);
    EXPECT_EQ(panel()->FindWindow(DevHks::id_delay), nullptr);
    EXPECT_EQ(text(DevHks::id_name), "Radiometer");
    EXPECT_NE(fields_text().find("Radiometer fields"), std::string::npos) << fields_text();
    // The longest field name (10) leaves room for a full name of 20.
    DeviceTesting::set_control(panel(), DevHks::id_name, std::string(20, 'R'));
    EXPECT_TRUE(apply_enabled());
    DeviceTesting::set_control(panel(), DevHks::id_name, "");
    EXPECT_NE(help_text().find(hks(Sensors::hks_name_empty)), std::string::npos) << help_text();
    EXPECT_FALSE(apply_enabled());
    save_screenshot(frame, "hks410-loaded");
}

TEST_F(HksJourney, AHangUpAfterTheFirstEditEndsTheSessionWithAReport)
{
    open("HKS835", {});
    DeviceTesting::set_control(panel(), DevHks::id_name, "Field_2");
    ASSERT_EQ(device_command("hangup"), "ok hangup");
    apply_yes();
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{hks(Sensors::hks_save_failed)});
    EXPECT_FALSE(host.reports.front().with_summary);
}

TEST_F(HksJourney, ASilentDeviceEndsTheSessionWithAReport)
{
    open("HKS835", {});
    DeviceTesting::set_control(panel(), DevHks::id_name, "Field_3");
    ASSERT_EQ(device_command("fault silent count=all"), "ok fault silent count=all");
    apply_yes();
    ASSERT_TRUE(await_report());
    // Within the commit's tries.
    EXPECT_EQ(host.reasons(), std::vector<std::string>{hks(Sensors::hks_save_failed)});
}
