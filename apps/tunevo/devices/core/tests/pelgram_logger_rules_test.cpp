// The Pelgram logger's table and texts: server type codes, elapsed time,
// which neighbour the find page takes, failure reports and server settings.
#include "apps/tunevo/devices/core/pelgram_logger_rules.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tev;
using namespace Tev::Tunevo;

TEST(PelgramLoggerRules, ModelsGiveTheirServerTypeCodes)
{
    struct Case {
        const char* model;
        uint4 code;
    } cases[] = {
        {"KV4700", 52},       {"kv4700", 52},         {"KV4700 ", 44},   {" KV4700", 44},
        {"ToRvEx 4", 72},     {"TORVEX4", 72},        {"TORVEX 12", 73}, {"torvex7", 71},
        {"", 44},             {"KV560 Series", 43},   {"DX370", 43},     {"galecrest", 43},
        {"KV36X-PG", 40},     {"kv830-pg", 41},       {"KV17X-PG", 42},  {"KV380 Series", 54},
        {"KV9", 63},          {"KV9 Series", 63},     {"KV9 Serie", 44}, {"ZJM Series", 64},
        {"KV640 Series", 66}, {"KV690 SERIES", 66},   {"KV2700X Series", 67}, {"KV2700", 44},
        {"unknown", 44},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get_server_type_code(c.model), c.code) << '"' << c.model << '"';
}

TEST(PelgramLoggerRules, TheServerNameFollowsTheAdding)
{
    EXPECT_EQ(pelgram_server_device_name(false), StrUni(u"link_end"));
    EXPECT_EQ(pelgram_server_device_name(true), StrUni(u"Logger"));
}

TEST(PelgramLoggerRules, ElapsedTimeShowsMinutesAndSeconds)
{
    struct Case {
        uint8 msec;
        const char* text;
    } cases[] = {
        {0, "0:00"}, {999, "0:00"}, {5000, "0:05"}, {59000, "0:59"}, {61000, "1:01"}, {65999, "1:05"},
        {600000, "10:00"}, {3600000, "60:00"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(elapsed_text(c.msec).c_str(), c.text) << c.msec;
}

TEST(PelgramLoggerRules, TheFinderTakesTheSpecifiedNodeOrAnyButTheRouter)
{
    struct Case {
        bool router;
        uint2 specified;
        uint2 address;
        bool taken;
    } cases[] = {
        {false, 0, 1, true}, {true, 0, 1, false}, {false, 5, 1, false}, {false, 5, 5, true}, {true, 5, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(finder_takes_node(c.router, c.specified, c.address), c.taken)
            << c.router << ' ' << c.specified << ' ' << c.address;
}

TEST(PelgramLoggerRules, SettingsFailuresGiveTheirReports)
{
    struct Case {
        uint4 failure;
        std::string text;
        bool security;
    } cases[] = {
        {1, "The device type reported, 77, is not defined in the library.  A newer version of the Tunevo may be "
            "available from the Quorrel web site.", false},
        {2, "The reported major version number, 9, is not defined in this device's description file.  A newer "
            "version\nof the Tunevo may be available from the Quorrel web site.", false},
        {3, "Communication failed while device settings were being read", false},
        {4, "The device rejected our security code", true},
        {0, "An unrecognised failure has occurred while loading settings", false},
        {5, "An unrecognised failure has occurred while loading settings", false},
    };
    for (const Case& c : cases) {
        const FinderReport report = settings_failure_report(c.failure, 77, 9);
        EXPECT_EQ(std::string(report.text.c_str()), c.text) << c.failure;
        EXPECT_EQ(report.security, c.security) << c.failure;
    }
    EXPECT_NE(std::string(neighbour_found_text(1234).c_str()).find("address, 1234, has been found"), std::string::npos);
}

TEST(PelgramLoggerRules, TheServerSettingsFollowTheTypeAndTheSecurityCode)
{
    auto ids_of = [](const std::vector<LoggerServerSetting>& settings) {
        std::vector<uint4> ids;
        for (const auto& setting : settings)
            ids.push_back(setting.id);
        return ids;
    };
    struct Case {
        uint4 type;
        uint4 security;
        std::vector<uint4> ids;
    } cases[] = {
        {12, 0, {55, 92, 91, 126}}, {15, 0, {55, 92, 91, 126}}, {18, 7, {55, 92, 91, 126, 6}},
        {55, 0, {55, 92, 91, 126}}, {13, 0, {55, 92, 91}},      {20, 4321, {55, 92, 91, 6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids_of(logger_server_settings(1234, c.type, c.security)), c.ids) << c.type << ' ' << c.security;

    const auto settings = logger_server_settings(1234, 12, 4321);
    using Kind = LoggerServerSetting::Kind;
    EXPECT_EQ(settings[0].kind, Kind::uint2);
    EXPECT_EQ(settings[0].number, 1234u);
    EXPECT_EQ(settings[1].kind, Kind::boolean);
    EXPECT_EQ(settings[1].number, 1u);
    EXPECT_EQ(settings[2].number, 1048567u);
    EXPECT_EQ(settings[3].number, 2u);
    EXPECT_EQ(settings[4].kind, Kind::text);
    EXPECT_STREQ(settings[4].text.c_str(), "4321");
}
