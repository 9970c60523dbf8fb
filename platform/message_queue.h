// Per-thread message queues and hidden windows: what the system's hidden
// message windows, registered window messages and thread messages run on.
//
// Every thread that creates a window or asks for its messages gets a queue.
// A window belongs to the thread that created it; messages posted to it from
// any thread are handed to its window procedure on that thread when the
// thread pumps its queue. Window handles are never reused, so a post to a
// destroyed window fails for good.
//
// A thread without a GUI pumps with get_message/dispatch_message (or
// run_message_loop, pump_messages_until); while it waits there it also waits
// on the sockets selected to its windows (platform/socket.h), and looks at
// them at least every few dozen messages when its queue never runs empty. A GUI thread installs a
// QueueWaker: each time its queue goes from idle to holding messages, the
// waker is called (on the posting thread) and arranges for
// dispatch_pending_messages() to run on the GUI thread (with wxWidgets: from
// the idle handling, see gui/app_base.h). Because the toolkit's nested loops
// (modal dialogs) run such calls too, messages keep flowing inside them. Each such call handles a bounded batch
// and then asks for a fresh wake, so a steady stream of posts from a worker
// or a socket cannot keep the toolkit from painting, taking input and
// running its timers.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Tev::Platform {

using WindowHandle = std::uint64_t;    // 0 is no window
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// Ends a thread's message loop; wparam is the exit code.
constexpr std::uint32_t message_quit = 0x0012;
// First id free for a program's own messages.
constexpr std::uint32_t message_user = 0x0400;
// Registered message ids are handed out from here (up to 0xFFFF).
constexpr std::uint32_t first_registered_message = 0xC000;

using WindowProc = LResult (*)(WindowHandle window, std::uint32_t message, WParam wparam, LParam lparam);

struct Message {
    WindowHandle window = 0;     // 0 for a thread message
    std::uint32_t message = 0;
    WParam wparam = 0;
    LParam lparam = 0;
};

// The id of a process-wide message name (ASCII letter case ignored): the same
// name always gives the same id, from first_registered_message on. 0 when
// the name is empty or the ids are used up.
std::uint32_t register_window_message(const std::string& name);

// Window classes: a name and the window procedure of every window of the
// class. Registering a name twice fails (EEXIST); unregistering fails when
// the class is unknown (ENOENT) or windows of it remain (EBUSY). Failures
// return false and set the last error.
bool register_window_class(const std::string& name, WindowProc proc);
bool unregister_window_class(const std::string& name);

// Creates a window of the class, owned by the calling thread. 0 (and the last
// error set) when the class is not registered.
WindowHandle create_window(const std::string& class_name, const std::string& title);
// Destroys a window from any thread; messages still queued for it are
// dropped. False when it is not a window.
bool destroy_window(WindowHandle window);
bool is_window(WindowHandle window);
// The creating thread's id, or 0 for no window.
std::uint32_t window_thread_id(WindowHandle window);
// Per-window user data (the owning object), 0 until set.
bool set_window_user_data(WindowHandle window, std::intptr_t data);
std::intptr_t get_window_user_data(WindowHandle window);
// Class name and title, empty for no window.
std::string get_window_class_name(WindowHandle window);
std::string get_window_text(WindowHandle window);
// What a window procedure returns for messages it does not handle.
LResult def_window_proc(WindowHandle window, std::uint32_t message, WParam wparam, LParam lparam);

// Posts to a window; callable from any thread. False (last error set) when
// the window does not exist.
bool post_message(WindowHandle window, std::uint32_t message, WParam wparam, LParam lparam);
// Posts a thread message (window 0). False when that thread has no queue.
bool post_thread_message(std::uint32_t thread_id, std::uint32_t message, WParam wparam, LParam lparam);
// Posts message_quit with the exit code to the calling thread.
void post_quit_message(int exit_code);

// Makes sure the calling thread has a queue, so that other threads can post
// thread messages to it.
void ensure_message_queue();

// Waits for the next message of the calling thread's queue and takes it.
// False when it is message_quit (the message is filled in all the same).
bool get_message(Message& message);
// Takes the next message without waiting; false when there is none.
bool peek_message(Message& message);
// Waits until the queue holds a message; false on time-out.
bool wait_message(std::uint32_t timeout_ms);
// Calls the window procedure of the message's window on the calling thread;
// thread messages and messages for gone windows return 0.
LResult dispatch_message(const Message& message);

// get_message and dispatch_message until message_quit; returns its exit code.
int run_message_loop();
// Dispatches messages until done() is true or the time-out passes, however
// many messages keep arriving; returns done(). Stops early, leaving it
// queued, at a message_quit.
bool pump_messages_until(const std::function<bool()>& done, std::uint32_t timeout_ms);

// Wakes a GUI thread's event loop. wake() may be called on any thread, never
// with a queue lock held; the implementation must not block.
class QueueWaker {
public:
    virtual ~QueueWaker() = default;
    virtual void wake() = 0;
};

// Installs (or with null removes) the calling thread's waker. When messages
// are queued already, the waker is called at once.
void set_queue_waker(std::shared_ptr<QueueWaker> waker);
// How long one dispatch_pending_messages pass may run by default: short
// enough that the toolkit still paints and takes input at a steady rate.
constexpr std::chrono::milliseconds default_dispatch_budget{20};

// Dispatches, one at a time, the messages that were queued for the calling
// thread when the call began (a nested call takes the next one), and stops
// early once the budget has passed; at least one message is always handled.
// When messages are left, the waker is asked for a fresh call. Returns the
// exit code when it takes a message_quit, which ends the pass.
std::optional<int> dispatch_pending_messages(std::chrono::milliseconds budget = default_dispatch_budget);

} // namespace Tev::Platform
