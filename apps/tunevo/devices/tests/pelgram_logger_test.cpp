// Journeys of a Pelgram logger type on real windows: the in-process server
// over the stand-in engine, the link's path built as Connect builds it, the
// stand-in's Pelgram router (tied to the path's Pelgram port) with nodes the
// tests add and drop. The find page counts the time on a virtual clock, so
// its 60 s search runs out at once; the network tracker's relisting runs on
// the same clock. Screenshots of each state go to <build>/screenshots.
#include "apps/tunevo/devices/finder_panel.h"
#include "apps/tunevo/devices/pelgram_browse_dialog.h"
#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/devices/server_terminal.h"
#include "apps/tunevo/devices/tests/support/frame_host.h"
#include "apps/tunevo/devices/tests/support/journey_steps.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "foundation/hex_text.h"
#include "foundation/timer_clock.h"
#include "gui/app_base.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/wx_string.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/tests/support/node_model.h"
#include "tunevo/summary/config_summary.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace {

const std::string pelgram_library = TEV_BINARY_DIR "/apps/tunevo/library/en/v2";

std::string text_of(const wxString& text) { return text.utf8_string(); }

// A logger page a test builds in place of the real one, named for its kind.
class StandInPage : public wxPanel {
public:
    StandInPage(wxWindow* parent, const std::string& kind) : wxPanel(parent), kind(kind) {}
    std::string kind;
};

class PelgramLoggerJourney : public ::testing::Test {
protected:
    PelgramLoggerJourney()
    {
        std::filesystem::create_directories(work.path() / "registry");
        setenv("TEV_REGISTRY_DIR", (work.str() + "/registry").c_str(), 1);
        services = std::make_unique<Gui::ProgramServices>(
            Gui::ProgramServices::Settings{"TunevoPelgramLoggerTests::MessageWindow", false},
            Gui::ProgramServices::Hooks{});
        host.bind_services(work.str(), pelgram_library, clock);
        frame = host.open_frame("Pelgram logger", wxSize(900, 640));
        notebook = host.notebook;
    }
    ~PelgramLoggerJourney() override
    {
        DevPelgramLogger::set_logger_parts({});
        host.close_frame();
        logger.clear();
        server.clear();
        host.timer.clear();
        services.reset();
        unsetenv("TEV_REGISTRY_DIR");
    }

    // The logger type with the fixture's Galecrest description.
    void make_logger(bool terminal = true, bool data_pages = true, bool logger_control = true,
                     const char* model = "Galecrest")
    {
        logger.bind(new DevPelgramLogger(terminal, data_pages, logger_control));
        auto found = host.library->find_model(model);
        ASSERT_NE(found, host.library->end());
        logger->set_description(*found);
    }

    // The server on the stand-in with the link's path (serial port, Pelgram
    // port) built, as Connect builds it.
    void start_path()
    {
        ASSERT_TRUE(engine.set_option("tcp_listen", "0"));
        server.bind(new Server(host.config, StrAsc(::Tunevo::Testing::engine_library().c_str())));
        ASSERT_EQ(engine.command("log on"), "ok");
        ASSERT_TRUE(::Tunevo::Testing::await_mapper(*server));
        const int before = receiver.created;
        const std::vector<uint4> link = logger->get_link_codes(false);
        server->start_path(link, host.path_connection(link), &receiver);
        ASSERT_TRUE(pump_until([&] { return receiver.created > before; }, std::chrono::seconds(30)));
    }

    std::string router() const { return std::to_string(host.config->own_pelgram_address); }

    // A node of the router that reports the settings a Galecrest has.
    void add_node(uint2 address, const std::string& model = "Galecrest", const std::string& serial = "G-1",
                  const std::string& station = "Ridge")
    {
        const std::string at = router() + " " + std::to_string(address);
        ASSERT_EQ(engine.command("pelgram node " + at + " " + std::to_string(address) + " 100 node" +
                                 std::to_string(address)),
                  "ok");
        for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
                 {"Model", model}, {"serial-no", serial}, {"station-name", station}, {"os-version", "Std.04"},
                 {"PelgramAddress", std::to_string(address)}})
            ASSERT_EQ(engine.command("pelgram setting " + at + " " + name + " " + value), "ok");
    }

    // A node that answers configuration requests itself, as the JSON says.
    void add_talking_node(uint2 address, const std::string& device_json, const std::string& model = "Galecrest")
    {
        add_node(address, model);
        const std::string at = router() + " " + std::to_string(address);
        const std::string codes = "1 15 16";
        ASSERT_EQ(engine.command("pelgram setting-hex " + at + " PelCtrlCodes " + hex_text(codes.data(), codes.size())),
                  "ok");
        const auto file = work.write("node" + std::to_string(address) + ".json", device_json);
        ASSERT_EQ(engine.command("pelgram tunevo " + at + " " + file.string()), "ok");
    }

    void connect()
    {
        logger->create_session_panels(notebook, host, server, false, StrAsc());
        ASSERT_TRUE(quiet());
    }

    FinderPanel* finder() const { return DeviceTesting::find_page<FinderPanel>(notebook); }
    // The find page shows the clock as its last one-second tick saw it. On a
    // loaded machine a tick taken up a clock step late is armed again from
    // then, so the field may trail the clock by up to a second.
    ::testing::AssertionResult elapsed_shows(const std::string& now, const std::string& a_second_before)
    {
        auto shown = [&] { return text_of(finder()->get_elapsed_field()->GetValue()); };
        pump_until([&] { return shown() == now; }, std::chrono::seconds(2));
        const std::string text = shown();
        if (text == now || text == a_second_before)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the page shows " << text << " with the clock at " << now;
    }
    std::vector<std::string> page_titles() const { return DeviceTesting::page_titles(notebook); }

    // Moves the virtual clock on, half a second at a time, letting what
    // fires run. Each step also gives the server and the stand-in behind
    // real sockets 15 ms of real time to answer: a virtual clock that ran
    // ahead of them would meet its time-outs before their replies.
    void advance(uint4 ms)
    {
        for (uint4 done = 0; done < ms; done += 500) {
            clock->advance(500);
            quiet();
            pump_for(std::chrono::milliseconds(15));
        }
    }

    // Until the find page is gone or something was reported, moving the
    // clock so that the tracker lists the router's nodes again.
    // Each step gives the peers up to 40 ms of real time to answer before
    // the clock moves on (see advance).
    bool await_outcome()
    {
        auto outcome = [&] {
            return !host.reports.empty() || !host.wrong_models.empty() ||
                   (finder() == nullptr && !page_titles().empty());
        };
        for (int i = 0; i < 120; ++i) {
            if (outcome())
                return true;
            clock->advance(250);
            quiet();
            if (pump_until(outcome, std::chrono::milliseconds(40)))
                return true;
        }
        return false;
    }

    // The server settings the finder gave "logger", in the order sent:
    // "id=hex" for each block of the last set-settings message.
    std::vector<std::string> last_settings_sent()
    {
        std::vector<std::string> bodies;
        for (const std::string& line : engine.log()) {
            std::istringstream words(line);
            std::string direction, session, type, hex;
            words >> direction >> session >> type >> hex;
            if (direction == "in" && type == "203")
                bodies.push_back(hex);
        }
        std::vector<std::string> blocks;
        if (bodies.empty())
            return blocks;
        const std::string& body = bodies.back();
        auto number = [&](std::size_t at) { return std::stoul(body.substr(at, 8), nullptr, 16); };
        std::size_t at = 16;   // past the transaction and the count
        while (at + 16 <= body.size()) {
            const auto id = number(at);
            const auto length = number(at + 8);
            blocks.push_back(std::to_string(id) + "=" + body.substr(at + 16, length * 2));
            at += 16 + length * 2;
        }
        return blocks;
    }

    TempDir work;
    std::unique_ptr<Gui::ProgramServices> services;
    SharedPtr<VirtualTimerClock> clock{new VirtualTimerClock(1000)};
    ::DeviceTesting::FrameHost host;
    ::Tunevo::Testing::EngineControls engine;
    ::Tunevo::Testing::PathReceiver receiver;
    SharedPtr<Server> server;
    SharedPtr<DevPelgramLogger> logger;
    wxFrame* frame = nullptr;
    wxNotebook* notebook = nullptr;
    UserInput input;
};

// Logger pages that name their kind, so that the order shows.
DevPelgramLogger::LoggerParts stand_in_parts(std::vector<std::string>& built)
{
    auto page = [&built](const char* kind) {
        return [&built, kind](const DevPelgramLogger::PageContext& context) -> wxWindow* {
            built.emplace_back(kind);
            return new StandInPage(context.notebook, kind);
        };
    };
    DevPelgramLogger::LoggerParts parts;
    parts.logger_control = page("control");
    parts.data_monitor = page("monitor");
    parts.data_collect = page("collect");
    parts.file_control = page("files");
    return parts;
}

} // namespace

TEST_F(PelgramLoggerJourney, TheFindPageFindsTheLoggerAddsItAndGivesWayToItsPages)
{
    make_logger();
    std::vector<std::string> built;
    DevPelgramLogger::set_logger_parts(stand_in_parts(built));
    start_path();
    connect();
    ASSERT_NE(finder(), nullptr);
    advance(2000);
    EXPECT_EQ(page_titles(), std::vector<std::string>{"Find Datalogger"});
    EXPECT_EQ(logger->get_server_device_name(), StrUni(u"link_end"));
    EXPECT_TRUE(elapsed_shows("0:02", "0:01"));
    save_screenshot(frame, "pelgram-find-page");
    // The router's own node is there from the start; the logger comes later.
    add_node(5);

    ASSERT_TRUE(await_outcome());
    ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
    EXPECT_TRUE(host.wrong_models.empty());
    // The page posts its end and the frame deletes it.
    ASSERT_TRUE(pump_until([&] { return finder() == nullptr; }));
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"Logger Control", "Data Monitor", "Data Collection",
                                                      "File Control", "Setwell", "Terminal"}));
    EXPECT_EQ(built, (std::vector<std::string>{"control", "monitor", "collect", "files"}));
    EXPECT_EQ(logger->get_server_device_name(), StrUni(u"Logger"));
    EXPECT_EQ(logger->get_router_name(), StrUni(router().c_str(), true));

    // The server holds "logger" under the link's end with the model's code,
    // and its settings went in the order given: a Galecrest reports a type
    // without the station-name selector (126); no security code, no 6.
    const std::string map = engine.command("map show");
    EXPECT_NE(map.find("link_end/36/1 logger/43/2"), std::string::npos) << map;
    EXPECT_EQ(last_settings_sent(), (std::vector<std::string>{"55=0005", "92=ff", "91=000ffff7"}));
    auto* terminal = dynamic_cast<PanelTermEmu*>(notebook->GetPage(5));
    ASSERT_NE(terminal, nullptr);
    save_screenshot(frame, "pelgram-logger-pages");
}

TEST_F(PelgramLoggerJourney, TheOptionsAndTheEditorFirstOrderChooseThePages)
{
    struct Case {
        const char* name;
        bool terminal, data_pages, logger_control, editor_first;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"every page, the editor last", true, true, true, false,
         {"Logger Control", "Data Monitor", "Data Collection", "File Control", "Setwell", "Terminal"}},
        {"every page, the editor first", true, true, true, true,
         {"Setwell", "Logger Control", "Data Monitor", "Data Collection", "File Control", "Terminal"}},
        {"logger control only", false, false, true, false, {"Logger Control", "File Control", "Setwell"}},
        {"data pages and a terminal", true, true, false, false,
         {"Data Monitor", "Data Collection", "File Control", "Setwell", "Terminal"}},
    };
    std::vector<std::string> built;
    DevPelgramLogger::set_logger_parts(stand_in_parts(built));
    make_logger();
    start_path();
    add_node(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A type of its own, as a derived type's constructor sets it up.
        class Configured : public DevPelgramLogger {
        public:
            Configured(const Case& c) : DevPelgramLogger(c.terminal, c.data_pages, c.logger_control)
            {
                editor_first = c.editor_first;
            }
        };
        auto description = logger->get_desc();
        logger.bind(new Configured(c));
        logger->set_description(description);
        connect();
        ASSERT_TRUE(await_outcome());
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        ASSERT_TRUE(pump_until([&] { return finder() == nullptr; }));
        EXPECT_EQ(page_titles(), c.titles);
        notebook->DeleteAllPages();
        logger->end_session();
        engine.command("map delete logger");
    }
}

TEST_F(PelgramLoggerJourney, ASpecifiedAddressIgnoresOtherNodesAndTheSearchEndsAfterAMinute)
{
    make_logger();
    start_path();
    add_node(1);
    host.pelgram_address = 5;
    connect();
    advance(5000);
    EXPECT_TRUE(elapsed_shows("0:05", "0:04"));
    EXPECT_EQ(finder()->get_found_address(), 0) << "node 1 is not the one asked for";
    save_screenshot(frame, "pelgram-find-page-searching");
    advance(54000);
    ASSERT_TRUE(host.reports.empty());
    EXPECT_TRUE(elapsed_shows("0:59", "0:58"));
    advance(1500);
    pump_until([&] { return !host.reports.empty(); }, std::chrono::seconds(10));
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].reason, "No response from the datalogger");
    EXPECT_FALSE(host.reports[0].needs_code);
    EXPECT_EQ(engine.command("map show").find("logger/"), std::string::npos);

    // The node asked for is taken when it comes.
    host.reports.clear();
    logger->end_session();
    connect();
    add_node(5);
    ASSERT_TRUE(await_outcome());
    EXPECT_TRUE(host.reports.empty());
    EXPECT_EQ(last_settings_sent().front(), "55=0005");
}

// A KV380 reports its summary type 18, which takes the station-name selector.
TEST_F(PelgramLoggerJourney, ASecurityCodeIsGivenToTheServer)
{
    make_logger(true, true, true, "KV380 Series");
    start_path();
    auto kv380 = host.library->find_model("KV380 Series");
    ASSERT_NE(kv380, host.library->end());
    Tev::Tunevo::Testing::NodeModelChoices choices;
    choices.values = {{0, "KV380.Std.2.0"}, {2, "Ridge"}, {3, "9"}};
    add_talking_node(9, Tev::Tunevo::Testing::node_model_json(**kv380, 5, choices), "KV380");
    host.security_code = 4321;
    connect();
    ASSERT_TRUE(await_outcome());
    ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
    EXPECT_EQ(last_settings_sent(),
              (std::vector<std::string>{"55=0009", "92=ff", "91=000ffff7", "126=00000002", "6=00000004" + hex_text("4321", 4)}));
}

TEST_F(PelgramLoggerJourney, EachFailureEndsTheConnectionWithItsText)
{
    struct Case {
        const char* name;
        std::vector<std::string> script;   // after the path, before the page
        bool with_node;
        std::string device_json;           // a node answering for itself; empty: a plain node
        std::string reason;
        bool needs_code;
    };
    const std::string major_zero = R"(, "minor": 0, "settings": [])";
    const Case cases[] = {
        {"the search refused", {"pelgram neighbours link_end 3"}, false, "", "Could not locate Pelgram devices", false},
        {"an undescribed device type", {}, true, R"({"device-type": 999, "major": 0, "security-code": 0)" + major_zero + "}",
         "The device type reported, 999, is not defined in the library.  A newer version of the Tunevo may be "
         "available from the Quorrel web site.",
         false},
        {"an undescribed major version", {}, true, R"({"device-type": 18, "major": 7, "security-code": 0)" + major_zero + "}",
         "The reported major version number, 7, is not defined in this device's description file.  A newer "
         "version\nof the Tunevo may be available from the Quorrel web site.",
         false},
        {"a security code refused", {}, true, R"({"device-type": 18, "major": 0, "security-code": 77)" + major_zero + "}",
         "The device rejected our security code", true},
        {"the node's link refused", {"pelgram resources " + router() + " 4 2"}, true, "",
         "Communication failed while device settings were being read", false},
        {"the node's settings cut short", {"fault 503 truncate 6"}, true, "",
         "Communication failed while device settings were being read", false},
        {"the adder refused", {"fault 106 outcome 8"}, true, "", "Failed to add the datalogger", false},
        {"the setter refused", {"fault 203 outcome 5"}, true, "", "Failed to set the datalogger address", false},
    };
    make_logger();
    start_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.command("map delete logger");
        engine.command("pelgram drop-node " + router() + " 4");
        if (c.with_node && c.device_json.empty())
            add_node(4);
        else if (c.with_node)
            add_talking_node(4, c.device_json);
        for (const std::string& line : c.script)
            ASSERT_EQ(engine.command(line), "ok") << line;
        host.reports.clear();
        connect();
        ASSERT_TRUE(await_outcome());
        ASSERT_EQ(host.reports.size(), 1u) << page_titles().size() << " pages, " << host.wrong_models.size()
                                           << " other models";
        EXPECT_EQ(host.reports[0].reason, c.reason);
        EXPECT_EQ(host.reports[0].needs_code, c.needs_code);
        EXPECT_TRUE(page_titles().empty());
        for (const char* type : {"106", "203", "503"})
            engine.command(std::string("fault ") + type + " none");
        engine.command("pelgram neighbours link_end 0");
        engine.command("pelgram resources " + router() + " 4 0");
        logger->end_session();
    }
}

TEST_F(PelgramLoggerJourney, ANodeOfAnotherDescribedModelOffersTheSwitch)
{
    make_logger();
    start_path();
    add_node(6, "KV5xx");
    connect();
    ASSERT_TRUE(await_outcome());
    EXPECT_TRUE(host.reports.empty());
    EXPECT_EQ(host.wrong_models, std::vector<std::string>{"KV560 Series"});
    EXPECT_EQ(engine.command("map show").find("logger/"), std::string::npos) << "nothing was added";
}

TEST_F(PelgramLoggerJourney, OffLineTheTypeShowsTheEditorOnly)
{
    make_logger();
    std::vector<std::string> built;
    DevPelgramLogger::set_logger_parts(stand_in_parts(built));
    ASSERT_FALSE(logger->get_desc()->get_summaries().empty());
    logger->create_session_panels(notebook, host, server, true, logger->get_desc()->get_summaries().front().first);
    EXPECT_EQ(page_titles(), std::vector<std::string>{"Setwell"});
    EXPECT_TRUE(built.empty());
    auto* editor = dynamic_cast<PanelSettingsEditor2::SettingsEditor*>(notebook->GetPage(0));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(pump_until([&] { return !editor->get_editors().empty(); }));
    save_screenshot(frame, "pelgram-offline");

    // The logger pages refuse a missing manager.
    EXPECT_THROW(logger->create_logger_panels(1, notebook, host, server, {}),
                 SharedPtrException<Tev::Tunevo::SettingsManager>);
}

// ---- the network search

class PelgramBrowseJourney : public PelgramLoggerJourney {
protected:
    // How often each node's settings were read (503), and in which order.
    std::vector<int> reads_in_order()
    {
        std::vector<int> order;
        for (const std::string& line : engine.log()) {
            std::istringstream words(line);
            std::string direction, session, type, hex;
            words >> direction >> session >> type >> hex;
            if (direction == "in" && type == "503" && hex.size() >= 12)
                order.push_back(int(std::stoul(hex.substr(8, 4), nullptr, 16)));
        }
        return order;
    }

    std::vector<std::string> column(const wxGrid* grid, int col)
    {
        std::vector<std::string> cells;
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            cells.push_back(text_of(grid->GetCellValue(row, col)));
        return cells;
    }

    // Until the grid shows that many rows and no node is being read.
    bool await_rows(DlgPelgramBrowse* dialog, int rows)
    {
        // Each step gives the peers up to 30 ms of real time to answer before
        // the clock moves on.
        auto shown = [&] { return dialog->get_grid()->GetNumberRows() == rows && !dialog->get_nodes().being_read(); };
        for (int i = 0; i < 160; ++i) {
            if (shown())
                return true;
            clock->advance(250);
            quiet();
            if (pump_until(shown, std::chrono::milliseconds(30)))
                return true;
        }
        return false;
    }
};

TEST_F(PelgramBrowseJourney, TheDialogListsTheTypesNodesSortsAndSelects)
{
    make_logger();
    start_path();
    add_node(12, "Galecrest", "G-300", "bravo");
    add_node(3, "Galecrest", "G-100", "Charlie");
    add_node(7, "KV5xx", "K-1", "kilo");   // another type: read, never shown
    add_node(9, "Galecrest", "G-200", "alpha");
    std::vector<std::string> steps;
    ModalDriver<DlgPelgramBrowse> drive([&](DlgPelgramBrowse* dialog) {
        wxGrid* grid = dialog->get_grid();
        EXPECT_EQ(text_of(dialog->GetTitle()), "Search Pelgram Network");
        EXPECT_FALSE(dialog->get_select_button()->IsEnabled());
        if (!await_rows(dialog, 3)) {
            ADD_FAILURE() << "rows: " << grid->GetNumberRows();
            dialog->EndModal(DlgPelgramBrowse::id_cancel);
            return;
        }
        // By address, each node read once, lowest address first.
        EXPECT_EQ(column(grid, 0), (std::vector<std::string>{"3", "9", "12"}));
        EXPECT_EQ(column(grid, 1), (std::vector<std::string>{"Galecrest", "Galecrest", "Galecrest"}));
        EXPECT_EQ(column(grid, 4), (std::vector<std::string>{"Std.04", "Std.04", "Std.04"}));
        EXPECT_EQ(reads_in_order(), (std::vector<int>{3, 7, 9, 12}));
        EXPECT_EQ(text_of(grid->GetColLabelValue(0)), "Address \u25BC");
        save_screenshot(dialog, "pelgram-browse");

        // The station name column sorts without regard to case; the mark moves.
        wxGridEvent click(grid->GetId(), wxEVT_GRID_LABEL_LEFT_CLICK, grid, -1, 3);
        grid->ProcessWindowEvent(click);
        EXPECT_EQ(text_of(grid->GetColLabelValue(0)), "Address");
        EXPECT_EQ(text_of(grid->GetColLabelValue(3)), "Station Name \u25BC");
        EXPECT_EQ(column(grid, 3), (std::vector<std::string>{"alpha", "bravo", "Charlie"}));
        save_screenshot(dialog, "pelgram-browse-sorted");

        // A row chosen enables Select; its node leaving disables it.
        grid->SetGridCursor(1, 0);
        EXPECT_TRUE(dialog->get_select_button()->IsEnabled());
        ASSERT_TRUE(dialog->get_selected());
        EXPECT_EQ(dialog->get_selected()->address, 12);
        EXPECT_EQ(engine.command("pelgram drop-node " + router() + " 12"), "ok");
        if (!await_rows(dialog, 2))
            ADD_FAILURE() << "the dropped node stayed";
        EXPECT_FALSE(dialog->get_select_button()->IsEnabled());
        EXPECT_FALSE(dialog->get_selected());

        // A node that comes back is read again.
        add_node(12, "Galecrest", "G-301", "bravo");
        if (!await_rows(dialog, 3))
            ADD_FAILURE() << "the node did not come back";
        const std::vector<int> reads = reads_in_order();
        EXPECT_EQ(std::count(reads.begin(), reads.end(), 12), 2);
        EXPECT_EQ(column(grid, 2), (std::vector<std::string>{"G-200", "G-301", "G-100"}));

        grid->SetGridCursor(0, 0);
        EXPECT_EQ(dialog->get_selected()->address, 9);
        steps.emplace_back("selected");
        wxCommandEvent press(wxEVT_BUTTON, DlgPelgramBrowse::id_select);
        dialog->get_select_button()->GetEventHandler()->ProcessEvent(press);
    });
    EXPECT_TRUE(logger->browse_network(host, server));
    EXPECT_TRUE(drive.saw_dialog());
    EXPECT_EQ(steps, std::vector<std::string>{"selected"});
    EXPECT_EQ(host.found_addresses, std::vector<uint2>{9});
}

TEST_F(PelgramBrowseJourney, CancelLeavesTheAddressAlone)
{
    make_logger();
    start_path();
    add_node(3);
    ModalDriver<DlgPelgramBrowse> drive([&](DlgPelgramBrowse* dialog) {
        // The first row, where the grid's cursor stands from the start, is
        // chosen by a click as any other.
        if (await_rows(dialog, 1)) {
            wxGrid* grid = dialog->get_grid();
            EXPECT_TRUE(input.click(grid->GetGridWindow(), grid->CellToRect(0, 1).GetPosition() + wxPoint(5, 5)));
        }
        EXPECT_TRUE(dialog->get_select_button()->IsEnabled());
        dialog->EndModal(DlgPelgramBrowse::id_cancel);
    });
    EXPECT_TRUE(logger->browse_network(host, server));
    EXPECT_TRUE(drive.saw_dialog());
    EXPECT_TRUE(host.found_addresses.empty());
}

TEST_F(PelgramBrowseJourney, ANodeThatCannotBeReadOrLeavesWhileReadGivesWayToTheNext)
{
    make_logger();
    start_path();
    add_node(3);
    add_node(5);
    add_node(8);
    // Node 3's link is refused; node 5's reading is never answered until
    // the node leaves.
    ASSERT_EQ(engine.command("pelgram resources " + router() + " 3 2"), "ok");
    ModalDriver<DlgPelgramBrowse> drive([&](DlgPelgramBrowse* dialog) {
        const bool reading_five = pump_until(
            [&] {
                clock->advance(250);
                const auto& node = dialog->get_nodes().being_read();
                return node && node->address == 5;
            },
            std::chrono::seconds(20));
        EXPECT_TRUE(reading_five);
        EXPECT_EQ(dialog->get_grid()->GetNumberRows(), 0) << "a node that failed stays hidden";
        ASSERT_EQ(engine.command("pelgram drop-node " + router() + " 5"), "ok");
        ASSERT_EQ(engine.command("fault 503 none"), "ok");
        if (await_rows(dialog, 1))
            EXPECT_EQ(column(dialog->get_grid(), 0), std::vector<std::string>{"8"});
        else
            ADD_FAILURE() << "node 8 was not read";
        dialog->EndModal(DlgPelgramBrowse::id_cancel);
    });
    ASSERT_EQ(engine.command("fault 503 drop"), "ok");
    EXPECT_TRUE(logger->browse_network(host, server));
    EXPECT_TRUE(drive.saw_dialog());
    EXPECT_TRUE(host.found_addresses.empty());
}
