#include "apps/strandview/tests/support/strandview_fixture.h"

#include "apps/strandview/core/log_lines.h"
#include "apps/strandview/login_dialog.h"
#include "apps/strandview/canvas.h"
#include "apps/strandview/status_bar.h"
#include "gui/controls.h"
#include "gui/core/modal_dialog_counter.h"
#include "gui/dialogs/about_box.h"
#include "gui/wx_string.h"
#include "testsupport/gui/failing_handlers.h"
#include "testsupport/gui/menu_opener.h"

#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Strandview::DlgLogin;
using Strandview::MyFrame;
using Strandview::MyStatusBar;
using Strandview::MyStatusBarConnection;
using Strandview::Testing::DriveModal;
using Strandview::Testing::StrandviewTest;
using Tev::Testing::pump_until;
using Tev::Testing::read_file;

using MainFrame = StrandviewTest;

void command(wxWindow* target, wxEventType type, int id, bool checked = false)
{
    wxCommandEvent event(type, id);
    event.SetInt(checked ? 1 : 0);
    target->GetEventHandler()->ProcessEvent(event);
}

TEST_F(MainFrame, TheStatusPaneShowsEachStateAtTheRightEnd)
{
    ASSERT_TRUE(start());
    MyStatusBar* bar = frame->get_status_bar();
    MyStatusBarConnection* pane = bar->get_pane();
    struct StateLook {
        int4 state;
        const char* text;
        wxColour fill;
        wxColour ink;
    };
    const StateLook looks[] = {
        {0, "Connecting: host", *wxCYAN, *wxBLACK},
        {1, "Connected: host", *wxGREEN, *wxBLACK},
        {2, "Disconnected: host", *wxRED, *wxWHITE},
        {5, "Unknown: host", wxColour(), *wxBLACK},
    };
    for (const StateLook& look : looks) {
        bar->set_connection_state(look.state, "host");
        EXPECT_EQ(pane->get_text(), look.text);
        EXPECT_EQ(MyStatusBarConnection::fill_colour(look.state), look.fill);
        EXPECT_EQ(MyStatusBarConnection::text_colour(look.state), look.ink);
        // The pane ends one pixel inside the bar.
        EXPECT_TRUE(pump_until([&] { return pane->GetPosition().x + pane->GetSize().x == bar->GetClientSize().x - 1; }))
            << look.text << ": the pane ends at " << pane->GetPosition().x + pane->GetSize().x << " of "
            << bar->GetClientSize().x;
        ASSERT_TRUE(redrawn(pane));
        if (look.fill.IsOk()) {
            wxImage shot = Tev::Testing::capture(pane);
            ASSERT_TRUE(shot.IsOk());
            wxColour corner(shot.GetRed(2, 2), shot.GetGreen(2, 2), shot.GetBlue(2, 2));
            EXPECT_EQ(corner, look.fill) << look.text;
        }
        Tev::Testing::save_screenshot(frame, "state-" + std::to_string(look.state));
    }
    // A longer text moves the pane left; the same width does not move it.
    int x = pane->GetPosition().x;
    bar->set_connection_state(5, "tsoh");   // the same letters: the same width
    EXPECT_EQ(pane->GetPosition().x, x);
    bar->set_connection_state(5, "a much longer host name.example");
    EXPECT_LT(pane->GetPosition().x, x);
    // A resize keeps it at the right end.
    frame->SetSize(frame->GetSize().x + 120, frame->GetSize().y);
    ASSERT_TRUE(pump_until([&] { return pane->GetPosition().x + pane->GetSize().x == bar->GetClientSize().x - 1; }));
}

TEST_F(MainFrame, ADoubleClickOnThePaneAsksForAServerUnlessTheLauncherFixedIt)
{
    ASSERT_TRUE(start());
    int asked = 0;
    wxTEST_DIALOG(frame->on_connection_double_click(), DriveModal<DlgLogin>([&](DlgLogin&) {
                      ++asked;
                      return int(DlgLogin::id_cancel);
                  }));
    EXPECT_EQ(asked, 1);
}

TEST_F(MainFrame, TheLauncherFixesTheLocalServerOrLeavesTheChoice)
{
    uint2 port = start_launcher();
    launcher_command("answer accept hello 7123 1");
    ASSERT_TRUE(start());
    EXPECT_TRUE(frame->has_launcher_link());
    EXPECT_FALSE(frame->get_canvas()->was_started());
    ASSERT_TRUE(pump_until([&] { return frame->get_server_mode() == 1; }));
    EXPECT_STREQ(app().get_logins()->get_server_address().c_str(), "localhost:7123");
    EXPECT_TRUE(app().get_logins()->automatic);
    EXPECT_EQ(frame->get_file_menu()->FindItem(MyFrame::id_select_server), nullptr);
    ASSERT_TRUE(pump_until([&] { return frame->get_canvas()->connect_events() == 1; }));
    // Fixed: a double click asks for nothing (no dialog is expected).
    frame->on_connection_double_click();
    Tev::Testing::save_screenshot(frame, "launcher-fixed");

    // Window requests are answered.
    for (const char* action : {"0", "2", "1"}) {
        std::size_t before = launcher->line_count();
        launcher_command(std::string("window ") + action);
        ASSERT_TRUE(pump_until([&] { return !launcher->find("window-reply", before).empty(); })) << action;
        EXPECT_EQ(launcher->find("window-reply", before), "window-reply 255") << action;
        if (std::string(action) == "0")
            EXPECT_FALSE(frame->IsShown());
        else
            EXPECT_TRUE(frame->IsShown());
    }
    (void)port;

    // Close through the launcher: the frame goes, the configuration is saved.
    launcher_command("close");
    ASSERT_TRUE(pump_until([&] { return app().get_frame() == nullptr; }));
    frame = nullptr;
    app().release_program();
    EXPECT_TRUE(fs::exists(config_dir() / "localhost_7123.xml"));
}

// The launcher's close request is refused while a modal dialog (here the
// about box) is open, and the frame stays; once the dialog has ended, the
// same request closes the frame.
TEST_F(MainFrame, TheLauncherMayNotCloseTheViewerWhileADialogIsOpen)
{
    start_launcher();
    launcher_command("answer accept hello 7123 1");
    ASSERT_TRUE(start());
    ASSERT_TRUE(pump_until([&] { return frame->get_server_mode() == 1; }));
    std::string answer;
    bool shown_after = false;
    int asked = 0;
    wxTEST_DIALOG(command(frame, wxEVT_MENU, wxID_ABOUT), DriveModal<Tev::Gui::AboutBox>([&](Tev::Gui::AboutBox&) {
                      ++asked;
                      Tev::Testing::save_screenshot(frame, "about-open-at-close-request");
                      const std::size_t before = launcher->line_count();
                      launcher_command("close");
                      pump_until([&] { return !launcher->find("close-answer", before).empty(); });
                      answer = launcher->find("close-answer", before);
                      shown_after = app().get_frame() != nullptr && frame->IsShown();
                      return wxID_OK;
                  }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(answer, "close-answer 1") << "the close request is refused while the dialog is open";
    EXPECT_TRUE(shown_after) << "the frame stays";
    ASSERT_EQ(app().get_frame(), frame);
    EXPECT_FALSE(is_modal_dialog_open()) << "the count is lowered when the dialog ends";
    {
        Tev::Testing::MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each([&](std::size_t index) {
                      Tev::Testing::save_screenshot(frame, "after-refused-close-menu-" + std::to_string(index));
                  }),
                  (std::vector<std::string>{"File", "View", "Help"}));
    }

    const std::size_t before = launcher->line_count();
    launcher_command("close");
    ASSERT_TRUE(pump_until([&] { return app().get_frame() == nullptr; }));
    frame = nullptr;
    app().release_program();
    EXPECT_EQ(launcher->find("close-answer", before), "close-answer 0") << "with no dialog open the request closes";
}

// The log-on question is no dialog to keep the launcher waiting for: a
// program that asks for a log-on at its start (no stored log-on) still ends
// with the launcher. The close ends the question and then the frame.
TEST_F(MainFrame, TheLauncherClosesTheViewerWhileTheLogOnQuestionIsOpen)
{
    start_launcher();
    launcher_command("answer accept hello");
    ASSERT_TRUE(start());
    ASSERT_TRUE(pump_until([&] { return frame->has_launcher_link(); }));
    std::string answer;
    int asked = 0;
    wxTEST_DIALOG(frame->on_connection_double_click(), DriveModal<DlgLogin>([&](DlgLogin&) {
                      ++asked;
                      Tev::Testing::save_screenshot(frame, "log-on-open-at-close-request");
                      const std::size_t before = launcher->line_count();
                      launcher_command("close");
                      pump_until([&] { return !launcher->find("close-answer", before).empty(); });
                      answer = launcher->find("close-answer", before);
                      return int(DlgLogin::id_cancel);
                  }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(answer, "close-answer 0") << "the close request is taken";
    ASSERT_TRUE(pump_until([&] { return app().get_frame() == nullptr; })) << "the frame closes once the question ended";
    frame = nullptr;
    app().release_program();
    EXPECT_TRUE(fs::exists(config_dir() / "localhost_6789.xml"));
}

TEST_F(MainFrame, ALauncherThatLeavesTheChoiceKeepsSelectServer)
{
    start_launcher();
    launcher_command("answer accept hello 7123 2");
    ASSERT_TRUE(start());
    ASSERT_TRUE(pump_until([&] { return frame->get_canvas()->connect_events() == 1; }));
    EXPECT_EQ(frame->get_server_mode(), 2);
    EXPECT_NE(frame->get_file_menu()->FindItem(MyFrame::id_select_server), nullptr);
    EXPECT_STREQ(app().get_logins()->get_server_address().c_str(), "localhost");
}

TEST_F(MainFrame, TheLogHoldsPausesResumesSavesAndClears)
{
    ASSERT_TRUE(start());
    wxGrid* grid = frame->get_log_grid();
    StrAsc time = frame->log("first line");
    EXPECT_EQ(time.length(), 12u);
    EXPECT_EQ(grid->GetRowLabelValue(0), Tev::Gui::make_wx_string(time));
    frame->log("say \"hi\", then\ngo");
    EXPECT_GT(grid->GetRowSize(1), grid->GetRowSize(0));
    Tev::Testing::save_screenshot(frame, "log");

    // Paused: lines wait (5000 at most), resume appends them in order.
    command(frame->FindWindow(MyFrame::id_pause), wxEVT_CHECKBOX, MyFrame::id_pause, true);
    for (int i = 0; i < 5001; ++i)
        frame->log(wxString::Format("held %d", i));
    EXPECT_EQ(grid->GetNumberRows(), 2);
    command(frame->FindWindow(MyFrame::id_pause), wxEVT_CHECKBOX, MyFrame::id_pause, false);
    ASSERT_EQ(grid->GetNumberRows(), 5002);
    EXPECT_EQ(grid->GetCellValue(2, 0), "held 1");
    EXPECT_EQ(grid->GetCellValue(5001, 0), "held 5000");
    // More than 5000 rows: the next line clears the grid first.
    frame->log("after");
    EXPECT_EQ(grid->GetNumberRows(), 1);
    EXPECT_EQ(grid->GetCellValue(0, 0), "after");
    frame->log("a \"quoted\" word");

    // Save Log asks where, in the last folder, and writes the rows there;
    // the folder is remembered.
    wxTEST_DIALOG(command(frame->FindWindow(MyFrame::id_save_log), wxEVT_BUTTON, MyFrame::id_save_log),
                  DriveModal<wxFileDialog>([&](wxFileDialog& dialog) {
                      EXPECT_EQ(dialog.GetFilename(), "strandview.log");
                      EXPECT_EQ(dialog.GetMessage(), "Save Log File");
                      return wxID_CANCEL;
                  }));
    fs::path saved = dir / "logs" / "saved.log";
    fs::create_directories(saved.parent_path());
    EXPECT_TRUE(frame->save_log_to(saved.string()));
    std::string text = read_file(saved);
    EXPECT_NE(text.find(",\"after\"\n"), std::string::npos) << text;
    // Each line has its date before its time: a log is read days later.
    StrAsc today = Strandview::log_date_text(Tev::ZirDate::local());
    EXPECT_EQ(text.rfind(std::string("\"") + today.c_str() + " ", 0), 0u) << text;
    EXPECT_NE(text.find(",\"a \"\"quoted\"\" word\"\n"), std::string::npos) << text;
    EXPECT_EQ(std::string(app().get_config()->last_log_dir.c_str()), (dir / "logs").string() + "/");
    // A file that cannot be written is said so.
    wxString refused;
    wxTEST_DIALOG(EXPECT_FALSE(frame->save_log_to((dir / "no-such-folder" / "x.log").string())),
                  DriveModal<wxMessageDialog>([&](wxMessageDialog& box) {
                      refused = box.GetMessage();
                      return wxID_OK;
                  }));
    EXPECT_TRUE(refused.StartsWith("The log could not be written to"));

    command(frame->FindWindow(MyFrame::id_clear_log), wxEVT_BUTTON, MyFrame::id_clear_log);
    EXPECT_EQ(grid->GetNumberRows(), 0);
}

// Lines enough to scroll, each wrapping: the newest one shows whole at the
// grid's bottom, not half below its edge.
TEST_F(MainFrame, TheNewestLogLineShowsWhole)
{
    ASSERT_TRUE(start());
    wxGrid* grid = frame->get_log_grid();
    auto newest_below_edge = [&] {
        const int last = grid->GetNumberRows() - 1;
        wxRect cell = grid->CellToRect(last, 0);
        int x = 0;
        int y = 0;
        grid->CalcScrolledPosition(cell.x, cell.y, &x, &y);
        return y + cell.height - (grid->GetGridWindow()->GetClientSize().y + 1);
    };
    for (int i = 0; i < 40; ++i) {
        frame->log(wxString::Format("line %d: dynamic link changed from [7] Hilltop to [9] Ridge from 120 to %d msec",
                                    i, 130 + i));
        // Once the loop has ended the log's batch.
        ASSERT_TRUE(pump_until([&] { return newest_below_edge() <= 0; }))
            << "line " << i << " is " << newest_below_edge() << " below the edge";
    }
    Tev::Testing::save_screenshot(frame, "log-newest-line");

    // A network's burst logs its lines in one go of the loop: once the loop
    // has run, the grid holds them all and the newest shows whole.
    for (int i = 0; i < 300; ++i)
        frame->log(wxString::Format("burst %d: dynamic link added from [7] Hilltop to [%d] Ridge with 120 msec", i,
                                    100 + i));
    EXPECT_EQ(grid->GetNumberRows(), 340);
    EXPECT_TRUE(pump_until([&] { return newest_below_edge() <= 0 && grid->IsVisible(339, 0); }))
        << "the newest is " << newest_below_edge() << " below the edge";
    EXPECT_FALSE(grid->IsVisible(300, 0));
    Tev::Testing::save_screenshot(frame, "log-after-burst");

    // Scrolled up to read (the scroll bar dragged to the top), the log stays
    // there while lines come; scrolled back to the end, it follows them again.
    grid->Scroll(0, 0);
    ASSERT_TRUE(pump_until([&] { return grid->IsVisible(0, 0); }));
    for (int i = 0; i < 3; ++i) {
        frame->log(wxString::Format("while reading %d: dynamic link changed from [7] Hilltop to [9] Ridge", i));
        ASSERT_TRUE(quiet());
        EXPECT_TRUE(grid->IsVisible(0, 0)) << "line " << i << " took the view from the line being read";
    }
    Tev::Testing::save_screenshot(frame, "log-read-while-lines-come");
    grid->MakeCellVisible(grid->GetNumberRows() - 1, 0);
    ASSERT_TRUE(quiet());
    frame->log("after reading: dynamic link changed from [7] Hilltop to [9] Ridge");
    EXPECT_TRUE(pump_until([&] { return newest_below_edge() <= 0 && grid->IsVisible(grid->GetNumberRows() - 1, 0); }))
        << "at the end, the log follows the newest line";
}

// At the pane's first width every line reads whole: a message wraps within
// its column, which fills the pane (nothing to scroll sideways to), and
// wraps again when the pane narrows; each line keeps the time it arrived
// at, also one held while the log was paused.
TEST_F(MainFrame, TheLogsLinesReadWholeAtItsWidthAndKeepTheirTimes)
{
    ASSERT_TRUE(start());
    wxGrid* grid = frame->get_log_grid();
    const Tev::ZirDate first(2026, 12, 28, 9, 15, 2, 125000000);
    const Tev::ZirDate second(2026, 12, 28, 9, 15, 3, 250000000);
    frame->log_at(first, "dynamic link added from [7] Hilltop to [9] Ridge");
    frame->log_at(second, "Total Route Time (Summit to Gauge) = 1240 msec, through EastRidge, Riverbend and Weir");
    auto fits = [&] { return grid->GetColSize(0) <= grid->GetGridWindow()->GetClientSize().x; };
    const int one_line = grid->GetDefaultRowSize();
    // Once the column took the pane's width and the rows were wrapped to it.
    EXPECT_TRUE(pump_until([&] { return fits() && grid->GetRowSize(1) > 2 * one_line; }))
        << "the message column (" << grid->GetColSize(0) << ") is wider than the pane shows ("
                        << grid->GetGridWindow()->GetClientSize().x << "), or the long line does not wrap";
    Tev::Testing::save_screenshot(frame, "log-wrapped");

    // Paused, a line waits with the time it came at.
    command(frame->FindWindow(MyFrame::id_pause), wxEVT_CHECKBOX, MyFrame::id_pause, true);
    const Tev::ZirDate held(2026, 12, 28, 9, 15, 4, 500000000);
    frame->log_at(held, "held while paused, a line long enough to wrap in the pane at its first width");
    EXPECT_EQ(grid->GetNumberRows(), 2) << "a line came through the pause";
    command(frame->FindWindow(MyFrame::id_pause), wxEVT_CHECKBOX, MyFrame::id_pause, false);
    ASSERT_EQ(grid->GetNumberRows(), 3);
    EXPECT_GT(grid->GetRowSize(2), one_line) << "a resumed line wraps too";

    // A narrower grid wraps the rows again.
    const int before = grid->GetRowSize(1);
    grid->SetSize(grid->GetSize().x - 60, grid->GetSize().y);
    EXPECT_TRUE(pump_until([&] { return grid->GetRowSize(1) > before; })) << "not wrapped again";
    EXPECT_TRUE(fits());
    std::vector<std::string> labels;
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        labels.push_back(grid->GetRowLabelValue(row).utf8_string());
    EXPECT_EQ(labels, (std::vector<std::string>{"09:15:02.125", "09:15:03.250", "09:15:04.500"}));
    Tev::Testing::save_screenshot(frame, "log-narrower");
    Tev::Testing::MenuOpener menus(frame);
    EXPECT_EQ(menus.open_each([](std::size_t) {}), (std::vector<std::string>{"File", "View", "Help"}));
}

// The height the grid's wrapping renderer gives a row at the column's
// width, with the margin the log adds: what every row measured before the
// log kept its words' widths.
int renderer_row_height(wxGrid* grid, int row)
{
    wxClientDC dc(grid->GetGridWindow());
    wxGridCellAttr* attr = grid->GetOrCreateCellAttr(row, 0);
    wxGridCellRenderer* renderer = attr->GetRenderer(grid, row, 0);
    const int height = renderer->GetBestHeight(*grid, *attr, dc, row, 0, grid->GetColSize(0) - 2);
    renderer->DecRef();
    attr->DecRef();
    return std::max(height + 6, grid->GetDefaultRowSize());
}

// Lines of one word more each, of every length near each break (a
// network's reports, a word too long for the column, spaces side by side,
// a tab, a line end, other scripts),
// logged twice, stay as high as the renderer wraps them at every width the
// pane narrows to: no line is cut off, none has room to spare.
TEST_F(MainFrame, TheLogsRowsAreAsHighAsTheirWrappedLines)
{
    ASSERT_TRUE(start());
    wxGrid* grid = frame->get_log_grid();
    const std::vector<std::string> words = {
        "dynamic", "link", "added", "from", "72(router)", "to", "101(router)", "with", "480", "msec",
        "Supercalifragilisticexpialidocious-station-name", "at", "Hilltop\xc3\xa9", "\xe6\x9d\xb1\xe4\xba\xac",
        "and", "a", "few", "more", "words", "to", "wrap", "again"};
    std::vector<wxString> messages;
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
        // Of every length near each break.
        for (const char* tail : {"", " q", " qq", " qqq", " qqqq", " qqqqq", " qqqqqq"})
            messages.push_back(wxString::FromUTF8(text + tail));
    }
    for (const char* odd : {"two  spaces between", " leading and trailing ", "a\ttab between words of a line",
                            "a line end\nbetween two lines of words", "", "x"})
        messages.push_back(wxString::FromUTF8(odd));
    for (int twice = 0; twice < 2; ++twice)
        for (const wxString& message : messages)
            frame->log(message);
    for (int widths = 1;; ++widths) {
        const int column = grid->GetColSize(0);
        SCOPED_TRACE("column " + std::to_string(column));
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            ASSERT_EQ(grid->GetRowSize(row), renderer_row_height(grid, row))
                << grid->GetCellValue(row, 0).utf8_string();
        if (widths == 12 || column < 90)
            break;
        grid->SetSize(grid->GetSize().x - 7, grid->GetSize().y);
        ASSERT_TRUE(pump_until([&] { return grid->GetColSize(0) != column; })) << "not fitted to the new width";
    }
    Tev::Testing::save_screenshot(frame, "log-rows-fitted");
}

// Where a window lies in the frame's client area.
wxRect rect_in_frame(wxFrame* frame, wxWindow* window)
{
    return wxRect(frame->ScreenToClient(window->GetScreenPosition()), window->GetSize());
}

// The shown windows inside the window that stick out of the rectangle, named.
void windows_outside(wxFrame* frame, wxWindow* window, const wxRect& inside, std::vector<std::string>& out)
{
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel())
            continue;
        const wxRect at = rect_in_frame(frame, child);
        if (!at.IsEmpty() && !inside.Contains(at))
            out.push_back(child->GetName().utf8_string() + " \"" + child->GetLabel().utf8_string() + "\" at " +
                          std::to_string(at.x) + "," + std::to_string(at.y) + " " + std::to_string(at.width) + "x" +
                          std::to_string(at.height));
        windows_outside(frame, child, inside, out);
    }
}

// Made small (asked for 480 x 320, it stops at its least size), the frame
// keeps a third of its width for the graph, each pane keeps its controls
// inside it and no pane lies over another (the log pane once drew over the
// graph and the status bar over the log's buttons); at its default size
// again each pane has its size back.
TEST_F(MainFrame, MadeSmallThePanesKeepApartAndHoldTheirControls)
{
    ASSERT_TRUE(start());
    wxAuiManager& panes = frame->get_pane_manager();
    const char* const names[] = {"toolbar", "canvas", "node-list", "log-window", "statusbar"};
    auto pane_rects = [&] {
        std::vector<wxRect> rects;
        for (const char* name : names)
            rects.push_back(rect_in_frame(frame, panes.GetPane(name).window));
        return rects;
    };
    const std::vector<wxRect> at_default = pane_rects();
    for (wxSize size : {wxSize(480, 320), wxSize(880, 560)}) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        frame->SetSize(size);
        const wxSize least = frame->GetMinSize();
        const wxSize kept(std::max(size.x, least.x), std::max(size.y, least.y));
        ASSERT_TRUE(pump_until([&] { return frame->GetSize() == kept; }))
            << frame->GetSize().x << " x " << frame->GetSize().y;
        // What lies wrong: panes over one another, controls outside their pane.
        auto misplaced = [&] {
            std::vector<std::string> wrong;
            const std::vector<wxRect> rects = pane_rects();
            for (std::size_t i = 0; i < rects.size(); ++i) {
                for (std::size_t j = i + 1; j < rects.size(); ++j)
                    if (rects[i].Intersects(rects[j]))
                        wrong.push_back(std::string(names[i]) + " and " + names[j]);
                // The toolbar leaves out the tools it has no room for; the
                // canvas's own windows (pad, overview) are clipped by it.
                if (i >= 2)
                    windows_outside(frame, panes.GetPane(names[i]).window, rects[i], wrong);
            }
            return wrong;
        };
        // Once the panes and their controls are laid out for the size.
        pump_until([&] { return misplaced().empty(); });
        EXPECT_EQ(misplaced(), std::vector<std::string>{});
        const std::vector<wxRect> rects = pane_rects();
        EXPECT_GE(rects[1].width, frame->GetClientSize().x / 3 - 10) << "the graph's third";
        Tev::Testing::save_screenshot(frame, "panes-" + std::to_string(size.x));
        Tev::Testing::MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each([](std::size_t) {}), (std::vector<std::string>{"File", "View", "Help"}));
    }
    const std::vector<wxRect> again = pane_rects();
    for (std::size_t i = 0; i < again.size(); ++i)
        EXPECT_EQ(again[i], at_default[i]) << names[i];
}

TEST_F(MainFrame, ViewSwitchesShowAndHidePanesAndTheDefaultComesBack)
{
    ASSERT_TRUE(start());
    wxAuiManager& panes = frame->get_pane_manager();
    EXPECT_TRUE(panes.GetPane("log-window").IsShown());
    command(frame, wxEVT_MENU, MyFrame::id_show_log, false);
    EXPECT_FALSE(panes.GetPane("log-window").IsShown());
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(dynamic_cast<wxCheckBox*>(frame->FindWindow(MyFrame::id_show_log))->GetValue());
    command(frame, wxEVT_CHECKBOX, MyFrame::id_show_list, false);
    EXPECT_FALSE(panes.GetPane("node-list").IsShown());
    Tev::Testing::save_screenshot(frame, "panes-hidden");
    command(frame, wxEVT_MENU, MyFrame::id_restore_view);
    EXPECT_TRUE(panes.GetPane("log-window").IsShown());
    EXPECT_TRUE(panes.GetPane("node-list").IsShown());
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(dynamic_cast<wxCheckBox*>(frame->FindWindow(MyFrame::id_show_log))->GetValue());

    // The layout is saved with the frame and loaded at the next start.
    command(frame, wxEVT_MENU, MyFrame::id_show_log, false);
    frame->Close();
    pump_until([&] { return app().get_frame() == nullptr; });
    app().release_program();
    ASSERT_TRUE(start());
    EXPECT_FALSE(frame->get_pane_manager().GetPane("log-window").IsShown());
}

// The zoom box steps and takes a typed percentage; a typed text it cannot
// take is said so under the panes and the box shows the zoom in force. It
// is wide enough to show each zoom it offers whole.
TEST_F(MainFrame, ZoomStepsAndTypedScales)
{
    ASSERT_TRUE(start());
    wxComboBox* zoom = frame->get_zoom_box();
    EXPECT_EQ(zoom->GetValue(), "100%");
    for (unsigned i = 0; i < zoom->GetCount(); ++i)
        EXPECT_LE(zoom->GetSizeFromTextSize(zoom->GetTextExtent(zoom->GetString(i)).x).x, zoom->GetSize().x)
            << zoom->GetString(i) << " is cut";
    command(frame, wxEVT_TOOL, MyFrame::id_zoom_in);
    EXPECT_DOUBLE_EQ(frame->get_canvas()->get_scale(), 1.25);
    EXPECT_EQ(zoom->GetValue(), "125%");
    zoom->SetValue("150");
    command(zoom, wxEVT_TEXT_ENTER, MyFrame::id_zoom_box);
    EXPECT_DOUBLE_EQ(frame->get_canvas()->get_scale(), 1.5);
    MyStatusBar* bar = frame->get_status_bar();
    for (const char* typed : {"abc", "0"}) {
        SCOPED_TRACE(typed);
        zoom->SetValue("");
        ASSERT_TRUE(input.type(zoom, typed));
        ASSERT_TRUE(input.key(zoom, WXK_RETURN));
        EXPECT_TRUE(pump_until([&] { return zoom->GetValue() == "150%"; })) << zoom->GetValue();
        EXPECT_DOUBLE_EQ(frame->get_canvas()->get_scale(), 1.5);
        EXPECT_EQ(bar->GetStatusText(0), wxString::Format("The zoom \"%s\" is not a percentage above 0: type one "
                                                          "such as 150 or 150%%.", typed));
        Tev::Testing::save_screenshot(frame, std::string("zoom-refused-") + typed);
    }
    // A zoom that is taken ends the message: typed, or by a step.
    zoom->SetValue("");
    ASSERT_TRUE(input.type(zoom, "200"));
    ASSERT_TRUE(input.key(zoom, WXK_RETURN));
    EXPECT_TRUE(pump_until([&] { return frame->get_canvas()->get_scale() == 2.0; }));
    EXPECT_EQ(bar->GetStatusText(0), "") << "the message outlived a zoom that was taken";
    zoom->SetValue("");
    ASSERT_TRUE(input.type(zoom, "abc"));
    ASSERT_TRUE(input.key(zoom, WXK_RETURN));
    EXPECT_TRUE(pump_until([&] { return bar->GetStatusText(0) != ""; }));
    command(frame, wxEVT_TOOL, MyFrame::id_zoom_out);
    EXPECT_DOUBLE_EQ(frame->get_canvas()->get_scale(), 1.5);
    EXPECT_EQ(bar->GetStatusText(0), "");
}

TEST_F(MainFrame, RoutersFillTheNetworkMenuAfterABurst)
{
    ASSERT_TRUE(start());
    wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_FALSE(bar->IsEnabledTop(2));
    frame->add_router("r1");
    frame->add_router("r2");
    frame->add_router("r3");
    ASSERT_TRUE(pump_until([&] { return frame->get_network_menu()->GetMenuItemCount() == 3; }));
    EXPECT_TRUE(bar->IsEnabledTop(2));
    frame->get_router_choice()->SetSelection(2);
    frame->remove_router("R3");
    frame->remove_router("r1");
    ASSERT_TRUE(pump_until([&] { return frame->get_network_menu()->GetMenuItemCount() == 1; }));
    EXPECT_EQ(frame->selected_router_name(), "r2");
    EXPECT_TRUE(frame->get_network_menu()->IsChecked(MyFrame::id_first_router));
    frame->clear_routers();
    ASSERT_TRUE(pump_until([&] { return frame->get_network_menu()->GetMenuItemCount() == 0; }));
    EXPECT_FALSE(bar->IsEnabledTop(2));
}

TEST_F(MainFrame, HelpSaysItIsNotAvailableHere)
{
    ASSERT_TRUE(start());
    wxString text;
    wxTEST_DIALOG(command(frame, wxEVT_MENU, MyFrame::id_help), DriveModal<wxMessageDialog>([&](wxMessageDialog& box) {
                      text = box.GetMessage();
                      return wxID_OK;
                  }));
    EXPECT_TRUE(text.Contains("not available on this platform"));
}

// A handler that throws ends no program: its text shows in the program's
// error box once its event is done, and the frame goes on.
TEST_F(MainFrame, AnExceptionThatLeavesAHandlerIsShownAndTheFrameGoesOn)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(Tev::Testing::boxes_of_failing_handlers(frame),
              (std::vector<std::string>{"Strandview Error|a command failed", "Strandview Error|a queued call failed"}));

    command(frame, wxEVT_MENU, MyFrame::id_show_log, false);
    EXPECT_FALSE(frame->get_pane_manager().GetPane("log-window").IsShown()) << "the frame still answers";
}

} // namespace
