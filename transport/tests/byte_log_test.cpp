#include "transport/byte_log.h"

#include "foundation/file_system.h"
#include "foundation/tests/support/gui_loop.h"
#include "foundation/tests/support/pinned_clock.h"
#include "foundation/tests/support/text_forms.h"
#include "foundation/tests/support/virtual_timers.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Tev::LogBaler;
using Tev::LogByte;
using Tev::Testing::EventLoop;
using Tev::Testing::path_text;
using Tev::Testing::PinnedClock;
using Tev::Testing::read_file;
using Tev::Testing::TempDir;

namespace {

// Runs the log's posted events until none are left. Bounded: a timer
// service on a virtual clock may keep posting its polls.
void deliver_log_events()
{
    for (int round = 0; round < 200 && EventLoop::pump_queued() > 0; ++round) {
    }
}

std::vector<std::string> log_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start) + "<no line end>");
    return lines;
}

// "T 41 42 43": the direction and the bytes of a byte line.
std::string line_bytes(const std::string& line)
{
    if (line.size() < 15 + 48)
        return "<short> " + line;
    std::string hex = line.substr(15, 48);
    hex.erase(hex.find_last_not_of(' ') + 1);
    return line.substr(13, 1) + " " + hex;
}

std::vector<std::string> byte_lines(const std::string& text)
{
    std::vector<std::string> out;
    for (const std::string& line : log_lines(text))
        out.push_back(line_bytes(line));
    return out;
}

// A record of a given text, for the baler alone.
struct TextRecord : Tev::LogRecord {
    std::string text;
    explicit TextRecord(std::string text) : text(std::move(text)) {}
    void format(std::ostream& out) const override { out << text; }
    uint4 size() const override { return uint4(text.size()); }
};

struct ByteLogFixture : ::testing::Test {
    EventLoop loop;
    PinnedClock clock{"UTC0"};
    TempDir dir;
    std::string folder = (dir / "logs").string();

    void at(int hour, int minute, int second, int ms) { clock.at_utc(2024, 5, 6, hour, minute, second, ms); }
    std::string working() const { return read_file(fs::path(folder) / "comms$.log"); }
};

struct NoticeCounter : Tev::EventReceiver {
    int notices = 0;
    void receive(Tev::SharedPtr<Tev::Event>& event) override
    {
        if (event->get_type() == LogByte::ev_log_recs_available::event_id)
            ++notices;
    }
};

// Exposes the schedule so a test can fire it.
struct ScheduledLog : LogByte {
    using LogByte::LogByte;
    uint4 schedule() const { return schedule_id; }
};

} // namespace

TEST_F(ByteLogFixture, ALineOfSentBytes)
{
    at(12, 34, 56, 789);
    {
        LogByte log(folder.c_str(), "comms$.log");
        log.setEnable(true);
        log.wr("ABC", 3, false);
        deliver_log_events();
    }
    EXPECT_EQ(working(), "12:34:56.789 T 41 42 43 " + std::string(13 * 3, ' ') + " ABC\r\n");
    EXPECT_EQ(fs::status(fs::path(folder) / "comms$.log").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);

    at(1, 2, 3, 4);
    {
        LogByte log(folder.c_str(), "comms$.log");
        log.setEnable(true);
        const unsigned char bytes[] = {0x00, 0x7E, 0x7F, 0x20, 0xFF, 0x0A};
        log.wr(bytes, sizeof bytes, true);
        deliver_log_events();
    }
    std::vector<std::string> lines = log_lines(working());
    ASSERT_EQ(lines.size(), 2u) << "appended";
    EXPECT_EQ(lines[1], "01:02:03.004 R 00 7e 7f 20 ff 0a " + std::string(10 * 3, ' ') + " .~. ..");
}

TEST_F(ByteLogFixture, WhatStartsANewLine)
{
    struct Write {
        std::string bytes;
        bool received;
        int ms;   // after 10:00:00.000
    };
    struct SplitRow {
        const char* what;
        std::vector<Write> writes;
        std::vector<std::string> lines;
    } rows[] = {
        {"16 bytes fill a line", {{"0123456789abcdef", false, 0}},
         {"T 30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66"}},
        {"a 17th byte", {{"0123456789abcdefg", false, 0}},
         {"T 30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66", "T 67"}},
        {"a change of direction", {{"AB", false, 0}, {"C", true, 0}, {"D", false, 0}}, {"T 41 42", "R 43", "T 44"}},
        {"299 ms after the line's first byte", {{"A", false, 0}, {"B", false, 150}, {"C", false, 299}},
         {"T 41 42 43"}},
        {"300 ms after it", {{"A", false, 0}, {"B", false, 299}, {"C", false, 300}}, {"T 41 42", "T 43"}},
        {"earlier than the line's time", {{"A", false, 100}, {"B", false, 99}}, {"T 41", "T 42"}},
    };
    for (const SplitRow& row : rows) {
        fs::remove_all(folder);
        {
            LogByte log(folder.c_str(), "comms$.log");
            log.setEnable(true);
            deliver_log_events();
            for (const Write& write : row.writes) {
                at(10, 0, write.ms / 1000, write.ms % 1000);
                log.wr(write.bytes.data(), uint4(write.bytes.size()), write.received);
            }
            deliver_log_events();
        }
        EXPECT_EQ(byte_lines(working()), row.lines) << row.what;
    }
}

TEST_F(ByteLogFixture, BreaksAndTheDisabledLog)
{
    at(8, 0, 0, 0);
    std::string dashes(50, '-');
    {
        LogByte log(folder.c_str(), "comms$.log");
        log.setEnable(true);
        log.wr("AB", 2, false);
        log.force_break("");
        log.force_break("closing");
        log.force_break(nullptr);
        deliver_log_events();
    }
    std::string bytes_line = "08:00:00.000 T 41 42 " + std::string(14 * 3, ' ') + " AB\r\n";
    EXPECT_EQ(working(), bytes_line + "\r\n\r\nB r e a k " + dashes + "\r\n" + "\r\n\r\nclosing\r\nB r e a k " +
                             dashes + "\r\n" + "\r\n\r\nB r e a k " + dashes + "\r\n");

    fs::remove_all(folder);
    {
        LogByte log(folder.c_str(), "comms$.log");
        EXPECT_TRUE(fs::is_directory(folder)) << "the folder exists from construction on";
        log.wr("ABC", 3, false);
        log.force_break("x");
        deliver_log_events();
        EXPECT_FALSE(log.has_file());
        log.setEnable(true);
        log.setEnable(false);
        deliver_log_events();
        log.wr("D", 1, false);
        deliver_log_events();
    }
    // Records of the time it was off are dropped; enabling made the file.
    EXPECT_TRUE(fs::exists(fs::path(folder) / "comms$.log"));
    EXPECT_EQ(working(), "");
    fs::remove_all(folder);
    {
        LogByte log(folder.c_str(), "comms$.log");
        log.wr("ABC", 3, false);
        deliver_log_events();
    }
    EXPECT_TRUE(fs::is_empty(folder)) << "a disabled log opens no file";
}

TEST_F(ByteLogFixture, BytesFromAnotherThreadArriveInOrder)
{
    at(9, 0, 0, 0);
    std::string expected;
    {
        LogByte log(folder.c_str(), "comms$.log");
        log.setEnable(true);
        std::thread writer([&] {
            for (int i = 0; i < 640; ++i) {
                unsigned char b = (unsigned char)(i & 0xFF);
                log.wr(&b, 1, false);
            }
        });
        writer.join();
        deliver_log_events();
    }
    std::vector<std::string> lines = byte_lines(working());
    ASSERT_EQ(lines.size(), 40u);
    for (int line = 0; line < 40; ++line) {
        std::string want = "T";
        for (int i = line * 16; i < line * 16 + 16; ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02x", i & 0xFF);
            want += hex;
        }
        EXPECT_EQ(lines[size_t(line)], want) << line;
    }
}

TEST_F(ByteLogFixture, AClientGetsOneNoticeUntilItFetches)
{
    at(9, 0, 0, 0);
    LogByte log(folder.c_str(), "comms$.log");
    NoticeCounter client;
    log.set_client(&client);
    log.wr("0123456789abcdefXY", 18, false);   // one full line flushed
    deliver_log_events();
    EXPECT_EQ(client.notices, 1);
    log.wr("Z", 1, true);                        // "XY" flushed too
    log.force_break("");                         // and "Z"
    deliver_log_events();
    EXPECT_EQ(client.notices, 1) << "no second notice before the client fetches";
    LogByte::Record records[2];
    ASSERT_EQ(log.get_records(records, 2), 2u);
    EXPECT_EQ(records[0].count, 16);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(records[1].bytes), records[1].count), "XY");
    EXPECT_EQ(log.pending_count(), 1u);
    log.wr("Q", 1, false);
    log.force_break("");
    deliver_log_events();
    EXPECT_EQ(client.notices, 2) << "fetching opens the way for the next notice";
    ASSERT_EQ(log.get_records(records, 2), 2u);
    EXPECT_TRUE(records[0].received);
    EXPECT_EQ(records[1].bytes[0], 'Q');

    // A client set while records wait is told at once; none waiting, nothing.
    log.wr("R", 1, false);
    log.force_break("");
    deliver_log_events();
    NoticeCounter later;
    log.set_client(&later);
    deliver_log_events();
    EXPECT_EQ(later.notices, 1);
    log.get_records(records, 2);
    NoticeCounter idle;
    log.set_client(&idle);
    deliver_log_events();
    EXPECT_EQ(idle.notices, 0);
    log.set_client(nullptr);
}

TEST_F(ByteLogFixture, AStaleRecordIsFlushedAfter300Ms)
{
    at(9, 0, 0, 0);
    LogByte log(folder.c_str(), "comms$.log");
    log.setEnable(true);
    NoticeCounter client;
    log.set_client(&client);
    log.flush_if_stale();
    EXPECT_EQ(log.pending_count(), 0u) << "an empty record";

    log.wr("AB", 2, false);
    deliver_log_events();
    at(9, 0, 0, 300);
    log.flush_if_stale();
    EXPECT_EQ(log.pending_count(), 0u) << "300 ms: not yet stale";
    at(9, 0, 0, 301);
    log.flush_if_stale();
    ASSERT_EQ(log.pending_count(), 1u) << "301 ms: flushed";
    log.flush_if_stale();
    EXPECT_EQ(log.pending_count(), 1u) << "the record was emptied";
    LogByte::Record record;
    log.get_records(&record, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record.bytes), record.count), "AB");
    log.set_client(nullptr);
    log.setEnable(false);
    EXPECT_EQ(byte_lines(working()), (std::vector<std::string>{"T 41 42"})) << "written to the file once";
}

TEST_F(ByteLogFixture, BalingBySize)
{
    struct BaleRow {
        const char* base;
        std::vector<std::string> files;   // after three records of 600 bytes
        std::string first_baled;
    } rows[] = {
        {"comms$.log", {"comms$.log", "comms1.log", "comms2.log"}, "comms1.log"},
        {"comms.log", {"comms.log", "comms.log1", "comms.log2"}, "comms.log1"},
    };
    for (const BaleRow& row : rows) {
        fs::remove_all(folder);
        at(10, 0, 0, 0);
        LogBaler baler(folder.c_str(), row.base);
        baler.set_bale_size(1000, 10);
        EXPECT_EQ(baler.get_bale_size(), 1024u);
        baler.setEnable(true);
        for (char c : std::string("abc"))
            baler.write_record(TextRecord(std::string(600, c)));
        baler.setEnable(false);
        std::vector<std::string> names = Tev::Testing::sorted_names(folder);
        EXPECT_EQ(names, row.files) << row.base;
        EXPECT_EQ(read_file(fs::path(folder) / row.first_baled), std::string(600, 'a') + "\r\n") << row.base;
        EXPECT_EQ(read_file(fs::path(folder) / row.base), std::string(600, 'c') + "\r\n") << row.base;
    }
}

TEST_F(ByteLogFixture, BalingKeepsMaxFilesAndNeverDeletesTheWorkingFileOrOthers)
{
    struct KeepRow {
        const char* what;
        uint4 max_files;
        std::vector<std::pair<std::string, int>> present;   // name, last-write hour of 2024-05-06
        std::vector<std::string> files;                     // after one bale
        std::string working_renamed_to;
    } rows[] = {
        {"the oldest goes and lends its name", 3,
         {{"comms$.log", 9}, {"comms1.log", 7}, {"comms2.log", 8}, {"comms-notes.log", 1}, {"comms1.log.bak", 2}},
         {"comms$.log", "comms-notes.log", "comms1.log", "comms1.log.bak", "comms2.log"}, "comms1.log"},
        {"an old working file stays", 2, {{"comms$.log", 1}, {"comms1.log", 5}},
         {"comms$.log", "comms1.log"}, "comms1.log"},
        {"below the limit: the next free number", 4, {{"comms$.log", 9}, {"comms1.log", 7}},
         {"comms$.log", "comms1.log", "comms2.log"}, "comms2.log"},
    };
    for (const KeepRow& row : rows) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& [name, hour] : row.present) {
            dir.write("logs/" + name, name + std::string(1000, '.'));
            ASSERT_TRUE(Tev::set_file_time(path_text(fs::path(folder) / name), Tev::ZirDate(2024, 5, 6, hour)));
        }
        at(10, 0, 0, 0);
        LogBaler baler(folder.c_str(), "comms$.log");
        baler.set_bale_size(1024, row.max_files);
        baler.setEnable(true);
        baler.write_record(TextRecord(std::string(100, 'n')));
        baler.setEnable(false);
        std::vector<std::string> names = Tev::Testing::sorted_names(folder);
        EXPECT_EQ(names, row.files) << row.what;
        EXPECT_EQ(read_file(fs::path(folder) / row.working_renamed_to).substr(0, 10), "comms$.log") << row.what;
        EXPECT_EQ(read_file(fs::path(folder) / "comms$.log"), std::string(100, 'n') + "\r\n") << row.what;
    }
}

TEST_F(ByteLogFixture, SettingsAreKeptInRange)
{
    LogBaler baler(folder.c_str(), "comms$.log");
    EXPECT_EQ(baler.get_bale_size(), 1200000u);
    EXPECT_EQ(baler.get_max_files(), 10u);
    baler.set_bale_size(10, 0);
    EXPECT_EQ(baler.get_bale_size(), 1024u);
    EXPECT_EQ(baler.get_max_files(), 1u);
    Tev::Testing::VirtualTimers timers;
    struct IntervalRow {
        int8 ms;
        int8 nanoseconds;
    } rows[] = {{500, 1000000000}, {-5, 1000000000}, {1000, 1000000000}, {3600000, 3600000000000}};
    for (const IntervalRow& row : rows) {
        baler.set_bale_interval(true, row.ms, timers.service);
        EXPECT_EQ(baler.get_interval(), row.nanoseconds) << row.ms;
    }
    baler.set_bale_interval(false, 500, timers.service);
    EXPECT_FALSE(baler.is_bale_on_time());
}

TEST_F(ByteLogFixture, BalingOnTheHour)
{
    Tev::Testing::VirtualTimers timers;
    fs::create_directories(folder);
    dir.write("logs/comms$.log", "");
    ASSERT_TRUE(Tev::set_file_time(path_text(fs::path(folder) / "comms$.log"), Tev::ZirDate(2024, 5, 6, 10, 30)));
    at(10, 59, 58, 0);
    ScheduledLog log(folder.c_str(), "comms$.log");
    log.set_bale_interval(true, 3600000, timers.service);
    log.setEnable(true);
    log.wr("A", 1, false);
    deliver_log_events();
    at(10, 59, 59, 0);
    log.wr("B", 1, false);   // "A" written: same hour as the file
    deliver_log_events();
    at(11, 0, 0, 500);
    log.wr("C", 1, false);   // "B" written, baling first: a new hour
    deliver_log_events();
    log.force_break("");     // "C" written
    deliver_log_events();
    std::vector<std::string> baled = byte_lines(read_file(fs::path(folder) / "comms1.log"));
    EXPECT_EQ(baled, (std::vector<std::string>{"T 41"}));
    std::vector<std::string> lines = log_lines(working());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "New File:  2024-05-06 11:00:00.5");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(line_bytes(lines[2]), "T 42");

    // The schedule's turn bales without a record.
    ASSERT_NE(log.schedule(), 0u);
    at(11, 30, 0, 0);
    log.on_schedule_expired(log.schedule() + 1);
    EXPECT_FALSE(fs::exists(fs::path(folder) / "comms2.log")) << "another schedule's turn";
    log.on_schedule_expired(log.schedule());
    EXPECT_TRUE(fs::exists(fs::path(folder) / "comms2.log"));
    EXPECT_EQ(log_lines(working()), (std::vector<std::string>{"New File:  2024-05-06 11:30:00", ""}));
}

TEST_F(ByteLogFixture, BadSurroundingsLeaveTheLogRunningWithoutAFile)
{
    at(10, 0, 0, 0);
    auto exercise = [&](LogByte& log) {
        EXPECT_NO_THROW({
            log.setEnable(true);
            log.wr("AB", 2, false);
            log.force_break("x");
            log.wr("CD", 2, true);
            log.force_break("");
            deliver_log_events();
            log.setEnable(false);
            deliver_log_events();
        });
    };
    // A folder that cannot be created: a file stands where it would be.
    dir.write("plain", "file");
    {
        LogByte log(path_text(dir / "plain" / "logs").c_str(), "comms$.log");
        exercise(log);
        EXPECT_FALSE(log.has_file());
    }
    EXPECT_EQ(read_file(dir / "plain"), "file");

    // A base name that is a path: no file is made anywhere.
    for (const char* base : {"../escape.log", "sub/x.log", "..\\up.log", "..", ""}) {
        LogByte log(folder.c_str(), base);
        exercise(log);
        EXPECT_FALSE(log.has_file()) << base;
    }
    EXPECT_FALSE(fs::exists(dir / "escape.log"));
    EXPECT_TRUE(fs::is_empty(folder));

    // A disk that fills: the working file is a full device.
    if (fs::exists("/dev/full")) {
        fs::create_symlink("/dev/full", fs::path(folder) / "comms$.log");
        LogByte log(folder.c_str(), "comms$.log");
        exercise(log);
        EXPECT_FALSE(log.has_file());
        fs::remove(fs::path(folder) / "comms$.log");
    }

    // The working file deleted under the log: the next record makes a new one.
    {
        LogByte log(folder.c_str(), "comms$.log");
        log.setEnable(true);
        log.wr("A", 1, false);
        log.force_break("");
        deliver_log_events();
        ASSERT_TRUE(fs::remove(fs::path(folder) / "comms$.log"));
        log.wr("B", 1, false);
        log.force_break("");
        deliver_log_events();
    }
    std::vector<std::string> lines = log_lines(working());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(line_bytes(lines[0]), "T 42");
}
