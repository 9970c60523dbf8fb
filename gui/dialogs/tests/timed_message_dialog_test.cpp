#include "gui/dialogs/timed_message_dialog.h"

#include "foundation/html.h"
#include "gui/app_base.h"
#include "gui/common_strings.h"
#include "gui/dialogs/dialog_strings.h"
#include "testsupport/gui/modal_run.h"
#include "platform/wall_clock.h"
#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <memory>
#include <optional>
#include <string>

using namespace Tev::Gui;
using Tev::Testing::pump_until;
using Tev::Testing::run_modal;
using Tev::Testing::UserInput;

namespace {

constexpr std::int64_t second = 1'000'000'000;
// 2024-03-01 12:00:00 UTC.
constexpr std::int64_t pinned = 1'709'294'400 * second;

// The program services deliver the timer's expiries on the GUI thread, also
// inside the dialog's modal loop.
class TimedMessage : public ::testing::Test {
protected:
    TimedMessage()
    {
        register_string_sections();
        register_dialog_string_sections();
        Tev::Gui::ProgramServices::Hooks hooks;
        hooks.on_quit = [](int) {};
        hooks.on_exception = [](const std::exception*) {};
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"DialogTests::MessageWindow", true}, std::move(hooks));
    }
    ~TimedMessage() override
    {
        Tev::Platform::Testing::set_fixed_now(std::nullopt);
        services.reset();
    }

    std::unique_ptr<Tev::Gui::ProgramServices> services;
};

} // namespace

TEST_F(TimedMessage, TheElapsedFieldCountsFromTheStartOfTheRun)
{
    Tev::Platform::Testing::set_fixed_now(pinned);
    DlgHtmlMessage dialog(nullptr, "Operating System", "<p>The operating system was sent.</p>", true, wxOK);
    ASSERT_NE(dialog.get_elapsed(), nullptr);
    EXPECT_EQ(dialog.get_elapsed()->GetValue(), "");
    int result = run_modal(&dialog, [&] {
        Tev::Platform::Testing::set_fixed_now(pinned + 75 * second);
        EXPECT_TRUE(pump_until([&] { return dialog.get_elapsed()->GetValue() == "1 minutes 15 seconds"; },
                               std::chrono::seconds(5)))
            << dialog.get_elapsed()->GetValue();
        Tev::Testing::save_screenshot(&dialog, "timed");
        Tev::Platform::Testing::set_fixed_now(pinned + 3 * 60 * second + 2 * second);
        EXPECT_TRUE(pump_until([&] { return dialog.get_elapsed()->GetValue() == "3 minutes 2 seconds"; },
                               std::chrono::seconds(5)))
            << dialog.get_elapsed()->GetValue();
        UserInput().click(dialog.get_buttons().ok, wxPoint(5, 5));
    });
    EXPECT_EQ(result, wxID_OK);

    // A second run counts from its own start.
    Tev::Platform::Testing::set_fixed_now(pinned + 10 * 60 * second);
    result = run_modal(&dialog, [&] {
        Tev::Platform::Testing::set_fixed_now(pinned + 10 * 60 * second + 4 * second);
        EXPECT_TRUE(pump_until([&] { return dialog.get_elapsed()->GetValue() == "0 minutes 4 seconds"; },
                               std::chrono::seconds(5)))
            << dialog.get_elapsed()->GetValue();
        dialog.EndModal(wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
}

TEST_F(TimedMessage, ThePlainFormHasNoTimer)
{
    Tev::Html::Document document("Manage OS");
    DlgHtmlMessage dialog(nullptr, "Manage OS", document, false, wxYES_NO | wxNO_DEFAULT);
    EXPECT_EQ(dialog.get_elapsed(), nullptr);
    int result = run_modal(&dialog, [&] {
        Tev::Testing::save_screenshot(&dialog, "plain");
        ASSERT_TRUE(Tev::Testing::focus(dialog.get_buttons().no));
        UserInput().key(dialog.get_buttons().no, WXK_RETURN);
    });
    EXPECT_EQ(result, wxID_NO);
    EXPECT_FALSE(dialog.get_timer());
    EXPECT_EQ(dialog.get_timer_id(), 0u);
}

TEST_F(TimedMessage, DestroyingTheDialogDropsTheArmedTimerAndLateCallbacks)
{
    auto* dialog = new DlgHtmlMessage(nullptr, "Send", "<p>Done.</p>", true, wxOK);
    EXPECT_EQ(run_modal(dialog, [&] { dialog->EndModal(wxID_OK); }), wxID_OK);
    // The timer goes on after the run; a callback with another id changes nothing.
    ASSERT_NE(dialog->get_timer_id(), 0u);
    dialog->get_elapsed()->ChangeValue("kept");
    dialog->on_one_shot_fired(dialog->get_timer_id() + 1000);
    EXPECT_EQ(dialog->get_elapsed()->GetValue(), "kept");

    Tev::SharedPtr<OneShot> timer = dialog->get_timer();
    EXPECT_EQ(timer->armed_count(), 1u);
    delete dialog;
    EXPECT_EQ(timer->armed_count(), 0u);
    Tev::Testing::pump_for(std::chrono::milliseconds(1300));   // nothing may fire into the freed dialog
}

TEST_F(TimedMessage, ACloseRequestAnswersAsCancelElseAsTheDefaultButton)
{
    struct CloseCase {
        const char* name;
        long style;
        int answer;
    };
    const CloseCase cases[] = {
        {"ok-cancel", wxOK | wxCANCEL, wxID_CANCEL},
        {"ok", wxOK, wxID_OK},
        {"yes-no", wxYES_NO, wxID_YES},
        {"yes-no-no-default", wxYES | wxNO_DEFAULT, wxID_NO},
        {"ok-yes-no", wxOK | wxYES_NO, wxID_YES},   // the default set last wins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DlgHtmlMessage dialog(nullptr, "Question", "<p>Go on?</p>", false, c.style);
        EXPECT_EQ(run_modal(&dialog, [&] { dialog.Close(); }), c.answer);
        EXPECT_EQ(run_modal(&dialog,
                            [&] {
                                wxButton* focused = dialog.get_buttons().default_button;
                                if (focused == nullptr)
                                    focused = dialog.get_buttons().yes;
                                ASSERT_TRUE(Tev::Testing::focus(focused));
                                UserInput().key(focused, WXK_ESCAPE);
                            }),
                  c.answer);
    }
}

TEST_F(TimedMessage, TheBoxIsSizedToItsText)
{
    DlgHtmlMessage dialog(nullptr, "OS Send Complete", "<p>The operating system was sent.</p>", true, wxOK);
    dialog.Show();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return dialog.IsShownOnScreen(); }));
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    Tev::Testing::save_screenshot(&dialog, "sized");
    EXPECT_LT(dialog.GetSize().y, 250) << "a line's message in a small box";
    EXPECT_LT(dialog.GetSize().x, 600);
    dialog.Hide();
}
