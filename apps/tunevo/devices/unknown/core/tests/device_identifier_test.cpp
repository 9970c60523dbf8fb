// The identification against the stand-in server: the rates it asks the
// identifier for when nothing answers, what each answer ends with, over IP
// and over a failing link, and a cancel; then a Pelgram logger's address
// from the identifier or the links of the port's router, its settings read
// through the router, each step's failure and a cancel at each step.
#include "apps/tunevo/devices/unknown/core/device_identifier.h"

#include "foundation/hex_text.h"
#include "testsupport/temp_dir.h"
#include "tunevo/sessions/pelgram_session.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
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
    StrUni pelgram_router_name() override { return StrUni(router.c_str(), true); }
    uint2 pelgram_router_address() override { return 4094; }
    // The node's session beside the test's logged-on client.
    Tev::SharedPtr<Tev::Tunevo::SessionBase> open_node_session(const StrUni& name, uint2 address) override
    {
        sessions.push_back({name.to_utf8().c_str(), address});
        return Tev::SharedPtr<Tev::Tunevo::SessionBase>(
            new Tev::Tunevo::VeyraPelgramSession(library, &owner, name, address));
    }
    Tev::SharedPtr<Tev::Tunevo::LibraryManager> get_library() override { return library; }
    uint2 get_security_code() override { return 0; }

    Veyra::ClientBase& owner;
    std::string router = "4094";
    Tev::SharedPtr<Tev::Tunevo::LibraryManager> library;
    std::vector<std::pair<std::string, uint2>> sessions;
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
            // Nothing heard at any rate: the rate it started at comes back;
            // a device that answered keeps the rate it answered at.
            const bool heard = row.text != none;
            EXPECT_EQ(host.rates, heard ? (std::vector<uint4>{1200, 115200, 38400})
                                        : (std::vector<uint4>{1200, 115200, 38400, 9600}));
            EXPECT_EQ(host.selected, heard ? 2u : 1u);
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

namespace {

std::string hex_of(const std::string& text) { return Tev::hex_text(text.data(), text.size()); }

// The description both loggers are read by: the node's settings by name.
std::string logger_description(const std::string& model, uint2 type)
{
    return "<device-description model-no='" + model + "' device-type='" + std::to_string(type) +
           "' config-protocol='pelgram'><setting-catalog major-version='0'>"
           "<setting id='1' name='Model' read-only='true'><string name='Model' length='32'/></setting>"
           "<setting id='2' name='PelCtrlCodes' read-only='true' ignore-not-present='true'>"
           "<string name='PelCtrlCodes' length='100'/></setting>"
           "<setting id='3' name='PelgramAddress' default='1'><uint2 name='PelgramAddress'/></setting>"
           "</setting-catalog></device-description>";
}

// The port "link_end" of the link, the router 4094 behind it and the logger
// at 5 that reports a model by name.
class PelgramIdentification : public Identification {
protected:
    void SetUp() override
    {
        dir.write("lib/kv9.dd", logger_description("KV9 Series", 63));
        dir.write("lib/kv560.dd", logger_description("KV560 Series", 43));
        library.bind(new Tev::Tunevo::LibraryManager(StrAsc((dir / "lib").string().c_str())));
        start_at("1.3.14.2");
    }
    std::vector<std::string> server_objects() const override
    {
        return {"map add link_end 36", "pelgram router 4094", "pelgram node 4094 5 5 100 logger5",
                "pelgram setting-hex 4094 5 Model " + hex_of("KV9 Series"),
                "pelgram setting-hex 4094 5 PelCtrlCodes " + hex_of("1 2"), "pelgram setting 4094 5 PelgramAddress 5"};
    }
    // The log's lines of that message type received after `skip`.
    std::vector<std::size_t> received(uint4 type, std::size_t skip)
    {
        std::vector<std::size_t> at;
        const std::vector<std::string> lines = log();
        for (std::size_t i = skip; i < lines.size(); ++i) {
            std::istringstream words(lines[i]);
            std::string direction, session, message_type;
            words >> direction >> session >> message_type;
            if (direction == "in" && message_type == std::to_string(type))
                at.push_back(i);
        }
        return at;
    }

    Tev::Testing::TempDir dir;
    Tev::SharedPtr<Tev::Tunevo::LibraryManager> library;
};

constexpr uint4 add_device_message = 106;
constexpr uint4 set_settings_message = 203;
constexpr uint4 node_settings_message = 503;

} // namespace

TEST_P(PelgramIdentification, ALoggerIsFoundItsSettingsReadAndItsModelNamed)
{
    const std::string links_text = unknown_strings().get_string(unknown_links_failed).c_str();
    const std::string search_text = unknown_strings().get_string(unknown_neighbours_failed).c_str();
    const std::string settings_text = "Failed to load device settings: ";
    const struct {
        const char* what;
        std::vector<std::string> script;   // before the start
        std::vector<std::string> later;    // once the links are listed
        bool ip;
        std::string router;
        IdentifyStep::Kind kind;
        std::string text;                  // the end text (settings_text: its start)
        std::string model;
        uint2 address;
        bool added;                        // a "logger" device given the address
    } rows[] = {
        {"reported at 5", {"identify link_end 4 5"}, {}, false, "4094", IdentifyStep::type_found, "", "KV9 Series", 5,
         true},
        {"found at 0 through the links, the router's end first",
         {"identify link_end 4 0", "pelgram link 4094 4094 0 1 5 0 0 100"}, {}, false, "4094",
         IdentifyStep::type_found, "", "KV9 Series", 5, false},
        {"the router's end last, learnt while the search runs", {"identify link_end 4 0"},
         {"pelgram notice 4094 1 5 0 0 4094 0 1 100"}, false, "4094", IdentifyStep::type_found, "", "KV9 Series", 5,
         false},
        {"links that name no logger are passed over", {"identify link_end 4 0", "pelgram link 4094 4094 0 1 0 0 0 10"},
         {"pelgram notice 4094 1 4094 0 1 4094 0 1 100", "pelgram notice 4094 1 4094 0 1 5 0 0 100"}, false, "4094",
         IdentifyStep::type_found, "", "KV9 Series", 5, false},
        {"a model named as the library does not", {"identify link_end 4 5", "pelgram setting 4094 5 Model KV5xx"}, {},
         false, "4094", IdentifyStep::type_found, "", "KV560 Series", 5, true},
        {"over IP", {"identify link_end 4 5"}, {}, true, "4094", IdentifyStep::type_found, "", "KV9 Series", 5, true},
        {"the search refused", {"identify link_end 4 0", "pelgram neighbours link_end 3"}, {}, false, "4094",
         IdentifyStep::end, search_text, "", 0, false},
        {"links without the logger, then the search fails",
         {"identify link_end 4 0", "pelgram link 4094 4094 0 1 4094 0 1 10", "pelgram neighbours link_end 4"}, {},
         false, "4094", IdentifyStep::end, search_text, "", 0, false},
        {"no such router", {"identify link_end 4 0"}, {}, false, "77", IdentifyStep::end, links_text, "", 0, false},
        {"the logger not added", {"identify link_end 4 5", "fault 106 outcome 102"}, {}, false, "4094",
         IdentifyStep::end, unknown_strings().get_string(unknown_adder_failed).c_str(), "", 5, false},
        {"its address refused", {"identify link_end 4 5", "fault 203 outcome 3"}, {}, false, "4094", IdentifyStep::end,
         unknown_strings().get_string(unknown_setter_failed).c_str(), "", 5, true},
        {"a model the library lacks", {"identify link_end 4 5", "pelgram setting 4094 5 Model KV7"}, {}, false, "4094",
         IdentifyStep::end, settings_text, "", 5, true},
        {"a logger at an address the router does not know", {"identify link_end 4 9"}, {}, false, "4094",
         IdentifyStep::end, settings_text, "", 9, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        RecordingHost host(owner);
        host.library = library;
        host.router = row.router;
        DeviceIdentifier identifier(host);
        const std::size_t before = log().size();
        ASSERT_TRUE(identifier.start(choice, 1, row.ip));
        bool scripted = row.later.empty();
        ASSERT_TRUE(poll_until([&] {
            if (host.pending) {
                host.pending = false;
                identifier.path_created();
            }
            if (!scripted && identifier.get_pelgram_step() == DeviceIdentifier::step_search &&
                !received(507, before).empty()) {
                scripted = true;
                script(row.later);
            }
            return host.done;
        }, 60000));
        EXPECT_EQ(identifier.get_stage(), DeviceIdentifier::idle);
        EXPECT_EQ(host.result.kind, row.kind);
        EXPECT_EQ(host.result.model, row.model);
        const std::string text = host.result.text.c_str();
        if (row.text == settings_text) {
            EXPECT_EQ(text.substr(0, settings_text.size()), settings_text) << text;
        } else {
            EXPECT_EQ(text, row.text);
        }
        EXPECT_EQ(identifier.get_address(), row.address);
        // Text 4 first, on the link's own kind of path with the Pelgram port.
        ASSERT_FALSE(host.statuses.empty());
        EXPECT_EQ(host.statuses.back(), unknown_strings().get_string(unknown_pelgram_found).c_str());
        ASSERT_EQ(host.paths.size(), 2u);
        EXPECT_EQ(host.paths[1], (std::vector<uint4>{row.ip ? path_ip : path_serial, path_pelgram}));
        // The logger device and its address come before its settings are read.
        // The stand-in may log what it received after its answer has ended the
        // identification: its lines are waited for.
        if (row.added) {
            EXPECT_TRUE(poll_until([&] {
                return !received(add_device_message, before).empty() && !received(set_settings_message, before).empty();
            }, 10000));
        }
        const auto adds = received(add_device_message, before);
        const auto sets = received(set_settings_message, before);
        const auto reads = received(node_settings_message, before);
        if (row.added) {
            EXPECT_EQ(adds.size(), 1u);
            ASSERT_EQ(sets.size(), 1u);
            EXPECT_LT(adds.front(), sets.front());
            if (!reads.empty()) {
                EXPECT_LT(sets.front(), reads.front());
            }
            const std::string value{'\0', char(row.address)};
            EXPECT_EQ(front->command("get-setting logger 55"), "ok " + Tev::hex_text(value.data(), value.size()));
        } else if (row.address != 0) {
            EXPECT_TRUE(sets.empty());
        }
        if (row.kind == IdentifyStep::type_found) {
            ASSERT_EQ(host.sessions.size(), 1u);
            EXPECT_EQ(host.sessions.front(), (std::pair<std::string, uint2>{row.router, row.address}));
        }
    }
}

TEST_P(PelgramIdentification, ACancelAtEachStepEndsItAndNothingFollows)
{
    const struct {
        const char* what;
        std::vector<std::string> script;
        DeviceIdentifier::PelgramStep step;
    } rows[] = {
        {"waiting for the path", {"identify link_end 4 5"}, DeviceIdentifier::step_path},
        {"searching", {"identify link_end 4 0"}, DeviceIdentifier::step_search},
        {"adding the logger", {"identify link_end 4 5", "fault 106 delay 800"}, DeviceIdentifier::step_add},
        {"giving it its address", {"identify link_end 4 5", "fault 203 delay 800"}, DeviceIdentifier::step_address},
        {"reading its settings", {"identify link_end 4 5", "fault 503 delay 800"}, DeviceIdentifier::step_read},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        RecordingHost host(owner);
        host.library = library;
        DeviceIdentifier identifier(host);
        ASSERT_TRUE(identifier.start(choice, 1, false));
        ASSERT_TRUE(poll_until([&] {
            // The Pelgram path is left pending in the first row.
            if (host.pending && (host.paths.size() == 1 || row.step != DeviceIdentifier::step_path)) {
                host.pending = false;
                identifier.path_created();
            }
            return identifier.get_pelgram_step() == row.step;
        }, 30000));
        identifier.cancel();
        EXPECT_TRUE(host.done);
        EXPECT_EQ(identifier.get_stage(), DeviceIdentifier::idle);
        EXPECT_EQ(std::string(host.result.text.c_str()), unknown_strings().get_string(unknown_cancelled).c_str());
        host.done = false;
        // The path asked for before, links, the delayed answers: none moves it.
        identifier.path_created();
        script({"pelgram notice 4094 1 4094 0 1 5 0 0 100"});
        poll_until([] { return false; }, 1500);
        EXPECT_FALSE(host.done);
        EXPECT_EQ(identifier.get_pelgram_step(), DeviceIdentifier::step_none);
        EXPECT_TRUE(host.sessions.size() <= (row.step == DeviceIdentifier::step_read ? 1u : 0u));
    }
}

INSTANTIATE_TEST_SUITE_P(Fronts, Identification, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);
INSTANTIATE_TEST_SUITE_P(Fronts, PelgramIdentification, ::testing::Values("tcp", "in_process"),
                         Veyra::Testing::front_name);
