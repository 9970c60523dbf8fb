// The backup run against the plain receive it is built on: the same 40
// files of 5 MB (logger tables as text, which deflate well, and a fifth of
// them noise, which does not) received from the engine stand-in over the
// in-process server, once into a backup archive and once each straight to a
// file with no archive. Timed in turns in one run; the row's goal is the
// backup within 1.3 times the plain receive.
#include "apps/tunevo/logger/restore_run/backup_run.h"

#include "apps/tunevo/logger/restore_run/tests/support/logger_node_fixture.h"
#include "foundation/hex_text.h"
#include "testsupport/bench_pairs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

// The default; main() replaces it from the command line before the test reads it.
int rounds = 5;

// 40 files of 5 << 20 = 5,242,880 bytes make the 200 MB that the printed row states as fixed text,
// so that text must change with these two.
constexpr int file_count = 40;
constexpr std::size_t file_size = 5u << 20;

// Comma-separated records with a running number and seeded random values: the repeated date and
// layout deflate well, and a given seed yields the same text in each run.
std::string table_text(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text;
    // The loop stops only after the record that reaches the size, so the text may overshoot by
    // part of a record; the spare 64 bytes hold that without another allocation.
    text.reserve(size + 64);
    for (long record = 0; text.size() < size; ++record)
        text += "\"2026-12-29 01:" + std::to_string(record % 60) + ":00\"," + std::to_string(record) + "," +
            std::to_string(random() % 2000 / 100.0) + "," + std::to_string(random() % 1000) + "\r\n";
    // Cuts the overshoot to the exact size, usually in the middle of a record.
    text.resize(size);
    return text;
}

// One draw for each byte, of which the cast keeps the low eight bits, so deflate finds next to
// nothing to shorten.
std::string noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, 0);
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

// Drops all reports so that no display work is timed with the run; ended is what the pump waits
// for.
struct QuietView : Tev::Tunevo::BackupView {
    bool ended = false;
    void log(const StrAsc&) override {}
    void show_files(const StrAsc&, uint4, uint4) override {}
    void show_file(const StrAsc&, uint8, uint8) override {}
    void run_ended(bool) override { ended = true; }
};

// Receives files one after the other, each to a file of its own.
struct PlainReceive : Veyra::Device::FileReceiverClient {
    // server, files and folder must be set before start_next(), which reads them without a check.
    Server* server = nullptr;
    std::vector<Tev::Tunevo::BackupFile> files;
    std::string folder;
    std::size_t next = 0;
    bool failed = false;
    Tev::SharedPtr<Veyra::Device::FileReceiver> receiver;

    void start_next()
    {
        // Past the last file the receiver is cleared, and that alone makes done() true.
        if (next >= files.size()) {
            receiver.clear();
            return;
        }
        receiver.bind(new Veyra::Device::FileReceiver);
        receiver->set_device_name(u"logger");
        receiver->set_file_name(files[next].name);
        // Named by position, 0.dat to 39.dat, since the logger's names hold a colon, which not
        // every file system takes.
        const std::string path = folder + "/" + std::to_string(next) + ".dat";
        receiver->start(this,
                        Veyra::Device::FileReceiver::receive_sink_handle(
                            new Veyra::Device::FileReceiverHelpers::file_sink_type(StrAsc(path.c_str()))),
                        server->get_network_mapper().get_rep());
    }
    void on_complete(Veyra::Device::FileReceiver*, uint4 outcome) override
    {
        if (outcome != outcome_success) {
            // Jumping to the end of the list and clearing the receiver makes done() true, so the
            // pump stops at once instead of waiting out its limit, and failed tells the test why.
            failed = true;
            receiver.clear();
            next = files.size();
            return;
        }
        ++next;
        start_next();
    }
    // Also true before the first start_next(), so it means something only once that was called.
    bool done() const { return !receiver; }
};

class BackupBench : public Tev::Tunevo::Testing::LoggerNodeFixture {};

TEST_F(BackupBench, BackupAgainstThePlainReceive)
{
    std::vector<Tev::Tunevo::BackupFile> files;
    for (int i = 0; i < file_count; ++i) {
        // i % 5 == 4 picks files 4, 9 and so on to 39: 8 of the 40 are noise and 32 are text. The
        // index is the seed, so no two files are generated alike.
        const std::string bytes = i % 5 == 4 ? noise(file_size, unsigned(i)) : table_text(file_size, unsigned(i));
        const std::string name = "CRD:table" + std::to_string(i) + ".dat";
        ASSERT_EQ(engine.command("file logger " + name + " " + Tev::hex_text(bytes.data(), bytes.size())), "ok");
        Tev::Tunevo::BackupFile file;
        file.name = StrAsc(name.c_str());
        file.size = int8(bytes.size());
        files.push_back(file);
    }
    // The engine's message log would hold every fragment.
    engine.command("log off");
    const std::string out = (dir.path() / "out").string();
    std::filesystem::create_directories(out);

    // The view is declared before the run and so outlives it, as the run keeps a reference. Only
    // start() and the pumping are timed, not the construction or the teardown. The connection has
    // no timer, so no stall time-out applies and the pump's limit bounds the wait.
    auto ours = [&] {
        QuietView view;
        Tev::Tunevo::BackupRun::Connection connection;
        connection.server = server.get_rep();
        connection.manager = manager;
        Tev::Tunevo::BackupRun run(view, connection, StrAsc((out + "/backup.zip").c_str()), files);
        const double seconds = Tev::Testing::time_call([&] {
            run.start();
            pump_until([&] { return view.ended; }, 600000);
        });
        EXPECT_TRUE(view.ended);
        EXPECT_EQ(run.get_files_done(), uint4(files.size()));
        return seconds;
    };
    // Same file list, server and timed span as the backup, so the difference is the cost of the
    // archive: manifest, deflating and copying. A new PlainReceive each round starts again at the
    // first file.
    auto peer = [&] {
        PlainReceive plain;
        plain.server = server.get_rep();
        plain.files = files;
        plain.folder = out;
        const double seconds = Tev::Testing::time_call([&] {
            plain.start_next();
            pump_until([&] { return plain.done(); }, 600000);
        });
        EXPECT_FALSE(plain.failed);
        return seconds;
    };
    const auto times = Tev::Testing::time_pair(rounds, ours, peer);
    std::cout << "load " << Tev::Testing::load_average() << "\n";
    Tev::Testing::print_row(std::cout, "tunevo backup: 200 MB in 40 files into an archive",
                            "the same files received straight to disk", times, Tev::Testing::Goal{1.3}, "s", 1);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before RUN_ALL_TESTS(), since the test passes rounds to time_pair().
    rounds = Tev::Testing::take_row_options(argc, argv).rounds;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
