// Journeys of the data collection page on real windows: the in-process
// server over the stand-in engine with a logger whose tables it collects;
// files land in a folder with a space in its name, and the desktop's opener
// is a recording script. Screenshots of each state go to <build>/screenshots.
#include "apps/tunevo/logger/data_collect_panel.h"

#include "apps/tunevo/logger/tests/logger_page_fixture.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace {

std::string file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class DataCollectJourney : public LoggerPageTesting::LoggerPageJourney {
protected:
    DataCollectJourney() : LoggerPageJourney("Data collection")
    {
        // Records each argument it is given, one a line.
        opener = work.write("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                                             work.str() + "/opened.txt'\n");
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        PanelDataCollect::set_opener(opener.string());
    }
    ~DataCollectJourney() override { PanelDataCollect::set_opener("xdg-open"); }

    PanelDataCollect* make_panel() { return add_page(new PanelDataCollect(notebook, context(), u"logger"), "Data Collection"); }

    std::vector<std::string> column(PanelDataCollect* panel, int col)
    {
        std::vector<std::string> cells;
        for (int row = 0; row < panel->get_grid()->GetNumberRows(); ++row)
            cells.push_back(panel->get_grid()->GetCellValue(row, col).utf8_string());
        return cells;
    }

    bool click_cell(PanelDataCollect* panel, int row, int col)
    {
        wxGrid* grid = panel->get_grid();
        wxRect rect = grid->CellToRect(row, col);
        wxPoint at = grid->CalcScrolledPosition(rect.GetPosition()) + wxPoint(rect.width / 2, rect.height / 2);
        return input.click(grid->GetGridWindow(), at);
    }

    std::filesystem::path opener;
};

const std::vector<std::string> logger_script = {
    "device logger",           "logger logger Hourly 100",  "records logger Hourly 5",  "logger logger Daily 100",
    "records logger Daily 3",  "query-ex-batch logger 2",   "area logger Public 2 20", "area logger Status 2 20",
    "area logger Hourly 2 20", "area logger Daily 2 20",    "area logger inlocs 5 20",
};

} // namespace

TEST_F(DataCollectJourney, CollectsTheChosenTablesIntoOneFileEach)
{
    start_server(logger_script);
    PanelDataCollect* panel = make_panel();
    ASSERT_TRUE(pump_until([&] { return panel->get_table_count() == 4; }, std::chrono::seconds(30)));
    EXPECT_EQ(column(panel, 0), (std::vector<std::string>{"Public", "Status", "Hourly", "Daily"}));
    EXPECT_EQ(column(panel, 1), (std::vector<std::string>{"0", "0", "1", "1"}));
    EXPECT_TRUE(panel->get_start_button()->IsEnabled());
    save_screenshot(frame, "data-collect-tables");

    const std::string folder = work.str() + "/collected data";
    static_cast<wxTextCtrl*>(panel->FindWindow(PanelDataCollect::id_destination))->SetValue(folder);
    ASSERT_TRUE(click_button(panel->get_start_button()));
    ASSERT_TRUE(pump_until([&] { return !panel->is_collecting(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(column(panel, 3),
              (std::vector<std::string>{"", "", "Complete with 5 records", "Complete with 3 records"}));
    EXPECT_EQ(panel->get_start_button()->GetLabel(), "&Start");
    const std::vector<std::string> files = column(panel, 2);
    for (int row : {2, 3}) {
        const std::string file = file_bytes(files[std::size_t(row)]);
        EXPECT_EQ(file.rfind("\"TOA5\",\"Galecrest\",", 0), 0u) << files[std::size_t(row)];
        EXPECT_EQ(std::filesystem::path(files[std::size_t(row)]).parent_path(), folder);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
    EXPECT_EQ(host.config->data_collect_last_settings->get_attr_str(u"dest-dir").to_utf8().to_string(), folder);
    save_screenshot(frame, "data-collect-complete");

    // View hands the file to the opener as one argument.
    ASSERT_TRUE(click_cell(panel, 2, 0));
    wxButton* view = static_cast<wxButton*>(panel->FindWindow(PanelDataCollect::id_view));
    ASSERT_TRUE(view->IsEnabled());
    ASSERT_TRUE(click_button(view));
    ASSERT_TRUE(click_button(static_cast<wxButton*>(panel->FindWindow(PanelDataCollect::id_view_destination))));
    const auto opened = work.path() / "opened.txt";
    ASSERT_TRUE(pump_until([&] { return file_bytes(opened).size() >= files[2].size() + folder.size() + 2; },
                           std::chrono::seconds(10)));
    EXPECT_EQ(file_bytes(opened), files[2] + "\n" + folder + "\n");

    // A table deleted on the logger loses its row; the rows below move up.
    ASSERT_EQ(engine.command("drop-area logger Status"), "ok");
    ASSERT_TRUE(pump_until([&] { return panel->get_table_count() == 3; }, std::chrono::seconds(30)));
    EXPECT_EQ(column(panel, 0), (std::vector<std::string>{"Public", "Hourly", "Daily"}));
    EXPECT_EQ(column(panel, 3), (std::vector<std::string>{"", "Complete with 5 records", "Complete with 3 records"}));

    // Unselecting every table disables Start.
    ASSERT_TRUE(click_cell(panel, 1, 1));
    ASSERT_TRUE(click_cell(panel, 2, 1));
    EXPECT_EQ(column(panel, 1), (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_FALSE(panel->get_start_button()->IsEnabled());
}

TEST_F(DataCollectJourney, TheLastSettingsComeBackAtTheNextStart)
{
    start_server(logger_script);
    auto& settings = *host.config->data_collect_last_settings;
    settings.set_attr_str(StrAsc((work.str() + "/kept").c_str()), u"dest-dir");
    settings.set_attr_int4(5, u"format");
    settings.set_attr_int4(3, u"collect-mode");
    settings.set_attr_int4(2, u"records-count");
    PanelDataCollect* panel = make_panel();
    ASSERT_TRUE(pump_until([&] { return panel->get_table_count() == 4; }, std::chrono::seconds(30)));
    EXPECT_EQ(static_cast<wxTextCtrl*>(panel->FindWindow(PanelDataCollect::id_destination))->GetValue(),
              work.str() + "/kept");
    EXPECT_EQ(static_cast<wxChoice*>(panel->FindWindow(PanelDataCollect::id_format))->GetStringSelection(), "TEV-XML");
    EXPECT_TRUE(panel->FindWindow(PanelDataCollect::id_count)->IsShown());
    EXPECT_FALSE(panel->FindWindow(PanelDataCollect::id_begin)->IsShown());
    save_screenshot(frame, "data-collect-recent-records");
    ASSERT_TRUE(click_button(panel->get_start_button()));
    ASSERT_TRUE(pump_until([&] { return !panel->is_collecting(); }, std::chrono::seconds(30)));
    EXPECT_EQ(column(panel, 3), (std::vector<std::string>{"", "", "Complete with 2 records", "Complete with 2 records"}));
    const std::string file = file_bytes(column(panel, 2)[2]);
    const std::string footer = "</data>\r\n</tevxml>\r\n";
    ASSERT_GE(file.size(), footer.size());
    EXPECT_EQ(file.substr(file.size() - footer.size()), footer);
}

TEST_F(DataCollectJourney, APageClosedWhileCollectingLetsGoOfItsQueries)
{
    std::vector<std::string> script = logger_script;
    script.push_back("records logger Hourly 400");
    script.push_back("query-ex-batch logger 1");
    start_server(script);
    PanelDataCollect* panel = make_panel();
    ASSERT_TRUE(pump_until([&] { return panel->get_table_count() == 4; }, std::chrono::seconds(30)));
    static_cast<wxTextCtrl*>(panel->FindWindow(PanelDataCollect::id_destination))->SetValue(work.str() + "/closed");
    ASSERT_TRUE(click_button(panel->get_start_button()));
    notebook->DeletePage(0);
    // The server's answers still come; nothing of the page is there to take
    // them. Nothing to wait on: the test lives on past them so that one
    // reaching the closed page would show here.
    pump_for(std::chrono::milliseconds(300));
    EXPECT_EQ(engine.command("records logger Hourly 2"), "ok");
    pump_for(std::chrono::milliseconds(100));
}

TEST_F(DataCollectJourney, CancelEndsEveryFileWithItsFooter)
{
    std::vector<std::string> script = logger_script;
    // The server sends a table's next batch once the last is acknowledged:
    // with the acknowledgements lost, each table stays at its first batch.
    script.push_back("fault 1074 drop");
    start_server(script);
    PanelDataCollect* panel = make_panel();
    ASSERT_TRUE(pump_until([&] { return panel->get_table_count() == 4; }, std::chrono::seconds(30)));
    static_cast<wxTextCtrl*>(panel->FindWindow(PanelDataCollect::id_destination))->SetValue(work.str() + "/cancelled");
    static_cast<wxChoice*>(panel->FindWindow(PanelDataCollect::id_format))->SetSelection(2);   // TEV-XML
    ASSERT_TRUE(click_button(panel->get_start_button()));
    ASSERT_TRUE(pump_until([&] { return column(panel, 3)[2] == "Collected 2 records" && column(panel, 3)[3] == "Collected 2 records"; },
                           std::chrono::seconds(30)));
    EXPECT_EQ(panel->get_start_button()->GetLabel(), "&Cancel");
    EXPECT_FALSE(panel->FindWindow(PanelDataCollect::id_destination)->IsEnabled());
    save_screenshot(frame, "data-collect-collecting");
    ASSERT_TRUE(click_button(panel->get_start_button()));
    EXPECT_FALSE(panel->is_collecting());
    EXPECT_EQ(column(panel, 3), (std::vector<std::string>{"", "", "Collection was aborted", "Collection was aborted"}));
    EXPECT_EQ(panel->get_start_button()->GetLabel(), "&Start");
    EXPECT_TRUE(panel->FindWindow(PanelDataCollect::id_destination)->IsEnabled());
    const std::string footer = "</data>\r\n</tevxml>\r\n";
    for (int row : {2, 3}) {
        const std::string file = file_bytes(column(panel, 2)[std::size_t(row)]);
        EXPECT_EQ(file.rfind("<?xml", 0), 0u);
        ASSERT_GE(file.size(), footer.size());
        EXPECT_EQ(file.substr(file.size() - footer.size()), footer);
        EXPECT_NE(file.find("<r no=\"1\">"), std::string::npos);
        EXPECT_EQ(file.find("<r no=\"2\">"), std::string::npos);
    }
    save_screenshot(frame, "data-collect-cancelled");
}

TEST_F(DataCollectJourney, AnswersCutShortEndTheTableWithTheReason)
{
    // The server's answers to the query (its header, then its record
    // batches) cut after so many bytes: each table stops with the query's
    // failure in its row, nothing is reported complete, and the page can
    // collect again.
    struct Case {
        const char* what;
        const char* fault;
    } cases[] = {
        {"the outcome cut", "fault 1071 truncate 6"},
        {"the header cut", "fault 1071 truncate 24"},
        {"a record batch cut", "fault 1074 truncate 10"},
    };
    start_server(logger_script);
    PanelDataCollect* panel = make_panel();
    ASSERT_TRUE(pump_until([&] { return panel->get_table_count() == 4; }, std::chrono::seconds(30)));
    static_cast<wxTextCtrl*>(panel->FindWindow(PanelDataCollect::id_destination))->SetValue(work.str() + "/cut");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(engine.command(c.fault), "ok");
        ASSERT_TRUE(click_button(panel->get_start_button()));
        ASSERT_TRUE(pump_until([&] { return !panel->is_collecting(); }, std::chrono::seconds(30)));
        for (int row : {2, 3}) {
            const std::string status = column(panel, 3)[std::size_t(row)];
            EXPECT_FALSE(status.empty());
            EXPECT_EQ(status.find("Complete"), std::string::npos) << status;
        }
        save_screenshot(frame, std::string("cut-") + std::to_string(&c - cases));
        ASSERT_EQ(engine.command(std::string(c.fault).substr(0, 10) + " none"), "ok");
    }
    ASSERT_TRUE(click_button(panel->get_start_button()));
    ASSERT_TRUE(pump_until([&] { return !panel->is_collecting(); }, std::chrono::seconds(30)));
    EXPECT_EQ(column(panel, 3)[2], "Complete with 5 records");
}
