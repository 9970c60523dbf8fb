// The test thread as a GUI thread: the hidden-window class registered, the
// production dispatcher installed, and pumps that run the thread's messages
// until a condition holds. EventLoop does it for a scope; GuiLoop is the
// fixture that also starts test peers, whose lines wake the pump through a
// thread message, so a test can wait for the peer and for its own events in
// one loop.
#pragma once

#include "foundation/events.h"
#include "foundation/message_window.h"
#include "foundation/win32_dispatch.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tev::Testing {

// The production dispatcher, counting what passes through it.
class CountingDispatch : public Win32Dispatch {
public:
    using Win32Dispatch::Win32Dispatch;

    void post(Event* event) override
    {
        ++posts;
        Win32Dispatch::post(event);
    }
    LResult on_message(uint4 message, WParam wparam, LParam lparam) override
    {
        if (message == dispatch_message())
            ++dispatch_messages;
        return Win32Dispatch::on_message(message, wparam, lparam);
    }

    std::atomic<uint4> posts{0};   // any thread
    int dispatch_messages = 0;     // owner thread
};

class EventLoop {
public:
    explicit EventLoop(bool nested_delivery = true)
    {
        MessageWindow::initialise("Tunevo::MessageWindow");
        Platform::ensure_message_queue();
        installed = new CountingDispatch(nested_delivery);
        EventDispatcher::set_dispatcher(installed);
    }
    // Uninstalls the dispatcher (its events go undelivered) and drops what
    // is left in the thread's queue.
    ~EventLoop()
    {
        EventDispatcher::set_dispatcher(nullptr);
        Platform::Message m;
        while (Platform::peek_message(m)) {
        }
    }
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    CountingDispatch* dispatcher() const { return installed; }

    // Runs this thread's messages until done() holds; false on time-out.
    static bool pump_until(const std::function<bool()>& done, uint4 timeout_ms = 60000)
    {
        return Platform::pump_messages_until(done, timeout_ms);
    }
    // Runs messages for a while, to show that something does not happen.
    static void pump_for(uint4 ms) { Platform::pump_messages_until([] { return false; }, ms); }
    // Runs the messages queued now, without waiting; how many there were.
    static int pump_queued()
    {
        int count = 0;
        Platform::Message m;
        while (Platform::peek_message(m)) {
            Platform::dispatch_message(m);
            ++count;
        }
        return count;
    }

private:
    CountingDispatch* installed;
};

class GuiLoop : public ::testing::Test {
public:
    GuiLoop() : thread(Platform::current_thread_id()) {}
    ~GuiLoop() override { peer.reset(); }

    static bool pump_until(const std::function<bool()>& done, uint4 timeout_ms = 60000)
    {
        return EventLoop::pump_until(done, timeout_ms);
    }
    static void pump_for(uint4 ms) { EventLoop::pump_for(ms); }

    // Starts a Python peer from this module's tests/peers folder.
    void start_peer(const std::string& script, std::vector<std::string> args = {})
    {
        std::vector<std::string> argv{Tev::Testing::python_program(), "-u", peer_script(TEV_TEST_DIR, script)};
        argv.insert(argv.end(), args.begin(), args.end());
        start_program(argv);
    }

    // Starts any program as the peer (argv[0] looked up on PATH).
    void start_program(const std::vector<std::string>& argv)
    {
        uint4 wake = thread;
        peer = std::make_unique<PeerProcess>(argv, [wake](const std::string&) {
            Platform::post_thread_message(wake, Platform::message_user + 77, 0, 0);
        });
        ASSERT_TRUE(peer->running());
    }

    // Pumps until the peer says a line with the prefix after its first
    // `skip` lines; returns it (empty on time-out).
    std::string await_peer(const std::string& prefix, std::size_t skip = 0, uint4 timeout_ms = 60000)
    {
        std::string found;
        pump_until([&] { return !(found = peer->find(prefix, skip)).empty(); }, timeout_ms);
        return found;
    }

    // Sends a command line to a peer that answers each with "ok <line>" or
    // "error <line> ..." (the stand-ins), pumping until it answers; true for
    // "ok".
    bool peer_command(const std::string& line, uint4 timeout_ms = 20000)
    {
        std::size_t skip = peer->line_count();
        peer->send(line);
        std::string ok = "ok " + line;
        std::string error = "error " + line;
        std::string answer;
        pump_until([&] {
            answer = peer->find(ok, skip);
            if (answer.empty())
                answer = peer->find(error, skip);
            return !answer.empty();
        }, timeout_ms);
        EXPECT_EQ(answer, ok) << "command: " << line;
        return answer == ok;
    }

    EventLoop loop;
    uint4 thread;
    std::unique_ptr<PeerProcess> peer;
};

} // namespace Tev::Testing
