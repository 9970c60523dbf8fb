// The sonic sensor's flow-controlled loader behind a recording driver on
// the virtual clock.
#include "apps/tunevo/osloaders/dk72a_loader.h"

#include "apps/tunevo/osloaders/tests/support/boot_loader_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::OsLoader::Dk72aLoader;
using Tev::Testing::BootLoaderFixture;

const std::string record_a = ":0400000001020304F2";
const std::string record_b = ":0400040005060708DE";

class SonicSensor : public BootLoaderFixture {
protected:
    SharedPtr<Dk72aLoader> opened(const std::string& content)
    {
        SharedPtr<Dk72aLoader> loader(new Dk72aLoader(timer));
        path = write_file("sensor.hex", content);
        loader->open(StrAsc(path.c_str()));
        return loader;
    }
    std::string path;
};

TEST_F(SonicSensor, TheImageIsReadStrictlyButItsLastLineGoesUnchecked)
{
    struct Case {
        const char* name;
        std::string content;
        std::string error;   // empty: opens
        std::size_t records;
    };
    const std::vector<Case> cases = {
        {"plain", record_a + "\r\n" + record_b + "\r\n", "", 2},
        {"last line without its check", record_a + "\n:0400040005060708FF", "", 2},
        {"blank line", record_a + "\n\n" + record_b + "\n", "Invalid s-record in line 2", 0},
        {"bad checksum", record_a + "\n:0400040005060708FF\n", "Invalid s-record in line 2", 0},
        {"another character", record_a + "\nG" + record_b + "\n", "Invalid s-record in line 2", 0},
        {"short last line", record_a + "\n:00", "Invalid s-record in line 2", 0},
        {"empty", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dk72aLoader loader(timer);
        std::string error;
        try {
            loader.open(StrAsc(write_file("sensor.hex", c.content).c_str()));
        } catch (const std::invalid_argument& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
        if (c.error.empty()) {
            EXPECT_EQ(loader.get_records().size(), c.records);
        }
    }
}

TEST_F(SonicSensor, RecordsArePacedByTheTimerAndByXonAndXoff)
{
    std::string content;
    for (int i = 0; i < 5; ++i)
        content += record_a + "\n";
    auto loader = opened(content);
    start(*loader);
    ASSERT_EQ(driver->sends.size(), 1u);
    EXPECT_EQ(driver->sends[0], record_a + "\r\n");
    advance(100);
    EXPECT_EQ(driver->sends.size(), 2u) << "100 ms without a word";
    EXPECT_EQ(events.statuses.back().text, "Record 1 acknowledged");

    // XOFF, then silence: the next one 500 ms after the last byte.
    answer(*loader, "\x13");
    advance(400);
    answer(*loader, "\x13");
    advance(400);
    EXPECT_EQ(driver->sends.size(), 2u);
    advance(100);
    EXPECT_EQ(driver->sends.size(), 3u);
    // The last of a delivery wins.
    answer(*loader, "\x13\x11");
    EXPECT_EQ(driver->sends.size(), 4u);
    answer(*loader, "A");
    EXPECT_EQ(driver->sends.size(), 5u) << "any other byte sends the next at once";
    answer(*loader, "A");
    ASSERT_TRUE(pump_until([&] { return !events.completes.empty(); }, 5000));
    EXPECT_TRUE(events.completes[0].succeeded);
    EXPECT_NE(events.completes[0].text.find("<p>The OS, " + path + ", has been sent.</p>"), std::string::npos);

    // Nothing after the end moves it; the same image goes again.
    answer(*loader, "A\x11");
    advance(500);
    EXPECT_EQ(driver->sends.size(), 5u);
    EXPECT_EQ(events.completes.size(), 1u);
    auto* first = driver;
    start(*loader);
    EXPECT_NE(driver, first);
    EXPECT_EQ(driver->sends.size(), 1u);
    loader->cancel();
    ASSERT_TRUE(pump_until([&] { return events.completes.size() == 2; }, 5000));
    EXPECT_EQ(events.completes[1].text, "Cancelled by the user");
    EXPECT_EQ(timer->armed_count(), 0u);
}

TEST_F(SonicSensor, AStartWithoutRecordsEndsAtOnce)
{
    auto loader = opened("");
    start(*loader);
    ASSERT_TRUE(pump_until([&] { return !events.completes.empty(); }, 5000));
    EXPECT_TRUE(events.completes[0].succeeded);
    EXPECT_TRUE(driver->sends.empty());
}

TEST_F(SonicSensor, WithoutATimerServiceItMakesItsOwn)
{
    Dk72aLoader loader{SharedPtr<OneShot>()};
    EXPECT_EQ(loader.get_file_filter().to_string(), "");
}

} // namespace
