// Journeys of the logger control page on real windows over the in-process
// server and the stand-in engine: the logger's clock checked, set and its
// reference chosen; the program's statistics; program and operating-system
// sends with their failures and abort; a retrieve and its abort; Format CPU.
// Screenshots of each state go to <build>/screenshots.
#include "apps/tunevo/logger/logger_control_panel.h"

#include "apps/tunevo/logger/core/program_retrieve.h"
#include "apps/tunevo/logger/tests/logger_page_fixture.h"
#include "foundation/hex_text.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/html_window.h"
#include "gui/message_box.h"
#include "testsupport/gui/choose_file.h"
#include "testsupport/gui/modal_driver.h"
#include "gui/core/modal_dialog_counter.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/panel.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace Tev::Testing;
using Tev::Gui::Connect::DlgDeviceCommError;

namespace {

std::string u4_hex(uint4 value)
{
    const unsigned char bytes[4] = {uint1(value >> 24), uint1(value >> 16), uint1(value >> 8), uint1(value)};
    return Tev::hex_text(bytes, 4);
}

std::string str_hex(const std::string& text)
{
    return u4_hex(uint4(text.size())) + Tev::hex_text(text.data(), text.size());
}

// The logger's program information (setting 13): its compile time tells a
// new program.
std::string program_info_hex(const std::string& name, int8 compile_time)
{
    std::string time;
    for (int shift = 56; shift >= 0; shift -= 8) {
        const unsigned char byte = uint1(uint8(compile_time) >> shift);
        time += Tev::hex_text(&byte, 1);
    }
    return u4_hex(1) + str_hex(name) + time + str_hex("Compiled");
}

// The time of day of a "%c%x" text (MM/DD/YY HH:MM:SS and the fraction) in
// seconds; -1 for any other text.
double seconds_of_day(const std::string& text)
{
    unsigned month, day, year, hour, minute;
    double second;
    int used = 0;
    if (std::sscanf(text.c_str(), "%u/%u/%u %u:%u:%lf%n", &month, &day, &year, &hour, &minute, &second, &used) != 6 ||
        std::size_t(used) != text.size())
        return -1;
    return hour * 3600.0 + minute * 60.0 + second;
}

std::string program_bytes(std::size_t size)
{
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes += char('A' + i % 26);
    return bytes;
}

const std::vector<std::string> control_script = {
    "device logger",
    "program logger 1 run.kv9 run.kv9 Compiled",
};

class LoggerControlJourney : public LoggerPageTesting::LoggerPageJourney {
protected:
    LoggerControlJourney() : LoggerPageJourney("Logger control") {}

    PanelLoggerControl* make_panel(PanelLoggerControl::Options options = {})
    {
        panel = add_page(new PanelLoggerControl(notebook, context(), u"logger", options, {}), "Logger Control");
        panel->FindWindow(PanelLoggerControl::id_status)
            ->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) { statuses.push_back(event.GetString().utf8_string()); });
        return panel;
    }

    std::string text(int id) { return static_cast<wxTextCtrl*>(panel->FindWindow(id))->GetValue().utf8_string(); }
    // The box shows statistics read from the logger, not its line without them.
    bool has_statistics() { return text(PanelLoggerControl::id_statistics).find("run.kv9") != std::string::npos; }
    wxButton* button(int id) { return static_cast<wxButton*>(panel->FindWindow(id)); }
    bool seen_status(const std::string& wanted)
    {
        for (const std::string& status : statuses)
            if (status.find(wanted) != std::string::npos)
                return true;
        return false;
    }

    // Presses Send Program and picks the file; then waits for the send's end.
    void send(const std::string& path)
    {
        wxTEST_DIALOG(ASSERT_TRUE(click_button(button(PanelLoggerControl::id_send))), ChooseFile(path));
        ASSERT_TRUE(panel->is_sending() || !statuses.empty());
    }

    // Presses a button of the question box. The answer hides the box at
    // once, so a simulated click's release would reach no window.
    static void press(wxWindow* box, int id)
    {
        auto* answer = static_cast<wxButton*>(box->FindWindow(id));
        ASSERT_NE(answer, nullptr);
        wxCommandEvent pressed(wxEVT_BUTTON, id);
        pressed.SetEventObject(answer);
        answer->Command(pressed);
    }

    bool await_idle() { return pump_until([&] { return !panel->is_sending(); }, std::chrono::seconds(20)); }

    PanelLoggerControl* panel = nullptr;
    std::vector<std::string> statuses;
};

} // namespace

TEST_F(LoggerControlJourney, TheClockIsComparedSetAndItsReferenceChosen)
{
    std::vector<std::string> script = control_script;
    // The logger runs a second and a half ahead of the server.
    script.push_back("clock logger 1500");
    start_server(script);
    make_panel();
    EXPECT_FALSE(panel->IsEnabled()) << "disabled until the first clock result";
    ASSERT_TRUE(pump_until([&] { return panel->IsEnabled(); }, std::chrono::seconds(10)));
    EXPECT_EQ(text(PanelLoggerControl::id_difference), "-1.50 seconds");
    // The reference time is the station's plus the difference.
    const double station = seconds_of_day(text(PanelLoggerControl::id_station_time));
    const double referenced = seconds_of_day(text(PanelLoggerControl::id_reference_time));
    EXPECT_NEAR(std::fmod(referenced - station + 86400.0, 86400.0), 86400.0 - 1.5, 0.0015)
        << text(PanelLoggerControl::id_station_time) << " / " << text(PanelLoggerControl::id_reference_time);
    // The server's clock reference "local-not-corrected" (1) is the first entry.
    auto* reference = static_cast<wxChoice*>(panel->FindWindow(PanelLoggerControl::id_reference_choice));
    ASSERT_TRUE(pump_until([&] { return reference->GetSelection() == 0; }, std::chrono::seconds(5)));
    save_screenshot(frame, "checked");

    // Set Clock moves the logger's clock to the server's.
    ASSERT_TRUE(click_button(button(PanelLoggerControl::id_set_clock)));
    ASSERT_TRUE(pump_until([&] { return text(PanelLoggerControl::id_difference) == "0.00 seconds"; },
                           std::chrono::seconds(10)))
        << text(PanelLoggerControl::id_difference);
    EXPECT_EQ(text(PanelLoggerControl::id_station_time), text(PanelLoggerControl::id_reference_time));

    // Choosing UTC writes the server's setting 9 as the entry and one.
    reference->SetFocus();
    reference->SetSelection(2);
    wxCommandEvent chosen(wxEVT_CHOICE, PanelLoggerControl::id_reference_choice);
    chosen.SetInt(2);
    chosen.SetEventObject(reference);
    reference->GetEventHandler()->ProcessEvent(chosen);
    ASSERT_TRUE(pump_until([&] { return engine.command("get-server-setting 9") == "ok 00000003"; },
                           std::chrono::seconds(10)))
        << engine.command("get-server-setting 9");

    // No check while another page is shown or a modal dialog is open.
    auto* other = new wxPanel(notebook);
    notebook->AddPage(other, "Other", true);
    ASSERT_TRUE(pump_until([&] { return !panel->IsShownOnScreen(); }) && quiet())
        << "the page was not hidden";
    uint4 checks = panel->get_clock_checks();
    // A check that nothing comes: longer than the one-second schedule.
    pump_for(std::chrono::milliseconds(1600));
    EXPECT_EQ(panel->get_clock_checks(), checks) << "the page is hidden";
    notebook->SetSelection(0);
    ASSERT_TRUE(pump_until([&] { return panel->get_clock_checks() > checks; }, std::chrono::milliseconds(1600)))
        << "checks again within a second of being shown";
    {
        ModalDialogCounter modal;
        ASSERT_TRUE(quiet());
        checks = panel->get_clock_checks();
        // A check that nothing comes: longer than the one-second schedule.
        pump_for(std::chrono::milliseconds(1600));
        EXPECT_EQ(panel->get_clock_checks(), checks) << "a modal dialog is open";
    }

    // A check the logger does not answer ends the connection.
    ASSERT_EQ(engine.command("fault 255 outcome 3"), "ok");
    ASSERT_TRUE(pump_until([&] { return !host.reports.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(host.reasons(), (std::vector<std::string>{"Clock check with the datalogger failed"}));
}

TEST_F(LoggerControlJourney, WithoutTheClockOneCheckRunsAndTheResultIsIgnored)
{
    start_server(control_script);
    PanelLoggerControl::Options options;
    options.show_clock = false;
    make_panel(options);
    EXPECT_TRUE(panel->IsEnabled());
    EXPECT_EQ(panel->FindWindow(PanelLoggerControl::id_set_clock), nullptr);
    ASSERT_TRUE(pump_until([&] { return panel->get_clock_checks() == 1; }, std::chrono::seconds(5)));
    // A check that no second check comes: two of the schedule's seconds pass.
    pump_for(std::chrono::milliseconds(2200));
    EXPECT_EQ(panel->get_clock_checks(), 1u);
}

TEST_F(LoggerControlJourney, AChangedStationNameReachesTheLogger)
{
    std::vector<std::string> script = control_script;
    script.push_back("station-identity logger 1 0 0 North");
    start_server(script);
    PanelLoggerControl::Options options;
    options.show_station_name = true;
    make_panel(options);
    auto* name = static_cast<wxTextCtrl*>(panel->FindWindow(PanelLoggerControl::id_station_name));
    wxButton* change = button(PanelLoggerControl::id_change);
    ASSERT_TRUE(pump_until([&] { return panel->IsEnabled() && name->GetValue() == "North"; },
                           std::chrono::seconds(10)));
    EXPECT_FALSE(change->IsEnabled());

    // Change without an edit only disables itself; at most 8 characters go in.
    ASSERT_TRUE(focus(name));
    name->SetSelection(-1, -1);
    ASSERT_TRUE(input.type(name, "SouthRidge"));
    EXPECT_EQ(name->GetValue(), "SouthRid");
    EXPECT_TRUE(change->IsEnabled());
    // A character the logger's code page lacks is refused as it is typed.
    name->SetSelection(-1, -1);
    name->WriteText(wxString::FromUTF8("Ri\u03a9"));
    EXPECT_EQ(name->GetValue(), "Ri");
    name->SetSelection(-1, -1);
    ASSERT_TRUE(input.type(name, "Ridge7"));
    save_screenshot(frame, "station-name-edited");
    ASSERT_TRUE(click_button(change));
    EXPECT_FALSE(change->IsEnabled());
    ASSERT_TRUE(pump_until([&] { return !panel->is_reading_station() && name->IsEnabled(); },
                           std::chrono::seconds(10)));
    EXPECT_EQ(name->GetValue(), "Ridge7") << "the name the logger reports after the change";
    EXPECT_FALSE(change->IsEnabled());

    // A page opened afresh reads the new name from the logger.
    notebook->DeleteAllPages();
    statuses.clear();
    make_panel(options);
    auto* again = static_cast<wxTextCtrl*>(panel->FindWindow(PanelLoggerControl::id_station_name));
    ASSERT_TRUE(pump_until([&] { return again->GetValue() == "Ridge7"; }, std::chrono::seconds(10)));
}

TEST_F(LoggerControlJourney, ProgramsAreSentWithProgressAndTheirFailuresShown)
{
    std::vector<std::string> script = control_script;
    script.push_back("setting logger 13 " + program_info_hex("run.kv9", 1'000'000'000'000'000'000LL));
    start_server(script);
    make_panel();
    EXPECT_EQ(text(PanelLoggerControl::id_statistics), "The logger has not reported a program yet.")
        << "the box says so until the statistics come";
    ASSERT_TRUE(pump_until([&] { return panel->IsEnabled() && has_statistics(); }, std::chrono::seconds(10)));
    EXPECT_NE(text(PanelLoggerControl::id_statistics).find("run.kv9"), std::string::npos);
    EXPECT_EQ(panel->get_statistics_reads(), 1u);
    // The same compile time again is no new program.
    ASSERT_EQ(engine.command("setting logger 13 " + program_info_hex("run.kv9", 1'000'000'000'000'000'000LL)), "ok");
    // A check that no read follows: the page is given time to hear the change.
    pump_for(std::chrono::milliseconds(500));
    EXPECT_EQ(panel->get_statistics_reads(), 1u);
    save_screenshot(frame, "statistics");

    // A program of several fragments: progress, then the logger's stages.
    const std::string program = program_bytes(5000);
    const std::string path = work.write("my programs/new.kv9", program).string();
    send(path);
    ASSERT_TRUE(await_idle());
    EXPECT_TRUE(seen_status("Preparing to send the program"));
    EXPECT_TRUE(seen_status("Sent 5000 bytes out of 5000"));
    EXPECT_TRUE(seen_status("The logger is resetting and compiling the program"));
    EXPECT_TRUE(seen_status("Waiting for the logger to compile the program and to send its table definitions."));
    EXPECT_EQ(text(PanelLoggerControl::id_status), "Click \"Send Program\" to send a new program.");
    EXPECT_EQ(engine.command("digest logger new.kv9").rfind("ok 5000 ", 0), 0u)
        << engine.command("digest logger new.kv9");
    EXPECT_EQ(host.config->get_prog_name().to_string(), "new.kv9");
    EXPECT_EQ(host.config->get_prog_dir().to_string(), work.str() + "/my programs");
    EXPECT_TRUE(host.reports.empty()) << "a program send keeps the link";
    // A new compile time reads the statistics again.
    ASSERT_EQ(engine.command("setting logger 13 " + program_info_hex("new.kv9", 1'000'000'100'000'000'000LL)),
              "ok");
    ASSERT_TRUE(pump_until([&] { return panel->get_statistics_reads() == 2; }, std::chrono::seconds(5)));

    // A compile error of the logger reaches the failure dialog as text.
    ASSERT_EQ(engine.command("program-compile logger 12 line_3:<undefined>&x"), "ok");
    std::string message;
    {
        ModalDriver<DlgDeviceCommError> failure([&](DlgDeviceCommError* dialog) {
            message = dialog->get_report_window()->ToText().utf8_string();
            save_screenshot(dialog, "compile-failed");
            dialog->EndModal(wxID_OK);
        });
        send(path);
        ASSERT_TRUE(pump_until([&] { return failure.saw_dialog(); }, std::chrono::seconds(20)));
    }
    EXPECT_NE(message.find("Program file send failed:"), std::string::npos) << message;
    EXPECT_NE(message.find("line_3:<undefined>&x"), std::string::npos) << message;
    ASSERT_TRUE(await_idle());
    EXPECT_EQ(button(PanelLoggerControl::id_send)->GetLabel(), "Send &Program");
    EXPECT_TRUE(button(PanelLoggerControl::id_retrieve)->IsEnabled());
    EXPECT_TRUE(host.reports.empty()) << "a failed program send keeps the link";
}

TEST_F(LoggerControlJourney, AnOperatingSystemSendClosesTheLink)
{
    start_server(control_script);
    make_panel();
    ASSERT_TRUE(pump_until([&] { return panel->IsEnabled(); }, std::chrono::seconds(10)));
    // An image whose name ends in .OBJ: the other pages go and the link closes.
    const std::string image = work.write("logger.OBJ", program_bytes(3000)).string();
    send(image);
    EXPECT_EQ(host.last_kept(), panel);
    ASSERT_TRUE(await_idle());
    EXPECT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports.at(0).reason.rfind("The operating system has been sent.", 0), 0u);

    // A failed one shows the failure and closes the link without a message.
    ASSERT_EQ(engine.command("program-compile logger 3"), "ok");
    const std::string in_folder = work.write("images.os/std.kv9", program_bytes(100)).string();
    {
        ModalDriver<DlgDeviceCommError> failure([&](DlgDeviceCommError* dialog) { dialog->EndModal(wxID_OK); });
        send(in_folder);
        ASSERT_TRUE(pump_until([&] { return failure.saw_dialog(); }, std::chrono::seconds(20)));
    }
    ASSERT_TRUE(await_idle());
    EXPECT_EQ(host.reasons(), (std::vector<std::string>{host.reports.at(0).reason, ""}));
}

TEST_F(LoggerControlJourney, TheAbortQuestionKeepsOrCancelsTheSend)
{
    std::vector<std::string> script = control_script;
    // Each fragment's acknowledgement comes late, so the send lasts.
    script.push_back("fault 232 delay 1000");
    start_server(script);
    make_panel();
    ASSERT_TRUE(pump_until([&] { return panel->IsEnabled(); }, std::chrono::seconds(10)));
    send(work.write("slow.kv9", program_bytes(100000)).string());
    ASSERT_TRUE(panel->is_sending());
    EXPECT_EQ(button(PanelLoggerControl::id_send)->GetLabel(), "Abort &Program");
    EXPECT_FALSE(button(PanelLoggerControl::id_retrieve)->IsEnabled());
    EXPECT_FALSE(button(PanelLoggerControl::id_set_clock)->IsEnabled());

    // No keeps sending.
    ASSERT_TRUE(panel->is_sending());
    ASSERT_TRUE(click_button(button(PanelLoggerControl::id_send)));
    Tev::Gui::ModelessMessageBox* question = panel->get_cancel_question();
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(pump_until([&] { return question->IsShownOnScreen(); }));
    save_screenshot(question, "abort-question");
    press(question, Tev::Gui::ModelessMessageBox::no_id);
    ASSERT_TRUE(pump_until([&] { return !question->IsShown(); }));
    save_screenshot(frame, "kept-sending");
    EXPECT_TRUE(panel->is_sending()) << text(PanelLoggerControl::id_status);

    // Yes, on the same box, aborts: the send ends through its failure.
    ASSERT_TRUE(panel->is_sending());
    ASSERT_TRUE(click_button(button(PanelLoggerControl::id_send)));
    EXPECT_EQ(panel->get_cancel_question(), question);
    ASSERT_TRUE(pump_until([&] { return question->IsShownOnScreen(); }));
    std::string message;
    {
        ModalDriver<DlgDeviceCommError> failure([&](DlgDeviceCommError* dialog) {
            message = dialog->get_report_window()->ToText().utf8_string();
            dialog->EndModal(wxID_OK);
        });
        press(question, Tev::Gui::ModelessMessageBox::yes_id);
        ASSERT_TRUE(pump_until([&] { return failure.saw_dialog(); }, std::chrono::seconds(20)));
    }
    EXPECT_NE(message.find("the send attempt was aborted"), std::string::npos) << message;
    ASSERT_TRUE(await_idle());
    EXPECT_FALSE(question->IsShown());
    EXPECT_TRUE(button(PanelLoggerControl::id_send)->IsEnabled());
}

TEST_F(LoggerControlJourney, TheProgramIsRetrievedWholeOrNotAtAll)
{
    const std::string program = program_bytes(5000);
    std::vector<std::string> script = control_script;
    script.push_back("program-file logger CPU:run.kv9 " + Tev::hex_text(program.data(), program.size()));
    script.push_back("setting logger 13 " + program_info_hex("run.kv9", 1'000'000'000'000'000'000LL));
    start_server(script);
    make_panel();
    ASSERT_TRUE(pump_until([&] { return panel->IsEnabled() && panel->get_statistics_reads() == 1 &&
                                        has_statistics(); },
                           std::chrono::seconds(10)));

    // The dialog proposes the running program's name.
    const std::string chosen = (work.path() / "back.kv9").string();
    FileDialogSeen seen;
    wxTEST_DIALOG(ASSERT_TRUE(click_button(button(PanelLoggerControl::id_retrieve))), ChooseFile(chosen, &seen));
    EXPECT_EQ(seen.file_name, "run.kv9");
    ASSERT_TRUE(pump_until([&] { return !panel->is_retrieving(); }, std::chrono::seconds(20)));
    EXPECT_EQ(read_file(chosen), program);
    EXPECT_FALSE(std::filesystem::exists(chosen + ".part"));
    EXPECT_TRUE(seen_status("Received 5000 bytes"));
    EXPECT_EQ(text(PanelLoggerControl::id_status), "The program was retrieved into " + chosen + ".")
        << "a retrieve that ended says so";
    EXPECT_TRUE(std::filesystem::equivalent(seen.folder.utf8_string(), work.path()))
        << "the first dialog starts in the working directory, not in " << seen.folder.utf8_string();
    save_screenshot(frame, "retrieved");
    EXPECT_EQ(button(PanelLoggerControl::id_retrieve)->GetLabel(), "&Retrieve Program");

    // Aborted half-way: the earlier file stays as it was and nothing else is left.
    ASSERT_EQ(engine.command("fault 237 delay 20000"), "ok");
    statuses.clear();
    wxTEST_DIALOG(ASSERT_TRUE(click_button(button(PanelLoggerControl::id_retrieve))), ChooseFile(chosen));
    ASSERT_TRUE(pump_until([&] { return seen_status("Received 2048 bytes"); }, std::chrono::seconds(10)));
    EXPECT_EQ(button(PanelLoggerControl::id_retrieve)->GetLabel(), "Abort &Retrieve");
    EXPECT_FALSE(button(PanelLoggerControl::id_send)->IsEnabled());
    save_screenshot(frame, "retrieving");
    ASSERT_TRUE(panel->is_retrieving());
    ASSERT_TRUE(click_button(button(PanelLoggerControl::id_retrieve)));
    EXPECT_FALSE(panel->is_retrieving());
    EXPECT_TRUE(button(PanelLoggerControl::id_send)->IsEnabled());
    EXPECT_TRUE(pump_until([&] { return !std::filesystem::exists(chosen + ".part"); }))
        << "the aborted retrieve left its part file";
    EXPECT_EQ(read_file(chosen), program);
    for (const std::string& name : sorted_names(work.path()))
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;
}

TEST_F(LoggerControlJourney, FormatCpuEmptiesTheDrive)
{
    std::vector<std::string> script = control_script;
    script.push_back("file logger CPU:run.kv9 0011");
    start_server(script);
    PanelLoggerControl::Options options;
    options.show_format = true;
    make_panel(options);
    ASSERT_TRUE(pump_until([&] { return panel->IsEnabled(); }, std::chrono::seconds(10)));
    ASSERT_EQ(engine.command("digest logger CPU:run.kv9").rfind("ok 2 ", 0), 0u);
    save_screenshot(frame, "with-format");
    ASSERT_TRUE(click_button(button(PanelLoggerControl::id_format)));
    EXPECT_FALSE(button(PanelLoggerControl::id_send)->IsEnabled());
    ASSERT_TRUE(pump_until([&] { return !panel->is_formatting(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(button(PanelLoggerControl::id_format)->IsEnabled());
    EXPECT_TRUE(button(PanelLoggerControl::id_send)->IsEnabled());
    EXPECT_NE(engine.command("digest logger CPU:run.kv9").rfind("ok", 0), 0u);
}

TEST_F(LoggerControlJourney, APageClosedMidSendAndRetrieveLetsGoOfItsClients)
{
    const std::string program = program_bytes(20000);
    std::vector<std::string> script = control_script;
    script.push_back("program-file logger CPU:run.kv9 " + Tev::hex_text(program.data(), program.size()));
    script.push_back("fault 237 delay 300");
    start_server(script);
    make_panel();
    ASSERT_TRUE(pump_until([&] { return panel->IsEnabled(); }, std::chrono::seconds(10)));
    const std::string chosen = (work.path() / "back.kv9").string();
    wxTEST_DIALOG(ASSERT_TRUE(click_button(button(PanelLoggerControl::id_retrieve))), ChooseFile(chosen));
    ASSERT_TRUE(pump_until([&] { return seen_status("Received 2048 bytes"); }, std::chrono::seconds(10)));
    notebook->DeletePage(0);
    EXPECT_TRUE(pump_until([&] { return !std::filesystem::exists(chosen + ".part"); }))
        << "the closed page's retrieve left its part file";
    // A check that the file does not come later from a retrieve that outlived its page.
    pump_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_FALSE(std::filesystem::exists(chosen + ".part"));
}
