// Journeys of the logger backup wizard on real windows: the logger
// connected as Connect connects it, its files in the engine's file store,
// the wizard opened through the type's backup command. Archives are read
// back by the restore's own reader. Screenshots of each page go to
// <build>/screenshots.
#include "apps/tunevo/logger/tests/logger_wizard_journey.h"
#include "apps/tunevo/logger/backup_logger_wizard.h"

#include "apps/tunevo/logger/restore_core/backup_archive.h"
#include "testsupport/gui/choose_file.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/gauge.h>
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Tev::Testing::ModalDriver;
using Tev::Testing::save_screenshot;
namespace BackupPages = BackupLoggerWizardHelpers;

class BackupWizardJourney : public LoggerWizardTesting::LoggerWizardJourney {
protected:
    void put(const std::string& name, const std::string& bytes, const std::string& state = std::string())
    {
        ASSERT_EQ(engine.command("file logger " + name + " " + Tev::hex_text(bytes.data(), bytes.size())), "ok");
        if (!state.empty()) {
            ASSERT_EQ(engine.command("file-state logger " + name + " " + state), "ok");
        }
    }
    // The fixture logger's files: three drives, a name with a second
    // colon and one with a character beyond ASCII.
    void put_files()
    {
        put("CPU:", "", "size=100000");
        put("CPU:PROG.KV9", std::string(5000, 'p'), "run-now power-up");
        put("CPU:lib.kv9", "library");
        put("CRD:old.dat", "old data");
        put("USR:a:b", "colon");
        put("USR:d\xC3\xA9j\xC3\xA0.dat", "accent");
    }
    // The default name: the last backup's folder, the model, the "Serial-No" setting.
    std::string archive() const { return (work.path() / "out" / "Ridgeline-R77-backup.zip").string(); }

    std::vector<std::string> palette_rows(BackupLoggerWizard* wizard)
    {
        auto* page = dynamic_cast<BackupPages::logger_files_page*>(wizard->get_page(2));
        std::vector<std::string> rows;
        for (const auto& category : page->get_palette()->get_categories()) {
            std::string row = Tev::Gui::make_str_asc(category->get_caption()).to_string();
            for (const auto& tool : category->get_tools())
                row += std::string(" ") + (page->get_entries().at(std::size_t(tool->get_id())).selected ? "+" : "-") +
                       Tev::Gui::make_str_asc(tool->get_caption()).to_string();
            rows.push_back(row);
        }
        return rows;
    }
    Tev::Gui::ToolPalette::Category& drive(BackupLoggerWizard* wizard, std::size_t index)
    {
        auto* page = dynamic_cast<BackupPages::logger_files_page*>(wizard->get_page(2));
        return *page->get_palette()->get_categories().at(index);
    }
    bool await_listing(BackupLoggerWizard* wizard)
    {
        auto* page = dynamic_cast<BackupPages::logger_files_page*>(wizard->get_page(2));
        // The palette lays its rows out when it paints.
        return wizard->GetCurrentPage() == page &&
            Tev::Testing::pump_until(
                [&] {
                    const auto& drives = page->get_palette()->get_categories();
                    return !page->is_listing() &&
                        (drives.empty() || !drives.back()->get_header_rect().IsEmpty());
                },
                std::chrono::seconds(30));
    }
    bool await_run(BackupLoggerWizard* wizard)
    {
        auto* page = dynamic_cast<BackupPages::output_page*>(wizard->get_page(3));
        return Tev::Testing::pump_until([&] { return !page->is_running(); }, std::chrono::seconds(30));
    }
    std::string log_of(BackupLoggerWizard* wizard)
    {
        auto* page = dynamic_cast<BackupPages::output_page*>(wizard->get_page(3));
        return Tev::Gui::make_str_asc(page->get_log()->GetValue()).to_string();
    }
    std::vector<std::pair<std::string, std::string>> entries(const std::string& path)
    {
        Tev::Tunevo::ZipArchive zip(Tev::Tunevo::open_zip_file(path));
        std::vector<std::pair<std::string, std::string>> found;
        for (const auto& entry : zip.entries())
            found.emplace_back(entry.name.to_utf8().to_string(), zip.read_all(entry, 1u << 20));
        return found;
    }
    void type_name(BackupLoggerWizard* wizard, const std::string& name)
    {
        auto* page = dynamic_cast<BackupPages::intro_page*>(wizard->get_page(0));
        page->get_file_name_box()->SelectAll();
        ASSERT_TRUE(input.type(page->get_file_name_box(), name));
    }
};

TEST_F(BackupWizardJourney, TheNameTheChoiceByDriveAndTheRunWriteTheArchiveAndARunAgainRewritesIt)
{
    connect();
    put_files();
    host.config->set_last_backup(StrAsc((work.path() / "out" / "old.zip").string().c_str()));
    std::filesystem::create_directories(work.path() / "out");
    std::ofstream(archive()) << "an older archive";
    ModalDriver<BackupLoggerWizard> driver([&](BackupLoggerWizard* wizard) {
        auto* intro = dynamic_cast<BackupPages::intro_page*>(wizard->GetCurrentPage());
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(Tev::Gui::make_str_asc(intro->get_file_name_box()->GetValue()).to_string(), archive());
        EXPECT_EQ(host.config->get_last_backup().to_string(), (work.path() / "out" / "old.zip").string())
            << "showing the name stores nothing";
        save_screenshot(wizard, "backup-intro");
        // The file exists: the warning comes first.
        ASSERT_TRUE(click(forward(wizard)));
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->get_page(1));
        save_screenshot(wizard, "backup-overwrite");
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_listing(wizard));
        EXPECT_EQ(palette_rows(wizard), (std::vector<std::string>{"CPU Drive +PROG.KV9 +lib.kv9", "CRD Drive -old.dat",
                                                                  "USR Drive -a:b -d\xC3\xA9j\xC3\xA0.dat"}));
        save_screenshot(wizard, "backup-files");
        // Back goes straight to the name.
        ASSERT_TRUE(click(backward(wizard)));
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->get_page(0));
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_listing(wizard));
        auto* palette = dynamic_cast<BackupPages::logger_files_page*>(wizard->GetCurrentPage())->get_palette();
        // USR: none chosen, a click selects all; CPU: all, a click clears all.
        ASSERT_TRUE(click_rect(palette, drive(wizard, 2).get_header_rect()));
        EXPECT_EQ(palette_rows(wizard).at(2), "USR Drive +a:b +d\xC3\xA9j\xC3\xA0.dat");
        ASSERT_TRUE(click_rect(palette, drive(wizard, 0).get_header_rect()));
        EXPECT_EQ(palette_rows(wizard), (std::vector<std::string>{"CPU Drive -PROG.KV9 -lib.kv9", "CRD Drive -old.dat",
                                                                  "USR Drive +a:b +d\xC3\xA9j\xC3\xA0.dat"}));
        // Partly chosen: a click clears the drive.
        ASSERT_TRUE(click_rect(palette, drive(wizard, 0).get_tools().at(0)->get_rect()));
        ASSERT_TRUE(click_rect(palette, drive(wizard, 0).get_header_rect()));
        EXPECT_EQ(palette_rows(wizard).at(0), "CPU Drive -PROG.KV9 -lib.kv9");
        // The space bar toggles the current file.
        ASSERT_TRUE(click_rect(palette, drive(wizard, 0).get_tools().at(0)->get_rect()));
        ASSERT_TRUE(input.key(palette, WXK_SPACE));
        ASSERT_TRUE(input.key(palette, WXK_SPACE));
        EXPECT_EQ(palette_rows(wizard).at(0), "CPU Drive +PROG.KV9 -lib.kv9");
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_run(wizard));
        EXPECT_TRUE(forward(wizard)->IsEnabled());
        const std::string first = log_of(wizard);
        EXPECT_EQ(first, "Backing up the datalogger to " + archive() + "\n"
                         "Retrieving CPU:PROG.KV9...  success\n"
                         "Retrieving USR:a:b...  success\n"
                         "Retrieving USR:d\xC3\xA9j\xC3\xA0.dat...  success\n"
                         "The datalogger has been backed up.\nPress \"Finish\" to continue.");
        auto* output = dynamic_cast<BackupPages::output_page*>(wizard->GetCurrentPage());
        EXPECT_EQ(output->get_files_gauge()->GetValue(), output->get_files_gauge()->GetRange());
        save_screenshot(wizard, "backup-done");
        // Back and on again: a new run over the kept choice; the log keeps its lines.
        ASSERT_TRUE(click(backward(wizard)));
        ASSERT_TRUE(await_listing(wizard));
        EXPECT_EQ(palette_rows(wizard).at(0), "CPU Drive +PROG.KV9 -lib.kv9");
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_run(wizard));
        EXPECT_EQ(log_of(wizard).substr(0, first.size()), first);
        EXPECT_GT(log_of(wizard).size(), first.size());
        ASSERT_TRUE(click(forward(wizard)));   // Finish
    });
    logger->run_backup(host);
    ASSERT_TRUE(driver.saw_dialog());
    const auto found = entries(archive());
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].first, "tunevo-settings.xml");
    EXPECT_EQ(found[1], (std::pair<std::string, std::string>{"CPU_PROG.KV9", std::string(5000, 'p')}));
    EXPECT_EQ(found[2], (std::pair<std::string, std::string>{"USR_a:b", "colon"}));
    EXPECT_EQ(found[3].first, "USR_d\xC3\xA9j\xC3\xA0.dat");
    Tev::Tunevo::BackupArchive backup(archive());
    EXPECT_TRUE(Tev::Tunevo::backup_runs_now(*backup.file_list().front()));
}

// A backup cut short never replaces the archive it was to be: an earlier
// one asked about first stays whole. A file that fails ends the run as a
// failure, the files that came kept as the incomplete backup, which the log
// names with what it lacks; Cancel while a file arrives closes the wizard
// at once and keeps nothing.
TEST_F(BackupWizardJourney, ACutBackupLeavesTheEarlierArchiveAndSaysWhatItKeptAndLacks)
{
    connect();
    put_files();
    host.config->set_last_backup(StrAsc((work.path() / "out" / "x.zip").string().c_str()));
    std::filesystem::create_directories(work.path() / "out");
    std::ofstream(archive()) << "the earlier archive";
    const std::string kept = (work.path() / "out" / "Ridgeline-R77-backup-incomplete.zip").string();
    ASSERT_EQ(engine.command("file-state logger CPU:lib.kv9 fail-after=0"), "ok");
    ModalDriver<BackupLoggerWizard> driver([&](BackupLoggerWizard* wizard) {
        ASSERT_TRUE(click(forward(wizard)));
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->get_page(1)) << "the earlier archive is asked about";
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_listing(wizard));
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_run(wizard));
        EXPECT_EQ(log_of(wizard).substr(log_of(wizard).find("Retrieving")),
                  "Retrieving CPU:PROG.KV9...  success\nRetrieving CPU:lib.kv9... failed (communication failed)\n"
                  "The backup is incomplete: it lacks CPU:lib.kv9.\n"
                  "The files that arrived were kept in " + kept + ".\n"
                  "The earlier backup " + archive() + " was left as it was.\n");
        auto* output = dynamic_cast<BackupPages::output_page*>(wizard->get_page(3));
        EXPECT_EQ(output->get_progress().whole.get_end(), Tev::Gui::ProgressEnd::failed);
        EXPECT_TRUE(forward(wizard)->IsEnabled());
        save_screenshot(wizard, "backup-failed");
        ASSERT_TRUE(click(forward(wizard)));
    });
    logger->run_backup(host);
    ASSERT_TRUE(driver.saw_dialog());
    EXPECT_EQ(Tev::Testing::read_file(archive()), "the earlier archive");
    EXPECT_EQ(entries(kept).size(), 2u);
    EXPECT_EQ(host.config->get_last_backup().to_string(), archive())
        << "stored as the run starts; a restore proposes the whole one there, never the cut one";

    // A file held half way: Cancel closes the wizard at once and nothing of
    // the run is kept.
    std::filesystem::remove(kept);
    ASSERT_EQ(engine.command("file-state logger CPU:PROG.KV9 run-now power-up hold-after=2048"), "ok");
    ModalDriver<BackupLoggerWizard> again([&](BackupLoggerWizard* wizard) {
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_listing(wizard));
        ASSERT_TRUE(click(forward(wizard)));
        auto* output = dynamic_cast<BackupPages::output_page*>(wizard->get_page(3));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return output->get_file_gauge()->GetValue() >= 2048; },
                                             std::chrono::seconds(30)));
        EXPECT_FALSE(forward(wizard)->IsEnabled());
        // Back is refused while a file arrives.
        click(backward(wizard));
        EXPECT_EQ(wizard->GetCurrentPage(), output);
        save_screenshot(wizard, "backup-receiving");
        click(cancel_button(wizard));
    });
    logger->run_backup(host);
    ASSERT_TRUE(again.saw_dialog());
    engine.command("file-release logger CPU:PROG.KV9");
    // A check that nothing enters: the file's rest is given time to arrive.
    Tev::Testing::pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Tev::Testing::read_file(archive()), "the earlier archive");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(work.path() / "out"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Ridgeline-R77-backup.zip"});
}

TEST_F(BackupWizardJourney, EveryEditOfTheNameIsStoredAtOnceAndTheBrowseDialogFillsIt)
{
    connect();
    std::filesystem::create_directories(work.path() / "picked");
    const std::string chosen = (work.path() / "picked" / "mine.zip").string();
    const std::string made = (work.path() / "made" / "new.zip").string();
    ModalDriver<BackupLoggerWizard> driver([&](BackupLoggerWizard* wizard) {
        type_name(wizard, (work.path() / "typed.zip").string());
        EXPECT_EQ(host.config->get_last_backup().to_string(), (work.path() / "typed.zip").string());
        auto* intro = dynamic_cast<BackupPages::intro_page*>(wizard->GetCurrentPage());
        wxTEST_DIALOG(ASSERT_TRUE(click(intro->get_browse_button())), Tev::Testing::ChooseFile(chosen));
        EXPECT_EQ(Tev::Gui::make_str_asc(intro->get_file_name_box()->GetValue()).to_string(), chosen);
        EXPECT_EQ(host.config->get_last_backup().to_string(), chosen);
        // An empty name goes nowhere.
        intro->get_file_name_box()->SetValue("");
        click(forward(wizard));
        EXPECT_EQ(wizard->GetCurrentPage(), intro);
        // Next makes the folder; there is no such file, so the choice follows.
        intro->get_file_name_box()->SetValue(wxString::FromUTF8(made));
        ASSERT_TRUE(click(forward(wizard)));
        EXPECT_TRUE(std::filesystem::is_directory(work.path() / "made"));
        ASSERT_TRUE(await_listing(wizard));
        click(cancel_button(wizard));
    });
    logger->run_backup(host);
    ASSERT_TRUE(driver.saw_dialog());
}

} // namespace
