// The peripherals on real windows over the stand-in engine: the catalogue
// (the YM430 kept without a description, the others only with theirs, the
// NKQ's terminal as its description says); the DX370 connected through the
// find page to the engine's node, whose setting 6 reads 65535 until a commit
// stores another number: the normal pages, or the serial-number page that
// commits, reads the settings again and gives way to them, with its
// failures ending the session with their texts; the YM430's fixed 9600, its
// terminal and its Send OS. Screenshots go to <build>/screenshots; after a
// session's end they show the frame's report.
#include "apps/tunevo/devices/os_send_panel.h"
#include "apps/tunevo/devices/panel_description.h"
#include "apps/tunevo/devices/peripherals/peripherals.h"
#include "apps/tunevo/devices/peripherals/serial_no_panel.h"
#include "apps/tunevo/devices/server_terminal.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "apps/tunevo/devices/tests/support/engine_journey.h"
#include "apps/tunevo/logger/logger_control_panel.h"
#include "apps/tunevo/logger/logger_pages.h"
#include "apps/tunevo/osloaders/large_srecord_loader.h"
#include "apps/tunevo/shell/core/device_catalogue.h"
#include "gui/html_window.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/spin_ctrl.h"

#include <wx/button.h>

using namespace Tev;
using namespace Tev::Testing;
using Peripherals::SerialNoPanel;

namespace {

// Fixture for the DX370, NKQ and YM430 tests. Its helpers open a display with a chosen serial
// number, find the serial-number page and work its controls the way a user would.
class PeripheralJourney : public DeviceTesting::EngineJourney {
protected:
    PeripheralJourney()
    {
        Peripherals::register_peripheral_sections();
        register_logger_pages();
    }

    // A DX370 whose setting 6 reads that number, connected.
    void open_dx370(const std::string& serial, const std::string& library = DeviceTesting::source_library)
    {
        // The library comes before the type, so that the type is bound with the description of
        // that library.
        use_library(library);
        bind_type(SharedPtr<Device>(new Peripherals::DevDx370));
        // A failed ASSERT leaves this helper only and not the test, so the tests look at the
        // reports or at the page themselves after calling it.
        ASSERT_TRUE(connect_pelgram(node_json({{6, serial}})));
    }
    SerialNoPanel* serial_page() const { return DeviceTesting::find_page<SerialNoPanel>(notebook); }
    // Takes the first report to the host as the end of the session. It says nothing of which
    // report came, so the callers check the text.
    bool session_ended() { return advance_until([&] { return !host.reports.empty(); }, 100); }
    // Types the number and presses Apply.
    void apply_serial(const std::string& number)
    {
        // The serial-number page must be showing, since the pointer is used without a check.
        DeviceTesting::set_control(serial_page(), SerialNoPanel::id_serial, number);
        DeviceTesting::press_button(serial_page()->get_apply());
    }
};

std::vector<std::string> catalogue_names(const Tev::Tunevo::DeviceCatalogue<Device>& catalogue)
{
    std::vector<std::string> names;
    for (const auto& device : catalogue)
        names.push_back(device->get_model_name().to_utf8().c_str());
    return names;
}

// Used both as the expected titles and as the condition that waits end on, so the order counts in
// both places.
const std::vector<std::string> normal_pages{"Program Control", "Setwell", "Send OS"};

} // namespace

TEST_F(PeripheralJourney, TheCatalogueKeepsOnlyTheYm430WithoutADescription)
{
    // This library holds the NKQ's description alone, with its terminal switched off, which is why
    // its row below lists just that type and the YM430.
    const std::string without_terminal =
        library_variant("nkqvw700.dd", {{" supports-terminal=\"true\"", " supports-terminal=\"false\""}});
    const struct {
        std::string library;
        std::vector<std::string> kept;
        bool nkq_terminal;
    } rows[] = {
        {DeviceTesting::source_library,
         {"DK72A", "DX370", "LF350", "MFQ300A/MFQ400", "NKP-CAN", "NKP-SIO4", "NKQ-VW700 Series", "TBxM",
          "UHM400 Series", "YM430"},
         true},
        {without_terminal, {"NKQ-VW700 Series", "YM430"}, false},
        {work.str() + "/registry", {"YM430"}, false},
    };
    for (const auto& row : rows) {
        Tev::Tunevo::LibraryManager library(row.library.c_str());
        Tev::Tunevo::DeviceCatalogue<Device> catalogue;
        // Each row gets new type objects, so no description is carried over from the library
        // before.
        for (const auto& made : Peripherals::make_peripheral_types())
            catalogue.register_device_type(made);
        catalogue.sync(library, false, {});
        EXPECT_EQ(catalogue_names(catalogue), row.kept) << row.library;
        // The last library has no NKQ description, so the lookup comes back empty there and the
        // check is passed over.
        if (auto nkq = catalogue.find_model(u"NKQ-VW700 Series")) {
            EXPECT_EQ(nkq->get_terminal(), row.nkq_terminal) << row.library;
        }
        auto ym430 = catalogue.find_model(u"YM430");
        ASSERT_TRUE(ym430);
        EXPECT_EQ(ym430->get_description().to_utf8().to_string(), "YM430 Phone Modem");
        EXPECT_EQ(ym430->get_category().to_utf8().to_string(), "Phone Modem");
        // Only the path is compared, so it can be expected for each library whether or not that
        // library has the file.
        EXPECT_EQ(ym430->get_icon_file().to_string(), row.library + "/ym430/icon.png");
        // Asked for IP, this type still answers with code 11 alone.
        EXPECT_EQ(ym430->get_link_codes(true), (std::vector<uint4>{11}));
    }
    // A description that later offers the terminal gives it back.
    Tev::Tunevo::LibraryManager plain(without_terminal.c_str());
    Tev::Tunevo::LibraryManager full(DeviceTesting::source_library.c_str());
    Peripherals::DevNkqVw7xx nkq;
    // Both bindings go to one object. Its constructor already sets the terminal off, so the first
    // check would hold even if the description were ignored; the second shows that it is read.
    nkq.set_description(*plain.find_model("NKQ-VW700 Series"));
    EXPECT_FALSE(nkq.get_terminal());
    nkq.set_description(*full.find_model("NKQ-VW700 Series"));
    EXPECT_TRUE(nkq.get_terminal());
    Peripherals::DevDx370 dx370;
    EXPECT_EQ(dx370.get_os_file_filter().to_utf8().to_string(), "Program Files (*.dv2)|*.dv2");
}

TEST_F(PeripheralJourney, ADx370WithASerialNumberGetsItsNormalPages)
{
    // 65534 is the highest number that does not read as reset, one below 65535, so this tests the
    // edge of the condition.
    open_dx370("65534");
    ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
    EXPECT_EQ(titles(), normal_pages);
    auto* editor = DeviceTesting::find_page<PanelSettingsEditor2::SettingsEditor>(notebook);
    ASSERT_NE(editor, nullptr);
    auto* control = DeviceTesting::find_page<PanelLoggerControl>(notebook);
    ASSERT_NE(control, nullptr);
    // FindWindow searches the page's children and gives null for an id that none of them has; the
    // page itself exists, so these buttons were left out of it.
    EXPECT_EQ(control->FindWindow(PanelLoggerControl::id_set_clock), nullptr) << "no clock";
    EXPECT_EQ(control->FindWindow(PanelLoggerControl::id_retrieve), nullptr) << "no Retrieve Program";
    EXPECT_EQ(control->FindWindow(PanelLoggerControl::id_format), nullptr) << "no Format CPU";
    show_page("Setwell");
    save_screenshot(frame, "dx370-normal");
}

TEST_F(PeripheralJourney, OffLineADx370ShowsTheEditorAlone)
{
    open_dx370("65534");
    ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
    const std::string summary_file = (work.path() / "dx370.xml").string();
    // Written from the live session's manager, so it has to happen before end_session closes that
    // session.
    Tev::Tunevo::ConfigSummary(*type->get_connect_session()->get_manager(), false).save_file(summary_file.c_str());
    type->end_session();
    notebook->DeleteAllPages();

    type->create_session_panels(notebook, host, server, true, StrAsc(summary_file.c_str()));
    // The off-line pages arrive after the call has returned, so the events are pumped until the
    // first one is there and then until things settle.
    ASSERT_TRUE(pump_until([&] { return notebook->GetPageCount() > 0; }) && quiet())
        << "the off-line pages did not come";
    EXPECT_EQ(titles(), (std::vector<std::string>{"Setwell"}));
    frame->Layout();
    save_screenshot(frame, "dx370-offline");
}

TEST_F(PeripheralJourney, AResetDx370IsGivenItsNumberAndThenItsNormalPages)
{
    // 65535 is the value that stands for a reset number, so the display gets the serial-number
    // page in place of its three normal ones.
    open_dx370("65535");
    ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
    EXPECT_EQ(titles(), (std::vector<std::string>{"Serial No"}));
    SerialNoPanel* page = serial_page();
    ASSERT_NE(page, nullptr);
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // text begins; 0 means it does.
    EXPECT_EQ(page->get_shown().utf8_string().rfind("<p><b>The serial number of the DX370 has been reset", 0), 0u);
    EXPECT_EQ(page->get_serial()->get_value(), 1085);
    EXPECT_EQ(page->get_serial()->get_min(), 1);
    // The field ends one below the reset value, so Apply cannot write 65535 and bring the same
    // page back.
    EXPECT_EQ(page->get_serial()->get_max(), 65534);
    show_page("Serial No");
    save_screenshot(frame, "dx370-serial");

    apply_serial("1234");
    // Read straight after the press, before events are pumped again; once the normal pages are up
    // the pointer no longer leads to a live page.
    EXPECT_FALSE(page->IsEnabled()) << "off while it commits";
    // Ends on a report as well as on the pages, so a failure shows at once with its reason instead
    // of running out the wait.
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty() || titles() == normal_pages; }, 100))
        << node_log() << " " << ::testing::PrintToString(titles());
    ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
    // The number is sent once, followed by a single control message; a second Apply or commit
    // would lengthen this log.
    EXPECT_EQ(node_log(), "ok set 6, control 1");
    // The engine answers in hexadecimal: 04d2 is 4 * 256 + 13 * 16 + 2 = 1234, the number typed
    // above.
    EXPECT_EQ(engine.command("pelgram tunevo-value " + at() + " 6"), "ok 04d2");
    // Looks the page up again and does not use the pointer from before, because the page has been
    // deleted by now.
    EXPECT_EQ(serial_page(), nullptr) << "the page has gone";
    show_page("Setwell");
    save_screenshot(frame, "dx370-after-serial");
}

TEST_F(PeripheralJourney, AFailedSerialCommitEndsTheSessionWithItsText)
{
    open_dx370("65535");
    ASSERT_NE(serial_page(), nullptr);
    // The refusal is set after the display has connected, so it meets the commit and not the
    // opening of the session.
    ASSERT_EQ(engine.command("pelgram tunevo-refuse " + at()), "ok");
    apply_serial("2000");
    ASSERT_TRUE(session_ended());
    // Compares the whole list, so a second report from the same failure would also fail the test.
    EXPECT_EQ(host.reasons(),
              (std::vector<std::string>{"A communication error occurred while trying to set the device serial number"}));
    EXPECT_EQ(notebook->GetPageCount(), 0u);
    save_screenshot(frame, "dx370-commit-failed");
}

TEST_F(PeripheralJourney, AFailedReadAfterTheSerialCommitEndsTheSession)
{
    open_dx370("65535");
    ASSERT_NE(serial_page(), nullptr);
    // The first read after the commit goes unanswered.
    ASSERT_EQ(engine.command("pelgram tunevo-withhold " + at() + " 15"), "ok");
    // The withheld answer was set up after the first read, so the commit goes through and the
    // reload is what waits for it.
    apply_serial("2001");
    // Saved: the page says so while it reads the settings again.
    SerialNoPanel* page = serial_page();
    // The withheld answer keeps the page in its reloading state long enough to be seen. A report
    // is tested first, so the page pointer is not touched once the session has ended.
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty() || page->is_reloading(); }, 20));
    ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
    EXPECT_EQ(page->get_shown().utf8_string(), "The serial number has now been saved.  We will now reload the settings");
    save_screenshot(frame, "dx370-reloading");
    ASSERT_TRUE(session_ended());
    ASSERT_EQ(host.reports.size(), 1u);
    // Only the start is compared, because the description of the failure is put in after it.
    EXPECT_EQ(host.reports.front().reason.rfind("The serial number was saved, but the settings could not be read again", 0),
              0u)
        << host.reports.front().reason;
    save_screenshot(frame, "dx370-reload-failed");
}

TEST_F(PeripheralJourney, ADx370WithoutItsSerialSettingEndsTheSessionNamingIt)
{
    // Takes setting 6 out of the display's description, so the session opens but the type cannot
    // find the number that decides its pages.
    const std::string lacking = library_variant(
        "dx370.dd", {{"<setting id=\"6\" name=\"Serial No\" default=\"65535\"><uint2 name=\"Serial No\"/></setting>",
                      ""}});
    use_library(lacking);
    bind_type(SharedPtr<Device>(new Peripherals::DevDx370));
    ASSERT_TRUE(connect_pelgram(node_json({})));
    ASSERT_TRUE(session_ended());
    ASSERT_EQ(host.reports.size(), 1u);
    // The space after the 6 keeps identifiers such as 60 from matching.
    EXPECT_NE(host.reports.front().reason.find("identifier 6 "), std::string::npos) << host.reports.front().reason;
    EXPECT_EQ(notebook->GetPageCount(), 0u);
    save_screenshot(frame, "dx370-missing-setting");

    // The program goes on: the type connects again once the display has it.
    host.reports.clear();
    use_library(DeviceTesting::source_library);
    bind_type(SharedPtr<Device>(new Peripherals::DevDx370));
    build_path(false);
    // The new node has an ordinary number, 77, so the normal pages are expected without the
    // serial-number page in between.
    add_node(node_json({{6, "77"}}));
    type->create_session_panels(notebook, host, server, false, StrAsc());
    // This wait also ends on a report, so the one from the failed session had to be cleared first.
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty() || titles() == normal_pages; }));
    ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
}

TEST_F(PeripheralJourney, TheYm430KeepsItsBaudRateItsTerminalStartsAndItsOsGoesAt115200)
{
    bind_type(SharedPtr<Device>(new Peripherals::DevYm430));
    // The stored rate, the shown rate and the enabled choice all start at values the type must
    // change, so none of the three checks below can pass by chance.
    host.config->set_baud_rate(38400);
    host.baud_rate = 38400;
    host.baud_enabled = true;
    type->create_offline_panels(notebook, host, nullptr);
    frame->Layout();
    EXPECT_EQ(host.baud_rate, 9600u);
    EXPECT_FALSE(host.baud_enabled) << "the choice is disabled";
    EXPECT_EQ(host.config->get_baud_rate(), 9600u);
    auto* description = DeviceTesting::find_page<PanelDescription>(notebook);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->get_location().to_string(), DeviceTesting::source_library + "/ym430/connect.html");
    ASSERT_TRUE(quiet());
    save_screenshot(frame, "ym430-description");

    // The pages before this point were made with a null server, so the description page needs no
    // connection.
    start_server();
    build_path(false);
    type->create_session_panels(notebook, host, server, false, StrAsc());
    EXPECT_EQ(titles(), (std::vector<std::string>{"Terminal", "Send OS"}));
    auto* terminal = DeviceTesting::find_page<PanelTermEmu>(notebook);
    ASSERT_NE(terminal, nullptr);
    show_page("Terminal");
    // Started at once, without a key.
    ASSERT_TRUE(pump_until([&] { return terminal->get_control()->is_started(); }, std::chrono::seconds(20)));
    save_screenshot(frame, "ym430-terminal");

    auto* os = DeviceTesting::find_page<PanelOsSend>(notebook);
    ASSERT_NE(os, nullptr);
    // The send rate is separate from the fixed connection rate: the link stays at 9600 and the
    // operating system goes at 115200.
    EXPECT_EQ(os->get_send_baud_rate(), 115200u);
    EXPECT_EQ(os->get_instructions().to_string(), DeviceTesting::source_library + "/ym430/os-instructions.html");
    EXPECT_NE(dynamic_cast<Tev::OsLoader::LargeSRecordLoader*>(os->get_loader().get_rep()), nullptr);
    show_page("Send OS");
    save_screenshot(frame, "ym430-send-os");
    EXPECT_TRUE(host.reports.empty()) << host.reports.front().reason;
}
