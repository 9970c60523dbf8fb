// Journeys of the QS7xx transmitters' type on real windows: connected to the
// transmitter stand-in over a pty, the alignment page computes the antenna's
// direction from the GPS fix, says why without one, and follows the user's
// inputs; the terminal's buttons each make one write; off line from a saved
// summary the page is filled and there is no terminal; the variance maps
// open in the browser or are reported missing.
#include "apps/tunevo/devices/common/tests/support/standin_journey.h"
#include "apps/tunevo/devices/transmitters/core/qs7xx_rules.h"
#include "apps/tunevo/devices/transmitters/qs7xx_transmitter.h"
#include "gui/browser.h"
#include "testsupport/hex.h"
#include "tunevo/sessions/tests/support/transmitter_standin.h"
#include "tunevo/summary/config_summary.h"

#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textdlg.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace Tev;
using namespace Tev::Testing;
using Transmitters::AlignmentPanel;
using Transmitters::DevQs7xx;
using Transmitters::MyTerminal;

namespace {

// Answers a message box OK and keeps its text.
class KeepSaid : public wxExpectModalBase<wxMessageDialog, KeepSaid> {
public:
    // The string belongs to the test and must outlive the dialog. OnInvoked is const, so the
    // message is handed back through this pointer.
    explicit KeepSaid(std::string* said) : said(said) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *said = dialog->GetMessage().utf8_string();
        return wxID_OK;
    }

private:
    std::string* said;
};

// Answers the text-entry dialog with a text, and keeps its caption.
class AnswerText : public wxExpectModalBase<wxTextEntryDialog, AnswerText> {
public:
    // The answer is copied into the object, while the caption goes back through a pointer to a
    // string of the test.
    AnswerText(std::string text, std::string* asked) : text(std::move(text)), asked(asked) {}

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        *asked = dialog->GetTitle().utf8_string();
        // The value has to be in the dialog before OK is returned, because wxGetTextFromUser reads
        // it from the dialog once the modal call ends.
        dialog->SetValue(wxString::FromUTF8(text));
        return wxID_OK;
    }

private:
    std::string text;
    std::string* asked;
};

class Qs7xxJourney : public DeviceTesting::StandinJourney {
protected:
    Qs7xxJourney() { Transmitters::register_qs7xx_section(); }
    // The launcher is set for the whole program, and the tests' lambdas capture local variables.
    // Resetting it keeps a later test from calling into a finished one.
    ~Qs7xxJourney() override { Gui::set_browser_launcher({}); }

    void open(const std::string& gps = "fix", const std::string& firmware = "8.01")
    {
        device = std::make_unique<PeerProcess>(
            std::vector<std::string>{python_program(), "-u", transmitter_script(), "--firmware", firmware});
        ASSERT_TRUE(device->running());
        const std::string where = device->wait_for("pty ", 0, 20000);
        ASSERT_NE(where, "") << "the transmitter stand-in did not start";
        pty_path = where.substr(4);
        ASSERT_TRUE(holds.hold(pty_path));
        ASSERT_NE(device->wait_for("ready", 0, 20000), "");
        // The GPS state is set before connecting, since the alignment page takes its position when
        // the settings have been read.
        ASSERT_NE(device_command("set gps " + gps), "");
        bind_type(SharedPtr<Device>(new DevQs7xx));
        connect();
        // A connection that failed has left a report, and its reason is printed with the
        // assertion.
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        ASSERT_NE(alignment(), nullptr);
    }
    AlignmentPanel* alignment() const { return DeviceTesting::find_page<AlignmentPanel>(notebook); }
    MyTerminal* terminal_page() const { return DeviceTesting::find_page<MyTerminal>(notebook); }
    void show_page(wxWindow* page)
    {
        for (std::size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (notebook->GetPage(i) == page) {
                ASSERT_TRUE(DeviceTesting::show_page(notebook, i)) << "the page was not shown";
            }
    }
    wxTextCtrl* field(int id) const { return dynamic_cast<wxTextCtrl*>(alignment()->FindWindow(id)); }
    Gui::MyChoice* choice(int id) const { return dynamic_cast<Gui::MyChoice*>(alignment()->FindWindow(id)); }
    std::string report() const { return alignment()->report_text().utf8_string(); }
    // Types into a field as the user does: one text event.
    void type_into(int id, const std::string& text)
    {
        // SetValue raises wxEVT_TEXT, so on_input_changed runs as it does for typing. ChangeValue
        // would alter the text without the report following.
        field(id)->SetValue(wxString::FromUTF8(text));
        EXPECT_TRUE(quiet());
    }
    void choose(int id, int item)
    {
        // SetSelection alone sends no event, so the choice event is built and processed by hand.
        // The item is an index: 0 for East, 1 for West.
        choice(id)->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetEventObject(choice(id));
        event.SetInt(item);
        choice(id)->GetEventHandler()->ProcessEvent(event);
        EXPECT_TRUE(quiet());
    }
    void press(wxWindow* parent, int id)
    {
        auto* button = dynamic_cast<wxButton*>(parent->FindWindow(id));
        ASSERT_NE(button, nullptr) << id;
        // ProcessEvent runs the handler before it returns, including any modal dialog the handler
        // opens. The caller can check the effect of the click straight away.
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    // The chunks the stand-in read from the link since `skip` of its lines.
    std::vector<std::string> chunks_after(std::size_t skip)
    {
        device_command("sync");
        std::vector<std::string> found;
        const auto lines = device->lines();
        for (std::size_t i = skip; i < lines.size(); ++i) {
            // Only lines that start with "in " count. After that prefix comes a stamp, which is
            // skipped, and then the bytes in hex: 52414C0D gives RAL and a carriage return.
            if (lines[i].rfind("in ", 0) != 0)
                continue;
            std::istringstream words(lines[i].substr(3));
            std::string stamp, hex;
            words >> stamp >> hex;
            found.push_back(bytes_from_hex(hex));
        }
        return found;
    }
    // Uses the same functions as the page, so a match shows that the fields reached the report
    // correctly; the literal degrees in the tests check the formula. The declination is fixed at
    // 0, so this only fits while the page's field holds 0.
    std::string expected_report(double phi, double lambda, double h, int satellite = 75)
    {
        return Transmitters::alignment_report(phi, lambda, h, Transmitters::alignment(phi, lambda, h, 0, satellite, -1))
            .c_str();
    }
};

TEST_F(Qs7xxJourney, TheFixGivesTheAntennasDirectionAndInputsRecompute)
{
    open("fix");
    // The base's page comes first, and the terminal is there because this session is live.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Setwell", "Alignment", "Terminal"}));
    show_page(alignment());
    EXPECT_EQ(field(AlignmentPanel::id_latitude)->GetValue(), "41.752");
    EXPECT_EQ(field(AlignmentPanel::id_longitude)->GetValue(), "-111.8322");
    EXPECT_EQ(field(AlignmentPanel::id_altitude)->GetValue(), "1402.5");
    // The stand-in's fix against the documented formula.
    EXPECT_NE(report().find("<td>131.64 degrees</td>"), std::string::npos) << report();
    EXPECT_NE(report().find("<td>31.7665 degrees</td>"), std::string::npos) << report();
    EXPECT_EQ(report(), expected_report(41.752, -111.8322, 1402.5));
    save_screenshot(frame, "qs7xx-alignment");

    // The user's own position.
    type_into(AlignmentPanel::id_latitude, "40");
    type_into(AlignmentPanel::id_longitude, "-105");
    type_into(AlignmentPanel::id_altitude, "1600");
    EXPECT_EQ(report(), expected_report(40, -105, 1600));
    EXPECT_NE(report().find("<td>138.07 degrees</td>"), std::string::npos) << report();

    // West recomputes at once with 135.
    choose(AlignmentPanel::id_satellite, 1);
    EXPECT_EQ(report(), expected_report(40, -105, 1600, 135));
    // Back to East, so that the declination below is added to the 138.07 degrees found for that
    // satellite.
    choose(AlignmentPanel::id_satellite, 0);

    // A declination of 2 West adds 2; half-typed or cleared fields keep
    // the last report.
    choose(AlignmentPanel::id_declination_side, 1);
    // The side was chosen while the declination was still 0. Typing 2 now gives 138.07 + 2 =
    // 140.07.
    type_into(AlignmentPanel::id_declination, "2");
    EXPECT_NE(report().find("<td>140.07 degrees</td>"), std::string::npos) << report();
    const std::string last = report();
    // SetValue does not pass through the validator's key filter, so texts the keyboard could not
    // enter, such as "x", are tried as well.
    for (const char* typed : {"", "-", ".", "-.", "1,5", "x"}) {
        type_into(AlignmentPanel::id_declination, typed);
        EXPECT_EQ(report(), last) << "'" << typed << "'";
    }
    type_into(AlignmentPanel::id_latitude, "-");
    EXPECT_EQ(report(), last);
    save_screenshot(frame, "qs7xx-alignment-edited");
}

TEST_F(Qs7xxJourney, WithoutAFixThePageSaysWhyAndTheFieldsStayEmpty)
{
    open("lower");
    show_page(alignment());
    EXPECT_NE(report().find("The GPS position is not available"), std::string::npos) << report();
    EXPECT_NE(report().find("<pre>no gps fix"), std::string::npos) << report();
    // The fields are written only when all three settings hold a position, so none of them may
    // show a part of the answer.
    for (int id : {AlignmentPanel::id_latitude, AlignmentPanel::id_longitude, AlignmentPanel::id_altitude})
        EXPECT_EQ(field(id)->GetValue(), "") << id;
    save_screenshot(frame, "qs7xx-no-fix");

    // The user may enter the position by hand.
    type_into(AlignmentPanel::id_latitude, "40");
    type_into(AlignmentPanel::id_longitude, "-105");
    type_into(AlignmentPanel::id_altitude, "1600");
    // The no-position page gives way once the last of the three fields holds a number, because the
    // declination already starts at 0.
    EXPECT_EQ(report(), expected_report(40, -105, 1600));
}

TEST_F(Qs7xxJourney, AMissingPositionSettingGivesTheStatusText)
{
    // The session of a 7.x firmware has no altitude setting: the page says
    // what the transmitter's GPS status is instead of computing.
    open("fix", "7.03");
    // Confirms the condition the test depends on. The GPS state is "fix", so the missing setting
    // is what stops the calculation, not a lost position.
    EXPECT_THROW(manager()->get_setting(Transmitters::qs7xx_altitude_setting), std::exception);
    EXPECT_NE(report().find("The GPS position is not available"), std::string::npos) << report();
    EXPECT_NE(report().find("<pre>SV  Elev  Azim  SNR"), std::string::npos) << report();
    // The latitude setting could be read, yet its field stays empty because the altitude failed
    // before anything was written.
    EXPECT_EQ(field(AlignmentPanel::id_latitude)->GetValue(), "");
}

TEST_F(Qs7xxJourney, WithoutTheStatusSettingThePageSaysSo)
{
    // A description without setting 31: the page names what is missing
    // and the session goes on.
    const std::filesystem::path copy = work.path() / "library";
    std::filesystem::create_directories(copy);
    // The description is changed in memory and written to the copy, so the shared fixture stays as
    // it was for the other tests.
    std::ifstream in(DeviceTesting::fixture_library + "/qs743.dd", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::size_t at = text.find("    <setting id=\"31\"");
    ASSERT_NE(at, std::string::npos);
    // Erases from the start of the match up to and including the line's newline. With the match at
    // 100 and the newline at 160 that is 61 characters. It works because the setting stands on one
    // line.
    text.erase(at, text.find('\n', at) + 1 - at);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the library is used.
    std::ofstream(copy / "qs743.dd", std::ios::binary) << text;
    use_library(copy.string());
    open("lower");
    EXPECT_NE(report().find("The GPS position is not available"), std::string::npos) << report();
    // The reason shown is the message of the exception thrown when the status setting itself was
    // looked up.
    EXPECT_NE(report().find("<pre>Invalid setting identifier"), std::string::npos) << report();
    // The failed lookup stays inside the page and is not reported to the host.
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(Qs7xxJourney, EveryTerminalButtonIsOneWrite)
{
    open("fix");
    MyTerminal* page = terminal_page();
    ASSERT_NE(page, nullptr);
    show_page(page);
    EXPECT_FALSE(page->FindWindow(PanelSessionTermEmu::id_all_caps)->IsEnabled());
    EXPECT_FALSE(page->FindWindow(PanelSessionTermEmu::id_echo)->IsEnabled());
    save_screenshot(frame, "qs7xx-terminal");

    const struct {
        int id;
        const char* answer;   // the text-entry dialog's answer, or null
        const char* bytes;    // "" for nothing sent
        const char* asked;    // the dialog's caption
    } rows[] = {
        {MyTerminal::id_read_audit_log, nullptr, "RAL\r", ""},
        {MyTerminal::id_clear_timed_buffer, nullptr, "CTB\r", ""},
        {MyTerminal::id_clear_random_buffer, nullptr, "CRB\r", ""},
        {MyTerminal::id_read_status, nullptr, "RST\rLTXS\r", ""},
        {MyTerminal::id_send_random_buffer, "HELLO 1", "RDT=HELLO 1\r", "Send Buffer Content"},
        {MyTerminal::id_send_timed_buffer, "T2", "TDT=T2\r", "Send Buffer Content"},
        {MyTerminal::id_send_random_buffer, "", "", "Send Buffer Content"},
    };
    for (const auto& row : rows) {
        // Counted before the click, so chunks_after sees only the lines that this row caused.
        const std::size_t skip = device->line_count();
        if (row.answer != nullptr) {
            std::string asked;
            // The expectation is in force only while press runs, and it fails the test if no text
            // dialog appears.
            wxTEST_DIALOG(press(page, row.id), AnswerText(row.answer, &asked));
            EXPECT_EQ(asked, row.asked);
        } else {
            press(page, row.id);
        }
        if (*row.bytes == '\0') {
            // A check that nothing is written: the stand-in is given time to hear it.
            pump_for(std::chrono::milliseconds(300));
        } else {
            EXPECT_TRUE(pump_until([&] { return !chunks_after(skip).empty(); })) << row.id << ": nothing written";
        }
        const auto chunks = chunks_after(skip);
        if (*row.bytes == '\0') {
            EXPECT_TRUE(chunks.empty()) << row.id;
            continue;
        }
        // Both status commands must arrive in one chunk; two writes would give two chunks and fail
        // here.
        ASSERT_EQ(chunks.size(), 1u) << row.id << ": one write";
        EXPECT_EQ(chunks[0], row.bytes) << row.id;
    }
    ASSERT_TRUE(quiet());
    save_screenshot(frame, "qs7xx-terminal-answers");
}

TEST_F(Qs7xxJourney, OffLineTheSummaryFillsTheAlignmentAlone)
{
    // A live session comes first because the summary is saved from its settings.
    open("fix");
    const std::string summary_file = (work.path() / "qs743.xml").string();
    Tev::Tunevo::ConfigSummary(*type->get_connect_session()->get_manager(), false).save_file(summary_file.c_str());
    type->end_session();
    // The live pages are removed, so that alignment() below can only find the page made from the
    // summary.
    notebook->DeleteAllPages();

    type->create_session_panels(notebook, host, server, true, StrAsc(summary_file.c_str()));
    // The page is tested for null before report() is called, since report() goes through it.
    ASSERT_TRUE(pump_until([&] { return alignment() != nullptr && report().find("Antenna Alignment") != std::string::npos; },
                           std::chrono::seconds(20)));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Setwell", "Alignment"}));
    EXPECT_EQ(terminal_page(), nullptr);
    // The same numbers as in the live test, so the position survived being saved to the summary
    // and read back.
    EXPECT_EQ(report(), expected_report(41.752, -111.8322, 1402.5));
    show_page(alignment());
    save_screenshot(frame, "qs7xx-offline");

    // The maps open from the library as a file address.
    std::vector<std::string> opened;
    // Takes the place of the real browser. The address is only recorded, and returning true
    // reports it as opened.
    Gui::set_browser_launcher([&](const wxString& address) {
        opened.push_back(address.utf8_string());
        return true;
    });
    press(alignment(), AlignmentPanel::id_variance_maps);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "file://" + DeviceTesting::fixture_library + "/qs740/misc/index.htm");
}

TEST_F(Qs7xxJourney, MissingMapsAreReported)
{
    // A library of the transmitter's description alone has no maps.
    const std::filesystem::path copy = work.path() / "library";
    std::filesystem::create_directories(copy);
    // Only the description is copied, so the session can start while the map file is absent.
    std::filesystem::copy_file(DeviceTesting::fixture_library + "/qs743.dd", copy / "qs743.dd");
    use_library(copy.string());
    open("fix");
    std::vector<std::string> opened;
    Gui::set_browser_launcher([&](const wxString& address) {
        opened.push_back(address.utf8_string());
        return true;
    });
    std::string said;
    wxTEST_DIALOG(press(alignment(), AlignmentPanel::id_variance_maps), KeepSaid(&said));
    // The handler returns after the message box, so the browser is not asked for a file that does
    // not exist.
    EXPECT_TRUE(opened.empty());
    EXPECT_NE(said.find("qs740/misc/index.htm"), std::string::npos) << said;
}

} // namespace
