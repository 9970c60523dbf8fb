// Ctrl+Q under Xvfb, typed as a user types it: it reaches the program's
// Exit command from a text field, from a window that takes every key for
// itself and from a modeless dialog, and is left alone while a modal dialog
// runs and once its owner has gone.
#include "gui/quit_key.h"

#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/textctrl.h>

using Tev::Testing::focus;
using Tev::Testing::UserInput;

namespace {

// A window that keeps every key it is given, as a terminal screen does.
class KeyEater : public wxWindow {
public:
    explicit KeyEater(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(200, 100), wxWANTS_CHARS)
    {
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent&) { ++eaten; });
        Bind(wxEVT_CHAR, [](wxKeyEvent&) {});
    }
    bool AcceptsFocus() const override { return true; }
    int eaten = 0;
};

} // namespace

TEST(QuitKey, CtrlQReachesTheExitCommandWhereverTheFocusIs)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "quit key", wxPoint(20, 20), wxSize(400, 300));
    auto* field = new wxTextCtrl(frame, wxID_ANY);
    auto* search = new wxSearchCtrl(frame, wxID_ANY);
    auto* eater = new KeyEater(frame);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(field, 0, wxEXPAND);
    column->Add(search, 0, wxEXPAND);
    column->Add(eater, 1, wxEXPAND);
    frame->SetSizer(column);
    int quits = 0;
    Tev::Gui::bind_quit_key(frame, [&] { ++quits; });
    frame->Show();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->IsShownOnScreen(); }));
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    UserInput input;

    ASSERT_TRUE(focus(field));
    input.key(field, 'Q', wxMOD_CONTROL);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return quits == 1; })) << "from a text field";
    EXPECT_EQ(quits, 1) << "from a text field";
    EXPECT_EQ(field->GetValue(), "");

    ASSERT_TRUE(focus(search));
    input.key(search, 'Q', wxMOD_CONTROL);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return quits == 2; })) << "from a search field";
    EXPECT_EQ(quits, 2) << "from a search field";
    quits = 1;

    ASSERT_TRUE(focus(eater));
    input.key(eater, 'A');
    input.key(eater, 'Q', wxMOD_CONTROL);
    // A quit would come with the key's handling or an event it left.
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    EXPECT_EQ(quits, 2) << "from a window that keeps its keys";
    EXPECT_GE(eater->eaten, 1) << "other keys still reach it";

    // Other keys with Control are the windows' own.
    input.key(eater, 'Q', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    EXPECT_EQ(quits, 2);

    auto* tool = new wxDialog(frame, wxID_ANY, "tool", wxPoint(450, 20), wxSize(200, 100));
    auto* tool_field = new wxTextCtrl(tool, wxID_ANY);
    tool->Show();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return tool->IsShownOnScreen(); }));
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    ASSERT_TRUE(focus(tool_field));
    input.key(tool_field, 'Q', wxMOD_CONTROL);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return quits == 3; })) << "from a modeless dialog";
    EXPECT_EQ(quits, 3) << "from a modeless dialog";
    Tev::Testing::save_screenshot(frame, "frame");
    tool->Destroy();

    // A modal dialog keeps its keys.
    {
        wxDialog modal(frame, wxID_ANY, "question", wxDefaultPosition, wxSize(200, 100));
        auto* modal_field = new wxTextCtrl(&modal, wxID_ANY);
        Tev::Testing::run_modal(&modal, [&] {
            ASSERT_TRUE(focus(modal_field));
            input.key(modal_field, 'Q', wxMOD_CONTROL);
            EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
            modal.EndModal(wxID_CANCEL);
        });
    }
    EXPECT_EQ(quits, 3) << "not while a modal dialog runs";

    // Gone with its owner.
    frame->Destroy();
    // The frame goes at idle time.
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    auto* other = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(20, 20), wxSize(300, 200));
    auto* other_field = new wxTextCtrl(other, wxID_ANY);
    other->Show();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return other->IsShownOnScreen(); }));
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    ASSERT_TRUE(focus(other_field));
    input.key(other_field, 'Q', wxMOD_CONTROL);
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    EXPECT_EQ(quits, 3);
    other->Destroy();
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
}
