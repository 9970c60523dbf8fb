#include "transport/app_excluder.h"

#include "foundation/message_window.h"
#include "foundation/tests/support/trace_capture.h"
#include "foundation/win32_dispatch.h"
#include "platform/message_queue.h"
#include "platform/single_instance.h"
#include "platform/thread.h"
#include "platform/user_folders.h"
#include "testsupport/env_guard.h"
#include "testsupport/file_owner.h"
#include "testsupport/peer_process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Tev;
using Tev::Testing::PeerProcess;
using Tev::Win32::AppExcluder;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

struct GuardReceiver : EventReceiver {
    std::vector<uint4> notices;   // threads they arrived on
    void receive(SharedPtr<Event>& event) override
    {
        if (event->get_type() == AppExcluder::comm_event_signalled)
            notices.push_back(Platform::current_thread_id());
    }
};

struct Guards : ::testing::Test {
    Testing::TempDir runtime;
    Testing::EnvGuard env;

    Guards()
    {
        // Children find the folder through the environment, this process
        // through the test hook.
        env.set("XDG_RUNTIME_DIR", runtime.str());
        Platform::Testing::set_runtime_folder(runtime.str());
        MessageWindow::initialise("Tunevo::MessageWindow");
        EventDispatcher::set_dispatcher(new Win32Dispatch);
    }
    ~Guards() override
    {
        EventDispatcher::set_dispatcher(nullptr);
        Platform::Testing::set_runtime_folder(std::nullopt);
    }

    std::unique_ptr<PeerProcess> probe(const std::string& name, const std::string& program = TEV_APP_EXCLUDER_PROBE)
    {
        return std::make_unique<PeerProcess>(std::vector<std::string>{program, name});
    }
};

} // namespace

TEST_F(Guards, TheSecondProcessIsNotFirstAndTheFirstIsTold)
{
    auto first = probe("MyTool");
    ASSERT_EQ(first->wait_for("first"), "first MyTool");
    EXPECT_TRUE(fs::exists(runtime / "MyTool_mutex")) << "the names keep their case";
    EXPECT_TRUE(fs::exists(runtime / "MyTool_comm"));

    auto second = probe("MyTool");
    EXPECT_EQ(second->wait_for("second"), "second MyTool");
    EXPECT_EQ(first->wait_for("notice"), "notice");
    second.reset();   // it ends by itself

    // Another name is another program.
    auto other = probe("OtherTool");
    EXPECT_EQ(other->wait_for("first"), "first OtherTool");

    // A first instance that is killed leaves the guard free.
    first->signal(SIGKILL);
    first.reset();
    auto third = probe("MyTool");
    EXPECT_EQ(third->wait_for("first"), "first MyTool");
    auto fourth = probe("MyTool");
    EXPECT_EQ(fourth->wait_for("second"), "second MyTool");
    EXPECT_EQ(third->wait_for("notice"), "notice");

    // One that ends normally leaves it free too.
    fourth.reset();
    third.reset();
    auto fifth = probe("MyTool");
    EXPECT_EQ(fifth->wait_for("first"), "first MyTool");
}

TEST_F(Guards, AnEmptyNameIsTheProgramFileNameBeforeItsFirstDot)
{
    EXPECT_EQ(AppExcluder::program_name(), "tev_transport_tests");
    AppExcluder guard(nullptr);
    EXPECT_EQ(guard.get_name(), "tev_transport_tests");
    AppExcluder named(nullptr, "MyTool");
    EXPECT_EQ(named.get_name(), "MyTool");

    // The same program under another file name.
    fs::path copy = runtime / "Probe.Tool.bin";
    fs::copy_file(TEV_APP_EXCLUDER_PROBE, copy);
    auto renamed = probe("-", copy.string());
    EXPECT_EQ(renamed->wait_for("first"), "first probe");
    EXPECT_TRUE(fs::exists(runtime / "probe_mutex"));
}

TEST_F(Guards, InOneProcessTheSecondGuardNotifiesTheFirst)
{
    GuardReceiver client;
    AppExcluder first(&client, "Twice");
    first.start();
    EXPECT_TRUE(first.is_first_instance());
    EXPECT_FALSE(Platform::pump_messages_until([&] { return !client.notices.empty(); }, 100)) << "no notice yet";
    {
        AppExcluder second(nullptr, "Twice");
        second.start();
        EXPECT_FALSE(second.is_first_instance());
    }
    ASSERT_TRUE(Platform::pump_messages_until([&] { return !client.notices.empty(); }, 5000));
    EXPECT_EQ(client.notices[0], Platform::current_thread_id()) << "notices arrive on the GUI thread";

    auto start = Clock::now();
    first.wait_for_end();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1)) << "stopping wakes the watcher";
    // Started again, it is first again.
    first.start();
    EXPECT_TRUE(first.is_first_instance());
}

TEST_F(Guards, ADeadClientIsNotNotified)
{
    auto client = std::make_unique<GuardReceiver>();
    AppExcluder first(client.get(), "Gone");
    first.start();
    client.reset();
    AppExcluder second(nullptr, "Gone");
    second.start();
    EXPECT_FALSE(second.is_first_instance());
    second.wait_for_end();
    EXPECT_FALSE(Platform::pump_messages_until([] { return false; }, 100));
}

TEST_F(Guards, WithoutARuntimeFolderEveryStartIsFirst)
{
    Platform::Testing::set_runtime_folder((runtime / "missing").string());
    AppExcluder first(nullptr, "Lonely"), second(nullptr, "Lonely");
    first.start();
    second.start();
    EXPECT_TRUE(first.is_first_instance());
    EXPECT_TRUE(second.is_first_instance());
}

// Without XDG_RUNTIME_DIR, a folder in /tmp that another user made first
// leaves the guard working from a folder under the home, with a note.
TEST_F(Guards, AFolderInTmpOfAnotherUserIsPassedOverWithANote)
{
    Platform::Testing::set_runtime_folder(std::nullopt);
    Platform::Testing::set_shared_temp_folder((runtime / "tmp").string());
    env.unset("XDG_RUNTIME_DIR");
    env.set("HOME", (runtime / "home").string());
    fs::create_directories(runtime / "home");
    const fs::path in_tmp = runtime / "tmp" / ("tev-" + std::to_string(Testing::current_user_id()));
    fs::create_directories(in_tmp);
    fs::permissions(in_tmp, fs::perms::owner_all);
    const bool other_owner = Testing::give_to_another_user(in_tmp.string());
    if (!other_owner)
        fs::permissions(in_tmp, fs::perms::all);   // not root: a folder anyone may write is passed over too

    Testing::TraceCapture trace("instance");
    {
        AppExcluder first(nullptr, "Shared"), second(nullptr, "Shared");
        first.start();
        second.start();
        EXPECT_TRUE(first.is_first_instance());
        EXPECT_FALSE(second.is_first_instance());
    }
    EXPECT_TRUE(fs::exists(runtime / "home" / ".cache" / "tev-runtime" / "Shared_mutex"));
    bool noted = false;
    for (const std::string& line : trace.lines())
        noted = noted || (line.find("AppExcluder: " + in_tmp.string() + " is a folder of owner") != std::string::npos &&
                          line.find("is used instead") != std::string::npos);
    EXPECT_TRUE(noted);
    Platform::Testing::set_shared_temp_folder(std::nullopt);
}

// One guard a working folder: the same folder however it is written (its
// text, "." and "..", a link to it) gives one guard, another folder another.
TEST(FolderGuard, TheGuardIsNamedAfterTheWorkingFoldersRealPath)
{
    Testing::TempDir dir;
    std::filesystem::create_directories(dir / "home" / "work");
    std::filesystem::create_directories(dir / "other" / "work");
    std::filesystem::create_directory_symlink(dir / "home", dir / "linked");
    const std::string home = (dir / "home" / "work").string();
    const StrAsc name = AppExcluder::folder_guard_name("setwell", StrAsc((home + "/").c_str()));
    EXPECT_EQ(std::string(name.c_str()).rfind("setwell-", 0), 0u) << name.c_str();
    EXPECT_EQ(name.length(), 8u + 16u) << name.c_str();
    const struct {
        std::string folder;
        bool same;
    } rows[] = {
        {home, true},
        {home + "//", true},
        {(dir / "home" / "." / "work").string() + "/", true},
        {(dir / "other" / ".." / "home" / "work").string() + "/", true},
        {(dir / "linked" / "work").string() + "/", true},
        {(dir / "other" / "work").string() + "/", false},
        {(dir / "home").string() + "/", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        EXPECT_EQ(AppExcluder::folder_guard_name("setwell", StrAsc(row.folder.c_str())) == name, row.same);
    }
    EXPECT_NE(AppExcluder::folder_guard_name("tunevo", StrAsc((home + "/").c_str())), name)
        << "the program's name leads";
}
