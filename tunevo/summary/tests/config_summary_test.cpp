// Summaries made for a description and filled setting by setting, as the
// planner does, over the device library of the stand-ins.
#include "tunevo/summary/config_summary.h"

#include "foundation/exceptions.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::ZirDate;
using Tev::Tunevo::ConfigSummary;
using Tev::Tunevo::LibraryManager;

const char* const fixture_library_dir = TEV_SOURCE_DIR "/standins/device_library/en/v2";

class EmptySummary : public ::testing::Test {
protected:
    SharedPtr<LibraryManager> library{new LibraryManager(fixture_library_dir)};
};

TEST_F(EmptySummary, TakesTheDescriptionAndCatalogue)
{
    ZirDate before = ZirDate::now();
    ConfigSummary summary(library, 200, 5);
    ZirDate after = ZirDate::now();

    EXPECT_EQ(summary.get_device_type(), 200);
    EXPECT_EQ(summary.get_model_no(), "EK100");
    EXPECT_EQ(summary.get_present_model_no(), "EK100");
    EXPECT_EQ(summary.get_major_version(), 5);
    EXPECT_EQ(summary.get_minor_version(), 255);
    EXPECT_LE(before, summary.get_timestamp());
    EXPECT_LE(summary.get_timestamp(), after);
    EXPECT_EQ(summary.get_serial_no(), "");
    EXPECT_TRUE(summary.get_settings().empty());
    EXPECT_TRUE(summary.get_read_errors().empty());
    ASSERT_FALSE(summary.get_device_desc().is_null());
    EXPECT_EQ(summary.get_device_desc()->get_device_type(), 200);
    ASSERT_FALSE(summary.get_catalog().is_null());
    EXPECT_EQ(summary.get_catalog()->get_major_version(), 5);
    EXPECT_EQ(summary.get_library().get(), library.get());
}

TEST(EmptySummaryNames, PresentModelNumberWhenTheDescriptionHasOne)
{
    Tev::Testing::TempDir dir;
    dir.write("lib/tx.dd", "<device-description model-no='TX100' present-model-no='TX100-B' device-type='4100'>"
                           "<setting-catalog major-version='3'><setting id='1' name='A'><uint2 name='A'/></setting>"
                           "</setting-catalog></device-description>");
    SharedPtr<LibraryManager> library(new LibraryManager((dir / "lib").string().c_str()));
    ConfigSummary summary(library, 4100, 3);
    EXPECT_EQ(summary.get_model_no(), "TX100");
    EXPECT_EQ(summary.get_present_model_no(), "TX100-B");
}

TEST_F(EmptySummary, RefusesWhatTheLibraryLacks)
{
    struct RefusedSummaryCase {
        uint16_t device_type;
        uint8_t major_version;
        const char* error;
    };
    const RefusedSummaryCase cases[] = {
        {999, 5, "Invalid device type"},
        {200, 9, "Unsupported major version"},
        {14, 5, "Unsupported major version"},
    };
    for (const auto& row : cases) {
        try {
            ConfigSummary summary(library, row.device_type, row.major_version);
            ADD_FAILURE() << row.device_type << "/" << int(row.major_version) << " made a summary";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), row.error) << row.device_type << "/" << int(row.major_version);
        }
    }
    EXPECT_THROW(ConfigSummary(SharedPtr<LibraryManager>(), 200, 5), Tev::SharedPtrException<LibraryManager>);
}

TEST_F(EmptySummary, AddSettingMakesEachIdentifierOnce)
{
    ConfigSummary summary(library, 200, 5);
    SharedPtr<Tev::Tunevo::Setting> beacon = summary.add_setting(7);
    ASSERT_FALSE(beacon.is_null());
    EXPECT_EQ(beacon->get_desc().get_identifier(), 7);
    EXPECT_EQ(beacon->get_major_version(), 5);
    EXPECT_EQ(beacon->get_minor_version(), 255);
    Tev::OStrAscStream text;
    beacon->format(text, false);
    EXPECT_EQ(text.str(), "60 s") << "a new setting starts at its description's default";

    SharedPtr<Tev::Tunevo::Setting> address = summary.add_setting(3);
    EXPECT_EQ(summary.add_setting(7).get(), beacon.get());
    ASSERT_EQ(summary.get_settings().size(), 2u);
    EXPECT_EQ(summary.get_settings()[0].get(), beacon.get());
    EXPECT_EQ(summary.get_settings()[1].get(), address.get());

    try {
        summary.add_setting(999);
        ADD_FAILURE() << "an identifier the catalogue lacks was added";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "ConfigSummary::add_setting: unsupported ID");
    }
    EXPECT_EQ(summary.get_settings().size(), 2u);
}

TEST(EmptySummaryDefaults, ANewSettingStartsAtItsDescriptionsDefault)
{
    Tev::Testing::TempDir dir;
    dir.write("lib/tx.dd", "<device-description model-no='TX100' device-type='4100'>"
                           "<setting-catalog major-version='3'>"
                           "<setting id='1' name='Offset' default='-5'><int4 name='Offset'/></setting>"
                           "<setting id='2' name='Bare'><int4 name='Bare'/></setting>"
                           "<setting id='3' name='Unreadable' default='many'><int4 name='Unreadable'/></setting>"
                           "<setting id='4' name='Pair' default='7&#10;North&#10;'>"
                           "<uint2 name='Code'/><string name='Name' length='16'/></setting>"
                           "</setting-catalog></device-description>");
    SharedPtr<LibraryManager> library(new LibraryManager((dir / "lib").string().c_str()));
    ConfigSummary summary(library, 4100, 3);
    const struct {
        uint2 id;
        const char* text;
    } cases[] = {
        {1, "-5"},
        // Without a default, or with one its components refuse, the
        // components keep their own starting values.
        {2, "-2147483648"},
        {3, "-2147483648"},
        {4, "7|North"},
    };
    for (const auto& c : cases) {
        const SharedPtr<Tev::Tunevo::Setting> setting = summary.add_setting(c.id);
        std::string components;
        for (uint4 index = 0; index < setting->size(); ++index)
            components += (index == 0 ? "" : "|") + std::string(setting->get_component(index)->get_formatted().c_str());
        EXPECT_EQ(components, c.text) << c.id;
    }
}

TEST_F(EmptySummary, ComponentValuesGoWhereTheIndexSays)
{
    ConfigSummary summary(library, 55, 5);
    auto text_of = [](const Tev::Tunevo::Setting& setting, uint4 index = 0) {
        Tev::OStrAscStream text;
        setting.format_component(text, index, false);
        return std::string(text.str().c_str());
    };

    SharedPtr<Tev::Tunevo::Setting> ports = summary.add_setting(956);
    ASSERT_EQ(ports->size(), 2u);
    for (const auto& component : *ports) {
        EXPECT_EQ(component->get_major_version(), 5);
        EXPECT_EQ(component->get_minor_version(), 255);
    }
    ports->set_comp_value(uint4(38400), 1);
    ports->set_comp_value(uint2(3), 0);
    EXPECT_EQ(text_of(*ports, 0), "3");
    EXPECT_EQ(text_of(*ports, 1), "38400");
    EXPECT_THROW(ports->set_comp_value(uint4(1), 2), std::out_of_range);
    EXPECT_EQ(text_of(*ports, 1), "38400");

    // Ranged scalars take what their range allows and refuse the rest by
    // their component's name.
    SharedPtr<Tev::Tunevo::Setting> address = summary.add_setting(3);
    address->set_comp_value(uint2(4094), 0);
    try {
        address->set_comp_value(uint2(4095), 0);
        ADD_FAILURE() << "an address beyond the range was taken";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Pelgram Address");
    }
    EXPECT_EQ(text_of(*address), "4094");
    SharedPtr<Tev::Tunevo::Setting> offset = summary.add_setting(20);
    offset->set_comp_value(int4(-3600), 0);
    EXPECT_EQ(text_of(*offset), "-3600");

    // A string with a length: the check refuses what is too long; without it
    // the text is stored as given.
    SharedPtr<Tev::Tunevo::Setting> name = summary.add_setting(902);
    name->set_comp_value(StrAsc("North"), 0, true);
    EXPECT_EQ(text_of(*name), "North\n");
    try {
        name->set_comp_value(StrAsc("NorthWeir"), 0, true);
        ADD_FAILURE() << "a text beyond the length passed the check";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "too long");
    }
    EXPECT_EQ(text_of(*name), "North\n");
    name->set_comp_value(StrAsc("NorthWeir"), 0, false);
    EXPECT_EQ(text_of(*name), "NorthWeir\n");

    SharedPtr<Tev::Tunevo::Setting> network = summary.add_setting(921);
    network->set_comp_value(StrAsc("field-net"), 0, true);
    EXPECT_EQ(text_of(*network), "field-net\n");
}

TEST_F(EmptySummary, ARepeatedSettingHasNoComponentsUntilAValueIsParsed)
{
    ConfigSummary summary(library, 55, 5);
    SharedPtr<Tev::Tunevo::Setting> routes = summary.add_setting(903);
    EXPECT_EQ(routes->size(), 0u);
    EXPECT_THROW(routes->set_comp_value(uint2(7), 0), std::out_of_range);

    routes->read_formatted_str("7\n2\n 9\n2\n", false);
    ASSERT_EQ(routes->size(), 4u);
    routes->set_comp_value(uint2(5), 3);
    EXPECT_THROW(routes->set_comp_value(uint2(5), 4), std::out_of_range);
    EXPECT_EQ(routes->get_component(3)->get_uint2(), 5);
}

} // namespace
