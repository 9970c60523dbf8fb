// The checks of the sensor page and of the base station's page over a
// linked network, case by case, and the custom names a page saves.
#include "rezevud/models/wsn/tests/support/wsn_plan.h"
#include "rezevud/models/wsn/wsn_page_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::StrAsc;

const char* const rules_fixture_dir = TEV_SOURCE_DIR "/standins/device_library/en/v2";

class WsnPageRules : public ::testing::Test {
protected:
    WsnPageRules()
    {
        plan.link_sensor(base, sensor);
        plan.link_sensor(base, other);
    }

    WsnPlan plan{rules_fixture_dir};
    DevHkb300& base = plan.add_base("Base", "00A1B2C3D4E5");
    DevHks970& sensor = plan.add_sensor<DevHks970>(hks970_type_code, "S1", "0123456789AB");
    DevHks410& other = plan.add_sensor(hks410_type_code, "S2", "BA9876543210");
};

std::string ids_of(const PageMessages& messages)
{
    std::string ids;
    for (const PageMessage& message : messages)
        ids += std::to_string(message.id) + " ";
    return ids;
}

TEST_F(WsnPageRules, TheSensorPageChecksRowsThenTheAddress)
{
    struct Case {
        std::string station;
        std::vector<FieldRow> rows;
        const char* address;
        const char* ids;
    };
    const std::string station30(30, 's');
    const Case cases[] = {
        {"S1", {{"Volt", ""}, {"Battery", ""}}, "", ""},
        {"S1", {{"Volt", "Volt"}}, "0123456789AB", ""},
        {station30, {{"Volt", "Abcdefgh"}}, "", "9 "},
        {std::string(29, 's'), {{"Volt", "Abcdefgh"}}, "", ""},
        {"S1", {{"Volt", "9Volt"}}, "", ""},
        {"S1", {{"Volt", "Vo-lt"}}, "", "10 "},
        {"1S", {{"Volt", ""}}, "", "10 "},
        {"S1", {{"Volt", "Vo-lt"}}, "0123", "10 "},
        {"S1", {{"Volt", ""}}, "0123456789A", "12 "},
        {"S1", {{"Volt", ""}}, "0123456789AG", "12 "},
        {"S1", {{"Volt", ""}}, "BA9876543210", "17 "},
        {"S1", {{"Volt", ""}}, "ba9876543210", "17 "},
        {"S1", {{"Volt", ""}}, "00a1b2c3d4e5", "17 "},
        {"S1", {{"Volt", "Same"}, {"Battery", "Same"}}, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids_of(sensor_page_messages(sensor, c.station.c_str(), c.rows, c.address)), c.ids)
            << c.station << " " << c.address;

    const PageMessages long_one = sensor_page_messages(sensor, station30.c_str(), {{"Volt", "Abcdefgh"}}, "");
    EXPECT_NE(std::string(long_one.front().text.c_str()).find(("\"" + station30 + "_Abcdefgh\"").c_str()),
              std::string::npos);
    const PageMessages bad = sensor_page_messages(sensor, "S<1>", {{"Volt", ""}}, "");
    EXPECT_NE(std::string(bad.front().text.c_str()).find("Invalid syntax for \"S&lt;1&gt;_Volt."), std::string::npos)
        << bad.front().text.c_str();
}

TEST_F(WsnPageRules, TheBasePageChecksItsAddress)
{
    struct Case {
        const char* address;
        const char* ids;
    };
    const Case cases[] = {
        {"", ""},
        {"00A1B2C3D4E5", ""},
        {"00A1B2C3D4E", "28 "},
        {"00A1B2C3D4EG", "28 "},
        {"0123456789AB", "33 "},
        {"0123456789ab", "33 "},
        {"0123456789A", "28 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids_of(hkb300_page_messages(base, c.address)), c.ids) << c.address;
}

TEST_F(WsnPageRules, ExcitationAndSavedNames)
{
    EXPECT_TRUE(excitation_applies(0));
    EXPECT_TRUE(excitation_applies(3));
    EXPECT_FALSE(excitation_applies(4));

    const std::vector<StrAsc> rows = {"A", "", "C"};
    EXPECT_EQ(saved_custom_fields(rows, {"x", "y", "z", "extra"}).size(), 3u);
    std::vector<StrAsc> full(max_field_rows, "F");
    std::vector<StrAsc> stored(max_field_rows + 4, "S");
    stored.back() = "Last";
    const std::vector<StrAsc> saved = saved_custom_fields(full, stored);
    ASSERT_EQ(saved.size(), stored.size());
    EXPECT_EQ(std::string(saved[max_field_rows - 1].c_str()), "F");
    EXPECT_EQ(std::string(saved[max_field_rows].c_str()), "S");
    EXPECT_EQ(std::string(saved.back().c_str()), "Last");
}

} // namespace
