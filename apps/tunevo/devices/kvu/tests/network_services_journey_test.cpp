// The Network Services page against a logger connected through the find
// page to the engine's node: which service boxes a model shows, the FTP box
// with its fields, the client rows' enabling and Apply carrying the edits to
// the logger. Screenshots of each state go to <build>/screenshots.
#include "apps/tunevo/devices/kvu/network_sub_panel.h"
#include "apps/tunevo/dialogs/user_file/logger_passwd_editor.h"
#include "apps/tunevo/dialogs/user_file/user_file_settings_dialog.h"
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "apps/tunevo/devices/kvu/tests/page_driver.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "testsupport/gui/modal_driver.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

using namespace Tev;
using namespace Tev::Testing;
using DevKvu::Deployment;
using DevKvu::NetworkSubPanel;

namespace {

// Opens a chosen model on its Network Services page and plays the user's clicks there. Tests check
// an edit in the controls, then in the session's settings through kvu(), and after Apply in the
// node's log. The tests call open() first, as it fills book and network, which the other helpers
// and the tests use without a null check.
class KvuNetworkJourney : public KvuTesting::EngineNodeJourney {
protected:
    void open(DevKvu::Model model, uint2 device_type, const std::string& os_version)
    {
        // An automatic update check could bring the Manage OS page forward and take the selection
        // away from the deployment notebook.
        host.config->auto_os_updates = false;
        connect(model, device_type, os_version);
        book = deployment();
        ASSERT_NE(book, nullptr);
        for (auto* page : book->get_pages())
            if (auto* found = dynamic_cast<NetworkSubPanel*>(page))
                network = found;
        ASSERT_NE(network, nullptr);
        wxNotebook* pages = book->get_notebook();
        ASSERT_TRUE(DeviceTesting::show_page(pages, std::size_t(pages->FindPage(network)))) << "the page was not shown";
        // Confirms by title that the page found by type is the one now selected, so that
        // screenshots show it.
        ASSERT_EQ(selected_page_title(), "Network Services");
    }
    std::string selected_page_title() const
    {
        // GetSelection gives wxNOT_FOUND, which is -1, when no page is selected. Cast to size_t
        // that would be a huge index, so an empty title is returned instead.
        const int at = book->get_notebook()->GetSelection();
        return at == wxNOT_FOUND ? std::string() : book->get_notebook()->GetPageText(std::size_t(at)).utf8_string();
    }
    std::string at() const { return router() + " 5"; }
    // The engine answers with what the node was asked to change, in order, such as "ok set 2,
    // control 1", or a bare "ok" when nothing was sent.
    std::string node_log() { return engine.command("pelgram tunevo-log " + at()); }
    // The user clicks a service box.
    void click(Gui::MyCheckBox* box)
    {
        // Changing the box from code sends no event in wxWidgets, so the new state is set first
        // and then announced by an event made by hand.
        box->SetValue(!box->GetValue());
        wxCommandEvent clicked(wxEVT_CHECKBOX, box->GetId());
        clicked.SetEventObject(box);
        clicked.SetInt(box->GetValue() ? 1 : 0);
        box->GetEventHandler()->ProcessEvent(clicked);
        EXPECT_TRUE(quiet());
    }
    DevKvu::KvuBase& kvu() { return dynamic_cast<DevKvu::KvuBase&>(*type); }
    void look(const std::string& name)
    {
        save_screenshot(frame, name);
        EXPECT_FALSE(is_blank(capture(frame))) << name;
    }

    Deployment* book = nullptr;
    NetworkSubPanel* network = nullptr;
};

// Lets a lambda answer a dialog inside wxTEST_DIALOG. The wxWidgets hook calls OnInvoked where the
// modal loop would have started, so the dialog never waits for a user, and the returned number
// becomes the result of ShowModal. The class passes itself to its base because the base needs the
// concrete type to copy the expectation.
template <typename Dialog>
class OnShown : public wxExpectModalBase<Dialog, OnShown<Dialog>> {
public:
    explicit OnShown(std::function<int(Dialog&)> act) : act(std::move(act)) {}

protected:
    // The base declares this const. Calling a std::function is allowed there, and the lambda may
    // still write to the variables it captured by reference.
    int OnInvoked(Dialog* dialog) const override { return act(*dialog); }

private:
    std::function<int(Dialog&)> act;
};

// ProcessEvent runs the page's handler before it returns, and a modal dialog opened by the handler
// runs inside this call. Any expectation or ModalDriver must therefore be in place before the
// button is pressed.
void press_edit(NetworkSubPanel* network)
{
    wxCommandEvent click(wxEVT_BUTTON, NetworkSubPanel::id_edit_user_file);
    click.SetEventObject(network->get_edit_button());
    network->get_edit_button()->GetEventHandler()->ProcessEvent(click);
}

} // namespace

// Presses the button twice with different settings files. The first file lacks its seed and leads
// to a message box; the second is complete and leads to the editor, where the realm and the hide
// flag are checked.
TEST_F(KvuNetworkJourney, EditUserFileOpensTheEditorOnTheLoggerAndKeepsTheHideFlag)
{
    open(DevKvu::Model::kv2700x, 67, "KV2700X.Std.3.1");
    ASSERT_TRUE(network->get_edit_button()->IsEnabled());
    // The main frame gives its pages the server the connection runs through.
    host.server = server.get_rep();

    // A settings file that is there but cannot be used is named.
    const std::string unusable = work.write("unusable-settings", "administrator chief\n").string();
    // Owner-only access is also what the program gives a settings file it creates itself. The
    // complaint expected here is about the absent seed line.
    std::filesystem::permissions(unusable, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The last argument replaces a value already set. The variable belongs to the whole process
    // and is looked up again at each press, which is why changing it between the two presses
    // works.
    setenv(Passwd::Settings::file_variable, unusable.c_str(), 1);
    std::string said;
    // The macro fails the test if no message box appears, and also if another dialog follows it,
    // so the editor must not open after the complaint.
    wxTEST_DIALOG(press_edit(network), OnShown<wxMessageDialog>([&](wxMessageDialog& box) {
                      said = box.GetMessage().utf8_string();
                      return int(wxID_OK);
                  }));
    EXPECT_NE(said.find("unusable-settings"), std::string::npos) << said;
    EXPECT_NE(said.find("gives no seed"), std::string::npos) << said;

    const std::string settings = work.write("logger-user-file", "administrator chief\nseed 0x2B5D\n").string();
    std::filesystem::permissions(settings, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    setenv(Passwd::Settings::file_variable, settings.c_str(), 1);
    StrAsc station;
    // Component 0 of setting 2 is the station name, which the editor is expected to use as the
    // realm of its user file.
    kvu().get_setting(2)->format_component(station, 0);
    host.config->set_hide_tevpasswd(false);
    // Starts as the opposite of the expected value, so the check below cannot pass unless the
    // editor was really opened and read.
    bool shown_hide = true;
    std::string realm;
    wxTEST_DIALOG(press_edit(network), OnShown<DlgLoggerPasswdEditor>([&](DlgLoggerPasswdEditor& editor) {
                      shown_hide = editor.get_hide_after_save();
                      realm = editor.get_user_file().get_realm().to_string();
                      // The flag is read before it is changed. The editor then ends with Cancel,
                      // and the change to true must still arrive in the host's configuration.
                      editor.set_hide_after_save(true);
                      return int(wxID_CANCEL);
                  }));
    // Removed so that later tests in the same process do not pick up this file.
    unsetenv(Passwd::Settings::file_variable);
    EXPECT_FALSE(shown_hide) << "the connection's flag";
    // A station named Ridge gives the realm Ridge; an empty name falls back to the default realm.
    EXPECT_EQ(realm, station.to_string().empty() ? std::string(Passwd::default_realm) : station.to_string());
    EXPECT_TRUE(host.config->get_hide_tevpasswd()) << "written back whatever the result";
}

// Goes through the start of a settings file twice: once declined, which must leave the disk
// untouched, and once with a refused seed followed by a good one. The file is then read back and
// compared with what was typed.
TEST_F(KvuNetworkJourney, WithoutItsSettingsFileTheUserFileEditorOffersToStartOne)
{
    open(DevKvu::Model::kv2700x, 67, "KV2700X.Std.3.1");
    host.server = server.get_rep();
    // A new installation: the file the settings would come from is not there.
    const std::filesystem::path missing = work.path() / "config" / "tev" / "logger-user-file";
    // The test itself makes neither the file nor the config/tev directories above it, so finding
    // the file at the end shows that the program created them.
    setenv(Passwd::Settings::file_variable, missing.c_str(), 1);
    UserInput input;
    // Clicks the middle of the button with simulated mouse input, in coordinates relative to the
    // button. The enabled check comes first because a disabled button would ignore the click.
    auto click_ok = [&](DlgUserFileSettings* box) {
        wxWindow* ok = box->FindWindow(wxID_OK);
        ASSERT_TRUE(ok->IsEnabled());
        ASSERT_TRUE(input.click(ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2)));
    };

    // Cancel writes nothing and opens no editor.
    ModalDriver<DlgUserFileSettings> declined([&](DlgUserFileSettings* box) {
        EXPECT_FALSE(box->FindWindow(wxID_OK)->IsEnabled()) << "nothing is filled in";
        EXPECT_TRUE(box->get_administrator()->GetValue().IsEmpty());
        EXPECT_TRUE(box->get_seed()->GetValue().IsEmpty());
        save_screenshot(box, "kvu-network-user-file-settings");
        box->EndModal(wxID_CANCEL);
    });
    press_edit(network);
    // The settings dialog runs inside press_edit, so its callback has already finished here and no
    // pumping is needed.
    EXPECT_TRUE(declined.saw_dialog());
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A seed that is no number is said and the dialog stays; then the values
    // the user types start the file and the editor opens on them.
    ModalDriver<DlgUserFileSettings> started([&](DlgUserFileSettings* box) {
        ASSERT_TRUE(input.type(box->get_administrator(), "chief"));
        // Without a 0x prefix the letters make this no number. OK is enabled all the same, as
        // click_ok asserts: the button waits for filled fields, and the seed is judged when it is
        // pressed.
        ASSERT_TRUE(input.type(box->get_seed(), "12ab"));
        click_ok(box);
        // The click is handled while events are pumped, so the problem text may appear a little
        // later.
        ASSERT_TRUE(pump_until([&] { return !box->get_problem().IsEmpty(); }, std::chrono::seconds(5)));
        EXPECT_NE(box->get_problem().utf8_string().find("seed"), std::string::npos);
        save_screenshot(box, "kvu-network-user-file-settings-refused");
        EXPECT_TRUE(box->IsModal());
        // Selecting the old text makes the typing replace it; otherwise the field would hold both
        // seeds run together.
        box->get_seed()->SelectAll();
        ASSERT_TRUE(input.type(box->get_seed(), "0x2B5D"));
        // No EndModal follows, because an accepted OK must close the dialog by itself.
        click_ok(box);
    });
    std::string administrator;
    ModalDriver<DlgLoggerPasswdEditor> editor([&](DlgLoggerPasswdEditor* shown) {
        // The administrator is recognised by full access rather than by position in the list.
        // Without such an account the name stays empty and the last check fails.
        for (const auto& account : shown->get_user_file().get_accounts())
            if (account.access_level == Passwd::access_all)
                administrator = account.user_name.to_string();
        shown->EndModal(wxID_CANCEL);
    });
    press_edit(network);
    EXPECT_TRUE(started.saw_dialog());
    // The editor may open after press_edit has returned, hence the wait.
    EXPECT_TRUE(pump_until([&] { return editor.saw_dialog(); }, std::chrono::seconds(30)));
    unsetenv(Passwd::Settings::file_variable);
    // Stops here when there is no file, since the permission and content checks need one.
    ASSERT_TRUE(std::filesystem::exists(missing));
    // The mask keeps the read, write and execute bits of owner, group and others. The comparison
    // is exact, so any access for group or others fails.
    EXPECT_EQ(std::filesystem::status(missing).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const Passwd::Settings read = Passwd::Settings::load(missing);
    EXPECT_EQ(read.administrator.to_string(), "chief");
    EXPECT_EQ(read.seed, 0x2B5D);
    EXPECT_EQ(administrator, "chief") << "the editor's default file names the administrator typed";
}

TEST_F(KvuNetworkJourney, TheHttpsBoxComesWithTheModelAndWaitsForTheTlsSettings)
{
    open(DevKvu::Model::kv2700x, 67, "KV2700X.Std.3.1");
    Gui::MyCheckBox* https = network->get_service_box(DevKvu::service_https);
    ASSERT_NE(https, nullptr);
    // The box exists but is off. That differs from a null box, which means that the model has no
    // such service at all.
    EXPECT_FALSE(https->IsEnabled()) << "the logger has no TLS settings";
    for (int4 service : {DevKvu::service_http, DevKvu::service_ftp, DevKvu::service_telnet, DevKvu::service_ping}) {
        ASSERT_NE(network->get_service_box(service), nullptr) << service;
        EXPECT_TRUE(network->get_service_box(service)->IsEnabled()) << service;
        EXPECT_TRUE(network->get_service_box(service)->GetValue()) << service;
    }
    EXPECT_EQ(network->get_ftp_user()->GetValue().utf8_string(), "anonymous");
    EXPECT_TRUE(network->get_edit_button()->IsEnabled());
    EXPECT_EQ(network->get_port()->get_value(), 6785);
    look("kvu-network-kv2700x");
}

TEST_F(KvuNetworkJourney, TheOlderFamilyHasNoHttpsBox)
{
    open(DevKvu::Model::kv380, 18, "KV380.Std.2.0");
    EXPECT_EQ(network->get_service_box(DevKvu::service_https), nullptr);
    for (int4 service : {DevKvu::service_http, DevKvu::service_ftp, DevKvu::service_telnet, DevKvu::service_ping})
        ASSERT_NE(network->get_service_box(service), nullptr) << service;
    // Its own switch positions: unchecking Ping clears the first one.
    click(network->get_service_box(DevKvu::service_ping));
    // On this family Ping is component 0 and HTTP component 3 of the same setting. Checking both
    // shows that the click cleared its own switch and left the other alone.
    EXPECT_EQ(kvu().get_setting(127)->get_comp_int4(0), 0);
    EXPECT_EQ(kvu().get_setting(127)->get_comp_int4(3), 1) << "HTTP";
    look("kvu-network-kv380");
}

// Follows edits from the controls to the node. The FTP box is clicked three times (off, on, off)
// and so ends off, unlike the value loaded from the logger.
TEST_F(KvuNetworkJourney, FtpAndClientEditsReachTheLoggerAfterApply)
{
    open(DevKvu::Model::kv2700x, 67, "KV2700X.Std.3.1");
    EXPECT_TRUE(network->get_ftp_user()->IsEnabled());
    click(network->get_service_box(DevKvu::service_ftp));
    EXPECT_FALSE(network->get_ftp_user()->IsEnabled());
    EXPECT_FALSE(network->get_ftp_password()->IsEnabled());
    EXPECT_FALSE(network->get_ftp_confirm()->IsEnabled());
    EXPECT_EQ(kvu().get_setting(127)->get_comp_int4(2), 0) << "the FTP switch";

    // No clients yet: row 1 takes input, the others wait; every port spin
    // shows the default.
    EXPECT_TRUE(network->get_client_address(0)->IsEnabled());
    // A row opens when the row before it has an address, so with no clients just the first one
    // accepts input.
    for (std::size_t row = 1; row < NetworkSubPanel::rows; ++row)
        EXPECT_FALSE(network->get_client_address(row)->IsEnabled()) << row;
    for (std::size_t row = 0; row < NetworkSubPanel::rows; ++row)
        EXPECT_EQ(network->get_client_port(row)->get_value(), 6785) << row;

    ASSERT_TRUE(KvuTesting::type_text(network->get_client_address(0), "192.168.1.5"));
    EXPECT_TRUE(network->get_client_address(1)->IsEnabled());
    EXPECT_TRUE(network->get_client_port(1)->IsEnabled());
    EXPECT_FALSE(network->get_client_address(2)->IsEnabled());
    EXPECT_FALSE(network->get_client_address(3)->IsEnabled());
    // A client takes two components, the address at 0 and the port at 1, so a size of 2 is one
    // client and the empty rows are not stored.
    EXPECT_EQ(kvu().get_setting(128)->size(), 2u) << "one client";
    StrAsc address;
    EXPECT_EQ(kvu().get_setting(128)->format_component(address, 0).to_string(), "192.168.1.5");
    // The port was never touched; the default shown in the spin is stored along with the typed
    // address.
    EXPECT_EQ(kvu().get_setting(128)->get_comp_int4(1), 6785);
    EXPECT_TRUE(book->get_button(Deployment::id_apply)->IsEnabled());
    look("kvu-network-edited");

    // A password that differs from its confirmation keeps Apply off.
    click(network->get_service_box(DevKvu::service_ftp));
    // FTP is on again here because its fields take input only then. With the confirmation still
    // empty the two differ, and typing the same word there brings Apply back.
    ASSERT_TRUE(KvuTesting::type_text(network->get_ftp_password(), "secret"));
    EXPECT_FALSE(book->get_button(Deployment::id_apply)->IsEnabled());
    ASSERT_TRUE(KvuTesting::type_text(network->get_ftp_confirm(), "secret"));
    EXPECT_TRUE(book->get_button(Deployment::id_apply)->IsEnabled());
    click(network->get_service_box(DevKvu::service_ftp));

    ASSERT_TRUE(book->get_button(Deployment::id_apply)->IsEnabled());
    KvuTesting::apply_answering_yes(*book);
    // The host's report marks the end of the session's work, so the log is read after it.
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    const std::string log = node_log();
    // These are the node's own setting numbers, not the 127 and 128 used with kvu(). Searching for
    // each one leaves their order and other entries open.
    EXPECT_NE(log.find("set 60"), std::string::npos) << log;
    EXPECT_NE(log.find("set 65"), std::string::npos) << log;
    EXPECT_NE(log.find("set 58"), std::string::npos) << log;
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports.front().reason, "Setting changes were saved");
}
