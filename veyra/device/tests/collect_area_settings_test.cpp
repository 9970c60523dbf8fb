// The collect-area settings enumerator against the stand-in server, over TCP
// and in process: the first report and its changes, identifiers and values
// it cannot read, the server stopping the report, and the start's checks.
#include "veyra/device/collect_area_settings.h"

#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Veyra::ClientBase;
using Veyra::SettingHandle;
using Veyra::Testing::Heard;
using Veyra::Testing::u4_hex;
using Veyra::Testing::wide_hex;

namespace {

// Named apart from the device's own settings enumerator, which other tests of
// the module take by a using-directive.
using AreaEnumerator = Veyra::Device::CollectArea::SettingsEnumerator;
using AreaEnumeratorClient = Veyra::Device::CollectArea::SettingsEnumeratorClient;
using Lines = std::vector<std::string>;

// Writes each callback as one line of text, so a test can compare what was heard and in which
// order with a single list.
class AreaClient : public AreaEnumeratorClient, public Heard {
public:
    void on_started(AreaEnumerator*) override { add("started"); }
    void on_failure(AreaEnumerator* enumerator, uint4 outcome) override
    {
        add("failure " + std::to_string(outcome));
        // Read inside the callback, because the rule under test is that the enumerator is already
        // back in standby when the client hears of the failure. Reading it later could not show
        // that.
        state_in_failure = enumerator->get_transaction_state();
    }
    void on_setting_changed(AreaEnumerator*, const SettingHandle& setting) override
    {
        add(std::to_string(setting->get_identifier()) + "=" + setting->format_text().c_str());
    }
    // Starts at a value the tests never expect, so a failure callback that was not made cannot
    // pass for state 0.
    uint4 state_in_failure = 99;
};

class AreaSettings : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    // Scripts add settings to Public only; Empty stays without any, for the test of an empty first
    // report.
    std::vector<std::string> server_objects() const override
    {
        return {"device logger", "area logger Public 1 20", "area logger Empty 2 20"};
    }
    void start(AreaEnumerator& enumerator, AreaClient& client, const char16_t* area = u"Public",
               const char16_t* device = u"logger")
    {
        enumerator.set_device_name(device);
        enumerator.set_area_name(area);
        enumerator.start(&client, &owner);
    }
    // The line names the enumerator's device session, so it can be built only after the start has
    // opened one.
    std::string push_on(const AreaEnumerator& enumerator, const std::string& rest)
    {
        return "send " + std::to_string(enumerator.get_device_session_no()) + " " + rest;
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, AreaSettings, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(AreaSettings, TheFirstReportThenStartedThenOnlyChanges)
{
    // 4 has no class (skipped by its length); 3 with two bytes does not read.
    script({"area-setting logger Public 2 01", "area-setting logger Public 4 00000001",
            "area-setting logger Public 3 0001", "area-setting logger Public 17 00000003616263",
            "area-setting logger Public 13 0000000a"});
    AreaClient client;
    AreaEnumerator enumerator;
    std::size_t before = log().size();
    start(enumerator, client);
    ASSERT_TRUE(await_events(client.events, 4));
    // Identifiers come in rising order although 17 was scripted before 13. The value 0000000a
    // reads as 10; 00000003616263 is a length of 3 followed by the bytes of abc. The unreadable 3
    // and 4 are dropped without a failure, and started follows the last setting.
    EXPECT_EQ(client.events, (Lines{"2=1", "13=10", "17=abc", "started"}));
    // Skips the first eight hex digits, which are one uint4, and leaves the area's name.
    EXPECT_EQ(await_bodies("in", 319, before).at(0).substr(8), wide_hex(u"Public"));

    script({"area-setting logger Public 13 0000000b"});
    // Only 13 is heard again, now 0b or 11; the unchanged 2 and 17 are not repeated.
    ASSERT_TRUE(await_only_events(client.events, 5));
    EXPECT_EQ(client.events.at(4), "13=11");
    EXPECT_EQ(client.events.size(), 5u) << "no second started";
    // Unlike a clock check, the enumerator does not end with its first result. It goes on watching
    // until it is finished, which is why the tests that reach started call finish themselves.
    EXPECT_EQ(enumerator.get_transaction_state(), AreaEnumerator::tran_watching);
    enumerator.finish();
}

TEST_P(AreaSettings, AnEmptyFirstReportStillStarts)
{
    AreaClient client;
    AreaEnumerator enumerator;
    start(enumerator, client, u"Empty");
    ASSERT_TRUE(await_events(client.events, 1));
    // A client can therefore take started as the end of the first report without having seen a
    // setting.
    EXPECT_EQ(client.events, Lines{"started"});
    enumerator.finish();
}

TEST_P(AreaSettings, FailuresLeaveTheEnumeratorStandingBy)
{
    // Reason 3 is heard as failure 5 and reason 1 as failure 0. In the report cut short, the count
    // is 2: setting 2 is whole with its one byte, but setting 13 announces four bytes and brings
    // two. The client hears only the failure, not even 2=1, so a report must be read to its end
    // before any of it is passed on.
    struct Row {
        const char* what;
        const char16_t* device;
        const char16_t* area;
        Lines faults;
        Lines pushed;    // after the 319 is in (the 319 dropped)
        Lines after;     // script lines once started
        Lines heard;
    } rows[] = {
        {"stopped with reason 3", u"logger", u"Public", {}, {}, {"area-settings-fail logger Public 3"},
         {"started", "failure 5"}},
        {"stopped with reason 1", u"logger", u"Public", {}, {}, {"area-settings-fail logger Public 1"},
         {"started", "failure 0"}},
        {"an area the device lacks", u"logger", u"Nowhere", {}, {}, {}, {"failure 0"}},
        {"a device the server lacks", u"ghost", u"Public", {}, {}, {}, {"failure 4"}},
        {"a report cut short", u"logger", u"Public", {"fault 319 drop"},
         {"320 " + u4_hex(1) + u4_hex(2) + u4_hex(2) + u4_hex(1) + "01" + u4_hex(13) + u4_hex(4) + "0000"}, {},
         {"failure 0"}},
        {"a stop without its reason", u"logger", u"Public", {"fault 319 drop"}, {"322 " + u4_hex(1)}, {},
         {"failure 0"}},
        {"the session lost", u"logger", u"Public", {"fault 319 close 2"}, {}, {}, {"failure 1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        // The faults act on the 319, so they must be in place before the start sends it.
        script(row.faults);
        AreaClient client;
        AreaEnumerator enumerator;
        std::size_t before = log().size();
        start(enumerator, client, row.area, row.device);
        if (!row.pushed.empty()) {
            // The pushed lines stand in for the answer to the dropped 319, so they have to wait
            // until the server has received it.
            ASSERT_FALSE(await_bodies("in", 319, before).empty());
            for (const std::string& push : row.pushed)
                script({push_on(enumerator, push)});
        }
        if (!row.after.empty()) {
            // These rows stop a report that is already running, so started must be heard first; it
            // is also the first line they expect.
            ASSERT_TRUE(await_events(client.events, 1));
            script(row.after);
        }
        ASSERT_TRUE(await_only_events(client.events, row.heard.size()));
        EXPECT_EQ(client.events, row.heard);
        EXPECT_EQ(client.state_in_failure, 0u);
        // A failure ends the run by itself, so no finish is needed here.
        EXPECT_EQ(enumerator.get_transaction_state(), 0u);
    }
}

TEST_P(AreaSettings, StartChecksComeBeforeAnythingIsSent)
{
    AreaClient client;
    AreaEnumerator enumerator;
    auto* gone = new AreaClient;
    delete gone;
    std::size_t before = log().size();
    enumerator.set_device_name(u"logger");
    // Each row has one thing wrong and the other right, so the text of the exception shows which
    // check refused the start.
    struct Row {
        const char16_t* area;
        AreaClient* client;
        const char* text;
    } rows[] = {
        {u"Public", gone, "Invalid client pointer"},
        {u"", &client, "Invalid collect area name"},
    };
    for (const Row& row : rows) {
        enumerator.set_area_name(row.area);
        try {
            enumerator.start(row.client, &owner);
            FAIL() << row.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), row.text);
        }
    }
    // The checks must come before the device session is asked for, so not even a 114 may have gone
    // out.
    EXPECT_EQ(settled_bodies("in", 114, before).size(), 0u);
    EXPECT_EQ(enumerator.get_transaction_state(), 0u);

    enumerator.set_area_name(u"Public");
    enumerator.start(&client, &owner);
    // Both refusals must leave the running enumeration alone: its started still arrives below.
    EXPECT_THROW(enumerator.start(&client, &owner), ClientBase::exc_invalid_state);
    EXPECT_THROW(enumerator.set_area_name(u"Other"), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(client.events, 1));
    enumerator.finish();
    // Finished, it runs again with the same factory.
    enumerator.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 2));
    // The second started shows that finish clears what the first run had noted, so the next first
    // report is announced again.
    EXPECT_EQ(client.events, (Lines{"started", "started"}));
    enumerator.finish();
}
