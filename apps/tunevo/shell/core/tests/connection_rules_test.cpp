// The frame's connection view and state menu items in each state, and the
// loopback test's clock and verdict.
#include "apps/tunevo/shell/core/connection_rules.h"
#include "apps/tunevo/shell/core/loopback_rules.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tev::Tunevo;

// The table covers the four states: the disconnect label goes with session and offline, the
// controls with idle and search, and the language choice with idle alone.
TEST(ConnectionRules, EachStateShowsItsLabelControlsAndLanguages)
{
    struct Case {
        int state;
        bool disconnect_label, controls, languages;
    } cases[] = {
        {connection_idle, false, true, true},
        {connection_session, true, false, false},
        {connection_search, false, true, false},
        {connection_offline, true, false, false},
    };
    for (const Case& c : cases) {
        ConnectionView view = connection_view(c.state);
        EXPECT_EQ(view.disconnect_label, c.disconnect_label) << c.state;
        EXPECT_EQ(view.controls_enabled, c.controls) << c.state;
        EXPECT_EQ(view.languages_enabled, c.languages) << c.state;
    }
}

// Walks all 32 combinations of state, type, session and answer, so each item's rule is checked
// with every fact both for and against it.
TEST(ConnectionRules, StateMenuItemsInEachStateAskTheTypeOnlyWhereItsAnswerCounts)
{
    using I = StateMenuItem;
    const I backup_items[] = {I::back_up, I::restore, I::data_recovery};
    const I idle_items[] = {I::own_address, I::show_categories, I::store_logs};
    for (int state : {connection_idle, connection_session, connection_search, connection_offline}) {
        const bool idle = state == connection_idle;
        for (bool has_type : {false, true}) {
            for (bool has_session : {false, true}) {
                for (bool answers : {false, true}) {
                    // The trace names the combination in a failure message, which would otherwise
                    // give only the item's line inside four nested loops.
                    SCOPED_TRACE(::testing::Message() << "state " << state << ", type " << has_type << ", session "
                                                      << has_session << ", answers " << answers);
                    // The counters start at zero for each combination because the expected counts
                    // below belong to a single set of facts. The callbacks hold them by reference,
                    // so the facts must not be used beyond this iteration.
                    int backup_asked = 0;
                    int summaries_asked = 0;
                    MenuFacts facts{state, has_type, has_session,
                                    [&] {
                                        ++backup_asked;
                                        return answers;
                                    },
                                    [&] {
                                        ++summaries_asked;
                                        return answers;
                                    }};
                    for (I item : backup_items)
                        EXPECT_EQ(menu_item_enabled(item, facts), has_type && !idle && has_session && answers);
                    EXPECT_EQ(menu_item_enabled(I::offline_mode, facts), has_type && idle && answers);
                    for (I item : idle_items)
                        EXPECT_EQ(menu_item_enabled(item, facts), idle);
                    // A type without a session may throw when asked whether it
                    // backs up; the summaries are no question while connected.
                    EXPECT_EQ(backup_asked, has_type && !idle && has_session ? 3 : 0);
                    // The three backup items ask once each, hence the 3 above; offline_mode is the
                    // one item that asks for summaries, hence 1 here.
                    EXPECT_EQ(summaries_asked, has_type && idle ? 1 : 0);
                }
            }
        }
    }
    // Facts that leave the questions out answer no.
    MenuFacts bare{connection_session, true, true, {}, {}};
    // State, type and session all favour the item here, so the empty question is the only thing
    // left that can turn it off.
    EXPECT_FALSE(menu_item_enabled(I::back_up, bare));
    // Going idle meets the state rule of offline_mode, so again only the empty question can
    // refuse.
    bare.state = connection_idle;
    EXPECT_FALSE(menu_item_enabled(I::offline_mode, bare));
}

// The needs have an order: a type that offers backups, then a live connection, then the settings
// read. A row that lacks several expects the first of them, so "no type" while idle reports
// logger_type and not connection.
TEST(ConnectionRules, AnOffBackupItemSaysWhatItWaitsFor)
{
    // Neither the state nor the session is enough by itself: offline with a session and
    // connection_session without one both still wait for a connection.
    struct NeedCase {
        const char* name;
        int state;
        bool has_type, offers, has_session, settings_read;
        BackupNeed need;
    } const cases[] = {
        {"no type", connection_idle, false, false, false, false, BackupNeed::logger_type},
        {"a type without backups", connection_session, true, false, true, false, BackupNeed::logger_type},
        {"a logger, idle", connection_idle, true, true, false, false, BackupNeed::connection},
        {"a logger off line", connection_offline, true, true, true, false, BackupNeed::connection},
        {"a logger, its pages being read", connection_session, true, true, true, false, BackupNeed::settings_read},
        {"a logger whose session is still being built", connection_session, true, true, false, false,
         BackupNeed::connection},
        {"a logger read", connection_session, true, true, true, true, BackupNeed::nothing},
    };
    for (const NeedCase& c : cases) {
        // The summaries question stays empty because no backup need depends on it.
        MenuFacts facts{c.state, c.has_type, c.has_session, [&] { return c.settings_read; }, {}, c.offers};
        EXPECT_EQ(backup_need(facts), c.need) << c.name;
    }
}

// The order here is type, then disconnection, then saved settings: a connected type without saved
// settings is told to disconnect first, and hears of the settings only when idle.
TEST(ConnectionRules, AnOffOffLineModeSaysWhatItWaitsFor)
{
    struct NeedCase {
        const char* name;
        int state;
        bool has_type, has_summaries;
        OfflineNeed need;
    } const cases[] = {
        {"no type", connection_idle, false, true, OfflineNeed::device_type},
        {"a type without saved settings", connection_idle, true, false, OfflineNeed::saved_settings},
        {"a type with saved settings, connected", connection_session, true, true, OfflineNeed::disconnection},
        {"a type without saved settings, connected", connection_session, true, false, OfflineNeed::disconnection},
        {"a type with saved settings, searching", connection_search, true, true, OfflineNeed::disconnection},
        {"off line already", connection_offline, true, true, OfflineNeed::disconnection},
        {"a type with saved settings, idle", connection_idle, true, true, OfflineNeed::nothing},
    };
    for (const NeedCase& c : cases) {
        MenuFacts facts{c.state, c.has_type, false, {}, [&] { return c.has_summaries; }};
        EXPECT_EQ(offline_need(facts), c.need) << c.name;
        // Ties the menu item to its explanation: it is enabled exactly when nothing is needed, so
        // a change to one rule must be made in the other too.
        EXPECT_EQ(menu_item_enabled(StateMenuItem::offline_mode, facts), c.need == OfflineNeed::nothing) << c.name;
    }
}

TEST(ConnectionRules, APortFieldNeverTakesAnAddressForASerialPort)
{
    // The awkward rows: blanks alone count as empty, blanks around an address do not hide it, a
    // by-path device name with colons and dots is still a serial port, and a host name without a
    // port number is an address.
    struct PortCase {
        const char* text;
        bool ip;
        bool address;
        PortProblem problem;
    } const cases[] = {
        {"", false, false, PortProblem::empty},
        {"   ", true, false, PortProblem::empty},
        {"/dev/ttyUSB0", false, false, PortProblem::none},
        {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0", false, false, PortProblem::none},
        {"COM3", false, false, PortProblem::none},
        {"ttyS0", false, false, PortProblem::none},
        {"127.0.0.1:6785", false, true, PortProblem::address_as_serial},
        {" 127.0.0.1:6785 ", false, true, PortProblem::address_as_serial},
        {"127.0.0.1:6785", true, true, PortProblem::none},
        {"logger.example.net", false, true, PortProblem::address_as_serial},
        {"logger.example.net", true, true, PortProblem::none},
        {"[::1]:6785", false, true, PortProblem::address_as_serial},
    };
    for (const PortCase& c : cases) {
        // The quotes in the message make an empty or blank text visible when a row fails.
        EXPECT_EQ(is_network_address(c.text), c.address) << "\"" << c.text << "\"";
        EXPECT_EQ(port_problem(c.text, c.ip), c.problem) << "\"" << c.text << "\" ip " << c.ip;
    }
}

// The first argument says whether the present link is IP, the second whether the new type is
// networked. Only IP to a serial-only type forces a new choice.
TEST(ConnectionRules, ASwitchOfModelKeepsOnlyALinkTheNewTypeCanUse)
{
    EXPECT_EQ(link_on_switch(false, false), SwitchLink::same_link) << "serial to a serial-only type";
    EXPECT_EQ(link_on_switch(false, true), SwitchLink::same_link) << "serial to a networked type";
    EXPECT_EQ(link_on_switch(true, true), SwitchLink::same_link) << "IP to a networked type";
    EXPECT_EQ(link_on_switch(true, false), SwitchLink::choose_serial_port) << "IP to a serial-only type";
}

// Seconds are cut, not rounded: 499 ms leaves 6501 ms and shows 6, and 6001 ms leaves 999 ms and
// shows 0 before the window is over. The huge last value checks that the result stays 0 far past
// the end.
TEST(LoopbackRules, TheCountdownOverTheWindow)
{
    struct Case {
        uint4 elapsed, seconds;
    } cases[] = {{0, 7}, {499, 6}, {1000, 6}, {1001, 5}, {5999, 1}, {6000, 1}, {6001, 0}, {6500, 0},
                 {7000, 0}, {0xFFFFFF00u, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(loopback_seconds_left(c.elapsed), c.seconds) << c.elapsed;
    // The tick counter's wrap-around: an unsigned difference stays small.
    const uint4 start = 0xFFFFFF00u;
    // The start lies 256 below the wrap, so this sum wraps round to 1244. The difference is still
    // 1500, which leaves 5500 ms and shows 5.
    const uint4 now = start + 1500u;
    EXPECT_EQ(loopback_seconds_left(now - start), 5u);
    EXPECT_EQ(loopback_seconds_text(7), "7 seconds");
    EXPECT_EQ(loopback_seconds_text(1), "1 seconds");
}

TEST(LoopbackRules, WhatCameBackDecidesTheOutcome)
{
    // The last two bytes are not printable text, so the rows also check that the comparison works
    // on raw bytes, with no end mark or text conversion.
    const std::string block = "abcDEF\x01\xff";
    struct Case {
        const char* name;
        std::string received;
        LoopbackOutcome expected;
    } cases[] = {
        {"nothing", "", loopback_none_received},
        {"the block", block, loopback_all_received},
        {"the block twice", block + block, loopback_all_received},
        {"only the tail", block.substr(3), loopback_some_missing},
        {"noise then the block", "zz" + block, loopback_some_missing},
        {"a letter changed case", "Abc" + block.substr(3), loopback_some_missing},
        {"one byte changed", block.substr(0, 7) + "\xfe", loopback_some_missing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loopback_outcome(block, c.received), c.expected) << c.name;
    // Any text begins with an empty block, so without the check for an empty sent block this would
    // count as all received.
    EXPECT_EQ(loopback_outcome("", "x"), loopback_some_missing) << "no block sent";
}
