// Hidden message windows: a MessageWindow gives its object a window of the
// one process-wide class, so that messages posted to it from any thread (or
// by the socket layer) are handled by on_message on the thread that created
// it. The class is registered once at start-up (initialise) and unregistered
// at shut-down.
//
// The window procedure calls on_message only for a live MessageWindow that
// owns the window. A fatal signal while it runs appends a report to the trace
// report file (foundation/events.h) and then takes its course.
#pragma once

#include "foundation/events.h"
#include "foundation/exceptions.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "platform/message_queue.h"

#include <atomic>
#include <exception>

namespace Tev {

class MessageWindow : public InstanceValidator {
public:
    using WindowHandle = Platform::WindowHandle;
    using WParam = Platform::WParam;
    using LParam = Platform::LParam;
    using LResult = Platform::LResult;

    class ExcCreateFailed : public Win32::OsException {
    public:
        ExcCreateFailed() : OsException("TevMessageWindow creation failed") {}
    };
    class ExcNotInitialised : public std::exception {
    public:
        const char* what() const noexcept override { return "Tev::MessageWindow not initialised"; }
    };
    class ExcPostFailed : public std::exception {
    public:
        const char* what() const noexcept override { return "Tev::MessageWindow post failed"; }
    };

    // Registers the window class (the name is cut to 255 UTF-16 units) and
    // installs the fault report. Does nothing when already initialised.
    // Throws Win32::OsException when the class cannot be registered.
    static void initialise(const StrAsc& class_name);
    // Does nothing when not initialised; throws Win32::OsException when the
    // class cannot be unregistered (windows of it still exist).
    static void uninitialise();
    static bool is_initialised();
    static StrAsc get_class_name();

    // Throws ExcNotInitialised before initialise(), ExcCreateFailed when no
    // window can be made.
    explicit MessageWindow(const StrAsc& title);
    ~MessageWindow() override;
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    // Handles a message on the window's thread; the base returns the default.
    virtual LResult on_message(uint4 message, WParam wparam, LParam lparam);

    // Callable from any thread. Throws ExcNotInitialised when the class is not
    // registered or the window is gone, ExcPostFailed when the post fails.
    void post_message(uint4 message, WParam wparam = 0, LParam lparam = 0);

    WindowHandle get_window_handle() const { return window_handle; }

protected:
    WindowHandle window_handle;

private:
    static LResult window_proc(WindowHandle window, uint4 message, WParam wparam, LParam lparam);
    const char* type_name();

    StrAsc title;
    StrAsc dynamic_type;   // the object's class name, worked out on first use
};

} // namespace Tev
