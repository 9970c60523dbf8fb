// The offline session that plays a device from a saved summary: a settings
// manager loading from a summary file and committing over it (a value too
// long for one answer paged and fetched in fragments), the answers request by
// request, its transaction numbers, and every request answered, also one it
// cannot serve.
#include "tunevo/sessions/emulated_session.h"

#include "foundation/hex_text.h"
#include "foundation/tests/support/gui_loop.h"
#include "testsupport/temp_dir.h"
#include "tunevo/sessions/tests/support/session_test_clients.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::Tunevo::ConfigSummary;
using Tev::Tunevo::EmulatedSession;
using Tev::Tunevo::Message;
using Tev::Tunevo::SettingsManager;
using EmulatedRecorder = Tev::Testing::SessionAnswerRecorder;
using EmulatedManagerClient = Tev::Testing::SessionManagerRecorder;
using Tev::Testing::session_request;

constexpr uint2 emulated_device_type = 4400;
const std::string emulated_long_text = [] {
    std::string text;
    for (int i = 0; i < 2400; ++i)
        text += char('a' + i % 26);
    return text;
}();

// A get-settings answer as "more=F id:word ..." (word: the length word in hex).
std::string emulated_records(const std::string& event)
{
    std::string bytes = Tev::bytes_from_hex_text(event.substr(std::string("complete ").size()));
    std::ostringstream out;
    out << "more=" << int(bytes.at(8));
    std::size_t at = 9;
    while (at + 4 <= bytes.size()) {
        unsigned id = (uint1(bytes[at]) << 8) | uint1(bytes[at + 1]);
        unsigned word = (uint1(bytes[at + 2]) << 8) | uint1(bytes[at + 3]);
        out << " " << id << ":" << std::hex << word << std::dec;
        at += 4 + ((word & 0x8000) != 0 ? 0 : (word & 0x3FFF));
    }
    return out.str();
}

class EmulatedSessionTest : public Tev::Testing::GuiLoop {
protected:
    // The description (settings 1 to 6, 9) and a summary of it whose
    // settings are not in identifier order.
    void SetUp() override { write_library("true"); }

    void write_library(const std::string& offline_defaults)
    {
        dir.write("lib/em.dd",
                  "<device-description model-no='EM20' device-type='" + std::to_string(emulated_device_type) +
                      "' offline-defaults='" + offline_defaults +
                      "'><setting-catalog major-version='3'>"
                      "<setting id='1' name='Interval' default='60'><uint2 name='Interval'/></setting>"
                      "<setting id='2' name='Serial' read-only='true'><string name='Serial' length='16'/></setting>"
                      "<setting id='3' name='Notes'><string name='Notes' length='4000'/></setting>"
                      "<setting id='4' name='Banner' read-only='true'><string name='Banner' length='4000'/></setting>"
                      "<setting id='5' name='Channel'><uint4 name='Channel'/></setting>"
                      "<setting id='6' name='Station'><string name='Station' length='32'/></setting>"
                      "<setting id='9' name='Spare'><uint2 name='Spare'/></setting>"
                      "</setting-catalog></device-description>");
        library.bind(new Tev::Tunevo::LibraryManager(StrAsc((dir / "lib").string().c_str())));
    }

    SharedPtr<ConfigSummary> read_summary(const std::vector<std::pair<int, std::string>>& settings)
    {
        std::ostringstream xml;
        xml << "<?xml version='1.0'?><device-config device-type='" << emulated_device_type
            << "' major-version='3' minor-version='2' model-no='EM20' serial-no='77'"
               " timestamp='2024-05-01T10:20:30'>";
        for (const auto& [id, text] : settings)
            xml << "<setting id='" << id << "'><component repeat-count='0'>" << text << "</component></setting>";
        xml << "</device-config>";
        std::string path = dir.write("summary.xml", xml.str()).string();
        return SharedPtr<ConfigSummary>(new ConfigSummary(StrAsc(path.c_str()), library));
    }

    SharedPtr<ConfigSummary> standard_summary()
    {
        return read_summary({{5, "17"}, {1, "30"}, {3, emulated_long_text}, {2, "A-1"}, {6, "ridge"},
                             {4, emulated_long_text.substr(0, 1200)}, {9, "4"}});
    }

    std::string exchange(EmulatedSession& session, EmulatedRecorder& client, const SharedPtr<Message>& request)
    {
        std::size_t before = client.events.size();
        session.add_transaction(&client, request, 3, 3000);
        if (!pump_until([&] { return client.events.size() > before; }, 10000))
            return "no answer";
        return client.events[before];
    }

    Tev::Testing::TempDir dir;
    SharedPtr<Tev::Tunevo::LibraryManager> library;
};

} // namespace

TEST_F(EmulatedSessionTest, AManagerLoadsAndCommitsFromASummary)
{
    SharedPtr<ConfigSummary> summary = standard_summary();
    ASSERT_TRUE(summary->get_read_errors().empty());
    SharedPtr<EmulatedSession> session(new EmulatedSession(summary));
    EXPECT_TRUE(session->is_emulated());
    SharedPtr<SettingsManager> manager(new SettingsManager(library, false));
    EmulatedManagerClient client;
    manager->add_client(&client);
    manager->start(session, 0);
    ASSERT_TRUE(pump_until([&] { return !client.events.empty(); }, 10000));
    ASSERT_EQ(client.events, std::vector<std::string>{"started"});
    EXPECT_EQ(manager->get_device_type(), emulated_device_type);
    EXPECT_EQ(manager->get_major_version(), 3);
    EXPECT_EQ(manager->get_minor_version(), 2);
    EXPECT_EQ(Tev::Testing::session_setting_text(*manager, 1), "30");
    EXPECT_EQ(Tev::Testing::session_setting_text(*manager, 2), "A-1");
    EXPECT_EQ(Tev::Testing::session_setting_text(*manager, 3), emulated_long_text);
    EXPECT_EQ(Tev::Testing::session_setting_text(*manager, 4), emulated_long_text.substr(0, 1200));
    EXPECT_EQ(Tev::Testing::session_setting_text(*manager, 5), "17");
    EXPECT_EQ(Tev::Testing::session_setting_text(*manager, 6), "ridge");
    EXPECT_EQ(Tev::Testing::session_setting_text(*manager, 9), "4");

    manager->get_setting(6)->read_formatted_str("north", false);
    manager->get_setting(3)->read_formatted_str(emulated_long_text.substr(0, 1800).c_str(), false);
    manager->start_commit();
    ASSERT_TRUE(pump_until([&] { return client.events.size() > 1; }, 10000));
    EXPECT_EQ(client.events[1], "committed");
    // The summary is played, not written.
    std::ostringstream station;
    for (const auto& setting : summary->get_settings())
        if (setting->get_desc().get_identifier() == 6)
            setting->format(station, false);
    EXPECT_EQ(station.str(), "ridge\n");
}

TEST_F(EmulatedSessionTest, GetSettingsRanges)
{
    SharedPtr<EmulatedSession> session(
        new EmulatedSession(read_summary({{5, "17"}, {1, "30"}, {2, "A-1"}, {6, "ridge"}, {9, "4"}})));
    EmulatedRecorder client;
    struct RangeRow {
        const char* what;
        std::string body;
        std::string expected;
    };
    const RangeRow rows[] = {
        {"no identifiers", "", "more=0 1:2 2:4004 5:4 6:6 9:2"},
        {"from 2 to 6", "0002" "0006", "more=0 2:4004 5:4 6:6"},
        {"after 2 to 6", "8002" "0006", "more=0 5:4 6:6"},
        {"from 2 to the end", "0002", "more=0 2:4004 5:4 6:6 9:2"},
        {"a first identifier the summary lacks", "0003" "0005", "more=0 1:2 2:4004 5:4 6:6 9:2"},
        {"after the last setting: the whole list again", "8009", "more=0 1:2 2:4004 5:4 6:6 9:2"},
        {"a last identifier the summary lacks", "0005" "0007", "more=0 5:4 6:6 9:2"},
    };
    for (const RangeRow& row : rows) {
        SCOPED_TRACE(row.what);
        std::string answer = exchange(*session, client, session_request(15, row.body));
        // Outcome 1, the summary's device type and versions.
        ASSERT_EQ(answer.substr(0, 13), "complete f28f");
        EXPECT_EQ(answer.substr(15, 10), "01" "1130" "03" "02");
        EXPECT_EQ(emulated_records(answer), row.expected);
    }
    // The records hold the values' binary forms.
    EXPECT_EQ(exchange(*session, client, session_request(15, "0005" "0005")),
              "complete f28f08" "01" "1130" "03" "02" "00" "0005" "0004" "00000011");
}

TEST_F(EmulatedSessionTest, LongValuesArePagedAndFetchedInFragments)
{
    SharedPtr<EmulatedSession> session(new EmulatedSession(standard_summary()));
    EmulatedRecorder client;
    // 1 (2 bytes) and 2 (4) fit; 3 (2401) does not: by fragments; so does the
    // read-only 4; 5 and 6 fit again, 9 too.
    EXPECT_EQ(emulated_records(exchange(*session, client, session_request(15))),
              "more=0 1:2 2:4004 3:8000 4:c000 5:4 6:6 9:2");

    struct FragmentRow {
        const char* what;
        std::string body;
        std::string expected;
    };
    std::string value = emulated_long_text + '\0';
    auto piece = [&](std::size_t offset, std::size_t count) { return Tev::hex_text(value.data() + offset, count); };
    const FragmentRow rows[] = {
        {"the first piece, more follows", "0003" "00000000", "complete f29102" "01" "83e3" + piece(0, 995)},
        {"the middle piece", "0003" "000003e3", "complete f29103" "01" "83e3" + piece(995, 995)},
        {"the last piece", "0003" "000007c6", "complete f29104" "01" "019b" + piece(1990, 411)},
        {"at the end", "0003" "00000961", "complete f29105" "01" "0000"},
        {"beyond the end", "0003" "00010000", "complete f29106" "01" "0000"},
        {"an unknown identifier", "0007" "00000000", "complete f29107" "02"},
    };
    for (const FragmentRow& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(exchange(*session, client, session_request(17, row.body)), row.expected);
    }
}

TEST_F(EmulatedSessionTest, AFullAnswerSaysMoreFollow)
{
    // A value of 901 bytes and one of 81 leave two bytes of the 998: no room
    // for the next record's head.
    std::string big(900, 'x');
    SharedPtr<EmulatedSession> session(new EmulatedSession(
        read_summary({{3, big}, {4, big.substr(0, 80)}, {5, "1"}, {6, "y"}, {9, "2"}})));
    EmulatedRecorder client;
    EXPECT_EQ(emulated_records(exchange(*session, client, session_request(15))), "more=1 3:385 4:4051");
    // The manager asks again after the last identifier it received.
    EXPECT_EQ(emulated_records(exchange(*session, client, session_request(15, "8004"))), "more=0 5:4 6:2 9:2");
}

TEST_F(EmulatedSessionTest, TheSummaryIsOnlyRead)
{
    // Sound behaviour: answering leaves the summary's settings as they were,
    // change marks included (a summary taken from a manager shares its settings).
    SharedPtr<ConfigSummary> summary = standard_summary();
    SharedPtr<Tev::Tunevo::Setting> station;
    for (const auto& setting : summary->get_settings())
        if (setting->get_desc().get_identifier() == 6)
            station = setting;
    ASSERT_NE(station.get_rep(), nullptr);
    station->read_formatted_str("changed", false);
    ASSERT_TRUE(station->get_has_changed());
    SharedPtr<EmulatedSession> session(new EmulatedSession(summary));
    EmulatedRecorder client;
    EXPECT_EQ(exchange(*session, client, session_request(15, "0006" "0006")),
              "complete f28f01" "01" "1130" "03" "02" "00" "0006" "0008" + Tev::hex_text("changed", 7) + "00");
    EXPECT_TRUE(station->get_has_changed());
}

TEST_F(EmulatedSessionTest, SetsAreAcceptedAndChangeNothing)
{
    SharedPtr<EmulatedSession> session(new EmulatedSession(standard_summary()));
    EmulatedRecorder client;
    EXPECT_EQ(exchange(*session, client, session_request(16, "0001" "0002" "0063")), "complete f29001" "01");
    EXPECT_EQ(exchange(*session, client, session_request(18, "0003" "00000000" "0001" "41")), "complete f29202" "01");
    EXPECT_EQ(exchange(*session, client, session_request(15, "0001" "0001")),
              "complete f28f03" "01" "1130" "03" "02" "00" "0001" "0002" "001e");
}

TEST_F(EmulatedSessionTest, ControlsAnswerAsADeviceWould)
{
    SharedPtr<EmulatedSession> session(new EmulatedSession(standard_summary()));
    EmulatedRecorder client;
    struct ControlRow {
        const char* action;
        const char* outcome;
    };
    const ControlRow rows[] = {
        {"01", "01"}, {"02", "03"}, {"03", "05"}, {"04", "06"}, {"05", "04"}, {"06", "0a"}, {"00", ""},
    };
    for (const ControlRow& row : rows) {
        SCOPED_TRACE(row.action);
        std::string answer = exchange(*session, client, session_request(19, row.action));
        EXPECT_EQ(answer.substr(0, 13), "complete f293");
        EXPECT_EQ(answer.substr(15), row.outcome);
    }
}

TEST_F(EmulatedSessionTest, TransactionNumbersRunFromOneTo255)
{
    SharedPtr<EmulatedSession> session(new EmulatedSession(standard_summary()));
    std::vector<uint1> numbers;
    for (int i = 0; i < 257; ++i) {
        SharedPtr<Message> request = session_request(19, "04");
        session->add_transaction(nullptr, request, 3, 3000);
        numbers.push_back(request->get_tran_no());
    }
    EXPECT_EQ(numbers[0], 1);
    EXPECT_EQ(numbers[254], 255);
    EXPECT_EQ(numbers[255], 1);
    EXPECT_EQ(numbers[256], 2);
    SharedPtr<Message> own = session_request(19, "04");
    session->add_transaction(nullptr, own, 3, 3000, 200);
    EXPECT_EQ(own->get_tran_no(), 200);
    EXPECT_EQ(session->get_last_tran_no(), 2);
    // The requests of no client are dropped: nothing to wait on, the test
    // lives on past their answers so that one reaching no client would show.
    pump_for(50);
}

TEST_F(EmulatedSessionTest, EveryRequestIsAnswered)
{
    SharedPtr<EmulatedSession> session(new EmulatedSession(standard_summary()));
    EmulatedRecorder client;
    // Mend: what the session cannot serve is reported, and the next request
    // is still answered.
    EXPECT_EQ(exchange(*session, client, session_request(17, "0003")), "failure 1");
    EXPECT_EQ(exchange(*session, client, session_request(20, "")), "failure 1");
    SharedPtr<Message> bare(new Message(15, 0));
    EXPECT_EQ(exchange(*session, client, bare), "failure 1");
    EXPECT_EQ(exchange(*session, client, session_request(19, "04")), "complete f29304" "06");
}

TEST_F(EmulatedSessionTest, AClientGoneBeforeItsAnswerHearsNothing)
{
    SharedPtr<EmulatedSession> session(new EmulatedSession(standard_summary()));
    EmulatedRecorder kept;
    {
        EmulatedRecorder gone;
        session->add_transaction(&gone, session_request(15), 3, 3000);
    }
    EXPECT_EQ(exchange(*session, kept, session_request(19, "04")), "complete f29302" "06");
}

TEST_F(EmulatedSessionTest, DefaultsOfflineAsTheDescriptionSays)
{
    EXPECT_TRUE(SharedPtr<EmulatedSession>(new EmulatedSession(standard_summary()))->supports_defaults());
    write_library("false");
    EXPECT_FALSE(SharedPtr<EmulatedSession>(new EmulatedSession(standard_summary()))->supports_defaults());
}

TEST_F(EmulatedSessionTest, AnEmptySummaryIsRefused)
{
    EXPECT_THROW(EmulatedSession session{SharedPtr<ConfigSummary>()}, Tev::SharedPtrException<ConfigSummary>);
    EXPECT_EQ(EmulatedSession::event_transaction_added::event_id,
              Tev::Event::register_type("Tev::Tunevo::EmulatedSession::event_transaction_added"));
}
