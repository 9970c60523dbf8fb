// Configuration summaries of a live device: the settings manager loads the
// device stand-in over TCP, the summary takes the manager's settings.
#include "tunevo/summary/config_summary.h"

#include "foundation/exceptions.h"
#include "standins/tunevo_device/tests/support/device_standin.h"
#include "testsupport/temp_dir.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::ZirDate;
using Tev::Testing::DeviceLink;
using Tev::Tunevo::ConfigSummary;
using Tev::Tunevo::LibraryManager;
using Tev::Tunevo::Setting;
using Tev::Tunevo::SettingsManager;
using Tev::Tunevo::SettingsManagerClient;

constexpr uint16_t summarised_device_type = 4500;

class SummarisedStart : public SettingsManagerClient {
public:
    void on_started(SettingsManager*) override { started = true; }
    void on_failure(SettingsManager*, int4 failure) override { failed = failure; }
    bool started = false;
    int4 failed = 0;
};

class SummaryOfManager : public Tev::Testing::DeviceFixture {
protected:
    // A device of four settings: the serial number, an address, a name that
    // is not sent again after a commit, and a repeating table.
    void SetUp() override
    {
        dir.write("lib/summarised.dd",
                  "<device-description model-no='SM200' present-model-no='SM200 Series' device-type='" +
                      std::to_string(summarised_device_type) +
                      "'><setting-catalog major-version='2'>"
                      "<setting id='1' name='serial-no' read-only='true'><serial-no name='Serial'/></setting>"
                      "<setting id='2' name='Address' default='1'><uint2 name='Address'/></setting>"
                      "<setting id='3' name='Name' include-after-commit='false'><string name='Name' length='20'/></setting>"
                      "<setting id='4' name='Table' repeat-count='4'><uint1 name='Row'/><uint2 name='Value'/></setting>"
                      "</setting-catalog></device-description>");
        library.bind(new LibraryManager((dir / "lib").string().c_str()));
        const std::string model =
            "{\"device-type\": " + std::to_string(summarised_device_type) +
            ", \"major\": 2, \"minor\": 7, \"security-code\": 4321, \"settings\": ["
            "{\"id\": 1, \"value\": \"41000123\", \"read-only\": true},"
            "{\"id\": 2, \"value\": \"0102\"},"
            "{\"id\": 3, \"value\": \"6e6f646500\"},"
            "{\"id\": 4, \"value\": \"010005020006\"}]}";
        start_device(DeviceLink::tcp, dir.write("summarised.json", model).string());
        manager.bind(new SettingsManager(library, false));
        manager->add_client(&client);
        manager->start(make_session(), Tev::Testing::basic_security_code);
        ASSERT_TRUE(pump_until([&] { return client.started || client.failed != 0; }, 30000));
        ASSERT_TRUE(client.started) << "load failure " << client.failed;
    }

    std::vector<const Setting*> identities(const ConfigSummary::settings_type& settings)
    {
        std::vector<const Setting*> result;
        for (const auto& setting : settings)
            result.push_back(setting.get());
        return result;
    }

    Tev::Testing::TempDir dir;
    SharedPtr<LibraryManager> library;
    SharedPtr<SettingsManager> manager;
    SummarisedStart client;
};

TEST_F(SummaryOfManager, SharesTheManagersSettings)
{
    manager->messages = {"first message", "second message"};
    ZirDate before = ZirDate::now();
    ConfigSummary summary(*manager, false);

    EXPECT_EQ(summary.get_device_type(), summarised_device_type);
    EXPECT_EQ(summary.get_model_no(), "SM200");
    EXPECT_EQ(summary.get_present_model_no(), "SM200 Series");
    EXPECT_EQ(summary.get_major_version(), 2);
    EXPECT_EQ(summary.get_minor_version(), 7);
    EXPECT_LE(before, summary.get_timestamp());
    EXPECT_EQ(summary.get_serial_no(), "A291") << "the readable form of the setting named serial-no";
    EXPECT_TRUE(summary.get_device_desc().is_null());
    EXPECT_EQ(summary.get_catalog().get(), manager->get_catalog().get());
    EXPECT_EQ(summary.get_library().get(), library.get());
    EXPECT_EQ(summary.get_read_errors(), (std::list<StrAsc>{"first message", "second message"}));

    // The same objects in the manager's order, so later edits show.
    ASSERT_EQ(summary.get_settings().size(), 4u);
    EXPECT_EQ(identities(summary.get_settings()), identities(manager->get_settings()));
    manager->get_setting(2)->read_formatted_str("999", false);
    EXPECT_EQ(Tev::Testing::plain_text_of(*summary.get_settings()[1]), "999");

    summary.append_messages(*manager);
    EXPECT_EQ(summary.get_read_errors().size(), 4u);
    EXPECT_EQ(summary.get_read_errors().back(), "second message");
}

TEST_F(SummaryOfManager, AfterCommitOnlyLeavesOutWhatTheCatalogueSaysNotToSend)
{
    ConfigSummary summary(*manager, true);
    std::vector<uint16_t> ids;
    for (const auto& setting : summary.get_settings())
        ids.push_back(setting->get_desc().get_identifier());
    EXPECT_EQ(ids, (std::vector<uint16_t>{1, 2, 4}));
}

TEST_F(SummaryOfManager, AddSettingFindsTheManagersSetting)
{
    ConfigSummary summary(*manager, true);
    EXPECT_EQ(summary.add_setting(2).get(), manager->get_setting(2).get());
    // The catalogue is the manager's: the name left out before can be added.
    SharedPtr<Setting> name = summary.add_setting(3);
    EXPECT_NE(name.get(), manager->get_setting(3).get());
    EXPECT_EQ(name->get_major_version(), 2);
    EXPECT_EQ(name->get_minor_version(), 7);
}

TEST(SummaryOfIdleManager, RefusesAManagerWithoutDescription)
{
    SharedPtr<LibraryManager> library(new LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2"));
    SettingsManager manager(library, false);
    try {
        ConfigSummary summary(manager, false);
        ADD_FAILURE() << "a summary of a manager that has read nothing";
    } catch (const Tev::MsgExcept& e) {
        EXPECT_STREQ(e.what(), "Invalid device description");
    }
}

} // namespace
