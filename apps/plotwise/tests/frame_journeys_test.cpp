// Journeys through the planner's main window under Xvfb: the first start and
// what the next start restores, a plan opened and saved under a new name,
// bad plan files, leaving with a changed plan, a save that fails, files
// dropped on the window, the zoom box and the keyboard. Each state is
// saved as a screenshot.
#include "apps/plotwise/canvas/my_canvas.h"
#include "apps/plotwise/core/plan_file.h"
#include "apps/plotwise/frame/my_frame.h"
#include "apps/plotwise/registrations/registrations.h"
#include "foundation/tests/support/test_secret_key.h"
#include "gui/app_base.h"
#include "gui/dialogs/about_box.h"
#include "gui/wx_string.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "foundation/secret_cipher.h"
#include "rezevud/tests/support/host_fixtures.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "shapes/navigation.h"
#include "testsupport/env_guard.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/filesys.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>

namespace {

namespace fs = std::filesystem;
using Tev::Testing::TempDir;
using Tev::Testing::save_screenshot;

const fs::path fixture_script =
    fs::path(__FILE__).parent_path().parent_path() / "core" / "tests" / "peers" / "make_plan_files.py";

// Answers a message box and remembers its caption and text.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    ExpectMessage(int answer, wxString* seen) : answer(answer), seen(seen) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        if (seen != nullptr)
            *seen = dialog->GetTitle() + "|" + dialog->GetMessage();
        return answer;
    }

private:
    int answer;
    wxString* seen;
};

// Answers a dialog of any other kind.
template <typename Dialog>
class ExpectDialog : public wxExpectModalBase<Dialog, ExpectDialog<Dialog>> {
public:
    explicit ExpectDialog(int answer) : answer(answer) {}

protected:
    int OnInvoked(Dialog*) const override { return answer; }

private:
    int answer;
};

class PlotwiseFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tev::Platform::Testing::set_registry_folder((dir / "registry").string());
        env.set("XDG_DATA_HOME", (dir / "data").string());
        env.unset("ToolbarPort");
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"PlotwiseJourneys::MessageWindow", false},
            Tev::Gui::ProgramServices::Hooks{});
        Plotwise::register_program_texts();
        Plotwise::register_device_types();
        Plotwise::ensure_picture_handlers();
    }
    void TearDown() override
    {
        close_frame();
        config.reset();
        services.reset();
        Tev::Platform::Testing::set_registry_folder("");
    }

    StrAsc work() const { return StrAsc(((dir / "work").string() + "/").c_str()); }
    fs::path config_file() const { return dir / "work/sys/inifiles/Plotwise.xml"; }
    StrAsc path(const std::string& name) const { return StrAsc((dir / name).string().c_str()); }

    MyFrame* start(std::vector<StrAsc> arguments = {})
    {
        if (!config)
            config = std::make_unique<AppConfig>(work());
        FrameServices frame_services;
        frame_services.config = config.get();
        frame_services.arguments = std::move(arguments);
        frame_services.on_destroyed = [this] { frame = nullptr; };
        // The file dialog's answer: the next name queued, or Cancel.
        frame_services.choose_plan_file = [this](bool save, wxString& chosen) {
            asked.push_back(save ? "save" : "open");
            if (answers.empty())
                return false;
            chosen = answers.front();
            answers.erase(answers.begin());
            return !chosen.empty();
        };
        frame = new MyFrame(frame_services, "Plotwise 2.15", wxPoint(config->frame_x, config->frame_y),
                            wxSize(config->frame_width, config->frame_height));
        frame->Show();
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame->IsShownOnScreen(); }));
        Tev::Testing::pump_for(std::chrono::milliseconds(200));
        return frame;
    }
    // Exit through the menu command; true when the frame went.
    bool exit_frame()
    {
        wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
        frame->ProcessWindowEvent(exit);
        Tev::Testing::pump_until([&] { return frame == nullptr; }, std::chrono::seconds(3));
        return frame == nullptr;
    }
    void close_frame()
    {
        if (frame == nullptr)
            return;
        frame->get_model()->set_changed(false);
        exit_frame();
    }
    // Ends the run: the configuration writes its file.
    void restart_config()
    {
        config.reset();
        config = std::make_unique<AppConfig>(work());
    }
    void make_fixtures()
    {
        wxImage green(40, 30);
        green.SetRGB(wxRect(0, 0, 40, 30), 30, 200, 30);
        ASSERT_TRUE(green.SaveFile((dir / "green.jpg").string(), wxBITMAP_TYPE_JPEG));
        auto made = Tev::Testing::run_process({Tev::Testing::python_program(), fixture_script.string(), dir.str()});
        ASSERT_EQ(made.exit_code, 0) << made.err;
    }
    bool menu_enabled(int id)
    {
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return frame->GetMenuBar()->IsEnabled(id);
    }
    std::string title() const { return frame->GetTitle().utf8_string(); }

    Tev::Testing::TestSecretKey key;
    TempDir dir;
    Tev::Testing::EnvGuard env;
    std::unique_ptr<Tev::Gui::ProgramServices> services;
    std::unique_ptr<AppConfig> config;
    MyFrame* frame = nullptr;
    std::vector<wxString> answers;   // file names the file dialog gives, in turn
    std::vector<std::string> asked;
};

TEST_F(PlotwiseFrame, FirstStartThenTheNextStartRestoresTheLayout)
{
    start();
    EXPECT_EQ(frame->GetSize(), wxSize(800, 600));
    EXPECT_EQ(title(), "Plotwise 2.15 - [New Model]");
    EXPECT_FALSE(frame->get_pane_manager().GetPane("station-list").IsShown());
    for (const char* pane : {"toolbar", "geographic-view", "tool-palette", "todo-list", "station-summary", "warnings-panel"})
        EXPECT_TRUE(frame->get_pane_manager().GetPane(pane).IsShown()) << pane;
    EXPECT_EQ(frame->get_pane_manager().GetPane("todo-list").caption, "Configure Devices");
    EXPECT_EQ(frame->get_zoom_box()->GetValue(), "100%");
    EXPECT_FALSE(menu_enabled(wxID_SAVE));
    EXPECT_FALSE(menu_enabled(wxID_UNDO));
    save_screenshot(frame, "first-start");

    // The user hides the palette and leaves.
    wxCommandEvent hide(wxEVT_MENU, ID_SHOW_PALETTE);
    frame->ProcessWindowEvent(hide);
    EXPECT_FALSE(frame->get_pane_manager().GetPane("tool-palette").IsShown());
    save_screenshot(frame, "palette-hidden");
    ASSERT_TRUE(exit_frame());
    restart_config();
    EXPECT_EQ(fs::status(config_file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    std::string text = Tev::Testing::read_file(config_file());
    EXPECT_NE(text.find("name=tool-palette"), std::string::npos) << text;
    EXPECT_NE(text.find("<palette-config version=\"2.15\""), std::string::npos);
    EXPECT_EQ(config->frame_width, 800);

    start();
    EXPECT_FALSE(frame->get_pane_manager().GetPane("tool-palette").IsShown());
    save_screenshot(frame, "second-start");
    close_frame();

    // A changed language ignores the saved layout once.
    restart_config();
    config->last_language = 1031;
    start();
    EXPECT_TRUE(frame->get_pane_manager().GetPane("tool-palette").IsShown());
    close_frame();

    // A layout from before 1.9 is not restored.
    restart_config();
    config->palette_config_version = "1.8";
    start();
    EXPECT_TRUE(frame->get_pane_manager().GetPane("tool-palette").IsShown());
}

TEST_F(PlotwiseFrame, OpenAPictureBackgroundAndSaveUnderANewName)
{
    make_fixtures();
    start();
    answers.push_back((dir / "png_background.plw").string());
    wxCommandEvent open(wxEVT_MENU, wxID_OPEN);
    frame->ProcessWindowEvent(open);
    EXPECT_EQ(title(), "Plotwise 2.15 - [" + (dir / "png_background.plw").string() + "]");
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame->get_canvas()->get_background_image().IsOk(); }));
    EXPECT_FALSE(frame->get_model()->is_changed());
    EXPECT_FALSE(menu_enabled(wxID_SAVE));
    save_screenshot(frame, "opened");

    fs::path target = dir / "x";   // the extension is added
    answers.push_back(target.string());
    wxCommandEvent save_as(wxEVT_MENU, wxID_SAVEAS);
    frame->ProcessWindowEvent(save_as);
    target += ".plw";
    EXPECT_EQ(title(), "Plotwise 2.15 - [" + target.string() + "]");
    EXPECT_EQ(frame->get_recent_files().GetHistoryFile(0), target.string());
    EXPECT_EQ(frame->get_recent_files().GetHistoryFile(1), (dir / "png_background.plw").string());
    EXPECT_FALSE(menu_enabled(wxID_SAVE));
    EXPECT_FALSE(menu_enabled(wxID_UNDO));
    EXPECT_FALSE(menu_enabled(wxID_REDO));
    auto names = Tev::Testing::run_python("import sys, zipfile\nprint(zipfile.ZipFile(sys.argv[1]).namelist())\n",
                                          {target.string()});
    EXPECT_EQ(names.out, "['model.xml', 'back-image.jpg']\n");
    save_screenshot(frame, "saved-as");

    std::string saved = Tev::Rezevud::Testing::plan_text(*frame->get_model());
    Shapes::Point origin = frame->get_canvas()->get_origin();
    double scale = frame->get_canvas()->get_zoom();
    frame->open_model(StrAsc(target.string().c_str()));
    EXPECT_EQ(Tev::Rezevud::Testing::plan_text(*frame->get_model()), saved);
    EXPECT_EQ(frame->get_canvas()->get_origin().x, origin.x);
    EXPECT_EQ(frame->get_canvas()->get_zoom(), scale);
}

TEST_F(PlotwiseFrame, APlanOfAnotherInstallationsKeyNamesTheDevicesOnceAndSavesTheirSecretsUnchanged)
{
    // A plan whose logger's key another installation protected.
    Tev::Rezevud::Testing::register_host_test_types();
    Tev::Rezevud::Model plan;
    Tev::Rezevud::Testing::add_host_station(plan, Tev::Rezevud::Testing::host_logger_type, "Station1")
        .set_name("Logger1");
    const char theirs[] = "their key";
    StrBin enciphered;
    Blowfish("OTHERKY2", 8).encrypt(enciphered, theirs, sizeof theirs - 1, false);
    std::string form;
    for (uint4 i = 0; i < enciphered.length(); ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", enciphered.data()[i]);
        form += pair;
    }
    std::string text = std::regex_replace(Tev::Rezevud::Testing::plan_text(plan),
                                          std::regex("pelgram-encryption-key=\"[^\"]*\""),
                                          "pelgram-encryption-key=\"" + form + "\"");
    ASSERT_NE(text.find(form), std::string::npos);
    fs::path model_file = dir.write("theirs.xml", text);
    auto made = Tev::Testing::run_python("import sys, zipfile\n"
                                         "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                         "    z.write(sys.argv[2], 'model.xml')\n",
                                         {(dir / "theirs.plw").string(), model_file.string()});
    ASSERT_EQ(made.exit_code, 0) << made.err;

    start();
    wxString seen;
    wxTEST_DIALOG(frame->open_model(path("theirs.plw")), ExpectMessage(wxID_OK, &seen));
    EXPECT_TRUE(seen.Contains("The passwords and keys of Station1:Logger1 were stored under a key")) << seen;
    EXPECT_EQ(title(), "Plotwise 2.15 - [" + (dir / "theirs.plw").string() + "]");
    save_screenshot(frame, "theirs-opened");

    fs::path target = dir / "saved-theirs.plw";
    answers.push_back(target.string());
    wxCommandEvent save_as(wxEVT_MENU, wxID_SAVEAS);
    frame->ProcessWindowEvent(save_as);
    auto stored = Tev::Testing::run_python("import sys, zipfile\n"
                                           "print(zipfile.ZipFile(sys.argv[1]).read('model.xml').decode())\n",
                                           {target.string()});
    EXPECT_NE(stored.out.find("pelgram-encryption-key=\"" + form + "\""), std::string::npos)
        << "saved as it was read: " << stored.out << stored.err;
}

TEST_F(PlotwiseFrame, ThePanPadAndOverviewSwitchedOffStayOffAtTheNextStart)
{
    start();
    MyCanvas* canvas = frame->get_canvas();
    EXPECT_TRUE(canvas->is_pad_shown());
    EXPECT_TRUE(canvas->is_navigation_shown());
    Tev::Testing::UserInput input;
    ASSERT_TRUE(input.click(canvas->get_pad_button(Shapes::CanvasBase::pad_toggle_id), wxPoint(4, 4)));
    ASSERT_TRUE(input.click(canvas->get_navigation()->get_toggle(), wxPoint(3, 3)));
    EXPECT_FALSE(canvas->is_pad_shown());
    EXPECT_FALSE(canvas->is_navigation_shown());
    EXPECT_FALSE(config->show_pan_btns);
    EXPECT_FALSE(config->show_nav_window);
    save_screenshot(frame, "pad-and-overview-off");
    ASSERT_TRUE(exit_frame());
    restart_config();
    EXPECT_FALSE(config->show_pan_btns);
    EXPECT_FALSE(config->show_nav_window);

    start();
    EXPECT_FALSE(frame->get_canvas()->is_pad_shown());
    EXPECT_FALSE(frame->get_canvas()->is_navigation_shown());
    save_screenshot(frame, "pad-and-overview-restored-off");
    // Switched on again, they are stored on as well.
    ASSERT_TRUE(input.click(frame->get_canvas()->get_pad_button(Shapes::CanvasBase::pad_toggle_id), wxPoint(4, 4)));
    EXPECT_TRUE(config->show_pan_btns);
    EXPECT_FALSE(config->show_nav_window);
}

// The picture waits for the view's first drawing; a JPEG is saved back as
// the bytes it came as, and one that does not decode leaves the plan open
// without a background (and without one in the saved file).
TEST_F(PlotwiseFrame, APictureIsDecodedWhenFirstDrawnAndSavedAsItCame)
{
    make_fixtures();
    start();
    const struct {
        const char* file;
        bool shown;
    } cases[] = {
        {"png_then_jpeg.plw", true},
        {"corrupt_jpeg.plw", false},
        {"corrupt_picture.plw", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        frame->open_model(path(c.file));
        EXPECT_EQ(title(), "Plotwise 2.15 - [" + (dir / c.file).string() + "]");
        MyCanvas* canvas = frame->get_canvas();
        EXPECT_TRUE(canvas->is_background_pending()) << "decoded before the view was drawn";
        EXPECT_FALSE(canvas->get_background_image().IsOk());
        canvas->Update();
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return !canvas->is_background_pending(); }));
        EXPECT_EQ(canvas->get_background_image().IsOk(), c.shown);
        EXPECT_EQ(canvas->get_background_bitmap().IsOk(), c.shown);
        EXPECT_FALSE(frame->get_model()->is_changed());
        save_screenshot(frame, std::string("picture-") + c.file);

        fs::path target = dir / (std::string("saved-") + c.file);
        answers.push_back(target.string());
        wxCommandEvent save_as(wxEVT_MENU, wxID_SAVEAS);
        frame->ProcessWindowEvent(save_as);
        auto stored = Tev::Testing::run_python("import sys, zipfile\n"
                                               "z = zipfile.ZipFile(sys.argv[1])\n"
                                               "print(z.namelist())\n"
                                               "print(z.read('back-image.jpg') == open(sys.argv[2], 'rb').read()"
                                               " if 'back-image.jpg' in z.namelist() else '-')\n",
                                               {target.string(), (dir / "green.jpg").string()});
        EXPECT_EQ(stored.out, c.shown ? "['model.xml', 'back-image.jpg']\nTrue\n" : "['model.xml']\n-\n") << stored.err;
    }
}

TEST_F(PlotwiseFrame, BadPlanFilesLeaveThePlanAsItWas)
{
    make_fixtures();
    start();
    frame->open_model(path("minimal.plw"));
    auto before = frame->get_model();
    std::string before_title = title();
    struct Case {
        const char* file;
        const char* quoted;
    };
    const Case cases[] = {
        {"not_a_zip.plw", "\"The input file did not contain a model\""},
        {"no_model.plw", "\"The input file did not contain a model\""},
        {"bad_xml.plw", "\""},
        {"unknown_type.plw", "\""},
        {"huge_header.plw", "\"The plan file holds more than 64 MiB in all"},
        {"tiny_elements.plw", "\"The plan's model holds 300001 elements"},
        {"vanished.plw", "\"Failed to open model file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        wxString seen;
        wxTEST_DIALOG(frame->open_model(path(c.file)), ExpectMessage(wxID_OK, &seen));
        EXPECT_TRUE(seen.StartsWith(wxString("File Open Failure|Open failed:  ") + c.quoted)) << seen;
        EXPECT_TRUE(frame->get_model() == before);
        EXPECT_EQ(title(), before_title);
        EXPECT_EQ(frame->get_recent_files().GetCount(), 1u);
    }
    save_screenshot(frame, "after-bad-files");
}

TEST_F(PlotwiseFrame, ExitWithAChangedPlan)
{
    start();
    frame->get_zoom_box()->SetValue("250");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, ID_ZOOM_BOX);
    frame->ProcessWindowEvent(enter);
    EXPECT_DOUBLE_EQ(frame->get_canvas()->get_zoom(), 2.5);
    EXPECT_EQ(frame->get_zoom_box()->GetValue(), "250%");
    EXPECT_TRUE(frame->get_model()->is_changed());
    EXPECT_TRUE(menu_enabled(wxID_SAVE));
    save_screenshot(frame, "zoomed");

    wxString seen;
    wxTEST_DIALOG(exit_frame(), ExpectMessage(wxID_CANCEL, &seen));
    EXPECT_EQ(seen, "Confirm Model Save|The model has changed.  Do you want to save it?");
    ASSERT_NE(frame, nullptr);

    // Yes on a plan never saved asks for a name; Cancel there keeps the program.
    wxTEST_DIALOG(exit_frame(), ExpectMessage(wxID_YES, nullptr));
    EXPECT_EQ(asked, std::vector<std::string>{"save"});
    ASSERT_NE(frame, nullptr);
    save_screenshot(frame, "still-open");

    wxTEST_DIALOG(EXPECT_TRUE(exit_frame()), ExpectMessage(wxID_NO, nullptr));
}

TEST_F(PlotwiseFrame, ASaveThatFailsKeepsThePlanChanged)
{
    start();
    frame->get_canvas()->set_zoom(2.0);
    ASSERT_TRUE(frame->get_model()->is_changed());
    wxString seen;
    fs::path target = dir / "missing-folder" / "x.plw";
    answers.push_back(target.string());
    wxTEST_DIALOG(
        {
            wxCommandEvent save_as(wxEVT_MENU, wxID_SAVEAS);
            frame->ProcessWindowEvent(save_as);
        },
        ExpectMessage(wxID_OK, &seen));
    EXPECT_TRUE(seen.StartsWith("Model Save Exception|An exception occurred while saving the model: \"Cannot open the output"))
        << seen;
    EXPECT_TRUE(frame->get_model()->is_changed());
    EXPECT_EQ(title(), "Plotwise 2.15 - [New Model]");
    EXPECT_EQ(frame->get_recent_files().GetCount(), 0u);
    EXPECT_FALSE(fs::exists(target));
    save_screenshot(frame, "save-failed");
}

TEST_F(PlotwiseFrame, DroppedFilesOpenTheFirstOnly)
{
    make_fixtures();
    start();
    // The event owns its list of names.
    auto* files = new wxString[3]{(dir / "with_view.plw").string(), (dir / "minimal.plw").string(),
                                  (dir / "png_background.plw").string()};
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 3, files);
    frame->ProcessWindowEvent(drop);
    EXPECT_EQ(title(), "Plotwise 2.15 - [" + (dir / "with_view.plw").string() + "]");
    EXPECT_EQ(frame->get_recent_files().GetCount(), 1u);
    // The stored view came with it.
    EXPECT_DOUBLE_EQ(frame->get_canvas()->get_zoom(), 2.0);
    EXPECT_EQ(frame->get_zoom_box()->GetValue(), "200%");
    EXPECT_FALSE(frame->get_model()->is_changed());
    save_screenshot(frame, "dropped");
}

TEST_F(PlotwiseFrame, StartUpFileAndRecentFiles)
{
    make_fixtures();
    start({path("with_view.plw")});
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame->get_file_name().length() != 0; }));
    EXPECT_STREQ(frame->get_file_name().c_str(), path("with_view.plw").c_str());
    close_frame();
    restart_config();
    // Without an argument the most recent file opens.
    start();
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame->get_file_name().length() != 0; }));
    EXPECT_STREQ(frame->get_file_name().c_str(), path("with_view.plw").c_str());
}

TEST_F(PlotwiseFrame, TheMainWindowPublishesTheDeviceTypesPictures)
{
    start();
    wxFileSystem files;
    for (const char* name : {"memory:kv2700.png", "memory:satellite.png", "memory:jx700m_left_jumper.jpg"}) {
        std::unique_ptr<wxFSFile> file(files.OpenFile(name));
        EXPECT_TRUE(file) << name;
    }
    // A second window of the run publishes nothing twice.
    close_frame();
    start();
    std::unique_ptr<wxFSFile> again(files.OpenFile("memory:kv2700.png"));
    EXPECT_TRUE(again);
}

TEST_F(PlotwiseFrame, KeyboardZoomAndHelp)
{
    start();
    Tev::Testing::UserInput input;
    // Zoom in from a typed 110 % goes to 125 %; out from there to 100 %.
    frame->get_zoom_box()->SetValue("110%");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, ID_ZOOM_BOX);
    frame->ProcessWindowEvent(enter);
    wxCommandEvent in(wxEVT_MENU, ID_ZOOM_IN);
    frame->ProcessWindowEvent(in);
    EXPECT_DOUBLE_EQ(frame->get_canvas()->get_zoom(), 1.25);
    wxCommandEvent out(wxEVT_MENU, ID_ZOOM_OUT);
    frame->ProcessWindowEvent(out);
    frame->ProcessWindowEvent(out);
    EXPECT_DOUBLE_EQ(frame->get_canvas()->get_zoom(), 0.5);

    // Typing into the zoom box and Enter.
    ASSERT_TRUE(Tev::Testing::focus(frame->get_zoom_box()));
    frame->get_zoom_box()->SelectAll();
    ASSERT_TRUE(input.type(frame->get_zoom_box(), "400"));
    ASSERT_TRUE(input.key(frame->get_zoom_box(), WXK_RETURN));
    EXPECT_DOUBLE_EQ(frame->get_canvas()->get_zoom(), 4.0);
    save_screenshot(frame, "zoom-typed");

    // Ctrl+X in the zoom box cuts its text and leaves the program running.
    ASSERT_TRUE(Tev::Testing::focus(frame->get_zoom_box()));
    frame->get_zoom_box()->SelectAll();
    ASSERT_TRUE(input.key(frame->get_zoom_box(), 'X', wxMOD_CONTROL));
    Tev::Testing::pump_for(std::chrono::milliseconds(100));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->get_zoom_box()->GetValue(), "");

    // F1 says that help is not installed.
    wxString seen;
    wxTEST_DIALOG(
        {
            wxCommandEvent help(wxEVT_MENU, ID_HELP_CONTENTS);
            frame->ProcessWindowEvent(help);
        },
        ExpectMessage(wxID_OK, &seen));
    EXPECT_TRUE(seen.StartsWith("Plotwise Help|")) << seen;

    wxTEST_DIALOG(
        {
            wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
            frame->ProcessWindowEvent(about);
        },
        ExpectDialog<Tev::Gui::AboutBox>(wxID_OK));

    // Escape brings the hand tool back, on the toolbar too.
    wxCommandEvent link(wxEVT_MENU, ID_LINK_TOOL);
    frame->ProcessWindowEvent(link);
    EXPECT_TRUE(frame->get_toolbar()->GetToolToggled(ID_LINK_TOOL));
    ASSERT_TRUE(Tev::Testing::focus(frame->get_canvas()));
    ASSERT_TRUE(input.key(frame->get_canvas(), WXK_ESCAPE));
    EXPECT_EQ(frame->get_canvas()->get_tool(), ID_HAND_TOOL);
    EXPECT_TRUE(frame->get_toolbar()->GetToolToggled(ID_HAND_TOOL));
    EXPECT_FALSE(frame->get_toolbar()->GetToolToggled(ID_LINK_TOOL));

    // Ctrl+N on an unchanged plan starts a new one without a question.
    frame->get_model()->set_changed(false);
    auto old_model = frame->get_model();
    ASSERT_TRUE(input.key(frame->get_canvas(), 'N', wxMOD_CONTROL));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame->get_model() != old_model; }));

    // Ctrl+X elsewhere is Exit.
    frame->get_model()->set_changed(false);
    ASSERT_TRUE(Tev::Testing::focus(frame->get_canvas()));
    input.key(frame->get_canvas(), 'X', wxMOD_CONTROL);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame == nullptr; }, std::chrono::seconds(3)));
}

} // namespace

// Every menu opened as a user does, on the empty plan and on a plan with
// stations, links and activities: a menu's items are updated only when it
// opens, so every update handler runs on both, and none may fail.
TEST_F(PlotwiseFrame, EveryMenuOpensOnTheEmptyPlanAndOnAPlanWithStations)
{
    const std::vector<std::string> menus = {"File", "Edit", "View", "Options", "Help"};
    start();
    auto open_menus = [&](const std::string& shot, std::size_t shot_index) {
        Tev::Testing::MenuOpener opener(frame);
        return opener.open_each([&](std::size_t index) {
            if (index == shot_index)
                save_screenshot(frame, shot);
        });
    };
    EXPECT_EQ(open_menus("empty-view", 2), menus);
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_SAVE)) << "nothing to save";
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));

    // A plan made as a planner would (stations of the test device types,
    // links, activities), saved and opened again as a file.
    Tev::Rezevud::Testing::build_test_plan(*frame->get_model(), 4, 2, 4);
    const fs::path plan = dir / "stations.plw";
    answers.push_back(plan.string());
    wxCommandEvent save_as(wxEVT_MENU, wxID_SAVEAS);
    frame->ProcessWindowEvent(save_as);
    ASSERT_TRUE(fs::exists(plan));
    frame->open_model(StrAsc(plan.string().c_str()));
    Tev::Testing::pump_for(std::chrono::milliseconds(300));
    ASSERT_EQ(frame->get_model()->get_stations().size(), 4u);
    wxCommandEvent station_list(wxEVT_MENU, ID_SHOW_STATION_LIST);
    frame->ProcessWindowEvent(station_list);
    EXPECT_EQ(open_menus("plan-view", 2), menus);
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_SHOW_STATION_LIST));
}
