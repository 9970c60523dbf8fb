#include "apps/tunevo/osloaders/tests/support/boot_loader_fixture.h"

#include "apps/tunevo/osloaders/large_srecord_loader.h"
#include "foundation/checksums.h"
#include "testsupport/process.h"
#include "tunevo/protocol/frame.h"

#include <chrono>
#include <fstream>

namespace Tev::Testing {

namespace {
const std::string boot_loaders_dir = TEV_BOOT_LOADERS_DIR;
}

std::size_t RecordingDriver::count(const std::string& bytes) const
{
    std::size_t n = 0;
    for (const auto& one : sends)
        if (one == bytes)
            ++n;
    return n;
}

std::string hex_of(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string reply_frame(uint1 type, uint1 outcome)
{
    unsigned char message[6] = {0xF2, type, 0, outcome, 0, 0};
    uint2 nullifier = calc_sig_nullifier(calc_sig_for(message, 4));
    message[4] = uint1(nullifier >> 8);
    message[5] = uint1(nullifier);
    StrBin framed;
    Tunevo::encode_frame(framed, message, 6);
    return std::string(reinterpret_cast<const char*>(framed.data()), framed.length());
}

BootLoaderFixture::BootLoaderFixture()
{
    OsLoader::supply_loader_texts();
    OsLoader::register_large_srecord_models();
}

std::string BootLoaderFixture::make_image(const std::string& kind, const std::vector<std::string>& args)
{
    std::string path = (folder.path() / ("image" + std::to_string(++image_count))).string();
    std::vector<std::string> argv{python_program(), boot_loaders_dir + "/make_images.py", kind, path};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessResult result = run_process(argv);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    facts.clear();
    for (const std::string& line : lines_of(result.out)) {
        auto space = line.find(' ');
        if (space != std::string::npos)
            facts[line.substr(0, space)] = line.substr(space + 1);
    }
    return path;
}

std::string BootLoaderFixture::write_file(const std::string& name, const std::string& bytes)
{
    auto path = folder.path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

void BootLoaderFixture::start(OsLoader::OsLoaderBase& loader)
{
    driver = new RecordingDriver;
    held.bind(driver);
    loader.start(held, &events);
    settle();
}

void BootLoaderFixture::answer(OsLoader::OsLoaderBase& loader, const std::string& bytes)
{
    loader.on_driver_data(driver, bytes.data(), uint4(bytes.size()));
    settle();
}

void BootLoaderFixture::start_standin(const std::string& kind)
{
    start_program({python_program(), "-u", boot_loaders_dir + "/boot_loader.py", "--kind", kind, "--tcp"});
    std::string line = await_peer("tcp ", 0, 20000);
    ASSERT_NE(line, "") << "the boot-loader stand-in did not start";
    port = uint2(std::stoi(line.substr(4)));
    ASSERT_NE(await_peer("ready", 0, 20000), "");
}

void BootLoaderFixture::start_over_standin(OsLoader::OsLoaderBase& loader)
{
    link_destroyed = std::make_shared<bool>(false);
    link = new TcpLoaderLink(&loader, link_destroyed);
    SharedPtr<OsLoader::OsLoaderDriver> connected(link);
    link->open("127.0.0.1", port);
    ASSERT_TRUE(pump_until([&] { return link->connected; }, 20000)) << "the link did not connect";
    loader.start(connected, &events);
}

std::string BootLoaderFixture::await_event(const std::string& prefix, std::size_t skip, uint4 timeout_ms)
{
    return await_peer("event " + prefix, skip, timeout_ms);
}

std::size_t BootLoaderFixture::count_events(const std::string& prefix)
{
    std::size_t n = 0;
    for (const auto& line : peer->lines())
        if (line.rfind("event " + prefix, 0) == 0)
            ++n;
    return n;
}

void BootLoaderFixture::settle()
{
    // A timer due within the service's polling window keeps its thread
    // awake, posting an expiry pass after each pass: the queue then never
    // stays empty, so that wait ends after a moment on the clock alone,
    // once no timer is due by it (each pass run here), or a loaded
    // machine's late expiry pass would meet the clock's next move.
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        bool asleep = clock->sleepers() > 0;
        bool idle = EventLoop::pump_queued() == 0;
        if (idle && asleep)
            return;
        auto now = std::chrono::steady_clock::now();
        if (now - start > std::chrono::milliseconds(300) && !timer->any_due())
            return;
        if (now - start > std::chrono::seconds(20))
            return;
        Platform::wait_message(2);
    }
}

bool BootLoaderFixture::caught_up(uint4 timeout_ms)
{
    // The time runs from the last byte either way: a busy stand-in that
    // still answers is waited for, one that stalls is given up on.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (*link_destroyed)
            return true;
        // The stand-in's own lines wake this thread too (each one a thread
        // message), so "nothing queued" cannot be asked of the queue: run
        // what is queued, note the link's counts, and look whether they
        // stay put while the stand-in's counts match them.
        EventLoop::pump_queued();
        if (*link_destroyed)
            return true;
        uint8 sent = link->bytes_sent, received = link->bytes_received;
        std::size_t skip = peer->line_count();
        peer->send("counts");
        // Its "ok" follows the counts: once it is in, no answer of ours is
        // on its way.
        if (await_peer("ok counts", skip, timeout_ms).empty())
            return false;
        std::string line = peer->find("counts ", skip);
        auto rx = line.find(" rx="), tx = line.find(" tx=");
        if (rx == std::string::npos || tx == std::string::npos)
            return false;
        EventLoop::pump_queued();
        if (*link_destroyed)
            return true;
        bool still = link->bytes_sent == sent && link->bytes_received == received;
        if (still && std::stoull(line.substr(rx + 4)) == sent && std::stoull(line.substr(tx + 4)) == received)
            return true;
        auto now = std::chrono::steady_clock::now();
        if (!still)
            deadline = now + std::chrono::milliseconds(timeout_ms);
        else if (now > deadline)
            return false;
        // The counts are asked again after a moment: the pace of this wait.
        pump_for(20);
    }
}

void BootLoaderFixture::advance(uint4 ms)
{
    settle();
    clock->advance(ms);
    settle();
}

bool BootLoaderFixture::advance_until(const std::function<bool()>& done, uint4 step, uint4 limit)
{
    // Each step gives the stand-in up to 5 ms of real time to answer before
    // the clock moves on: a clock that ran ahead of it would meet the
    // loaders' time-outs before its replies.
    for (uint4 passed = 0; passed <= limit; passed += step) {
        if (pump_until(done, 5))
            return true;
        advance(step);
    }
    return done();
}

} // namespace Tev::Testing
