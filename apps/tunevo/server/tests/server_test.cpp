// Tunevo's in-process server on the stand-in engine library: its set-up
// order, its failures, the root devices it follows, the paths it builds
// (read back from the engine's network map and settings), and its link
// closer.
#include "apps/tunevo/server/server.h"

#include "apps/tunevo/server/session_driver.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "foundation/exceptions.h"
#include "transport/dll_net_conn.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tunevo::Testing::PathReceiver;
using Tunevo::Testing::ServerFixture;

std::string hex_of_text(const std::string& text)
{
    std::string hex;
    for (unsigned char c : text) {
        hex += "0123456789abcdef"[c >> 4];
        hex += "0123456789abcdef"[c & 15];
    }
    return hex;
}

// A text setting's value as the engine holds it: uint4 length, the bytes.
std::string text_value_hex(const std::string& text)
{
    char length[9];
    std::snprintf(length, sizeof length, "%08x", unsigned(text.size()));
    return length + hex_of_text(text);
}

// A wide text as messages carry it: uint4 count, UTF-16 units big-endian.
std::string wide_hex(const std::string& ascii)
{
    char count[9];
    std::snprintf(count, sizeof count, "%08x", unsigned(ascii.size()));
    std::string hex = count;
    for (unsigned char c : ascii)
        hex += "00" + hex_of_text(std::string(1, char(c)));
    return hex;
}

std::string thrown_by(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "nothing thrown";
}

// Device, setting, value hex ("" when the setting must be absent).
using DeviceSettings = std::vector<std::tuple<std::string, uint4, std::string>>;

class InProcessServer : public ServerFixture {
protected:
    void expect_settings(const DeviceSettings& settings)
    {
        for (const auto& [device, id, value] : settings) {
            std::string held = device_setting(device, id);
            if (value.empty())
                EXPECT_EQ(held.substr(0, 5), "error") << device << " " << id << ": " << held;
            else
                EXPECT_EQ(held, value) << device << " " << id;
        }
    }
};

} // namespace

TEST_F(InProcessServer, SetsTheEngineUpInItsOrder)
{
    struct SetupCase {
        bool allow_sockets;
        std::vector<std::string> between;   // after the creation map
    };
    const SetupCase cases[] = {
        {false, {}},
        {true, {"set_should_support_ip 1", "set_ip_port 6789"}},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.allow_sockets);
        server.clear();
        make_config();
        config->allow_sockets = c.allow_sockets;
        start_server();
        std::vector<std::string> expected{"set_working_directory " + std::string(config->server_dir.c_str()),
                                          "set_app_directory " + std::string(config->work_dir.c_str()),
                                          "use_default_creation_map"};
        expected.insert(expected.end(), c.between.begin(), c.between.end());
        expected.insert(expected.end(), {"register_stop_hook", "start_server"});
        EXPECT_EQ(engine.setup_calls(), expected);
        // The working folder lies under the working directory, whatever
        // separator the text uses.
        EXPECT_EQ(std::string(config->server_dir.c_str()), dir.str() + "/sys\\veyra");
        ASSERT_TRUE(pump_until([&] { return !log_bodies("in", 104).empty(); }, 30000));
    }
}

TEST_F(InProcessServer, EachMissingExportStopsTheStartWithItsText)
{
    struct LackingCase {
        const char* missing;
        bool allow_sockets;
        const char* text;   // the start of the failure's text
    };
    const LackingCase cases[] = {
        {"set_working_directory", false, "set_working_directory"},
        {"set_app_directory", false, "set_app_directory failure"},
        {"use_default_creation_map", false, "use_default_creation_map failure"},
        {"set_should_support_ip", true, "set_should_support_tcp failure"},
        {"set_ip_port", true, "set_tcp_port failure"},
        {"register_stop_hook", false, "start_server"},
        {"start_server", false, "start_server"},
        {"messaging_call_forward", false, "Messaging function lookup failed"},
        {"start_connection", false, "Failed to lookup veyra_start_connection"},
    };
    make_config();
    for (const LackingCase& c : cases) {
        SCOPED_TRACE(c.missing);
        config->allow_sockets = c.allow_sockets;
        std::string text = thrown_by([&] {
            Server lacking(config, StrAsc(Tunevo::Testing::lacking_engine_library(c.missing).c_str()));
        });
        EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
    }
    // A library that is not there, a second server and no configuration.
    EXPECT_EQ(thrown_by([&] { Server none(config, "ruzarovo3_not_there.dll"); })
                  .rfind("VeyralibLoader: LoadLibrary failed to load DLL ruzarovo3_not_there.dll", 0),
              0u);
    start_server();
    EXPECT_EQ(thrown_by([&] { Server second(config, StrAsc(Tunevo::Testing::engine_library().c_str())); }),
              "VeyralibLoader should be a singleton");
    server.clear();
    EXPECT_EQ(thrown_by([&] {
                  Server without(SharedPtr<AppConfig>(), StrAsc(Tunevo::Testing::engine_library().c_str()));
              }),
              "attempt to reference null pointer of type class AppConfig");
}

TEST_F(InProcessServer, KeepsTheRootDevicesOfEachMapNotice)
{
    start_server();
    for (const char* line : {"map add north 11", "map add relay 36 north", "map add south 23"})
        ASSERT_EQ(engine.command(line).substr(0, 2), "ok") << line;
    ASSERT_TRUE(pump_until([&] { return server->get_root_devices().size() == 2; }, 30000));
    EXPECT_EQ(server->get_root_devices(), (std::vector<StrUni>{u"north", u"south"}));
    ASSERT_EQ(engine.command("map delete north"), "ok");
    ASSERT_TRUE(pump_until([&] { return server->get_root_devices().size() == 1; }, 30000));
    EXPECT_EQ(server->get_root_devices(), std::vector<StrUni>{u"south"});
    EXPECT_TRUE(server->has_root_devices());
}

TEST_F(InProcessServer, BuildsEachPathWithItsSettings)
{
    struct PathCase {
        const char* name;
        std::vector<uint4> codes;
        std::function<void(Tunevo::Testing::TypedValues&)> typed;
        std::string map;
        DeviceSettings settings;
    };
    const std::string rate = "ok 0000e100";   // the model's 57600
    const std::string port = "ok " + text_value_hex("ttyS7");
    const std::string address = "ok " + text_value_hex("127.0.0.1:6785");
    auto nothing_typed = [](Tunevo::Testing::TypedValues&) {};
    const PathCase cases[] = {
        // First: the engine keeps a device's settings by its name.
        {"a datalogger code outside the settings' list", {1}, nothing_typed, "logger/1/0", {{"logger", 92, ""}}},
        {"serial to a Pelgram logger, no key",
         {11, 36},
         nothing_typed,
         "path_0/11/0 link_end/36/1",
         {{"path_0", 70, rate},
          {"path_0", 15, port},
          {"path_0", 72, ""},
          {"link_end", 70, rate},
          {"link_end", 72, "ok 00"},
          {"link_end", 71, "ok 0005"},
          {"link_end", 79, "ok 0ffa"},
          {"link_end", 130, ""},
          {"link_end", 15, ""}}},
        {"serial to a Pelgram logger, a key without encryption support",
         {11, 36},
         [](auto& h) { h.pelgram_key = "secret-key"; },
         "path_0/11/0 link_end/36/1",
         {{"link_end", 130, ""}}},
        {"serial to a Pelgram logger, support without a key",
         {11, 36},
         [](auto& h) { h.pelgram_encryption = true; },
         "path_0/11/0 link_end/36/1",
         {{"link_end", 130, ""}}},
        {"serial to a Pelgram logger, with a key",
         {11, 36},
         [](auto& h) {
             h.pelgram_encryption = true;
             h.pelgram_key = "secret-key";
         },
         "path_0/11/0 link_end/36/1",
         {{"link_end", 130, "ok " + text_value_hex("secret-key")}}},
        {"IP",
         {23},
         [](auto& h) {
             h.tcp_password = "pw";
             h.encryption = true;
         },
         "link_end/23/0",
         {{"link_end", 70, rate},
          {"link_end", 15, address},
          {"link_end", 116, "ok " + text_value_hex("pw")},
          {"link_end", 125, "ok ff"}}},
        {"IP without encryption",
         {23},
         nothing_typed,
         "link_end/23/0",
         {{"link_end", 116, "ok " + text_value_hex("")}, {"link_end", 125, "ok 00"}}},
        {"three codes to a datalogger",
         {11, 36, 7},
         nothing_typed,
         "path_0/11/0 path_1/36/1 logger/7/2",
         {{"logger", 70, rate},
          {"logger", 92, "ok ff"},
          {"logger", 91, "ok 000ffff7"},
          {"logger", 58, "ok 00000001"},
          {"path_1", 92, ""}}},
        {"a datalogger alone", {7}, nothing_typed, "logger/7/0", {{"logger", 15, ""}}},
        {"a serial port alone", {11}, nothing_typed, "link_end/11/0", {{"link_end", 15, port}}},
    };
    make_config();
    config->set_com_port("ttyS7");
    config->set_ip_address("127.0.0.1:6785");
    config->set_baud_rate(57600);
    config->own_pelgram_address = 4090;
    start_server();
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        typed = Tunevo::Testing::TypedValues();
        c.typed(typed);
        // Each path replaces the one before.
        ASSERT_TRUE(run_path(c.codes));
        EXPECT_EQ(map_devices(), c.map);
        expect_settings(c.settings);
        EXPECT_EQ(server->get_setup_state(), Server::setup_idle);
        // The link end that close_link closes is the device added last.
        std::string last = c.map.substr(c.map.rfind(' ') == std::string::npos ? 0 : c.map.rfind(' ') + 1);
        EXPECT_EQ(std::string(server->get_last_device_name().to_utf8().c_str()), last.substr(0, last.find('/')));
    }
    EXPECT_EQ(server->get_pelgram_port_name(), StrUni(u"path_1"));
}

// A connection handed over reaches the port devices whole: nothing of it
// comes from the configuration, which holds another.
TEST_F(InProcessServer, APathTakesTheConnectionItIsGiven)
{
    struct ConnectionCase {
        const char* name;
        std::vector<uint4> codes;
        PathConnection connection;
        DeviceSettings settings;
    };
    // The engine keeps a device's settings by its name: an absent one is
    // looked for before a path sets it.
    const ConnectionCase cases[] = {
        {"serial",
         {11},
         {"ttyUSB3", 19200, "", "", false},
         {{"link_end", 70, "ok 00004b00"}, {"link_end", 15, "ok " + text_value_hex("ttyUSB3")}}},
        {"IP with a password and encryption",
         {23},
         {"10.1.2.3:6785", 115200, "tcp-secret", "", true},
         {{"link_end", 70, "ok 0001c200"},
          {"link_end", 15, "ok " + text_value_hex("10.1.2.3:6785")},
          {"link_end", 116, "ok " + text_value_hex("tcp-secret")},
          {"link_end", 125, "ok ff"}}},
        {"IP without a password",
         {23},
         {"10.1.2.4:6785", 9600, "", "", false},
         {{"link_end", 15, "ok " + text_value_hex("10.1.2.4:6785")},
          {"link_end", 116, "ok " + text_value_hex("")},
          {"link_end", 125, "ok 00"}}},
        {"serial to a Pelgram logger without a key",
         {11, 36},
         {"ttyUSB5", 9600, "", "", false},
         {{"link_end", 130, ""}}},
        {"serial to a Pelgram logger with a key",
         {11, 36},
         {"ttyUSB4", 38400, "", "given-key", false},
         {{"path_0", 15, "ok " + text_value_hex("ttyUSB4")},
          {"link_end", 70, "ok 00009600"},
          {"link_end", 130, "ok " + text_value_hex("given-key")}}},
    };
    make_config();
    config->set_com_port("ttyS7");
    config->set_ip_address("127.0.0.1:6785");
    config->set_baud_rate(57600);
    start_server();
    for (const ConnectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(run_path(c.codes, c.connection));
        expect_settings(c.settings);
    }
}

TEST_F(InProcessServer, SetsTheServerLogsBeforeEachPath)
{
    struct LogCase {
        bool store_logs;
        const char* stored;   // the first four
    };
    for (const LogCase& c : {LogCase{false, "00"}, LogCase{true, "ff"}}) {
        SCOPED_TRACE(c.store_logs);
        server.clear();
        make_config();
        config->store_logs = c.store_logs;
        start_server();
        // An empty path on an empty map: the event comes at once, after the
        // log settings were started.
        ASSERT_TRUE(run_path({}));
        ASSERT_TRUE(pump_until([&] { return server_setting(15).substr(0, 2) == "ok"; }, 30000));
        for (uint4 id : {2u, 3u, 4u, 5u})
            EXPECT_EQ(server_setting(id), std::string("ok ") + c.stored + "0000000500124f80") << id;
        EXPECT_EQ(server_setting(15), "ok 000000000500124f80");
        EXPECT_TRUE(log_bodies("in", 112).empty());
        EXPECT_EQ(map_devices(), "");
    }
}

TEST_F(InProcessServer, AnEmptyPathDeletesEveryRootInTurn)
{
    start_server();
    ASSERT_TRUE(run_path({11, 36}));
    ASSERT_EQ(engine.command("map add spare 23").substr(0, 2), "ok");
    ASSERT_TRUE(pump_until([&] { return server->get_root_devices().size() == 2; }, 30000));
    std::size_t before = engine.log().size();
    ASSERT_TRUE(run_path({}));
    EXPECT_EQ(map_devices(), "");
    // The roots go one after the other, the first listed first (a delete
    // answered before the map notice that follows it may be tried again).
    std::vector<std::string> names;
    for (const std::string& body : log_bodies("in", 112, before)) {
        std::string name = body.substr(16);
        if (names.empty() || names.back() != name)
            names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{wide_hex("path_0"), wide_hex("spare")}));
}

TEST_F(InProcessServer, ASecondPathAbandonsTheFirst)
{
    start_server();
    PathReceiver first;
    server->start_path({11, 36}, {}, &first);
    ASSERT_TRUE(run_path({23}));
    // A check that the abandoned path never ends: the server is given time to end it.
    pump_for(300);
    EXPECT_EQ(first.created, 0);
    EXPECT_EQ(receiver.created, 1);
    // Whatever the first got to add before it was abandoned went with the
    // roots the second deleted, or stays beside the new link end.
    EXPECT_NE(map_devices().find("link_end/23/0"), std::string::npos) << map_devices();
}

TEST_F(InProcessServer, AReceiverGoneBeforeTheEndHearsNothing)
{
    start_server();
    auto* gone = new PathReceiver;
    server->start_path({11}, {}, gone);
    delete gone;
    // The set-up still ends, and the next path works.
    ASSERT_TRUE(pump_until([&] { return server->get_setup_state() == Server::setup_idle; }, 30000));
    ASSERT_TRUE(run_path({23}));
    EXPECT_EQ(map_devices(), "link_end/23/0");
}

TEST_F(InProcessServer, OneLinkCloserAtATime)
{
    start_server();
    ASSERT_TRUE(run_path({11}));
    ASSERT_EQ(engine.command("fault 1059 delay 400"), "ok");
    std::size_t before = engine.log().size();
    server->close_link();
    server->close_link();
    EXPECT_TRUE(server->is_closing_link());
    ASSERT_TRUE(pump_until([&] { return !server->is_closing_link(); }, 30000));
    EXPECT_EQ(log_bodies("in", 1059, before).size(), 1u);
    // The close carries the flag byte 255, on the link end's device session.
    EXPECT_EQ(log_bodies("in", 1059, before).at(0).substr(8), "ff");
    server->close_link();
    ASSERT_TRUE(pump_until([&] { return !server->is_closing_link(); }, 30000));
    EXPECT_EQ(log_bodies("in", 1059, before).size(), 2u);
}

TEST_F(InProcessServer, AfterTheMapperFailsTheNextPathMakesANewOne)
{
    struct RestartCase {
        const char* name;
        bool clear_map;   // the map is empty when the new mapper starts
    };
    for (const RestartCase& c : {RestartCase{"map with devices", false}, RestartCase{"empty map", true}}) {
        SCOPED_TRACE(c.name);
        server.clear();
        start_server();
        ASSERT_TRUE(run_path({11}));
        if (c.clear_map) {
            ASSERT_EQ(engine.command("map delete link_end"), "ok");
        }
        auto* connection =
            dynamic_cast<Veyra::Win32::DllNetConn*>(server->get_network_mapper()->get_router()->get_connection());
        ASSERT_NE(connection, nullptr);
        ASSERT_TRUE(engine.cancel_connection(connection->get_connection_id()));
        ASSERT_TRUE(pump_until([&] { return server->get_network_mapper().get_rep() == nullptr; }, 30000));

        // Clients that start on the mapper meet the null pointer; a link
        // close is swallowed.
        SharedPtr<Server> shared = server;
        SessionDriver driver(shared, u"link_end");
        EXPECT_EQ(thrown_by([&] { driver.start(nullptr); }),
                  "attempt to reference null pointer of type class Veyra::Harvex::NetworkMapper");
        EXPECT_FALSE(driver.has_emulator());
        server->close_link();
        EXPECT_FALSE(server->is_closing_link());

        // An empty path makes the mapper again but does not go on.
        int created = receiver.created;
        server->start_path({}, {}, &receiver);
        EXPECT_TRUE(server->is_path_pending());
        ASSERT_NE(server->get_network_mapper().get_rep(), nullptr);
        // A check that the empty path does not go on: the server is given time to.
        pump_for(300);
        EXPECT_EQ(receiver.created, created);
        ASSERT_TRUE(await_mapper());

        // A path waits for the new mapper's first notice, then goes on.
        ASSERT_TRUE(run_path({23}));
        EXPECT_FALSE(server->is_path_pending());
        EXPECT_EQ(map_devices(), "link_end/23/0");

        // A path that has to wait for the new mapper resumes on its first
        // notice, whether the map lists devices or none.
        if (c.clear_map) {
            ASSERT_EQ(engine.command("map delete link_end"), "ok");
        }
        connection =
            dynamic_cast<Veyra::Win32::DllNetConn*>(server->get_network_mapper()->get_router()->get_connection());
        ASSERT_TRUE(engine.cancel_connection(connection->get_connection_id()));
        ASSERT_TRUE(pump_until([&] { return server->get_network_mapper().get_rep() == nullptr; }, 30000));
        ASSERT_TRUE(run_path({11, 36}));
        EXPECT_FALSE(server->is_path_pending());
        EXPECT_EQ(map_devices(), "path_0/11/0 link_end/36/1");
    }
}

TEST_F(InProcessServer, APathAskedForWhileTheMapperLogsOnWaitsForIt)
{
    make_config();
    ASSERT_TRUE(engine.set_option("tcp_listen", "0"));
    server.bind(new Server(config, StrAsc(Tunevo::Testing::engine_library().c_str())));
    ASSERT_NE(server->get_network_mapper().get_rep(), nullptr);
    ASSERT_NE(server->get_network_mapper()->get_transaction_state(), Veyra::Harvex::NetworkMapper::map_notified);
    int created = receiver.created;
    server->start_path({11}, {}, &receiver);
    EXPECT_TRUE(server->is_path_pending());
    ASSERT_TRUE(pump_until([&] { return receiver.created > created; }, 30000));
    EXPECT_NE(map_devices().find("link_end/11/"), std::string::npos) << map_devices();
}
