// The protocol identifier, the communication resource manager and the link
// closer against the stand-in server, over TCP and in process, on both sides
// of their version gates: the commands' bytes, the stages and results, the
// server's outcomes and device failures, answers cut short.
#include "veyra/device/comm_resources.h"

#include "foundation/string_files.h"
#include "testsupport/temp_dir.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using Veyra::Device::CommResourceManager;
using Veyra::Device::CommResourceManagerClient;
using Veyra::Device::LinkCloser;
using Veyra::Device::LinkCloserClient;
using Veyra::Device::ProtocolIdentifier;
using Veyra::Device::ProtocolIdentifierClient;
using Veyra::Testing::Heard;
using Veyra::Testing::u4_hex;

namespace {

class IdentifierClient : public ProtocolIdentifierClient, public Heard {
public:
    void on_complete(ProtocolIdentifier*, uint4 outcome, uint4 protocol, uint4 model, uint2 address) override
    {
        add("complete " + std::to_string(outcome) + " protocol " + std::to_string(protocol) + " model " +
            std::to_string(model) + " address " + std::to_string(address));
    }
    void on_status(ProtocolIdentifier*, uint4 status) override { add("status " + std::to_string(status)); }
};

class ResourceClient : public CommResourceManagerClient, public Heard {
public:
    void on_started(CommResourceManager*) override { add("started"); }
    void on_failure(CommResourceManager* manager, uint4 failure) override
    {
        state_at_failure = manager->get_transaction_state();
        this->failure(failure);
    }
    uint4 state_at_failure = 99;
};

class CloserClient : public LinkCloserClient, public Heard {
public:
    void on_complete(LinkCloser*, uint4 outcome) override { add("complete " + std::to_string(outcome)); }
};

class LinkResources : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    std::vector<std::string> server_objects() const override { return {"device logger"}; }

    // Starts an operation on the device "logger"; the log lines before it.
    template <typename Operation, typename Client>
    std::size_t start(Operation& operation, Client& client, std::size_t events = 1)
    {
        operation.set_device_name(u"logger");
        std::size_t before = log().size();
        operation.start(&client, &owner);
        EXPECT_TRUE(await_events(client.events, events));
        return before;
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, LinkResources, ::testing::Values("tcp", "in_process"),
                         Veyra::Testing::front_name);

std::string resource_text(uint4 failure)
{
    std::ostringstream out;
    CommResourceManager::format_outcome(out, int4(failure));
    return out.str();
}

std::string outcome_words(int4 outcome)
{
    std::ostringstream out;
    CommResourceManager::format_outcome(out, outcome);
    return out.str();
}

// A string file of version "1.38" in German with one group: each entry an
// id and its translation.
std::string german_groups(const std::vector<std::pair<std::string, std::vector<std::pair<int, std::string>>>>& groups)
{
    std::string file = "<stringfile languageid=\"1031\" product=\"veyratools\" version=\"1.38\">\n";
    for (const auto& [name, entries] : groups) {
        file += "  <group name=\"" + name + "\">\n";
        for (const auto& [id, text] : entries)
            file += "    <string name=\"" + std::to_string(id) + "\"><translated>" + text + "</translated></string>\n";
        file += "  </group>\n";
    }
    return file + "</stringfile>\n";
}

// Every outcome's English text, as the callers' sentences take them.
const std::vector<std::pair<int4, std::string>> outcome_english = {
    {INT_MIN, "An unrecognized failure has occurred"},
    {-1, "An unrecognized failure has occurred"},
    {0, "An unrecognized failure has occurred"},
    {1, "Communication with the server has been lost"},
    {2, "Invalid logon information supplied to the server"},
    // The device base's access text: outcome 3 is the server's security block.
    {3, "The Harvex account does not have enough access"},
    {4, "Specified device is not defined"},
    {5, "the device has been shut down"},
    {6, "communication has been disabled"},
    {7, "this transaction is not supported for the device"},
    {8, "the device cannot be reached"},
    {9, "maximum time on-line has been exceeded"},
    {10, "An unrecognized failure has occurred"},
    {INT_MAX, "An unrecognized failure has occurred"},
};

} // namespace

TEST(CommResourceOutcomeTexts, EachOutcomeWritesOnlyItsText)
{
    for (const auto& [outcome, text] : outcome_english) {
        std::ostringstream out;
        out << "[";
        CommResourceManager::format_outcome(out, outcome);
        out << "]";
        EXPECT_EQ(out.str(), "[" + text + "]") << "outcome " << outcome << ": no number, separator or line end";
    }
    // The failure callback's unsigned codes read the same way.
    EXPECT_EQ(resource_text(uint4(-1)), outcome_words(-1));
    EXPECT_EQ(resource_text(9), outcome_words(9));
}

TEST(CommResourceOutcomeTexts, EachSectionsTranslationReachesOnlyItsOutcomes)
{
    // The device-level sections are made on first use: make them before
    // the language is loaded.
    for (const auto& [outcome, english] : outcome_english)
        outcome_words(outcome);
    Tev::Testing::TempDir dir;
    const std::string folder = "languages/veyratools/1.38/";
    const std::string unknown = "Unbekannt";
    struct TranslationRow {
        const char* what;
        std::string file;
        std::map<int4, std::string> changed;   // outcome: its text now
    } rows[] = {
        {"the class's own section",
         german_groups({{"Veyra::Device::CommResourceManager",
                         {{1, "abgeschaltet"}, {2, "gesperrt"}, {3, "nicht unterstützt"}, {4, "nicht erreichbar"},
                          {5, "Zeit überschritten"}}}}),
         {{5, "abgeschaltet"}, {6, "gesperrt"}, {7, "nicht unterstützt"}, {8, "nicht erreichbar"},
          {9, "Zeit überschritten"}}},
        {"the device-level sections",
         german_groups({{"Veyra::ClientBase",
                         {{1, unknown}, {2, "Anmeldung ungültig"}, {3, "Verbindung weg"}, {5, "Zugriff fehlt"}}},
                        {"Veyra::Device::DeviceBase", {{1, "Gerät unbekannt"}}}}),
         {{INT_MIN, unknown}, {-1, unknown}, {0, unknown}, {1, "Verbindung weg"}, {2, "Anmeldung ungültig"},
          {3, "Zugriff fehlt"}, {4, "Gerät unbekannt"}, {10, unknown}, {INT_MAX, unknown}}},
    };
    for (const TranslationRow& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove_all(dir / "languages");
        dir.write(folder + "strings_de.str", row.file);
        Tev::StringLoader::load_language(StrAsc((dir / "languages").string().c_str()), 1031);
        for (const auto& [outcome, english] : outcome_english) {
            auto changed = row.changed.find(outcome);
            EXPECT_EQ(outcome_words(outcome), changed == row.changed.end() ? english : changed->second)
                << "outcome " << outcome;
        }
    }
    // No language applies: every text is English again.
    std::filesystem::remove_all(dir / "languages");
    Tev::StringLoader::load_language(StrAsc((dir / "languages").string().c_str()), 1031);
    for (const auto& [outcome, english] : outcome_english)
        EXPECT_EQ(outcome_words(outcome), english);
}

TEST_P(LinkResources, IdentifierOnBothSidesOfTheAddressVersion)
{
    struct IdentifyRow {
        const char* version;
        std::string identify;
        std::string command_tail;   // after the transaction and the rate
        std::string heard;
    } rows[] = {
        {"1.3.4.31", "identify logger 4 513", "ff", "complete 1 protocol 4 model 0 address 513"},
        {"1.3.14.2", "identify logger 2 7 77", "ff", "complete 2 protocol 2 model 77 address 7"},
        {"1.3.4.30", "identify logger 4 513", "", "complete 1 protocol 4 model 0 address 0"},
        {"1.3.4.30", "identify logger 3 513 12", "", "complete 2 protocol 3 model 12 address 0"},
    };
    for (const IdentifyRow& row : rows) {
        SCOPED_TRACE(std::string(row.version) + " " + row.identify);
        start_at(row.version);
        script({row.identify});
        IdentifierClient client;
        ProtocolIdentifier identifier;
        identifier.set_baud_rate(19200);
        std::size_t before = start(identifier, client, 4);
        EXPECT_EQ(client.events,
                  (std::vector<std::string>{"status 1", "status 2", "status 3", row.heard}))
            << "each stage as it came, then the result";
        EXPECT_EQ(await_bodies("in", 1003, before).at(0), u4_hex(1) + u4_hex(19200) + row.command_tail);
        EXPECT_EQ(identifier.get_transaction_state(), 0u);
    }
}

TEST_P(LinkResources, IdentifierOutcomes)
{
    struct IdentifierOutcomeRow {
        const char* what;
        std::vector<std::string> script;
        uint4 outcome;
    } rows[] = {
        {"nothing answers (server outcome 3)", {}, 4},
        {"server outcome 4", {"identify logger 4 1", "fault 1003 outcome 4"}, 3},
        {"the link failed", {"identify logger 4 1", "fault 1003 outcome 7"}, 10},
        {"unlisted server outcome", {"identify logger 4 1", "fault 1003 outcome 5"}, 0},
        {"protocol cut short", {"identify logger 4 1", "fault 1003 truncate 10"}, 0},
        {"model cut short", {"identify logger 4 1 9", "fault 1003 truncate 16"}, 0},
        {"device not defined", {"fault 114 outcome 0"}, 9},
        {"device session lost", {"fault 1003 close 3"}, 6},
        {"unsupported", {"fault 1003 reject 1"}, 7},
    };
    for (const IdentifierOutcomeRow& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        IdentifierClient client;
        ProtocolIdentifier identifier;
        identifier.set_device_name(u"logger");
        identifier.start(&client, &owner);
        ASSERT_TRUE(poll_until(
            [&] { return !client.events.empty() && client.events.back().rfind("complete", 0) == 0; }, 30000));
        EXPECT_EQ(client.events.back().rfind("complete " + std::to_string(row.outcome) + " ", 0), 0u)
            << client.events.back();
        if (row.outcome != 1 && row.outcome != 2) {
            EXPECT_EQ(client.events.back(), "complete " + std::to_string(row.outcome) +
                                                " protocol 0 model 0 address 0");
        }
    }
}

TEST_P(LinkResources, ResourcesOnBothSidesOfTheVersionGate)
{
    struct HoldRow {
        const char* version;
        bool through_connection_manager;
        std::string release;      // what ends the holding
        uint4 failure;
    } rows[] = {
        {"1.3.1", false, "release logger 3", 5},
        {"1.3.14.2", false, "release logger 4", 6},
        {"1.3.1", false, "release logger 9", 0},
        {"1.3.0.9", true, "path logger down ended", 5},
    };
    for (const HoldRow& row : rows) {
        SCOPED_TRACE(std::string(row.version) + " " + row.release);
        start_at(row.version);
        ResourceClient client;
        CommResourceManager manager;
        manager.set_resource_value(3);
        std::size_t before = start(manager, client);
        EXPECT_EQ(client.events, std::vector<std::string>{"started"});
        EXPECT_EQ(manager.uses_connection_manager(), row.through_connection_manager);
        if (row.through_connection_manager) {
            EXPECT_EQ(await_bodies("in", 273, before).at(0).substr(8), u4_hex(3) + "ff00")
                << "first flag set, second not";
            EXPECT_TRUE(bodies("in", 356, before).empty());
        } else {
            EXPECT_EQ(await_bodies("in", 356, before).at(0), u4_hex(1) + u4_hex(3));
            EXPECT_TRUE(bodies("in", 273, before).empty());
        }
        nothing_more();
        EXPECT_EQ(client.events.size(), 1u) << "held until released";
        script({row.release});
        ASSERT_TRUE(await_events(client.events, 2));
        EXPECT_EQ(client.events.back(), "failure " + std::to_string(row.failure));
        EXPECT_EQ(client.state_at_failure, 0u) << "finished before the client hears";
        EXPECT_FALSE(manager.uses_connection_manager());
    }
}

TEST_P(LinkResources, ResourceFailuresAndTheirTexts)
{
    struct ResourceFailureRow {
        const char* what;
        const char* version;
        std::string fault;
        uint4 failure;
        std::string text;
        bool low_access = false;   // the account's level is below the command's
    } rows[] = {
        {"device not defined", "1.3.1", "fault 114 outcome 0", 4, "Specified device is not defined"},
        {"server security", "1.3.1", "access 356 200", 3, "The Harvex account does not have enough access", true},
        {"unsupported by the server", "1.3.1", "fault 356 reject 1", 7,
         "this transaction is not supported for the device"},
        {"device session lost", "1.3.1", "fault 356 close 3", 1, "Communication with the server has been lost"},
        {"refusal 4 through the connection manager", "1.3.0.9", "fault 273 outcome 4", 8,
         "the device cannot be reached"},
        {"refusal 3 through the connection manager", "1.3.0.9", "fault 273 outcome 3", 7,
         "this transaction is not supported for the device"},
        {"connection manager's session lost", "1.3.0.9", "fault 273 close 3", 1,
         "Communication with the server has been lost"},
    };
    for (const ResourceFailureRow& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.low_access) {
            Veyra::Testing::ServerSetup setup;
            setup.interface_version = row.version;
            setup.accounts = {"Admin:Secret"};
            setup.access = {"Admin:100"};
            start_owner(setup);
            script(server_objects());
        } else {
            start_at(row.version);
        }
        script({row.fault});
        ResourceClient client;
        CommResourceManager manager;
        start(manager, client);
        nothing_more();
        EXPECT_EQ(client.events, std::vector<std::string>{"failure " + std::to_string(row.failure)});
        EXPECT_EQ(resource_text(row.failure), row.text);
        EXPECT_EQ(outcome_words(int4(row.failure)), row.text);
    }
    EXPECT_EQ(resource_text(5), "the device has been shut down");
    EXPECT_EQ(resource_text(6), "communication has been disabled");
    EXPECT_EQ(resource_text(2), "Invalid logon information supplied to the server");
    EXPECT_EQ(resource_text(0), "An unrecognized failure has occurred");
}

TEST_P(LinkResources, FinishingLetsTheResourcesGo)
{
    start_at("1.3.0.9");
    ResourceClient client;
    CommResourceManager manager;
    start(manager, client);
    ASSERT_TRUE(manager.uses_connection_manager());
    manager.finish();
    EXPECT_FALSE(manager.uses_connection_manager());
    // The connection manager's sessions have closed: the server holds no
    // path for anyone once it has seen the closings.
    ASSERT_TRUE(poll_until([&] { return front->command("path logger up") == "ok 0"; }, 10000));
    nothing_more();
    EXPECT_EQ(client.events, std::vector<std::string>{"started"});

    EXPECT_THROW(manager.start(nullptr, &owner), std::invalid_argument);
}

TEST_P(LinkResources, LinkCloser)
{
    struct CloserRow {
        const char* what;
        std::string fault;
        bool flag;
        uint4 outcome;
    } rows[] = {
        {"closed", "", true, 1},
        {"closed, flag clear", "", false, 1},
        {"refused", "fault 1059 outcome 2", true, 0},
        {"answer cut before its outcome", "fault 1059 truncate 4", true, 0},
        {"device not defined", "fault 114 outcome 0", true, 6},
        {"device session lost", "fault 1059 close 3", true, 3},
    };
    for (const CloserRow& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        if (!row.fault.empty())
            script({row.fault});
        CloserClient client;
        LinkCloser closer;
        closer.set_flag(row.flag);
        std::size_t before = start(closer, client);
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        if (row.outcome == 1) {
            EXPECT_EQ(await_bodies("in", 1059, before).at(0), u4_hex(1) + (row.flag ? "ff" : "00"));
        }
        EXPECT_EQ(closer.get_transaction_state(), 0u);
    }
}
