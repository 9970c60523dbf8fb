// Journeys of the logger restore wizard on real windows: the in-process
// server over the stand-in engine, the logger connected as Connect connects
// it (the find page, a Pelgram node that answers configuration requests
// itself, the logger added to the server), the wizard opened through the
// type's restore command. Backups are written by Python's zip writer.
// Screenshots of each page go to <build>/screenshots.
#include "apps/tunevo/logger/tests/logger_wizard_journey.h"
#include "apps/tunevo/logger/logger_pages.h"
#include "apps/tunevo/logger/restore_logger_wizard.h"

#include "apps/tunevo/devices/finder_panel.h"
#include "apps/tunevo/logger/restore_core/tests/support/python_zip.h"
#include "apps/tunevo/logger/restore_run/tests/support/restore_models.h"
#include "apps/tunevo/devices/tests/support/frame_host.h"
#include "apps/tunevo/devices/tests/support/journey_steps.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "foundation/hex_text.h"
#include "foundation/timer_clock.h"
#include "gui/app_base.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/html_window.h"
#include "gui/tool_palette.h"
#include "gui/wx_string.h"
#include "testsupport/gui/box_answerer.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::Gui::make_str_asc;
using Tev::Testing::ModalDriver;
using Tev::Testing::UserInput;
using Tev::Testing::pump_until;
using Tev::Testing::save_screenshot;
using Tev::Tunevo::Testing::file_row;
using Tev::Tunevo::Testing::python_zip;
namespace ToolPalette = Tev::Gui::ToolPalette;
using RestoreLoggerWizardHelpers::choose_restore_files_page;
using RestoreLoggerWizardHelpers::intro_page;
using RestoreLoggerWizardHelpers::restore_page;

// Each test follows one order: connect(), prepare host.config or the engine, construct a
// ModalDriver, then call logger->run_restore(host). That call returns only when the wizard has
// closed, so the driver and its callback must exist before it. The helpers reach the pages by
// index: 0 takes the name, 1 the files, 2 runs the restore. They use the dynamic_cast result
// unchecked, so they may only be called on a wizard that has those pages.
class RestoreWizardJourney : public LoggerWizardTesting::LoggerWizardJourney {
protected:
    // A backup of that device type holding the rows' files.
    std::string write_backup(const std::string& name, uint2 device_type, const std::string& rows,
                             const std::vector<std::string>& members)
    {
        // The settings member goes in first and the callers' members after it. Rows and members
        // are independent arguments, so a test can describe a file in the settings and leave its
        // contents out of the archive.
        std::vector<std::string> all{Tev::Tunevo::Testing::restore_settings_member(device_type, "", rows)};
        all.insert(all.end(), members.begin(), members.end());
        return work.write(name, python_zip(all)).string();
    }

    // Types the name into page 0's box, replacing what it held.
    void type_name(RestoreLoggerWizard* wizard, const std::string& name)
    {
        // Page 0 has no name box over an IP connection, where get_name_box() is null, so this
        // helper is only for wizards opened without host.over_ip.
        auto* page = dynamic_cast<intro_page*>(wizard->get_page(0));
        page->get_name_box()->SelectAll();
        // An ASSERT here leaves only this helper, not the test that called it: after a failure the
        // caller's next checks still run, against whatever text the box holds.
        ASSERT_TRUE(input.type(page->get_name_box(), name));
    }
    // The captions of the palette's categories and, for each, its files with
    // their marks ("+" selected, "-" cleared).
    std::vector<std::string> palette_rows(RestoreLoggerWizard* wizard)
    {
        // Gives one string per category, caption first, such as "CPU: +lib.cr1 +main.cr1", so a
        // test can compare grouping, order and selection in one go.
        auto* page = dynamic_cast<choose_restore_files_page*>(wizard->get_page(1));
        std::vector<std::string> rows;
        for (const auto& category : page->get_palette()->get_categories()) {
            std::string row = make_str_asc(category->get_caption()).to_string();
            for (const auto& tool : category->get_tools()) {
                // A tool's id is the index of its file in the wizard's file list, and the mark is
                // read from that list, not from the drawing. An id outside the list makes at()
                // throw.
                const bool selected = Tev::Tunevo::backup_selected(
                    *wizard->get_file_list().at(std::size_t(tool->get_id())));
                row += std::string(" ") + (selected ? "+" : "-") + make_str_asc(tool->get_caption()).to_string();
            }
            rows.push_back(row);
        }
        return rows;
    }
    // Waits (moving the virtual clock on, which the reboot wait runs on)
    // until the restore page's run has ended.
    bool await_restore(RestoreLoggerWizard* wizard)
    {
        auto* page = dynamic_cast<restore_page*>(wizard->get_page(2));
        // True means only that the run ended, whether complete or stopped. Callers must look at
        // the log, the state or the buttons to tell success from failure.
        return advance_until(
            [&] {
                auto state = page->get_clients()->state();
                return state == Tev::Tunevo::RestoreSequence::State::complete ||
                       state == Tev::Tunevo::RestoreSequence::State::stopped;
            },
            100);
    }
    std::string log_of(RestoreLoggerWizard* wizard)
    {
        auto* page = dynamic_cast<restore_page*>(wizard->get_page(2));
        // Returns the whole log text, line breaks included, so the tests pin the wording and the
        // order of the steps as well as their outcome.
        return make_str_asc(page->get_log_box()->GetValue()).to_string();
    }
};


// Each row gives the name on the logger and then the member's name in the archive, as in
// CPU:main.cr1 and CPU_main.cr1. The order matters: a USB file stands between the two CPU files,
// so sending in row order differs from sending drive by drive. Only CPU:main.cr1 has "true" flags,
// and only it is compiled in the expected logs. nodrive.txt has no drive, so the file page cannot
// offer it.
const std::string three_drive_rows = file_row("CPU:main.cr1", "CPU_main.cr1", "true", "true") +
                                     file_row("USB:log.dat", "USB_log.dat", "false", "false") +
                                     file_row("CPU:lib.cr1", "CPU_lib.cr1", "false", "false") +
                                     file_row("CRD:old.dat", "CRD_old.dat", "false", "false") +
                                     file_row("nodrive.txt", "nodrive.txt", "false", "false");
// Each entry is the archive member's name, "=", and its contents. The lengths are used later:
// "12,34" is 5 bytes and "library" is 7, which the digest checks expect. The running program must
// stay first, because the part-way archive test drops the first entry.
const std::vector<std::string> three_drive_members{"CPU_main.cr1=main program", "USB_log.dat=12,34",
                                                   "CPU_lib.cr1=library", "CRD_old.dat=old data",
                                                   "nodrive.txt=hidden"};

} // namespace

TEST_F(RestoreWizardJourney, OverAnIpConnectionTheWizardOnlyWarns)
{
    connect();
    // Set before run_restore, because the first page already differs when the wizard opens.
    host.over_ip = true;
    ModalDriver<RestoreLoggerWizard> driver([&](RestoreLoggerWizard* wizard) {
        auto* page = dynamic_cast<intro_page*>(wizard->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->is_over_ip());
        EXPECT_EQ(page->get_name_box(), nullptr);
        // With no next page, wxWizard labels its forward button Finish, so the click on forward()
        // below closes the wizard instead of turning a page.
        EXPECT_EQ(page->GetNext(), nullptr);
        save_screenshot(wizard, "restore-over-ip");
        // Only Finish and Cancel: Finish ends the wizard untouched.
        click(forward(wizard));
    });
    logger->run_restore(host);
    // The expectations inside the callback run only if the wizard opens. Without this check a
    // wizard that never appeared would let the test pass with nothing tested.
    EXPECT_TRUE(driver.saw_dialog());
    EXPECT_TRUE(host.reports.empty());
    EXPECT_FALSE(heard(1059));
}

TEST_F(RestoreWizardJourney, TheNamePageTakesOnlyAnExistingFileAndRemembersIt)
{
    connect();
    // Device type 18 is the one the connected logger accepts; the test of another model writes 20
    // and is refused.
    const std::string archive = write_backup("backup.zip", 18, three_drive_rows, three_drive_members);
    ModalDriver<RestoreLoggerWizard> driver([&](RestoreLoggerWizard* wizard) {
        auto* page = dynamic_cast<intro_page*>(wizard->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        // Nothing remembered: the working folder's default name, which is not there.
        EXPECT_EQ(make_str_asc(page->get_name_box()->GetValue()).to_string(), work.str() + "/logger-backup.zip");
        // The proposed file does not exist, so Next starts out disabled; a proposed name is
        // checked just as a typed one is.
        EXPECT_FALSE(forward(wizard)->IsEnabled());
        save_screenshot(wizard, "restore-name-page");
        struct NameCase {
            std::string name;
            bool goes_on;
        };
        // The folder exists but is not a file, the second name does not exist, and only the third
        // is an existing file. The archive comes last so that the box still holds it at Cancel,
        // which the check of get_last_backup() after the run relies on.
        const NameCase cases[] = {{work.str(), false}, {work.str() + "/missing.zip", false}, {archive, true}};
        for (const NameCase& c : cases) {
            SCOPED_TRACE(c.name);
            type_name(wizard, c.name);
            EXPECT_EQ(forward(wizard)->IsEnabled(), c.goes_on);
        }
        save_screenshot(wizard, "restore-name-page-file");
        click(cancel_button(wizard));
    });
    logger->run_restore(host);
    EXPECT_TRUE(driver.saw_dialog());
    // The next backup or restore proposes what was typed; cancelling there ends nothing.
    EXPECT_EQ(host.config->get_last_backup().to_string(), archive);
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(RestoreWizardJourney, TheFilePageGroupsByDriveAndTheChoiceDecidesWhatIsSent)
{
    connect();
    // Remembering an existing archive fills in the name box, so Next is enabled as soon as the
    // wizard opens and the test need not type a name.
    host.config->set_last_backup(StrAsc(write_backup("backup.zip", 18, three_drive_rows, three_drive_members).c_str()));
    ModalDriver<RestoreLoggerWizard> driver([&](RestoreLoggerWizard* wizard) {
        ASSERT_TRUE(forward(wizard)->IsEnabled());
        ASSERT_TRUE(click(forward(wizard)));
        auto* page = dynamic_cast<choose_restore_files_page*>(wizard->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        ToolPalette::Palette* palette = page->get_palette();
        // Drives in the order of their first file; a name without a drive is not offered.
        EXPECT_EQ(palette_rows(wizard),
                  (std::vector<std::string>{"CPU: +lib.cr1 +main.cr1", "USB: +log.dat", "CRD: +old.dat"}));
        save_screenshot(wizard, "restore-files-page");
        // The read archive's members by name, letter case aside.
        std::string bytes = "left over";
        // Lookup goes by the member's name in the archive, USB_log.dat, not by the logger's name
        // USB:log.dat. The buffer is not empty beforehand, so a hit must replace its text and a
        // miss must clear it; otherwise "12,34" would remain after the second call.
        EXPECT_TRUE(wizard->read_entry(bytes, StrUni(u"usb_LOG.dat")));
        EXPECT_EQ(bytes, "12,34");
        EXPECT_FALSE(wizard->read_entry(bytes, StrUni(u"USB_missing.dat")));
        EXPECT_EQ(bytes, "");
        const auto& cpu = *palette->get_categories().at(0);
        // A category with its files selected clears them all, and again selects all.
        ASSERT_TRUE(click_rect(palette, cpu.get_header_rect()));
        EXPECT_EQ(palette_rows(wizard).at(0), "CPU: -lib.cr1 -main.cr1");
        ASSERT_TRUE(click_rect(palette, cpu.get_header_rect()));
        EXPECT_EQ(palette_rows(wizard).at(0), "CPU: +lib.cr1 +main.cr1");
        // A click clears one file; the space bar toggles the current one.
        const auto& usb = *palette->get_categories().at(1);
        ASSERT_TRUE(click_rect(palette, usb.get_tools().at(0)->get_rect()));
        EXPECT_EQ(palette_rows(wizard).at(1), "USB: -log.dat");
        // The click above also made log.dat the current file, so the key acts on it: the click
        // clears it, the first space selects it and the second clears it again.
        ASSERT_TRUE(input.key(palette, WXK_SPACE));
        EXPECT_EQ(palette_rows(wizard).at(1), "USB: +log.dat");
        ASSERT_TRUE(input.key(palette, WXK_SPACE));
        const auto& crd = *palette->get_categories().at(2);
        ASSERT_TRUE(click_rect(palette, crd.get_tools().at(0)->get_rect()));
        // Two files are left cleared before going back, so the full selection after returning can
        // only come from reading the archive again.
        EXPECT_EQ(palette_rows(wizard), (std::vector<std::string>{"CPU: +lib.cr1 +main.cr1", "USB: -log.dat", "CRD: -old.dat"}));
        save_screenshot(wizard, "restore-files-page-cleared");

        // Back and forward again: the archive is read anew, everything selected.
        ASSERT_TRUE(click(backward(wizard)));
        ASSERT_TRUE(click(forward(wizard)));
        EXPECT_EQ(palette_rows(wizard),
                  (std::vector<std::string>{"CPU: +lib.cr1 +main.cr1", "USB: +log.dat", "CRD: +old.dat"}));
        // Once the new list is drawn (the headers' places come from the
        // drawing), the whole drive is left out.
        const long painted = Tev::Testing::events_seen(palette, wxEVT_PAINT);
        palette->Refresh();
        palette->Update();
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return Tev::Testing::events_seen(palette, wxEVT_PAINT) > painted; }))
            << "the new list was not drawn";
        // The category is fetched from the palette again, because crd refers to the list as it was
        // before the archive was read anew. CRD holds one file, so a click on its header leaves
        // out just old.dat.
        ASSERT_TRUE(click_rect(palette, palette->get_categories().at(2)->get_header_rect()));
        ASSERT_EQ(palette_rows(wizard).at(2), "CRD: -old.dat");

        // The restore: the chosen files in the settings file's order, the
        // program state, then Finish.
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_NE(dynamic_cast<restore_page*>(wizard->GetCurrentPage()), nullptr);
        // Neither Next nor Back is available while the run is under way, so the user cannot leave
        // the page for another one in the middle of a restore.
        EXPECT_FALSE(forward(wizard)->IsEnabled());
        EXPECT_FALSE(backward(wizard)->IsEnabled());
        save_screenshot(wizard, "restore-running");
        ASSERT_TRUE(await_restore(wizard));
        // lib.cr1 follows log.dat because sending keeps the rows' order, not the palette's.
        // nodrive.txt is sent although the file page never offered it: what cannot be cleared
        // stays selected. CRD:old.dat was cleared and does not appear. Compiling waits until every
        // chosen file has been sent.
        EXPECT_EQ(log_of(wizard), "Changing the datalogger settings... Success\n"
                                  "Waiting for the datalogger to reboot...Success\n"
                                  "Sending CPU:main.cr1... Success\n"
                                  "Sending USB:log.dat... Success\n"
                                  "Sending CPU:lib.cr1... Success\n"
                                  "Sending nodrive.txt... Success\n"
                                  "Compiling CPU:main.cr1... Success\n"
                                  "Restoration is now complete.\nClick Finish to exit.");
        auto* restore = dynamic_cast<restore_page*>(wizard->GetCurrentPage());
        EXPECT_EQ(restore->get_step_bar()->GetValue(), restore->get_step_bar()->GetRange());
        ASSERT_TRUE(forward(wizard)->IsEnabled());
        save_screenshot(wizard, "restore-complete");
        click(forward(wizard));
    });
    logger->run_restore(host);
    EXPECT_TRUE(driver.saw_dialog());
    // The test of another model asks the same question and gets a different value, since nothing
    // is sent there. Here the answer shows that the run changed the logger.
    EXPECT_EQ(engine.command("pelgram tunevo-value " + router() + " 5 4"), "ok " + Tev::hex_text("Restored", 9));
    EXPECT_EQ(engine.command("digest logger CRD:old.dat"), "error no such file");
    // "ok 5 " is the start of the answer with the file's size: "12,34" has 5 characters. Cutting
    // the answer there keeps the digest itself out of the test.
    EXPECT_EQ(engine.command("digest logger USB:log.dat").substr(0, 5), "ok 5 ");
    // Finish ends the connection: the logger rebooted.
    EXPECT_EQ(host.reasons(), std::vector<std::string>{""});
}

TEST_F(RestoreWizardJourney, AnArchiveThatEndedPartWayNamesTheMissingFilesAndAsksFirst)
{
    connect();
    // The running program's member never made it into the archive.
    std::vector<std::string> members(three_drive_members.begin() + 1, three_drive_members.end());
    // The rows still name all five files while the archive holds members for only four, so the
    // wizard can tell from the settings that CPU:main.cr1 is missing.
    host.config->set_last_backup(StrAsc(write_backup("partial.zip", 18, three_drive_rows, members).c_str()));
    ModalDriver<RestoreLoggerWizard> driver([&](RestoreLoggerWizard* wizard) {
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_NE(dynamic_cast<choose_restore_files_page*>(wizard->GetCurrentPage()), nullptr);
        // No has to come first: it leaves the wizard on the file page, where Next can be clicked
        // again. Yes moves on to the restore page, where Next is disabled during the run.
        for (const int answer : {wxID_NO, wxID_YES}) {
            SCOPED_TRACE(answer == wxID_NO ? "no" : "yes");
            std::string asked;
            // Each round has its own driver, made before the click that opens the question, so
            // saw_dialog() in the second round cannot be satisfied by the first round's box.
            ModalDriver<Tev::Gui::HtmlMessageDialog> box([&](Tev::Gui::HtmlMessageDialog* dialog) {
                asked = make_str_asc(dialog->get_html()->ToText()).to_string();
                // No is the default, so a hasty Enter does not start a restore that is known to
                // lack files.
                EXPECT_EQ(dialog->get_buttons().default_button, dialog->get_buttons().no);
                save_screenshot(dialog, answer == wxID_NO ? "restore-missing-files-question" : "restore-missing-yes");
                click(answer == wxID_NO ? dialog->get_buttons().no : dialog->get_buttons().yes);
            });
            ASSERT_TRUE(click(forward(wizard)));
            ASSERT_TRUE(pump_until([&] { return box.saw_dialog(); }, std::chrono::seconds(10)));
            EXPECT_NE(asked.find("CPU:main.cr1"), std::string::npos) << asked;
            // Only missing files may be named; log.dat is in the archive, so its name in the
            // question would mislead the user.
            EXPECT_EQ(asked.find("USB:log.dat"), std::string::npos) << asked;
            if (answer == wxID_NO) {
                // No: the choice stays open, nothing was sent.
                ASSERT_NE(dynamic_cast<choose_restore_files_page*>(wizard->GetCurrentPage()), nullptr);
                // The missing file keeps its selection mark: answering No does not alter the
                // user's choice.
                EXPECT_EQ(palette_rows(wizard).at(0), "CPU: +lib.cr1 +main.cr1");
            }
        }
        ASSERT_NE(dynamic_cast<restore_page*>(wizard->GetCurrentPage()), nullptr);
        ASSERT_TRUE(await_restore(wizard));
        // The missing program is neither sent nor compiled.
        EXPECT_EQ(log_of(wizard), "Not in the backup, so not restored:\n  CPU:main.cr1\n"
                                  "Changing the datalogger settings... Success\n"
                                  "Waiting for the datalogger to reboot...Success\n"
                                  "Sending USB:log.dat... Success\n"
                                  "Sending CPU:lib.cr1... Success\n"
                                  "Sending CRD:old.dat... Success\n"
                                  "Sending nodrive.txt... Success\n"
                                  "Restoration is now complete.\nClick Finish to exit.");
        save_screenshot(wizard, "restore-missing-complete");
        click(forward(wizard));
    });
    logger->run_restore(host);
    EXPECT_TRUE(driver.saw_dialog());
    EXPECT_EQ(engine.command("digest logger CPU:main.cr1"), "error no such file");
    // The 7 is the size of "library". It shows that a file after the missing one in the rows still
    // arrived whole.
    EXPECT_EQ(engine.command("digest logger CPU:lib.cr1").substr(0, 5), "ok 7 ");
    EXPECT_EQ(host.reasons(), std::vector<std::string>{""});
}

TEST_F(RestoreWizardJourney, ABackupOfAnotherModelSendsNothingAndCancelEndsTheConnection)
{
    connect();
    // Only the device type differs from the other tests' backup, 20 in place of 18, so the refusal
    // can have no other cause.
    host.config->set_last_backup(StrAsc(write_backup("other.zip", 20, three_drive_rows, three_drive_members).c_str()));
    ModalDriver<RestoreLoggerWizard> driver([&](RestoreLoggerWizard* wizard) {
        ASSERT_TRUE(click(forward(wizard)));
        // The file page lets this backup through: the model is compared only when the run starts,
        // so the refusal appears in the restore page's log.
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_restore(wizard));
        EXPECT_EQ(log_of(wizard), "Invalid model number\n");
        // The run has ended, yet Next stays disabled, unlike after a complete restore. Cancel is
        // the only way out.
        EXPECT_FALSE(forward(wizard)->IsEnabled());
        EXPECT_FALSE(backward(wizard)->IsEnabled());
        save_screenshot(wizard, "restore-other-model");
        click(cancel_button(wizard));
    });
    logger->run_restore(host);
    EXPECT_TRUE(driver.saw_dialog());
    EXPECT_FALSE(heard(292));
    EXPECT_FALSE(heard(1059));
    EXPECT_EQ(engine.command("pelgram tunevo-value " + router() + " 5 4"), "ok 4f6c6400");
    // Cancel ends the connection here although nothing was sent, because the restore page had been
    // reached. Cancel on the name page does not end it.
    EXPECT_EQ(host.reasons(), std::vector<std::string>{""});
}

// A logger that does not come back after the settings' reboot: the wait is
// said as failed once its time-out has passed, the run ends there and the
// page says the restore is incomplete and what it restored; only Cancel is
// left, and the connection ends.
TEST_F(RestoreWizardJourney, ALoggerThatDoesNotComeBackFailsTheWaitAndThePageSaysWhatWasRestored)
{
    connect();
    // This limit is the source of the "10 seconds" in the expected log: 10000 ms. It passes on the
    // virtual clock that await_restore moves on, so the test does not really wait that long.
    host.config->restore_reboot_limit_ms = 10000;
    host.config->set_last_backup(StrAsc(write_backup("backup.zip", 18, three_drive_rows, three_drive_members).c_str()));
    // The reboot is started before the wizard opens, so the logger is already away when the run
    // begins to wait for it.
    ASSERT_EQ(engine.command("pelgram reboot " + router() + " 5 600000 logger"), "ok");
    std::string step_label;
    ModalDriver<RestoreLoggerWizard> driver([&](RestoreLoggerWizard* wizard) {
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_restore(wizard));
        auto* page = dynamic_cast<restore_page*>(wizard->get_page(2));
        // await_restore also returns true for a complete run, so the state has to be checked
        // separately.
        EXPECT_EQ(page->get_clients()->state(), Tev::Tunevo::RestoreSequence::State::stopped);
        // CPU:main.cr1 is listed twice because sending the file and getting it compiled and
        // running count as separate results. The settings count as restored, since their step
        // succeeded before the wait failed.
        EXPECT_EQ(log_of(wizard),
                  "Changing the datalogger settings... Success\n"
                  "Waiting for the datalogger to reboot...Failed: the datalogger did not answer within 10 seconds "
                  "(communication failed)\n"
                  "The restore is incomplete.\nRestored: the settings.\n"
                  "Not restored: CPU:main.cr1, USB:log.dat, CPU:lib.cr1, CRD:old.dat, nodrive.txt, CPU:main.cr1 "
                  "compiled and running.\n");
        // Copied while the wizard is still open; the text is compared after run_restore has
        // returned, when the label should no longer be touched.
        step_label = make_str_asc(page->get_step_label()->GetLabel()).to_string();
        EXPECT_EQ(page->get_progress().whole.get_end(), Tev::Gui::ProgressEnd::failed);
        EXPECT_FALSE(forward(wizard)->IsEnabled());
        EXPECT_FALSE(backward(wizard)->IsEnabled());
        save_screenshot(wizard, "restore-logger-not-back");
        click(cancel_button(wizard));
    });
    logger->run_restore(host);
    EXPECT_TRUE(driver.saw_dialog());
    EXPECT_EQ(step_label, "The restore is incomplete.");
    EXPECT_FALSE(heard(292)) << "nothing was sent to a logger that did not answer";
    EXPECT_EQ(host.reasons(), std::vector<std::string>{""}) << "the connection ends";
}

TEST_F(RestoreWizardJourney, CancelDuringASendEndsTheConnectionOnceTheWizardCloses)
{
    connect();
    host.config->set_last_backup(StrAsc(write_backup("backup.zip", 18, three_drive_rows, three_drive_members).c_str()));
    // Dropping 292 holds the run in its sending state, so Cancel reliably falls in the middle of a
    // send. Without the fault the files could all be through before the click.
    ASSERT_EQ(engine.command("fault 292 drop"), "ok");
    ModalDriver<RestoreLoggerWizard> driver([&](RestoreLoggerWizard* wizard) {
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(click(forward(wizard)));
        auto* page = dynamic_cast<restore_page*>(wizard->GetCurrentPage());
        // await_restore would not do here: it waits for complete or stopped, and sending is
        // neither.
        ASSERT_TRUE(advance_until(
            [&] { return page->get_clients()->state() == Tev::Tunevo::RestoreSequence::State::sending; }, 100));
        save_screenshot(wizard, "restore-sending");
        // Nothing is reported to the host while the wizard is open, even with a send under way;
        // the connection ends only after it closes.
        EXPECT_TRUE(host.reports.empty());
        click(cancel_button(wizard));
    });
    // Once the wizard has closed, the restore cut short says what it did.
    Tev::Testing::BoxRecorder boxes;
    // The summary box appears within this call, after the wizard has closed, so the recorder has
    // to exist before it.
    logger->run_restore(host);
    engine.command("fault 292 none");
    EXPECT_TRUE(driver.saw_dialog());
    // The recorder joins title and text with "|". The file whose send was cut short is listed as
    // not restored, together with those that were never started.
    EXPECT_EQ(boxes.shown, std::vector<std::string>{
                               "Datalogger Restore|The restore is incomplete.\nRestored: the settings.\nNot restored: "
                               "CPU:main.cr1, USB:log.dat, CPU:lib.cr1, CRD:old.dat, nodrive.txt, CPU:main.cr1 "
                               "compiled and running.\n"});
    EXPECT_EQ(host.reasons(), std::vector<std::string>{""});
    EXPECT_EQ(engine.command("digest logger CPU:main.cr1"), "error no such file");
}

TEST_F(RestoreWizardJourney, AnArchiveThatCannotBeReadIsReportedAndOffersNothing)
{
    connect();
    // The name page asks only whether the file exists, so this text file gets past it and the
    // failure comes when the archive is read for the file page.
    host.config->set_last_backup(StrAsc(work.write("not-a-backup.zip", "just some text").string().c_str()));
    std::string reported;
    ModalDriver<RestoreLoggerWizard> driver([&](RestoreLoggerWizard* wizard) {
        // The error box opens on top of the wizard, so it needs a driver of its own, set up before
        // the click on Next that brings it up.
        ModalDriver<Tev::Gui::HtmlMessageDialog> box([&](Tev::Gui::HtmlMessageDialog* dialog) {
            reported = make_str_asc(dialog->get_html()->ToText()).to_string();
            save_screenshot(dialog, "restore-unreadable-archive");
            dialog->EndModal(wxID_OK);
        });
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(pump_until([&] { return box.saw_dialog(); }, std::chrono::seconds(10)));
        // The wizard does move to the file page, but with an empty palette and an empty file list.
        // Next is therefore disabled and no restore can start from an unreadable archive.
        EXPECT_TRUE(dynamic_cast<choose_restore_files_page*>(wizard->GetCurrentPage())->get_palette()->get_categories().empty());
        EXPECT_TRUE(wizard->get_file_list().empty());
        EXPECT_FALSE(forward(wizard)->IsEnabled());
        click(cancel_button(wizard));
    });
    logger->run_restore(host);
    EXPECT_TRUE(driver.saw_dialog());
    EXPECT_FALSE(reported.empty());
    // Cancel on the file page comes before any run, so the connection stays as it was and the host
    // gets no report.
    EXPECT_TRUE(host.reports.empty());
}
