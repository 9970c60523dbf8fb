/*
 * Keeps the registry of live objects, routes posted events to the one installed dispatcher and
 * decides where the trace report goes. An event notes its receiver's serial when it is built, and
 * posting hands it to the dispatcher. Receivers report their own end to the dispatcher, so it can
 * let go of them. The registry and the report's name each have their own lock, while the
 * dispatcher pointer is atomic and is loaded once per call.
 */
#include "foundation/events.h"

#include "foundation/checksums.h"
#include "platform/fault_report.h"
#include "platform/module_path.h"
#include "platform/type_name.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

namespace Tev {

namespace {

// The live-instance set and its lock: built on first use (before any object
// registers) and never destroyed.
struct LiveSet {
    Win32::Win32CriticalSection lock;
    std::unordered_set<const InstanceValidator*> members;
};

LiveSet& live_set()
{
    // Allocated and never deleted, so that objects with static storage can still take themselves
    // out while the program exits, whatever the order of destruction.
    static auto* set = new LiveSet;
    return *set;
}

// Incremented before use, so the first receiver gets 1. The serial tells a receiver from a later
// one built at the same address.
std::atomic<uint4> last_receiver_serial{0};
std::atomic<EventDispatcher*> installed_dispatcher{nullptr};

} // namespace

// ---------------------------------------------------------------------------
// InstanceValidator

InstanceValidator::InstanceValidator()
{
    LiveSet& set = live_set();
    LockGuard guard(set.lock);
    set.members.insert(this);
}

// A copy is an object of its own and registers its own address; its destructor will erase that
// address.
InstanceValidator::InstanceValidator(const InstanceValidator&) : InstanceValidator() {}

InstanceValidator::~InstanceValidator()
{
    LiveSet& set = live_set();
    LockGuard guard(set.lock);
    set.members.erase(this);
}

Win32::Win32CriticalSection& InstanceValidator::lock() { return live_set().lock; }

// Takes no lock itself: the caller must hold lock(), as holds() does, and keep it for as long as
// it relies on the answer.
bool InstanceValidator::contains(const InstanceValidator* object)
{
    return live_set().members.count(object) != 0;
}

void InstanceValidator::list_instances(std::ostream& out)
{
    LiveSet& set = live_set();
    LockGuard guard(set.lock);
    for (const InstanceValidator* member : set.members)
        out << Platform::demangled_name(typeid(*member)) << '\n';
}

// ---------------------------------------------------------------------------
// Events

namespace {
// A receiver that is null or no longer live gives 0xFFFFFFFF.
uint4 serial_of(const EventReceiver* receiver)
{
    uint4 serial = 0;
    return EventReceiver::live_serial(receiver, serial) ? serial : 0xFFFFFFFFu;
}
} // namespace

Event::Event(uint4 type, EventReceiver* receiver)
    : type(type),
      receiver(receiver),
      receiver_serial(serial_of(receiver)),
      delivered(false)
{
}

// Needs an event made with new, since the dispatcher or the quiet path below deletes it. The
// delivered mark is cleared before the hand-over because the dispatcher owns the event from then
// on, and nothing here may touch it afterwards.
void Event::post(bool quiet)
{
    delivered.store(false);
    if (EventDispatcher* dispatcher = installed_dispatcher.load()) {
        dispatcher->post(this);
        return;
    }
    if (quiet) {
        delete this;
        return;
    }
    throw BadPost();
}

// Needs a handle that is not null. Nothing is deleted by hand here: without a dispatcher the
// handle is simply let go, and the event lives on if the caller holds another one.
void Event::post_held(SharedPtr<Event> event, bool quiet)
{
    event->delivered.store(false);
    if (EventDispatcher* dispatcher = installed_dispatcher.load()) {
        dispatcher->post(std::move(event));
        return;
    }
    if (!quiet)
        throw BadPost();
}

EventReceiver::EventReceiver() : receiver_serial(++last_receiver_serial) {}

// Runs while the object is still in the live set, which it leaves only afterwards in
// ~InstanceValidator. The derived class is already gone by now, so receive() must not be called
// from here on.
EventReceiver::~EventReceiver() { EventDispatcher::unregister_receiver(this); }

// The pointer may be stale: the object is not touched until its address is found in the set. The
// cast then rejects an object of another kind that now lives at that address. When the result is
// false, serial is left as it was.
bool EventReceiver::live_serial(const EventReceiver* receiver, uint4& serial)
{
    if (receiver == nullptr)
        return false;
    return holds(receiver, [&](const InstanceValidator* live) {
        auto* as_receiver = dynamic_cast<const EventReceiver*>(live);
        if (as_receiver == nullptr)
            return false;
        serial = as_receiver->receiver_serial;
        return true;
    });
}

void EventDispatcher::set_dispatcher(EventDispatcher* dispatcher)
{
    // The new one is in place before the old one goes, so that receivers that
    // die with the old one's events unregister with the new one.
    EventDispatcher* old = installed_dispatcher.exchange(dispatcher);
    // Deleting null does nothing, so the first installation needs no test. Passing the dispatcher
    // that is already installed would delete it here.
    delete old;
}

EventDispatcher* EventDispatcher::get_dispatcher() { return installed_dispatcher.load(); }

void EventDispatcher::forget_dispatcher(EventDispatcher* dispatcher)
{
    // Clears the pointer only if it still names this dispatcher. When set_dispatcher() deletes the
    // old one, the new one is already installed and stays so.
    installed_dispatcher.compare_exchange_strong(dispatcher, nullptr);
}

void EventDispatcher::request_quit(int4 exit_code)
{
    if (EventDispatcher* dispatcher = installed_dispatcher.load())
        dispatcher->post_quit(exit_code);
}

void EventDispatcher::unregister_receiver(EventReceiver* receiver)
{
    if (EventDispatcher* dispatcher = installed_dispatcher.load())
        dispatcher->unregisterRcvr(receiver);
}

// ---------------------------------------------------------------------------
// Trace report

namespace {

struct TraceName {
    std::mutex lock;
    bool known = false;
    StrAsc path;
};

TraceName& trace_name()
{
    static auto* name = new TraceName;
    return *name;
}

} // namespace

// "C:\bin\tool.exe" gives "C:\bin\tool.rpt". In "/opt/v1.2/tool" the last dot is at 7 and the name
// starts at 10, so the dot belongs to the folder and the result is "/opt/v1.2/tool.rpt".
StrAsc trace_file_name_for(const StrAsc& program_path)
{
    std::string path(program_path.c_str(), program_path.length());
    std::size_t folder_end = path.find_last_of("/\\");
    std::size_t name_start = folder_end == std::string::npos ? 0 : folder_end + 1;
    // A drive letter ("C:tool.exe") ends the folder part as well.
    if (folder_end == std::string::npos && path.size() >= 2 && path[1] == ':')
        name_start = 2;
    std::size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && dot >= name_start)
        path.resize(dot);
    path += ".rpt";
    return StrAsc(path.c_str());
}

StrAsc trace_file_name()
{
    TraceName& name = trace_name();
    std::lock_guard<std::mutex> guard(name.lock);
    if (!name.known) {
        std::string program = Platform::module_file_name();
        name.path = trace_file_name_for(StrAsc(program.c_str()));
        name.known = true;
        // The fault reporter learns the path here, on the first call, or in set_trace_file_name().
        Platform::set_fault_report_path(name.path.c_str());
    }
    return name.path;
}

void set_trace_file_name(const StrAsc& path)
{
    TraceName& name = trace_name();
    std::lock_guard<std::mutex> guard(name.lock);
    name.path = path;
    // Marks the name as settled, so trace_file_name() will not replace it with the derived one.
    name.known = true;
    Platform::set_fault_report_path(path.c_str());
}

std::FILE* open_trace_file()
{
    StrAsc path = trace_file_name();
    return Platform::open_report_file(std::string(path.c_str(), path.length()));
}

} // namespace Tev
