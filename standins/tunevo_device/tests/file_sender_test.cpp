// The file sender against the device stand-in over a pty through the serial
// session driver: fragments and their room, the device's waits (ended by its
// ready message or by the time-out), every outcome of the device's answers,
// a lost answer, and a transfer started again from the report. The session's
// timers run on a virtual clock.
#include "tunevo/clients/file_sender.h"

#include "foundation/exceptions.h"
#include "foundation/hex_text.h"
#include "foundation/message_digest.h"
#include "standins/tunevo_device/tests/support/device_standin.h"
#include "testsupport/hex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev;
using namespace Tev::Testing;
using Tunevo::FileSender;
using Tunevo::Message;

std::string sha256_of(const std::string& bytes)
{
    Sha256Digest digest;
    digest.reset();
    digest.update(bytes.data(), uint4(bytes.size()));
    return hex_text(digest.final(), Sha256Digest::digest_size);
}

std::string file_bytes(std::size_t size)
{
    std::string bytes(size, '\0');
    uint4 state = 2024;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = char(state >> 16);
    }
    return bytes;
}

// A sender whose file is a string in memory.
class MemoryFileSender : public FileSender {
public:
    struct Read {
        uint4 max_length;
        uint4 offset;
    };
    struct Result {
        int4 outcome;
        bool flag;
        uint4 value;
        std::string message;
    };

    std::string content;
    std::vector<Read> reads;
    std::vector<Result> results;
    // Handed a fragment longer than the room, to see it refused.
    uint4 overlong = 0;
    std::function<void()> then;

protected:
    void read_fragment(StrBin& fragment, bool& last_fragment, uint4 max_length, uint4 offset) override
    {
        reads.push_back({max_length, offset});
        std::size_t count = std::min<std::size_t>(max_length + overlong, content.size() - offset);
        fragment.append(content.data() + offset, uint4(count));
        last_fragment = offset + count >= content.size();
    }
    void on_send_complete(int4 outcome, bool flag, uint4 value, const StrAsc& device_message) override
    {
        results.push_back({outcome, flag, value, device_message.to_string()});
        if (then)
            then();
    }
};

class FileSenderTest : public DeviceFixture {
protected:
    void SetUp() override
    {
        start_device(DeviceLink::pty);
        session = make_session();
    }

    // Starts a transfer and waits for its report.
    void send(const std::string& name, const std::string& content)
    {
        sender.content = content;
        std::size_t before = sender.results.size();
        sender.start(name.c_str(), session, basic_security_code);
        ASSERT_TRUE(pump_until([&] { return sender.results.size() > before; })) << "no report";
    }

    // The file fragments the device took in, in order.
    std::vector<DeviceLogEntry> fragments()
    {
        EXPECT_TRUE(sync_log());
        std::vector<DeviceLogEntry> found;
        for (const auto& entry : requests())
            if (entry.type() == Message::type_file_fragment)
                found.push_back(entry);
        return found;
    }

    // "<size> <sha256>" of a file the device holds whole; empty when none.
    std::string device_file(const std::string& name)
    {
        EXPECT_TRUE(command("files"));
        std::string prefix = "file " + name + " ";
        std::string found;
        for (const auto& line : peer->lines())
            if (line.rfind(prefix, 0) == 0)
                found = line.substr(prefix.size());
        return found;
    }

    static std::string summary(const std::string& content)
    {
        return std::to_string(content.size()) + " " + sha256_of(content);
    }

    SharedPtr<Tunevo::Session> session;
    MemoryFileSender sender;
};

TEST_F(FileSenderTest, SendsAFileInFragmentsThatTheDeviceHoldsWhole)
{
    const std::string content = file_bytes(3000);
    send("logger.obj", content);
    ASSERT_EQ(sender.results.size(), 1u);
    EXPECT_EQ(sender.results[0].outcome, FileSender::outcome_success);
    EXPECT_FALSE(sender.results[0].flag);
    EXPECT_EQ(sender.get_state(), FileSender::state_idle);
    EXPECT_EQ(device_file("logger.obj"), summary(content));

    // 990 less the name's 10 characters first, then 990 a fragment.
    std::vector<std::pair<uint4, uint4>> reads;
    for (const auto& read : sender.reads)
        reads.emplace_back(read.max_length, read.offset);
    EXPECT_EQ(reads, (std::vector<std::pair<uint4, uint4>>{{980, 0}, {990, 980}, {990, 1970}, {990, 2960}}));

    auto sent = fragments();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(hex_of(sent[0].body().substr(0, 18)), "10e10000000000" + hex_of(std::string("logger.obj")) + "00");
    EXPECT_EQ(sent[0].body().substr(18), content.substr(0, 980));
    const std::vector<std::string> heads = {"0000000003d400", "0000000007b200", "000000000b9001"};
    for (std::size_t i = 1; i < sent.size(); ++i) {
        SCOPED_TRACE("fragment " + std::to_string(i));
        EXPECT_EQ(sent[i].tran_no(), sent[0].tran_no()) << "the first fragment's transaction number";
        EXPECT_EQ(hex_of(sent[i].body().substr(0, 7)), heads[i - 1]);
    }
    EXPECT_EQ(sent[3].body().substr(7), content.substr(2960));
}

TEST_F(FileSenderTest, TheFirstFragmentLeavesRoomForTheName)
{
    struct Case {
        std::size_t name_length;
        uint4 room;
    };
    const std::vector<Case> cases = {{1, 988}, {5, 984}, {6, 984}, {989, 0}, {990, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("a name of " + std::to_string(c.name_length));
        std::string name(c.name_length, 'n');
        sender.reads.clear();
        send(name, "abc");
        ASSERT_FALSE(sender.reads.empty());
        EXPECT_EQ(sender.reads[0].max_length, c.room);
        EXPECT_EQ(sender.results.back().outcome, FileSender::outcome_success);
        EXPECT_EQ(device_file(name), summary("abc"));
    }
}

TEST_F(FileSenderTest, StartRefusesWhatItCannotSendAndStaysIdle)
{
    EXPECT_THROW(
        {
            try {
                sender.start(std::string(991, 'n').c_str(), session, basic_security_code);
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "File name is too long");
                throw;
            }
        },
        std::invalid_argument);
    EXPECT_THROW(sender.start("a", SharedPtr<Tunevo::SessionBase>(), 0), std::invalid_argument);
    sender.content = "abcdef";
    sender.overlong = 1;
    EXPECT_THROW(sender.start(std::string(985, 'n').c_str(), session, basic_security_code), std::invalid_argument);
    EXPECT_EQ(sender.get_state(), FileSender::state_idle);
    EXPECT_TRUE(fragments().empty());
    sender.overlong = 0;

    sender.content = file_bytes(2000);
    sender.start("busy.bin", session, basic_security_code);
    try {
        sender.start("again.bin", session, basic_security_code);
        ADD_FAILURE() << "a second start";
    } catch (const MsgExcept& e) {
        EXPECT_STREQ(e.what(), "file sender already started");
    }
    ASSERT_TRUE(pump_until([&] { return !sender.results.empty(); }));
    EXPECT_EQ(sender.results[0].outcome, FileSender::outcome_success);
    EXPECT_EQ(device_file("busy.bin"), summary(sender.content));
}

TEST_F(FileSenderTest, AWaitEndsWithTheDevicesReadyMessage)
{
    ASSERT_TRUE(command("file wait=3"));
    uint4 start_time = clock->now();
    const std::string content = file_bytes(1500);
    sender.content = content;
    sender.start("waits.bin", session, basic_security_code);
    ASSERT_TRUE(pump_until([&] { return sender.get_state() == FileSender::state_waiting; }));
    ASSERT_TRUE(command("file-ready"));
    ASSERT_TRUE(pump_until([&] { return !sender.results.empty(); }));
    EXPECT_EQ(sender.results[0].outcome, FileSender::outcome_success);
    EXPECT_EQ(clock->now(), start_time) << "no time-out was needed";
    EXPECT_EQ(device_file("waits.bin"), summary(content));
    // The answer with the wait, the device's own message, then the next fragment.
    std::vector<std::string> order;
    for (const auto& line : peer->lines()) {
        if (line.rfind("rx ", 0) == 0 || line.rfind("tx ", 0) == 0) {
            std::string hex = line.substr(line.rfind(' ') + 1);
            order.push_back(line.substr(0, 2) + " " + hex.substr(2, 2));
        }
    }
    auto first = std::find(order.begin(), order.end(), "rx 14");
    ASSERT_NE(first, order.end());
    EXPECT_EQ(std::vector<std::string>(first, order.end()),
              (std::vector<std::string>{"rx 14", "tx 94", "tx 95", "rx 14", "tx 94"}));
}

TEST_F(FileSenderTest, AWaitWithoutTheReadyMessageEndsWithItsTimeOut)
{
    ASSERT_TRUE(command("file wait=3"));
    sender.content = file_bytes(1500);
    sender.start("slow.bin", session, basic_security_code);
    ASSERT_TRUE(pump_until([&] { return log_count("tx") >= 2; })) << "the session start and the first answer";
    uint4 waited = 0;
    while (fragments().size() < 2 && waited < 10000) {
        advance(1000);
        waited += 1000;
        pump_for(20);
    }
    EXPECT_GE(waited, 3000u) << "the next fragment waited for the device";
    ASSERT_TRUE(pump_until([&] { return !sender.results.empty(); }));
    EXPECT_EQ(sender.results[0].outcome, FileSender::outcome_success);
    EXPECT_EQ(device_file("slow.bin"), summary(sender.content));
}

TEST_F(FileSenderTest, AReadyMessageTogetherWithTheAnswerCostsAtMostTheWait)
{
    // The device's ready message comes in the same write as the answer that
    // asks for the wait, before the sender has queued its waiting
    // transaction. The session drops a message while nothing is queued, so
    // the wait may run out; the transfer must go on, and not stall.
    ASSERT_TRUE(command("file wait=3"));
    ASSERT_TRUE(command("fault ready type=file-fragment"));
    sender.content = file_bytes(1500);
    sender.start("ready.bin", session, basic_security_code);
    ASSERT_TRUE(pump_until([&] { return log_count("tx") >= 3; })) << "the session start, the answer, the ready message";
    pump_for(50);
    uint4 waited = 0;
    while (sender.get_state() == FileSender::state_waiting && waited < 10000) {
        advance(1000);
        waited += 1000;
        pump_for(20);
    }
    // At most the waiting transaction's time-out and its one retry.
    EXPECT_LE(waited, 2 * 3000u) << "the wait outlasted its own time-out";
    ASSERT_TRUE(pump_until([&] { return !sender.results.empty(); }));
    EXPECT_EQ(sender.results[0].outcome, FileSender::outcome_success);
    EXPECT_EQ(device_file("ready.bin"), summary(sender.content));
    EXPECT_EQ(fragments().size(), 2u);
}

TEST_F(FileSenderTest, ALostAnswerSendsTheFragmentAgainAndTheDeviceKeepsOneCopy)
{
    ASSERT_TRUE(command("fault silent type=file-fragment skip=1"));
    sender.content = file_bytes(2500);
    sender.start("resent.bin", session, basic_security_code);
    ASSERT_TRUE(pump_until([&] { return log_count("fault") == 1; }));
    advance(FileSender::fragment_timeout);
    ASSERT_TRUE(pump_until([&] { return !sender.results.empty(); }));
    EXPECT_EQ(sender.results[0].outcome, FileSender::outcome_success);
    auto sent = fragments();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2].bytes, sent[1].bytes) << "the same fragment, number and offset";
    EXPECT_EQ(device_file("resent.bin"), summary(sender.content));
}

TEST_F(FileSenderTest, TheNextTransferMayStartFromTheReport)
{
    const std::string second = file_bytes(1200);
    sender.then = [&] {
        sender.then = nullptr;
        EXPECT_EQ(sender.get_state(), FileSender::state_idle);
        sender.content = second;
        sender.start("second.bin", session, basic_security_code);
    };
    send("first.bin", "first");
    ASSERT_TRUE(pump_until([&] { return sender.results.size() == 2; }));
    EXPECT_EQ(sender.results[1].outcome, FileSender::outcome_success);
    EXPECT_EQ(device_file("first.bin"), summary("first"));
    EXPECT_EQ(device_file("second.bin"), summary(second));
}

// ---- how the device's answers end a transfer ----

struct FileAnswerCase {
    const char* name;
    std::vector<std::string> script;   // stand-in commands before the transfer
    bool needs_time;                   // only a time-out ends it
    int4 outcome;
    bool flag;
    uint4 value;
    std::string text;                  // as describe_failure gives it
};

void PrintTo(const FileAnswerCase& c, std::ostream* out) { *out << c.name; }

const char* const refused_at_start_text =
    "the device refused the file at its first fragment, as a device with a security code does without its code: "
    "connect to it once to give the code, then send again";

class FileSenderAnswers : public FileSenderTest, public ::testing::WithParamInterface<FileAnswerCase> {};

TEST_P(FileSenderAnswers, EndTheTransferWithTheirOutcome)
{
    const FileAnswerCase& c = GetParam();
    for (const auto& line : c.script)
        ASSERT_TRUE(command(line));
    sender.content = file_bytes(2500);
    sender.start("answers.bin", session, basic_security_code);
    for (int round = 0; c.needs_time && sender.results.empty() && round < 8; ++round) {
        pump_until([&] { return !sender.results.empty(); }, 300);
        if (sender.results.empty())
            advance(FileSender::fragment_timeout);
    }
    ASSERT_TRUE(pump_until([&] { return !sender.results.empty(); }));
    // A check that no second result comes: some time goes by.
    pump_for(100);
    ASSERT_EQ(sender.results.size(), 1u);
    const auto& result = sender.results[0];
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.flag, c.flag);
    EXPECT_EQ(result.value, c.value);
    StrAsc text;
    FileSender::describe_failure(text, result.outcome, result.message.c_str());
    EXPECT_EQ(text.to_string(), c.text);
    EXPECT_EQ(sender.get_state(), FileSender::state_idle);
    if (!c.needs_time) {
        // One fragment a scripted answer: nothing is sent after the transfer ended.
        const auto answered = std::count_if(c.script.begin(), c.script.end(),
                                            [](const std::string& line) { return line.rfind("file", 0) == 0; });
        EXPECT_EQ(fragments().size(), std::size_t(std::max<std::ptrdiff_t>(answered, 1)))
            << "nothing is sent after the transfer ended";
    }
}

INSTANTIATE_TEST_SUITE_P(
    DeviceAnswers, FileSenderAnswers,
    ::testing::Values(
        FileAnswerCase{"complete", {"file outcome=2"}, false, FileSender::outcome_success, false, 0, "success"},
        FileAnswerCase{"complete with a value", {"file outcome=3 wait=7"}, false, FileSender::outcome_success, true, 7,
                   "success"},
        FileAnswerCase{"bad file name", {"file outcome=5"}, false, FileSender::outcome_invalid_file_name, false, 0,
                   "invalid file name specified"},
        FileAnswerCase{"corrupt", {"file outcome=6"}, false, FileSender::outcome_corrupt, false, 0,
                   "the file content appears to be corrupt"},
        FileAnswerCase{"incompatible", {"file outcome=7"}, false, FileSender::outcome_incompatible, false, 0,
                   "the file content is incompatible with the device"},
        FileAnswerCase{"incompatible with the device's text", {"file outcome=7 text=needs version 9"}, false,
                   FileSender::outcome_incompatible, false, 0, "needs version 9"},
        FileAnswerCase{"an outcome it does not know, at the first fragment", {"file outcome=4"}, false,
                   FileSender::outcome_refused_at_start, false, 0, refused_at_start_text},
        FileAnswerCase{"an outcome it does not know, later", {"file", "file outcome=4"}, false,
                   FileSender::outcome_unrecognised, false, 0, "an unrecognized error occurred"},
        FileAnswerCase{"an outcome it does not know, with the device's text", {"file outcome=4 text=wrong security code"},
                   false, FileSender::outcome_unrecognised, false, 0, "wrong security code"},
        FileAnswerCase{"accepted at another offset", {"file offset=1"}, false, FileSender::outcome_timed_out, false, 0,
                   "timed out waiting for a response"},
        FileAnswerCase{"an answer cut short", {"fault cut type=file-fragment bytes=1"}, false,
                   FileSender::outcome_timed_out, false, 0, "timed out waiting for a response"},
        FileAnswerCase{"no answer", {"fault silent type=file-fragment count=all"}, true, FileSender::outcome_timed_out,
                   false, 0, "timed out waiting for a response"},
        FileAnswerCase{"the link hangs up", {"fault hangup type=file-fragment"}, false, FileSender::outcome_link_failed,
                   false, 0, "the link failed"}));

TEST(FileSenderTexts, EveryOutcomeHasItsText)
{
    const std::vector<std::pair<int4, std::string>> cases = {
        {1, "success"},
        {3, "invalid file name specified"},
        {4, "the link failed"},
        {5, "timed out waiting for a response"},
        {6, "a fragment was too long or had an invalid length"},
        {7, "the file content appears to be corrupt"},
        {8, "the file content is incompatible with the device"},
        {9, refused_at_start_text},
        {0, "an unrecognized error occurred"},
        {2, "an unrecognized error occurred"},
        {42, "an unrecognized error occurred"},
    };
    for (const auto& [outcome, text] : cases) {
        StrAsc out;
        FileSender::describe_failure(out, outcome, "");
        EXPECT_EQ(out.to_string(), text) << outcome;
    }
    StrAsc out;
    FileSender::describe_failure(out, FileSender::outcome_corrupt, "not this one");
    EXPECT_EQ(out.to_string(), "the file content appears to be corrupt") << "a known reason keeps its own words";
    FileSender::describe_failure(out, FileSender::outcome_unrecognised, "wrong security code");
    EXPECT_EQ(out.to_string(), "wrong security code") << "an unknown reason takes the device's words";
}

} // namespace
