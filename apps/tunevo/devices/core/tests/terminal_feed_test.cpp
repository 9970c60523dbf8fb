// The terminal's byte handling without a display: streams built from plain
// bytes with real frames between them, cut into random blocks, must show
// exactly the plain bytes; pausing holds the newest 32768 and exports all.
// The same against an independent Python reference (tests/peers/
// terminal_reference.py), whose frames come from the device stand-in.
#include "apps/tunevo/devices/core/terminal_feed.h"

#include "foundation/checksums.h"
#include "foundation/hex_text.h"
#include "testsupport/process.h"
#include "tunevo/protocol/frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>

using namespace Tev;
using namespace Tev::Tunevo;

namespace {

// A signed frame of the configuration protocol with a random body (which
// may hold the delimiter and the quote: the encoder quotes them).
std::string make_frame(std::mt19937& random, std::size_t body)
{
    std::string message(1, char(0xF2));
    for (std::size_t i = 0; i < body; ++i)
        message.push_back(char(random() & 0xFF));
    uint2 nullifier = calc_sig_nullifier(calc_sig_for(message.data(), uint4(message.size())));
    message.push_back(char(nullifier >> 8));
    message.push_back(char(nullifier & 0xFF));
    StrBin framed;
    encode_frame(framed, message.data(), uint4(message.size()));
    return std::string(reinterpret_cast<const char*>(framed.data()), framed.length());
}

// Plain bytes never hold the delimiter: that is what makes them plain.
std::string make_plain(std::mt19937& random, std::size_t count)
{
    std::string plain;
    while (plain.size() < count) {
        char c = char(random() & 0xFF);
        if (static_cast<unsigned char>(c) != 0xBD)
            plain.push_back(c);
    }
    return plain;
}

struct WireStream {
    std::string wire;    // what the device sends
    std::string plain;   // what the screen must show
};

WireStream make_wire_stream(std::mt19937& random, int pieces)
{
    WireStream stream;
    for (int i = 0; i < pieces; ++i) {
        std::string plain = make_plain(random, random() % 40);
        stream.wire += plain;
        stream.plain += plain;
        if (random() % 2 == 0)
            stream.wire += make_frame(random, 4 + random() % 60);
    }
    return stream;
}

// Feeds the wire in random blocks (1 to max_block bytes).
void feed_chunked(TerminalFeed& feed, const std::string& wire, std::mt19937& random, std::size_t max_block)
{
    std::size_t at = 0;
    while (at < wire.size()) {
        std::size_t block = 1 + random() % max_block;
        block = std::min(block, wire.size() - at);
        feed.receive(wire.data() + at, block);
        at += block;
    }
}

} // namespace

TEST(TerminalFeed, FramesNeverReachTheScreenHoweverTheStreamIsCut)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        WireStream stream = make_wire_stream(random, 30);
        std::string shown;
        TerminalFeed feed(true, [&](const char* bytes, std::size_t count) { shown.append(bytes, count); });
        auto exported = SharedPtr<std::ostream>(new std::ostringstream);
        feed.set_export_stream(exported);
        const std::size_t max_block = seed % 3 == 0 ? 3 : seed % 3 == 1 ? 64 : 2048;
        feed_chunked(feed, stream.wire, random, max_block);
        ASSERT_EQ(shown, stream.plain) << "seed " << seed;
        EXPECT_EQ(static_cast<std::ostringstream&>(*exported).str(), stream.plain) << "seed " << seed;
        EXPECT_EQ(feed.get_bytes_exported(), stream.plain.size());
    }
}

TEST(TerminalFeed, AFrameCutBetweenTwoBlocksIsStillRemoved)
{
    std::mt19937 random(7);
    const std::string frame = make_frame(random, 20);
    for (std::size_t cut = 1; cut < frame.size(); ++cut) {
        std::string shown;
        TerminalFeed feed(true, [&](const char* bytes, std::size_t count) { shown.append(bytes, count); });
        const std::string first = "AB" + frame.substr(0, cut);
        const std::string second = frame.substr(cut) + "CD";
        feed.receive(first.data(), first.size());
        feed.receive(second.data(), second.size());
        EXPECT_EQ(shown, "ABCD") << "cut at " << cut;
    }
}

TEST(TerminalFeed, WithoutScanningEveryByteIsShown)
{
    std::mt19937 random(3);
    const std::string wire = "x" + make_frame(random, 8) + "y";
    std::string shown;
    TerminalFeed feed(false, [&](const char* bytes, std::size_t count) { shown.append(bytes, count); });
    feed.receive(wire.data(), wire.size());
    EXPECT_EQ(shown, wire);
}

TEST(TerminalFeed, PausedBytesKeepTheNewest32768AndExportAllOnce)
{
    std::mt19937 random(11);
    const std::string plain = make_plain(random, 40000);
    for (bool scan : {true, false}) {
        std::string shown;
        TerminalFeed feed(scan, [&](const char* bytes, std::size_t count) { shown.append(bytes, count); });
        auto exported = SharedPtr<std::ostream>(new std::ostringstream);
        feed.set_export_stream(exported);
        feed.set_paused(true);
        feed_chunked(feed, plain, random, 1500);
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(feed.get_held(), plain.substr(40000 - 32768));
        feed.set_paused(false);
        EXPECT_EQ(shown, plain.substr(40000 - 32768)) << "shown once on resume";
        EXPECT_TRUE(feed.get_held().empty());
        feed.set_paused(false);
        EXPECT_EQ(shown.size(), 32768u) << "a second resume shows nothing again";
        EXPECT_EQ(static_cast<std::ostringstream&>(*exported).str(), plain);
        EXPECT_EQ(feed.get_bytes_exported(), 40000u);
    }
}

TEST(TerminalFeed, OneBlockLargerThanTheHoldKeepsItsTail)
{
    std::string shown;
    TerminalFeed feed(false, [&](const char* bytes, std::size_t count) { shown.append(bytes, count); });
    feed.set_paused(true);
    feed.receive("head", 4);
    std::string big(40000, 'z');
    big.replace(big.size() - 5, 5, "tail!");
    feed.receive(big.data(), big.size());
    EXPECT_EQ(feed.get_held().size(), 32768u);
    EXPECT_EQ(feed.get_held().substr(32763), "tail!");
}

TEST(TerminalFeed, ANewExportRestartsTheCountAndEndingItWritesNoMore)
{
    TerminalFeed feed(true, [](const char*, std::size_t) {});
    auto first = SharedPtr<std::ostream>(new std::ostringstream);
    feed.set_export_stream(first);
    feed.receive("abc", 3);
    EXPECT_EQ(feed.get_bytes_exported(), 3u);
    feed.set_export_stream(SharedPtr<std::ostream>());
    EXPECT_EQ(feed.get_bytes_exported(), 0u);
    feed.receive("def", 3);
    EXPECT_EQ(static_cast<std::ostringstream&>(*first).str(), "abc");
    auto second = SharedPtr<std::ostream>(new std::ostringstream);
    feed.set_export_stream(second);
    feed.receive("g", 1);
    EXPECT_EQ(feed.get_bytes_exported(), 1u);
    EXPECT_EQ(static_cast<std::ostringstream&>(*second).str(), "g");
}

TEST(TerminalFeed, ShowsAndExportsWhatThePythonReferenceSaysWithPausesBetweenBlocks)
{
    const auto script = std::filesystem::path(__FILE__).parent_path() / "peers" / "terminal_reference.py";
    auto made = Tev::Testing::run_process({Tev::Testing::python_program(), script.string(), "2726", "60"});
    ASSERT_EQ(made.exit_code, 0) << made.out;
    std::istringstream lines(made.out);
    std::string line;
    int streams = 0;
    std::string shown;
    std::unique_ptr<TerminalFeed> feed;
    SharedPtr<std::ostream> exported;
    std::string name;
    while (std::getline(lines, line)) {
        const std::string word = line.substr(0, line.find(' '));
        const std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : std::string();
        if (word == "stream") {
            name = line;
            ++streams;
            shown.clear();
            feed = std::make_unique<TerminalFeed>(true, [&](const char* bytes, std::size_t count) {
                shown.append(bytes, count);
            });
            exported = SharedPtr<std::ostream>(new std::ostringstream);
            feed->set_export_stream(exported);
        } else if (word == "block") {
            const std::string bytes = bytes_from_hex_text(rest);
            feed->receive(bytes.data(), bytes.size());
        } else if (word == "pause" || word == "resume") {
            feed->set_paused(word == "pause");
        } else if (word == "shown") {
            ASSERT_EQ(hex_text(shown.data(), shown.size()), rest) << name;
        } else if (word == "exported") {
            const std::string held = static_cast<std::ostringstream&>(*exported).str();
            ASSERT_EQ(hex_text(held.data(), held.size()), rest) << name;
            EXPECT_EQ(feed->get_bytes_exported(), held.size()) << name;
        }
    }
    EXPECT_EQ(streams, 60);
}
