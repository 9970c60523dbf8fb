// Journeys of the current-series logger types on real windows: the type in
// a frame's notebook as the main frame holds it, the fixture library's
// descriptions, a session over a summary (the emulated session the program
// uses off line). The deployment notebook is driven through its controls;
// screenshots of each state go to <build>/screenshots.
#include "apps/tunevo/devices/kvu/datalogger_sub_panel.h"
#include "apps/tunevo/devices/kvu/deployment.h"
#include "apps/tunevo/devices/kvu/kvu_base.h"
#include "apps/tunevo/devices/kvu/network_sub_panel.h"
#include "apps/tunevo/devices/kvu/ports_sub_panel.h"
#include "apps/tunevo/devices/kvu/tests/page_driver.h"
#include "apps/tunevo/devices/tests/support/frame_host.h"
#include "apps/tunevo/devices/tests/support/journey_steps.h"
#include "apps/tunevo/server/server.h"
#include "gui/app_base.h"
#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/html_window.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "foundation/one_shot.h"
#include "foundation/timer_clock.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_driver.h"
#include "gui/file_questions.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "testsupport/temp_dir.h"
#include "tunevo/summary/config_summary.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/testing.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;
using DevKvu::DataloggerSubPanel;
using DevKvu::Deployment;
using DevKvu::PortsSubPanel;

namespace {

// The library manager and the summaries the tests open both start from this folder. It is part of
// the source tree, so a test that needs a changed summary or description writes its copy under the
// fixture's temporary folder and leaves these files as they are.
const std::string kvu_library = TEV_SOURCE_DIR "/standins/device_library/en/v2";
// The KV2700X's pages over its off-line settings, which hold its whole
// catalogue.
const std::vector<std::string> kv2700x_pages = {"Datalogger", "Com Ports Settings", "Ethernet", "QR I/O IP", "PPP", "Cellular", "JX294", "Radio", "GOES", "Wi-Fi", "Network Services", "Advanced"};

// The result is UTF-8 in a std::string, which lets the assertions compare it with plain literals
// and print it readably on failure.
std::string text_of(const wxString& text) { return text.utf8_string(); }

// Answers a modal box of that class and keeps its text.
template <typename Dialog>
class Answer : public wxExpectModalBase<Dialog, Answer<Dialog>> {
public:
    // The answer is the wxID the box is to return from ShowModal. The text pointer may be null
    // when the caller does not need the wording; otherwise its target belongs to the caller and
    // must live until the wxTEST_DIALOG statement has ended.
    Answer(int answer, wxString* text) : answer(answer), text(text) {}

protected:
    // wxWidgets calls this in place of showing the box, and whatever it returns becomes the result
    // of ShowModal. The method is const, yet it can fill the caller's string because it writes
    // through the pointer and leaves the object itself unchanged.
    int OnInvoked(Dialog* dialog) const override
    {
        if (text != nullptr) {
            // A message box's text is kept as message, bar, title, so one search can check where
            // the message ends and which title follows, as in "Is Router|Summary Values Left Out".
            // For another dialog class this branch is not compiled and the caller's string stays
            // as it was.
            if constexpr (std::is_same_v<Dialog, wxMessageDialog>)
                *text = dialog->GetMessage() + "|" + dialog->GetTitle();
        }
        return answer;
    }

private:
    int answer;
    wxString* text;
};

// Fixture for one session on a real frame. A test calls make_type first and open after it, since
// open works on the type that make_type stored; the page accessors give something to work on once
// open has returned. The clock, host and services are made anew for each test, so no test sees
// another's edits or reports.
class KvuJourney : public ::testing::Test {
protected:
    KvuJourney()
    {
        std::filesystem::create_directories(work.path() / "registry");
        // The variable is set before the services are built, so whatever reads it during their
        // construction already gets this test's own folder. The folder is created one line earlier
        // and goes with the temporary directory.
        setenv("TEV_REGISTRY_DIR", (work.str() + "/registry").c_str(), 1);
        services = std::make_unique<Gui::ProgramServices>(
            Gui::ProgramServices::Settings{"KvuJourneyTests::MessageWindow", false}, Gui::ProgramServices::Hooks{});
        Gui::register_string_sections();
        DevKvu::register_kvu_sections();
        host.bind_services(work.str(), kvu_library, clock);
        // The host makes the frame and its notebook and closes them again; the fixture keeps plain
        // pointers to both, which must not be used after close_frame.
        frame = host.open_frame("Tunevo", wxSize(1024, 720));
        notebook = host.notebook;
    }
    ~KvuJourney() override
    {
        // The order matters: the frame goes first with the pages that show the session, then the
        // session ends, and then the last references to the type and the timer are dropped while
        // the services still exist. The test on the type covers a test that stopped before
        // make_type found one.
        host.close_frame();
        if (type)
            type->end_session();
        type.clear();
        host.timer.clear();
        services.reset();
        // The variable belongs to the whole process, so it is taken back here; otherwise a later
        // test in the same program would inherit the path of a deleted folder.
        unsetenv("TEV_REGISTRY_DIR");
    }

    // The model's type with its description, as the catalogue binds it.
    void make_type(DevKvu::Model model)
    {
        // The catalogue function hands out a fresh set of types, and the one with the wanted model
        // number is kept by its shared pointer while the rest go with the temporary list. Without
        // a match the type stays null and the assertion below stops the function before it is
        // used.
        for (auto& made : DevKvu::make_kvu_types())
            if (auto* kvu = dynamic_cast<DevKvu::KvuBase*>(made.get_rep()); kvu && kvu->get_model() == model)
                type = made;
        ASSERT_TRUE(type);
        auto found = host.library->find_model(type->get_model_name().to_utf8());
        ASSERT_NE(found, host.library->end());
        // The type has to accept the description before it is given it. The double star goes from
        // the library's iterator to its shared pointer and from there to the description itself.
        ASSERT_TRUE(type->claims_description(**found));
        type->set_description(*found);
    }
    // This dereferences the type, so make_type must have run. The cast is to a reference: a type
    // outside this family would throw std::bad_cast and not give a null pointer.
    DevKvu::KvuBase& kvu() { return dynamic_cast<DevKvu::KvuBase&>(*type); }

    // The session over a summary, as the program's off-line mode opens it.
    void open(const std::string& summary)
    {
        // The panels are not ready when this call returns: the pages are built and filled while
        // events are handled. Hence the two waits, first for the Deployment page to exist and
        // report itself loaded, then for the remaining set-up events to run out, so that none of
        // them overwrites what a test types next.
        type->create_session_panels(notebook, host, {}, true, StrAsc(summary.c_str()));
        ASSERT_TRUE(pump_until([&] { return deployment() != nullptr && deployment()->is_loaded(); }));
        ASSERT_TRUE(quiet()) << "the pages' set-up did not end";
    }
    void open_kv2700x() { open(kvu_library + "/kv2700x/summary.xml"); }

    // The page is looked up in the frame's notebook at each call and not remembered, so the result
    // is null before the session's pages exist. The datalogger, press and Apply helpers go through
    // here and share that condition.
    Deployment* deployment() const { return DeviceTesting::find_page<Deployment>(notebook); }
    DataloggerSubPanel* datalogger() const { return KvuTesting::datalogger_page(deployment()); }
    std::vector<std::string> page_titles(wxNotebook* book) const { return DeviceTesting::page_titles(book); }
    std::string field(int id) { return text_of(datalogger()->get_text(id)->GetValue()); }
    // Waits until the description pane holds the text (focus moves it there).
    bool described(const std::string& text) const
    {
        // The description changes through a focus event, so the text is read again on each turn of
        // the wait. The result is false when the text has not appeared by the end of pump_until's
        // own time limit.
        return pump_until([&] { return text_of(deployment()->get_description()).find(text) != std::string::npos; });
    }
    // The user types into a field: it takes the focus and its text changes.
    void type_into(int id, const std::string& text)
    {
        ASSERT_TRUE(KvuTesting::type_text(datalogger()->get_text(id), text));
    }
    bool apply_enabled() { return deployment()->get_button(Deployment::id_apply)->IsEnabled(); }
    void press(int id) { KvuTesting::press(*deployment(), id); }
    // The number is the one the pages use for a setting across models, and it need not be the
    // identifier the logger gives it: on the KV2700X, 192 leads to setting 386, as the session
    // test near the end checks.
    SharedPtr<Tev::Tunevo::Setting> setting(int4 common) { return kvu().get_setting(common); }

    // Members are destroyed in the reverse of their order here. The temporary folder stands first
    // and is therefore removed last, after the services, the host and the type that may still use
    // files in it.
    TempDir work;
    std::unique_ptr<Gui::ProgramServices> services;
    SharedPtr<VirtualTimerClock> clock{new VirtualTimerClock(1000)};
    ::DeviceTesting::FrameHost host;
    SharedPtr<Device> type;
    wxFrame* frame = nullptr;
    wxNotebook* notebook = nullptr;
};

} // namespace

TEST_F(KvuJourney, EveryModelIsATypeOfItsOwnAndTheKv9OffLineShowsItsDescriptionAndSendOs)
{
    std::vector<std::string> names;
    for (auto& made : DevKvu::make_kvu_types())
        names.push_back(made->get_model_name().to_utf8().c_str());
    // The comparison is of whole vectors, so the order in which the types are made is checked
    // along with their names, and a model added to the family has to be added here at its place.
    EXPECT_EQ(names, (std::vector<std::string>{"KV2700", "KV2700X Series", "KV4700", "KV690 Series", "KV9 Series",
                                               "KV380 Series", "TORVEX 12", "TORVEX 4", "TORVEX 7", "KV640 Series"}));
    // The fixture's KV2700 speaks Pelgram and is the family's; a plain
    // Tunevo device (the every-kind fixture logger) the family leaves.
    auto kv2700 = host.library->find_model("KV2700");
    ASSERT_NE(kv2700, host.library->end());
    EXPECT_TRUE(DevKvu::DevKv2700().claims_description(**kv2700));
    auto plain = host.library->find_model("EK100");
    ASSERT_NE(plain, host.library->end());
    EXPECT_FALSE(DevKvu::DevKv2700().claims_description(**plain));

    make_type(DevKvu::Model::kv9);
    type->create_offline_panels(notebook, host, nullptr);
    // The off-line pages arrive through events too, so the test waits for the count of two before
    // it reads titles. Reading them straight after the call could find a notebook still being
    // filled.
    ASSERT_TRUE(pump_until([&] { return notebook->GetPageCount() == 2; })) << "the off-line pages did not come";
    ASSERT_TRUE(quiet());
    EXPECT_EQ(page_titles(notebook), (std::vector<std::string>{"KV9 Series", "Send OS"}));
    EXPECT_EQ(notebook->GetSelection(), 0);
    save_screenshot(frame, "kvu-kv9-offline");
}

TEST_F(KvuJourney, TheDeploymentComesFirstWithTheLoggersValuesAndNothingToApply)
{
    make_type(DevKvu::Model::kv2700x);
    open_kv2700x();
    EXPECT_EQ(page_titles(notebook), (std::vector<std::string>{"Deployment", "Setwell"}));
    EXPECT_EQ(notebook->GetSelection(), 0);
    // Its saved settings hold every page's: each page the catalogue has
    // settings for shows, and Network Services with its controls on.
    EXPECT_EQ(page_titles(deployment()->get_notebook()), kv2700x_pages);
    DevKvu::NetworkSubPanel* network = nullptr;
    // The page is found by its class and not by its position, so a change in the order of the
    // pages does not disturb this check. If no page is of that class the pointer stays null and
    // the assertion ends the test before it is used.
    for (auto* page : deployment()->get_pages())
        if (auto* found = dynamic_cast<DevKvu::NetworkSubPanel*>(page))
            network = found;
    ASSERT_NE(network, nullptr);
    for (int4 service : {DevKvu::service_http, DevKvu::service_ftp, DevKvu::service_telnet, DevKvu::service_ping}) {
        ASSERT_NE(network->get_service_box(service), nullptr) << service;
        EXPECT_TRUE(network->get_service_box(service)->IsEnabled()) << service;
    }
    EXPECT_TRUE(network->get_port()->IsEnabled());
    EXPECT_EQ(network->get_port()->get_value(), 6785);
    EXPECT_FALSE(apply_enabled());
    EXPECT_FALSE(deployment()->get_button(Deployment::id_cancel)->IsEnabled());
    EXPECT_EQ(field(DataloggerSubPanel::id_serial), "1201");
    EXPECT_EQ(field(DataloggerSubPanel::id_os_version), "KV2700X.Std.03");
    EXPECT_EQ(field(DataloggerSubPanel::id_station), "North Ridge");
    EXPECT_EQ(datalogger()->get_spin(DataloggerSubPanel::id_address)->get_value(), 5);
    EXPECT_TRUE(datalogger()->get_text(DataloggerSubPanel::id_password)->IsEnabled());
    EXPECT_TRUE(host.kept.empty()) << "the frame's pages stay until the first edit";
    save_screenshot(frame, "kvu-deployment-loaded");

    // The first edit holds the session: only this page stays, Connect is off.
    type_into(DataloggerSubPanel::id_station, "South Ridge");
    // The setting is read as well as the buttons: this shows that the typed text has passed
    // through the page's handler into the settings manager, and not merely into the text control.
    EXPECT_EQ(setting(2)->get_component(0)->get_formatted().c_str(), std::string("South Ridge"));
    EXPECT_TRUE(apply_enabled());
    EXPECT_TRUE(deployment()->get_button(Deployment::id_cancel)->IsEnabled());
    ASSERT_FALSE(host.kept.empty());
    EXPECT_EQ(host.kept.back(), deployment());
    EXPECT_FALSE(host.connect_enabled);
}

// An emptied number field is no value for its setting: listed in the red
// block with Apply off, the setting keeping what it held.
TEST_F(KvuJourney, AnEmptiedNumberFieldKeepsItsSettingAndApplyOff)
{
    make_type(DevKvu::Model::kv2700x);
    open_kv2700x();
    // This edit comes first so that Apply is already on. When it goes off below, the emptied
    // number must be the cause, and when it comes back with 7 there is still a change to apply.
    type_into(DataloggerSubPanel::id_station, "South Ridge");
    ASSERT_TRUE(apply_enabled());
    auto* address = datalogger()->get_spin(DataloggerSubPanel::id_address);
    ASSERT_TRUE(KvuTesting::type_text(address->get_text(), ""));
    const std::string listed = "Pelgram Address: not a whole number within its limits; its previous value is kept";
    // The list is fetched again on each call, so the same lambda serves to wait for the message to
    // come and, further down, for it to go.
    auto listed_now = [&] { return text_of(deployment()->get_messages_html()).find(listed) != std::string::npos; };
    EXPECT_TRUE(pump_until(listed_now));
    EXPECT_FALSE(address->is_valid());
    EXPECT_NE(text_of(deployment()->get_messages_html()).find(listed), std::string::npos)
        << text_of(deployment()->get_messages_html());
    EXPECT_FALSE(apply_enabled());
    // The setting still holds the 5 from the summary: an emptied field is not read as zero, which
    // would lie outside the address limits of 1 to 4094.
    EXPECT_EQ(setting(3)->get_comp_int4(0), 5);
    save_screenshot(frame, "kvu-datalogger-number-emptied");

    ASSERT_TRUE(KvuTesting::type_text(address->get_text(), "7"));
    EXPECT_TRUE(pump_until([&] { return !listed_now(); }));
    EXPECT_EQ(text_of(deployment()->get_messages_html()).find(listed), std::string::npos);
    EXPECT_TRUE(apply_enabled());
    EXPECT_EQ(setting(3)->get_comp_int4(0), 7);
}

TEST_F(KvuJourney, AKeyThatDiffersFromItsConfirmationKeepsApplyOffWhateverChangedLast)
{
    make_type(DevKvu::Model::kv2700x);
    open_kv2700x();
    // The confirmation is still without this text, so the pair differs at once. The setting takes
    // the new key all the same, as the check below shows: the mismatch holds back Apply, not the
    // storing of the value.
    type_into(DataloggerSubPanel::id_key, "secret");
    const std::string mismatch = "<p>The Pelgram Encryption Key value does not match its confirmation value.</p>";
    EXPECT_NE(text_of(deployment()->get_messages_html()).find(mismatch), std::string::npos);
    EXPECT_FALSE(apply_enabled());
    EXPECT_EQ(setting(5)->get_component(0)->get_formatted().c_str(), std::string("secret"));
    // The red block stands before the focused setting's description.
    const std::string page = text_of(deployment()->get_page_text());
    EXPECT_NE(page.find("<body><font color=\"red\"><hr>\n" + mismatch + "<br>\n<hr></font><br>\n"), std::string::npos)
        << page;
    EXPECT_NE(page.find("enciphers"), std::string::npos) << page;
    save_screenshot(frame, "kvu-datalogger-key-mismatch");

    // A change elsewhere does not let the mistyped key through.
    deployment()->on_sub_panel_changed(nullptr);
    EXPECT_FALSE(apply_enabled());

    // Typing the key in the confirmation only leaves the setting as it is.
    type_into(DataloggerSubPanel::id_key_confirm, "secreT");
    EXPECT_EQ(setting(5)->get_component(0)->get_formatted().c_str(), std::string("secret"));
    EXPECT_FALSE(apply_enabled());
    type_into(DataloggerSubPanel::id_key_confirm, "secret");
    EXPECT_TRUE(deployment()->get_messages_html().empty());
    EXPECT_TRUE(apply_enabled());

    // The password the same way.
    type_into(DataloggerSubPanel::id_password_confirm, "pw");
    EXPECT_NE(text_of(deployment()->get_messages_html()).find("Pelgram/TCP Password value does not match"),
              std::string::npos);
    EXPECT_FALSE(apply_enabled());
}

TEST_F(KvuJourney, OffLineApplyAsksNoDevicesQuestionAndEndsTheSessionWithTheSummary)
{
    // The description's apply question is for a logger that takes the
    // settings (asked on line: KvuNodeDeploymentJourney); off line none does.
    make_type(DevKvu::Model::kv2700x);
    open_kv2700x();
    type_into(DataloggerSubPanel::id_station, "East");
    bool asked = false;
    // The driver would answer Yes if the question did appear. The test would then run on and fail
    // at the check of the flag, and not hang on an open modal box.
    Tev::Testing::ModalDriver<Tev::Gui::HtmlMessageDialog> question([&](Tev::Gui::HtmlMessageDialog* box) {
        asked = true;
        box->EndModal(wxID_YES);
    });
    press(Deployment::id_apply);
    EXPECT_FALSE(deployment()->get_button(Deployment::id_cancel)->IsEnabled()) << "no cancel during the commit";
    ASSERT_TRUE(pump_until([&] { return !host.reports.empty(); }));
    // The exact count matters: the session's end is known to both the page and the settings
    // editor, and the user is to be told of it once.
    ASSERT_EQ(host.reports.size(), 1u) << "the editor's report of the same end is dropped";
    EXPECT_FALSE(asked);
    // Nothing reached a logger: the summary holds the changes until it is
    // saved, and the report says so.
    EXPECT_EQ(host.reports[0].reason, "The off-line settings are complete: save their summary to keep them.");
    EXPECT_TRUE(host.reports[0].with_summary);
}

TEST_F(KvuJourney, CancelAndFactoryDefaultsRunWithThePanelDisabled)
{
    make_type(DevKvu::Model::kv2700x);
    open_kv2700x();
    type_into(DataloggerSubPanel::id_station, "West");
    press(Deployment::id_factory_defaults);
    // This is checked before any event is pumped, because the panel is switched on again as soon
    // as the values have been read back and the disabled state would be missed.
    EXPECT_FALSE(deployment()->IsEnabled());
    ASSERT_TRUE(pump_until([&] { return deployment()->IsEnabled(); }));
    // Off line the values read again come from the session's summary, so the station returns to
    // North Ridge, where a connected logger would report its own defaults. The unsaved West is
    // dropped.
    EXPECT_EQ(field(DataloggerSubPanel::id_station), "North Ridge") << "the pages show what was read again";
    save_screenshot(frame, "kvu-after-defaults");

    // The defaults have thrown the first edit away, and Cancel is off until something is edited.
    // This second edit gives it something to cancel, and with it the wording of the report below.
    type_into(DataloggerSubPanel::id_station, "West");
    press(Deployment::id_cancel);
    EXPECT_FALSE(deployment()->IsEnabled());
    ASSERT_TRUE(pump_until([&] { return !host.reports.empty(); }));
    ASSERT_EQ(host.reports.size(), 1u);
    // The changes held at the press are said, although the manager has
    // forgotten them by the end.
    EXPECT_EQ(host.reports[0].reason, "Settings changes were cancelled and the session ended.");
    EXPECT_FALSE(host.reports[0].with_summary);
}

TEST_F(KvuJourney, CancelWithoutChangesEndsTheSessionSilently)
{
    make_type(DevKvu::Model::kv2700x);
    open_kv2700x();
    // Nothing was edited: the manager has nothing to cancel (the button is
    // off until an edit, so the command is given as the button gives it).
    ASSERT_FALSE(deployment()->get_manager()->has_changes());
    deployment()->cancel();
    ASSERT_TRUE(pump_until([&] { return !host.reports.empty(); }));
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].reason, "");
}

TEST_F(KvuJourney, ReadFileTakesASummaryOfTheModelAndRefusesAnotherWithItsText)
{
    make_type(DevKvu::Model::kv2700x);
    open_kv2700x();
    std::string summary_text;
    {
        std::ifstream in(kvu_library + "/kv2700x/summary.xml");
        summary_text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The angle brackets tie the match to the whole content of an element, so the words inside a
    // longer text are not touched. The first match is replaced, and the new name shows whether the
    // page took its value from the file or kept the old one.
    const std::string from = ">North Ridge<";
    summary_text.replace(summary_text.find(from), from.size(), ">Valley Floor<");
    const auto other = work.write("valley.xml", summary_text);
    EXPECT_TRUE(deployment()->read_summary_file(other.string().c_str()));
    EXPECT_EQ(field(DataloggerSubPanel::id_station), "Valley Floor");
    EXPECT_TRUE(apply_enabled());

    // A value no setting of its kind takes is named, the rest is read.
    std::string odd_text = summary_text;
    const std::string router = "<component name=\"Is Router\" repeat-count=\"0\">0</component>";
    ASSERT_NE(odd_text.find(router), std::string::npos);
    // The word cannot be read as a value for this component, while the XML around it stays well
    // formed. So the file as a whole is accepted and this one setting fails. The station is
    // changed as well, which makes it visible that the other settings were still read.
    odd_text.replace(odd_text.find(router), router.size(), "<component name=\"Is Router\" repeat-count=\"0\">perhaps</component>");
    odd_text.replace(odd_text.find(">Valley Floor<"), std::string(">Valley Floor<").size(), ">Hill<");
    const auto odd = work.write("odd.xml", odd_text);
    wxString left_out;
    bool odd_read = false;
    // The macro also fails the test if no message box comes up during the call, so the notice
    // about the left-out value is required and not just tolerated.
    wxTEST_DIALOG(odd_read = deployment()->read_summary_file(odd.string().c_str()),
                  Answer<wxMessageDialog>(wxID_OK, &left_out));
    EXPECT_TRUE(odd_read);
    EXPECT_EQ(field(DataloggerSubPanel::id_station), "Hill");
    EXPECT_NE(text_of(left_out).find("\"odd.xml\" was read, but"), std::string::npos) << text_of(left_out);
    EXPECT_NE(text_of(left_out).find("Failed to read a setting: Is Router|Summary Values Left Out"), std::string::npos)
        << text_of(left_out);
    // The good file is read once more to put Valley Floor back in place of Hill. The refused files
    // below are then measured against a known value.
    EXPECT_TRUE(deployment()->read_summary_file(other.string().c_str()));

    // The four files fail for different reasons: a sound summary of another model, text that is no
    // XML, a valid summary cut at half its length, and a path where nothing exists. For all of
    // them the outcome must be the same: false, a box titled Read File Failed, and no field
    // changed.
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"another model", kvu_library + "/galecrest/summary.xml"},
        {"no XML", work.write("junk.xml", "not a summary").string()},
        {"cut short", work.write("cut.xml", summary_text.substr(0, summary_text.size() / 2)).string()},
        {"missing", work.str() + "/none.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxString shown;
        // The flag starts as true, the opposite of what is expected, so a false result can have
        // come from the call alone.
        bool read = true;
        wxTEST_DIALOG(read = deployment()->read_summary_file(c.file.c_str()), Answer<wxMessageDialog>(wxID_OK, &shown));
        EXPECT_FALSE(read);
        EXPECT_NE(text_of(shown).find("|Read File Failed"), std::string::npos) << text_of(shown);
        EXPECT_EQ(field(DataloggerSubPanel::id_station), "Valley Floor") << "nothing refreshed";
    }
}

TEST_F(KvuJourney, ReadFileOpensTheBrowserWhereTheFrameSaysAndKeepsWhereItWasLeft)
{
    make_type(DevKvu::Model::kv2700x);
    open_kv2700x();
    host.browser_rect = wxRect(60, 50, 820, 640);
    wxRect shown;
    // The browser is modal, so press does not return until this handler has closed it. Whatever is
    // to be checked about the window must be copied out here, as the dialog may be gone once press
    // is back.
    ModalDriver<PanelSettingsEditor2::DlgConfigBrowser> browse([&](PanelSettingsEditor2::DlgConfigBrowser* browser) {
        shown = browser->GetRect();
        save_screenshot(browser, "kvu-read-file-browser");
        browser->EndModal(wxID_CANCEL);
    });
    press(Deployment::id_read_file);
    ASSERT_TRUE(browse.saw_dialog());
    EXPECT_EQ(shown.GetSize(), wxSize(820, 640));
    EXPECT_EQ(host.config->browser_width, -1) << "a cancelled browser leaves the configuration alone";

    // Nothing saved: the browser takes its own size, centred on the page.
    host.browser_rect = wxRect(wxDefaultPosition, wxDefaultSize);
    wxSize fitted;
    ModalDriver<PanelSettingsEditor2::DlgConfigBrowser> fit([&](PanelSettingsEditor2::DlgConfigBrowser* browser) {
        fitted = browser->GetSize();
        browser->EndModal(wxID_CANCEL);
    });
    press(Deployment::id_read_file);
    ASSERT_TRUE(fit.saw_dialog());
    // Any size other than the earlier 820 by 640 will do, since the fitted size depends on fonts
    // and platform. The check shows that the first rectangle was not carried over to this opening.
    EXPECT_NE(fitted, wxSize(820, 640));

    // Never used, it opens where the last summary was saved (where the
    // summaries' Save starts), not in the working folder.
    const std::filesystem::path kept = work.path() / "kept";
    std::filesystem::create_directories(kept);
    // The remembered path names a file in the new folder, though that file is never written. The
    // browser is expected to open on the folder that holds it, so the name is dropped before the
    // comparison below.
    Tev::Gui::remember_question_file(wxString::FromUTF8((kept / "saved.xml").string().c_str()));
    host.config->browser_path = StrAsc();
    std::string listed;
    ModalDriver<PanelSettingsEditor2::DlgConfigBrowser> fresh([&](PanelSettingsEditor2::DlgConfigBrowser* browser) {
        listed = browser->get_directory().to_string();
        browser->EndModal(wxID_CANCEL);
    });
    press(Deployment::id_read_file);
    ASSERT_TRUE(fresh.saw_dialog());
    EXPECT_EQ(listed, kept.string());
}

TEST_F(KvuJourney, FocusShowsTheSettingsDescriptionAndOnAButtonItsHelp)
{
    make_type(DevKvu::Model::kv2700x);
    open_kv2700x();
    ASSERT_TRUE(focus(datalogger()->get_text(DataloggerSubPanel::id_station)));
    EXPECT_TRUE(described("reports for itself"));
    EXPECT_FALSE(deployment()->get_description_is_file());
    EXPECT_NE(text_of(deployment()->get_description()).find("reports for itself"), std::string::npos);

    // The focus goes to the text control inside the spin, the part that the user types in. This
    // setting's description is a file path where the station's was text, so the page must report
    // which of the two it holds.
    ASSERT_TRUE(focus(datalogger()->get_spin(DataloggerSubPanel::id_address)->get_text()));
    EXPECT_TRUE(described("address.html"));
    EXPECT_TRUE(deployment()->get_description_is_file());
    EXPECT_NE(text_of(deployment()->get_description()).find("address.html"), std::string::npos);
    save_screenshot(frame, "kvu-description-file");

    ASSERT_TRUE(focus(deployment()->get_button(Deployment::id_read_file)));
    EXPECT_TRUE(described("<tt>Read File</tt>"));
    EXPECT_NE(text_of(deployment()->get_description()).find("<tt>Read File</tt>"), std::string::npos);

    // With a problem listed, an unreadable description file is named in its
    // place behind the block.
    const std::string gone = kvu_library + "/kv2700x/gone.html";
    // A key without a matching confirmation puts a problem in the red block. The next call then
    // has to combine that block with a description, which cannot be done by simply loading the
    // file into the window.
    type_into(DataloggerSubPanel::id_key, "k");
    deployment()->show_description(wxString::FromUTF8(gone.c_str()), true);
    const std::string page = text_of(deployment()->get_page_text());
    EXPECT_NE(page.find("<hr></font><br>\n" + gone), std::string::npos) << page;

    // A file outside the library's folder is not opened.
    const auto outside = work.write("outside.html", "<html><body>private</body></html>");
    // The caller says that the text is a file, but the page decides by the location: the path lies
    // outside the library's folder, so the file flag ends as false and the file's content does not
    // appear in the page.
    deployment()->show_description(wxString::FromUTF8(outside.string().c_str()), true);
    EXPECT_FALSE(deployment()->get_description_is_file());
    EXPECT_EQ(text_of(deployment()->get_page_text()).find("private"), std::string::npos);
}

TEST_F(KvuJourney, CtrlTabOnTheLastPageGoesOnToTheFramesNotebook)
{
    make_type(DevKvu::Model::kv2700x);
    open_kv2700x();
    int reached_frame = 0;
    // The frame's handler counts the commands that get past the Deployment page. Command events
    // travel up from a window to its parents until one handles them, so a count that stays the
    // same means the page kept the command for itself. The range includes both ids.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++reached_frame; }, 10399, 10400);
    // One step is one command: 10400 goes forward and 10399 back, as the expectations show. The
    // event is processed at once, so the new selection can be returned directly.
    auto step = [&](int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        deployment()->GetEventHandler()->ProcessEvent(command);
        return deployment()->get_notebook()->GetSelection();
    };
    const int last = int(deployment()->get_notebook()->GetPageCount()) - 1;
    EXPECT_EQ(step(10400), 1);
    EXPECT_EQ(step(10400), 2);
    EXPECT_EQ(reached_frame, 0) << "a page in the middle keeps the command";
    // The jump to the last page is made directly and not by stepping, so the frame's count is
    // still 0 when the wrap is tried.
    deployment()->get_notebook()->SetSelection(std::size_t(last));
    EXPECT_EQ(step(10400), 0) << "the last page wraps to the first";
    EXPECT_EQ(reached_frame, 1) << "and the frame's notebook moves on too";
    EXPECT_EQ(step(10399), last) << "back from the first page to the last";
    EXPECT_EQ(reached_frame, 2);
}

TEST_F(KvuJourney, ALoggerWithoutItsSecurityCodesEndsTheSessionWithTheManagersText)
{
    make_type(DevKvu::Model::kv2700x);
    std::string summary_text;
    {
        std::ifstream in(kvu_library + "/kv2700x/summary.xml");
        summary_text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto from = summary_text.find("  <setting id=\"4\"");
    // The cut runs from the indentation of setting 4 to the line end after its closing tag, so the
    // rest is still well-formed XML with just that setting missing. The session must then fail
    // over the missing codes and not over a file it cannot parse.
    const auto to = summary_text.find("</setting>", from) + std::string("</setting>\n").size();
    summary_text.erase(from, to - from);
    const auto file = work.write("no-codes.xml", summary_text);
    type->create_session_panels(notebook, host, {}, true, StrAsc(file.string().c_str()));
    // The fixture's open is not used here, as it waits for a loaded Deployment page and this
    // session ends before that. The report is what there is to wait for.
    ASSERT_TRUE(pump_until([&] { return !host.reports.empty(); }));
    // A search backwards that may start at position 0 and nowhere later is a test for a prefix.
    // The line after it makes sure that the quotation marks enclose some text from the manager.
    EXPECT_EQ(host.reports[0].reason.rfind("Settings cancel failure: \"", 0), 0u) << host.reports[0].reason;
    EXPECT_NE(host.reports[0].reason, "Settings cancel failure: \"\"");
}

// ---- the port page

class KvuPortsJourney : public KvuJourney {
protected:
    void SetUp() override
    {
        make_type(DevKvu::Model::kv2700x);
        open_kv2700x();
        // Position 1 is Com Ports Settings in the page list at the top. The at call throws if the
        // session has fewer pages, and the cast gives null if another kind of page stands there,
        // so a changed order fails here and not inside a test.
        ports = dynamic_cast<PortsSubPanel*>(deployment()->get_pages().at(1));
        ASSERT_NE(ports, nullptr);
        // The page is brought to the front because a window that is not on screen cannot take the
        // focus, which the help texts are checked with.
        deployment()->get_notebook()->SetSelection(1);
        ASSERT_TRUE(pump_until([&] { return ports->IsShownOnScreen(); })) << "the ports page was not shown";
    }
    std::vector<std::string> items(Gui::MyChoice* choice)
    {
        std::vector<std::string> texts;
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            texts.push_back(text_of(choice->GetString(i)));
        return texts;
    }
    void choose_port(const std::string& name)
    {
        // Setting a choice from code sends no event in wxWidgets, so the page would not notice it.
        // The helper therefore selects the item and then sends the event that a user's click would
        // have caused, with the choice as its source, and waits for the page to finish.
        auto* choice = ports->get_port_choice();
        choice->SetSelection(choice->FindString(wxString::FromUTF8(name.c_str())));
        wxCommandEvent chosen(wxEVT_CHOICE, PortsSubPanel::id_port);
        chosen.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(chosen);
        quiet();
    }
    void choose_baud(int value)
    {
        auto* choice = ports->get_baud_choice();
        // The value is the rate stored with the item, not its row or its label. For a control
        // port, 0 is the item that switches the port off.
        choice->select_by_data(value);
        wxCommandEvent chosen(wxEVT_CHOICE, PortsSubPanel::id_baud_rate);
        chosen.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(chosen);
        quiet();
    }
    void spin_to(int id, int value) { KvuTesting::spin_to(*ports, id, value); }
    void press_range(int id) { KvuTesting::press_range(*ports, id); }
    std::vector<std::string> listed() { return KvuTesting::listed_ranges(*ports); }
    std::string neighbours_setting(int4 common)
    {
        // The setting's own text form is used, for example "(1, 10) (20, 30)" for the rows 1-10
        // and 20-30. Comparing it with the list shows that the page and the setting agree.
        std::ostringstream text;
        setting(common)->format(text, false);
        return text.str();
    }

    PortsSubPanel* ports = nullptr;
};

TEST_F(KvuPortsJourney, OnlyPortsWithAMainSettingAreOfferedEachAsItsKindShows)
{
    EXPECT_EQ(page_titles(deployment()->get_notebook()), kv2700x_pages);
    // Control COMC7 has only its configuration: it is not offered.
    EXPECT_EQ(items(ports->get_port_choice()),
              (std::vector<std::string>{"RS-232", "QR I/O SDC7", "Control COMC1", "Control COMC5", "RF"}));
    EXPECT_EQ(ports->get_port_choice()->GetSelection(), 0);
    EXPECT_EQ(items(ports->get_baud_choice()), (std::vector<std::string>{"9600", "38400", "115200"}));
    EXPECT_EQ(ports->get_baud_choice()->get_selected_data(), 9600);
    EXPECT_EQ(ports->get_spin(PortsSubPanel::id_beacon)->get_value(), 60);
    EXPECT_EQ(ports->get_spin(PortsSubPanel::id_verify)->get_value(), 300);
    EXPECT_EQ(listed(), (std::vector<std::string>{"1-10", "20-30"}));
    EXPECT_EQ(ports->get_spin(PortsSubPanel::id_begin)->get_value(), 1) << "the first range is selected";
    EXPECT_EQ(ports->get_spin(PortsSubPanel::id_end)->get_value(), 10);
    // A port without a configuration says so, as one without a rate does.
    EXPECT_EQ(items(ports->get_configuration_choice()), std::vector<std::string>{"N/A"});
    EXPECT_EQ(ports->get_configuration_choice()->GetSelection(), 0);
    EXPECT_FALSE(ports->get_configuration_choice()->IsEnabled());
    save_screenshot(frame, "kvu-ports-rs232");

    choose_port("QR I/O SDC7");
    // This port has one fixed entry in place of a rate and the choice is disabled, but its
    // intervals and neighbours remain open to edit. A disabled rate therefore does not mean a port
    // that is off.
    EXPECT_EQ(items(ports->get_baud_choice()), std::vector<std::string>{"SDC Baud Rate"});
    EXPECT_FALSE(ports->get_baud_choice()->IsEnabled());
    EXPECT_TRUE(ports->get_spin(PortsSubPanel::id_beacon)->IsEnabled());
    EXPECT_TRUE(ports->get_range_list()->IsEnabled());
    EXPECT_FALSE(ports->get_configuration_choice()->IsEnabled());
    save_screenshot(frame, "kvu-ports-sdc");

    choose_port("RF");
    EXPECT_EQ(items(ports->get_baud_choice()), std::vector<std::string>{"N/A"});
    EXPECT_EQ(listed(), std::vector<std::string>{"1-4094"});

    // A control port switched off: its intervals and neighbours are off, and
    // a rate switches them on in the same change.
    choose_port("Control COMC1");
    EXPECT_EQ(ports->get_baud_choice()->get_selected_data(), 0);
    EXPECT_FALSE(ports->get_spin(PortsSubPanel::id_beacon)->IsEnabled());
    EXPECT_FALSE(ports->get_spin(PortsSubPanel::id_verify)->IsEnabled());
    EXPECT_FALSE(ports->get_range_list()->IsEnabled());
    EXPECT_FALSE(ports->get_configuration_choice()->IsEnabled()) << "COMC1 has no configuration here";
    choose_baud(38400);
    EXPECT_EQ(setting(39)->get_comp_int4(0), 38400);
    EXPECT_TRUE(ports->get_spin(PortsSubPanel::id_beacon)->IsEnabled());
    EXPECT_TRUE(ports->get_spin(PortsSubPanel::id_verify)->IsEnabled());
    EXPECT_TRUE(ports->get_range_list()->IsEnabled());
    // Which of the two buttons is on depends on how Begin and End lie to the listed rows, so the
    // check asks for at least one. While the port is off the range list is disabled, as checked
    // above and again below.
    EXPECT_TRUE(ports->get_add_button()->IsEnabled() || ports->get_remove_button()->IsEnabled());
    choose_baud(0);
    EXPECT_FALSE(ports->get_spin(PortsSubPanel::id_beacon)->IsEnabled());
    EXPECT_FALSE(ports->get_range_list()->IsEnabled());

    choose_port("Control COMC5");
    EXPECT_TRUE(ports->get_configuration_choice()->IsEnabled());
    EXPECT_EQ(items(ports->get_configuration_choice()), (std::vector<std::string>{"RS-232", "SDI-12"}));
    // The number is the data stored with the selected item, not its position in the list of two.
    EXPECT_EQ(ports->get_configuration_choice()->get_selected_data(), 1);
    save_screenshot(frame, "kvu-ports-control");
}

TEST_F(KvuPortsJourney, RangeEditsReachTheNeighboursSetting)
{
    // The list opens on 1-10 and 20-30 with its first row selected.
    struct Case {
        const char* name;
        int button;
        int begin, end;
        int answer;   // to the question whether to join other rows; 0: none is asked
        std::vector<std::string> rows;
        std::string stored;
    } cases[] = {
        {"change 5-25 joins 20-30 when the user agrees", PortsSubPanel::id_add, 5, 25, wxID_YES, {"5-30"}, "(5, 30)"},
        {"change 5-25 refused keeps both", PortsSubPanel::id_add, 5, 25, wxID_NO, {"1-10", "20-30"},
         "(1, 10) (20, 30)"},
        {"change 2-3 within its row", PortsSubPanel::id_add, 2, 3, 0, {"2-3", "20-30"}, "(2, 3) (20, 30)"},
        {"add 11-19 merges all", PortsSubPanel::id_add, 11, 19, 0, {"1-30"}, "(1, 30)"},
        {"remove 5-25 cuts the middle out", PortsSubPanel::id_remove, 5, 25, 0, {"1-4", "26-30"}, "(1, 4) (26, 30)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reading the summary again restores both rows, so the cases do not build on one another.
        // The page pointer is fetched anew afterwards, and the assertion on the rows confirms the
        // starting point.
        ASSERT_TRUE(deployment()->read_summary_file((kvu_library + "/kv2700x/summary.xml").c_str()));
        ports = dynamic_cast<PortsSubPanel*>(deployment()->get_pages().at(1));
        ASSERT_EQ(listed(), (std::vector<std::string>{"1-10", "20-30"}));
        spin_to(PortsSubPanel::id_begin, c.begin);
        spin_to(PortsSubPanel::id_end, c.end);
        if (c.answer != 0) {
            EXPECT_EQ(text_of(ports->get_add_button()->GetLabel()), "Change Range");
            // The box must appear during the press and gets the answer of the case. In the branch
            // without an answer no box is expected, so it presses the button directly.
            wxTEST_DIALOG(press_range(c.button),
                          wxExpectModal<wxMessageDialog>(c.answer).Describe("whether to join the other row"));
        } else {
            press_range(c.button);
        }
        EXPECT_EQ(listed(), c.rows);
        EXPECT_EQ(neighbours_setting(9), c.stored);
        // After a No the neighbours are as they were read, so this case has no edit of its own
        // that would have to switch Apply on, and the state of the button is left out.
        if (c.answer != wxID_NO) {
            EXPECT_TRUE(apply_enabled());
        }
    }
    save_screenshot(frame, "kvu-ports-ranges");

    // The buttons follow Begin and End; the selected row is 1-4.
    spin_to(PortsSubPanel::id_begin, 5);
    spin_to(PortsSubPanel::id_end, 3);
    EXPECT_FALSE(ports->get_add_button()->IsEnabled());
    EXPECT_FALSE(ports->get_remove_button()->IsEnabled());
    spin_to(PortsSubPanel::id_begin, 3);
    // The range 3-27 overlaps the selected 1-4 in 3 and 4, which makes it a change of that row. It
    // also covers 26 and 27 of the other row, so there is something to remove as well.
    spin_to(PortsSubPanel::id_end, 27);
    EXPECT_TRUE(ports->get_add_button()->IsEnabled());
    EXPECT_EQ(text_of(ports->get_add_button()->GetLabel()), "Change Range") << "it meets the selected row";
    EXPECT_TRUE(ports->get_remove_button()->IsEnabled());
    // With End still at 27, the range 22-27 misses the selected row and meets 26-30. The label
    // therefore goes back to adding, while removing remains possible because 26 and 27 are listed.
    spin_to(PortsSubPanel::id_begin, 22);
    EXPECT_EQ(text_of(ports->get_add_button()->GetLabel()), "   Add Range   ") << "another row than the selected one";
    EXPECT_TRUE(ports->get_remove_button()->IsEnabled());
    spin_to(PortsSubPanel::id_begin, 10);
    // The range 10-20 lies wholly in the gap between 4 and 26, so it can be added but there is
    // nothing in it to remove.
    spin_to(PortsSubPanel::id_end, 20);
    EXPECT_EQ(text_of(ports->get_add_button()->GetLabel()), "   Add Range   ");
    EXPECT_FALSE(ports->get_remove_button()->IsEnabled());
}

TEST_F(KvuPortsJourney, IntervalsAreStoredAndFocusShowsTheHelp)
{
    spin_to(PortsSubPanel::id_beacon, 120);
    EXPECT_EQ(setting(7)->get_comp_int4(0), 120);
    EXPECT_TRUE(apply_enabled());
    ASSERT_TRUE(focus(ports->get_port_choice()));
    EXPECT_TRUE(described("communication port to configure"));
    EXPECT_NE(text_of(deployment()->get_description()).find("communication port to configure"), std::string::npos);
    ASSERT_TRUE(focus(ports->get_range_list()));
    EXPECT_TRUE(described("Neighbors Allowed Ranges"));
    EXPECT_NE(text_of(deployment()->get_description()).find("Neighbors Allowed Ranges"), std::string::npos);
    ASSERT_TRUE(focus(ports->get_baud_choice()));
    EXPECT_TRUE(described("The rate the port runs at"));
    EXPECT_NE(text_of(deployment()->get_description()).find("The rate the port runs at"), std::string::npos);
}

TEST_F(KvuJourney, APortSettingOfAnotherKindLeavesItsChoiceEmptyAndTheRestLoads)
{
    // A library of its own whose RS-232 baud rate is a plain number.
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string dd = read(kvu_library + "/kv2700x.dd");
    const auto from = dd.find("<enumi4 name=\"RS-232 Baud Rate\">");
    const auto to = dd.find("</enumi4>", from) + std::string("</enumi4>").size();
    // The assertion must stand before the replacement: if the fixture's description no longer had
    // this element, replace would be called with a position beyond the text and would throw.
    ASSERT_NE(from, std::string::npos);
    dd.replace(from, to - from, "<uint4 name=\"RS-232 Baud Rate\"/>");
    std::filesystem::create_directories(work.path() / "library" / "kv2700x");
    work.write("library/kv2700x.dd", dd);
    work.write("library/kv2700x/summary.xml", read(kvu_library + "/kv2700x/summary.xml"));
    // The new library has to be bound before make_type, which looks the model's description up in
    // it. The summary beside it is an unchanged copy, so the changed kind of the baud setting is
    // the one difference from the usual session.
    host.library.bind(new Tev::Tunevo::LibraryManager((work.str() + "/library").c_str()));
    make_type(DevKvu::Model::kv2700x);
    open(work.str() + "/library/kv2700x/summary.xml");
    auto* ports = dynamic_cast<PortsSubPanel*>(deployment()->get_pages().at(1));
    ASSERT_NE(ports, nullptr);
    // The choice is wholly empty here, without even the N/A entry that a port without a rate
    // shows. The checks after it prove that the page went on to load the intervals and the two
    // neighbour rows.
    EXPECT_EQ(ports->get_baud_choice()->GetCount(), 0u);
    EXPECT_EQ(ports->get_spin(PortsSubPanel::id_beacon)->get_value(), 60);
    EXPECT_TRUE(ports->get_spin(PortsSubPanel::id_beacon)->IsEnabled());
    EXPECT_EQ(ports->get_range_list()->GetItemCount(), 2);
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(KvuJourney, TheTypeAnswersFromItsSession)
{
    make_type(DevKvu::Model::kv2700x);
    // No session yet: no settings, no versions, and the backup question
    // has nothing to go on.
    EXPECT_TRUE(kvu().get_setting(2).is_null());
    EXPECT_EQ(kvu().get_settings_major_version(), 0);
    // A missing session is reported by an exception from the null shared pointer, unlike
    // get_setting and the version above, which answer with null and 0. A caller has to open the
    // session before asking this question.
    EXPECT_THROW(kvu().supports_logger_backup(), SharedPtrException<Tev::Tunevo::DeviceHelpers::ConnectSession>);
    DevKvu::Kv690 kv690;
    EXPECT_TRUE(kv690.supports_logger_backup()) << "the KV690 offers the backup commands always";

    open_kv2700x();
    EXPECT_EQ(kvu().get_settings_major_version(), 5);
    EXPECT_TRUE(kvu().supports_logger_backup());
    ASSERT_FALSE(kvu().get_setting(192).is_null());
    EXPECT_EQ(kvu().get_setting(192)->get_desc().get_identifier(), 386) << "386 before the model's own 385";
    EXPECT_EQ(kvu().get_setting(2)->get_desc().get_name().c_str(), std::string("Station Name"));
    std::deque<DevKvu::KvuBase::os_version_type> versions;
    kvu().get_os_versions(versions);
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].name.c_str(), std::string("KV2700X"));
    // The same summary shows its system on the Datalogger page as KV2700X.Std.03. Here the name
    // stands apart from the version, which reads 3.0 and not 03.
    EXPECT_EQ(versions[0].version.to_str(false).to_string(), "3.0");
    EXPECT_FALSE(versions[0].beta);
    // The running system is 3.0, so a 3.1 file means that the program has to stop first, while
    // sending 3.0 again does not.
    EXPECT_TRUE(kvu().must_stop_program_for_os(Tev::VersionNumber("3.1")));
    EXPECT_FALSE(kvu().must_stop_program_for_os(Tev::VersionNumber("3.0")));
    // The extension is given in capitals on purpose of the check: the filter below lists it as
    // *.dld, so the comparison must not depend on case.
    EXPECT_TRUE(kvu().is_program_file(u"PROG.DLD"));
    EXPECT_EQ(kvu().get_os_file_filter().to_utf8().c_str(),
              std::string("Supported Files|*.kv2x;*.dld;*.kvb;*.obj;*.iobj|Program Files (*.kv2x)|*.kv2x|Program Files "
                          "(*.dld)|*.dld|Program Files (*.kvb)|*.kvb|Datalogger Operating System Files (*.obj)|*.obj|"
                          "Daughter Card Operating System Files (*.iobj)|*.iobj|All Files (*.*)|*.*"));
}

TEST_F(KvuJourney, AStationNameTheSettingRefusesSoundsTheBellAndKeepsTheValue)
{
    make_type(DevKvu::Model::kv2700x);
    open_kv2700x();
    // The counter runs for the whole program and may not start at zero here, so the test compares
    // the difference. The text is put in as one change, and one refusal is to sound the bell once.
    const long before = Gui::beeps_so_far();
    type_into(DataloggerSubPanel::id_station, "North/Ridge");
    EXPECT_EQ(Gui::beeps_so_far(), before + 1);
    // The typed text differs from the held one in the slash alone, so the slash is what the
    // setting refuses. The old name must survive whole, not in part.
    EXPECT_EQ(setting(2)->get_component(0)->get_formatted().c_str(), std::string("North Ridge"));
    // The address spin keeps to 1 to 4094, the codes to 0 to 65535.
    auto* address = datalogger()->get_spin(DataloggerSubPanel::id_address);
    EXPECT_EQ(address->get_min(), 1);
    EXPECT_EQ(address->get_max(), 4094);
    // The value is one above the limit: the spin answers false and does not cut it down to 4094.
    EXPECT_FALSE(address->set_value(4095));
    EXPECT_EQ(datalogger()->get_spin(DataloggerSubPanel::id_code_1)->get_max(), 65535);
    // A code typed in is stored in its component.
    datalogger()->get_spin(DataloggerSubPanel::id_code_2)->get_text()->SetValue("4321");
    // The spin passes a typed number on through later events, so the test waits for the setting.
    // Components count from 0, which makes the second code component 1; the check of component 0
    // shows that its neighbour was not written.
    EXPECT_TRUE(pump_until([&] { return setting(4)->get_component(1)->get_uint2() == 4321; }));
    EXPECT_EQ(setting(4)->get_component(1)->get_uint2(), 4321);
    EXPECT_EQ(setting(4)->get_component(0)->get_uint2(), 0);
}
