// The BZ410 Series diagnostics page on real windows. On line against the
// stand-in engine's logger: the four writes, the status read until it
// clears (or never), the spectrum and series fetched and shown, the busy
// interface, the options dialog, Save and Export, the printout. Off line:
// a saved series analysed by a stand-in spectrum program (tests/peers), its
// temporary file always deleted. Screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/vibrating_wire/bz410_interface.h"
#include "apps/tunevo/devices/vibrating_wire/diagnose_panel.h"
#include "apps/tunevo/devices/vibrating_wire/core/diagnose_rules.h"
#include "apps/tunevo/devices/plot_control.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "apps/tunevo/devices/tests/support/engine_journey.h"
#include "apps/tunevo/logger/logger_pages.h"

#include "foundation/hex_text.h"
#include "foundation/zir_date.h"
#include "gui/page_events.h"
#include "gui/spin_ctrl.h"
#include "testsupport/gui/choose_file.h"
#include "testsupport/gui/desktop_print_dialog.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/process.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/html/htmprint.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace Tev;
using namespace Tev::Testing;
using Bz4xx::DevBz4xx;
using Bz4xx::diagnose_panel;
using Bz4xx::DlgDiagnoseOptions;
namespace Rules = Tev::VibratingWire;
namespace fs = std::filesystem;

namespace {

// Found beside this source file, so the tests need the source tree at run time and not only the
// built program.
const fs::path peers = fs::path(__FILE__).parent_path() / "peers";

// Answers the page's message boxes (plain and HTML) with OK and keeps what
// each said, while it lives.
class MessageAnswerer : public wxModalDialogHook {
public:
    // Registration ties the answering to the object's scope. It has to exist before the step that
    // may open a message box, or that box would wait for a user.
    MessageAnswerer() { Register(); }
    ~MessageAnswerer() override { Unregister(); }
    std::vector<std::string> said;

protected:
    // Any result but wxID_NONE becomes the dialog's answer and the dialog is not shown. wxID_NONE
    // lets it run normally, so file choosers and the options dialog pass through untouched.
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            said.push_back(box->GetMessage().utf8_string());
            return wxID_OK;
        }
        if (auto* html = dynamic_cast<Gui::HtmlMessageDialog*>(dialog)) {
            said.push_back(html->get_html()->ToText().utf8_string());
            return wxID_OK;
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

// The engine takes its commands as text, so a file's bytes are handed over as hex digits.
std::string file_hex(const fs::path& path)
{
    const std::string bytes = read_file(path);
    return hex_text(bytes.data(), uint4(bytes.size()));
}

// Reads four bytes, highest first: 00 00 01 F4 gives 500. The cast to uint1 keeps a char of 0x80
// or more from being sign-extended over the bytes already shifted in, and at() throws when the
// text ends too early.
uint4 word_at(const std::string& bytes, std::size_t at)
{
    uint4 word = 0;
    for (std::size_t i = 0; i < 4; ++i)
        word = (word << 8) | uint1(bytes.at(at + i));
    return word;
}

class Bz410DiagnoseJourney : public DeviceTesting::EngineJourney {
protected:
    // GoogleTest's fatal assertions cannot be used in a constructor, so a failed script is
    // reported here with its error output and the test body still runs.
    Bz410DiagnoseJourney()
    {
        Bz4xx::register_bz410_section();
        register_logger_pages();
        files = work.path() / "files";
        auto made = run_process({python_program(), (peers / "make_bz410_session_files.py").string(), files.string()});
        EXPECT_EQ(made.exit_code, 0) << made.err;
        // Short limits keep the timeout tests quick: the status that never clears is waited out
        // for 3 seconds, the hanging spectrum program for 1.5. A test that changes the first must
        // keep its lower bound of 2900 ms in step.
        host.config->vw_measurement_wait_ms = 3000;
        host.config->vw_spectrum_program_limit_ms = 1500;
    }

    // A session with the interface; the logger's status variable and the
    // files it leaves.
    void open(const std::string& spectrum = "spectrum.bin", const std::string& series = "series.bin")
    {
        bind_type(SharedPtr<Device>(new DevBz4xx));
        // Settings 18 to 20 are channel 1's begin, end and excitation, and 21 to 23 the same for
        // channel 2. Excitation 1 appears in the options dialog as "12 Volts Peak to Peak" and 0
        // as "5 Volts Peak to Peak".
        const std::map<uint2, std::string> values{{18, "500"}, {19, "4000"}, {20, "1"},
                                                  {21, "700"}, {22, "5000"}, {23, "0"}};
        const std::string json = node_json(values);
        start_server();
        // A fatal assertion returns only from the function it stands in, so a failure inside a
        // helper has to be asked for here to stop the set-up. The tests check page() after open()
        // for the same reason.
        ASSERT_FALSE(HasFatalFailure());
        // The logger is made first, then the variable and files that belong to it, and all of them
        // before the panels that connect to it.
        ASSERT_EQ(engine.command("device logger"), "ok");
        ASSERT_EQ(engine.command("variable logger Public TimeSeries:9:4"), "ok");
        ASSERT_EQ(engine.command("file logger CPU:Spectrum.bin " + file_hex(files / spectrum)), "ok");
        ASSERT_EQ(engine.command("file logger CPU:TimeSeries.bin " + file_hex(files / series)), "ok");
        build_path(false);
        ASSERT_FALSE(HasFatalFailure());
        add_node(json);
        ASSERT_FALSE(HasFatalFailure());
        type->create_session_panels(notebook, host, server, false, StrAsc());
        // Connected once the find page has gone.
        ASSERT_TRUE(advance_until(
            [&] { return !host.reports.empty() || (page() != nullptr && find_page() == nullptr); }));
        // The wait above also ends on a report, so a failed connection fails here with its reason
        // instead of as a bare timeout.
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        show_page("Troubleshoot");
    }

    // Looked up anew on each call, so it turns null once the page is deleted. control() and the
    // helpers built on it dereference the result and need a live page.
    diagnose_panel* page() const { return DeviceTesting::find_page<diagnose_panel>(notebook); }
    wxWindow* control(int id) const { return page()->FindWindow(id); }
    bool enabled(int id) const { return control(id)->IsEnabled(); }
    // The cast is unchecked: the id must be that of a text control.
    std::string value_text(int id) const { return static_cast<wxTextCtrl*>(control(id))->GetValue().utf8_string(); }

    // Element and value of each status write the logger was sent.
    std::vector<std::pair<uint4, float>> status_writes()
    {
        // Each log line reads as direction, session, message type and hex body, and only incoming
        // messages of type 276 are kept. The tests that use this send "log on" before they press
        // Poll.
        std::vector<std::pair<uint4, float>> writes;
        for (const std::string& line : engine.log()) {
            std::istringstream words(line);
            std::string direction, session, message_type, hex;
            words >> direction >> session >> message_type >> hex;
            if (direction != "in" || message_type != "276" || hex.size() < 16)
                continue;
            // The last 16 hex digits are two 32-bit words, the element and the bits of a float. A
            // body ending in 00000002 43FA0000 gives {2, 500.f}.
            const std::string tail = hex.substr(hex.size() - 16);
            const uint4 element = uint4(std::stoul(tail.substr(0, 8), nullptr, 16));
            const uint4 bits = uint4(std::stoul(tail.substr(8), nullptr, 16));
            float value = 0;
            // Copies the bit pattern. A plain conversion would turn 43FA0000 into the number
            // 1140457472 instead of 500.
            std::memcpy(&value, &bits, 4);
            writes.emplace_back(element, value);
        }
        return writes;
    }

    // State 0 means that no measurement is under way. True says only that it ended within 30
    // seconds, not that it succeeded: the timeout test gets true as well. Testing page() first
    // keeps the predicate from using a page that has gone.
    bool poll_and_wait()
    {
        DeviceTesting::press_button(control(diagnose_panel::id_poll));
        return pump_until([&] { return page() == nullptr || page()->get_state() == 0; }, std::chrono::seconds(30));
    }

    fs::path files;
};

} // namespace

TEST_F(Bz410DiagnoseJourney, PollWritesTheSweepStartsWaitsAndShowsBothFiles)
{
    open();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Deployment", "Data Monitor", "Data Collection", "Send OS",
                                                  "Troubleshoot", "Setwell", "Terminal"}));
    // Nothing has been received yet, so there is nothing to save or export.
    EXPECT_FALSE(enabled(diagnose_panel::id_save));
    EXPECT_FALSE(enabled(diagnose_panel::id_export));
    // Channel 1's sweep comes from the settings.
    EXPECT_EQ(page()->get_channel(1).begin, 500);
    EXPECT_EQ(page()->get_channel(1).end, 4000);
    EXPECT_EQ(page()->get_channel(2).begin, 700);
    // Mux 5 on channel 1 comes back below as 105, both in the write to element 1 and in the
    // export's "Channel & Mux:" line. The options test leaves the mux alone and sees 101.
    static_cast<Gui::MySpinCtrl*>(control(diagnose_panel::id_mux))->set_value(5);
    // With this command the status clears after the given number of reads; the timeout test leaves
    // it out and its status never clears. A count of 3 keeps the page waiting long enough for
    // state 5 to be seen, where the other tests use 0 or 1.
    ASSERT_EQ(engine.command("variable-reads logger Public TimeSeries 3"), "ok");
    ASSERT_EQ(engine.command("log on"), "ok");

    DeviceTesting::press_button(control(diagnose_panel::id_poll));
    // No wait stands between the press and these checks, so the controls must already be disabled
    // when the click has been handled. A second Poll could otherwise start during the first.
    EXPECT_FALSE(enabled(diagnose_panel::id_poll)) << "held while it measures";
    EXPECT_FALSE(enabled(diagnose_panel::id_options));
    // State 5 is the wait for the status to clear, and the label below belongs to it.
    ASSERT_TRUE(pump_until([&] { return page()->get_state() == 5; }, std::chrono::seconds(30)));
    EXPECT_EQ(static_cast<wxStaticText*>(control(diagnose_panel::id_status))->GetLabel().utf8_string(),
              "Waiting for the measurement to finish...");
    save_screenshot(frame, "bz410-waiting");
    ASSERT_TRUE(pump_until([&] { return page()->get_state() == 0; }, std::chrono::seconds(30)));
    // Taken once the measurement is over, so the difference checked below covers only the time
    // since the page took its own. The 120 seconds leave room for a slow machine.
    const uint4 now = Rules::seconds_since_1990(ZirDate::now());

    // The order counts as much as the values: begin, end and excitation go to elements 2, 3 and 4
    // before the write to element 1 starts the measurement, so the sweep is in place by then.
    // Comparing floats exactly works because these whole numbers have exact float forms.
    EXPECT_EQ(status_writes(), (std::vector<std::pair<uint4, float>>{{2, 500.f}, {3, 4000.f}, {4, 1.f}, {1, 105.f}}));
    EXPECT_EQ(page()->get_spectrum().count, 64u);
    EXPECT_EQ(page()->get_spectrum_plot()->get_point_count(), 64u);
    EXPECT_EQ(page()->get_time_series_plot()->get_point_count(), 256u);
    EXPECT_EQ(page()->get_spectrum_plot()->extents().max_y, 4.0);
    // The texts are compared whole, so their formatting is tested too: 2500 carries no decimals,
    // while 5012.25 keeps both of its own.
    EXPECT_EQ(value_text(diagnose_panel::id_peak_frequency), "2500");
    EXPECT_EQ(value_text(diagnose_panel::id_peak_amplitude), "3.5");
    EXPECT_EQ(value_text(diagnose_panel::id_signal_to_noise), "31.5");
    EXPECT_EQ(value_text(diagnose_panel::id_noise_frequency), "60");
    EXPECT_EQ(value_text(diagnose_panel::id_decay_ratio), "0.875");
    EXPECT_EQ(value_text(diagnose_panel::id_thermistor), "5012.25");
    EXPECT_TRUE(enabled(diagnose_panel::id_poll));
    EXPECT_TRUE(enabled(diagnose_panel::id_save));
    EXPECT_TRUE(enabled(diagnose_panel::id_export));
    // The PC's time, not the interface's, is in both records.
    EXPECT_NEAR(double(page()->get_spectrum().measured), double(now), 120.0);
    // Equal to the second: a time taken anew for each file could differ between the two records.
    EXPECT_EQ(page()->get_time_series().measured, page()->get_spectrum().measured);
    frame->Layout();
    // Painting happens only while events are handled, so the plots are pumped until both have ink.
    // The two checks after it then tell which one stayed blank.
    EXPECT_TRUE(pump_until([&] {
        return !is_blank(capture(page()->get_spectrum_plot())) && !is_blank(capture(page()->get_time_series_plot()));
    })) << "the plots were not drawn";
    EXPECT_FALSE(is_blank(capture(page()->get_spectrum_plot())));
    EXPECT_FALSE(is_blank(capture(page()->get_time_series_plot())));
    save_screenshot(frame, "bz410-measured");

    // Save writes what came, the time put in; Export the tab-separated text.
    const fs::path saved = work.path() / "saved.bin";
    // wxTEST_DIALOG runs the press and answers the file dialog with this path. It fails the test
    // when the expected dialog does not come.
    wxTEST_DIALOG(DeviceTesting::press_button(control(diagnose_panel::id_save)), ChooseFile(saved.string()));
    const std::string bytes = read_file(saved);
    const std::string original = read_file(files / "series.bin");
    ASSERT_EQ(bytes.size(), original.size());
    // Without a prefix the time sits in bytes 4 to 7, highest byte first. From byte 8 on, the
    // saved file must be exactly what the logger sent.
    EXPECT_EQ(word_at(bytes, 4), page()->get_spectrum().measured);
    EXPECT_EQ(bytes.substr(8), original.substr(8));
    const fs::path exported = work.path() / "export.txt";
    wxTEST_DIALOG(DeviceTesting::press_button(control(diagnose_panel::id_export)), ChooseFile(exported.string()));
    std::ostringstream expected;
    // The expected text comes from the writer itself, so the comparison shows that the page hands
    // it the right series and spectrum. The search for the "Channel & Mux:" line pins the format
    // independently of that.
    Rules::write_bz410_export(expected, page()->get_time_series(), page()->get_spectrum());
    EXPECT_EQ(read_file(exported), expected.str());
    EXPECT_NE(expected.str().find("\"Channel & Mux:\"\t105\n"), std::string::npos);
}

TEST_F(Bz410DiagnoseJourney, APrefixedSeriesIsShownAndSavedWithTheTimeBehindThePrefix)
{
    open("spectrum.bin", "series_prefix.bin");
    ASSERT_NE(page(), nullptr);
    ASSERT_EQ(engine.command("variable-reads logger Public TimeSeries 0"), "ok");
    ASSERT_TRUE(poll_and_wait());
    // The same 256 points as without the prefix, so the prefix is not taken for samples.
    EXPECT_EQ(page()->get_time_series_plot()->get_point_count(), 256u);
    const fs::path saved = work.path() / "prefixed.bin";
    wxTEST_DIALOG(DeviceTesting::press_button(control(diagnose_panel::id_save)), ChooseFile(saved.string()));
    const std::string bytes = read_file(saved);
    // The prefix moves the time two bytes on, from byte 4 to byte 6. Writing it at byte 4 would
    // overwrite header bytes, which the next check would catch.
    EXPECT_EQ(word_at(bytes, 6), page()->get_spectrum().measured);
    EXPECT_EQ(bytes.substr(0, 6), read_file(files / "series_prefix.bin").substr(0, 6)) << "the header still verifies";
}

TEST_F(Bz410DiagnoseJourney, AStatusThatNeverClearsEndsAtTheLimitWithAMessage)
{
    open();
    ASSERT_NE(page(), nullptr);
    // Made after open(), so only messages that follow the press are counted, and before the press,
    // because a message box would otherwise hold up the test.
    MessageAnswerer answers;
    const auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(poll_and_wait());
    // The limit is 3000 ms, and the 100 ms less allow for coarse timers. The bound shows that the
    // page really waited and did not give up at the first read.
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(2900));
    ASSERT_EQ(answers.said.size(), 1u);
    EXPECT_NE(answers.said[0].find("did not finish the measurement in time"), std::string::npos) << answers.said[0];
    // After a timeout the page can be used again, but Save stays off because no series came.
    EXPECT_TRUE(enabled(diagnose_panel::id_poll));
    EXPECT_TRUE(enabled(diagnose_panel::id_channel));
    EXPECT_FALSE(enabled(diagnose_panel::id_save));
    EXPECT_EQ(page()->get_spectrum_plot()->get_point_count(), 0u);
    save_screenshot(frame, "bz410-timed-out");
}

TEST_F(Bz410DiagnoseJourney, ClosingThePageWhileItWaitsLeavesNoLateAnswer)
{
    open();
    ASSERT_NE(page(), nullptr);
    DeviceTesting::press_button(control(diagnose_panel::id_poll));
    // The page is closed in the middle of the wait, when status reads may still be unanswered.
    // Closing it before or after would not test late answers.
    ASSERT_TRUE(pump_until([&] { return page()->get_state() == 5; }, std::chrono::seconds(30)));
    // page() is looked up again on each turn, so after the delete it is null and matches none of
    // the remaining pages.
    for (std::size_t i = 0; i < notebook->GetPageCount(); ++i)
        if (notebook->GetPage(i) == page())
            notebook->DeletePage(i);
    ASSERT_EQ(page(), nullptr);
    // Reads that were under way answer into nothing: nothing to wait on, the
    // test lives on past their answers so that one reaching the page would show.
    pump_for(std::chrono::milliseconds(1000));
    SUCCEED();
}

TEST_F(Bz410DiagnoseJourney, ABusyInterfaceSaysSoAndFetchesNoSeries)
{
    // Only the spectrum file differs from a normal session: the status clears as usual, and the
    // page learns that the interface was busy from the file it fetches.
    open("busy.bin");
    ASSERT_NE(page(), nullptr);
    ASSERT_EQ(engine.command("variable-reads logger Public TimeSeries 0"), "ok");
    ASSERT_EQ(engine.command("log on"), "ok");
    MessageAnswerer answers;
    ASSERT_TRUE(poll_and_wait());
    // The message may come after the state has returned to 0, so it gets a wait of its own.
    // Reading said[0] at once could index an empty vector.
    ASSERT_TRUE(pump_until([&] { return !answers.said.empty(); }, std::chrono::seconds(5)));
    EXPECT_NE(answers.said[0].find("too busy to make a measurement"), std::string::npos) << answers.said[0];
    EXPECT_EQ(page()->get_time_series_plot()->get_point_count(), 0u);
    EXPECT_FALSE(enabled(diagnose_panel::id_save));
    EXPECT_TRUE(enabled(diagnose_panel::id_poll));
    // A check that the series is not asked for: the stand-in is given time to hear it.
    pump_for(std::chrono::milliseconds(300));
    // Message bodies are logged as hex, so the file name is looked for in its hex form. Logging
    // was turned on after open(), which keeps the set-up out of the search.
    for (const std::string& line : engine.log())
        EXPECT_EQ(line.find(DeviceTesting::hex_of("CPU:TimeSeries.bin")), std::string::npos) << "the series was asked for";
}

TEST_F(Bz410DiagnoseJourney, TheOptionsRefuseAnEmptySweepAndWithoutTheSeriesNothingCanBeSaved)
{
    open();
    ASSERT_NE(page(), nullptr);
    bool seen = false;
    // The driver must exist before the Options button is pressed: the press returns only when the
    // modal dialog has closed, so these steps run while it is open. The seen flag catches a dialog
    // that never opens, which would otherwise skip every check in here unnoticed.
    ModalDriver<DlgDiagnoseOptions> steps([&](DlgDiagnoseOptions* dialog) {
        seen = true;
        EXPECT_EQ(dialog->GetTitle(), "Measurement Options");
        auto* ok = dialog->FindWindow(DlgDiagnoseOptions::id_ok);
        EXPECT_TRUE(ok->IsEnabled());
        EXPECT_EQ(dialog->get_begin(), 500);
        EXPECT_EQ(static_cast<wxChoice*>(dialog->FindWindow(DlgDiagnoseOptions::id_excitation))->GetStringSelection(),
                  "12 Volts Peak to Peak");
        // Begin must be below end: equal, reversed and empty values are refused. The valid pair
        // stands last on purpose, since its 900 and 4000 stay in the dialog for OK and are
        // expected in the writes below.
        const struct {
            const char* begin;
            const char* end;
            bool ok;
        } cases[] = {{"4000", "4000", false}, {"4500", "4000", false}, {"", "4000", false}, {"900", "4000", true}};
        for (const auto& c : cases) {
            DeviceTesting::set_control(dialog, DlgDiagnoseOptions::id_begin, c.begin);
            DeviceTesting::set_control(dialog, DlgDiagnoseOptions::id_end, c.end);
            EXPECT_EQ(ok->IsEnabled(), c.ok) << c.begin << " " << c.end;
        }
        // Changed from the excitation the settings gave, so that the 0 read back from the channel
        // and written to element 4 shows that the choice was taken over.
        DeviceTesting::set_control(dialog, DlgDiagnoseOptions::id_excitation, "5 Volts Peak to Peak");
        static_cast<wxCheckBox*>(dialog->FindWindow(DlgDiagnoseOptions::id_time_series))->SetValue(false);
        save_screenshot(dialog, "bz410-options");
        DeviceTesting::press_button(ok);
    });
    DeviceTesting::press_button(control(diagnose_panel::id_options));
    EXPECT_TRUE(seen);
    EXPECT_EQ(page()->get_channel(1).begin, 900);
    EXPECT_EQ(page()->get_channel(1).excitation, 0);
    ASSERT_EQ(engine.command("variable-reads logger Public TimeSeries 1"), "ok");
    ASSERT_EQ(engine.command("log on"), "ok");
    ASSERT_TRUE(poll_and_wait());
    EXPECT_EQ(status_writes(), (std::vector<std::pair<uint4, float>>{{2, 900.f}, {3, 4000.f}, {4, 0.f}, {1, 101.f}}));
    EXPECT_EQ(page()->get_spectrum_plot()->get_point_count(), 64u);
    EXPECT_EQ(page()->get_time_series_plot()->get_point_count(), 0u);
    // The spectrum is there, but Save and Export both need a series, and with the option off none
    // was fetched.
    EXPECT_FALSE(enabled(diagnose_panel::id_save));
    EXPECT_FALSE(enabled(diagnose_panel::id_export));
}

TEST_F(Bz410DiagnoseJourney, ThePrintoutDrawsBothPlotsAndTheTextAndPrintsThroughTheDesktop)
{
    open();
    ASSERT_NE(page(), nullptr);
    // Asked before any measurement: handled, and a print does nothing.
    TevPrintEvent query(EVT_TEV_PRINT, nullptr);
    query.Skip(false);
    page()->GetEventHandler()->ProcessEvent(query);
    ASSERT_EQ(engine.command("variable-reads logger Public TimeSeries 0"), "ok");
    ASSERT_TRUE(poll_and_wait());

    // An empty name selects the text block without a file name. The name of 400 letters cannot fit
    // at any size tried, so the font shrinks to its floor; the short text has to stop above it.
    const struct {
        const char* name;
        std::string file_name;
        bool shrinks_to_floor;
    } cases[] = {{"online", "", false}, {"long-name", std::string(400, 'w') + ".bin", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // At 72 dots per inch one point is one pixel, which makes the returned size easy to relate
        // to the bitmap. The page area leaves a margin of 20 pixels on each side.
        wxBitmap bitmap(800, 1000);
        wxMemoryDC dc(bitmap);
        // A new bitmap's pixels are undefined, so it is painted white first; leftover dark ones
        // would count as ink below.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        Bz4xx::diagnose_printout printout(*page(), c.file_name, nullptr);
        const int size = printout.draw(dc, wxRect(20, 20, 760, 960), 72);
        // The bitmap has to be released from the device context before it is read, or the image
        // may lack what was drawn.
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        fs::create_directories(TEV_BINARY_DIR "/screenshots");
        image.SaveFile(wxString::FromUTF8(std::string(TEV_BINARY_DIR "/screenshots/Bz410DiagnoseJourney.printout-") +
                                          c.name + ".png"),
                       wxBITMAP_TYPE_PNG);
        if (c.shrinks_to_floor)
            EXPECT_EQ(size, Rules::printout_font_floor);
        else
            EXPECT_GT(size, Rules::printout_font_floor);
        // Ink in each third: the spectrum, the series, the text.
        for (int third = 0; third < 3; ++third) {
            int dark = 0;
            // The area's 960 rows make thirds of 320, starting at 20, 340 and 660. Scanning 300 of
            // them keeps clear of the next third. Every second pixel both ways gives 150 by 380
            // samples, of which more than 20 must be dark.
            const int top = 20 + third * 320;
            for (int y = top; y < top + 300 && y < 1000; y += 2)
                for (int x = 20; x < 780; x += 2)
                    if (image.GetRed(x, y) < 128)
                        ++dark;
            EXPECT_GT(dark, 20) << "third " << third;
        }
    }

    wxHtmlEasyPrinting printing("BZ410", frame);
    // The print event is sent from inside the callback, because handling it opens the desktop's
    // print dialog, which print_to_file has to be ready to answer.
    auto printed = print_to_file(*printing.GetPrintData(), work.path(), frame, [&] {
        TevPrintEvent print(EVT_TEV_PRINT, &printing);
        page()->GetEventHandler()->ProcessEvent(print);
    });
    EXPECT_TRUE(printed.dialog_seen);
    EXPECT_EQ(printed.content.substr(0, 5), "%PDF-");
    EXPECT_GT(printed.content.size(), 1000u);
}

// ---- off line ---------------------------------------------------------------

class Bz410OfflineJourney : public Bz410DiagnoseJourney {
protected:
    // The program the setting names: the stand-in in that mode.
    void use_program(const std::string& mode)
    {
        const fs::path script = work.path() / ("spectrum-" + mode);
        std::ofstream(script) << "#!/bin/sh\nexec " << python_program() << " "
                              << (peers / "fake_spectrum_program.py").string() << " " << mode << " \"$@\"\n";
        // The unnamed stream closes at the end of its statement, so the script is complete by now.
        // A newly written file has no execute permission, and starting it would fail without this.
        fs::permissions(script, fs::perms::owner_all);
        host.config->vw_spectrum_program = StrAsc(script.string().c_str());
    }

    void open_offline()
    {
        bind_type(SharedPtr<Device>(new DevBz4xx));
        type->create_offline_panels(notebook, host, nullptr);
        frame->Layout();
        // The page appearing is not enough: the test goes on only once what its creation set going
        // has settled.
        ASSERT_TRUE(pump_until([&] { return page() != nullptr; }) && quiet())
            << "the off-line pages did not come";
        ASSERT_NE(page(), nullptr);
        show_page("Off Line Analysis");
    }

    // The temporary files the program was given, still there or not.
    std::vector<fs::path> temp_files() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(work.path()))
            if (entry.path().extension() == ".args") {
                std::ifstream in(entry.path());
                std::string line;
                while (std::getline(in, line) && std::getline(in, line))
                    found.push_back(line);
            }
        return found;
    }

    void read(const fs::path& series)
    {
        wxTEST_DIALOG(DeviceTesting::press_button(control(diagnose_panel::id_read_file)), ChooseFile(series.string()));
    }
};

TEST_F(Bz410OfflineJourney, ReadFileShowsTheSeriesRunsTheProgramAndShowsItsSpectrum)
{
    use_program("good");
    open_offline();
    EXPECT_EQ(titles().back(), "Off Line Analysis");
    EXPECT_GE(titles().size(), 2u) << "after the base's pages";
    EXPECT_FALSE(enabled(diagnose_panel::id_export));
    const struct {
        const char* file;
    } cases[] = {{"series.bin"}, {"series_prefix.bin"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A path with a space and a quote comes to the program whole.
        const fs::path series = work.path() / (std::string("my \"run\" ") + c.file);
        fs::copy_file(files / c.file, series, fs::copy_options::overwrite_existing);
        read(series);
        // Checked without a wait: the series is shown straight from the file, while the spectrum
        // has to wait for the program.
        EXPECT_EQ(page()->get_time_series_plot()->get_point_count(), 256u);
        EXPECT_EQ(value_text(diagnose_panel::id_file_name), series.string());
        // The temporary file's name is cleared when the run is over, which makes it the signal to
        // wait on.
        ASSERT_TRUE(pump_until([&] { return page()->get_temp_file().empty(); }, std::chrono::seconds(30)));
        EXPECT_EQ(page()->get_spectrum_plot()->get_point_count(), 8u);
        EXPECT_EQ(value_text(diagnose_panel::id_peak_frequency), "1500");
        EXPECT_TRUE(enabled(diagnose_panel::id_export));
        EXPECT_TRUE(page()->get_temp_file().empty());
    }
    const auto given = temp_files();
    // Without the count, an empty list would pass the deletion check without testing anything.
    ASSERT_EQ(given.size(), 2u);
    for (const fs::path& temp : given)
        EXPECT_FALSE(fs::exists(temp)) << temp << " was left";
    EXPECT_NE(given[0], given[1]) << "a fresh temporary file each time";
    frame->Layout();
    EXPECT_TRUE(pump_until([&] { return !is_blank(capture(page()->get_spectrum_plot())); }))
        << "the spectrum was not drawn";
    save_screenshot(frame, "bz410-offline-analysed");

    const fs::path exported = work.path() / "offline.txt";
    wxTEST_DIALOG(DeviceTesting::press_button(control(diagnose_panel::id_export)), ChooseFile(exported.string()));
    EXPECT_NE(read_file(exported).find("\"Frequency (Hz)\""), std::string::npos);
}

TEST_F(Bz410OfflineJourney, AProgramThatFailsLeavesNoSpectrumAMessageAndNoFile)
{
    const struct {
        const char* mode;
        const char* said;
    } cases[] = {
        {"hang", "did not finish in time"},
        {"nothing", "wrote no readable spectrum"},
        {"garbage", "wrote no readable spectrum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        use_program(c.mode);
        // The page is opened once and kept for all three modes. The setting changes under it, so
        // the page must read the program's name at each run and not when it is made.
        if (page() == nullptr)
            open_offline();
        // A new one for each case, so said[0] is this run's message and not an earlier one's.
        MessageAnswerer answers;
        read(files / "series.bin");
        // The message is what to wait for here, since a failed run draws nothing. For "hang" it
        // comes only after the 1.5 second limit.
        ASSERT_TRUE(pump_until([&] { return !answers.said.empty(); }, std::chrono::seconds(30)));
        EXPECT_NE(answers.said[0].find(c.said), std::string::npos) << answers.said[0];
        EXPECT_EQ(page()->get_spectrum_plot()->get_point_count(), 0u);
        EXPECT_FALSE(enabled(diagnose_panel::id_export));
        EXPECT_TRUE(page()->get_temp_file().empty());
    }
    for (const fs::path& temp : temp_files())
        EXPECT_FALSE(fs::exists(temp)) << temp << " was left";
    // Three runs, three paths: the hanging program was given a file too, so the loop above also
    // covers the one that had to be stopped.
    EXPECT_EQ(temp_files().size(), 3u);
}

TEST_F(Bz410OfflineJourney, AHugeOutputIsReadOnlyAsFarAsASpectrumGoes)
{
    use_program("huge");
    open_offline();
    read(files / "series.bin");
    ASSERT_TRUE(
        pump_until([&] { return page()->get_spectrum_plot()->get_point_count() > 0; }, std::chrono::seconds(30)));
    // The record ends at its 8 points however much output follows it.
    EXPECT_EQ(page()->get_spectrum().count, 8u);
    ASSERT_EQ(temp_files().size(), 1u);
    EXPECT_FALSE(fs::exists(temp_files()[0]));
}

TEST_F(Bz410OfflineJourney, ASeriesWhoseHeaderDoesNotVerifyStartsNothingAndSaysWhy)
{
    use_program("good");
    open_offline();
    std::string said;
    // Two dialogs are expected in this order: the file chooser, then the message, whose text is
    // kept for the check below.
    wxTEST_DIALOG(DeviceTesting::press_button(control(diagnose_panel::id_read_file)),
                  ChooseFile((files / "bad_series.bin").string()), DeviceTesting::KeepMessage(&said));
    EXPECT_NE(said.find("time series header does not verify"), std::string::npos) << said;
    // A check that no program runs: what Read File set going has all run.
    ASSERT_TRUE(quiet());
    // No .args file means that the program was never started, so the header is checked before a
    // temporary file is handed out.
    EXPECT_TRUE(temp_files().empty()) << "no program ran";
    // A refused file leaves the page as it was: no points, and no name that would suggest it had
    // been loaded.
    EXPECT_EQ(page()->get_time_series_plot()->get_point_count(), 0u);
    EXPECT_TRUE(value_text(diagnose_panel::id_file_name).empty());
}
