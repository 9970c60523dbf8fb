// The control transaction against the device stand-in: every answer the
// device can give turned into one outcome, and what a revert leaves stored.
#include "standins/tunevo_device/tests/support/device_standin.h"

#include "testsupport/hex.h"
#include "tunevo/protocol/control_tran.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;
using Tunevo::ControlTran;
using Tunevo::Session;
using Tunevo::SessionBase;

namespace {

class Probe : public ControlTran {
public:
    using ControlTran::ControlTran;
    void on_outcome(int4 outcome) override
    {
        outcomes.push_back(outcome);
        held_session_when_told.push_back(in_flight());
        if (then)
            then();
    }
    std::vector<int4> outcomes;
    std::vector<bool> held_session_when_told;
    std::function<void()> then;
};

class ControlTranTest : public DeviceFixture {
protected:
    void SetUp() override
    {
        start_device(DeviceLink::tcp);
        session = make_session(0);
    }
    SharedPtr<SessionBase> base() { return SharedPtr<SessionBase>(session); }

    SharedPtr<Session> session;
};

TEST_F(ControlTranTest, TheDevicesAnswerBecomesOneOutcome)
{
    struct Case {
        const char* name;
        uint1 action;
        uint2 security_code;
        const char* forced;   // the outcome the device is told to give; null: its own
        int4 outcome;
    } cases[] = {
        {"Wi-Fi scan done", Tunevo::control_wifi_scan, basic_security_code, nullptr, 10},
        {"commit under a wrong code", Tunevo::control_commit, 1, nullptr, 2},
        {"commit stored", Tunevo::control_commit, basic_security_code, nullptr, 1},
        {"outcome 1", Tunevo::control_cancel, basic_security_code, "1", 1},
        {"outcome 7: locked", Tunevo::control_cancel, basic_security_code, "7", 7},
        {"outcome 8", Tunevo::control_cancel, basic_security_code, "8", 8},
        {"outcome 0 is outside 1..10", Tunevo::control_cancel, basic_security_code, "0", 0},
        {"outcome 11", Tunevo::control_cancel, basic_security_code, "11", 0},
        {"outcome 255", Tunevo::control_cancel, basic_security_code, "255", 0},
        {"an empty body", Tunevo::control_cancel, basic_security_code, "none", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.forced) {
            ASSERT_TRUE(command(std::string("outcome control * ") + c.forced + " count=1"));
        }
        std::size_t before = requests().size();
        Probe probe(c.action);
        probe.start(base(), c.security_code);
        EXPECT_TRUE(probe.in_flight());
        ASSERT_TRUE(pump_until([&] { return !probe.outcomes.empty(); }));
        EXPECT_EQ(probe.outcomes, std::vector<int4>{c.outcome});
        EXPECT_EQ(probe.held_session_when_told, std::vector<bool>{false}) << "released before it is told";
        ASSERT_TRUE(await_requests(before + 1));
        auto rx = requests()[before];
        EXPECT_EQ(rx.type(), Tunevo::Message::type_control);
        EXPECT_EQ(hex_of(rx.body()), hex_of(std::string{char(c.security_code >> 8), char(c.security_code & 0xFF),
                                                        char(c.action)}));
    }
}

TEST_F(ControlTranTest, ARevertTakesTheDefaultsButKeepsWhatTheDeviceReportsOfItself)
{
    // In the basic model setting 1 (0x002a, default 0) can be changed;
    // setting 3, the node's name, is read-only with an empty default.
    struct Case {
        const char* name;
        uint2 security_code;
        int4 outcome;
        const char* changeable;
        const char* read_only;
    } cases[] = {
        {"revert", basic_security_code, 5, "0000", "6e6f6465"},
        {"revert under a wrong code", 1, 2, "002a", "6e6f6465"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(command("set 1 002a"));
        ASSERT_TRUE(command("set 3 6e6f6465"));
        Probe probe(Tunevo::control_revert);
        probe.start(base(), c.security_code);
        ASSERT_TRUE(pump_until([&] { return !probe.outcomes.empty(); }));
        EXPECT_EQ(probe.outcomes, std::vector<int4>{c.outcome});
        EXPECT_EQ(device_value(1), c.changeable);
        EXPECT_EQ(device_value(3), c.read_only);
    }
}

TEST_F(ControlTranTest, ADeviceThatNeverAnswersGivesMinus2AfterTwoSends10SecondsApart)
{
    ASSERT_TRUE(command("fault silent count=all"));
    Probe probe(Tunevo::control_wifi_scan);
    uint4 started = clock->now();
    probe.start(base(), basic_security_code);
    ASSERT_TRUE(await_requests(1));
    advance(9999);
    EXPECT_EQ(requests().size(), 1u);
    advance(1);
    ASSERT_TRUE(await_requests(2));
    EXPECT_EQ(requests()[1].bytes, requests()[0].bytes);
    advance(9999);
    EXPECT_TRUE(probe.outcomes.empty());
    advance(1);
    ASSERT_TRUE(pump_until([&] { return !probe.outcomes.empty(); }));
    EXPECT_EQ(probe.outcomes, std::vector<int4>{-2});
    EXPECT_EQ(clock->now() - started, 20000u);
}

TEST_F(ControlTranTest, ALinkFailureGivesMinus1)
{
    ASSERT_TRUE(command("fault hangup"));
    Probe probe(Tunevo::control_revert);
    probe.start(base(), basic_security_code);
    ASSERT_TRUE(pump_until([&] { return !probe.outcomes.empty(); }));
    EXPECT_EQ(probe.outcomes, std::vector<int4>{-1});
}

TEST_F(ControlTranTest, AStartInFlightIsIgnoredAndAStartFromTheOutcomeIsTaken)
{
    Probe probe(Tunevo::control_wifi_scan);
    probe.then = [&] {
        if (probe.outcomes.size() == 1)
            probe.start(base(), basic_security_code);
    };
    probe.start(base(), basic_security_code);
    probe.start(base(), basic_security_code);
    ASSERT_TRUE(pump_until([&] { return probe.outcomes.size() == 2; }));
    EXPECT_EQ(probe.outcomes, (std::vector<int4>{10, 10}));
    ASSERT_TRUE(await_requests(2));
    // A check that nothing more is sent: the device stand-in, outside the
    // loop, is given time to hear it.
    pump_for(50);
    EXPECT_EQ(requests().size(), 2u) << "the second start in flight sent nothing";
    EXPECT_EQ(requests()[0].tran_no(), 129);
    EXPECT_EQ(requests()[1].tran_no(), 130);
}

TEST_F(ControlTranTest, ANullSessionIsRefused)
{
    Probe probe(Tunevo::control_commit);
    try {
        probe.start(SharedPtr<SessionBase>(), basic_security_code);
        ADD_FAILURE() << "no exception";
    } catch (const SharedPtrException<SessionBase>& e) {
        EXPECT_NE(std::string(e.what()).find("Tev::Tunevo::SessionBase"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(probe.in_flight());
    // It can still be started.
    probe.start(base(), basic_security_code);
    ASSERT_TRUE(pump_until([&] { return !probe.outcomes.empty(); }));
    EXPECT_EQ(probe.outcomes, std::vector<int4>{1});
}

TEST_F(ControlTranTest, AProbeDestroyedInFlightHearsNothingAndTheSessionGoesOn)
{
    auto probe = std::make_unique<Probe>(Tunevo::control_wifi_scan);
    probe->start(base(), basic_security_code);
    probe.reset();
    Probe next(Tunevo::control_wifi_scan);
    next.start(base(), basic_security_code);
    ASSERT_TRUE(pump_until([&] { return !next.outcomes.empty(); }));
    EXPECT_EQ(next.outcomes, std::vector<int4>{10});
}

} // namespace
