// A Pelgram logger type on the real main frame: the fixture library's
// Galecrest (listed from its description), the stand-in engine in process
// with its Pelgram router on the path's Pelgram port. Connect shows the find
// page, then the logger's pages; the address search puts the chosen node's
// address into the frame's field; off line only the editor shows.
// Screenshots of each state go to <build>/screenshots.
#include "apps/tunevo/devices/finder_panel.h"
#include "apps/tunevo/devices/kvu/kvu_base.h"
#include "apps/tunevo/devices/pelgram_browse_dialog.h"
#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/logger/backup_logger_wizard.h"
#include "apps/tunevo/logger/data_recovery_wizard.h"
#include "apps/tunevo/logger/recovery_collection_page.h"
#include "apps/tunevo/logger/data_monitor_panel.h"
#include "apps/tunevo/logger/file_control_panel.h"
#include "apps/tunevo/logger/logger_control_panel.h"
#include "apps/tunevo/logger/logger_pages.h"
#include "apps/tunevo/logger/restore_core/backup_archive.h"
#include "apps/tunevo/logger/program_constants_panel.h"
#include "foundation/hex_text.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "apps/tunevo/shell/customisation.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/registrations.h"
#include "gui/app_base.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/controls.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/spin_ctrl.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/testing.h>
#include <wx/generic/msgdlgg.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace {

// Both parts are string literals joined at compile time, so the path names the library in the
// build tree and does not depend on the directory the test is run from.
const std::string frame_pelgram_library = TEV_BINARY_DIR "/apps/tunevo/library/en/v2";

// The base of the fixtures below. Each test gets its own frame, engine controls, configuration and
// temporary directory. The derived fixtures differ in what they hand to this constructor and in
// whether they register the logger pages afterwards. Both arguments have defaults, so a plain
// TEST_F can use the class as it stands.
class PelgramFrame : public ::testing::Test {
protected:
    // With a scenario, the in-process engine starts with its lines run; with
    // a customisation, the program is started with that "control" element.
    explicit PelgramFrame(const char* scenario = nullptr, const char* customisation = nullptr)
    {
        // A null scenario sets nothing here. The destructor removes the variable in either case,
        // so a scenario does not carry over into the next test of the same process.
        if (scenario != nullptr)
            setenv("TEV_STANDIN_SCENARIO", scenario, 1);
        // The registry directory lies inside the test's own temporary directory, and it is made
        // before the variable points to it. What one test stores there goes away with that
        // directory.
        std::filesystem::create_directories(work.path() / "registry");
        setenv("TEV_REGISTRY_DIR", (work.str() + "/registry").c_str(), 1);
        services = std::make_unique<Gui::ProgramServices>(
            Gui::ProgramServices::Settings{"TunevoPelgramFrameTests::MessageWindow", false}, Gui::ProgramServices::Hooks{});
        config.bind(new AppConfig(StrAsc((work.str() + "/").c_str())));
        config->library_dir = StrAsc(frame_pelgram_library.c_str());
        if (customisation != nullptr) {
            // The text is parsed into the element and given to the configuration before the frame
            // is constructed with that configuration, so the frame has the customisation from its
            // start.
            SharedPtr<Xml::Element> control(new Xml::Element(u"control"));
            std::istringstream in(customisation);
            control->input(in);
            config->set_customisation(control);
        }
        // The catalogue is filled before the frame gets its address. The frame receives only a
        // pointer, so the catalogue has to stay in place until the frame is gone.
        register_device_types(catalogue);
        FrameServices frame_services;
        frame_services.timer = services->get_timer_ptr();
        frame_services.engine_library = StrAsc(::Tunevo::Testing::engine_library().c_str());
        frame_services.catalogue = &catalogue;
        // This callback is how the fixture learns that the window no longer exists. The destructor
        // waits for the null it writes, and a frame that went away during a test is not destroyed
        // a second time.
        frame_services.on_destroyed = [this] { frame = nullptr; };
        // A plain pointer, because wxWidgets deletes a top-level window itself after Destroy(). A
        // smart pointer here would delete it twice.
        frame = new MyFrame(config, frame_services);
        frame->Show();
        frame->Centre();
        pump_until([&] { return frame->IsShownOnScreen(); });
        quiet();
        // Tests start from the Galecrest type. Those for another model call switch_device_type
        // again as their first step.
        frame->switch_device_type(u"Galecrest");
        quiet();
    }
    ~PelgramFrame() override
    {
        // The frame goes at idle time and uses the catalogue, configuration
        // and services until then.
        if (frame != nullptr) {
            // Destroy() only marks the window for deletion, which happens when the event loop
            // runs. The loop therefore has to be pumped until on_destroyed has cleared the
            // pointer. After 30 seconds the wait ends and the test is marked as failed.
            frame->Destroy();
            EXPECT_TRUE(pump_until([&] { return frame == nullptr; }, std::chrono::seconds(30))) << "the frame stayed";
        }
        // Events still queued are handled while the configuration and services exist. Only then
        // are these two released, by hand and in this order, instead of being left to member
        // destruction.
        quiet();
        config.clear();
        services.reset();
        // Environment variables belong to the whole process, not to the fixture, so they are taken
        // back here for the tests that follow.
        unsetenv("TEV_REGISTRY_DIR");
        unsetenv("TEV_STANDIN_SCENARIO");
    }

    // Gives the tab texts from left to right. Comparing the result with a list therefore checks
    // the number and order of the pages as well as their names. The tests also poll it, since
    // pages are exchanged while the event loop runs.
    std::vector<std::string> page_titles() const
    {
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < frame->get_notebook()->GetPageCount(); ++i)
            titles.push_back(frame->get_notebook()->GetPageText(i).utf8_string());
        return titles;
    }

    // The engine commands name the router by this number. It is read from the configuration on
    // each call, so the commands address the same router the frame works with.
    std::string router() const { return std::to_string(config->own_pelgram_address); }

    // Puts a Galecrest node on the in-process network. For address 5 and a router R the first
    // command reads "pelgram node R 5 5 100 node", and the settings then go to "R 5". The ASSERTs
    // leave only this helper, so a caller runs on after a failure and notices it at its next wait.
    void add_node(uint2 address)
    {
        const std::string at = router() + " " + std::to_string(address);
        ASSERT_EQ(engine.command("pelgram node " + at + " " + std::to_string(address) + " 100 node"), "ok");
        // Each entry is a setting's name, a space and its value. The model given is the type the
        // fixture has selected; a node that reports another model leads to the question tested
        // further down.
        for (const char* setting : {"Model Galecrest", "serial-no G-7", "station-name Ridge", "os-version Std.04",
                                    "PelgramAddress 1"})
            ASSERT_EQ(engine.command("pelgram setting " + at + " " + setting), "ok");
    }

    // SetValue() changes the box without sending an event, so the frame would not notice it. The
    // event is therefore built by hand, with 1 as its value for "checked", and sent to the frame.
    // Tests call this before they use the address field or the search.
    void check_address_box()
    {
        frame->get_specify_address()->SetValue(true);
        wxCommandEvent checked(wxEVT_CHECKBOX, MyFrame::id_specify_address);
        checked.SetInt(1);
        frame->GetEventHandler()->ProcessEvent(checked);
        quiet();
    }

    // Declared first and so destroyed last: the directory outlasts the objects that are given
    // paths inside it.
    TempDir work;
    std::unique_ptr<Gui::ProgramServices> services;
    DeviceCatalogue catalogue;
    SharedPtr<AppConfig> config;
    // Not owned by the fixture. It is null before the constructor has made the frame and again
    // once wxWidgets has deleted it.
    MyFrame* frame = nullptr;
    ::Tunevo::Testing::EngineControls engine;
    UserInput input;
};

// Answers the frame's question and keeps its text.
class AnswerSwitch : public wxExpectModal<wxMessageDialog> {
public:
    // The caller's string has to live until the dialog has been answered, since only its address
    // is kept.
    AnswerSwitch(int answer, wxString* text) : wxExpectModal<wxMessageDialog>(answer), answer(answer), text(text) {}

protected:
    // Called in place of showing the dialog. The method is const, yet it may write the message
    // because the string is reached through a pointer. The returned id is what the code that
    // opened the dialog sees as the user's answer.
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *text = dialog->GetMessage();
        return answer;
    }

private:
    int answer;
    wxString* text;
};

// The README's way to try the Pelgram loggers.
class PelgramFrameWithLoggers : public PelgramFrame {
protected:
    // The scenario supplies the loggers, so tests on this fixture add no nodes themselves.
    PelgramFrameWithLoggers() : PelgramFrame(TEV_SOURCE_DIR "/standins/engine/scenarios/pelgram_loggers.txt") {}
};

// With the logger pages registered, as the program has them.
class PelgramFrameWithPages : public PelgramFrame {
protected:
    // The base reads the text inside its own constructor, so the pointer from c_str() is not
    // needed after that call.
    PelgramFrameWithPages(const char* scenario, const std::string& customisation)
        : PelgramFrame(scenario, customisation.c_str())
    {
        // Runs after the base has built the frame and chosen the type, but before a test connects,
        // which is when the logger pages are expected to appear.
        register_logger_pages();
    }
    // The parts are set through a static function and would outlive this fixture. Without the
    // reset, a later test that expects only "Setwell" and "Terminal" would find the logger pages
    // as well. This body runs before the base destructor, so the parts are cleared while the frame
    // still exists.
    ~PelgramFrameWithPages() override { DevPelgramLogger::set_logger_parts({}); }
};

// The program's own registration of the logger pages.
class PelgramFrameWithLoggerPages : public PelgramFrame {
protected:
    // No scenario is given here, so the network starts without a logger and the test adds the node
    // itself.
    PelgramFrameWithLoggerPages() { register_logger_pages(); }
    ~PelgramFrameWithLoggerPages() override { DevPelgramLogger::set_logger_parts({}); }
};

// The README's way to try the logger pages and the backup: the stand-in's
// loggers, the pages as the program registers them.
class PelgramFrameWithScenarioPages : public PelgramFrame {
protected:
    // Joins the scenario's loggers with the registered pages and passes no customisation, so the
    // constants page does not take part in these tests.
    PelgramFrameWithScenarioPages() : PelgramFrame(TEV_SOURCE_DIR "/standins/engine/scenarios/pelgram_loggers.txt")
    {
        register_logger_pages();
    }
    ~PelgramFrameWithScenarioPages() override { DevPelgramLogger::set_logger_parts({}); }

    // Looks a page up by its class instead of its title or position, so a test does not depend on
    // the order of the tabs. The first match is also selected, which brings it to the front for
    // the screenshot that follows. The result is null when no page has that class, and callers
    // check for it.
    template <typename Page>
    Page* shown_page()
    {
        for (std::size_t i = 0; i < frame->get_notebook()->GetPageCount(); ++i)
            if (auto* page = dynamic_cast<Page*>(frame->get_notebook()->GetPage(i))) {
                frame->get_notebook()->SetSelection(i);
                return page;
            }
        return nullptr;
    }
    // Connects the chosen KV9 Series to the scenario's node at address 20
    // and waits until its settings are read (the Backup items then offer).
    void connect_scenario_kv9()
    {
        // The address option is switched on before the value is set, so that the connection goes
        // to node 20. The caller has to have chosen the KV9 Series beforehand.
        check_address_box();
        frame->get_address_spin()->set_value(20);
        frame->get_port_selector()->set_port("COM1", false);
        ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
        // Asked again and again while the loop runs. There may be no session yet, and the question
        // about backup support may throw until the settings are there. Both count as "not yet", so
        // the exception does not end the test.
        auto read = [&] {
            const auto& type = frame->get_current_type();
            if (!type || !type->get_connect_session())
                return false;
            try {
                return type->supports_logger_backup();
            } catch (const std::exception&) {
                return false;
            }
        };
        // A failed ASSERT returns from this helper only. That is why the tests look at
        // HasFatalFailure() straight after the call and stop there.
        ASSERT_TRUE(pump_until(read, std::chrono::seconds(60))) << page_titles().size();
    }
    // Reads the first column of the list, top to bottom, so that a whole list can be compared in
    // one expectation. An empty list gives an empty vector, which the tests use to wait for the
    // first row.
    static std::vector<std::string> column(wxListCtrl* list)
    {
        std::vector<std::string> items;
        for (long row = 0; row < list->GetItemCount(); ++row)
            items.push_back(list->GetItemText(row).utf8_string());
        return items;
    }
};

// A customisation that gives the Galecrest the program constants page.
class PelgramFrameWithConstants : public PelgramFrameWithPages {
protected:
    // Two constants, each with its own tab. The program name and the ids "Rate" and "Site" have to
    // match the program text the test loads into the engine, or the page would have nothing to
    // edit.
    PelgramFrameWithConstants()
        : PelgramFrameWithPages(nullptr,
                                "<control><device model='Galecrest'><constants tab-name='Constants'>"
                                "<program name='Main.CR1'/>"
                                "<constant id='Rate' name='Scan rate' type='long' min='1' max='3600' tab-name='Timing'/>"
                                "<constant id='Site' name='Site' type='string' tab-name='Site'/>"
                                "</constants></device></control>")
    {
    }
};

// The customisation the README's script writes, read as the program reads
// an archive given with -c; empty when it could not be made.
std::string readme_constants_control()
{
    // The directory and the archive in it last only for this call. What leaves the function is
    // text, so nothing refers to the files afterwards.
    TempDir dir;
    const std::string archive = dir.str() + "/constants.zip";
    // The script runs as a separate process with the target path as its argument. A non-zero exit
    // code ends the function before the archive is opened.
    const ProcessResult made = run_process(
        {python_program(), TEV_SOURCE_DIR "/standins/engine/scenarios/make_constants_customisation.py", archive});
    if (made.exit_code != 0)
        return std::string();
    // A throwaway configuration that only receives the customisation. The one the frame uses does
    // not exist yet at this point.
    AppConfig read(StrAsc((dir.str() + "/").c_str()));
    apply_customisation(wxString::FromUTF8(archive), read);
    if (!read.customisation)
        return std::string();
    // The element is written out as text because the fixture's constructor takes text and parses
    // it again.
    std::ostringstream out;
    read.customisation->output(out, false);
    return out.str();
}

// The README's way of trying the page: the stand-in's loggers and the
// script's customisation.
class PelgramFrameWithReadmeConstants : public PelgramFrameWithPages {
protected:
    // The script is run while the arguments are evaluated, so it has finished before the base
    // constructor sets variables or makes the frame.
    PelgramFrameWithReadmeConstants()
        : PelgramFrameWithPages(TEV_SOURCE_DIR "/standins/engine/scenarios/pelgram_loggers.txt",
                                readme_constants_control())
    {
    }
};

} // namespace

TEST_F(PelgramFrameWithLoggers, TheShippedLoggersConnectAndAreListed)
{
    frame->get_port_selector()->set_port("COM1", false);
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    // The find page is not awaited here: the scenario's loggers are on the network from the start,
    // so the wait is for the connected pages directly.
    ASSERT_TRUE(pump_until([&] { return page_titles() == std::vector<std::string>{"Setwell", "Terminal"}; },
                           std::chrono::seconds(30)));
    // The same button connects and disconnects. The session has to be over, with the frame idle
    // again, before the address search is started.
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return frame->get_state() == MyFrame::state_idle; }, std::chrono::seconds(30)));

    check_address_box();
    std::vector<std::string> rows;
    // The driver is set up before the event that opens the dialog. Its function works on the open
    // dialog and has to end it, since the frame's search does not go on while the dialog is modal.
    ModalDriver<DlgPelgramBrowse> drive([&](DlgPelgramBrowse* dialog) {
        wxGrid* grid = dialog->get_grid();
        // Two rows alone are not enough: the names are copied only when no node is being read any
        // more. If the time runs out, the rows are copied as they are and the comparison at the
        // end fails.
        pump_until([&] { return grid->GetNumberRows() == 2 && !dialog->get_nodes().being_read(); },
                   std::chrono::seconds(30));
        // Joins columns 0 and 3, the address and the station name. The node at address 5 gives "5
        // North-Ridge".
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            rows.push_back(grid->GetCellValue(row, 0).utf8_string() + " " + grid->GetCellValue(row, 3).utf8_string());
        save_screenshot(dialog, "pelgram-frame-shipped-loggers");
        dialog->EndModal(DlgPelgramBrowse::id_cancel);
    });
    wxCommandEvent search(wxEVT_BUTTON, MyFrame::id_search_address);
    frame->GetEventHandler()->ProcessEvent(search);
    // Waits for the frame to be idle as well as for the dialog, so the rows are compared only
    // after the whole search has ended.
    ASSERT_TRUE(pump_until([&] { return drive.saw_dialog() && frame->get_state() == MyFrame::state_idle; },
                           std::chrono::seconds(30)));
    EXPECT_EQ(rows, (std::vector<std::string>{"5 North-Ridge", "9 Creek"}));
}

// Walks through one whole session: no logger on the network, a logger that appears during the
// search, the connected pages, and the return to the idle state.
TEST_F(PelgramFrame, ConnectFindsTheLoggerAndShowsItsPages)
{
    ASSERT_EQ(frame->get_current_type()->get_model_name(), StrUni(u"Galecrest"));
    ASSERT_NE(dynamic_cast<DevPelgramLogger*>(frame->get_current_type().get_rep()), nullptr);
    EXPECT_TRUE(frame->get_specify_address()->IsShown()) << "a Pelgram type offers the address";
    frame->get_port_selector()->set_port("/dev/ttyS0", false);
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    // Nothing is on the network yet, so the find page is expected alone.
    ASSERT_TRUE(pump_until([&] { return page_titles() == std::vector<std::string>{"Find Datalogger"}; },
                           std::chrono::seconds(30)));
    quiet();
    save_screenshot(frame, "pelgram-frame-find-page");
    // The node is added while the frame is already searching. The change of pages below shows that
    // the running search finds it, without a second press of Connect.
    add_node(5);
    ASSERT_TRUE(pump_until([&] { return page_titles() == std::vector<std::string>{"Setwell", "Terminal"}; },
                           std::chrono::seconds(30)))
        << page_titles().size();
    auto* editor = dynamic_cast<PanelSettingsEditor2::SettingsEditor*>(frame->get_notebook()->GetPage(0));
    ASSERT_NE(editor, nullptr);
    // The settings page is in the notebook before its contents need be there, so the editors are
    // awaited separately.
    EXPECT_TRUE(pump_until([&] { return !editor->get_editors().empty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(frame->get_state(), MyFrame::state_session);
    frame->get_notebook()->SetSelection(0);
    quiet();
    save_screenshot(frame, "pelgram-frame-connected");

    // Disconnect ends the session; the type's own pages come back.
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    // The titles are compared only after the frame is idle, because ending the session takes
    // several turns of the event loop.
    ASSERT_TRUE(pump_until([&] { return frame->get_state() == MyFrame::state_idle; }, std::chrono::seconds(30)));
    EXPECT_EQ(page_titles(), std::vector<std::string>{"Galecrest"});
}

TEST_F(PelgramFrameWithLoggerPages, AConnectedLoggerShowsItsPagesBeforeTheEditor)
{
    frame->get_port_selector()->set_port("/dev/ttyS0", false);
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return page_titles() == std::vector<std::string>{"Find Datalogger"}; },
                           std::chrono::seconds(30)));
    add_node(5);
    // The order matters as much as the names: the four registered pages come first, then the two
    // that a connection without registered pages also shows.
    const std::vector<std::string> pages = {"Logger Control", "Data Monitor", "Data Collection", "File Control",
                                            "Setwell", "Terminal"};
    ASSERT_TRUE(pump_until([&] { return page_titles() == pages; }, std::chrono::seconds(30))) << page_titles().size();
    frame->get_notebook()->SetSelection(0);
    quiet();
    save_screenshot(frame, "pelgram-frame-logger-pages");
    EXPECT_EQ(frame->get_state(), MyFrame::state_session);
    // Compared a second time after the first page was selected and the loop came to rest. This
    // would catch pages that appear and are then withdrawn.
    EXPECT_EQ(page_titles(), pages) << "the pages keep the link";
}

TEST_F(PelgramFrame, TheAddressSearchPutsTheChosenNodeIntoTheField)
{
    check_address_box();
    ASSERT_TRUE(frame->get_address_spin()->IsShown());
    // A starting value that differs from the node's address, so that the 17 read at the end can
    // only have come from the search.
    frame->get_address_spin()->set_value(1);
    bool listed = false;
    ModalDriver<DlgPelgramBrowse> drive([&](DlgPelgramBrowse* dialog) {
        // The node is added while the dialog is open, so the test also covers a list that grows in
        // front of the user.
        add_node(17);
        listed = pump_until([&] { return dialog->get_grid()->GetNumberRows() == 1; }, std::chrono::seconds(30));
        if (listed) {
            // Puts the grid's cursor on the only row, so that the Select button has a node to
            // take.
            dialog->get_grid()->SetGridCursor(0, 0);
            save_screenshot(dialog, "pelgram-frame-browse");
        }
        wxCommandEvent press(wxEVT_BUTTON, DlgPelgramBrowse::id_select);
        dialog->get_select_button()->GetEventHandler()->ProcessEvent(press);
        // If Select did not close the dialog, for instance because no row came, the dialog is
        // cancelled here. The test then fails at its expectations instead of waiting in the modal
        // loop.
        if (dialog->IsModal())
            dialog->EndModal(DlgPelgramBrowse::id_cancel);
    });
    wxCommandEvent search(wxEVT_BUTTON, MyFrame::id_search_address);
    frame->GetEventHandler()->ProcessEvent(search);
    ASSERT_TRUE(pump_until([&] { return drive.saw_dialog(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(pump_until([&] { return frame->get_state() == MyFrame::state_idle; }));
    EXPECT_TRUE(listed);
    // The field and the address the frame reports are checked separately, so a value that is shown
    // but not taken over would be noticed.
    EXPECT_EQ(frame->get_address_spin()->get_value(), 17);
    EXPECT_EQ(frame->get_pelgram_address(), 17);
}

TEST_F(PelgramFrame, OffLineOnlyTheEditorShows)
{
    // The menu command is sent straight to the frame, without opening the menu. The terminal needs
    // a link, so the list expected below has the editor alone.
    wxCommandEvent offline(wxEVT_MENU, MyFrame::id_offline_mode);
    frame->GetEventHandler()->ProcessEvent(offline);
    ASSERT_TRUE(pump_until([&] { return frame->get_state() == MyFrame::state_offline; }));
    EXPECT_EQ(page_titles(), std::vector<std::string>{"Setwell"});
    save_screenshot(frame, "pelgram-frame-offline");
}

TEST_F(PelgramFrame, ANodeOfAnotherModelConnectsAsThatModelWhenTheUserAgrees)
{
    frame->get_port_selector()->set_port("COM1", false);
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return page_titles() == std::vector<std::string>{"Find Datalogger"}; },
                           std::chrono::seconds(30)));
    // This node is set up by hand because add_node reports the model Galecrest, which would match
    // the selected type and raise no question.
    const std::string at = router() + " 6";
    ASSERT_EQ(engine.command("pelgram node " + at + " 6 100 valley"), "ok");
    for (const char* setting : {"Model KV5xx", "PelgramAddress 6", "StationName Valley", "BeaconInterval 60"})
        ASSERT_EQ(engine.command("pelgram setting " + at + " " + setting), "ok");
    wxString asked;
    // The dialog has to appear while the first argument runs, or the macro reports a failure.
    // Waiting there for the type to change keeps the loop running until the question has been
    // answered and acted on.
    wxTEST_DIALOG(
        {
            ASSERT_TRUE(pump_until([&] { return frame->get_current_type()->get_model_name() == StrUni(u"KV560 Series"); },
                                   std::chrono::seconds(30)));
        },
        AnswerSwitch(wxID_YES, &asked));
    // The node reports "KV5xx" while the question speaks of the "KV560 Series", so this also
    // checks that the reported model is matched to the name of a device type.
    EXPECT_EQ(asked.utf8_string(),
              "The detected device type, KV560 Series, is not the same as Galecrest.\nDo you want to connect as KV560 "
              "Series?");
    // The KV560 Series has no terminal; it connects to the same node, its
    // deployment page first and the editor last.
    ASSERT_TRUE(pump_until(
        [&] {
            // The size is tested first, since front() and back() may not be called on an empty
            // vector. Only the first and last titles are fixed here; the pages between them are
            // left open.
            const auto titles = page_titles();
            return titles.size() >= 2 && titles.front() == "Deployment" && titles.back() == "Setwell";
        },
        std::chrono::seconds(30)))
        << ::testing::PrintToString(page_titles());
    const auto titles = page_titles();
    EXPECT_EQ(std::count(titles.begin(), titles.end(), std::string("Terminal")), 0);
    // Asks the engine instead of the frame, so the connection is confirmed from the other side as
    // well. The map is printed when the entry is not found.
    EXPECT_NE(engine.command("map show").find("logger/43/"), std::string::npos) << engine.command("map show");
}

TEST_F(PelgramFrameWithConstants, TheConstantsPageChangesTheProgramAndEndsTheConnection)
{
    // The program has to be in the engine before the connection, as the page reads it on its own.
    // The two Const lines carry the ids that the fixture's customisation names.
    const std::string program = "Const Rate = 10\r\nConst Site = \"North\"\r\nBeginProg\r\nEndProg\r\n";
    // The file's contents go as hex digits because the program has line breaks, spaces and quotes,
    // which would not survive inside a one-line text command.
    ASSERT_EQ(engine.command("program-file logger Main.CR1 " + hex_text(program.data(), program.size())), "ok");
    ASSERT_EQ(engine.command("program logger 1 Main.CR1 Main.CR1 CompiledOK"), "ok");
    frame->get_port_selector()->set_port("/dev/ttyS0", false);
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return page_titles() == std::vector<std::string>{"Find Datalogger"}; },
                           std::chrono::seconds(30)));
    add_node(5);
    PanelProgramConstants* panel = nullptr;
    ASSERT_TRUE(pump_until(
        [&] {
            // With more than two pages the notebook has gone past the lone find page: the
            // constants page stands in front of "Setwell" and "Terminal". The cast then confirms
            // what page 0 really is.
            if (frame->get_notebook()->GetPageCount() > 2)
                panel = dynamic_cast<PanelProgramConstants*>(frame->get_notebook()->GetPage(0));
            // The page exists before it has read the program, so the wait also covers the reading
            // and both editors, one for each constant in the customisation.
            return panel != nullptr && !panel->is_reading() && panel->get_editors().size() == 2;
        },
        std::chrono::seconds(30)));
    const std::vector<std::string> titles = page_titles();
    EXPECT_EQ(titles.front(), "Constants");
    EXPECT_EQ(frame->get_notebook()->GetSelection(), 0) << "first and selected";
    quiet();
    save_screenshot(frame, "constants-page");

    // Ctrl+Tab on the page's last tab: its first tab, and the frame's next page.
    wxNotebook* tabs = panel->get_notebook();
    tabs->SetSelection(1);
    // The editors follow the order of the customisation: index 0 is "Rate", index 1 is "Site". The
    // latter sits on the second tab, which was selected just before so that the control can take
    // the focus.
    wxWindow* site = panel->get_editors()[1]->get_control();
    ASSERT_TRUE(focus(site));
    ASSERT_TRUE(input.key(site, WXK_TAB, wxMOD_CONTROL));
    EXPECT_EQ(tabs->GetSelection(), 0);
    EXPECT_EQ(frame->get_notebook()->GetSelection(), 1);
    // The key has moved the frame on to its next page, so the constants page is brought back
    // before anything is typed into it.
    frame->get_notebook()->SetSelection(0);

    // A change leaves the page alone in the frame with Connect disabled.
    tabs->SetSelection(1);
    // The cast is unchecked. It relies on "Site" being declared with type "string", whose editor
    // is taken to be a text control.
    auto* field = static_cast<wxTextCtrl*>(site);
    ASSERT_TRUE(focus(field));
    // In wxWidgets the pair -1, -1 selects the whole text, so typing replaces "North" and does not
    // add to it.
    field->SetSelection(-1, -1);
    ASSERT_TRUE(input.type(field, "South"));
    ASSERT_TRUE(pump_until([&] { return page_titles() == std::vector<std::string>{"Constants"}; }));
    EXPECT_FALSE(frame->get_connect_button()->IsEnabled());

    std::string result;
    // Set up before Apply is pressed, since the result box is modal and somebody has to press OK.
    // Its text is kept for the comparison after the session has ended.
    ModalDriver<wxGenericMessageDialog> box([&](wxGenericMessageDialog* dialog) {
        result = dialog->GetMessage().utf8_string();
        dialog->EndModal(wxID_OK);
    });
    ASSERT_TRUE(input.click(panel->get_apply(), wxPoint(5, 5)));
    ASSERT_TRUE(pump_until([&] { return frame->get_state() == MyFrame::state_idle; }, std::chrono::seconds(30)));
    EXPECT_EQ(result, "Program \"Main.CR1\" is Running:\nCompiledOK");
    EXPECT_EQ(page_titles(), std::vector<std::string>{"Galecrest"});
}

TEST_F(PelgramFrameWithReadmeConstants, TheReadmesCustomisationShowsTheScenariosProgramConstants)
{
    ASSERT_TRUE(config->customisation) << "the script's archive was read";
    frame->get_port_selector()->set_port("COM1", false);
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    // No engine commands are needed in this test: the program comes from the scenario and the page
    // description from the script. Three editors are awaited here, against two with the
    // hand-written customisation.
    PanelProgramConstants* panel = nullptr;
    ASSERT_TRUE(pump_until(
        [&] {
            if (frame->get_notebook()->GetPageCount() > 2)
                panel = dynamic_cast<PanelProgramConstants*>(frame->get_notebook()->GetPage(0));
            return panel != nullptr && !panel->is_reading() && panel->get_editors().size() == 3;
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(page_titles().front(), "Program Constants");
    // Three constants on two tabs, so constants with the same tab name share a page.
    ASSERT_EQ(panel->get_notebook()->GetPageCount(), 2u);
    EXPECT_EQ(panel->get_notebook()->GetPageText(0), "Timing");
    EXPECT_EQ(panel->get_notebook()->GetPageText(1), "Site");
    // Index 2 is the last of the three editors. The logger is running its program at this moment,
    // and the field has to be open for input all the same.
    EXPECT_TRUE(panel->get_editors()[2]->get_control()->IsEnabled()) << "the site while logging";
    quiet();
    save_screenshot(frame, "readme-constants");
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return frame->get_state() == MyFrame::state_idle; }, std::chrono::seconds(30)));
}

TEST_F(PelgramFrame, ACurrentSeriesLoggerOffLineOpensItsDeploymentNotebook)
{
    frame->switch_device_type(u"KV2700X Series");
    pump_until([&] { return frame->get_notebook()->GetPageCount() > 0; });
    // The name alone would not show which class stands behind the type. The cast checks that the
    // entry made by register_device_types is the one in use.
    ASSERT_NE(dynamic_cast<DevKvu::DevKv2700x*>(frame->get_current_type().get_rep()), nullptr)
        << "the type registered at start, bound to its description";
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"KV2700X Series", "Send OS"}));
    wxCommandEvent offline(wxEVT_MENU, MyFrame::id_offline_mode);
    frame->GetEventHandler()->ProcessEvent(offline);
    ASSERT_TRUE(pump_until([&] { return frame->get_state() == MyFrame::state_offline; }));
    // The pages are awaited on their own after the state has changed, so the test does not rely on
    // both changing in the same turn of the loop.
    ASSERT_TRUE(pump_until([&] { return page_titles() == std::vector<std::string>{"Deployment", "Setwell"}; }));
    EXPECT_EQ(frame->get_notebook()->GetSelection(), 0);
    quiet();
    save_screenshot(frame, "pelgram-frame-kvu-offline");
}

// Each logger page shows what the scenario's logger reports: its program,
// its tables, its drive and files.
TEST_F(PelgramFrameWithScenarioPages, EachLoggerPageShowsWhatTheScenariosLoggerReports)
{
    frame->get_port_selector()->set_port("COM1", false);
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    const std::vector<std::string> pages = {"Logger Control", "Data Monitor", "Data Collection", "File Control",
                                            "Setwell", "Terminal"};
    ASSERT_TRUE(pump_until([&] { return page_titles() == pages; }, std::chrono::seconds(30))) << page_titles().size();

    auto* control = shown_page<PanelLoggerControl>();
    ASSERT_NE(control, nullptr);
    // The text control is found by its window id. The cast gives null both for a missing window
    // and for one of another class, so a single check covers the two cases.
    auto* statistics = dynamic_cast<wxTextCtrl*>(control->FindWindow(PanelLoggerControl::id_statistics));
    ASSERT_NE(statistics, nullptr);
    EXPECT_TRUE(pump_until([&] { return statistics->GetValue().Contains("CPU:Main.CR1"); }, std::chrono::seconds(20)))
        << statistics->GetValue().utf8_string();
    quiet();
    save_screenshot(frame, "scenario-logger-control");

    auto* monitor = shown_page<PanelDataMonitor>();
    ASSERT_NE(monitor, nullptr);
    // Reads the table list afresh on each call, so the same function serves for waiting and for
    // the final comparison.
    auto listed = [&] {
        std::vector<std::string> items;
        for (unsigned i = 0; i < monitor->get_table_list()->GetCount(); ++i)
            items.push_back(monitor->get_table_list()->GetString(i).utf8_string());
        return items;
    };
    // Waits for at least two tables and then compares exactly, so a surplus table fails the
    // comparison and is printed with the others.
    EXPECT_TRUE(pump_until([&] { return listed().size() >= 2; }, std::chrono::seconds(20)));
    EXPECT_EQ(listed(), (std::vector<std::string>{"Hourly", "Public"}));
    quiet();
    save_screenshot(frame, "scenario-data-monitor");

    auto* files = shown_page<PanelFileControl>();
    ASSERT_NE(files, nullptr);
    // The drive and file lists are filled after the page appears. The first file row is the sign
    // that they can be compared.
    EXPECT_TRUE(pump_until([&] { return !column(files->get_file_list()).empty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(column(files->get_drive_list()), std::vector<std::string>{"CPU:"});
    EXPECT_EQ(column(files->get_file_list()), (std::vector<std::string>{"Main.CR1", "Notes.txt"}));
    EXPECT_TRUE(pump_until([&] { return files->get_stats_text()->GetValue().Contains("Running Program: CPU:Main.CR1"); },
                           std::chrono::seconds(20)))
        << files->get_stats_text()->GetValue().utf8_string();
    quiet();
    save_screenshot(frame, "scenario-file-control");

    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return frame->get_state() == MyFrame::state_idle; }, std::chrono::seconds(30)));
}

// The README's way to the Backup menu: the scenario's KV9 Series node,
// reached at its address; the items are greyed with what they wait for
// until its settings are read, and Back Up Datalogger then saves the
// logger's files.
TEST_F(PelgramFrameWithScenarioPages, TheScenariosKv9IsBackedUpFromTheBackupMenu)
{
    frame->switch_device_type(u"KV9 Series");
    pump_until([&] { return frame->get_notebook()->GetPageCount() > 0; });
    ASSERT_EQ(frame->get_current_type()->get_model_name(), StrUni(u"KV9 Series"));
    // Opens the menu so that the frame brings its items up to date, takes a picture named after
    // the current state, and closes the menu again. The label is read last, when no menu is open.
    auto backup_label = [&] {
        MenuOpener menus(frame);
        EXPECT_TRUE(menus.open(1));
        save_screenshot(frame, frame->get_state() == MyFrame::state_idle ? "kv9-backup-menu-idle"
                                                                         : "kv9-backup-menu-connected");
        EXPECT_TRUE(menus.close());
        return frame->GetMenuBar()->GetLabel(MyFrame::id_back_up).utf8_string();
    };
    EXPECT_EQ(backup_label(), "Back Up Datalogger... (connect to the datalogger first)");
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(MyFrame::id_back_up));

    connect_scenario_kv9();
    if (HasFatalFailure())
        return;
    // The label is set at idle; reading it opens the menu, so it is read
    // once the loop is at rest, its idle passes done.
    quiet();
    EXPECT_EQ(backup_label(), "Back Up Datalogger...");
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(MyFrame::id_back_up));
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(MyFrame::id_restore));
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(MyFrame::id_data_recovery));

    std::string archive;
    std::string log;
    // Clicks the middle of the button, whatever its size. A null pointer gives false, so a button
    // that was not found ends in a failed ASSERT and not in a crash.
    auto click = [&](wxWindow* button) {
        return button != nullptr && input.click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
    };
    // Plays the user through the wizard. After each press of Next the current page is cast to the
    // class expected at that step, so a wizard that did not move on is noticed at once.
    ModalDriver<BackupLoggerWizard> driver([&](BackupLoggerWizard* wizard) {
        auto* intro = dynamic_cast<BackupLoggerWizardHelpers::intro_page*>(wizard->GetCurrentPage());
        ASSERT_NE(intro, nullptr);
        // The archive goes into the test's temporary directory. The path is kept outside the
        // function because the file is opened again after the wizard has closed.
        archive = (work.path() / "kv9-backup.zip").string();
        intro->get_file_name_box()->SetValue(archive);
        ASSERT_TRUE(click(wizard->FindWindow(wxID_FORWARD)));
        auto* listing = dynamic_cast<BackupLoggerWizardHelpers::logger_files_page*>(wizard->GetCurrentPage());
        ASSERT_NE(listing, nullptr);
        // Both conditions are needed: a page that has not begun to list is also "not listing", but
        // it has no entries yet.
        ASSERT_TRUE(pump_until([&] { return !listing->is_listing() && !listing->get_entries().empty(); },
                               std::chrono::seconds(20)));
        quiet();
        save_screenshot(wizard, "kv9-backup-scenario-files");
        ASSERT_TRUE(click(wizard->FindWindow(wxID_FORWARD)));
        auto* output = dynamic_cast<BackupLoggerWizardHelpers::output_page*>(wizard->GetCurrentPage());
        ASSERT_NE(output, nullptr);
        ASSERT_TRUE(pump_until([&] { return !output->is_running(); }, std::chrono::seconds(30)));
        // The log is copied now because the text control goes away together with the wizard.
        log = output->get_log()->GetValue().utf8_string();
        quiet();
        save_screenshot(wizard, "kv9-backup-scenario-done");
        // On the last page wxWizard uses the same button id for Finish, so this press closes the
        // wizard.
        ASSERT_TRUE(click(wizard->FindWindow(wxID_FORWARD)));
    });
    frame->ProcessCommand(MyFrame::id_back_up);
    ASSERT_TRUE(pump_until([&] { return driver.saw_dialog(); }, std::chrono::seconds(20)));
    EXPECT_NE(log.find("Retrieving CPU:Main.CR1...  success\n"), std::string::npos) << log;
    EXPECT_NE(log.find("The datalogger has been backed up."), std::string::npos) << log;
    // The written file is read back, so the test rests on the archive itself and not only on what
    // the log says.
    Tev::Tunevo::BackupArchive backup(archive);
    // A colon cannot stand in a file name on every platform: the logger's "CPU:Main.CR1" is stored
    // as "CPU_Main.CR1".
    EXPECT_NE(backup.find_entry(u"CPU_Main.CR1"), nullptr);
    EXPECT_EQ(backup.settings_root()->get_attr_str(u"model-no").to_utf8().to_string(), "KV9 Series");

    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return frame->get_state() == MyFrame::state_idle; }, std::chrono::seconds(30)));
}


// The README's way to the data recovery: the scenario's KV9 Series at its
// address, whose running program (CPU:Main.CR1) is listed and chosen, is
// compiled, and whose Hourly table is collected into its file.
TEST_F(PelgramFrameWithScenarioPages, TheScenariosKv9RecoversItsData)
{
    frame->switch_device_type(u"KV9 Series");
    quiet();
    connect_scenario_kv9();
    if (HasFatalFailure())
        return;
    const std::string folder = work.str() + "/recovered";
    // Has to be set before the wizard opens, since the tables page is expected to offer this
    // folder as its destination.
    frame->get_config()->set_last_collect_dir(StrAsc(folder.c_str()));

    // A button the page holds while the logger works is clicked once it is free.
    auto click = [&](wxWindow* button) {
        // The wait comes before the click because input on a disabled button has no effect. A null
        // button gives false without waiting.
        return button != nullptr && pump_until([&] { return button->IsEnabled(); }, std::chrono::seconds(20)) &&
               input.click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
    };
    namespace Pages = DataRecoveryWizardHelpers;
    std::string program;
    std::vector<std::string> rows;
    ModalDriver<DataRecoveryWizard> driver([&](DataRecoveryWizard* wizard) {
        save_screenshot(wizard, "kv9-recovery-intro");
        ASSERT_TRUE(click(wizard->FindWindow(wxID_FORWARD)));
        auto* programs = dynamic_cast<Pages::select_program_page*>(wizard->GetCurrentPage());
        ASSERT_NE(programs, nullptr);
        ASSERT_TRUE(pump_until([&] { return !programs->is_listing(); }, std::chrono::seconds(20)));
        // The scenario's logger has one program to offer. It is expected to be selected already,
        // so the test goes on without choosing.
        ASSERT_EQ(programs->get_list()->GetCount(), 1u);
        program = programs->get_list()->GetString(0).utf8_string();
        EXPECT_EQ(programs->get_list()->GetSelection(), 0);
        quiet();
        save_screenshot(wizard, "kv9-recovery-program");
        ASSERT_TRUE(click(wizard->FindWindow(wxID_FORWARD)));
        auto* compile = dynamic_cast<Pages::compile_page*>(wizard->GetCurrentPage());
        ASSERT_NE(compile, nullptr);
        // The wizard may only move on when the compilation is over, so the page's busy state is
        // awaited before Next is pressed.
        ASSERT_TRUE(pump_until([&] { return !compile->is_busy(); }, std::chrono::seconds(20)));
        ASSERT_TRUE(click(wizard->FindWindow(wxID_FORWARD)));
        auto* tables = dynamic_cast<Pages::configure_tables_page*>(wizard->GetCurrentPage());
        ASSERT_NE(tables, nullptr);
        EXPECT_EQ(tables->get_destination()->GetValue().utf8_string(), folder);
        // The statistics name no station: the user gives the files' prefix.
        tables->get_station()->SelectAll();
        // The typed name becomes the first part of the output file: "Summit" and the table
        // "Hourly" give "Summit_Hourly.dat", which is opened at the end.
        ASSERT_TRUE(input.type(tables->get_station(), "Summit"));
        ASSERT_TRUE(click(wizard->FindWindow(wxID_FORWARD)));
        auto* collection = dynamic_cast<Pages::data_collection_page*>(wizard->GetCurrentPage());
        ASSERT_NE(collection, nullptr);
        // The end of the work and the release of the button are two separate conditions. Waiting
        // for both means that the grid is read in its final state.
        ASSERT_TRUE(pump_until([&] { return !collection->is_working() && wizard->FindWindow(wxID_FORWARD)->IsEnabled(); },
                               std::chrono::seconds(30)));
        // Joins the table's name and its progress. A fully collected table gives "Hourly 100%",
        // and a table that stopped early would show a smaller figure.
        for (int row = 0; row < collection->get_grid()->GetNumberRows(); ++row)
            rows.push_back(collection->get_grid()->GetCellValue(row, 0).utf8_string() + " " +
                           collection->get_grid()->GetCellValue(row, 1).utf8_string());
        quiet();
        save_screenshot(wizard, "kv9-recovery-collected");
        // The program was compiled for the recovery: Cancel asks first.
        wxTEST_DIALOG(ASSERT_TRUE(click(wizard->FindWindow(wxID_CANCEL))), wxExpectModal<wxMessageDialog>(wxID_YES));
    });
    frame->ProcessCommand(MyFrame::id_data_recovery);
    ASSERT_TRUE(pump_until([&] { return driver.saw_dialog(); }, std::chrono::seconds(20)));
    EXPECT_EQ(program, "CPU:Main.CR1");
    EXPECT_EQ(rows, std::vector<std::string>{"Hourly 100%"});
    // The day of hourly records, under the TOA5 header's four lines.
    std::ifstream collected(folder + "/Summit_Hourly.dat");
    // A file that could not be opened yields no lines, so a missing file fails the comparison
    // below just as a short one does.
    std::size_t lines = 0;
    for (std::string line; std::getline(collected, line);)
        ++lines;
    // 4 header lines and 24 hourly records make 28 lines. Writing the sum in two parts keeps
    // visible where each number comes from.
    EXPECT_EQ(lines, 4u + 24u);

    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return frame->get_state() == MyFrame::state_idle; }, std::chrono::seconds(30)));
}
