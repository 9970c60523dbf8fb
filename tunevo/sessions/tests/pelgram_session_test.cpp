// The configuration session through a server's Pelgram router, against the
// stand-in server over TCP and in process: a settings manager loading and
// committing over it with the node's settings cached (emulated) and with the
// node answering Tunevo requests itself (pass-through); the cache's answers
// request by request; failures of every server client, after which a new
// request starts afresh and is answered.
#include "tunevo/sessions/pelgram_session.h"

#include "foundation/hex_text.h"
#include "foundation/message_digest.h"
#include "testsupport/temp_dir.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "tunevo/sessions/tests/support/session_test_clients.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::Tunevo::Message;
using Tev::Tunevo::SettingsManager;
using Tev::Tunevo::VeyraPelgramSession;
using PelgramRecorder = Tev::Testing::SessionAnswerRecorder;
using PelgramManagerClient = Tev::Testing::SessionManagerRecorder;
using Tev::Testing::session_request;

constexpr uint2 pelgram_router = 4094;
constexpr uint2 emulated_node = 7;
constexpr uint2 pass_node = 9;
constexpr uint2 pass_device_type = 4300;

std::string pelgram_hex_of(const std::string& text)
{
    return Tev::hex_text(text.data(), text.size());
}

class PelgramSessionRoad : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override
    {
        start_at("1.3.14.2");
        // A node in the description's terms, and a device that speaks Tunevo.
        dir.write("lib/node.dd",
                  "<device-description model-no='KV560 Series' device-type='20' config-protocol='pelgram'>"
                  "<setting-catalog major-version='0'>"
                  "<setting id='1' name='Model' read-only='true'><string name='Model' length='32'/></setting>"
                  "<setting id='2' name='PelCtrlCodes' read-only='true' ignore-not-present='true'>"
                  "<string name='PelCtrlCodes' length='100'/></setting>"
                  "<setting id='3' name='PelgramAddress' default='1'><uint2 name='PelgramAddress'/></setting>"
                  "<setting id='4' name='StationName' default='KV560'><string name='StationName' length='64'/></setting>"
                  "<setting id='5' name='BeaconInterval' default='60'><uint4 name='BeaconInterval'/></setting>"
                  "<setting id='6' name='Channel'><uint2 name='Channel'/></setting>"
                  "</setting-catalog></device-description>");
        dir.write("lib/tx.dd",
                  "<device-description model-no='TX300' device-type='" + std::to_string(pass_device_type) +
                      "'><setting-catalog major-version='2'>"
                      "<setting id='1' name='Interval'><uint2 name='Interval'/></setting>"
                      "<setting id='2' name='Station'><string name='Station' length='32'/></setting>"
                      "<setting id='3' name='Notes'><string name='Notes' length='4000'/></setting>"
                      "</setting-catalog></device-description>");
        library.bind(new Tev::Tunevo::LibraryManager(StrAsc((dir / "lib").string().c_str())));
        std::string notes(1500, 'n');
        dir.write("tx.json", "{\"device-type\": " + std::to_string(pass_device_type) +
                                 ", \"major\": 2, \"minor\": 1, \"security-code\": 0, \"record-space\": 600,"
                                 " \"fragment-size\": 500, \"settings\": ["
                                 "{\"id\": 1, \"value\": \"0e10\", \"default\": \"0001\"},"
                                 "{\"id\": 2, \"value\": \"" + pelgram_hex_of("ridge") + "00\"},"
                                 "{\"id\": 3, \"value\": \"" + pelgram_hex_of(notes) + "00\", \"inline\": 40}]}");
        script({"pelgram router 4094", "pelgram node 4094 7 7 100 emulated", "pelgram node 4094 9 9 100 talker",
                "pelgram setting 4094 7 Model KV5xx", "pelgram setting-hex 4094 7 PelCtrlCodes " + pelgram_hex_of("1 2"),
                "pelgram setting 4094 7 PelgramAddress 7", "pelgram setting 4094 7 StationName ridge",
                "pelgram setting 4094 7 BeaconInterval 30", "pelgram setting 4094 7 Extra abc",
                "pelgram setting 4094 9 Model TX300", "pelgram setting-hex 4094 9 PelCtrlCodes " + pelgram_hex_of("1 15 16"),
                "pelgram tunevo 4094 9 " + (dir / "tx.json").string()});
    }

    SharedPtr<VeyraPelgramSession> make_session(uint2 node)
    {
        SharedPtr<VeyraPelgramSession> made(new VeyraPelgramSession(library, new_router(), u"4094", node));
        made->get_comm_manager()->set_logon_name(u"Admin");
        made->get_comm_manager()->set_logon_password(u"Secret");
        return made;
    }

    // Adds the request and waits for its answer: the event line.
    std::string exchange(VeyraPelgramSession& session, PelgramRecorder& client, const SharedPtr<Message>& request)
    {
        std::size_t before = client.events.size();
        session.add_transaction(&client, request, 3, 3000);
        if (!await_events(client.events, before + 1))
            return "no answer";
        return client.events[before];
    }

    // A settings manager loaded over the session, the client told.
    SharedPtr<SettingsManager> loaded_manager(const SharedPtr<VeyraPelgramSession>& session,
                                              PelgramManagerClient& client)
    {
        SharedPtr<SettingsManager> manager(new SettingsManager(library, false));
        manager->add_client(&client);
        manager->start(session, 0);
        EXPECT_TRUE(await_events(client.events, 1));
        return manager;
    }

    Tev::Testing::TempDir dir;
    SharedPtr<Tev::Tunevo::LibraryManager> library;
};

INSTANTIATE_TEST_SUITE_P(Fronts, PelgramSessionRoad, ::testing::Values("tcp", "in_process"),
                         Veyra::Testing::front_name);

} // namespace

TEST(VeyraPelgramSession, ModelsAreMappedToTheLibrarysNames)
{
    struct ModelRow {
        const char* reported;
        const char* looked_up;
    };
    const ModelRow rows[] = {
        {"KV5xx", "KV560 Series"}, {"kv560x", "KV560 Series"}, {"KV380", "KV380 Series"},
        {"uhm4xx", "UHM400 Series"}, {"net pc:7", "ruzarovo3.dll"}, {"KV5xxx", "KV5xxx"},
        {"KV560", "KV560"},
    };
    SharedPtr<VeyraPelgramSession> session(new VeyraPelgramSession({}, {}, u"1", 1));
    for (const ModelRow& row : rows) {
        SCOPED_TRACE(row.reported);
        StrAsc model(row.reported);
        session->map_model(model);
        EXPECT_STREQ(model.c_str(), row.looked_up);
    }
}

TEST(VeyraPelgramSession, EventsAreRegisteredUnderTheirNames)
{
    EXPECT_EQ(VeyraPelgramSession::event_next, Tev::Event::register_type("Tev::Tunevo::VeyraPelgramSession::event_next"));
    EXPECT_EQ(VeyraPelgramSession::event_command_complete,
              Tev::Event::register_type("Tev::Tunevo::VeyraPelgramSession::event_command_complete"));
}

TEST_P(PelgramSessionRoad, ATransactionNumberOfTheCallersIsRefused)
{
    SharedPtr<VeyraPelgramSession> session = make_session(emulated_node);
    PelgramRecorder client;
    try {
        session->add_transaction(&client, session_request(Message::type_get_settings), 3, 3000, 5);
        ADD_FAILURE();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Cannot specify the server transaction number");
    }
    EXPECT_EQ(session->queued_count(), 0u);
    EXPECT_EQ(session->get_state(), VeyraPelgramSession::state_idle);
    // Nothing cached yet.
    EXPECT_FALSE(session->supports_defaults());
}

TEST_P(PelgramSessionRoad, AManagerLoadsAndCommitsTheCachedSettingsOfANode)
{
    SharedPtr<VeyraPelgramSession> session = make_session(emulated_node);
    PelgramManagerClient client;
    std::size_t before = log().size();
    SharedPtr<SettingsManager> manager = loaded_manager(session, client);
    ASSERT_EQ(client.events, std::vector<std::string>{"started"});
    EXPECT_FALSE(session->is_pass_through());
    EXPECT_EQ(manager->get_device_type(), 20);
    EXPECT_EQ(Tev::Testing::session_setting_text(*manager, 1), "KV5xx");
    EXPECT_EQ(Tev::Testing::session_setting_text(*manager, 3), "7");
    EXPECT_EQ(Tev::Testing::session_setting_text(*manager, 4), "ridge");
    EXPECT_EQ(Tev::Testing::session_setting_text(*manager, 5), "30");
    // The catalogue gained the name it lacked; settings the node did not
    // report take their initial value unless they may be missing.
    EXPECT_EQ(Tev::Testing::session_setting_text(*manager, 7), "abc");
    EXPECT_EQ(Tev::Testing::session_setting_text(*manager, 6), "0");
    EXPECT_TRUE(session->supports_defaults());
    // The node's link is held and its settings read once, all of them.
    // Over TCP the server's log can trail the answers: wait for it.
    ASSERT_EQ(await_bodies("in", 516, before).size(), 1u);
    std::vector<std::string> reads = await_bodies("in", 503, before);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].substr(8), "0007" + Veyra::Testing::u4_hex(0));

    manager->get_setting(4)->read_formatted_str("north ridge", false);
    manager->get_setting(5)->read_formatted_str("45", false);
    manager->start_commit();
    ASSERT_TRUE(await_events(client.events, 2));
    EXPECT_EQ(client.events[1], "committed");
    // Only the changed settings are written, by name, as plain texts.
    std::vector<std::string> writes = await_bodies("in", 505, before);
    ASSERT_EQ(writes.size(), 1u);
    using Veyra::Testing::str_hex;
    EXPECT_EQ(writes[0].substr(8), "0007" + Veyra::Testing::u4_hex(0) + str_hex("StationName") +
                                       str_hex("north ridge") + str_hex("BeaconInterval") + str_hex("45"));
    EXPECT_EQ(front->command("pelgram get-setting 4094 7 StationName"), "ok north ridge");
    EXPECT_EQ(session->get_state(), VeyraPelgramSession::state_idle);

    // The next exchange reads the node again.
    PelgramManagerClient again_client;
    SharedPtr<SettingsManager> again = loaded_manager(session, again_client);
    ASSERT_EQ(again_client.events, std::vector<std::string>{"started"});
    EXPECT_EQ(Tev::Testing::session_setting_text(*again, 4), "north ridge");
    EXPECT_EQ(await_bodies("in", 503, before, 2).size(), 2u);
}

TEST_P(PelgramSessionRoad, AManagerRevertsBothKindsOfNode)
{
    struct RevertRow {
        uint2 node;
        uint2 id;                    // a setting with a default
        std::string reverted;        // its text after the revert
        std::string written;         // what the commit then wrote, as a script reply
        std::string script;          // the line that reads it back
    };
    using Veyra::Testing::str_hex;
    const RevertRow rows[] = {
        {emulated_node, 4, "KV560", "ok KV560", "pelgram get-setting 4094 7 StationName"},
        {pass_node, 1, "1", "ok 0001", "pelgram tunevo-value 4094 9 1"},
    };
    for (const RevertRow& row : rows) {
        SCOPED_TRACE(row.node);
        SharedPtr<VeyraPelgramSession> session = make_session(row.node);
        PelgramManagerClient client;
        std::size_t before = log().size();
        SharedPtr<SettingsManager> manager = loaded_manager(session, client);
        ASSERT_EQ(client.events, std::vector<std::string>{"started"});
        manager->start_revert();
        ASSERT_TRUE(await_events(client.events, 2));
        EXPECT_EQ(client.events[1], "reverted");
        EXPECT_EQ(Tev::Testing::session_setting_text(*manager, row.id), row.reverted);
        manager->start_commit();
        ASSERT_TRUE(await_events(client.events, 3));
        EXPECT_EQ(client.events[2], "committed");
        EXPECT_EQ(front->command(row.script), row.written);
        if (row.node == emulated_node) {
            // The cache's defaults, written in identifier order; the settings
            // without a default and the read-only ones are left alone.
            std::vector<std::string> writes = await_bodies("in", 505, before);
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0].substr(20), str_hex("PelgramAddress") + str_hex("1") + str_hex("StationName") +
                                                str_hex("KV560") + str_hex("BeaconInterval") + str_hex("60"));
        }
    }
}

TEST_P(PelgramSessionRoad, AManagerLoadsAndCommitsANodeThatSpeaksTunevo)
{
    SharedPtr<VeyraPelgramSession> session = make_session(pass_node);
    PelgramManagerClient client;
    std::size_t before = log().size();
    SharedPtr<SettingsManager> manager = loaded_manager(session, client);
    ASSERT_EQ(client.events, std::vector<std::string>{"started"});
    EXPECT_TRUE(session->is_pass_through());
    EXPECT_TRUE(session->supports_defaults());
    EXPECT_EQ(manager->get_device_type(), pass_device_type);
    EXPECT_EQ(manager->get_major_version(), 2);
    EXPECT_EQ(Tev::Testing::session_setting_text(*manager, 1), "3600");
    EXPECT_EQ(Tev::Testing::session_setting_text(*manager, 2), "ridge");
    EXPECT_EQ(Tev::Testing::session_setting_text(*manager, 3), std::string(1500, 'n'));
    // Every request went in a PelCtrl message of its type with send class 2,
    // the long value by fragments.
    std::vector<std::string> carried = await_bodies("in", 522, before, 4);
    ASSERT_GE(carried.size(), 3u);
    EXPECT_EQ(carried[0].substr(8, 4), "0f02");
    bool fragments = false;
    for (const std::string& body : carried)
        fragments = fragments || body.substr(8, 4) == "1102";
    EXPECT_TRUE(fragments);

    manager->get_setting(1)->read_formatted_str("7200", false);
    manager->get_setting(3)->read_formatted_str(std::string(1200, 'm').c_str(), false);
    manager->start_commit();
    ASSERT_TRUE(await_events(client.events, 2));
    EXPECT_EQ(client.events[1], "committed");
    EXPECT_EQ(front->command("pelgram tunevo-value 4094 9 1"), "ok 1c20");
    std::string stored = std::string(1200, 'm') + '\0';
    Tev::Sha256Digest digest;
    digest.reset();
    digest.update(stored.data(), uint4(stored.size()));
    EXPECT_EQ(front->command("pelgram tunevo-digest 4094 9 3"),
              "ok 1201 " + Tev::hex_text(digest.final(), Tev::Sha256Digest::digest_size));
    // Pass-through: the node's settings are not written by name.
    EXPECT_TRUE(bodies("in", 505, before).empty());
}

TEST_P(PelgramSessionRoad, TheCacheAnswersEachRequestAsTheNodeWould)
{
    SharedPtr<VeyraPelgramSession> session = make_session(emulated_node);
    PelgramRecorder client;
    // Outcome, device type 20, versions 0, more flag; records {id, length, value}.
    const std::string model = "0001" "0006" + pelgram_hex_of("KV5xx") + "00";
    const std::string address = "0003" "0002" "0007";
    const std::string station = "0004" "0006" + pelgram_hex_of("ridge") + "00";
    const std::string beacon = "0005" "0004" "0000001e";
    const std::string channel = "0006" "0002" "0000";
    const std::string extra = "0007" "0004" + pelgram_hex_of("abc") + "00";
    const std::string codes = "0002" "0004" + pelgram_hex_of("1 2") + "00";
    struct AnswerRow {
        const char* what;
        uint1 type;
        std::string body;
        std::string expected;
    };
    const AnswerRow rows[] = {
        {"every setting", 15, "",
         "complete f28f00" "01" "0014" "0000" "00" + model + codes + address + station + beacon + channel + extra},
        {"from 3 to below 5, more beyond", 15, "0003" "0005", "complete f28f00" "01" "0014" "0000" "01" + address + station},
        {"from 6, nothing beyond", 15, "0006", "complete f28f00" "01" "0014" "0000" "00" + channel + extra},
        {"a known and an unknown identifier", 16, "0006" "0002" "0009" "0063" "0001" "00",
         "complete f29000" "01" "0006" "01" "0063" "02"},
        {"fragments are not kept", 17, "0004" "00000000", "complete f29100" "03"},
        {"nor taken", 18, "0004" "00000000" "0001" "41", "complete f29200" "03"},
        {"keep-alive", 19, "04", "complete f29300" "06"},
        {"the set value is read back", 15, "0006" "0007", "complete f28f00" "01" "0014" "0000" "01" "0006" "0002" "0009"},
        // Sound behaviour: a request the cache cannot serve is answered as failed.
        {"a value running past the request", 16, "0006" "0009" "00", "failure 1"},
        {"a value too short for its setting", 16, "0006" "0001" "00", "failure 1"},
        {"a type the node does not know", 20, "", "failure 1"},
        {"the queue goes on", 19, "04", "complete f29300" "06"},
    };
    for (const AnswerRow& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(exchange(*session, client, session_request(row.type, row.body)), row.expected);
    }
    EXPECT_EQ(session->get_state(), VeyraPelgramSession::state_ready);
    EXPECT_TRUE(session->get_settings()[5].changed);

    // Revert marks what took its default as changed; the commit writes it
    // and ends the session.
    EXPECT_EQ(exchange(*session, client, session_request(19, "03")), "complete f29300" "05");
    std::size_t before = log().size();
    EXPECT_EQ(exchange(*session, client, session_request(19, "01")), "complete f29300" "01");
    std::vector<std::string> writes = await_bodies("in", 505, before);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NE(writes[0].find(Veyra::Testing::str_hex("StationName") + Veyra::Testing::str_hex("KV560")),
              std::string::npos);
    EXPECT_EQ(front->command("pelgram get-setting 4094 7 BeaconInterval"), "ok 60");
    EXPECT_EQ(session->get_state(), VeyraPelgramSession::state_idle);
    EXPECT_TRUE(session->get_settings().empty());
}

TEST_P(PelgramSessionRoad, ControlsThatEndTheSession)
{
    struct EndRow {
        const char* what;
        std::vector<std::string> requests;   // type:body, the last one ends it
        std::string expected;
    };
    const EndRow rows[] = {
        {"nothing changed to commit", {"19:01"}, "complete f29300" "03"},
        {"only an unknown identifier set", {"16:0063" "0001" "00", "19:01"}, "complete f29300" "03"},
        {"only a read-only setting set", {"16:0001" "0002" "4100", "19:01"}, "complete f29300" "03"},
        {"cancel", {"19:02"}, "complete f29300" "04"},
        {"alternate cancel", {"19:05"}, "complete f29300" "04"},
        {"an unknown action", {"19:09"}, "complete f29300" "07"},
    };
    for (const EndRow& row : rows) {
        SCOPED_TRACE(row.what);
        SharedPtr<VeyraPelgramSession> session = make_session(emulated_node);
        PelgramRecorder client;
        std::size_t before = log().size();
        std::string last;
        for (const std::string& request : row.requests)
            last = exchange(*session, client,
                            session_request(uint1(std::stoi(request.substr(0, 2))), request.substr(3)));
        EXPECT_EQ(last, row.expected);
        EXPECT_EQ(session->get_state(), VeyraPelgramSession::state_idle);
        EXPECT_TRUE(bodies("in", 505, before).empty());
    }
}

TEST_P(PelgramSessionRoad, RequestsQueuedBehindAnEndingControlAreAnswered)
{
    SharedPtr<VeyraPelgramSession> session = make_session(emulated_node);
    PelgramRecorder client;
    ASSERT_EQ(exchange(*session, client, session_request(19, "04")), "complete f29300" "06");
    session->add_transaction(&client, session_request(19, "02"), 3, 3000);
    session->add_transaction(&client, session_request(19, "04"), 3, 3000);
    ASSERT_TRUE(await_events(client.events, 3));
    EXPECT_EQ(client.events[1], "complete f29300" "04");
    EXPECT_EQ(client.events[2], "failure 1");
}

TEST_P(PelgramSessionRoad, TheNodesCodesChooseTheMode)
{
    struct CodesRow {
        std::string codes;
        bool pass_through;
    };
    const CodesRow rows[] = {
        {"1 15 16", true}, {" 15 ", true}, {"15 16", false}, {"1 15", false}, {"1 150 16", false},
    };
    for (const CodesRow& row : rows) {
        SCOPED_TRACE(row.codes);
        script({"pelgram setting-hex 4094 7 PelCtrlCodes " + pelgram_hex_of(row.codes)});
        SharedPtr<VeyraPelgramSession> session = make_session(emulated_node);
        PelgramRecorder client;
        std::string answer = exchange(*session, client, session_request(19, "04"));
        EXPECT_EQ(session->is_pass_through(), row.pass_through);
        // A node that passes requests on echoes this one; the cache answers it.
        EXPECT_EQ(answer, row.pass_through ? "complete f21300" "000004" : "complete f29300" "06");
    }
}

TEST_P(PelgramSessionRoad, FailuresReachEveryQueuedRequestAndANewRequestStartsAfresh)
{
    struct FailureRow {
        const char* what;
        uint2 node;
        std::vector<std::string> fault;   // script lines that make it fail
        std::vector<std::string> mend;    // and those that undo them
    };
    const FailureRow rows[] = {
        {"the link refused", emulated_node, {"pelgram resources 4094 7 4"}, {"pelgram resources 4094 7 0"}},
        {"the settings unread", emulated_node, {"fault 503 outcome 3"}, {"fault 503 none"}},
        {"a model the library lacks", emulated_node, {"pelgram setting 4094 7 Model KV9"},
         {"pelgram setting 4094 7 Model KV5xx"}},
        {"a value that does not read", emulated_node, {"pelgram setting 4094 7 BeaconInterval many"},
         {"pelgram setting 4094 7 BeaconInterval 30"}},
        {"the node's reply refused", pass_node, {"fault 522 outcome 2"}, {"fault 522 none"}},
        {"the router missing", emulated_node, {"fault 182 outcome 2"}, {"fault 182 none"}},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.what);
        script(row.fault);
        SharedPtr<VeyraPelgramSession> session = make_session(row.node);
        PelgramRecorder client;
        session->add_transaction(&client, session_request(19, "04"), 3, 3000);
        session->add_transaction(&client, session_request(19, "04"), 3, 3000);
        ASSERT_TRUE(await_events(client.events, 2));
        EXPECT_EQ(client.events, (std::vector<std::string>{"failure 1", "failure 1"}));
        EXPECT_EQ(session->queued_count(), 0u);
        script(row.mend);
        std::string answer = exchange(*session, client, session_request(19, "04"));
        EXPECT_EQ(answer, row.node == pass_node ? "complete f29300" "05" : "complete f29300" "06");
    }
}

TEST_P(PelgramSessionRoad, AFailedCommitFailsTheControlAndTheNextCommitWrites)
{
    SharedPtr<VeyraPelgramSession> session = make_session(emulated_node);
    PelgramRecorder client;
    ASSERT_EQ(exchange(*session, client, session_request(16, "0005" "0004" "0000005a")), "complete f29000" "01" "0005" "01");
    script({"fault 505 outcome 3"});
    EXPECT_EQ(exchange(*session, client, session_request(19, "01")), "failure 1");
    script({"fault 505 none"});
    // Afresh: the node is read again, the change made again and written.
    ASSERT_EQ(exchange(*session, client, session_request(16, "0005" "0004" "0000005a")), "complete f29000" "01" "0005" "01");
    EXPECT_EQ(exchange(*session, client, session_request(19, "01")), "complete f29300" "01");
    EXPECT_EQ(front->command("pelgram get-setting 4094 7 BeaconInterval"), "ok 90");
}

TEST_P(PelgramSessionRoad, AClientMayDestroyTheSessionInItsCallback)
{
    SharedPtr<VeyraPelgramSession> session = make_session(emulated_node);
    PelgramRecorder client;
    client.then = [&] { session.bind(nullptr); };
    session->add_transaction(&client, session_request(19, "04"), 3, 3000);
    session->add_transaction(&client, session_request(19, "04"), 3, 3000);
    ASSERT_TRUE(await_events(client.events, 1));
    // The second request went with the session, unanswered and harmless.
    EXPECT_FALSE(await_events(client.events, 2, 300));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete f29300" "06"});

    script({"pelgram resources 4094 7 4"});
    session = make_session(emulated_node);
    PelgramRecorder failing;
    failing.then = [&] { session.bind(nullptr); };
    session->add_transaction(&failing, session_request(19, "04"), 3, 3000);
    session->add_transaction(&failing, session_request(19, "04"), 3, 3000);
    ASSERT_TRUE(await_events(failing.events, 1));
    EXPECT_FALSE(await_events(failing.events, 2, 300));
}
