// The settings manager loading a device over a session: the device stand-in
// answers from a model written by each test, the manager picks a description
// from a small library written beside it.
#include "tunevo/settings/manager/settings_manager.h"

#include "foundation/exceptions.h"
#include "standins/tunevo_device/tests/support/device_standin.h"
#include "testsupport/hex.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Tev;
using namespace Tev::Tunevo;
using Tev::Testing::DeviceFixture;
using Tev::Testing::DeviceLink;

constexpr uint2 device_type = 4100;
constexpr uint2 many = 300;            // identifiers 1..many: uint2 values
constexpr uint2 long_text_id = 1000;   // a text longer than any answer
constexpr uint2 empty_start_id = 1001; // its record holds no value byte at all
constexpr uint2 device_read_only_id = 1002;
constexpr uint2 factory_write_id = 1003;
constexpr uint2 factory_only_id = 1004;
constexpr uint2 unknown_id = 2000;     // not in the catalogue

std::string long_text(std::size_t length, char first)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += char(first + i % 26);
    return text;
}

std::string hex_of_text(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex + "00";
}

class Recorder : public SettingsManagerClient {
public:
    void on_failure(SettingsManager*, int4 failure) override { events.push_back("failure " + std::to_string(failure)); }
    void on_started(SettingsManager* manager) override
    {
        events.push_back("started");
        if (then)
            then(manager);
    }
    std::vector<std::string> events;
    std::function<void(SettingsManager*)> then;
};

class SettingsManagerLoad : public DeviceFixture {
protected:
    // The library: one description of the device type with catalogue 3.
    void write_library()
    {
        std::ostringstream catalog;
        for (uint2 id = 1; id <= many; ++id)
            catalog << "<setting id='" << id << "' name='Value " << id << "' common-name='common " << id
                    << "' sort-order='" << (id % 3) << "' default='0'><uint2 name='Value'/></setting>";
        catalog << "<setting id='" << long_text_id << "' name='Long' tab-name='Texts'><string name='Long' length='4000'/></setting>"
                << "<setting id='" << empty_start_id << "' name='Fetched'><string name='Fetched' length='100'/></setting>"
                << "<setting id='" << device_read_only_id << "' name='Locked'><uint2 name='Locked'/></setting>"
                << "<setting id='" << factory_write_id << "' name='Serial' read-only='true' factory-write='true'>"
                   "<uint2 name='Serial'/></setting>"
                << "<setting id='" << factory_only_id << "' name='Trim' factory-only='true'><uint2 name='Trim'/></setting>";
        dir.write("lib/model.dd", "<device-description model-no='TX100' present-model-no='TX100-B' device-type='" +
                                      std::to_string(device_type) + "' supports-defaults='true'>"
                                      "<setting-catalog major-version='3'>" + catalog.str() +
                                      "</setting-catalog></device-description>");
        library.bind(new LibraryManager(StrAsc((dir / "lib").string().c_str())));
    }

    // The device's model: every uint2 value is its identifier times 7.
    std::string write_model(uint2 reported_type = device_type, int major = 3)
    {
        std::ostringstream settings;
        for (uint2 id = 1; id <= many; ++id) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04x", unsigned(id * 7));
            settings << "{\"id\": " << id << ", \"value\": \"" << hex << "\"},";
            if (id == 100)   // the same identifier again, and one the catalogue lacks
                settings << "{\"id\": 100, \"value\": \"ffff\"}, {\"id\": " << unknown_id << ", \"value\": \"0102\"},";
        }
        settings << "{\"id\": " << long_text_id << ", \"value\": \"" << hex_of_text(long_text(2500, 'a'))
                 << "\", \"inline\": 40},"
                 << "{\"id\": " << empty_start_id << ", \"value\": \"" << hex_of_text("fetched") << "\", \"inline\": 0},"
                 << "{\"id\": " << device_read_only_id << ", \"value\": \"0009\", \"read-only\": true},"
                 << "{\"id\": " << factory_write_id << ", \"value\": \"1234\", \"read-only\": true},"
                 << "{\"id\": " << factory_only_id << ", \"value\": \"0005\"}";
        std::string model = "{\"device-type\": " + std::to_string(reported_type) + ", \"major\": " + std::to_string(major) +
                            ", \"minor\": 4, \"security-code\": 4321, \"record-space\": 600, \"fragment-size\": 700,"
                            " \"settings\": [" + settings.str() + "]}";
        return dir.write("model.json", model).string();
    }

    void start(DeviceLink link, bool factory_mode = false, uint2 reported_type = device_type, int major = 3)
    {
        write_library();
        start_device(link, write_model(reported_type, major));
        session = make_session();
        manager.bind(new SettingsManager(library, factory_mode));
        manager->add_client(&client);
    }

    bool run(uint2 code = 4321)
    {
        manager->start(session, code);
        return pump_until([&] { return !client.events.empty(); }, 30000);
    }

    std::string text_of(uint2 id) { return Tev::Testing::plain_text_of(*manager->get_setting(id)); }

    std::vector<std::string> bodies_of(uint1 type)
    {
        std::vector<std::string> bodies;
        for (auto& entry : requests())
            if (entry.type() == type)
                bodies.push_back(Tev::Testing::hex_of(entry.body().data(), entry.body().size()));
        return bodies;
    }

    Tev::Testing::TempDir dir;
    SharedPtr<LibraryManager> library;
    SharedPtr<Session> session;
    SharedPtr<SettingsManager> manager;
    Recorder client;
};

class SettingsManagerLoadLinks : public SettingsManagerLoad, public ::testing::WithParamInterface<DeviceLink> {};

TEST_P(SettingsManagerLoadLinks, ManySettingsWithContinuationAndFragments)
{
    start(GetParam());
    ASSERT_TRUE(run());
    ASSERT_EQ(client.events, std::vector<std::string>{"started"});
    EXPECT_EQ(manager->get_state(), SettingsManager::state_ready);
    EXPECT_TRUE(manager->is_loaded());
    EXPECT_EQ(manager->get_device_type(), device_type);
    EXPECT_EQ(manager->get_major_version(), 3);
    EXPECT_EQ(manager->get_minor_version(), 4);

    // Every setting once (the repeated 100 keeps its first value, the
    // unknown one and the factory-only one are left out).
    ASSERT_EQ(manager->get_settings().size(), std::size_t(many) + 4);
    for (uint2 id = 1; id <= many; ++id)
        ASSERT_EQ(text_of(id), std::to_string(id * 7)) << id;
    EXPECT_EQ(text_of(long_text_id), long_text(2500, 'a'));
    EXPECT_EQ(text_of(empty_start_id), "fetched");
    EXPECT_TRUE(manager->find_setting(unknown_id) == manager->end());
    EXPECT_TRUE(manager->find_setting(factory_only_id) == manager->end());
    EXPECT_EQ(manager->get_setting(7)->get_major_version(), 3);
    EXPECT_EQ(manager->get_setting(7)->get_minor_version(), 4);
    EXPECT_FALSE(manager->has_changes());

    // Ascending sort order, the device's order among equals.
    uint4 last_order = 0;
    uint2 last_id = 0;
    for (auto& setting : manager->get_settings()) {
        uint4 order = setting->get_desc().get_sort_order();
        ASSERT_GE(order, last_order);
        if (order == last_order && setting->get_desc().get_identifier() <= many && last_id <= many) {
            ASSERT_GT(setting->get_desc().get_identifier(), last_id);
        }
        last_order = order;
        last_id = setting->get_desc().get_identifier();
    }

    // The stand-in's log comes through its output pipe and can trail the
    // answers on the link: wait for the last request of the load to show.
    const std::string last_fragment = "10e103e900000000";
    for (int tries = 0; tries < 200; ++tries) {
        auto logged = bodies_of(Message::type_get_setting_fragment);
        if (!logged.empty() && logged.back() == last_fragment)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }

    // Several answers, each continued from the last record of the one before;
    // the fragments start where the record's bytes ended (0 for an empty one).
    auto gets = bodies_of(Message::type_get_settings);
    ASSERT_GE(gets.size(), 3u);
    EXPECT_EQ(gets[0], "10e1");
    for (std::size_t i = 1; i < gets.size(); ++i)
        EXPECT_EQ(gets[i].substr(0, 4), "10e1") << i;
    auto fragments = bodies_of(Message::type_get_setting_fragment);
    ASSERT_GE(fragments.size(), 5u);
    EXPECT_EQ(fragments[0], "10e103e800000028");   // 40 bytes came inline
    EXPECT_EQ(fragments[1], "10e103e8000002e4");   // then 700 a fragment
    EXPECT_EQ(fragments.back(), last_fragment);
}

INSTANTIATE_TEST_SUITE_P(Links, SettingsManagerLoadLinks, ::testing::Values(DeviceLink::pty, DeviceLink::tcp),
                         [](const auto& info) { return Tev::Testing::link_name(info.param); });

TEST_F(SettingsManagerLoad, ReadOnlyFlagsAndFactoryMode)
{
    struct Case {
        bool factory_mode;
        bool has_factory_only;
        bool serial_read_only;
    };
    for (const Case c : {Case{false, false, true}, Case{true, true, false}}) {
        SCOPED_TRACE(c.factory_mode);
        client.events.clear();
        start(DeviceLink::pty, c.factory_mode);
        ASSERT_TRUE(run());
        EXPECT_TRUE(manager->get_setting(device_read_only_id)->get_read_only());
        EXPECT_FALSE(manager->get_setting(1)->get_read_only());
        EXPECT_EQ(manager->get_setting(factory_write_id)->get_read_only(), c.serial_read_only);
        EXPECT_EQ(manager->find_setting(factory_only_id) != manager->end(), c.has_factory_only);
        session.clear();
        peer.reset();
    }
}

TEST_F(SettingsManagerLoad, LookupsAndClients)
{
    start(DeviceLink::pty);
    EXPECT_THROW(manager->get_model_no(false), MsgExcept);
    Recorder late;
    late.then = [&](SettingsManager*) {};
    ASSERT_TRUE(run());
    EXPECT_THROW(manager->start(session, 4321), MsgExcept);

    EXPECT_EQ(manager->get_model_no(false).to_string(), "TX100");
    EXPECT_EQ(manager->get_model_no(true).to_string(), "TX100-B");
    EXPECT_TRUE(manager->get_desc_supports_defaults());
    EXPECT_TRUE(manager->get_supports_defaults());
    EXPECT_TRUE(manager->has_tab_names());
    EXPECT_EQ((*manager->find_setting_by_name("VALUE 12"))->get_desc().get_identifier(), 12);
    EXPECT_TRUE(manager->find_setting_by_name("Value 1 ") == manager->end());
    EXPECT_EQ((*manager->find_setting_by_common_name("Common 13"))->get_desc().get_identifier(), 13);
    EXPECT_THROW(manager->get_setting(unknown_id), std::invalid_argument);
    EXPECT_THROW(manager->get_setting_copy("nothing"), std::invalid_argument);
    auto copy = manager->get_setting_copy("value 5");
    EXPECT_NE(copy.get_rep(), manager->get_setting(5).get_rep());

    // A client added once the settings are read is told at once.
    manager->add_client(&late);
    EXPECT_EQ(late.events, std::vector<std::string>{"started"});
    EXPECT_EQ(manager->client_count(), 2u);
    manager->remove_client(&late);
    EXPECT_EQ(manager->client_count(), 1u);
    EXPECT_THROW(manager->add_client(reinterpret_cast<SettingsManagerClient*>(&copy)), MsgExcept);

    manager->set_changed();
    EXPECT_TRUE(manager->has_changes());
}

TEST_F(SettingsManagerLoad, FailuresEndTheExchangeAndKeepWhatWasRead)
{
    struct Case {
        const char* name;
        std::vector<std::string> commands;
        uint2 code;
        uint2 reported_type;
        int major;
        int4 failure;
        bool some_read;   // settings from the answers before the fault stay
    };
    const Case cases[] = {
        {"unknown device type", {}, 4321, 77, 3, 1, false},
        {"unknown major version", {}, 4321, device_type, 9, 2, false},
        {"wrong security code", {}, 1, device_type, 3, 4, false},
        {"outcome neither 1 nor 2", {"outcome get-settings * 7"}, 4321, device_type, 3, 3, false},
        {"fragment refused", {"outcome get-fragment * 3"}, 4321, device_type, 3, 4, true},
        {"answer runs short", {"fault cut keep=3 type=get-settings skip=1"}, 4321, device_type, 3, 3, true},
        {"record passes the end", {"fault cut type=get-settings skip=1"}, 4321, device_type, 3, 3, true},
        {"no answer", {"fault silent count=all type=get-settings skip=1"}, 4321, device_type, 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client.events.clear();
        start(DeviceLink::pty, false, c.reported_type, c.major);
        for (const auto& line : c.commands)
            ASSERT_TRUE(command(line));
        manager->start(session, c.code);
        // Time-outs run on the virtual clock: 3 resends of 3000 ms.
        for (int i = 0; i < 200 && client.events.empty(); ++i) {
            pump_for(20);
            if (c.commands.size() && c.commands[0].rfind("fault silent", 0) == 0 &&
                bodies_of(Message::type_get_settings).size() >= 2)
                advance(3000);
        }
        ASSERT_EQ(client.events, std::vector<std::string>{"failure " + std::to_string(c.failure)});
        EXPECT_EQ(manager->get_state(), SettingsManager::state_idle);
        EXPECT_EQ(manager->client_count(), 0u);
        EXPECT_EQ(!manager->get_settings().empty(), c.some_read);
        if (c.some_read) {
            EXPECT_EQ(text_of(1), "7");
        }
        session.clear();
        peer.reset();
    }
    EXPECT_EQ(SettingsManager::describe_failure(1).to_string().substr(0, 35), "The device type was not recognized.");
    EXPECT_EQ(SettingsManager::describe_failure(6).to_string(), "Cannot read settings from the device description file");
    EXPECT_EQ(SettingsManager::describe_failure(42).to_string(), "An unrecognized error occurred");
}

TEST_F(SettingsManagerLoad, StartingAgainAfterAFailureListsEachSettingOnce)
{
    start(DeviceLink::pty);
    ASSERT_TRUE(command("fault cut type=get-settings skip=1"));
    ASSERT_TRUE(run());
    ASSERT_EQ(client.events, std::vector<std::string>{"failure 3"});
    std::size_t kept = manager->get_settings().size();
    ASSERT_GT(kept, 0u);

    client.events.clear();
    manager->add_client(&client);
    ASSERT_TRUE(run());
    ASSERT_EQ(client.events, std::vector<std::string>{"started"});
    EXPECT_EQ(manager->get_settings().size(), std::size_t(many) + 4);
    EXPECT_EQ(text_of(many), std::to_string(many * 7));
}

} // namespace
