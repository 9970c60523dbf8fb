#include "apps/tunevo/dialogs/check_updates_dialog.h"

#include "foundation/registry_manager.h"
#include "gui/common_strings.h"
#include "gui/html_window.h"
#include "platform/registry.h"
#include "standins/update_service/update_service_standin.h"
#include "testsupport/env_guard.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using namespace Tev;
using namespace Tev::Tunevo;
using Tev::Testing::pump_until;
namespace fs = std::filesystem;

namespace {

// The dialog against the update-service stand-in over HTTPS, with the real
// libtev-update loaded from the build's common folder, Tunevo's working
// directory in a temporary folder and a recording opener first on PATH.
class CheckUpdates : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gui::register_string_sections();
        ASSERT_TRUE(service.running()) << service.failure();
        Platform::Testing::set_registry_folder(registry.str());
        ASSERT_NO_FATAL_FAILURE(set_machine_text("SOFTWARE\\Quorrel", "CommonDir", TEV_UPDATE_LIBRARY_FOLDER));
        ASSERT_NO_FATAL_FAILURE(set_machine_text("SOFTWARE\\Quorrel\\Tunevo\\2.38", "WorkDir", work.str() + "/"));
        service.set_environment(env, settings);
        // The opener the platform's runner hands a non-executable file to.
        fs::create_directories(bin.path());
        std::ofstream opener(bin.path() / "xdg-open");
        opener << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << (bin.path() / "opened").string() << "'\n";
        opener.close();
        fs::permissions(bin.path() / "xdg-open", fs::perms::owner_all);
        env.set("PATH", bin.str() + ":" + std::string(getenv("PATH") ? getenv("PATH") : ""));
    }

    void TearDown() override { Platform::Testing::set_registry_folder(""); }

    // A text value under HKEY_LOCAL_MACHINE, its key made when missing.
    static void set_machine_text(const char* key_path, const char* name, const std::string& value)
    {
        Platform::HKEY key = nullptr;
        ASSERT_EQ(Platform::registry_create_key(Platform::HKEY_LOCAL_MACHINE, key_path, Platform::KEY_WRITE, &key), 0);
        Platform::registry_set_value(key, name, Platform::REG_SZ, value.c_str(), std::uint32_t(value.size() + 1));
        Platform::registry_close_key(key);
    }

    SharedPtr<SoftwareUpdate::UpdateClient> client(const char* version, const char* model = "kv9")
    {
        return SharedPtr<SoftwareUpdate::UpdateClient>(
            new SoftwareUpdate::UpdateClient(model, "1234", VersionNumber(version)));
    }

    static std::string page_of(DlgCheckUpdates& dialog) { return dialog.get_html()->ToText().utf8_string(); }

    bool page_has(DlgCheckUpdates& dialog, const std::string& text, int seconds = 30)
    {
        return pump_until([&] { return page_of(dialog).find(text) != std::string::npos; },
                          std::chrono::seconds(seconds));
    }

    fs::path installer() const { return work.path() / "sys" / "update-install.exe"; }

    Testing::UpdateServiceStandin service;
    Testing::TempDir registry;
    Testing::TempDir settings;
    Testing::TempDir work;
    Testing::TempDir bin;
    Testing::EnvGuard env;
};

} // namespace

TEST_F(CheckUpdates, OnlyOlderVersionsLeaveUpdateDisabled)
{
    DlgCheckUpdates dialog(nullptr, "Tunevo", "2.38", client("11.0"));
    EXPECT_EQ(dialog.GetTitle(), "Tunevo Updates");
    EXPECT_NE(page_of(dialog).find("Checking for available updates"), std::string::npos);
    dialog.Show();
    ASSERT_TRUE(page_has(dialog, "is up to date")) << page_of(dialog);
    EXPECT_NE(page_of(dialog).find("Your version of Tunevo, 11.00, is up to date."), std::string::npos)
        << page_of(dialog);
    EXPECT_FALSE(dialog.get_update()->IsEnabled());
    Tev::Testing::save_screenshot(&dialog, "up-to-date");
    dialog.Hide();
    // Enter answers the default button, Close.
    int result = Tev::Testing::run_modal(&dialog, [&] {
        EXPECT_TRUE(Tev::Testing::focus(dialog.get_html()));
        Tev::Testing::UserInput().key(dialog.get_html(), WXK_RETURN);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // So does Escape.
    result = Tev::Testing::run_modal(&dialog, [&] {
        EXPECT_TRUE(Tev::Testing::focus(dialog.get_html()));
        Tev::Testing::UserInput().key(dialog.get_html(), WXK_ESCAPE);
    });
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST_F(CheckUpdates, TheNewestIsOfferedAndEveryNewerChangeLogShownInListOrder)
{
    DlgCheckUpdates dialog(nullptr, "Tunevo", "2.38", client("9.0"));
    dialog.Show();
    // The service lists 9.9, 10.1 and 9.10, all newer; the library hands the
    // list on newest first, and each change log is added as it arrives.
    ASSERT_TRUE(page_has(dialog, "Version 9.09")) << page_of(dialog);
    std::string page = page_of(dialog);
    EXPECT_NE(page.find("There is an update, version 10.01.10.01.02, available."), std::string::npos) << page;
    auto first = page.find("Version 10.01");
    auto second = page.find("Version 9.10");
    auto third = page.find("Version 9.09");
    ASSERT_NE(first, std::string::npos) << page;
    ASSERT_NE(second, std::string::npos) << page;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // The service's own text is shown as text, not as markup.
    EXPECT_NE(page.find("Faster <b>table</b> collection & fewer retries"), std::string::npos) << page;
    EXPECT_TRUE(dialog.get_update()->IsEnabled());
    Tev::Testing::save_screenshot(&dialog, "update-available");
}

TEST_F(CheckUpdates, WithoutAConfiguredServiceTheDialogSaysSoAndWhereItsAddressGoes)
{
    const std::string nowhere = (settings.path() / "no-such-file").string();
    env.set("TEV_UPDATE_SERVICE_FILE", nowhere);
    DlgCheckUpdates dialog(nullptr, "Tunevo", "2.38", client("9.0"));
    dialog.Show();
    ASSERT_TRUE(page_has(dialog, "No update service is configured")) << page_of(dialog);
    const std::string page = page_of(dialog);
    EXPECT_NE(page.find(nowhere), std::string::npos) << "the file to fill is named\n" << page;
    EXPECT_EQ(page.find("could not be reached"), std::string::npos) << page;
    EXPECT_FALSE(dialog.get_update()->IsEnabled());
    Tev::Testing::save_screenshot(&dialog, "no-update-service");
}

TEST_F(CheckUpdates, RepliesOfTheWrongShapeGiveTheFailureText)
{
    struct BadReply {
        const char* name;
        std::string mode;
        std::string shown;
    };
    const std::string unusable = "Update failed: The update service could not be reached, or its answer could not be used.";
    // The library turns away a reply that is no list of versions; the rest
    // reaches the dialog, whose reading throws.
    auto one_record = [](const std::string& members) {
        return "content {\"versions\": [{\"model\": \"KV9\", \"version\": \"10.1\", " + members + "}]}";
    };
    const BadReply cases[] = {
        {"versions not an array", "content {\"versions\": 5}", unusable},
        {"malformed", "content {\"versions\": [", unusable},
        {"version not a number",
         "content {\"versions\": [{\"model\": \"KV9\", \"version\": \"x\", \"build\": \"1\", "
         "\"release_date\": \"2024-01-01\"}]}",
         "Update failed: invalid version string"},
        {"refused", "status 500", unusable},
        {"build missing", one_record("\"release_date\": \"2024-01-01\""), "Update failed: property not found"},
        {"release date of the wrong type", one_record("\"build\": \"1\", \"release_date\": 5"),
         "Update failed: std::bad_cast"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(service.fail("check", c.mode));
        DlgCheckUpdates dialog(nullptr, "Tunevo", "2.38", client("9.0"));
        dialog.Show();
        EXPECT_TRUE(page_has(dialog, c.shown)) << page_of(dialog);
        EXPECT_FALSE(dialog.get_update()->IsEnabled());
        if (std::string(c.name) == "versions not an array")
            Tev::Testing::save_screenshot(&dialog, "failed");
    }
}

TEST_F(CheckUpdates, YesRunsTheCheckedInstallerThroughTheOpenerAndEndsWithOk)
{
    DlgCheckUpdates dialog(nullptr, "Tunevo", "2.38", client("10.0"));
    int asked = 0;
    dialog.set_question([&](const wxString& text, const wxString& caption) {
        ++asked;
        EXPECT_EQ(caption, "Confirm Update Install");
        EXPECT_TRUE(text.Contains("Do you want to install this update?"));
        return true;
    });
    int result = Tev::Testing::run_modal(&dialog, [&] {
        ASSERT_TRUE(pump_until([&] { return dialog.get_update()->IsEnabled(); }, std::chrono::seconds(30)));
        Tev::Testing::UserInput().click(dialog.get_update(), wxPoint(5, 5));
        EXPECT_TRUE(page_has(dialog, "Downloading the update install for version 10.01.10.01.02"));
        Tev::Testing::save_screenshot(&dialog, "downloading");
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(fs::exists(installer()));
    // Never executable here: the desktop's opener got it as its one argument.
    EXPECT_EQ(fs::status(installer()).permissions() & fs::perms::owner_exec, fs::perms::none);
    const std::string expected = installer().string() + "\n";
    EXPECT_TRUE(pump_until([&] { return Testing::read_file(bin.path() / "opened") == expected; }))
        << Testing::read_file(bin.path() / "opened");
}

TEST_F(CheckUpdates, NoLeavesUpdateEnabledForAnotherDownload)
{
    DlgCheckUpdates dialog(nullptr, "Tunevo", "2.38", client("10.0"));
    int asked = 0;
    dialog.set_question([&](const wxString&, const wxString&) {
        ++asked;
        return false;
    });
    dialog.Show();
    ASSERT_TRUE(pump_until([&] { return dialog.get_update()->IsEnabled(); }, std::chrono::seconds(30)));
    Tev::Testing::UserInput().click(dialog.get_update(), wxPoint(5, 5));
    ASSERT_TRUE(page_has(dialog, "has been downloaded")) << page_of(dialog);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialog.get_update()->IsEnabled());
    EXPECT_EQ(dialog.get_gauge()->GetValue(), 1000);
    EXPECT_FALSE(fs::exists(bin.path() / "opened"));
    Tev::Testing::save_screenshot(&dialog, "downloaded");
    // A second download replaces the first file.
    fs::resize_file(installer(), 10);
    Tev::Testing::UserInput().click(dialog.get_update(), wxPoint(5, 5));
    ASSERT_TRUE(pump_until([&] { return asked == 2; }, std::chrono::seconds(30))) << page_of(dialog);
    EXPECT_EQ(fs::file_size(installer()), 150000u);
}

TEST_F(CheckUpdates, FailedDownloadsShowTheirTextAndLeaveNoInstaller)
{
    struct FailedDownload {
        const char* name;
        std::string mode;
        std::string shown;
    };
    const FailedDownload cases[] = {
        {"digest mismatch", "corrupt", "downloaded checksum does not match the reported checksum"},
        {"refused", "status 403 {\"outcome\": 1}", "no product update available"},
        {"cut short", "cut 5000", "The update service could not be reached, or the download failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DlgCheckUpdates dialog(nullptr, "Tunevo", "2.38", client("10.0"));
        bool asked = false;
        dialog.set_question([&](const wxString&, const wxString&) { return asked = true; });
        dialog.Show();
        ASSERT_TRUE(pump_until([&] { return dialog.get_update()->IsEnabled(); }, std::chrono::seconds(30)));
        ASSERT_TRUE(service.fail("update", c.mode));
        Tev::Testing::UserInput().click(dialog.get_update(), wxPoint(5, 5));
        ASSERT_TRUE(pump_until([&] { return page_of(dialog).find("Downloading") == std::string::npos; },
                               std::chrono::seconds(30)));
        EXPECT_NE(page_of(dialog).find(c.shown), std::string::npos) << page_of(dialog);
        EXPECT_FALSE(dialog.get_update()->IsEnabled());
        EXPECT_FALSE(asked);
        EXPECT_FALSE(fs::exists(installer()));
        ASSERT_TRUE(service.fail("update", "none"));
    }
}

TEST_F(CheckUpdates, CloseOrEscapeDuringADownloadLeavesNoInstaller)
{
    struct Way {
        const char* name;
        std::function<void(DlgCheckUpdates&)> end;
    };
    const Way ways[] = {
        {"Close",
         [](DlgCheckUpdates& dialog) {
             Tev::Testing::UserInput().click(dialog.FindWindow(wxID_CANCEL), wxPoint(5, 5));
         }},
        // Focus stays where the click on Update left it.
        // The key's release reaches no window once the dialog is gone, so
        // its wait runs out: the download must be cancelled at the press.
        {"Escape", [](DlgCheckUpdates& dialog) { Tev::Testing::UserInput().key(&dialog, WXK_ESCAPE); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        {
            DlgCheckUpdates dialog(nullptr, "Tunevo", "2.38", client("10.0"));
            // About ten seconds for the whole file: the dialog ends long before.
            ASSERT_TRUE(service.fail("update", "slow 1000"));
            dialog.set_question([](const wxString&, const wxString&) {
                ADD_FAILURE() << "the download ended before the dialog did";
                return false;
            });
            int result = Tev::Testing::run_modal(&dialog, [&] {
                ASSERT_TRUE(pump_until([&] { return dialog.get_update()->IsEnabled(); }, std::chrono::seconds(30)));
                Tev::Testing::UserInput().click(dialog.get_update(), wxPoint(5, 5));
                ASSERT_TRUE(pump_until([&] { return dialog.get_gauge()->GetValue() > 0; }, std::chrono::seconds(30)));
                EXPECT_TRUE(dialog.get_gauge()->IsShown());
                if (std::string(way.name) == "Close")
                    Tev::Testing::save_screenshot(&dialog, "downloading-slowly");
                way.end(dialog);
            });
            EXPECT_EQ(result, wxID_CANCEL);
            EXPECT_FALSE(fs::exists(installer()));
        }
        // A check that no installer appears later: the slow download is given time to end.
        Tev::Testing::pump_for(std::chrono::milliseconds(500));
        EXPECT_FALSE(fs::exists(installer()));
        ASSERT_TRUE(service.fail("update", "none"));
    }
}

// An installer the desktop's opener does not start leaves Tunevo open: the
// dialog says where the file is and why, and another try stays possible.
TEST_F(CheckUpdates, AnInstallerThatDoesNotStartIsReportedWithWhereAndWhyAndTheDialogStaysOpen)
{
    struct Row {
        const char* name;
        // The opener's script; none: no opener anywhere on the path.
        const char* opener;
        const char* reason;
    } rows[] = {
        // It starts, then finds no program for the file, as on a desktop
        // without one.
        {"no program for the file", "sleep 0.3\nexit 4\n", "xdg-open has no program that opens this kind of file"},
        // Last: the path then holds nothing else.
        {"no opener", nullptr, "xdg-open could not be started (No such file or directory)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(bin.path() / "opened");
        fs::remove(bin.path() / "xdg-open");
        if (row.opener != nullptr) {
            std::ofstream opener(bin.path() / "xdg-open");
            opener << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << (bin.path() / "opened").string() << "'\n"
                   << row.opener;
            opener.close();
            fs::permissions(bin.path() / "xdg-open", fs::perms::owner_all);
        } else {
            env.set("PATH", bin.str());
        }
        DlgCheckUpdates dialog(nullptr, "Tunevo", "2.38", client("10.0"));
        int asked = 0;
        dialog.set_question([&](const wxString&, const wxString&) { return ++asked, true; });
        int result = Tev::Testing::run_modal(&dialog, [&] {
            ASSERT_TRUE(pump_until([&] { return dialog.get_update()->IsEnabled(); }, std::chrono::seconds(30)));
            Tev::Testing::UserInput().click(dialog.get_update(), wxPoint(5, 5));
            ASSERT_TRUE(page_has(dialog, "did not start")) << page_of(dialog);
            EXPECT_NE(page_of(dialog).find("The update install for version 10.01.10.01.02 was downloaded to " +
                                           installer().string() + " but did not start: " + row.reason + "."),
                      std::string::npos)
                << page_of(dialog);
            EXPECT_TRUE(dialog.IsModal()) << "the dialog stays open to show why";
            EXPECT_TRUE(dialog.get_update()->IsEnabled()) << "another try stays possible";
            Tev::Testing::save_screenshot(&dialog, std::string("install-not-started-") + (row.opener ? "opener" : "none"));
            Tev::Testing::UserInput().click(dialog.FindWindow(wxID_CANCEL), wxPoint(5, 5));
        });
        EXPECT_EQ(result, wxID_CANCEL) << "not OK: Tunevo would close for an install that never began";
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(fs::exists(installer())) << "the checked file stays for another try";
        if (row.opener != nullptr) {
            EXPECT_EQ(Testing::read_file(bin.path() / "opened"), installer().string() + "\n");
        }
    }
}

TEST_F(CheckUpdates, AMissingLibraryThrowsTheLoadersText)
{
    Testing::TempDir empty;
    ASSERT_NO_FATAL_FAILURE(set_machine_text("SOFTWARE\\Quorrel", "CommonDir", empty.str()));
    try {
        DlgCheckUpdates dialog(nullptr, "Tunevo", "2.38", client("10.0"));
        ADD_FAILURE() << "the dialog was built without its library";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("load library failed"), std::string::npos) << error.what();
    }
}
