// Where a socket's readiness is waited for: the meeting point of the message
// queues and the sockets, used by platform/message_queue.cpp and
// platform/socket.cpp only.
//
// A thread that waits for its messages itself (get_message, wait_message,
// pump_messages_until) has a wait set: one epoll set holding the sockets
// selected to its windows and a wake-up that posts from other threads
// raise. The thread waits in that set, so a socket's data wakes the thread
// that handles it, and the thread turns the reports into the same notices
// the reactor would post. A thread whose toolkit waits instead (it has a
// QueueWaker) leaves its sockets to the reactor thread, which posts their
// notices as before.
#pragma once

#include "platform/message_queue.h"

#include <cstdint>
#include <memory>

namespace Tev::Platform::SocketWaits {

class WaitSet;

// A new wait set; null (last error set) when the system refuses one.
std::shared_ptr<WaitSet> make_wait_set();

// Ends a wait in the set (a message was posted); callable from any thread.
void wake(WaitSet& set);

// Waits at most timeout_ms (0: not at all; infinite_wait: for good) until
// the set's sockets report or the set is woken, then posts the notices of
// what they reported. Runs on the set's thread.
void take_reports(WaitSet& set, std::uint32_t timeout_ms);

// Message queue side: the thread's wait set (made on first use), or null
// when the thread leaves its sockets to the reactor (it has a waker), has no
// queue, or the system refuses a set.
std::shared_ptr<WaitSet> thread_wait_set(std::uint32_t thread_id);
// Socket side: moves the sockets selected to the thread's windows to where
// thread_wait_set says they belong now (the thread's waker changed).
void rehome_thread_sockets(std::uint32_t thread_id);

} // namespace Tev::Platform::SocketWaits
