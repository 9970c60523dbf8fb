// The satellite-transmitter session against the transmitter stand-in on a
// pty: identification, the commands each request sends (read from the
// stand-in's log), the responses it composes, and what silence, a missing
// echo or prompt, refusals, noise and a broken link end in. Wake-ups,
// time-outs and pauses run on the virtual clock.
#include "tunevo/sessions/qs7xx_session.h"

#include "testsupport/hex.h"
#include "tunevo/protocol/control_tran.h"
#include "tunevo/sessions/tests/support/transmitter_standin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Tev;
using namespace Tev::Tunevo;
using Tev::Testing::hex_of;
using Tev::Testing::TransmitterFixture;
using Tev::Testing::tx_control;
using Tev::Testing::tx_get_settings;
using Tev::Testing::tx_records;
using Tev::Testing::tx_set_settings;
using Tev::Testing::tx_uint2;
using TxLines = std::vector<std::string>;

constexpr uint4 tx_answer_wait = Qs7xxHelpers::Command::answer_timeout;
constexpr uint4 tx_wake_wait = Qs7xxHelpers::Command::wake_interval;

std::string tx_control_answer(uint1 outcome) { return std::string{char(0xF2), char(0x93), 0, char(outcome)}; }

std::vector<uint2> tx_record_ids(const std::string& response)
{
    std::vector<uint2> ids;
    for (const auto& record : tx_records(response))
        ids.push_back(record.first);
    return ids;
}

std::string tx_record_value(const std::string& response, uint2 id)
{
    for (const auto& record : tx_records(response))
        if (record.first == id)
            return record.second;
    return "(none)";
}

class Qs7xxSessionTest : public TransmitterFixture {
protected:
    // A stand-in of that firmware and kind with an identified session.
    void identified(const std::string& firmware, const std::string& satellite)
    {
        start_transmitter(firmware, satellite);
        make_session();
        ASSERT_EQ(exchange(tx_control(control_keep_open)).response, tx_control_answer(6));
        identification_lines = lines().size();
    }
    TxLines new_lines() { return lines_after(identification_lines); }

    std::size_t identification_lines = 0;
};

TEST_F(Qs7xxSessionTest, EveryRequestWaitsForIdentification)
{
    struct Case {
        const char* firmware;
        const char* satellite;
        TxLines identification;
        const char* version;
        const char* kind;
    };
    const Case cases[] = {
        {"6.2", "", {"VER"}, "6.2", ""},
        {"7.03", "GOES", {"VER", "SAT"}, "7.3", "GOES"},
        {"7.0", "METEOSAT_SRD", {"VER", "SAT"}, "7.0", "METEOSAT_SRD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firmware);
        start_transmitter(c.firmware, c.satellite);
        make_session();
        auto result = exchange(tx_control(control_keep_open));
        EXPECT_EQ(hex_of(result.response), hex_of(tx_control_answer(6)));
        EXPECT_EQ(lines(), c.identification);
        // One wake-up per command: the stand-in answers the first.
        EXPECT_EQ(wake_count(), c.identification.size());
        ASSERT_FALSE(session->get_firmware_version().is_null());
        EXPECT_EQ(session->get_firmware_version()->to_str().to_string(), c.version);
        EXPECT_EQ(session->get_satellite().to_string(), c.kind);
        // Known once, for the life of the session.
        exchange(tx_control(control_keep_open));
        EXPECT_EQ(lines().size(), c.identification.size());
    }
}

TEST_F(Qs7xxSessionTest, GetSettingsReadsEachCommandOnceInTableOrder)
{
    identified("7.03", "GOES");
    auto result = exchange(tx_get_settings());
    ASSERT_EQ(result.failure, 0);
    EXPECT_EQ(new_lines(), (TxLines{"SAT", "RCFG", "VER", "TIME", "POS", "GPS", "RST", "RTEMP", "TML", "MTML", "RML",
                                   "MRML", "LTXS"}));
    EXPECT_EQ(hex_of(result.response.substr(0, 9)), "f28f0001003201010" "0");
    EXPECT_EQ(tx_record_ids(result.response),
              (std::vector<uint2>{60, 1, 56, 44, 4, 5, 6, 7, 8, 9, 57, 45, 14, 15, 16, 17, 18, 21, 43, 22, 23, 24,
                                  25, 26, 27, 28, 29, 31, 32, 33, 58, 59, 42, 34, 35, 36, 37, 38, 39}));
    struct Value {
        uint2 id;
        std::string bytes;
    };
    const Value values[] = {
        {60, std::string("GOES\0", 5)},
        {1, std::string("CE1234A6\0", 9)},
        {56, tx_uint2(95)},
        {44, tx_uint2(300)},
        {6, tx_uint2(15)},
        {24, std::string("7.03 Jun 04 2024\0", 17)},
        {28, std::string("41.7520\0", 8)},
        {42, std::string("Enabled\0", 8)},
        {34, std::string("24.5 C\0", 7)},
        {38, std::string("256\0", 4)},
    };
    for (const auto& value : values) {
        EXPECT_EQ(hex_of(tx_record_value(result.response, value.id)), hex_of(value.bytes)) << value.id;
    }
    std::string ltxs = tx_record_value(result.response, 39);
    EXPECT_EQ(std::count(ltxs.begin(), ltxs.end(), '\n'), 10);
}

TEST_F(Qs7xxSessionTest, GetSettingsRangesSelectTheirEntries)
{
    identified("7.03", "GOES");
    struct Case {
        int first;
        int last;
        std::vector<uint2> ids;
        TxLines commands;
    };
    const Case cases[] = {
        // Nothing selected: answered after a pause, with nothing sent.
        {19, 20, {}, {}},
        {30, 26, {26, 27, 28, 29}, {"TIME", "POS"}},
        {0x8000 + 59, -1, {60}, {"SAT"}},
        {0x8000 + 38, 0x8000 + 39, {39}, {"LTXS"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        std::size_t before = lines().size();
        auto result = exchange(tx_get_settings(c.first, c.last));
        ASSERT_EQ(result.failure, 0);
        EXPECT_EQ(hex_of(result.response.substr(0, 9)), "f28f00010032010100");
        EXPECT_EQ(tx_record_ids(result.response), c.ids);
        EXPECT_EQ(lines_after(before), c.commands);
    }
    // A continuation after 21 starts at 22 and reads on to the end.
    auto result = exchange(tx_get_settings(0x8000 + 21));
    auto ids = tx_record_ids(result.response);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(*std::min_element(ids.begin(), ids.end()), 22);
    EXPECT_NE(std::find(ids.begin(), ids.end(), 60), ids.end());
}

TEST_F(Qs7xxSessionTest, SetSettingsWritesWhatItCanAndReportsTheRest)
{
    identified("7.03", "GOES");
    EXPECT_FALSE(session->get_settings_changed());
    auto result = exchange(tx_set_settings({{22, std::string("x\0", 2)},
                                            {42, std::string("Disabled\0", 9)},
                                            {99, "zz"},
                                            {56, tx_uint2(12)},
                                            {1, std::string("AB\rSAVE\0", 8)},
                                            {4, std::string("00:02:00:00\0", 12)}}));
    ASSERT_EQ(result.failure, 0);
    EXPECT_EQ(hex_of(result.response), "f29000" "01" "001604" "002a01" "006302" "000103");
    EXPECT_EQ(new_lines(), (TxLines{"TCH=12", "TIN=00:02:00:00"}));
    EXPECT_EQ(show("TCH"), "12");
    EXPECT_EQ(show("NESID"), "CE1234A6");
    EXPECT_TRUE(session->get_settings_changed());
    EXPECT_TRUE(session->messages.empty());

    // Nothing to write: answered after a pause.
    std::size_t before = lines().size();
    result = exchange(tx_set_settings({{99, "zz"}}));
    EXPECT_EQ(hex_of(result.response), "f29000" "01" "006302");
    EXPECT_EQ(lines().size(), before);
}

TEST_F(Qs7xxSessionTest, RefusedWritesLeaveTheTransmittersWordsButSucceed)
{
    identified("7.03", "GOES");
    ASSERT_TRUE(command("fault refuse match=TCH="));
    auto result = exchange(tx_set_settings({{56, tx_uint2(13)}, {44, tx_uint2(301)}, {6, tx_uint2(20)}}));
    EXPECT_EQ(hex_of(result.response), "f2900001");
    EXPECT_EQ(new_lines(), (TxLines{"TCH=13", "TBR=301", "TWL=20"}));
    EXPECT_EQ(std::vector<StrAsc>(session->messages.begin(), session->messages.end()),
              (std::vector<StrAsc>{"TCH=13: ERROR: refused", "TBR=301: ERROR: invalid bit rate"}));
    EXPECT_EQ(show("TWL"), "20");
}

TEST_F(Qs7xxSessionTest, ControlsSendTheirSequences)
{
    struct Case {
        const char* firmware;
        const char* satellite;
        bool changed;   // a setting was written first
        uint1 action;
        TxLines sent;
        uint1 answer;
    };
    const TxLines revert_head{"DEFAULT", "NESID=00000000", "TBR=300", "TIN=00:01:00:00", "TWL=10", "CMSG=Y",
                            "TDF=A", "EBM=N", "TPR=S", "RCH=0", "RBR=300", "RIN=20", "RPC=50", "GIN=00:00:00",
                            "RRC=2"};
    TxLines revert_goes = revert_head;
    revert_goes.push_back("SAT=GOES");
    TxLines revert_meteosat = revert_head;
    revert_meteosat[2] = "TBR=100";
    revert_meteosat[10] = "RBR=100";
    revert_meteosat.push_back("SAT=METEOSAT_SRD");
    const Case cases[] = {
        {"7.03", "GOES", true, control_commit, {"SAVE", "ETX"}, 1},
        {"7.03", "METEOSAT_SRD", true, control_commit,
         {"TBR=100", "RBR=100", "TDF=ASCII", "RDF=ASCII", "SAVE", "ETX"}, 1},
        {"3.0", "", true, control_commit, {"CSMODE=SDC", "SAVE", "ETX"}, 1},
        {"3.1", "", true, control_commit, {"SAVE", "ETX"}, 1},
        {"7.03", "GOES", false, control_commit, {}, 1},
        {"7.03", "GOES", true, control_cancel, {"RSTR"}, 3},
        {"7.03", "GOES", true, control_alternate_cancel, {"RSTR"}, 3},
        {"7.03", "GOES", false, control_cancel, {}, 3},
        {"7.03", "GOES", false, control_revert, revert_goes, 5},
        {"7.03", "METEOSAT_SRD", false, control_revert, revert_meteosat, 5},
        {"6.0", "", false, control_revert, revert_head, 5},
        {"7.03", "GOES", true, control_keep_open, {}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.firmware) + " " + c.satellite + " action " + std::to_string(c.action) +
                     (c.changed ? " changed" : ""));
        identified(c.firmware, c.satellite);
        if (c.changed) {
            ASSERT_EQ(exchange(tx_set_settings({{6, tx_uint2(30)}})).failure, 0);
        }
        std::size_t before = lines().size();
        auto result = exchange(tx_control(c.action));
        EXPECT_EQ(hex_of(result.response), hex_of(tx_control_answer(c.answer)));
        EXPECT_EQ(lines_after(before), c.sent);
    }
}

TEST_F(Qs7xxSessionTest, CommitSavesCancelRestoresAndRevertMakesTheNextCommitSave)
{
    identified("7.03", "GOES");
    exchange(tx_set_settings({{6, tx_uint2(30)}}));
    exchange(tx_control(control_commit));
    EXPECT_EQ(show("saved:TWL"), "30");
    EXPECT_FALSE(session->get_settings_changed());

    exchange(tx_set_settings({{6, tx_uint2(40)}}));
    EXPECT_EQ(exchange(tx_control(control_cancel)).response, tx_control_answer(3));
    EXPECT_EQ(show("TWL"), "30");

    exchange(tx_control(control_revert));
    EXPECT_EQ(show("TWL"), "10");
    EXPECT_TRUE(session->get_settings_changed());
    std::size_t before = lines().size();
    exchange(tx_control(control_commit));
    EXPECT_EQ(lines_after(before), (TxLines{"SAVE", "ETX"}));
    EXPECT_EQ(show("saved:NESID"), "00000000");
}

TEST_F(Qs7xxSessionTest, ARefusedEtxLeavesAMessageAndTheCommitStands)
{
    identified("7.03", "GOES");
    exchange(tx_set_settings({{6, tx_uint2(30)}}));
    ASSERT_TRUE(command("fault refuse match=ETX"));
    EXPECT_EQ(exchange(tx_control(control_commit)).response, tx_control_answer(1));
    EXPECT_EQ(std::vector<StrAsc>(session->messages.begin(), session->messages.end()),
              (std::vector<StrAsc>{"ETX: ERROR: refused"}));
}

TEST_F(Qs7xxSessionTest, RequestsATransmitterCannotServeAreAnsweredAndTheQueueMovesOn)
{
    identified("7.03", "GOES");
    SharedPtr<Message> fragment(new Message(Message::type_get_setting_fragment, 0));
    fragment->add_uint2(0);
    fragment->add_uint2(1);
    fragment->add_uint4(0);
    SharedPtr<Message> cut_control(new Message(Message::type_control, 0));
    cut_control->add_uint2(0);
    // A record whose value runs past the end, after one that is whole.
    SharedPtr<Message> cut_set = tx_set_settings({{56, tx_uint2(12)}});
    cut_set->add_uint2(6);
    cut_set->add_uint2(2);
    cut_set->add_byte(0);
    const SharedPtr<Message> requests[] = {
        fragment,
        tx_control(control_wifi_scan),
        tx_control(77),
        SharedPtr<Message>(new Message(Message::type_get_settings, 0)),
        cut_control,
        cut_set,
    };
    // All queued at once: each is answered and the keep-alive behind them too.
    for (const auto& request : requests)
        session->add_transaction(&client, request, 3, 3000);
    session->add_transaction(&client, tx_control(control_keep_open), 3, 3000);
    ASSERT_TRUE(run_until([&] { return client.results.size() == std::size(requests) + 2; }));
    for (std::size_t i = 1; i <= std::size(requests); ++i)
        EXPECT_EQ(client.results[i].failure, TransactionClient::failure_no_response) << "request " << i;
    EXPECT_EQ(client.results.back().response, tx_control_answer(6));
    // Nothing reached the transmitter for them; the cut write changed nothing.
    EXPECT_TRUE(new_lines().empty());
    EXPECT_FALSE(session->get_settings_changed());
    // An empty request is ignored.
    session->add_transaction(&client, SharedPtr<Message>(), 3, 3000);
    // A check that no result comes for it: a fixed time.
    pump_for(50);
    EXPECT_EQ(client.results.size(), std::size(requests) + 2);
}

TEST_F(Qs7xxSessionTest, WakeUpsRepeatEvery100msUntilThePrompt)
{
    start_transmitter("7.03", "GOES");
    make_session();
    ASSERT_TRUE(command("fault silent match=wake count=3"));
    session->add_transaction(&client, tx_control(control_keep_open), 3, 3000);
    ASSERT_TRUE(pump_until([&] { return wake_count(false) == 1; }));
    // The fourth carriage return is answered; VER goes at once after it.
    EXPECT_TRUE(advance_until([&] { return wake_count(false) >= 4; }, tx_wake_wait, 3));
    ASSERT_TRUE(run_until([&] { return client.results.size() == 1; }));
    EXPECT_EQ(client.results[0].response, tx_control_answer(6));
    EXPECT_EQ(lines(), (TxLines{"VER", "SAT"}));
    EXPECT_EQ(wake_count(), 5u);
}

TEST_F(Qs7xxSessionTest, IdentificationGivesUpAfterThreeAttemptsAndStartsAgainLater)
{
    start_transmitter("7.03", "GOES");
    make_session();
    ASSERT_TRUE(command("mute on"));
    session->add_transaction(&client, tx_get_settings(), 3, 3000);
    session->add_transaction(&client, tx_control(control_keep_open), 3, 3000);
    ASSERT_TRUE(pump_until([&] { return wake_count(false) == 1; }));
    // Six carriage returns an attempt, 100 ms apart, three attempts.
    EXPECT_TRUE(advance_until([&] { return client.results.size() == 2; }, tx_wake_wait, 30));
    ASSERT_EQ(client.results.size(), 2u);
    EXPECT_EQ(client.results[0].failure, TransactionClient::failure_no_response);
    EXPECT_EQ(client.results[1].failure, TransactionClient::failure_no_response);
    EXPECT_EQ(wake_count_reaching(18), 18u);
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(session->get_firmware_version().is_null());

    // Awake again: the next request identifies and is served.
    ASSERT_TRUE(command("mute off"));
    EXPECT_EQ(exchange(tx_control(control_keep_open)).response, tx_control_answer(6));
    EXPECT_EQ(lines(), (TxLines{"VER", "SAT"}));
}

TEST_F(Qs7xxSessionTest, AVersionLineThatIsNoVersionLeavesTheTransmitterUnidentified)
{
    start_transmitter("7.03", "GOES");
    ASSERT_TRUE(command("set firmware-line .x"));
    make_session();
    session->add_transaction(&client, tx_control(control_keep_open), 3, 3000);
    ASSERT_TRUE(run_until([&] { return client.results.size() == 1; }));
    EXPECT_EQ(client.results[0].failure, TransactionClient::failure_no_response);
    EXPECT_EQ(lines(), (TxLines{"VER", "VER", "VER"}));
}

TEST_F(Qs7xxSessionTest, AMissingEchoOrPromptFailsTheReadAndDropsItsOtherCommands)
{
    struct Case {
        const char* fault;
        const char* match;
        TxLines sent;
    };
    const Case cases[] = {
        {"no-echo", "RCFG", {"SAT", "RCFG"}},
        {"no-prompt", "VER", {"SAT", "RCFG", "VER"}},
        {"silent", "SAT", {"SAT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        identified("7.03", "GOES");
        ASSERT_TRUE(command(std::string("fault ") + c.fault + " match=" + c.match));
        session->add_transaction(&client, tx_get_settings(), 3, 3000);
        session->add_transaction(&client, tx_get_settings(60, 60), 3, 3000);
        ASSERT_TRUE(run_until([&] { return lines_after(identification_lines, false).size() == c.sent.size(); }));
        timers.advance(tx_answer_wait);
        ASSERT_TRUE(run_until([&] { return client.results.size() >= 2; }));
        EXPECT_EQ(client.results[1].failure, TransactionClient::failure_no_response);
        // The next request reads only what it asks for.
        ASSERT_TRUE(run_until([&] { return client.results.size() == 3; }));
        EXPECT_EQ(tx_record_ids(client.results[2].response), std::vector<uint2>{60});
        TxLines expected = c.sent;
        expected.push_back("SAT");
        EXPECT_EQ(new_lines(), expected);
        client.results.clear();
    }
}

TEST_F(Qs7xxSessionTest, OnlyTheLastCommandOfASequenceDecides)
{
    struct Case {
        const char* match;
        bool answered;
    };
    for (const Case& c : {Case{"SAVE", true}, Case{"ETX", false}}) {
        SCOPED_TRACE(c.match);
        identified("7.03", "GOES");
        exchange(tx_set_settings({{6, tx_uint2(30)}}));
        ASSERT_TRUE(command(std::string("fault no-prompt match=") + c.match));
        std::size_t before = lines().size();
        std::size_t results = client.results.size();
        session->add_transaction(&client, tx_control(control_commit), 3, 5000);
        ASSERT_TRUE(run_until([&] { return lines(false).size() == before + (c.answered ? 1 : 2); }));
        timers.advance(tx_answer_wait);
        ASSERT_TRUE(run_until([&] { return client.results.size() > results; }));
        EXPECT_EQ(lines_after(before), (TxLines{"SAVE", "ETX"}));
        if (c.answered) {
            EXPECT_EQ(client.results.back().response, tx_control_answer(1));
        } else {
            EXPECT_EQ(client.results.back().failure, TransactionClient::failure_no_response);
        }
    }
}

TEST_F(Qs7xxSessionTest, SplitEchoesStrayBytesAndNoiseAreReadThrough)
{
    identified("7.03", "GOES");
    // RCFG's settings and the whole answer of GPS.
    auto clean = tx_records(exchange(tx_get_settings(1, 31)).response);
    std::vector<uint2> rcfg_ids{1, 4, 5, 6, 7, 8, 9, 14, 15, 16, 17, 18, 21};
    struct Case {
        const char* fault;
        std::vector<uint2> lost;   // what the reply no longer carries
    };
    const Case cases[] = {
        {"fault split match=GPS", {}},
        {"fault split match=RCFG", {}},
        // Bytes before the echo go with it, not into the answer.
        {"fault stray match=GPS bytes=9", {}},
        {"fault stray match=RCFG bytes=9", {}},
        {"fault cut match=RCFG keep=25", {4, 5, 6, 7, 8, 9, 14, 15, 16, 17, 18, 21}},
        {"fault garbage match=RCFG", rcfg_ids},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(command(c.fault));
        auto result = exchange(tx_get_settings(1, 31));
        ASSERT_EQ(result.failure, 0);
        auto expected = clean;
        expected.erase(std::remove_if(expected.begin(), expected.end(),
                                      [&](const auto& record) {
                                          return std::count(c.lost.begin(), c.lost.end(), record.first) != 0;
                                      }),
                       expected.end());
        EXPECT_EQ(tx_records(result.response), expected);
    }
    std::vector<uint2> clean_ids;
    for (const auto& record : clean)
        clean_ids.push_back(record.first);
    EXPECT_EQ(clean_ids, (std::vector<uint2>{1, 4, 5, 6, 7, 8, 9, 14, 15, 16, 17, 18, 21, 22, 23, 24, 25, 26, 27,
                                             28, 29, 31}));
}

TEST_F(Qs7xxSessionTest, ALinkFailureFailsEveryWaitingRequestInOrder)
{
    identified("7.03", "GOES");
    ASSERT_TRUE(command("mute on"));
    session->add_transaction(&client, tx_get_settings(), 3, 3000);
    session->add_transaction(&client, tx_control(control_keep_open), 3, 3000);
    ASSERT_TRUE(pump_until([&] { return wake_count(false) >= 3; }));
    ASSERT_TRUE(command("hangup"));
    ASSERT_TRUE(run_until([&] { return client.results.size() == 3; }));
    EXPECT_EQ(client.results[1].failure, TransactionClient::failure_link);
    EXPECT_EQ(uint1(client.results[1].request[1]), Message::type_get_settings);
    EXPECT_EQ(client.results[2].failure, TransactionClient::failure_link);
    EXPECT_EQ(uint1(client.results[2].request[1]), Message::type_control);
    // The command that was running ends by its own time-out, quietly.
    for (int i = 0; i < 7; ++i)
        timers.advance(tx_wake_wait);
    EXPECT_EQ(client.results.size(), 3u);
    EXPECT_EQ(session->get_current(), nullptr);
}

TEST_F(Qs7xxSessionTest, BytesOutsideACommandGoToTheTerminal)
{
    struct Terminal : Session::TerminalBase {
        void on_terminal_data(const void* bytes, uint4 length) override
        {
            seen.append(static_cast<const char*>(bytes), length);
        }
        std::string seen;
    } terminal;
    identified("7.03", "GOES");
    session->send_terminal_data(&terminal, "RTEMP\r", 6);
    ASSERT_TRUE(pump_until([&] { return terminal.seen.find("\r\n>") != std::string::npos; }));
    EXPECT_EQ(terminal.seen, "RTEMP\r\nTemp = 24.5 C\r\n\r\n>");
}

} // namespace
