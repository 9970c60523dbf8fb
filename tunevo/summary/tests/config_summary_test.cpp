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
    ConfigSummary summary(library, 12, 5);
    ZirDate after = ZirDate::now();

    EXPECT_EQ(summary.get_device_type(), 12);
    EXPECT_EQ(summary.get_model_no(), "KV2700");
    EXPECT_EQ(summary.get_present_model_no(), "KV2700");
    EXPECT_EQ(summary.get_major_version(), 5);
    EXPECT_EQ(summary.get_minor_version(), 255);
    EXPECT_LE(before, summary.get_timestamp());
    EXPECT_LE(summary.get_timestamp(), after);
    EXPECT_EQ(summary.get_serial_no(), "");
    EXPECT_TRUE(summary.get_settings().empty());
    EXPECT_TRUE(summary.get_read_errors().empty());
    ASSERT_FALSE(summary.get_device_desc().is_null());
    EXPECT_EQ(summary.get_device_desc()->get_device_type(), 12);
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
        {12, 9, "Unsupported major version"},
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
    EXPECT_THROW(ConfigSummary(SharedPtr<LibraryManager>(), 12, 5), Tev::SharedPtrException<LibraryManager>);
}

TEST_F(EmptySummary, AddSettingMakesEachIdentifierOnce)
{
    ConfigSummary summary(library, 12, 5);
    SharedPtr<Tev::Tunevo::Setting> beacon = summary.add_setting(7);
    ASSERT_FALSE(beacon.is_null());
    EXPECT_EQ(beacon->get_desc().get_identifier(), 7);
    EXPECT_EQ(beacon->get_major_version(), 5);
    EXPECT_EQ(beacon->get_minor_version(), 255);
    Tev::OStrAscStream text;
    beacon->format(text, false);
    EXPECT_EQ(text.str(), "0 s") << "a new setting holds its components' defaults";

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

} // namespace
