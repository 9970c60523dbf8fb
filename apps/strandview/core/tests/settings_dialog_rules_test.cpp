#include "apps/strandview/core/settings_dialog_rules.h"

#include <gtest/gtest.h>

namespace Strandview {
namespace {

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

TEST(SettingsDialogRules, ButtonsFollowTheSession)
{
    SettingsButtons buttons;
    EXPECT_FALSE(buttons.apply || buttons.apply_close || buttons.defaults) << "nothing to apply before a session";
    buttons.on_started(false);
    EXPECT_FALSE(buttons.defaults) << "a device without defaults";
    buttons.on_setting_changed(false);
    EXPECT_FALSE(buttons.apply) << "an entry the rules refuse";
    EXPECT_TRUE(buttons.defaults);
    buttons.on_setting_changed(true);
    EXPECT_TRUE(buttons.apply && buttons.apply_close);
    buttons.on_session_ended();
    EXPECT_FALSE(buttons.apply);
    EXPECT_TRUE(buttons.apply_close);
    buttons.on_setting_changed(true);
    buttons.on_commit_reported();
    EXPECT_FALSE(buttons.apply || buttons.apply_close);
    buttons.on_started(true);
    EXPECT_TRUE(buttons.defaults);
}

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
