// What a program needs to know whether it already runs for this user, and to
// tell the running one that it was started again: a lock that one process
// at a time holds (the named mutex), and a signal that any of the user's
// processes can raise and the holder waits for (the named event).
//
// Both live in the user's runtime folder: the lock is a lock on a file of
// that name, which the system frees when its holder ends however it ends (a
// crashed holder leaves it free); the signal is a local socket of that name,
// which only the user can reach.
#pragma once

#include <cstdint>
#include <string>

namespace Tev::Platform {

// The path of a named object in the user's runtime folder
// (platform/user_folders.h); characters that cannot
// stand in a file name ("/") become "_". Empty when there is no folder.
std::string runtime_object_path(const std::string& name);

class InstanceLock {
public:
    enum class TakeResult { taken, busy, failed };

    explicit InstanceLock(const std::string& name);
    // Releases the lock when held.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock without waiting. A second InstanceLock of the same name
    // finds it busy, in this process as in any other of the user's.
    TakeResult try_take();
    void release();
    bool is_held() const { return held; }

private:
    std::string path;
    int descriptor;
    bool held;
};

class InstanceSignal {
public:
    enum class WaitResult { signalled, woken, timed_out, failed };

    explicit InstanceSignal(const std::string& name);
    ~InstanceSignal();
    InstanceSignal(const InstanceSignal&) = delete;
    InstanceSignal& operator=(const InstanceSignal&) = delete;

    // Becomes the one that waits for the signal, replacing what a listener
    // that has gone left behind. Only the holder of the lock that goes with
    // it should listen. False (last error set) when it cannot.
    bool listen();
    // Raises the signal; when nobody listens yet, tries again for up to
    // retry_ms. False (last error set) when nobody listened.
    bool set(std::uint32_t retry_ms = 0);
    // Ends a wait of this process at once.
    void wake();
    // Listener: drops the signals that have come.
    void reset();
    // Listener: waits (ms, or infinite_wait of platform/thread.h) until the
    // signal is raised, taking every raise so far, or until wake().
    WaitResult wait(std::uint32_t timeout_ms);

private:
    // Takes the raises pending; true when there was one.
    bool take_pending();

    std::string path;
    int listener;
    int wake_descriptor;
};

} // namespace Tev::Platform
