// The serial session driver on the device stand-in's pty: what it reports to
// its session, on which thread, and how it opens, closes and reopens.
#include "standins/tunevo_device/tests/support/device_standin.h"

#include "platform/thread.h"
#include "tunevo/protocol/control_tran.h"
#include "tunevo/protocol/serial_session_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;
using Tunevo::Message;
using Tunevo::SerialSessionDriver;
using Tunevo::Session;

namespace {

// A session that counts the driver's reports before handling them.
class CountingSession : public Session {
public:
    using Session::Session;
    void on_driver_connected() override
    {
        ++connected;
        Session::on_driver_connected();
    }
    void on_driver_data(const void* bytes, uint4 length) override
    {
        data.append(static_cast<const char*>(bytes), length);
        ++data_calls;
        Session::on_driver_data(bytes, length);
    }
    void on_driver_failure() override
    {
        ++failures;
        threads.push_back(Platform::current_thread_id());
        Session::on_driver_failure();
    }
    int connected = 0;
    int data_calls = 0;
    int failures = 0;
    std::string data;
    std::vector<uint4> threads;
};

class SerialDriverTest : public DeviceFixture {
protected:
    void SetUp() override { start_device(DeviceLink::pty); }

    void open_session(const std::string& port)
    {
        driver = new SerialSessionDriver(port.c_str(), 115200);
        session = SharedPtr<CountingSession>(
            new CountingSession(SharedPtr<Tunevo::SessionDriverBase>(driver), timer, 0, -1));
    }
    // Brings the link up with a request and waits for its answer.
    void exchange()
    {
        std::size_t before = client.results.size();
        session->add_transaction(&client, Tunevo::make_control_message(0, Tunevo::control_keep_open), 3, 3000);
        ASSERT_TRUE(pump_until([&] { return client.results.size() == before + 1; }));
        ASSERT_EQ(client.results.back().failure, 0);
    }

    SerialSessionDriver* driver = nullptr;   // owned by the session
    SharedPtr<CountingSession> session;
    RecordingClient client;
};

TEST_F(SerialDriverTest, APortThatDoesNotExistFailsOnceOnTheOwnersThread)
{
    open_session("/dev/tev-no-such-port");
    session->add_transaction(&client, Tunevo::make_control_message(0, Tunevo::control_keep_open), 3, 3000);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 1; }));
    EXPECT_EQ(client.results[0].failure, Tunevo::TransactionClient::failure_link);
    // A check that no second failure comes from the driver's thread: some
    // time goes by.
    pump_for(200);
    EXPECT_EQ(session->failures, 1);
    EXPECT_EQ(session->threads, std::vector<uint4>{thread});
    EXPECT_EQ(session->connected, 0);
}

TEST_F(SerialDriverTest, EveryByteOfABurstReachesTheSessionOnce)
{
    open_session(pty_path);
    exchange();
    int calls = session->data_calls;
    std::string before = session->data;
    ASSERT_TRUE(command("send 000102030405060708090a0b0c0d0e0f"));
    ASSERT_TRUE(pump_until([&] { return session->data.size() == before.size() + 16; }));
    // A read notice that comes after another took the bytes hands nothing over.
    driver->on_read();
    // A check that the late notice hands nothing over: the driver's thread
    // is given time.
    pump_for(50);
    EXPECT_EQ(session->data.substr(before.size()), std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16));
    EXPECT_GT(session->data_calls, calls);
    int after = session->data_calls;
    driver->on_read();
    EXPECT_EQ(session->data_calls, after);
}

TEST_F(SerialDriverTest, StartWhileOpenReopensAndReportsTheLinkAgain)
{
    open_session(pty_path);
    exchange();
    EXPECT_EQ(session->connected, 1);
    driver->start(session.get());
    ASSERT_TRUE(pump_until([&] { return session->connected == 2; }));
    // A check that no second report comes: some time goes by.
    pump_for(50);
    EXPECT_EQ(session->connected, 2) << "one report per start";
    exchange();
}

TEST_F(SerialDriverTest, ALinkThatComesUpTwiceStartsTheSessionOnce)
{
    driver = new SerialSessionDriver(pty_path.c_str(), 115200);
    session = SharedPtr<CountingSession>(new CountingSession(SharedPtr<Tunevo::SessionDriverBase>(driver), timer));
    ASSERT_TRUE(command("fault silent tran=0 count=all"));
    session->add_transaction(&client, Tunevo::make_control_message(0, Tunevo::control_keep_open), 3, 3000);
    ASSERT_TRUE(await_requests(1));
    driver->start(session.get());
    ASSERT_TRUE(pump_until([&] { return session->connected == 2; }));
    ASSERT_TRUE(await_requests(2)) << "the session start is sent again on the new link";
    ASSERT_TRUE(command("faults clear"));
    advance(40);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 1; }));
    ASSERT_TRUE(await_requests(4));
    // A check that nothing more is sent: the stand-in is given time to hear it.
    pump_for(50);
    auto rx = requests();
    ASSERT_EQ(rx.size(), 4u);
    EXPECT_EQ(rx[2].tran_no(), 0) << "the answered start";
    EXPECT_EQ(rx[3].tran_no(), 129) << "no second session start queued behind the first";
}

TEST_F(SerialDriverTest, ASuspendClosesThePortAndTheNextRequestReopensItAtTheSameRate)
{
    open_session(pty_path);
    exchange();
    session->suspend();
    EXPECT_FALSE(driver->is_open());
    EXPECT_FALSE(driver->is_connected(session.get()));
    exchange();
    EXPECT_EQ(session->connected, 2);
    EXPECT_TRUE(driver->is_open());
    EXPECT_EQ(driver->get_baud_rate(), 115200u);
    EXPECT_EQ(driver->get_session_baud_rate(), 115200);
    EXPECT_EQ(session->failures, 0);
}

TEST_F(SerialDriverTest, AHangUpIsALinkFailure)
{
    open_session(pty_path);
    exchange();
    ASSERT_TRUE(command("fault hangup"));
    session->add_transaction(&client, Tunevo::make_control_message(0, Tunevo::control_keep_open), 3, 3000);
    ASSERT_TRUE(pump_until([&] { return client.results.size() == 2; }));
    EXPECT_EQ(client.results[1].failure, Tunevo::TransactionClient::failure_link);
    EXPECT_EQ(session->failures, 1);
    EXPECT_EQ(session->threads, std::vector<uint4>{thread});
    EXPECT_FALSE(driver->is_open());
}

} // namespace
