// The configuration road through the server, over TCP and in process: a
// Tunevo session whose link is the server's terminal emulator of a device,
// the server's terminal a real serial port on the device stand-in's pty. The
// settings manager reads every setting of the device this way, and a device
// that hangs up ends the load with a failure.
#include "foundation/one_shot.h"
#include "foundation/timer_clock.h"
#include "testsupport/process.h"
#include "testsupport/pty.h"
#include "testsupport/temp_dir.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "veyra/device/terminal_emulator.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Veyra::Device::TerminalEmulator;
using Veyra::Device::TerminalEmulatorClient;

// A session's link through a device's terminal emulator: framing, retries
// and keep-alives stay the session's, this only moves bytes.
class TerminalSessionDriver : public Tev::Tunevo::SessionDriverBase, public TerminalEmulatorClient {
public:
    explicit TerminalSessionDriver(Veyra::ClientBase* logged_on) : logged_on(logged_on) {}

    void start(Tev::Tunevo::Session*) override
    {
        ++starts;
        if (emulator.get_transaction_state() != 0)
            return;
        emulator.set_device_name(u"logger");
        emulator.set_baud_rate(115200);
        emulator.start(this, logged_on);
    }
    bool is_connected(Tev::Tunevo::Session*) override { return connected; }
    void suspend(Tev::Tunevo::Session*) override
    {
        connected = false;
        emulator.finish();
    }
    void send(Tev::Tunevo::Session*, const void* bytes, uint4 length) override
    {
        if (connected)
            emulator.send_bytes(bytes, length);
    }

    void on_started(TerminalEmulator*) override
    {
        connected = true;
        if (session != nullptr)
            session->on_driver_connected();
    }
    void on_received(TerminalEmulator*, bool flag, const StrBin& bytes) override
    {
        if (!flag) {
            fail();
            return;
        }
        if (session != nullptr)
            session->on_driver_data(bytes.data(), uint4(bytes.length()));
    }
    void on_failure(TerminalEmulator*, uint4 code) override
    {
        failures.push_back(code);
        fail();
    }

    TerminalEmulator emulator;
    int starts = 0;
    std::vector<uint4> failures;

private:
    void fail()
    {
        connected = false;
        emulator.finish();
        if (session != nullptr)
            session->on_driver_failure();
    }

    Veyra::ClientBase* logged_on;
    bool connected = false;
};

class RoadManagerClient : public Tev::Tunevo::SettingsManagerClient {
public:
    void on_failure(Tev::Tunevo::SettingsManager*, int4 failure) override
    {
        events.push_back("failure " + std::to_string(failure));
    }
    void on_started(Tev::Tunevo::SettingsManager*) override { events.push_back("started"); }
    std::vector<std::string> events;
};

constexpr uint2 road_device_type = 4200;
constexpr uint2 road_security_code = 2468;

class TerminalRoad : public Veyra::Testing::TransactionTest {
protected:
    TerminalRoad()
        : clock(new Tev::VirtualTimerClock(1000)), timer(new OneShot(SharedPtr<Tev::TimerClock>(clock)))
    {
    }

    void SetUp() override
    {
        start_at("1.3.14.2");
        write_library_and_model();
        start_program({Tev::Testing::python_program(), "-u", TEV_SOURCE_DIR "/standins/tunevo_device/tunevo_device.py",
                       "--model", (dir / "model.json").string(), "--pty"});
        std::string line = await_peer("pty ", 0, 20000);
        ASSERT_NE(line, "") << "the device stand-in did not start";
        device_path = line.substr(4);
        ASSERT_TRUE(pty_holds.hold(device_path)) << device_path;
        ASSERT_NE(await_peer("ready", 0, 20000), "");
        script({"device logger", "terminal logger serial " + device_path});
        driver = new TerminalSessionDriver(&owner);
        session.bind(new Tev::Tunevo::Session(SharedPtr<Tev::Tunevo::SessionDriverBase>(driver), timer));
        manager.bind(new Tev::Tunevo::SettingsManager(library, false));
        manager->add_client(&client);
    }

    // A description with a number, a text and a number whose bytes are the
    // frames' delimiter, so the link must pass quoted bytes unchanged.
    void write_library_and_model()
    {
        dir.write("lib/road.dd",
                  "<device-description model-no='RD10' device-type='" + std::to_string(road_device_type) +
                      "'><setting-catalog major-version='2'>"
                      "<setting id='1' name='Interval'><uint2 name='Interval'/></setting>"
                      "<setting id='2' name='Station'><string name='Station' length='32'/></setting>"
                      "<setting id='3' name='Marker'><uint2 name='Marker'/></setting>"
                      "</setting-catalog></device-description>");
        library.bind(new Tev::Tunevo::LibraryManager(StrAsc((dir / "lib").string().c_str())));
        dir.write("model.json", "{\"device-type\": " + std::to_string(road_device_type) +
                                    ", \"major\": 2, \"minor\": 7, \"security-code\": " +
                                    std::to_string(road_security_code) +
                                    ", \"record-space\": 600, \"fragment-size\": 700, \"settings\": ["
                                    "{\"id\": 1, \"value\": \"0e10\"},"
                                    "{\"id\": 2, \"value\": \"" + hex_text_of("north ridge") + "\"},"
                                    "{\"id\": 3, \"value\": \"bdbd\"}]}");
    }

    static std::string hex_text_of(const std::string& text)
    {
        std::ostringstream hex;
        for (unsigned char c : text)
            hex << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
        return hex.str() + "00";
    }

    std::string text_of(uint2 id)
    {
        std::ostringstream out;
        manager->get_setting(id)->format(out, false);
        std::string text = out.str();
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }

    Tev::Testing::PtyHolds pty_holds;
    Tev::Testing::TempDir dir;
    std::string device_path;   // the slave side of the device's pty
    Tev::VirtualTimerClock* clock;
    SharedPtr<OneShot> timer;
    SharedPtr<Tev::Tunevo::LibraryManager> library;
    TerminalSessionDriver* driver = nullptr;
    SharedPtr<Tev::Tunevo::Session> session;
    SharedPtr<Tev::Tunevo::SettingsManager> manager;
    RoadManagerClient client;
};

INSTANTIATE_TEST_SUITE_P(Fronts, TerminalRoad, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(TerminalRoad, TheSettingsManagerLoadsADeviceThroughTheServer)
{
    std::size_t before = log().size();
    manager->start(session, road_security_code);
    ASSERT_TRUE(pump_until([&] { return !client.events.empty(); }, 30000));
    ASSERT_EQ(client.events, std::vector<std::string>{"started"});
    EXPECT_EQ(manager->get_device_type(), road_device_type);
    EXPECT_EQ(manager->get_major_version(), 2);
    EXPECT_EQ(manager->get_minor_version(), 7);
    EXPECT_EQ(text_of(1), "3600");
    EXPECT_EQ(text_of(2), "north ridge");
    EXPECT_EQ(text_of(3), std::to_string(0xbdbd));
    EXPECT_EQ(driver->starts, 1);
    EXPECT_TRUE(driver->failures.empty());

    // Every request went out as 270 and every answer came back as 271 on
    // the one terminal the session opened (over TCP the server's log can
    // trail the answers: wait for it).
    EXPECT_GE(await_bodies("in", 270, before, 2).size(), 2u);
    EXPECT_GE(await_bodies("out", 271, before, 2).size(), 2u);
    ASSERT_EQ(bodies("in", 268, before).size(), 1u);
    EXPECT_EQ(bodies("in", 268, before).at(0).substr(8), Veyra::Testing::u4_hex(115200));
}

TEST_P(TerminalRoad, ADeviceThatHangsUpEndsTheLoad)
{
    // The device goes before the manager starts: the terminal finds no port
    // at its path, and the server reports the link lost. The fixture holds
    // the pty's number, or a pty made by a test running beside this one
    // could take it and the terminal would wait on that for good.
    peer.reset();
    manager->start(session, road_security_code);
    ASSERT_TRUE(pump_until([&] { return !client.events.empty(); }, 30000));
    EXPECT_EQ(client.events.size(), 1u);
    EXPECT_EQ(client.events.at(0).rfind("failure ", 0), 0u) << client.events.at(0);
    EXPECT_FALSE(manager->is_loaded());
}
