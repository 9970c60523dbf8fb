// The unknown-device type's identification page on real windows, against
// the stand-in engine's protocol identifier on the in-process server: the
// rates it tries when nothing answers, a model found at one rate, Cancel,
// and a silent device over IP. Every end gives the controls back.
// Screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/common/tests/support/standin_journey.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "apps/tunevo/devices/unknown/unknown_device.h"

#include <wx/button.h>

using namespace Tev;
using namespace Tev::Testing;
using Unknown::IdentifyPanel;

namespace unknown_journeys {

class IdentifyJourney : public DeviceTesting::StandinJourney {
protected:
    IdentifyJourney()
    {
        Unknown::register_unknown_section();
        host.baud_rates = {1200, 9600, 38400, 115200};
    }
    ~IdentifyJourney() override
    {
        if (notebook != nullptr)
            notebook->DeleteAllPages();
    }

    // The server on the engine with those script lines, and the page.
    void open(const std::vector<std::string>& script)
    {
        host.config->set_baud_rate(9600);
        host.config->set_com_port(StrAsc("/dev/null"));
        ASSERT_TRUE(engine.set_option("tcp_listen", "0"));
        server.bind(new Server(host.config, &server_host, StrAsc(::Tunevo::Testing::engine_library().c_str())));
        host.server = server.get_rep();
        ASSERT_TRUE(::Tunevo::Testing::await_mapper(*server));
        for (const std::string& line : script)
            engine.command(line);
        type = SharedPtr<Device>(new Unknown::DevUnknown);
        type->create_offline_panels(notebook, host, server.get_rep());
        frame->Layout();
        ASSERT_NE(page(), nullptr);
    }
    IdentifyPanel* page() const { return DeviceTesting::find_page<IdentifyPanel>(notebook); }
    void press() { DeviceTesting::press_button(page()->get_button()); }
    std::string status() const { return page()->get_status().utf8_string(); }
    std::string label() const { return page()->get_button()->GetLabel().utf8_string(); }
    static std::string text(uint4 id) { return Unknown::unknown_strings().get_string(id).c_str(); }
    // Pumps until the identification ended; the statuses shown on the way.
    std::vector<std::string> await_end()
    {
        std::vector<std::string> said;
        EXPECT_TRUE(pump_until([&] {
            if (said.empty() || said.back() != status())
                said.push_back(status());
            return !page()->is_identifying();
        }, std::chrono::seconds(120)));
        if (said.empty() || said.back() != status())
            said.push_back(status());
        return said;
    }
};

TEST_F(IdentifyJourney, ASilentDeviceIsTriedAtEachRateBeforeTheAdvice)
{
    open({});
    EXPECT_EQ(titles(), (std::vector<std::string>{"Unknown"}));
    EXPECT_EQ(host.baud_rate, 9600u);
    EXPECT_TRUE(host.baud_enabled);
    save_screenshot(frame, "unknown-page");
    press();
    EXPECT_EQ(label(), "&Cancel");
    EXPECT_FALSE(host.controls_enabled);
    EXPECT_EQ(host.facilitator_titles, (std::vector<std::string>{"identify the device type"}));
    host.selected_rates.clear();
    ASSERT_TRUE(pump_until([&] { return !page()->is_identifying(); }, std::chrono::seconds(120)));
    EXPECT_EQ(host.selected_rates, (std::vector<uint4>{1200, 115200, 38400}));
    EXPECT_FALSE(host.baud_enabled) << "the choice stays as the identification left it until Connect";
    EXPECT_EQ(host.config->get_baud_rate(), 38400u);
    EXPECT_EQ(status(), text(Unknown::unknown_no_answer));
    EXPECT_EQ(label(), "&Identify Datalogger Type");
    EXPECT_TRUE(host.controls_enabled);
    EXPECT_EQ(host.facilitator_releases, 1);
    EXPECT_TRUE(host.reports.empty());
    frame->Layout();
    pump_for(std::chrono::milliseconds(200));
    save_screenshot(frame, "unknown-no-answer");
}

TEST_F(IdentifyJourney, AModelFoundAtARateSwitchesToItsTypeOrSaysItIsNotSupported)
{
    const struct {
        const char* what;
        std::vector<std::string> known;
        std::string status;   // after the end; empty: the switch was asked and the page kept as it was
    } rows[] = {
        {"a registered type", {"KV9 Series"}, ""},
        {"no type of that name", {}, "Model KV9 Series detected but is not supported by Tunevo"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        open({"identify link_end 4 0 63 115200"});
        host.known_models = row.known;
        host.selected_models.clear();
        press();
        await_end();
        EXPECT_EQ(host.selected_models, (std::vector<std::string>{"KV9 Series"}));
        EXPECT_EQ(host.config->get_baud_rate(StrAsc("KV9 Series")), 115200u) << "remembered under the model";
        EXPECT_TRUE(host.controls_enabled);
        if (!row.status.empty()) {
            EXPECT_EQ(status(), row.status);
        }
        save_screenshot(frame, row.known.empty() ? "unknown-unsupported-model" : "unknown-model-found");
        notebook->DeleteAllPages();
        type.clear();
        server.clear();
    }
}

TEST_F(IdentifyJourney, CancelEndsTheIdentificationAndGivesTheControlsBack)
{
    open({});
    press();
    ASSERT_TRUE(page()->is_identifying());
    press();
    EXPECT_FALSE(page()->is_identifying());
    EXPECT_EQ(status(), text(Unknown::unknown_cancelled));
    EXPECT_EQ(label(), "&Identify Datalogger Type");
    EXPECT_TRUE(host.controls_enabled);
    // Long after: no later answer moves the choice or the text.
    const uint4 rate = host.baud_rate;
    pump_for(std::chrono::seconds(3));
    EXPECT_EQ(host.baud_rate, rate);
    EXPECT_EQ(status(), text(Unknown::unknown_cancelled));
    save_screenshot(frame, "unknown-cancelled");
}

TEST_F(IdentifyJourney, ThePageGoingDuringAnIdentificationLeavesNothingRunning)
{
    open({});
    press();
    ASSERT_TRUE(page()->is_identifying());
    host.selected_rates.clear();
    notebook->DeleteAllPages();
    pump_for(std::chrono::seconds(3));
    EXPECT_TRUE(host.selected_rates.empty()) << "no later rate was tried";
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(IdentifyJourney, ASilentDeviceOverIpEndsTheConnectionWithTheLinkText)
{
    // As the main frame, the connection's end takes the pages away.
    host.over_ip = true;
    host.end_clears_notebook = true;
    open({});
    press();
    EXPECT_FALSE(host.controls_enabled);
    ASSERT_TRUE(pump_until([&] { return !host.reports.empty(); }, std::chrono::seconds(60)));
    EXPECT_EQ(host.reasons(), (std::vector<std::string>{text(Unknown::unknown_link_failed)}));
    EXPECT_EQ(page(), nullptr);
    EXPECT_TRUE(host.controls_enabled);
    EXPECT_EQ(host.facilitator_releases, 1);
    pump_for(std::chrono::milliseconds(300));
    EXPECT_EQ(host.reports.size(), 1u) << "nothing runs after the page went";
    save_screenshot(frame, "unknown-ip-silent");
}

} // namespace unknown_journeys
