// The library's one lock type and its scoped holder. The lock is recursive:
// the owning thread may take it again (the self-locking byte queue relies on
// that).
#pragma once

#include <mutex>

namespace Tev {

namespace Win32 {

class Win32CriticalSection {
public:
    Win32CriticalSection() = default;
    virtual ~Win32CriticalSection() = default;
    Win32CriticalSection(const Win32CriticalSection&) = delete;
    Win32CriticalSection& operator=(const Win32CriticalSection&) = delete;

    void lock() { section.lock(); }
    void unlock() { section.unlock(); }
    bool try_lock() { return section.try_lock(); }

private:
    std::recursive_mutex section;
};

} // namespace Win32

// Holds a critical section for a scope; released exactly once, either by
// release() or at destruction.
class LockGuard {
public:
    explicit LockGuard(Win32::Win32CriticalSection& section, const void* object = nullptr)
        : locked(false), object(object), section(&section)
    {
        section.lock();
        locked = true;
    }
    LockGuard(const void* object, Win32::Win32CriticalSection* section)
        : locked(false), object(object), section(section)
    {
        section->lock();
        locked = true;
    }
    ~LockGuard() { release(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

    void release()
    {
        if (locked) {
            locked = false;
            section->unlock();
        }
    }
    bool is_locked() const { return locked; }
    const void* protected_object() const { return object; }

private:
    bool locked;
    const void* object;
    Win32::Win32CriticalSection* section;
};

} // namespace Tev
