// Journeys of the file control page on real windows: the in-process server
// over the stand-in engine with a logger whose drives and files it lists.
// Each command's dialogs are answered as a user would, the progress dialog
// is run to its end (or closed early), and what the logger was sent is read
// from the stand-in's message log. Screenshots go to <build>/screenshots.
#include "apps/tunevo/logger/file_control_panel.h"

#include "apps/tunevo/logger/file_control_dialogs.h"
#include "apps/tunevo/devices/tests/support/frame_host.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "gui/app_base.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/page_events.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace {

// TEV_BINARY_DIR has to be a string literal, since it is joined to the path when the code is
// compiled.
const std::string file_control_library = TEV_BINARY_DIR "/apps/tunevo/library/en/v2";

// Reads in binary, so the bytes come back unchanged. A file that does not exist gives an empty
// string, which the View test uses to wait for one.
std::string bytes_of(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Only the name is put in lower case, so `ending` must be given in lower case already: "PROG.CR8"
// matches ".cr8", but nothing would match ".CR8".
bool ends_with_no_case(const StrUni& name, const char* ending)
{
    std::string text = name.to_utf8().to_string();
    std::string end = ending;
    // Without this check the subtraction below would wrap round for a name shorter than the
    // ending.
    if (text.size() < end.size())
        return false;
    // Compares the tails: for the eight characters of "prog.cr8" and an ending of four, it starts
    // at index 4. The cast to unsigned char is needed because std::tolower is undefined for
    // negative values.
    for (std::size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i])
            return false;
    return true;
}

// A logger type whose programs end in ".cr8" and operating systems in ".obj".
class ProgramLogger : public DevPelgramLogger {
public:
    ProgramLogger() : DevPelgramLogger(true, true, true) {}
    bool is_program_file(const StrUni& name) const override { return ends_with_no_case(name, ".cr8"); }
    bool is_os_file(const StrUni& name) const override { return ends_with_no_case(name, ".obj"); }
};

// Runs `act` on a modal dialog of that class when it is shown.
template <typename Dialog>
class WhenShown : public wxExpectModalBase<Dialog, WhenShown<Dialog>> {
public:
    // What `act` returns is handed to the page as the dialog's result. The actions often capture
    // the test's locals by reference, so those have to outlive the wxTEST_DIALOG the expectation
    // is used in.
    explicit WhenShown(std::function<int(Dialog&)> act) : act(std::move(act)) {}

protected:
    int OnInvoked(Dialog* dialog) const override { return act(*dialog); }

private:
    std::function<int(Dialog&)> act;
};

// The test hook does not show dialogs: shown for a screenshot.
void shoot_dialog(wxDialog& dialog, const std::string& name)
{
    // The dialog is hidden again at the end, so the action that called this goes on with it as the
    // hook left it.
    dialog.Show();
    EXPECT_TRUE(pump_until([&] { return dialog.IsShownOnScreen(); }) && quiet())
        << name << " was not shown";
    save_screenshot(&dialog, name);
    dialog.Hide();
}

std::string text_of(const wxString& text) { return text.utf8_string(); }
// A log's text with its line ends as LF, however the control keeps them.
std::string log_of(const wxString& text)
{
    // Drops each carriage return, so "a\r\nb" and "a\nb" compare equal.
    std::string out;
    for (char c : text.utf8_string())
        if (c != '\r')
            out += c;
    return out;
}

// Answers the folder dialog: GTK's chooser reads a folder given to it only
// once it is on the screen, so the answer is handed to the page as the
// dialog's result.
WhenShown<wxDirDialog> choose_folder(const std::string& folder, std::string* message = nullptr)
{
    // The reader is one for the whole page class and is set when this function is called.
    // wxTEST_DIALOG evaluates its expectations before it runs the code, so the folder is in place
    // by the time of the click. It stays until another is set; the fixture's destructor puts the
    // usual one back.
    PanelFileControl::set_destination_reader([folder](wxDirDialog&) { return wxString::FromUTF8(folder); });
    return WhenShown<wxDirDialog>([message](wxDirDialog& dialog) {
        // `message` is optional and is written while the dialog is handled, so what it points to
        // must still exist then.
        if (message != nullptr)
            *message = text_of(dialog.GetMessage());
        return wxID_OK;
    });
}

// Runs the progress dialog's list to its end and closes it; the log seen.
WhenShown<DlgFileControl> run_to_end(std::string* log, const std::string& shot = std::string())
{
    // The pointer is copied into the action, so the string it points to must outlive the
    // wxTEST_DIALOG. The wait inside the action pumps events, which lets the queue work through
    // its commands while the dialog is up.
    return WhenShown<DlgFileControl>([log, shot](DlgFileControl& dialog) {
        EXPECT_TRUE(pump_until([&] { return dialog.get_queue().has_ended(); }, std::chrono::seconds(30)));
        *log = log_of(dialog.get_log()->GetValue());
        // A full gauge and a button that now reads Ok instead of Cancel are how the dialog shows
        // that its list is done.
        EXPECT_EQ(dialog.get_gauge()->GetValue(), 100);
        EXPECT_EQ(text_of(dialog.get_button()->GetLabel()), "&Ok");
        if (!shot.empty())
            shoot_dialog(dialog, shot);
        return wxID_CANCEL;
    });
}

// Contents are given in hex, two digits to a byte, so 2720 makes other.cr8 two bytes long, and %20
// stands for a space inside a value. garbled.txt has neither a size nor a readable time, which
// should leave those cells empty. prog.cr8 is both the running and the power-up program, so
// deleting it or formatting its drive takes extra commands.
const std::vector<std::string> logger_files = {
    "device logger",
    "program logger 1 CPU:prog.cr8 CPU:prog.cr8 Compiled",
    "file-state logger CPU: size=8000000",
    "file logger CPU:prog.cr8 2720746869732069732061207072",
    "file-state logger CPU:prog.cr8 run-now power-up modified=2026-03-04%2010:00:00",
    "file logger CPU:data.dat 48656c6c6f",
    "file-state logger CPU:data.dat modified=2026-01-02%2003:04:05",
    "file logger CPU:other.cr8 2720",
    "file-state logger CPU:garbled.txt no-size modified=not%20a%20time",
    "file-state logger USB: size=1500000000",
    "file logger USB:log.csv 41424344",
    "file-state logger CRD: size=0",
};

// Holds what a page needs to live: settings in a temporary folder, a logger with its model, a
// server over the engine and a frame with a notebook. A test calls start_server first and
// open_page second. The destructor takes things down in an order that lets the page go before
// whatever it refers to.
class FileControlJourney : public ::testing::Test {
protected:
    FileControlJourney()
    {
        // The folder and the variable are set up before the services and the settings are made, so
        // that anything they keep in the registry lands in the test's own folder.
        std::filesystem::create_directories(work.path() / "registry");
        setenv("TEV_REGISTRY_DIR", (work.str() + "/registry").c_str(), 1);
        services = std::make_unique<Gui::ProgramServices>(
            Gui::ProgramServices::Settings{"TunevoFileControlTests::MessageWindow", false}, Gui::ProgramServices::Hooks{});
        // The settings live in the work folder. A second AppConfig made from the same folder finds
        // what the first one saved, as the sort order test does.
        host.config.bind(new AppConfig(StrAsc((work.str() + "/").c_str())));
        host.timer.bind(new OneShot);
        library.bind(new Tev::Tunevo::LibraryManager(file_control_library.c_str()));
        logger.bind(new ProgramLogger);
        // find_model gives end() for an unknown model, which must not be dereferenced; the logger
        // then stays without a description.
        auto found = library->find_model("Galecrest");
        if (found != library->end())
            logger->set_description(*found);
        frame = new wxFrame(nullptr, wxID_ANY, "File control", wxDefaultPosition, wxSize(900, 640));
        notebook = new wxNotebook(frame, wxID_ANY);
        host.window = frame;
        frame->Show();
        // A small script takes the place of the desktop's opener: it appends each argument it gets
        // as a line to opened.txt, where the View test reads it.
        opener = work.write("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                                             work.str() + "/opened.txt'\n");
        // A file just written is not executable, and the opener has to be run as a program.
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        PanelFileControl::set_opener(opener.string());
    }
    ~FileControlJourney() override
    {
        // The pages go first, because they were given the logger, the host and the server, which
        // are let go below.
        notebook->DeleteAllPages();
        frame->Destroy();
        // Destroy only marks a top-level window for deletion, and the event loop deletes it later.
        // Waiting here keeps the frame from lasting into the next test.
        EXPECT_TRUE(pump_until([&] { return wxTopLevelWindows.Find(frame) == nullptr; }))
            << "the frame was not destroyed";
        // The opener and the two readers belong to the page class and outlive the fixture. A
        // test's reader may refer to its locals, so the usual ones have to be back before the next
        // test.
        PanelFileControl::set_opener("xdg-open");
        PanelFileControl::set_destination_reader([](wxDirDialog& dialog) { return dialog.GetPath(); });
        PanelFileControl::set_send_paths_reader([](wxFileDialog& dialog) {
            wxArrayString paths;
            dialog.GetPaths(paths);
            return paths;
        });
        // The logger and the server are released by hand, ahead of the program services, and the
        // registry variable is removed last.
        logger.clear();
        server.clear();
        services.reset();
        unsetenv("TEV_REGISTRY_DIR");
    }

    void start_server(const std::vector<std::string>& script = logger_files)
    {
        // An option for the engine, so it is set before the server that loads the engine is made.
        ASSERT_TRUE(engine.set_option("tcp_listen", "0"));
        server.bind(new Server(host.config, StrAsc(::Tunevo::Testing::engine_library().c_str())));
        // The script is sent only once this wait has succeeded.
        ASSERT_TRUE(::Tunevo::Testing::await_mapper(*server));
        ASSERT_EQ(engine.command("log on"), "ok");
        // A line the engine refuses stops the script and is named in the failure. The ASSERT
        // leaves only this helper, so the test itself runs on.
        for (const std::string& line : script)
            ASSERT_EQ(engine.command(line), "ok") << line;
    }

    // The page, its tab selected and its first listing in.
    PanelFileControl* open_page()
    {
        // The context refers to the logger and the host of the fixture, which therefore have to
        // outlive the page.
        const DevPelgramLoggerHelpers::PageContext context{*logger, notebook, host, server, {}, 0};
        auto* panel = new PanelFileControl(notebook, context, u"Logger");
        notebook->AddPage(panel, "File Control", true);
        frame->Layout();
        // The page lists its files when it hears that its tab was selected. The event is given to
        // it directly, and ProcessEvent runs the handler before it returns, so the listing is
        // already under way when the wait on is_busy begins.
        TevTabChangeEvent changed(EVT_TEV_TAB_CHANGED);
        panel->GetEventHandler()->ProcessEvent(changed);
        EXPECT_TRUE(pump_until([&] { return !panel->is_busy(); }, std::chrono::seconds(30)));
        EXPECT_TRUE(quiet());
        return panel;
    }

    // Reads the rows in the order they are shown, so comparing a column checks the sorting as
    // well.
    static std::vector<std::string> column(wxListCtrl* list, int col)
    {
        std::vector<std::string> cells;
        for (long row = 0; row < list->GetItemCount(); ++row)
            cells.push_back(text_of(list->GetItemText(row, col)));
        return cells;
    }
    static std::vector<std::string> headers(wxListCtrl* list)
    {
        std::vector<std::string> texts;
        for (int col = 0; col < list->GetColumnCount(); ++col) {
            wxListItem item;
            // GetColumn fills in only the parts the mask asks for; without it the text would stay
            // empty.
            item.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(col, item);
            texts.push_back(text_of(item.GetText()));
        }
        return texts;
    }
    // Gives the full names with their drive, such as "CPU:data.dat", in the order of the
    // container.
    static std::vector<std::string> names(const PanelFileControlHelpers::files_type& files)
    {
        std::vector<std::string> out;
        for (const auto& file : files)
            out.push_back(file.name.to_string());
        return out;
    }

    bool click_button(PanelFileControl* panel, int id)
    {
        wxButton* button = panel->get_button(id);
        // A disabled button gives false without a click, so the test fails at the button and not
        // later, waiting for a dialog that never opens.
        return button->IsEnabled() && input.click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
    }
    // The list's body (its rows) or its header: the tallest child and the other.
    static wxWindow* list_part(wxListCtrl* list, bool body)
    {
        // Goes by height, as the header is much lower than the rows. With children of 24 and 400
        // pixels, the first is taken as the tallest and then moves to `other` when the second
        // comes along.
        wxWindow* tallest = nullptr;
        wxWindow* other = nullptr;
        for (wxWindow* child : list->GetChildren()) {
            if (!child->IsShown())
                continue;
            if (tallest == nullptr || child->GetSize().y > tallest->GetSize().y) {
                other = tallest;
                tallest = child;
            } else {
                other = child;
            }
        }
        // Without any child shown, the list itself serves as its body. A missing header is a null
        // pointer, which the caller has to check.
        return body ? (tallest != nullptr ? tallest : list) : other;
    }
    // A click on the row, with Ctrl held to add it to the selection.
    bool click_row(wxListCtrl* list, long row, bool add = false)
    {
        wxRect rect;
        // Fails for a row the list does not have, which becomes a failed click.
        if (!list->GetItemRect(row, rect))
            return false;
        wxWindow* body = list_part(list, true);
        // The rectangle is in the list's coordinates while the click goes to the body, a child
        // that may begin below the header, so the point is converted by way of the screen. It lies
        // 12 pixels in from the left and halfway down the row.
        wxPoint at = body->ScreenToClient(list->ClientToScreen(rect.GetPosition())) + wxPoint(12, rect.height / 2);
        if (!add)
            return input.click(body, at);
        wxUIActionSimulator held;
        held.KeyDown(WXK_CONTROL);
        // The key press goes through the system and takes effect later. A click made before Ctrl
        // is seen as held would replace the selection instead of adding to it.
        if (!pump_until([] { return wxGetKeyState(WXK_CONTROL); }))
            return false;
        bool clicked = input.click(body, at);
        // Ctrl is released whether or not the click worked, and the release is waited for, so that
        // the next click is a plain one.
        held.KeyUp(WXK_CONTROL);
        return pump_until([] { return !wxGetKeyState(WXK_CONTROL); }) && clicked;
    }
    // A click on the header of a column of the file list.
    bool click_header(wxListCtrl* list, int col)
    {
        wxWindow* header = list_part(list, false);
        if (header == nullptr)
            return false;
        // Adds up the widths of the columns to the left and goes to the middle of the one wanted:
        // for column 2, the widths of 0 and 1 plus half of its own.
        int x = 0;
        for (int c = 0; c < col; ++c)
            x += list->GetColumnWidth(c);
        return input.click(header, wxPoint(x + list->GetColumnWidth(col) / 2, header->GetSize().y / 2));
    }

    // The file commands the stand-in was sent after the first `skip` log lines.
    std::vector<uint4> commands_sent(std::size_t skip)
    {
        std::vector<uint4> codes;
        std::vector<std::string> lines = engine.log();
        for (std::size_t i = skip; i < lines.size(); ++i) {
            std::istringstream words(lines[i]);
            std::string direction, session, type, hex;
            // A log line is split into direction, session, message type and the body in hex.
            words >> direction >> session >> type >> hex;
            // The command code is the body's second four-byte word, hex digits 8 to 15, so a body
            // of fewer than 16 digits has none and is passed over. In these tests 2 clears the
            // power-up program, 4 deletes, 5 formats, 6 runs a program and 8 stops it.
            if (direction == "in" && type == "386" && hex.size() >= 16)
                codes.push_back(uint4(std::stoul(hex.substr(8, 8), nullptr, 16)));
        }
        return codes;
    }
    // Taken just before an action, this is the `skip` that limits commands_sent to what the action
    // caused.
    std::size_t log_size() { return engine.log().size(); }

    // Declared first and so destroyed last: the folder outlasts the members whose files are in it.
    TempDir work;
    std::unique_ptr<Gui::ProgramServices> services;
    ::DeviceTesting::FrameHost host;
    ::Tunevo::Testing::EngineControls engine;
    SharedPtr<Server> server;
    SharedPtr<Tev::Tunevo::LibraryManager> library;
    SharedPtr<DevPelgramLogger> logger;
    // A plain pointer, because wxWidgets deletes the frame itself after Destroy.
    wxFrame* frame = nullptr;
    wxNotebook* notebook = nullptr;
    std::filesystem::path opener;
    UserInput input;
};

} // namespace

TEST_F(FileControlJourney, SelectingTheTabListsDrivesFilesAndStatistics)
{
    start_server();
    PanelFileControl* panel = open_page();
    // The drives keep the order in which the logger lists them; by name CRD: would come before
    // USB:.
    EXPECT_EQ(column(panel->get_drive_list(), 0), (std::vector<std::string>{"CPU:", "USB:", "CRD:"}));
    // Sizes are scaled by thousands, not by 1024: 8000000 bytes show as 8 MB and 1500000000 as 1.5
    // GB.
    EXPECT_EQ(column(panel->get_drive_list(), 1), (std::vector<std::string>{"8 MB", "1.5 GB", "0 B"}));
    wxListCtrl* files = panel->get_file_list();
    // The first drive's files are shown without a click on it, sorted by name.
    EXPECT_EQ(column(files, 0), (std::vector<std::string>{"data.dat", "garbled.txt", "other.cr8", "prog.cr8"}));
    EXPECT_EQ(column(files, 1), (std::vector<std::string>{"", "", "", "Running, Power Up"}));
    // prog.cr8 is given as 28 hex digits, hence 14 bytes. A file without a size shows an empty
    // cell, unlike one of size 0.
    EXPECT_EQ(column(files, 2), (std::vector<std::string>{"5 B", "", "2 B", "14 B"}));
    const std::vector<std::string> modified = column(files, 3);
    // Checks only that a readable time is shown, not how it is written; the unreadable one of
    // garbled.txt stays empty.
    EXPECT_NE(modified[0], "");
    EXPECT_EQ(modified[1], "");
    // The three bytes are an upward triangle in UTF-8, which follows five spaces and marks the
    // column sorted in ascending order.
    EXPECT_EQ(headers(files)[0], "File Name     \xE2\x96\xB2");
    const std::string stats = text_of(panel->get_stats_text()->GetValue());
    EXPECT_NE(stats.find("Running Program: CPU:prog.cr8"), std::string::npos) << stats;
    // These act on the drive or the whole logger, so they need no file selected; the three below
    // do.
    for (int id : {PanelFileControl::id_send, PanelFileControl::id_format, PanelFileControl::id_refresh,
                   PanelFileControl::id_stop})
        EXPECT_TRUE(panel->get_button(id)->IsEnabled()) << id;
    for (int id : {PanelFileControl::id_retrieve, PanelFileControl::id_run_options, PanelFileControl::id_delete})
        EXPECT_FALSE(panel->get_button(id)->IsEnabled()) << id;
    save_screenshot(frame, "listed");

    // The selection keeps the order of the clicks.
    ASSERT_TRUE(click_row(files, 3));
    // Rows 3, 0 and 2 are clicked in turn, and the selection is expected in that order, not in the
    // order of the rows.
    ASSERT_TRUE(click_row(files, 0, true));
    ASSERT_TRUE(click_row(files, 2, true));
    EXPECT_EQ(names(panel->get_selected_files()),
              (std::vector<std::string>{"CPU:prog.cr8", "CPU:data.dat", "CPU:other.cr8"}));
    // Run options apply to a single program, so a selection of several files turns them off, while
    // deletion takes any number.
    EXPECT_FALSE(panel->get_button(PanelFileControl::id_run_options)->IsEnabled());
    EXPECT_TRUE(panel->get_button(PanelFileControl::id_delete)->IsEnabled());
    // Ctrl and a click on a selected row take it out again, and the others keep their order.
    ASSERT_TRUE(click_row(files, 0, true));
    EXPECT_EQ(names(panel->get_selected_files()), (std::vector<std::string>{"CPU:prog.cr8", "CPU:other.cr8"}));
    // Run Options from the menu with two files selected does nothing.
    bool asked = false;
    // A menu command reaches the page even while the button is disabled, so the handler has to
    // check the selection itself. The expectation is optional, as the dialog staying away is the
    // result wanted; `asked` tells whether it came.
    wxTEST_DIALOG(
        {
            wxCommandEvent command(wxEVT_MENU, PanelFileControl::id_run_options);
            panel->GetEventHandler()->ProcessEvent(command);
        },
        WhenShown<DlgRunOptions>([&](DlgRunOptions&) {
            asked = true;
            return wxID_CANCEL;
        }).Optional());
    EXPECT_FALSE(asked);
    // A plain click replaces the selection. garbled.txt is a single file but not a program, which
    // leaves Run Options disabled.
    ASSERT_TRUE(click_row(files, 1));
    EXPECT_FALSE(panel->get_button(PanelFileControl::id_run_options)->IsEnabled());
    ASSERT_TRUE(click_row(files, 3));
    EXPECT_TRUE(panel->get_button(PanelFileControl::id_run_options)->IsEnabled());
    save_screenshot(frame, "program-selected");

    // Another drive shows its own files.
    ASSERT_TRUE(click_row(panel->get_drive_list(), 1));
    EXPECT_EQ(column(files, 0), (std::vector<std::string>{"log.csv"}));
    // A selection belongs to the drive it was made on, so changing drives empties it.
    EXPECT_TRUE(panel->get_selected_files().empty());
    ASSERT_TRUE(click_row(panel->get_drive_list(), 0));
}

TEST_F(FileControlJourney, TheSortOrderClickedIsKeptForTheModel)
{
    start_server();
    PanelFileControl* panel = open_page();
    wxListCtrl* files = panel->get_file_list();
    ASSERT_TRUE(click_header(files, 2));
    // The first click on a new column sorts upwards: no size, then 2, 5 and 14 bytes, so a missing
    // size counts as the smallest.
    EXPECT_EQ(column(files, 0), (std::vector<std::string>{"garbled.txt", "other.cr8", "data.dat", "prog.cr8"}));
    EXPECT_EQ(headers(files)[2], "Size     \xE2\x96\xB2");
    ASSERT_TRUE(click_header(files, 2));
    // A second click on the same column turns the order round, and only that column's heading has
    // a mark, now pointing down.
    EXPECT_EQ(column(files, 0), (std::vector<std::string>{"prog.cr8", "data.dat", "other.cr8", "garbled.txt"}));
    EXPECT_EQ(headers(files), (std::vector<std::string>{"File Name", "Run Options", "Size     \xE2\x96\xBC",
                                                        "Last Modified"}));
    save_screenshot(frame, "size-descending");
    ASSERT_TRUE(click_header(files, 1));
    // Only the first row is checked, because the other three files have the same empty run
    // options.
    EXPECT_EQ(column(files, 0)[0], "prog.cr8");
    // Goes by way of another column and comes back to size with two clicks, so that size
    // descending is the last order chosen and the one to be kept.
    ASSERT_TRUE(click_header(files, 3));
    ASSERT_TRUE(click_header(files, 3));
    ASSERT_TRUE(click_header(files, 2));
    ASSERT_TRUE(click_header(files, 2));

    // The program closes and starts again: the order comes back.
    notebook->DeleteAllPages();
    const StrAsc model = logger->get_model_name().to_utf8();
    // 4 is the value under which size descending is kept, with the model's name as its key.
    EXPECT_EQ(host.config->get_files_order(model), 4);
    // The server was made with these settings, so it is let go before they are.
    server.clear();
    host.config.clear();
    host.config.bind(new AppConfig(StrAsc((work.str() + "/").c_str())));
    // The new AppConfig can know the order only from the folder, which shows that it was written
    // there and not just held in memory.
    EXPECT_EQ(host.config->get_files_order(model), 4);
    // The server was cleared above, so a new one is started and given the script again before a
    // page is opened.
    start_server();
    panel = open_page();
    EXPECT_EQ(column(panel->get_file_list(), 0),
              (std::vector<std::string>{"prog.cr8", "data.dat", "other.cr8", "garbled.txt"}));
    EXPECT_EQ(headers(panel->get_file_list())[2], "Size     \xE2\x96\xBC");
}

TEST_F(FileControlJourney, SendsTwoFilesAndListsThemAfterwards)
{
    start_server();
    PanelFileControl* panel = open_page();
    const std::filesystem::path first = work.write("to send/first.dat", "first file");
    const std::filesystem::path second = work.write("to send/second.cr8", std::string(6000, 'p'));
    // The dialog is never really used to pick files, so the paths are handed to the page in its
    // place. The reader refers to the two locals, which is sound only because the fixture replaces
    // it after the test.
    PanelFileControl::set_send_paths_reader([&](wxFileDialog&) {
        wxArrayString paths;
        paths.Add(wxString::FromUTF8(first.string()));
        paths.Add(wxString::FromUTF8(second.string()));
        return paths;
    });
    std::string message;
    std::string log;
    // The expectations are met in the order given: first the file dialog, then the progress
    // dialog.
    wxTEST_DIALOG(ASSERT_TRUE(click_button(panel, PanelFileControl::id_send)),
                  WhenShown<wxFileDialog>([&](wxFileDialog& dialog) {
                      message = text_of(dialog.GetMessage());
                      return wxID_OK;
                  }),
                  run_to_end(&log, "send-progress"));
    EXPECT_EQ(message, "Select the files to send");
    EXPECT_EQ(log, "Sent \"" + first.string() + "\" to CPU:\nSent \"" + second.string() + "\" to CPU:\n");
    // The page lists the drive again once the files are sent, so the new names are there only when
    // it is no longer busy.
    ASSERT_TRUE(pump_until([&] { return !panel->is_busy(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(column(panel->get_file_list(), 0),
              (std::vector<std::string>{"data.dat", "first.dat", "garbled.txt", "other.cr8", "prog.cr8", "second.cr8"}));
    // The first eight characters, "ok 6000 ", are the answer and the size; the digest after them
    // is left out of the comparison.
    EXPECT_EQ(engine.command("digest logger CPU:second.cr8").substr(0, 8), "ok 6000 ");
    EXPECT_EQ(host.config->get_last_file_control_path().to_string(), (work.path() / "to send").string());
    // Of several files sent, the last one's name is remembered, along with the folder they came
    // from.
    EXPECT_EQ(host.config->get_last_file_control_file().to_string(), "second.cr8");
    save_screenshot(frame, "sent");
}

TEST_F(FileControlJourney, RetrieveAsksBeforeOverwritingAndLeavesUncheckedFilesAlone)
{
    start_server();
    PanelFileControl* panel = open_page();
    const std::filesystem::path folder = work.path() / "fetched";
    // Two of the three files selected below exist already, with contents that differ from the
    // logger's, so a file that was overwritten can be told from one that was not.
    work.write("fetched/data.dat", "old data");
    work.write("fetched/other.cr8", "old other");
    wxListCtrl* files = panel->get_file_list();
    ASSERT_TRUE(click_row(files, 0));          // data.dat
    ASSERT_TRUE(click_row(files, 3, true));    // prog.cr8
    ASSERT_TRUE(click_row(files, 2, true));    // other.cr8

    // A folder dialog answered without a folder fetches nothing.
    wxTEST_DIALOG(ASSERT_TRUE(click_button(panel, PanelFileControl::id_retrieve)), choose_folder(""));

    // Cancelled at the question: nothing is fetched, not even the new file.
    wxTEST_DIALOG(ASSERT_TRUE(click_button(panel, PanelFileControl::id_retrieve)),
                  choose_folder(folder.string()), WhenShown<DlgConfirmOverwrite>([](DlgConfirmOverwrite&) {
                      return wxID_CANCEL;
                  }));
    // Cancel at the question ends the whole command, including the file that would have
    // overwritten nothing.
    EXPECT_FALSE(std::filesystem::exists(folder / "prog.cr8"));

    std::string log;
    std::vector<std::string> listed;
    std::string message;
    wxTEST_DIALOG(ASSERT_TRUE(click_button(panel, PanelFileControl::id_retrieve)),
                  choose_folder(folder.string(), &message),
                  WhenShown<DlgConfirmOverwrite>([&](DlgConfirmOverwrite& dialog) {
                      // The list is read before anything is changed in it, and compared after the
                      // dialog has closed.
                      wxCheckListBox* list = dialog.get_list();
                      for (unsigned i = 0; i < list->GetCount(); ++i)
                          listed.push_back(text_of(list->GetString(i)));
                      shoot_dialog(dialog, "overwrite");
                      list->Check(0, false);
                      // Check() called from code sends no event, so the one a user's click would
                      // cause is sent by hand, with the index of the row, to let the dialog take
                      // note of the change.
                      wxCommandEvent toggled(wxEVT_CHECKLISTBOX, DlgConfirmOverwrite::id_list);
                      toggled.SetInt(0);
                      toggled.SetEventObject(list);
                      list->GetEventHandler()->ProcessEvent(toggled);
                      return wxID_OK;
                  }),
                  run_to_end(&log, "retrieve-progress"));
    EXPECT_EQ(message, "Select the destination directory");
    // Only the files that exist are asked about, in the order they were selected; prog.cr8 is new
    // and not among them.
    EXPECT_EQ(listed, (std::vector<std::string>{"data.dat", "other.cr8"}));
    const std::string dest = folder.string() + "/";
    // The unchecked data.dat is missing, and the rest keep the order of the selection: prog.cr8
    // was clicked before other.cr8.
    EXPECT_EQ(log, "Received file \"CPU:prog.cr8\" to \"" + dest + "prog.cr8\"\nReceived file \"CPU:other.cr8\" to \"" +
                       dest + "other.cr8\"\n");
    EXPECT_EQ(bytes_of(folder / "data.dat"), "old data");
    // The old contents were longer than the two new bytes, so this also shows that nothing of them
    // is left behind.
    EXPECT_EQ(bytes_of(folder / "other.cr8"), "' ");
    EXPECT_EQ(bytes_of(folder / "prog.cr8"), "' this is a pr");
}

TEST_F(FileControlJourney, ViewHandsTheFetchedFileToTheOpener)
{
    start_server();
    PanelFileControl* panel = open_page();
    ASSERT_TRUE(click_row(panel->get_file_list(), 0));
    std::string log;
    wxTEST_DIALOG(
        {
            wxCommandEvent command(wxEVT_MENU, PanelFileControl::id_view);
            panel->GetEventHandler()->ProcessEvent(command);
        },
        run_to_end(&log, "view-progress"));
    EXPECT_EQ(log, "Retrieved \"CPU:data.dat\" and launched an application to view it.\n");
    const std::string viewed = Tev::Platform::native_path(host.config->view_files_dir.to_string()) + "/data.dat";
    const auto opened = work.path() / "opened.txt";
    // The opener is a process of its own and may write after the dialog has closed. Until then the
    // file is missing or empty, and bytes_of gives an empty string for both.
    ASSERT_TRUE(pump_until([&] { return !bytes_of(opened).empty(); }, std::chrono::seconds(10)));
    // One line exactly: the opener was called once, with the path as its only argument.
    EXPECT_EQ(bytes_of(opened), viewed + "\n");
    EXPECT_EQ(bytes_of(viewed), "Hello");
}

TEST_F(FileControlJourney, DeletingTheRunningPowerUpProgramClearsAndStopsItFirst)
{
    start_server();
    PanelFileControl* panel = open_page();
    // Row 3 is prog.cr8, the one program that is both running and set to run on power up.
    ASSERT_TRUE(click_row(panel->get_file_list(), 3));
    const std::size_t before = log_size();
    std::string question;
    std::string log;
    wxTEST_DIALOG(ASSERT_TRUE(click_button(panel, PanelFileControl::id_delete)),
                  WhenShown<Gui::HtmlMessageDialog>([&](Gui::HtmlMessageDialog& dialog) {
                      question = text_of(dialog.get_html()->ToText());
                      shoot_dialog(dialog, "delete-question");
                      return wxID_YES;
                  }),
                  run_to_end(&log));
    EXPECT_NE(question.find("CPU:prog.cr8"), std::string::npos) << question;
    EXPECT_EQ(log, "Clear run on power up complete\nProgram stopped\n\"CPU:prog.cr8\" deleted\n");
    // Clear the power-up setting (2), stop the program (8) and only then delete the file (4).
    EXPECT_EQ(commands_sent(before), (std::vector<uint4>{2, 8, 4}));
    ASSERT_TRUE(pump_until([&] { return !panel->is_busy(); }, std::chrono::seconds(30)));
    EXPECT_EQ(column(panel->get_file_list(), 0), (std::vector<std::string>{"data.dat", "garbled.txt", "other.cr8"}));
}

TEST_F(FileControlJourney, RunOptionsAndStopSendTheirCommands)
{
    start_server();
    PanelFileControl* panel = open_page();
    ASSERT_TRUE(click_row(panel->get_file_list(), 2));   // other.cr8: neither running nor power-up
    std::size_t before = log_size();
    std::string log;
    wxTEST_DIALOG(ASSERT_TRUE(click_button(panel, PanelFileControl::id_run_options)),
                  WhenShown<DlgRunOptions>([&](DlgRunOptions& dialog) {
                      // The program is not running, so the box starts out unchecked.
                      EXPECT_FALSE(dialog.get_run_now()->GetValue());
                      EXPECT_EQ(text_of(dialog.get_run_now()->GetLabel()), "Run Now");
                      dialog.get_run_now()->SetValue(true);
                      shoot_dialog(dialog, "run-options");
                      return wxID_OK;
                  }),
                  run_to_end(&log));
    EXPECT_EQ(log, "Compile \"CPU:other.cr8\" complete\n");
    // Only Run Now was checked, so a single command goes out.
    EXPECT_EQ(commands_sent(before), (std::vector<uint4>{6}));
    ASSERT_TRUE(pump_until([&] { return !panel->is_busy(); }, std::chrono::seconds(30)));
    // other.cr8 has taken over as the running program, while prog.cr8 keeps its power-up setting,
    // which the stop below then clears.
    EXPECT_EQ(column(panel->get_file_list(), 1), (std::vector<std::string>{"", "", "Running", "Power Up"}));

    // Stop, deleting the data and clearing the power-up program.
    before = log_size();
    wxTEST_DIALOG(ASSERT_TRUE(click_button(panel, PanelFileControl::id_stop)),
                  WhenShown<DlgStopProgramOptions>([&](DlgStopProgramOptions& dialog) {
                      // Clearing the power-up program is on offer only once the data is to be
                      // deleted as well.
                      EXPECT_FALSE(dialog.get_clear_power_up()->IsEnabled());
                      dialog.get_data()->SetSelection(1);
                      // SetSelection sends no event either, so the dialog is told of the choice by
                      // hand. It then enables the box and checks it.
                      wxCommandEvent chosen(wxEVT_RADIOBOX, DlgStopProgramOptions::id_data);
                      chosen.SetInt(1);
                      chosen.SetEventObject(dialog.get_data());
                      dialog.get_data()->GetEventHandler()->ProcessEvent(chosen);
                      EXPECT_TRUE(dialog.get_clear_power_up()->IsEnabled());
                      EXPECT_TRUE(dialog.get_clear_power_up()->GetValue());
                      shoot_dialog(dialog, "stop-options");
                      return wxID_OK;
                  }),
                  run_to_end(&log, "stop-progress"));
    // The power-up setting is cleared before the program is stopped, in the same order as for a
    // deletion.
    EXPECT_EQ(commands_sent(before), (std::vector<uint4>{2, 8}));
    EXPECT_EQ(log, "Clear run on power up complete\nProgram stopped\n");
    ASSERT_TRUE(pump_until([&] { return !panel->is_busy(); }, std::chrono::seconds(30)));
    EXPECT_EQ(column(panel->get_file_list(), 1), (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(FileControlJourney, ClosingTheProgressDialogAbandonsTheRest)
{
    start_server();
    PanelFileControl* panel = open_page();
    ASSERT_TRUE(click_row(panel->get_file_list(), 0));
    ASSERT_TRUE(click_row(panel->get_file_list(), 1, true));
    // Holds back the answer to the first deletion for 1.5 seconds, so that the dialog is still at
    // work when it is closed.
    ASSERT_EQ(engine.command("fault 386 delay 1500"), "ok");
    const std::size_t before = log_size();
    wxTEST_DIALOG(ASSERT_TRUE(click_button(panel, PanelFileControl::id_delete)),
                  WhenShown<Gui::HtmlMessageDialog>([](Gui::HtmlMessageDialog&) { return wxID_YES; }),
                  WhenShown<DlgFileControl>([&](DlgFileControl& dialog) {
                      // While a command runs, its line says what is being done and has no line
                      // end. The finished logs of the other tests do not contain such a line, as
                      // the result takes its place.
                      EXPECT_EQ(text_of(dialog.get_log()->GetValue()), "Delete \"CPU:data.dat\"");
                      EXPECT_EQ(text_of(dialog.get_button()->GetLabel()), "&Cancel");
                      shoot_dialog(dialog, "running");
                      return wxID_CANCEL;
                  }));
    // A check that no further command is sent after Cancel: the stand-in is
    // given time to hear one.
    pump_for(std::chrono::milliseconds(2500));
    // The wait of 2.5 seconds is longer than the delay, so the first deletion has been answered by
    // now and the second would have gone out. One command shows that it was dropped.
    EXPECT_EQ(commands_sent(before), (std::vector<uint4>{4}));
    ASSERT_EQ(engine.command("fault 386 none"), "ok");
    // With an empty list there is nothing to run, and the call returns at once. No expectation is
    // set up here, so a dialog that did open would be left without an answer.
    EXPECT_EQ(DlgFileControl::run(panel, u"Logger", {}), wxID_CANCEL);
}

TEST_F(FileControlJourney, BrokenAndLateListingsLeaveThePageWhole)
{
    // No drive has a record of its own, "nocolon" names no drive, and b.dat comes with neither a
    // size nor a possible date.
    start_server({"device logger", "file logger CPU:a.dat 41", "file logger nocolon 42",
                  "file-state logger CPU:b.dat no-size modified=31/31/31%2099:99"});
    PanelFileControl* panel = open_page();
    // Files are never taken for drives: a listing without the drive's own
    // record lists the drive by its name, and a record without a drive is
    // neither.
    EXPECT_EQ(column(panel->get_drive_list(), 0), (std::vector<std::string>{"CPU:"}));
    // b.dat is listed although only its state was given; the details that cannot be read cost it
    // their cells, not its row.
    EXPECT_EQ(column(panel->get_file_list(), 0), (std::vector<std::string>{"a.dat", "b.dat"}));
    EXPECT_EQ(column(panel->get_file_list(), 3)[1], "");
    save_screenshot(frame, "files-without-the-drives-record");
    ASSERT_TRUE(click_row(panel->get_drive_list(), 0));

    // A listing cut short: no rows, no message, Refresh still there.
    ASSERT_EQ(engine.command("fault 290 truncate 20"), "ok");
    ASSERT_EQ(engine.command("fault 1030 truncate 6"), "ok");
    ASSERT_TRUE(click_button(panel, PanelFileControl::id_refresh));
    ASSERT_TRUE(pump_until([&] { return !panel->is_busy(); }, std::chrono::seconds(30)));
    // The rows of the earlier, good listing are gone too, so the page does not show old files as
    // if they were current.
    EXPECT_EQ(panel->get_drive_list()->GetItemCount(), 0);
    EXPECT_EQ(panel->get_file_list()->GetItemCount(), 0);
    EXPECT_EQ(text_of(panel->get_stats_text()->GetValue()), "");
    EXPECT_TRUE(panel->get_button(PanelFileControl::id_refresh)->IsEnabled());
    // Without a drive there is nowhere to send a file to, while Refresh stays enabled as the way
    // to recover.
    EXPECT_FALSE(panel->get_button(PanelFileControl::id_send)->IsEnabled());
    save_screenshot(frame, "listing-failed");

    // Answers that come after the page is gone are dropped.
    ASSERT_EQ(engine.command("fault 290 delay 400"), "ok");
    ASSERT_EQ(engine.command("fault 1030 delay 400"), "ok");
    ASSERT_TRUE(click_button(panel, PanelFileControl::id_refresh));
    // The answers must still be on their way when the page is deleted, otherwise the wait below
    // would prove nothing.
    EXPECT_TRUE(panel->is_busy());
    notebook->DeleteAllPages();
    // Nothing to wait on: the test lives on past the late answers (0.4 s)
    // so that one reaching the closed page would show here.
    pump_for(std::chrono::milliseconds(900));
}

TEST_F(FileControlJourney, FormatStopsTheRunningProgramAndKeepsTheDrive)
{
    start_server();
    PanelFileControl* panel = open_page();
    std::string question;
    std::string title;
    // No at the question formats nothing.
    wxTEST_DIALOG(ASSERT_TRUE(click_button(panel, PanelFileControl::id_format)),
                  WhenShown<wxMessageDialog>([&](wxMessageDialog& dialog) {
                      question = text_of(dialog.GetMessage());
                      title = text_of(dialog.GetTitle());
                      return wxID_NO;
                  }));
    // The question names the running program, because formatting its drive has to stop it first.
    EXPECT_EQ(question, "Stopping program CPU:prog.cr8 and formatting will delete all data on the selected "
                        "device\nAre you sure you want to proceed?");
    EXPECT_EQ(title, "Confirm Format");
    // All four files are still listed after No.
    EXPECT_EQ(panel->get_file_list()->GetItemCount(), 4);

    const std::size_t before = log_size();
    std::string log;
    wxTEST_DIALOG(ASSERT_TRUE(click_button(panel, PanelFileControl::id_format)),
                  WhenShown<wxMessageDialog>([](wxMessageDialog&) { return wxID_YES; }), run_to_end(&log));
    EXPECT_EQ(log, "Program stopped\nClear run on power up complete\nFormatted CPU:\n");
    // Stop (8), clear the power-up setting (2), then format (5): the first two are the other way
    // round from a deletion.
    EXPECT_EQ(commands_sent(before), (std::vector<uint4>{8, 2, 5}));
    ASSERT_TRUE(pump_until([&] { return !panel->is_busy(); }, std::chrono::seconds(30)));
    // The drive itself is still listed after the format; only its files are gone.
    EXPECT_EQ(column(panel->get_drive_list(), 0), (std::vector<std::string>{"CPU:", "USB:", "CRD:"}));
    EXPECT_EQ(panel->get_file_list()->GetItemCount(), 0);

    // Nothing runs now: the plain question.
    wxTEST_DIALOG(ASSERT_TRUE(click_button(panel, PanelFileControl::id_format)),
                  WhenShown<wxMessageDialog>([&](wxMessageDialog& dialog) {
                      question = text_of(dialog.GetMessage());
                      return wxID_NO;
                  }));
    // With the program stopped, the question leaves out the part about stopping it.
    EXPECT_EQ(question, "Formatting will delete all data on the selected device\nAre you sure you want to proceed?");
}
