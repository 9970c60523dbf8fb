// Tev::Win32::AppExcluder tells a program at start-up whether another
// instance of it already runs for this user, and tells the running instance
// that a later one was started: the later one finds the named mutex taken
// and raises the named event; the first one's watcher thread then posts the
// notice comm_event_signalled to its client on the GUI thread. The names
// are the guard's name followed by "_mutex" and "_comm"; an empty name means
// the program file's name before its first ".", in lower case.
//
// Here the named mutex is a lock on a file in the user's runtime folder and
// the named event a local socket beside it (platform/single_instance.h): a
// first instance that crashed leaves the lock free, so the next start is
// first. Without a runtime folder to trust, every start counts as first and
// nothing is signalled.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/thread.h"
#include "platform/single_instance.h"

#include <atomic>

namespace Tev::Win32 {

class AppExcluder : public Tev::Thread {
public:
    // The type of the notice: a plain Tev::Event with no data.
    static constexpr uint4 comm_event_signalled =
        Tev::register_event_type("Tev::Win32::AppExcluder", "comm_event_signalled");

    AppExcluder(EventReceiver* client, const StrAsc& name = StrAsc());
    // Stops the watcher; the mutex is released.
    ~AppExcluder() override;

    // Starts the watcher and returns once it knows whether this instance is
    // first. Throws Tev::Win32::OsException when no thread can be started.
    void start() override;
    bool is_first_instance() const { return first_instance.load(); }
    // Stops the watcher (raising the named event once more) and waits for it.
    void wait_for_end() override;

    const StrAsc& get_name() const { return name; }

    // The name an empty name stands for: the program file's name before its
    // first ".", lower-cased.
    static StrAsc program_name();
    // The name of the guard of one working folder: the program's name, "-"
    // and 16 hex digits of a digest of the folder's real path (made
    // absolute, links and "." and ".." resolved, no trailing "/"). The same
    // folder however it is written (another spelling, a link to it, another
    // home's start) gives one guard; another folder another, so a start on
    // it runs beside the first.
    static StrAsc folder_guard_name(const StrAsc& program, const StrAsc& work_dir);

protected:
    void execute() override;

private:
    StrAsc name;
    Condition ready;
    SharedPtr<Platform::InstanceLock> mutex;
    SharedPtr<Platform::InstanceSignal> comm;
    std::atomic<bool> stop;
    std::atomic<bool> first_instance;
    EventReceiver* client;
};

} // namespace Tev::Win32
