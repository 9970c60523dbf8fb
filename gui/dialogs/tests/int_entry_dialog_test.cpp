#include "gui/dialogs/int_entry_dialog.h"

#include "gui/common_strings.h"
#include "testsupport/gui/modal_run.h"
#include "gui/spin_ctrl.h"
#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tev::Gui;
using Tev::Testing::pump_until;
using Tev::Testing::run_modal;
using Tev::Testing::UserInput;

namespace {

// Replaces the spin control's text as typed: select all, type.
bool retype(IntEntryDialog& dialog, const std::string& text)
{
    UserInput input;
    auto* field = dialog.get_spin()->get_text();
    if (!Tev::Testing::focus(field))
        return false;
    field->SelectAll();
    return input.key(field, WXK_DELETE) && (text.empty() || input.type(field, text));
}

} // namespace

TEST(IntEntryDialog, OkFollowsWhetherTheTextIsANumberInsideTheRange)
{
    register_string_sections();
    IntEntryDialog dialog(nullptr, "Security Code", "Enter the security code:", 1234, 0, 65535);
    struct TypedCase {
        std::string text;
        bool ok_enabled;
    };
    const TypedCase cases[] = {
        {"70000", false}, {"42", true}, {"abc", false}, {"65535", true}, {"", false}, {"0", true}, {"-1", false},
    };
    int result = run_modal(&dialog, [&] {
        for (const auto& c : cases) {
            SCOPED_TRACE("typed '" + c.text + "'");
            ASSERT_TRUE(retype(dialog, c.text));
            EXPECT_TRUE(pump_until([&] { return dialog.get_ok()->IsEnabled() == c.ok_enabled; }));
            if (c.text == "42")
                Tev::Testing::save_screenshot(&dialog, "valid");
            if (c.text == "70000")
                Tev::Testing::save_screenshot(&dialog, "out-of-range");
        }
        ASSERT_TRUE(retype(dialog, "4321"));
        ASSERT_TRUE(pump_until([&] { return dialog.get_ok()->IsEnabled(); }));
        UserInput().click(dialog.get_ok(), wxPoint(5, 5));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.value, 4321);
}

TEST(IntEntryDialog, CancelEscapeAndTheCloseBoxKeepTheInitialValue)
{
    register_string_sections();
    enum class Way { cancel_button, escape, close_request };
    for (Way way : {Way::cancel_button, Way::escape, Way::close_request}) {
        SCOPED_TRACE(int(way));
        IntEntryDialog dialog(nullptr, "Address", "Pelgram address:", 7, 1, 4094);
        int result = run_modal(&dialog, [&] {
            ASSERT_TRUE(retype(dialog, "99"));
            ASSERT_TRUE(pump_until([&] { return dialog.get_ok()->IsEnabled(); }));
            switch (way) {
            case Way::cancel_button:
                UserInput().click(dialog.get_cancel(), wxPoint(5, 5));
                break;
            case Way::escape:
                UserInput().key(dialog.get_spin()->get_text(), WXK_ESCAPE);
                break;
            case Way::close_request:
                dialog.Close();
                break;
            }
        });
        EXPECT_EQ(result, wxID_CANCEL);
        EXPECT_EQ(dialog.value, 7);
    }
}

TEST(IntEntryDialog, EnterAcceptsAValidNumber)
{
    register_string_sections();
    IntEntryDialog dialog(nullptr, "Address", "Pelgram address:", 7, 1, 4094);
    int result = run_modal(&dialog, [&] {
        ASSERT_TRUE(retype(dialog, "12"));
        ASSERT_TRUE(pump_until([&] { return dialog.get_ok()->IsEnabled(); }));
        UserInput().key(dialog.get_spin()->get_text(), WXK_RETURN);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.value, 12);
}
