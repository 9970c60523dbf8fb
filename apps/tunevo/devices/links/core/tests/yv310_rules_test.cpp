// The YV310 panel's rules: the setting of each row by major version, the
// controls each option position turns on, the neighbour range text both
// ways, and the check of the settings that go together.
#include "apps/tunevo/devices/links/core/yv310_rules.h"

#include "apps/tunevo/devices/common/core/tests/support/help_terms.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/core/yv310_texts.h"

#include <gtest/gtest.h>


#include <string>
#include <utility>
#include <vector>

using namespace DevYv::Yv310;
using Tev::StrAsc;

namespace yv310_rules_test {

using Rows = std::vector<std::pair<uint4, uint4>>;

Rows rows_of(const Tev::RangeList& ranges)
{
    Rows out;
    for (const auto& r : ranges)
        out.emplace_back(r.first, r.last);
    return out;
}

std::vector<std::string> plain(const std::vector<StrAsc>& messages)
{
    std::vector<std::string> out;
    for (const auto& m : messages)
        out.emplace_back(m.view());
    return out;
}

// A panel state: every control on, then the rules applied in order.
std::map<int, bool> state_after(std::initializer_list<Enables> steps)
{
    std::map<int, bool> state;
    for (int id : {101, 102, 103, 104, 105, 106, 201, 202, 203, 204, 205, 206, 207, 301, 302, 303, 304, 305, 306,
                   308, 309, 310, 311, 312, 401, 402, 403, 404, 405, 406, 408, 409, 410, 411, 412, 501, 502, 503,
                   504, 505, 506, 601, 602, 603})
        state[id] = true;
    for (const auto& step : steps)
        for (const auto& [id, on] : step)
            state[id] = on;
    return state;
}

std::vector<int> enabled_between(const std::map<int, bool>& state, int low, int high)
{
    std::vector<int> out;
    for (const auto& [id, on] : state)
        if (id >= low && id <= high && on)
            out.push_back(id);
    return out;
}

// Everything quiet: IP on, serial ports in their first mode, no servers.
CheckInputs quiet()
{
    CheckInputs in;
    in.positions = {0, 1, 1, 1, 0, 0, 0, 1};
    in.addresses[0] = {"192.168.1.5", "IP Address"};
    in.addresses[1] = {"255.255.255.0", "Net Mask"};
    in.addresses[2] = {"192.168.1.1", "Default Gateway"};
    in.addresses[3] = {"10.0.0.2", "Pelgram/TCP Client Address"};
    in.rs485_port = 6781;
    in.rs232_port = 6782;
    in.qrio_port = 6783;
    in.wendrel_port = 6784;
    in.server_port = 6785;
    in.rs485_app_id = 1;
    in.rs232_app_id = 2;
    in.qrio_app_id = 3;
    return in;
}

} // namespace yv310_rules_test

using namespace yv310_rules_test;

TEST(Yv310Keys, MajorsOneAndTwoDifferInTheTelnetPasswordAndTheCodeOnly)
{
    struct Case {
        uint4 row;
        uint2 major1;
        uint2 major2;
    };
    const Case cases[] = {
        {row_os_version, 3, 3},
        {row_wendrel_configuration, 12, 12},
        {row_rs485_neighbours, 19, 19},
        {row_rs232_neighbours, 32, 32},
        {row_rs232_app_id, 34, 34},
        {row_ethernet_port, 35, 35},
        {row_pelgram_address, 39, 39},
        {row_tcp_server, 42, 42},
        {row_modbus_gateway, 47, 47},
        {row_telnet_password, 48, 49},
        {row_security_code, 49, 50},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_yv31x_setting_id(1, c.row), c.major1) << c.row;
        EXPECT_EQ(get_yv31x_setting_id(2, c.row), c.major2) << c.row;
    }
}

TEST(Yv310Keys, EveryRowHasItsSettingInBothMajorsAndNoneInMajorThree)
{
    for (uint4 row = row_os_version; row < row_count_end; ++row) {
        EXPECT_NE(get_yv31x_setting_id(1, row), DeploymentKit::no_setting_id) << row;
        EXPECT_NE(get_yv31x_setting_id(2, row), DeploymentKit::no_setting_id) << row;
        EXPECT_EQ(get_yv31x_setting_id(3, row), DeploymentKit::no_setting_id) << row;
        EXPECT_EQ(get_yv31x_setting_id(0, row), DeploymentKit::no_setting_id) << row;
    }
    EXPECT_THROW(yv310_setting_ids().require(row_ip_address, 3, "out of step"), std::invalid_argument);
}

TEST(Yv310Enables, OptionPositionsTurnOnTheirControls)
{
    struct Case {
        const char* what;
        Positions positions;
        Enables (*rule)(const Positions&);
        int low, high;
        std::vector<int> on;
    };
    const Case cases[] = {
        {"RS-485 third option", {0, 0, 0, 0, 2, 0, 0, 0}, rs485_rule, 302, 312, {302, 306}},
        {"RS-485 first option", {0, 0, 0, 0, 0, 0, 0, 0}, rs485_rule, 302, 312,
         {302, 303, 304, 308, 309, 310, 311, 312}},
        {"RS-485 server, IP on", {0, 0, 0, 0, 1, 0, 0, 0}, rs485_rule, 302, 312, {302, 305}},
        {"RS-485 server, IP off", {1, 0, 0, 0, 1, 0, 0, 0}, rs485_rule, 302, 312, {}},
        {"RS-485 past the last option", {0, 0, 0, 0, 3, 0, 0, 0}, rs485_rule, 302, 312, {}},
        {"RS-232 server, IP off", {1, 0, 0, 0, 0, 1, 0, 0}, rs232_rule, 402, 412, {}},
        {"RS-232 server, IP on", {0, 0, 0, 0, 0, 1, 0, 0}, rs232_rule, 402, 412, {402, 405}},
        {"RS-232 third option", {0, 0, 0, 0, 0, 2, 0, 0}, rs232_rule, 402, 412, {402, 406}},
        {"RS-232 under the Wendrel bridge", {0, 0, 0, 0, 0, 0, 0, 1}, rs232_rule, 402, 412, {}},
        {"QR I/O first option", {0, 0, 0, 0, 0, 0, 0, 0}, qrio_rule, 502, 506, {502, 503, 504}},
        {"QR I/O server, IP off", {1, 0, 0, 0, 0, 0, 1, 0}, qrio_rule, 502, 506, {}},
        {"QR I/O third option", {0, 0, 0, 0, 0, 0, 2, 0}, qrio_rule, 502, 506, {502, 506}},
        {"Wendrel server, IP on", {0, 0, 0, 0, 0, 0, 0, 0}, wendrel_rule, 602, 603, {602}},
        {"Wendrel server, IP off", {1, 0, 0, 0, 0, 0, 0, 0}, wendrel_rule, 602, 603, {}},
        {"Wendrel bridge", {1, 0, 0, 0, 0, 0, 0, 1}, wendrel_rule, 602, 603, {603}},
        {"TCP server on", {0, 0, 1, 0, 0, 0, 0, 0}, server_rule, 203, 203, {203}},
        {"TCP server, IP off", {1, 0, 1, 0, 0, 0, 0, 0}, server_rule, 203, 203, {}},
        {"TCP client on", {0, 1, 0, 0, 0, 0, 0, 0}, client_rule, 205, 206, {205, 206}},
        {"TCP client off", {0, 1, 1, 0, 0, 0, 0, 0}, client_rule, 205, 206, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(enabled_between(state_after({c.rule(c.positions)}), c.low, c.high), c.on) << c.what;
}

TEST(Yv310Enables, TheWendrelBridgeTurnsTheRs232PageOffButALoadLeavesItsConfiguration)
{
    const Positions bridge{0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(enabled_between(state_after({rules_after_wendrel(bridge)}), 401, 412), std::vector<int>{});
    EXPECT_EQ(enabled_between(state_after({rules_after_load(bridge, true)}), 401, 412), std::vector<int>{401});

    // Back to the server mode: the page comes back with the first option's rows.
    const Positions server{0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(enabled_between(state_after({rules_after_wendrel(bridge), rules_after_wendrel(server)}), 401, 412),
              (std::vector<int>{401, 402, 403, 404, 408, 409, 410, 411, 412}));
}

TEST(Yv310Enables, TheEthernetPortSwitchesTheIpListAndOnlyTheServersItNames)
{
    // RS-232 as a TCP server, RS-485 and QR I/O in their first mode.
    Positions p{1, 0, 0, 0, 0, 1, 0, 0};
    const auto off = state_after({rules_after_load(p, true)});
    EXPECT_FALSE(off.at(405));
    EXPECT_FALSE(off.at(402));
    EXPECT_FALSE(off.at(101));
    EXPECT_FALSE(off.at(104));

    p.ethernet = 0;
    const auto on = state_after({rules_after_load(p, true), rules_after_ethernet(p, true)});
    for (int id : {101, 104, 105, 106, 202, 203, 204, 205, 206, 207, 402, 405, 602})
        EXPECT_TRUE(on.at(id)) << id;
    // The first mode's rows of RS-485 and QR I/O are not the IP rule's to touch.
    EXPECT_TRUE(on.at(303));
    EXPECT_TRUE(on.at(503));
    EXPECT_FALSE(on.at(305));
    EXPECT_FALSE(on.at(505));

    // A device without the Telnet Password setting keeps that control off.
    EXPECT_FALSE(state_after({rules_after_load(p, false)}).at(101));
    EXPECT_FALSE(state_after({rules_after_ethernet(p, false)}).at(101));

    // Under the Wendrel bridge the RS-232 server stays off with the IP stack.
    p.wendrel = 1;
    const auto bridged = state_after({rules_after_wendrel(p), rules_after_ethernet(p, true)});
    EXPECT_FALSE(bridged.at(405));
    EXPECT_FALSE(bridged.at(602));
}

TEST(Yv310Ranges, StoredTextsGiveTheirRanges)
{
    const std::pair<const char*, Rows> cases[] = {
        {"1-5 7", {{1, 5}, {7, 7}}},
        {"", {}},
        {"   ", {}},
        {"0", {}},
        {"0-5", {{1, 5}}},
        {"1-5 3-", {{1, 5}}},
        {"9-2", {{2, 9}}},
        {"3 1 2", {{1, 3}}},
        {"1x-4", {{1, 4}}},
        {"a b -", {}},
        {"7\t8\n10-12", {{7, 8}, {10, 12}}},
        {"1-5 0 7", {{1, 5}, {7, 7}}},
        {"99999999999", {{4294967295u, 4294967295u}}},
        {"1--3", {{1, 3}}},
    };
    for (const auto& [text, rows] : cases)
        EXPECT_EQ(rows_of(parse_range_text(text)), rows) << '"' << text << '"';
}

TEST(Yv310Ranges, TheWriterAndTheParserRoundTrip)
{
    const char* texts[] = {"1-5 7", "1", "2-3 5-9 11 3000-3999", ""};
    for (const char* text : texts)
        EXPECT_EQ(std::string(range_text(parse_range_text(text)).view()), text);
}

TEST(Yv310Ranges, AddAndRemoveFollowTheTextLimitAndTheOverlap)
{
    struct Case {
        const char* stored;
        uint4 begin, end;
        RangeButtons buttons;
    };
    const Case cases[] = {
        {"1-5 7", 8, 8, {true, false}},           // "1-5 7 8": 7 characters
        {"1-5 7", 3, 4, {true, true}},
        {"1-5 7", 5, 4, {false, false}},
        {"", 1, 3999, {true, false}},
        {"1-5 7 9 11 13 150", 17, 17, {true, false}},   // exactly 20
        {"1-5 7 9 11 13 150", 100, 100, {false, false}},
        {"1-5 7 9 11 13 150", 9, 9, {true, true}},
        {"1-5 7 9 11 13 150", 100, 120, {false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(range_buttons(parse_range_text(c.stored), c.begin, c.end), c.buttons)
            << c.stored << " + " << c.begin << ".." << c.end;
}

TEST(Yv310Ranges, AddingJoinsNeighboursAndATooLongTextIsNeverStored)
{
    auto ranges = parse_range_text("1-5 7");
    ranges.add_range(6, 6);
    EXPECT_EQ(rows_of(ranges), (Rows{{1, 7}}));
    EXPECT_EQ(std::string(storable_range_text(ranges).value().view()), "1-7");

    auto many = parse_range_text("1 3 5 7 9 11 13 15");
    EXPECT_TRUE(storable_range_text(many));
    many.add_range(17, 17);
    EXPECT_EQ(range_text(many).length(), 21u);
    EXPECT_FALSE(storable_range_text(many));
}

TEST(Yv310Check, FindingsComeInOrderWithTheirTexts)
{
    struct Case {
        const char* what;
        void (*change)(CheckInputs&);
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"nothing to say", [](CheckInputs&) {}, {}},
        {"RS-485 server and the Pelgram server on one port",
         [](CheckInputs& in) {
             in.positions.rs485 = 1;
             in.positions.tcp_server = 0;
             in.rs485_port = 6785;
             in.server_port = 6785;
         },
         {"RS-485 Serial Server Port TCP Port assignment conflicts with Pelgram Server Port"}},
        {"three services on one port",
         [](CheckInputs& in) {
             in.positions.rs485 = 1;
             in.positions.rs232 = 1;
             in.positions.qrio = 1;
             in.rs485_port = in.rs232_port = in.qrio_port = 7000;
         },
         {"RS-485 Serial Server Port TCP Port assignment conflicts with RS-232 Serial Server Port",
          "RS-485 Serial Server Port TCP Port assignment conflicts with QR I/O Serial Server Port",
          "RS-232 Serial Server Port TCP Port assignment conflicts with QR I/O Serial Server Port"}},
        {"a serial server on the gateway's port",
         [](CheckInputs& in) {
             in.positions.wendrel = 0;
             in.positions.modbus_gateway = 0;
             in.wendrel_port = 502;
         },
         {"Wendrel Serial Server Port TCP Port assignment conflicts with ModBus/TCP - Pelgram Gateway Port"}},
        {"the client without the IP stack, whatever the ports",
         [](CheckInputs& in) {
             in.positions.ethernet = 1;
             in.positions.tcp_client = 0;
             in.positions.modbus_gateway = 0;
             in.server_port = 502;
             in.telnet_max = 2;
             in.telnet_text = "secret";
         },
         {"The Pelgram/TCP Client cannot be supported when the IP stack is disabled."}},
        {"every service without the IP stack",
         [](CheckInputs& in) {
             in.positions = {1, 0, 0, 0, 1, 1, 1, 0};
         },
         {"A TCP Serial Server cannot be supported for the RS-485 port when the IP stack is disabled.",
          "A TCP Serial Server cannot be supported for the RS-232 port when the IP stack is disabled",
          "A TCP Serial Server cannot be supported for the QR I/O port when the IP stack is disabled.",
          "A TCP Serial Server cannot be supported for the Wendrel port when the IP stack is disabled.",
          "The Pelgram/TCP Server cannot be supported when the IP stack is disabled.",
          "The Pelgram/TCP Client cannot be supported when the IP stack is disabled."}},
        {"a shared AppId",
         [](CheckInputs& in) {
             in.positions.rs485 = 2;
             in.positions.qrio = 2;
             in.rs485_app_id = in.qrio_app_id = 7;
         },
         {"Duplicate Pelgram Serial Server App Ids are specified for ports RS-485 and QR I/O"}},
        {"an incomplete net mask, also without the IP stack",
         [](CheckInputs& in) {
             in.positions.ethernet = 1;
             in.addresses[1].text = "255.255";
         },
         {"Net Mask: invalid address"}},
        {"a bad address and a bad name",
         [](CheckInputs& in) {
             in.addresses[0] = {"300.1.1.1", "IP <Address>"};
             in.addresses[3].text = "10.0.0.";
         },
         {"IP &lt;Address&gt;: invalid address", "Pelgram/TCP Client Address: invalid address"}},
        {"an address not typed at all", [](CheckInputs& in) { in.addresses[3].text = ""; }, {}},
        {"a Telnet Password too long",
         [](CheckInputs& in) {
             in.telnet_max = 4;
             in.telnet_text = "12345";
         },
         {"The Telnet Password is too long."}},
        {"a Telnet Password just short enough",
         [](CheckInputs& in) {
             in.telnet_max = 5;
             in.telnet_text = "12345";
         },
         {}},
    };
    for (const auto& c : cases) {
        CheckInputs in = quiet();
        c.change(in);
        EXPECT_EQ(plain(check_yv31x(in)), c.messages) << c.what;
    }
}

TEST(Yv310Check, TheRedBlockGoesBehindTheBodyTagOrInFront)
{
    const std::vector<StrAsc> one{"Net Mask: invalid address"};
    const std::string block = "<font color=\"red\"><hr>\nNet Mask: invalid address<br>\n<hr></font><br>\n";
    const std::pair<const char*, std::string> cases[] = {
        {"<HTML><BODY>help</BODY></HTML>", "<HTML><BODY>" + block + "help</BODY></HTML>"},
        {"<html><body>help</body></html>", "<html><body>" + block + "help</body></html>"},
        {"plain help", block + "plain help"},
        {"", block},
    };
    for (const auto& [page, shown] : cases)
        EXPECT_EQ(std::string(help_page(page, one).view()), shown) << page;
    EXPECT_EQ(std::string(help_page("<BODY>help</BODY>", {}).view()), "<BODY>help</BODY>");
}

// The neighbours' help names the range buttons of both serial pages as
// they read ("Remove Range", never another word for it).
TEST(Yv310Texts, TheNeighboursHelpNamesTheRangeButtonsAsTheyRead)
{
    std::vector<std::string> buttons;
    for (uint4 id : {text_rs485_add, text_rs485_remove, text_rs232_add, text_rs232_remove})
        buttons.push_back(DeploymentTesting::shown_caption(DevYv::yv310_strings().get_string(id).to_string()));
    const std::string help = DevYv::yv310_strings().get_string(text_neighbours_help).to_string();
    const std::vector<std::string> named = DeploymentTesting::bold_range_terms(help);
    EXPECT_FALSE(named.empty());
    EXPECT_EQ(DeploymentTesting::not_among(named, buttons), std::vector<std::string>{}) << "the help names them";
}
