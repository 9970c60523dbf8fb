// The identification's protocol stage against the stand-in server: the
// rates it asks the identifier for when nothing answers, what each answer
// ends with, over IP and over a failing link, and a cancel.
#include "apps/tunevo/devices/unknown/core/device_identifier.h"

#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Unknown;
using Veyra::Testing::u4_hex;

namespace {

constexpr uint4 identify_message = 1003;

class RecordingHost : public DeviceIdentifier::Host {
public:
    explicit RecordingHost(Veyra::ClientBase& owner) : owner(owner) {}

    void start_path(const std::vector<uint4>& codes) override
    {
        paths.push_back(codes);
        pending = true;
    }
    Veyra::ClientBase* router_client() override { return &owner; }
    void show_status(const StrAsc& html) override { statuses.push_back(html.c_str()); }
    void select_rate(std::size_t index, uint4 rate) override
    {
        selected = index;
        rates.push_back(rate);
    }
    void finished(const DeviceIdentifier::Result& got) override
    {
        result = got;
        done = true;
    }

    Veyra::ClientBase& owner;
    std::vector<std::vector<uint4>> paths;
    std::vector<std::string> statuses;
    std::vector<uint4> rates;
    std::size_t selected = 99;
    bool pending = false;
    bool done = false;
    DeviceIdentifier::Result result;
};

class Identification : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    std::vector<std::string> server_objects() const override { return {"device link_end"}; }

    // Runs an identification to its end, creating each path it asks for
    // after the current call, as the server does.
    void run(DeviceIdentifier& identifier, RecordingHost& host)
    {
        ASSERT_TRUE(poll_until([&] {
            if (host.pending) {
                host.pending = false;
                identifier.path_created();
            }
            return host.done;
        }, 60000));
    }
    // The rates of the identify requests after `skip` log lines.
    std::vector<std::string> asked_rates(std::size_t skip, std::size_t count)
    {
        std::vector<std::string> found;
        for (const std::string& body : await_bodies("in", identify_message, skip, count))
            found.push_back(body.substr(8, 8));
        return found;
    }
};

const std::vector<std::string> choice = {"1200", "9600", "38400", "115200"};

} // namespace

TEST_P(Identification, EachAnswerEndsTheStageItsWay)
{
    const std::string none = Unknown::unknown_strings().get_string(unknown_no_answer).c_str();
    const struct {
        const char* what;
        std::vector<std::string> script;
        bool ip;
        IdentifyStep::Kind kind;
        std::string text;
        std::string model;
        uint2 address;
        std::vector<uint4> rates;   // asked for, in order
    } rows[] = {
        {"silent at every rate", {}, false, IdentifyStep::end, none, "", 0, {9600, 1200, 115200, 38400}},
        {"Mixed Array at 38400 only", {"identify link_end 1 0 0 38400"}, false, IdentifyStep::end,
         unknown_strings().get_string(unknown_mixed_array).c_str(), "", 0, {9600, 1200, 115200, 38400}},
        {"a KV9 at 115200", {"identify link_end 4 0 63 115200"}, false, IdentifyStep::type_found, "", "KV9 Series", 0,
         {9600, 1200, 115200}},
        {"a code no type has", {"identify link_end 4 0 200"}, false, IdentifyStep::end,
         unsupported_model_text("unknown").c_str(), "", 0, {9600}},
        {"a Pelgram logger at 5", {"identify link_end 4 5"}, false, IdentifyStep::pelgram,
         unknown_strings().get_string(unknown_pelgram_found).c_str(), "", 5, {9600}},
        {"silent over IP", {}, true, IdentifyStep::comm_error,
         unknown_strings().get_string(unknown_link_failed).c_str(), "", 0, {9600}},
        {"the link failed", {"identify link_end 4 1", "fault 1003 outcome 7"}, false, IdentifyStep::comm_error,
         unknown_strings().get_string(unknown_link_failed).c_str(), "", 0, {9600}},
        {"an answer cut short", {"identify link_end 4 1 9", "fault 1003 truncate 10"}, false, IdentifyStep::end, none,
         "", 0, {9600, 1200, 115200, 38400}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        RecordingHost host(owner);
        DeviceIdentifier identifier(host);
        const std::size_t before = log().size();
        ASSERT_TRUE(identifier.start(choice, 1, row.ip));
        EXPECT_FALSE(identifier.start(choice, 1, row.ip)) << "one at a time";
        run(identifier, host);
        EXPECT_EQ(identifier.get_stage(), DeviceIdentifier::idle);
        EXPECT_EQ(host.result.kind, row.kind);
        EXPECT_EQ(std::string(host.result.text.c_str()), row.text);
        EXPECT_EQ(host.result.model, row.model);
        EXPECT_EQ(host.result.address, row.address);
        std::vector<std::string> expected;
        for (uint4 rate : row.rates)
            expected.push_back(u4_hex(rate));
        EXPECT_EQ(asked_rates(before, row.rates.size()), expected);
        // The first path is the serial one, or the IP one; every retry is serial.
        ASSERT_EQ(host.paths.size(), row.rates.size());
        EXPECT_EQ(host.paths.front(), std::vector<uint4>{row.ip ? path_ip : path_serial});
        if (row.rates.size() == 4) {
            EXPECT_EQ(host.rates, (std::vector<uint4>{1200, 115200, 38400}));
            EXPECT_EQ(host.selected, 2u) << "38400 stays selected";
        }
    }
}

TEST_P(Identification, EveryStageShowsItsProgress)
{
    RecordingHost host(owner);
    DeviceIdentifier identifier(host);
    script({"identify link_end 1 0 0 1200"});
    ASSERT_TRUE(identifier.start(choice, 1, false));
    run(identifier, host);
    const std::vector<std::string> expected = {
        status_text(1).c_str(), status_text(2).c_str(), status_text(3).c_str(), trying_rate_text(1200).c_str(),
        status_text(1).c_str(), status_text(2).c_str(), status_text(3).c_str(),
    };
    EXPECT_EQ(host.statuses, expected);
}

TEST_P(Identification, ACancelEndsAtOnceAndLateAnswersAreDropped)
{
    RecordingHost host(owner);
    DeviceIdentifier identifier(host);
    ASSERT_TRUE(identifier.start(choice, 1, false));
    identifier.path_created();
    identifier.cancel();
    EXPECT_TRUE(host.done);
    EXPECT_EQ(identifier.get_stage(), DeviceIdentifier::idle);
    EXPECT_EQ(std::string(host.result.text.c_str()), unknown_strings().get_string(unknown_cancelled).c_str());
    host.done = false;
    // The server's answer to the cancelled request reaches no one.
    poll_until([] { return false; }, 1500);
    EXPECT_FALSE(host.done);
    identifier.path_created();
    EXPECT_FALSE(host.done);
    identifier.cancel();
    EXPECT_FALSE(host.done) << "nothing runs";
    // It may start again.
    EXPECT_TRUE(identifier.start(choice, 1, false));
    identifier.cancel();
}

INSTANTIATE_TEST_SUITE_P(Fronts, Identification, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);
