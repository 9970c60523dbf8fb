// Posted events and the live-instance registry, on which all callback and
// cross-thread traffic rests.
//
// Every object that may be called back derives from InstanceValidator and so
// sits in one process-wide set while it exists; a callback is made only after
// is_valid_instance() has found the target live and of the expected class.
// Work reaches the GUI thread as an Event posted to an EventReceiver through
// the one installed EventDispatcher (Tev::Win32Dispatch), which delivers it on
// its own thread, and only to the very receiver it was addressed to.
//
// A class with several InstanceValidator bases (a socket that is also a timer
// client and an event receiver) is in the set once per base: each base
// sub-object registers its own address. It is tested through the base that
// the caller holds (OneShotClient*, EventReceiver*), never as itself, where
// the conversion is ambiguous. Its bases leave the set one by one as
// destruction climbs the hierarchy, each after the class's own destructor has
// run, so that destructor must end everything that could call back through
// any of its bases (disarm timers, leave routers, stop threads). Code that
// calls out of an object that the call may delete uses a LifeToken
// (foundation/life_token.h), not this set.
//
// Lock order: a shared pointer's count lock, then the dispatcher's queue
// lock, then the live-instance lock, which is held only for one lookup.
//
// The trace report (the program's path with the extension ".rpt") collects
// reports of faults inside window procedures.
#pragma once

#include "foundation/checksums.h"
#include "foundation/critical_section.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <ostream>
#include <string_view>

namespace Tev {

class InstanceValidator {
public:
    InstanceValidator();
    InstanceValidator(const InstanceValidator&);
    InstanceValidator& operator=(const InstanceValidator&) { return *this; }
    virtual ~InstanceValidator();

    // True when the object is live and (as it is now) of class T. A null
    // pointer is false without taking the lock.
    template <typename T, typename P>
    static bool is_valid_instance(const P* object)
    {
        if (object == nullptr)
            return false;
        const InstanceValidator* base = object;
        return holds(base, [](const InstanceValidator* live) { return dynamic_cast<const T*>(live) != nullptr; });
    }

    // Diagnostics: writes the demangled name of the most-derived class of
    // every live instance, one a line, in the set's own order. The set's lock
    // is held throughout, so the stream must not create or destroy
    // instances (a string stream, a file). An object that is still being
    // built or torn down shows the class its construction has reached.
    static void list_instances(std::ostream& out);

protected:
    // Under the set's lock: whether the address is in the set and test(it).
    template <typename Test>
    static bool holds(const InstanceValidator* object, Test test)
    {
        LockGuard guard(lock());
        return contains(object) && test(object);
    }
    static Win32::Win32CriticalSection& lock();
    static bool contains(const InstanceValidator* object);
};

class EventReceiver;

class Event {
public:
    class BadPost : public std::exception {
    public:
        const char* what() const noexcept override { return "Event post failed"; }
    };

    Event(uint4 type, EventReceiver* receiver);
    virtual ~Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    virtual uint4 get_type() const { return type; }
    EventReceiver* get_receiver() const { return receiver.load(); }
    uint4 get_receiver_serial() const { return receiver_serial; }
    bool was_delivered() const { return delivered.load(); }

    // The dispatcher's side: marks the event taken or cancelled.
    void set_delivered() { delivered.store(true); }
    void cancel() { receiver.store(nullptr); delivered.store(true); }

    // Hands a heap event to the installed dispatcher, which owns it from then
    // on (and deletes it before throwing BadPost when it cannot queue it).
    // Without a dispatcher a quiet post deletes the event; otherwise BadPost
    // is thrown and the event stays with the caller.
    void post(bool quiet = true);
    // The same for an event already held by its count, such as one made
    // with SharedPtr::make (event and count in one allocation): posting it
    // allocates nothing more in the common case.
    static void post_held(SharedPtr<Event> event, bool quiet = true);

    // The event type id of a name: its zlib-compatible CRC-32. A constant
    // name gives a constant, so event classes hold their ids as constexpr
    // members and no static initialiser has to run first.
    static constexpr uint4 register_type(std::string_view name) { return crc32(name); }

private:
    const uint4 type;
    std::atomic<EventReceiver*> receiver;
    const uint4 receiver_serial;
    std::atomic<bool> delivered;
};

class EventReceiver : public InstanceValidator {
public:
    EventReceiver();
    ~EventReceiver() override;

    virtual void receive(SharedPtr<Event>& event) = 0;

    uint4 get_receiver_serial() const { return receiver_serial; }

    // Whether the receiver is live; if so, its serial, read under the same
    // lock so that it cannot die in between.
    static bool live_serial(const EventReceiver* receiver, uint4& serial);

private:
    const uint4 receiver_serial;
};

class EventDispatcher {
public:
    virtual ~EventDispatcher() = default;

    virtual void post(Event* event) = 0;
    // An event already held by its count; BadPost as for post(Event*), the
    // handle then let go.
    virtual void post(SharedPtr<Event> event) = 0;
    virtual void unregisterRcvr(EventReceiver*) {}
    virtual void post_quit(int4 exit_code) = 0;

    // Deletes the installed dispatcher, if any, and installs this one (or
    // none). Called at start-up and at shut-down, after worker threads stop.
    static void set_dispatcher(EventDispatcher* dispatcher);
    static EventDispatcher* get_dispatcher();
    // Uninstalls the dispatcher, without deleting it, when it is the
    // installed one (a dispatcher that is being destroyed).
    static void forget_dispatcher(EventDispatcher* dispatcher);
    static void unregister_receiver(EventReceiver* receiver);
    // Asks the installed dispatcher to end its message loop with the exit
    // code (post_quit); without a dispatcher nothing happens.
    static void request_quit(int4 exit_code);
};

// The trace report's path: the program's path with its extension replaced by
// ".rpt", worked out once.
StrAsc trace_file_name();
// The report path of a program at that path (drive and folder kept, any
// extension of the file name replaced).
StrAsc trace_file_name_for(const StrAsc& program_path);
// Puts the report elsewhere (tests, or a program that keeps its reports apart).
void set_trace_file_name(const StrAsc& path);
// Opens the trace report for appending and writes a header with the time;
// null (nothing written) when it cannot be opened. The caller closes it.
std::FILE* open_trace_file();

} // namespace Tev
