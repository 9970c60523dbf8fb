// Configuration summaries of a live device: the settings manager loads the
// device stand-in over TCP, the summary takes the manager's settings.
#include "tunevo/summary/config_summary.h"

#include "foundation/exceptions.h"
#include "standins/tunevo_device/tests/support/device_standin.h"
#include "testsupport/temp_dir.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::StrUni;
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

// The error with which applying the summary ends, or "applied".
std::string refused_by(SettingsManager& manager, const ConfigSummary& summary, bool stop_on_error = false)
{
    try {
        summary.copy_to_manager(manager, stop_on_error);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "applied";
}

class SummaryOfManager : public Tev::Testing::DeviceFixture {
protected:
    // A device of four settings: the serial number, an address, a name that
    // is not sent again after a commit, and a repeating table.
    void SetUp() override
    {
        dir.write("lib/summarised.dd",
                  "<device-description model-no='SM200' present-model-no='SM200 Series' device-type='" +
                      std::to_string(summarised_device_type) + "'>" + summarised_catalog(2) + summarised_catalog(3) +
                      "</device-description>");
        library.bind(new LibraryManager((dir / "lib").string().c_str()));
        const std::string model =
            "{\"device-type\": " + std::to_string(summarised_device_type) +
            ", \"major\": 2, \"minor\": 7, \"security-code\": 4321, \"settings\": ["
            "{\"id\": 1, \"value\": \"41000123\", \"read-only\": true},"
            "{\"id\": 2, \"value\": \"0102\"},"
            "{\"id\": 3, \"value\": \"6e6f646500\"},"
            "{\"id\": 4, \"value\": \"010005020006\"},"
            "{\"id\": 5, \"value\": \"6f70007365637265740000\"}]}";
        load(model);
    }

    // The device's four settings (the serial number, an address, a name not
    // sent again after a commit, a repeating table), a login whose password
    // summaries leave out, and a setting the device does not report.
    static std::string summarised_catalog(int major)
    {
        return "<setting-catalog major-version='" + std::to_string(major) +
               "'>"
               "<setting id='1' name='serial-no' read-only='true'><serial-no name='Serial'/></setting>"
               "<setting id='2' name='Address' default='1'><uint2 name='Address'/></setting>"
               "<setting id='3' name='Name' include-after-commit='false'><string name='Name' length='20'/></setting>"
               "<setting id='4' name='Table' repeat-count='4'><uint1 name='Row'/><uint2 name='Value'/></setting>"
               "<setting id='5' name='Login'><string name='User' length='16'/>"
               "<string name='Password' length='16' summary-value='********'/></setting>"
               "<setting id='6' name='Trim'><uint2 name='Trim'/></setting>"
               "</setting-catalog>";
    }

    void load(const std::string& model)
    {
        start_device(DeviceLink::tcp, dir.write("summarised.json", model).string());
        manager.bind(new SettingsManager(library, false));
        manager->add_client(&client);
        manager->start(make_session(), Tev::Testing::basic_security_code);
        ASSERT_TRUE(pump_until([&] { return client.started || client.failed != 0; }, 30000));
        ASSERT_TRUE(client.started) << "load failure " << client.failed;
    }

    std::string text_of(uint2 id) { return Tev::Testing::plain_text_of(*manager->get_setting(id)); }

    // Values that differ from the device's in every setting.
    void change_manager()
    {
        manager->get_setting(2)->read_formatted_str("999", false);
        manager->get_setting(3)->read_formatted_str("elsewhere\n", false);
        manager->get_setting(4)->read_formatted_str("9\n99", false);
        manager->get_setting(5)->read_formatted_str("root\nother\n", false);
        for (uint2 id : {2, 3, 4, 5})
            manager->get_setting(id)->clear_has_changed();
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
    ASSERT_EQ(summary.get_settings().size(), 5u);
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
    EXPECT_EQ(ids, (std::vector<uint16_t>{1, 2, 4, 5}));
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

TEST_F(SummaryOfManager, WrittenAsTheGoldenFileAndCopiedBack)
{
    ConfigSummary summary(*manager, false);
    summary.set_timestamp(ZirDate::from_str("2024-05-01T10:20:30.25"));
    const std::string path = (dir / "device.xml").string();
    summary.save_file(path.c_str());
    std::string golden = Tev::Testing::read_file(TEV_SOURCE_DIR "/standins/tunevo_device/tests/golden/summarised_device.xml");
    const std::string mark = "@LIBRARY@";
    golden.replace(golden.find(mark), mark.size(),
                   ConfigSummary::stylesheet_url((dir / "lib").string().c_str()).to_string());
    EXPECT_EQ(Tev::Testing::read_file(path), golden);

    // Read back and applied to the manager, whose values have changed since:
    // every value comes back but the password, which the file never held.
    ConfigSummary read_back(StrAsc(path.c_str()), library);
    EXPECT_EQ(read_back.get_read_errors().size(), 0u);
    change_manager();
    read_back.copy_to_manager(*manager, false);
    EXPECT_EQ(text_of(2), "258");
    EXPECT_EQ(text_of(3), "node");
    EXPECT_EQ(text_of(4), "1\n 5\n 2\n 6");
    EXPECT_EQ(text_of(5), "op\n\n other") << "the user from the file, the manager's own password";
    EXPECT_TRUE(manager->has_changes());
}

TEST_F(SummaryOfManager, PlannedPasswordsAreApplied)
{
    // A summary that holds a real password (the planner's) gives it.
    ConfigSummary planned(library, summarised_device_type, 2);
    planned.add_setting(5)->read_formatted_str("admin\nnew secret\n", false);
    planned.copy_to_manager(*manager, false);
    EXPECT_EQ(text_of(5), "admin\n\n new secret");
    // One that holds the placeholder keeps the manager's password.
    ConfigSummary placeholder(library, summarised_device_type, 2);
    placeholder.add_setting(5)->read_formatted_str("guest\n********\n", false);
    placeholder.copy_to_manager(*manager, false);
    EXPECT_EQ(text_of(5), "guest\n\n new secret");
}

TEST_F(SummaryOfManager, RefusalsChangeNothing)
{
    SharedPtr<LibraryManager> fixtures(new LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2"));
    ConfigSummary other_type(fixtures, 12, 5);
    other_type.add_setting(2);
    EXPECT_EQ(refused_by(*manager, other_type), "Invalid model number");

    // Catalogue 3 of this type has no conversion to 2: the error of the
    // conversion, whatever stop_on_error says.
    ConfigSummary newer(library, summarised_device_type, 3);
    newer.add_setting(2)->read_formatted_str("5", false);
    for (bool stop : {false, true})
        EXPECT_EQ(refused_by(*manager, newer, stop),
                  "There is no conversion defined between major version 3 and major version 2 for this device.");
    EXPECT_EQ(text_of(2), "258");
    EXPECT_FALSE(manager->has_changes());
}

TEST_F(SummaryOfManager, AnotherMinorVersionNeedsNoConversion)
{
    auto root = std::make_unique<Tev::Xml::Element>(StrUni());
    std::istringstream in("<device-config device-type='4500' major-version='2' minor-version='1' "
                          "timestamp='2024-05-01T10:20:30'><setting id='2'><component>77</component></setting>"
                          "</device-config>");
    root->input(in);
    ConfigSummary older(*root, library);
    older.copy_to_manager(*manager, false);
    EXPECT_EQ(text_of(2), "77");
}

TEST_F(SummaryOfManager, SettingsTheManagerLacksAreLeftOutOrStopTheApplying)
{
    ConfigSummary summary(library, summarised_device_type, 2);
    summary.add_setting(2)->read_formatted_str("11", false);
    summary.add_setting(6)->read_formatted_str("12", false);
    summary.add_setting(4)->read_formatted_str("3\n13", false);
    summary.add_setting(1)->read_formatted_str("5", false);   // read-only: never applied

    EXPECT_EQ(refused_by(*manager, summary, true), "Invalid setting name");
    EXPECT_EQ(text_of(2), "11") << "applied before the failure";
    EXPECT_EQ(text_of(4), "1\n 5\n 2\n 6") << "not applied after it";

    summary.copy_to_manager(*manager, false);
    EXPECT_EQ(text_of(4), "3\n 13");
    EXPECT_EQ(text_of(1), "1090519331");
}

TEST_F(SummaryOfManager, ASummaryOfAnotherLibraryObjectStillApplies)
{
    // The program loads its library again when the language changes.
    SharedPtr<LibraryManager> reloaded(new LibraryManager((dir / "lib").string().c_str()));
    ConfigSummary summary(reloaded, summarised_device_type, 2);
    summary.add_setting(2)->read_formatted_str("31", false);
    summary.add_setting(4)->read_formatted_str("7\n 8\n 9\n 10", false);
    summary.copy_to_manager(*manager, true);
    EXPECT_EQ(text_of(2), "31");
    EXPECT_EQ(text_of(4), "7\n 8\n 9\n 10");
}

// A serial server of the stand-ins' library: its summaries convert between
// any two versions, so one of version 1 applies to firmware 2.
class SummaryOfConvertedDevice : public Tev::Testing::DeviceFixture {};

TEST_F(SummaryOfConvertedDevice, AppliedThroughTheConversion)
{
    SharedPtr<LibraryManager> fixtures(new LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2"));
    Tev::Testing::TempDir dir;
    start_device(DeviceLink::tcp,
                 dir.write("server.json", "{\"device-type\": 44, \"major\": 2, \"minor\": 0, \"security-code\": 4321,"
                                          " \"settings\": [{\"id\": 5, \"value\": \"4175746f00\"},"
                                          "{\"id\": 8, \"value\": \"64697361626c6500\"}, {\"id\": 59, \"value\": \"00\"}]}")
                     .string());
    SharedPtr<SettingsManager> manager(new SettingsManager(fixtures, false));
    SummarisedStart client;
    manager->add_client(&client);
    manager->start(make_session(), Tev::Testing::basic_security_code);
    ASSERT_TRUE(pump_until([&] { return client.started || client.failed != 0; }, 30000));
    ASSERT_TRUE(client.started) << client.failed;

    ConfigSummary summary(fixtures, 44, 1);
    summary.add_setting(5)->read_formatted_str("19200\n", false);
    summary.add_setting(8)->read_formatted_str("enable\n", false);
    summary.add_setting(59)->read_formatted_str("3", false);
    summary.copy_to_manager(*manager, true);
    EXPECT_EQ(Tev::Testing::plain_text_of(*manager->get_setting(5)), "19200");
    EXPECT_EQ(Tev::Testing::plain_text_of(*manager->get_setting(8)), "enable");
    EXPECT_EQ(Tev::Testing::plain_text_of(*manager->get_setting(59)), "3");
    EXPECT_EQ(summary.get_settings()[0]->get_major_version(), 1) << "the summary itself is not changed";
}

} // namespace
