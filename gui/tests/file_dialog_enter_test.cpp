// The desktop's file dialog, shown as the programs show it (gui/modal.h),
// with its accept button insensitive as while the chooser checks a name
// typed into it: an Enter in the name field waits for the button and saves
// once it is sensitive again.
#include "gui/file_dialog_enter.h"
#include "gui/modal.h"

#include "platform/shared_library.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

// What the chooser does while it checks a name: its accept button goes
// insensitive, and sensitive again when the check is done.
void set_accept_sensitive(wxFileDialog& dialog, bool sensitive)
{
    using ResponseWidget = void* (*)(void*, int);
    using SetSensitive = void (*)(void*, int);
    static auto response_widget =
        reinterpret_cast<ResponseWidget>(Tev::Platform::loaded_symbol("gtk_dialog_get_widget_for_response"));
    static auto set_sensitive =
        reinterpret_cast<SetSensitive>(Tev::Platform::loaded_symbol("gtk_widget_set_sensitive"));
    ASSERT_NE(response_widget, nullptr);
    ASSERT_NE(set_sensitive, nullptr);
    void* accept = response_widget(dialog.GetHandle(), -3);
    ASSERT_NE(accept, nullptr) << "the chooser has no accept button";
    set_sensitive(accept, sensitive ? 1 : 0);
}

// Runs the steps once, from a timer, while the dialog runs.
struct WhileShown : wxTimer {
    std::function<void()> steps;
    void Notify() override
    {
        Stop();
        steps();
    }
};

TEST(FileDialogEnter, AnEnterWhileTheNameIsCheckedSavesOnceTheCheckIsDone)
{
    Tev::Testing::TempDir dir;
    const std::string title = "Save the test file";
    wxFileDialog dialog(nullptr, title, wxString::FromUTF8(dir.path().string()), wxString(), "*.txt", wxFD_SAVE);
    bool ended = false;
    WhileShown driver;
    driver.steps = [&] {
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return Tev::Testing::toolkit_window_shown(title); }));
        // The desktop's own dialog: nothing of the program's to wait on.
        Tev::Testing::pump_for(std::chrono::milliseconds(300));
        wxUIActionSimulator keyboard;
        keyboard.Text("plan.txt");
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return dialog.GetFilename() == "plan.txt"; }))
            << dialog.GetFilename().utf8_string();
        // Enter while the chooser holds its button insensitive.
        set_accept_sensitive(dialog, false);
        keyboard.Char(WXK_RETURN);
        // The Enter reaches the desktop's dialog, which tells nothing.
        Tev::Testing::pump_for(std::chrono::milliseconds(300));
        set_accept_sensitive(dialog, true);
        ended = Tev::Testing::pump_until([&] { return !dialog.IsModal(); }, std::chrono::seconds(3));
        if (!ended)
            keyboard.Char(WXK_ESCAPE);
    };
    driver.Start(50);
    const int result = Tev::Gui::show_modal(dialog);
    EXPECT_TRUE(ended) << "the Enter was lost";
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetFilename(), "plan.txt");
}

} // namespace
