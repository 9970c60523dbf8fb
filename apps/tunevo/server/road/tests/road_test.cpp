// The configuration road end to end, without a window: a configuration in a
// temporary working directory whose model record names the device stand-in
// (its pty, or its TCP port), the in-process server on the stand-in engine,
// a path to the device, the session driver on "link_end", a Tunevo session
// and a settings manager that reads every setting of the fixture library's
// KV2700 (one of its values the frames' delimiter), changes one and commits
// it; closing the link frees the port.
#include "apps/tunevo/server/session_driver.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "platform/serial.h"
#include "standins/tunevo_device/tests/support/device_standin.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::Testing::DeviceLink;
using Tev::Tunevo::SettingsManager;

constexpr uint2 kv2700_device_type = 12;
constexpr uint1 kv2700_major = 5;
constexpr uint2 station_name_id = 2;
constexpr uint2 beacon_interval_id = 7;
constexpr uint2 sensor_table_id = 14;

class RoadClient : public Tev::Tunevo::SettingsManagerClient {
public:
    void on_started(SettingsManager*) override { events.push_back("started"); }
    void on_failure(SettingsManager*, int4 failure) override { events.push_back("failure " + std::to_string(failure)); }
    void on_commit_failure(SettingsManager*, int4 outcome) override
    {
        events.push_back("commit failure " + std::to_string(outcome));
    }
    void on_complete(SettingsManager*, bool cancelled) override { events.push_back(cancelled ? "cancelled" : "committed"); }
    std::vector<std::string> events;
};

std::string hex_bytes(const unsigned char* bytes, uint4 count)
{
    std::string hex;
    for (uint4 i = 0; i < count; ++i) {
        hex += "0123456789abcdef"[bytes[i] >> 4];
        hex += "0123456789abcdef"[bytes[i] & 15];
    }
    return hex;
}

class ConfigurationRoad : public Tev::Testing::DeviceFixture, public ::testing::WithParamInterface<DeviceLink> {
protected:
    ~ConfigurationRoad() override
    {
        manager.clear();
        session.clear();
        server.clear();
        config.clear();
    }

    void SetUp() override
    {
        library.bind(new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2"));
        start_device(GetParam(), dir.write("kv2700.json", device_model()).string());
        config.bind(new AppConfig(StrAsc((dir.str() + "/").c_str())));
        config->last_model = "KV2700";
        config->set_baud_rate(115200);
        if (GetParam() == DeviceLink::pty)
            config->set_com_port(StrAsc(pty_path.c_str()));
        else
            config->set_ip_address(StrAsc(("127.0.0.1:" + std::to_string(port)).c_str()));
        ASSERT_TRUE(engine.set_option("tcp_listen", "0"));
        server.bind(new Server(config, &host, StrAsc(Tunevo::Testing::engine_library().c_str())));
        ASSERT_TRUE(pump_until(
            [&] {
                auto& mapper = server->get_network_mapper();
                return mapper.get_rep() &&
                       mapper->get_transaction_state() == Veyra::Harvex::NetworkMapper::map_notified;
            },
            30000));
    }

    // The stand-in's model of the device: every setting of its catalogue
    // with its default value in the setting's binary form.
    std::string device_model()
    {
        // Values the device holds instead of the defaults: one whose bytes
        // are the frames' delimiter (0xBDBD), and a sensor table, as a
        // setting without a default keeps its initial value, and an array
        // without dimensions stands for one value in the binary form (the
        // empty table would not read back).
        const std::map<uint2, StrAsc> held = {{beacon_interval_id, "48573"},
                                              {sensor_table_id, "[[0.5 1.5] [2.5 3.5]]"}};
        auto description = library->find_device_type(kv2700_device_type);
        EXPECT_NE(description, library->end());
        auto catalog = (*description)->find_catalog(kv2700_major);
        std::ostringstream model;
        model << "{\"device-type\": " << kv2700_device_type << ", \"major\": " << int(kv2700_major)
              << ", \"minor\": 0, \"security-code\": 0, \"record-space\": 990, \"fragment-size\": 512, "
                 "\"settings\": [";
        bool first = true;
        for (const auto& desc : (*catalog)->get_settings()) {
            Tev::Tunevo::Setting setting(desc);
            setting.set_default();
            auto value = held.find(desc->get_identifier());
            if (value != held.end())
                setting.read_formatted_str(value->second, false);
            SharedPtr<Tev::Tunevo::Message> message(new Tev::Tunevo::Message(0, 0));
            uint4 header = message->length();
            setting.write_message(message);
            model << (first ? "" : ",") << "{\"id\": " << desc->get_identifier() << ", \"value\": \""
                  << hex_bytes(message->get_storage() + header, message->length() - header) << "\"}";
            first = false;
            // The manager leaves factory-only settings out unless in factory mode.
            if (!desc->get_factory_only())
                ++catalog_size;
        }
        model << "]}";
        return model.str();
    }

    std::string text_of(uint2 id) { return Tev::Testing::plain_text_of(*manager->get_setting(id)); }

    std::string device_value(uint2 id)
    {
        std::size_t skip = peer->line_count();
        peer->send("show " + std::to_string(id));
        std::string prefix = "value " + std::to_string(id) + " ";
        std::string line = await_peer(prefix, skip, 20000);
        return line.substr(std::min(line.size(), prefix.size()));
    }

    Tev::Testing::TempDir dir;
    Tunevo::Testing::EngineControls engine;
    Tunevo::Testing::TestHost host;
    Tunevo::Testing::PathReceiver receiver;
    SharedPtr<Tev::Tunevo::LibraryManager> library;
    SharedPtr<AppConfig> config;
    SharedPtr<Server> server;
    SharedPtr<Tev::Tunevo::Session> session;
    SharedPtr<SettingsManager> manager;
    RoadClient client;
    std::size_t catalog_size = 0;
};

INSTANTIATE_TEST_SUITE_P(Links, ConfigurationRoad, ::testing::Values(DeviceLink::pty, DeviceLink::tcp),
                         [](const auto& info) { return Tev::Testing::link_name(info.param); });

} // namespace

TEST_P(ConfigurationRoad, ReadsEverySettingAndCommitsAChangeThroughTheServer)
{
    server->start_path({GetParam() == DeviceLink::pty ? Server::serial_port_code : Server::ip_port_code},
                       &receiver);
    ASSERT_TRUE(pump_until([&] { return receiver.created == 1; }, 30000));
    ASSERT_EQ(server->get_last_device_name(), StrUni(u"link_end"));

    auto* driver = new SessionDriver(server, server->get_last_device_name());
    session.bind(new Tev::Tunevo::Session(SharedPtr<Tev::Tunevo::SessionDriverBase>(driver), timer));
    manager.bind(new SettingsManager(library, false));
    manager->add_client(&client);
    manager->start(session, 0);
    ASSERT_TRUE(pump_until([&] { return !client.events.empty(); }, 60000));
    ASSERT_EQ(client.events, std::vector<std::string>{"started"});
    EXPECT_EQ(manager->get_device_type(), kv2700_device_type);
    EXPECT_EQ(manager->get_major_version(), kv2700_major);
    EXPECT_EQ(manager->get_settings().size(), catalog_size);
    EXPECT_EQ(text_of(station_name_id), "KV2700");
    EXPECT_EQ(text_of(beacon_interval_id).rfind("48573", 0), 0u) << text_of(beacon_interval_id);

    (*manager->get_setting(station_name_id)->begin())->set_formatted("North Ridge");
    std::size_t before = log_count("rx");
    manager->start_commit();
    ASSERT_TRUE(pump_until([&] { return client.events.size() == 2; }, 60000));
    EXPECT_EQ(client.events.at(1), "committed");
    // The stand-in holds the value and logged the commit control.
    std::string held = device_value(station_name_id);
    EXPECT_EQ(held.rfind("4e6f727468205269646765", 0), 0u) << held;   // "North Ridge"
    ASSERT_TRUE(sync_log());
    bool committed = false;
    std::vector<Tev::Testing::DeviceLogEntry> requests = log("rx");
    for (std::size_t i = before; i < requests.size(); ++i)
        if (requests[i].type() == 19 && !requests[i].body().empty() && uint1(requests[i].body().back()) == 1)
            committed = true;
    EXPECT_TRUE(committed);

    // Closing the link lets the port go.
    server->close_link();
    ASSERT_TRUE(pump_until([&] { return !server->is_closing_link(); }, 30000));
    if (GetParam() == DeviceLink::pty) {
        Tev::Platform::SerialPort port;
        EXPECT_TRUE(pump_until([&] {
            bool opened = port.open(pty_path);
            port.close();
            return opened;
        }, 10000));
    }
}
