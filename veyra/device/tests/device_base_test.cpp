// The device client base against the stand-in server, over TCP and in process.
#include "veyra/device/device_base.h"

#include "veyra/tests/support/recording_client.h"
#include "veyra/tests/support/server_fronts.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using Veyra::ClientBase;
using Veyra::Device::DeviceBase;
using Veyra::Testing::RecordingClient;
using Veyra::Testing::ServerSetup;
using Veyra::Testing::ServerTest;

namespace {

using Veyra::Testing::wide_hex;

// Records the three callbacks of the device base as text, in the order they come, for the tests to
// compare as one list.
class RecordingDevice : public DeviceBase, public Veyra::Testing::Heard {
protected:
    void on_devicebase_ready() override { add("ready"); }
    void on_devicebase_failure(uint4 code) override { failure(code); }
    void on_devicebase_session_failure() override
    {
        // Recorded before the base is called, so that whatever the base reports in turn comes
        // later in the list. The tests expect "session failure" followed by "failure 2".
        add("session failure");
        DeviceBase::on_devicebase_session_failure();
    }
};

class DeviceClient : public ServerTest {
protected:
    // The accounts and Guest's access level 1 go into the setup before the server starts. The 77
    // given to "logger" is the value that get_device_server_value is later expected to return.
    void SetUp() override
    {
        ServerSetup setup;
        setup.accounts = {"Admin:Secret", "Guest:guest"};
        setup.access = {"Guest:1"};
        start_server(setup);
        script({"device logger 77", "device link_end"});
        router = new_router();
    }

    // Takes the common base class, so it serves plain clients and device clients alike. The
    // defaults match the Admin account made in SetUp; the failure rows pass other names and
    // passwords.
    void configure(ClientBase& client, const char16_t* name = u"Admin", const char16_t* password = u"Secret")
    {
        client.set_logon_name(name);
        client.set_logon_password(password);
        client.set_application_name(u"tests");
    }

    // Logs a client on as Admin, for device clients to share.
    void start_ready(RecordingClient& ready)
    {
        configure(ready);
        ready.start(router);
        // A failed ASSERT leaves just this helper, not the test that called it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(await_events(ready.events, 1));
        // Callers take the log size right after this helper returns. Waiting for this line keeps
        // it from landing behind their mark and being counted as theirs.
        ASSERT_FALSE(await_log("out 1 930 ").empty());
    }

    // Starts the device client on "logger" as Admin.
    void start_logger(RecordingDevice& device)
    {
        configure(device);
        // The name has to be set before the start: a start without one throws, and the setter
        // itself throws once the client has started.
        device.set_device_name(u"logger");
        device.start(router);
    }

    // Shared by the clients of one test. Tests that need fresh session numbers put a new router
    // here or start on one of their own.
    Tev::SharedPtr<Tev::Messaging::Router> router;
};

INSTANTIATE_TEST_SUITE_P(Fronts, DeviceClient, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

std::string failure_text(uint4 code)
{
    std::ostringstream out;
    DeviceBase::format_failure(out, code);
    return out.str();
}

} // namespace

// A log line reads direction, session, message number, body. The client's own session is 1, and
// message 114 sent on it names the device and gives 2 as the number of the device session to open.
// "ready" is heard without waiting for the server's answer to that message.
TEST_P(DeviceClient, OpensTheDeviceSessionWithoutWaiting)
{
    RecordingDevice device;
    start_logger(device);
    ASSERT_TRUE(await_events(device.events, 1));
    EXPECT_EQ(device.events, std::vector<std::string>{"ready"});
    EXPECT_EQ(device.get_device_session_no(), 2u);
    EXPECT_EQ(await_log("in 1 114 "), "in 1 114 " + wide_hex(u"logger") + "00000002");
    ASSERT_FALSE(await_log("out 2 392 ").empty());
    // The log shows that the server has sent message 392, not that the client has handled it, so
    // the value is waited for separately.
    pump_until([&] { return device.get_device_server_value() == 77u; }, 30000);
    EXPECT_EQ(device.get_device_server_value(), 77u);

    device.finish();
    // Message 2 closes a session. Finishing sends it on the device session 2 and on the client's
    // own session 1, after which the session number reads 0 and the client is in standby.
    EXPECT_FALSE(await_log("in 2 2 ").empty()) << "the device session closes first";
    EXPECT_FALSE(await_log("in 1 2 ").empty());
    EXPECT_EQ(device.get_device_session_no(), 0u);
    EXPECT_EQ(device.get_state(), ClientBase::state_standby);
}

// Since "ready" does not wait for the device session, it comes before the failure in each failing
// row but the wrong password, where the log-on itself fails. The last row has the same account and
// one level less required, and expects no failure.
TEST_P(DeviceClient, FailuresAreMappedToTheDeviceCodes)
{
    struct Row {
        const char* what;
        const char16_t* device;
        const char16_t* user;
        const char16_t* password;
        std::vector<std::string> before;   // scripted before the start
        std::vector<std::string> after;    // once the device session is open
        std::vector<std::string> heard;
    } rows[] = {
        {"an unknown device", u"nowhere", u"Admin", u"Secret", {}, {}, {"ready", "failure 3"}},
        {"a wrong password", u"logger", u"Admin", u"wrong", {}, {}, {"failure 1"}},
        {"an unsupported transaction", u"logger", u"Admin", u"Secret", {}, {"send 1 4 00000001"},
         {"ready", "failure 4"}},
        {"no access (message 4)", u"logger", u"Admin", u"Secret", {}, {"send 1 4 00000004"}, {"ready", "failure 5"}},
        {"device session closed, no such object", u"link_end", u"Admin", u"Secret", {}, {"close 2 1"},
         {"ready", "failure 3"}},
        {"device session closed, shut down", u"link_end", u"Admin", u"Secret", {}, {"close 2 3"},
         {"ready", "session failure", "failure 2"}},
        {"an account below the command's level", u"logger", u"Guest", u"guest", {"access 114 2"}, {},
         {"ready", "failure 5"}},
        {"an account at the command's level", u"logger", u"Guest", u"guest", {"access 114 1"}, {}, {"ready"}},
    };
    for (const Row& row : rows) {
        // Each row on a connection of its own, whose sessions start at 1.
        router = new_router();
        // Sent before the start, because the access level must be in force by the time message 114
        // reaches the server.
        script(row.before);
        // The log runs on through the rows, and each new connection numbers its sessions from 1
        // again. Without this mark, the search for "in 1 114 " below would find an earlier row's
        // line.
        std::size_t before = log().size();
        RecordingDevice device;
        configure(device, row.user, row.password);
        device.set_device_name(row.device);
        device.start(router);
        ASSERT_TRUE(await_events(device.events, 1)) << row.what;
        // The closing rows act on session 2, which the server knows only after message 114.
        // Sending them earlier would close a session that does not exist yet.
        if (!row.after.empty()) {
            // Once the server has the device session.
            ASSERT_FALSE(await_log("in 1 114 ", before).empty()) << row.what;
        }
        script(row.after);
        ASSERT_TRUE(await_only_events(device.events, row.heard.size()));
        EXPECT_EQ(device.events, row.heard) << row.what;
        device.finish();
        // Puts the level for message 114 back to 0, so that the Guest rows do not affect the row
        // after them.
        script({"access 114 0"});
    }
}

// Code 0 has a text of its own, while 7, beyond the known codes, writes nothing at all. Code 6 is
// checked by a part of its text.
TEST_P(DeviceClient, FailureTexts)
{
    struct Row {
        uint4 code;
        std::string text;
    } rows[] = {
        {0, "An unrecognized failure has occurred"},
        {1, "Invalid logon information supplied to the server"},
        {2, "Communication with the server has been lost"},
        {3, "Specified device is not defined"},
        {4, "Attempted to use an unsupported transaction"},
        {5, "The Harvex account does not have enough access"},
        {7, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(failure_text(row.code), row.text) << row.code;
    EXPECT_NE(failure_text(6).find("clear text"), std::string::npos);
}

TEST_P(DeviceClient, StartChecksTheDeviceNameFirst)
{
    RecordingClient ready;
    ASSERT_NO_FATAL_FAILURE(start_ready(ready));
    // Taken once the shared client has fully logged on, so any growth from here on would come from
    // the refused starts.
    std::size_t logged = log().size();

    // Form 0 starts on a router and form 1 over a client that is already logged on. Both must
    // refuse the missing name with the same text and leave the device client in standby.
    for (int form = 0; form < 2; ++form) {
        RecordingDevice device;
        configure(device);
        try {
            if (form == 0)
                device.start(new_router());
            else
                device.start(&ready);
            ADD_FAILURE() << "no name accepted, form " << form;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid device name") << form;
        }
        EXPECT_EQ(device.get_state(), ClientBase::state_standby);
    }
    // A message sent by mistake might reach the log late, so the sizes are compared only after
    // this wait.
    nothing_more();
    EXPECT_EQ(log().size(), logged) << "nothing was sent";

    // Shared log-on: the device session opens on the ready client's router.
    RecordingDevice device;
    device.set_device_name(u"logger");
    device.start(&ready);
    // Checked with no wait: over a client that is already logged on, "ready" is heard before start
    // returns.
    EXPECT_EQ(device.events, std::vector<std::string>{"ready"});
    // The ready client holds session 1. Message 127 on it announces session 2 for the device
    // client, and message 114 on session 2 then opens the device session 3. No logon name or
    // password was set on the device client.
    EXPECT_EQ(await_log("in 1 127 "), "in 1 127 00000002");
    EXPECT_EQ(await_log("in 2 114 "), "in 2 114 " + wide_hex(u"logger") + "00000003");
    EXPECT_THROW(device.set_device_name(u"other"), ClientBase::exc_invalid_state);
}

// The client has its own session and a device session on the router that is cut, yet one "session
// failure" and one "failure 2" are expected, in that order.
TEST_P(DeviceClient, LostConnectionIsReportedOnce)
{
    RecordingDevice device;
    start_logger(device);
    ASSERT_TRUE(await_events(device.events, 1));
    cut(*router);
    ASSERT_TRUE(await_only_events(device.events, 3));
    EXPECT_EQ(device.events, (std::vector<std::string>{"ready", "session failure", "failure 2"}));
}

TEST_P(DeviceClient, AClientGoneBeforeItsAnswerHearsNothing)
{
    // Holds back the answer to message 5, which leaves time to destroy the client between its
    // request and the answer.
    script({"fault 5 delay 300"});
    auto device = std::make_unique<RecordingDevice>();
    configure(*device);
    device->set_device_name(u"logger");
    device->start(router);
    ASSERT_FALSE(await_log("in 1 5 ").empty());
    device.reset();
    // Destroying the client must itself close the session, seen as message 2. The router's session
    // count must then fall to 0, even with an answer still on its way.
    ASSERT_FALSE(await_log("in 1 2 ").empty());
    EXPECT_TRUE(poll_until([&] { return router->session_count() == 0u; }, 30000)) << router->session_count() << " sessions stay";
    EXPECT_EQ(router->session_count(), 0u);
}

// With the attach setting on, message 114 goes out on the other client's session 1 and opens the
// device session as number 2. In the shared log-on without it, message 127 first makes a session
// for the device client, and the device session becomes number 3.
TEST_P(DeviceClient, AttachedOverAnotherClientOpensOnlyTheDeviceSession)
{
    RecordingClient ready;
    ASSERT_NO_FATAL_FAILURE(start_ready(ready));
    std::size_t const before = log().size();

    RecordingDevice device;
    device.set_device_name(u"logger");
    device.set_attach_over_other(true);
    device.start(&ready);
    EXPECT_EQ(device.events, std::vector<std::string>{"ready"});
    EXPECT_EQ(device.get_session_no(), 0u) << "no client session of its own";
    EXPECT_EQ(await_log("in 1 114 ", before), "in 1 114 " + wide_hex(u"logger") + "00000002");
    pump_until([&] { return device.get_device_server_value() == 77u; }, 30000);
    // Like the device name, this setting can be changed only before the start.
    EXPECT_THROW(device.set_attach_over_other(false), ClientBase::exc_invalid_state);
    // It has no session to share: a client started over it is refused.
    RecordingDevice over_it;
    over_it.set_device_name(u"logger");
    EXPECT_THROW(over_it.start(&device), std::invalid_argument);
    EXPECT_EQ(over_it.get_state(), ClientBase::state_standby);

    device.finish();
    EXPECT_FALSE(await_log("in 2 2 ", before).empty());
    // The checks below are for messages that must be absent, so anything still under way is given
    // time to arrive first.
    nothing_more();
    EXPECT_TRUE(log_lines("in 1 127 ", before).empty());
    EXPECT_TRUE(log_lines("in 1 2 ", before).empty()) << "the other client's session stays open";
    EXPECT_EQ(ready.get_state(), ClientBase::state_ready);

    // A device the server does not have closes the device session as before;
    // a client gone is refused before anything is sent.
    RecordingDevice unknown;
    unknown.set_device_name(u"nowhere");
    unknown.set_attach_over_other(true);
    unknown.start(&ready);
    ASSERT_TRUE(await_events(unknown.events, 2));
    EXPECT_EQ(unknown.events, (std::vector<std::string>{"ready", "failure 3"}));
    auto* gone = new RecordingClient;
    delete gone;
    RecordingDevice orphan;
    orphan.set_device_name(u"logger");
    orphan.set_attach_over_other(true);
    EXPECT_THROW(orphan.start(gone), std::invalid_argument);
    EXPECT_EQ(orphan.get_state(), ClientBase::state_standby);
}
