// The baud-rate finder on a virtual clock, against a simulated modem that
// answers what it is sent: the attempt's timing, the order of the rates, what
// counts as an answer, and that Cancel and failures leave nothing running.
#include "apps/tunevo/devices/modems/core/baud_finder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace Modems;

namespace {

const std::vector<uint4> choice_rates = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// The finder's host: a clock with one timer, a path and an emulation that
// start once the current call has returned, and a modem that may answer each
// send. Every call the finder makes is logged with the time.
struct Sim : BaudFinderHost {
    BaudFinder finder{*this};
    uint8 now = 0;
    std::optional<uint8> deadline;
    std::vector<std::string> log;
    bool path_pending = false;
    bool start_pending = false;
    bool running = false;
    uint4 emulation_rate = 0;
    std::string inbound;
    // What the modem sends back for bytes sent at a rate.
    std::function<std::string(uint4 rate, std::string_view sent)> modem;
    std::vector<uint4> changes;
    std::optional<uint4> found_rate;

    void note(const std::string& what) { log.push_back(std::to_string(now) + " " + what); }

    void request_path() override { path_pending = true; }
    void start_emulation(uint4 rate) override
    {
        emulation_rate = rate;
        start_pending = true;
    }
    void finish_emulation() override
    {
        running = false;
        start_pending = false;
    }
    void send_bytes(std::string_view bytes) override
    {
        ASSERT_TRUE(running) << "sent through an emulation that is not running";
        note(bytes == BaudFinder::escape ? "+" : bytes == BaudFinder::command ? "cmd" : "?");
        if (modem)
            inbound += modem(emulation_rate, bytes);
    }
    void arm_timer(uint4 ms) override { deadline = now + ms; }
    void disarm_timer() override { deadline.reset(); }
    void rate_changed(uint4 rate) override
    {
        changes.push_back(rate);
        note("rate " + std::to_string(rate));
    }
    void trying(uint4 rate) override { note("try " + std::to_string(rate)); }
    void found(uint4 rate) override
    {
        found_rate = rate;
        note("found " + std::to_string(rate));
    }

    void settle()
    {
        for (;;) {
            if (path_pending) {
                path_pending = false;
                finder.on_path_created();
            } else if (start_pending) {
                start_pending = false;
                running = true;
                finder.on_started();
            } else if (!inbound.empty()) {
                const std::string bytes = std::move(inbound);
                inbound.clear();
                finder.on_received(bytes);
            } else {
                return;
            }
        }
    }
    // Runs the clock forward, firing the timer on its deadline.
    void advance(uint8 ms)
    {
        const uint8 end = now + ms;
        settle();
        while (deadline && *deadline <= end) {
            now = *deadline;
            deadline.reset();
            finder.on_timer();
            settle();
        }
        now = end;
    }
};

// A modem set to one rate: at its rate it echoes and answers commands, at
// any other it sends noise.
std::function<std::string(uint4, std::string_view)> modem_at(uint4 line_rate)
{
    return [line_rate](uint4 rate, std::string_view sent) -> std::string {
        if (rate != line_rate)
            return "\xfe\x80~";
        if (sent == BaudFinder::command)
            return std::string(sent) + "\r\nOK\r\n";
        return std::string(sent);
    };
}

} // namespace

TEST(BaudFinder, OneAttemptSendsTheEscapeThenTheCommandThreeTimes)
{
    const struct {
        uint4 start;
        std::vector<std::string> log;
    } rows[] = {
        {19200, {"0 try 19200", "0 +", "250 +", "500 +", "750 cmd", "1750 cmd", "2750 cmd", "3750 rate 9600",
                 "3750 try 9600", "3750 +"}},
        {1200, {"0 try 1200", "0 +", "250 +", "500 +", "750 cmd", "1750 cmd", "2750 cmd", "3750 rate 115200",
                "3750 try 115200", "3750 +"}},
    };
    for (const auto& row : rows) {
        Sim sim;
        ASSERT_TRUE(sim.finder.start(choice_rates, row.start));
        sim.advance(3750);
        EXPECT_EQ(sim.log, row.log) << row.start;
        EXPECT_TRUE(sim.finder.is_searching());
    }
}

TEST(BaudFinder, RatesGoDownwardWithWrapAndWaitLongerOnceBackAtTheStart)
{
    Sim sim;
    ASSERT_TRUE(sim.finder.start(choice_rates, 4800));
    const uint8 short_attempt = 750 + 3 * 1000;
    for (int i = 0; i < int(choice_rates.size()); ++i)
        sim.advance(short_attempt);
    EXPECT_EQ(sim.changes, (std::vector<uint4>{2400, 1200, 115200, 57600, 38400, 19200, 9600, 4800}));
    EXPECT_EQ(sim.finder.get_passes(), 1u);

    // Back at 4800 (its first "+" went at 30000): the commands now wait 5000 ms.
    sim.log.clear();
    sim.advance(750 + 3 * 5000);
    EXPECT_EQ(sim.log, (std::vector<std::string>{"30250 +", "30500 +", "30750 cmd", "35750 cmd", "40750 cmd",
                                                 "45750 rate 2400", "45750 try 2400", "45750 +"}));
}

TEST(BaudFinder, AStartRateMissingFromTheListIsTriedFirst)
{
    Sim sim;
    ASSERT_TRUE(sim.finder.start({1200, 9600}, 4800));
    sim.advance(3750 * 3);
    EXPECT_EQ(sim.changes, (std::vector<uint4>{9600, 1200, 4800}));
    EXPECT_FALSE(Sim().finder.start({}, 0));
}

TEST(BaudFinder, OnlyTheEchoFollowedByOkIsAnAnswer)
{
    const struct {
        const char* name;
        std::vector<std::string> chunks;   // sent back right after the first command
        bool answer;
    } rows[] = {
        {"echo and OK", {"ATE1V1\r\r\nOK\r\n"}, true},
        {"in pieces", {"AT", "E1V1", "\r\r", "\nO", "K\r\n"}, true},
        {"noise around it", {"\x01\xff""ATE1V1\r junk OK"}, true},
        {"lower case ok", {"ATE1V1\r\r\nok\r\n"}, false},
        {"OK alone", {"\r\nOK\r\n"}, false},
        {"echo alone", {"ATE1V1\r"}, false},
        {"OK before the echo", {"OK ATE1V1\r"}, false},
        {"lower-case echo", {"ate1v1\r OK"}, false},
        {"ERROR", {"ATE1V1\r\r\nERROR\r\n"}, false},
    };
    for (const auto& row : rows) {
        Sim sim;
        ASSERT_TRUE(sim.finder.start(choice_rates, 9600));
        sim.advance(750);   // the first command has just gone
        for (const std::string& chunk : row.chunks)
            sim.finder.on_received(chunk);
        EXPECT_EQ(sim.found_rate.has_value(), row.answer) << row.name;
        EXPECT_EQ(sim.finder.is_searching(), !row.answer) << row.name;
        if (row.answer) {
            EXPECT_EQ(*sim.found_rate, 9600u) << row.name;
            EXPECT_FALSE(sim.deadline) << row.name;
            EXPECT_FALSE(sim.running) << row.name;
            // Nothing later moves the rate.
            sim.advance(60000);
            EXPECT_TRUE(sim.changes.empty()) << row.name;
        }
    }
}

TEST(BaudFinder, BytesOfTheEscapeAndBeforeTheLatestCommandDoNotCount)
{
    {
        Sim sim;
        ASSERT_TRUE(sim.finder.start(choice_rates, 9600));
        sim.advance(300);
        sim.finder.on_received("ATE1V1\r\r\nOK\r\n");   // during the escape
        sim.advance(450);                               // the command goes at 750
        EXPECT_FALSE(sim.found_rate);
    }
    {
        Sim sim;
        ASSERT_TRUE(sim.finder.start(choice_rates, 9600));
        sim.advance(750);
        sim.finder.on_received("ATE1V1\r");   // echo of the first command
        sim.advance(1000);                    // the second command
        sim.finder.on_received("\r\nOK\r\n");
        EXPECT_FALSE(sim.found_rate);
        sim.finder.on_received("ATE1V1\r\r\nOK\r\n");
        EXPECT_EQ(sim.found_rate, 9600u);
    }
}

TEST(BaudFinder, TheModemIsFoundAtItsRateFromAnyStart)
{
    const struct {
        uint4 start;
        uint4 line;
        std::vector<uint4> changes;
    } rows[] = {
        {19200, 4800, {9600, 4800}},
        {4800, 4800, {}},
        {1200, 57600, {115200, 57600}},
    };
    for (const auto& row : rows) {
        Sim sim;
        sim.modem = modem_at(row.line);
        ASSERT_TRUE(sim.finder.start(choice_rates, row.start));
        sim.advance(60000);
        EXPECT_EQ(sim.found_rate, row.line) << row.start;
        EXPECT_EQ(sim.changes, row.changes) << row.start;
        EXPECT_FALSE(sim.finder.is_searching());
        EXPECT_FALSE(sim.deadline);
    }
}

TEST(BaudFinder, GarbageAtEveryRateKeepsTheSearchCycling)
{
    Sim sim;
    sim.modem = [](uint4, std::string_view) { return std::string("\r\nok\r\nATE1V1\xff"); };
    ASSERT_TRUE(sim.finder.start(choice_rates, 9600));
    sim.advance(10 * 60 * 1000);
    EXPECT_FALSE(sim.found_rate);
    EXPECT_TRUE(sim.finder.is_searching());
    EXPECT_GE(sim.finder.get_passes(), 3u);
}

TEST(BaudFinder, CancelStopsTheSearchForGood)
{
    const uint8 cancel_at[] = {0, 300, 800, 3000};
    for (uint8 at : cancel_at) {
        Sim sim;
        sim.modem = modem_at(1200);
        ASSERT_TRUE(sim.finder.start(choice_rates, 9600));
        sim.advance(at);
        sim.finder.cancel();
        EXPECT_FALSE(sim.finder.is_searching()) << at;
        EXPECT_FALSE(sim.deadline) << at;
        EXPECT_FALSE(sim.running) << at;
        const std::size_t logged = sim.log.size();
        // Late reports of the ended attempt change nothing.
        sim.finder.on_timer();
        sim.finder.on_path_created();
        sim.finder.on_received("ATE1V1\r\r\nOK\r\n");
        sim.advance(60000);
        EXPECT_EQ(sim.log.size(), logged) << at;
        EXPECT_TRUE(sim.changes.empty()) << at;
        EXPECT_FALSE(sim.found_rate) << at;
    }
}

TEST(BaudFinder, AFailedEmulationMovesOnToTheNextRate)
{
    Sim sim;
    ASSERT_TRUE(sim.finder.start(choice_rates, 9600));
    sim.path_pending = false;
    sim.finder.on_path_created();
    sim.start_pending = false;   // the emulation never starts
    sim.finder.on_failure();
    EXPECT_EQ(sim.changes, (std::vector<uint4>{4800}));
    EXPECT_TRUE(sim.path_pending);
    EXPECT_FALSE(sim.deadline);

    // A failure in the middle of an attempt ends it as well.
    sim.advance(1000);
    sim.finder.on_failure();
    EXPECT_EQ(sim.changes, (std::vector<uint4>{4800, 2400}));
    EXPECT_FALSE(sim.deadline);
    sim.settle();
    EXPECT_EQ(sim.log.back(), "1000 +");
}
