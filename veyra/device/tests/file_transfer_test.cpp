// Listing, receiving, sending and controlling files of a logger's store on
// the stand-in server, over TCP and in process.
#include "veyra/device/file_transfer.h"

#include "foundation/hex_text.h"
#include "foundation/message_digest.h"
#include "testsupport/temp_dir.h"
#include "veyra/tests/support/recording_client.h"
#include "veyra/tests/support/server_fronts.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using Veyra::Testing::outcome_text;

using namespace Veyra::Device;
using Tev::Testing::TempDir;
using Veyra::ClientBase;
using Veyra::Testing::Heard;

namespace {

// Gives the digest as hex text, the form in which the server's digest command reports it, so the
// two can be compared as strings. The digest is reset before the bytes go in.
std::string sha256(const std::string& bytes)
{
    Tev::Sha256Digest digest;
    digest.reset();
    digest.update(bytes.data(), uint4(bytes.size()));
    return Tev::hex_text(digest.final(), Tev::Sha256Digest::digest_size);
}

// Makes the same bytes on each run from a fixed seed, so no data file is needed and a failure can
// be repeated. Overflow of the unsigned state is intended and simply wraps. The first step gives
// 3554416254, whose top byte is D3.
std::string made_bytes(std::size_t size)
{
    std::string bytes(size, '\0');
    uint4 state = 12345;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        b = char(state >> 24);
    }
    return bytes;
}

// A short name for the rows below, which join many of these: u4(3) is 00000003.
std::string u4(uint4 value)
{
    return Veyra::Testing::u4_hex(value);
}

using Veyra::Testing::str_hex;

class Lister : public FileListerClient, public Heard {
public:
    void on_complete(FileLister*, uint4 outcome, const FileListerHelpers::files_type& list) override
    {
        // The list is copied because tests look at it after the callback has returned.
        files = list;
        add("complete " + std::to_string(outcome));
    }
    FileListerHelpers::files_type files;
};

// Progress is kept apart from the events, so that waiting for one event means waiting for the
// outcome, however many fragments came before it.
class Receiver : public FileReceiverClient, public Heard {
public:
    void on_complete(FileReceiver*, uint4 outcome) override { add("complete " + std::to_string(outcome)); }
    void on_progress(FileReceiver*, uint4 bytes) override { progress.push_back(bytes); }
    std::vector<uint4> progress;
};

// As with the receiver, progress stays out of the events. One test relies on this to show that
// progress was heard and no outcome was.
class Sender : public FileSenderClient, public Heard {
public:
    void on_complete(FileSender*, uint4 outcome) override { add("complete " + std::to_string(outcome)); }
    void on_progress(FileSender*, uint4 bytes) override { progress.push_back(bytes); }
    std::vector<uint4> progress;
};

class Controller : public FileControllerClient, public Heard {
public:
    void on_complete(FileController*, uint4 outcome) override { add("complete " + std::to_string(outcome)); }
};

// Bytes kept in memory, for receivers.
class MemorySink : public FileReceiverHelpers::receive_sink_type {
public:
    // Appends by count, so zero bytes are kept and do not end the text.
    void receive_fragment(const void* bytes, uint4 count) override
    {
        received.append(static_cast<const char*>(bytes), count);
    }
    std::string received;
};

class FileTransfer : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override
    {
        start_owner();
        // The store starts with two files: prog.kv9 with the five bytes 01 to 05, and data.dat
        // given without bytes. The listing test counts on the size 5, and the controller test
        // deletes data.dat.
        script({"device logger", "file logger CPU:prog.kv9 0102030405", "file logger CPU:data.dat"});
    }

    // A template, so that one helper serves the lister, receiver, sender and controller. Tests of
    // device failures pass a name the server does not have.
    template <typename Transaction>
    void name_logger(Transaction& transaction, const char16_t* device = u"logger")
    {
        transaction.set_device_name(device);
    }

    // Sends bytes as the file; the outcome heard.
    std::string send(const std::string& name, const std::string& bytes, Sender& client)
    {
        // The sender lives only as long as this call, so the outcome has to be awaited before
        // returning.
        FileSender sender;
        name_logger(sender);
        sender.set_file_name(name.c_str());
        sender.set_source(Tev::SharedPtr<FileSenderHelpers::send_source_type>(
            new FileSenderHelpers::file_send_source(temp.write("out.bin", bytes).string().c_str())));
        sender.start(&client, &owner);
        EXPECT_TRUE(await_events(client.events, 1));
        // If nothing was heard, an empty string is returned in place of reading from an empty
        // list, and the caller's comparison then fails with a clear message.
        return client.events.empty() ? "" : client.events.back();
    }

    TempDir temp;
};

INSTANTIATE_TEST_SUITE_P(Fronts, FileTransfer, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(FileTransfer, FilesRoundTripByteForByte)
{
    // The sizes lie at and around the 2048-byte fragment: empty, one byte, one below, exact, one
    // above, and 1048576 bytes, which is exactly 512 full fragments.
    for (std::size_t size : {0u, 1u, 2047u, 2048u, 2049u, 1u << 20}) {
        SCOPED_TRACE(size);
        // The large file's fragments are not logged: hex of every byte both
        // ways would only slow the test; its digests tell whether it came through.
        bool logged = size < 65536;
        if (!logged)
            script({"log off"});
        std::string bytes = made_bytes(size);
        std::size_t before = log().size();
        Sender sender_client;
        ASSERT_EQ(send("CPU:file.bin", bytes, sender_client), "complete 1");
        // The server reports the size and digest of what it stored, so sending is proved on its
        // own before the same file is received back.
        EXPECT_EQ(front->command("digest logger CPU:file.bin"), "ok " + std::to_string(size) + " " + sha256(bytes));
        ASSERT_FALSE(sender_client.progress.empty());
        EXPECT_EQ(sender_client.progress.back(), size);

        // One fragment per 2048 bytes begun, and one more (empty) when the
        // size is a multiple of it: the end is known only once a read meets it.
        std::vector<std::string> fragments =
            logged ? await_bodies("in", 292, before, size / 2048 + 1) : std::vector<std::string>(size / 2048 + 1);
        // Sizes 0, 1 and 2047 give one fragment; 2048 and 2049 give two. For the unlogged file the
        // list is only filled up to the expected length, so this check and the loop below say
        // nothing about it.
        ASSERT_EQ(fragments.size(), size / 2048 + 1);
        for (std::size_t i = 0; logged && i < fragments.size(); ++i) {
            const std::string& body = fragments[i];
            bool last = i + 1 == fragments.size();
            // The last fragment carries the remainder: 0 bytes for size 2048 and 1 byte for size
            // 2049.
            std::size_t length = last ? size % 2048 : 2048;
            ASSERT_GE(body.size(), 10u + 2 * length + 2);
            EXPECT_EQ(body.substr(0, 8), fragments[0].substr(0, 8)) << "one transaction number";
            // After the eight digits of the transaction number come one zero byte and the
            // fragment's length in four bytes.
            EXPECT_EQ(body.substr(8, 10), "00" + u4(uint4(length)));
            // The file's bytes begin at digit 18, that is 8 for the transaction number, 2 for the
            // zero byte and 8 for the length, and take two digits each.
            std::string rest = body.substr(18 + 2 * length);
            std::string flag = last ? "ff" : "00";
            // The flag after the bytes is ff on the last fragment and 00 before that. Only the
            // first fragment goes on with the file name and two zero bytes, so the name travels
            // once.
            EXPECT_EQ(rest, i == 0 ? flag + str_hex("CPU:file.bin") + "0000" : flag) << i;
        }

        TempDir out;
        std::string path = (out / "in.bin").string();
        Receiver receiver_client;
        FileReceiver receiver;
        name_logger(receiver);
        // Spelled in another case than the name it was sent under. The server must still find the
        // file, and the request checked below must carry the name exactly as given here.
        receiver.set_file_name("cpu:FILE.bin");
        // Moves the mark past the sending, so the counts below cover the receiving alone.
        before = log().size();
        receiver.start(&receiver_client,
                       Tev::SharedPtr<FileReceiverHelpers::receive_sink_type>(
                           new FileReceiverHelpers::file_sink_type(path.c_str())),
                       &owner);
        ASSERT_TRUE(await_events(receiver_client.events, 1));
        EXPECT_EQ(receiver_client.events.back(), "complete 1");
        EXPECT_EQ(sha256(Tev::Testing::read_file(path)), sha256(bytes));
        // Rounds up, with one answer for an empty file: 1 and 2048 bytes take one answer, 2049
        // take two. Unlike sending, an exact multiple needs no empty fragment at the end.
        std::size_t answers = size == 0 ? 1 : (size + 2047) / 2048;
        if (logged) {
            EXPECT_EQ(await_bodies("out", 296, before, answers).size(), answers);
            // The first fragment answers message 295 itself, so there is one message 297 fewer
            // than there are answers, and none for a file that fits into one fragment.
            EXPECT_EQ(await_bodies("in", 297, before, answers - 1).size(), answers - 1)
                << "the next fragment only once asked for";
            ASSERT_EQ(await_bodies("in", 295, before).size(), 1u);
            // The request ends with the fragment size wanted, 00000800, which is 2048.
            EXPECT_EQ(bodies("in", 295, before).front().substr(8), str_hex("cpu:FILE.bin") + "00000800");
        } else {
            script({"log on"});
        }
        // Receiving may end without any progress call, so the last value is checked only if there
        // was one.
        if (!receiver_client.progress.empty()) {
            EXPECT_EQ(receiver_client.progress.back(), size);
        }
        // Completion must also leave the receiver finished, with its device session given up.
        EXPECT_EQ(receiver.get_transaction_state(), 0u);
        EXPECT_EQ(receiver.get_device_session_no(), 0u);
    }
}

TEST_P(FileTransfer, SenderOutcomes)
{
    // Outcomes reach the sender in two ways, each with numbers of its own: as the answer to a
    // fragment (292) or as a later status message (294). The same number can mean different
    // things: 5 becomes outcome 13 in an answer but stays 5 in a status.
    struct Row {
        const char* what;
        std::vector<std::string> faults;   // before the start
        // Holds the transaction number, the server's outcome, a byte count and, in some rows, a
        // text. One row announces a text of 20 but brings two bytes; outcome 15 must still be
        // heard, with the standard text. A body that stops before the count gives outcome 0.
        std::string status;                // a 294 body pushed after the first fragment
        uint4 outcome;
        std::string text;
    } rows[] = {
        {"fragment refused: disabled", {"fault 292 outcome 2"}, "", 2, "datalogger communication is disabled"},
        {"fragment refused: no name", {"fault 292 outcome 3"}, "", 3, "missing the destination file name"},
        {"fragment refused: bad name", {"fault 292 outcome 4"}, "", 4, "invalid file name"},
        {"fragment refused: map locked", {"fault 292 outcome 5"}, "", 13, "the network map is locked"},
        {"fragment refused: unlisted", {"fault 292 outcome 77"}, "", 0, "An unrecognized failure has occurred"},
        {"status: comm failed", {"fault 292 drop"}, u4(1) + u4(3) + u4(0), 7, "datalogger communication failed"},
        {"status: denied", {"fault 292 drop"}, u4(1) + u4(4) + u4(0), 8, "datalogger permission denied"},
        {"status: resources", {"fault 292 drop"}, u4(1) + u4(5) + u4(0), 5, "datalogger resource error"},
        {"status: bad name", {"fault 292 drop"}, u4(1) + u4(6) + u4(0), 4, "invalid file name"},
        {"status: root full", {"fault 292 drop"}, u4(1) + u4(7) + u4(0), 14, "the datalogger root directory is full"},
        {"status: incompatible, no text", {"fault 292 drop"}, u4(1) + u4(8) + u4(0), 15,
         "the file is incompatible with the datalogger"},
        {"status: incompatible, with text", {"fault 292 drop"}, u4(1) + u4(8) + u4(0) + str_hex("OS too old"), 15,
         "OS too old"},
        {"status: incompatible, text cut", {"fault 292 drop"}, u4(1) + u4(8) + u4(0) + u4(20) + "4142", 15,
         "the file is incompatible with the datalogger"},
        {"status: unlisted", {"fault 292 drop"}, u4(1) + u4(99) + u4(0), 0, "An unrecognized failure has occurred"},
        {"status cut short", {"fault 292 drop"}, u4(1) + u4(1), 0, "An unrecognized failure has occurred"},
        {"answer cut short", {"fault 292 truncate 6"}, "", 0, "An unrecognized failure has occurred"},
        {"progress, then success", {"fault 292 drop"}, u4(1) + u4(2) + u4(4000), 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        script(row.faults);
        std::size_t before = log().size();
        Sender client;
        FileSender sender;
        name_logger(sender);
        sender.set_file_name("CPU:x.kv9");
        sender.set_source(Tev::SharedPtr<FileSenderHelpers::send_source_type>(
            new FileSenderHelpers::file_send_source(temp.write("x.kv9", made_bytes(10)).string().c_str())));
        sender.start(&client, &owner);
        // These rows drop the answer to the fragment, so the sender is left waiting and the status
        // written here is the first thing it hears.
        if (!row.status.empty()) {
            ASSERT_FALSE(await_log("in ", before).empty());
            // The status belongs to a running transfer, so it is pushed only once the server has
            // the fragment.
            ASSERT_TRUE(poll_until([&] { return !bodies("in", 292, before).empty(); }, 30000));
            // The session number is read from the sender at this point, since each row opens a
            // session of its own. The body's leading 1 is the transaction number of a newly made
            // sender.
            script({"send " + std::to_string(sender.get_device_session_no()) + " 294 " + row.status});
        }
        // An empty text marks the one row that expects no outcome; the 0 in its outcome column is
        // not used.
        if (row.text.empty()) {
            // A 294 with outcome 2 only reports progress: the transfer waits on.
            ASSERT_TRUE(poll_until([&] { return !client.progress.empty(); }, 30000));
            nothing_more();
            EXPECT_TRUE(client.events.empty());
            EXPECT_EQ(client.progress, std::vector<uint4>{4000});
            // All ten bytes fit into one fragment, so the last one is already out and the sender
            // is waiting for the final status.
            EXPECT_EQ(sender.get_transaction_state(), FileSender::tran_last_sent);
        } else {
            ASSERT_TRUE(await_events(client.events, 1));
            EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
            std::ostringstream text;
            // The extra failure text is passed along because outcome 15 shows the server's own
            // words when they arrived whole, such as "OS too old".
            FileSender::format_outcome(text, row.outcome, sender.get_extra_failure());
            EXPECT_EQ(text.str(), row.text);
        }
        // In the progress row the transfer is still running here, so it is ended before the next
        // row sets its fault.
        sender.finish();
        script({"fault 292 none"});
    }
}

// The server's numbers are mapped here too: outcome 3 to message 295 is heard as 7, 4 as 6 and 5
// as 8. An answer cut short, whether before its outcome or inside its fragment, gives 0.
TEST_P(FileTransfer, ReceiverOutcomes)
{
    struct Row {
        const char* what;
        const char* file;
        std::vector<std::string> faults;
        uint4 outcome;
        std::string text;
    } rows[] = {
        {"unknown file", "CPU:none.kv9", {}, 9, "an invalid file name was specified"},
        {"comm failed", "CPU:prog.kv9", {"fault 295 outcome 4"}, 6, "communication failed"},
        {"comm disabled", "CPU:prog.kv9", {"fault 295 outcome 3"}, 7, "communication is disabled"},
        {"security", "CPU:prog.kv9", {"fault 295 outcome 5"}, 8, "blocked by datalogger security"},
        {"unlisted", "CPU:prog.kv9", {"fault 295 outcome 40"}, 0, "An unrecognized failure has occurred"},
        {"answer without outcome", "CPU:prog.kv9", {"fault 295 truncate 4"}, 0,
         "An unrecognized failure has occurred"},
        {"fragment longer than the answer", "CPU:prog.kv9", {"fault 295 truncate 14"}, 0,
         "An unrecognized failure has occurred"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        script(row.faults);
        // A directory for each row, so the file found below can only have been made by this row's
        // sink.
        TempDir out;
        std::string path = (out / "got.bin").string();
        Receiver client;
        FileReceiver receiver;
        name_logger(receiver);
        receiver.set_file_name(row.file);
        receiver.start(&client,
                       Tev::SharedPtr<FileReceiverHelpers::receive_sink_type>(
                           new FileReceiverHelpers::file_sink_type(path.c_str())),
                       &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        EXPECT_EQ(outcome_text<FileReceiver>(row.outcome), row.text);
        EXPECT_TRUE(std::filesystem::exists(path)) << "the sink made its file";
        // In the row whose fragment is longer than its answer, the part that did arrive must not
        // be written either.
        EXPECT_EQ(Tev::Testing::read_file(path), "") << "nothing written";
        // Clears the fault, since the next row may set none or another one.
        script({"fault 295 none"});
    }
}

TEST_P(FileTransfer, ListsFilesWithTheirAttributes)
{
    Lister client;
    FileLister lister;
    name_logger(lister);
    // The pattern's case differs from the stored name, yet prog.kv9 must match and data.dat must
    // not. The check of message 290 shows that the pattern is sent as written.
    lister.set_pattern("cpu:*.KV9");
    std::size_t before = log().size();
    lister.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 1"});
    EXPECT_EQ(await_bodies("in", 290, before).at(0).substr(8), str_hex("cpu:*.KV9"));
    ASSERT_EQ(client.files.size(), 1u);
    const auto& file = client.files[0];
    EXPECT_EQ(std::string(file.name.c_str()), "CPU:prog.kv9");
    EXPECT_EQ(file.size, 5);
    // A present flag tells an attribute that was listed as false or zero from one the server did
    // not list at all.
    EXPECT_TRUE(file.size_present);
    EXPECT_TRUE(file.run_now_present && file.run_on_power_up_present && file.last_modified_present);
    EXPECT_FALSE(file.run_now || file.run_on_power_up);
    EXPECT_EQ(std::string(file.last_modified.c_str()), "2026-01-02 03:04:05");
    EXPECT_TRUE(file.flag3_present && !file.flag3);   // the stand-in lists its paused state
    EXPECT_FALSE(file.flag6_present);

    // Marked as the program run now by a file command, listed again.
    Controller control_client;
    FileController controller;
    name_logger(controller);
    // Command 1 marks the file as the program run now, which the second listing must show as true
    // where the first showed false.
    controller.set_command(1);
    controller.set_file_name("CPU:prog.kv9");
    controller.start(&control_client, &owner);
    ASSERT_TRUE(await_events(control_client.events, 1));
    // The first outcome is still in the list and would satisfy the next wait at once, before the
    // second listing had arrived.
    client.events.clear();
    // The lister keeps its device name and pattern after an outcome, so it can be started again
    // without setting them.
    lister.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 1));
    ASSERT_EQ(client.files.size(), 1u);
    EXPECT_TRUE(client.files[0].run_now);
}

TEST_P(FileTransfer, ReadsEveryAttributeAndRefusesShortLists)
{
    // An attribute is its number, its length in bytes and its value. The value is hex text, hence
    // the half: attribute(2, "00") gives 00000002, 00000001, 00.
    auto attribute = [](uint4 id, const std::string& value) { return u4(id) + u4(uint4(value.size() / 2)) + value; };
    // A file entry is its name, the number of attributes and then the attributes. The unknown
    // number 99 stands in the middle, so the ones after it are read correctly only if it is
    // skipped by its length.
    std::string full = str_hex("A") + u4(7) + attribute(1, "01") + attribute(2, "00") + attribute(3, "ff") +
                       attribute(99, "aabbcc") + attribute(5, str_hex("2020-01-01")) + attribute(6, "01") +
                       attribute(7, "0000000100000002");
    std::string bare = str_hex("B") + u4(0);
    // Attribute 4 gives the size in four bytes, here 16, while attribute 7 in the full entry gives
    // it in eight.
    std::string small = str_hex("C") + u4(1) + attribute(4, "00000010");
    struct Row {
        const char* what;
        std::string answer;   // 291 after the transaction number
        uint4 outcome;
        std::size_t files;
    } rows[] = {
        {"every attribute, one unknown", u4(1) + u4(3) + full + bare + small, 1, 3},
        {"count beyond the entries", u4(1) + u4(4) + full + bare + small, 0, 0},
        {"a huge count and nothing after it", u4(1) + "FFFFFFFF", 0, 0},
        {"an attribute cut short", u4(1) + u4(1) + str_hex("D") + u4(1) + u4(7) + u4(8) + "0000", 0, 0},
        {"an unknown attribute longer than the message", u4(1) + u4(1) + str_hex("E") + u4(1) + u4(50) + u4(100),
         0, 0},
        {"no count", u4(1), 0, 0},
        {"outcome 2", u4(2) + u4(0), 8, 0},
        {"outcome 3", u4(3) + u4(0), 9, 0},
        {"outcome 4", u4(4) + u4(0), 7, 0},
        {"unlisted outcome", u4(12) + u4(0), 0, 0},
    };
    // Set once for the whole test, as each row needs the server to stay silent.
    script({"fault 290 drop"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Lister client;
        FileLister lister;
        name_logger(lister);
        lister.set_pattern("*");
        std::size_t before = log().size();
        lister.start(&client, &owner);
        // The answer is pushed only after the request is in the log, when the lister is waiting
        // for it and its device session is open.
        ASSERT_TRUE(poll_until([&] { return !bodies("in", 290, before).empty(); }, 30000));
        script({"send " + std::to_string(lister.get_device_session_no()) + " 291 " + u4(1) + row.answer});
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        ASSERT_EQ(client.files.size(), row.files);
        // Only the first row delivers three files, so the attribute checks run for that row alone.
        if (row.files == 3) {
            const auto& a = client.files[0];
            EXPECT_TRUE(a.run_now && a.run_now_present);
            EXPECT_TRUE(!a.run_on_power_up && a.run_on_power_up_present);
            EXPECT_TRUE(a.flag3 && a.flag3_present && a.flag6 && a.flag6_present);
            EXPECT_EQ(std::string(a.last_modified.c_str()), "2020-01-01");
            // The eight-byte size is 4294967298, more than 32 bits can hold; reading only half of
            // it would show here.
            EXPECT_EQ(a.size, 0x100000002LL);
            const auto& b = client.files[1];
            EXPECT_EQ(std::string(b.name.c_str()), "B");
            // An entry without attributes still counts as a file; its size reads 0 with the
            // present flag off.
            EXPECT_FALSE(b.size_present || b.run_now_present || b.last_modified_present);
            EXPECT_EQ(b.size, 0);
            EXPECT_EQ(client.files[2].size, 16);
        }
    }
}

// The rows depend on their order: the first deletes data.dat, and the second expects the same
// command to fail because the file is gone. In the rows with a numbered server fault, the listed
// outcomes are heard five higher, 2 as 7 and 13 as 18, while the unlisted 14 becomes 0.
TEST_P(FileTransfer, ControllerCommandsAndOutcomes)
{
    struct Row {
        const char* what;
        uint4 command;
        const char* file;
        std::vector<std::string> faults;
        uint4 outcome;
        std::string text;
    } rows[] = {
        {"delete", 4, "CPU:data.dat", {}, 1, "success"},
        {"delete again", 4, "CPU:data.dat", {}, 11, "invalid file name"},
        {"unknown command", 99, "CPU:prog.kv9", {}, 13, "unsupported file control command"},
        {"stop, keeping data", 11, "", {}, 1, "success"},
        {"server 2", 12, "", {"fault 386 outcome 2"}, 7, "datalogger communication failed"},
        {"server 3", 12, "", {"fault 386 outcome 3"}, 8, "datalogger communication is disabled"},
        {"server 4", 12, "", {"fault 386 outcome 4"}, 9,
         "blocked by datalogger security or the datalogger is busy with the file or file system"},
        {"server 7 has no text of its own", 12, "", {"fault 386 outcome 7"}, 12,
         "An unrecognized failure has occurred"},
        {"server 9", 12, "", {"fault 386 outcome 9"}, 14, "harvex datalogger locked"},
        {"server 13", 12, "", {"fault 386 outcome 13"}, 18,
         "the device cannot be formatted because the datalogger has one or more files open"},
        {"unlisted", 12, "", {"fault 386 outcome 14"}, 0, "An unrecognized failure has occurred"},
        {"answer cut short", 12, "", {"fault 386 truncate 4"}, 0, "An unrecognized failure has occurred"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        script(row.faults);
        std::size_t before = log().size();
        Controller client;
        FileController controller;
        name_logger(controller);
        controller.set_command(row.command);
        controller.set_file_name(row.file);
        controller.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        EXPECT_EQ(outcome_text<FileController>(row.outcome), row.text);
        // After the transaction number the request holds the command, the file name, sent even
        // when it is empty, and a zero value.
        EXPECT_EQ(await_bodies("in", 386, before).at(0).substr(8), u4(row.command) + str_hex(row.file) + u4(0));
        script({"fault 386 none"});
    }
    // Asks the store itself, so that the delete is proved by the missing file and not just by the
    // reported success.
    EXPECT_EQ(front->command("digest logger CPU:data.dat"), "error no such file");
}

// An undefined device is one failure, but each class has its own number for it: 4 for the lister,
// 3 for the receiver, 11 for the sender and 4 for the controller. All four are started before any
// wait, so they run side by side over one owner.
TEST_P(FileTransfer, DeviceFailuresBecomeEachClientsOutcome)
{
    Lister lister_client;
    FileLister lister;
    name_logger(lister, u"nowhere");
    lister.start(&lister_client, &owner);
    Receiver receiver_client;
    FileReceiver receiver;
    name_logger(receiver, u"nowhere");
    receiver.start(&receiver_client, Tev::SharedPtr<FileReceiverHelpers::receive_sink_type>(new MemorySink), &owner);
    Sender sender_client;
    FileSender sender;
    name_logger(sender, u"nowhere");
    // The sender needs a source even here, because without one start throws before the device is
    // tried.
    sender.set_source(Tev::SharedPtr<FileSenderHelpers::send_source_type>(
        new FileSenderHelpers::file_send_source(temp.write("a", "x").string().c_str())));
    sender.start(&sender_client, &owner);
    Controller controller_client;
    FileController controller;
    name_logger(controller, u"nowhere");
    controller.start(&controller_client, &owner);
    for (const Heard* heard :
         std::vector<const Heard*>{&lister_client, &receiver_client, &sender_client, &controller_client})
        ASSERT_TRUE(await_events(heard->events, 1));
    EXPECT_EQ(lister_client.events.back(), "complete 4");
    EXPECT_EQ(receiver_client.events.back(), "complete 3");
    EXPECT_EQ(sender_client.events.back(), "complete 11");
    EXPECT_EQ(controller_client.events.back(), "complete 4");
    EXPECT_EQ(outcome_text<FileReceiver>(3), "Specified device is not defined");

    // The device session lost in the middle of a transfer.
    script({"fault 295 drop"});
    Receiver lost_client;
    FileReceiver lost;
    name_logger(lost);
    lost.set_file_name("CPU:prog.kv9");
    std::size_t before = log().size();
    lost.start(&lost_client, Tev::SharedPtr<FileReceiverHelpers::receive_sink_type>(new MemorySink), &owner);
    // With the answer dropped, the receiver is in the middle of its transfer once this request is
    // logged. Closing the session at that moment must give outcome 4, not the 3 of an undefined
    // device.
    ASSERT_TRUE(poll_until([&] { return !bodies("in", 295, before).empty(); }, 30000));
    script({"close " + std::to_string(lost.get_device_session_no()) + " 3"});
    ASSERT_TRUE(await_events(lost_client.events, 1));
    EXPECT_EQ(lost_client.events.back(), "complete 4");
}

TEST_P(FileTransfer, StartsAndSettersCheckTheirArguments)
{
    Sender client;
    FileSender sender;
    name_logger(sender);
    EXPECT_THROW(sender.start(&client, &owner), std::invalid_argument) << "no source";
    try {
        // The source is still missing as well, so the text checked below shows that the client
        // pointer is looked at first.
        sender.start(nullptr, &owner);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid client pointer");
    }
    FileReceiver receiver;
    Receiver receiver_client;
    name_logger(receiver);
    try {
        // The handle is empty, so there is nowhere to put the bytes. The start must refuse and
        // leave the state at 0.
        receiver.start(&receiver_client, FileReceiver::receive_sink_handle(), &owner);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid receive sink object");
    }
    EXPECT_EQ(receiver.get_transaction_state(), 0u);

    // Setters only in standby.
    script({"fault 386 drop"});
    Controller controller_client;
    FileController controller;
    name_logger(controller);
    // The answer to message 386 is dropped, so the controller stays busy and the two refusals
    // below do not depend on timing.
    controller.start(&controller_client, &owner);
    EXPECT_THROW(controller.set_command(4), ClientBase::exc_invalid_state);
    EXPECT_THROW(controller.start(&controller_client, &owner), ClientBase::exc_invalid_state);
    // Finishing by hand returns the controller to standby, and the setter refused a moment ago
    // works again.
    controller.finish();
    EXPECT_NO_THROW(controller.set_command(4));

    // Files that cannot be opened.
    try {
        // The source opens its file when it is made, so a missing file shows up here and not
        // during a transfer.
        FileSenderHelpers::file_send_source source((temp / "missing").string().c_str());
        ADD_FAILURE();
    } catch (const Tev::Win32::OsException& e) {
        EXPECT_NE(std::string(e.what()).find("failed to open file"), std::string::npos) << e.what();
    }
    try {
        // The directories leading to this path do not exist, so the sink cannot create its file
        // and throws when it is made.
        FileReceiverHelpers::file_sink_type sink((temp / "no" / "such" / "dir").string().c_str());
        ADD_FAILURE();
    } catch (const Tev::Win32::OsException& e) {
        EXPECT_NE(std::string(e.what()).find("Failed to open output file"), std::string::npos) << e.what();
    }
}

TEST_P(FileTransfer, AClientGoneBeforeItsOutcomeHearsNothing)
{
    FileController controller;
    name_logger(controller);
    controller.set_command(11);
    {
        Controller client;
        // The client is destroyed at the end of this block, right after the start, while the
        // controller lives on.
        controller.start(&client, &owner);
    }
    // Nobody is left to hear the outcome, so the end of the command is seen from the controller's
    // state.
    EXPECT_TRUE(poll_until([&] { return controller.get_transaction_state() == 0u; }, 30000)) << "the controller went on";
    EXPECT_EQ(controller.get_transaction_state(), 0u);
    // It can start again for another client.
    Controller next;
    // The device name and the command are still set from before, and nothing of the first client
    // may keep the new one from hearing its outcome.
    controller.start(&next, &owner);
    ASSERT_TRUE(await_events(next.events, 1));
    EXPECT_EQ(next.events.back(), "complete 1");
}

// The event's number is checked against the CRC-32 of its full name, so a change to the namespace,
// class or event text would no longer match the number. No server is needed, hence a plain TEST.
TEST(FileListerEvents, TheListingIsRegisteredUnderItsClassName)
{
    Veyra::Testing::expect_zlib_crc32(
        {{FileLister::ev_complete::event_id, "Veyra::Device::FileLister::event_complete"}});
}
