// The older dataloggers' object-image loader behind a recording driver on
// the virtual clock; images from the stand-ins' generator.
#include "apps/tunevo/osloaders/qros_loader.h"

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
using Tev::OsLoader::QrosLoader;
using Tev::Testing::BootLoaderFixture;

class ObjectImage : public BootLoaderFixture {
protected:
    SharedPtr<QrosLoader> opened(const std::vector<std::string>& args)
    {
        SharedPtr<QrosLoader> loader(new QrosLoader(timer));
        path = make_image("object", args);
        loader->open(StrAsc(path.c_str()));
        return loader;
    }
    std::string bytes_of(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string open_error(const std::string& content)
    {
        QrosLoader loader(timer);
        try {
            loader.open(StrAsc(write_file("broken.obj", content).c_str()));
        } catch (const std::exception& e) {
            return e.what();
        }
        return "opened";
    }
    // Echoes the signature of the last fragment, as a device does.
    void echo(QrosLoader& loader)
    {
        const std::string& last = driver->sends.back();
        ASSERT_EQ(last.size(), 260u);
        answer(loader, last.substr(258));
    }
    std::string path;
};

TEST_F(ObjectImage, OpenReadsTheCodeTheModelAndTheSegmentLayout)
{
    auto large = opened({"--segment", "32768", "--code", "0x1234", "--model", "KV830", "--size", "65536"});
    EXPECT_EQ(large->get_device_code(), 0x1234);
    EXPECT_EQ(large->get_model_text().to_string(), "KV830");
    EXPECT_TRUE(large->is_object_format());
    EXPECT_EQ(large->get_file_signature(), uint2(std::stoi(facts["sig"])));

    // A multiple of 32768 would be read in 32768-byte segments whatever the model.
    auto small = opened({"--segment", "16384", "--code", "0x0102", "--model", "SX10", "--size", "49152"});
    EXPECT_FALSE(small->is_object_format());
    EXPECT_EQ(small->get_file_signature(), uint2(std::stoi(facts["sig"])));
    EXPECT_EQ(small->get_file_filter().to_string(), "*.obj");
    small->set_file_filter("*.bin");
    EXPECT_EQ(small->get_file_filter().to_string(), "*.obj");
}

TEST_F(ObjectImage, BrokenImagesFailOpenWithoutReadingPastTheFile)
{
    std::string good = bytes_of(make_image("object", {"--segment", "32768", "--code", "0x1234", "--model", "KV830",
                                                      "--size", "32768"}));
    std::string small = bytes_of(make_image("object", {"--segment", "16384", "--code", "0x0102", "--model", "SX10",
                                                       "--size", "49152"}));
    std::string flipped = good;
    flipped[100] = char(flipped[100] ^ 1);
    std::string unterminated = good.substr(0, 0x3FE2) + std::string(8, 'K');
    std::string no_model = good;
    no_model[0x3FE0] = 0;
    no_model[0x3FE1] = 0;
    struct Case {
        const char* name;
        std::string content;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"length", std::string(1000, '\x01'), "Invalid OBJ file length"},
        {"too short for the code", std::string(16353, '\x01'), "The OBJ file is too short to hold a device code"},
        {"a segment's signature", flipped, "Invalid segment signature at offset 0"},
        {"model text runs off the end", unterminated, "The model name in the OBJ file does not end within the file"},
        {"no model and no whole segment", no_model.substr(0, 20000), "subscript out of range"},
        {"short last small segment", small.substr(0, 16384 + 16360), "The last segment of the OBJ file is incomplete"},
        {"second segment", [&] {
             std::string bytes = small;
             bytes[16384 + 100] = char(bytes[16384 + 100] ^ 1);
             return bytes;
         }(),
         "Invalid segment signature at offset 16384"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(open_error(c.content), c.error);
    }
}

TEST_F(ObjectImage, The65536ByteImageGoesAs256FragmentsThenTheEnd)
{
    auto loader = opened({"--segment", "32768", "--code", "0x1234", "--model", "KV830", "--size", "65536"});
    std::string image = bytes_of(path);
    start(*loader);
    EXPECT_EQ(driver->sends.front(), "\xBA");
    EXPECT_NE(events.statuses.back().text.find("Waiting for device code from a KV830\nTurn off the power"),
              std::string::npos);
    answer(*loader, "\x12\x34");
    ASSERT_GE(driver->sends.size(), 3u);
    EXPECT_EQ(driver->sends[1], "\xA5\x5A");
    for (uint4 number = 0; number < 256; ++number) {
        const std::string& fragment = driver->sends.back();
        ASSERT_EQ(fragment.size(), 260u);
        EXPECT_EQ(uint4(uint1(fragment[0])) << 8 | uint1(fragment[1]), number);
        EXPECT_EQ(fragment.substr(2, 256), image.substr(number * 256, 256));
        EXPECT_EQ(Tev::calc_sig_for(fragment.data(), 258), uint2(uint1(fragment[258]) << 8 | uint1(fragment[259])))
            << "closed by its big-endian signature";
        echo(*loader);
    }
    EXPECT_EQ(driver->sends.back(), "\xFF\xFF");
    EXPECT_EQ(events.statuses.back().text, "The last fragment has been sent");
    advance(1000);
    ASSERT_EQ(events.completes.size(), 1u);
    EXPECT_TRUE(events.completes[0].succeeded);
    EXPECT_EQ(events.completes[0].flag, 1);
    EXPECT_NE(events.completes[0].text.find("The file signature is " + facts["sig"] + " (0x"), std::string::npos);
    EXPECT_NE(events.completes[0].text.find("<td>KV17x-4M</td><td>16 minutes</td>"), std::string::npos);
    EXPECT_EQ(loader->get_state(), QrosLoader::state_idle);
}

TEST_F(ObjectImage, TheWakeUpAndTheDeviceCodeDecideWhetherItStarts)
{
    struct Case {
        const char* name;
        std::string code;          // the image's
        std::string answers;       // the device's
        int state;                 // after them
        std::string text;          // the failure, a second later
    };
    const std::vector<Case> cases = {
        {"code 0 takes the first 0xBA", "0", "\xBA", QrosLoader::state_fragments, ""},
        {"a coded image drops 0xBA", "0x1234", "\xBA", QrosLoader::state_wake, ""},
        {"the right code", "0x1234", "\x55\x12\x34", QrosLoader::state_fragments, ""},
        {"a wrong low byte fails at once", "0x1234", "\x12\x35", QrosLoader::state_failing,
         "Failed to receive the expected synch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.completes.clear();
        auto loader = opened({"--segment", "32768", "--code", c.code, "--model", "KV830", "--size", "32768"});
        start(*loader);
        answer(*loader, c.answers);
        EXPECT_EQ(loader->get_state(), c.state);
        if (!c.text.empty()) {
            EXPECT_EQ(driver->sends.back(), "\xFF\xFF");
            advance(1000);
            ASSERT_EQ(events.completes.size(), 1u);
            EXPECT_EQ(events.completes[0].text, c.text);
            EXPECT_EQ(events.completes[0].flag, 0);
        } else {
            loader->cancel();
        }
    }
}

TEST_F(ObjectImage, SilenceHasItsLimits)
{
    // The wake-up: 149 repeats after the first, then the failure.
    auto loader = opened({"--segment", "32768", "--code", "0x1234", "--model", "KV830", "--size", "32768"});
    start(*loader);
    ASSERT_TRUE(advance_until([&] { return loader->get_state() == QrosLoader::state_failing; }, 100, 16000));
    EXPECT_EQ(driver->count("\xBA"), 150u);
    advance(1000);
    ASSERT_EQ(events.completes.size(), 1u);
    EXPECT_EQ(events.completes[0].text, "The device failed to respond");

    // A fragment: three repeats 10 s apart, then the failure.
    events.completes.clear();
    events.statuses.clear();
    loader = opened({"--segment", "32768", "--code", "0x1234", "--model", "KV830", "--size", "32768"});
    start(*loader);
    answer(*loader, "\x12\x34");
    std::string fragment = driver->sends.back();
    ASSERT_TRUE(advance_until([&] { return !events.completes.empty(); }, 1000, 42000));
    EXPECT_EQ(driver->count(fragment), 4u);
    EXPECT_EQ(events.statuses.back().text, "retrying fragment 0 after a timeout.");
    EXPECT_EQ(events.completes[0].text.rfind("Timed out waiting for a signature from the last packet. The whole", 0),
              0u);

    // A wrong echo ends it at once.
    events.completes.clear();
    loader = opened({"--segment", "32768", "--code", "0x1234", "--model", "KV830", "--size", "32768"});
    start(*loader);
    answer(*loader, "\x12\x34");
    answer(*loader, std::string("\x00\x01", 2));
    advance(1000);
    ASSERT_EQ(events.completes.size(), 1u);
    EXPECT_EQ(events.completes[0].text.rfind("Invalid signature received for packet 0 The whole", 0), 0u);
    EXPECT_THROW(loader->cancel(), std::invalid_argument);
}

} // namespace
