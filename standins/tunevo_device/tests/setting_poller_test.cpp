// The setting poller against the device stand-in over a pty through the
// serial session driver: runs of identifiers, values in fragments, settings
// the device leaves out, failures, and polls started again. The device model
// is written by the test; the session's timers run on a virtual clock.
#include "tunevo/clients/setting_poller.h"

#include "standins/tunevo_device/tests/support/device_standin.h"
#include "testsupport/hex.h"
#include "testsupport/temp_dir.h"
#include "tunevo/settings/tests/support/setting_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev;
using namespace Tev::Testing;
using Tunevo::Message;
using Tunevo::Setting;
using Tunevo::SettingPoller;

// The long text's value: 1500 letters and the NUL that ends them.
std::string poller_long_text()
{
    std::string text;
    for (int i = 0; i < 1500; ++i)
        text += char('a' + i % 26);
    return text;
}

// A model whose uint2 settings hold their own identifier, with a long text
// (20) and a value too short for a uint2 (11).
std::string poller_model(uint4 fragment_size)
{
    std::ostringstream model;
    model << "{\"device-type\": 4001, \"major\": 1, \"minor\": 0, \"security-code\": " << basic_security_code
          << ", \"record-space\": 990, \"fragment-size\": " << fragment_size << ", \"settings\": [";
    for (int id : {3, 4, 5, 9})
        model << "{\"id\": " << id << ", \"value\": \"00" << (id < 10 ? "0" : "") << id << "\"},";
    model << "{\"id\": 11, \"value\": \"05\"},";
    model << "{\"id\": 20, \"value\": \"" << hex_of(poller_long_text()) << "00\"}]}";
    return model.str();
}

class RecordingPoller : public SettingPoller {
public:
    std::vector<int4> outcomes;
    std::function<void()> then;

protected:
    void on_poll_complete(int4 outcome) override
    {
        outcomes.push_back(outcome);
        if (then)
            then();
    }
};

class SettingPollerTest : public DeviceFixture {
protected:
    void SetUp() override { start_with_fragments_of(512); }

    void start_with_fragments_of(uint4 fragment_size)
    {
        auto path = models.write("poller-" + std::to_string(fragment_size) + ".json", poller_model(fragment_size));
        start_device(DeviceLink::pty, path.string());
        session = make_session();
    }

    // A setting of the identifier: a text for 20, a uint2 for the others.
    SharedPtr<Setting> setting(uint2 id)
    {
        std::string xml = "<setting id='" + std::to_string(id) + "' name='S" + std::to_string(id) + "'>" +
                          (id == 20 ? "<string name='Text' length='4000'/>" : "<uint2 name='Value'/>") +
                          "</setting>";
        SharedPtr<Setting> made = Tunevo::Testing::setting_of(xml);
        held[id] = made;
        return made;
    }

    void poll(const std::vector<uint2>& ids, uint2 code = basic_security_code)
    {
        for (uint2 id : ids)
            poller.add_setting(setting(id));
        std::size_t before = poller.outcomes.size();
        poller.start(session, code);
        ASSERT_TRUE(pump_until([&] { return poller.outcomes.size() > before; })) << "no report";
    }

    std::string value(uint2 id) { return plain_text_of(*held.at(id)); }

    // The requests of a type the device took in, as hex bodies.
    std::vector<std::string> bodies(uint1 type)
    {
        EXPECT_TRUE(sync_log());
        std::vector<std::string> found;
        for (const auto& entry : requests())
            if (entry.type() == type)
                found.push_back(hex_of(entry.body()));
        return found;
    }

    TempDir models;
    SharedPtr<Tunevo::Session> session;
    RecordingPoller poller;
    std::map<uint2, SharedPtr<Setting>> held;
};

TEST_F(SettingPollerTest, RunsOfIdentifiersAreAskedForTogether)
{
    poll({9, 3, 5, 4});
    EXPECT_EQ(poller.outcomes, std::vector<int4>{SettingPoller::outcome_success});
    EXPECT_EQ(bodies(Message::type_get_settings), (std::vector<std::string>{"10e100030006", "10e10009000a"}));
    for (uint2 id : {3, 4, 5, 9})
        EXPECT_EQ(value(id), std::to_string(id));
    EXPECT_EQ(poller.pending_count(), 0u);
    EXPECT_FALSE(poller.is_polling());
}

TEST_F(SettingPollerTest, AnEmptyPollReportsAtOnceWithoutAMessage)
{
    poller.start(session, basic_security_code);
    EXPECT_EQ(poller.outcomes, std::vector<int4>{SettingPoller::outcome_success});
    EXPECT_FALSE(poller.is_polling());
    EXPECT_TRUE(bodies(Message::type_get_settings).empty());
}

TEST_F(SettingPollerTest, ALongValueIsCompletedByFragmentsFromTheBytesReceived)
{
    poll({20});
    EXPECT_EQ(poller.outcomes, std::vector<int4>{SettingPoller::outcome_success});
    // 986 bytes fit the answer's 990 with the record's head; then 512 a fragment.
    EXPECT_EQ(bodies(Message::type_get_setting_fragment),
              (std::vector<std::string>{"10e10014000003da", "10e10014000005da"}));
    EXPECT_EQ(value(20), poller_long_text());
}

TEST_F(SettingPollerTest, AStartOrAnAddDuringAPollChangesNothing)
{
    poller.add_setting(setting(3));
    poller.start(session, basic_security_code);
    ASSERT_TRUE(poller.is_polling());
    poller.add_setting(setting(4));
    poller.start(session, basic_security_code);
    EXPECT_EQ(poller.pending_count(), 1u);
    ASSERT_TRUE(pump_until([&] { return !poller.outcomes.empty(); }));
    // A check that no second outcome comes: some time goes by.
    pump_for(100);
    EXPECT_EQ(poller.outcomes, std::vector<int4>{SettingPoller::outcome_success});
    EXPECT_EQ(bodies(Message::type_get_settings), std::vector<std::string>{"10e100030004"});
    EXPECT_EQ(value(3), "3");
    EXPECT_EQ(value(4), "0") << "never asked for";
}

TEST_F(SettingPollerTest, SettingsTheDeviceLeavesOutKeepTheirValuesAndThePollEnds)
{
    struct Case {
        std::vector<uint2> ids;
        std::vector<std::string> requests;   // get-settings bodies after the code
        std::vector<uint2> read;
    };
    const std::vector<Case> cases = {
        // A run the device has none of is dropped.
        {{4, 6, 7}, {"00040005", "00060008"}, {4}},
        // The device answers part of a run; what it left out is asked for
        // again and then dropped.
        {{8, 9, 10}, {"0008000b", "00080009", "000a000b"}, {9}},
        {{2, 3}, {"00020004", "00020003"}, {3}},
    };
    for (const auto& c : cases) {
        std::string named;
        for (uint2 id : c.ids)
            named += std::to_string(id) + " ";
        SCOPED_TRACE(named);
        ASSERT_TRUE(sync_log());
        std::size_t before = bodies(Message::type_get_settings).size();
        poll(c.ids);
        EXPECT_EQ(poller.outcomes.back(), SettingPoller::outcome_success);
        std::vector<std::string> sent = bodies(Message::type_get_settings);
        std::vector<std::string> asked;
        for (std::size_t i = before; i < sent.size(); ++i)
            asked.push_back(sent[i].substr(4));
        EXPECT_EQ(asked, c.requests);
        for (uint2 id : c.ids) {
            bool read = std::find(c.read.begin(), c.read.end(), id) != c.read.end();
            EXPECT_EQ(value(id), read ? std::to_string(id) : "0") << id;
        }
        EXPECT_EQ(poller.pending_count(), 0u);
    }
}

TEST_F(SettingPollerTest, AFragmentTheDeviceRefusesDropsOnlyThatSetting)
{
    ASSERT_TRUE(command("outcome get-fragment * 3 count=1"));
    poll({3, 20});
    EXPECT_EQ(poller.outcomes, std::vector<int4>{SettingPoller::outcome_success});
    EXPECT_EQ(value(3), "3");
    EXPECT_EQ(value(20), "") << "kept its old value";
    EXPECT_EQ(bodies(Message::type_get_setting_fragment).size(), 1u);
}

TEST_F(SettingPollerTest, LeftOverFragmentsAreNotAskedForByTheNextPoll)
{
    ASSERT_TRUE(command("fault silent type=get-fragment count=2"));
    poller.add_setting(setting(20));
    poller.start(session, basic_security_code);
    ASSERT_TRUE(pump_until([&] { return log_count("fault") == 1; }));
    for (int round = 0; round < 4 && poller.outcomes.empty(); ++round)
        advance(SettingPoller::request_timeout);
    ASSERT_TRUE(pump_until([&] { return !poller.outcomes.empty(); }));
    EXPECT_EQ(poller.outcomes[0], SettingPoller::outcome_link_failed);

    poll({3});
    EXPECT_EQ(poller.outcomes[1], SettingPoller::outcome_success);
    EXPECT_EQ(bodies(Message::type_get_setting_fragment).size(), 2u) << "the first poll's send and resend only";
}

TEST_F(SettingPollerTest, AnAnswerOfAnotherTypeEndsThePollAsAProtocolError)
{
    ASSERT_TRUE(command("fault silent type=get-settings"));
    poller.add_setting(setting(3));
    poller.start(session, basic_security_code);
    ASSERT_TRUE(pump_until([&] { return log_count("fault") == 1; }));
    auto asked = requests().back();
    // The request's own type, without the response bit: the session takes
    // it as the answer.
    ASSERT_TRUE(command("frame f20f" + hex_of(std::string(1, char(asked.tran_no()))) + "01"));
    ASSERT_TRUE(pump_until([&] { return !poller.outcomes.empty(); }));
    EXPECT_EQ(poller.outcomes, std::vector<int4>{SettingPoller::outcome_protocol_error});
    EXPECT_FALSE(poller.is_polling());
    EXPECT_EQ(poller.pending_count(), 0u);
}

TEST_F(SettingPollerTest, TheNextPollMayStartFromTheReport)
{
    poller.then = [&] {
        poller.then = nullptr;
        EXPECT_FALSE(poller.is_polling());
        poller.add_setting(setting(9));
        poller.start(session, basic_security_code);
    };
    poll({3});
    ASSERT_TRUE(pump_until([&] { return poller.outcomes.size() == 2; }));
    EXPECT_EQ(poller.outcomes[1], SettingPoller::outcome_success);
    EXPECT_EQ(value(9), "9");
}

// A device that promises more of a value and sends none.
class SettingPollerEmptyFragments : public SettingPollerTest {
protected:
    void SetUp() override { start_with_fragments_of(0); }
};

TEST_F(SettingPollerEmptyFragments, AFragmentWithoutBytesThatPromisesMoreDropsTheSetting)
{
    poll({20, 3});
    EXPECT_EQ(poller.outcomes, std::vector<int4>{SettingPoller::outcome_success});
    EXPECT_EQ(value(3), "3");
    EXPECT_EQ(value(20), "");
    EXPECT_EQ(bodies(Message::type_get_setting_fragment).size(), 1u);
}

// ---- failures ----

struct PollFailure {
    const char* name;
    std::string script;    // a stand-in command before the poll, or none
    std::vector<uint2> ids;
    uint2 code;
    bool needs_time;
};

void PrintTo(const PollFailure& c, std::ostream* out) { *out << c.name; }

class SettingPollerFailures : public SettingPollerTest, public ::testing::WithParamInterface<PollFailure> {};

TEST_P(SettingPollerFailures, EndThePollAsALinkFailureWithNothingPending)
{
    const PollFailure& c = GetParam();
    if (!c.script.empty()) {
        ASSERT_TRUE(command(c.script));
    }
    for (uint2 id : c.ids)
        poller.add_setting(setting(id));
    poller.start(session, c.code);
    for (int round = 0; c.needs_time && poller.outcomes.empty() && round < 6; ++round) {
        pump_until([&] { return !poller.outcomes.empty(); }, 300);
        if (poller.outcomes.empty())
            advance(SettingPoller::request_timeout);
    }
    ASSERT_TRUE(pump_until([&] { return !poller.outcomes.empty(); }));
    // A check that no second outcome comes: some time goes by.
    pump_for(100);
    EXPECT_EQ(poller.outcomes, std::vector<int4>{SettingPoller::outcome_link_failed});
    EXPECT_FALSE(poller.is_polling());
    EXPECT_EQ(poller.pending_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SettingPollerFailures,
    ::testing::Values(PollFailure{"a wrong security code", "", {3, 4}, 1, false},
                      PollFailure{"a value the setting cannot read", "", {11}, basic_security_code, false},
                      PollFailure{"a record cut short", "fault cut type=get-settings bytes=1", {3, 4},
                                  basic_security_code, false},
                      PollFailure{"no answer", "fault silent type=get-settings count=all", {3}, basic_security_code,
                                  true},
                      PollFailure{"the link hangs up", "fault hangup type=get-settings", {3}, basic_security_code,
                                  false}));

TEST(SettingPollerTexts, EveryOutcomeHasItsText)
{
    const std::vector<std::pair<int4, std::string>> cases = {
        {1, "settings poll succeeded"},
        {2, "the link failed while polling settings"},
        {3, "commands timed out while polling settings"},
        {4, "settings poll protocol error"},
        {0, "unrecognised setting poll failure"},
        {9, "unrecognised setting poll failure"},
    };
    for (const auto& [outcome, text] : cases) {
        StrAsc out;
        SettingPoller::describe_failure(out, outcome);
        EXPECT_EQ(out.to_string(), text) << outcome;
    }
}

} // namespace
