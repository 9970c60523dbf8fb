// The unknown-device type's identification page on real windows, against
// the stand-in engine's protocol identifier on the in-process server: the
// rates it tries when nothing answers, a model found at one rate, Cancel,
// and a silent device over IP; a Pelgram logger read through the router of
// the link's Pelgram port, Cancel at each of its steps and each step's
// failure. Every end gives the controls back. Screenshots go to
// <build>/screenshots.
#include "apps/tunevo/devices/common/tests/support/standin_journey.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "apps/tunevo/devices/unknown/unknown_device.h"
#include "foundation/hex_text.h"

#include <wx/button.h>

using namespace Tev;
using namespace Tev::Testing;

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
        server.bind(new Server(host.config, StrAsc(::Tunevo::Testing::engine_library().c_str())));
        host.server = server.get_rep();
        ASSERT_TRUE(::Tunevo::Testing::await_mapper(*server));
        for (const std::string& line : script)
            engine.command(line);
        type = SharedPtr<Device>(new Unknown::DevUnknown);
        type->create_offline_panels(notebook, host, server.get_rep());
        frame->Layout();
        ASSERT_NE(page(), nullptr);
    }
    Unknown::description_panel* page() const { return DeviceTesting::find_page<Unknown::description_panel>(notebook); }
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
    // Silent at every rate: the rate the user had chosen comes back.
    EXPECT_EQ(host.selected_rates, (std::vector<uint4>{1200, 115200, 38400, 9600}));
    EXPECT_EQ(host.baud_rate, 9600u);
    EXPECT_EQ(host.config->get_baud_rate(), 9600u);
    EXPECT_EQ(status(), text(Unknown::unknown_no_answer));
    EXPECT_EQ(label(), "&Identify Datalogger Type");
    EXPECT_TRUE(host.controls_enabled);
    EXPECT_EQ(host.facilitator_releases, 1);
    EXPECT_TRUE(host.reports.empty());
    frame->Layout();
    ASSERT_TRUE(quiet());
    save_screenshot(frame, "unknown-no-answer");
}

TEST_F(IdentifyJourney, AModelFoundAtARateSwitchesToItsTypeOrSaysItIsNotSupported)
{
    const struct {
        const char* what;
        uint4 code;
        std::string model;
        std::vector<std::string> known;
        std::string status;   // after the end; empty: the switch was asked and the page kept as it was
    } rows[] = {
        {"a registered type", 63, "KV9 Series", {"KV9 Series"}, ""},
        {"no type of that name", 63, "KV9 Series", {}, "Model KV9 Series detected but is not supported by Tunevo"},
        {"a code named as the library does not", 43, "KV560 Series", {"KV560 Series"}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        open({"identify link_end 4 0 " + std::to_string(row.code) + " 115200"});
        host.known_models = row.known;
        host.selected_models.clear();
        press();
        await_end();
        EXPECT_EQ(host.selected_models, (std::vector<std::string>{row.model}));
        EXPECT_EQ(host.config->get_baud_rate(StrAsc(row.model.c_str())), 115200u) << "remembered under the model";
        EXPECT_TRUE(host.controls_enabled);
        if (!row.status.empty()) {
            EXPECT_EQ(status(), row.status);
        }
        if (row.code == 63) {
            save_screenshot(frame, row.known.empty() ? "unknown-unsupported-model" : "unknown-model-found");
        }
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
    // Long after: no later answer moves the choice or the text (a check
    // that nothing comes, so a fixed time).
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
    // A check that nothing comes: longer than a rate's attempt.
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
    // A check that nothing comes after the page went, so a fixed time.
    pump_for(std::chrono::milliseconds(300));
    EXPECT_EQ(host.reports.size(), 1u) << "nothing runs after the page went";
    save_screenshot(frame, "unknown-ip-silent");
}

// A Pelgram logger at 5 behind the router the link's Pelgram port gets (the
// program's address): it answers Tunevo requests itself from a model made
// from the library's description of its device type.
class PelgramIdentifyJourney : public IdentifyJourney {
protected:
    std::string router() const { return std::to_string(host.config->own_pelgram_address); }
    static std::string hex_of(const std::string& text) { return Tev::hex_text(text.data(), text.size()); }

    // The identifier's answer and the logger, before the button is pressed.
    void open_logger(const std::string& identify, uint2 device_type, const std::vector<std::string>& more = {})
    {
        auto found = host.library->find_device_type(device_type);
        ASSERT_NE(found, host.library->end());
        // The first major version each fixture description holds.
        const std::string json = Tev::Tunevo::Testing::node_model_json(**found, device_type == 63 ? 5 : 0);
        open({identify});
        const std::string at = router() + " 5";
        for (const std::string& line :
             {"pelgram router " + router(), "pelgram node " + at + " 5 100 logger5",
              "pelgram setting-hex " + at + " Model " + hex_of((*found)->get_model_no().to_string()),
              "pelgram setting-hex " + at + " PelCtrlCodes " + hex_of("1 15 16"),
              "pelgram tunevo " + at + " " + work.write("node.json", json).string()})
            ASSERT_EQ(engine.command(line), "ok") << line;
        for (const std::string& line : more)
            ASSERT_EQ(engine.command(line).substr(0, 2), "ok") << line;
    }
    bool on_step(Unknown::DeviceIdentifier::PelgramStep step) const;
};

TEST_F(PelgramIdentifyJourney, ALoggerIsReadAndItsTypeSelectedOrNamedAsNotSupported)
{
    const struct {
        const char* what;
        std::string identify;
        uint2 device_type;
        std::vector<std::string> more;
        std::vector<std::string> known;
        std::string model;
        std::string status;   // after the end; empty: the switch was asked and the page kept as it was
        bool added;           // the server's "logger" holds the address
        const char* shot;
    } rows[] = {
        {"reported at 0, found through the links", "identify link_end 4 0", 63,
         {"pelgram neighbour-link link_end 5 own-first"}, {"KV9 Series"}, "KV9 Series", "", false,
         "unknown-pelgram-found"},
        {"reported at 5, of a type not registered", "identify link_end 4 5", 7, {}, {}, "KV560 Series",
         "Model KV560 Series detected but is not supported by Tunevo", true, "unknown-pelgram-unsupported"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        open_logger(row.identify, row.device_type, row.more);
        host.known_models = row.known;
        host.selected_models.clear();
        const int releases = host.facilitator_releases;
        press();
        const auto said = await_end();
        // Text 4 stays while the links are searched; a logger that reports
        // its address may replace it before the page is looked at again (the
        // identifier's own tests check that it is said first).
        if (row.identify == "identify link_end 4 0") {
            EXPECT_NE(std::find(said.begin(), said.end(), text(Unknown::unknown_pelgram_found)), said.end());
        }
        EXPECT_EQ(host.selected_models, std::vector<std::string>{row.model});
        EXPECT_EQ(host.config->get_baud_rate(StrAsc(row.model.c_str())), 9600u) << "remembered under the model";
        EXPECT_EQ(std::string(host.config->get_com_port(StrAsc(row.model.c_str())).c_str()), "/dev/null");
        EXPECT_TRUE(host.controls_enabled);
        EXPECT_EQ(host.facilitator_releases, releases + 1);
        EXPECT_EQ(label(), "&Identify Datalogger Type");
        if (!row.status.empty()) {
            EXPECT_EQ(status(), row.status);
        }
        const std::string address = engine.command("get-setting logger 55");
        if (row.added) {
            EXPECT_EQ(address, "ok 0005");
        } else {
            EXPECT_EQ(address.substr(0, 5), "error") << "no logger device was added";
        }
        frame->Layout();
        ASSERT_TRUE(quiet());
        save_screenshot(frame, row.shot);
        notebook->DeleteAllPages();
        type.clear();
        server.clear();
    }
}

bool PelgramIdentifyJourney::on_step(Unknown::DeviceIdentifier::PelgramStep step) const
{
    return page() != nullptr && page()->get_identifier().get_pelgram_step() == step;
}

TEST_F(PelgramIdentifyJourney, CancelAtEachStepGivesTheControlsBack)
{
    using Step = Unknown::DeviceIdentifier::PelgramStep;
    const struct {
        const char* what;
        std::string identify;
        std::vector<std::string> more;
        Step step;
    } rows[] = {
        {"searching for the logger", "identify link_end 4 0", {}, Step::step_search},
        {"adding it", "identify link_end 4 5", {"fault 106 delay 2000"}, Step::step_add},
        {"giving it its address", "identify link_end 4 5", {"fault 203 delay 2000"}, Step::step_address},
        {"reading its settings", "identify link_end 4 5", {"fault 516 delay 2000"}, Step::step_read},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        open_logger(row.identify, 63, row.more);
        host.known_models = {"KV9 Series"};
        host.selected_models.clear();
        press();
        ASSERT_TRUE(pump_until([&] { return on_step(row.step); }, std::chrono::seconds(60)));
        EXPECT_FALSE(host.controls_enabled);
        EXPECT_EQ(label(), "&Cancel");
        if (row.step == Step::step_search) {
            save_screenshot(frame, "unknown-pelgram-searching");
        }
        press();
        EXPECT_FALSE(page()->is_identifying());
        EXPECT_EQ(status(), text(Unknown::unknown_cancelled));
        EXPECT_EQ(label(), "&Identify Datalogger Type");
        EXPECT_TRUE(host.controls_enabled);
        // The delayed answers come and go: nothing is selected (a check that
        // nothing comes, so a fixed time).
        pump_for(std::chrono::seconds(3));
        EXPECT_TRUE(host.selected_models.empty());
        EXPECT_EQ(status(), text(Unknown::unknown_cancelled));
        notebook->DeleteAllPages();
        type.clear();
        server.clear();
    }
}

TEST_F(PelgramIdentifyJourney, ThePageGoingDuringThePelgramStepsLeavesNothingRunning)
{
    using Step = Unknown::DeviceIdentifier::PelgramStep;
    const struct {
        const char* what;
        std::string identify;
        std::vector<std::string> more;
        Step step;
    } rows[] = {
        {"searching", "identify link_end 4 0", {"fault 507 delay 1000"}, Step::step_search},
        {"reading its settings", "identify link_end 4 5", {"fault 516 delay 1000"}, Step::step_read},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        open_logger(row.identify, 63, row.more);
        host.known_models = {"KV9 Series"};
        host.selected_models.clear();
        press();
        ASSERT_TRUE(pump_until([&] { return on_step(row.step); }, std::chrono::seconds(60)));
        notebook->DeleteAllPages();
        // The delayed answers and the link learnt find no one (a check that
        // nothing comes, so a fixed time).
        ASSERT_EQ(engine.command("pelgram notice " + router() + " 1 " + router() + " 0 1 5 0 0 100"), "ok");
        pump_for(std::chrono::seconds(3));
        EXPECT_TRUE(host.selected_models.empty());
        EXPECT_TRUE(host.reports.empty());
        type.clear();
        server.clear();
    }
}

TEST_F(PelgramIdentifyJourney, EachStepsFailureEndsWithItsText)
{
    const struct {
        const char* what;
        std::string identify;
        std::vector<std::string> more;
        std::string status;   // a prefix for the settings' failure
    } rows[] = {
        {"the search refused", "identify link_end 4 0", {"pelgram neighbours link_end 3"},
         text(Unknown::unknown_neighbours_failed)},
        {"its address refused", "identify link_end 4 5", {"fault 203 outcome 3"},
         text(Unknown::unknown_setter_failed)},
        {"no logger at the address", "identify link_end 4 9", {}, "Failed to load device settings: "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        open_logger(row.identify, 63, row.more);
        host.selected_models.clear();
        press();
        await_end();
        EXPECT_EQ(status().substr(0, row.status.size()), row.status) << status();
        EXPECT_TRUE(host.selected_models.empty());
        EXPECT_TRUE(host.controls_enabled);
        EXPECT_EQ(label(), "&Identify Datalogger Type");
        EXPECT_TRUE(host.reports.empty());
        frame->Layout();
        ASSERT_TRUE(quiet());
        if (row.identify.back() == '9') {
            save_screenshot(frame, "unknown-pelgram-settings-failed");
        }
        notebook->DeleteAllPages();
        type.clear();
        server.clear();
    }
}

} // namespace unknown_journeys
