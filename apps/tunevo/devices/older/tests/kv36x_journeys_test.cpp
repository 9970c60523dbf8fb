// The KV36X on real windows over the stand-in engine: the catalogue keeps it
// (and the KV36X-PG only with its description); chosen, it forces 9600 into
// the enabled baud-rate choice; connected, the server's path runs from the
// serial port to the logger, even with IP chosen, and the logger control
// page, Send OS (QROS at 19200 with the KV36X instructions) and the terminal
// appear. Screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/older/kv36x.h"
#include "apps/tunevo/devices/tests/support/engine_journey.h"
#include "apps/tunevo/logger/logger_pages.h"

#include "apps/tunevo/devices/os_send_panel.h"
#include "apps/tunevo/devices/panel_description.h"
#include "apps/tunevo/devices/server_terminal.h"
#include "apps/tunevo/logger/logger_control_panel.h"
#include "apps/tunevo/osloaders/qros_loader.h"
#include "apps/tunevo/shell/core/device_catalogue.h"
#include "gui/html_window.h"

#include <wx/button.h>

using namespace Tev;
using namespace Tev::Testing;

namespace {

// The older loggers' journeys: their sections and the logger pages joined.
class OlderJourney : public DeviceTesting::EngineJourney {
protected:
    OlderJourney()
    {
        // GoogleTest constructs the fixture anew for each test, so both registrations run once per
        // test and have to bear being repeated.
        Older::register_older_sections();
        register_logger_pages();
    }
};

// Keeps the order in which the catalogue iterates, so the comparisons below check the sequence as
// well as the names.
std::vector<std::string> catalogue_names(const Tev::Tunevo::DeviceCatalogue<Device>& catalogue)
{
    std::vector<std::string> names;
    for (const auto& device : catalogue)
        names.push_back(device->get_model_name().to_utf8().c_str());
    return names;
}

} // namespace

// Runs the same registration against two libraries. The source library keeps all twelve names,
// while the working folder keeps eight: the three PG types and the HZ731 drop out there, and the
// terminal-era types stay because they need no description.
TEST_F(OlderJourney, TheCatalogueKeepsTheKv36xWithoutADescriptionButNotTheKv36xPg)
{
    const struct {
        std::string library;
        std::vector<std::string> kept;
    } rows[] = {
        {DeviceTesting::source_library,
         {"HZ731 Series", "KV17X", "KV17X-PG", "KV17X-TD", "KV36X", "KV36X-PG", "KV36X-TD", "KV6700", "KV830",
          "KV830-PG", "KV830-TD", "KV8700X"}},
        {work.str(), {"KV17X", "KV17X-TD", "KV36X", "KV36X-TD", "KV6700", "KV830", "KV830-TD", "KV8700X"}},
    };
    // Each library gets its own catalogue and newly made devices, so nothing that the first sync
    // attached to a device can help the second one pass.
    for (const auto& row : rows) {
        Tev::Tunevo::LibraryManager library(row.library.c_str());
        Tev::Tunevo::DeviceCatalogue<Device> catalogue;
        for (const auto& made : Older::make_older_types())
            catalogue.register_device_type(made);
        catalogue.sync(library, false, {});
        EXPECT_EQ(catalogue_names(catalogue), row.kept) << row.library;
        auto kv36x = catalogue.find_model(u"KV36X");
        // ASSERT rather than EXPECT, because the lines after it dereference the handle.
        ASSERT_TRUE(kv36x);
        EXPECT_FALSE(kv36x->get_desc()) << "no description of its own";
        EXPECT_EQ(kv36x->get_description().to_utf8().to_string(), "KV36X Datalogger for Measurement and Control");
        EXPECT_EQ(kv36x->get_category().to_utf8().to_string(), "Dataloggers (Other)");
        // Just the composed path is compared here, for both libraries; whether an image loads from
        // it is checked further down with the source library. The folder is the PG type's, not the
        // KV36X's own.
        EXPECT_EQ(kv36x->get_icon_file().to_string(), row.library + "/kv36xpg/icon.png");
        EXPECT_EQ(kv36x->get_max_baud_rate(), 9600u);
    }
    // A catalogue over the source library again, as the PG type is found there and its description
    // can be read.
    Tev::Tunevo::LibraryManager library(DeviceTesting::source_library.c_str());
    Tev::Tunevo::DeviceCatalogue<Device> catalogue;
    for (const auto& made : Older::make_older_types())
        catalogue.register_device_type(made);
    catalogue.sync(library, false, {});
    auto* kv36x = catalogue.find_model(u"KV36X").get_rep();
    EXPECT_TRUE(kv36x->get_bitmap().IsOk()) << "the KV36X-PG's icon loads";
    auto pg = catalogue.find_model(u"KV36X-PG");
    ASSERT_TRUE(pg);
    EXPECT_EQ(pg->get_description().to_utf8().to_string(), "KV36X Datalogger with Pelgram OS") << "from its description";
    EXPECT_EQ(pg->get_os_file_filter().to_utf8().to_string(), "*.dld");
    EXPECT_EQ(pg->get_max_baud_rate(), 9600u);
    // The extension counts in upper case too, while a shortened one is refused.
    EXPECT_TRUE(pg->is_program_file(u"PROG.DLD"));
    EXPECT_FALSE(pg->is_program_file(u"prog.dl"));
}

// Follows one device from the offline pages through connecting to the session pages. The steps
// build on each other: the path needs the started server, and the session pages need the path.
TEST_F(OlderJourney, TheKv36xForces9600ConnectsToItsLoggerAndSendsItsOsAt19200)
{
    bind_type(SharedPtr<Device>(new Older::DevKv36X));
    // Whatever the user had chosen.
    host.config->set_baud_rate(115200);
    // The starting values are the opposite of what is expected, 115200 and disabled, so the 9600
    // and the enabled selector below can only be the work of create_offline_panels.
    host.baud_rate = 115200;
    host.baud_enabled = false;
    type->create_offline_panels(notebook, host, nullptr);
    frame->Layout();
    EXPECT_EQ(host.baud_rate, 9600u);
    EXPECT_TRUE(host.baud_enabled) << "the choice stays enabled";
    EXPECT_EQ(host.config->get_baud_rate(), 9600u);
    EXPECT_EQ(titles(), (std::vector<std::string>{"KV36X", "Send OS"}));
    auto* description = DeviceTesting::find_page<PanelDescription>(notebook);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->get_location().to_string(), DeviceTesting::source_library + "/kv36x/connect.html");
    // The page's text may not be there at once, so events are pumped until it appears and things
    // are quiet. The same text is checked again afterwards so that a failure prints what was shown
    // instead.
    EXPECT_TRUE(pump_until([&] {
        return description->get_html()->ToText().utf8_string().find("Connect the KV36X") != std::string::npos;
    }) && quiet());
    EXPECT_NE(description->get_html()->ToText().utf8_string().find("Connect the KV36X"), std::string::npos)
        << description->get_html()->ToText().utf8_string();
    save_screenshot(frame, "kv36x-description");

    // The IP connection chosen: the logger is still behind a serial port.
    host.over_ip = true;
    // The flag passed is true here, yet the list must still be the serial one.
    EXPECT_EQ(type->get_link_codes(host.uses_ip_connection()), (std::vector<uint4>{11, 4}));
    start_server();
    // The logger has to be attached to the engine before the path is built, or there is nothing at
    // the far end to reach.
    ASSERT_EQ(engine.command("device logger"), "ok");
    build_path(host.uses_ip_connection());
    const std::string map = engine.command("map show");
    EXPECT_NE(map.find("logger/4/"), std::string::npos) << map;

    type->create_session_panels(notebook, host, server, false, StrAsc());
    // Comparing the whole list also proves that the offline pages, with their "KV36X" tab, are
    // gone.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Logger Control", "Send OS", "Terminal"}));
    EXPECT_EQ(selected_title(), "Logger Control");
    auto* control = DeviceTesting::find_page<PanelLoggerControl>(notebook);
    ASSERT_NE(control, nullptr);
    // FindWindow returns null for a control that was not created, so these four checks tell an
    // option left out from one that is present.
    EXPECT_NE(control->FindWindow(PanelLoggerControl::id_set_clock), nullptr) << "the clock is shown";
    EXPECT_NE(control->FindWindow(PanelLoggerControl::id_retrieve), nullptr) << "Retrieve Program is shown";
    EXPECT_EQ(control->FindWindow(PanelLoggerControl::id_format), nullptr) << "Format CPU is not";
    EXPECT_EQ(control->FindWindow(PanelLoggerControl::id_station_name), nullptr) << "nor the station name";
    frame->Layout();
    // Waits for a finished clock check and an enabled page, which shows that the control page
    // really talks to the logger through the server.
    ASSERT_TRUE(advance_until([&] { return control->get_clock_checks() > 0 && control->IsEnabled(); }));
    // The message after << is evaluated only when the check fails, and then the list has an entry,
    // so front() is valid.
    EXPECT_TRUE(host.reports.empty()) << host.reports.front().reason;
    save_screenshot(frame, "kv36x-logger-control");

    auto* os = DeviceTesting::find_page<PanelOsSend>(notebook);
    ASSERT_NE(os, nullptr);
    // Twice the 9600 of the connection: the rate for sending the operating system is separate from
    // the one forced at the start.
    EXPECT_EQ(os->get_send_baud_rate(), 19200u);
    EXPECT_EQ(os->get_instructions().to_string(), DeviceTesting::source_library + "/kv36x/os-instructions.html");
    // The cast yields null for any other loader class, so this pins the type of the loader and not
    // merely its presence.
    EXPECT_NE(dynamic_cast<Tev::OsLoader::QrosLoader*>(os->get_loader().get_rep()), nullptr);
    // The tab is brought to the front before its text is read and the screenshot taken.
    show_page("Send OS");
    EXPECT_NE(os->get_html()->ToText().utf8_string().find("send a new operating system to the KV36X"),
              std::string::npos)
        << os->get_html()->ToText().utf8_string();
    EXPECT_TRUE(os->get_start()->IsEnabled());
    save_screenshot(frame, "kv36x-send-os");

    auto* terminal = DeviceTesting::find_page<PanelTermEmu>(notebook);
    ASSERT_NE(terminal, nullptr);
    show_page("Terminal");
    save_screenshot(frame, "kv36x-terminal");
    // Checked once more at the end, so that an error reported after the first check, while Send OS
    // or the terminal was opened, also fails the test.
    EXPECT_TRUE(host.reports.empty()) << host.reports.front().reason;
}
