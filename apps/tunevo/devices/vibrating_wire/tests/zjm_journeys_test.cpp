// The ZJM Series on real windows against the stand-in engine's logger: the
// session's pages, the diagnose page's five writes, Run_Diag polled until it
// clears (or never), the result code and its reason, the busy check, the
// options with three excitation levels, Cancel; off line the saved series
// and the stand-in spectrum program. Screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/vibrating_wire/zjm_datalogger.h"
#include "apps/tunevo/devices/vibrating_wire/core/zjm_rules.h"
#include "apps/tunevo/devices/plot_control.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "apps/tunevo/devices/tests/support/engine_journey.h"
#include "apps/tunevo/logger/data_monitor_panel.h"
#include "apps/tunevo/logger/logger_control_panel.h"
#include "apps/tunevo/logger/logger_pages.h"

#include "foundation/hex_text.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/spin_ctrl.h"
#include "testsupport/gui/choose_file.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/process.h"

#include <wx/choice.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <fstream>
#include <sstream>

using namespace Tev;
using namespace Tev::Testing;
using Bz4xx::diagnose_panel;
using Bz4xx::DlgDiagnoseOptions;
using Zjm::DevZjm;
namespace Rules = Tev::VibratingWire;
namespace fs = std::filesystem;

namespace {

// Resolved from this source file's own location, so the Python helpers are found whatever
// directory the tests are run from.
const fs::path zjm_peers = fs::path(__FILE__).parent_path() / "peers";

// Answers message boxes in place of a user and keeps their text. It works only between
// construction and destruction, so a test creates it just before the step whose messages it wants
// to count.
class ZjmMessages : public wxModalDialogHook {
public:
    ZjmMessages() { Register(); }
    ~ZjmMessages() override { Unregister(); }
    std::vector<std::string> said;

protected:
    // A return other than wxID_NONE becomes the result of ShowModal and the dialog never appears,
    // so a message box cannot block the test. wxID_NONE lets other dialogs open as usual.
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            said.push_back(box->GetMessage().utf8_string());
            return wxID_OK;
        }
        // The HTML box is not a wxMessageDialog, so it needs its own cast. Its text is taken
        // without markup, which lets the tests search it for plain sentences.
        if (auto* html = dynamic_cast<Gui::HtmlMessageDialog*>(dialog)) {
            said.push_back(html->get_html()->ToText().utf8_string());
            return wxID_OK;
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

std::string zjm_file_hex(const fs::path& path)
{
    const std::string bytes = read_file(path);
    return hex_text(bytes.data(), uint4(bytes.size()));
}

// Gives the float's bit pattern, not its decimal value, as eight hex digits with the sign and
// exponent first: 3.0f becomes 40400000. The ninth character of the buffer holds the terminator.
// writes() does the reverse.
std::string float_hex(float value)
{
    uint4 bits = 0;
    std::memcpy(&bits, &value, 4);
    char text[9];
    std::snprintf(text, sizeof text, "%08X", bits);
    return text;
}

class ZjmJourney : public DeviceTesting::EngineJourney {
protected:
    ZjmJourney()
    {
        // The section and page registrations come before any panels are created, here once for
        // both the on-line and the off-line tests.
        Zjm::register_zjm_section();
        register_logger_pages();
        files = work.path() / "files";
        auto made =
            run_process({python_program(), (zjm_peers / "make_bz410_session_files.py").string(), files.string()});
        // EXPECT, because GoogleTest's ASSERT macros cannot be used in a constructor. A failed
        // script is reported with its error output, but the test body still runs.
        EXPECT_EQ(made.exit_code, 0) << made.err;
        // Both values are far below the 30 seconds the tests pump for, which leaves time for a
        // limit to run out while the test is still watching.
        host.config->vw_measurement_wait_ms = 3000;
        host.config->vw_spectrum_program_limit_ms = 1500;
    }

    // A session with the logger; its Status variables, result code and files.
    void open(float result_code = 0, const std::string& spectrum = "spectrum.bin",
              const std::map<uint2, std::string>& values = {})
    {
        bind_type(SharedPtr<Device>(new DevZjm));
        const std::string json = node_json(values);
        start_server();
        // A failed ASSERT leaves only the function it stands in, so failures in helpers are
        // checked for here. The same holds for open() itself, which is why its callers test page()
        // before using it.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(engine.command("device logger"), "ok");
        // The logger must have these columns before the session starts, as the page writes to
        // them. The result code gets a chosen value, so a test decides how the measurement ends.
        for (const char* column : {"Begin_Freq_Diag", "End_Freq_Diag", "Excitation_Opt_Diag", "Channel_Diag", "Run_Diag"})
            ASSERT_EQ(engine.command(std::string("variable logger Status ") + column + ":9"), "ok");
        ASSERT_EQ(engine.command("variable logger Status Diag_Result_Code:9 " + float_hex(result_code)), "ok");
        ASSERT_EQ(engine.command("file logger CPU:Spectrum.bin " + zjm_file_hex(files / spectrum)), "ok");
        ASSERT_EQ(engine.command("file logger CPU:TimeSeries.bin " + zjm_file_hex(files / "series.bin")), "ok");
        build_path(false);
        ASSERT_FALSE(HasFatalFailure());
        add_node(json);
        ASSERT_FALSE(HasFatalFailure());
        type->create_session_panels(notebook, host, server, false, StrAsc());
        // Ends on a report as well as on the page, so a session that fails to open is shown with
        // its reason by the next line instead of as a bare timeout.
        ASSERT_TRUE(advance_until([&] { return !host.reports.empty() || page() != nullptr; }));
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        show_page("Troubleshoot");
    }

    // Searched for afresh on each call, so no pointer outlives a deleted page. Null when the
    // notebook has no such page; control() and enabled() need the page, and enabled() also needs
    // the control to exist.
    diagnose_panel* page() const { return DeviceTesting::find_page<diagnose_panel>(notebook); }
    wxWindow* control(int id) const { return page()->FindWindow(id); }
    bool enabled(int id) const { return control(id)->IsEnabled(); }

    // Column and value of each write the logger was sent, in order.
    std::vector<std::pair<std::string, float>> writes()
    {
        // Rebuilt from the engine's log, whose lines begin with direction, session, message type
        // and the message in hex. Only incoming messages of one type count, and those under eight
        // digits are passed over because the value is cut from the last eight.
        std::vector<std::pair<std::string, float>> found;
        const char* columns[] = {"Begin_Freq_Diag", "End_Freq_Diag", "Excitation_Opt_Diag", "Channel_Diag", "Run_Diag"};
        for (const std::string& line : engine.log()) {
            std::istringstream words(line);
            std::string direction, session, message_type, hex;
            words >> direction >> session >> message_type >> hex;
            if (direction != "in" || message_type != "276" || hex.size() < 8)
                continue;
            // A write to a column not listed stays in the result as "?", so it upsets a comparison
            // with the expected list instead of going unnoticed.
            std::string column = "?";
            for (const char* name : columns) {
                std::string wide;
                // Names are sought with two bytes a character, high byte first, as well as with
                // one: "R" is 0052 in the first form and 52 in the second.
                for (const char* c = name; *c; ++c)
                    wide += DeviceTesting::hex_of(std::string{'\0', *c});
                if (hex.find(wide) != std::string::npos || hex.find(DeviceTesting::hex_of(name)) != std::string::npos)
                    column = name;
            }
            // The value is the message's last four bytes, read as a float's bits with the high
            // byte first: 42F00000 gives 120.
            const uint4 bits = uint4(std::stoul(hex.substr(hex.size() - 8), nullptr, 16));
            float value = 0;
            std::memcpy(&value, &bits, 4);
            found.emplace_back(column, value);
        }
        return found;
    }

    // True means only that the page is back in state 0 or gone, not that the measurement
    // succeeded; callers check the message, plots or buttons for that. The null test comes first
    // because the page is looked up again on every pass.
    bool poll_and_wait()
    {
        DeviceTesting::press_button(control(Rules::zjm_id_poll));
        return pump_until([&] { return page() == nullptr || page()->get_state() == 0; }, std::chrono::seconds(30));
    }

    fs::path files;
};

} // namespace

TEST_F(ZjmJourney, ALiveSessionEndsWithSendOsAndTroubleshootAndPollsThroughTheStatusTable)
{
    open();
    ASSERT_NE(page(), nullptr);
    const auto shown = titles();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Logger Control"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "File Control"), shown.end());
    const auto troubleshoot = std::find(shown.begin(), shown.end(), "Troubleshoot");
    ASSERT_NE(troubleshoot, shown.end());
    // Needed before the step back to the preceding title, which would be invalid at the first one.
    ASSERT_NE(troubleshoot, shown.begin());
    EXPECT_EQ(*(troubleshoot - 1), "Send OS");
    EXPECT_EQ(type->get_os_file_filter().to_utf8().to_string(), "Operating System (*.obj)|*.obj");
    // Logger Control without Format CPU and Retrieve Program, Data Monitor
    // without its table reset.
    auto* control_page = DeviceTesting::find_page<PanelLoggerControl>(notebook);
    ASSERT_NE(control_page, nullptr);
    EXPECT_EQ(control_page->FindWindow(PanelLoggerControl::id_format), nullptr);
    EXPECT_EQ(control_page->FindWindow(PanelLoggerControl::id_retrieve), nullptr);
    auto* monitor = DeviceTesting::find_page<PanelDataMonitor>(notebook);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->FindWindow(PanelDataMonitor::id_reset), nullptr);
    EXPECT_EQ(page()->get_channel_count(), 3u);
    EXPECT_EQ(page()->get_channel(2).begin, 800);
    EXPECT_EQ(page()->get_channel(2).end, 4000);
    EXPECT_EQ(page()->get_channel(2).excitation, 120);
    EXPECT_EQ(page()->FindWindow(Rules::zjm_id_read_file), nullptr) << "no Read File on line";
    static_cast<Gui::MySpinCtrl*>(control(Rules::zjm_id_channel))->set_value(2);
    // Scripts the reads of Run_Diag so that the poll can finish. Without such a command it runs
    // until the time limit, which the Cancel test makes use of.
    ASSERT_EQ(engine.command("variable-reads logger Status Run_Diag 3"), "ok");
    ASSERT_EQ(engine.command("log on"), "ok");

    DeviceTesting::press_button(control(Rules::zjm_id_poll));
    // Checked before any events are pumped, so the buttons must change within the press itself.
    EXPECT_TRUE(enabled(Rules::zjm_id_cancel)) << "Cancel while it measures";
    EXPECT_FALSE(enabled(Rules::zjm_id_poll));
    ASSERT_TRUE(pump_until([&] { return page()->get_state() == 0; }, std::chrono::seconds(30)));
    // Comparing whole lists checks order and number too: the four settings arrive before Run_Diag
    // is set to 1, and nothing is written twice.
    EXPECT_EQ(writes(), (std::vector<std::pair<std::string, float>>{{"Begin_Freq_Diag", 800.f},
                                                                    {"End_Freq_Diag", 4000.f},
                                                                    {"Excitation_Opt_Diag", 120.f},
                                                                    {"Channel_Diag", 2.f},
                                                                    {"Run_Diag", 1.f}}));
    EXPECT_EQ(page()->get_spectrum_plot()->get_point_count(), 64u);
    EXPECT_EQ(page()->get_time_series_plot()->get_point_count(), 256u);
    EXPECT_TRUE(enabled(Rules::zjm_id_save));
    EXPECT_TRUE(enabled(Rules::zjm_id_export));
    EXPECT_FALSE(enabled(Rules::zjm_id_cancel));
    EXPECT_TRUE(enabled(Rules::zjm_id_channel)) << "three channels";
    frame->Layout();
    // Painting happens through events, so the plot is captured again and again until something
    // shows.
    EXPECT_TRUE(pump_until([&] { return !is_blank(capture(page()->get_spectrum_plot())); }))
        << "the spectrum was not drawn";
    save_screenshot(frame, "zjm-measured");

    // The export labels the channel as the current dataloggers do.
    const fs::path exported = work.path() / "zjm.txt";
    wxTEST_DIALOG(DeviceTesting::press_button(control(Rules::zjm_id_export)), ChooseFile(exported.string()));
    std::ostringstream expected;
    // The expected text comes from the same writer and the page's own data, so equality shows only
    // that the page exported what it holds. The channel line below is checked literally for that
    // reason.
    Rules::write_vw_export(expected, page()->get_time_series(), page()->get_spectrum());
    EXPECT_EQ(read_file(exported), expected.str());
    EXPECT_NE(expected.str().find("\"Channel:\"\t105\n"), std::string::npos);

    // The stamp is where the reader finds it in what Save writes.
    const fs::path saved = work.path() / "zjm.bin";
    wxTEST_DIALOG(DeviceTesting::press_button(control(Rules::zjm_id_save)), ChooseFile(saved.string()));
    const std::string bytes = read_file(saved);
    ASSERT_GE(bytes.size(), 8u);
    uint4 stamp = 0;
    // Bytes 4 to 7, high byte first: 00 00 01 02 gives 258. The cast to uint1 keeps a byte of 80
    // or more from being sign-extended and spoiling the higher bits.
    for (int i = 4; i < 8; ++i)
        stamp = (stamp << 8) | uint1(bytes[std::size_t(i)]);
    EXPECT_EQ(stamp, page()->get_time_series().measured);
}

TEST_F(ZjmJourney, AFailedResultCodeSaysWhyAndABusySpectrumSaysSo)
{
    // In the first two cases the result code reports the failure. In the third the code is 0 and
    // only the spectrum file differs, so the busy message must come from the file's content.
    const struct {
        const char* name;
        float code;
        const char* spectrum;
        const char* said;
    } cases[] = {
        {"code 3", 3, "spectrum.bin", "Diagnostic measurement failed: an invalid excitation option was specified."},
        {"code 9", 9, "spectrum.bin", "Diagnostic measurement failed: an unrecognised failure occurred."},
        {"busy", 0, "busy.bin", "The ZJM ios currently too busy to make a measurement."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.code, c.spectrum);
        ASSERT_NE(page(), nullptr);
        ASSERT_EQ(engine.command("variable-reads logger Status Run_Diag 0"), "ok");
        // Created anew in each round, after the session has opened, so said[0] is this poll's
        // message and not one left from the round before.
        ZjmMessages answers;
        ASSERT_TRUE(poll_and_wait());
        // The state may return to 0 before the message box opens, so the message gets a wait of
        // its own.
        ASSERT_TRUE(pump_until([&] { return !answers.said.empty(); }, std::chrono::seconds(5)));
        EXPECT_NE(answers.said[0].find(c.said), std::string::npos) << answers.said[0];
        EXPECT_EQ(page()->get_time_series_plot()->get_point_count(), 0u);
        EXPECT_FALSE(enabled(Rules::zjm_id_save));
        EXPECT_TRUE(enabled(Rules::zjm_id_poll));
        // Clears the way for the next open(): a page left in the notebook would be found as the
        // new one, and an old report would end its wait at once and fail it.
        type->end_session();
        notebook->DeleteAllPages();
        host.reports.clear();
        server.clear();
        // What the ended session had queued runs before the next one opens.
        quiet();
    }
}

TEST_F(ZjmJourney, CancelDuringThePollStopsItAndANeverEndingPollEndsAtTheLimit)
{
    open();
    ASSERT_NE(page(), nullptr);
    DeviceTesting::press_button(control(Rules::zjm_id_poll));
    // Cancel is pressed only once the page has reached state 6, not in the earlier steps of the
    // measurement. Run_Diag has no scripted reads here, so the poll cannot finish first.
    ASSERT_TRUE(pump_until([&] { return page()->get_state() == 6; }, std::chrono::seconds(30)));
    save_screenshot(frame, "zjm-polling");
    DeviceTesting::press_button(control(Rules::zjm_id_cancel));
    // No events are pumped after the press, so Cancel must reset the state and the buttons at
    // once.
    EXPECT_EQ(page()->get_state(), 0);
    EXPECT_TRUE(enabled(Rules::zjm_id_poll));
    EXPECT_TRUE(enabled(Rules::zjm_id_options));
    EXPECT_FALSE(enabled(Rules::zjm_id_cancel));
    // A check that no late read restarts it: the reads under way are given time to answer.
    pump_for(std::chrono::milliseconds(800));
    EXPECT_EQ(page()->get_state(), 0) << "no late read restarts it";

    ZjmMessages answers;
    // The second poll also shows that a cancelled page can measure again. This one is left alone
    // until it gives up.
    ASSERT_TRUE(poll_and_wait());
    ASSERT_EQ(answers.said.size(), 1u);
    EXPECT_NE(answers.said[0].find("did not finish the measurement in time"), std::string::npos) << answers.said[0];
}

TEST_F(ZjmJourney, OneChannelWithoutSettingTwentyThreeAndOkWaitsForAnExcitation)
{
    // Channel 1's excitation enumeration also lists 7, which the options
    // dialog does not offer.
    use_library(library_variant("zjm.dd", {{"    <setting id=\"23\" name=\"VW Channel 2\"", "    <setting id=\"33\" name=\"VW Channel 2\""},
                                          {"    <setting id=\"24\" name=\"VW Channel 3\"", "    <setting id=\"34\" name=\"VW Channel 3\""},
                                          {"default=\"Chan1&#10;1&#10;50&#10;450&#10;3200&#10;",
                                           "default=\"Chan1&#10;1&#10;7&#10;450&#10;3200&#10;"},
                                          {"<item name=\"2 Volts Peak to Peak\" value=\"20\"/>",
                                           "<item name=\"2 Volts Peak to Peak\" value=\"20\"/><item name=\"7\" value=\"7\"/>"}}));
    open();
    ASSERT_NE(page(), nullptr);
    // The altered library moves settings 23 and 24 to 33 and 34, so only channel 1 is left.
    EXPECT_EQ(page()->get_channel_count(), 1u);
    EXPECT_EQ(page()->get_channel(1).excitation, 7);
    EXPECT_FALSE(enabled(Rules::zjm_id_channel) && page()->get_channel_count() > 1);
    bool seen = false;
    // Must exist before Options is pressed, because the press does not return until the dialog
    // closes. The flag shows afterwards that these steps really ran.
    ModalDriver<DlgDiagnoseOptions> steps([&](DlgDiagnoseOptions* dialog) {
        seen = true;
        auto* excitation = static_cast<wxChoice*>(dialog->FindWindow(DlgDiagnoseOptions::id_excitation));
        ASSERT_EQ(excitation->GetCount(), 3u);
        EXPECT_EQ(excitation->GetString(0), "2 Volts Peak to Peak");
        // The page keeps the stored 7, but the dialog lists three choices without it, so nothing
        // is selected and OK stays disabled until one is picked.
        EXPECT_EQ(excitation->GetSelection(), wxNOT_FOUND) << "7 is no option";
        EXPECT_EQ(dialog->FindWindow(DlgDiagnoseOptions::id_time_series), nullptr);
        auto* ok = dialog->FindWindow(DlgDiagnoseOptions::id_ok);
        EXPECT_FALSE(ok->IsEnabled()) << "no excitation chosen";
        DeviceTesting::set_control(dialog, DlgDiagnoseOptions::id_excitation, "20");
        EXPECT_TRUE(ok->IsEnabled());
        // Begin is 450 from the altered default, so an end of 450 leaves an empty range and
        // disables OK; 900 makes it valid again.
        DeviceTesting::set_control(dialog, DlgDiagnoseOptions::id_end, "450");
        EXPECT_FALSE(ok->IsEnabled()) << "equal begin and end";
        DeviceTesting::set_control(dialog, DlgDiagnoseOptions::id_end, "900");
        save_screenshot(dialog, "zjm-options");
        DeviceTesting::press_button(ok);
    });
    DeviceTesting::press_button(control(Rules::zjm_id_options));
    EXPECT_TRUE(seen);
    // Values accepted with OK must reach the page's channel, replacing 7 and 3200.
    EXPECT_EQ(page()->get_channel(1).excitation, 20);
    EXPECT_EQ(page()->get_channel(1).end, 900);
    ASSERT_EQ(engine.command("variable-reads logger Status Run_Diag 0"), "ok");
    ASSERT_TRUE(poll_and_wait());
    EXPECT_FALSE(enabled(Rules::zjm_id_channel)) << "one channel";
}

TEST_F(ZjmJourney, OffLineTheSavedSeriesIsAnalysedByTheProgram)
{
    bind_type(SharedPtr<Device>(new DevZjm));
    // No server is passed: off line the page works from a file alone, and the engine is not
    // started.
    type->create_offline_panels(notebook, host, nullptr);
    frame->Layout();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(titles().back(), "Off Line Analysis");
    EXPECT_EQ(page()->FindWindow(Rules::zjm_id_poll), nullptr) << "no Poll off line";
    const fs::path script = work.path() / "spectrum-good";
    // The temporary stream closes the script at the end of this statement, before it is run. The
    // script puts "good" ahead of the arguments it receives, and exec lets Python take over the
    // shell's process.
    std::ofstream(script) << "#!/bin/sh\nexec " << python_program() << " "
                          << (zjm_peers / "fake_spectrum_program.py").string() << " good \"$@\"\n";
    // A newly written file is not executable, so this must come before Read File starts the
    // program.
    fs::permissions(script, fs::perms::owner_all);
    host.config->vw_spectrum_program = StrAsc(script.string().c_str());
    show_page("Off Line Analysis");
    wxTEST_DIALOG(DeviceTesting::press_button(control(Rules::zjm_id_read_file)),
                  ChooseFile((files / "series.bin").string()));
    ASSERT_TRUE(pump_until([&] { return page()->get_spectrum_plot()->get_point_count() > 0; },
                           std::chrono::seconds(30)));
    // The temporary file's name may be cleared a little after the spectrum appears, so it is
    // waited for separately.
    EXPECT_TRUE(pump_until([&] { return page()->get_temp_file().empty(); }, std::chrono::seconds(5)));
    EXPECT_TRUE(enabled(Rules::zjm_id_export));
    EXPECT_TRUE(pump_until([&] { return !is_blank(capture(page()->get_spectrum_plot())); }))
        << "the spectrum was not drawn";
    save_screenshot(frame, "zjm-offline");
}
