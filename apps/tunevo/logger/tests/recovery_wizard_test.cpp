// Journeys of the data recovery wizard on real windows: the logger
// connected as Connect connects it, its files, program statistics, tables
// and their records in the engine stand-in, the wizard opened through the
// type's data recovery command. The files it writes are read back; what the
// engine was asked (file commands, the advice's options) from its log and
// script. Screenshots of each page go to <build>/screenshots.
#include "apps/tunevo/logger/tests/logger_wizard_journey.h"
#include "apps/tunevo/logger/data_recovery_wizard.h"

#include "apps/tunevo/logger/core/recovery_rules.h"
#include "apps/tunevo/logger/core/recovery_strings.h"
#include "apps/tunevo/logger/data_collect_panel.h"
#include "apps/tunevo/logger/recovery_collection_page.h"
#include "apps/tunevo/logger/send_program_dialog.h"
#include "foundation/hex_text.h"
#include "gui/controls.h"
#include "testsupport/gui/choose_file.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::Gui::make_str_asc;
using Tev::Testing::ModalDriver;
using Tev::Testing::pump_until;
using Tev::Testing::save_screenshot;
namespace Pages = DataRecoveryWizardHelpers;
namespace Text = DataRecoveryHelpers::RecoveryText;

const char* const os_condition = "<li>The datalogger must be running OS version 25 or greater.</li>";

// A logger type with programs and a recovery condition, as the current
// series have them.
class RecoveryLogger : public DevPelgramLogger {
public:
    RecoveryLogger() : DevPelgramLogger(false, false, false) {}
    bool is_program_file(const StrUni& name) const override
    {
        const std::string text = name.to_utf8().to_string();
        const std::string tail = text.size() >= 4 ? text.substr(text.size() - 4) : std::string();
        return tail == ".kv9" || tail == ".KV9" || tail == ".kv2";
    }
    StrAsc get_recovery_conditions() const override { return os_condition; }
    StrUni get_os_file_filter() const override { return u"Programs (*.kv9;*.kv2)|*.kv9;*.kv2"; }
};

// Answers the file dialogs that open (with the path of the moment) and lets
// every other dialog run, so that a driver can act on it.
class FileDialogAnswer : public wxModalDialogHook {
public:
    explicit FileDialogAnswer(std::function<std::string()> path) : path(std::move(path)) { Register(); }
    ~FileDialogAnswer() override { Unregister(); }
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<wxFileDialog*>(dialog) == nullptr)
            return wxID_NONE;
        ++answered;
        const std::string chosen = path();
        if (chosen.empty())
            return wxID_CANCEL;
        const Tev::Testing::ChooseFile choose(chosen, &seen);
        const int result = static_cast<const wxModalExpectation&>(choose).Invoke(dialog);
        if (remove_after)
            std::filesystem::remove(chosen);
        return result;
    }
    void Exit(wxDialog*) override {}

    std::function<std::string()> path;
    Tev::Testing::FileDialogSeen seen;
    int answered = 0;
    bool remove_after = false;   // the file goes once chosen
};

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A status line's text as one line (it is wrapped to its page).
std::string shown(wxStaticText* line)
{
    std::string text = Tev::Gui::make_str_asc(line->GetLabel()).to_string();
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::string text_of(uint4 id, std::initializer_list<const char*> arguments = {})
{
    return DataRecoveryHelpers::recovery_strings().format(id, arguments).to_string();
}

// Answers the question Cancel asks, keeping its text.
class AnswerRecoveryQuestion : public wxExpectModal<wxMessageDialog> {
public:
    AnswerRecoveryQuestion(wxString* text, int answer) : wxExpectModal<wxMessageDialog>(answer), text(text) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *text = dialog->GetMessage();
        return m_id;
    }

private:
    wxString* text;
};

class RecoveryWizardJourney : public LoggerWizardTesting::LoggerWizardJourney {
protected:
    RecoveryWizardJourney()
    {
        // Records each argument it is given, one a line.
        opener = work.write("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                                             work.str() + "/opened.txt'\n");
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        PanelDataCollect::set_opener(opener.string());
    }
    ~RecoveryWizardJourney() override { PanelDataCollect::set_opener("xdg-open"); }

    void script(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
            ASSERT_EQ(engine.command(line), "ok") << line;
    }
    void put(const std::string& name, const std::string& bytes, const std::string& state = std::string())
    {
        ASSERT_EQ(engine.command("file logger " + name + " " + Tev::hex_text(bytes.data(), uint4(bytes.size()))),
                  "ok");
        if (!state.empty()) {
            ASSERT_EQ(engine.command("file-state logger " + name + " " + state), "ok");
        }
    }
    // The fixture logger: two programs (one running), a data file, the
    // statistics naming the station Site1, and three tables to collect
    // beside Public and Status.
    void prepare_logger(bool running_program = true)
    {
        connect(new RecoveryLogger);
        put("CPU:PROG.KV9", "program", running_program ? "run-now" : "");
        put("CPU:other.kv9", "other");
        put("CPU:notes.txt", "notes");
        put("CPU:late.kv9", "late", running_program ? "run-now" : "");
        script({"program logger 1 CPU:PROG.KV9 CPU:PROG.KV9 CompileOK Site1"});
        for (const char* table : {"Public", "Hourly", "Daily", "Events", "Status"})
            add_table(table, 40);
    }
    // A table as the logger holds it: its collect area, its records and its
    // definition with the size.
    void add_table(const std::string& name, uint4 records, bool defined = true, bool logged = true)
    {
        script({"area logger " + name + " 1 1"});
        if (logged)
            script({"logger logger " + name + " " + std::to_string(records) + " 1000",
                    "records logger " + name + " " + std::to_string(records)});
        if (defined)
            script({"table logger " + name + " 0 Value:9", "table-size logger " + name + " " + std::to_string(records)});
    }
    // The file commands (386) the engine was sent, in order.
    std::vector<uint4> file_commands()
    {
        std::vector<uint4> commands;
        for (const std::string& line : engine.log()) {
            std::istringstream words(line);
            std::string direction, session, type, hex;
            words >> direction >> session >> type >> hex;
            if (direction != "in" || type != "386")
                continue;
            const std::string body = Tev::bytes_from_hex_text(hex);
            if (body.size() >= 8)
                commands.push_back((uint4(uint1(body[4])) << 24) | (uint4(uint1(body[5])) << 16) |
                                   (uint4(uint1(body[6])) << 8) | uint4(uint1(body[7])));
        }
        return commands;
    }

    template <typename Page>
    Page* page(DataRecoveryWizard* wizard, int number)
    {
        return dynamic_cast<Page*>(wizard->get_page(number));
    }
    bool next_enabled(DataRecoveryWizard* wizard) { return forward(wizard)->IsEnabled(); }
    bool await_next(DataRecoveryWizard* wizard)
    {
        return pump_until([&] { return next_enabled(wizard); }, std::chrono::seconds(30));
    }
    bool await_listing(DataRecoveryWizard* wizard)
    {
        auto* programs = page<Pages::select_program_page>(wizard, 1);
        return wizard->GetCurrentPage() == programs &&
            pump_until([&] { return !programs->is_listing(); }, std::chrono::seconds(30));
    }
    bool await_idle(DataRecoveryWizard* wizard, int number)
    {
        auto* shown = page<Pages::program_command_page>(wizard, number);
        return wizard->GetCurrentPage() == shown &&
            pump_until([&] { return !shown->is_busy(); }, std::chrono::seconds(30));
    }
    bool await_collection(DataRecoveryWizard* wizard)
    {
        auto* collection = page<Pages::data_collection_page>(wizard, 4);
        return wizard->GetCurrentPage() == collection &&
            pump_until([&] { return !collection->is_working(); }, std::chrono::seconds(60));
    }
    // Cancel, with the question it asks answered Yes (leave) or No (stay).
    void leave(DataRecoveryWizard* wizard, uint4 question, bool yes = true)
    {
        wxString asked;
        wxTEST_DIALOG(click(cancel_button(wizard)), AnswerRecoveryQuestion(&asked, yes ? wxID_YES : wxID_NO));
        EXPECT_EQ(make_str_asc(asked).to_string(), text_of(question));
        if (yes)
            EXPECT_TRUE(pump_until([&] { return !wizard->IsModal(); }, std::chrono::seconds(10))) << "the wizard stays";
        else
            EXPECT_TRUE(wizard->IsModal()) << "No keeps the wizard";
    }
    std::string text_on(DataRecoveryWizard* wizard, int number)
    {
        return make_str_asc(page<Pages::program_command_page>(wizard, number)->get_text()->GetValue()).to_string();
    }
    std::vector<std::string> list_items(DataRecoveryWizard* wizard)
    {
        std::vector<std::string> items;
        wxListBox* list = page<Pages::select_program_page>(wizard, 1)->get_list();
        for (unsigned i = 0; i < list->GetCount(); ++i)
            items.push_back(make_str_asc(list->GetString(i)).to_string());
        return items;
    }
    std::vector<std::string> grid_column(DataRecoveryWizard* wizard, int column)
    {
        Tev::Gui::MyGrid* grid = page<Pages::data_collection_page>(wizard, 4)->get_grid();
        std::vector<std::string> cells;
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            cells.push_back(grid->GetCellValue(row, column).utf8_string());
        return cells;
    }
    // Every column at least as wide as its widest cell's text.
    void expect_columns_fit(DataRecoveryWizard* wizard)
    {
        Tev::Gui::MyGrid* grid = page<Pages::data_collection_page>(wizard, 4)->get_grid();
        for (int column = 0; column < grid->GetNumberCols(); ++column)
            for (int row = 0; row < grid->GetNumberRows(); ++row)
                EXPECT_GE(grid->GetColSize(column), grid->GetTextExtent(grid->GetCellValue(row, column)).x)
                    << "column " << column << " row " << row;
    }
    // Pages 0 to 3 with the running program, the folder given; Next on page
    // 3 starts the collection.
    void walk_to_collection(DataRecoveryWizard* wizard, const std::string& folder, bool midnight = false)
    {
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_listing(wizard));
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_idle(wizard, 2));
        ASSERT_TRUE(click(forward(wizard)));
        auto* tables = page<Pages::configure_tables_page>(wizard, 3);
        ASSERT_EQ(wizard->GetCurrentPage(), tables);
        tables->get_destination()->SetValue(wxString::FromUTF8(folder));
        tables->get_midnight()->SetValue(midnight);
        ASSERT_TRUE(click(forward(wizard)));
    }
    std::vector<std::string> opened()
    {
        std::vector<std::string> lines;
        std::istringstream in(read_file(work.path() / "opened.txt"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::filesystem::path opener;
};

TEST_F(RecoveryWizardJourney, AWholeRunCompilesCollectsEveryTableAndResumesThenRecompiles)
{
    prepare_logger();
    const std::string out = (work.path() / "out" / "new").string();
    ModalDriver<DataRecoveryWizard> driver([&](DataRecoveryWizard* wizard) {
        // Page 0: the type's condition among the others.
        auto* intro = page<Pages::intro_page>(wizard, 0);
        ASSERT_EQ(wizard->GetCurrentPage(), intro);
        const std::string intro_text = make_str_asc(intro->get_html()->ToText()).to_string();
        EXPECT_NE(intro_text.find("The datalogger must be running OS version 25 or greater."), std::string::npos);
        EXPECT_NE(intro_text.find("The datalogger must not have overwritten the data."), std::string::npos);
        EXPECT_EQ(backward(wizard)->IsEnabled(), false);
        save_screenshot(wizard, "recovery-intro");

        // Page 1: programs only, the first running one chosen.
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_listing(wizard));
        EXPECT_EQ(list_items(wizard), (std::vector<std::string>{"CPU:PROG.KV9", "CPU:other.kv9", "CPU:late.kv9"}));
        EXPECT_EQ(page<Pages::select_program_page>(wizard, 1)->get_list()->GetSelection(), 0);
        EXPECT_EQ(wizard->get_program_name().to_string(), "CPU:PROG.KV9");
        save_screenshot(wizard, "recovery-programs");

        // Page 2: compiled with 21, then the statistics.
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_idle(wizard, 2));
        EXPECT_EQ(text_on(wizard, 2), text_of(Text::compiled, {"CPU:PROG.KV9", "CompileOK", "Std.32.05"}));
        EXPECT_TRUE(next_enabled(wizard));
        EXPECT_EQ(file_commands(), (std::vector<uint4>{21}));
        EXPECT_EQ(wizard->get_station_name().to_string(), "Site1");
        save_screenshot(wizard, "recovery-compiled");

        // Page 3: the working directory while no folder was stored; F1 on
        // each control shows its help.
        ASSERT_TRUE(click(forward(wizard)));
        auto* tables = page<Pages::configure_tables_page>(wizard, 3);
        ASSERT_EQ(wizard->GetCurrentPage(), tables);
        EXPECT_EQ(make_str_asc(tables->get_destination()->GetValue()).to_string(), host.config->work_dir.to_string());
        EXPECT_EQ(make_str_asc(tables->get_station()->GetValue()).to_string(), "Site1");
        EXPECT_FALSE(tables->get_midnight()->GetValue());
        struct Help {
            wxWindow* control;
            uint4 text;
        } helps[] = {{tables->get_station(), Text::station_help},
                     {tables->get_midnight(), Text::midnight_help},
                     {tables->get_browse(), Text::destination_help},
                     {tables->get_destination(), Text::destination_help}};
        for (const Help& help : helps) {
            ASSERT_TRUE(Tev::Testing::focus(help.control));
            ASSERT_TRUE(input.key(help.control, WXK_F1));
            EXPECT_EQ(make_str_asc(tables->get_help_text()).to_string(), text_of(help.text))
                << make_str_asc(help.control->GetName()).c_str();
        }
        save_screenshot(wizard, "recovery-tables");

        // Back skips the compile page; Next compiles again.
        ASSERT_TRUE(click(backward(wizard)));
        ASSERT_TRUE(await_listing(wizard));
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_idle(wizard, 2));
        EXPECT_EQ(file_commands(), (std::vector<uint4>{21, 21}));
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_EQ(wizard->GetCurrentPage(), tables);
        tables->get_destination()->SetValue(wxString::FromUTF8(out));
        ASSERT_TRUE(click(tables->get_midnight()));
        EXPECT_TRUE(tables->get_midnight()->GetValue());

        // Page 4: three tables, one after another, each to its end.
        ASSERT_TRUE(click(forward(wizard)));
        EXPECT_EQ(host.config->get_last_collect_dir().to_string(), out);
        ASSERT_TRUE(await_collection(wizard));
        EXPECT_TRUE(next_enabled(wizard));
        EXPECT_EQ(grid_column(wizard, 0), (std::vector<std::string>{"Hourly", "Daily", "Events"}));
        EXPECT_EQ(grid_column(wizard, 1), (std::vector<std::string>{"100%", "100%", "100%"}));
        EXPECT_EQ(grid_column(wizard, 2), (std::vector<std::string>{out + "/Site1_Hourly.dat", out + "/Site1_Daily.dat",
                                                                     out + "/Site1_Events.dat"}));
        expect_columns_fit(wizard);
        for (const char* table : {"Hourly", "Daily", "Events"}) {
            const std::string data = read_file(std::filesystem::path(out) / ("Site1_" + std::string(table) + ".dat"));
            EXPECT_EQ(data.substr(0, data.find("\r\n")), std::string("\"TOA5\",\"Site1\",\"Standin\",\"1\",\"Std.32.05\","
                                                                     "\"CPU:standin.kv9\",\"1\",\"") + table + "\"");
            EXPECT_EQ(engine.command(std::string("advised logger ") + table), "ok 2 7 Site1");
        }
        save_screenshot(wizard, "recovery-collected");

        // View and Show in Folder on the selected row.
        auto* collection = page<Pages::data_collection_page>(wizard, 4);
        Tev::Gui::MyGrid* grid = collection->get_grid();
        ASSERT_TRUE(click_rect(grid->GetGridWindow(), grid->CellToRect(1, 0)));
        ASSERT_TRUE(click(collection->get_view_button()));
        ASSERT_TRUE(pump_until([&] { return opened().size() == 1; }, std::chrono::seconds(10)));
        ASSERT_TRUE(click(collection->get_folder_button()));
        ASSERT_TRUE(pump_until([&] { return opened().size() == 2; }, std::chrono::seconds(10)));
        EXPECT_EQ(opened(), (std::vector<std::string>{out + "/Site1_Daily.dat", out}));

        // Page 5 resumes by default: 12, then Finish after the statistics.
        ASSERT_TRUE(click(forward(wizard)));
        auto* final_choice = page<Pages::final_config_page>(wizard, 5);
        ASSERT_EQ(wizard->GetCurrentPage(), final_choice);
        EXPECT_EQ(final_choice->get_choice()->GetSelection(), 0);
        save_screenshot(wizard, "recovery-final");
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_idle(wizard, 6));
        EXPECT_TRUE(next_enabled(wizard));
        EXPECT_EQ(file_commands().back(), 12u);
        // A resumed program is said as resumed, not compiled.
        EXPECT_EQ(text_on(wizard, 6), text_of(Text::resumed, {"CPU:PROG.KV9", "CompileOK"}));
        save_screenshot(wizard, "recovery-resumed");

        // Back, the other choice by the keyboard, and on: 1.
        ASSERT_TRUE(click(backward(wizard)));
        ASSERT_EQ(wizard->GetCurrentPage(), final_choice);
        ASSERT_TRUE(Tev::Testing::focus(final_choice->get_choice()));
        // The arrow moves to the other choice, the space bar takes it.
        ASSERT_TRUE(input.key(final_choice->get_choice(), WXK_DOWN));
        ASSERT_TRUE(input.key(final_choice->get_choice(), WXK_SPACE));
        ASSERT_TRUE(pump_until([&] { return wizard->get_final_disposition() == 1; }, std::chrono::seconds(5)));
        // Statistics that come late: Finish and Back wait for them.
        ASSERT_EQ(engine.command("fault 1030 delay 5000"), "ok");
        ASSERT_TRUE(click(forward(wizard)));
        EXPECT_EQ(text_on(wizard, 6), text_of(Text::recompiling));
        EXPECT_FALSE(next_enabled(wizard));
        click(backward(wizard));
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->get_page(6));
        ASSERT_TRUE(await_idle(wizard, 6));
        ASSERT_EQ(engine.command("fault 1030 none"), "ok");
        EXPECT_EQ(file_commands().back(), 1u);
        EXPECT_EQ(text_on(wizard, 6).find("The datalogger has completed its compile operation"), 0u);
        ASSERT_TRUE(click(forward(wizard)));   // Finish
    });
    logger->run_data_recovery(host);
    ASSERT_TRUE(driver.saw_dialog());
}

TEST_F(RecoveryWizardJourney, NoProgramChosenHoldsThePageAndARefusedCompileIsShownUntilBack)
{
    prepare_logger(false);
    ASSERT_EQ(engine.command("fault 386 outcome 8"), "ok");
    ModalDriver<DataRecoveryWizard> driver([&](DataRecoveryWizard* wizard) {
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_listing(wizard));
        auto* programs = page<Pages::select_program_page>(wizard, 1);
        EXPECT_EQ(programs->get_list()->GetSelection(), wxNOT_FOUND);
        // Neither Next nor Back leaves while nothing is chosen, and the page says why.
        click(forward(wizard));
        EXPECT_EQ(wizard->GetCurrentPage(), programs);
        EXPECT_EQ(shown(programs->get_status()), text_of(Text::no_program_chosen));
        save_screenshot(wizard, "recovery-no-program-chosen");
        click(backward(wizard));
        EXPECT_EQ(wizard->GetCurrentPage(), programs);
        // The keyboard chooses.
        ASSERT_TRUE(Tev::Testing::focus(programs->get_list()));
        ASSERT_TRUE(input.key(programs->get_list(), WXK_DOWN));
        ASSERT_TRUE(pump_until([&] { return !wizard->get_program_name().empty(); }, std::chrono::seconds(5)));
        const std::string chosen = wizard->get_program_name().to_string();
        EXPECT_EQ(chosen, list_items(wizard).at(std::size_t(programs->get_list()->GetSelection())));

        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_idle(wizard, 2));
        const std::string refused = text_on(wizard, 2);
        EXPECT_EQ(refused.find("Failed to compile " + chosen + ": "), 0u) << refused;
        EXPECT_GT(refused.size(), std::string("Failed to compile " + chosen + ": ").size()) << "the reason is given";
        EXPECT_FALSE(next_enabled(wizard));
        save_screenshot(wizard, "recovery-compile-refused");
        ASSERT_TRUE(click(backward(wizard)));
        EXPECT_EQ(wizard->GetCurrentPage(), programs);
        ASSERT_TRUE(await_listing(wizard));
        ASSERT_EQ(engine.command("fault 386 none"), "ok");
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_idle(wizard, 2));
        EXPECT_TRUE(next_enabled(wizard));
        leave(wizard, Text::cancel_stopped);
    });
    logger->run_data_recovery(host);
    ASSERT_TRUE(driver.saw_dialog());
}

TEST_F(RecoveryWizardJourney, StatisticsThatFailAfterAGoodCompileAreShownAndHoldThePage)
{
    prepare_logger();
    ASSERT_EQ(engine.command("fault 1030 outcome 3"), "ok");
    ModalDriver<DataRecoveryWizard> driver([&](DataRecoveryWizard* wizard) {
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_listing(wizard));
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_idle(wizard, 2));
        const std::string shown = text_on(wizard, 2);
        EXPECT_EQ(shown.find("The datalogger compiled CPU:PROG.KV9, but its program statistics could not be read: "),
                  0u)
            << shown;
        EXPECT_FALSE(next_enabled(wizard));
        EXPECT_EQ(file_commands(), (std::vector<uint4>{21}));
        save_screenshot(wizard, "recovery-statistics-failed");
        ASSERT_TRUE(click(backward(wizard)));
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->get_page(1));
        leave(wizard, Text::cancel_stopped);
    });
    logger->run_data_recovery(host);
    ASSERT_TRUE(driver.saw_dialog());
}

TEST_F(RecoveryWizardJourney, FailedTablesAndDefinitionsAreShownOnTheirRowsAndTheOthersAreCollected)
{
    connect(new RecoveryLogger);
    put("CPU:PROG.KV9", "program", "run-now");
    script({"program logger 1 CPU:PROG.KV9 CPU:PROG.KV9 CompileOK Site1"});
    add_table("Public", 5);
    add_table("Hourly", 1000);
    // The logger lists it but holds no such table: its query fails.
    add_table("Daily", 5, true, false);
    // Its definition is refused: collected all the same, counted in records.
    add_table("T\xc3\xa4glich", 7, false);
    // Names that would leave the folder or name a path.
    add_table("up..here", 3);
    add_table("a/b", 4);
    // Longer than a file name may be: that table's file cannot be opened.
    const std::string long_name(300, 'L');
    add_table(long_name, 2);
    add_table("STATUS", 5);
    const std::string out = (work.path() / "out").string();
    ModalDriver<DataRecoveryWizard> driver([&](DataRecoveryWizard* wizard) {
        walk_to_collection(wizard, out);
        ASSERT_TRUE(await_collection(wizard));
        EXPECT_TRUE(next_enabled(wizard));
        EXPECT_EQ(grid_column(wizard, 0),
                  (std::vector<std::string>{"Hourly", "Daily", "T\xc3\xa4glich", "up..here", "a/b", long_name}));
        const std::vector<std::string> progress = grid_column(wizard, 1);
        ASSERT_EQ(progress.size(), 6u);
        EXPECT_EQ(progress[5].rfind("Failed: ", 0), 0u) << progress[5];
        EXPECT_EQ(progress[0], "100%");
        EXPECT_EQ(progress[1].rfind("Failed: ", 0), 0u) << progress[1];
        EXPECT_GT(progress[1].size(), 8u);
        EXPECT_EQ(progress[2], "7 records");
        EXPECT_EQ(progress[3].rfind("Failed: ", 0), 0u) << progress[3];
        EXPECT_EQ(progress[4], "100%");
        const std::vector<std::string> files = grid_column(wizard, 2);
        EXPECT_EQ(files, (std::vector<std::string>{out + "/Site1_Hourly.dat", out + "/Site1_Daily.dat",
                                                   out + "/Site1_T\xc3\xa4glich.dat", "", out + "/Site1_a_b.dat",
                                                   out + "/Site1_" + long_name + ".dat"}));
        expect_columns_fit(wizard);
        save_screenshot(wizard, "recovery-failures");
        leave(wizard, Text::cancel_stopped);
    });
    logger->run_data_recovery(host);
    ASSERT_TRUE(driver.saw_dialog());
    // Only files of the folder, none elsewhere.
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(work.path() / "out"))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"Site1_Hourly.dat", "Site1_T\xc3\xa4glich.dat",
                                                 "Site1_a_b.dat"}));
    // The header's four lines and every record.
    const std::string hourly = read_file(work.path() / "out" / "Site1_Hourly.dat");
    EXPECT_EQ(std::count(hourly.begin(), hourly.end(), '\n'), 1004);
}

TEST_F(RecoveryWizardJourney, OnlyPublicAndStatusLeaveNothingToCollect)
{
    connect(new RecoveryLogger);
    put("CPU:PROG.KV9", "program", "run-now");
    script({"program logger 1 CPU:PROG.KV9 CPU:PROG.KV9 CompileOK Site1"});
    add_table("public", 5);
    add_table("Status", 5);
    ModalDriver<DataRecoveryWizard> driver([&](DataRecoveryWizard* wizard) {
        walk_to_collection(wizard, (work.path() / "out").string());
        ASSERT_TRUE(await_collection(wizard));
        EXPECT_EQ(grid_column(wizard, 0), std::vector<std::string>{});
        auto* collection = page<Pages::data_collection_page>(wizard, 4);
        EXPECT_EQ(shown(collection->get_status()), text_of(Text::nothing_to_collect));
        EXPECT_FALSE(next_enabled(wizard));
        // View and Show in Folder with no rows do nothing.
        ASSERT_TRUE(click(collection->get_view_button()));
        ASSERT_TRUE(click(collection->get_folder_button()));
        save_screenshot(wizard, "recovery-nothing");
        leave(wizard, Text::cancel_stopped);
    });
    logger->run_data_recovery(host);
    ASSERT_TRUE(driver.saw_dialog());
    // A check that no opener runs: a program started would be given time to write.
    Tev::Testing::pump_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(work.path() / "opened.txt"));
}

TEST_F(RecoveryWizardJourney, AFolderThatCannotBeMadeFailsEachRowAndAFailedListingIsShown)
{
    prepare_logger();
    const std::string blocked = work.write("blocked", "a file where a folder would go").string();
    ModalDriver<DataRecoveryWizard> driver([&](DataRecoveryWizard* wizard) {
        walk_to_collection(wizard, blocked + "/data");
        ASSERT_TRUE(await_collection(wizard));
        const std::vector<std::string> progress = grid_column(wizard, 1);
        ASSERT_EQ(progress.size(), 3u);
        for (const std::string& cell : progress)
            EXPECT_EQ(cell.rfind("Failed: ", 0), 0u) << cell;
        EXPECT_TRUE(next_enabled(wizard)) << "every table has ended";
        auto* collection = page<Pages::data_collection_page>(wizard, 4);
        EXPECT_EQ(shown(collection->get_status()), text_of(Text::collection_ended, {"3", "3"}));
        save_screenshot(wizard, "recovery-no-folder");
        leave(wizard, Text::cancel_stopped);
    });
    logger->run_data_recovery(host);
    ASSERT_TRUE(driver.saw_dialog());
    EXPECT_TRUE(std::filesystem::is_regular_file(blocked));

    // The file listing refused: said so; Send is the way on.
    ASSERT_EQ(engine.command("fault 290 outcome 4"), "ok");
    ModalDriver<DataRecoveryWizard> listing([&](DataRecoveryWizard* wizard) {
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_listing(wizard));
        auto* programs = page<Pages::select_program_page>(wizard, 1);
        EXPECT_EQ(shown(programs->get_status()), text_of(Text::listing_failed, {"communication with the datalogger failed"}));
        EXPECT_EQ(programs->get_list()->GetCount(), 0u);
        click(forward(wizard));
        EXPECT_EQ(wizard->GetCurrentPage(), programs);
        EXPECT_TRUE(programs->get_send_button()->IsEnabled());
        click(cancel_button(wizard));
    });
    logger->run_data_recovery(host);
    ASSERT_TRUE(listing.saw_dialog());
}

TEST_F(RecoveryWizardJourney, ATableTheLoggerBreaksOffFailsAndTheNextTablesAreCollected)
{
    prepare_logger();
    script({"query-hold logger on"});
    ModalDriver<DataRecoveryWizard> driver([&](DataRecoveryWizard* wizard) {
        walk_to_collection(wizard, (work.path() / "out").string());
        auto progress_of = [&](std::size_t row) {
            const auto progress = grid_column(wizard, 1);
            return row < progress.size() ? progress[row] : std::string();
        };
        // The first table under way, then broken off by the logger.
        ASSERT_TRUE(pump_until([&] { return !progress_of(0).empty(); }, std::chrono::seconds(30)));
        ASSERT_EQ(engine.command("query-status logger 4"), "ok 1");
        ASSERT_TRUE(pump_until([&] { return progress_of(0).rfind("Failed: ", 0) == 0; }, std::chrono::seconds(30)));
        EXPECT_FALSE(next_enabled(wizard));
        // The others run to their ends.
        // The logger is told again each 100 ms until the wizard has heard it:
        // an end reported before a query starts is not heard.
        for (int tries = 0; tries < 300 && !next_enabled(wizard); ++tries) {
            engine.command("query-status logger 3");
            Tev::Testing::pump_until([&] { return next_enabled(wizard); }, std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(await_collection(wizard));
        EXPECT_EQ(grid_column(wizard, 1), (std::vector<std::string>{progress_of(0), "100%", "100%"}));
        EXPECT_TRUE(next_enabled(wizard));
        leave(wizard, Text::cancel_stopped);
    });
    logger->run_data_recovery(host);
    ASSERT_TRUE(driver.saw_dialog());
}

// Cancel while a table is collected asks first: No goes on collecting, Yes
// stops the query and closes. The table cut short replaces no file: an
// earlier recovery's whole file stays, and what came goes beside it.
TEST_F(RecoveryWizardJourney, CancelDuringTheCollectionAsksThenStopsTheQueryAndKeepsTheEarlierFile)
{
    prepare_logger();
    script({"table-size logger Hourly 160", "query-hold logger on"});
    const std::filesystem::path out = work.path() / "out";
    std::filesystem::create_directories(out);
    const std::string earlier = "\"TOA5\",\"Site1\",\"an earlier recovery, whole\"\r\n";
    work.write("out/Site1_Hourly.dat", earlier);
    ModalDriver<DataRecoveryWizard> driver([&](DataRecoveryWizard* wizard) {
        walk_to_collection(wizard, out.string());
        // 40 of 160 records written, the query held before its end: the
        // logger's next report of progress shows them.
        // Told again each 100 ms until the wizard shows it: a report made
        // before the query started is not heard.
        auto at_quarter = [&] {
            const auto progress = grid_column(wizard, 1);
            return !progress.empty() && progress[0] == "25%";
        };
        bool quarter = false;
        for (int tries = 0; tries < 300 && !quarter; ++tries) {
            engine.command("query-status logger 2");
            quarter = Tev::Testing::pump_until(at_quarter, std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(quarter);
        EXPECT_FALSE(next_enabled(wizard));
        save_screenshot(wizard, "recovery-collecting");
        leave(wizard, Text::cancel_collecting, false);
        EXPECT_TRUE(page<Pages::data_collection_page>(wizard, 4)->is_working()) << "No goes on collecting";
        EXPECT_EQ(grid_column(wizard, 1).at(0), "25%");
        leave(wizard, Text::cancel_collecting);
    });
    logger->run_data_recovery(host);
    ASSERT_TRUE(driver.saw_dialog());
    // The query's session is gone: an end the logger reports reaches no one.
    ASSERT_TRUE(pump_until([&] { return engine.command("query-status logger 3") == "ok 0"; }, std::chrono::seconds(30)));
    // Nothing to wait on: the test lives on past the end's report so that
    // one reaching the closed wizard would show here.
    Tev::Testing::pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(read_file(out / "Site1_Hourly.dat"), earlier) << "the earlier file stays whole";
    const std::string kept = read_file(out / "Site1_Hourly-incomplete.dat");
    EXPECT_EQ(kept.rfind("\"TOA5\",\"Site1\"", 0), 0u) << kept;
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 4 + 40) << "the header and the records that came";
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Site1_Hourly-incomplete.dat", "Site1_Hourly.dat"}))
        << "no private file of a table is left";
}

// A table the logger stops sending fails once nothing has come for the
// stall time-out (the host's timer, here a virtual clock), says why, and
// the tables after it are collected.
TEST_F(RecoveryWizardJourney, ATableThatStallsFailsAfterItsTimeOutAndTheNextTablesAreCollected)
{
    prepare_logger();
    script({"table-size logger Hourly 160", "query-hold logger on"});
    ModalDriver<DataRecoveryWizard> driver([&](DataRecoveryWizard* wizard) {
        walk_to_collection(wizard, (work.path() / "out").string());
        auto progress_of = [&](std::size_t row) {
            const auto progress = grid_column(wizard, 1);
            return row < progress.size() ? progress[row] : std::string();
        };
        // The first table under way, then nothing more from the logger.
        bool started = false;
        for (int tries = 0; tries < 300 && !started; ++tries) {
            engine.command("query-status logger 2");
            started = Tev::Testing::pump_until([&] { return progress_of(0) == "25%"; }, std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(started);
        ASSERT_EQ(engine.command("query-hold logger off"), "ok");
        // Not given up before its time.
        clock->advance(DataRecoveryHelpers::collection_stall_timeout - 1000);
        quiet();
        EXPECT_EQ(progress_of(0), "25%");
        EXPECT_FALSE(next_enabled(wizard));
        clock->advance(2000);
        ASSERT_TRUE(pump_until([&] { return progress_of(0).rfind("Failed: ", 0) == 0; }, std::chrono::seconds(10)));
        EXPECT_EQ(progress_of(0),
                  "Failed: " + text_of(Text::incomplete_kept, {text_of(Text::stalled, {"60"}).c_str(), "40"}));
        // The row names the file that holds what came.
        EXPECT_EQ(grid_column(wizard, 2).at(0), (work.path() / "out" / "Site1_Hourly-incomplete.dat").string());
        ASSERT_TRUE(await_collection(wizard));
        EXPECT_EQ(grid_column(wizard, 1), (std::vector<std::string>{progress_of(0), "100%", "100%"}));
        EXPECT_TRUE(next_enabled(wizard));
        expect_columns_fit(wizard);
        save_screenshot(wizard, "recovery-stalled");
        leave(wizard, Text::cancel_stopped);
    });
    logger->run_data_recovery(host);
    ASSERT_TRUE(driver.saw_dialog());
    EXPECT_FALSE(std::filesystem::exists(work.path() / "out" / "Site1_Hourly.dat"));
}

// A resume the logger refuses is said with its reason and leaves Finish
// off; Cancel then asks, as the program stays stopped. Once resumed,
// Cancel asks nothing.
TEST_F(RecoveryWizardJourney, ARefusedResumeIsSaidAndCancelAsksUntilTheProgramRunsAgain)
{
    prepare_logger();
    ModalDriver<DataRecoveryWizard> driver([&](DataRecoveryWizard* wizard) {
        walk_to_collection(wizard, (work.path() / "out").string());
        ASSERT_TRUE(await_collection(wizard));
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_EQ(wizard->GetCurrentPage(), wizard->get_page(5));
        ASSERT_EQ(engine.command("fault 386 outcome 8"), "ok");
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_idle(wizard, 6));
        const std::string refused = text_on(wizard, 6);
        EXPECT_EQ(refused.find("The datalogger did not resume CPU:PROG.KV9: "), 0u) << refused;
        EXPECT_NE(refused.find("Its program stays stopped"), std::string::npos) << refused;
        EXPECT_FALSE(next_enabled(wizard)) << "no Finish over a stopped program";
        save_screenshot(wizard, "recovery-resume-refused");
        leave(wizard, Text::cancel_stopped, false);
        ASSERT_EQ(engine.command("fault 386 none"), "ok");
        ASSERT_TRUE(click(backward(wizard)));
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_idle(wizard, 6));
        EXPECT_EQ(text_on(wizard, 6), text_of(Text::resumed, {"CPU:PROG.KV9", "CompileOK"}));
        EXPECT_TRUE(next_enabled(wizard));
        click(cancel_button(wizard));
        EXPECT_TRUE(pump_until([&] { return !wizard->IsModal(); }, std::chrono::seconds(10)));
    });
    logger->run_data_recovery(host);
    ASSERT_TRUE(driver.saw_dialog());
    EXPECT_EQ(file_commands(), (std::vector<uint4>{21, 12, 12}));
}

TEST_F(RecoveryWizardJourney, SendStoresTheChoiceSelectsTheSentProgramAndCancelStopsTheTransfer)
{
    prepare_logger(false);
    std::filesystem::create_directories(work.path() / "programs");
    const std::string sent = work.write("programs/test.kv2", std::string(20000, 't')).string();
    const std::string again = work.write("programs/prog.kv9", "again").string();
    const std::string big = work.write("programs/big.kv9", std::string(400000, 'b')).string();
    const std::string vanishing = work.write("programs/gone.kv9", "gone").string();
    std::string answer;
    FileDialogAnswer files([&] { return answer; });
    ModalDriver<DataRecoveryWizard> driver([&](DataRecoveryWizard* wizard) {
        ASSERT_TRUE(click(forward(wizard)));
        ASSERT_TRUE(await_listing(wizard));
        auto* programs = page<Pages::select_program_page>(wizard, 1);

        // A cancelled file dialog stores nothing.
        answer.clear();
        ASSERT_TRUE(click(programs->get_send_button()));
        EXPECT_EQ(files.answered, 1);
        EXPECT_EQ(host.config->get_prog_name().to_string(), "");

        // A new program: sent, appended and chosen. The logger's answers
        // come late, so the gauge shows the way.
        ASSERT_EQ(engine.command("fault 292 delay 150"), "ok");
        answer = sent;
        int gauge_midway = -1;
        ModalDriver<dlg_send_program> sending([&](dlg_send_program* dialog) {
            EXPECT_EQ(make_str_asc(dialog->GetTitle()).to_string(), text_of(Text::send_title));
            pump_until([&] { return dialog->get_gauge()->GetValue() > 0; }, std::chrono::seconds(30));
            gauge_midway = dialog->get_gauge()->GetValue();
            save_screenshot(dialog, "recovery-send");
            pump_until([&] { return !dialog->IsModal(); }, std::chrono::seconds(30));
        });
        ASSERT_TRUE(click(programs->get_send_button()));
        ASSERT_TRUE(sending.saw_dialog());
        ASSERT_EQ(engine.command("fault 292 none"), "ok");
        EXPECT_GT(gauge_midway, 0);
        EXPECT_LT(gauge_midway, 100);
        EXPECT_EQ(files.seen.wildcard, "Programs (*.kv9;*.kv2)|*.kv9;*.kv2");
        EXPECT_EQ(list_items(wizard), (std::vector<std::string>{"CPU:PROG.KV9", "CPU:other.kv9", "CPU:late.kv9",
                                                                "CPU:test.kv2"}));
        EXPECT_EQ(programs->get_list()->GetSelection(), 3);
        EXPECT_EQ(wizard->get_program_name().to_string(), "CPU:test.kv2");
        EXPECT_EQ(host.config->get_prog_dir().to_string(), (work.path() / "programs").string());
        EXPECT_EQ(host.config->get_prog_name().to_string(), "test.kv2");
        EXPECT_EQ(engine.command("digest logger CPU:test.kv2").rfind("ok 20000 ", 0), 0u);

        // A name the list holds in another letter case: that item is chosen.
        answer = again;
        ASSERT_TRUE(click(programs->get_send_button()));
        ASSERT_TRUE(pump_until([&] { return wizard->get_program_name() == "CPU:prog.kv9"; }, std::chrono::seconds(30)));
        EXPECT_EQ(list_items(wizard).size(), 4u);
        EXPECT_EQ(programs->get_list()->GetSelection(), 0);
        EXPECT_EQ(wizard->get_program_name().to_string(), "CPU:prog.kv9");

        // Cancel during the transfer: nothing else changes, but the choice of
        // file is stored.
        ASSERT_EQ(engine.command("fault 292 delay 60000"), "ok");
        answer = big;
        ModalDriver<dlg_send_program> cancelling([&](dlg_send_program* dialog) {
            EXPECT_TRUE(dialog->is_sending());
            click(dialog->FindWindow(wxID_CANCEL));
        });
        ASSERT_TRUE(click(programs->get_send_button()));
        ASSERT_TRUE(cancelling.saw_dialog());
        ASSERT_EQ(engine.command("fault 292 none"), "ok");
        EXPECT_EQ(list_items(wizard).size(), 4u);
        EXPECT_EQ(wizard->get_program_name().to_string(), "CPU:prog.kv9");
        EXPECT_EQ(host.config->get_prog_name().to_string(), "big.kv9");
        EXPECT_EQ(shown(programs->get_status()), "");

        // A file that went between the choice and the send: said so, and
        // nothing else changes.
        answer = vanishing;
        files.remove_after = true;
        ASSERT_TRUE(click(programs->get_send_button()));
        files.remove_after = false;
        EXPECT_FALSE(std::filesystem::exists(vanishing));
        EXPECT_EQ(shown(programs->get_status()),
                  text_of(Text::send_failed, {("there is no file " + vanishing).c_str()}));
        EXPECT_EQ(wizard->get_program_name().to_string(), "CPU:prog.kv9");
        save_screenshot(wizard, "recovery-send-vanished");
        click(cancel_button(wizard));
    });
    logger->run_data_recovery(host);
    ASSERT_TRUE(driver.saw_dialog());
    // A check that the transfer does not end later: the stand-in is given time to finish one.
    Tev::Testing::pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(engine.command("digest logger CPU:big.kv9").rfind("error", 0), 0u) << "the transfer was stopped";
}

} // namespace
