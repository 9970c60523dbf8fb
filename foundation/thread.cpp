#include "foundation/thread.h"

#include "foundation/exceptions.h"
#include "foundation/trace.h"
#include "platform/type_name.h"

#include <exception>
#include <typeinfo>

namespace Tev::Win32 {

namespace {
std::u16string to_u16(const StrUni& text) { return std::u16string(text.c_str(), text.length()); }
} // namespace

Condition::Condition(const StrUni& name, bool manual_reset, bool initially_set)
    : event(to_u16(name), manual_reset, initially_set)
{
}

Mutex::Mutex(const StrAsc& name, bool) : mutex(std::string(name.c_str(), name.length())), owned(false) {}

Mutex::~Mutex()
{
    if (owned)
        mutex.release();
}

bool Mutex::try_lock()
{
    // A mutex abandoned by its owner is handed over with the abandoned result,
    // which counts as taken.
    owned = mutex.try_take() != Platform::NamedMutex::TakeResult::busy;
    return owned;
}

Win32Thread::Win32Thread()
    : started(true, false), ended(true, false), thread_id(0), running(false), launched(false)
{
}

Win32Thread::~Win32Thread() { Win32Thread::wait_for_end(); }

void Win32Thread::start()
{
    if (running.load())
        return;
    // A run that has finished may still be setting its ended event.
    if (launched)
        ended.wait();
    launched = false;
    started.reset();
    ended.reset();
    if (!Platform::start_thread(&Win32Thread::thread_main, this)) {
        StrAsc text("class ");
        text.append(Platform::demangled_name(typeid(*this)).c_str());
        text.append("\",\"thread start failed");
        throw OsException(text.c_str());
    }
    launched = true;
    started.wait();
}

void Win32Thread::wait_for_end()
{
    // Waits for every run that was started, not only while the running flag
    // is up: the thread touches its ended event after clearing the flag.
    if (launched || running.load())
        ended.wait();
    launched = false;
}

void Win32Thread::thread_main(void* p)
{
    auto* self = static_cast<Win32Thread*>(p);
    self->thread_id.store(Platform::current_thread_id());
    self->running.store(true);
    self->started.set();
    try {
        self->execute();
    } catch (std::exception& e) {
        TEV_TRACE(events, "Uncaught thread exception: %s", e.what());
    } catch (...) {
        TEV_TRACE(events, "Uncaught thread exception: %s", "not a standard exception");
    }
    self->thread_id.store(0);
    self->running.store(false);
    self->ended.set();
}

} // namespace Tev::Win32
