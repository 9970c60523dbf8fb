// Journeys of the data monitor page on real windows over the in-process
// server and the stand-in engine: the logger's tables listed, a table
// watched with its newest record, a value written through the grid's
// editor, a table reset, and polls that fail. Screenshots of each state go
// to <build>/screenshots.
#include "apps/tunevo/logger/data_monitor_panel.h"

#include "apps/tunevo/logger/tests/logger_page_fixture.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/html_window.h"
#include "testsupport/gui/modal_driver.h"

#include <gtest/gtest.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tev::Testing;

namespace {

// Commands for the engine. The three records Public starts with are numbered from 0, so its newest
// is 2, and three more make it 5. ResetAsksThenReportsAndNamesTheTableAsSent copies this list and
// appends to it, which leaves the device's entry ahead of those that name it.
const std::vector<std::string> monitor_script = {
    "device logger",
    // The station's broker, a logger's (type 1), whose tables the device lists.
    "broker 7 logger 1",
    // Public: a read-only battery voltage and a setpoint the user may
    // change, made on the station's broker "logger".
    "variable logger Public Batt_V:9 - ro",
    "variable logger Public Setpoint:9",
    "table-records logger Public 3",
    "table logger Hourly 4 Avg:9",
    "area logger Public 2 20",
    "area logger Hourly 2 20",
};

class DataMonitorJourney : public LoggerPageTesting::LoggerPageJourney {
protected:
    DataMonitorJourney() : LoggerPageJourney("Data monitor") {}

    // The name u"logger" has to match the device the scripts make. The notebook is the page's
    // parent and deletes it, so the returned pointer is good only while the page is there: after
    // DeletePage it must not be used.
    PanelDataMonitor* make_panel()
    {
        return add_page(new PanelDataMonitor(notebook, context(), u"logger", true), "Data Monitor");
    }

    // Keeps the list's own order, so that comparing the result also checks the sorting: the script
    // makes Public first, yet the page is expected to list Hourly first.
    std::vector<std::string> list_items(PanelDataMonitor* panel)
    {
        std::vector<std::string> items;
        for (unsigned i = 0; i < panel->get_table_list()->GetCount(); ++i)
            items.push_back(panel->get_table_list()->GetString(i).utf8_string());
        return items;
    }

    // Column 0 holds the names and column 1 the newest record's values, one field to a row.
    std::vector<std::string> grid_column(PanelDataMonitor* panel, int col)
    {
        std::vector<std::string> cells;
        for (int row = 0; row < panel->get_grid()->GetNumberRows(); ++row)
            cells.push_back(panel->get_grid()->GetCellValue(row, col).utf8_string());
        return cells;
    }

    // ToText leaves out the markup, so a table name with tags in it comes back whole only if the
    // page escaped it.
    std::string hint_text(PanelDataMonitor* panel) { return panel->get_hint()->ToText().utf8_string(); }

    // Chooses the list's entry with the keyboard, as a user would.
    void choose(PanelDataMonitor* panel, const std::string& table)
    {
        // A failed ASSERT here returns from this helper and not from the test, so each test that
        // calls it goes on to wait for the page's reaction and fails there.
        wxListBox* list = panel->get_table_list();
        const int index = list->FindString(table);
        ASSERT_NE(index, wxNOT_FOUND) << table;
        ASSERT_TRUE(focus(list));
        // Home gives a known starting point whatever was selected before, so that `index` presses
        // of Down land on the entry. Public, at index 1 behind Hourly, takes one press.
        ASSERT_TRUE(input.key(list, WXK_HOME));
        for (int i = 0; i < index; ++i)
            ASSERT_TRUE(input.key(list, WXK_DOWN));
        ASSERT_TRUE(pump_until([&] { return list->GetSelection() == index; }));
    }

    // The collect-area settings (324) the stand-in was sent: area and ids.
    std::vector<std::string> area_settings_sent()
    {
        std::vector<std::string> sent;
        // rfind with position 0 is a test for a prefix. The spaces around 324 make it match as a
        // word of its own, not as digits inside the message's hex.
        for (const std::string& line : engine.log())
            if (line.rfind("in ", 0) == 0 && line.find(" 324 ") != std::string::npos)
                sent.push_back(line);
        return sent;
    }

    bool has_values(PanelDataMonitor* panel)
    {
        // The first two rows are the record number and the time stamp, so more than two rows means
        // that the table's fields are in. The row count is tested first, which keeps an empty grid
        // from being asked for a cell it does not have.
        return panel->get_grid()->GetNumberRows() > 2 && !panel->get_grid()->GetCellValue(0, 1).empty();
    }
};

} // namespace

TEST_F(DataMonitorJourney, APageWithNothingToShowSaysSoInALine)
{
    // A logger with its broker but no table: the page gets an answer to its question, and the
    // answer is empty.
    start_server({"device logger", "broker 7 logger 1"});
    ASSERT_EQ(engine.command("log on"), "ok");
    PanelDataMonitor* panel = make_panel();
    // Read before this test waits for anything, so it sees the text the page begins with and not
    // one set by the answer.
    EXPECT_NE(hint_text(panel).find("Please wait while table definitions are retrieved"), std::string::npos)
        << "the page says what it waits for from the start";
    ASSERT_TRUE(pump_until([&] { return hint_text(panel).find("no tables") != std::string::npos; },
                           std::chrono::seconds(30)))
        << hint_text(panel);
    EXPECT_EQ(panel->get_table_list()->GetCount(), 0u);
    EXPECT_EQ(hint_text(panel).find("Select a table"), std::string::npos) << "there is none to select";
    save_screenshot(frame, "no-tables");
}

TEST_F(DataMonitorJourney, WatchesTheChosenTableAndWritesAValue)
{
    start_server(monitor_script);
    // The message log is turned on before the page is made, so that the settings sent when a table
    // is chosen are in it for area_settings_sent.
    ASSERT_EQ(engine.command("log on"), "ok");
    PanelDataMonitor* panel = make_panel();
    // Waits for the number of tables only; the names and their order are compared once they are
    // there, so that a wrong list fails with its contents printed.
    ASSERT_TRUE(pump_until([&] { return panel->get_table_list()->GetCount() >= 2; }, std::chrono::seconds(30)));
    EXPECT_EQ(list_items(panel), (std::vector<std::string>{"Hourly", "Public"}));
    // Nothing is chosen yet, so there is no table a reset could apply to.
    EXPECT_FALSE(panel->get_reset_button()->IsEnabled());
    save_screenshot(frame, "tables");

    choose(panel, "Public");
    ASSERT_TRUE(pump_until([&] { return has_values(panel); }, std::chrono::seconds(5)))
        << "values within two seconds of the choice";
    EXPECT_EQ(panel->get_active_table().to_utf8().to_string(), "Public");
    EXPECT_FALSE(panel->get_reset_button()->IsEnabled()) << "public is never reset";
    // The record number and time stamp come ahead of the table's own fields, which puts Batt_V in
    // row 2 and Setpoint in row 3. The row numbers used below rest on this order.
    EXPECT_EQ(grid_column(panel, 0),
              (std::vector<std::string>{"Record No", "Time Stamp", "Batt_V", "Setpoint"}));
    // The script marks Batt_V as "ro" and leaves Setpoint open to change, and the value cells
    // follow that.
    EXPECT_TRUE(panel->get_grid()->IsReadOnly(2, 1));
    EXPECT_FALSE(panel->get_grid()->IsReadOnly(3, 1));
    const std::vector<std::string> sent = area_settings_sent();
    ASSERT_FALSE(sent.empty());
    save_screenshot(frame, "public");

    // New records: the newest shows.
    const unsigned long before = std::stoul(panel->get_grid()->GetCellValue(0, 1).utf8_string());
    ASSERT_EQ(engine.command("table-records logger Public 3"), "ok");
    ASSERT_TRUE(pump_until([&] { return std::stoul(panel->get_grid()->GetCellValue(0, 1).utf8_string()) == before + 3; },
                           std::chrono::seconds(5)))
        << panel->get_grid()->GetCellValue(0, 1);

    // F2 opens the editor on the setpoint: polls stop and Connect is disabled.
    wxGrid* grid = panel->get_grid();
    ASSERT_TRUE(focus(grid));
    // F2 edits the cell under the grid's cursor, so the cursor is put on Setpoint's value first.
    grid->SetGridCursor(3, 1);
    EXPECT_NE(hint_text(panel).find("can be changed by pressing F2"), std::string::npos) << hint_text(panel);
    ASSERT_TRUE(input.key(grid, WXK_F2));
    ASSERT_TRUE(pump_until([&] { return grid->IsCellEditControlShown(); }));
    EXPECT_FALSE(host.connect_enabled);
    // Counted only once the editor is up, since a poll made before that would be no fault.
    const uint4 polls = panel->get_poll_count();
    // A check that no poll comes: more than a poll period passes.
    pump_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(panel->get_poll_count(), polls) << "no poll while the editor is open";
    // The cell's editor is a window of its own that has the focus while it is open, so the keys go
    // to it and not to the grid.
    wxWindow* editor = wxWindow::FindFocus();
    ASSERT_NE(editor, nullptr);
    // Selects the old value, so that the typed text replaces it and is not added to it.
    ASSERT_TRUE(input.key(editor, 'A', wxMOD_CONTROL));
    ASSERT_TRUE(input.type(editor, "12.5"));
    save_screenshot(frame, "editing");
    // Enter ends the editor, whose key release then reaches no window.
    wxUIActionSimulator enter;
    enter.Char(WXK_RETURN);
    ASSERT_TRUE(pump_until([&] { return !grid->IsCellEditControlShown(); }));
    EXPECT_TRUE(host.connect_enabled);
    // 12.5 as an IEEE single, most significant byte first.
    ASSERT_TRUE(pump_until([&] { return engine.command("get-variable logger Public Setpoint") == "ok 41480000"; },
                           std::chrono::seconds(10)))
        << engine.command("get-variable logger Public Setpoint");
    // The engine holds the new value before the page has heard that the write is done, so the end
    // of the write on the page is a wait of its own.
    ASSERT_TRUE(pump_until([&] { return !panel->is_writing() && grid->IsEnabled(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(pump_until([&] { return panel->get_poll_count() > polls; }, std::chrono::seconds(3)))
        << "polls again once the editor closed";
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(DataMonitorJourney, ABatchOfRecordsShowsOnlyItsLast)
{
    start_server(monitor_script);
    // Set before the page starts watching. The batch of 3 matches the three records added below,
    // so they can go out together.
    ASSERT_EQ(engine.command("advise-batch 3"), "ok");
    ASSERT_EQ(engine.command("log on"), "ok");
    PanelDataMonitor* panel = make_panel();
    ASSERT_TRUE(pump_until([&] { return panel->get_table_list()->GetCount() >= 2; }, std::chrono::seconds(30)));
    choose(panel, "Public");
    ASSERT_TRUE(pump_until([&] { return has_values(panel); }, std::chrono::seconds(5)));
    ASSERT_EQ(panel->get_grid()->GetCellValue(0, 1), "2") << "the newest of the script's three";
    // Counts the messages of type 407 the engine has sent. The log is kept in a local so that
    // begin and end belong to the same vector.
    auto notices = [&] {
        const std::vector<std::string> log = engine.log();
        return std::count_if(log.begin(), log.end(), [](const std::string& line) {
            return line.rfind("out ", 0) == 0 && line.find(" 407 ") != std::string::npos;
        });
    };
    // Choosing the table may already have brought notices, so only the difference from here on is
    // checked.
    const auto notices_before = notices();

    // Records 3, 4 and 5 in one notice, each with its own values: record n
    // holds n / 2 in Batt_V and (n + 1) / 2 in Setpoint.
    ASSERT_EQ(engine.command("table-records logger Public 3"), "ok");
    ASSERT_TRUE(pump_until([&] { return panel->get_grid()->GetCellValue(0, 1) == "5"; },
                           std::chrono::seconds(5)))
        << panel->get_grid()->GetCellValue(0, 1);
    // A check that no further notice comes for the same records: the stand-in
    // is given time to send one.
    pump_for(std::chrono::milliseconds(500));
    EXPECT_EQ(notices(), notices_before + 1) << "the three records came in one notice";
    const std::vector<std::string> values = grid_column(panel, 1);
    // Ends the test on a short grid, before the values are read by index.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0], "5");
    // Record 5 gives 5 / 2 = 2.5, while records 3 and 4 would give 1.5 and 2, so the value tells
    // which record of the batch is shown.
    EXPECT_EQ(values[2], "2.5") << "Batt_V of record 5, not 1.5 or 2";
    // (5 + 1) / 2 = 3 for record 5, against 2 and 2.5 for records 3 and 4.
    EXPECT_EQ(values[3], "3") << "Setpoint of record 5, not 2 or 2.5";
    save_screenshot(frame, "batch");
}

TEST_F(DataMonitorJourney, TheCollectAreaIsKeptByTheServerWithTheMonitorsSettings)
{
    start_server(monitor_script);
    ASSERT_EQ(engine.command("log on"), "ok");
    PanelDataMonitor* panel = make_panel();
    ASSERT_TRUE(pump_until([&] { return panel->get_table_list()->GetCount() >= 2; }, std::chrono::seconds(30)));
    choose(panel, "Hourly");
    ASSERT_TRUE(pump_until([&] { return panel->is_monitoring(); }, std::chrono::seconds(10)));
    const std::vector<std::string> sent = area_settings_sent();
    // One choice of a table sends its settings once. The check also guards the index below.
    ASSERT_EQ(sent.size(), 1u);
    // The count and the three settings {id, length, value}: 16 = 1, 24 = 2, 27 = 1.
    EXPECT_NE(sent[0].find("00000003" "00000010" "00000004" "00000001" "00000018" "00000004" "00000002"
                           "0000001b" "00000004" "00000001"),
              std::string::npos)
        << sent[0];
}

TEST_F(DataMonitorJourney, ResetAsksThenReportsAndNamesTheTableAsSent)
{
    // A copy, since the shared script is const and the other tests expect two tables.
    std::vector<std::string> script = monitor_script;
    // The name holds a tag and an ampersand. Put into the page's HTML unescaped, the tag would
    // vanish from the text read back, and the searches for "<b>&Tab" below would fail.
    script.push_back("table logger <b>&Tab 2 V:9");
    script.push_back("area logger <b>&Tab 2 20");
    start_server(script);
    PanelDataMonitor* panel = make_panel();
    ASSERT_TRUE(pump_until([&] { return panel->get_table_list()->GetCount() >= 3; }, std::chrono::seconds(30)));
    choose(panel, "<b>&Tab");
    ASSERT_TRUE(pump_until([&] { return panel->is_monitoring(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(panel->get_reset_button()->IsEnabled());

    // No keeps the table.
    std::string question;
    {
        // The driver must exist before the click, because a modal dialog holds up its caller until
        // something ends it. The block ends the driver's life, so that the next question gets the
        // next driver's answer.
        ModalDriver<Tev::Gui::HtmlMessageDialog> answer([&](Tev::Gui::HtmlMessageDialog* dialog) {
            question = dialog->get_html()->ToText().utf8_string();
            save_screenshot(dialog, "reset-question");
            dialog->EndModal(wxID_NO);
        });
        ASSERT_TRUE(click_button(panel->get_reset_button()));
        ASSERT_TRUE(pump_until([&] { return answer.saw_dialog(); }));
    }
    EXPECT_NE(question.find("reset table <b>&Tab in the datalogger"), std::string::npos) << question;
    // After No the table can still be reset; the second question depends on it.
    EXPECT_TRUE(panel->get_reset_button()->IsEnabled());

    // Yes resets it: text 12 names the table as the logger sent it.
    {
        ModalDriver<Tev::Gui::HtmlMessageDialog> answer(
            [&](Tev::Gui::HtmlMessageDialog* dialog) { dialog->EndModal(wxID_YES); });
        ASSERT_TRUE(click_button(panel->get_reset_button()));
        ASSERT_TRUE(pump_until([&] { return answer.saw_dialog(); }));
    }
    // The result arrives after the dialog has closed, so the hint is watched until it reports
    // success.
    ASSERT_TRUE(pump_until([&] { return hint_text(panel).find("successfully reset") != std::string::npos; },
                           std::chrono::seconds(10)))
        << hint_text(panel);
    EXPECT_NE(hint_text(panel).find("Table <b>&Tab was successfully reset"), std::string::npos) << hint_text(panel);
    EXPECT_TRUE(panel->get_reset_button()->IsEnabled());
    save_screenshot(frame, "reset-done");

    // A refused reset shows text 11 with the reason.
    ASSERT_EQ(engine.command("fault 354 outcome 4"), "ok");
    {
        ModalDriver<Tev::Gui::HtmlMessageDialog> answer(
            [&](Tev::Gui::HtmlMessageDialog* dialog) { dialog->EndModal(wxID_YES); });
        ASSERT_TRUE(click_button(panel->get_reset_button()));
        ASSERT_TRUE(pump_until([&] { return answer.saw_dialog(); }));
    }
    // The hint still shows the earlier success when this reset starts, so the wait looks for words
    // that only the failure text has.
    ASSERT_TRUE(pump_until([&] { return hint_text(panel).find("failed due to") != std::string::npos; },
                           std::chrono::seconds(10)))
        << hint_text(panel);
    EXPECT_NE(hint_text(panel).find("reset table <b>&Tab failed"), std::string::npos) << hint_text(panel);
    save_screenshot(frame, "reset-failed");
}

TEST_F(DataMonitorJourney, ALockedLoggerKeepsTheLinkAndAFailedPollEndsIt)
{
    start_server(monitor_script);
    PanelDataMonitor* panel = make_panel();
    ASSERT_TRUE(pump_until([&] { return panel->get_table_list()->GetCount() >= 2; }, std::chrono::seconds(30)));
    // Set before the table is chosen, so that the first poll already meets it.
    ASSERT_EQ(engine.command("fault 332 outcome 13"), "ok");
    choose(panel, "Hourly");
    // A single poll could have been the one that ended the schedule; three show that the page goes
    // on polling after a refusal.
    ASSERT_TRUE(pump_until([&] { return panel->get_poll_count() >= 3; }, std::chrono::seconds(10)));
    EXPECT_TRUE(host.reports.empty());
    EXPECT_TRUE(panel->is_monitoring());

    // Changes the outcome while the page is polling, so one of the next polls is the first to fail
    // for good.
    ASSERT_EQ(engine.command("fault 332 outcome 6"), "ok");
    ASSERT_TRUE(pump_until([&] { return !host.reports.empty(); }, std::chrono::seconds(10)));
    ASSERT_EQ(host.reports.size(), 1u);
    // A test for a prefix: the reason itself follows this heading and is left open here.
    EXPECT_EQ(host.reports[0].reason.rfind("<p>Data polling failed for the following reason:</p>", 0), 0u)
        << host.reports[0].reason;
    EXPECT_FALSE(panel->is_monitoring());
    // Counted after the report, when the schedule should have stopped, so any later poll shows as
    // a difference.
    const uint4 polls = panel->get_poll_count();
    // A check that no poll comes: more than a poll period passes.
    pump_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(panel->get_poll_count(), polls) << "the schedule ended with the link";
}

TEST_F(DataMonitorJourney, APageClosedWhileWatchingLetsGoOfItsClients)
{
    start_server(monitor_script);
    PanelDataMonitor* panel = make_panel();
    ASSERT_TRUE(pump_until([&] { return panel->get_table_list()->GetCount() >= 2; }, std::chrono::seconds(30)));
    choose(panel, "Public");
    // The table must be under watch when the page goes, otherwise there would be no notice left to
    // go astray.
    ASSERT_TRUE(pump_until([&] { return panel->is_monitoring(); }, std::chrono::seconds(10)));
    // Deletes the panel, so from here on the test touches only the host and the engine.
    notebook->DeletePage(0);
    ASSERT_EQ(engine.command("table-records logger Public 2"), "ok");
    // Nothing to wait on: the test lives on past the records' notice so
    // that one reaching the closed page would show here.
    pump_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(host.reports.empty());
}
