// A node of a Pelgram router that answers Tunevo requests itself, reached
// through the harvex-standin's TCP front by a Python client that frames the
// messages itself: the faults a script gives it (its link lost after some
// answers, a commit refused, a request left unanswered) and a value changed
// on the logger between two reads.
#include "standins/engine/tests/support/harvex_peers.h"
#include "standins/engine/tests/support/wide_hex.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Three settings; a record space of 16 bytes holds the first two, so a read
// takes two get-settings answers.
const char* const paged_node_model = R"({"device-type": 66, "major": 5, "minor": 0, "security-code": 0,
  "record-space": 16, "settings": [
  {"id": 1, "value": "0001", "default": "0000"},
  {"id": 2, "value": "526964676500", "default": "00"},
  {"id": 3, "value": "0005"}]})";

// The node's answers to a first and a second get-settings request.
const std::string first_read = "1:8f:01" "0042" "05" "00" "01" "0001" "0002" "0001" "0002" "0006" "526964676500";
const std::string second_read = "1:8f:01" "0042" "05" "00" "00" "0003" "0002" "0005";

std::string hex_number(unsigned value, int digits)
{
    char text[9];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

class TunevoNodeOverTcp : public Tev::Testing::HarvexPeers {
protected:
    void SetUp() override
    {
        HarvexPeers::SetUp();
        ASSERT_EQ(command("pelgram router 4094"), "ok");
        ASSERT_EQ(command("pelgram node 4094 7 7 100"), "ok");
        load_model();
        client = connect();
        client->send("msg 1 124 00000001" + wide_hex(u"Admin") + wide_hex(u"Secret") + wide_hex(u"tests"));
        ASSERT_EQ(client->wait_for("msg 1 125"), "msg 1 125 0000000101");
        // Session 2 is bound to the router.
        client->send("msg 1 182 00000001" "0ffe" "00000002");
        ASSERT_EQ(client->wait_for("msg 1 183"), "msg 1 183 00000001" "00000001");
    }

    // A fresh device of the model: no log, no fault.
    void load_model()
    {
        ASSERT_EQ(command("pelgram tunevo 4094 7 " + work.write("node.json", paged_node_model).string()), "ok");
    }

    // The first message of that type on the router session after the one sent.
    std::string ask(unsigned type, const std::string& body, unsigned answer, int timeout_ms = 10000)
    {
        const std::size_t before = client->line_count();
        client->send("msg 2 " + std::to_string(type) + " " + body);
        return client->wait_for("msg 2 " + std::to_string(answer) + " ", before, timeout_ms);
    }

    // A Tunevo request to node 7 with the server's tries (milliseconds of a
    // try, tries): "1:TYPE:PAYLOAD" for the node's reply, else the outcome.
    std::string tunevo(unsigned type, const std::string& payload, unsigned try_ms = 1000, unsigned tries = 3)
    {
        const std::string body = hex_number(++transaction, 8) + hex_number(type, 2) + "02ff" "0007" +
                                 hex_number(try_ms, 8) + hex_number(tries, 8) +
                                 hex_number(unsigned(payload.size() / 2), 8) + payload;
        const std::string line = ask(522, body, 523);
        const std::string prefix = "msg 2 523 " + hex_number(transaction, 8);
        if (line.rfind(prefix, 0) != 0)
            return "no answer: " + line;
        const std::string rest = line.substr(prefix.size());
        const unsigned outcome = unsigned(std::stoul(rest.substr(0, 8), nullptr, 16));
        if (outcome != 1)
            return std::to_string(outcome);
        // Type and transaction bytes, the length, the payload, the detail.
        return "1:" + rest.substr(8, 2) + ":" + rest.substr(20, rest.size() - 20 - 8);
    }

    Tev::Testing::TempDir work;
    std::unique_ptr<Tev::Testing::PeerProcess> client;
    unsigned transaction = 0;
};

} // namespace

TEST_F(TunevoNodeOverTcp, ALostLinkFailsTheRequestAfterItsAnswersAndTellsTheHolders)
{
    ASSERT_EQ(command("pelgram tunevo-drop 4094 7 1"), "ok");
    ASSERT_EQ(ask(516, "00000009" "0007" "00000001", 517), "msg 2 517 00000009");
    EXPECT_EQ(tunevo(15, "0000"), first_read);

    // The read's second request finds the link gone, and the session that
    // holds the node's resources hears that they are lost.
    const std::size_t before = client->line_count();
    EXPECT_EQ(tunevo(15, "0000" "8002"), "3");
    EXPECT_EQ(client->wait_for("msg 2 519 ", before), "msg 2 519 00000009" "00000003");
    EXPECT_EQ(command("pelgram tunevo-log 4094 7"), "ok");

    // Until it is back the node is out of reach for every command.
    EXPECT_EQ(ask(516, "0000000a" "0007" "00000001", 519), "msg 2 519 0000000a" "00000003");
    EXPECT_EQ(ask(503, "0000000b" "0007" "00000000", 504), "msg 2 504 0000000b" "00000003" "00000000");
    EXPECT_EQ(tunevo(19, "0000" "01"), "3");
    ASSERT_EQ(command("pelgram tunevo-drop 4094 7 off"), "ok");
    EXPECT_EQ(ask(516, "0000000c" "0007" "00000001", 517), "msg 2 517 0000000c");
    EXPECT_EQ(tunevo(15, "0000" "8002"), second_read);
}

TEST_F(TunevoNodeOverTcp, ARefusedCommitStoresNothingAndTheNextCommitStores)
{
    struct Row {
        const char* line;
        const char* outcome;
    } rows[] = {
        {"pelgram tunevo-refuse 4094 7", "08"},   // an internal error unless told
        {"pelgram tunevo-refuse 4094 7 7", "07"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        load_model();
        const std::string set_abc = "0000" "0002" "0004" "41424300";
        ASSERT_EQ(command(row.line), "ok");
        EXPECT_EQ(tunevo(16, set_abc), "1:90:01" "0002" "01");
        EXPECT_EQ(tunevo(19, "0000" "01"), std::string("1:93:") + row.outcome);
        EXPECT_EQ(command("pelgram tunevo-value 4094 7 2"), "ok 526964676500");
        // The refused values are gone: a commit alone stores nothing.
        EXPECT_EQ(tunevo(19, "0000" "01"), "1:93:01");
        EXPECT_EQ(command("pelgram tunevo-value 4094 7 2"), "ok 526964676500");
        EXPECT_EQ(tunevo(16, set_abc), "1:90:01" "0002" "01");
        EXPECT_EQ(tunevo(19, "0000" "01"), "1:93:01");
        EXPECT_EQ(command("pelgram tunevo-value 4094 7 2"), "ok 41424300");
        EXPECT_EQ(command("pelgram tunevo-log 4094 7"), "ok set 2, control 1, control 1, set 2, control 1");
    }
}

TEST_F(TunevoNodeOverTcp, AWithheldRequestIsAnsweredOnlyOnceTheServersTriesAreSpent)
{
    ASSERT_EQ(command("pelgram tunevo-withhold 4094 7 19"), "ok");
    EXPECT_EQ(tunevo(15, "0000"), first_read) << "another type is answered";
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(tunevo(19, "0000" "01", 100, 3), "4");
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(300));
    EXPECT_EQ(command("pelgram tunevo-log 4094 7"), "ok") << "the node never had it";
    EXPECT_EQ(tunevo(19, "0000" "01"), "1:93:01") << "only the next one";

    ASSERT_EQ(command("pelgram tunevo-withhold 4094 7"), "ok");
    EXPECT_EQ(tunevo(15, "0000", 50, 2), "4") << "any type";
    EXPECT_EQ(tunevo(15, "0000"), first_read);
}

TEST_F(TunevoNodeOverTcp, AValueChangedOnTheLoggerIsWhatTheNextReadFinds)
{
    EXPECT_EQ(tunevo(15, "0000"), first_read);
    ASSERT_EQ(command("pelgram tunevo-set 4094 7 2 4869676800"), "ok");
    EXPECT_EQ(tunevo(15, "0000"), "1:8f:01" "0042" "05" "00" "01" "0001" "0002" "0001" "0002" "0005" "4869676800");
    EXPECT_EQ(command("pelgram tunevo-value 4094 7 2"), "ok 4869676800");
    EXPECT_EQ(command("pelgram tunevo-log 4094 7"), "ok") << "no request changed it";
}

TEST_F(TunevoNodeOverTcp, ARunOfIdentifiersReadsThoseAloneAndEveryAnsweredReadIsCounted)
{
    EXPECT_EQ(command("pelgram tunevo-reads 4094 7"), "ok 0");
    // Settings 2 and 3: the run's first identifier and one past its last.
    EXPECT_EQ(tunevo(15, "0000" "0002" "0004"),
              "1:8f:01" "0042" "05" "00" "00" "0002" "0006" "526964676500" "0003" "0002" "0005");
    EXPECT_EQ(tunevo(15, "0000" "0009" "000a"), "1:8f:01" "0042" "05" "00" "00") << "none of the run";
    ASSERT_EQ(command("pelgram tunevo-withhold 4094 7 15"), "ok");
    EXPECT_EQ(tunevo(15, "0000" "0002" "0003", 50, 2), "4");
    EXPECT_EQ(tunevo(19, "0000" "01"), "1:93:01");
    EXPECT_EQ(command("pelgram tunevo-reads 4094 7"), "ok 2") << "the withheld one and the control not among them";
    // By setting: the answers that held its record.
    EXPECT_EQ(command("pelgram tunevo-reads 4094 7 2"), "ok 1");
    EXPECT_EQ(command("pelgram tunevo-reads 4094 7 3"), "ok 1");
    EXPECT_EQ(command("pelgram tunevo-reads 4094 7 9"), "ok 0") << "asked for, not held";
    EXPECT_EQ(command("pelgram tunevo-log 4094 7"), "ok control 1") << "reads are not logged";
    EXPECT_EQ(command("pelgram tunevo-reads 4094 8"), "error no such router or node");
}

TEST_F(TunevoNodeOverTcp, TheDigestOfAValueIsItsLengthAndSha256)
{
    EXPECT_EQ(command("pelgram tunevo-digest 4094 7 2"),
              "ok 6 e3dc9136bf56e6d649dd32ea88caafad4edfdd3813ef0a89c98ac6d3df57d60a");
    EXPECT_EQ(command("pelgram tunevo-digest 4094 7 99"), "error no such setting");
}

TEST_F(TunevoNodeOverTcp, BadFaultLinesAreRefusedWithAReason)
{
    struct Row {
        const char* line;
        const char* reply;
    } rows[] = {
        {"pelgram tunevo-drop 4094 7 soon", "error the answers must be a number: soon"},
        {"pelgram tunevo-drop 4094 8 1", "error no such router or node"},
        {"pelgram tunevo-refuse 4094 7 300", "error the outcome must be below 256: 300"},
        {"pelgram tunevo-refuse 4094 7 x", "error the outcome must be a number: x"},
        {"pelgram tunevo-withhold 4094 7 256", "error the type must be below 256: 256"},
        {"pelgram tunevo-withhold 4093 7", "error no such router or node"},
        {"pelgram tunevo-set 4094 7 99 00", "error no such setting"},
        {"pelgram tunevo-set 4094 7 2 0g", "error not hex digits at 0 in \"0g\""},
        {"pelgram tunevo-set 4094 7 2", "error usage: "},
    };
    for (const Row& row : rows)
        EXPECT_EQ(command(row.line).substr(0, std::string(row.reply).size()), row.reply) << row.line;
    // None of them changed the node.
    EXPECT_EQ(tunevo(15, "0000"), first_read);
    EXPECT_EQ(tunevo(19, "0000" "01"), "1:93:01");
}
