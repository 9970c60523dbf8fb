/*
 * Drives a serial port object against pseudo-terminals and a socat pair, so no hardware is needed.
 * The port works the device on a thread of its own: reads and errors come back on the owner's
 * thread through the event loop, while write notes and commands run on the port thread, so what
 * they leave behind is atomic or under a lock. Tests open a port and then pump the loop until a
 * condition holds or time runs out; without pumping, no read or error would reach them.
 */
#include "foundation/serial_port.h"

#include "foundation/tests/support/gui_loop.h"
#include "platform/thread.h"
#include "testsupport/pty.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

using namespace Tev;
using Tev::Testing::PtyMaster;
using Tev::Testing::EventLoop;
using Tev::Testing::SocatPair;
using Tev::Win32::SerialPortBase;
namespace Helpers = Tev::Win32::SerialPortBaseHelpers;
using Clock = std::chrono::steady_clock;

namespace {

// A port that keeps what it hears, noting on which thread.
struct Port : SerialPortBase {
    // Needs no lock: on_read fills it on the owner's thread, which is also the thread the tests
    // look at it from.
    std::string received;
    std::vector<std::string> errors;
    std::vector<uint4> owner_threads;   // threads on_read and on_error ran on
    std::atomic<int> commands_added{0};
    std::atomic<uint4> bytes_written{0};
    std::mutex lock;
    std::vector<std::pair<Clock::time_point, std::string>> writes;   // port thread

    // The defaults leave write_ms_per_byte as the base has it; a deadline under 8000, such as the
    // 200 of the stall tests, sets it to zero as well.
    Port(uint4 stall_ms = 10000, uint4 deadline_ms = 8000)
    {
        write_stall_ms = stall_ms;
        write_deadline_ms = deadline_ms;
        if (deadline_ms < 8000)
            write_ms_per_byte = 0;
    }
    // Closing here stops the port thread while lock and writes still exist. Left to the base's
    // destructor, on_low_level_write could run after they are destroyed.
    ~Port() override { close(); }

    void on_error(const char* text) override
    {
        owner_threads.push_back(Platform::current_thread_id());
        errors.emplace_back(text);
    }
    // When false, the bytes stay in the port's own buffer, from which a test can take them later,
    // even after a close.
    bool consume = true;   // take the bytes in on_read
    int reads = 0;
    void on_read() override
    {
        owner_threads.push_back(Platform::current_thread_id());
        ++reads;
        if (!consume)
            return;
        char buffer[1000];
        // Runs until the buffer is empty, so a longer arrival is taken in several turns of up to
        // 1000 bytes.
        while (uint4 n = read_buffered(buffer, sizeof buffer))
            received.append(buffer, n);
    }
    // Counted once noted, so a test that has waited for the count finds
    // every write in the list.
    void on_low_level_write(const void* bytes, uint4 count) override
    {
        std::lock_guard<std::mutex> guard(lock);
        writes.emplace_back(Clock::now(), std::string(static_cast<const char*>(bytes), count));
        bytes_written += count;
    }
    // The base's own settings go through this virtual method too, so the count tells how many
    // commands a call has queued.
    void add_command(command_handle command) override
    {
        ++commands_added;
        SerialPortBase::add_command(command);
    }
    std::string all_written()
    {
        // The port thread may still be adding to the list while the test joins it.
        std::lock_guard<std::mutex> guard(lock);
        std::string all;
        for (auto& w : writes)
            all += w.second;
        return all;
    }
};

// A command that notes the device's rate on the port thread.
struct RateProbe : Helpers::CustomCommand {
    // Neither pointer is owned. The rate is stored before done is set, so whoever sees done also
    // sees the rate.
    std::atomic<uint4>* rate;
    std::atomic<bool>* done;
    RateProbe(std::atomic<uint4>* rate, std::atomic<bool>* done) : rate(rate), done(done) {}
    void execute(SerialPortBase*, Platform::SerialPort& device, bool) override
    {
        *rate = device.get_rate();
        *done = true;
    }
};

// Byte i is 7 * i + seed, cut to eight bits: seed 1 gives 1, 8, 15 and so on. As 7 is odd, all 256
// byte values occur before the row repeats, control characters among them, and lost or swapped
// bytes show up in a comparison.
std::string pattern(std::size_t count, int seed)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes.push_back(char((i * 7 + std::size_t(seed)) & 0xFF));
    return bytes;
}

struct SerialFixture : ::testing::Test {
    // Belongs to the fixture and so outlives the ports that the test bodies declare.
    EventLoop loop;
    uint4 test_thread = Platform::current_thread_id();

    // Delivers events until done() holds; it may turn true on the port
    // thread without an event, so it is looked at every few milliseconds.
    bool until(const std::function<bool()>& done, uint4 ms = 10000)
    {
        auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        // The time is looked at only after a pump has ended without success, so done() gets its
        // chance even with a limit of zero.
        while (!loop.pump_until(done, 5))
            if (Clock::now() > deadline)
                return false;
        return true;
    }
    bool until_error(Port& port) { return until([&] { return !port.errors.empty(); }); }
};

// Opens a pty slave and fills it until it takes nothing for a while; returns
// the descriptor.
int open_full(const std::string& path)
{
    Platform::SerialPort probe;
    if (!probe.open(path) || !probe.configure(9600))
        return -1;
    std::string block(4096, 'F');
    for (int i = 0; i < 1000; ++i) {
        // A write that takes nothing is not enough to call the device full, as room may open a
        // moment later; it must also stay unwritable for 100 ms. The loop ends after 1000 blocks,
        // about 4 MB, in any case.
        long put = probe.write(block.data(), block.size());
        if (put == 0 && !(probe.wait(nullptr, true, 100) & Platform::SerialPort::wait_writable))
            break;
    }
    // Hands the descriptor over, so it stays open when probe is destroyed and can be adopted by a
    // port.
    return probe.release();
}

// A short account of where two byte strings part.
std::string difference(const std::string& a, const std::string& b)
{
    // For "abc" and "abd" this ends at 2. When one string is the beginning of the other, it ends
    // at the shorter one's size.
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
           std::to_string(at);
}

} // namespace

TEST_F(SerialFixture, MissingDeviceReportsTheOpenFailure)
{
    for (bool overlapped : {true, false}) {
        Port port;
        port.open("ttyTevNoSuchPort7", 9600, overlapped);
        ASSERT_TRUE(until_error(port)) << overlapped;
        // rfind from position 0 asks whether the text begins so. The 2 is ENOENT on Linux; the
        // words after it are left open.
        EXPECT_EQ(port.errors[0].rfind("serial open failed\",\"2\",\"", 0), 0u) << port.errors[0];
        EXPECT_FALSE(port.is_open());
        // Comparing the whole list also shows that on_error ran once and on_read not at all.
        EXPECT_EQ(port.owner_threads, std::vector<uint4>{test_thread}) << "on_error runs on the owner's thread";
        EXPECT_EQ(port.get_port_name(), "ttyTevNoSuchPort7");
    }
}

TEST_F(SerialFixture, BytesFlowBothWaysAtSeveralRates)
{
    SocatPair link;
    if (!link.ok())
        GTEST_SKIP() << "socat is not available";
    // The two ends take opposite values of overlapped, so each row has both modes talk to each
    // other. 14400 and 250000 have no constant of their own in Linux's termios, unlike the other
    // rates here.
    struct Row {
        uint4 rate;
        bool overlapped;
    } rows[] = {{1200, true}, {9600, false}, {14400, true}, {115200, true}, {250000, false}, {921600, true}};
    for (const auto& row : rows) {
        Port a, b;
        a.open(link.first_path().c_str(), row.rate, row.overlapped);
        b.open(link.second_path().c_str(), row.rate, !row.overlapped);
        ASSERT_TRUE(until([&] { return a.is_open() && b.is_open(); })) << row.rate;
        EXPECT_EQ(a.get_baud_rate(), row.rate);

        std::string to_b = pattern(10000, 1), to_a = pattern(7000, 2);
        a.write(to_b.data(), uint4(to_b.size()));
        b.write(to_a.data(), uint4(to_a.size()));
        // Asks for at least the full size, so surplus bytes end the wait and are then found by the
        // comparison instead of passing for a timeout.
        ASSERT_TRUE(until([&] { return b.received.size() >= to_b.size() && a.received.size() >= to_a.size(); }))
            << "rate " << row.rate << ": " << a.received.size() << " and " << b.received.size();
        // EXPECT_TRUE with a short account keeps a failure from printing thousands of raw bytes.
        EXPECT_TRUE(b.received == to_b) << row.rate << ": " << difference(b.received, to_b);
        EXPECT_TRUE(a.received == to_a) << row.rate << ": " << difference(a.received, to_a);
        // The port thread notes a write just after the device took it: the
        // other side may have read it first.
        ASSERT_TRUE(until([&] { return a.bytes_written.load() >= to_b.size(); })) << row.rate;
        EXPECT_TRUE(a.all_written() == to_b) << row.rate;
        for (uint4 thread : a.owner_threads)
            EXPECT_EQ(thread, test_thread) << "on_read runs on the owner's thread";
        EXPECT_TRUE(a.errors.empty() && b.errors.empty()) << row.rate;
    }
}

TEST_F(SerialFixture, RepeatedWritesGoBackToBackWithTheirInterval)
{
    PtyMaster pty;
    ASSERT_TRUE(pty.ok());
    for (bool overlapped : {true, false}) {
        Port port;
        port.open(pty.slave_path().c_str(), 9600, overlapped);
        ASSERT_TRUE(until([&] { return port.is_open(); }));

        port.write_reps("ab", 2, 1, 500);
        EXPECT_EQ(port.commands_added.load(), 0) << "one repetition is a plain write";
        EXPECT_EQ(pty.read(2, 5000), "ab");

        auto start = Clock::now();
        port.write_reps("xyz", 3, 3, 100);
        // Bytes queued while the repetitions run go out after them.
        ASSERT_TRUE(until([&] { return port.bytes_written.load() > 2; }));
        // "ab" accounts for the first 2 bytes, so a count above 2 proves that the repetitions have
        // begun before this byte is queued.
        port.write("!", 1);
        EXPECT_EQ(pty.read(10, 5000), "xyzxyzxyz!") << overlapped;
        // Three pauses of 100 ms make 300; 295 leaves a little for the coarse tick count.
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(295)) << "the interval follows the last one too";
        // The port thread notes a write just after the device took it.
        ASSERT_TRUE(until([&] { return port.bytes_written.load() == 12; }));
        // The 12 waited for are 2 bytes of "ab", 9 of three times "xyz" and 1 of "!". The port
        // thread is still alive, hence the lock.
        std::lock_guard<std::mutex> guard(port.lock);
        std::vector<Clock::time_point> reps;
        for (auto& w : port.writes)
            if (w.second == "xyz")
                reps.push_back(w.first);
        ASSERT_EQ(reps.size(), 3u);
        // The pause is measured on the millisecond tick count.
        EXPECT_GE(reps[1] - reps[0], std::chrono::milliseconds(99));
        EXPECT_GE(reps[2] - reps[1], std::chrono::milliseconds(99));
        // The last write is "!", so this measures the pause after the third repetition.
        EXPECT_GE(port.writes.back().first - reps[2], std::chrono::milliseconds(99));
    }
}

TEST_F(SerialFixture, ADeviceThatTakesNothingEndsTheWrite)
{
    for (bool overlapped : {true, false}) {
        PtyMaster pty;
        ASSERT_TRUE(pty.ok());
        // The device is filled before the port adopts it, so not even the first byte of "late" can
        // go out, and the write fails instead of timing out part way.
        int fd = open_full(pty.slave_path());
        ASSERT_GE(fd, 0);
        Port port(300, 200);
        port.open(fd, overlapped);
        EXPECT_TRUE(port.is_open()) << "an adopted descriptor is open at once";
        port.write("late", 4);
        auto start = Clock::now();
        ASSERT_TRUE(until_error(port)) << overlapped;
        // The stall time is 300 ms, but the port thread may begin counting before start is taken,
        // so a little less is asked for.
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));
        EXPECT_EQ(port.errors[0], "write failed") << overlapped;
        EXPECT_FALSE(port.is_open());
        EXPECT_EQ(port.bytes_written.load(), 0u);
    }
}

TEST_F(SerialFixture, AWriteThatStallsPartWayTimesOut)
{
    for (bool overlapped : {true, false}) {
        PtyMaster pty;
        ASSERT_TRUE(pty.ok());
        Port port(300, 200);
        port.open(pty.slave_path().c_str(), 9600, overlapped);
        std::string lots = pattern(400000, 3);
        port.write(lots.data(), uint4(lots.size()));
        ASSERT_TRUE(until_error(port)) << overlapped;
        // Chunks of 4096 bytes: one that went in part stalls as "timed
        // out"; one that could not start fails.
        uint4 moved = port.bytes_written.load();
        ASSERT_GT(moved, 0u);
        ASSERT_EQ(port.errors.size(), 1u);
        // With 8192 bytes moved, two whole chunks went out and the third never started: "write
        // failed". With 10000 moved, 1808 bytes of the third went out: "write timed out".
        EXPECT_EQ(port.errors[0], moved % 4096 ? "write timed out" : "write failed") << moved;
        EXPECT_LT(moved, lots.size());
        // Closing the port drops what the pty had taken and not passed on.
        std::string came = pty.drain(100);
        EXPECT_LE(came.size(), moved);
        // Checks only that what arrived is a beginning of lots; it may be shorter than moved, or
        // empty.
        EXPECT_EQ(lots.compare(0, came.size(), came), 0) << "what went out went in order: " << difference(came, lots);
    }
}

TEST_F(SerialFixture, CloseDropsTheWriteQueueAndKeepsWhatWasRead)
{
    PtyMaster pty;
    ASSERT_TRUE(pty.ok());
    Port port;
    // Set before the open, so that even the first arrival stays in the port's buffer.
    port.consume = false;
    port.open(pty.slave_path().c_str(), 115200);
    ASSERT_TRUE(pty.write("kept"));
    ASSERT_TRUE(until([&] { return port.reads > 0; }));

    // Nobody reads the pty, so most of this waits in the queue.
    std::string lots = pattern(1000000, 4);
    port.write(lots.data(), uint4(lots.size()));
    ASSERT_TRUE(until([&] { return port.bytes_written.load() > 0; }));
    auto start = Clock::now();
    port.close();
    // This port has the default stall time of 10000 ms, so a close that waited for the write to
    // give up would miss the limit.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << "a stalled write does not hold the close";
    EXPECT_FALSE(port.is_open());
    uint4 moved = port.bytes_written.load();
    EXPECT_LT(moved, lots.size());
    // Draining also empties the pty, so the read of "new" further down does not meet old bytes.
    std::string rest = pty.drain(100);
    EXPECT_LE(rest.size(), moved);

    char buffer[16];
    uint4 got = port.read_buffered(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, got), "kept");

    // A later open starts with an empty write queue.
    port.open(pty.slave_path().c_str(), 115200);
    port.write("new", 3);
    EXPECT_EQ(pty.read(3, 5000), "new");
}

TEST_F(SerialFixture, SettingsRunAsCommandsInOrder)
{
    PtyMaster pty;
    ASSERT_TRUE(pty.ok());
    Port port;
    port.open(pty.slave_path().c_str(), 9600);
    port.set_baud_rate(9600);
    EXPECT_EQ(port.commands_added.load(), 0) << "the current rate queues nothing";
    port.set_baud_rate(57600);
    // Tells the rate asked for, without waiting for the port thread; whether the device took it is
    // left to the probe.
    EXPECT_EQ(port.get_baud_rate(), 57600u);
    port.set_flow_control(true);
    port.set_flow_control(false);
    port.set_rts(false);
    port.set_dtr(true);
    port.test_port();
    std::atomic<uint4> rate{0};
    std::atomic<bool> done{false};
    port.add_command(SerialPortBase::command_handle(new RateProbe(&rate, &done)));
    // Six settings and the probe make 7. As commands run in the order queued, the probe sees the
    // rate set before it.
    EXPECT_EQ(port.commands_added.load(), 7);
    ASSERT_TRUE(until([&] { return done.load(); }));
    EXPECT_EQ(rate.load(), 57600u);
    port.write("ok", 2);
    EXPECT_EQ(pty.read(2, 5000), "ok");
    // The message, and with it errors[0], is evaluated only when the expectation fails, and then
    // there is an entry to show.
    EXPECT_TRUE(port.errors.empty()) << "a pty without modem lines is no failure: " << port.errors[0];
    EXPECT_TRUE(port.is_open());
}

TEST_F(SerialFixture, AHangUpClosesThePortAndItOpensAgain)
{
    PtyMaster pty;
    ASSERT_TRUE(pty.ok());
    std::string slave = pty.slave_path();
    for (bool overlapped : {true, false}) {
        Port port;
        port.open(slave.c_str(), 9600, overlapped);
        ASSERT_TRUE(until([&] { return port.is_open(); }));
        // Made while pty still exists, so the two cannot have the same slave path.
        PtyMaster other;
        ASSERT_TRUE(other.ok());
        pty.close();
        ASSERT_TRUE(until_error(port)) << overlapped;
        EXPECT_EQ(port.errors[0].rfind("read failed", 0), 0u) << port.errors[0];
        EXPECT_FALSE(port.is_open());

        port.open(other.slave_path().c_str(), 9600, overlapped);
        ASSERT_TRUE(other.write("again"));
        ASSERT_TRUE(until([&] { return port.received == "again"; })) << overlapped;
        // Builds a fresh master in the same variable, so the next turn starts with a live pty. Its
        // slave path may differ and is read again.
        pty.~PtyMaster();
        new (&pty) PtyMaster();
        ASSERT_TRUE(pty.ok());
        slave = pty.slave_path();
    }
}

TEST_F(SerialFixture, BeforeWriteMayAddBytes)
{
    struct Prefixing : Port {
        std::atomic<bool> once{false};
        // It overrides a port-thread hook: the port thread must be gone
        // before this part of the object is.
        ~Prefixing() override { close(); }
        void on_before_write(ByteQueue& queue) override
        {
            // The order of the two conditions matters: a pass with an empty queue must not use up
            // the single turn that exchange grants.
            if (!queue.is_empty() && !once.exchange(true)) {
                // The marker has to come first, so the queue is taken out whole, ">" is pushed and
                // the old bytes follow it.
                StrBin rest;
                queue.pop_to_str(rest, queue.size());
                queue.push(">", 1);
                queue.push(rest.data(), rest.length());
            }
        }
    };
    PtyMaster pty;
    ASSERT_TRUE(pty.ok());
    Prefixing port;
    port.write("body", 4);   // waits for the first pass
    port.open(pty.slave_path().c_str(), 9600);
    EXPECT_EQ(pty.read(5, 5000), ">body");
}

TEST_F(SerialFixture, EventsForADeadPortAreDropped)
{
    PtyMaster pty;
    ASSERT_TRUE(pty.ok());
    // On the heap, so that the test can end the port's life while the loop goes on.
    auto* port = new Port;
    port->open(pty.slave_path().c_str(), 9600);
    ASSERT_TRUE(until([&] { return port->is_open(); }));
    ASSERT_TRUE(pty.write("bytes"));
    // Gives the port thread a chance to read the bytes and post its event. The test must pass
    // whether or not it gets that far.
    std::this_thread::yield();
    delete port;
    // Whatever was posted finds no receiver and is dropped quietly.
    loop.pump_for(100);
}
