// The current dataloggers' vibrating-wire diagnostics page on real windows
// against the stand-in engine's logger: the listing of "*.vw" files merged
// into the file choice, the current file fetched when its stamp changes, its
// repetitions, the listing held while a dialog is open or the page hidden,
// Save, Read and Export round trips, the printout, a fetch cut short, and
// the set-up dialog that names the logger's next diagnostics file.
// Screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/vibrating_wire/bz410_interface.h"
#include "apps/tunevo/devices/vibrating_wire/core/bz410_rules.h"
#include "apps/tunevo/devices/vibrating_wire/core/kv9_vw_texts.h"
#include "apps/tunevo/devices/vibrating_wire/vw_diagnostics.h"
#include "apps/tunevo/devices/plot_control.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "apps/tunevo/devices/tests/support/engine_journey.h"
#include "apps/tunevo/logger/logger_pages.h"

#include "foundation/hex_text.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "testsupport/gui/choose_file.h"
#include "testsupport/gui/modal_driver.h"
#include "gui/core/modal_dialog_counter.h"

#include <wx/dcmemory.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <sstream>

using namespace Tev;
using namespace Tev::Testing;
using DevKvu::VwDiagnostics;
namespace Rules = Tev::VibratingWire;
namespace fs = std::filesystem;

namespace {

// Writes value at offset at with the highest byte first, whatever the byte order of the machine:
// 1,000,000 is 0x000F4240 and becomes 00 0F 42 40. The vector must already reach to at + 3,
// because the index is not checked.
void put_be(std::vector<uint1>& data, std::size_t at, uint4 value)
{
    for (int i = 0; i < 4; ++i)
        data[at + std::size_t(i)] = uint1(value >> (8 * (3 - i)));
}

// Gives the bit pattern of a float so that put_be can write it: 1000.0f gives 0x447A0000. Copying
// the bytes avoids reading a float through an integer pointer, which the language does not allow.
uint4 float_bits(float value)
{
    uint4 bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Records of a logger's diagnostic file: record k at 2000 Hz, a decaying
// series of 4096 samples, a spectrum peak at line 100 + 10 k of height
// k + 2, its peak frequency 1000 + k.
std::vector<uint1> vw_file(std::size_t count, std::size_t tail = 0)
{
    // The vector starts as zeros, so header fields not written below and the tail stay zero. The
    // tail is data after the last whole record: 3 records with a tail of 100 must still read as
    // three repetitions.
    std::vector<uint1> data(count * Rules::diagnostic_record_size + tail);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = k * Rules::diagnostic_record_size;
        put_be(data, at + 4, uint4(1'000'000 + k));
        put_be(data, at + 8, Rules::max_samples);
        put_be(data, at + 12, float_bits(2000.0f));
        put_be(data, at + 16, float_bits(0.001f));
        // Two 16-bit values, high byte first: 0x01 * 256 + 0x90 = 400 and 0x0B * 256 + 0xB8 =
        // 3000.
        data[at + 20] = 0x01;
        data[at + 21] = 0x90; // 400 Hz
        data[at + 22] = 0x0B;
        data[at + 23] = 0xB8; // 3000 Hz
        put_be(data, at + 28, float_bits(1000.0f + float(k)));
        put_be(data, at + 32, float_bits(float(k) + 2));
        // The sine makes some samples negative. Going through int4 first keeps their two's
        // complement bits, while converting a negative double straight to an unsigned type is
        // undefined.
        for (uint4 i = 0; i < Rules::max_samples; ++i)
            put_be(data, at + Rules::header_size + 4 * i,
                   uint4(int4(100000.0 * std::exp(-double(i) / 600.0) * std::sin(double(i) / 3.0))));
        const std::size_t lines = at + Rules::header_size + 4 * Rules::max_samples;
        for (uint4 i = 0; i < Rules::max_lines; ++i)
            put_be(data, lines + 4 * i, float_bits(i == 100 + 10 * k ? float(k) + 2 : 0.1f));
    }
    return data;
}

std::string hex_of_bytes(const std::vector<uint1>& data) { return hex_text(data.data(), uint4(data.size())); }

// The BZ410 type only supplies a running session here. The page under test is built by hand on
// that session's manager and server, and the engine's logger is steered with text commands.
class Kv9VwJourney : public DeviceTesting::EngineJourney {
protected:
    Kv9VwJourney()
    {
        Bz4xx::register_bz410_section();
        register_logger_pages();
        Rules::kv9_vw_strings();
    }

    // A session (for its manager and server) with the page beside it.
    void open()
    {
        bind_type(SharedPtr<Device>(new Bz4xx::DevBz4xx));
        const std::string json = node_json({});
        // The server has to run before the engine takes commands, and the logger device has to
        // exist before files are put on it. A fatal failure inside a helper leaves only that
        // helper, so HasFatalFailure is asked after the steps to stop here too.
        start_server();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(engine.command("device logger"), "ok");
        // The two files differ in drive and in the case of their extension, and both must be
        // listed; x.dat below must not be. The space in a stamp is written as %20 because spaces
        // separate the parts of a command.
        put_file("CPU:b.vw", vw_file(3, 100), "2026-12-29%2010:00");
        put_file("crd:A.VW", vw_file(1), "2026-12-29%2009:00");
        ASSERT_EQ(engine.command("file logger CPU:x.dat 00"), "ok");
        build_path(false);
        ASSERT_FALSE(HasFatalFailure());
        add_node(json);
        ASSERT_FALSE(HasFatalFailure());
        type->create_session_panels(notebook, host, server, false, StrAsc());
        // Ends on a report too, so a failed connection shows its reason at once instead of running
        // into the time limit.
        ASSERT_TRUE(advance_until([&] { return !host.reports.empty() || notebook->GetPageCount() > 1; }));
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        // The notebook is the parent window and destroys the page, so the test must not delete it.
        page = new VwDiagnostics(notebook, host, server, type->get_connect_session()->get_manager());
        notebook->AddPage(page, "VW Diagnostics", true);
        frame->Layout();
        ASSERT_TRUE(pump_until([&] { return page->IsShownOnScreen(); }) && quiet())
            << "the diagnostics page was not shown";
    }

    // Puts a file on the logger and then sets its stamp, which is what the page compares to decide
    // whether to fetch the file again.
    void put_file(const std::string& name, const std::vector<uint1>& data, const std::string& stamp)
    {
        ASSERT_EQ(engine.command("file logger " + name + " " + hex_of_bytes(data)), "ok");
        ASSERT_EQ(engine.command("file-state logger " + name + " modified=" + stamp), "ok");
    }

    // A listing (and the fetch it starts) run to their end.
    bool list()
    {
        // tick() gives false when it starts no listing, and then there is nothing to wait for.
        // True from list() means only that the page is idle again, not that a fetch succeeded.
        if (!page->tick())
            return false;
        return pump_until([&] { return !page->is_busy(); }, std::chrono::seconds(30));
    }
    // Counts the fetches from the engine's log, so "log on" must have been sent before the listing
    // of interest. rfind with position 0 tests whether the line begins with "in ".
    int fetches()
    {
        int count = 0;
        for (const std::string& line : engine.log())
            if (line.rfind("in ", 0) == 0 && line.find(" 295 ") != std::string::npos)
                ++count;
        return count;
    }
    Gui::MySpinCtrl* rep() const { return static_cast<Gui::MySpinCtrl*>(page->FindWindow(Rules::kv9_id_rep)); }
    Gui::MyChoice* files() const { return static_cast<Gui::MyChoice*>(page->FindWindow(Rules::kv9_id_file_choice)); }
    std::string value_text(int id) const
    {
        return static_cast<wxTextCtrl*>(page->FindWindow(id))->GetValue().utf8_string();
    }

    // Null until open() has come as far as building the page. The tests check it first, because a
    // fatal failure inside open() does not end the test that called it.
    VwDiagnostics* page = nullptr;
};

} // namespace

TEST_F(Kv9VwJourney, TheListingMakesTheFirstFileCurrentAndItsRepetitionsShow)
{
    open();
    ASSERT_NE(page, nullptr);
    // Logging starts before the first listing so that the fetch it causes is counted.
    ASSERT_EQ(engine.command("log on"), "ok");
    ASSERT_TRUE(list());
    ASSERT_EQ(files()->GetCount(), 2u);
    EXPECT_EQ(files()->GetString(0), "CPU:b.vw");
    EXPECT_EQ(files()->GetString(1), "crd:A.VW");
    EXPECT_EQ(files()->GetStringSelection(), "CPU:b.vw");
    // Two files are listed, but only the current one is fetched.
    EXPECT_EQ(fetches(), 1);
    // The file has three records and 100 more bytes, which must not make a fourth repetition.
    ASSERT_EQ(page->get_repetitions().size(), 3u);
    EXPECT_TRUE(rep()->IsEnabled());
    EXPECT_EQ(rep()->get_max(), 3);
    EXPECT_EQ(value_text(Rules::kv9_id_peak_frequency), "1000");
    EXPECT_EQ(page->get_spectrum_plot()->get_point_count(), std::size_t(Rules::max_lines));
    EXPECT_EQ(page->get_time_series_plot()->get_point_count(), std::size_t(Rules::max_samples));
    EXPECT_TRUE(page->FindWindow(Rules::kv9_id_save)->IsEnabled());
    EXPECT_TRUE(page->FindWindow(Rules::kv9_id_export)->IsEnabled());

    // Repetition 3 is record k = 2: its peak frequency is 1000 + 2 = 1002, its time 1,000,002 and
    // its peak height 2 + 2 = 4.
    DeviceTesting::set_control(page, Rules::kv9_id_rep, "3");
    EXPECT_EQ(value_text(Rules::kv9_id_peak_frequency), "1002");
    EXPECT_EQ(page->get_time_series_plot()->get_x_caption().utf8_string(),
              "Seconds (" + Rules::measurement_time_text(1'000'002) + ")");
    EXPECT_EQ(value_text(Rules::kv9_id_peak_frequency + 1), "4");
    frame->Layout();
    // Drawing happens in a paint event, so events are pumped until the captured plot is no longer
    // blank.
    EXPECT_TRUE(pump_until([&] { return !is_blank(capture(page->get_spectrum_plot())); }))
        << "the spectrum was not drawn";
    save_screenshot(frame, "kv9-vw-rep-3");

    // An unchanged stamp fetches nothing; a changed one fetches again.
    ASSERT_TRUE(list());
    EXPECT_EQ(fetches(), 1);
    // Only the stamp moves, from 10:00 to 10:10; the content is the same, so the second fetch is
    // due to the stamp alone.
    ASSERT_EQ(engine.command("file-state logger CPU:b.vw modified=2026-12-29%2010:10"), "ok");
    ASSERT_TRUE(list());
    EXPECT_EQ(fetches(), 2);
    EXPECT_EQ(rep()->get_value(), 3) << "three repetitions again keep the one shown";

    // Another file of one repetition: the spin goes back to 1 and off.
    DeviceTesting::set_control(page, Rules::kv9_id_file_choice, "crd:A.VW");
    // There is no tick() here: choosing another file starts its fetch by itself.
    ASSERT_TRUE(pump_until([&] { return !page->is_busy(); }, std::chrono::seconds(30)));
    EXPECT_EQ(page->get_listing().current(), "crd:A.VW");
    ASSERT_EQ(page->get_repetitions().size(), 1u);
    EXPECT_EQ(rep()->get_value(), 1);
    EXPECT_FALSE(rep()->IsEnabled());
}

TEST_F(Kv9VwJourney, TheListingWaitsWhileADialogIsOpenOrThePageIsHidden)
{
    open();
    ASSERT_NE(page, nullptr);
    {
        // Counts as an open dialog until the end of this block, so no real dialog is needed.
        ModalDialogCounter dialog_open;
        EXPECT_FALSE(page->tick());
    }
    notebook->SetSelection(0);
    EXPECT_TRUE(pump_until([&] { return !page->IsShownOnScreen(); }));
    EXPECT_FALSE(page->tick()) << "hidden tab";
    // open() added the page last, so the last index brings it back.
    ASSERT_TRUE(DeviceTesting::show_page(notebook, notebook->GetPageCount() - 1)) << "the page was not shown";
    // No events are pumped between the two calls, so the first listing is still running when the
    // second is refused.
    EXPECT_TRUE(page->tick());
    EXPECT_FALSE(page->tick()) << "one listing at a time";
    // Lets the listing finish before the fixture is taken down.
    ASSERT_TRUE(pump_until([&] { return !page->is_busy(); }, std::chrono::seconds(30)));
}

TEST_F(Kv9VwJourney, SaveReadAndExportRoundTripAndTheRepetitionPrints)
{
    open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(list());
    ASSERT_EQ(page->get_repetitions().size(), 3u);
    const fs::path saved = work.path() / "b.vw";
    FileDialogSeen seen;
    // ChooseFile answers the dialog with the given path and records in seen what the page
    // proposed: the file's name without its drive.
    wxTEST_DIALOG(DeviceTesting::press_button(page->FindWindow(Rules::kv9_id_save)), ChooseFile(saved.string(), &seen));
    EXPECT_EQ(seen.file_name, "b.vw");
    // vw_file gives the same bytes for the same arguments, so the saved file can be compared byte
    // for byte, the 100 bytes after the last record included.
    const std::vector<uint1> original = vw_file(3, 100);
    const std::string written = read_file(saved);
    EXPECT_EQ(written, std::string(original.begin(), original.end()));

    const fs::path exported = work.path() / "online.txt";
    wxTEST_DIALOG(DeviceTesting::press_button(page->FindWindow(Rules::kv9_id_export)),
                  ChooseFile(exported.string(), &seen));
    EXPECT_EQ(seen.file_name, "b.txt");
    // The expected text comes from the same writer that the rules provide, so this checks that the
    // export holds every repetition in order, not the format of a line.
    std::ostringstream expected;
    for (const Rules::Repetition& repetition : page->get_repetitions())
        Rules::write_vw_export(expected, *repetition.series, *repetition.spectrum);
    EXPECT_EQ(read_file(exported), expected.str());

    // Read back off line: the same repetitions and values.
    auto* offline = new VwDiagnostics(notebook, host, {}, {});
    notebook->AddPage(offline, "VW Offline Analysis", true);
    frame->Layout();
    wxTEST_DIALOG(DeviceTesting::press_button(offline->FindWindow(Rules::kv9_id_read_file)),
                  ChooseFile(saved.string()));
    ASSERT_EQ(offline->get_repetitions().size(), 3u);
    // An exact comparison is fine here, since 1002 has an exact float value and its bits were only
    // copied.
    EXPECT_EQ(offline->get_repetitions()[2].spectrum->peak_frequency, 1002.0f);
    EXPECT_EQ(static_cast<wxTextCtrl*>(offline->FindWindow(Rules::kv9_id_file_path))->GetValue(), saved.string());
    EXPECT_EQ(offline->FindWindow(Rules::kv9_id_save), nullptr) << "no Save off line";
    const fs::path offline_export = work.path() / "offline.txt";
    wxTEST_DIALOG(DeviceTesting::press_button(offline->FindWindow(Rules::kv9_id_export)),
                  ChooseFile(offline_export.string(), &seen));
    EXPECT_EQ(seen.file_name, "b.txt") << "the file's base name";
    // Both exports must be equal, which shows that saving and reading back lost nothing the export
    // uses.
    EXPECT_EQ(read_file(offline_export), expected.str());
    ASSERT_TRUE(quiet());
    save_screenshot(frame, "kv9-vw-offline");

    wxBitmap bitmap(700, 900);
    wxMemoryDC dc(bitmap);
    // The white ground matters for the count below, where each dark pixel is taken as something
    // the printout drew.
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    Bz4xx::diagnose_printout printout({"KV9 Vibrating Wire Diagnostics", &Rules::kv9_vw_strings, 2, 3,
                                       offline->get_repetitions()[0].spectrum.get(), offline->get_spectrum_plot(),
                                       offline->get_time_series_plot()},
                                      saved.string(), nullptr);
    EXPECT_GT(printout.draw(dc, wxRect(10, 10, 680, 880), 72), Rules::printout_font_floor);
    // The bitmap has to be released from the device context before its pixels are read.
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    // Looks at every second pixel of the lower part: 135 rows of 340, or 45,900 points. More than
    // 50 dark ones show that something was drawn there, without depending on the font.
    int dark = 0;
    for (int y = 620; y < 890; y += 2)
        for (int x = 10; x < 690; x += 2)
            if (image.GetRed(x, y) < 128)
                ++dark;
    EXPECT_GT(dark, 50) << "the text block";
    // SaveFile does not create folders, so the folder must exist first.
    fs::create_directories(TEV_BINARY_DIR "/screenshots");
    image.SaveFile(TEV_BINARY_DIR "/screenshots/Kv9VwJourney.printout.png", wxBITMAP_TYPE_PNG);
}

TEST_F(Kv9VwJourney, AFetchCutMidTransferKeepsTheLastGoodFileAndSaysSo)
{
    open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(list());
    ASSERT_EQ(page->get_repetitions().size(), 3u);
    // The new stamp makes the next listing fetch the file again. The samples alone take 3 * 4 *
    // 4096 = 49152 bytes, so a cut at 30000 falls inside the file.
    ASSERT_EQ(engine.command("file-state logger CPU:b.vw fail-after=30000 modified=2026-12-29%2011:00"), "ok");
    ASSERT_TRUE(list());
    EXPECT_NE(static_cast<wxStaticText*>(page->FindWindow(Rules::kv9_id_status))->GetLabel().Find("could not be fetched"),
              wxNOT_FOUND);
    EXPECT_EQ(page->get_repetitions().size(), 3u) << "the last good file stays";
    // The bytes are still those of the first fetch, tail included, so nothing of the partial
    // transfer has replaced them.
    EXPECT_EQ(page->get_bytes().size(), 3 * Rules::diagnostic_record_size + 100);
    EXPECT_TRUE(page->FindWindow(Rules::kv9_id_save)->IsEnabled());
    save_screenshot(frame, "kv9-vw-fetch-failed");
    const fs::path saved = work.path() / "kept.vw";
    // Save must write the kept file in full, not the part that arrived last.
    wxTEST_DIALOG(DeviceTesting::press_button(page->FindWindow(Rules::kv9_id_save)), ChooseFile(saved.string()));
    EXPECT_EQ(read_file(saved).size(), 3 * Rules::diagnostic_record_size + 100);
}

TEST_F(Kv9VwJourney, SetupWritesTheDriveAndVariableAndTheNextListingFetchesThatFile)
{
    open();
    ASSERT_NE(page, nullptr);
    // The public table: two diagnostic control variables and one other.
    ASSERT_EQ(engine.command("variable logger Public VWFile:11:32:VW,1,0,3"), "ok");
    ASSERT_EQ(engine.command("variable logger Public Ctl:11:32:xvw,0,0,1"), "ok");
    ASSERT_EQ(engine.command("variable logger Public Batt:9"), "ok");
    ASSERT_EQ(engine.command("table-records logger Public 1"), "ok");
    ASSERT_EQ(engine.command("variable-file logger Public VWFile " + hex_of_bytes(vw_file(2))), "ok");
    // The drives, and an entry of the answer that is none.
    for (const auto& [drive, free] : {std::pair{"CPU:", "500000"}, std::pair{"CRD:", "80000"}, std::pair{"USB:", "70000"}}) {
        ASSERT_EQ(engine.command(std::string("file logger ") + drive), "ok");
        ASSERT_EQ(engine.command(std::string("file-state logger ") + drive + " size=" + free), "ok");
    }
    ASSERT_EQ(engine.command("file logger /DRVS/CPU:Program.kv9 00"), "ok");
    ASSERT_TRUE(list());

    bool seen = false;
    // The driver must exist before the button is pressed, because the press does not return while
    // the dialog is modal; the steps run inside that time. seen proves that they ran at all.
    ModalDriver<DevKvu::vw_setup_dialog> steps([&](DevKvu::vw_setup_dialog* dialog) {
        seen = true;
        auto* variables = static_cast<Gui::MyChoice*>(dialog->FindWindow(DevKvu::vw_setup_dialog::id_variable));
        auto* drives = static_cast<Gui::MyChoice*>(dialog->FindWindow(DevKvu::vw_setup_dialog::id_drive));
        // Both lists are filled from the logger's answers, so they are waited for before their
        // items are read.
        ASSERT_TRUE(pump_until([&] { return variables->IsEnabled() && drives->IsEnabled(); }, std::chrono::seconds(30)))
            << dialog->status_text();
        ASSERT_EQ(variables->GetCount(), 2u);
        EXPECT_EQ(variables->GetString(0), "VWFile");
        EXPECT_EQ(variables->GetString(1), "Ctl");
        ASSERT_EQ(drives->GetCount(), 3u);
        // The dialog has its own order, with CPU: last although it was put on the logger first,
        // and the program file's entry does not appear as a drive.
        EXPECT_EQ(drives->GetString(0), "CRD:");
        EXPECT_EQ(drives->GetString(1), "USB:");
        EXPECT_EQ(drives->GetString(2), "CPU:");
        auto* ok = dialog->FindWindow(DevKvu::vw_setup_dialog::id_ok);
        EXPECT_TRUE(ok->IsEnabled());
        const struct {
            const char* variable;
            const char* drive;
            const char* warning; // empty: none
        } cases[] = {{"VWFile", "CRD:", ""},
                     {"VWFile", "USB:", "not be enough space on USB:"},
                     {"Ctl", "CRD:", "can be controlled by the datalogger program"}};
        for (const auto& c : cases) {
            DeviceTesting::set_control(dialog, DevKvu::vw_setup_dialog::id_variable, c.variable);
            DeviceTesting::set_control(dialog, DevKvu::vw_setup_dialog::id_drive, c.drive);
            const std::string shown = dialog->status_text();
            // The case without a warning rules out both phrases, while the others ask only for
            // their own phrase, since the status may hold more text.
            if (*c.warning == '\0') {
                EXPECT_EQ(shown.find("enough space"), std::string::npos) << shown;
                EXPECT_EQ(shown.find("can be controlled"), std::string::npos) << shown;
            } else {
                EXPECT_NE(shown.find(c.warning), std::string::npos) << c.variable << " " << c.drive << ": " << shown;
            }
        }
        // The last case left Ctl selected, so VWFile has to be chosen again before OK.
        DeviceTesting::set_control(dialog, DevKvu::vw_setup_dialog::id_variable, "VWFile");
        DeviceTesting::set_control(dialog, DevKvu::vw_setup_dialog::id_drive, "CRD:");
        save_screenshot(dialog, "kv9-vw-setup");
        DeviceTesting::press_button(ok);
        // The dialog stays open until the write to the logger is through. If it does not close,
        // the status text says why.
        ASSERT_TRUE(pump_until([&] { return !dialog->IsModal(); }, std::chrono::seconds(30))) << dialog->status_text();
    });
    DeviceTesting::press_button(page->FindWindow(Rules::kv9_id_setup));
    ASSERT_TRUE(seen);
    // The page builds the name from the drive, the variable and ".vw", and makes it current before
    // any listing has shown that file.
    EXPECT_EQ(page->get_listing().current(), "CRD:VWFile.vw");
    // The logger gets the name without the extension. "CRD:VWFile" has 10 characters, so 20 hex
    // digits, and with "ok " in front that makes the 23 characters compared; whatever follows in
    // the variable is ignored.
    EXPECT_EQ(engine.command("get-variable logger Public VWFile").substr(0, 23), "ok " + DeviceTesting::hex_of("CRD:VWFile"));

    // The next listing shows the file the logger made and fetches it.
    ASSERT_TRUE(list());
    EXPECT_EQ(files()->GetStringSelection(), "CRD:VWFile.vw");
    ASSERT_TRUE(pump_until([&] { return !page->is_busy(); }, std::chrono::seconds(30)));
    // Two repetitions can only come from the file tied to VWFile, as CPU:b.vw has three.
    EXPECT_EQ(page->get_repetitions().size(), 2u);
}

TEST_F(Kv9VwJourney, WithoutAPublicTableTheSetupSaysNoProgramRunsAndOkStaysOff)
{
    open();
    ASSERT_NE(page, nullptr);
    // The station's broker has tables, but no public one.
    ASSERT_EQ(engine.command("variable logger Status Other:9"), "ok");
    ASSERT_EQ(engine.command("file logger CRD:"), "ok");
    ASSERT_EQ(engine.command("file-state logger CRD: size=80000"), "ok");
    ASSERT_TRUE(list());
    bool seen = false;
    ModalDriver<DevKvu::vw_setup_dialog> steps([&](DevKvu::vw_setup_dialog* dialog) {
        seen = true;
        // EXPECT rather than ASSERT lets the steps go on to Cancel after a failure; leaving the
        // steps early would keep the dialog open.
        EXPECT_TRUE(pump_until([&] { return dialog->status_text().find("no program running") != std::string::npos; },
                               std::chrono::seconds(30)))
            << dialog->status_text();
        auto* drives = static_cast<Gui::MyChoice*>(dialog->FindWindow(DevKvu::vw_setup_dialog::id_drive));
        // The drives are filled even without a variable to offer, so OK staying off below is due
        // to the missing variable and not to a missing drive.
        EXPECT_TRUE(pump_until([&] { return drives->IsEnabled(); }, std::chrono::seconds(30)));
        EXPECT_FALSE(dialog->FindWindow(DevKvu::vw_setup_dialog::id_ok)->IsEnabled());
        save_screenshot(dialog, "kv9-vw-setup-no-program");
        DeviceTesting::press_button(dialog->FindWindow(DevKvu::vw_setup_dialog::id_cancel));
    });
    DeviceTesting::press_button(page->FindWindow(Rules::kv9_id_setup));
    EXPECT_TRUE(seen);
    EXPECT_EQ(page->get_listing().current(), "CPU:b.vw") << "Cancel changes nothing";
}
