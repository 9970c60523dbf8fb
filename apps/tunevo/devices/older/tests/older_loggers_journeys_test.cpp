// The terminal-era older loggers and the other PG-OS types on real windows
// over the stand-in engine: the catalogue keeps the terminal-era types
// without descriptions (and drops the Pelgram ones lacking theirs); a
// KV36X-TD connects from the serial port to its logger even with IP chosen
// and shows its four pages; choosing a KV6700 forces 115200. Screenshots go
// to <build>/screenshots.
#include "apps/tunevo/devices/older/older_loggers.h"
#include "apps/tunevo/devices/tests/support/engine_journey.h"
#include "apps/tunevo/logger/logger_pages.h"

#include "apps/tunevo/devices/os_send_panel.h"
#include "apps/tunevo/devices/panel_description.h"
#include "apps/tunevo/devices/server_terminal.h"
#include "apps/tunevo/logger/data_monitor_panel.h"
#include "apps/tunevo/logger/logger_control_panel.h"
#include "apps/tunevo/osloaders/qros_loader.h"
#include "apps/tunevo/shell/core/device_catalogue.h"

using namespace Tev;
using namespace Tev::Testing;

namespace {

// Checks the older logger types at three depths: as entries a catalogue keeps or drops, as plain
// type objects answering questions, and as pages in a notebook. The fixture's constructor
// registers the sections and logger pages, so this is done before a test body asks a type for its
// panels. The window tests share one sequence: bind a type, let it create its off-line panels,
// then read what it did to the host's baud rate and the notebook. The last one goes on from there
// to a server, a path and live session pages.
class LaterOlderJourney : public DeviceTesting::EngineJourney {
protected:
    LaterOlderJourney()
    {
        Older::register_older_sections();
        register_logger_pages();
    }
};

} // namespace

TEST_F(LaterOlderJourney, TerminalEraTypesListWithoutDescriptionsThePelgramOnesDoNot)
{
    Tev::Tunevo::LibraryManager library(work.str().c_str());
    Tev::Tunevo::DeviceCatalogue<Device> catalogue;
    // Ten types go in and seven come out of the sync. The library looks in the test's own work
    // folder, where this test puts no descriptions.
    for (const auto& made : Older::make_later_older_types())
        catalogue.register_device_type(made);
    catalogue.sync(library, false, {});
    std::vector<std::string> names;
    for (const auto& device : catalogue) {
        // Pushed before the check below, so that names.back() in its message is the device being
        // checked.
        names.push_back(device->get_model_name().to_utf8().c_str());
        EXPECT_EQ(device->get_category().to_utf8().to_string(), "Dataloggers (Other)") << names.back();
    }
    // The comparison covers order as well as content: the catalogue walks its types by model name,
    // not in the order they were registered.
    EXPECT_EQ(names, (std::vector<std::string>{"KV17X", "KV17X-TD", "KV36X-TD", "KV6700", "KV830", "KV830-TD",
                                               "KV8700X"}));
    auto kv17x = catalogue.find_model(u"KV17X");
    ASSERT_TRUE(kv17x);
    EXPECT_EQ(kv17x->get_os_file_filter().to_utf8().to_string(), "KV36X Program Files (*.dld)|*.dld");
    EXPECT_EQ(kv17x->get_max_baud_rate(), 38400u);
    // The icon's folder is kv17xpg although the model is KV17X; only the path is compared.
    EXPECT_EQ(kv17x->get_icon_file().to_string(), work.str() + "/kv17xpg/icon.png");
    auto kv8700x = catalogue.find_model(u"KV8700X");
    ASSERT_TRUE(kv8700x);
    EXPECT_EQ(kv8700x->get_os_file_filter().to_utf8().to_string(), "All Files (*.*)|*.*");
    EXPECT_EQ(kv8700x->get_max_baud_rate(), 115200u);
}

TEST_F(LaterOlderJourney, PgOsTypesAnswerTheirOwnFiltersAndProgramFiles)
{
    const auto types = Older::make_later_older_types();
    // Asserted, not expected: the fixed positions 2, 6 and 9 used below would run past the end of
    // a shorter list.
    ASSERT_EQ(types.size(), 10u);
    // The rows find types by position, so a type inserted ahead of them in make_later_older_types
    // shifts these numbers.
    const struct {
        std::size_t at;
        const char* model;
        uint4 max_baud;
    } rows[] = {{2, "KV17X-PG", 38400}, {6, "KV830-PG", 9600}};
    for (const auto& row : rows) {
        const auto& pg = types[row.at];
        EXPECT_EQ(pg->get_model_name().to_utf8().to_string(), row.model);
        EXPECT_EQ(pg->get_os_file_filter().to_utf8().to_string(), "*.dld");
        EXPECT_EQ(pg->get_max_baud_rate(), row.max_baud);
        // The match ignores case and accepts the extension before the end of the name, but it
        // needs the dot: "adld" fails.
        EXPECT_TRUE(pg->is_program_file(u"a.DLD.bak"));
        EXPECT_FALSE(pg->is_program_file(u"adld"));
        EXPECT_FALSE(pg->is_program_file(u""));
    }
    EXPECT_EQ(types[6]->get_description().to_utf8().to_string(), "KV830 Basic Datalogger with Pelgram OS");
    EXPECT_EQ(types[9]->get_model_name().to_utf8().to_string(), "HZ731 Series");
    EXPECT_FALSE(types[9]->supports_logger_program());
}

TEST_F(LaterOlderJourney, TheKv6700Forces115200AndSendsItsOsThroughTheTerminalLoader)
{
    bind_type(SharedPtr<Device>(new Older::DevTerminalEra(*Older::find_terminal_era_type("KV6700"))));
    // Start from values the type must change, 9600 and a disabled choice, so the checks after the
    // panels are made cannot pass on what was already there.
    host.config->set_baud_rate(9600);
    host.baud_rate = 9600;
    host.baud_enabled = false;
    type->create_offline_panels(notebook, host, nullptr);
    frame->Layout();
    EXPECT_EQ(host.baud_rate, 115200u);
    EXPECT_TRUE(host.baud_enabled);
    EXPECT_EQ(host.config->get_baud_rate(), 115200u);
    EXPECT_EQ(titles(), (std::vector<std::string>{"KV6700", "Send OS"}));
    auto* os = DeviceTesting::find_page<PanelOsSend>(notebook);
    ASSERT_NE(os, nullptr);
    EXPECT_EQ(os->get_send_baud_rate(), 115200u);
    EXPECT_EQ(os->get_instructions().to_string(), DeviceTesting::source_library + "/kv6700/os-instructions.html");
    auto* loader = dynamic_cast<Tev::OsLoader::QrtermLoader*>(os->get_loader().get_rep());
    ASSERT_NE(loader, nullptr);
    // The cast above would also succeed for a class derived from QrtermLoader, so this second one
    // rules out the KV8700X's special loader.
    EXPECT_EQ(dynamic_cast<Older::Kv8700::kv8700_os_loader*>(loader), nullptr) << "the plain loader";
    save_screenshot(frame, "kv6700-description");

    // Clears the KV6700's pages so that the Send OS page found next belongs to the KV8700X. The
    // pointer os dangles from here on.
    notebook->DeleteAllPages();
    bind_type(SharedPtr<Device>(new Older::DevTerminalEra(*Older::find_terminal_era_type("KV8700X"))));
    type->create_offline_panels(notebook, host, nullptr);
    auto* kv8700 = DeviceTesting::find_page<PanelOsSend>(notebook);
    ASSERT_NE(kv8700, nullptr);
    ASSERT_NE(dynamic_cast<Older::Kv8700::kv8700_os_loader*>(kv8700->get_loader().get_rep()), nullptr);
    EXPECT_EQ(kv8700->get_loader()->get_file_filter().to_string(), "OBJ files (*.obj)|*.obj|OS Files (*.os)|*.os");
    EXPECT_EQ(kv8700->get_send_baud_rate(), 115200u);
}

TEST_F(LaterOlderJourney, TheKv36xTdReachesItsLoggerOverTheSerialPortAndShowsItsFourPages)
{
    bind_type(SharedPtr<Device>(new Older::DevTerminalEra(*Older::find_terminal_era_type("KV36X-TD"))));
    type->create_offline_panels(notebook, host, nullptr);
    EXPECT_EQ(host.baud_rate, 9600u);
    // IP is switched on before the link codes are asked for, and the same answer is passed to
    // build_path, so both steps see the choice the type has to disregard.
    host.over_ip = true;
    EXPECT_EQ(type->get_link_codes(host.uses_ip_connection()), (std::vector<uint4>{11, 22}));
    start_server();
    ASSERT_EQ(engine.command("device logger"), "ok");
    build_path(host.uses_ip_connection());
    const std::string map = engine.command("map show");
    // The last of the two link codes, 22, shows up again in the engine's map under the logger.
    EXPECT_NE(map.find("logger/22/"), std::string::npos) << map;

    // The false asks for a live session, which needs the server and takes an empty summary path.
    // The exact title list also shows that no page from the off-line step remains.
    type->create_session_panels(notebook, host, server, false, StrAsc());
    EXPECT_EQ(titles(), (std::vector<std::string>{"Logger Control", "Data Monitor", "Send OS", "Terminal"}));
    EXPECT_EQ(selected_title(), "Logger Control");
    auto* control = DeviceTesting::find_page<PanelLoggerControl>(notebook);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->FindWindow(PanelLoggerControl::id_format), nullptr) << "Format CPU is the full kind's";
    EXPECT_NE(DeviceTesting::find_page<PanelDataMonitor>(notebook), nullptr);
    auto* os = DeviceTesting::find_page<PanelOsSend>(notebook);
    ASSERT_NE(os, nullptr);
    EXPECT_EQ(os->get_send_baud_rate(), 19200u);
    EXPECT_NE(dynamic_cast<Tev::OsLoader::QrosLoader*>(os->get_loader().get_rep()), nullptr);
    EXPECT_NE(DeviceTesting::find_page<PanelTermEmu>(notebook), nullptr);
    frame->Layout();
    // Both conditions matter: a clock check must have been counted, and the page must be enabled
    // again, before the screenshot is taken.
    ASSERT_TRUE(advance_until([&] { return control->get_clock_checks() > 0 && control->IsEnabled(); }));
    save_screenshot(frame, "kv36x-td-logger-control");
    show_page("Data Monitor");
    save_screenshot(frame, "kv36x-td-data-monitor");
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(host.reports.empty()) << host.reports.front().reason;
}
