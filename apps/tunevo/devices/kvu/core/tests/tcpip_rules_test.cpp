// The Ethernet page's enabling and the gate of the polling pages.
#include "apps/tunevo/devices/kvu/core/tcpip_rules.h"

#include <gtest/gtest.h>

using namespace DevKvu;
using namespace DevKvu::TcpipSubPanelHelpers;

TEST(KvuTcpip, PowerAndAddressDecideWhichFieldsTakeInput)
{
    struct Case {
        std::optional<int4> power;
        uint4 ip;
        bool power_enabled, address, mask_and_gateway;
    } cases[] = {
        {10, 0x0a000001, true, false, false},
        {0, 0, true, true, false},
        {1, 0x0a000001, true, true, true},
        {std::nullopt, 0x0a000001, false, true, true},   // no power setting: taken as 0
        {std::nullopt, 0, false, true, false},
    };
    for (const Case& c : cases) {
        ethernet_enables e = ethernet_rule(c.power, c.ip);
        EXPECT_EQ(e.power, c.power_enabled) << c.power.value_or(-1) << " " << c.ip;
        EXPECT_EQ(e.address, c.address) << c.power.value_or(-1) << " " << c.ip;
        EXPECT_EQ(e.mask_and_gateway, c.mask_and_gateway) << c.power.value_or(-1) << " " << c.ip;
    }
}

TEST(KvuTcpip, PollGateFollowsEachPagesOptions)
{
    poll_state ready;
    ready.shown = true;
    ready.has_manager = true;
    ready.has_status_setting = true;

    struct Case {
        const char* what;
        void (*change)(poll_state&);
        bool ethernet, goes, qrio_ip, wifi;
    } cases[] = {
        {"ready", [](poll_state&) {}, true, true, true, true},
        {"polling", [](poll_state& s) { s.polling = true; }, false, false, false, false},
        {"not shown", [](poll_state& s) { s.shown = false; }, false, false, false, false},
        {"no manager", [](poll_state& s) { s.has_manager = false; }, false, false, false, false},
        {"cancelling", [](poll_state& s) { s.cancelling = true; }, false, false, false, false},
        {"not refreshed", [](poll_state& s) { s.has_status_setting = false; }, false, false, false, false},
        {"changes", [](poll_state& s) { s.has_changes = true; }, false, true, false, false},
        {"modal dialog", [](poll_state& s) { s.modal_dialog_open = true; }, true, true, false, false},
    };
    for (const Case& c : cases) {
        poll_state state = ready;
        c.change(state);
        EXPECT_EQ(may_poll(state, ethernet_poll), c.ethernet) << c.what;
        EXPECT_EQ(may_poll(state, goes_poll), c.goes) << c.what;
        EXPECT_EQ(may_poll(state, qrio_ip_poll), c.qrio_ip) << c.what;
        EXPECT_EQ(may_poll(state, wifi_poll), c.wifi) << c.what;
    }
}
