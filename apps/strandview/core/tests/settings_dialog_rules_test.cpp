/*
 * Checks the decisions behind a node's settings dialog without opening a window: its title, the
 * security code read from text, which buttons let Enter through, which buttons are on as a session
 * proceeds, and where the dialog is placed. Most tests run a table of independent rows, but the
 * button test plays its rows as one session on a single object.
 */
#include "apps/strandview/core/settings_dialog_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Strandview {
namespace {

// Both titles end in a space, with or without a device name.
TEST(SettingsDialogRules, TitleNamesTheNodeAndItsDevice)
{
    NodeRecord with;
    with.address = 12;
    with.has_device = true;
    with.device_name = "Tower3";
    NodeRecord without;
    without.address = 4094;
    EXPECT_EQ(settings_dialog_title(with), "Settings For [12] Tower3 ");
    EXPECT_EQ(settings_dialog_title(without), "Settings For [4094] ");
}

// Leading digits count and the rest is ignored, so "12ab" gives 12 and text without digits gives
// 0. The result is cut to 16 bits: 65537 - 65536 = 1.
TEST(SettingsDialogRules, SecurityCodeFromTheServersText)
{
    const struct {
        const char* text;
        uint2 code;
    } rows[] = {{"4321", 4321}, {"0", 0}, {"", 0}, {"abc", 0}, {"65535", 65535}, {"65537", 1}, {"12ab", 12},
                {" 77", 77}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(node_security_code(row.text), row.code);
    }
}

// Ids that belong to none of the listed buttons, such as -1, must not pass either.
TEST(SettingsDialogRules, EnterActsOnlyOnTheFirstRowOfButtons)
{
    const struct {
        int id;
        bool passes;
    } rows[] = {{button_apply_close, true}, {button_cancel, true}, {button_apply, true}, {button_defaults, false},
                {button_read_file, false}, {button_summary, false}, {-1, false}, {10409, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(settings_enter_passes(row.id), row.passes);
    }
}

// The steps share one SettingsButtons, so each row starts from the state the row before left and
// the rows cannot be reordered. Waiting only masks that state: once it is cleared, the same
// "ACADRS" returns without another change. Factory Defaults, off after on_started(false), comes on
// with the first changed entry, even a refused one.
TEST(SettingsDialogRules, ButtonsFollowTheSession)
{
    // What each step leaves on: Apply && Close, Cancel, Apply, Factory
    // Defaults, Read File, Summary.
    struct Step {
        const char* name;
        std::function<void(SettingsButtons&)> step;
        // One character per button in the sequence of order below, with a dash for a button that
        // is off.
        const char* on;
    };
    const Step steps[] = {
        {"before a session: only Cancel, which closes", [](SettingsButtons&) {}, "-C----"},
        {"read, a device without defaults", [](SettingsButtons& b) { b.on_started(false); }, "-C--RS"},
        {"an entry the rules refuse", [](SettingsButtons& b) { b.on_setting_changed(false); }, "-C-DRS"},
        {"an entry that can be applied", [](SettingsButtons& b) { b.on_setting_changed(true); }, "ACADRS"},
        {"saving, unanswered", [](SettingsButtons& b) { b.waiting = true; }, "------"},
        {"the server answered", [](SettingsButtons& b) { b.waiting = false; }, "ACADRS"},
        {"the commit reported", [](SettingsButtons& b) { b.on_commit_reported(); }, "-C-DRS"},
        // It once left Apply && Close on, which then did nothing.
        {"the session ended", [](SettingsButtons& b) { b.on_session_ended(); }, "-C----"},
        {"read again, with defaults", [](SettingsButtons& b) { b.on_started(true); }, "-C-DRS"},
    };
    const SettingsButton order[] = {button_apply_close, button_cancel, button_apply,
                                    button_defaults,    button_read_file, button_summary};
    // Has to run parallel to order. Both Apply buttons show as A, so only the position tells them
    // apart.
    const char letters[] = "ACADRS";
    SettingsButtons buttons;
    for (const Step& row : steps) {
        SCOPED_TRACE(row.name);
        row.step(buttons);
        std::string on;
        for (std::size_t i = 0; i < std::size(order); ++i)
            on += buttons.is_on(order[i]) ? letters[i] : '-';
        EXPECT_EQ(on, std::string(row.on));
    }
}

// A position counts only when both x and y are remembered; with y unset, even the remembered size
// is dropped. Off any display the size is kept but the sash is not, so 200 becomes -1. In the
// expected values -1 stands for a size or sash that is not given, and a remembered sash of 0 turns
// into it too.
TEST(SettingsDialogRules, PlacementOfANodesDialog)
{
    const int4 unset = SettingsPlacement::not_set;
    const struct {
        const char* name;
        SettingsPlacement remembered;
        bool on_display;
        SettingsPlacing placing;
    } rows[] = {
        {"nothing remembered: centred as built", {}, false, {true, false, 0, 0, -1, -1, -1}},
        {"only x remembered", {10, unset, 500, 400, 200}, true, {true, false, 0, 0, -1, -1, -1}},
        {"on no display: centred with its size", {9000, 9000, 500, 400, 200}, false, {true, true, 0, 0, 500, 400, -1}},
        {"on a display: there, with the sash", {40, 50, 500, 400, 200}, true, {false, true, 40, 50, 500, 400, 200}},
        {"a sash of 0 is left alone", {40, 50, -1, -1, 0}, true, {false, true, 40, 50, -1, -1, -1}},
    };
    // Fields are compared one at a time, so a failure names the one that differs.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const SettingsPlacing placing = place_settings_dialog(row.remembered, row.on_display);
        EXPECT_EQ(placing.centre, row.placing.centre);
        EXPECT_EQ(placing.use_size, row.placing.use_size);
        EXPECT_EQ(placing.x, row.placing.x);
        EXPECT_EQ(placing.y, row.placing.y);
        EXPECT_EQ(placing.width, row.placing.width);
        EXPECT_EQ(placing.height, row.placing.height);
        EXPECT_EQ(placing.sash, row.placing.sash);
    }
}

} // namespace
} // namespace Strandview
