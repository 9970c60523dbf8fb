// The S-record loader behind a recording driver on the virtual clock.
#include "apps/tunevo/osloaders/simple_srecord.h"

#include "apps/tunevo/osloaders/tests/support/boot_loader_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::OsLoader::SimpleSRecord;
using Tev::Testing::BootLoaderFixture;

class SRecords : public BootLoaderFixture {
protected:
    SharedPtr<SimpleSRecord> opened(uint4 records = 4)
    {
        SharedPtr<SimpleSRecord> loader(new SimpleSRecord(timer));
        path = make_image("srec", {"--records", std::to_string(records)});
        loader->open(StrAsc(path.c_str()));
        return loader;
    }
    std::string first_line()
    {
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);
        return line.substr(0, line.size() - 1);
    }
    std::string path;
};

TEST_F(SRecords, TheLineCheckIsTheOnesComplementOfTheByteSum)
{
    struct Case {
        const char* name;
        std::string content;
        std::string error;   // empty: opens
    };
    const std::vector<Case> cases = {
        {"one's complement", "S1050000010203F4\r\nS9030000FC\r\n", ""},
        {"last digit changed", "S1050000010203F5\r\nS9030000FC\r\n", "Invalid S-Record on line 1"},
        {"second line changed", "S1050000010203F4\nS9030000FD\n", "Invalid S-Record on line 2"},
        {"blank line", "S1050000010203F4\n\nS9030000FC\n", "Invalid S-Record on line 2"},
        {"too short", "S10304\n", "Invalid S-Record on line 1"},
        {"not an S-record", "X1050000010203F4\n", "Invalid S-Record on line 1"},
        {"empty", "", "No valid s-records in the OS image file"},
        {"last line without line feed", "S1050000010203F4", "No valid s-records in the OS image file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleSRecord loader(timer);
        std::string error;
        try {
            loader.open(StrAsc(write_file("image.mot", c.content).c_str()));
        } catch (const std::exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(loader.get_state(), c.error.empty() ? SimpleSRecord::state_opened : SimpleSRecord::state_idle);
    }
}

TEST_F(SRecords, TheFirstRecordIsRepeatedEvery500MsForAMinute)
{
    auto loader = opened();
    start(*loader);
    uint4 started = clock->now();
    ASSERT_TRUE(advance_until([&] { return !events.completes.empty(); }, 500, 61000));
    EXPECT_EQ(events.completes[0].text, "No response received from the last fragment sent.");
    EXPECT_EQ(clock->now() - started, 60000u);
    EXPECT_EQ(driver->count(first_line()), 120u);
}

TEST_F(SRecords, AfterTheFirstAnswerSilenceAndNaksHaveTheirLimits)
{
    struct Case {
        const char* name;
        std::string answers;     // after the first record was taken
        uint4 silence;           // then this much silence
        std::string text;
    };
    const std::vector<Case> cases = {
        {"five time-outs", "", 3000, "No response received from the last fragment sent."},
        {"four naks", "\x15\x15\x15\x15", 0, "Aborted due to too many retries on fragment 1."},
        {"naks and time-outs share the count", "\x15\x15", 1500, "No response received from the last fragment sent."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.completes.clear();
        auto loader = opened();
        start(*loader);
        answer(*loader, "\x06");
        std::size_t before = driver->sends.size();
        for (char byte : c.answers)
            answer(*loader, std::string(1, byte));
        ASSERT_TRUE(advance_until([&] { return !events.completes.empty(); }, 500, c.silence + 500));
        EXPECT_EQ(events.completes[0].text, c.text);
        // Each resend is the record and its line end.
        if (c.answers.empty()) {
            EXPECT_EQ(driver->sends.size() - before, 2u * 4u);
        }
    }
}

TEST_F(SRecords, OnlyTheFirstAnswerOfADeliveryCountsAndTheLastAcceptEnds)
{
    auto loader = opened(2);
    start(*loader);
    answer(*loader, "zz\x06\x06\x15");
    ASSERT_FALSE(events.statuses.empty());
    EXPECT_EQ(events.statuses.back().text, "Sent 1 of 4 fragments");
    answer(*loader, "\x06");
    answer(*loader, "\x06");
    EXPECT_TRUE(events.completes.empty());
    answer(*loader, "\x06");
    ASSERT_TRUE(pump_until([&] { return !events.completes.empty(); }, 5000));
    EXPECT_TRUE(events.completes[0].succeeded);
    EXPECT_EQ(events.completes[0].text, path + " has been sent.");
    EXPECT_EQ(timer->armed_count(), 0u);
    EXPECT_EQ(loader->get_file_filter().to_string(), "*.mot");
}

} // namespace
