// The configuration-protocol loader against the device stand-in over TCP,
// through a test link that reports to the loader as the send page's link
// does; the session's time-outs run on a virtual clock. The image is a file
// of pseudo-random bytes, checked at the stand-in by its SHA-256.
#include "apps/tunevo/osloaders/tunevo_loader.h"

#include "apps/tunevo/osloaders/tests/support/loader_link.h"
#include "foundation/hex_text.h"
#include "tunevo/clients/client_texts.h"
#include "foundation/message_digest.h"
#include "standins/tunevo_device/tests/support/device_standin.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::OsLoader::OsLoaderDriver;
using Tev::OsLoader::TunevoLoader;
using Tev::Testing::DeviceLink;
using Tev::Testing::LoaderEvents;
using Tev::Testing::TcpLoaderLink;
using Tev::Tunevo::Message;

std::string loader_image_bytes(std::size_t size)
{
    std::string bytes(size, '\0');
    uint4 state = 66;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = char(state >> 16);
    }
    return bytes;
}

std::string loader_sha256(const std::string& bytes)
{
    Tev::Sha256Digest digest;
    digest.reset();
    digest.update(bytes.data(), uint4(bytes.size()));
    return Tev::hex_text(digest.final(), Tev::Sha256Digest::digest_size);
}

class TunevoLoaderRun : public Tev::Testing::DeviceFixture {
protected:
    void SetUp() override
    {
        Tev::OsLoader::supply_loader_texts();
        Tev::Tunevo::supply_client_texts();
        start_device(DeviceLink::tcp, "se100.json");
        loader.bind(new TunevoLoader(timer));
    }

    // Writes the image under the name and opens it in the loader.
    void open_image(const std::string& name, const std::string& bytes)
    {
        image = bytes;
        auto path = folder.path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        loader->open(path.string().c_str());
    }

    // A link connected to the stand-in, held by the loader from start on.
    SharedPtr<OsLoaderDriver> connect(std::shared_ptr<bool> destroyed)
    {
        auto* link = new TcpLoaderLink(loader.get_rep(), std::move(destroyed));
        SharedPtr<OsLoaderDriver> held(link);
        link->open("127.0.0.1", port);
        EXPECT_TRUE(pump_until([&] { return link->connected; }, 20000)) << "the link did not connect";
        return held;
    }

    void start()
    {
        SharedPtr<OsLoaderDriver> link = connect(link_destroyed);
        loader->start(link, &events);
    }

    bool await_complete(std::size_t count = 1)
    {
        return pump_until([&] { return events.completes.size() >= count; }, 30000);
    }

    std::vector<Tev::Testing::DeviceLogEntry> requests_of(uint1 type)
    {
        EXPECT_TRUE(sync_log());
        std::vector<Tev::Testing::DeviceLogEntry> found;
        for (const auto& entry : requests())
            if (entry.type() == type)
                found.push_back(entry);
        return found;
    }

    // "<size> <sha256>" of the file the stand-in holds whole under the name.
    std::string device_file(const std::string& name)
    {
        EXPECT_TRUE(command("files"));
        std::string prefix = "file " + name + " ";
        for (const auto& line : peer->lines())
            if (line.rfind(prefix, 0) == 0)
                return line.substr(prefix.size());
        return {};
    }

    Tev::Testing::TempDir folder;
    SharedPtr<TunevoLoader> loader;
    LoaderEvents events;
    std::shared_ptr<bool> link_destroyed = std::make_shared<bool>(false);
    std::string image;
};

TEST_F(TunevoLoaderRun, TheImageReachesTheDeviceUnchangedWithAStatusPerLaterFragment)
{
    ASSERT_TRUE(command("reboot 45"));
    open_image("kv.obj", loader_image_bytes(3000));
    start();
    ASSERT_TRUE(await_complete());

    ASSERT_EQ(events.completes.size(), 1u);
    EXPECT_TRUE(events.completes[0].succeeded);
    EXPECT_EQ(events.completes[0].flag, 1);
    EXPECT_EQ(events.completes[0].text,
              "The operating system has been sent.\nIt may take up to 45 seconds in order for the device to reboot.\n"
              "Do not power down the device during this interval.");
    EXPECT_EQ(device_file("kv.obj"), "3000 " + loader_sha256(image));

    // The wake-up went first, with code 0 and action 4.
    auto controls = requests_of(Message::type_control);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].body().substr(0, 3), std::string("\0\0\x04", 3));

    // The first fragment (984 bytes beside the name) posts nothing; each
    // later one posts its offset; the end posts the whole.
    std::vector<std::string> texts;
    for (const auto& s : events.statuses) {
        texts.push_back(s.text);
        EXPECT_EQ(s.total, 3000u);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Sent 984 of 3000 bytes", "Sent 1974 of 3000 bytes",
                                               "Sent 2964 of 3000 bytes", "Sent 3000 of 3000 bytes"}));
    EXPECT_EQ(events.statuses.back().done, 3000u);

    // The loader let the session and the link go and can be opened again.
    EXPECT_FALSE(loader->has_session());
    EXPECT_FALSE(loader->has_driver());
    EXPECT_TRUE(*link_destroyed);
    EXPECT_EQ(loader->get_loader_state(), TunevoLoader::loader_idle);
}

TEST_F(TunevoLoaderRun, AnImageOfWholeFragmentsEndsWithAnEmptyLastFragment)
{
    // 984 bytes fit beside the 6-character name, then 990 a fragment.
    open_image("os.obj", loader_image_bytes(984 + 990));
    start();
    ASSERT_TRUE(await_complete());
    EXPECT_TRUE(events.completes[0].succeeded) << events.completes[0].text;
    // Without a reboot time from the device the notice names none.
    EXPECT_EQ(events.completes[0].text, "The operating system has been sent.\nThe device now restarts with it.\n"
                                        "Do not power down the device until it answers again.");
    EXPECT_EQ(device_file("os.obj"), std::to_string(image.size()) + " " + loader_sha256(image));

    auto fragments = requests_of(Message::type_file_fragment);
    ASSERT_EQ(fragments.size(), 3u);
    // Head: code (2), offset (4), last flag (1).
    EXPECT_EQ(fragments[1].body().substr(0, 7), std::string("\0\0\0\0\x03\xd8\0", 7));
    EXPECT_EQ(fragments[2].body().substr(0, 7), std::string("\0\0\0\0\x07\xb6\x01", 7));
    EXPECT_EQ(fragments[2].body().size(), 7u) << "the empty last fragment carries only its head";
}

TEST_F(TunevoLoaderRun, TheAdmonitionReplacesTheRebootNotice)
{
    loader->set_os_admonition("Leave the device powered for ten minutes.");
    ASSERT_TRUE(command("reboot 30"));
    open_image("kv.obj", loader_image_bytes(100));
    start();
    ASSERT_TRUE(await_complete());
    EXPECT_TRUE(events.completes[0].succeeded);
    EXPECT_EQ(events.completes[0].text, "Leave the device powered for ten minutes.");
    EXPECT_EQ(events.completes[0].flag, 1);
}

TEST_F(TunevoLoaderRun, ASilentDeviceIsWokenTwentyTimesAtHalfSecondsBeforeTheSendFails)
{
    ASSERT_TRUE(command("fault silent count=all type=19"));
    open_image("kv.obj", loader_image_bytes(100));
    start();
    for (int i = 0; i < 19; ++i)
        advance(TunevoLoader::wake_timeout);
    ASSERT_TRUE(await_log("rx", 20));
    EXPECT_TRUE(events.completes.empty()) << "still trying after 19 time-outs";
    advance(TunevoLoader::wake_timeout);
    ASSERT_TRUE(await_complete());
    EXPECT_EQ(requests_of(Message::type_control).size(), 20u);
    EXPECT_FALSE(events.completes[0].succeeded);
    EXPECT_EQ(events.completes[0].text, "Send failed: timed out waiting for a response");
    EXPECT_EQ(events.completes[0].flag, 0);
    EXPECT_TRUE(events.statuses.empty());
    EXPECT_TRUE(requests_of(Message::type_file_fragment).empty());
    EXPECT_TRUE(*link_destroyed);
}

TEST_F(TunevoLoaderRun, ADeviceThatWakesButTakesNoFragmentTimesOut)
{
    ASSERT_TRUE(command("fault silent count=all type=20"));
    open_image("kv.obj", loader_image_bytes(100));
    start();
    ASSERT_TRUE(await_log("rx", 2));
    // The file sender's own tries: the first send and three more, 3 s each.
    for (int i = 0; i < 4 && events.completes.empty(); ++i)
        advance(Tev::Tunevo::FileSender::fragment_timeout);
    ASSERT_TRUE(await_complete());
    EXPECT_EQ(events.completes[0].text, "Send failed: timed out waiting for a response");
    EXPECT_EQ(loader->get_loader_state(), TunevoLoader::loader_idle);
}

TEST_F(TunevoLoaderRun, TheDevicesRefusalsEndTheSendWithTheirReason)
{
    struct RefusalCase {
        const char* script;
        const char* text;
    };
    const std::vector<RefusalCase> cases = {
        {"file outcome=5", "Send failed: invalid file name specified"},
        {"file outcome=6", "Send failed: the file content appears to be corrupt"},
        {"file outcome=7 text=model KV2700 only", "Send failed: model KV2700 only"},
        {"file outcome=7 text=<b>KV & co</b>", "Send failed: &lt;b&gt;KV &amp; co&lt;/b&gt;"},
        {"file outcome=7", "Send failed: the file content is incompatible with the device"},
        {"file outcome=0 text=wrong security code", "Send failed: wrong security code"},
    };
    open_image("kv.obj", loader_image_bytes(100));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        events.completes.clear();
        ASSERT_TRUE(command(c.script));
        start();
        ASSERT_TRUE(await_complete());
        EXPECT_FALSE(events.completes[0].succeeded);
        EXPECT_EQ(events.completes[0].text, c.text);
        // Idle again: the same image can be sent once more.
        EXPECT_EQ(loader->get_loader_state(), TunevoLoader::loader_idle);
    }
}

TEST_F(TunevoLoaderRun, StartWhileRunningChangesNothing)
{
    ASSERT_TRUE(command("fault silent count=1 type=19"));
    open_image("kv.obj", loader_image_bytes(2500));
    start();
    ASSERT_TRUE(await_log("rx", 1));
    EXPECT_EQ(loader->get_loader_state(), TunevoLoader::loader_waking);

    // A second link (not connected: the stand-in takes one connection).
    LoaderEvents second;
    auto second_destroyed = std::make_shared<bool>(false);
    SharedPtr<OsLoaderDriver> other(new TcpLoaderLink(loader.get_rep(), second_destroyed));
    loader->start(other, &second);
    EXPECT_EQ(loader->get_client(), &events);
    other.clear();
    EXPECT_TRUE(*second_destroyed) << "the loader took no share of the second link";

    // Opening another image is refused too: the running send keeps its own.
    EXPECT_THROW(open_image("other.obj", loader_image_bytes(10)), Tev::MsgExcept);
    image = loader_image_bytes(2500);

    advance(TunevoLoader::wake_timeout);
    ASSERT_TRUE(await_complete());
    EXPECT_TRUE(events.completes[0].succeeded) << events.completes[0].text;
    EXPECT_TRUE(second.completes.empty());
    EXPECT_TRUE(second.statuses.empty());
    EXPECT_EQ(device_file("kv.obj"), "2500 " + loader_sha256(image));
}

TEST_F(TunevoLoaderRun, ALinkThatFailsMidwayEndsWithOneCompleteEvent)
{
    // The device hangs up instead of answering the second fragment.
    ASSERT_TRUE(command("fault hangup type=20 skip=1"));
    open_image("kv.obj", loader_image_bytes(3000));
    start();
    ASSERT_TRUE(await_complete());
    // A check that no second complete event follows: a fixed time.
    pump_for(300);
    ASSERT_EQ(events.completes.size(), 1u);
    EXPECT_FALSE(events.completes[0].succeeded);
    EXPECT_EQ(events.completes[0].text, "Send failed: the link failed");
    EXPECT_FALSE(loader->has_session());
    EXPECT_TRUE(*link_destroyed);
    // Nothing runs on: time passing brings no further event.
    advance(Tev::Tunevo::FileSender::fragment_timeout * 4);
    EXPECT_EQ(events.completes.size(), 1u);
}

TEST_F(TunevoLoaderRun, ImagesThatCannotBeSentAreRefusedWhenOpened)
{
    EXPECT_THROW(loader->open((folder.str() + "/missing.obj").c_str()), std::exception);
    std::ofstream(folder.path() / "empty.obj").close();
    EXPECT_THROW(loader->open((folder.str() + "/empty.obj").c_str()), std::exception);

    // Started without an image, the send fails at once and lets the link go.
    start();
    ASSERT_TRUE(await_complete());
    EXPECT_FALSE(events.completes[0].succeeded);
    EXPECT_EQ(events.completes[0].text, "Send failed: invalid file name specified");
    EXPECT_TRUE(*link_destroyed);
    EXPECT_TRUE(requests_of(Message::type_control).empty());
}

TEST_F(TunevoLoaderRun, TheFileFilterFallsBackToObjectFiles)
{
    EXPECT_EQ(loader->get_file_filter().to_string(), "OBJ Files (*.obj)|*.obj");
    loader->set_file_filter("Images (*.img)|*.img");
    EXPECT_EQ(loader->get_file_filter().to_string(), "Images (*.img)|*.img");
    EXPECT_THROW(TunevoLoader(SharedPtr<OneShot>()), Tev::SharedPtrException<OneShot>);
}

} // namespace
