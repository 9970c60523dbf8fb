// The update client against our update-service stand-in over HTTPS on
// 127.0.0.1, with the service's failures chosen per case.
#include "update/update_client.h"

#include "foundation/tests/support/gui_loop.h"
#include "foundation/timer_clock.h"
#include "standins/update_service/update_service_standin.h"
#include "testsupport/env_guard.h"
#include "testsupport/temp_dir.h"
#include "transport/json_envelope.h"
#include "transport/tls_context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::SoftwareUpdate;
using Testing::UpdateServiceStandin;

namespace {

// Notes every report of the client, with the request it named.
struct Recorder : UpdateClientDelegate {
    // request is read while the callback runs, because the client sets its reported number back to
    // 0 once the callback returns.
    struct Report {
        std::string kind;
        int outcome;
        uint4 request;
    };
    std::vector<Report> reports;
    SharedPtr<Json::Array> versions;
    SharedPtr<Json::Object> changelog;
    std::string data;
    std::vector<uint4> data_requests;
    bool keep_taking = true;

    void on_check_version_complete(UpdateClient* client, int outcome, const SharedPtr<Json::Array>& list) override
    {
        reports.push_back({"versions", outcome, client->get_reported_request()});
        versions = list;
    }
    // Takes the whole queue on each call. What a taker leaves there is discarded by the client
    // afterwards, so a partial read would lose bytes of the file.
    bool on_update_data(UpdateClient* client, HttpClient::Request* request) override
    {
        data_requests.push_back(client->get_reported_request());
        StrAsc bytes;
        ByteQueue& body = request->get_response_queue();
        body.pop_to_str(bytes, body.size(), true);
        data.append(bytes.data(), bytes.length());
        return keep_taking;
    }
    void on_update_complete(UpdateClient* client, int outcome) override
    {
        reports.push_back({"update", outcome, client->get_reported_request()});
    }
    void on_changelog_complete(UpdateClient* client, int outcome, const SharedPtr<Json::Object>& log) override
    {
        reports.push_back({"changelog", outcome, client->get_reported_request()});
        changelog = log;
    }
};

// Every head the connection sees, and the content texts the client hands over.
struct Watcher : HttpClient::ConnectionWatcher {
    std::vector<std::string> heads;
    void on_header(HttpClient::Connection*, const StrAsc& text) override { heads.push_back(text.to_string()); }
    void on_data(HttpClient::Connection*, const void*, uint4, bool) override {}
};

// A null list gives an empty vector, so a failed check shows up as a mismatch in the comparison.
std::vector<std::string> version_texts(const SharedPtr<Json::Array>& versions)
{
    std::vector<std::string> texts;
    if (versions) {
        for (const Json::ValueHandle& element : *versions)
            texts.push_back(SharedPtr<Json::Object>(element)->get_property_str("version").to_string());
    }
    return texts;
}

// Gives each case a service of its own and points the process-wide address, certificate and key
// settings at it. Clients report through posted events, so a case has to pump the loop to see
// results.
class UpdateClientTest : public Testing::GuiLoop {
protected:
    // The callback copies the thread from the base class, which is constructed before the service
    // member, and posts a message to it. This gives a loop that waits on the service's notes
    // something to wake on.
    UpdateClientTest()
        : service([wake = thread](const std::string&) {
              Platform::post_thread_message(wake, Platform::message_user + 77, 0, 0);
          })
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(service.running()) << service.failure();
        TlsContext::set_ca_bundle(UpdateServiceStandin::ca_bundle().c_str());
        SignedJson::set_envelope_key(UpdateServiceStandin::envelope_key());
        // Has to come before a case makes its client: the UpdateClient constructor reads the
        // address once and builds its three request addresses from it.
        ServiceAddress::set(server_production, service.base_address().c_str());
    }

    // The settings are static and would otherwise carry over into the next case of the process.
    // This body runs before the service member is destroyed, and also when SetUp failed.
    ~UpdateClientTest() override
    {
        ServiceAddress::set(server_production, "");
        SignedJson::clear_envelope_key();
        Win32::SocketTcpSock::set_tls_context(nullptr);
        TlsContext::set_ca_bundle("");
    }

    // Counts the reports since the list was last cleared. A case that reuses its recorder clears
    // it first or waits for the running total.
    bool wait_for(Recorder& recorder, std::size_t count)
    {
        return pump_until([&] { return recorder.reports.size() >= count; });
    }

    // The first version record the service offers for the model.
    SharedPtr<Json::Object> record_of(const char* version)
    {
        // The check of this extra client stays in service.requests(), so a caller looking for its
        // own request has to take the last entry. The version given here is not sent.
        UpdateClient client("KV9", "", VersionNumber("1.0"));
        Recorder recorder;
        client.start(&recorder);
        client.check_version();
        // ASSERT macros need a void function, so a failure is passed on as a null record for the
        // caller to assert on.
        if (!wait_for(recorder, 1) || !recorder.versions)
            return SharedPtr<Json::Object>();
        for (const Json::ValueHandle& element : *recorder.versions) {
            SharedPtr<Json::Object> record(element);
            if (record->get_property_str("version") == version)
                return record;
        }
        return SharedPtr<Json::Object>();
    }

    UpdateServiceStandin service;
};

} // namespace

// The constructor puts the model in upper case, takes "0" for an empty serial number and, unless a
// machine id is given, joins the two. "Kv9-Pg" with "1234" becomes KV9-PG-1234, while "bench-3" is
// kept as it stands.
TEST_F(UpdateClientTest, KeepsTheProductsIdentity)
{
    struct Row {
        const char* model;
        const char* serial;
        const char* machine;
        const char* expected_model;
        const char* expected_serial;
        const char* expected_machine;
    } rows[] = {
        {"kv9", "", "", "KV9", "0", "KV9-0"},
        {"Kv9-Pg", "1234", "", "KV9-PG", "1234", "KV9-PG-1234"},
        {"kv9", "77", "bench-3", "KV9", "77", "bench-3"},
    };
    for (const Row& row : rows) {
        UpdateClient client(row.model, row.serial, VersionNumber("9.9"), row.machine);
        EXPECT_EQ(client.get_model(), row.expected_model) << row.model;
        EXPECT_EQ(client.get_serial_number(), row.expected_serial) << row.model;
        EXPECT_EQ(client.get_machine_id(), row.expected_machine) << row.model;
        EXPECT_EQ(client.get_state(), UpdateClient::state_stopped);
        EXPECT_EQ(client.get_check_address().to_string(), service.base_address() + "/services/check");
        EXPECT_EQ(client.get_update_address().to_string(), service.base_address() + "/services/update");
        EXPECT_EQ(client.get_changelog_address().to_string(), service.base_address() + "/services/changelog");
    }
}

// A refused start leaves the client as it was, so the same client can still be started with a
// living recorder afterwards.
TEST_F(UpdateClientTest, StartIsRefusedTwiceAndWithoutALiveDelegate)
{
    UpdateClient client("KV9", "", VersionNumber("9.9"));
    Recorder recorder;
    EXPECT_THROW(client.start(nullptr), std::invalid_argument);
    // An address where no delegate lives (the client never follows it).
    EXPECT_THROW(client.start(reinterpret_cast<Recorder*>(std::uintptr_t(0x1000))), std::invalid_argument);
    EXPECT_EQ(client.get_state(), UpdateClient::state_stopped);
    client.start(&recorder);
    EXPECT_EQ(client.get_state(), UpdateClient::state_started);
    // A bad delegate throws the same type, so the text is needed to show that the state, not the
    // recorder, was the reason.
    try {
        client.start(&recorder);
        FAIL() << "started twice";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("already been started"), std::string::npos) << e.what();
    }
}

// 0 is the number of a request that was not accepted. An accepted request that stop() then
// silences keeps its number but is never reported.
TEST_F(UpdateClientTest, RequestsOfAStoppedClientAreDropped)
{
    UpdateClient client("KV9", "", VersionNumber("9.9"));
    Recorder recorder;
    EXPECT_EQ(client.check_version(), 0u);
    EXPECT_EQ(client.get_changelog(VersionNumber("10.1")), 0u);

    client.start(&recorder);
    EXPECT_NE(client.check_version(), 0u);
    EXPECT_NE(client.get_changelog(VersionNumber("10.1")), 0u);
    client.stop();
    EXPECT_EQ(client.get_state(), UpdateClient::state_stopped);
    EXPECT_EQ(client.check_version(), 0u);
    // A check that nothing is reported for the dropped requests (the client's
    // worker is outside the loop): some time goes by.
    pump_for(500);
    EXPECT_TRUE(recorder.reports.empty()) << "nothing is reported for dropped requests";
    // Zero or one, because the check was handed to the connection at once and may or may not have
    // reached the service before stop(). The change log was still waiting in the client's queue.
    EXPECT_LE(service.requests().size(), 1u) << "the queued request never went out";
}

TEST_F(UpdateClientTest, VersionsComeNewestFirstWithEveryMember)
{
    UpdateClient client("kv9", "", VersionNumber("9.9"));
    Recorder recorder;
    client.start(&recorder);
    uint4 request = client.check_version();
    ASSERT_TRUE(wait_for(recorder, 1));
    EXPECT_EQ(recorder.reports[0].outcome, check_retrieved);
    EXPECT_EQ(recorder.reports[0].request, request);
    EXPECT_EQ(client.get_reported_request(), 0u) << "only while the delegate is told";
    // The service sends 9.9, 10.1, 9.10: compared as numbers, not as text.
    EXPECT_EQ(version_texts(recorder.versions), (std::vector<std::string>{"10.1", "9.10", "9.9"}));
    // Sorted as text, "9.9" would come first and the build below would be that of the 9.9 record.
    SharedPtr<Json::Object> newest((*recorder.versions)[0]);
    EXPECT_EQ(newest->get_property_str("notes"), "kept as sent") << "members nobody reads are kept";
    EXPECT_EQ(newest->get_property_str("build"), "10.1.2");
    ASSERT_TRUE(service.wait_for_requests(1));
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0], "1 check {\"model\":\"KV9\"}") << "the model goes in upper case, signed";
}

// One client runs through the whole table, so the rows also show that a failed check leaves it
// started and able to send the next one.
TEST_F(UpdateClientTest, CheckOutcomesOfEveryKindOfReply)
{
    UpdateClient client("KV9", "", VersionNumber("9.9"));
    Recorder recorder;
    client.start(&recorder);
    // 204 and 302 arrive as completed requests with a status other than 200 and give
    // check_other_status. The 4xx and 5xx statuses, a lost connection and a reply that cannot be
    // read give check_failed. One unusable record, such as version "1..2", spoils the whole list.
    struct Row {
        const char* mode;
        int outcome;
    } rows[] = {
        {"status 204", check_other_status},
        {"status 302", check_other_status},
        {"status 500", check_failed},
        {"status 503", check_failed},
        {"status 404", check_failed},
        {"status 200 not an envelope", check_failed},
        {"bad-signature", check_failed},
        {"content not-json", check_failed},
        {"content [1,2]", check_failed},
        {"content {\"versions\":5}", check_failed},
        {"content {\"list\":[]}", check_failed},
        {"content {\"versions\":[5]}", check_failed},
        {"content {\"versions\":[{\"build\":\"1\"}]}", check_failed},
        {"content {\"versions\":[{\"version\":\"1..2\"}]}", check_failed},
        {"drop", check_failed},
        {"cut 20", check_failed},
        {"content {\"versions\":[]}", check_retrieved},
        {"none", check_retrieved},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(service.fail("check", row.mode)) << row.mode;
        recorder.reports.clear();
        recorder.versions.clear();
        client.check_version();
        ASSERT_TRUE(wait_for(recorder, 1)) << row.mode;
        EXPECT_EQ(recorder.reports[0].outcome, row.outcome) << row.mode;
        // A failure hands over a null list. The row with "versions":[] is different: an empty list
        // is still a list, so the pointer is set.
        EXPECT_EQ(bool(recorder.versions), row.outcome == check_retrieved) << row.mode;
    }
}

// Status 404 alone means that the model or version is unknown, whether forced or given for version
// 1.2. Status 204 counts as a completed request, but its empty body is no JSON object, so it ends
// as changelog_failed.
TEST_F(UpdateClientTest, ChangeLogsAndTheirFailures)
{
    UpdateClient client("kv9", "", VersionNumber("9.9"));
    Recorder recorder;
    client.start(&recorder);
    struct Row {
        const char* mode;
        const char* version;
        int outcome;
    } rows[] = {
        {"none", "10.1", changelog_retrieved},
        {"none", "1.2", changelog_unknown},
        {"status 404", "10.1", changelog_unknown},
        {"status 503", "10.1", changelog_failed},
        {"status 500", "10.1", changelog_failed},
        {"drop", "10.1", changelog_failed},
        {"status 200 not json", "10.1", changelog_failed},
        {"status 204", "10.1", changelog_failed},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(service.fail("changelog", row.mode)) << row.mode;
        recorder.reports.clear();
        recorder.changelog.clear();
        client.get_changelog(VersionNumber(row.version));
        ASSERT_TRUE(wait_for(recorder, 1)) << row.mode;
        EXPECT_EQ(recorder.reports[0].outcome, row.outcome) << row.mode << " " << row.version;
        EXPECT_EQ(bool(recorder.changelog), row.outcome == changelog_retrieved) << row.mode;
    }
    // The last row left the service answering 204, so the failure is switched off before a real
    // log is read.
    ASSERT_TRUE(service.fail("changelog", "none"));
    recorder.reports.clear();
    client.get_changelog(VersionNumber("10.1"));
    ASSERT_TRUE(wait_for(recorder, 1));
    ASSERT_TRUE(recorder.changelog);
    EXPECT_EQ(recorder.changelog->get_property_str("impact"), "The logger restarts after the update.");
    EXPECT_TRUE(recorder.changelog->get_property_bool("new_usb_driver"));
    ASSERT_TRUE(service.wait_for_request("changelog KV9 10.1"));
    // Cuts off the connection number in front: the failures above can have led to new connections,
    // so it need not be 1.
    EXPECT_EQ(service.requests().back().substr(service.requests().back().find(' ') + 1), "changelog KV9 10.1");
}

// The three requests are made at once, yet the second and third wait in the client's queue until
// the one before is answered. Reports therefore come in the order of the calls.
TEST_F(UpdateClientTest, RequestsRunOneAtATimeOverOneConnection)
{
    UpdateClient client("KV9", "", VersionNumber("9.9"));
    SharedPtr<HttpClient::ConnectionWatcher> watching(new Watcher);
    auto& watcher = static_cast<Watcher&>(*watching);
    // Set before the first request, which makes the connection and gives it the watcher.
    client.set_watcher(watching);
    Recorder recorder;
    client.start(&recorder);
    uint4 first = client.get_changelog(VersionNumber("10.1"));
    uint4 second = client.get_changelog(VersionNumber("9.9"));
    uint4 third = client.check_version();
    ASSERT_TRUE(wait_for(recorder, 3));
    // Each log reaches the delegate under the number of the request that asked for it.
    EXPECT_EQ(recorder.reports[0].request, first);
    EXPECT_EQ(recorder.reports[1].request, second);
    EXPECT_EQ(recorder.reports[2].request, third);
    EXPECT_EQ(recorder.reports[2].kind, "versions");

    ASSERT_TRUE(service.wait_for_requests(3));
    std::vector<std::string> requests = service.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], "1 changelog KV9 10.1");
    EXPECT_EQ(requests[1], "1 changelog KV9 9.9") << "the same connection";
    EXPECT_EQ(requests[2].rfind("1 check ", 0), 0u);

    // Every request went out only after the answer to the one before: heads
    // alternate, and the check's signed content came before its head.
    std::vector<std::string> kinds;
    // The content text reaches the watcher through the same call as the heads, so what is neither
    // an answer line nor a GET or POST line is taken as content.
    for (const std::string& head : watcher.heads) {
        if (head.rfind("HTTP/1.1 ", 0) == 0)
            kinds.push_back("answer");
        else if (head.rfind("GET ", 0) == 0 || head.rfind("POST ", 0) == 0)
            kinds.push_back("request");
        else
            kinds.push_back("content " + head);
    }
    // The GETs for the two change logs have no content entry. The check has one, in the indented
    // form that was signed rather than as the envelope that was sent.
    EXPECT_EQ(kinds, (std::vector<std::string>{"request", "answer", "request", "answer",
                                               "content {\n  \"model\": \"KV9\"\n}", "request", "answer"}));
}

// The client holds a plain pointer to its delegate and asks the instance validator before using
// it. A delegate destroyed without stop() is found out when the completion event arrives, so the
// loop has to run before the state changes.
TEST_F(UpdateClientTest, AGoneDelegateStopsTheClient)
{
    UpdateClient client("KV9", "", VersionNumber("9.9"));
    auto recorder = std::make_unique<Recorder>();
    client.start(recorder.get());
    client.check_version();
    recorder.reset();
    ASSERT_TRUE(pump_until([&] { return client.get_state() == UpdateClient::state_stopped; }));
    EXPECT_EQ(client.check_version(), 0u);
}

// The constructor does not throw when the address cannot be found but keeps the reason. Requests
// are still accepted and numbered, and each fails through the usual posted report.
TEST_F(UpdateClientTest, RequestsFailWhenNoAddressIsSetUp)
{
    Testing::TempDir dir;
    Testing::EnvGuard env;
    // The variable names a file that does not exist, and the client below uses the staging server
    // because SetUp has set an address for production.
    env.set(ServiceAddress::file_variable, (dir / "absent").string());
    UpdateClient client("KV9", "", VersionNumber("9.9"), "", SharedPtr<OneShot>(), server_staging);
    EXPECT_EQ(client.get_check_address().length(), 0u);
    EXPECT_NE(client.get_address_problem().find((dir / "absent").string().c_str()), StrAsc::npos)
        << client.get_address_problem();
    Recorder recorder;
    client.start(&recorder);
    client.check_version();
    client.get_changelog(VersionNumber("10.1"));
    ASSERT_TRUE(wait_for(recorder, 2));
    EXPECT_EQ(recorder.reports[0].outcome, check_failed);
    EXPECT_EQ(recorder.reports[1].outcome, changelog_failed);
    EXPECT_TRUE(service.requests().empty());
}

// The virtual clock moves only when told to, so a long wait is tested at once and real delays
// cannot bring the timeout on.
TEST_F(UpdateClientTest, ASilentServiceTimesOut)
{
    auto* clock = new VirtualTimerClock(1000);
    SharedPtr<OneShot> timer(new OneShot(SharedPtr<TimerClock>(clock)));
    UpdateClient client("KV9", "", VersionNumber("9.9"), "", timer);
    Recorder recorder;
    client.start(&recorder);
    ASSERT_TRUE(service.fail("check", "stall"));
    client.check_version();
    // The clock may move only once the service has the request; moved earlier, the wait under test
    // might not have begun.
    ASSERT_TRUE(pump_until([&] { return service.requests().size() == 1; }));
    // A check that the stalled answer reports nothing yet: some time goes by.
    pump_for(100);
    EXPECT_TRUE(recorder.reports.empty());
    clock->advance(300001);
    ASSERT_TRUE(wait_for(recorder, 1));
    EXPECT_EQ(recorder.reports[0].outcome, check_failed);
}

// The model, version and build sent come from the record, the serial number and machine id from
// the client: "kv9" and "4711" give KV9-4711.
TEST_F(UpdateClientTest, DownloadsCarryTheProductAndReachTheirTaker)
{
    SharedPtr<Json::Object> record = record_of("9.9");
    ASSERT_TRUE(record);
    UpdateClient client("kv9", "4711", VersionNumber("9.9"));
    Recorder recorder;
    client.start(&recorder);
    uint4 request = client.start_update(record);
    ASSERT_TRUE(wait_for(recorder, 1));
    EXPECT_EQ(recorder.reports[0].kind, "update");
    EXPECT_EQ(recorder.reports[0].outcome, update_downloaded);
    EXPECT_EQ(recorder.reports[0].request, request);
    // Holds only if the taker got the complete file and no portion twice. The record gives its
    // numbers as double, hence the conversion.
    EXPECT_EQ(double(recorder.data.size()), record->get_property_number("file_size"));
    ASSERT_FALSE(recorder.data_requests.empty());
    for (uint4 named : recorder.data_requests)
        EXPECT_EQ(named, request);
    ASSERT_TRUE(service.wait_for_request("update "));
    EXPECT_EQ(service.requests().back().substr(service.requests().back().find(' ') + 1),
              "update {\"model\":\"KV9\",\"version\":\"9.9\",\"build\":\"9.9.4\",\"serial_no\":\"4711\","
              "\"machine_id\":\"KV9-4711\"}");
}

// The recorder refuses the first portion. That alone ends the download: the client posts
// update_aborted and offers nothing more, though further bytes may still arrive.
TEST_F(UpdateClientTest, ATakerCanAbortADownload)
{
    SharedPtr<Json::Object> record = record_of("10.1");
    ASSERT_TRUE(record);
    UpdateClient client("KV9", "", VersionNumber("9.9"));
    Recorder recorder;
    recorder.keep_taking = false;
    client.start(&recorder);
    client.start_update(record);
    ASSERT_TRUE(wait_for(recorder, 1));
    EXPECT_EQ(recorder.reports[0].outcome, update_aborted);
    EXPECT_EQ(recorder.data_requests.size(), 1u) << "no data after the taker said stop";
    // The client goes on with its next request.
    client.check_version();
    ASSERT_TRUE(wait_for(recorder, 2));
    EXPECT_EQ(recorder.reports[1].outcome, check_retrieved);
}

// Each record lacks model, version or build, or has something other than text there. The client's
// own model does not replace a missing one.
TEST_F(UpdateClientTest, ARecordWithoutItsTextsFailsBeforeAnythingIsSent)
{
    const char* records[] = {
        R"({"model": "KV9", "version": "9.9"})",
        R"({"model": "KV9", "version": "9.9", "build": 4})",
        R"({"version": "9.9", "build": "9.9.4"})",
        R"({"model": null, "version": "9.9", "build": "9.9.4"})",
        R"({"model": "KV9", "build": "9.9.4"})",
    };
    for (const char* text : records) {
        SharedPtr<Json::Object> record(new Json::Object);
        std::istringstream in(text);
        record->parse(in);
        UpdateClient client("KV9", "", VersionNumber("9.9"));
        Recorder recorder;
        client.start(&recorder);
        client.start_update(record);
        // A non-null record is accepted, and its members are first read when the request starts,
        // so the failure comes as a report and not as an exception.
        ASSERT_TRUE(wait_for(recorder, 1)) << text;
        EXPECT_EQ(recorder.reports[0].outcome, update_failed) << text;
    }
    // A check that nothing reaches the service (another process): some time
    // goes by.
    pump_for(200);
    EXPECT_TRUE(service.requests().empty());
}

// The outcomes are plain numbers, so a constant given another value would show here. A number
// without a row in its table, such as 0 or -3, gets the text for unrecognised outcomes.
TEST(UpdateClientTexts, OutcomesHaveTheirTexts)
{
    struct Row {
        void (*describe)(std::ostream&, int);
        int outcome;
        const char* text;
    } rows[] = {
        {describe_failure, 0, "unrecognised failure condition"},
        {describe_failure, 3, "unrecognised failure condition"},
        {describe_changelog_failure, 1, "change log retrieved"},
        {describe_changelog_failure, 2, "invalid model or version"},
        {describe_changelog_failure, 0, "unrecognised changelog failure condition"},
        {describe_update_failure, 1, "update was downloaded"},
        {describe_update_failure, 2, "no product update available"},
        {describe_update_failure, 7, "product update was aborted"},
        {describe_update_failure, 9, "unrecognised update failure condition"},
        {describe_update_failure, -3, "unrecognised update failure condition"},
    };
    for (const Row& row : rows) {
        std::ostringstream out;
        row.describe(out, row.outcome);
        EXPECT_EQ(out.str(), row.text) << row.outcome;
    }
    // The sentences about an unreachable service are there, one per kind.
    for (auto describe : {describe_failure, describe_changelog_failure, describe_update_failure}) {
        std::ostringstream reached, failed;
        describe(reached, 1);
        // Each group has its own number for this failure: 2 for the check, 3 for the change log, 8
        // for the update. 1 is the success in all three.
        describe(failed, describe == describe_failure ? 2 : describe == describe_changelog_failure ? 3 : 8);
        EXPECT_NE(failed.str().find("could not be reached"), std::string::npos) << failed.str();
        EXPECT_NE(failed.str(), reached.str());
    }
}

// Only "version" is read, so a record with that one member is enough. When the shared parts are
// equal, more parts make a version newer, so 1.2.0 is above 1.2. Equal versions are not newer
// either way round, as a sort order requires.
TEST(UpdateClientVersions, NewerComparesDottedNumbers)
{
    auto record = [](const char* version) {
        SharedPtr<Json::Object> object(new Json::Object);
        object->set_property("version", Json::ValueHandle(new Json::String(version)));
        return Json::ValueHandle(object);
    };
    EXPECT_TRUE(version_newer(record("10.1"), record("9.9")));
    EXPECT_FALSE(version_newer(record("9.9"), record("10.1")));
    EXPECT_FALSE(version_newer(record("9.9"), record("9.9")));
    EXPECT_TRUE(version_newer(record("1.2.0"), record("1.2")));
    EXPECT_THROW(version_newer(Json::ValueHandle(new Json::Object), record("1")), std::out_of_range);
    EXPECT_THROW(version_newer(Json::ValueHandle(new Json::String("1")), record("1")), std::bad_cast);
}
