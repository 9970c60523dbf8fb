// The test thread as a GUI thread: the hidden-window class registered, the
// window-message dispatcher installed, and a pump that runs the thread's
// messages until a condition holds. Lines from a test peer wake the pump
// through a thread message, so a test can wait for the peer and for its own
// events in one loop.
#pragma once

#include "foundation/events.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"
#include "transport/message_window.h"
#include "transport/win32_dispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace Tev::Testing {

class GuiLoop : public ::testing::Test {
public:
    GuiLoop() : thread(Platform::current_thread_id())
    {
        MessageWindow::initialise("Tunevo::MessageWindow");
        Platform::ensure_message_queue();
        EventDispatcher::set_dispatcher(new Win32Dispatch(true));
    }
    ~GuiLoop() override
    {
        peer.reset();
        EventDispatcher::set_dispatcher(nullptr);
        Platform::Message m;
        while (Platform::peek_message(m)) {
        }
    }

    // Runs this thread's messages until done() holds; false on time-out.
    static bool pump_until(const std::function<bool()>& done, uint4 timeout_ms = 60000)
    {
        return Platform::pump_messages_until(done, timeout_ms);
    }

    // Runs messages for a while, to show that something does not happen.
    static void pump_for(uint4 ms) { Platform::pump_messages_until([] { return false; }, ms); }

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

    uint4 thread;
    std::unique_ptr<PeerProcess> peer;
};

} // namespace Tev::Testing
