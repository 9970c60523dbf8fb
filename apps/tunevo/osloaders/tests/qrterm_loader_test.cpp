// The boot-terminal loader behind a recording driver on the virtual clock:
// the image checks on generated and broken images, and the dialogue with
// the test answering for the device.
#include "apps/tunevo/osloaders/qrterm_loader.h"

#include "apps/tunevo/osloaders/tests/support/boot_loader_fixture.h"
#include "foundation/checksums.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::OsLoader::QrtermLoader;
using Tev::Testing::BootLoaderFixture;

class BootTerminal : public BootLoaderFixture {
protected:
    std::string bytes_of(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string check(const std::string& bytes)
    {
        uint4 send_size = 0;
        uint4 failure = Tev::OsLoader::check_boot_image(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                        bytes.size(), send_size);
        return failure == 0 ? "sound " + std::to_string(send_size)
                            : Tev::OsLoader::LoaderTexts::qrterm().get_string(failure).to_string();
    }
    SharedPtr<QrtermLoader> opened(const std::vector<std::string>& args, int method = 0)
    {
        SharedPtr<QrtermLoader> loader(new QrtermLoader(timer, method));
        path = make_image("boot", args);
        loader->open(StrAsc(path.c_str()));
        return loader;
    }
    // Synchronised and erased: the first fragment is out.
    void to_fragments(QrtermLoader& loader)
    {
        start(loader);
        answer(loader, "\xBC");
        EXPECT_EQ(loader.get_state(), QrtermLoader::state_sync_answer);
        answer(loader, "\x5A\xFE");
        EXPECT_EQ(loader.get_state(), QrtermLoader::state_erase);
        answer(loader, "\xBC\xBD");
        EXPECT_EQ(loader.get_state(), QrtermLoader::state_about_to_send);
        advance(10);
        EXPECT_EQ(loader.get_state(), QrtermLoader::state_fragment);
    }
    void echo(QrtermLoader& loader)
    {
        const std::string& last = driver->sends.back();
        ASSERT_EQ(last.size(), 1026u);
        answer(loader, last.substr(1024));
    }
    std::string path;
};

TEST_F(BootTerminal, TheImageChecksReadNothingPastTheFile)
{
    std::string chain = bytes_of(make_image("boot", {"--order", "le", "--code", "48", "--length", "30000",
                                                     "--boot-segment", "24576", "--filter", "500"}));
    std::string single = bytes_of(make_image("boot", {"--order", "be", "--code", "1000", "--length", "20000",
                                                      "--boot-segment", "16384"}));
    std::string plain = bytes_of(make_image("boot", {"--order", "be", "--code", "256", "--length", "3000"}));
    auto flip = [](std::string bytes, std::size_t at) {
        bytes[at] = char(bytes[at] ^ 0x40);
        return bytes;
    };
    std::string filter_first = bytes_of(make_image("boot", {"--order", "le", "--code", "9058", "--length", "100"}));
    std::string huge = plain;
    huge[2] = huge[3] = huge[4] = huge[5] = '\xFF';
    struct Case {
        const char* name;
        std::string bytes;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"little-endian chain with a filter module", chain, "sound 30010"},
        {"big-endian with a boot segment", single, "sound 20010"},
        {"big-endian without", plain, "sound 3010"},
        {"nine bytes", plain.substr(0, 9), "Invalid input file size"},
        {"a little-endian header alone", chain.substr(0, 10), "Invalid input file size"},
        {"cut short", single.substr(0, 19000),
         "One of the blocks in the OS image is marked larger than the available space"},
        {"shorter than its boot segment", single.substr(0, 16000), "Invalid input file size"},
        {"a length near 4 GiB", huge, "One of the blocks in the OS image is marked larger than the available space"},
        {"a chain cut in its second block", chain.substr(0, 30010 + 200),
         "One of the blocks in the OS image is marked larger than the available space"},
        {"boot segment", flip(single, 10 + 100), "The boot segment signature is invalid"},
        {"operating system", flip(single, 16384 + 26 + 5), "The signature of the operating system is invalid"},
        {"filter module", flip(chain, 30010 + 10 + 7), "The signature of one of the filter module images is invalid"},
        {"a filter module's code first is read big-endian", filter_first,
         "Unable to recognize the device type code given in the image"},
        {"an unknown code", std::string(64, '\x01'), "Unable to recognize the device type code given in the image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.bytes), c.result);
    }
}

TEST_F(BootTerminal, FragmentsArePaddedAndCarryTheRunningSignatureLowByteFirst)
{
    struct Case {
        const char* name;
        std::string length;
        uint4 fragments;
    };
    const std::vector<Case> cases = {
        {"a multiple of 1024", "4096", 4},
        {"a short last fragment", "2500", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.completes.clear();
        auto loader = opened({"--order", "be", "--code", "256", "--length", c.length});
        std::string image = bytes_of(path);
        uint4 send_size = loader->get_send_size();
        to_fragments(*loader);
        // Sync, its confirmation, C0 DE and the header.
        EXPECT_EQ(driver->sends[2], "\xC0\xDE");
        EXPECT_EQ(driver->sends[3], image.substr(0, 10));
        std::string padded = image.substr(10, send_size - 10);
        padded.resize(c.fragments * 1024, '\xFF');
        uint2 running = Tev::sig_seed;
        for (uint4 i = 0; i < c.fragments; ++i) {
            const std::string& fragment = driver->sends.back();
            ASSERT_EQ(fragment.size(), 1026u);
            EXPECT_EQ(fragment.substr(0, 1024), padded.substr(i * 1024, 1024));
            running = Tev::calc_sig_for(padded.data() + i * 1024, 1024, running);
            EXPECT_EQ(uint2(uint1(fragment[1024]) | uint1(fragment[1025]) << 8), running);
            echo(*loader);
        }
        EXPECT_EQ(loader->get_state(), QrtermLoader::state_rebooting);
        EXPECT_EQ(events.statuses.back().text, "Waiting for the device to write critical flash sections");
        // "\r" every 500 ms after the first 5 s, and success 10 ms after "\r\n".
        advance(5000);
        EXPECT_EQ(driver->sends.back(), "\r");
        answer(*loader, "\r\n");
        EXPECT_TRUE(events.completes.empty());
        advance(10);
        ASSERT_EQ(events.completes.size(), 1u);
        EXPECT_TRUE(events.completes[0].succeeded);
        EXPECT_EQ(events.completes[0].text, "<p>The operating system file, " + path + ", has been sent</p>\n"
                                            "<p>Its signature is " + facts["sig"] + " (0x" +
                                                [&] {
                                                    char hex[8];
                                                    std::snprintf(hex, sizeof hex, "%04X", std::stoi(facts["sig"]));
                                                    return std::string(hex);
                                                }() +
                                                ")</p>\n");
    }
}

TEST_F(BootTerminal, SilentPhasesEndWithTheirTexts)
{
    struct Case {
        const char* name;
        int method;
        std::string answers;     // before the silence
        uint4 step;
        uint4 limit;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"no sync byte", 0, "", 100, 61000, "Failed to contact the device"},
        {"no answer to the sync", 0, "\xBC", 1000, 6000, "No synch response received from the device"},
        {"no terminal prompt", 1, "", 100, 61000, "Failed to get the terminal prompt"},
        {"no boot prompt", 1, ">", 100, 2000, "Failed to receive the boot prompt"},
        {"no reset reply", 2, "", 100, 61000, "No response received from the reset command"},
        {"no reset after the erase", 0, "\xBC\x5A\xFE\xBC", 1000, 61000, "No response received after the device reset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.completes.clear();
        auto loader = opened({"--order", "be", "--code", "256", "--length", "3000"}, c.method);
        start(*loader);
        for (char byte : c.answers)
            answer(*loader, std::string(1, byte));
        ASSERT_TRUE(advance_until([&] { return !events.completes.empty(); }, c.step, c.limit));
        EXPECT_EQ(events.completes[0].text, c.text);
        EXPECT_EQ(timer->armed_count(), 0u);
    }
}

TEST_F(BootTerminal, TheTerminalTypesTobootAndTheTriesShareOneLimit)
{
    auto loader = opened({"--order", "be", "--code", "256", "--length", "3000"}, QrtermLoader::method_terminal);
    start(*loader);
    EXPECT_EQ(driver->sends.back(), "\r");
    answer(*loader, "x>");
    EXPECT_EQ(loader->get_state(), QrtermLoader::state_typing);
    for (int i = 0; i < 5; ++i)
        advance(75);
    std::string typed;
    for (const auto& one : driver->sends)
        if (one.size() == 1 && one != "\r")
            typed += one;
    EXPECT_EQ(typed, "TOBOOT");
    answer(*loader, "BOOT!");
    EXPECT_EQ(loader->get_state(), QrtermLoader::state_sync);

    // 100 tries at the prompt, then "\r\r\r\r": the sync gets what is left of 600.
    events.completes.clear();
    loader = opened({"--order", "be", "--code", "256", "--length", "3000"}, QrtermLoader::method_terminal);
    start(*loader);
    for (int i = 0; i < 100; ++i)
        advance(100);
    answer(*loader, "\r\r\r\r");
    EXPECT_EQ(loader->get_state(), QrtermLoader::state_sync);
    ASSERT_TRUE(advance_until([&] { return !events.completes.empty(); }, 100, 60000));
    EXPECT_EQ(events.completes[0].text, "Failed to contact the device");
    EXPECT_EQ(driver->count("\xBC"), 500u);
}

TEST_F(BootTerminal, AnEraseThatNeverAnswersGoesOnAfterAMinute)
{
    auto loader = opened({"--order", "be", "--code", "256", "--length", "3000"});
    start(*loader);
    answer(*loader, "\xBC");
    answer(*loader, "\x5A\xFE");
    advance(59990);
    EXPECT_EQ(loader->get_state(), QrtermLoader::state_erase);
    advance(10);
    EXPECT_EQ(events.statuses.back().text, "Flash is erased, starting the send sequence");
    advance(10);
    EXPECT_EQ(loader->get_state(), QrtermLoader::state_fragment);
    // A wrong echo is never retried.
    answer(*loader, std::string("\x00\x00", 2));
    ASSERT_EQ(events.completes.size(), 1u);
    EXPECT_EQ(events.completes[0].text.rfind("Invalid fragment signature received. The whole operating system", 0), 0u);
}

TEST_F(BootTerminal, TheResetReplyLeadsToTheSyncAndAWrongCodeEndsIt)
{
    auto reply = Tev::Testing::reply_frame;
    auto loader = opened({"--order", "be", "--code", "256", "--length", "3000"}, QrtermLoader::method_reset);
    start(*loader);
    EXPECT_EQ(driver->sends.back()[0], '\xBD');
    // The reply and the sync byte in one delivery.
    answer(*loader, reply(147, 4) + "\xBC");
    EXPECT_EQ(loader->get_state(), QrtermLoader::state_sync_answer);

    loader = opened({"--order", "be", "--code", "256", "--length", "3000"}, QrtermLoader::method_reset);
    start(*loader);
    answer(*loader, reply(147, 2));
    ASSERT_EQ(events.completes.size(), 1u);
    EXPECT_EQ(events.completes[0].text, "The security code provided is wrong");
    EXPECT_THROW(loader->cancel(), std::invalid_argument);
    auto unknown = opened({"--order", "be", "--code", "256", "--length", "3000"}, 3);
    EXPECT_THROW(unknown->start(held, &events), std::invalid_argument);
}

// A device that answered the reset twice (sent again while it was slow)
// refuses the code twice: the refusal left over from that send is no answer
// to the reset of the next one.
TEST_F(BootTerminal, ARefusalLeftOverFromOneSendIsNoAnswerToTheNext)
{
    auto reply = Tev::Testing::reply_frame;
    auto loader = opened({"--order", "be", "--code", "256", "--length", "3000"}, QrtermLoader::method_reset);
    start(*loader);
    answer(*loader, reply(147, 2) + reply(147, 2));
    ASSERT_EQ(events.completes.size(), 1u);
    EXPECT_EQ(events.completes[0].text, "The security code provided is wrong");

    events.completes.clear();
    loader->open(StrAsc(path.c_str()));
    start(*loader);
    answer(*loader, reply(147, 4));
    EXPECT_EQ(loader->get_state(), QrtermLoader::state_sync);
    EXPECT_TRUE(events.completes.empty()) << events.completes.front().text;
}

} // namespace
