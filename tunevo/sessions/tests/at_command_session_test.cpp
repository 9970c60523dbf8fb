// The AT-command session against the AT device stand-in on a pty: what it
// sends for each request (read from the stand-in's log), how it reads the
// device's replies, and how it answers the settings manager.
#include "tunevo/sessions/at_command_session.h"

#include "testsupport/hex.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/protocol/control_tran.h"
#include "tunevo/sessions/tests/support/at_device_standin.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::Testing::AtRecordingClient;
using Tev::Testing::control_request;
using Tev::Testing::get_settings_records;
using Tev::Testing::get_settings_request;
using Tev::Testing::set_settings_request;
using Tev::Tunevo::AtCommandSession;
using Tev::Tunevo::Message;
using Tev::Tunevo::SettingsManager;
using Tev::Tunevo::SettingsManagerClient;
using AtRecords = std::vector<std::pair<uint2, std::string>>;

// A string (1) that applies only while the device reports a service, a byte
// (2), a number (3) and a second byte (4) read by the same command as 2 in
// other letter case.
const char* const session_catalog =
    "<setting id='1' name='Access Point' default='internet'><string name='Access Point' length='64'/></setting>"
    "<setting id='2' name='Rings' default='0'><uint1 name='Rings' max='9'/></setting>"
    "<setting id='3' name='Band' default='900'><uint2 name='Band'/></setting>"
    "<setting id='4' name='Rings Again' default='0'><uint1 name='Rings Again'/></setting>";

const char* const session_map =
    "<at-command-map><init>ATE1</init>"
    "<setting id='1' read='AT+QAPN?' write='AT+QAPN=\"' write-postfix='\"'>"
    "<depends command='AT+QSERVICE?'>InStr(1, reply, $\"NONE\") = 0</depends></setting>"
    "<setting id='2' read='ATS0?' write='ATS0='/>"
    "<setting id='3' read='AT+QBAND?' write='AT+QBAND='/>"
    "<setting id='4' read='ats0?' write='ATS0='/>"
    "<save>AT&amp;W</save></at-command-map>";

const char* const session_model =
    R"({"params": {"+QAPN": "internet", "S0": "2", "+QBAND": "850", "+QSERVICE": "LTE"}})";

std::string at_nul_text(const std::string& text) { return text + std::string(1, '\0'); }
std::string at_byte(int value) { return std::string(1, char(value)); }
std::string at_uint2(int value) { return std::string{char(value >> 8), char(value & 0xFF)}; }

class AtSession : public Tev::Testing::AtDeviceFixture {
protected:
    void start(const std::vector<std::string>& options = {}, const std::string& map = session_map,
               bool real_time = true)
    {
        description = write_description(session_catalog, map);
        start_device(session_model, options);
        session = make_session(description, real_time);
    }

    // The bytes the device received, as one text.
    std::string received()
    {
        sync_log();
        std::string all;
        for (auto& entry : log("rx"))
            all += entry.bytes;
        return all;
    }

    SharedPtr<Tev::Tunevo::DeviceDesc> description;
    SharedPtr<AtCommandSession> session;
};

// Follows a settings manager's exchange.
class AtManagerClient : public SettingsManagerClient {
public:
    void on_failure(SettingsManager*, int4 failure) override { events.push_back("failure " + std::to_string(failure)); }
    void on_started(SettingsManager*) override { events.push_back("started"); }
    void on_reverted(SettingsManager*) override { events.push_back("reverted"); }
    void on_commit_failure(SettingsManager*, int4 outcome) override
    {
        events.push_back("commit failure " + std::to_string(outcome));
    }
    void on_complete(SettingsManager*, bool cancelled) override
    {
        events.push_back(cancelled ? "cancelled" : "committed");
    }
    std::vector<std::string> events;
};

class AtSessionManager : public AtSession {
protected:
    void start_manager(const std::vector<std::string>& options)
    {
        start(options);
        library.bind(new Tev::Tunevo::LibraryManager(StrAsc(dir.str().c_str())));
        manager.bind(new SettingsManager(library, false));
    }

    // Runs one step of the manager and waits for its client's event.
    std::string step(const std::function<void()>& begin)
    {
        AtManagerClient client;
        manager->add_client(&client);   // a loaded manager says "started" at once
        std::size_t before = client.events.size();
        begin();
        pump_until([&] { return client.events.size() > before; }, 30000);
        manager->remove_client(&client);
        return client.events.size() > before ? client.events[before] : "(nothing)";
    }

    std::string value_of(uint2 id) { return plain_text(*manager->get_setting(id)); }

    static std::string plain_text(const Tev::Tunevo::Setting& setting)
    {
        std::ostringstream out;
        setting.format(out, false);
        return out.str();
    }

    void set_value(uint2 id, const std::string& text)
    {
        manager->get_setting(id)->read_formatted_str(StrAsc(text.c_str()), false);
    }

    // The lines the device ran from the index on.
    std::vector<std::string> commands_from(std::size_t first)
    {
        sync_log();
        std::vector<std::string> all = commands_run();
        return std::vector<std::string>(all.begin() + std::min(first, all.size()), all.end());
    }

    SharedPtr<Tev::Tunevo::LibraryManager> library;
    SharedPtr<SettingsManager> manager;
};

TEST_F(AtSessionManager, LoadsAndCommitsThroughTheEscapeOfADeviceInDataMode)
{
    // The stand-in leaves data mode only for "+" characters at least its
    // guard time apart, with that much silence around them, as it measures
    // them on arrival. The session keeps 250 ms; the stand-in's 150 leaves
    // room for the delays of a loaded machine between sending and reading.
    start_manager({"--data-mode", "--guard", "150"});
    ASSERT_EQ(step([&] { manager->start(session, 0); }), "started");
    EXPECT_EQ(manager->get_device_type(), 31);
    EXPECT_EQ(value_of(1), "internet\n");
    EXPECT_EQ(value_of(2), "2");
    EXPECT_EQ(value_of(3), "850");
    EXPECT_EQ(value_of(4), "2");
    ASSERT_EQ(log("escape").size(), 1u);
    EXPECT_EQ(commands_from(0),
              (std::vector<std::string>{"ATE1", "AT+QSERVICE?", "AT+QAPN?", "ATS0?", "AT+QBAND?"}));
    auto rx = log("rx");
    ASSERT_GE(rx.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rx[i].bytes, "+") << i;
    for (int i = 1; i < 4; ++i)
        EXPECT_GE(rx[i].seconds - rx[i - 1].seconds, 0.15) << i;
    EXPECT_EQ(rx[3].bytes.substr(0, 1), "A");

    std::size_t loaded = commands_count();
    set_value(1, "web.example");
    set_value(3, "1900");
    ASSERT_EQ(step([&] { manager->start_commit(); }), "committed");
    EXPECT_EQ(commands_from(loaded), (std::vector<std::string>{"AT+QAPN=\"web.example\"", "AT+QBAND=1900", "AT&W"}));
    EXPECT_EQ(device_value("+QAPN", "saved"), "web.example");
    EXPECT_EQ(device_value("+QBAND", "saved"), "1900");
    EXPECT_EQ(device_value("S0", "saved"), "2");
    // The link stayed open: no second escape.
    EXPECT_EQ(log("escape").size(), 1u);
}

TEST_F(AtSessionManager, RevertSendsNothingAndTheDefaultsGoOutWithTheCommit)
{
    start_manager({});
    ASSERT_EQ(step([&] { manager->start(session, 0); }), "started");
    std::size_t loaded = commands_count();
    std::size_t bytes_loaded = received().size();

    ASSERT_EQ(step([&] { manager->start_revert(); }), "reverted");
    EXPECT_EQ(received().size(), bytes_loaded);
    EXPECT_EQ(value_of(1), "internet\n");
    EXPECT_EQ(value_of(2), "0");
    EXPECT_EQ(value_of(3), "900");

    ASSERT_EQ(step([&] { manager->start_commit(); }), "committed");
    EXPECT_EQ(commands_from(loaded),
              (std::vector<std::string>{"AT+QAPN=\"internet\"", "ATS0=0", "AT+QBAND=900", "ATS0=0", "AT&W"}));
    EXPECT_EQ(device_value("S0", "saved"), "0");
}

TEST_F(AtSessionManager, TheLibrarysCellularModemLoadsAndCommits)
{
    std::string folder = std::string(TEV_DEVICE_LIBRARY_DIR) + "/en/v2";
    library.bind(new Tev::Tunevo::LibraryManager(StrAsc(folder.c_str())));
    SharedPtr<Tev::Tunevo::DeviceDesc> modem(
        new Tev::Tunevo::DeviceDesc(StrAsc((folder + "/cm200.dd").c_str()), StrAsc(folder.c_str())));
    start_device(Tev::Testing::read_file(std::string(TEV_AT_DEVICE_DIR) + "/models/cm200.json"));
    session = make_session(modem, true);
    manager.bind(new SettingsManager(library, false));

    ASSERT_EQ(step([&] { manager->start(session, 0); }), "started");
    EXPECT_EQ(manager->get_model_no(false).to_string(), "CM-200");
    EXPECT_EQ(value_of(1), "internet\n");
    EXPECT_EQ(value_of(2), "0");
    EXPECT_EQ(value_of(3), "1");
    std::size_t loaded = commands_count();
    set_value(2, "3");
    ASSERT_EQ(step([&] { manager->start_commit(); }), "committed");
    EXPECT_EQ(commands_from(loaded), (std::vector<std::string>{"ATS0=3", "AT&W"}));
    EXPECT_EQ(device_value("S0", "saved"), "3");
}

TEST_F(AtSession, NoSessionIsBuiltWithoutAMap)
{
    description = write_description(session_catalog, "<command-map/>");
    start_device(session_model);
    EXPECT_THROW(make_session(description), std::invalid_argument);
    EXPECT_THROW(make_session(SharedPtr<Tev::Tunevo::DeviceDesc>()),
                 Tev::SharedPtrException<Tev::Tunevo::DeviceDesc>);
}

TEST_F(AtSession, RequestsThatNeedNoDeviceAreAnsweredWithoutAByte)
{
    start();
    struct ControlCase {
        const char* what;
        SharedPtr<Message> request;
        std::string response;   // after the header
    };
    SharedPtr<Message> fragment(new Message(Message::type_set_setting_fragment, 0x84));
    fragment->add_uint2(0);
    fragment->add_uint2(2);
    fragment->add_uint2(0);
    SharedPtr<Message> short_control(new Message(Message::type_control, 0x85));
    short_control->add_uint2(0);
    const ControlCase cases[] = {
        {"cancel", control_request(Tev::Tunevo::control_cancel), at_byte(3)},
        {"alternate cancel", control_request(Tev::Tunevo::control_alternate_cancel), at_byte(3)},
        {"revert", control_request(Tev::Tunevo::control_revert), at_byte(5)},
        {"keep-alive", control_request(Tev::Tunevo::control_keep_open), at_byte(6)},
        // Not served here, but answered rather than left blocking the queue.
        {"Wi-Fi scan", control_request(Tev::Tunevo::control_wifi_scan), at_byte(0)},
        {"set fragment", fragment, at_byte(0)},
        {"a control without its action", short_control, at_byte(0)},
        {"set settings without records", set_settings_request({}), at_byte(1)},
        {"set settings of a setting never read", set_settings_request({{2, at_byte(3)}, {9, at_byte(1)}}),
         at_byte(1) + at_uint2(2) + at_byte(2) + at_uint2(9) + at_byte(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Message& request = *c.request;
        auto result = exchange(*session, c.request);
        ASSERT_EQ(result.failure, 0);
        ASSERT_GE(result.response.size(), 3u);
        EXPECT_EQ(uint1(result.response[1]), Message::response_to(request.get_message_type()));
        EXPECT_EQ(result.response[2], char(request.get_tran_no()));
        EXPECT_EQ(Tev::Testing::hex_of(result.response.substr(3)), Tev::Testing::hex_of(c.response));
    }
    EXPECT_EQ(received(), "");
}

TEST_F(AtSession, SetSettingsTakesEachRecordAndAGetReportsItWithoutReadingAgain)
{
    start();
    auto loaded = exchange(*session, get_settings_request());
    ASSERT_EQ(loaded.failure, 0);
    ASSERT_EQ(get_settings_records(loaded.response).size(), 4u);
    struct SetCase {
        const char* what;
        AtRecords records;
        std::string response;   // after the header
    };
    const SetCase cases[] = {
        {"accepted", {{2, at_byte(7)}}, at_byte(1) + at_uint2(2) + at_byte(1)},
        {"one byte for the number", {{3, at_byte(7)}}, at_byte(1) + at_uint2(3) + at_byte(3)},
        {"not in the map", {{12, at_byte(1)}}, at_byte(1) + at_uint2(12) + at_byte(2)},
        {"a line end inside a text", {{1, at_nul_text("web\rAT&F")}}, at_byte(1) + at_uint2(1) + at_byte(3)},
        {"several", {{1, at_nul_text("web")}, {3, at_uint2(1800)}},
         at_byte(1) + at_uint2(1) + at_byte(1) + at_uint2(3) + at_byte(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = exchange(*session, set_settings_request(c.records));
        ASSERT_EQ(result.failure, 0);
        EXPECT_EQ(Tev::Testing::hex_of(result.response.substr(3)), Tev::Testing::hex_of(c.response));
    }

    // A record longer than the message changes nothing.
    SharedPtr<Message> cut = set_settings_request({{2, at_byte(1)}});
    cut->add_uint2(3);
    cut->add_uint2(4);
    cut->add_byte(1);
    auto refused = exchange(*session, cut);
    EXPECT_EQ(Tev::Testing::hex_of(refused.response.substr(3)), "00");

    std::size_t before = commands_count();
    auto again = exchange(*session, get_settings_request());
    AtRecords expected{{1, at_nul_text("web")}, {2, at_byte(7)}, {3, at_uint2(1800)}, {4, at_byte(2)}};
    EXPECT_EQ(get_settings_records(again.response), expected);
    // Only the setting that was not changed was read again.
    sync_log();
    std::vector<std::string> all = commands_run();
    EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()), std::vector<std::string>{"ats0?"});
}

TEST_F(AtSession, GetSettingsReadsTheRangeAskedForEachCommandOnce)
{
    start();
    struct RangeCase {
        const char* what;
        int first, last;
        std::vector<uint2> identifiers;
        std::vector<std::string> commands;
    };
    const RangeCase cases[] = {
        {"all", -1, -1, {1, 2, 3, 4}, {"AT+QSERVICE?", "AT+QAPN?", "ATS0?", "AT+QBAND?"}},
        {"from 2 on", 2, -1, {2, 3, 4}, {"ATS0?", "AT+QBAND?"}},
        {"after 2", 0x8002, -1, {3, 4}, {"AT+QBAND?", "ats0?"}},
        {"the other way round", 3, 2, {2, 3}, {"ATS0?", "AT+QBAND?"}},
        {"a last with bit 15", 1, 0x8001, {1}, {"AT+QSERVICE?", "AT+QAPN?"}},
        {"nothing there", 5, 100, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t before = commands_count();
        auto result = exchange(*session, get_settings_request(c.first, c.last));
        ASSERT_EQ(result.failure, 0);
        ASSERT_GE(result.response.size(), 9u);
        EXPECT_EQ(Tev::Testing::hex_of(result.response.substr(3, 6)), "01001f010100");
        std::vector<uint2> identifiers;
        for (auto& record : get_settings_records(result.response))
            identifiers.push_back(record.first);
        EXPECT_EQ(identifiers, c.identifiers);
        sync_log();
        std::vector<std::string> all = commands_run();
        // The first request also ran the init command.
        std::vector<std::string> ran(all.begin() + before, all.end());
        if (before == 0 && !ran.empty() && ran.front() == "ATE1")
            ran.erase(ran.begin());
        EXPECT_EQ(ran, c.commands);
    }
}

TEST_F(AtSession, ADependencyThatFailsHidesItsSettingForGood)
{
    start();
    ASSERT_TRUE(command("param +QSERVICE NONE"));
    auto first = exchange(*session, get_settings_request(1, 2));
    EXPECT_EQ(get_settings_records(first.response), (AtRecords{{2, at_byte(2)}}));
    ASSERT_TRUE(command("param +QSERVICE LTE"));
    std::size_t before = commands_count();
    auto second = exchange(*session, get_settings_request(1, 2));
    EXPECT_EQ(get_settings_records(second.response), (AtRecords{{2, at_byte(2)}}));
    sync_log();
    std::vector<std::string> all = commands_run();
    EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()), std::vector<std::string>{"ATS0?"});
    // Nor can it be set.
    auto set = exchange(*session, set_settings_request({{1, at_nul_text("web")}}));
    EXPECT_EQ(Tev::Testing::hex_of(set.response.substr(3)), "01000102");
}

TEST_F(AtSession, RepliesEndOnlyAtALineOfTheirOwn)
{
    // The device answers the read of the access point with the bytes of
    // each case (its echo off, the command itself left unanswered).
    start({}, "<at-command-map><setting id='1' read='AT+QAPN?'/></at-command-map>");
    auto loaded = exchange(*session, get_settings_request(1, 1));
    ASSERT_EQ(get_settings_records(loaded.response).size(), 1u);
    ASSERT_TRUE(command("echo off"));
    struct ReplyCase {
        const char* what;
        std::vector<std::string> pieces;   // sent one after the other
        const char* value;                 // null: the setting is not reported
    };
    const ReplyCase cases[] = {
        {"a value and two line ends", {"AT+QAPN?\r\r\nweb\r\n\r\nOK\r\n"}, "web"},
        {"an echo in other letter case", {"at+qapn?\r\r\nweb\r\nOK\r\n"}, "web"},
        {"the letters ok in the value", {"AT+QAPN?\r\r\nbook.ok\r\n\r\nOK\r\n"}, "book.ok"},
        {"a value that starts with OK", {"AT+QAPN?\r\r\nOKAPI\r\n\r\nOK\r\n"}, "OKAPI"},
        {"the letters error in the value", {"AT+QAPN?\r\r\nno.error\r\n\r\nOK\r\n"}, "no.error"},
        {"noise before the echo", {"\r\nOK\r\nAT+QAPN?\r\r\nweb\r\n\r\nOK\r\n"}, "web"},
        {"in pieces", {"AT+QA", "PN?\r\r\nw", "eb\r\n\r\nO", "K\r\n"}, "web"},
        {"an error line", {"AT+QAPN?\r\r\nERROR\r\n"}, "web"},
        {"an error line and then OK", {"AT+QAPN?\r\r\nERROR\r\nOK\r\n"}, "ERROR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(command("silent AT+QAPN? count=1"));
        std::size_t before = log("cmd").size();
        AtRecordingClient client;
        session->add_transaction(&client, get_settings_request(1, 1), 3, 3000);
        ASSERT_TRUE(await_log("cmd", before + 1));
        for (auto& piece : c.pieces) {
            ASSERT_TRUE(command("send " + Tev::Testing::hex_of(piece)));
            // The pieces arrive apart, as a slow line gives them: a pace, not a wait.
            pump_for(30);
        }
        ASSERT_TRUE(await_results(client, 1));
        ASSERT_EQ(client.results[0].failure, 0);
        // An error leaves the value read before.
        EXPECT_EQ(get_settings_records(client.results[0].response), (AtRecords{{1, at_nul_text(c.value)}}));
    }
}

TEST_F(AtSession, BytesWhileNoCommandRunsGoToTheTerminal)
{
    start();
    struct AtTerminal : Tev::Tunevo::SessionHelpers::TerminalBase {
        void on_terminal_data(const void* bytes, uint4 length) override
        {
            received.append(static_cast<const char*>(bytes), length);
        }
        std::string received;
    } terminal;
    session->send_terminal_data(&terminal, "AT\r", 3);
    ASSERT_TRUE(pump_until([&] { return terminal.received.find("OK") != std::string::npos; }, 20000));
    EXPECT_EQ(terminal.received, "AT\r\r\nOK\r\n");
    // No escape and no init for a terminal's connection.
    EXPECT_EQ(received(), "AT\r");
}

// Counted time-outs and retries on the virtual clock.
class AtSessionTimers : public AtSession {
protected:
    void start_virtual(const std::string& map)
    {
        start({}, map, false);
        client.clock = virtual_timers.clock;
    }

    uint4 now() { return virtual_timers.clock->now(); }

    AtRecordingClient client;
};

TEST_F(AtSessionTimers, ADeviceThatNeverAnswersFailsTheRequestAndTheSessionGoesOn)
{
    start_virtual("<at-command-map><init>ATE1</init><setting id='2' read='ATS0?' write='ATS0='/></at-command-map>");
    ASSERT_TRUE(command("echo off"));
    ASSERT_TRUE(command("silent AT"));
    uint4 started = now();
    session->add_transaction(&client, get_settings_request(), 3, 3000);
    ASSERT_TRUE(await_results(client, 1, 250));
    EXPECT_EQ(client.results[0].failure, Tev::Tunevo::TransactionClient::failure_link);
    // The escape (750 ms), the init command (500), then three sends of the
    // read, 5000 ms each, the second and third after an escape.
    EXPECT_EQ(client.times[0] - started, 750u + 500u + 5000u + 750u + 5000u + 750u + 5000u);
    EXPECT_EQ(received(), "+++ATE1\rATS0?\r+++ATS0?\r+++ATS0?\r");

    // Nothing is left hanging: the next requests are served on the open link.
    ASSERT_TRUE(command("faults clear"));
    ASSERT_TRUE(command("echo on"));
    auto kept = exchange(*session, control_request(Tev::Tunevo::control_keep_open));
    EXPECT_EQ(Tev::Testing::hex_of(kept.response.substr(3)), "06");
    auto read = exchange(*session, get_settings_request());
    EXPECT_EQ(get_settings_records(read.response), (AtRecords{{2, at_byte(2)}}));
    EXPECT_EQ(received(), "+++ATE1\rATS0?\r+++ATS0?\r+++ATS0?\rATS0?\r");
}

TEST_F(AtSessionTimers, TheLastSaveMayGoUnansweredHalfASecond)
{
    start_virtual("<at-command-map><init>ATE1</init><setting id='2' read='ATS0?' write='ATS0='/>"
                  "<save>AT&amp;W</save></at-command-map>");
    ASSERT_EQ(get_settings_records(exchange(*session, get_settings_request(), 250).response).size(), 1u);
    exchange(*session, set_settings_request({{2, at_byte(5)}}));
    ASSERT_TRUE(command("silent-save on"));

    session->add_transaction(&client, control_request(Tev::Tunevo::control_commit), 3, 5000);
    ASSERT_TRUE(await_log("saved", 1));
    uint4 saved = now();
    virtual_timers.advance(250);
    virtual_timers.advance(230);
    // A check that no result comes before the half second: a fixed time.
    pump_for(50);
    EXPECT_TRUE(client.results.empty());
    virtual_timers.advance(20);
    ASSERT_TRUE(await_results(client, 1));
    EXPECT_EQ(client.times[0] - saved, 500u);
    EXPECT_EQ(Tev::Testing::hex_of(client.results[0].response.substr(3)), "01");
    EXPECT_EQ(commands_run(), (std::vector<std::string>{"ATE1", "ATS0?", "ATS0=5", "AT&W"}));
    EXPECT_EQ(device_value("S0", "saved"), "5");
}

TEST_F(AtSessionTimers, RequestsWithNothingToSendEndAfterTenMilliseconds)
{
    start_virtual("<at-command-map><init>ATE1</init><setting id='2' read='ATS0?' write='ATS0='/></at-command-map>");
    ASSERT_EQ(get_settings_records(exchange(*session, get_settings_request(), 250).response).size(), 1u);
    std::string before = received();
    struct EmptyCase {
        const char* what;
        SharedPtr<Message> request;
        std::string response;   // after the header
    };
    const EmptyCase cases[] = {
        {"a range without settings", get_settings_request(3, 9), "01001f010100"},
        {"a commit of nothing", control_request(Tev::Tunevo::control_commit), "01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AtRecordingClient empty;
        empty.clock = virtual_timers.clock;
        uint4 sent = now();
        session->add_transaction(&empty, c.request, 3, 3000);
        // The link is open: the empty command has started. A timer this
        // short keeps the timer thread polling, so the clock moves alone.
        pump_for(20);
        EXPECT_TRUE(empty.results.empty());
        virtual_timers.clock->advance(10);
        ASSERT_TRUE(await_results(empty, 1));
        EXPECT_EQ(empty.times[0] - sent, 10u);
        EXPECT_EQ(Tev::Testing::hex_of(empty.results[0].response.substr(3)), c.response);
    }
    EXPECT_EQ(received(), before);
}

TEST_F(AtSession, EmptyInitAndSaveCommandsSendTheEscapeOrNothing)
{
    start({}, "<at-command-map><init>ATE1</init><init/><setting id='2' read='ATS0?' write='ATS0='/>"
              "<save/><save>AT&amp;W</save><save/></at-command-map>");
    ASSERT_EQ(get_settings_records(exchange(*session, get_settings_request()).response).size(), 1u);
    EXPECT_EQ(received(), "+++ATE1\r+++ATS0?\r");
    exchange(*session, set_settings_request({{2, at_byte(4)}}));
    auto committed = exchange(*session, control_request(Tev::Tunevo::control_commit));
    EXPECT_EQ(Tev::Testing::hex_of(committed.response.substr(3)), "01");
    EXPECT_EQ(received(), "+++ATE1\r+++ATS0?\rATS0=4\rAT&W\r+++");
    EXPECT_EQ(device_value("S0", "saved"), "4");
}

TEST_F(AtSession, ALinkThatFailsFailsTheRequest)
{
    start();
    ASSERT_EQ(get_settings_records(exchange(*session, get_settings_request(2, 2)).response).size(), 1u);
    ASSERT_TRUE(command("silent ATS0?"));
    AtRecordingClient client;
    std::size_t before = log("cmd").size();
    session->add_transaction(&client, get_settings_request(2, 2), 3, 3000);
    ASSERT_TRUE(await_log("cmd", before + 1));
    peer.reset();   // the device goes, and its pty with it
    ASSERT_TRUE(await_results(client, 1));
    EXPECT_EQ(client.results[0].failure, Tev::Tunevo::TransactionClient::failure_link);
    // A request after it is answered too: the link cannot be opened again.
    auto later = exchange(*session, get_settings_request(2, 2));
    EXPECT_EQ(later.failure, Tev::Tunevo::TransactionClient::failure_link);
}

} // namespace
