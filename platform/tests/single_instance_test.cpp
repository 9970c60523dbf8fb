#include "platform/single_instance.h"

#include "platform/last_error.h"
#include "platform/user_folders.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace Tev::Platform;
using Tev::Testing::PeerProcess;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

struct RuntimeFolder : ::testing::Test {
    Tev::Testing::TempDir dir;   // made with access for the user alone
    void SetUp() override { Testing::set_runtime_folder(dir.str()); }
    void TearDown() override { Testing::set_runtime_folder(std::nullopt); }
};

// A Python process that holds a lock on the file (or binds a socket there)
// until it is killed: an independent holder in another process.
std::unique_ptr<PeerProcess> python_holding(const std::string& code, const std::string& path)
{
    auto peer = std::make_unique<PeerProcess>(std::vector<std::string>{Tev::Testing::python_program(), "-c", code, path});
    EXPECT_EQ(peer->wait_for("ready"), "ready");
    return peer;
}

const char* python_lock =
    "import fcntl, sys\n"
    "f = open(sys.argv[1], 'a')\n"
    "fcntl.flock(f, fcntl.LOCK_EX)\n"
    "print('ready', flush=True)\n"
    "sys.stdin.read()\n";

const char* python_bind =
    "import socket, sys\n"
    "s = socket.socket(socket.AF_UNIX)\n"
    "s.bind(sys.argv[1])\n"
    "print('ready', flush=True)\n"
    "sys.stdin.read()\n";

void kill_and_wait(std::unique_ptr<PeerProcess>& peer)
{
    peer->signal(SIGKILL);
    peer.reset();
}

} // namespace

TEST_F(RuntimeFolder, ObjectNamesBecomeFileNames)
{
    struct Row {
        const char* name;
        const char* file;
    } rows[] = {{"tunevo_mutex", "tunevo_mutex"}, {"MyTool_comm", "MyTool_comm"}, {"a/b", "a_b"},
                {"../x", ".._x"},                 {"", "_"},                     {"..", "_.."}};
    for (const auto& row : rows)
        EXPECT_EQ(runtime_object_path(row.name), dir.str() + "/" + row.file) << row.name;
}

TEST_F(RuntimeFolder, OneHolderOfALockAtATime)
{
    InstanceLock first("tool_mutex"), second("tool_mutex"), other("other_mutex");
    EXPECT_EQ(first.try_take(), InstanceLock::TakeResult::taken);
    EXPECT_EQ(first.try_take(), InstanceLock::TakeResult::taken) << "the holder may ask again";
    EXPECT_EQ(second.try_take(), InstanceLock::TakeResult::busy);
    EXPECT_EQ(other.try_take(), InstanceLock::TakeResult::taken);
    first.release();
    EXPECT_FALSE(first.is_held());
    EXPECT_EQ(second.try_take(), InstanceLock::TakeResult::taken);
}

TEST_F(RuntimeFolder, ALockHeldByAnotherProcessIsFreedWhenItIsKilled)
{
    auto holder = python_holding(python_lock, runtime_object_path("tool_mutex"));
    InstanceLock lock("tool_mutex");
    EXPECT_EQ(lock.try_take(), InstanceLock::TakeResult::busy);
    kill_and_wait(holder);
    EXPECT_EQ(lock.try_take(), InstanceLock::TakeResult::taken);
}

TEST_F(RuntimeFolder, ALockWithoutAFolderFails)
{
    Testing::set_runtime_folder(dir.str() + "/missing");
    InstanceLock lock("tool_mutex");
    EXPECT_EQ(lock.try_take(), InstanceLock::TakeResult::failed);
    EXPECT_EQ(get_last_error(), std::uint32_t(ENOENT));
}

TEST_F(RuntimeFolder, SignalsReachTheListener)
{
    InstanceSignal listener("tool_comm"), raiser("tool_comm");
    EXPECT_FALSE(raiser.set()) << "nobody listens yet";
    EXPECT_EQ(get_last_error(), std::uint32_t(ENOENT));
    ASSERT_TRUE(listener.listen());

    EXPECT_EQ(listener.wait(20), InstanceSignal::WaitResult::timed_out);
    EXPECT_TRUE(raiser.set());
    EXPECT_TRUE(raiser.set());
    EXPECT_EQ(listener.wait(5000), InstanceSignal::WaitResult::signalled);
    EXPECT_EQ(listener.wait(20), InstanceSignal::WaitResult::timed_out) << "one wait takes every raise so far";

    EXPECT_TRUE(raiser.set());
    listener.reset();
    EXPECT_EQ(listener.wait(20), InstanceSignal::WaitResult::timed_out) << "reset drops raises";

    listener.wake();
    EXPECT_EQ(listener.wait(5000), InstanceSignal::WaitResult::woken);
    EXPECT_TRUE(listener.set()) << "a listener may raise its own signal";
    EXPECT_EQ(listener.wait(5000), InstanceSignal::WaitResult::signalled);
}

TEST_F(RuntimeFolder, ARaiseWaitsForAListenerThatIsStarting)
{
    InstanceSignal listener("tool_comm"), raiser("tool_comm");
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        listener.listen();
    });
    auto start = Clock::now();
    EXPECT_TRUE(raiser.set(5000));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(90));
    late.join();
    EXPECT_EQ(listener.wait(5000), InstanceSignal::WaitResult::signalled);

    InstanceSignal nobody("nobody_comm");
    start = Clock::now();
    EXPECT_FALSE(nobody.set(150));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(150));
}

TEST_F(RuntimeFolder, AListenerReplacesTheSocketOfOneThatIsGone)
{
    auto crashed = python_holding(python_bind, runtime_object_path("tool_comm"));
    kill_and_wait(crashed);
    ASSERT_TRUE(fs::exists(runtime_object_path("tool_comm")));
    InstanceSignal listener("tool_comm"), raiser("tool_comm");
    ASSERT_TRUE(listener.listen());
    EXPECT_TRUE(raiser.set());
    EXPECT_EQ(listener.wait(5000), InstanceSignal::WaitResult::signalled);
}

TEST_F(RuntimeFolder, WaitWithoutListeningFails)
{
    InstanceSignal signal("tool_comm");
    EXPECT_EQ(signal.wait(10), InstanceSignal::WaitResult::failed);
    Testing::set_runtime_folder(dir.str() + "/" + std::string(120, 'x'));
    InstanceSignal long_name("tool_comm");
    EXPECT_FALSE(long_name.listen());
    EXPECT_EQ(get_last_error(), std::uint32_t(ENAMETOOLONG));
}
