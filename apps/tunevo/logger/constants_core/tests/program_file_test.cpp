// The program file against the stand-in server, over TCP and in process:
// fetched plain or scrambled (under the test's seed), its declarations
// found, rewritten and sent back with every other byte as received,
// scrambled again; the local copy when the logger refuses the file; a
// refused send that keeps the changes; the compile's outcome. Also the
// rewrite and the scrambler without a server, and the seed's setting file.
#include "apps/tunevo/logger/constants_core/program_file.h"

#include "apps/tunevo/logger/constants_core/constant_texts.h"
#include "foundation/hex_text.h"
#include "testsupport/temp_dir.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace PanelProgramConstantsHelpers;
using Tev::Testing::TempDir;

namespace {

constexpr uint2 test_seed = 0x12A5;   // scrambles "C" and " " to bytes from 0x80 up

// CR LF and LF line ends, tabs, bytes from 0x80 up, a commented-out
// declaration and a last line without its line end.
const std::string program_text = "'Program of the North site\r\n"
                                 "  const\tRate = 10 'scan rate\r\n"
                                 "\tConst Site = \"North site\"\r\n"
                                 "' Const Hidden = 1\n"
                                 "Const Gain=2.5\r\n"
                                 "Public x \x80\xFF\xC3\xA9\r\n"
                                 "Const Tail = 7";

// Takes the length from the string and not from a terminating NUL, so binary content is copied
// whole.
StrBin bytes_of(const std::string& text) { return StrBin(text.data(), uint4(text.size())); }
std::string text_of(const StrBin& bytes) { return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.length()); }

// Applying this twice gives the text back, since the scrambler is its own inverse under one seed.
// The tests use it both to make the logger's stored copy and to state what should come back.
std::string scrambled(const std::string& text) { return text_of(scramble_program(bytes_of(text), test_seed)); }

// Builds the setting without touching the disk. An empty value stands for a deployment with no
// seed; the file path still matters then, because the refusal message quotes it.
ProgramTextSeed seed_of(std::optional<uint2> value)
{
    ProgramTextSeed seed;
    seed.seed = value;
    seed.file = "/etc/tev/program-text-seed";
    return seed;
}

// Turns each callback into one line of text in a single list, so that tests can check the order of
// events as well as their presence: front() is the first progress page and back() the latest
// outcome.
class RecordingOwner : public ProgramFileOwner {
public:
    explicit RecordingOwner(Veyra::ClientBase* client) : client(client) {}
    void show_progress(const StrAsc& html) override { events.push_back("progress " + html.to_string()); }
    void on_program_read(ProgramFile*) override { events.push_back("read"); }
    void on_program_sent(ProgramFile*) override { events.push_back("sent"); }
    void on_program_send_failed(ProgramFile*, const StrAsc& message) override
    {
        events.push_back("send failed " + message.to_string());
    }
    void on_program_result(ProgramFile*, const StrAsc& message) override
    {
        events.push_back("result " + message.to_string());
    }
    Veyra::ClientBase* server_client() override
    {
        // A null client plays the owner that has no server connection: it answers with an
        // exception instead of a null pointer, which ProgramFile has to let through without
        // staying busy.
        if (client == nullptr)
            throw Tev::SharedPtrException<Veyra::ClientBase>();
        return client;
    }
    bool read_location(const StrAsc& location, StrBin& bytes) override
    {
        // Opened as binary so that line ends and high bytes of a local copy arrive unchanged. A
        // file that can't be opened gives false and leaves the bytes alone.
        std::ifstream in(location.c_str(), std::ios::binary);
        if (!in)
            return false;
        std::ostringstream out;
        out << in.rdbuf();
        bytes = bytes_of(out.str());
        return true;
    }
    bool heard(const std::string& event) const
    {
        for (const std::string& e : events)
            if (e == event)
                return true;
        return false;
    }

    Veyra::ClientBase* client;
    std::vector<std::string> events;
};

// Reads a file of the logger as it is stored.
class RawReader : public Veyra::Device::FileReceiverClient {
public:
    // Zero means that the transfer is still running, so the wait in stored() relies on the result
    // reported here being nonzero.
    void on_complete(Veyra::Device::FileReceiver*, uint4 result) override { outcome = result; }
    uint4 outcome = 0;
};

// Each test runs once per front, over TCP and in process, against a server that holds one device
// named "logger". The inherited owner member is the client that transactions are started with,
// which is why the tests call their own recorder owner_.
class ProgramFileTest : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    std::vector<std::string> server_objects() const override { return {"device logger"}; }

    void store_program(const std::string& bytes)
    {
        // The content travels as hex because the command is a line of text, and program bytes such
        // as CR LF would break it up.
        ASSERT_EQ(front->command("program-file logger Main.CR1 " + Tev::hex_text(bytes.data(), bytes.size())), "ok");
    }
    bool await(RecordingOwner& owner, const std::string& event)
    {
        return poll_until([&] { return owner.heard(event); }, 30000);
    }
    // The logger's copy of a file, byte for byte.
    std::string stored(const char* name)
    {
        // The receiver is given a bare pointer to this reader, so the reader is declared first and
        // outlives it. The content is taken from the sink only after the outcome has come in.
        RawReader reader;
        Tev::SharedPtr<Sink> sink(new Sink);
        Tev::SharedPtr<Veyra::Device::FileReceiver> receiver(new Veyra::Device::FileReceiver);
        receiver->set_device_name(u"logger");
        receiver->set_file_name(name);
        receiver->start(&reader, sink, &owner);
        EXPECT_TRUE(poll_until([&] { return reader.outcome != 0; }, 30000));
        return text_of(sink->content);
    }
    std::string value_of(const ProgramFile& file, const char* name)
    {
        for (const auto& constant : file.get_constants())
            if (constant->name == StrAsc(name))
                return constant->value.to_string();
        return "<none>";
    }
    // Edits as the page would: a new value plus the mark that makes send() take the declaration
    // along. It touches all declarations of the name, so a test on a name declared twice has to
    // pick by index instead.
    void change(ProgramFile& file, const char* name, const char* value)
    {
        for (const auto& constant : file.get_constants())
            if (constant->name == StrAsc(name)) {
                constant->value = value;
                constant->mark = true;
            }
    }

    TempDir temp;
};

INSTANTIATE_TEST_SUITE_P(Fronts, ProgramFileTest, ::testing::Values("tcp", "in_process"),
                         Veyra::Testing::front_name);

} // namespace

TEST(ProgramText, OnlyTheChangedDeclarationsAreRewritten)
{
    std::istringstream in(program_text);
    Tev::Tavscript::Constants found;
    Tev::Tavscript::find_constants(in, found);
    ASSERT_EQ(found.size(), 3u) << "the commented-out one and the unended last line are no declarations";
    Tev::Tavscript::Constants changed;
    // The loop works on copies, so the found list keeps its old values. Each copy carries along
    // whatever find_constants recorded about its declaration, and program_to_send gets only the
    // two that were altered.
    for (auto constant : found)
        if (constant.name == StrAsc("Rate") || constant.name == StrAsc("Gain")) {
            constant.value = constant.name == StrAsc("Rate") ? "20" : "-1.25";
            changed.push_back(constant);
        }
    std::string expected = program_text;
    // A rewritten declaration takes the form "Const Name = value": "Const Gain=2.5" (14
    // characters) grows to 18, and the lower-case, tabbed one for Rate is normalised too.
    // Indentation before it and the comment after it stay. Since lengths change, a rewrite must
    // not shift the place of another declaration.
    expected.replace(expected.find("Const Gain=2.5"), 14, "Const Gain = -1.25");
    expected.replace(expected.find("const\tRate = 10"), 15, "Const Rate = 20");
    EXPECT_EQ(text_of(program_to_send(bytes_of(program_text), changed, std::nullopt)), expected);
    EXPECT_EQ(text_of(program_to_send(bytes_of(program_text), {}, std::nullopt)), program_text)
        << "no change: the bytes as they were";
    // Scrambling comes last, over the whole rewritten text, so the result equals the plain
    // expected text scrambled in one go.
    EXPECT_EQ(text_of(program_to_send(bytes_of(program_text), changed, test_seed)), scrambled(expected));

    // A value that would break the program's syntax is never written.
    changed.front().value = "\"open";
    EXPECT_THROW(program_to_send(bytes_of(program_text), changed, std::nullopt), std::invalid_argument);
}

TEST(ProgramText, TheScramblerIsUsedOnlyForTextsThatStartWithAHighByte)
{
    const std::string hidden = scrambled(program_text);
    // The high first byte is the only sign by which a scrambled text is recognised, so the test
    // seed has to turn the program's opening character into one. With a seed that didn't, the
    // checks below would say nothing.
    ASSERT_GE(static_cast<unsigned char>(hidden[0]), 0x80);
    EXPECT_TRUE(is_scrambled(bytes_of(hidden)));
    EXPECT_EQ(scrambled(hidden), program_text) << "the same seed undoes it";
    // The first byte alone decides: high bytes further on don't count, 0x7F is the last value
    // still taken as plain, and an empty text has no first byte and is plain.
    for (const std::string& plain : {std::string("Const A = 1\r\n\x80\x90"), std::string("\x7F\xFF"), std::string()})
        EXPECT_FALSE(is_scrambled(bytes_of(plain))) << Tev::hex_text(plain.data(), plain.size());
}

// The file may hold a decimal number, with a line end after it, or a hexadecimal one after 0x.
// 65536 is one more than 16 bits can hold and gives no seed instead of wrapping to 0; words, an
// empty file and a missing file give none either.
TEST(ProgramText, TheSeedIsADeploymentSetting)
{
    TempDir dir;
    const struct {
        const char* content;   // null: no file
        std::optional<uint2> seed;
    } rows[] = {
        {"4773\n", 4773}, {"0x12a5", 0x12A5}, {"65536", std::nullopt}, {"seed", std::nullopt},
        {"", std::nullopt}, {nullptr, std::nullopt},
    };
    for (const auto& row : rows) {
        const std::filesystem::path path = dir.path() / "program-text-seed";
        // All rows share one path, so the previous row's file has to go first; otherwise the row
        // without a file would read the content left behind.
        std::filesystem::remove(path);
        if (row.content) {
            // The temporary stream closes at the end of this statement, so the content is on disk
            // before load() reads it.
            std::ofstream(path) << row.content;
            std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        }
        ProgramTextSeed seed = ProgramTextSeed::load(path);
        EXPECT_EQ(seed.seed, row.seed) << (row.content ? row.content : "no file");
        // The path is kept even when no seed was found, since the message about a missing seed has
        // to name it.
        EXPECT_EQ(seed.file, path);
    }
    // The variable replaces the default path when load() gets no argument. No such file exists
    // here; only the chosen path is compared. The variable belongs to the whole process, so it is
    // unset again for the tests that follow.
    setenv(ProgramTextSeed::file_variable, (dir.str() + "/named").c_str(), 1);
    EXPECT_EQ(ProgramTextSeed::load().file, dir.path() / "named");
    unsetenv(ProgramTextSeed::file_variable);
}

TEST_P(ProgramFileTest, AScrambledProgramComesBackScrambledWithOnlyTheChangesRewritten)
{
    store_program(scrambled(program_text));
    RecordingOwner owner_(&owner);
    ProgramFile file(owner_, u"logger", "Main.CR1", "", seed_of(test_seed));
    file.start_receive();
    // Read right after the start with no wait: the progress page has to be shown from within
    // start_receive() itself, before any answer from the server.
    EXPECT_EQ(owner_.events.front(), "progress <p>Retrieving the program file \"Main.CR1\"</p>");
    ASSERT_TRUE(await(owner_, "read"));
    EXPECT_TRUE(file.get_scrambled());
    EXPECT_FALSE(file.get_from_alternate());
    // The content is held unscrambled, and get_scrambled() remembers how it arrived, so that
    // send() can give it back in the same form.
    EXPECT_EQ(text_of(file.get_content()), program_text);
    EXPECT_EQ(value_of(file, "Rate"), "10");
    EXPECT_EQ(value_of(file, "Site"), "\"North site\"");
    EXPECT_FALSE(file.send()) << "nothing changed";

    change(file, "Site", "\"South site\"");
    ASSERT_TRUE(file.send());
    ASSERT_TRUE(await(owner_, "sent"));
    EXPECT_TRUE(owner_.heard("progress <p>Sending the program file \"Main.CR1\"</p>"));
    std::string expected = program_text;
    // The replaced piece is 25 characters long, 13 up to the opening quote and 12 for the quoted
    // text. The tab before it isn't part of it and must survive.
    expected.replace(expected.find("Const Site = \"North site\""), 25, "Const Site = \"South site\"");
    const std::string logger_copy = stored("Main.CR1");
    EXPECT_EQ(logger_copy, scrambled(expected));
    // A successful send clears the marks, which is why the second send() below finds nothing to do
    // and returns false.
    for (const auto& constant : file.get_constants())
        EXPECT_FALSE(constant->mark) << "sent";
    EXPECT_FALSE(file.send());
}

TEST_P(ProgramFileTest, APlainProgramIsNeverScrambled)
{
    const std::string text = "Const Rate = 10\r\nConst Rate = 11\r\nPublic \x80\x00z\r\nConst Cut = \"open";
    store_program(text);
    RecordingOwner owner_(&owner);
    // No seed is given on purpose: a plain program must be readable and sendable without one.
    ProgramFile file(owner_, u"logger", "Main.CR1", "", seed_of(std::nullopt));
    file.start_receive();
    ASSERT_TRUE(await(owner_, "read"));
    EXPECT_FALSE(file.get_scrambled());
    EXPECT_TRUE(file.get_problem().length() == 0);
    ASSERT_EQ(file.get_constants().size(), 2u) << "a name declared twice is found twice";
    // Only the second of the two equal names is edited. The stored result must still have 10 in
    // the first, which shows that a declaration is rewritten by its place and not looked up by
    // name.
    file.get_constants()[1]->value = "12";
    file.get_constants()[1]->mark = true;
    ASSERT_TRUE(file.send());
    ASSERT_TRUE(await(owner_, "sent"));
    EXPECT_EQ(stored("Main.CR1"), "Const Rate = 10\r\nConst Rate = 12\r\nPublic \x80\x00z\r\nConst Cut = \"open");
}

// A missing seed isn't a failed fetch: the read event still comes, with no constants and with a
// problem text that tells the user what to set up. As send() refuses, the logger's scrambled
// program is left as it is.
TEST_P(ProgramFileTest, WithoutTheSeedAScrambledProgramIsRefusedByName)
{
    store_program(scrambled(program_text));
    RecordingOwner owner_(&owner);
    ProgramFile file(owner_, u"logger", "Main.CR1", "", seed_of(std::nullopt));
    file.start_receive();
    ASSERT_TRUE(await(owner_, "read"));
    EXPECT_TRUE(file.get_constants().empty());
    EXPECT_EQ(file.get_problem().to_string(),
              "The program file \"Main.CR1\" is scrambled and no program-text seed is set: write the seed (decimal, "
              "or hexadecimal after 0x) into the file \"/etc/tev/program-text-seed\", or name another file in the "
              "environment variable TEV_PROGRAM_TEXT_SEED_FILE.");
    EXPECT_FALSE(file.send());
}

TEST_P(ProgramFileTest, TheLocalCopyStandsInWhenTheLoggerRefusesTheFile)
{
    store_program(program_text);
    // The fault makes the logger refuse the fetch until "none" lifts it, and it has to be lifted
    // before stored() can fetch the result.
    ASSERT_EQ(front->command("fault 295 outcome 6"), "ok");
    const std::string local = (temp.path() / "Main local.CR1").string();
    // The local copy goes through the same first-byte check as a fetched file, so a scrambled one
    // is unscrambled for reading and sent out scrambled.
    std::ofstream(local, std::ios::binary) << scrambled("Const Rate = 5\r\n");
    RecordingOwner owner_(&owner);
    ProgramFile file(owner_, u"logger", "Main.CR1", local.c_str(), seed_of(test_seed));
    file.start_receive();
    ASSERT_TRUE(await(owner_, "read"));
    EXPECT_TRUE(file.get_from_alternate());
    EXPECT_EQ(value_of(file, "Rate"), "5");
    ASSERT_EQ(front->command("fault 295 none"), "ok");
    ASSERT_TRUE(file.send()) << "a local copy goes out once, changed or not";
    ASSERT_TRUE(await(owner_, "sent"));
    EXPECT_EQ(stored("Main.CR1"), scrambled("Const Rate = 5\r\n"));
    // Once the logger has taken the copy, the content counts as the logger's own. The flag drops,
    // and a further send() again needs a marked change.
    EXPECT_FALSE(file.get_from_alternate());
    EXPECT_FALSE(file.send());

    // Refused with no local copy (or one that does not open): no text.
    for (const char* alternate : {"", "/no/such/file"}) {
        ASSERT_EQ(front->command("fault 295 outcome 6"), "ok");
        RecordingOwner other(&owner);
        ProgramFile none(other, u"logger", "Main.CR1", alternate, seed_of(test_seed));
        none.start_receive();
        // Even with neither source available the owner hears "read", so a page waiting for it
        // isn't left hanging; the empty content is what shows the failure, and send() then has
        // nothing to give.
        ASSERT_TRUE(await(other, "read"));
        EXPECT_EQ(none.get_content().length(), 0u);
        EXPECT_TRUE(none.get_constants().empty());
        EXPECT_FALSE(none.send());
    }
}

// A refusal must lose nothing: the edited value and its mark stay, so that the same send() works
// once the logger accepts files again.
TEST_P(ProgramFileTest, ARefusedSendKeepsTheChangesAndCompilesNothing)
{
    store_program(program_text);
    RecordingOwner owner_(&owner);
    ProgramFile file(owner_, u"logger", "Main.CR1", "", seed_of(test_seed));
    file.start_receive();
    ASSERT_TRUE(await(owner_, "read"));
    change(file, "Rate", "30");
    ASSERT_EQ(front->command("fault 292 outcome 7"), "ok");
    ASSERT_TRUE(file.send());
    // Waits for the file to go idle instead of for one event, so that the last event can be
    // checked afterwards whichever way the send ended.
    ASSERT_TRUE(poll_until([&] { return !file.is_busy(); }, 30000));
    // rfind with position 0 tests for a prefix; the reason after the colon is left open.
    ASSERT_EQ(owner_.events.back().rfind("send failed Sending the program file \"Main.CR1\" failed: ", 0), 0u)
        << owner_.events.back();
    EXPECT_FALSE(owner_.heard("sent"));
    // This fetch succeeds while the send fault is still set, so the fault blocks only the way to
    // the logger.
    EXPECT_EQ(stored("Main.CR1"), program_text) << "the logger keeps its program";
    EXPECT_EQ(value_of(file, "Rate"), "30");
    ASSERT_EQ(front->command("fault 292 none"), "ok");
    ASSERT_TRUE(file.send()) << "the change is still to be sent";
    ASSERT_TRUE(await(owner_, "sent"));
}

// The two scripts set what the logger reports: one names a running program, the other has "-" for
// the names and an error text. The logger's own text is passed on after the heading in both cases.
TEST_P(ProgramFileTest, TheCompileReportsWhetherTheProgramRuns)
{
    const struct {
        const char* script;
        const char* result;
    } rows[] = {
        {"program logger 1 Main.CR1 Main.CR1 CompiledOK", "result Program \"Main.CR1\" is Running:\nCompiledOK"},
        {"program logger 2 - - line_12:_undeclared", "result Failed to Compile \"Main.CR1\":\nline_12:_undeclared"},
    };
    store_program(program_text);
    for (const auto& row : rows) {
        ASSERT_EQ(front->command(row.script), "ok");
        RecordingOwner owner_(&owner);
        ProgramFile file(owner_, u"logger", "Main.CR1", "", seed_of(test_seed));
        // Compiling needs no earlier receive or send on the same object; the file name alone is
        // enough to wait for the outcome.
        file.start_compile();
        EXPECT_EQ(owner_.events.front(), "progress <p>Waiting for the datalogger to compile \"Main.CR1\"</p>");
        // Looking at the last event is valid from the first poll, because the progress page
        // checked above is already in the list.
        ASSERT_TRUE(poll_until([&] { return owner_.events.back().rfind("result", 0) == 0; }, 30000));
        EXPECT_EQ(owner_.events.back(), row.result);
    }
}

// The owner's exception leaves start_receive(), and the file must not count as busy afterwards, or
// a later attempt would be held off by a transfer that never began.
TEST_P(ProgramFileTest, WithoutAServerNothingStarts)
{
    RecordingOwner owner_(nullptr);
    ProgramFile file(owner_, u"logger", "Main.CR1", "", seed_of(test_seed));
    EXPECT_THROW(file.start_receive(), std::exception);
    EXPECT_FALSE(file.is_busy());
}
