// The rules every loader keeps through its base: one complete event however
// often a loader ends, none to a client that is gone, the driver released
// either way, and the low-level error text of a failed link.
#include "apps/tunevo/osloaders/os_loader_base.h"

#include "apps/tunevo/osloaders/tests/support/loader_link.h"
#include "foundation/tests/support/gui_loop.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::OsLoader::OsLoaderBase;
using Tev::OsLoader::OsLoaderDriver;
using Tev::Testing::EventLoop;
using Tev::Testing::LoaderEvents;

// A loader with no dialogue of its own: the base's rules alone.
class PlainLoader : public OsLoaderBase {
public:
    void open(const StrAsc&) override {}
    void cancel() override { post_complete("cancelled", false, 0); }
    void on_driver_data(OsLoaderDriver*, const void*, uint4) override {}
};

class CountedLink : public OsLoaderDriver {
public:
    explicit CountedLink(std::shared_ptr<bool> destroyed) : destroyed(std::move(destroyed)) {}
    ~CountedLink() override { *destroyed = true; }
    void send(const void*, uint4) override {}

private:
    std::shared_ptr<bool> destroyed;
};

class LoaderBaseRules : public ::testing::Test {
protected:
    void SetUp() override { Tev::OsLoader::supply_loader_texts(); }

    // Starts the loader on a link that only the loader holds.
    void start(LoaderEvents* client)
    {
        loader.start(SharedPtr<OsLoaderDriver>(new CountedLink(destroyed)), client);
        ASSERT_TRUE(loader.has_driver());
        ASSERT_FALSE(*destroyed);
    }

    EventLoop loop;
    PlainLoader loader;
    std::shared_ptr<bool> destroyed = std::make_shared<bool>(false);
};

TEST_F(LoaderBaseRules, EndingTwicePostsOneCompleteEventAndReleasesTheLink)
{
    LoaderEvents events;
    start(&events);
    loader.post_status("half", 512, 2048);
    loader.post_complete("first", true, 1);
    EXPECT_TRUE(*destroyed);
    EXPECT_FALSE(loader.has_driver());
    EXPECT_EQ(loader.get_client(), nullptr);
    loader.post_complete("second", false, 0);
    loader.cancel();
    loader.post_status("after", 1, 1);
    EventLoop::pump_until([&] { return false; }, 200);
    ASSERT_EQ(events.completes.size(), 1u);
    EXPECT_TRUE(events.completes[0].succeeded);
    EXPECT_EQ(events.completes[0].text, "first");
    EXPECT_EQ(events.completes[0].flag, 1);
    ASSERT_EQ(events.statuses.size(), 1u) << "nothing is posted once the loader has ended";
    EXPECT_EQ(events.statuses[0].done, 512u);
    EXPECT_EQ(events.statuses[0].total, 2048u);
}

TEST_F(LoaderBaseRules, AClientThatIsGoneGetsNothingAndTheLinkIsStillReleased)
{
    auto events = std::make_unique<LoaderEvents>();
    LoaderEvents* gone = events.get();
    start(gone);
    events.reset();
    loader.post_status("half", 1, 2);
    loader.post_complete("done", true, 0);
    EXPECT_TRUE(*destroyed);
    EXPECT_EQ(loader.get_client(), nullptr);
    EXPECT_EQ(loop.dispatcher()->posts.load(), 0u) << "nothing is posted to a dead receiver";
}

TEST_F(LoaderBaseRules, ALinkFailureCompletesWithTheLowLevelErrorText)
{
    LoaderEvents events;
    start(&events);
    loader.on_driver_failure(nullptr, "send data failed");
    EXPECT_TRUE(*destroyed);
    ASSERT_TRUE(EventLoop::pump_until([&] { return !events.completes.empty(); }, 5000));
    EXPECT_FALSE(events.completes[0].succeeded);
    EXPECT_EQ(events.completes[0].text, "OS Download Low Level Error: send data failed");
    EXPECT_EQ(events.completes[0].flag, 0);
}

} // namespace
