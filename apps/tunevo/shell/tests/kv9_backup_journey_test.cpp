// The backup of a current-series logger: a KV9 connected on the engine's
// node as Connect connects it, its backup command offered once the settings
// are read, the wizard run over the in-process server with the logger's
// files in the engine's store. Screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "apps/tunevo/logger/backup_logger_wizard.h"
#include "apps/tunevo/logger/logger_pages.h"
#include "apps/tunevo/logger/restore_logger_wizard.h"
#include "apps/tunevo/logger/restore_core/backup_archive.h"
#include "gui/tool_palette.h"
#include "gui/wx_string.h"
#include "testsupport/gui/modal_driver.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

#include <filesystem>
#include <string>

namespace {

// Puts files into the engine's store by text commands, backs them up through the wizard, reads the
// archive back, and then looks at what the restore wizard proposes. run_backup and run_restore
// return only when their wizard has closed, so all page work happens in ModalDriver callbacks,
// which must exist before the call. The callbacks hand results out through captured strings: the
// name proposed by the backup is the path the archive is opened from and the one the restore must
// propose.
class Kv9Backup : public KvuTesting::EngineNodeJourney {
protected:
    Kv9Backup() { register_logger_pages(); }
    ~Kv9Backup() override
    {
        // The pages are closed while the logger parts are still set; the empty set afterwards
        // keeps them from reaching the next test in the process.
        close_all();
        DevPelgramLogger::set_logger_parts({});
    }
    // A button that FindWindow does not find gives false, so the caller's assertion reports it
    // instead of a null pointer being used.
    bool click(wxWindow* button)
    {
        return button != nullptr && input.click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
    }
    Tev::Testing::UserInput input;
};

TEST_F(Kv9Backup, TheBackupIsOfferedOnceTheSettingsAreReadAndSavesTheLoggersFiles)
{
    connect(DevKvu::Model::kv9, 63, "KV9.Std.3.0");
    ASSERT_FALSE(HasFatalFailure());
    host.server = server.get_rep();   // as the main frame gives its own
    EXPECT_TRUE(type->supports_logger_backup());

    const std::string device = type->get_server_device_name().to_utf8().to_string();
    const std::string program = "'KV9 program\r\nBeginProg\r\nEndProg\r\n";
    // The content goes as hex because the command is one line of words parted by spaces, and the
    // program holds spaces and line breaks.
    ASSERT_EQ(engine.command("file " + device + " CPU:PROG.KV9 " + Tev::hex_text(program.data(), program.size())),
              "ok");
    // This mark is what backup_runs_now must find in the archive at the end.
    ASSERT_EQ(engine.command("file-state " + device + " CPU:PROG.KV9 run-now"), "ok");
    ASSERT_EQ(engine.command("file " + device + " USR:notes.txt 6E6F746573"), "ok");
    // earlier.zip is never created here; its folder alone matters to the proposed name.
    host.config->set_last_backup(StrAsc((work.path() / "backups" / "earlier.zip").string().c_str()));

    std::string shown_name;
    // An assertion that fails in here ends the callback, not the test.
    ModalDriver<BackupLoggerWizard> driver([&](BackupLoggerWizard* wizard) {
        auto* intro = dynamic_cast<BackupLoggerWizardHelpers::intro_page*>(wizard->GetCurrentPage());
        ASSERT_NE(intro, nullptr);
        shown_name = intro->get_file_name_box()->GetValue().utf8_string();
        ASSERT_TRUE(click(wizard->FindWindow(wxID_FORWARD)));
        // The cast doubles as the check that Forward moved on: on another page it gives null.
        auto* files = dynamic_cast<BackupLoggerWizardHelpers::logger_files_page*>(wizard->GetCurrentPage());
        ASSERT_NE(files, nullptr);
        // The listing goes on while events are handled, so the entries are counted only after it
        // ends: one file on CPU and one on USR make two.
        ASSERT_TRUE(advance_until([&] { return !files->is_listing(); }));
        Tev::Testing::quiet();
        ASSERT_EQ(files->get_entries().size(), 2u) << device;
        wizard->Raise();
        Tev::Testing::quiet();
        save_screenshot(wizard, "kv9-backup-files");
        ASSERT_TRUE(click(wizard->FindWindow(wxID_FORWARD)));
        auto* output = dynamic_cast<BackupLoggerWizardHelpers::output_page*>(wizard->GetCurrentPage());
        ASSERT_NE(output, nullptr);
        ASSERT_TRUE(advance_until([&] { return !output->is_running(); }));
        // The log is searched rather than compared whole; the two lines must follow each other
        // directly.
        EXPECT_NE(output->get_log()->GetValue().utf8_string().find("Retrieving CPU:PROG.KV9...  success\n"
                                                                    "The datalogger has been backed up."),
                  std::string::npos)
            << output->get_log()->GetValue().utf8_string();
        Tev::Testing::quiet();
        save_screenshot(wizard, "kv9-backup-done");
        // On the last page this button finishes the wizard, which lets run_backup return.
        ASSERT_TRUE(click(wizard->FindWindow(wxID_FORWARD)));
    });
    type->run_backup(host);
    ASSERT_TRUE(driver.saw_dialog());
    // The folder of the last backup and the model (the description has no
    // "serial-no" setting).
    EXPECT_EQ(shown_name, (work.path() / "backups" / "KV9 Series-backup.zip").string());
    // Opening the archive under the proposed name also shows that the wizard wrote it there.
    Tev::Tunevo::BackupArchive backup(shown_name);
    EXPECT_EQ(backup.settings_root()->get_attr_str(u"model-no").to_utf8().to_string(), "KV9 Series");
    ASSERT_EQ(backup.file_list().size(), 1u) << "the CPU drive by default";
    // The colon of a device path becomes an underscore in the archive: CPU:PROG.KV9 is stored as
    // CPU_PROG.KV9.
    const Tev::Tunevo::ZipEntry* entry = backup.find_entry(u"CPU_PROG.KV9");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(Tev::Tunevo::backup_runs_now(*backup.file_list().front()));

    // A restore right after it proposes the backup just written, whose name
    // the user took as proposed.
    std::string proposed;
    ModalDriver<RestoreLoggerWizard> restore([&](RestoreLoggerWizard* wizard) {
        auto* intro = dynamic_cast<RestoreLoggerWizardHelpers::intro_page*>(wizard->GetCurrentPage());
        ASSERT_NE(intro, nullptr);
        proposed = intro->get_name_box()->GetValue().utf8_string();
        wizard->Raise();
        Tev::Testing::quiet();
        save_screenshot(wizard, "kv9-restore-proposes-backup");
        // Cancelled on its first page, as the proposed name is all that is wanted.
        ASSERT_TRUE(click(wizard->FindWindow(wxID_CANCEL)));
    });
    type->run_restore(host);
    ASSERT_TRUE(restore.saw_dialog());
    EXPECT_EQ(proposed, shown_name);
}

} // namespace
