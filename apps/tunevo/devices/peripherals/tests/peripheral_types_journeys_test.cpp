// The peripherals without pages of their own on real windows over the
// stand-in engine: each lists only with its description; NKP-CAN and TBxM
// force 9600 and grey the choice, the NKP-SIO4 takes the rate it last had;
// their pages and files come from the library in whatever case it spells
// them, and a missing page says so; the NKP-CAN's terminal and Send OS, the
// DK72A's the other way round; the MFQ300A reached as a logger behind the
// serial port with its logger control page; the UHM400's "Clock".
// Screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/os_send_panel.h"
#include "apps/tunevo/devices/panel_description.h"
#include "apps/tunevo/devices/peripherals/peripherals.h"
#include "apps/tunevo/devices/server_terminal.h"
#include "apps/tunevo/devices/tests/support/engine_journey.h"
#include "apps/tunevo/logger/logger_control_panel.h"
#include "apps/tunevo/logger/logger_pages.h"
#include "apps/tunevo/osloaders/dk72a_loader.h"
#include "apps/tunevo/osloaders/qros_loader.h"
#include "apps/tunevo/shell/core/device_catalogue.h"
#include "gui/html_window.h"
#include "platform/files.h"

using namespace Tev;
using namespace Tev::Testing;

namespace {

// Fixture for the table-driven tests below, which bind a type, let it build its pages in a real
// notebook and then look the pages up by their class.
class PeripheralTypesJourney : public DeviceTesting::EngineJourney {
protected:
    PeripheralTypesJourney()
    {
        // GoogleTest builds a new fixture for each test, so both registrations run again before
        // every test in this class.
        Peripherals::register_peripheral_sections();
        register_logger_pages();
    }

    // The family's type of that model.
    SharedPtr<Device> made(const std::string& model)
    {
        // Asks for the whole family again at each call and picks by exact model name, so
        // "MFQ300A/MFQ400" must be given in full.
        for (const auto& type : Peripherals::make_peripheral_types())
            if (type->get_model_name().to_utf8().to_string() == model)
                return type;
        // This failure does not stop the test: the caller gets an empty pointer back together with
        // the message.
        ADD_FAILURE() << "no type " << model;
        return {};
    }
    std::string page_text(wxWindow* page)
    {
        // A null page or one of another class fails the cast and gives an empty string, so a
        // search in the text then fails as a check instead of crashing.
        if (auto* description = dynamic_cast<PanelDescription*>(page))
            return description->get_html()->ToText().utf8_string();
        return {};
    }
};

std::vector<std::string> listed_models(const Tev::Tunevo::DeviceCatalogue<Device>& catalogue)
{
    // Keeps the catalogue's own order, so comparing the result with a list checks the order as
    // well as the names.
    std::vector<std::string> names;
    for (const auto& device : catalogue)
        names.push_back(device->get_model_name().to_utf8().c_str());
    return names;
}

} // namespace

TEST_F(PeripheralTypesJourney, EachListsOnlyWithItsDescriptionAndAnswersFromItsRow)
{
    const std::string& lib = DeviceTesting::source_library;
    // One row for each type that needs a description. Five of them answer link code 11 for serial
    // and 23 for IP; the MFQ300A answers 11 and 53 either way, and the UHM400 puts 36 after the
    // usual code.
    const struct {
        const char* model;
        const char* description;
        const char* category;
        std::string icon;
        std::vector<uint4> serial_codes;
        std::vector<uint4> ip_codes;
        const char* device;
    } rows[] = {
        {"LF350", "LF350 QR I/O 2G Flash Memory Drive w/USB Interface", "Interface", lib + "/lf350/icon.png", {11},
         {23}, "link_end"},
        {"NKP-CAN", "NKP-CAN Datalogger to CANBus Interface", "Peripheral", lib + "/nkp-can/icon.png", {11}, {23},
         "link_end"},
        {"NKP-SIO4", "NKP-SIO4 Serial Input/Output Module", "Peripheral", lib + "/nkp-sio4/icon.png", {11}, {23},
         "link_end"},
        {"TBxM", "TB6M/TB24M Storage Module", "Peripheral", lib + "/tbXm/icon.png", {11}, {23}, "link_end"},
        {"DK72A", "DK72A Sonic Ranging Sensor", "Sensor", lib + "/dk72a/icon.png", {11}, {23}, "link_end"},
        {"MFQ300A/MFQ400", "MFQ300A/MFQ400 Trace Gas Analyser", "Analyser", lib + "/mfq300a/icon.png", {11, 53},
         {11, 53}, "logger"},
        {"UHM400 Series", "UHM400 Series", "Dataloggers", lib + "/uhm400/icon.png", {11, 36}, {23, 36}, "link_end"},
    };
    Tev::Tunevo::LibraryManager library(lib.c_str());
    Tev::Tunevo::DeviceCatalogue<Device> catalogue;
    // The types are registered first, because the sync that follows decides which of the
    // registered ones are listed for this library.
    for (const auto& type : Peripherals::make_peripheral_types())
        catalogue.register_device_type(type);
    catalogue.sync(library, false, {});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.model);
        auto type = catalogue.find_model(StrUni(row.model, true));
        // Fatal, since the lines after it go through the pointer; a type that did not list would
        // otherwise crash the test.
        ASSERT_TRUE(type);
        EXPECT_EQ(type->get_description().to_utf8().to_string(), row.description);
        EXPECT_EQ(type->get_category().to_utf8().to_string(), row.category);
        // The DK72A's description writes "\\": the path holds it, the file
        // system layer reads it as "/".
        EXPECT_EQ(Tev::Platform::native_path(type->get_icon_file().view()), row.icon);
        EXPECT_TRUE(type->get_bitmap().IsOk()) << "the palette's bitmap loads";
        // Both forms are asked of the same object, so the answer has to depend on the argument
        // alone and not on an earlier call.
        EXPECT_EQ(type->get_link_codes(false), row.serial_codes);
        EXPECT_EQ(type->get_link_codes(true), row.ip_codes);
        EXPECT_EQ(type->get_link_device_name().to_utf8().to_string(), row.device);
    }
    auto uhm = catalogue.find_model(u"UHM400 Series");
    ASSERT_TRUE(uhm);
    // The logger control title and the three flags are reached through DevPelgramLogger, so the
    // cast also proves which base the type has.
    auto* logger = dynamic_cast<DevPelgramLogger*>(uhm.get_rep());
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(logger->get_logger_control_title().to_utf8().to_string(), "Clock");
    // These are the three values that DevUhm40's constructor passes to its base as true.
    EXPECT_TRUE(logger->get_has_terminal() && logger->get_has_data_pages() && logger->get_has_logger_control());

    // Without their descriptions none of them lists.
    Tev::Tunevo::LibraryManager empty((work.str() + "/registry").c_str());
    Tev::Tunevo::DeviceCatalogue<Device> bare;
    for (const auto& type : Peripherals::make_peripheral_types())
        bare.register_device_type(type);
    bare.sync(empty, false, {});
    // The YM430 stays because its needs_description answers false; the other types of the family
    // drop out with the empty library.
    EXPECT_EQ(listed_models(bare), (std::vector<std::string>{"YM430"}));
}

TEST_F(PeripheralTypesJourney, TheNkpCanAndTbxmForce9600TheNkpSio4TakesItsOwnRate)
{
    // The NKP-SIO4 stands here twice: with 38400 stored under its name it shows 38400, and with 0
    // stored it falls back to 9600. The NKP-CAN has 38400 stored as well but still shows 9600,
    // which tells a forced rate from a remembered one.
    const struct {
        const char* model;
        uint4 stored_for_model;   // under the model's name
        uint4 shown;
        bool enabled;
        uint4 stored_after;       // under the selected type (no name)
        std::string page;
        std::string instructions;
        uint4 os_baud;
        const char* filter;
    } rows[] = {
        {"NKP-CAN", 38400, 9600, false, 9600, "nkp-can/connect.html", "nkp-can/os-instructions.html", 19200,
         "*.obj"},
        {"TBxM", 0, 9600, false, 9600, "tbXm/connect.html", "tbXm/os-instructions.html", 19200, "*.obj"},
        {"NKP-SIO4", 38400, 38400, true, 1200, "nkp-sio4/connect.html", "nkp-sio4/os-instructions.html", 115200,
         "*.hex"},
        {"NKP-SIO4", 0, 9600, true, 1200, "nkp-sio4/connect.html", "nkp-sio4/os-instructions.html", 115200, "*.hex"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.model) + " " + std::to_string(row.stored_for_model));
        // The rows share one notebook, so the last row's pages have to go before titles() can be
        // compared with this row's alone.
        notebook->DeleteAllPages();
        bind_type(made(row.model));
        // 1200 is stored without a name and the row's rate under the model's name. No row expects
        // 1200 to be shown, so a type that read the wrong entry would be caught.
        host.config->set_baud_rate(1200);
        host.config->set_baud_rate(row.stored_for_model, StrAsc(row.model));
        host.baud_rate = 1200;
        // Starts as the opposite of what the row expects, so the check cannot pass unless building
        // the pages sets it.
        host.baud_enabled = !row.enabled;
        type->create_offline_panels(notebook, host, nullptr);
        frame->Layout();
        EXPECT_EQ(host.baud_rate, row.shown);
        EXPECT_EQ(host.baud_enabled, row.enabled);
        // The forced types also write 9600 over the nameless entry, while the NKP-SIO4 leaves the
        // 1200 stored above as it was.
        EXPECT_EQ(host.config->get_baud_rate(), row.stored_after);
        EXPECT_EQ(titles(), (std::vector<std::string>{row.model, "Send OS"}));
        auto* description = DeviceTesting::find_page<PanelDescription>(notebook);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->get_location().to_string(), DeviceTesting::source_library + "/" + row.page);
        // The location alone would match even if the file had not been read; words from the page's
        // text show that it was.
        EXPECT_NE(page_text(description).find("Connect the"), std::string::npos) << page_text(description);
        auto* os = DeviceTesting::find_page<PanelOsSend>(notebook);
        ASSERT_NE(os, nullptr);
        EXPECT_EQ(os->get_instructions().to_string(), DeviceTesting::source_library + "/" + row.instructions);
        // Comparing the path says nothing about the file, so this catches a name whose case does
        // not match on a file system that tells the cases apart.
        EXPECT_TRUE(std::filesystem::exists(os->get_instructions().to_string()));
        // This is the rate for sending the operating system, apart from the connection rate
        // checked above: the NKP-CAN connects at 9600 and sends at 19200.
        EXPECT_EQ(os->get_send_baud_rate(), row.os_baud);
        EXPECT_EQ(os->get_loader()->get_file_filter().to_string(), row.filter);
        ASSERT_TRUE(quiet());
        // Index 4 is 'S' in "NKP-SIO4" and 'C' in "NKP-CAN"; for the four letters of "TBxM" it
        // reads the closing null character, which is still within the string. Both NKP-SIO4 rows
        // write the same picture, so the later one stays.
        save_screenshot(frame, std::string("peripheral-") + (row.model[4] == 'S' ? "nkp-sio4" : row.model) +
                                   "-description");
    }
    // Works on the pages the loop left behind, so the table's last row has to be an NKP-SIO4 row.
    EXPECT_NE(dynamic_cast<Peripherals::Sio4::MyOsLoader*>(
                  DeviceTesting::find_page<PanelOsSend>(notebook)->get_loader().get_rep()),
              nullptr);
}

TEST_F(PeripheralTypesJourney, AMissingLibraryPageIsSaidAndAPathOutOfTheLibraryIsRefused)
{
    // A library of the NKP-CAN's description alone, without its folder.
    const std::string bare = library_variant("nkp-can.dd", {});
    // The library is changed before the type is bound, so that the type takes its description and
    // its paths from the bare one.
    use_library(bare);
    bind_type(made("NKP-CAN"));
    type->create_offline_panels(notebook, host, nullptr);
    auto* description = DeviceTesting::find_page<PanelDescription>(notebook);
    ASSERT_NE(description, nullptr);
    // The text must name the full path that was tried, so that a user can see which file is
    // absent; the page itself is still built.
    EXPECT_NE(page_text(description).find("The connection instructions could not be read from " + bare +
                                          "/nkp-can/connect.html."),
              std::string::npos)
        << page_text(description);
    auto* os = DeviceTesting::find_page<PanelOsSend>(notebook);
    ASSERT_NE(os, nullptr);
    const std::string os_text = os->get_html()->ToText().utf8_string();
    EXPECT_NE(os_text.find("The instructions for sending the operating system could not be read from " + bare +
                           "/nkp-can/os-instructions.html."),
              std::string::npos)
        << os_text;
    EXPECT_FALSE(type->get_bitmap().IsOk()) << "no icon: no bitmap, and the type still answers";
    EXPECT_EQ(type->get_description().to_utf8().to_string(), "NKP-CAN Datalogger to CANBus Interface");
    frame->Layout();
    save_screenshot(frame, "peripheral-missing-page");
    // The backslash counts as a separator, so this path climbs out of the library folder and the
    // answer is an empty path.
    EXPECT_EQ(Peripherals::peripheral_library_path(StrAsc(bare.c_str()), "..\\nkp-can.dd").to_string(), "");
}

TEST_F(PeripheralTypesJourney, TheTerminalPeripheralsShowTerminalThenSendOsTheDk72aTheOtherWay)
{
    // One server serves all four rows; the path, the pages and the session are made anew for each.
    start_server();
    const struct {
        const char* model;
        std::vector<std::string> titles;
    } rows[] = {
        {"NKP-CAN", {"Terminal", "Send OS"}},
        {"NKP-SIO4", {"Terminal", "Send OS"}},
        {"TBxM", {"Terminal", "Send OS"}},
        {"DK72A", {"Send OS", "Terminal"}},
    };
    // Each row goes through the order a user meets: pages without a connection, then the path,
    // then the session's pages.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.model);
        bind_type(made(row.model));
        type->create_offline_panels(notebook, host, nullptr);
        build_path(false);
        type->create_session_panels(notebook, host, server, false, StrAsc());
        // Exactly two titles are expected, so the description page built a moment ago must have
        // given way to the session's pages.
        EXPECT_EQ(titles(), row.titles);
        ASSERT_NE(DeviceTesting::find_page<PanelTermEmu>(notebook), nullptr);
        auto* os = DeviceTesting::find_page<PanelOsSend>(notebook);
        ASSERT_NE(os, nullptr);
        // The NKP-SIO4 falls through both branches here; its loader class is checked in the test
        // of the baud rates.
        if (std::string(row.model) == "DK72A") {
            EXPECT_NE(dynamic_cast<Tev::OsLoader::Dk72aLoader*>(os->get_loader().get_rep()), nullptr);
            EXPECT_EQ(os->get_send_baud_rate(), 9600u) << "the description's rate";
        } else if (std::string(row.model) != "NKP-SIO4") {
            EXPECT_NE(dynamic_cast<Tev::OsLoader::QrosLoader*>(os->get_loader().get_rep()), nullptr);
        }
        show_page(row.titles.front());
        save_screenshot(frame, std::string("peripheral-session-") + (row.model[4] == 'S' ? "nkp-sio4" : row.model));
        // Leaves the next row an empty notebook and no running session, since titles() would
        // otherwise count this row's pages too.
        notebook->DeleteAllPages();
        type->end_session();
    }
    // The text after the check is evaluated only when the check fails, and then the list has an
    // entry, so front() is valid here.
    EXPECT_TRUE(host.reports.empty()) << host.reports.front().reason;
}

TEST_F(PeripheralTypesJourney, TheMfq300IsALoggerBehindTheSerialPortWithItsLoggerControl)
{
    bind_type(made("MFQ300A/MFQ400"));
    // Asks with IP switched on, where the terminal peripherals answer 23; this type has to keep 11
    // and 53.
    host.over_ip = true;
    EXPECT_EQ(type->get_link_codes(host.uses_ip_connection()), (std::vector<uint4>{11, 53}));
    start_server();
    // The engine has to present itself as a logger before the path is built, because this type's
    // links lead to a device named "logger".
    ASSERT_EQ(engine.command("device logger"), "ok");
    build_path(host.uses_ip_connection());
    const std::string map = engine.command("map show");
    // Looks into the engine's own map, so the second link is seen from the far side and not merely
    // in the codes the type returned.
    EXPECT_NE(map.find("logger/53/"), std::string::npos) << map;

    host.over_ip = false;
    type->create_session_panels(notebook, host, server, false, StrAsc());
    // Send OS comes from the base's session and Logger Control is added after it, which is why the
    // order matters; there is no terminal page.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Send OS", "Logger Control"}));
    auto* os = DeviceTesting::find_page<PanelOsSend>(notebook);
    ASSERT_NE(os, nullptr);
    // Casts to the family's own loader class and not to its QrtermLoader base, because the note at
    // the end of the report is added there.
    auto* loader = dynamic_cast<Peripherals::Mfq300::kv8700_os_loader*>(os->get_loader().get_rep());
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(os->get_send_baud_rate(), 115200u);
    EXPECT_EQ(os->get_instructions().to_string(), DeviceTesting::source_library + "/mfq300a/os-instructions.html");
    // Pairs of text and pattern divided by bars, the form wxWidgets file dialogs take, so two
    // choices are offered: *.obj and *.os.
    EXPECT_EQ(loader->get_file_filter().to_string(), "OBJ files (*.obj)|*.obj|OS Files (*.os)|*.os");
    auto* control = DeviceTesting::find_page<PanelLoggerControl>(notebook);
    ASSERT_NE(control, nullptr);
    show_page("Logger Control");
    // A clock check is counted once the page is at work, so this shows more than that the page was
    // drawn.
    ASSERT_TRUE(advance_until([&] { return control->get_clock_checks() > 0; }));
    save_screenshot(frame, "peripheral-mfq300-logger-control");
    EXPECT_TRUE(host.reports.empty()) << host.reports.front().reason;

    // Off line a summary holds no analyser to control: the base's pages alone.
    type->end_session();
    // Emptied before the off-line pages are made, so the Logger Control page from the live session
    // cannot be found by the check below.
    notebook->DeleteAllPages();
    const std::string summary_file = (work.path() / "mfq300.xml").string();
    // The summary is written to the file first, because the off-line session is given no more than
    // the file's name.
    Tev::Tunevo::ConfigSummary(host.library, 27, 0).save_file(summary_file.c_str());
    // The server is still passed along with the off-line flag set, so the absent control page
    // follows from the flag and not from a missing server.
    type->create_session_panels(notebook, host, server, true, StrAsc(summary_file.c_str()));
    EXPECT_EQ(DeviceTesting::find_page<PanelLoggerControl>(notebook), nullptr)
        << ::testing::PrintToString(titles());
}

TEST_F(PeripheralTypesJourney, TheUhm400TitlesItsLoggerControlClock)
{
    bind_type(made("UHM400 Series"));
    ASSERT_TRUE(connect_pelgram(node_json({})));
    ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
    // Kept in one vector, because the searches below need their begin and end from the same one.
    const auto shown = titles();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Clock"), shown.end()) << ::testing::PrintToString(shown);
    // Finding "Clock" alone would also pass with a second page beside it; this shows that the
    // title replaces the usual one.
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "Logger Control"), shown.end()) << ::testing::PrintToString(shown);
    show_page("Clock");
    save_screenshot(frame, "peripheral-uhm400-clock");
}
