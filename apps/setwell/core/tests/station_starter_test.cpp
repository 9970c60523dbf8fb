#include "apps/setwell/core/station_starter.h"

#include "apps/setwell/core/setwell_strings.h"
#include "apps/setwell/core/tests/support/station_fixture.h"
#include "testsupport/free_port.h"
#include "transport/socket_connection.h"
#include "veyra/tests/support/server_fronts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Setwell {
namespace {

class Recorder : public StationStarter::Owner, public Tev::Tunevo::SettingsManagerClient {
public:
    void on_station_failure(const StrAsc& text) override { events.push_back(std::string("failure ") + text.c_str()); }
    void on_station_manager(const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& given) override
    {
        manager = given;
        manager->add_client(this);
        events.push_back("manager");
    }
    void on_failure(Tev::Tunevo::SettingsManager*, int4 failure) override
    {
        events.push_back("session failure " + std::to_string(failure));
    }
    void on_started(Tev::Tunevo::SettingsManager*) override { events.push_back("settings read"); }
    void on_complete(Tev::Tunevo::SettingsManager*, bool cancelled) override
    {
        events.push_back(cancelled ? "cancelled" : "committed");
    }
    void on_commit_failure(Tev::Tunevo::SettingsManager*, int4 outcome) override
    {
        events.push_back("commit failure " + std::to_string(outcome));
    }

    std::vector<std::string> events;
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
};

class SetwellStationStarter : public Veyra::Testing::ServerTest {
protected:
    void SetUp() override
    {
        // Earlier tests of the same process may have asked for the shared
        // texts first, under the reference version; Setwell's own sections
        // are there either way, and the English texts are the same.
        try {
            register_strings();
        } catch (const std::logic_error&) {
        }
        library.bind(new Tev::Tunevo::LibraryManager(StrAsc(Testing::library_dir().c_str())));
    }
    void start_stand_in(const std::vector<std::string>& accounts = {}, const std::vector<std::string>& access = {})
    {
        Veyra::Testing::ServerSetup setup;
        setup.accounts = accounts;
        setup.access = access;
        start_server(setup);
        script(Testing::station_lines());
    }
    // Runs the starter for the command line until `count` events came.
    std::vector<std::string> run(const char* command_line, std::size_t count = 1)
    {
        Session session{StrAsc(command_line)};
        starter.reset(new StationStarter(recorder, library, session));
        starter->start(new_router());
        await_events(recorder.events, count);
        return recorder.events;
    }

    Tev::SharedPtr<Tev::Tunevo::LibraryManager> library;
    Recorder recorder;
    std::unique_ptr<StationStarter> starter;
};

TEST_P(SetwellStationStarter, ReachesTheStationsSettingsThroughItsNode)
{
    start_stand_in();
    const auto events = run("setwell --station=Ridge --user-name=ann", 2);
    ASSERT_EQ(events, (std::vector<std::string>{"manager", "settings read"}));
    EXPECT_EQ(starter->get_pelgram_address(), 9);
    EXPECT_EQ(starter->get_router_name(), StrUni(u"4094"));
    EXPECT_EQ(starter->get_security_code(), 4321);
    EXPECT_EQ(recorder.manager->get_device_type(), 22);
    EXPECT_NE(recorder.manager->find_setting(13), recorder.manager->get_settings().end());

}

TEST_P(SetwellStationStarter, StationsTheServerCannotStartSayWhy)
{
    start_stand_in({"ann:secret"}, {"ann:2000"});
    const struct {
        const char* name;
        const char* command_line;
        std::vector<std::string> script;
        const char* text;
    } rows[] = {
        {"address 0", "setwell --station=Nowhere --user-name=ann --password=secret", {},
         "Station \"Nowhere\" does not have a valid Pelgram address."},
        {"no router", "setwell --station=Adrift --user-name=ann --password=secret", {},
         "Station \"Adrift\" does not belong to a Pelgram network."},
        {"unknown station", "setwell --station=Elsewhere --user-name=ann --password=secret", {},
         "Station \"Elsewhere\" cannot be reached: Specified device is not defined"},
        {"log-on refused", "setwell --station=Ridge --user-name=ann --password=wrong", {},
         "Failed to connect to the server: Invalid logon information supplied to the server"},
        {"resource held and shut down", "setwell --station=Ridge --user-name=ann --password=secret",
         {"release Ridge 3"}, "Station \"Ridge\" cannot be reached: the device has been shut down"},
        {"resource held and disabled", "setwell --station=Ridge --user-name=ann --password=secret",
         {"release Ridge 4"}, "Station \"Ridge\" cannot be reached: communication has been disabled"},
        {"session closed while holding", "setwell --station=Ridge --user-name=ann --password=secret",
         {"fault 356 close 3"}, "Failed to connect to the server: Communication with the server has been lost"},
        {"the account may not hold the resource", "setwell --station=Ridge --user-name=ann --password=secret",
         {"access 356 3000"}, "Failed to connect to the server: The Harvex account does not have enough access"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A recorder and a starter of the row's own: what earlier rows'
        // sessions still report goes nowhere.
        starter.reset();
        auto heard = std::make_unique<Recorder>();
        const bool releases = !row.script.empty() && row.script[0].rfind("release", 0) == 0;
        if (!releases) {
            for (const std::string& line : row.script)
                EXPECT_EQ(front->command(line), "ok");
        }
        Session session{StrAsc(row.command_line)};
        starter.reset(new StationStarter(*heard, library, session));
        starter->start(new_router());
        auto failure = [&] {
            for (const auto& event : heard->events)
                if (event.rfind("failure ", 0) == 0)
                    return event;
            return std::string();
        };
        if (releases) {
            // Once the station's settings are read its resource is held; then the server lets it go.
            ASSERT_TRUE(poll_until([&] { return heard->events.size() == 2; }, 30000));
            for (const std::string& line : row.script)
                EXPECT_EQ(front->command(line), "ok 1") << line;
        }
        ASSERT_TRUE(poll_until([&] { return !failure().empty(); }, 30000));
        EXPECT_EQ(failure(), std::string("failure ") + row.text);
        EXPECT_EQ(front->command("fault 356 none"), "ok");
        EXPECT_EQ(front->command("access 356 0"), "ok");
        starter.reset();
    }
}

// A port where no server listens refuses the connection: the text says so,
// as Strandview's does, instead of calling a link that never was "lost".
TEST_P(SetwellStationStarter, ARefusedConnectionSaysThatNoServerListens)
{
    Tev::Testing::RefusingTcpPort refusing;
    const std::string port = std::to_string(refusing.port());
    Session session{StrAsc(("setwell --station=Ridge --server-address=127.0.0.1 --server-port=" + port).c_str())};
    starter.reset(new StationStarter(recorder, library, session));
    starter->start(Tev::SharedPtr<Tev::Messaging::Router>(
        new Tev::Messaging::Router(new Tev::Win32::SocketConnection("127.0.0.1", refusing.port()))));
    ASSERT_TRUE(await_events(recorder.events, 1));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"failure Failed to connect to the server: The connection was "
                                                        "refused: no server listens on port " +
                                                        port + " of 127.0.0.1"});
}

TEST_P(SetwellStationStarter, AWrongSecurityCodeEndsTheSessionWithTheSecurityFailure)
{
    start_stand_in();
    const auto events = run("setwell --station=Locked", 2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], "manager");
    EXPECT_EQ(events[1].rfind("session failure", 0), 0u) << events[1];
    EXPECT_EQ(starter->get_security_code(), 1111);
}

INSTANTIATE_TEST_SUITE_P(Fronts, SetwellStationStarter, ::testing::Values("tcp"), Veyra::Testing::front_name);

} // namespace
} // namespace Setwell
