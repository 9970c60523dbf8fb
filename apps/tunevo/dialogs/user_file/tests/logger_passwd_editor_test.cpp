// The user-file editor on real windows, opened from a test window with the
// device "logger" over the in-process server's router on the stand-in
// engine, whose file store holds (or lacks) "CPU:.tevpasswd": the defaults
// of a missing or hidden file, a valid file loaded, edited and applied (the
// exact bytes stored, then hidden when asked), a refused hide, Add User and
// Delete User, and local copies read and saved. The dialog is shown without
// a loop of its own so the test can drive it; its result is its return
// code. Screenshots go to <build>/screenshots.
#include "apps/tunevo/dialogs/user_file/core/user_file_rules.h"
#include "apps/tunevo/dialogs/user_file/logger_passwd_editor.h"
#include "apps/tunevo/config/app_config.h"
#include "apps/tunevo/server/server.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "foundation/hex_text.h"
#include "foundation/message_digest.h"
#include "gui/app_base.h"
#include "gui/common_strings.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/controls.h"
#include "gui/html_window.h"
#include "gui/dialogs/dialog_strings.h"
#include "platform/files.h"
#include "testsupport/gui/choose_file.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

using namespace Tev;
using namespace Tev::Testing;

namespace {

template <typename Dialog>
class Answer : public wxExpectModalBase<Dialog, Answer<Dialog>> {
public:
    explicit Answer(std::function<int(Dialog&)> act) : act(std::move(act)) {}

protected:
    int OnInvoked(Dialog* dialog) const override { return act(*dialog); }

private:
    std::function<int(Dialog&)> act;
};

Passwd::Settings editor_settings()
{
    Passwd::Settings made;
    made.administrator = "chief";
    made.seed = 0x2B5D;
    return made;
}

std::string written(const Passwd& file)
{
    std::ostringstream out;
    file.write(out);
    return out.str();
}

std::string sha256_hex(const std::string& bytes)
{
    Sha256Digest digest;
    digest.reset();
    digest.update(bytes.data(), uint4(bytes.size()));
    return hex_text(digest.final(), Sha256Digest::digest_size);
}

void press(wxWindow* parent, int id)
{
    wxWindow* button = parent->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

class EditorJourney : public ::testing::Test {
protected:
    EditorJourney()
    {
        std::filesystem::create_directories(work.path() / "registry");
        setenv("TEV_REGISTRY_DIR", (work.str() + "/registry").c_str(), 1);
        services = std::make_unique<Gui::ProgramServices>(
            Gui::ProgramServices::Settings{"UserFileEditorTests::MessageWindow", false}, Gui::ProgramServices::Hooks{});
        Gui::register_string_sections();
        Gui::register_dialog_string_sections();
        UserFile::editor_strings();
        config.bind(new AppConfig(StrAsc((work.str() + "/").c_str())));
        window = new wxFrame(nullptr, wxID_ANY, "Network Services", wxDefaultPosition, wxSize(600, 400));
        window->Show();
    }
    ~EditorJourney() override
    {
        if (editor != nullptr)
            editor->Destroy();
        window->Destroy();
        EXPECT_TRUE(pump_until([&] { return wxTopLevelWindows.Find(window) == nullptr; }))
            << "the window was not destroyed";
        server.clear();
        services.reset();
        unsetenv("TEV_REGISTRY_DIR");
    }

    // The server with a logger whose store holds the file (none: absent).
    void start_server(const std::string* file_bytes)
    {
        ASSERT_TRUE(engine.set_option("tcp_listen", "0"));
        server.bind(new Server(config, StrAsc(::Tunevo::Testing::engine_library().c_str())));
        ASSERT_TRUE(::Tunevo::Testing::await_mapper(*server));
        ASSERT_EQ(engine.command("device logger"), "ok");
        if (file_bytes != nullptr) {
            ASSERT_EQ(engine.command("file logger CPU:.tevpasswd " + hex_text(file_bytes->data(), file_bytes->size())),
                      "ok");
        }
    }
    // Opens the editor as the Network Services page does and waits for the load.
    void open(const std::string& realm = "Station 7")
    {
        editor = new DlgLoggerPasswdEditor(window, u"logger", server->get_network_mapper().get_rep(),
                                           StrAsc(realm.c_str()), editor_settings());
        editor->Show();
        ASSERT_TRUE(pump_until([&] { return editor->is_loaded(); }, std::chrono::seconds(30)));
        ASSERT_TRUE(pump_until([&] { return editor->IsShownOnScreen(); }) && quiet())
            << "the editor was not shown";
    }
    template <typename Control>
    Control* control(int id) const
    {
        return dynamic_cast<Control*>(editor->FindWindow(id));
    }
    bool apply_enabled() const { return editor->FindWindow(wxID_OK)->IsEnabled(); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        auto* list = control<wxListBox>(DlgLoggerPasswdEditor::id_users);
        for (unsigned i = 0; i < list->GetCount(); ++i)
            out.push_back(list->GetString(i).utf8_string());
        return out;
    }
    void type(int id, const std::string& text) { control<wxTextCtrl>(id)->SetValue(wxString::FromUTF8(text)); }
    void pick(int id, int item)
    {
        auto* list = control<wxListBox>(id);
        list->SetSelection(item);
        wxCommandEvent event(wxEVT_LISTBOX, id);
        event.SetEventObject(list);
        event.SetInt(item);
        list->GetEventHandler()->ProcessEvent(event);
    }
    void choose_level(int item)
    {
        auto* choice = control<Gui::MyChoice>(DlgLoggerPasswdEditor::id_access);
        choice->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, DlgLoggerPasswdEditor::id_access);
        event.SetEventObject(choice);
        event.SetInt(item);
        choice->GetEventHandler()->ProcessEvent(event);
    }
    // Adds an account through Add User, typing the name.
    bool add_user(const std::string& name)
    {
        bool ok_enabled = false;
        wxTEST_DIALOG(press(editor, DlgLoggerPasswdEditor::id_add), Answer<DlgAddUser>([&](DlgAddUser& dialog) {
                          dialog.get_name_field()->SetValue(wxString::FromUTF8(name));
                          ok_enabled = dialog.get_ok()->IsEnabled();
                          return ok_enabled ? wxID_OK : wxID_CANCEL;
                      }));
        return ok_enabled;
    }
    std::string stored() { return engine.command("digest logger CPU:.tevpasswd"); }
    bool await_end() { return pump_until([&] { return !editor->IsShown(); }, std::chrono::seconds(30)); }
    void shot(const std::string& name)
    {
        editor->Layout();
        EXPECT_TRUE(quiet());
        save_screenshot(editor, name);
    }

    TempDir work;
    std::unique_ptr<Gui::ProgramServices> services;
    SharedPtr<AppConfig> config;
    ::Tunevo::Testing::EngineControls engine;
    SharedPtr<Server> server;
    wxFrame* window = nullptr;
    DlgLoggerPasswdEditor* editor = nullptr;
};

// A valid file of the logger's: its realm and three accounts.
Passwd valid_file()
{
    Passwd file("chief", editor_settings());
    file.set_realm("Pump station");
    file.get_accounts() = {{"anonymous", "", 3}, {"chief", "Kx81-a", 1}, {"reader", "r34d", 3}};
    return file;
}

} // namespace

TEST_F(EditorJourney, AMissingFileShowsTheDefaultsAndKeepsApplyOffUntilThePasswordChanges)
{
    start_server(nullptr);
    const std::string long_realm = "Line one\nline two\r\n" + std::string(80, 'r');
    open(long_realm);
    EXPECT_EQ(names(), (std::vector<std::string>{"anonymous", "chief"}));
    const std::string realm = control<wxTextCtrl>(DlgLoggerPasswdEditor::id_realm)->GetValue().utf8_string();
    EXPECT_EQ(realm.size(), 63u);
    EXPECT_EQ(realm.rfind("Line one line two", 0), 0u) << realm;
    ASSERT_EQ(editor->get_info().size(), 1u);
    EXPECT_NE(editor->get_info()[0].find("default accounts"), std::string::npos);
    EXPECT_NE(editor->get_page().find("initial password"), std::string::npos) << editor->get_page();
    EXPECT_FALSE(apply_enabled()) << "the administrator keeps the initial password";
    // "anonymous" is selected first: its password cannot be edited nor it deleted.
    EXPECT_FALSE(control<wxTextCtrl>(DlgLoggerPasswdEditor::id_password)->IsEnabled());
    EXPECT_FALSE(editor->FindWindow(DlgLoggerPasswdEditor::id_delete)->IsEnabled());
    shot("editor-defaults");

    pick(DlgLoggerPasswdEditor::id_users, 1);
    EXPECT_TRUE(control<wxTextCtrl>(DlgLoggerPasswdEditor::id_password)->IsEnabled());
    // The realm of 63 characters is warned (over 61) until shortened.
    type(DlgLoggerPasswdEditor::id_realm, "Station 7");
    type(DlgLoggerPasswdEditor::id_password, "n3w-secret");
    EXPECT_TRUE(editor->get_warnings().empty()) << editor->get_page();
    EXPECT_TRUE(apply_enabled());
    shot("editor-defaults-changed");
}

TEST_F(EditorJourney, AHiddenFileIsReadAsMissing)
{
    const std::string hidden = "\x0e" "whatever\r\n";
    start_server(&hidden);
    open();
    EXPECT_EQ(names(), (std::vector<std::string>{"anonymous", "chief"}));
    EXPECT_EQ(editor->get_info().size(), 1u);
}

TEST_F(EditorJourney, AValidFileIsEditedAppliedAndHidden)
{
    const std::string bytes = written(valid_file());
    start_server(&bytes);
    open();
    EXPECT_EQ(names(), (std::vector<std::string>{"anonymous", "chief", "reader"}));
    EXPECT_EQ(control<wxTextCtrl>(DlgLoggerPasswdEditor::id_realm)->GetValue().utf8_string(), "Pump station");
    EXPECT_TRUE(editor->get_warnings().empty());
    EXPECT_TRUE(editor->get_info().empty());
    EXPECT_FALSE(apply_enabled()) << "nothing changed yet";
    EXPECT_EQ(editor->get_page().find("Loading"), std::string::npos) << "the loading text is gone";
    shot("editor-loaded");

    // An edit that breaks a limit warns, beeps and disables Apply.
    pick(DlgLoggerPasswdEditor::id_users, 2);
    const long beeps = Gui::beeps_so_far();
    type(DlgLoggerPasswdEditor::id_password, std::string(15, 'p') + std::string(30, 'q'));
    EXPECT_FALSE(apply_enabled());
    EXPECT_GT(Gui::beeps_so_far(), beeps);
    EXPECT_NE(editor->get_page().find("\"reader\" is too long"), std::string::npos) << editor->get_page();
    shot("editor-warned");
    // Downgrading the only administrator is warned as well.
    type(DlgLoggerPasswdEditor::id_password, "readers-pw");
    pick(DlgLoggerPasswdEditor::id_users, 1);
    choose_level(2);   // read write
    EXPECT_NE(editor->get_page().find("no account with administrative"), std::string::npos);
    EXPECT_FALSE(apply_enabled());
    choose_level(3);   // all again
    EXPECT_TRUE(apply_enabled());

    Passwd expected = valid_file();
    expected.find_user("reader")->password = "readers-pw";
    editor->set_hide_after_save(true);
    press(editor, wxID_OK);
    EXPECT_FALSE(apply_enabled()) << "no second send while one runs";
    EXPECT_TRUE(editor->is_busy());
    ASSERT_TRUE(await_end());
    EXPECT_EQ(editor->GetReturnCode(), wxID_OK);
    const std::string sent = written(expected);
    EXPECT_EQ(stored(), "ok " + std::to_string(sent.size()) + " " + sha256_hex(sent));
    EXPECT_EQ(engine.command("hidden logger CPU:.tevpasswd"), "ok 1");
}

TEST_F(EditorJourney, WithoutHideAfterSaveNoFileCommandRuns)
{
    const std::string bytes = written(valid_file());
    start_server(&bytes);
    open();
    editor->set_hide_after_save(false);
    EXPECT_FALSE(editor->get_hide_after_save());
    type(DlgLoggerPasswdEditor::id_realm, "Pump Station");   // a change of case is a change
    ASSERT_TRUE(apply_enabled());
    press(editor, wxID_OK);
    ASSERT_TRUE(await_end());
    EXPECT_EQ(editor->GetReturnCode(), wxID_OK);
    EXPECT_EQ(engine.command("hidden logger CPU:.tevpasswd"), "ok 0");
}

TEST_F(EditorJourney, ARefusedHideIsReportedAndTheEditorStaysWithItsEdits)
{
    const std::string bytes = written(valid_file());
    start_server(&bytes);
    open();
    type(DlgLoggerPasswdEditor::id_realm, "Pump station 2");
    ASSERT_EQ(engine.command("link-message logger 2 5000000000 hide_refused"), "ok");
    ASSERT_EQ(engine.command("fault 386 outcome 8"), "ok");
    std::string title;
    std::string report;
    press(editor, wxID_OK);
    wxTEST_DIALOG(ASSERT_TRUE(pump_until([&] { return !editor->is_busy(); }, std::chrono::seconds(30))),
                  Answer<Gui::Connect::DlgDeviceCommError>([&](Gui::Connect::DlgDeviceCommError& dialog) {
                      title = dialog.GetTitle().utf8_string();
                      dialog.Show();
                      pump_until([&] { return dialog.has_report(); }, std::chrono::seconds(20));
                      report = dialog.get_report_window()->ToText().utf8_string();
                      EXPECT_TRUE(pump_until([&] { return dialog.IsShownOnScreen(); }) && quiet());
                      save_screenshot(&dialog, "editor-hide-failure");
                      dialog.Hide();
                      return wxID_OK;
                  }));
    EXPECT_EQ(title, "Hide File Failure");
    EXPECT_NE(report.find("hide_refused"), std::string::npos) << report;
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(control<wxTextCtrl>(DlgLoggerPasswdEditor::id_realm)->GetValue().utf8_string(), "Pump station 2");
    EXPECT_TRUE(apply_enabled()) << "the user may try again";
    EXPECT_EQ(engine.command("hidden logger CPU:.tevpasswd"), "ok 0");
}

TEST_F(EditorJourney, AddUserAndDeleteUserKeepTheListAndTheSelectionRight)
{
    const std::string bytes = written(valid_file());
    start_server(&bytes);
    open();
    EXPECT_FALSE(add_user("ANONYMOUS"));
    EXPECT_FALSE(add_user("Chief"));
    EXPECT_FALSE(add_user("a:b")) << "a pasted colon";
    EXPECT_TRUE(add_user("clerk"));
    EXPECT_EQ(names(), (std::vector<std::string>{"anonymous", "chief", "reader", "clerk"}));
    const Passwd::User& clerk = *const_cast<Passwd&>(editor->get_user_file()).find_user("clerk");
    EXPECT_EQ(clerk.password.to_string(), "");
    EXPECT_EQ(clerk.access_level, uint4(Passwd::access_read_only));
    EXPECT_EQ(control<wxListBox>(DlgLoggerPasswdEditor::id_users)->GetSelection(), 3);
    shot("editor-added");

    // Deleting in the middle selects the entry that took its place.
    pick(DlgLoggerPasswdEditor::id_users, 2);
    press(editor, DlgLoggerPasswdEditor::id_delete);
    EXPECT_EQ(names(), (std::vector<std::string>{"anonymous", "chief", "clerk"}));
    EXPECT_EQ(control<wxListBox>(DlgLoggerPasswdEditor::id_users)->GetSelection(), 2);
    // Deleting the last selects the new last.
    press(editor, DlgLoggerPasswdEditor::id_delete);
    EXPECT_EQ(names(), (std::vector<std::string>{"anonymous", "chief"}));
    EXPECT_EQ(control<wxListBox>(DlgLoggerPasswdEditor::id_users)->GetSelection(), 1);
    // "anonymous" stays.
    pick(DlgLoggerPasswdEditor::id_users, 0);
    press(editor, DlgLoggerPasswdEditor::id_delete);
    EXPECT_EQ(names(), (std::vector<std::string>{"anonymous", "chief"}));
}

TEST_F(EditorJourney, LocalFilesAreReadAndSavedForTheOwnerAlone)
{
    start_server(nullptr);
    open();
    const std::string bytes = written(valid_file());
    const std::string source = work.write("copy.tevpasswd", bytes).string();
    wxTEST_DIALOG(press(editor, DlgLoggerPasswdEditor::id_read), ChooseFile(source));
    EXPECT_EQ(names(), (std::vector<std::string>{"anonymous", "chief", "reader"}));
    EXPECT_TRUE(apply_enabled());

    // A path that cannot be read as a file is reported and changes nothing.
    const std::filesystem::path folder = work.path() / "a-folder";
    std::filesystem::create_directories(folder);
    std::string refused;
    wxTEST_DIALOG(press(editor, DlgLoggerPasswdEditor::id_read), ChooseFile(folder.string()),
                  Answer<wxMessageDialog>([&](wxMessageDialog& box) {
                      refused = box.GetMessage().utf8_string();
                      return wxID_OK;
                  }));
    EXPECT_NE(refused.find("could not be read"), std::string::npos) << refused;
    EXPECT_EQ(names(), (std::vector<std::string>{"anonymous", "chief", "reader"}));

    const std::string target = (work.path() / "saved.tevpasswd").string();
    wxTEST_DIALOG(press(editor, DlgLoggerPasswdEditor::id_save), ChooseFile(target));
    std::ifstream in(target, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), bytes);
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A save that fails half-way leaves the old copy whole and says so.
    std::string half;
    type(DlgLoggerPasswdEditor::id_realm, "Another realm");
    Platform::Testing::fail_next_replace_after(10);
    wxTEST_DIALOG(press(editor, DlgLoggerPasswdEditor::id_save), ChooseFile(target),
                  Answer<wxMessageDialog>([&](wxMessageDialog& box) {
                      half = box.GetMessage().utf8_string();
                      return wxID_OK;
                  }));
    EXPECT_NE(half.find("could not be written"), std::string::npos) << half;
    std::ifstream again(target, std::ios::binary);
    std::stringstream kept;
    kept << again.rdbuf();
    EXPECT_EQ(kept.str(), bytes);
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(work.path()))
        entries += entry.path().filename().string().find("saved.tevpasswd") != std::string::npos ? 1 : 0;
    EXPECT_EQ(entries, 1u) << "no temporary copy is left";

    // A file that cannot be written (not even by the superuser): the user is told.
    std::string said;
    const std::string nowhere = "/proc/version";
    wxTEST_DIALOG(press(editor, DlgLoggerPasswdEditor::id_save), ChooseFile(nowhere),
                  Answer<wxMessageDialog>([&](wxMessageDialog& box) {
                      said = box.GetMessage().utf8_string();
                      return wxID_OK;
                  }));
    EXPECT_NE(said.find("could not be written"), std::string::npos) << said;
}

TEST_F(EditorJourney, TheKeyboardEditsAccountsAndTheAddUserFieldRefusesAColon)
{
    const std::string bytes = written(valid_file());
    start_server(&bytes);
    open();
    pick(DlgLoggerPasswdEditor::id_users, 2);
    UserInput input;
    auto* field = control<wxTextCtrl>(DlgLoggerPasswdEditor::id_password);
    field->SelectAll();
    ASSERT_TRUE(input.type(field, "Typed-9"));
    EXPECT_EQ(const_cast<Passwd&>(editor->get_user_file()).find_user("reader")->password.to_string(), "Typed-9");
    EXPECT_TRUE(apply_enabled());

    DlgAddUser dialog(editor, &const_cast<Passwd&>(editor->get_user_file()));
    dialog.Show();
    ASSERT_TRUE(pump_until([&] { return dialog.IsShownOnScreen(); }) && quiet())
        << "the dialog was not shown";
    ASSERT_TRUE(input.type(dialog.get_name_field(), "new:user"));
    EXPECT_EQ(dialog.get_user_name().to_string(), "newuser") << "the colon had no effect";
    EXPECT_TRUE(dialog.get_ok()->IsEnabled());
    save_screenshot(&dialog, "editor-add-user");
    dialog.Hide();
}

TEST_F(EditorJourney, ClosingWhileTheFileIsStillComingLetsTheReceiveGo)
{
    // Long enough to come in several fragments, the first of which is held.
    Passwd large = valid_file();
    for (int i = 0; i < 600; ++i)
        large.get_accounts().push_back({("user" + std::to_string(i)).c_str(), "pw", 3});
    const std::string bytes = written(large);
    start_server(&bytes);
    ASSERT_EQ(engine.command("file-state logger CPU:.tevpasswd hold-after=100"), "ok");
    editor = new DlgLoggerPasswdEditor(window, u"logger", server->get_network_mapper().get_rep(), StrAsc("Station 7"),
                                       editor_settings());
    editor->Show();
    EXPECT_TRUE(pump_until([&] { return editor->get_page().find("Loading") != std::string::npos; }))
        << editor->get_page();
    EXPECT_FALSE(editor->is_loaded());
    EXPECT_NE(editor->get_page().find("Loading"), std::string::npos);
    press(editor, wxID_CANCEL);
    EXPECT_EQ(editor->GetReturnCode(), wxID_CANCEL);
    wxWindow* closed = editor;
    editor->Destroy();
    editor = nullptr;
    ASSERT_TRUE(pump_until([&] { return wxTopLevelWindows.Find(closed) == nullptr; }) && quiet())
        << "the editor was not destroyed";
    // The server goes on: another editor loads the file once it is let go.
    ASSERT_EQ(engine.command("file-state logger CPU:.tevpasswd"), "ok");
    open();
    EXPECT_EQ(names().size(), 603u);
}
