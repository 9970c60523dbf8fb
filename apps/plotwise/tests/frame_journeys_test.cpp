// Journeys through the planner's main window under Xvfb: the first start and
// what the next start restores, a plan opened and saved under a new name,
// bad plan files, leaving with a changed plan, a save that fails, files
// dropped on the window, the zoom box and the keyboard. Each state is
// saved as a screenshot.
#include "apps/plotwise/canvas/my_canvas.h"
#include "apps/plotwise/canvas/station_shapes.h"
#include "apps/plotwise/commands/canvas_commands.h"
#include "apps/plotwise/commands/delete_commands.h"
#include "apps/plotwise/commands/plan_commands.h"
#include "apps/plotwise/files/plan_archive.h"
#include "apps/plotwise/dialogs/dlg_add_peripheral.h"
#include "apps/plotwise/dialogs/dlg_add_station_link.h"
#include "apps/plotwise/frame/my_frame.h"
#include "apps/plotwise/panels/my_tool_palette.h"
#include "apps/plotwise/panels/panel_station_summary.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/registrations/registrations.h"
#include "apps/plotwise/tests/frame_journey.h"
#include "foundation/tests/support/test_secret_key.h"
#include "gui/app_base.h"
#include "gui/dialogs/about_box.h"
#include "gui/tool_palette.h"
#include "gui/wx_string.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "foundation/secret_cipher.h"
#include "rezevud/tests/support/host_fixtures.h"
#include "rezevud/tests/support/placing_devices.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/framework/device_creator.h"
#include "pictures/toolkit_images.h"
#include "rezevud/framework/device_pictures.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/models/phone/phone_modem.h"
#include "shapes/navigation.h"
#include "shapes/tooltip_window.h"
#include "testsupport/env_guard.h"
#include "testsupport/gui/box_answerer.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/desktop_print_dialog.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/gui/popup_menu_driver.h"
#include "testsupport/gui/window_manager.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/notebook.h>
#include <wx/filesys.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/testing.h>
#include <wx/zstream.h>
#include <wx/srchctrl.h>
#include <wx/stdpaths.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;
using Tev::Testing::TempDir;
using Tev::Testing::save_screenshot;

// Answers a message box and remembers its caption and text.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    // The expectation object has no place of its own for the text, since OnInvoked is const: what
    // the box said goes out through the pointer. The string must therefore live until the
    // wxTEST_DIALOG around it has finished. A null pointer is allowed and means that the text does
    // not matter.
    ExpectMessage(int answer, wxString* seen) : answer(answer), seen(seen) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        // The Yes and No answers in ExitWithAChangedPlan pass a null pointer here, so the check
        // has to come before the write. Title and text are joined by a bar, which lets one
        // comparison cover both, as in "Confirm Model Save|The model has changed. ...".
        if (seen != nullptr)
            *seen = dialog->GetTitle() + "|" + dialog->GetMessage();
        // The toolkit hands this value back as the result of ShowModal without showing the box, so
        // the calling code goes on as if the user had pressed that button.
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
    // For a dialog whose title and content are of no interest, just that it was asked for.
    // wxTEST_DIALOG itself reports a failure when no dialog of the type comes, so nothing has to
    // be recorded here.
    explicit ExpectDialog(int answer) : answer(answer) {}

protected:
    int OnInvoked(Dialog*) const override { return answer; }

private:
    int answer;
};

using Plotwise::Testing::ExpectTitled;

// Adds a scripted file dialog to the bare frame. A test queues names in answers and triggers the
// menu command; the hook set by start() takes one name for each question and logs the question in
// asked and asked_in. These lists belong to the fixture and not to the frame, so they live on when
// a test closes the frame and starts another.
class PlotwiseFrame : public Plotwise::Testing::FrameJourney {
protected:
    PlotwiseFrame() : FrameJourney("PlotwiseJourneys::MessageWindow") {}

    // The path lies below the folder that work() gives to the configuration. It can be read once
    // restart_config has ended the old configuration, which is when the file is written.
    fs::path config_file() const { return dir / "work/sys/inifiles/Plotwise.xml"; }
    StrAsc path(const std::string& name) const { return StrAsc((dir / name).string().c_str()); }

    // Can be called again after close_frame or exit_frame. It uses the configuration that is
    // there, so a test that wants other stored values changes config first and calls this
    // afterwards; open_frame makes a fresh configuration just when there is none.
    MyFrame* start(std::vector<StrAsc> arguments = {})
    {
        FrameServices frame_services;
        frame_services.arguments = std::move(arguments);
        // The file dialog's answer: the next name queued, or Cancel.
        frame_services.choose_plan_file = [this](bool save, const wxString& folder, wxString& chosen) {
            // Logged before the answer is looked at, so a cancelled question counts as well.
            // ExitWithAChangedPlan relies on this: it sees one "save" although no name was given.
            asked.push_back(save ? "save" : "open");
            asked_in.push_back(folder.utf8_string());
            // With nothing queued the dialog counts as cancelled and chosen stays as it came.
            // Tests use this on purpose by sending Open or Save As without pushing a name first.
            if (answers.empty())
                return false;
            // One name is used up for each question, in the order pushed. A name left over from a
            // command that never asked would answer the next question instead, so push just before
            // the command that needs it.
            chosen = answers.front();
            answers.erase(answers.begin());
            // An empty name in the queue is a Cancel too, but one that takes its place in the
            // order: pushing "", then "a.plw" cancels the first question and answers the second.
            return !chosen.empty();
        };
        // frame_size decides when both its numbers are set. At its default of wxDefaultSize
        // open_frame falls back to the width and height of the configuration, which is what the
        // tests of the stored layout need.
        return open_frame(std::move(frame_services), frame_size);
    }
    // Ends the run: the configuration writes its file.
    void restart_config()
    {
        // The old object has to go before the new one is made. Assigning make_unique directly
        // would build the new configuration first, from the file as it stood, and destroy the old
        // one, which writes that file, afterwards; the new one would then miss everything the run
        // had changed.
        config.reset();
        config = std::make_unique<AppConfig>(work());
    }
    // make_plan_fixtures uses ASSERT macros, and these leave just that function. When the script
    // fails the test is marked as failed but goes on from here, so a later complaint about a file
    // that is not there may be a result of this step.
    void make_fixtures() { Plotwise::Testing::make_plan_fixtures(dir.path()); }
    bool menu_enabled(int id)
    {
        // The enabled state is set by the update handlers, which otherwise run when a menu opens
        // or at idle time. Running them here makes the answer fit the plan as it is at this
        // moment, without opening a menu.
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return frame->GetMenuBar()->IsEnabled(id);
    }
    std::string title() const { return frame->GetTitle().utf8_string(); }

    // Taken from the front by the hook in start(). Names go in without any check, which is how
    // ASaveThatFailsKeepsThePlanChanged can hand over a file in a folder that does not exist.
    std::vector<wxString> answers;   // file names the file dialog gives, in turn
    // Set: the frame's size instead of the configuration's.
    wxSize frame_size = wxDefaultSize;
    // One word for each question, "open" or "save", answered or cancelled. It grows over all the
    // starts of one test.
    std::vector<std::string> asked;
    std::vector<std::string> asked_in;   // the folder each file question started in
};

// Four starts share one work folder. The second must bring back the hidden palette; the third and
// fourth change one stored value after the reload and before start(), so that the layout in the
// file is still the one with the palette hidden, and its being shown proves that the layout was
// passed over.
TEST_F(PlotwiseFrame, FirstStartThenTheNextStartRestoresTheLayout)
{
    start();
    // Nothing has been stored yet and frame_size is unset, so this is the size a fresh
    // configuration brings. The same 800 is looked for in the configuration after the restart
    // below.
    EXPECT_EQ(frame->GetSize(), wxSize(800, 600));
    EXPECT_EQ(title(), "Plotwise 2.15 - [New Model]");
    EXPECT_FALSE(frame->get_pane_manager().GetPane("station-list").IsShown());
    for (const char* pane : {"toolbar", "geographic-view", "tool-palette", "todo-list", "station-summary", "warnings-panel"})
        EXPECT_TRUE(frame->get_pane_manager().GetPane(pane).IsShown()) << pane;
    EXPECT_EQ(frame->get_pane_manager().GetPane("todo-list").caption, "Configure Devices");
    EXPECT_EQ(frame->get_zoom_box()->GetValue(), "100%");
    // On a plan that nobody has touched there is neither anything to save nor anything to undo.
    // Both are asked through menu_enabled, which runs the update handlers first.
    EXPECT_FALSE(menu_enabled(wxID_SAVE));
    EXPECT_FALSE(menu_enabled(wxID_UNDO));
    save_screenshot(frame, "first-start");

    // The user hides the palette and leaves.
    wxCommandEvent hide(wxEVT_MENU, ID_SHOW_PALETTE);
    // ProcessWindowEvent runs the handler before it returns, so the pane can be checked on the
    // next line without waiting.
    frame->ProcessWindowEvent(hide);
    EXPECT_FALSE(frame->get_pane_manager().GetPane("tool-palette").IsShown());
    save_screenshot(frame, "palette-hidden");
    // The frame has to be gone before the configuration is renewed: it works with the
    // configuration object through a plain pointer, and restart_config destroys that object.
    ASSERT_TRUE(exit_frame());
    restart_config();
    // Masking with perms::all leaves the nine read, write and execute bits and drops the special
    // ones. The comparison is an equality, so 0600 passes while 0640 or 0644 fails: the file may
    // be read and written by its owner and by nobody else.
    EXPECT_EQ(fs::status(config_file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The saved text is searched for the pane's name and for the version written with the layout.
    // That version is what the last start of this test sets back to "1.8".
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
    // Set on the reloaded object after restart_config, since a value set earlier would go away
    // with the old object. start() finds a configuration present and keeps it, with this value in
    // it.
    config->last_language = 1031;
    start();
    EXPECT_TRUE(frame->get_pane_manager().GetPane("tool-palette").IsShown());
    close_frame();

    // A layout from before 1.9 is not restored.
    restart_config();
    // The layout in the file was written by this program and would be accepted; just the version
    // beside it says 1.8. The palette coming up shown therefore rests on the version and not on a
    // layout that could not be read. TearDown closes this last frame.
    config->palette_config_version = "1.8";
    start();
    EXPECT_TRUE(frame->get_pane_manager().GetPane("tool-palette").IsShown());
}

// On a desktop: left maximized, the program starts maximized; un-maximized
// there by the window manager (a double-click on the title bar) the frame
// comes back to the place and size it had before, not the maximized ones
// nor the least size the frame allows. Maximized again by the title bar and
// left, that place is saved with the maximized state; un-maximized by the
// program at the next start (as a launcher's request does), the same.
TEST_F(PlotwiseFrame, StartedMaximizedTheTitleBarUnMaximizesToTheSizeBefore)
{
    // Xvfb has no window manager of its own, and maximizing a window or giving it a title bar is
    // the window manager's work. It has to run before the first frame is shown and stay until the
    // last one of this test is closed.
    Tev::Testing::WindowManager manager;
    ASSERT_TRUE(manager.running()) << manager.error();
    // (The first frame of the process: later ones the toolkit shows at
    // their size from the start, which hides the fault.)
    config = std::make_unique<AppConfig>(work());
    // The place and size the frame must come back to. Its width of 800 is well under the 1000 that
    // the waits below use as the sign of a maximized frame, so the two states cannot be taken for
    // each other.
    const wxRect normal(120, 90, 800, 600);
    config->frame_x = normal.x;
    config->frame_y = normal.y;
    config->frame_width = normal.width;
    config->frame_height = normal.height;
    // The configuration holds the normal rectangle together with the maximized flag. The frame
    // must open maximized from the flag and still remember the rectangle for later.
    config->maximized = true;
    // Two ways to leave the maximized state, run through the same checks. The function returns
    // false when the action itself could not be carried out, which stops the test before it waits
    // for an effect that cannot come.
    struct UnMaximizing {
        const char* name;
        std::function<bool(MyFrame*)> un_maximize;
    };
    const UnMaximizing ways[] = {
        {"title-bar", [](MyFrame* shown) { return Tev::Testing::double_click_title_bar(shown); }},
        {"program",
         [](MyFrame* shown) {
             shown->Maximize(false);
             return true;
         }},
    };
    // The second pass does not start from normal but from what the first pass left: restart_config
    // at the end of the loop reloads the stored place, size and maximized flag. So the second pass
    // is also the check that the values written by the first one can be used.
    for (const UnMaximizing& way : ways) {
        SCOPED_TRACE(way.name);
        open_program_frame();
        // Both conditions are needed, because the state and the new size need not arrive together.
        // Waiting for the flag alone could go on while the frame is still 800 wide.
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->IsMaximized() && frame->GetSize().x > 1000; }))
            << frame->GetSize().x << " x " << frame->GetSize().y;
        // The window manager is another process: the rest of its answers to
        // the maximize come with no event of ours to wait for.
        Tev::Testing::pump_for(std::chrono::milliseconds(300));
        settle_drawn();
        save_screenshot(frame, std::string("started-maximized-") + way.name);
        ASSERT_TRUE(way.un_maximize(frame));
        // The size is compared exactly. A frame that came back at its least size, or kept the
        // maximized one, would never meet this condition, and the wait would end in a failure that
        // prints the size reached.
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return !frame->IsMaximized() && frame->GetSize() == normal.GetSize(); }))
            << frame->GetSize().x << " x " << frame->GetSize().y;
        // The window manager may answer once more: a size that must not
        // change has nothing to wait for, so some time goes by.
        Tev::Testing::pump_for(std::chrono::milliseconds(300));
        EXPECT_EQ(frame->GetSize(), normal.GetSize()) << "the size stays";
        // Taken after the frame has come to rest, and kept for the end of the loop: the stored
        // rectangle is compared with this real one and not with normal, from which the place may
        // differ.
        const wxRect before = frame->GetRect();
        // The size must be exact but the place may be off by up to 40 pixels each way. The bound
        // is measured from normal in both passes, so a shift that grew with each start would be
        // noticed once it passed 40.
        EXPECT_NEAR(before.x, normal.x, 40);
        EXPECT_NEAR(before.y, normal.y, 40);
        save_screenshot(frame, std::string("un-maximized-") + way.name);
        {
            // (A maximized frame leaves no corner to click a menu shut.)
            Tev::Testing::MenuOpener opener(frame);
            EXPECT_EQ(opener.open_each([](std::size_t) {}),
                      (std::vector<std::string>{"File", "Edit", "View", "Options", "Help"}));
        }
        // Maximized once more so that the frame is left in that state. Leaving it un-maximized
        // would store the normal rectangle without any difficulty and prove nothing.
        ASSERT_TRUE(Tev::Testing::double_click_title_bar(frame));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->IsMaximized() && frame->GetSize().x > 1000; }));
        // The window manager's last answers, as above.
        Tev::Testing::pump_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(exit_frame());
        restart_config();
        EXPECT_TRUE(config->maximized);
        // Had the configuration taken the frame's rectangle at the moment of leaving, it would
        // hold the maximized one. Equality with the rectangle noted earlier shows that place, size
        // and state are stored as separate things.
        EXPECT_EQ(wxRect(config->frame_x, config->frame_y, config->frame_width, config->frame_height), before);
    }
}

// Open and Save As start in the folder of the plan last opened or saved
// (also at the next start), before any in the documents folder: never the
// process's own folder.
TEST_F(PlotwiseFrame, OpenAndSaveAsStartInTheLastFolderUsed)
{
    // Three folders take part: the temporary folder itself with the fixtures, "elsewhere" for the
    // plan that is opened and "saved" for the one that is written. As they differ, asked_in tells
    // for each question which rule chose the folder.
    make_fixtures();
    const std::string documents = wxStandardPaths::Get().GetDocumentsDir().utf8_string();
    // If the documents folder were the process's own folder, starting in the wrong one of them
    // would look right. The test stops here instead of passing without having shown anything.
    ASSERT_NE(documents, fs::current_path().string()) << "the test cannot tell the two apart";
    fs::create_directories(dir / "elsewhere");
    fs::copy_file(dir / "with_view.plw", dir / "elsewhere" / "north.plw");
    fs::create_directories(dir / "saved");
    start();
    // Settling after each command lets everything the command queued finish, so that the next
    // question starts from the folder the last one left behind.
    auto command = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
        settle();
    };
    command(wxID_OPEN);   // cancelled
    answers.push_back((dir / "elsewhere" / "north.plw").string());
    command(wxID_OPEN);
    // An assertion, since the folders expected further down depend on this plan being the current
    // one.
    ASSERT_EQ(std::string(frame->get_file_name().c_str()), (dir / "elsewhere" / "north.plw").string());
    command(wxID_SAVEAS);   // cancelled
    answers.push_back((dir / "saved" / "south.plw").string());
    command(wxID_SAVEAS);
    ASSERT_TRUE(fs::exists(dir / "saved" / "south.plw"));
    command(wxID_OPEN);   // cancelled
    // Five questions were asked, two of them answered. The first two start in the documents
    // folder, as no plan had been used; the cancelled one changes nothing. After opening from
    // "elsewhere" both Save As questions start there, and after saving into "saved" the last
    // question starts in that folder.
    EXPECT_EQ(asked_in, (std::vector<std::string>{documents, documents, (dir / "elsewhere").string(),
                                                   (dir / "elsewhere").string(), (dir / "saved").string()}));
    ASSERT_TRUE(exit_frame());

    restart_config();
    // The log belongs to the fixture and still holds the five entries of the first run. Cleared,
    // it can be compared with a single entry for the second run.
    asked_in.clear();
    start();
    // The last plan opens at the start.
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->get_file_name().length() != 0; })) << "the last plan did not open";
    command(wxID_OPEN);
    // The folder outlives the restart. The last plan has been opened again by now, as the wait
    // above made sure, and the question starts in the folder of that plan.
    EXPECT_EQ(asked_in, (std::vector<std::string>{(dir / "saved").string()}));
}

// Follows one plan through open, save under a new name and open again. The picture is compared as
// bytes inside the two archives, the model as text, and the view by its origin and zoom, so a loss
// at any of the steps shows up in its own check.
TEST_F(PlotwiseFrame, OpenAPictureBackgroundAndSaveUnderANewName)
{
    make_fixtures();
    start();
    answers.push_back((dir / "png_background.plw").string());
    wxCommandEvent open(wxEVT_MENU, wxID_OPEN);
    frame->ProcessWindowEvent(open);
    EXPECT_EQ(title(), "Plotwise 2.15 - [" + (dir / "png_background.plw").string() + "]");
    // The picture is waited for, while the title is checked straight after the command. The open
    // must also leave the plan unchanged, which the next check shows: taking in the picture is not
    // an edit.
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame->get_canvas()->get_background_image().IsOk(); }));
    EXPECT_FALSE(frame->get_model()->is_changed());
    EXPECT_FALSE(menu_enabled(wxID_SAVE));
    save_screenshot(frame, "opened");

    // The name is queued without an extension, and target gets ".plw" just after the command has
    // run. From then on target is the file that must really exist.
    fs::path target = dir / "x";   // the extension is added
    answers.push_back(target.string());
    wxCommandEvent save_as(wxEVT_MENU, wxID_SAVEAS);
    frame->ProcessWindowEvent(save_as);
    target += ".plw";
    EXPECT_EQ(title(), "Plotwise 2.15 - [" + target.string() + "]");
    // Index 0 is the latest file. Saving under a new name puts that name in front and moves the
    // plan opened before to index 1, without removing it.
    EXPECT_EQ(frame->get_recent_files().GetHistoryFile(0), target.string());
    EXPECT_EQ(frame->get_recent_files().GetHistoryFile(1), (dir / "png_background.plw").string());
    EXPECT_FALSE(menu_enabled(wxID_SAVE));
    EXPECT_FALSE(menu_enabled(wxID_UNDO));
    EXPECT_FALSE(menu_enabled(wxID_REDO));
    // The PNG goes back as the bytes it came as, under its own entry.
    auto names = Tev::Testing::run_python("import sys, zipfile\n"
                                          "a, b = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2])\n"
                                          "print(b.namelist(), a.read('back-image.png') == b.read('back-image.png'))\n",
                                          {(dir / "png_background.plw").string(), target.string()});
    // The printed list fixes the entries and their order, and True stands for equal bytes of the
    // picture in both archives. A picture that had been decoded and encoded again would look the
    // same on the screen but give False here.
    EXPECT_EQ(names.out, "['model.xml', 'back-image.png'] True\n") << names.err;
    save_screenshot(frame, "saved-as");

    // Text, origin and zoom are noted before the saved file is opened again. Afterwards
    // get_model() gives the plan that was read from the file, so the text has to be taken now.
    std::string saved = Tev::Rezevud::Testing::plan_text(*frame->get_model());
    Shapes::Point origin = frame->get_canvas()->get_origin();
    double scale = frame->get_canvas()->get_zoom();
    frame->open_model(StrAsc(target.string().c_str()));
    EXPECT_EQ(Tev::Rezevud::Testing::plan_text(*frame->get_model()), saved);
    EXPECT_EQ(frame->get_canvas()->get_origin().x, origin.x);
    EXPECT_EQ(frame->get_canvas()->get_zoom(), scale);
}

// Builds a plan file whose stored key was enciphered under a key that is not this installation's.
// It is made by replacing one attribute in a plan text that is otherwise good, so the secret is
// the one thing about the file that the program cannot read.
TEST_F(PlotwiseFrame, APlanOfAnotherInstallationsKeyNamesTheDevicesOnceAndSavesTheirSecretsUnchanged)
{
    // A plan whose logger's key another installation protected.
    Tev::Rezevud::Testing::register_host_test_types();
    Tev::Rezevud::Model plan;
    Tev::Rezevud::Testing::add_host_station(plan, Tev::Rezevud::Testing::host_logger_type, "Station1")
        .set_name("Logger1");
    // The array carries a closing zero byte. sizeof theirs - 1 leaves it out, so that just the
    // nine visible characters are enciphered.
    const char theirs[] = "their key";
    StrBin enciphered;
    Blowfish("OTHERKY2", 8).encrypt(enciphered, theirs, sizeof theirs - 1, false);
    std::string form;
    // Writes each byte as two lower-case hexadecimal digits. The leading zero matters: byte 10 has
    // to become "0a", because a lone "a" would shift every digit after it. The buffer of three
    // holds two digits and the closing zero.
    for (uint4 i = 0; i < enciphered.length(); ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", enciphered.data()[i]);
        form += pair;
    }
    // The pattern stops at the next quotation mark, so it replaces the value of the attribute and
    // nothing beyond it. The replacement text is made of hexadecimal digits between quotes and
    // holds no dollar sign, which regex_replace would read as a reference.
    std::string text = std::regex_replace(Tev::Rezevud::Testing::plan_text(plan),
                                          std::regex("pelgram-encryption-key=\"[^\"]*\""),
                                          "pelgram-encryption-key=\"" + form + "\"");
    // regex_replace returns the text as it was when the pattern finds nothing. Without this check
    // the plan would keep its own key, and the message expected below would stay out for a reason
    // that is hard to see.
    ASSERT_NE(text.find(form), std::string::npos);
    fs::path model_file = dir.write("theirs.xml", text);
    auto made = Tev::Testing::run_python("import sys, zipfile\n"
                                         "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                         "    z.write(sys.argv[2], 'model.xml')\n",
                                         {(dir / "theirs.plw").string(), model_file.string()});
    ASSERT_EQ(made.exit_code, 0) << made.err;

    start();
    wxString seen;
    // The macro fails when no message box comes, so the notice itself is checked even before its
    // text. The title afterwards shows that the plan was opened all the same: the box is a notice
    // and not a refusal.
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
    // The same digits in the new file mean that the enciphered value went through untouched. Had
    // it been deciphered with the wrong key, or enciphered again under this installation's key,
    // other digits would stand here.
    EXPECT_NE(stored.out.find("pelgram-encryption-key=\"" + form + "\""), std::string::npos)
        << "saved as it was read: " << stored.out << stored.err;
}

// Follows two switches from the click through the configuration to the file and back. They are
// switched off together but on again one at a time, which shows that each has its own stored
// value.
TEST_F(PlotwiseFrame, ThePanPadAndOverviewSwitchedOffStayOffAtTheNextStart)
{
    start();
    MyCanvas* canvas = frame->get_canvas();
    EXPECT_TRUE(canvas->is_pad_shown());
    EXPECT_TRUE(canvas->is_navigation_shown());
    // The input helper gets the window with each call, so the same object serves the second frame
    // as well.
    Tev::Testing::UserInput input;
    ASSERT_TRUE(input.click(canvas->get_pad_button(Shapes::CanvasBase::pad_toggle_id), wxPoint(4, 4)));
    ASSERT_TRUE(input.click(canvas->get_navigation()->get_toggle(), wxPoint(3, 3)));
    EXPECT_FALSE(canvas->is_pad_shown());
    EXPECT_FALSE(canvas->is_navigation_shown());
    // The configuration object must already know the new state now, before the frame is closed;
    // the same two checks after the restart then show that it also reached the file.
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
    // Just the pad was clicked on the second frame. The overview still being off shows that
    // switching one on does not bring the other back.
    EXPECT_FALSE(config->show_nav_window);
}

// The picture is decoded as the plan opens: one the library reads whole
// shows; one it cannot read whole opens the plan without a background and
// says why in a word; either way a save writes the picture back as the
// bytes it came as.
TEST_F(PlotwiseFrame, APictureIsDecodedAtOpenSaidWhenNotShownAndSavedAsItCame)
{
    // Five pictures, two that show and three that do not. The same steps run for each of them, and
    // the flag shown turns the expectations around, so the refusals are checked against the same
    // code path as the successes.
    make_fixtures();
    start();
    const struct {
        const char* file;
        const char* entry;
        bool shown;
    } cases[] = {
        {"png_then_jpeg.plw", "back-image.jpg", true},
        {"stray_byte_jpeg.plw", "back-image.jpg", true},
        {"cut_jpeg.plw", "back-image.jpg", false},
        {"corrupt_jpeg.plw", "back-image.jpg", false},
        {"corrupt_picture.plw", "back-image.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        wxString seen;
        // Two branches because wxTEST_DIALOG fails when no box appears. For a picture that shows,
        // the plan is opened without the macro and seen stays empty.
        if (c.shown)
            frame->open_model(path(c.file));
        else
            wxTEST_DIALOG(frame->open_model(path(c.file)), ExpectMessage(wxID_OK, &seen));
        EXPECT_EQ(title(), "Plotwise 2.15 - [" + (dir / c.file).string() + "]");
        // rfind with position 0 tests whether the text starts with the phrase. The outcome is
        // compared with !c.shown: an empty seen does not start with the phrase, giving false,
        // which is right for a picture that shows. The reason after "(the " is left open, as it
        // differs between pictures.
        EXPECT_EQ(seen.utf8_string().rfind("Plan Opened|The background picture of this plan is not shown: it is "
                                           "cut short or damaged, so it cannot be read whole (the ",
                                           0) == 0,
                  !c.shown)
            << seen.utf8_string();
        MyCanvas* canvas = frame->get_canvas();
        // Asked before settle_drawn, with no event loop in between. Were the picture decoded by a
        // later event, it would still be pending here.
        EXPECT_FALSE(canvas->is_background_pending()) << "decoded as the plan opened";
        settle_drawn();
        // Both forms are checked, the decoded image and the bitmap made for the screen. The bitmap
        // is looked at after the drawing has been waited for.
        EXPECT_EQ(canvas->get_background_image().IsOk(), c.shown);
        EXPECT_EQ(canvas->get_background_bitmap().IsOk(), c.shown);
        EXPECT_FALSE(frame->get_model()->is_changed());
        save_screenshot(frame, std::string("picture-") + c.file);
        {
            Tev::Testing::MenuOpener menus(frame);
            EXPECT_EQ(menus.open_each().size(), frame->GetMenuBar()->GetMenuCount());
        }

        // Each case saves under its own name, "saved-" before the name of its file, so the
        // original remains to be compared with and no case writes over the file of another.
        fs::path target = dir / (std::string("saved-") + c.file);
        answers.push_back(target.string());
        wxCommandEvent save_as(wxEVT_MENU, wxID_SAVEAS);
        frame->ProcessWindowEvent(save_as);
        auto stored = Tev::Testing::run_python("import sys, zipfile\n"
                                               "a, b = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2])\n"
                                               "print(b.namelist(), a.read(sys.argv[3]) == b.read(sys.argv[3]))\n",
                                               {(dir / c.file).string(), target.string(), c.entry});
        // The entry keeps its name, .jpg or .png, and its bytes, even when the picture could not
        // be read. A damaged picture is therefore carried along and not dropped by a save.
        EXPECT_EQ(stored.out, "['model.xml', '" + std::string(c.entry) + "'] True\n") << stored.err;
    }
}

// A refused file must leave no trace: the same model object, the same title and the same list of
// recent files. A good plan is opened first, so that there is something that could be lost.
TEST_F(PlotwiseFrame, BadPlanFilesLeaveThePlanAsItWas)
{
    make_fixtures();
    start();
    frame->open_model(path("minimal.plw"));
    // Kept to compare the object itself and not just its content. A plan that had been thrown away
    // and read again would have equal stations but would not be equal here.
    auto before = frame->get_model();
    std::string before_title = title();
    struct Case {
        const char* file;
        const char* quoted;
    };
    // Each entry gives the start of the message after "Open failed:" and two blanks. Where just a
    // quotation mark is listed, any quoted reason will do; the other entries fix the words, up to
    // the point where the text may go on.
    const Case cases[] = {
        {"not_a_zip.plw", "\"The input file did not contain a model: the file is not a zip archive, as plan files are\""},
        {"no_model.plw", "\"The input file did not contain a model: the archive holds no entry \"model.xml\"\""},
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
        // One entry stands for minimal.plw. It stays one through all the cases, so a file that
        // could not be opened is not offered again among the recent ones.
        EXPECT_EQ(frame->get_recent_files().GetCount(), 1u);
    }
    save_screenshot(frame, "after-bad-files");
}

// The zoom is part of what a plan stores, so changing it is enough to make the plan a changed one
// without touching a station. That leads to the question on leaving, which is then answered in its
// three ways: Cancel, Yes and No.
TEST_F(PlotwiseFrame, ExitWithAChangedPlan)
{
    start();
    // The value goes in without a percent sign and the Enter event is sent by hand, as SetValue
    // does not press a key. The box afterwards reads "250%", so the frame writes its own form
    // back, and the canvas stands at 2.5.
    frame->get_zoom_box()->SetValue("250");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, ID_ZOOM_BOX);
    frame->ProcessWindowEvent(enter);
    EXPECT_DOUBLE_EQ(frame->get_canvas()->get_zoom(), 2.5);
    EXPECT_EQ(frame->get_zoom_box()->GetValue(), "250%");
    EXPECT_TRUE(frame->get_model()->is_changed());
    EXPECT_TRUE(menu_enabled(wxID_SAVE));
    save_screenshot(frame, "zoomed");

    wxString seen;
    // With Cancel the frame does not go, so exit_frame pumps events for its full three seconds and
    // returns false. That wait is what makes the check on the frame below worth something: a late
    // close would have happened by then.
    wxTEST_DIALOG(exit_frame(), ExpectMessage(wxID_CANCEL, &seen));
    EXPECT_EQ(seen, "Confirm Model Save|The model has changed.  Do you want to save it?");
    ASSERT_NE(frame, nullptr);

    // Yes on a plan never saved asks for a name; Cancel there keeps the program.
    wxTEST_DIALOG(exit_frame(), ExpectMessage(wxID_YES, nullptr));
    // The log holds a single entry although the exit was tried twice, since the first try ended at
    // the message box. With answers empty the file question is cancelled, and that cancels the
    // exit too.
    EXPECT_EQ(asked, std::vector<std::string>{"save"});
    ASSERT_NE(frame, nullptr);
    save_screenshot(frame, "still-open");

    // No leaves without saving. The result is checked inside the macro, since exit_frame runs in
    // there, and frame is null afterwards, which makes the close in TearDown do nothing.
    wxTEST_DIALOG(EXPECT_TRUE(exit_frame()), ExpectMessage(wxID_NO, nullptr));
}

// Nothing may look as if the save had worked: the plan stays changed, the title stays "[New
// Model]", the recent list stays empty and no file exists. The message must name the file, the
// folder and the reason.
TEST_F(PlotwiseFrame, ASaveThatFailsKeepsThePlanChanged)
{
    start();
    // Setting the zoom on the canvas marks the plan as changed, which gives the failed save
    // something to keep. The assertion that follows makes sure of it, as the check after the
    // failure would otherwise show nothing.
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
    // The whole text is compared, paths included, so a change to any word of the message has to be
    // made here as well.
    EXPECT_EQ(seen, "Plan Not Saved|The plan could not be saved as \"" + target.string() + "\": the folder \"" +
                        (dir / "missing-folder").string() + "\" does not exist (No such file or directory). Nothing "
                        "was written: save the plan in another folder with Save As.");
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
    // The title names the first of the three files, and the single entry in the recent list shows
    // that the other two were not opened on the way. Comparing the title alone would miss a plan
    // that was opened and then replaced.
    EXPECT_EQ(title(), "Plotwise 2.15 - [" + (dir / "with_view.plw").string() + "]");
    EXPECT_EQ(frame->get_recent_files().GetCount(), 1u);
    // The stored view came with it.
    EXPECT_DOUBLE_EQ(frame->get_canvas()->get_zoom(), 2.0);
    EXPECT_EQ(frame->get_zoom_box()->GetValue(), "200%");
    // Taking over a stored zoom is not an edit. This differs from a zoom set by the user, which
    // marks the plan as changed, so the open must either use another path or reset the mark once
    // the view stands.
    EXPECT_FALSE(frame->get_model()->is_changed());
    save_screenshot(frame, "dropped");
}

// The plan comes from an argument in the first run and from the list of recent files in the
// second. The configuration has to be renewed between the two, since the list reaches the second
// run through the file.
TEST_F(PlotwiseFrame, StartUpFileAndRecentFiles)
{
    make_fixtures();
    start({path("with_view.plw")});
    // The plan given as an argument need not be open when start() returns, so its file name is
    // waited for. Comparing at once could read an empty name.
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame->get_file_name().length() != 0; }));
    EXPECT_STREQ(frame->get_file_name().c_str(), path("with_view.plw").c_str());
    close_frame();
    restart_config();
    // Without an argument the most recent file opens.
    start();
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame->get_file_name().length() != 0; }));
    EXPECT_STREQ(frame->get_file_name().c_str(), path("with_view.plw").c_str());
}

// Opening the main window is what puts the pictures into the toolkit's memory file system, from
// where pages fetch them under "memory:" names. Such names hold for the whole process and not for
// one window, which is why a second start is tried.
TEST_F(PlotwiseFrame, TheMainWindowPublishesTheDeviceTypesPictures)
{
    start();
    wxFileSystem files;
    for (const char* name : {"memory:kv2700.png", "memory:satellite.png", "memory:jx700m_left_jumper.jpg"}) {
        // OpenFile gives a new object that the caller has to delete, or null when the name is
        // unknown. The unique_ptr takes care of the first and lets the check see the second.
        std::unique_ptr<wxFSFile> file(files.OpenFile(name));
        EXPECT_TRUE(file) << name;
    }
    // A second window of the run publishes nothing twice.
    close_frame();
    // The toolkit logs an error when a name is added to the memory file system a second time, so
    // the second window has to notice that the pictures are there already. They must also still be
    // found after the first window is gone.
    start();
    std::unique_ptr<wxFSFile> again(files.OpenFile("memory:kv2700.png"));
    EXPECT_TRUE(again);
}

// One long session in a single frame, so each part starts in the state the last one left. The
// changed mark is reset several times on the way, because New and Exit would otherwise stop at the
// question about saving.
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
    // 110 % is not one of the steps, so zooming in goes to the next larger one and not to 110 %
    // times some factor. The two steps out that follow go from 125 % to 100 % and from there to 50
    // %.
    EXPECT_DOUBLE_EQ(frame->get_canvas()->get_zoom(), 1.25);
    wxCommandEvent out(wxEVT_MENU, ID_ZOOM_OUT);
    frame->ProcessWindowEvent(out);
    frame->ProcessWindowEvent(out);
    EXPECT_DOUBLE_EQ(frame->get_canvas()->get_zoom(), 0.5);

    // Typing into the zoom box and Enter.
    ASSERT_TRUE(Tev::Testing::focus(frame->get_zoom_box()));
    // The box holds the text of the last zoom. Selected as a whole, it is replaced by what is
    // typed; without this the digits would be added to "50%".
    frame->get_zoom_box()->SelectAll();
    ASSERT_TRUE(input.type(frame->get_zoom_box(), "400"));
    ASSERT_TRUE(input.key(frame->get_zoom_box(), WXK_RETURN));
    EXPECT_DOUBLE_EQ(frame->get_canvas()->get_zoom(), 4.0);
    save_screenshot(frame, "zoom-typed");

    // A zoom typed beyond the largest step is that step, on a plan of
    // stations drawn at each: beyond it the toolkit asserts at each repaint.
    Tev::Rezevud::Testing::build_test_plan(*frame->get_model(), 3, 1, 2);
    // The first value is the largest step itself, 6400 % or a factor of 64; the other two lie far
    // beyond, one written without the percent sign and one with it. All three must give 64 in the
    // canvas and "6400%" in the box.
    for (const char* typed : {"6400", "1000000000", "64000%"}) {
        frame->get_zoom_box()->SelectAll();
        ASSERT_TRUE(input.type(frame->get_zoom_box(), typed));
        ASSERT_TRUE(input.key(frame->get_zoom_box(), WXK_RETURN));
        // Forces the painting now and not at some later event, so an assertion of the toolkit
        // during the repaint belongs to the value just typed.
        frame->get_canvas()->Update();
        ASSERT_TRUE(Tev::Testing::redrawn(frame->get_canvas())) << typed;
        EXPECT_DOUBLE_EQ(frame->get_canvas()->get_zoom(), 64.0) << typed;
        EXPECT_EQ(frame->get_zoom_box()->GetValue(), "6400%") << typed;
    }
    save_screenshot(frame, "zoom-typed-beyond-the-largest-step");
    wxCommandEvent beyond(wxEVT_MENU, ID_ZOOM_IN);
    frame->ProcessWindowEvent(beyond);
    // Zooming in at the largest step stays there. The typed values and the menu command are held
    // by the same limit, so neither way leads past it.
    EXPECT_DOUBLE_EQ(frame->get_canvas()->get_zoom(), 64.0);
    frame->get_zoom_box()->SelectAll();
    ASSERT_TRUE(input.type(frame->get_zoom_box(), "100"));
    ASSERT_TRUE(input.key(frame->get_zoom_box(), WXK_RETURN));
    EXPECT_DOUBLE_EQ(frame->get_canvas()->get_zoom(), 1.0);
    save_screenshot(frame, "zoom-typed-back-to-100");
    // The zooms and the added stations have marked the plan as changed. Reset here, it cannot
    // bring up a save question if the key below should reach Exit after all.
    frame->get_model()->set_changed(false);

    // Ctrl+X in the zoom box cuts its text and leaves the program running.
    ASSERT_TRUE(Tev::Testing::focus(frame->get_zoom_box()));
    frame->get_zoom_box()->SelectAll();
    ASSERT_TRUE(input.key(frame->get_zoom_box(), 'X', wxMOD_CONTROL));
    // The test for null comes first, so that the box is not touched through a frame that has gone.
    // Either outcome ends the wait at once; which one it was is decided by the assertion after the
    // loop has settled.
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame == nullptr || frame->get_zoom_box()->GetValue().empty(); }))
        << "the text stayed";
    // An Exit would go at idle time.
    settle();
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

    // The expectation names the type of the dialog, so any other dialog in its place would fail
    // the macro. Its answer closes the box, and nothing of its content is looked at.
    wxTEST_DIALOG(
        {
            wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
            frame->ProcessWindowEvent(about);
        },
        ExpectDialog<Tev::Gui::AboutBox>(wxID_OK));

    // Escape brings the hand tool back, on the toolbar too.
    wxCommandEvent link(wxEVT_MENU, ID_LINK_TOOL);
    frame->ProcessWindowEvent(link);
    // The link tool is first seen to be pressed on the toolbar. Otherwise the check after Escape
    // that it is released could hold without the key having done anything.
    EXPECT_TRUE(frame->get_toolbar()->GetToolToggled(ID_LINK_TOOL));
    ASSERT_TRUE(Tev::Testing::focus(frame->get_canvas()));
    ASSERT_TRUE(input.key(frame->get_canvas(), WXK_ESCAPE));
    EXPECT_EQ(frame->get_canvas()->get_tool(), ID_HAND_TOOL);
    EXPECT_TRUE(frame->get_toolbar()->GetToolToggled(ID_HAND_TOOL));
    EXPECT_FALSE(frame->get_toolbar()->GetToolToggled(ID_LINK_TOOL));

    // Ctrl+N on an unchanged plan starts a new one without a question.
    frame->get_model()->set_changed(false);
    // The old model is kept to be compared with the new one. A change of object is the sign that a
    // new plan was begun, as both could be without stations.
    auto old_model = frame->get_model();
    ASSERT_TRUE(input.key(frame->get_canvas(), 'N', wxMOD_CONTROL));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame->get_model() != old_model; }));

    // Ctrl+X elsewhere is Exit.
    frame->get_model()->set_changed(false);
    ASSERT_TRUE(Tev::Testing::focus(frame->get_canvas()));
    // The result of the key is not checked: the window that gets it is expected to go while the
    // key is being handled. The wait that follows is the real check.
    input.key(frame->get_canvas(), 'X', wxMOD_CONTROL);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame == nullptr; }, std::chrono::seconds(3)));
}

} // namespace

// The plan tool and the planner share one file form: a plan written by
// `rezevud-plan new` opens, and one the planner saves is read by the tool.
TEST_F(PlotwiseFrame, APlanWrittenByThePlanToolOpens)
{
    // Two programs meet here over a file: the tool writes, the planner opens and saves, the tool
    // reads. The number of stations is checked at both ends, so a loss in either direction is
    // seen.
    start();
    // Of the test device types, which the planner knows here as the tests
    // register them.
    Tev::Rezevud::Testing::register_test_types();
    // The tool is taken from the build folder, so it has to be built before this test can pass.
    const std::string tool = TEV_BINARY_DIR "/rezevud/export/tools/rezevud-plan";
    const fs::path made = dir / "made-by-tool.plw";
    auto written =
        Tev::Testing::run_process({tool, "new", made.string(), "--models", "test", "--stations", "5", "--links", "4"});
    ASSERT_EQ(written.exit_code, 0) << written.err;
    {
        // The recorder lives just for the open and the events after it, and is gone before the
        // menus are opened further down. It notes boxes without expecting any, which suits a step
        // that must go through in silence.
        Tev::Testing::BoxRecorder boxes;
        frame->open_model(StrAsc(made.string().c_str()));
        // A box would come from the open or from a call it queued.
        settle();
        // The part after << is evaluated just when the check fails. So front() is called on a list
        // that holds at least one box, and not on the empty list of the good case.
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    }
    ASSERT_NE(frame->get_model(), nullptr);
    EXPECT_EQ(frame->get_model()->get_stations().size(), 5u) << "the tool's plan did not open";
    EXPECT_EQ(frame->get_model()->get_links().size(), 4u);
    // The title is searched for the bare file name, as the folder is a temporary one that differs
    // from run to run.
    EXPECT_NE(frame->GetTitle().Find("made-by-tool.plw"), wxNOT_FOUND) << frame->GetTitle();
    save_screenshot(frame, "tool-plan-open");
    Tev::Testing::MenuOpener opener(frame);
    EXPECT_EQ(opener.open_each([](std::size_t) {}),
              (std::vector<std::string>{"File", "Edit", "View", "Options", "Help"}));

    // Saved by the planner, the tool reads it back.
    const fs::path saved = dir / "saved-by-planner.plw";
    answers.push_back(saved.string());
    wxCommandEvent save_as(wxEVT_MENU, wxID_SAVEAS);
    frame->ProcessWindowEvent(save_as);
    ASSERT_TRUE(fs::exists(saved));
    auto dumped = Tev::Testing::run_process({tool, "dump", saved.string()});
    ASSERT_EQ(dumped.exit_code, 0) << dumped.err;
    auto lines = Tev::Testing::lines_of(dumped.out);
    // Counts the lines that begin with the word and a blank. The blank keeps out lines that start
    // with a longer word, such as "stations".
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("station ", 0) == 0; }),
              5);
}

// A plan the tool writes with its default models opens in the planner as
// the program registers its types (the fixture's
// Plotwise::register_device_types(), no test types): a KV2700 a station,
// linked over the model's candidates.
TEST_F(PlotwiseFrame, ARealModelPlanWrittenByThePlanToolOpensAsTheProgramRegisters)
{
    // Opens a plan of the program's own device types, in contrast to the test types used above.
    // Checking the type of each device matters because one process may run both tests, and test
    // types registered earlier would still be there.
    start();
    const std::string tool = TEV_BINARY_DIR "/rezevud/export/tools/rezevud-plan";
    const fs::path made = dir / "real-models.plw";
    auto written = Tev::Testing::run_process({tool, "new", made.string(), "--stations", "4", "--links", "3"});
    ASSERT_EQ(written.exit_code, 0) << written.err;
    {
        Tev::Testing::BoxRecorder boxes;
        frame->open_model(StrAsc(made.string().c_str()));
        // A box would come from the open or from a call it queued.
        settle();
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    }
    ASSERT_NE(frame->get_model(), nullptr);
    ASSERT_EQ(frame->get_model()->get_stations().size(), 4u) << "the tool's plan did not open";
    EXPECT_EQ(frame->get_model()->get_links().size(), 3u);
    EXPECT_NE(frame->GetTitle().Find("real-models.plw"), wxNOT_FOUND) << frame->GetTitle();
    // Each device is a type of the program's own table: were the test types
    // registered in this process too, none of them made it.
    for (const auto& station : frame->get_model()->get_stations()) {
        // The default plan has one device for a station, which the refused --devices-per-station
        // calls at the end build upon. The main device looked at below is therefore the whole
        // station.
        ASSERT_EQ(station->get_devices().size(), 1u);
        const uint4 code = station->get_main_device()->get_type_code();
        const auto& registry = Tev::Rezevud::DeviceCreator::registry();
        ASSERT_NE(registry.find(code), registry.end()) << code;
        // The cast asks what kind of creator stands behind the code. A code alone would not do,
        // since another creator could have been registered for the same number.
        EXPECT_NE(dynamic_cast<const Tev::Rezevud::DeviceTypeCreator*>(registry.at(code).get()), nullptr) << code;
        EXPECT_EQ(std::string(Tev::Rezevud::DeviceCreator::find(code).get_model_name().c_str()), "KV2700");
    }
    save_screenshot(frame, "tool-real-plan-open");

    // A usage error for a kind the tool does not know, or peripherals of a
    // real-model station, asked for or by default.
    EXPECT_EQ(Tev::Testing::run_process({tool, "new", made.string(), "--models", "other"}).exit_code, 2);
    EXPECT_EQ(Tev::Testing::run_process(
                  {tool, "new", made.string(), "--models", "real", "--devices-per-station", "2"}).exit_code,
              2);
    // Without --models the tool falls back to the same real models as above, and two devices are
    // refused there too. Exit code 2 tells this usage error apart from a plan that could not be
    // written.
    EXPECT_EQ(Tev::Testing::run_process({tool, "new", made.string(), "--devices-per-station", "2"}).exit_code, 2);
}

// A tool that cannot act yet (the link and activity tools need two
// stations) says so in the status bar; the hand tool clears the note, and
// with stations the link tool acts without one.
TEST_F(PlotwiseFrame, AToolThatCannotActYetSaysSoInTheStatusBar)
{
    const std::vector<std::string> menus = {"File", "Edit", "View", "Options", "Help"};
    start();
    // Read anew at each call, so a check sees the text after the last command and not one kept
    // from before.
    auto status = [&] { return frame->GetStatusBar()->GetStatusText(); };
    // Settles after the command, so that a note set or cleared by a queued call is in the status
    // bar before it is read.
    auto choose = [&](int tool) {
        wxCommandEvent command(wxEVT_MENU, tool);
        frame->ProcessWindowEvent(command);
        settle();
    };
    EXPECT_EQ(status(), "");
    choose(ID_LINK_TOOL);
    EXPECT_EQ(status(), "The link tool joins two stations, and the plan has fewer than two.");
    save_screenshot(frame, "link-tool-empty-plan");
    {
        Tev::Testing::MenuOpener opener(frame);
        EXPECT_EQ(opener.open_each([](std::size_t) {}), menus);
    }
    // From one tool to another without the hand tool in between: the second note must take the
    // place of the first and not be kept back by it.
    choose(ID_ACTIVITY_TOOL);
    EXPECT_TRUE(status().StartsWith("The activity tool joins devices of two stations")) << status();
    choose(ID_HAND_TOOL);
    EXPECT_EQ(status(), "");

    // The stations go straight into the model while the hand tool is active. The note depends on
    // the plan at the moment the tool is chosen, so choosing the same tool again now gives no
    // note.
    Tev::Rezevud::Testing::build_test_plan(*frame->get_model(), 2, 1, 1);
    choose(ID_LINK_TOOL);
    EXPECT_EQ(status(), "") << "two stations can be linked";
    save_screenshot(frame, "link-tool-two-stations");
    Tev::Testing::MenuOpener opener(frame);
    EXPECT_EQ(opener.open_each([](std::size_t) {}), menus);
}

// Every menu opened as a user does, on the empty plan and on a plan with
// stations, links and activities: a menu's items are updated only when it
// opens, so every update handler runs on both, and none may fail.
TEST_F(PlotwiseFrame, EveryMenuOpensOnTheEmptyPlanAndOnAPlanWithStations)
{
    const std::vector<std::string> menus = {"File", "Edit", "View", "Options", "Help"};
    start();
    // Opens every menu in turn and takes a picture while the one with the given index is open.
    // Counting starts at 0, so the 2 in both calls is the View menu. The list of titles is
    // returned to the caller, which compares it.
    auto open_menus = [&](const std::string& shot, std::size_t shot_index) {
        Tev::Testing::MenuOpener opener(frame);
        return opener.open_each([&](std::size_t index) {
            if (index == shot_index)
                save_screenshot(frame, shot);
        });
    };
    EXPECT_EQ(open_menus("empty-view", 2), menus);
    // Read directly and not through menu_enabled: the File menu has just been opened, and that ran
    // the update handlers. So this checks what a user would have seen.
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
    // The plan is opened from the file it was just saved to. The frame then shows stations as they
    // come out of a file, with shapes made by the open.
    frame->open_model(StrAsc(plan.string().c_str()));
    settle();
    ASSERT_EQ(frame->get_model()->get_stations().size(), 4u);
    wxCommandEvent station_list(wxEVT_MENU, ID_SHOW_STATION_LIST);
    frame->ProcessWindowEvent(station_list);
    // The same menus again, now with the station list switched on. Its check mark is read
    // afterwards, as it is set by the update handler when the View menu opens.
    EXPECT_EQ(open_menus("plan-view", 2), menus);
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_SHOW_STATION_LIST));
}

// The canvas finds a station's, link's or activity's shape by what it
// shows, beside its list of shapes: through a station deleted with its
// links and polls, its return by Undo and going again by Redo, an activity
// taken away and put back, and another plan opened, each look-up gives the
// shape a walk of the list finds, and nothing for what the plan no longer
// holds.
TEST_F(PlotwiseFrame, TheCanvasFindsEachShapeAsAWalkOfItsShapesWouldThroughEditsAndUndo)
{
    start();
    Tev::Rezevud::Testing::build_test_plan(*frame->get_model(), 5, 2, 4);
    const fs::path plan = dir / "lookups.plw";
    // Written without going through the frame, with a default view and no background. This keeps
    // the commands under test the first entries in the history of the plan that is opened next.
    Plotwise::write_plan_file(StrAsc(plan.string().c_str()), *frame->get_model(), Plotwise::ViewState{},
                              Plotwise::BackgroundPicture());
    frame->open_model(StrAsc(plan.string().c_str()));
    // The canvas belongs to the frame and stays the same while plans come and go. The model does
    // not, which is why the lambda below asks the frame for it on each call.
    MyCanvas* canvas = frame->get_canvas();
    // Compares in both directions. Each shape in the list must be what the look-up gives for its
    // object, and each object of the plan must have a shape. A stale entry fails the first part
    // and a forgotten one the second.
    auto check = [&](const char* state) {
        SCOPED_TRACE(state);
        auto& model = *frame->get_model();
        std::size_t shown = 0;
        for (const auto& shape : canvas->get_shapes()) {
            if (auto* station = dynamic_cast<MyStationShape*>(shape.get())) {
                EXPECT_EQ(canvas->find_station_shape(*station->get_station()), station);
                ++shown;
            } else if (auto* link = dynamic_cast<MyStationLink*>(shape.get())) {
                EXPECT_EQ(canvas->find_link_shape(*link->get_link()), link);
                ++shown;
            } else if (auto* activity = dynamic_cast<MyActivityLink*>(shape.get())) {
                EXPECT_EQ(canvas->find_activity_shape(*activity->get_activity()), activity);
                ++shown;
            }
        }
        for (const auto& station : model.get_stations())
            EXPECT_NE(canvas->find_station_shape(*station), nullptr);
        for (const auto& link : model.get_links())
            EXPECT_NE(canvas->find_link_shape(*link), nullptr);
        for (const auto& activity : model.get_activities())
            EXPECT_NE(canvas->find_activity_shape(*activity), nullptr);
        // The count closes the gap the two directions leave. A shape left behind for something the
        // plan no longer holds could still be found by its own object; it would make the number
        // shown larger than the sum of stations, links and activities.
        EXPECT_EQ(shown, model.get_stations().size() + model.get_links().size() + model.get_activities().size());
    };
    check("opened");
    ASSERT_FALSE(frame->get_model()->get_activities().empty());
    auto& commands = frame->get_command_processor();
    auto model = frame->get_model();
    // The station that ends the first activity goes with its lines.
    const Tev::SharedPtr<Tev::Rezevud::ActivityBase> first = model->get_activities().front();
    Tev::SharedPtr<Tev::Rezevud::Station> gone;
    // Walks the list to get the shared pointer for the station, since the activity leads just to
    // the station itself, and the delete command needs the shared one.
    for (const auto& station : model->get_stations())
        if (station.get() == first->get_target()->get_station())
            gone = station;
    ASSERT_TRUE(gone);
    ASSERT_TRUE(commands.submit_checked(new Command::DeleteStation(model, gone, canvas)));
    check("a station deleted");
    EXPECT_EQ(canvas->find_station_shape(*gone), nullptr);
    EXPECT_EQ(canvas->find_activity_shape(*first), nullptr);
    ASSERT_TRUE(commands.Undo());
    check("its deletion undone");
    EXPECT_NE(canvas->find_station_shape(*gone), nullptr);
    ASSERT_TRUE(commands.Redo());
    check("deleted again");
    // The station comes back a second time, so that the plan is whole again before the next step.
    // The activity taken after this is from the restored list.
    ASSERT_TRUE(commands.Undo());
    const Tev::SharedPtr<Tev::Rezevud::ActivityBase> poll = model->get_activities().back();
    ASSERT_TRUE(commands.submit_checked(new Command::DeleteActivity(model, poll)));
    check("an activity removed");
    EXPECT_EQ(canvas->find_activity_shape(*poll), nullptr);
    ASSERT_TRUE(commands.Undo());
    check("the activity back");
    // Another plan: nothing of the first is found.
    frame->get_model()->set_changed(false);
    // A second plan made in a model of its own, with fewer stations. After it is opened the
    // objects of the first plan are still held here, and looking them up must find nothing.
    Tev::Rezevud::Model other;
    Tev::Rezevud::Testing::build_test_plan(other, 2, 1, 1);
    const fs::path second = dir / "second.plw";
    Plotwise::write_plan_file(StrAsc(second.string().c_str()), other, Plotwise::ViewState{},
                              Plotwise::BackgroundPicture());
    frame->open_model(StrAsc(second.string().c_str()));
    check("another plan opened");
    EXPECT_EQ(canvas->find_station_shape(*gone), nullptr);
    EXPECT_EQ(canvas->find_activity_shape(*poll), nullptr);
}

// A poll put back draws its line and its two stations again, not the whole
// canvas, and the canvas then shows what drawing it whole shows.
TEST_F(PlotwiseFrame, APollAddedDrawsItsLineAndStationsAgainNotTheWholeCanvas)
{
    start();
    Tev::Rezevud::Testing::build_test_plan(*frame->get_model(), 5, 2, 4);
    // Apart in the view, so that the poll crosses it.
    double at = 0;
    for (const auto& station : frame->get_model()->get_stations()) {
        // Places the stations down a slanting line: (60, 70), (85, 145), (110, 220), (135, 295)
        // and (160, 370). They do not overlap, and all lie in the part of the canvas that the
        // frame shows.
        station->set_position(60 + 25 * at, 70 + 75 * at);
        at += 1;
    }
    const fs::path plan = dir / "poll-drawn.plw";
    Plotwise::write_plan_file(StrAsc(plan.string().c_str()), *frame->get_model(), Plotwise::ViewState{},
                              Plotwise::BackgroundPicture());
    frame->open_model(StrAsc(plan.string().c_str()));
    MyCanvas* canvas = frame->get_canvas();
    // The overview and the scroll pad lie over the canvas. Hidden, they can neither add painted
    // areas of their own nor change pixels between the two pictures that are compared at the end.
    canvas->show_navigation(false);
    canvas->show_scroll_pad(false);
    // The polls show, as with the activity tool.
    canvas->set_layer_mask(0xF);
    auto& commands = frame->get_command_processor();
    auto model = frame->get_model();
    ASSERT_FALSE(model->get_activities().empty());
    const Tev::SharedPtr<Tev::Rezevud::ActivityBase> poll = model->get_activities().back();
    // The activity is taken away first so that putting it back is the single change the recorder
    // sees. The drawing is settled in between, as a repaint left over from the removal would be
    // counted too.
    ASSERT_TRUE(commands.submit_checked(new Command::DeleteActivity(model, poll)));
    settle_drawn();
    const wxSize client = canvas->GetClientSize();
    const wxRect on_screen(canvas->ClientToScreen(wxPoint(0, 0)), client);
    // Made after the canvas has come to rest, so its area starts from nothing. Anything recorded
    // from here on comes from the added activity.
    Tev::Testing::PaintRecorder painted(canvas);
    ASSERT_TRUE(commands.submit_checked(new Command::AddActivity(model, poll)));
    canvas->Update();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return painted.paints() > 0; }));
    settle();
    MyActivityLink* line = canvas->find_activity_shape(*poll);
    ASSERT_NE(line, nullptr);
    // Both stations must lie wholly inside the view. The checks of the painted area are made
    // against the visible part, and a station half outside would make them weaker without saying
    // so.
    ASSERT_TRUE(wxRect(client).Contains(line->get_start()->get_window_rect()));
    ASSERT_TRUE(wxRect(client).Contains(line->get_end()->get_window_rect()));
    // The product is taken in long long to match the recorded area and to keep clear of the range
    // of int. The comparison is strict: a repaint of the whole view gives exactly this number and
    // fails.
    EXPECT_LT(painted.area(), static_cast<long long>(client.x) * client.y) << "the canvas was drawn whole";
    const wxPoint from = canvas->drawing_to_window_point(line->start_point());
    const wxPoint to = canvas->drawing_to_window_point(line->end_point());
    // Three places must have been painted: the two stations and a single pixel in the middle of
    // the line. Together with the bound on the area this says that enough was drawn, but not
    // everything.
    for (const wxRect& changed : {line->get_start()->get_window_rect(), line->get_end()->get_window_rect(),
                                  wxRect((from + to) / 2, wxSize(1, 1))}) {
        // What the view shows of it.
        const wxRect shown_part = changed.Intersect(wxRect(client));
        if (!shown_part.IsEmpty()) {
            EXPECT_TRUE(painted.covers(shown_part)) << changed.x << "," << changed.y;
        }
    }
    // Taken from the screen before anything asks for a full drawing. This is the state that the
    // partial repaint left behind.
    const wxImage shown = Tev::Testing::capture_screen_area(on_screen);
    save_screenshot(frame, "poll-added");
    painted.clear();
    settle_drawn();
    EXPECT_GT(painted.paints(), 0);
    const wxImage whole = Tev::Testing::capture_screen_area(on_screen);
    // No pixel may differ. A remainder of the old picture beside the repainted areas, or a line
    // that was cut at their edge, would show as a difference from the full drawing.
    EXPECT_EQ(Tev::Testing::pixels_apart(shown, whole), 0) << "the canvas differs from its whole drawing";
}

// A plan's stations and links on the canvas: each at its station's place,
// a deleted link back by Undo where its ends attached, and a port's side
// moved by an undoable step that the saved plan keeps.
TEST_F(PlotwiseFrame, ThePlanOnTheCanvasWithItsLinksAndPortSides)
{
    start();
    Tev::Rezevud::Testing::build_test_plan(*frame->get_model(), 3, 2, 2);
    double x = 80;
    for (const auto& station : frame->get_model()->get_stations()) {
        // With three stations x runs over 80, 180 and 280, and y becomes 100, 150 and 200. Since
        // no coordinate occurs twice, a shape at the place of the wrong station fails the
        // comparison below.
        station->set_position(x, 60 + x / 2);
        x += 100;
    }
    const fs::path plan = dir / "canvas.plw";
    Plotwise::write_plan_file(StrAsc(plan.string().c_str()), *frame->get_model(), Plotwise::ViewState{},
                              Plotwise::BackgroundPicture());
    frame->open_model(StrAsc(plan.string().c_str()));
    MyCanvas* canvas = frame->get_canvas();
    // A reference into the plan that is open now. It serves up to the second open_model at the
    // end, after which the reopened plan has to be fetched from the frame again.
    auto& model = *frame->get_model();
    ASSERT_EQ(model.get_stations().size(), 3u);
    ASSERT_FALSE(model.get_links().empty());
    for (const auto& station : model.get_stations()) {
        MyStationShape* shape = canvas->find_station_shape(*station);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->get_position().x, station->get_x());
        EXPECT_EQ(shape->get_position().y, station->get_y());
        EXPECT_EQ(shape->get_label(), wxString::FromUTF8(station->get_name().c_str()));
    }
    for (const auto& link : model.get_links())
        EXPECT_NE(canvas->find_link_shape(*link), nullptr);
    EXPECT_FALSE(canvas->get_selected_shape()) << "nothing selected after opening";
    ASSERT_FALSE(model.get_activities().empty());
    for (const auto& activity : model.get_activities()) {
        MyActivityLink* line = canvas->find_activity_shape(*activity);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->get_start_key(), activity->get_attachment());
        EXPECT_EQ(line->get_end_key(), activity->get_attachment());
        // The layer of a line is a bit, and the mask says which bits are shown. The result 0 means
        // that the line exists as a shape but is not drawn.
        EXPECT_EQ(canvas->get_layer_mask() & line->layer(), 0u) << "activities are hidden at the default mask";
    }
    settle_drawn();
    save_screenshot(frame, "canvas-opened");

    // A double-click opens the station's properties over its owners.
    {
        auto station = model.get_stations().back();
        wxString title;
        // Calls the handler of the shape itself, without a mouse, so this part tests what a
        // double-click does and not how it gets there. Cancel leaves the plan as it was.
        wxTEST_DIALOG(canvas->find_station_shape(*station)->on_double_click(wxPoint()),
                      ExpectTitled<Plotwise::DlgProperties>(wxID_CANCEL, &title));
        EXPECT_EQ(title, "Properties for Station: " + wxString::FromUTF8(station->get_name().c_str()));
    }

    // A port's tool tip names the port (with its device, escaped, unless
    // that is the station's first).
    {
        const auto& link = model.get_links().front();
        const int4 id1 = link->get_first()->get_attachment_id(true);
        Tev::Rezevud::Station& end = *link->get_first_station();
        Tev::Rezevud::DeviceBase& device = *link->get_first()->get_device();
        // The real name is kept and put back at the end of the block. The checks after it work
        // with the same device and should not meet the markup.
        const StrAsc name = device.get_name();
        // A name that would be a link if it reached the page as it is. It holds angle brackets,
        // quotation marks and an ampersand, and the check expects brackets and ampersand to arrive
        // as &lt;, &gt; and &amp;.
        device.set_name("<a href=\"/?cmd=delete-device&id=1\">");
        std::ostringstream tip;
        canvas->find_station_shape(end)->describe_port(id1, tip);
        const std::string port = link->get_first()->get_name().c_str();
        // Which text is right depends on where the link's device stands in its station. For the
        // first device the tip gives the port alone; for any other it puts the escaped device name
        // and a colon before it.
        if (end.get_main_device() == &device)
            EXPECT_NE(tip.str().find("<p>\n" + port + "\n</p>"), std::string::npos) << tip.str();
        else
            EXPECT_NE(tip.str().find("&lt;a href=\"/?cmd=delete-device&amp;id=1\"&gt;:" + port), std::string::npos)
                << tip.str();
        std::ostringstream none;
        canvas->find_station_shape(end)->describe_port(99999, none);
        EXPECT_TRUE(none.str().empty()) << "a port without a link says nothing";
        device.set_name(name);
    }

    // Selections reach the frame once per change.
    // Reports posted before are in.
    settle();
    // The counter is compared with this starting value and not with a fixed number, as opening the
    // plan may have posted reports already.
    const uint4 reports = frame->get_selection_reports();
    auto chosen = model.get_stations().front();
    canvas->set_selection(canvas->find_station_shape(*chosen), false);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame->get_selection_reports() == reports + 1; }));
    EXPECT_EQ(frame->get_selected_station().get(), chosen.get());
    // The same shape once more. Waiting for a number that must not change would be no test, so the
    // loop is settled and the counter looked at afterwards.
    canvas->set_selection(canvas->find_station_shape(*chosen), false);
    // A report would be a posted event: once none waits, none came.
    settle();
    EXPECT_EQ(frame->get_selection_reports(), reports + 1) << "the same selection again posts nothing";
    canvas->set_selection(nullptr, false);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame->get_selection_reports() == reports + 2; }));
    EXPECT_FALSE(frame->get_selected_station());

    // In bits 15 is 1111 and 7 is 0111, so the two masks differ in the bit of value 8. The
    // activity lines were hidden at the default mask, and this bit makes them appear; the second
    // call hides them again.
    canvas->set_layer_mask(15);
    settle_drawn();
    save_screenshot(frame, "canvas-with-activities");
    canvas->set_layer_mask(7);

    // The first link's ends are moved by the user's steps.
    Tev::SharedPtr<Tev::Rezevud::DeviceLink> link = model.get_links().front();
    const int4 id1 = link->get_first()->get_attachment_id(true);
    const int4 id2 = link->get_second()->get_attachment_id(true);
    auto& processor = frame->get_command_processor();
    // The commands need shared pointers to the stations, while the link gives just the stations
    // themselves. They are therefore looked up in the model by their ids, which also stay valid
    // when the plan is opened again.
    auto first = Tev::SharedPtr<Tev::Rezevud::Station>(model.find_station(link->get_first_station()->get_id()));
    auto second = Tev::SharedPtr<Tev::Rezevud::Station>(model.find_station(link->get_second_station()->get_id()));
    const int4 old_side = canvas->find_station_shape(*first)->get_attachment_direction(id1);
    // The command gets the old side as well as the new one, because Undo has to go back to it.
    // Both ends get a side chosen here, 144 and 64, so each can be told from a side the canvas
    // would choose by itself.
    ASSERT_TRUE(processor.submit_checked(
        new Command::MoveAttachmentPoint(canvas, first, frame->get_model(), id1, old_side, 144)));
    ASSERT_TRUE(processor.submit_checked(new Command::MoveAttachmentPoint(
        canvas, second, frame->get_model(), id2, canvas->find_station_shape(*second)->get_attachment_direction(id2), 64)));
    EXPECT_EQ(processor.GetUndoMenuLabel().BeforeFirst('\t'), "&Undo Move Attachment Point");

    // Deleted and undone: the new link's ends attach where the old ones did.
    ASSERT_TRUE(processor.submit_checked(new Command::DeleteInterstationLink(frame->get_model(), link, canvas)));
    EXPECT_EQ(canvas->find_link_shape(*link), nullptr);
    ASSERT_TRUE(processor.Undo());
    // Looked up anew by its two stations. The restored link need not be the object that was
    // deleted, so the variable link is not used for the canvas any more.
    Tev::SharedPtr<Tev::Rezevud::DeviceLink> back = *model.find_link(*first, *second);
    ASSERT_NE(canvas->find_link_shape(*back), nullptr);
    EXPECT_EQ(canvas->find_station_shape(*first)->get_attachment_direction(id1), 144);
    EXPECT_EQ(canvas->find_station_shape(*second)->get_attachment_direction(id2), 64);
    settle_drawn();
    save_screenshot(frame, "canvas-link-restored");

    // The link's menu deletes it (the selection, as the click made it),
    // and the station's; each is undone.
    const std::size_t links = model.get_links().size();
    std::vector<std::string> offered;
    std::optional<Tev::Testing::PopupMenuDriver> menus;
    // Kept in an optional so that it can be ended in the middle of the test. While it lives it
    // notes each menu that pops up and picks Delete from it; the list is cleared for each menu, so
    // offered always tells of the latest one.
    menus.emplace([&](wxMenu& menu) {
        offered.clear();
        for (wxMenuItem* item : menu.GetMenuItems())
            offered.push_back(std::to_string(item->GetId()) + " " + item->GetItemLabelText().utf8_string());
        return int(ID_DELETE_SELECTION);
    });
    // The handler is called without a click, so nothing has selected the shape. The delete command
    // works on the selection, which is why it has to be set by hand first.
    canvas->set_selection(canvas->find_link_shape(*back), false);
    canvas->find_link_shape(*back)->on_right_click(wxPoint());
    EXPECT_EQ(offered, std::vector<std::string>{"6272 Delete this Link"});
    EXPECT_EQ(model.get_links().size(), links - 1);
    EXPECT_FALSE(canvas->get_selected_shape()) << "the deleted link's shape is gone";
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(model.get_links().size(), links);
    canvas->set_selection(canvas->find_station_shape(*second), false);
    canvas->find_station_shape(*second)->on_right_click(wxPoint());
    // The last menu has been answered. From here on no pop-up menu is picked from any more, and
    // the lambda with its references to local variables is gone.
    menus.reset();
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "6272 Delete"), 1);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "6270 Link to Other..."), 1);
    // Three stations were built and one is deleted. Its shape must be gone as well, and the Undo
    // that follows has to bring back the station, its shape and the side of its port.
    EXPECT_EQ(model.get_stations().size(), 2u);
    EXPECT_EQ(canvas->find_station_shape(*second), nullptr);
    ASSERT_TRUE(processor.Undo());
    ASSERT_NE(canvas->find_station_shape(*second), nullptr);
    EXPECT_EQ(canvas->find_station_shape(*second)->get_attachment_direction(id2), 64);
    // The label names the station that was deleted, so the step now waiting for Redo is the
    // station's deletion and not that of the link before it.
    EXPECT_EQ(processor.GetRedoMenuLabel().BeforeFirst('\t'), "&Redo Delete " + wxString::FromUTF8(second->get_name().c_str()));

    // Saved and opened again: the stations take their ports' sides back.
    Plotwise::write_plan_file(StrAsc(plan.string().c_str()), model, Plotwise::ViewState{}, Plotwise::BackgroundPicture());
    frame->open_model(StrAsc(plan.string().c_str()));
    auto& reopened = *frame->get_model();
    auto again1 = reopened.find_station(first->get_id());
    // The station is found in the reopened plan by the id it had before. Its port has the side 144
    // again, so the side was written to the file and did not just live in the shape.
    EXPECT_EQ(canvas->find_station_shape(*again1)->get_attachment_direction(id1), 144);
    EXPECT_FALSE(frame->get_command_processor().CanUndo()) << "opening clears the history";
}

namespace {

// ---- the plan on the canvas, as a user meets it ----------------------------

// The canvas journeys' plan, made with the model and saved by the program's
// writer: A (two loggers linked inside it, the second linked to B's), B, C,
// the one-device station M_1 and P of a type with a picture; two activities
// from A to C and one inside A. A keeps its link port's side, and the side
// of an id no link makes.
struct CanvasPlanPorts {
    // A value of -1 marks a port that has not been filled in. write_canvas_plan sets both once the
    // link stands, as the ids are asked from the ends of the link.
    int4 a_port = -1;   // A's end of the link A-B
    int4 b_port = -1;
};

// Finds how two devices can be joined by putting the free stacks of both against each other, and
// takes the first way found. It puts nothing into a plan: the caller passes the two ends to
// add_link of a station or a model. A stack that is already in use is not among the free ones, so
// the order of the calls matters.
Tev::SharedPtr<Tev::Rezevud::DeviceLink> canvas_plan_link(Tev::Rezevud::DeviceBase& a, Tev::Rezevud::DeviceBase& b)
{
    std::vector<Tev::SharedPtr<Tev::Rezevud::ProtocolStack>> mine;
    std::vector<Tev::SharedPtr<Tev::Rezevud::ProtocolStack>> theirs;
    a.list_free_stacks(mine);
    b.list_free_stacks(theirs);
    std::vector<Tev::SharedPtr<Tev::Rezevud::DeviceLink>> candidates;
    Tev::Rezevud::find_possible_links(candidates, mine, theirs);
    // front() on an empty list is not allowed, so the case is caught first. gtest turns the
    // exception into a failure of the test that needed the plan.
    if (candidates.empty())
        throw std::logic_error("the canvas plan's devices cannot be linked");
    return candidates.front();
}

// A registered type of the program's own that a station may have and that
// has a picture.
uint4 pictured_station_type()
{
    // Takes the first code in the registry that passes all four tests; the last one makes a device
    // for trial, since being registered does not say that one can be made. Codes from 1000 upwards
    // are left out. The result is 0 when none fits, which write_canvas_plan reports.
    for (const auto& [code, creator] : Tev::Rezevud::DeviceCreator::registry())
        if (code < 1000 && creator->can_be_station() && creator->get_large_image().is_valid() && creator->create_device(1))
            return code;
    return 0;
}

// The first picture of a PDF that the file printer wrote: an RGB image
// packed with zlib, as its page holds the canvas's rendering.
wxImage printed_picture(const std::string& pdf)
{
    // Looks for the description of an image in the order the file printer writes it: width,
    // height, colour space. Both sizes are caught as digits. The pattern is built once, as it is
    // static.
    static const std::regex image(R"(/Subtype /Image\s*/Width (\d+)\s*/Height (\d+)\s*/ColorSpace /DeviceRGB)");
    std::smatch found;
    // An empty wxImage is the sign of failure throughout this function. The caller asks IsOk() and
    // does not have to tell the reasons apart.
    if (!std::regex_search(pdf, found, image))
        return wxImage();
    const int width = std::stoi(found[1]);
    const int height = std::stoi(found[2]);
    // The search starts at the description found, so it meets the data that belongs to it and not
    // that of an earlier object.
    const std::size_t stream = pdf.find("stream\n", std::size_t(found.position(0)));
    if (stream == std::string::npos)
        return wxImage();
    // The word and its line end are seven characters, so the packed data starts 7 bytes further
    // on. The length given reaches to the end of the file, which is more than the picture needs:
    // the packed data carries its own end.
    wxMemoryInputStream packed(pdf.data() + stream + 7, pdf.size() - stream - 7);
    wxZlibInputStream unpacked(packed, wxZLIB_ZLIB);
    // Three bytes for each pixel, so a picture of 200 by 100 takes 60,000 bytes. Each factor is
    // widened before the multiplication, so the product is not formed in int.
    const std::size_t size = std::size_t(width) * std::size_t(height) * 3;
    // wxImage releases such a buffer with free(), so it has to come from malloc and not from new.
    auto* pixels = static_cast<unsigned char*>(malloc(size));
    unpacked.Read(pixels, size);
    // Fewer bytes than expected mean that the data was cut short or that the sizes do not fit it.
    // The buffer has not been handed to an image yet and must be freed here.
    if (unpacked.LastRead() != size) {
        free(pixels);
        return wxImage();
    }
    return wxImage(width, height, pixels);   // the image frees them
}

// Serves as the name of a station in the hover test. Its brackets, quotation marks and ampersand
// would turn into a link on a page that does not escape them.
const char* const station_markup = "<a href=\"/?cmd=delete-device&id=1\">";

// Each test opens the same small plan and works on it with real mouse and keyboard input.
// open_canvas_plan has to come first, or the two steps it is made of: station(), shape() and the
// pointing helpers use frame and canvas without checking them. Shapes are fetched by name each
// time, since opening a plan makes new ones.
class PlotwiseCanvas : public PlotwiseFrame {
protected:
    void SetUp() override
    {
        PlotwiseFrame::SetUp();
        Plotwise::register_pages();
        // The plan written below is made of these types, and the frame needs them to read it
        // again. They are registered after the set-up of the base class and before a test can call
        // either function.
        Tev::Rezevud::Testing::register_test_types();
        // The canvas keeps the room of its plans beside the side panes.
        frame_size = wxSize(1200, 860);
    }

    // Builds the plan in a model of its own and writes it to the file without a frame. It returns
    // the ids of the two ports of the link A-B, which the tests need to ask for their sides.
    CanvasPlanPorts write_canvas_plan(const fs::path& file)
    {
        using namespace Tev::Rezevud;
        using namespace Tev::Rezevud::Testing;
        Model model;
        // One row for each station: its name, the types of its devices in order, and its place.
        // The number of types decides how many devices the station gets.
        struct Made {
            const char* name;
            std::vector<uint4> types;
            double x, y;
        };
        const uint4 pictured = pictured_station_type();
        EXPECT_NE(pictured, 0u) << "a type with a picture";
        const Made made[] = {
            {"A", {activity_logger_type, activity_logger_type}, 150, 150},
            {"B", {pelgram_logger_type}, 320, 110},
            {"C", {activity_logger_type}, 310, 270},
            {"M_1", {pelgram_logger_type}, 190, 330},
            {"P", {pictured}, 60, 290},
        };
        std::map<std::string, Tev::SharedPtr<Station>> stations;
        for (const auto& m : made) {
            auto station = add_test_station(model, m.types);
            station->set_name(m.name);
            station->set_position(m.x, m.y);
            // Devices are named after their station with a number from 1, so A has A_1 and A_2.
            // M_1 is the exception: its device has the station's own name, and the double-click
            // test expects that name in the title of the properties.
            for (std::size_t i = 0; i < station->get_devices().size(); ++i)
                station->get_devices()[i]->set_name(StrAsc(m.name) + (std::string(m.name) == "M_1" ? std::string() : "_" + std::to_string(i + 1)).c_str());
            stations[m.name] = station;
        }
        Station& a = *stations["A"];
        // The link inside A comes first and takes up one stack of its second device. The link to B
        // is then made from what is still free there; the other way round the two links could be
        // given different ports.
        auto inside = canvas_plan_link(device_at(a, 0), device_at(a, 1));
        a.add_link(inside->get_first(), inside->get_second());
        auto between = canvas_plan_link(device_at(a, 1), device_at(*stations["B"], 0));
        auto link = model.add_link(between->get_first(), between->get_second());
        CanvasPlanPorts ports;
        // Asked from the link that the model returns and not from the candidate, after it has
        // become part of the plan.
        ports.b_port = link->get_second()->get_attachment_id(true);
        ports.a_port = link->get_first()->get_attachment_id(true);
        Station& c = *stations["C"];
        // Three activities: A_1 to C_1, A_2 to C_1, and A_1 to A_2. The last one stays inside a
        // station, so its line starts and ends at the same shape.
        for (auto [source, target] : {std::pair{&device_at(a, 0), &device_at(c, 0)}, {&device_at(a, 1), &device_at(c, 0)},
                                      {&device_at(a, 0), &device_at(a, 1)}})
            model.add_activity(source->create_activity(*target, test_activity_kind));
        // Two sides are stored with A. The first belongs to the link port and must come back as
        // 144. The second is for id 777, which no link makes, and must be ignored when the plan is
        // opened.
        Plotwise::save_port_sides(*a.get_app_info(), {{ports.a_port, 144}, {777, 32}});
        Plotwise::write_plan_file(StrAsc(file.string().c_str()), model, Plotwise::ViewState{},
                                  Plotwise::BackgroundPicture());
        return ports;
    }

    // Starts the program and opens the plan.
    CanvasPlanPorts open_canvas_plan()
    {
        // Leaves frame, plan and canvas set and the canvas drawn. With everything settled,
        // counters and pictures taken by the caller afterwards start from a state at rest.
        start();
        plan = dir / "canvas-plan.plw";
        CanvasPlanPorts ports = write_canvas_plan(plan);
        frame->open_model(StrAsc(plan.string().c_str()));
        canvas = frame->get_canvas();
        settle_drawn();
        return ports;
    }

    // An unknown name marks the test as failed and gives an empty pointer. The return is for the
    // compiler as much as for callers; those that go on to dereference it, as shape() does, need a
    // name that exists.
    Tev::SharedPtr<Tev::Rezevud::Station> station(const char* name) const
    {
        for (const auto& s : frame->get_model()->get_stations())
            if (std::string(s->get_name().c_str()) == name)
                return s;
        ADD_FAILURE() << "no station " << name;
        return {};
    }
    // Goes from the name to the station and from there to the shape the canvas has now. The
    // pointer should not be kept across opening a plan or undoing a deletion, as the shape may
    // then be another one.
    MyStationShape* shape(const char* name) const { return canvas->find_station_shape(*station(name)); }
    Tev::SharedPtr<Tev::Rezevud::DeviceLink> a_b_link() const
    {
        const auto& model = *frame->get_model();
        auto found = model.find_link(*station("A"), *station("B"));
        // find_link gives the end of the list when the two are not linked. That is turned into an
        // empty pointer here, so a test can simply ask whether the link is there.
        return found != model.get_links().end() ? *found : Tev::SharedPtr<Tev::Rezevud::DeviceLink>();
    }
    // Half the size added to the corner, in whole pixels: a rectangle at (10, 20) of 40 by 30
    // gives (30, 35).
    static wxPoint centre(const wxRect& r) { return r.GetPosition() + r.GetSize() / 2; }
    static wxPoint line_middle(Shapes::LineBase& line) { return (line.start_point() + line.end_point()) / 2; }
    // A port's grip on the window.
    wxPoint grip(MyStationShape* on, int4 port) const
    {
        return canvas->drawing_to_window_point(on->attachment_point(port));
    }
    // A point of the canvas itself (no shape, no pad button) near the top.
    wxPoint empty_point() const
    {
        // Tries points in steps of 10 pixels in the upper half and the middle third of the canvas,
        // and takes the first that is free. Two things are asked: no shape lies there, and the
        // window at that point is the canvas itself and not a pad button or the overview on top of
        // it.
        const wxSize size = canvas->GetClientSize();
        for (int y = 40; y < size.y / 2; y += 10)
            for (int x = size.x / 3; x < size.x * 2 / 3; x += 10)
                if (!canvas->find_shape_at(x, y, true) &&
                    wxFindWindowAtPoint(canvas->ClientToScreen(wxPoint(x, y))) == canvas)
                    return wxPoint(x, y);
        ADD_FAILURE() << "no empty place on the canvas";
        return wxPoint(5, 5);
    }
    void menu_command(int id, int checked = -1)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        // For commands with a check mark the event carries the new state, 1 or 0. With the default
        // of -1 nothing is set, which is right for plain commands.
        if (checked >= 0)
            event.SetInt(checked);
        frame->ProcessWindowEvent(event);
    }
    // The menu a right click pops up, its items as "id text"; it chooses
    // answer.
    std::vector<std::string> right_click_menu(wxPoint at, int answer)
    {
        // The driver has to exist before the click, because the menu holds the program in a loop
        // of its own until something is chosen. It ends with this function, so the next menu needs
        // another call. The answer wxID_NONE chooses nothing and just gives back the items.
        std::vector<std::string> offered;
        Tev::Testing::PopupMenuDriver menus([&](wxMenu& menu) {
            for (wxMenuItem* item : menu.GetMenuItems())
                offered.push_back(std::to_string(item->GetId()) + " " + item->GetItemLabelText().utf8_string());
            return answer;
        });
        EXPECT_TRUE(input.click(canvas, at, wxMOUSE_BTN_RIGHT));
        // The chosen command may do its work in events after the menu has closed. Settled here,
        // its effect can be checked as soon as the function returns.
        settle();
        return offered;
    }
    // The text the tool tip shows once it is up with that part.
    wxString hover(wxPoint at, const std::string& part)
    {
        // Waits for a tip that is up and holds the given part, since a tip from an earlier place
        // might still be shown. The part is looked for in the source of the page, while the value
        // returned is the text as the user reads it, with its escapes resolved.
        Shapes::TooltipWindow* tip = canvas->get_tooltip();
        EXPECT_TRUE(input.move(canvas, at));
        EXPECT_TRUE(Tev::Testing::pump_until(
            [&] { return tip->IsShown() && tip->get_page().find(part) != std::string::npos; }, std::chrono::seconds(20)))
            << tip->get_page();
        return tip->get_view()->ToText();
    }

    fs::path plan;
    MyCanvas* canvas = nullptr;
    // Serves all frames of a test, as it takes the window anew with each call.
    Tev::Testing::UserInput input;
};

TEST_F(PlotwiseCanvas, AnOpenedPlanShowsEveryShapeInPlaceWithOneRedrawAndTheChosenPictures)
{
    start();
    plan = dir / "canvas-plan.plw";
    const CanvasPlanPorts ports = write_canvas_plan(plan);
    canvas = frame->get_canvas();
    // The counter is read before the open and compared straight after it, without letting events
    // run. So it counts what the open itself asked for: one redraw for the plan and not one for
    // each of the five stations, the link and the activities.
    const uint4 redraws = canvas->get_redraws();
    frame->open_model(StrAsc(plan.string().c_str()));
    EXPECT_EQ(canvas->get_redraws(), redraws + 1) << "one full redraw, none per shape";
    auto& model = *frame->get_model();
    ASSERT_EQ(model.get_stations().size(), 5u);
    for (const auto& s : model.get_stations()) {
        MyStationShape* on = canvas->find_station_shape(*s);
        ASSERT_NE(on, nullptr);
        EXPECT_EQ(on->get_position().x, s->get_x());
        EXPECT_EQ(on->get_position().y, s->get_y());
        EXPECT_EQ(on->get_label(), wxString::FromUTF8(s->get_name().c_str()));
    }
    EXPECT_FALSE(canvas->get_selected_shape()) << "nothing selected after opening";
    ASSERT_TRUE(a_b_link());
    EXPECT_NE(canvas->find_link_shape(*a_b_link()), nullptr);
    EXPECT_EQ(shape("A")->get_attachment_direction(ports.a_port), 144) << "the stored side, loaded once all stand";
    // The file holds side 32 for this id. Had it been taken over, 32 would come back here; no_side
    // shows that just the ports of real links get a side.
    EXPECT_EQ(shape("A")->get_attachment_direction(777), Command::no_side) << "an id no link makes is ignored";
    ASSERT_EQ(model.get_activities().size(), 3u);
    for (const auto& activity : model.get_activities()) {
        MyActivityLink* line = canvas->find_activity_shape(*activity);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->get_start_key(), activity->get_attachment());
        EXPECT_EQ(line->get_end_key(), activity->get_attachment());
        EXPECT_EQ(canvas->get_layer_mask() & line->layer(), 0u) << "hidden at the default mask 7";
    }
    // The size of the pin that is drawn for a station in place of a device picture. It is compared
    // by size, so the picture of P must differ from 20 by 36 for the checks to tell the two apart.
    const wxSize pin(20, 36);
    EXPECT_NE(shape("P")->get_bitmap().GetSize(), pin) << "device pictures by default";
    settle_drawn();
    EXPECT_FALSE(Tev::Testing::save_screenshot(frame, "opened").empty());

    menu_command(ID_SHOW_ACTIVITY_LINKS, 1);
    EXPECT_EQ(canvas->get_layer_mask(), 15u);
    settle_drawn();
    save_screenshot(frame, "activities-shown");
    menu_command(ID_SHOW_ACTIVITY_LINKS, 0);

    // Noted while the device pictures are shown, so that the end of the test can ask for exactly
    // this picture again and not just for something other than a pin.
    const wxSize picture = shape("P")->get_bitmap().GetSize();
    menu_command(ID_SHOW_DEVICE_IMAGES, 0);
    // With device pictures off every station shows the pin, P included. The loop goes over the
    // plan and not over the names, so no station is left out.
    for (const auto& s : model.get_stations())
        EXPECT_EQ(canvas->find_station_shape(*s)->get_bitmap().GetSize(), pin) << s->get_name().c_str();
    settle_drawn();
    save_screenshot(frame, "pins");
    menu_command(ID_RESTORE_DEFAULT_VIEW);
    EXPECT_EQ(shape("P")->get_bitmap().GetSize(), picture) << "the default view shows device pictures again";
}

TEST_F(PlotwiseCanvas, AClickedStationReachesTheFrameOnceAndTheEmptyCanvasOffersTheBackground)
{
    open_canvas_plan();
    // Read after the plan has settled. Each step below expects this number plus one or two, which
    // shows a report that comes too often as well as one that does not come.
    const uint4 reports = frame->get_selection_reports();
    const wxPoint on_a = centre(shape("A")->get_window_rect());
    ASSERT_TRUE(input.click(canvas, on_a));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->get_selection_reports() == reports + 1; }));
    // The count says that one report came; this says that it was about the right station.
    EXPECT_EQ(frame->get_selected_station().get(), station("A").get());
    save_screenshot(frame, "station-clicked");
    // Time itself is waited for: later than a double-click would be.
    Tev::Testing::pump_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(input.click(canvas, on_a));
    // A report would be a posted event: once none waits, none came.
    settle();
    EXPECT_EQ(frame->get_selection_reports(), reports + 1) << "a second click posts nothing";

    const wxPoint empty = empty_point();
    ASSERT_TRUE(input.click(canvas, empty));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->get_selection_reports() == reports + 2; }));
    // Losing the selection is a report of its own with no station in it. Views that follow the
    // selection depend on it to clear themselves.
    EXPECT_FALSE(frame->get_selected_station()) << "the empty canvas posts an empty station";
    const std::vector<std::string> background{std::to_string(ID_CHANGE_BACKGROUND) + " Change Background Image",
                                              std::to_string(ID_PASTE_BACKGROUND) + " Paste the background Image",
                                              std::to_string(ID_CLEAR_BACKGROUND) + " Clear the Background Image"};
    EXPECT_EQ(right_click_menu(empty, wxID_NONE), background);
    EXPECT_TRUE(canvas->get_tooltips_enabled()) << "tool tips are back on after the menu";
}

TEST_F(PlotwiseCanvas, ALinksMenuDeletesItUndoPutsItBackAtItsSidesAndANotesStationsMenuIsItsOwn)
{
    const CanvasPlanPorts ports = open_canvas_plan();
    auto link = a_b_link();
    ASSERT_TRUE(link);
    // No side was stored for B, so this is the one the canvas gave it by itself. Undo has to bring
    // back this side too, and its value is not known beforehand.
    const int4 b_side = shape("B")->get_attachment_direction(ports.b_port);
    canvas->set_tool(ID_LINK_TOOL);
    const wxPoint middle = line_middle(*canvas->find_link_shape(*link));
    // The right click comes while the link tool is active. It must open the menu of the link and
    // not begin a new one.
    EXPECT_EQ(right_click_menu(middle, ID_DELETE_SELECTION), std::vector<std::string>{"6272 Delete this Link"});
    EXPECT_FALSE(a_b_link()) << "the link went";
    EXPECT_EQ(canvas->get_tool(), int(ID_HAND_TOOL)) << "after a delete the hand tool is active";
    // The label names both devices with their stations: the link starts at A's second device, as
    // the first is joined inside the station.
    EXPECT_EQ(frame->get_command_processor().GetUndoMenuLabel().BeforeFirst('\t'), "&Undo Delete link between A:A_2 and B:B_1");

    menu_command(wxID_UNDO);
    ASSERT_TRUE(a_b_link());
    ASSERT_NE(canvas->find_link_shape(*a_b_link()), nullptr);
    EXPECT_EQ(shape("A")->get_attachment_direction(ports.a_port), 144);
    EXPECT_EQ(shape("B")->get_attachment_direction(ports.b_port), b_side);
    settle_drawn();
    save_screenshot(frame, "link-back");

    // A notes station (a test device of the notes type).
    auto notes = Tev::SharedPtr<Tev::Rezevud::Station>::make(frame->get_model()->new_id());
    // The station gets its role from the type code of its device, which the test device is told to
    // have. No registered type is needed for it.
    notes->add_device(Tev::SharedPtr<Tev::Rezevud::Testing::TestDevice>::make(
        Tev::Rezevud::Station::notes_type_code, frame->get_model()->new_id(), Tev::Rezevud::Testing::TestTraits{}));
    notes->set_name("Notes");
    notes->set_position(120, 440);
    // Added straight to the model and not by a command. The canvas must follow the model by
    // itself, so the shape is looked for on the very next line.
    frame->get_model()->add_station(notes);
    MyStationShape* notes_shape = canvas->find_station_shape(*notes);
    ASSERT_NE(notes_shape, nullptr);
    EXPECT_EQ(notes_shape->get_default_draw_order(), 100);
    // Just two items, with none for linking: a notes station has a menu of its own. The driver
    // chooses nothing, so the station stays for the screenshot.
    EXPECT_EQ(right_click_menu(centre(notes_shape->get_window_rect()), wxID_NONE),
              (std::vector<std::string>{"6272 Delete", "6008 Show Summary"}));
    settle_drawn();
    save_screenshot(frame, "notes-station");
}

TEST_F(PlotwiseCanvas, APortDraggedToAnotherSideIsAnUndoableStepThatTheSavedPlanKeeps)
{
    const CanvasPlanPorts ports = open_canvas_plan();
    MyStationShape* a = shape("A");
    // A is selected before its port is pointed at. The hot port is waited for afterwards, so the
    // drag starts when the canvas has recognised the grip under the pointer.
    ASSERT_TRUE(input.click(canvas, centre(a->get_window_rect())));
    const wxRect body = a->get_window_rect();
    const wxPoint from = grip(a, ports.a_port);
    ASSERT_TRUE(input.move(canvas, from));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return a->get_hot_port() == ports.a_port; }));
    // Ends in the middle above the body, 8 pixels over its top edge, which is away from the side
    // the port had. The exact new side is not fixed here: it has to be a valid one and not 144.
    ASSERT_TRUE(input.drag(canvas, from, wxPoint(body.x + body.width / 2, body.y - 8)));
    const int4 moved = a->get_attachment_direction(ports.a_port);
    EXPECT_NE(moved, 144);
    EXPECT_TRUE(Plotwise::is_port_side(moved));
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(frame->GetMenuBar()->GetLabel(wxID_UNDO).BeforeFirst('\t'), "&Undo Move Attachment Point");
    settle_drawn();
    save_screenshot(frame, "port-moved");

    // Reset so that the check after Undo means something: taking a step back changes the plan as
    // much as doing it, and must mark it again.
    frame->get_model()->set_changed(false);
    menu_command(wxID_UNDO);
    EXPECT_EQ(a->get_attachment_direction(ports.a_port), 144) << "Undo restores the old side";
    EXPECT_TRUE(frame->get_model()->is_changed());
    menu_command(wxID_REDO);
    EXPECT_EQ(a->get_attachment_direction(ports.a_port), moved);

    // The plan was opened from a file, so Save writes there without asking for a name. The mark is
    // gone afterwards, and the same file is opened again below.
    menu_command(wxID_SAVE);
    EXPECT_FALSE(frame->get_model()->is_changed());
    frame->open_model(StrAsc(plan.string().c_str()));
    // Fetched through shape() and not through a, since that pointer belongs to the shapes of the
    // plan before it was opened again.
    EXPECT_EQ(shape("A")->get_attachment_direction(ports.a_port), moved) << "the reopened plan keeps the side";
    settle_drawn();
    save_screenshot(frame, "port-reopened");
}

TEST_F(PlotwiseCanvas, DoubleClickingAOneDeviceStationEditsItsPropertiesAsOneUndoableStep)
{
    open_canvas_plan();
    auto m = station("M_1");
    wxString title;
    // The driver runs its function while the dialog is up, in the middle of the double-click
    // further down. Everything the function does happens before the double-click has been dealt
    // with.
    Tev::Testing::ModalDriver<Plotwise::DlgProperties> driver([&](Plotwise::DlgProperties* d) {
        title = d->GetTitle();
        wxTextCtrl* notes = nullptr;
        // The page with the notes is found by the id of its field and brought to the front, as a
        // hidden field could not take the focus. The loop stops at the first page that has it.
        for (std::size_t page = 0; page < d->get_notebook()->GetPageCount() && notes == nullptr; ++page)
            if ((notes = dynamic_cast<wxTextCtrl*>(d->get_notebook()->GetPage(page)->FindWindow(
                     Plotwise::PageIds::station_notes))) != nullptr)
                d->get_notebook()->SetSelection(page);
        // Inside a lambda an assertion ends just the lambda. Were the field not found, the dialog
        // would get no answer from here on, and the checks after the double-click would still run.
        ASSERT_NE(notes, nullptr);
        ASSERT_TRUE(Tev::Testing::focus(notes));
        ASSERT_TRUE(input.type(notes, "Checked in May"));
        settle();
        save_screenshot(d, "properties");
        wxUIActionSimulator simulator;
        // The button is pressed with the real pointer, in the middle of its place on the screen.
        // The wait after the click holds the function until the dialog is no longer modal, for at
        // most five seconds.
        simulator.MouseMove(d->get_apply()->GetScreenRect().GetPosition() + d->get_apply()->GetSize() / 2);
        simulator.MouseClick();
        Tev::Testing::pump_until([&] { return !d->IsModal(); }, std::chrono::seconds(5));
    });
    input.double_click(canvas, centre(shape("M_1")->get_window_rect()));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return driver.saw_dialog(); }));
    EXPECT_EQ(title, "Properties for Device: M_1");
    auto& processor = frame->get_command_processor();
    // Typing fourteen characters and applying them makes one step in the history. The label then
    // says what it was, and a single Undo takes it back.
    EXPECT_EQ(processor.GetCommands().GetCount(), 1u) << "one entry";
    EXPECT_EQ(processor.GetUndoMenuLabel().BeforeFirst('\t'), "&Undo Set Properties");
    EXPECT_STREQ(m->get_notes().c_str(), "Checked in May");
    menu_command(wxID_UNDO);
    EXPECT_STREQ(m->get_notes().c_str(), "") << "Undo restores the value";
    EXPECT_EQ(processor.GetRedoMenuLabel().BeforeFirst('\t'), "&Redo Set Properties");
}

TEST_F(PlotwiseCanvas, HoveringAPortOrALinkNamesThemAndAStationsMarkupShowsLiterally)
{
    open_canvas_plan();
    // Shortens the delay to 100, so that the hovers below do not spend their time waiting for the
    // tip to come up.
    canvas->set_tooltip_delay(100);
    auto link = a_b_link();
    auto b = station("B");
    ASSERT_TRUE(frame->get_command_processor().submit_checked(new Command::RenameStation(b, station_markup)));
    // The long name's label fits the canvas there.
    b->set_position(250, 95);
    // Every test layer on both ends of the link is marked as conflicting before the pointer gets
    // there. Members of other kinds are passed over by the cast.
    for (const auto& stack : {link->get_first(), link->get_second()})
        for (const auto& member : stack->get_members())
            if (auto* layer = dynamic_cast<Tev::Rezevud::Testing::TestLayer*>(member.get()))
                layer->set_conflicting(true);

    MyStationShape* a = shape("A");
    ASSERT_TRUE(input.click(canvas, centre(a->get_window_rect())));
    const std::string port = link->get_first()->get_name().c_str();
    // On the grip, just off the line's end (the line is found first).
    MyStationLink& line = *canvas->find_link_shape(*link);
    // A point on the grip that the line does not reach is found by going on past the line's end,
    // away from its other end. The difference is scaled to a length of 6 pixels: for (-30, 40),
    // which is 50 long, this gives (-4, 5) after rounding.
    const wxPoint end = line.start_point();
    const wxPoint away = end - line.end_point();
    const double length = std::hypot(double(away.x), double(away.y));
    const wxPoint off_line = end + wxPoint(int(std::lround(6 * away.x / length)), int(std::lround(6 * away.y / length)));
    // Makes sure that the canvas finds A at this point and not the line. Otherwise the tip would
    // tell of the link, and the test would wait for a text that cannot come.
    ASSERT_EQ(canvas->find_shape_at(off_line.x, off_line.y, true).get(), a);
    const wxString on_port = hover(off_line, "A_2:");
    EXPECT_TRUE(on_port.Contains(wxString::FromUTF8(("A_2:" + port).c_str()))) << on_port.utf8_string()
        << ": the port of A's second device, with its name";
    save_screenshot(canvas->get_tooltip(), "port-tip");

    // The pointer goes to an empty place first, so the tip of the port is left behind before the
    // link is pointed at.
    ASSERT_TRUE(input.move(canvas, empty_point()));
    const wxString on_link = hover(line_middle(*canvas->find_link_shape(*link)), "hr");
    // The text comes from the rendered page. Finding the markup in it letter by letter means that
    // it was shown as characters; had it been read as a tag, it would be missing from the text.
    EXPECT_TRUE(on_link.Contains(wxString::FromUTF8(station_markup) + ":B_1")) << on_link.utf8_string();
    settle();
    save_screenshot(canvas->get_tooltip(), "link-tip");
    save_screenshot(frame, "markup-label");
}

TEST_F(PlotwiseCanvas, PrintingThroughTheFilePrinterWritesThePageOfStations)
{
    open_canvas_plan();
    const fs::path folder = dir / "printed";
    fs::create_directories(folder);
    // The command that starts the printing is handed over as a function, because the dialog opens
    // while it runs and has to be answered during that time.
    auto printed = Tev::Testing::print_to_file(canvas->get_print_data(), folder, frame,
                                               [&] { menu_command(wxID_PRINT); });
    EXPECT_TRUE(printed.dialog_seen);
    // Every PDF file begins with these five characters. An assertion, since the search for the
    // picture would make no sense in anything else.
    ASSERT_EQ(printed.content.substr(0, 5), "%PDF-");
    // The page's picture, as the file printer wrote it.
    wxImage page = printed_picture(printed.content);
    ASSERT_TRUE(page.IsOk());
    page.SaveFile(std::string(TEV_BINARY_DIR) + "/screenshots/PlotwiseCanvas.PrintingThroughTheFilePrinterWritesThePageOfStations-page.png", wxBITMAP_TYPE_PNG);
    // Counts the pixels that are clearly red: more than 180 of red and less than 80 of green and
    // blue. The range allows for softened edges. More than 400 are asked for, which is 100 for
    // each of four pins, so an empty page does not pass.
    int pin_red = 0;
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            pin_red += page.GetRed(x, y) > 180 && page.GetGreen(x, y) < 80 && page.GetBlue(x, y) < 80 ? 1 : 0;
    EXPECT_GT(pin_red, 4 * 100) << "the stations' pins are on the page";
}

// Damaged plans (made from the canvas plan by make_plan_files.py): the
// canvas shows what is valid and the rest of the plan is untouched.
TEST_F(PlotwiseCanvas, DamagedPortSidesAndLinksShowWhatIsValid)
{
    start();
    plan = dir / "canvas-plan.plw";
    // The plan has to be in the folder before the fixtures are made, since the script derives the
    // damaged plans from it. In the other order it would find nothing to damage.
    const CanvasPlanPorts ports = write_canvas_plan(plan);
    make_fixtures();
    canvas = frame->get_canvas();
    struct DamagedPlan {
        const char* file;
        int4 side;   // of A's link port; 0: the side it takes without a stored one
    };
    // Where 96 is given, the file holds a valid entry before the bad one, and that entry must
    // count. Where 0 is given no stored side is usable; the check is then that the side is a valid
    // one and not the 144 of the undamaged plan.
    const DamagedPlan cases[] = {
        {"canvas_side_outside.plw", 0},
        {"canvas_not_integer.plw", 96},
        {"canvas_many_points.plw", 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A file with very many entries must not hold up the program. The bound of 20 seconds is
        // wide: it catches work without end and is no measure of speed.
        const auto began = std::chrono::steady_clock::now();
        frame->open_model(path(c.file));
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
        EXPECT_STREQ(frame->get_file_name().c_str(), path(c.file).c_str());
        ASSERT_EQ(frame->get_model()->get_stations().size(), 5u);
        // One link, that between A and B. The one inside A belongs to its station and is not
        // counted among the links of the model.
        EXPECT_EQ(frame->get_model()->get_links().size(), 1u);
        EXPECT_EQ(frame->get_model()->get_activities().size(), 3u);
        MyStationShape* a = shape("A");
        ASSERT_NE(a, nullptr);
        const int4 side = a->get_attachment_direction(ports.a_port);
        EXPECT_TRUE(Plotwise::is_port_side(side)) << side;
        if (c.side != 0)
            EXPECT_EQ(side, c.side) << "the entries before the bad one, and no later one";
        else
            EXPECT_NE(side, 144);
        // Another id that no link of this plan makes. Entries in the damaged files must not give
        // it a side.
        EXPECT_EQ(a->get_attachment_direction(2000), Command::no_side);
        EXPECT_FALSE(frame->get_model()->is_changed()) << "opening changes nothing";
    }
    settle_drawn();
    save_screenshot(frame, "damaged");

    // A link naming a device the plan lacks: the file is refused, saying
    // so, and the plan shown stays.
    auto shown = frame->get_model();
    // This damage is of another kind: a side can be left out, but a link to a device that is not
    // there makes the plan itself wrong. So the file is refused as a whole, and the message names
    // the element, the attribute and its value.
    wxString seen;
    wxTEST_DIALOG(frame->open_model(path("canvas_missing_device.plw")), ExpectMessage(wxID_OK, &seen));
    EXPECT_TRUE(seen.StartsWith("File Open Failure|Open failed:  \"invalid device id (element \"link\", attribute "
                                "\"device2-id\" = \"99999\")\"")) << seen.utf8_string();
    EXPECT_TRUE(frame->get_model() == shown);
    EXPECT_NE(shape("A"), nullptr);
}

// The closing note's figure: the plan-file benchmark's plan (1,000 stations
// of three test devices and 1,000 links) installed and painted.
TEST_F(PlotwiseCanvas, AThousandStationPlanIsInstalledAndPainted)
{
    start();
    {
        // The model lives in a block of its own and is destroyed before the time is taken. The
        // plan that is measured is the one read from the file.
        Tev::Rezevud::Model model;
        Tev::Rezevud::Testing::build_test_plan(model, 1000, 3, 1000, false);
        double x = 0;
        for (const auto& s : model.get_stations()) {
            // Sets the stations in rows, 90 apart, with a new row each time x passes 3000. Station
            // 33, counted from 0, is at x 2970 in the first row; station 34 would be at 3060 and
            // goes to (60, 40) in the second.
            s->set_position(std::fmod(x, 3000.0), 40 * std::floor(x / 3000.0));
            x += 90;
        }
        Plotwise::write_plan_file(path("thousand.plw"), model, Plotwise::ViewState{}, Plotwise::BackgroundPicture());
    }
    canvas = frame->get_canvas();
    // The number of paint events before the open. The first one beyond it ends the second time, so
    // it tells when the plan began to be seen.
    const long paints = Tev::Testing::events_seen(canvas, wxEVT_PAINT);
    const auto began = std::chrono::steady_clock::now();
    frame->open_model(path("thousand.plw"));
    const auto installed = std::chrono::steady_clock::now();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return Tev::Testing::events_seen(canvas, wxEVT_PAINT) > paints; },
                                         std::chrono::seconds(60)));
    const auto painted = std::chrono::steady_clock::now();
    EXPECT_EQ(frame->get_model()->get_stations().size(), 1000u);
    auto ms = [](auto span) { return std::chrono::duration_cast<std::chrono::milliseconds>(span).count(); };
    // The times are printed and recorded but not compared with a limit, as they depend on the
    // machine. The test fails just when no paint comes within 60 seconds or the stations are not
    // all there.
    std::printf("1,000-station plan: opened and installed in %lld ms, painted after %lld ms in all\n",
                static_cast<long long>(ms(installed - began)), static_cast<long long>(ms(painted - began)));
    RecordProperty("install_ms", std::to_string(ms(installed - began)));
    RecordProperty("painted_ms", std::to_string(ms(painted - began)));
    save_screenshot(frame, "thousand");
}

// The link tool: a press on one station and a release on another open the
// link dialog once, with both chosen; its OK draws the link.
TEST_F(PlotwiseCanvas, TheLinkToolJoinsTwoStationsThroughTheDialog)
{
    open_canvas_plan();
    // If the two could not be linked, the drag would be refused and the test would fail far from
    // the reason. The plan's types are checked for it here.
    ASSERT_TRUE(station("C")->can_link_to(*station("B")));
    menu_command(ID_LINK_TOOL);
    EXPECT_EQ(canvas->get_tool(), ID_LINK_TOOL);
    EXPECT_TRUE(frame->get_toolbar()->GetToolToggled(ID_LINK_TOOL));

    int opened = 0;
    // The values are noted while the dialog is open and checked after it has closed. They start at
    // something no station can have, so a function that did not run cannot pass.
    int first_chosen = -1;
    int second_chosen = -1;
    std::vector<std::string> entries;
    int list_width = 0;
    int entry_width = 0;
    const auto links = frame->get_model()->get_links().size();
    Tev::Testing::ModalDriver<DlgAddStationLink> driver([&](DlgAddStationLink* dialog) {
        ++opened;
        first_chosen = dialog->get_first_choice()->get_selected_data();
        second_chosen = dialog->get_second_choice()->get_selected_data();
        for (unsigned i = 0; i < dialog->get_link_list()->GetCount(); ++i)
            entries.push_back(dialog->get_link_list()->GetString(i).utf8_string());
        list_width = dialog->get_link_list()->GetSize().x;
        // GetString(0) needs an entry, hence the check. The width of the text is noted for the
        // comparison with the width of the list further down.
        if (!entries.empty())
            entry_width = dialog->get_link_list()->GetTextExtent(dialog->get_link_list()->GetString(0)).x;
        EXPECT_TRUE(dialog->get_ok()->IsEnabled());
        settle();
        save_screenshot(dialog, "link-dialog");
        // A click on the real button at its corner, and not an event sent by hand, so the button
        // has to be visible and enabled.
        EXPECT_TRUE(input.click(dialog->get_ok(), wxPoint(10, 10)));
    });
    ASSERT_TRUE(input.drag(canvas, centre(shape("C")->get_window_rect()), centre(shape("B")->get_window_rect())));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return driver.saw_dialog(); }, std::chrono::seconds(10)));
    // A second dialog would come from an event still waiting.
    settle();
    EXPECT_EQ(opened, 1) << "one dialog for the press and release";
    EXPECT_EQ(first_chosen, int(station("C")->get_id()));
    EXPECT_EQ(second_chosen, int(station("B")->get_id()));
    ASSERT_FALSE(entries.empty());
    // Two conditions on the list: a least width of 300 and enough room for the entry. The first
    // holds even if the entry should be a short one.
    EXPECT_GE(list_width, 300);
    EXPECT_GE(list_width, entry_width) << "the entry is not cut";
    ASSERT_EQ(frame->get_model()->get_links().size(), links + 1);
    const auto& made = frame->get_model()->get_links().back();
    MyStationLink* line = canvas->find_link_shape(*made);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->layer(), 4u);
    EXPECT_EQ(canvas->get_tool(), ID_LINK_TOOL) << "the tool stays";
    // The tool stays active but has forgotten its first station. The next press therefore begins a
    // new link and does not continue from C.
    EXPECT_FALSE(canvas->get_link_tool().get_source()) << "the tool starts over";
    EXPECT_TRUE(frame->get_command_processor().CanUndo());
    settle_drawn();
    save_screenshot(frame, "linked");

    // Linked already: the release ends the gesture (nothing follows the
    // pointer, no Escape needed) and the status bar says why.
    // (Released on B's corner: the new line covers its centre.)
    ASSERT_TRUE(input.drag(canvas, centre(shape("C")->get_window_rect()),
                           shape("B")->get_window_rect().GetTopLeft() + wxPoint(3, 3)));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->GetStatusBar()->GetStatusText() == "B and C are already linked."; }))
        << frame->GetStatusBar()->GetStatusText();
    // A dialog would come from an event still waiting.
    settle();
    // The driver from above is still there and would count another dialog. That opened is still 1
    // shows that the refusal came from the canvas, before any dialog.
    EXPECT_EQ(opened, 1) << "no dialog for a refused link";
    EXPECT_FALSE(canvas->get_link_tool().get_source()) << "the refused gesture ended at the release";
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "B and C are already linked.");
    ASSERT_TRUE(input.move(canvas, empty_point()));
    settle_drawn();
    save_screenshot(frame, "refused-link-ended");
    // Again on B's corner, for the same reason as the drag. A press on a station begins a new
    // gesture, and with that the reason for the last refusal must go from the status bar.
    ASSERT_TRUE(input.click(canvas, shape("B")->get_window_rect().GetTopLeft() + wxPoint(3, 3)));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "") << "a new gesture clears the reason";
    menu_command(ID_HAND_TOOL);

    // Linked stations have nothing more to offer; the frame's command opens
    // the dialog with the selected station chosen.
    menu_command(ID_HAND_TOOL);
    canvas->set_selection(canvas->find_station_shape(*station("C")), false);
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->get_selected_station() == station("C"); }));
    // Preset to the opposite of what is expected: enabled where it must be disabled, 99 entries
    // where there must be none. If the function did not run, the checks at the end would fail.
    bool ok_enabled = true;
    int chosen = -1;
    std::size_t listed = 99;
    Tev::Testing::ModalDriver<DlgAddStationLink> again([&](DlgAddStationLink* dialog) {
        chosen = dialog->get_first_choice()->get_selected_data();
        EXPECT_EQ(dialog->get_second_choice()->GetSelection(), wxNOT_FOUND);
        dialog->get_second_choice()->select_by_data(int(station("B")->get_id()));
        // Choosing an entry from the program does not send the event a user's choice sends. It is
        // made here by hand, so that the dialog fills its list of links for the two stations.
        wxCommandEvent picked(wxEVT_CHOICE, DlgAddStationLink::second_choice_id);
        picked.SetEventObject(dialog->get_second_choice());
        dialog->get_second_choice()->ProcessWindowEvent(picked);
        listed = dialog->get_link_list()->GetCount();
        ok_enabled = dialog->get_ok()->IsEnabled();
        save_screenshot(dialog, "linked-stations-dialog");
        dialog->EndModal(wxID_CANCEL);
    });
    // The command returns when the dialog has closed, so the results can be read directly after it
    // without waiting.
    menu_command(ID_ADD_STATION_LINK);
    EXPECT_TRUE(again.saw_dialog());
    EXPECT_EQ(chosen, int(station("C")->get_id()));
    EXPECT_EQ(listed, 0u);
    EXPECT_FALSE(ok_enabled);
}

// The link tool refuses what cannot be linked and starts over on a press
// beside the stations.
TEST_F(PlotwiseCanvas, TheLinkToolStartsOverOnAPressBesideTheStations)
{
    open_canvas_plan();
    menu_command(ID_LINK_TOOL);
    // Press and release on the same station begin a link and leave it open. This is the second way
    // to use the tool beside the drag: click the first station, then move to the other.
    ASSERT_TRUE(input.click(canvas, centre(shape("C")->get_window_rect())));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return canvas->get_link_tool().get_source() == station("C").get(); }))
        << "the press on C started no link";
    EXPECT_EQ(canvas->get_link_tool().get_source(), station("C").get());
    // No button is held now. The candidate follows the pointer all the same, and the band to it is
    // what the screenshot shows.
    ASSERT_TRUE(input.move(canvas, centre(shape("B")->get_window_rect())));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return canvas->get_link_tool().get_target_candidate() == station("B").get(); }))
        << "B is not the link's candidate";
    EXPECT_EQ(canvas->get_link_tool().get_target_candidate(), station("B").get());
    save_screenshot(frame, "link-band");
    ASSERT_TRUE(input.click(canvas, empty_point()));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return !canvas->get_link_tool().get_source(); })) << "the link stayed started";
    EXPECT_FALSE(canvas->get_link_tool().get_source());
    // A canvas that kept the mouse captured would get the clicks meant for the toolbar and the
    // menus. Ending a link has to let go of it.
    EXPECT_FALSE(canvas->HasCapture());
    // Escape brings the hand tool back.
    ASSERT_TRUE(input.key(canvas, WXK_ESCAPE));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return canvas->get_tool() == ID_HAND_TOOL; })) << canvas->get_tool();
    EXPECT_EQ(canvas->get_tool(), ID_HAND_TOOL);
    EXPECT_TRUE(frame->get_toolbar()->GetToolToggled(ID_HAND_TOOL));
}

// A link drawn over a station's picture leaves the picture to the station:
// a click there selects the station, and the summary shows it.
TEST_F(PlotwiseCanvas, AClickOnAStationUnderALinkSelectsTheStation)
{
    open_canvas_plan();
    MyStationLink* line = canvas->find_link_shape(*a_b_link());
    ASSERT_NE(line, nullptr);
    // The user drags C onto the middle of the link between A and B.
    const wxPoint on_link = canvas->drawing_to_window_point(line_middle(*line));
    // The hand tool is active after opening, so this drag moves the station. The link is not
    // touched: C just comes to lie over its middle.
    ASSERT_TRUE(input.drag(canvas, centre(shape("C")->get_window_rect()), on_link));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return shape("C")->get_window_rect().Contains(on_link); }));
    // Makes sure that the line really runs through the point, so that two shapes compete for the
    // click. The point is turned into drawing units, in which the line is tested.
    ASSERT_TRUE(line->hit_test(Shapes::to_drawing(on_link, canvas->get_zoom()), false)) << "the link runs over C";
    // The drag has left C selected. The selection is cleared first, or the check after the next
    // click would hold without that click having done anything.
    ASSERT_TRUE(input.click(canvas, empty_point()));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return !frame->get_selected_station(); }));
    ASSERT_TRUE(input.click(canvas, on_link));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame->get_selected_station() == station("C"); }))
        << "the click selected " << (canvas->get_selected_shape() ? "another shape" : "nothing");
    // The frame's station has been checked already; this looks at the canvas itself and compares
    // the shape. Both must agree on what was clicked.
    EXPECT_EQ(canvas->get_selected_shape().get(), static_cast<Shapes::ShapeBase*>(shape("C")));
    settle_drawn();
    save_screenshot(frame, "station-under-a-link-selected");
    {
        Tev::Testing::MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Edit", "View", "Options", "Help"}));
    }
    // Beside the station the link is still there to be clicked.
    const wxRect c_rect = shape("C")->get_window_rect();
    // (Towards B: towards A the line runs over A's label.)
    const wxPoint end_b = canvas->drawing_to_window_point(line->end_point());
    // (Clear of C's grips and ports too.)
    const wxRect around_c = wxRect(c_rect).Inflate(40);
    // Walks along the line from its middle towards B in steps of a fortieth and stops at the first
    // point outside the widened rectangle of C. Each point is worked out from the start, so
    // rounding does not add up over the steps.
    wxPoint beside = on_link;
    for (int step = 1; step <= 40 && around_c.Contains(beside); ++step)
        beside = on_link + (end_b - on_link) * step / 40;
    // The walk also ends after 40 steps, at B's end of the line. Without this check a point still
    // within reach of C could be clicked, and the result would say nothing about the link.
    ASSERT_FALSE(around_c.Contains(beside));
    ASSERT_TRUE(input.click(canvas, empty_point()));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return !canvas->get_selected_shape(); }));
    ASSERT_TRUE(input.click(canvas, beside));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return canvas->get_selected_shape().get() == line; }))
        << beside.x << "," << beside.y << " on the link to " << end_b.x << "," << end_b.y << " selects "
        << (canvas->get_selected_shape() ? (canvas->get_selected_shape()->is_line() ? "another line" : "a shape")
                                        : "nothing");
}

// While a link is dragged, what the canvas shows says what the release
// will do: over a station that takes the link a green tick at both ends;
// over one the release refuses (linked already the other way) the refusal
// there and no green tick anywhere.
TEST_F(PlotwiseCanvas, TheMarksDuringALinkDragTellWhatTheReleaseDoes)
{
    open_canvas_plan();
    menu_command(ID_LINK_TOOL);
    // The marks are looked for by exact colour. A change of the colours in the drawing code has to
    // be made here as well, or the counts fall to what the rest of the canvas gives.
    const wxColour accept(0, 160, 0);
    const wxColour refuse(255, 0, 0);
    auto pixels = [&](const wxColour& colour, const wxRect& area) {
        const wxImage shot = Tev::Testing::capture(canvas);
        int count = 0;
        // The area is cut to the picture before it is read, as the widened rectangle of a station
        // near the edge reaches outside. GetBottom and GetRight name the last row and column, so
        // one is added for the loop's open end.
        for (int y = std::max(area.y, 0); y < std::min(area.GetBottom() + 1, shot.GetHeight()); ++y)
            for (int x = std::max(area.x, 0); x < std::min(area.GetRight() + 1, shot.GetWidth()); ++x)
                if (shot.GetRed(x, y) == colour.Red() && shot.GetGreen(x, y) == colour.Green() &&
                    shot.GetBlue(x, y) == colour.Blue())
                    ++count;
        return count;
    };
    const wxRect everywhere(wxPoint(0, 0), canvas->GetClientSize());
    // The plan may hold pixels of this green by itself. Counted before a drag begins, they can be
    // told from a tick that was added.
    const int accept_before = pixels(accept, everywhere);
    struct Drag {
        const char* name;
        const char* from;
        const char* to;
        bool linked;   // the release makes a link
    };
    // (To A's corner: the line of A's link runs over A's centre.)
    const Drag drags[] = {{"refused", "B", "A", false}, {"accepted", "C", "B", true}};
    // The refused drag comes first and makes nothing. The accepted one opens the dialog, which is
    // cancelled, so it adds no link either and the plan is the same for both.
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.name);
        const wxPoint from = centre(shape(drag.from)->get_window_rect());
        const wxRect to_rect = shape(drag.to)->get_window_rect();
        const wxPoint to = to_rect.GetTopLeft() + wxPoint(4, 4);
        ASSERT_TRUE(input.move(canvas, from));
        // Button and movement are driven apart here, where drag() would do both at once: the
        // canvas has to be looked at while the button is still down.
        wxUIActionSimulator mouse;
        ASSERT_TRUE(mouse.MouseDown());
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return canvas->get_link_tool().get_source() == station(drag.from).get(); }));
        // Several small moves, as a real hand makes them, each worked out from the starting point.
        // A single jump would give the canvas just one event to follow.
        for (int step = 1; step <= 6; ++step)
            ASSERT_TRUE(input.move(canvas, from + (to - from) * step / 6));
        ASSERT_TRUE(Tev::Testing::pump_until(
            [&] { return canvas->get_link_tool().get_target_candidate() == station(drag.to).get(); }));
        canvas->Update();
        settle_drawn();
        save_screenshot(frame, std::string("link-drag-") + drag.name);
        // Widened by 8 pixels on each side, since a mark at the station may stick out over its
        // picture.
        const wxRect at_target = wxRect(to_rect).Inflate(8);
        if (drag.linked) {
            EXPECT_GT(pixels(accept, at_target), 0) << "the tick at the station it links to";
            // A square of 21 by 21 pixels with the starting point in its middle, 10 to each side.
            // The tick at the source is looked for there.
            EXPECT_GT(pixels(accept, wxRect(from - wxPoint(10, 10), wxSize(21, 21))), 0) << "the tick at the source";
            EXPECT_EQ(pixels(refuse, at_target), 0);
        } else {
            // For a refused drag the whole canvas is counted and not just the target, so a green
            // tick at the source would be noticed too. The number must be the one from before the
            // drag.
            EXPECT_EQ(pixels(accept, everywhere), accept_before) << "a green tick during a drag the release refuses";
            EXPECT_GT(pixels(refuse, at_target), 0) << "the refusal at the station";
        }
        // Ready before the button goes up, because the dialog opens from the release. It is there
        // for the refused drag as well, to show that none was opened.
        Tev::Testing::ModalDriver<DlgAddStationLink> dialog([&](DlgAddStationLink* shown) { shown->EndModal(wxID_CANCEL); });
        ASSERT_TRUE(mouse.MouseUp());
        if (drag.linked) {
            EXPECT_TRUE(Tev::Testing::pump_until([&] { return dialog.saw_dialog(); }));
        } else {
            ASSERT_TRUE(Tev::Testing::pump_until([&] { return !canvas->get_link_tool().get_source(); }));
            EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "A and B are already linked.");
            EXPECT_FALSE(dialog.saw_dialog());
        }
        settle();
        Tev::Testing::MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Edit", "View", "Options", "Help"}));
    }
}

// With the canvas focused the keyboard reaches the window: Alt and a menu's
// letter and F10 open the menus, Tab leaves the canvas, with or without a
// selection (then Ctrl+Tab: plain Tab walks the shapes).
TEST_F(PlotwiseCanvas, OnTheFocusedCanvasMenuKeysAndTabWork)
{
    open_canvas_plan();
    wxMenu* opened = nullptr;
    // Notes which menu was opened. Skip lets the event go on to the frame's own handlers, which
    // still have to do their part when a menu opens.
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        opened = event.GetMenu();
        event.Skip();
    });
    wxMenuBar* bar = frame->GetMenuBar();
    struct MenuKey {
        const char* name;
        int key;
        int modifiers;
        const char* menu;   // the menu it opens
    };
    // The first two take the letter of the menu together with Alt. F10 has no letter: it opens the
    // first menu of the bar, which is File.
    const MenuKey keys[] = {
        {"alt-f", 'F', wxMOD_ALT, "File"},
        {"alt-v", 'V', wxMOD_ALT, "View"},
        {"f10", WXK_F10, wxMOD_NONE, "File"},
    };
    // Both states are tried, because a selected station gives the keys another meaning on the
    // canvas. The menu keys must get through in either.
    for (bool selected : {false, true}) {
        canvas->set_selection(selected ? static_cast<Shapes::ShapeBase*>(shape("C")) : nullptr, false);
        for (const MenuKey& key : keys) {
            SCOPED_TRACE(std::string(key.name) + (selected ? ", a station selected" : ""));
            ASSERT_TRUE(Tev::Testing::focus(canvas));
            Tev::Testing::MenuOpener menus(frame);
            opened = nullptr;
            // (Not through the harness's key(): the open menu takes the release.)
            wxUIActionSimulator keyboard;
            keyboard.KeyDown(key.key, key.modifiers);
            keyboard.KeyUp(key.key, key.modifiers);
            ASSERT_TRUE(Tev::Testing::pump_until([&] { return opened != nullptr; })) << "no menu opened";
            // The event gives the menu itself and not its title, so the expected one is looked up
            // in the bar by name and the two pointers are compared.
            EXPECT_EQ(opened, bar->GetMenu(std::size_t(bar->FindMenu(key.menu))));
            settle();
            save_screenshot(frame, std::string("canvas-") + key.name + (selected ? "-selected" : ""));
            // The menu has to be closed before the next key is sent, as an open menu takes the
            // keyboard for itself. An assertion, since the rest would fail for this reason and not
            // for its own.
            ASSERT_TRUE(menus.close()) << "the menu stayed open";
            settle();
        }
        ASSERT_TRUE(Tev::Testing::focus(canvas));
        input.key(canvas, WXK_TAB, selected ? wxMOD_CONTROL : wxMOD_NONE);
        // Where the focus goes is left open; it just has to leave the canvas. This would fail for
        // a canvas that keeps every Tab for itself.
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return wxWindow::FindFocus() != canvas; }))
            << "the focus stayed on the canvas";
    }
}

// Linking a phone modem that calls one station already to another: the
// link's properties open on the new call's page, and every tab names the
// end it sets.
TEST_F(PlotwiseCanvas, NewLinkPropertiesOpenOnTheNewCallAndEveryTabNamesItsEnd)
{
    using Tev::Rezevud::DevPhoneModem;
    start();
    canvas = frame->get_canvas();
    {
        // The plan is built and written in a block of its own, so that nothing of this model is
        // left when the frame reads the file.
        Tev::Rezevud::Model made;
        // All three devices bear the name Modem on purpose. Just the name of the station can then
        // tell the tabs apart, which is what the checks at the end are about.
        auto place = [&](const char* name, double x, double y) {
            auto placed = Tev::Rezevud::Testing::add_test_station(made, {DevPhoneModem::generic});
            placed->set_name(name);
            placed->get_main_device()->set_name("Modem");
            placed->set_position(x, y);
            return placed;
        };
        auto base = place("Base", 150, 150);
        auto hill = place("Hill", 420, 150);
        place("Ridge", 300, 330);
        // Base already has a call to Hill. The properties of a second link could open on the page
        // of this older call, so the page for Ridge being shown tells the two apart.
        auto older = Tev::Rezevud::Testing::first_possible_link(*base->get_main_device(), *hill->get_main_device());
        ASSERT_TRUE(older);
        ASSERT_TRUE(made.add_link(older->get_first(), older->get_second()));
        plan = dir / "phones.plw";
        ASSERT_NO_THROW(Plotwise::write_plan_file(StrAsc(plan.string().c_str()), made, Plotwise::ViewState{},
                                                  Plotwise::BackgroundPicture()));
    }
    frame->open_model(StrAsc(plan.string().c_str()));
    settle();
    const auto links = frame->get_model()->get_links().size();
    menu_command(ID_LINK_TOOL);
    std::vector<std::string> tabs;
    std::string shown;
    // This function is ready before the one for the link dialog, whose OK leads on to the
    // properties. Both have to be in place before the drag, since no line of the test runs between
    // the two dialogs.
    Tev::Testing::ModalDriver<Plotwise::DlgProperties> properties([&](Plotwise::DlgProperties* dialog) {
        wxNotebook* notebook = dialog->get_notebook();
        for (std::size_t i = 0; i < notebook->GetPageCount(); ++i)
            tabs.push_back(notebook->GetPageText(i).utf8_string());
        if (notebook->GetSelection() != wxNOT_FOUND)
            shown = notebook->GetPageText(std::size_t(notebook->GetSelection())).utf8_string();
        settle();
        save_screenshot(dialog, "new-call-properties");
        dialog->EndModal(wxID_OK);
    });
    Tev::Testing::ModalDriver<DlgAddStationLink> link([&](DlgAddStationLink* dialog) {
        save_screenshot(dialog, "new-call-link");
        // The event is sent to the button in place of a click. Its handler goes through the same
        // code as the press of a user.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog->get_ok());
        dialog->get_ok()->GetEventHandler()->ProcessEvent(ok);
    });
    ASSERT_TRUE(input.drag(canvas, centre(shape("Base")->get_window_rect()), centre(shape("Ridge")->get_window_rect())));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return properties.saw_dialog(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->get_model()->get_links().size() == links + 1; }));
    EXPECT_EQ(shown, "Phone Call Ridge:Modem") << "the new call's page";
    EXPECT_NE(std::find(tabs.begin(), tabs.end(), "Harvex Modem (Base:Modem)"), tabs.end());
    EXPECT_NE(std::find(tabs.begin(), tabs.end(), "Harvex Modem (Ridge:Modem)"), tabs.end());
    // A set keeps each title once. If two tabs had the same title, the set would be smaller than
    // the list.
    EXPECT_EQ(std::set<std::string>(tabs.begin(), tabs.end()).size(), tabs.size()) << "two tabs of one title";
    save_screenshot(frame, "new-call-made");
    Tev::Testing::MenuOpener menus(frame);
    EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Edit", "View", "Options", "Help"}));
}


// The hand tool: a dragged station moves through the history, the empty
// canvas pans, and every release frees the mouse.
TEST_F(PlotwiseCanvas, TheHandToolMovesStationsThroughTheHistoryAndPans)
{
    open_canvas_plan();
    auto& history = frame->get_command_processor();
    // The history may hold steps already, so the number is noted and compared with one more. The
    // whole drag has to be a single step, however many moves it was made of.
    const auto before = history.GetCommands().size();
    const wxPoint from = centre(shape("M_1")->get_window_rect());
    const double x = station("M_1")->get_x();
    ASSERT_TRUE(input.drag(canvas, from, from + wxPoint(60, -20)));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return history.GetCommands().size() == before + 1; })) << "the drag made no step";
    ASSERT_EQ(history.GetCommands().size(), before + 1);
    EXPECT_EQ(static_cast<wxCommand*>(history.GetCommands().GetLast()->GetData())->GetName().utf8_string(), "Move M_1");
    // At the zoom of the opened plan 60 pixels are 60 units, and 2 units are allowed for the way
    // the drag starts and ends. After Undo the old value must come back exactly.
    EXPECT_NEAR(station("M_1")->get_x(), x + 60, 2);
    EXPECT_EQ(shape("M_1")->get_position().x, station("M_1")->get_x()) << "the shape follows the plan";
    EXPECT_FALSE(canvas->HasCapture());
    history.Undo();
    EXPECT_EQ(station("M_1")->get_x(), x);

    frame->get_model()->set_changed(false);
    const wxPoint empty = empty_point();
    const Shapes::Point origin = canvas->get_origin();
    // Dragging the empty canvas by 40 to the left and 30 down moves the drawing with the pointer,
    // so the origin goes the other way: x grows by 40 and y falls by 30, each divided by the zoom.
    ASSERT_TRUE(input.drag(canvas, empty, empty + wxPoint(-40, 30)));
    settle();
    EXPECT_NEAR(canvas->get_origin().x, origin.x + 40 / canvas->get_zoom(), 1);
    EXPECT_NEAR(canvas->get_origin().y, origin.y - 30 / canvas->get_zoom(), 1);
    // The view is stored with the plan, so moving it counts as a change. The mark was reset before
    // the drag to make this visible.
    EXPECT_TRUE(frame->get_model()->is_changed());
    EXPECT_FALSE(canvas->HasCapture());
    save_screenshot(frame, "panned");
}

// A device tool places a station of its type where the canvas is clicked;
// Cancel in its new-station properties takes it away without a trace.
TEST_F(PlotwiseCanvas, ADeviceToolPlacesAStationAndCancelTakesItAwayAgain)
{
    using namespace Tev::Rezevud::Testing;
    register_placing_types();
    open_canvas_plan();
    auto& history = frame->get_command_processor();
    const auto steps = history.GetCommands().size();
    // The label is kept beside the number of steps. A step that had been added and another one
    // dropped would leave the number as it was, but not the label.
    const wxString undo_label = history.GetUndoMenuLabel();
    const auto stations = frame->get_model()->get_stations().size();
    const int logger_tool = int(Tev::Rezevud::DeviceCreator::tool_of_type(placed_logger_type));

    menu_command(logger_tool);
    ASSERT_EQ(canvas->get_tool(), logger_tool);
    wxString title;
    Tev::Testing::ModalDriver<Plotwise::DlgProperties> cancel([&](Plotwise::DlgProperties* dialog) {
        title = dialog->GetTitle();
        // The dialog has no parent window here. It is asked from the dialog itself, as that is
        // gone once the function has answered.
        EXPECT_EQ(dialog->GetParent(), nullptr);
        dialog->EndModal(wxID_CANCEL);
    });
    const wxPoint empty = empty_point();
    ASSERT_TRUE(input.move(canvas, empty));
    settle_drawn();
    save_screenshot(frame, "drop-outline");
    ASSERT_TRUE(input.click(canvas, empty));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return cancel.saw_dialog(); }, std::chrono::seconds(10)));
    settle();
    EXPECT_EQ(title, "New Station Properties");
    EXPECT_EQ(frame->get_model()->get_stations().size(), stations) << "the cancelled station went";
    EXPECT_EQ(history.GetCommands().size(), steps);
    EXPECT_EQ(history.GetUndoMenuLabel(), undo_label);
    // A station taken away by an ordinary Undo would still be offered by Redo. Cancel must leave
    // no such step behind.
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(canvas->get_tool(), ID_HAND_TOOL) << "without Ctrl the hand tool comes back";

    menu_command(logger_tool);
    Tev::Testing::ModalDriver<Plotwise::DlgProperties> ok([&](Plotwise::DlgProperties* dialog) {
        dialog->EndModal(wxID_OK);
    });
    ASSERT_TRUE(input.click(canvas, empty));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return ok.saw_dialog(); }, std::chrono::seconds(10)));
    settle();
    ASSERT_EQ(frame->get_model()->get_stations().size(), stations + 1);
    // The station is found by the name the program gave it, LG_1, while its device is called LG.
    // The number belongs to the station.
    auto placed = station("LG_1");
    ASSERT_TRUE(placed);
    EXPECT_EQ(std::string(placed->get_devices().at(0)->get_name().c_str()), "LG");
    EXPECT_EQ(canvas->get_selected_shape().get(), shape("LG_1")) << "the new station is selected";
    EXPECT_EQ(history.GetCommands().size(), steps + 1);
    save_screenshot(frame, "placed");

    // A type that cannot stand alone places nothing.
    menu_command(int(Tev::Rezevud::DeviceCreator::tool_of_type(placed_radio_type)));
    // A new empty point, since the first one now has a station on it. Dropping the radio there
    // would add it to that station and not ask whether it can stand alone.
    const wxPoint elsewhere = empty_point();
    ASSERT_TRUE(input.move(canvas, elsewhere));
    settle_drawn();
    save_screenshot(frame, "refused-outline");
    ASSERT_TRUE(input.click(canvas, elsewhere));
    // A station would come from an event still waiting.
    settle();
    EXPECT_EQ(frame->get_model()->get_stations().size(), stations + 1);
    EXPECT_EQ(history.GetCommands().size(), steps + 1);
    // The gesture ended at the release, saying why.
    const wxString why = frame->GetStatusBar()->GetStatusText();
    // Just the beginning and the reason are compared, as the name of the type stands between them.
    EXPECT_TRUE(why.StartsWith("A ") && why.Contains("cannot stand as a station")) << why;
    EXPECT_EQ(canvas->get_tool(), ID_HAND_TOOL);
    save_screenshot(frame, "refused-placement-said");
}

// Placing a generic phone modem opens its page at once, the list's default
// modem chosen and its strings shown read-only; OK keeps them.
TEST_F(PlotwiseCanvas, APlacedGenericPhoneModemOpensItsModemPage)
{
    Plotwise::register_device_types();
    open_canvas_plan();
    const auto stations = frame->get_model()->get_stations().size();
    menu_command(int(Tev::Rezevud::DeviceCreator::tool_of_type(21)));
    std::string page_title;
    std::string chosen;
    // Starts as true, while the field must turn out to be disabled. If the page or its field is
    // not found, the value stays and the check fails.
    bool reset_enabled = true;
    std::string reset_text;
    Tev::Testing::ModalDriver<Plotwise::DlgProperties> ok([&](Plotwise::DlgProperties* dialog) {
        settle();
        save_screenshot(dialog, "phone-modem-placed");
        wxNotebook* notebook = dialog->get_notebook();
        for (std::size_t i = 0; i < notebook->GetPageCount(); ++i) {
            // The page is found by the start of its title, since the rest names the station and
            // the device, which the program chooses while placing.
            if (!notebook->GetPageText(i).StartsWith("Harvex Modem"))
                continue;
            page_title = notebook->GetPageText(i).utf8_string();
            if (auto* choice = dynamic_cast<wxChoice*>(notebook->GetPage(i)->FindWindow(17500)))
                chosen = choice->GetStringSelection().utf8_string();
            if (auto* reset = dynamic_cast<wxTextCtrl*>(notebook->GetPage(i)->FindWindow(17502))) {
                reset_enabled = reset->IsEnabled();
                reset_text = reset->GetValue().utf8_string();
            }
        }
        dialog->EndModal(wxID_OK);
    });
    const wxPoint empty = empty_point();
    ASSERT_TRUE(input.move(canvas, empty));
    ASSERT_TRUE(input.click(canvas, empty));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return ok.saw_dialog(); }, std::chrono::seconds(10)));
    settle();
    EXPECT_EQ(chosen, "<default modem>");
    EXPECT_EQ(reset_text, "&F");
    EXPECT_FALSE(reset_enabled);
    ASSERT_EQ(frame->get_model()->get_stations().size(), stations + 1);
    const auto& placed = frame->get_model()->get_stations().back();
    // The title is put together from the names the station and its device ended up with. The page
    // was made before OK, so it must have known these names already.
    EXPECT_EQ(page_title, "Harvex Modem (" + std::string(placed->get_name().c_str()) + ":" +
                              placed->get_main_device()->get_name().c_str() + ")")
        << "the page names the modem it sets";
}

// Each end of a link shows its own port's picture: the KV4700's serial
// port that a phone modem sits on, the radio of a wireless sensor and of
// its base, never a question mark or a serial port for a radio.
TEST_F(PlotwiseCanvas, EachLinkEndShowsItsOwnPortsPicture)
{
    using namespace Tev::Rezevud;
    Plotwise::register_device_types();
    start();
    canvas = frame->get_canvas();
    // A plan of its own, held by a shared pointer and handed to the frame below. It hides the
    // fixture's path of the same name for the length of this test.
    auto plan = Tev::SharedPtr<Model>::make();
    std::vector<Tev::SharedPtr<DeviceLink>> links;
    {
        const Testing::QuietClients quiet(*plan);
        auto place = [&](uint4 type, const char* name, double x, double y) {
            auto station = Testing::add_test_station(*plan, {type});
            station->set_name(name);
            station->set_position(x, y);
            return station;
        };
        auto logger = place(2, "Logger", 150, 150);
        auto modem = place(18, "Modem", 330, 150);
        auto base = place(55, "Base", 150, 330);
        auto sensor = place(58, "Sensor", 330, 330);
        // Two pairs, each linked over the first way found: the logger with the modem and the base
        // with the sensor. The links are kept in this order, so the first is the phone link and
        // the second the wireless one.
        for (auto [a, b] : {std::pair{logger, modem}, std::pair{base, sensor}}) {
            std::vector<Tev::SharedPtr<ProtocolStack>> mine;
            std::vector<Tev::SharedPtr<ProtocolStack>> theirs;
            a->get_free_stacks(mine);
            b->get_free_stacks(theirs);
            std::vector<Tev::SharedPtr<DeviceLink>> candidates;
            find_possible_links(candidates, mine, theirs);
            ASSERT_FALSE(candidates.empty()) << a->get_name().c_str();
            links.push_back(plan->add_link(candidates.front()->get_first(), candidates.front()->get_second()));
        }
    }
    // The plan goes into the frame directly, with no file and so with an empty name.
    frame->install_model(StrAsc(), plan);
    settle_drawn();
    // The sizes are compared before the pixels, because the last part reads as many bytes from the
    // second picture as the first one has. Invalid pictures are never the same, so a missing one
    // cannot pass as a match.
    auto same = [](const wxImage& a, const wxImage& b) {
        return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
               std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
    };
    const wxImage question = Tev::Pictures::to_image(get_stack_image(-1));
    const wxImage serial = Tev::Pictures::to_image(get_stack_image(1));
    const wxImage radio = Tev::Pictures::to_image(get_stack_image(7));
    MyStationLink* phone = canvas->find_link_shape(*links[0]);
    MyStationLink* wireless = canvas->find_link_shape(*links[1]);
    ASSERT_NE(phone, nullptr);
    ASSERT_NE(wireless, nullptr);
    // Both ends are checked against the wrong picture and the right one. The first check gives a
    // clearer message for the mistake that is most likely to be seen, a question mark.
    for (const wxImage& end : {phone->start_image(), phone->end_image()}) {
        EXPECT_FALSE(same(end, question)) << "a phone link's end shows a question mark";
        EXPECT_TRUE(same(end, serial)) << "the modem's and the logger's serial ports";
    }
    for (const wxImage& end : {wireless->start_image(), wireless->end_image()}) {
        EXPECT_FALSE(same(end, serial)) << "a wireless link's end shows a serial port";
        EXPECT_TRUE(same(end, radio));
    }
    // The same ends at three sizes, saved as 100, 200 and 50. These pictures are for looking at;
    // the checks above do not depend on the zoom.
    for (double zoom : {1.0, 2.0, 0.5}) {
        canvas->set_zoom(zoom);
        settle_drawn();
        save_screenshot(frame, "link-ends-at-" + std::to_string(int(zoom * 100)));
    }
    frame->get_model()->set_changed(false);
}

// What the new station's properties dialog stores reaches the summary at
// once, without another selection: the direct apply tells the views.
TEST_F(PlotwiseCanvas, ANewStationsPropertiesReachTheSummaryAtOnce)
{
    Plotwise::register_device_types();
    open_canvas_plan();
    menu_command(int(Tev::Rezevud::DeviceCreator::tool_of_type(21)));
    bool typed = false;
    Tev::Testing::ModalDriver<Plotwise::DlgProperties> ok([&](Plotwise::DlgProperties* dialog) {
        settle();
        wxNotebook* notebook = dialog->get_notebook();
        // Looks through the pages for the notes field and stops as soon as it has been filled.
        // Whether it was found is told by typed, which is asserted after the dialog has closed.
        for (std::size_t i = 0; i < notebook->GetPageCount() && !typed; ++i)
            if (auto* notes = dynamic_cast<wxTextCtrl*>(notebook->GetPage(i)->FindWindow(Plotwise::PageIds::station_notes))) {
                notebook->SetSelection(i);
                notes->SetValue("Placed on the ridge");
                typed = true;
            }
        settle();
        save_screenshot(dialog, "new-station-notes");
        dialog->EndModal(wxID_OK);
    });
    const wxPoint empty = empty_point();
    ASSERT_TRUE(input.move(canvas, empty));
    ASSERT_TRUE(input.click(canvas, empty));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return ok.saw_dialog(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(typed) << "no notes page";
    PanelStationSummary* summary = frame->get_summary();
    // The summary is read without selecting anything again. It follows the new station by itself,
    // and must show the text that was stored a moment ago within five seconds.
    EXPECT_TRUE(Tev::Testing::pump_until(
        [&] { return summary->get_page().find("Placed on the ridge") != std::string::npos; }, std::chrono::seconds(5)))
        << summary->get_page();
    save_screenshot(frame, "new-station-summary");
}

// Dropping a peripheral's tool on a station: the add-peripheral dialog lists
// the best link (all with "show all", remembered); Cancel in the properties
// withdraws the addition and leaves the dialog open; OK adds it.
TEST_F(PlotwiseCanvas, APeripheralDroppedOnAStationIsAddedThroughTheDialog)
{
    using namespace Tev::Rezevud::Testing;
    register_placing_types();
    open_canvas_plan();
    auto& history = frame->get_command_processor();
    auto logger = Plotwise::make_dropped_station(*frame->get_model(), placed_logger_type, {250, 40});
    // The station is added through the history, so the steps noted below already include it. The
    // dialog's addition is then the one step more that the end of the test expects.
    ASSERT_TRUE(history.submit_checked(new Command::AddStation(frame->get_model(), logger)));
    settle();
    ASSERT_NE(shape("LG_1"), nullptr);
    const auto steps = history.GetCommands().size();
    const wxString undo_label = history.GetUndoMenuLabel();
    // Set to a known state, since the dialog takes its tick from here. The list must start with
    // the best link alone, and the value has to be true once the box has been ticked.
    config->show_all_links = false;

    std::vector<std::string> best;
    std::vector<std::string> all;
    // The values start so that a function that did not run would fail the checks: not open, and 99
    // devices and steps.
    bool stayed_open = false;
    std::size_t devices_after_cancel = 99;
    std::size_t steps_after_cancel = 99;
    wxString label_after_cancel;
    Tev::Testing::ModalDriver<DlgAddPeripheral> driver([&](DlgAddPeripheral* dialog) {
        auto entries = [&] {
            std::vector<std::string> out;
            for (unsigned i = 0; i < dialog->get_link_list()->GetCount(); ++i)
                out.push_back(dialog->get_link_list()->GetString(i).utf8_string());
            return out;
        };
        best = entries();
        // SetValue changes the tick without sending the event of a user's click. The event is made
        // by hand, so that the dialog fills its list again.
        dialog->get_show_all()->SetValue(true);
        wxCommandEvent ticked(wxEVT_CHECKBOX, DlgAddPeripheral::show_all_id);
        ticked.SetEventObject(dialog->get_show_all());
        dialog->get_show_all()->ProcessWindowEvent(ticked);
        all = entries();
        settle();
        save_screenshot(dialog, "add-peripheral");
        auto press_ok = [&] {
            wxCommandEvent pressed(wxEVT_BUTTON, wxID_OK);
            pressed.SetEventObject(dialog->get_ok());
            dialog->get_ok()->ProcessWindowEvent(pressed);
        };
        {
            // The answer Cancel holds for this block alone. The driver that answers OK is made
            // after this one has gone, so the two cannot both take the same dialog.
            Tev::Testing::ModalDriver<Plotwise::DlgProperties> cancel(
                [](Plotwise::DlgProperties* properties) { properties->EndModal(wxID_CANCEL); });
            // Returns when the properties dialog has been answered, because the press opens it and
            // waits for it. The state can be read right after.
            press_ok();
            EXPECT_TRUE(cancel.saw_dialog());
        }
        // Read between the two presses and kept for later: after Cancel the dialog must still be
        // there, with the station holding its one device and the history as long as before.
        stayed_open = dialog->IsModal();
        devices_after_cancel = logger->get_devices().size();
        steps_after_cancel = history.GetCommands().size();
        label_after_cancel = history.GetUndoMenuLabel();
        Tev::Testing::ModalDriver<Plotwise::DlgProperties> ok(
            [](Plotwise::DlgProperties* properties) { properties->EndModal(wxID_OK); });
        press_ok();
        EXPECT_TRUE(ok.saw_dialog());
    });
    menu_command(int(Tev::Rezevud::DeviceCreator::tool_of_type(placed_radio_type)));
    const wxPoint on_logger = centre(shape("LG_1")->get_window_rect());
    ASSERT_TRUE(input.move(canvas, on_logger));
    settle_drawn();
    save_screenshot(frame, "peripheral-marker");
    ASSERT_TRUE(input.click(canvas, on_logger));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return driver.saw_dialog(); }, std::chrono::seconds(10)));
    settle();
    EXPECT_EQ(best, std::vector<std::string>{"RD(RS-232) connected to LG(RS-232)"});
    // The best link is also the first of all, so ticking the box adds to the list and does not
    // reorder what was there.
    EXPECT_EQ(all, (std::vector<std::string>{"RD(RS-232) connected to LG(RS-232)", "RD(RF) connected to LG(RF)"}));
    EXPECT_TRUE(config->show_all_links) << "remembered for both link dialogs";
    EXPECT_TRUE(stayed_open);
    EXPECT_EQ(devices_after_cancel, 1u);
    EXPECT_EQ(steps_after_cancel, steps);
    EXPECT_EQ(label_after_cancel, undo_label);
    ASSERT_EQ(logger->get_devices().size(), 2u);
    EXPECT_EQ(std::string(logger->get_devices()[1]->get_name().c_str()), "RD");
    // Two tries in the dialog leave one step. The withdrawn addition is not in the history,
    // neither as a step of its own nor as part of the other.
    EXPECT_EQ(history.GetCommands().size(), steps + 1);
    EXPECT_EQ(canvas->get_tool(), ID_HAND_TOOL);
    save_screenshot(frame, "peripheral-added");
}

// The palette offers the types the program can make, by category; a type
// in two categories is one tool in both. Choosing
// one makes it the canvas's tool; Escape brings back the hand tool and
// clears the palette's choice.
TEST_F(PlotwiseCanvas, ThePaletteOffersTheTypesByCategoryAndChoosesTheCanvasTool)
{
    using namespace Tev::Rezevud::Testing;
    register_placing_types();
    open_canvas_plan();
    auto* palette = frame->get_palette();
    // Gives the tools of one category in the order the palette keeps them, or an empty list when
    // there is no such category. The order is needed for the comparison of positions further down.
    auto tools_of = [&](int category) {
        std::vector<int> out;
        for (const auto& c : palette->get_categories())
            if (c->get_id() == category)
                for (const auto& tool : c->get_tools())
                    out.push_back(tool->get_id());
        return out;
    };
    auto tool_id = [](uint4 type) { return int(Tev::Rezevud::DeviceCreator::tool_of_type(type)); };
    const std::vector<int> first = tools_of(1);
    const std::vector<int> ours{tool_id(placed_logger_type), tool_id(placed_radio_type), tool_id(placed_plain_type),
                                tool_id(placed_server_type)};
    for (int id : ours)
        EXPECT_NE(std::find(first.begin(), first.end(), id), first.end()) << id;
    // The palette keeps a category's tools in the order of their captions.
    EXPECT_LT(std::find(first.begin(), first.end(), tool_id(placed_logger_type)),
              std::find(first.begin(), first.end(), tool_id(placed_plain_type)));
    const std::vector<int> ninth = tools_of(9);
    EXPECT_NE(std::find(ninth.begin(), ninth.end(), tool_id(placed_logger_type)), ninth.end());
    // The radio is in the first category but not in the ninth, while the logger is in both. So the
    // ninth was really filled by category and is not a copy of the first.
    EXPECT_EQ(std::find(ninth.begin(), ninth.end(), tool_id(placed_radio_type)), ninth.end());
    for (const auto& c : palette->get_categories()) {
        EXPECT_FALSE(c->get_tools().empty()) << "a category without types is not shown";
        for (const auto& tool : c->get_tools())
            EXPECT_LT(tool->get_id(), tool_id(1000)) << "no test type beyond the tools' range";
    }

    Tev::Gui::ToolPalette::Tool* logger = nullptr;
    for (const auto& c : palette->get_categories())
        for (const auto& tool : c->get_tools())
            if (c->get_id() == 1 && tool->get_id() == tool_id(placed_logger_type))
                logger = tool.get();
    ASSERT_NE(logger, nullptr);
    // Chosen in the palette and not by a menu command. The canvas hears of it through an event,
    // which is why its tool is waited for.
    palette->select_tool(logger, true);
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return canvas->get_tool() == tool_id(placed_logger_type); })) << canvas->get_tool();
    EXPECT_EQ(canvas->get_tool(), tool_id(placed_logger_type));
    EXPECT_FALSE(frame->get_toolbar()->GetToolToggled(ID_HAND_TOOL));
    save_screenshot(frame, "palette-tool");
    ASSERT_TRUE(input.key(canvas, WXK_ESCAPE));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return canvas->get_tool() == ID_HAND_TOOL; })) << canvas->get_tool();
    EXPECT_EQ(canvas->get_tool(), ID_HAND_TOOL);
    EXPECT_TRUE(frame->get_toolbar()->GetToolToggled(ID_HAND_TOOL));
    // The palette must forget its choice along with the canvas. If it kept it, the palette would
    // show a tool pressed that is no longer active.
    EXPECT_EQ(palette->get_current_tool(), nullptr);
}

// The palette's search field narrows the tools to the types whose
// description holds the typed text, whatever its case, opening every
// category again; its cancel button brings every type back.
TEST_F(PlotwiseCanvas, ThePalettesSearchFieldNarrowsTheToolsAndItsCancelButtonRestoresThem)
{
    using namespace Tev::Rezevud::Testing;
    register_placing_types();
    open_canvas_plan();
    auto* palette = frame->get_palette();
    wxSearchCtrl* search = frame->get_palette_pane()->get_search();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->GetName(), "searchCtrl");
    // A set of ids, so a type shown in two categories counts once and the order does not matter.
    // That makes the lists before and after a search comparable.
    auto shown_tools = [&] {
        std::set<int> out;
        for (const auto& c : palette->get_categories())
            for (const auto& tool : c->get_tools())
                out.insert(tool->get_id());
        return out;
    };
    auto tool_id = [](uint4 type) { return int(Tev::Rezevud::DeviceCreator::tool_of_type(type)); };
    const std::set<int> everything = shown_tools();
    ASSERT_TRUE(everything.count(tool_id(placed_plain_type)));

    ASSERT_FALSE(palette->get_categories().empty());
    Tev::Gui::ToolPalette::Category* first = palette->get_categories().front().get();
    // One category is closed before the search, since the check that a search opens every category
    // would otherwise hold without any effect of the search.
    ASSERT_TRUE(input.click(palette, centre(first->get_header_rect())));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return !palette->get_categories().front()->is_open(); }))
        << "a click on its header closes a category";
    ASSERT_FALSE(palette->get_categories().front()->is_open()) << "a click on its header closes a category";

    std::map<std::string, std::set<int>> found;
    for (const char* typed : {"radio", "RADIO"}) {
        SCOPED_TRACE(typed);
        // ChangeValue sets the text without an event, so emptying the field does not start a
        // search of its own. The letters typed afterwards are what the palette answers to.
        search->ChangeValue(wxString());
        ASSERT_TRUE(input.type(search, typed));
        settle();
        found[typed] = shown_tools();
        EXPECT_TRUE(found[typed].count(tool_id(placed_logger_type)));
        EXPECT_TRUE(found[typed].count(tool_id(placed_radio_type)));
        EXPECT_FALSE(found[typed].count(tool_id(placed_plain_type)));
        EXPECT_FALSE(found[typed].count(tool_id(placed_server_type)));
        for (const auto& c : palette->get_categories()) {
            EXPECT_TRUE(c->is_open()) << "a search opens every category";
            EXPECT_FALSE(c->get_tools().empty());
            // Each tool that is left must have the word in its tip, compared in capitals. The
            // checks above look at four known types; this one covers all the others.
            for (const auto& tool : c->get_tools())
                EXPECT_NE(tool->get_tip().Upper().Find("RADIO"), wxNOT_FOUND) << tool->get_tip();
        }
    }
    EXPECT_EQ(found["radio"], found["RADIO"]) << "letter case does not matter";
    save_screenshot(frame, "palette-searched");

    ASSERT_TRUE(input.type(search, "zq"));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return palette->get_categories().empty(); })) << "no type matches";
    EXPECT_TRUE(palette->get_categories().empty()) << "no type matches";

    // The cancel button of the search field is stood for by its event. The text has to be emptied
    // by the handler, as the event alone does not do that.
    wxCommandEvent cancel(wxEVT_SEARCH_CANCEL, search->GetId());
    cancel.SetEventObject(search);
    search->ProcessWindowEvent(cancel);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return search->GetValue().empty(); })) << search->GetValue();
    EXPECT_TRUE(search->GetValue().empty());
    EXPECT_EQ(shown_tools(), everything) << "cancel restores every type";

    // Down or Tab from the field moves into the tools; Down there chooses
    // the first one.
    for (int key : {WXK_DOWN, WXK_TAB}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(Tev::Testing::focus(search));
        ASSERT_TRUE(input.key(search, key));
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return wxWindow::FindFocus() == palette; }));
    }
    // The focus is in the palette after the last round above. No tool is chosen yet, so Down has
    // to take the first one, and the canvas must have it as its tool.
    ASSERT_TRUE(input.key(palette, WXK_DOWN));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return palette->get_current_tool() != nullptr; })) << "Down chose no tool";
    ASSERT_NE(palette->get_current_tool(), nullptr);
    EXPECT_EQ(canvas->get_tool(), palette->get_current_tool()->get_id());
}

// A category the user closed is still closed at the next start; a state
// saved under another language (its captions are the localised texts) or
// one that is not the palette's leaves every category open.
TEST_F(PlotwiseCanvas, AClosedPaletteCategoryStaysClosedAtTheNextStart)
{
    start();
    auto* palette = frame->get_palette();
    ASSERT_FALSE(palette->get_categories().empty());
    // The caption identifies the category in the saved state. It is kept from the first run to be
    // searched for in the file and compared in the second.
    const wxString caption = palette->get_categories().front()->get_caption();
    ASSERT_TRUE(input.click(palette, centre(palette->get_categories().front()->get_header_rect())));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return !palette->get_categories().front()->is_open(); }))
        << "a click on its header closes a category";
    ASSERT_FALSE(palette->get_categories().front()->is_open());
    ASSERT_TRUE(exit_frame());
    restart_config();
    const std::string saved = config->palette_config.c_str();
    ASSERT_NE(saved.find(caption.utf8_string()), std::string::npos) << saved;

    start();
    ASSERT_FALSE(frame->get_palette()->get_categories().empty());
    EXPECT_EQ(frame->get_palette()->get_categories().front()->get_caption(), caption);
    EXPECT_FALSE(frame->get_palette()->get_categories().front()->is_open()) << "still closed";
    save_screenshot(frame, "palette-restored");
    close_frame();

    std::string foreign = saved;
    // Puts another caption in place of the real one. The state stays well formed and still says
    // closed, but for a category that this palette does not have. That the caption occurs was
    // asserted above, so find gives a valid place.
    foreign.replace(foreign.find(caption.utf8_string()), caption.utf8_string().size(), "Datensammler");
    // Three states that do not fit: one with a foreign caption, one that cannot be read at all,
    // and one that can be read but holds a number where the categories should be.
    for (const std::string& state : {foreign, std::string("not a palette state"), std::string("{\"categories\": 7}")}) {
        SCOPED_TRACE(state);
        restart_config();
        // Set after the reload, since the configuration read from the file brings its own state,
        // and before start(), which builds the palette from it.
        config->palette_config = StrAsc(state.c_str());
        start();
        for (const auto& c : frame->get_palette()->get_categories())
            EXPECT_TRUE(c->is_open()) << c->get_caption();
        close_frame();
    }
}

// The keys on the canvas: an arrow steps the selected station by the zoom,
// one undoable move each, and moves nothing without a selected station;
// Delete and Backspace delete the selected station as the frame's Delete
// Selection does, one undoable step.
TEST_F(PlotwiseCanvas, TheArrowsStepTheSelectedStationAndDeleteRemovesItThroughTheHistory)
{
    open_canvas_plan();
    auto& history = frame->get_command_processor();
    ASSERT_TRUE(Tev::Testing::focus(canvas));
    const auto untouched = history.GetCommands().size();
    ASSERT_TRUE(input.key(canvas, WXK_RIGHT));
    // A step would come with the key's handling or an event it left.
    settle();
    EXPECT_EQ(history.GetCommands().size(), untouched) << "no station selected, no step";

    ASSERT_TRUE(input.click(canvas, centre(shape("M_1")->get_window_rect())));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return canvas->get_selected_shape().get() == shape("M_1"); }));
    // The step of an arrow key depends on the zoom: at 2 the station moves by 2 units. At a zoom
    // of 1 a step that ignored the zoom would look the same.
    canvas->set_zoom(2.0);
    settle();
    const auto steps = history.GetCommands().size();
    const double x = station("M_1")->get_x();
    const double y = station("M_1")->get_y();
    struct Arrow {
        int key;
        double x, y;   // where the station is after it, from where it began
    };
    // The offsets are counted from the starting place and not from the step before: (2, 0), (2,
    // 2), (0, 2) and back to (0, 0). Each key is thus checked on both axes.
    const Arrow arrows[] = {{WXK_RIGHT, 2, 0}, {WXK_DOWN, 2, 2}, {WXK_LEFT, 0, 2}, {WXK_UP, 0, 0}};
    for (const Arrow& arrow : arrows) {
        SCOPED_TRACE(arrow.key);
        ASSERT_TRUE(input.key(canvas, arrow.key));
        EXPECT_TRUE(Tev::Testing::pump_until([&] {
            return station("M_1")->get_x() == x + arrow.x && station("M_1")->get_y() == y + arrow.y;
        })) << station("M_1")->get_x() << ", " << station("M_1")->get_y();
        EXPECT_DOUBLE_EQ(station("M_1")->get_x(), x + arrow.x);
        EXPECT_DOUBLE_EQ(station("M_1")->get_y(), y + arrow.y);
        EXPECT_EQ(shape("M_1")->get_position().x, station("M_1")->get_x()) << "the shape follows the plan";
    }
    // Four keys make four steps, although the station ends where it began. Moves that cancel each
    // other out are not drawn together.
    ASSERT_EQ(history.GetCommands().size(), steps + 4);
    EXPECT_EQ(static_cast<wxCommand*>(history.GetCommands().GetLast()->GetData())->GetName().utf8_string(), "Move M_1");
    history.Undo();
    // The last key was Up, so one Undo puts the station 2 units lower again while x stays.
    EXPECT_DOUBLE_EQ(station("M_1")->get_y(), y + 2) << "Undo takes back the last step only";
    EXPECT_DOUBLE_EQ(station("M_1")->get_x(), x);
    canvas->set_zoom(1.0);
    settle();

    const auto stations = frame->get_model()->get_stations().size();
    for (int key : {WXK_DELETE, WXK_BACK}) {
        SCOPED_TRACE(key);
        // Time itself is waited for: later than a double-click would be.
        Tev::Testing::pump_for(std::chrono::milliseconds(800));
        ASSERT_TRUE(input.click(canvas, centre(shape("M_1")->get_window_rect())));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return canvas->get_selected_shape().get() == shape("M_1"); }));
        // Noted for each key anew, as the history changes from round to round. After the deletion
        // the label must be another one, which shows that the deletion went through the history.
        const wxString undo_label = history.GetUndoMenuLabel();
        ASSERT_TRUE(input.key(canvas, key));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->get_model()->get_stations().size() == stations - 1; }))
            << "the key deleted nothing";
        EXPECT_EQ(frame->get_model()->get_stations().size(), stations - 1);
        EXPECT_NE(history.GetUndoMenuLabel(), undo_label) << "the deletion is the step to undo";
        EXPECT_EQ(canvas->get_tool(), ID_HAND_TOOL);
        if (key == WXK_DELETE)
            save_screenshot(frame, "deleted-by-key");
        // Puts the station back so that the second key finds the same plan. The number of stations
        // is waited for, and then asserted, before the next round begins.
        history.Undo();
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->get_model()->get_stations().size() == stations; }));
        ASSERT_EQ(frame->get_model()->get_stations().size(), stations) << "Undo puts the station back";
    }
}

// With Ctrl held a device tool places its station without asking for its
// properties and stays the tool, until Escape brings the hand tool back.
TEST_F(PlotwiseCanvas, CtrlKeepsTheDeviceToolAfterPlacingAStation)
{
    using namespace Tev::Rezevud::Testing;
    register_placing_types();
    open_canvas_plan();
    auto& history = frame->get_command_processor();
    const auto steps = history.GetCommands().size();
    const auto stations = frame->get_model()->get_stations().size();
    const int logger_tool = int(Tev::Rezevud::DeviceCreator::tool_of_type(placed_logger_type));
    // A point of the canvas with no shape anywhere near, so that a second
    // drop does not land on the first station.
    auto clear_point = [&] {
        const wxSize size = canvas->GetClientSize();
        for (int y = 40; y < size.y - 40; y += 10)
            for (int x = 40; x < size.x - 40; x += 10) {
                // The point itself must belong to the canvas, and no shape may be found around it:
                // 40 pixels to each side in steps of 10, which makes 81 places for a point. The
                // loops end early once one of them is taken.
                bool clear = wxFindWindowAtPoint(canvas->ClientToScreen(wxPoint(x, y))) == canvas;
                for (int dx = -40; dx <= 40 && clear; dx += 10)
                    for (int dy = -40; dy <= 40 && clear; dy += 10)
                        clear = !canvas->find_shape_at(x + dx, y + dy, true);
                if (clear)
                    return wxPoint(x, y);
            }
        ADD_FAILURE() << "no clear place on the canvas";
        return wxPoint(5, 5);
    };

    menu_command(logger_tool);
    ASSERT_EQ(canvas->get_tool(), logger_tool);
    // No dialog should come. If one did, it would be cancelled here and not hold up the test, and
    // the check after the loop would report it.
    Tev::Testing::ModalDriver<Plotwise::DlgProperties> unexpected([&](Plotwise::DlgProperties* dialog) {
        dialog->EndModal(wxID_CANCEL);
    });
    wxUIActionSimulator keys;
    for (const char* name : {"LG_1", "LG_2"}) {
        SCOPED_TRACE(name);
        // Looked for in each round, because the station placed in the first one makes its
        // surroundings unfit for the second.
        const wxPoint at = clear_point();
        ASSERT_TRUE(input.move(canvas, at));
        ASSERT_TRUE(keys.KeyDown(WXK_CONTROL));
        // The result of the click is kept and checked after the key is up again. An assertion in
        // between would leave the test with Ctrl held down, and everything after it would get its
        // input with that key pressed.
        const bool clicked = input.click(canvas, at);
        ASSERT_TRUE(keys.KeyUp(WXK_CONTROL));
        ASSERT_TRUE(clicked);
        settle();
        ASSERT_TRUE(station(name));
        EXPECT_EQ(canvas->get_selected_shape().get(), shape(name));
        EXPECT_EQ(canvas->get_tool(), logger_tool) << "Ctrl keeps the tool";
        EXPECT_FALSE(frame->get_toolbar()->GetToolToggled(ID_HAND_TOOL));
    }
    // Asked after both stations are placed and the events have been dealt with, so a dialog that
    // came late from the first would be noticed as well.
    EXPECT_FALSE(unexpected.saw_dialog()) << "no properties asked for with Ctrl";
    EXPECT_EQ(frame->get_model()->get_stations().size(), stations + 2);
    EXPECT_EQ(history.GetCommands().size(), steps + 2);
    save_screenshot(frame, "ctrl-placed");
    ASSERT_TRUE(input.key(canvas, WXK_ESCAPE));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return canvas->get_tool() == ID_HAND_TOOL; })) << canvas->get_tool();
    EXPECT_EQ(canvas->get_tool(), ID_HAND_TOOL);
    EXPECT_TRUE(frame->get_toolbar()->GetToolToggled(ID_HAND_TOOL));
}

} // namespace

// The focus is put into a field that takes text, where a key with Ctrl could be swallowed. The
// plan is unchanged, so no question about saving stands between the key and the end of the frame.
TEST_F(PlotwiseFrame, CtrlQIsExitWhereverTheFocusIs)
{
    // From the zoom box, a text field: Ctrl+Q is no text command, so it is
    // Exit there too (Ctrl+X cuts in a field).
    start();
    Tev::Testing::UserInput input;
    frame->get_zoom_box()->SetFocus();
    settle();
    save_screenshot(frame, "before-ctrl-q");
    // The result is not looked at, since the window may go while the key is on its way. The wait
    // for the frame to be gone is the check.
    input.key(frame->get_zoom_box(), 'Q', wxMOD_CONTROL);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame == nullptr; }, std::chrono::seconds(5)));
}
