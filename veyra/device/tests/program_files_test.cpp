// Program files sent in fragments and received to a file, and the station
// identification, against the stand-in server over TCP and in process.
#include "veyra/device/program_files.h"

#include "foundation/hex_text.h"
#include "testsupport/temp_dir.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace Veyra::Device;
using Tev::Testing::TempDir;
using Veyra::Testing::Heard;
using Veyra::Testing::outcome_text;
using Veyra::Testing::str_hex;
using Veyra::Testing::u4_hex;

namespace {

class ProgramSenderHeard : public ProgramFileSenderClient, public Heard {
public:
    void on_complete(ProgramFileSender* sender, uint4 outcome) override
    {
        extended_failure = sender->get_extended_failure();
        add("complete " + std::to_string(outcome));
    }
    void on_progress(ProgramFileSender*, uint4 sent, uint4 total) override
    {
        add("progress " + std::to_string(sent) + " " + std::to_string(total));
    }
    void on_compiling(ProgramFileSender*) override { add("compiling"); }
    void on_waiting_for_table_defs(ProgramFileSender*) override { add("waiting"); }
    StrAsc extended_failure;
};

class ProgramReceiverHeard : public ProgramFileReceiverClient, public Heard {
public:
    void on_complete(ProgramFileReceiver*, uint4 outcome) override { add("complete " + std::to_string(outcome)); }
    void on_progress(ProgramFileReceiver*, uint4 bytes) override { add("progress " + std::to_string(bytes)); }
};

class IdentifierHeard : public Bmp3IdentifierClient, public Heard {
public:
    void on_complete(Bmp3Identifier*, uint4 outcome, uint1 flag, uint4 first, uint4 second,
                     const StrAsc& text) override
    {
        add("complete " + std::to_string(outcome) + " " + std::to_string(flag) + " " + std::to_string(first) + " " +
            std::to_string(second) + " '" + text.c_str() + "'");
    }
};

// Bytes that differ from fragment to fragment.
std::string program_bytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 2048) & 0xFF);
    return bytes;
}

class ProgramFiles : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    std::vector<std::string> server_objects() const override { return {"device logger"}; }

    // Sends a local file to the logger; what the client heard.
    std::vector<std::string> send(ProgramFileSender& sender, const std::string& path)
    {
        ProgramSenderHeard heard;
        sender.set_device_name(u"logger");
        sender.set_program_file_name(StrAsc(path.c_str()));
        sender.start(&heard, &owner);
        EXPECT_TRUE(await_events(heard.events, 1));
        poll_until([&] { return heard.events.back().rfind("complete", 0) == 0; }, 30000);
        last_extended_failure = heard.extended_failure;
        return heard.events;
    }

    // Receives the running program into the file; what the client heard.
    std::vector<std::string> receive(const std::string& path)
    {
        ProgramReceiverHeard heard;
        ProgramFileReceiver receiver;
        receiver.set_device_name(u"logger");
        receiver.set_file_name(StrAsc(path.c_str()));
        receiver.start(&heard, &owner);
        EXPECT_TRUE(await_events(heard.events, 1));
        poll_until([&] { return heard.events.back().rfind("complete", 0) == 0; }, 30000);
        EXPECT_EQ(receiver.get_transaction_state(), 0u);
        return heard.events;
    }

    TempDir temp;
    StrAsc last_extended_failure;
};

INSTANTIATE_TEST_SUITE_P(Fronts, ProgramFiles, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(ProgramFiles, ProgramsGoInFragmentsAndComeBackWhole)
{
    for (std::size_t size : {0u, 100u, 2048u, 5000u}) {
        SCOPED_TRACE(size);
        std::string bytes = program_bytes(size);
        std::string path = temp.write("dir/run" + std::to_string(size) + ".kv9", bytes).string();
        std::string logger_name = "run" + std::to_string(size) + ".kv9";
        ProgramFileSender sender;
        std::size_t before = log().size();
        std::vector<std::string> heard = send(sender, path);
        std::string total = std::to_string(size);
        EXPECT_EQ(heard, (std::vector<std::string>{"progress " + total + " " + total, "compiling", "waiting",
                                                    "complete 1"}))
            << "no progress once the logger reports its stages";
        EXPECT_EQ(sender.get_logger_file_name(), StrAsc(logger_name.c_str()));

        // Full fragments of 2048 bytes; the one that ends the file is shorter,
        // empty when the length is a multiple of 2048.
        std::vector<std::string> fragments = await_bodies("in", 232, before, size / 2048 + 1);
        ASSERT_EQ(fragments.size(), size / 2048 + 1);
        for (std::size_t i = 0; i < fragments.size(); ++i) {
            std::size_t offset = i * 2048;
            std::size_t count = std::min<std::size_t>(2048, size - offset);
            bool last = i + 1 == fragments.size();
            std::string expected = u4_hex(1) + (last ? "ff" : "00") + u4_hex(uint4(count)) +
                                   Tev::hex_text(bytes.data() + offset, count) + "00";
            if (i == 0)
                expected += str_hex(logger_name) + "00ff00";
            EXPECT_EQ(fragments[i], expected) << "fragment " << i;
        }

        std::string back = (temp / ("back" + total)).string();
        std::vector<std::string> received = receive(back);
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.back(), "complete 0");
        EXPECT_EQ(Tev::Testing::read_file(back), bytes);
    }
    EXPECT_EQ(outcome_text<ProgramFileSender>(1), "succeeded");
    EXPECT_EQ(outcome_text<ProgramFileReceiver>(0), "success");
}

TEST_P(ProgramFiles, TheLoggerGetsTheBaseNameWhateverTheSeparator)
{
    struct Row {
        const char* path;
        const char* name;
    } rows[] = {
        {"C:\\Fieldwork\\programs\\run.kv9", "run.kv9"},
        {"/home/field/programs/run.kv9", "run.kv9"},
        {"mixed/dir\\inner.kv9", "inner.kv9"},
        {"plain.kv9", "plain.kv9"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(std::string(ProgramFileSender::logger_name_of(StrAsc(row.path)).c_str()), row.name) << row.path;

    // A local file whose name holds a backslash reaches the logger by the
    // part after it, and a name set by the caller stands.
    std::string path = temp.write("win\\style.kv9", "x").string();
    ProgramFileSender sender;
    std::size_t before = log().size();
    EXPECT_EQ(send(sender, path).back(), "complete 1");
    EXPECT_EQ(await_bodies("in", 232, before).at(0).substr(8 + 2 + 8 + 2 + 2), str_hex("style.kv9") + "00ff00");

    ProgramFileSender named;
    named.set_logger_file_name("CPU:other.kv9");
    before = log().size();
    EXPECT_EQ(send(named, path).back(), "complete 1");
    EXPECT_EQ(await_bodies("in", 232, before).at(0).substr(8 + 2 + 8 + 2 + 2), str_hex("CPU:other.kv9") + "00ff00");
}

TEST_P(ProgramFiles, SenderOutcomes)
{
    struct Row {
        const char* what;
        std::vector<std::string> script;
        uint4 outcome;
        std::string text;
    } rows[] = {
        {"233 code 1", {"fault 232 outcome 1"}, 2, "another transaction is already in progress for this station"},
        {"233 code 4", {"fault 232 outcome 4"}, 3, "the program name specified is invalid"},
        {"233 code 5", {"fault 232 outcome 5"}, 4,
         "the server does not have enough resources to buffer the program file"},
        {"233 code 6", {"fault 232 outcome 6"}, 6, ""},
        {"233 code 8", {"fault 232 outcome 8"}, 15, "the network is locked by another client"},
        {"233 code 9", {"fault 232 outcome 9"}, 16, "the send attempt was aborted"},
        {"233 code 10", {"fault 232 outcome 10"}, 18, "the datalogger file is inaccessible"},
        {"233 code 2", {"fault 232 outcome 2"}, 0, "An unrecognized failure has occurred"},
        {"234 code 2", {"program-compile logger 2"}, 7, "the datalogger failed to compile the program"},
        {"234 code 3", {"program-compile logger 3"}, 5, "communication with the datalogger failed"},
        {"234 code 4", {"program-compile logger 4"}, 8,
         "the security code specified does not give rights to send the file"},
        {"234 code 5", {"program-compile logger 5"}, 14,
         "there is not enough space on the logger to store or buffer the file"},
        {"234 code 6", {"program-compile logger 6"}, 6, ""},
        {"234 code 7", {"program-compile logger 7"}, 17, "failed to get the datalogger table definitions"},
        {"234 code 8", {"program-compile logger 8"}, 16, "the send attempt was aborted"},
        {"234 code 9", {"program-compile logger 9"}, 3, "the program name specified is invalid"},
        {"234 code 10", {"program-compile logger 10"}, 18, "the datalogger file is inaccessible"},
        {"234 code 11", {"program-compile logger 11"}, 19, "the datalogger root directory is full"},
        {"234 code 12 without a text", {"program-compile logger 12"}, 20,
         "the file is incompatible with the datalogger"},
        {"234 code 12 with a text", {"program-compile logger 12 needs_OS_32"}, 20, "needs_OS_32"},
        {"234 code 13", {"program-compile logger 13"}, 0, "An unrecognized failure has occurred"},
        {"answers cut short", {"fault 232 truncate 4"}, 0, "An unrecognized failure has occurred"},
        {"device not defined", {"fault 114 outcome 0"}, 11, "Specified device is not defined"},
        {"unsupported", {"fault 232 reject 1"}, 0, "An unrecognized failure has occurred"},
        {"no access", {"fault 232 reject 4"}, 13, "The Harvex account does not have enough access"},
        {"session lost", {"fault 232 close 3"}, 10, "Communication with the server has been lost"},
    };
    std::string path = temp.write("run.kv9", program_bytes(3000)).string();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        ProgramFileSender sender;
        std::vector<std::string> heard = send(sender, path);
        EXPECT_EQ(heard.back(), "complete " + std::to_string(row.outcome));
        std::ostringstream text;
        ProgramFileSender::format_outcome(text, row.outcome, last_extended_failure);
        EXPECT_EQ(text.str(), row.text);
    }
}

TEST_P(ProgramFiles, CancelOnBothSidesOfTheVersionGate)
{
    struct Row {
        const char* version;
        bool cancels;
    } rows[] = {{"1.3.6.8", true}, {"1.3.14.2", true}, {"1.3.6.7", false}};
    std::string path = temp.write("run.kv9", program_bytes(5000)).string();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        start_at(row.version);
        script({"fault 232 drop"});
        ProgramSenderHeard heard;
        ProgramFileSender sender;
        sender.set_device_name(u"logger");
        sender.set_program_file_name(StrAsc(path.c_str()));
        EXPECT_FALSE(sender.cancel()) << "nothing to cancel in standby";
        std::size_t before = log().size();
        sender.start(&heard, &owner);
        ASSERT_EQ(await_bodies("in", 232, before).size(), 1u);
        EXPECT_EQ(sender.cancel(), row.cancels);
        if (row.cancels) {
            ASSERT_TRUE(await_events(heard.events, 1));
            EXPECT_EQ(heard.events, std::vector<std::string>{"complete 16"});
            EXPECT_EQ(await_bodies("in", 1029, before), std::vector<std::string>{u4_hex(1)})
                << "the cancel names the transfer's transaction";
        } else {
            nothing_more();
            EXPECT_TRUE(heard.events.empty());
            EXPECT_TRUE(bodies("in", 1029, before).empty());
            sender.finish();
        }
    }
}

TEST_P(ProgramFiles, SenderSetUpAndAFileThatCannotBeOpened)
{
    ProgramSenderHeard heard;
    ProgramFileSender sender;
    sender.set_device_name(u"logger");
    EXPECT_THROW(sender.start(&heard, &owner), std::invalid_argument) << "File name not specified";
    try {
        sender.start(&heard, &owner);
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "File name not specified");
    }
    sender.set_program_file_name(StrAsc((temp / "missing.kv9").string().c_str()));
    EXPECT_THROW(sender.start(nullptr, &owner), std::invalid_argument);
    EXPECT_EQ(sender.get_transaction_state(), 0u);
    std::size_t before = log().size();
    sender.start(&heard, &owner);
    EXPECT_THROW(sender.set_program_file_name("x"), Veyra::ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(heard.events, 1));
    EXPECT_EQ(heard.events, std::vector<std::string>{"complete 12"});
    EXPECT_TRUE(bodies("in", 232, before).empty());
    EXPECT_EQ(outcome_text<ProgramFileSender>(12), "the specified file cannot be opened");
    EXPECT_EQ(outcome_text<ProgramFileSender>(9), "Invalid logon information supplied to the server");
}

TEST_P(ProgramFiles, ReceiverAsksForEachBlockInTurn)
{
    std::string bytes = program_bytes(5000);
    script({"program-file logger CPU:run.kv9 " + Tev::hex_text(bytes.data(), bytes.size())});
    std::string path = (temp / "back.kv9").string();
    std::size_t before = log().size();
    std::vector<std::string> heard = receive(path);
    EXPECT_EQ(heard, (std::vector<std::string>{"progress 2048", "progress 4096", "progress 5000", "complete 0"}));
    EXPECT_EQ(Tev::Testing::read_file(path), bytes);
    EXPECT_EQ(await_bodies("in", 235, before).at(0), u4_hex(1) + "00" + u4_hex(0xFFFFFFFF));
    EXPECT_EQ(await_bodies("in", 237, before, 2), (std::vector<std::string>{u4_hex(1) + "00", u4_hex(1) + "00"}));
}

TEST_P(ProgramFiles, ReceiverOutcomes)
{
    struct Row {
        const char* what;
        std::vector<std::string> script;
        uint4 outcome;
        std::string text;
    } rows[] = {
        {"no program", {}, 3, "communication failed"},
        {"server 5", {"program-file logger run.kv9 00", "fault 235 outcome 5"}, 5, "blocked by datalogger security"},
        {"server 7", {"program-file logger run.kv9 00", "fault 235 outcome 7"}, 4, "communication is disabled"},
        {"server 8", {"program-file logger run.kv9 00", "fault 235 outcome 8"}, 11,
         "Attempted to use an unsupported transaction"},
        {"server 2", {"program-file logger run.kv9 00", "fault 235 outcome 2"}, 1,
         "An unrecognized failure has occurred"},
        {"a block cut short", {"program-file logger run.kv9 0011", "fault 235 truncate 13"}, 1,
         "An unrecognized failure has occurred"},
        {"device not defined", {"fault 114 outcome 0"}, 8, "Specified device is not defined"},
        {"unsupported", {"fault 235 reject 1"}, 1, "An unrecognized failure has occurred"},
        {"no access", {"fault 235 reject 4"}, 10, "The Harvex account does not have enough access"},
        {"session lost", {"fault 235 close 3"}, 7, "Communication with the server has been lost"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        std::vector<std::string> heard = receive((temp / "back.kv9").string());
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), "complete " + std::to_string(row.outcome));
        EXPECT_EQ(outcome_text<ProgramFileReceiver>(row.outcome), row.text);
    }
    EXPECT_EQ(outcome_text<ProgramFileReceiver>(9), "file I/O failed");
    EXPECT_EQ(outcome_text<ProgramFileReceiver>(6), "Invalid logon information supplied to the server");
}

TEST_P(ProgramFiles, ReceiverThatCannotWriteOrIsCancelled)
{
    script({"program-file logger run.kv9 00112233"});
    std::size_t before = log().size();
    std::vector<std::string> heard = receive((temp / "no-such-dir" / "back.kv9").string());
    EXPECT_EQ(heard, std::vector<std::string>{"complete 9"});
    EXPECT_TRUE(bodies("in", 235, before).empty()) << "nothing asked for without a file to write";

    script({"fault 235 drop"});
    ProgramReceiverHeard cancelled;
    ProgramFileReceiver receiver;
    receiver.set_device_name(u"logger");
    receiver.set_file_name(StrAsc((temp / "back.kv9").string().c_str()));
    before = log().size();
    receiver.start(&cancelled, &owner);
    await_bodies("in", 235, before);
    EXPECT_TRUE(receiver.cancel());
    EXPECT_EQ(receiver.get_transaction_state(), 0u) << "finished at once";
    ASSERT_TRUE(await_events(cancelled.events, 1));
    EXPECT_EQ(cancelled.events, std::vector<std::string>{"complete 12"});
    EXPECT_EQ(outcome_text<ProgramFileReceiver>(12), "An unrecognized failure has occurred");
}

TEST_P(ProgramFiles, StationIdentification)
{
    struct Row {
        const char* what;
        std::vector<std::string> script;
        std::string heard;
    } rows[] = {
        // The name sent renames the station: the logger reports it back.
        {"identified", {"station-identity logger 7 12 34 KV2700X"}, "complete 1 7 12 34 'Station_7'"},
        {"not known", {}, "complete 6 0 0 0 ''"},
        {"server 2", {"station-identity logger 7 12 34 X", "fault 1001 outcome 2"}, "complete 7 0 0 0 ''"},
        {"server 5", {"station-identity logger 7 12 34 X", "fault 1001 outcome 5"}, "complete 4 0 0 0 ''"},
        {"server 4", {"station-identity logger 7 12 34 X", "fault 1001 outcome 4"}, "complete 0 0 0 0 ''"},
        {"cut short", {"station-identity logger 7 12 34 X", "fault 1001 truncate 12"}, "complete 0 0 0 0 ''"},
        {"device not defined", {"fault 114 outcome 0"}, "complete 5 0 0 0 ''"},
        {"unsupported", {"fault 1001 reject 1"}, "complete 8 0 0 0 ''"},
        {"no access", {"fault 1001 reject 4"}, "complete 9 0 0 0 ''"},
        {"session lost", {"fault 1001 close 3"}, "complete 2 0 0 0 ''"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        IdentifierHeard heard;
        Bmp3Identifier identifier;
        identifier.set_device_name(u"logger");
        identifier.set_station_name("Station_7");
        std::size_t before = log().size();
        identifier.start(&heard, &owner);
        ASSERT_TRUE(await_events(heard.events, 1));
        EXPECT_EQ(heard.events, std::vector<std::string>{row.heard});
        EXPECT_EQ(identifier.get_transaction_state(), 0u);
        EXPECT_EQ(await_bodies("in", 1001, before).at(0), u4_hex(1) + str_hex("Station_7"));
    }
    IdentifierHeard heard;
    Bmp3Identifier identifier;
    identifier.set_device_name(u"logger");
    try {
        identifier.start(nullptr, &owner);
        ADD_FAILURE() << "no client";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid client pointer");
    }
}
