/*
 * Exercises a message window whose window class is registered once per process under a chosen
 * name. The fixture registers the class anew for each test and drains the thread's queue
 * afterwards, while a small subclass records what reaches its handler and on which thread.
 * Messages travel from post_message through the queue and the pump to the window procedure, which
 * finds the owning object through the window's user data. The last test lets a handler die in a
 * child process and reads the report that it leaves.
 */
#include "foundation/message_window.h"

#include "platform/message_queue.h"
#include "platform/thread.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace Tev;

namespace {

// Records without a lock. That works because on_message runs on the thread that pumps, and the
// tests read the vectors on that same thread.
struct Window : MessageWindow {
    explicit Window(const char* title = "test window") : MessageWindow(title) {}
    std::vector<uint4> messages;
    std::vector<uint4> threads;
    int fault_signal = 0;
    LResult on_message(uint4 message, WParam wparam, LParam lparam) override
    {
        // Raised before anything is recorded, so the signal interrupts the procedure in the middle
        // of handling this message.
        if (fault_signal != 0)
            std::raise(fault_signal);
        messages.push_back(message);
        threads.push_back(Platform::current_thread_id());
        // The sum lets a caller see that both parameters arrived and that the result came back: 3
        // and 4 must return 7.
        return static_cast<LResult>(wparam + lparam);
    }
};

// Starts each test with the class registered under a known name.
struct MessageWindows : ::testing::Test {
    MessageWindows()
    {
        // Must come first: initialise keeps an earlier name, so a class left by another test would
        // otherwise stay in force.
        MessageWindow::uninitialise();
        MessageWindow::initialise("Tunevo::MessageWindow");
    }
    ~MessageWindows() override
    {
        Platform::Message m;
        // Takes out whatever a test left in the queue, so the next test on this thread does not
        // receive it.
        while (Platform::peek_message(m)) {
        }
    }
};

} // namespace

TEST_F(MessageWindows, InitialiseOnceAndUninitialise)
{
    MessageWindow::initialise("Other::Name");
    EXPECT_STREQ(MessageWindow::get_class_name().c_str(), "Tunevo::MessageWindow") << "the first name stays";
    EXPECT_TRUE(MessageWindow::is_initialised());

    {
        Window w;
        EXPECT_THROW(MessageWindow::uninitialise(), Win32::OsException) << "a window of the class lives";
    }
    // The failed call cleared the flag all the same; the class is still
    // registered, so registering it again fails too.
    EXPECT_FALSE(MessageWindow::is_initialised());
    MessageWindow::uninitialise();   // not initialised: does nothing
    try {
        MessageWindow::initialise("Tunevo::MessageWindow");
        FAIL() << "the class is still registered";
    } catch (Win32::OsException& e) {
        // rfind with position 0 can only match at the start, which makes this a prefix test; the
        // text after the prefix is left open.
        EXPECT_EQ(std::string(e.what()).rfind("Tev::MessageWindow::initialise() failed", 0), 0u) << e.what();
    }
    // Goes to the platform directly, because the flag is already cleared and uninitialise would do
    // nothing.
    EXPECT_TRUE(Platform::unregister_window_class("Tunevo::MessageWindow"));

    EXPECT_THROW(Window w, MessageWindow::ExcNotInitialised);
    EXPECT_STREQ(MessageWindow::ExcNotInitialised().what(), "Tev::MessageWindow not initialised");
    EXPECT_STREQ(MessageWindow::ExcPostFailed().what(), "Tev::MessageWindow post failed");
}

TEST_F(MessageWindows, ALongClassNameIsCutTo255Units)
{
    MessageWindow::uninitialise();
    std::string name(300, 'n');
    name.replace(250, 2, "\xC3\xA9");   // one unit in two UTF-8 bytes
    MessageWindow::initialise(name.c_str());
    std::string kept(MessageWindow::get_class_name().c_str());
    // 250 letters, one two-byte character and 4 more letters make 255 units, but 250 + 2 + 4 = 256
    // bytes.
    EXPECT_EQ(kept, name.substr(0, 256)) << "255 UTF-16 units";
    {
        Window w;
        EXPECT_EQ(Platform::get_window_class_name(w.get_window_handle()), kept);
    }
    MessageWindow::uninitialise();
}

TEST_F(MessageWindows, PostsFromOtherThreadsAreHandledOnTheCreator)
{
    Window w;
    EXPECT_EQ(Platform::get_window_text(w.get_window_handle()), "test window");
    std::vector<std::thread> posters;
    for (int t = 0; t < 3; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                w.post_message(Platform::message_user + 1, 1, 2);
        });
    for (auto& p : posters)
        p.join();
    // All 3 * 50 messages are queued before pumping starts, as the joins above come first. Posting
    // must therefore not wait for the handler, or the joins would never return.
    ASSERT_TRUE(Platform::pump_messages_until([&] { return w.messages.size() == 150; }, 5000));
    for (uint4 thread : w.threads)
        EXPECT_EQ(thread, Platform::current_thread_id());
}

TEST_F(MessageWindows, PostingToAGoneWindowIsNotInitialised)
{
    Window w;
    // Destroys only the platform window. The C++ object is still alive and has to notice that its
    // window is gone.
    Platform::destroy_window(w.get_window_handle());
    EXPECT_THROW(w.post_message(Platform::message_user), MessageWindow::ExcNotInitialised);
}

TEST_F(MessageWindows, TheProcedureCallsOnlyALiveOwner)
{
    Platform::WindowHandle raw = Platform::create_window("Tunevo::MessageWindow", "raw");
    ASSERT_NE(raw, 0u);
    auto dispatch = [&](uint4 message) {
        return Platform::dispatch_message(Platform::Message{raw, message, 3, 4});
    };
    // No user data yet (as during creation): the default procedure.
    EXPECT_EQ(dispatch(Platform::message_user), 0);

    auto* gone = new Window;
    // The cast to MessageWindow comes before the cast to an integer, so the stored number is the
    // address of the base part.
    Platform::set_window_user_data(raw, reinterpret_cast<std::intptr_t>(static_cast<MessageWindow*>(gone)));
    EXPECT_EQ(dispatch(Platform::message_user), 0) << "user data names another window's object";
    EXPECT_TRUE(gone->messages.empty());
    delete gone;
    EXPECT_EQ(dispatch(Platform::message_user), 0) << "user data names a destroyed object";

    Window owner;
    EXPECT_EQ(Platform::dispatch_message(Platform::Message{owner.get_window_handle(), 9, 3, 4}), 7);
    EXPECT_EQ(owner.messages, std::vector<uint4>{9});
    // This window has no owning object to destroy it. Left alive, it would make the next fixture's
    // uninitialise throw.
    Platform::destroy_window(raw);
}

namespace {

// Runs in the forked child of the death test.
void fault_in_window_procedure(const std::string& report)
{
    set_trace_file_name(report.c_str());
    MessageWindow::uninitialise();
    MessageWindow::initialise("Tunevo::MessageWindow");
    auto* w = new Window("faulty");
    w->fault_signal = SIGSEGV;
    w->post_message(0x1234, 5, -1);
    // The condition never holds, so pumping goes on until the handler raises its signal. If that
    // did not happen, the limit would end the wait and the death check would fail because the call
    // returned.
    Platform::pump_messages_until([] { return false; }, 5000);
}

} // namespace

TEST_F(MessageWindows, DeathInsideAWindowProcedureLeavesATraceReport)
{
    Testing::TempDir dir;
    std::string report = (dir / "tool.rpt").string();
    // The child's memory is gone once it dies, so the parent can learn what happened only from the
    // file both agreed on.
    EXPECT_DEATH(fault_in_window_procedure(report), "");
    std::string text = Testing::read_file(report);
    // The whole report must match. The posted values come back in both notations: 0x1234 as 4660,
    // and the lparam -1 as an unsigned 64-bit number.
    std::regex shape("\n\n/{60}\nCurrent time: [^\n]+\n"
                     "/{60}\nMessageWindowWndProc caught a structured exception\n"
                     "  window_handle: 0x[0-9a-f]+\n"
                     "  message: 4660 \\(0x1234\\)\n"
                     "  wparam: 5 \\(0x5\\)\n"
                     "  lparam: 18446744073709551615 \\(0xffffffffffffffff\\)\n"
                     "Window details:\n"
                     "  user data: [0-9]+ \\(0x[0-9a-f]+\\)\n"
                     "  class name: Tunevo::MessageWindow\n"
                     "  window text: faulty\n"
                     "  user data type: class \\(anonymous namespace\\)::Window\n");
    EXPECT_TRUE(std::regex_match(text, shape)) << text;
}
