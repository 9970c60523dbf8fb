// The configuration road end to end, without a window: a configuration in a
// temporary working directory whose model record names the device stand-in
// (its pty, or its TCP port), the in-process server on the stand-in engine,
// a path to the device, the session driver on "link_end", a Tunevo session
// and a settings manager that reads every setting of the fixture library's
// EK100 (one of its values the frames' delimiter), changes one and commits
// it; closing the link frees the port.
#include "apps/tunevo/server/road/tests/support/road_device.h"
#include "apps/tunevo/server/session_driver.h"
#include "platform/serial.h"
#include "testsupport/process.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::Testing::DeviceLink;
using Tev::Tunevo::SettingsManager;

using Tunevo::Testing::every_kind_beacon_interval_id;
using Tunevo::Testing::every_kind_device_type;
using Tunevo::Testing::every_kind_major;
using Tunevo::Testing::every_kind_station_name_id;

class ConfigurationRoad : public Tunevo::Testing::RoadFixture, public ::testing::WithParamInterface<DeviceLink> {
protected:
    ~ConfigurationRoad() override
    {
        manager.clear();
        session.clear();
    }

    void SetUp() override { ASSERT_TRUE(start_road(GetParam())) << failure; }

    std::string text_of(uint2 id) { return Tev::Testing::plain_text_of(*manager->get_setting(id)); }

    std::string device_value(uint2 id)
    {
        std::size_t skip = peer->line_count();
        peer->send("show " + std::to_string(id));
        std::string prefix = "value " + std::to_string(id) + " ";
        std::string line = await_peer(prefix, skip, 20000);
        return line.substr(std::min(line.size(), prefix.size()));
    }

    SharedPtr<Tev::Tunevo::Session> session;
    SharedPtr<SettingsManager> manager;
    Tunevo::Testing::RecordingManagerClient client;
};

INSTANTIATE_TEST_SUITE_P(Links, ConfigurationRoad, ::testing::Values(DeviceLink::pty, DeviceLink::tcp),
                         [](const auto& info) { return Tev::Testing::link_name(info.param); });

} // namespace

TEST_P(ConfigurationRoad, ReadsEverySettingAndCommitsAChangeThroughTheServer)
{
    const std::vector<uint4> codes = {GetParam() == DeviceLink::pty ? Server::serial_port_code
                                                                     : Server::ip_port_code};
    server->start_path(codes, PathConnection::saved(*config, codes), &receiver);
    ASSERT_TRUE(pump_until([&] { return receiver.created == 1; }, 30000));
    ASSERT_EQ(server->get_last_device_name(), StrUni(u"link_end"));

    auto* driver = new SessionDriver(server, server->get_last_device_name());
    session.bind(new Tev::Tunevo::Session(SharedPtr<Tev::Tunevo::SessionDriverBase>(driver), timer));
    manager.bind(new SettingsManager(library, false));
    manager->add_client(&client);
    manager->start(session, 0);
    ASSERT_TRUE(pump_until([&] { return !client.events.empty(); }, 60000));
    ASSERT_EQ(client.events, std::vector<std::string>{"started"});
    EXPECT_EQ(manager->get_device_type(), every_kind_device_type);
    EXPECT_EQ(manager->get_major_version(), every_kind_major);
    EXPECT_EQ(manager->get_settings().size(), readable);
    EXPECT_EQ(text_of(every_kind_station_name_id), "EK100");
    EXPECT_EQ(text_of(every_kind_beacon_interval_id).rfind("48573", 0), 0u) << text_of(every_kind_beacon_interval_id);

    (*manager->get_setting(every_kind_station_name_id)->begin())->set_formatted("North Ridge");
    std::size_t before = log_count("rx");
    manager->start_commit();
    ASSERT_TRUE(pump_until([&] { return client.events.size() == 2; }, 60000));
    EXPECT_EQ(client.events.at(1), "committed");
    // The stand-in holds the value and logged the commit control.
    std::string held = device_value(every_kind_station_name_id);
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

namespace {

// The EK100 model the README's try-out starts the device stand-in with is
// the fixture library's description with its defaults, as the road's own
// device is: a change of the description shows here. To write it anew, run
// this test with TEV_WRITE_EK100_MODEL=1 set.
TEST(ShippedModels, TheEk100ModelIsTheDescriptionsDefaults)
{
    Tev::SharedPtr<Tev::Tunevo::LibraryManager> library(
        new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2"));
    std::size_t readable = 0;
    const std::string model = Tunevo::Testing::every_kind_model(*library, readable);
    ASSERT_FALSE(model.empty());
    const std::string shipped = TEV_SOURCE_DIR "/standins/tunevo_device/models/ek100.json";
    const char* write = std::getenv("TEV_WRITE_EK100_MODEL");
    const auto compared = Tev::Testing::run_python(
        "import json, sys\n"
        "made = json.loads(sys.stdin.read())\n"
        "if sys.argv[2] == '1':\n"
        "    open(sys.argv[1], 'w').write(json.dumps(made, indent=2) + '\\n')\n"
        "print('same' if json.load(open(sys.argv[1])) == made else 'differs')\n",
        {shipped, write != nullptr ? write : "0"}, model);
    ASSERT_EQ(compared.exit_code, 0) << compared.err;
    EXPECT_EQ(compared.out, "same\n") << shipped << " is not the description's defaults";
}

} // namespace
