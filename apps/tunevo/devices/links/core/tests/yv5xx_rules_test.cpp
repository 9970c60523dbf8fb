// The YV520/YV580 panel's rules: its key table, the channel the scan
// suggests, the settings check, the neighbour ranges' text, what a poll
// re-reads and the Status box, over the fixture library's YV580.
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/core/neighbour_editor.h"
#include "apps/tunevo/devices/links/core/yv5xx_rules.h"
#include "tunevo/library/device_desc.h"
#include "tunevo/library/setting_catalog.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

using namespace DevYv;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::Tunevo::DeviceDesc;
using Tev::Tunevo::Setting;

namespace yv5xx_rules_test {

// The fixture library's YV580: fresh settings of either catalogue, at their
// defaults.
class Yv580Catalogue : public ::testing::Test {
protected:
    Yv580Catalogue()
    {
        const std::string folder = TEV_SOURCE_DIR "/standins/device_library/en/v2";
        desc.bind(new DeviceDesc((folder + "/yv580.dd").c_str(), folder.c_str()));
        desc->load();
    }
    SharedPtr<Setting> setting(uint2 id, uint1 major = 2)
    {
        for (const auto& catalog : desc->get_catalogs())
            if (catalog->get_major_version() == major) {
                auto found = catalog->find_setting(id);
                if (found == catalog->end())
                    throw std::invalid_argument("no setting " + std::to_string(id));
                SharedPtr<Setting> made(new Setting(*found));
                made->set_default();
                return made;
            }
        throw std::invalid_argument("no catalogue");
    }
    SharedPtr<DeviceDesc> desc;
};

std::string str(const StrAsc& text) { return std::string(text.c_str()); }

// A check's inputs for a device that raises nothing: bridge and DHCP off,
// a sound fixed address, every port apart.
Yv5xxCheckInputs quiet_device()
{
    Yv5xxCheckInputs in;
    in.bridge = "disable";
    in.dhcp = "disable";
    in.address_names = {"IP Address", "Network Mask", "Default Gateway"};
    in.ip = 0xC0A8010Au;   // 192.168.1.10
    in.mask = 0xFFFFFF00u;
    in.gateway = 0xC0A80101u;
    in.rs232_configuration = "Pelgram";
    in.rs232_port = 6784;
    in.qrio_configuration = "Disable";
    in.qrio_port = 6783;
    in.pelgram_port = 6785;
    in.has_dns = in.has_rs232_modbus = in.has_serial_client = in.has_qrio_modbus = true;
    return in;
}

std::vector<std::string> texts(const std::vector<StrAsc>& warnings)
{
    std::vector<std::string> result;
    for (const auto& warning : warnings)
        result.push_back(str(warning));
    return result;
}

std::string text(uint4 id) { return str(yv5xx_strings().get_string(id)); }

} // namespace yv5xx_rules_test

using namespace yv5xx_rules_test;

TEST(Yv5xxKeys, BothMajorsGiveTheSameIdentifiersAndTheLastSixOnlyAtTwo)
{
    const std::pair<uint4, uint2> shared[] = {
        {1, 2},   {2, 4},   {3, 8},   {4, 10},  {6, 12},  {9, 15},  {12, 18}, {14, 19}, {17, 25}, {18, 20},
        {21, 26}, {23, 27}, {26, 32}, {28, 34}, {32, 39}, {34, 49}, {35, 50}, {36, 80}, {39, 83}, {40, 85},
        {43, 88}, {44, 90}, {45, 91},
    };
    for (const auto& [key, id] : shared) {
        EXPECT_EQ(yv5xx_setting_id(key, 1), id) << key;
        EXPECT_EQ(yv5xx_setting_id(key, 2), id) << key;
    }
    const std::pair<uint4, uint2> major2[] = {{46, 60}, {47, 61}, {48, 64}, {49, 65}, {50, 73}, {51, 70}};
    for (const auto& [key, id] : major2) {
        EXPECT_EQ(yv5xx_setting_id(key, 1), 0xFFFF) << key;
        EXPECT_EQ(yv5xx_setting_id(key, 2), id) << key;
    }
    for (uint4 key : {0u, 13u, 22u, 52u, 0xFFFFu})
        for (uint1 major : {uint1(1), uint1(2)})
            EXPECT_EQ(yv5xx_setting_id(key, major), 0xFFFF) << key;
    // A major version the table does not know names nothing.
    EXPECT_EQ(yv5xx_setting_id(3, 3), 0xFFFF);
}

TEST(Yv5xxKeys, TheWifiKeysApplyOnlyToTheYv580)
{
    const struct {
        uint4 key;
        uint2 type;
        bool applies;
    } cases[] = {
        {36, 51, true}, {44, 51, true}, {36, 44, false}, {40, 44, false}, {44, 44, false},
        {35, 44, true}, {45, 44, true}, {51, 44, true},  {3, 44, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(yv5xx_key_applies(c.key, c.type), c.applies) << c.key << " " << c.type;
}

TEST(SuggestChannel, TheQuietestNeighbourhoodWinsAndTheLowerOnATie)
{
    const struct {
        const char* what;
        std::vector<HeardNetwork> heard;
        int channel;
    } cases[] = {
        {"nothing heard", {}, 1},
        {"one strong network on 6", {{-40, 6}}, 1},
        {"both band edges busy", {{-50, 1}, {-50, 11}}, 4},
        {"only channels outside 1 to 11", {{-30, 12}, {-30, 13}, {-30, 14}, {-30, 0}, {-30, 255}}, 1},
        {"a tie between 5, 6 and 7", {{-60, 1}, {-60, 2}, {-60, 10}, {-60, 11}}, 5},
        {"the strongest of one channel counts", {{-90, 1}, {-20, 1}, {-90, 2}, {-90, 3}, {-100, 9}}, 6},
        {"a low signal still beats silence", {{-110, 1}, {-110, 2}, {-110, 3}, {-110, 4}, {-110, 5}, {-110, 6},
                                              {-110, 7}, {-110, 8}, {-110, 9}, {-110, 10}, {-119, 11}},
         11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(suggest_channel(c.heard).channel, c.channel) << c.what;
}

TEST(SuggestChannel, TheAveragesTakeTwoChannelsEitherSideWithinTheBand)
{
    const auto silent = suggest_channel({});
    for (double average : silent.average)
        EXPECT_EQ(average, -120.0);

    const auto one = suggest_channel({{-40, 6}});
    for (int c = 1; c <= 11; ++c) {
        const double average = one.average[std::size_t(c - 1)];
        if (c >= 4 && c <= 8)
            EXPECT_DOUBLE_EQ(average, (-40.0 - 4 * 120.0) / 5) << c;
        else
            EXPECT_EQ(average, -120.0) << c;
    }
    // The band's edges average fewer channels: 1 over 1 to 3, 2 over 1 to 4.
    const auto edge = suggest_channel({{-60, 1}});
    EXPECT_DOUBLE_EQ(edge.average[0], (-60.0 - 240.0) / 3);
    EXPECT_DOUBLE_EQ(edge.average[1], (-60.0 - 360.0) / 4);
    EXPECT_DOUBLE_EQ(edge.average[2], (-60.0 - 480.0) / 5);
    EXPECT_EQ(edge.average[3], -120.0);
}

TEST(SuggestChannel, ThePageShowsTheStrongestSignalsAndTheChoiceInBlue)
{
    EXPECT_EQ(str(channel_cell(-67)), "-67");
    EXPECT_EQ(str(channel_cell(-40.5)), "-40.5");

    const std::string silent = str(channel_page_html(suggest_channel({})));
    EXPECT_NE(silent.find("<tr><td><font color=\"blue\"><b>CH1</b></font></td><td>CH2</td>"), std::string::npos);
    std::string empty_row = "<tr>";
    for (int c = 1; c <= 11; ++c)
        empty_row += "<td></td>";
    EXPECT_NE(silent.find(empty_row + "</tr></table>"), std::string::npos);
    EXPECT_NE(silent.find("<b><font color=\"blue\"><p>Channel 1 has been selected.</p></font></b>"), std::string::npos);
    EXPECT_NE(silent.find("Click on the <tt>Refresh</tt> button"), std::string::npos);

    const std::string heard = str(channel_page_html(suggest_channel({{-67, 3}, {-50, 11}})));
    EXPECT_NE(heard.find("<td></td><td></td><td>-67</td><td></td>"), std::string::npos) << heard;
    EXPECT_NE(heard.find("<td>-50</td></tr></table>"), std::string::npos) << heard;
    EXPECT_NE(heard.find("<font color=\"blue\"><b>CH6</b></font>"), std::string::npos) << heard;
    EXPECT_NE(heard.find("Channel 6 has been selected."), std::string::npos);
}

TEST_F(Yv580Catalogue, TheScanResultsAreReadRepeatByRepeat)
{
    auto results = setting(91);
    EXPECT_TRUE(heard_networks(*results).empty());
    // Name, signal, channel, encryption a repeat.
    results->read_formatted_str("Lab\n-67\n6\n0\nField\n-40\n1\n1\nFar\n-32768\n14\n0\nNear\n32767\n200\n1\n", true);
    ASSERT_EQ(results->size(), 16u);
    const std::vector<HeardNetwork> expected = {{-67, 6}, {-40, 1}, {-32768, 14}, {32767, 200}};
    EXPECT_EQ(heard_networks(*results), expected);
    // Absurd signals and channels neither crash nor enter the table.
    const auto suggestion = suggest_channel(heard_networks(*results));
    EXPECT_EQ(suggestion.strongest[5], -67.0);
    EXPECT_EQ(suggestion.strongest[0], -40.0);
    EXPECT_EQ(suggestion.channel, 9);
    // The catalogue 1 setting reads the same.
    auto older = setting(91, 1);
    older->read_formatted_str("Hill\n-55\n11\n0\n", true);
    EXPECT_EQ(heard_networks(*older), (std::vector<HeardNetwork>{{-55, 11}}));
}

TEST(Yv5xxCheck, AQuietDeviceRaisesNothing)
{
    const auto check = check_yv5xx(quiet_device());
    EXPECT_TRUE(check.passed()) << ::testing::PrintToString(texts(check.warnings));
    EXPECT_TRUE(check.enables.at(8416));
    EXPECT_TRUE(check.enables.at(8447));   // Pelgram on the RS-232 port: the neighbours
    EXPECT_FALSE(check.enables.at(8439));  // and no service port
    EXPECT_FALSE(check.enables.at(8454));
    EXPECT_FALSE(check.enables.at(8455));  // QR I/O disabled: no SDC address
    EXPECT_TRUE(warning_block(check.warnings).length() == 0);
}

TEST(Yv5xxCheck, TheWarningsComeInTheirOrder)
{
    const std::string clash_rs232 =
        "The Pelgram/TCP Server service uses the same TCP port as the RS-232 Serial Server service.";
    const struct Case {
        const char* what;
        void (*change)(Yv5xxCheckInputs&);
        std::vector<std::string> expected;
    } cases[] = {
        {"the gateway off the network",
         [](Yv5xxCheckInputs& in) { in.gateway = 0xC0A80201u; },
         {text(yv5xx_gateway_unreachable)}},
        {"no gateway", [](Yv5xxCheckInputs& in) { in.gateway = 0; }, {}},
        {"host and network parts zero",
         [](Yv5xxCheckInputs& in) {
             in.ip = 0;
             in.gateway = 0;
         },
         {text(yv5xx_host_zero), text(yv5xx_network_zero)}},
        {"DHCP on skips the address checks",
         [](Yv5xxCheckInputs& in) {
             in.dhcp = "Enable";
             in.ip = 0;
             in.address_valid = {false, false, false};
         },
         {}},
        {"the Pelgram/TCP server and the RS-232 gateway on one port",
         [](Yv5xxCheckInputs& in) {
             in.rs232_configuration = "modbus/tcp gateway";
             in.rs232_port = 6785;
         },
         {clash_rs232}},
        {"a three-way clash gives three warnings",
         [](Yv5xxCheckInputs& in) {
             in.rs232_configuration = "TCP Serial Server";
             in.qrio_configuration = "tcp serial server";
             in.rs232_port = in.qrio_port = 6785;
         },
         {clash_rs232, "The Pelgram/TCP Server service uses the same TCP port as the QR I/O Serial Server service.",
          "The RS-232 Serial Server service uses the same TCP port as the QR I/O Serial Server service."}},
        {"both ports TLS servers, after the address warnings",
         [](Yv5xxCheckInputs& in) {
             in.rs232_configuration = in.qrio_configuration = "tls serial server";
             in.address_valid[1] = false;
             in.gateway = 0xC0A80201u;
         },
         {"Network Mask: invalid IP format", text(yv5xx_gateway_unreachable), text(yv5xx_rs232_tls),
          text(yv5xx_qrio_tls)}},
        {"both passwords unconfirmed, the catalogue's messages between",
         [](Yv5xxCheckInputs& in) {
             in.admin_password = "one";
             in.pelgram_password = "two";
             in.catalogue_messages = {"from the catalogue"};
         },
         {"from the catalogue", text(yv5xx_admin_mismatch), text(yv5xx_pelgram_mismatch)}},
        {"the bridge in any case silences ports and addresses, not the password",
         [](Yv5xxCheckInputs& in) {
             in.bridge = "ENABLE";
             in.admin_password = "one";
             in.pelgram_password = "two";
             in.rs232_configuration = "tls serial server";
             in.rs232_port = 6785;
             in.ip = 0;
             in.address_valid = {false, false, false};
         },
         {text(yv5xx_admin_mismatch)}},
    };
    for (const Case& c : cases) {
        auto in = quiet_device();
        c.change(in);
        EXPECT_EQ(texts(check_yv5xx(in).warnings), c.expected) << c.what;
    }
}

TEST(Yv5xxCheck, TheWifiRulesApplyUnderTheBridgeToo)
{
    const struct {
        const char* configuration;
        int index;
        int low_power;
        const char* password;
        bool bridge;
        bool password_on, channel_on, low_power_on, wep_warning;
    } cases[] = {
        {"Disabled", 0, 0, "", false, true, false, false, false},
        {"Join Open", 1, 0, "", false, false, true, true, false},
        {"Join Open", 1, 1, "", false, false, true, false, false},
        {"Create Ad-hoc WEP", 2, 0, "0123456789", false, true, true, true, false},
        {"Create Ad-hoc WEP", 2, 0, "abcde", false, true, true, true, false},
        {"Create Ad-hoc WEP", 2, 0, "abcdef", false, true, true, true, true},
        {"Create Ad-hoc WEP", 2, 0, "abcdef", true, true, true, true, true},
        {"Create Ad-hoc Open", 3, 0, "abcdef", false, true, true, true, false},
    };
    for (const auto& c : cases) {
        auto in = quiet_device();
        in.has_wifi = true;
        in.wifi_configuration = c.configuration;
        in.wifi_configuration_index = c.index;
        in.low_power_index = c.low_power;
        in.wifi_password = c.password;
        if (c.bridge)
            in.bridge = "enable";
        const auto check = check_yv5xx(in);
        const std::string what = std::string(c.configuration) + " " + c.password;
        EXPECT_EQ(check.enables.at(8429), c.password_on) << what;
        EXPECT_EQ(check.enables.at(8430), c.password_on) << what;
        EXPECT_EQ(check.enables.at(8431), c.channel_on) << what;
        EXPECT_EQ(check.enables.at(8432), c.channel_on) << what;
        EXPECT_EQ(check.enables.at(8435), c.low_power_on) << what;
        EXPECT_EQ(check.enables.at(8436), c.low_power_on) << what;
        EXPECT_EQ(texts(check.warnings),
                  c.wep_warning ? std::vector<std::string>{text(yv5xx_wep_invalid)} : std::vector<std::string>{})
            << what;
    }
}

TEST(Yv5xxCheck, AnAdHocNetworkChecksOnlyThatTheAddressesAreValid)
{
    auto in = quiet_device();
    in.has_wifi = true;
    in.dhcp = "enable";
    in.wifi_configuration = "create ad-hoc wep";
    in.wifi_configuration_index = 2;
    in.wifi_password = "abcde";
    in.ip = 0;
    in.gateway = 0x0A000001u;
    auto check = check_yv5xx(in);
    EXPECT_TRUE(check.passed()) << ::testing::PrintToString(texts(check.warnings));
    EXPECT_TRUE(check.enables.at(8416));
    in.address_valid[0] = false;
    EXPECT_EQ(texts(check_yv5xx(in).warnings), std::vector<std::string>{"IP Address: invalid IP format"});

    // Without ad-hoc, DHCP greys the addresses out.
    in.wifi_configuration = "Join Open";
    in.wifi_configuration_index = 1;
    check = check_yv5xx(in);
    EXPECT_TRUE(check.passed());
    EXPECT_FALSE(check.enables.at(8416));
    EXPECT_FALSE(check.enables.at(8418));
}

TEST(Yv5xxCheck, ThePortRolesDecideTheirControls)
{
    const struct {
        const char* rs232;
        const char* qrio;
        // 8439 service, 8440 baud, 8441 beacon, 8443 ModBus, 8444 client, 8454, 8455 SDC, 8456, 8458
        std::vector<std::pair<int, bool>> expected;
    } cases[] = {
        {"tcp serial client", "modbus/tcp gateway",
         {{8439, false}, {8440, true}, {8441, false}, {8443, false}, {8444, true}, {8445, true},
          {8454, true}, {8455, true}, {8456, false}, {8458, true}}},
        {"MODBUS/TCP GATEWAY", "pelgram",
         {{8439, true}, {8440, true}, {8441, false}, {8443, true}, {8444, false},
          {8454, false}, {8455, true}, {8456, true}, {8457, true}, {8458, false}}},
        {"Disable", "tcp serial server",
         {{8439, false}, {8440, false}, {8447, false}, {8450, false}, {8443, false},
          {8454, true}, {8455, true}, {8458, false}}},
    };
    for (const auto& c : cases) {
        auto in = quiet_device();
        in.rs232_configuration = c.rs232;
        in.qrio_configuration = c.qrio;
        in.qrio_port = 7000;
        const auto check = check_yv5xx(in);
        for (const auto& [id, enabled] : c.expected)
            EXPECT_EQ(check.enables.at(id), enabled) << c.rs232 << " / " << c.qrio << ": " << id;
    }

    // Settings a major-1 device lacks keep their controls off whatever the role.
    auto in = quiet_device();
    in.rs232_configuration = "tcp serial client";
    in.qrio_configuration = "modbus/tcp gateway";
    in.has_dns = in.has_rs232_modbus = in.has_serial_client = in.has_qrio_modbus = false;
    const auto check = check_yv5xx(in);
    for (int id : {8419, 8420, 8421, 8443, 8444, 8445, 8458})
        EXPECT_FALSE(check.enables.at(id)) << id;

    // The bridge turns all of them off.
    in = quiet_device();
    in.bridge = "Enable";
    for (const auto& [id, enabled] : check_yv5xx(in).enables)
        EXPECT_FALSE(enabled) << id;
}

TEST(Yv5xxCheck, TheBlockGoesAfterTheBody)
{
    const StrAsc block = warning_block({"one", "two"});
    EXPECT_EQ(str(block), "<font color=\"red\"><hr>one<br>two<br><hr></font><br>");
    EXPECT_EQ(str(help_with_warnings("<html><body><p>help</p></body></html>", block)),
              "<html><body>" + str(block) + "<p>help</p></body></html>");
    EXPECT_EQ(str(help_with_warnings("<p>help</p>", block)), str(block) + "<p>help</p>");
    EXPECT_EQ(str(help_with_warnings("<p>help</p>", "")), "<p>help</p>");
    EXPECT_EQ(str(warning_block({})), "");
}

TEST_F(Yv580Catalogue, TheNeighbourRangesGoToTheSettingAsPairs)
{
    NeighbourEditor editor;
    auto neighbours = setting(34);
    neighbours->read_formatted_str("(1,4)", true);
    editor.load(*neighbours);
    EXPECT_EQ(editor.add_or_change(5, 9), NeighbourEditor::Outcome::done);
    EXPECT_EQ(str(range_pairs_text(editor.get_ranges())), "(1,9)");
    editor.remove(3, 6);
    EXPECT_EQ(str(range_pairs_text(editor.get_ranges())), "(1,2)(7,9)");
    EXPECT_EQ(editor.add_or_change(20, 10), NeighbourEditor::Outcome::ignored);
    EXPECT_EQ(str(range_pairs_text(editor.get_ranges())), "(1,2)(7,9)");
    EXPECT_EQ(str(range_pairs_text(Tev::RangeList())), "");

    // The text is what the setting reads back.
    neighbours->read_formatted_str(range_pairs_text(editor.get_ranges()), true);
    ASSERT_EQ(neighbours->size(), 4u);
    const uint4 expected[] = {1, 2, 7, 9};
    for (uint4 i = 0; i < 4; ++i)
        EXPECT_EQ(uint4(neighbours->get_comp_int4(i)), expected[i]) << i;
}

TEST(Yv5xxPoll, TheGateWaitsForDialogsAndCancelsAndEditsStopTheAddresses)
{
    const struct {
        const char* what;
        PollGate gate;
        std::vector<uint4> keys;
    } cases[] = {
        {"idle on the Wi-Fi page", {0, true, false, true, false, true, true}, {44, 6, 7, 8, 51, 50}},
        {"idle on another page", {0, true, false, false, false, true, true}, {6, 7, 8, 51, 50}},
        {"a major-1 device", {0, true, false, false, false, false, false}, {6, 7, 8}},
        {"after an edit", {0, true, false, true, true, true, true}, {44}},
        {"after an edit off the Wi-Fi page", {0, true, false, false, true, true, true}, {}},
        {"a modal dialog open", {1, true, false, true, false, true, true}, {}},
        {"no manager", {0, false, false, true, false, true, true}, {}},
        {"cancelling", {0, true, true, true, false, true, true}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(yv5xx_poll_keys(c.gate), c.keys) << c.what;
}

TEST_F(Yv580Catalogue, TheStatusBoxShowsTheOlderLineOnlyAtMajorOne)
{
    auto wifi = setting(90);
    auto older = setting(15, 1);
    auto status = setting(73);
    EXPECT_EQ(str(yv5xx_status_text(wifi.get_rep(), older.get_rep(), 1, nullptr)),
              "Associated\r\nLink Status: Up 10 Mbps\r\n");
    EXPECT_EQ(str(yv5xx_status_text(wifi.get_rep(), older.get_rep(), 2, status.get_rep())),
              "Associated\r\nEthernet up");
    EXPECT_EQ(str(yv5xx_status_text(nullptr, nullptr, 2, status.get_rep())), "Ethernet up");
    EXPECT_EQ(str(yv5xx_status_text(nullptr, nullptr, 2, nullptr)), "");
}

TEST(Yv5xxKeys, TheSharedPagesKeysFindTheFamilysSettings)
{
    const struct {
        uint4 link_key;
        uint1 major;
        uint2 type;
        uint2 id;
    } cases[] = {
        {key_bridge_mode, 2, 51, 8},
        {key_bridge_mode, 1, 44, 8},
        {key_admin_password, 2, 44, 49},
        {key_network_status, 1, 44, 15},
        {key_network_status, 2, 44, 73},
        {key_dns, 2, 51, 70},
        {key_dns, 1, 51, 0xFFFF},
        {key_client_address_first, 2, 44, 19},
        {key_client_address_first + 3, 2, 44, 25},
        {key_client_port_first + 3, 1, 44, 26},
        {key_rs232_modbus_timeout, 2, 44, 60},
        {key_rs232_modbus_timeout, 1, 44, 0xFFFF},
        {key_wifi_configuration, 2, 51, 80},
        {key_wifi_configuration, 2, 44, 0xFFFF},
        {key_network_name, 2, 51, 81},
        {key_wifi_status, 1, 51, 90},
        {key_eap_user, 2, 51, 0xFFFF},
        {key_mode_button, 2, 51, 0xFFFF},
        {yv5xx_own_keys + yk_wifi_channel, 2, 51, 83},
        {yv5xx_own_keys + yk_wifi_channel, 2, 44, 0xFFFF},
        {yv5xx_own_keys + yk_low_power_on_time, 1, 51, 88},
        {yv5xx_own_keys + 13, 2, 51, 0xFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(yv5xx_link_setting_id(c.link_key, c.major, c.type), c.id)
            << c.link_key << " at " << int(c.major) << " type " << c.type;
}

TEST(Yv5xxCheck, TheServiceWarningsAreTheTlsRolesAndThePortClashesOnly)
{
    auto in = quiet_device();
    in.admin_password = "unconfirmed";
    in.ip = 0;
    in.rs232_configuration = "TLS Serial Server";
    in.rs232_port = 6785;
    EXPECT_EQ(texts(yv5xx_service_warnings(in)),
              (std::vector<std::string>{
                  text(yv5xx_rs232_tls),
                  "The Pelgram/TCP Server service uses the same TCP port as the RS-232 Serial Server service."}));
    in.bridge = "Enable";
    EXPECT_TRUE(yv5xx_service_warnings(in).empty());
    EXPECT_TRUE(yv5xx_service_warnings(quiet_device()).empty());

    EXPECT_EQ(str(plain_message(yv5xx_strings().get_string(yv5xx_qrio_tls))),
              "The QR I/O port has been configured to act as a TLS serial server. This option is not compatible "
              "with any datalogger nor with Harvex. This advanced setting can only be configured via the Setwell "
              "tab.");
    EXPECT_EQ(str(plain_message("<p>one</p>\ntwo")), "one two");
}
