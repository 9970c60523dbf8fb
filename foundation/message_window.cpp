/*
 * Ties C++ objects to windows of one registered class and routes each window message to the object
 * that owns the window. The constructor stores the object's address in the window's user data;
 * window_proc reads it back, checks it and calls on_message. Around that call it keeps a stack
 * record of the message and the object's texts, which the fault reporter prints if a fatal signal
 * strikes. The destructor edits such records, because a handler may delete its own object.
 * initialise must succeed before any window is constructed.
 */
#include "foundation/message_window.h"

#include "platform/fault_report.h"
#include "platform/type_name.h"

#include <cstring>
#include <mutex>
#include <typeinfo>

namespace Tev {

namespace {

// Process-wide state, written only at start-up and shut-down. The name sits
// in a fixed buffer so that a fault report can read it.
struct ClassState {
    // Constructors and post_message read this without taking the lock; the lock only keeps
    // initialise and uninitialise from overlapping.
    std::atomic<bool> initialised{false};
    // One UTF-16 unit takes at most 3 bytes of UTF-8, so 255 units need at most 765 bytes and the
    // terminating zero always fits.
    char class_name[256 * 4];   // at most 255 UTF-16 units, as UTF-8
    std::mutex lock;
};

ClassState& class_state()
{
    // Never deleted, so the state remains usable by code that runs during static destruction.
    static auto* state = new ClassState{};
    return *state;
}

// What a fault report says about the message being handled. The reporter
// only reads it; the window's destructor blanks what would dangle.
struct FaultContext {
    // The texts are borrowed pointers: the class name belongs to the process-wide state, the title
    // and type name to the object.
    Platform::WindowHandle window;
    uint4 message;
    Platform::WParam wparam;
    Platform::LParam lparam;
    bool is_window;
    std::intptr_t user_data;
    const char* class_name;
    const char* title;
    const char* type_name;       // null: not a live MessageWindow
    const MessageWindow* object;
};

void report_structured_exception(Platform::FaultWriter& out, const void* p)
{
    const auto* c = static_cast<const FaultContext*>(p);
    out.text("////////////////////////////////////////////////////////////\n"
             "MessageWindowWndProc caught a structured exception\n");
    out.text("  window_handle: ").pointer(c->window).text("\n");
    out.text("  message: ").dec(c->message).text(" (0x").hex(c->message).text(")\n");
    out.text("  wparam: ").dec(c->wparam).text(" (0x").hex(c->wparam).text(")\n");
    // The cast makes a negative value print as its unsigned bit pattern, in decimal as well as in
    // hex.
    auto lparam = static_cast<std::uintptr_t>(c->lparam);
    out.text("  lparam: ").dec(lparam).text(" (0x").hex(lparam).text(")\n");
    out.text("Window details:\n");
    if (c->is_window) {
        auto user_data = static_cast<std::uintptr_t>(c->user_data);
        out.text("  user data: ").dec(user_data).text(" (0x").hex(user_data).text(")\n");
        out.text("  class name: ").text(c->class_name, 255).text("\n");
        out.text("  window text: ").text(c->title, 255).text("\n");
        if (c->user_data != 0) {
            if (c->type_name != nullptr)
                out.text("  user data type: ").text(c->type_name).text("\n");
            else
                out.text("  user data is NOT a valid instance of MessageWindow");
        }
    } else {
        out.text("  window handle is NOT a window\n");
    }
}

} // namespace

void MessageWindow::initialise(const StrAsc& class_name)
{
    ClassState& state = class_state();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.initialised.load())
        return;
    // The limit counts UTF-16 units, so the name is measured in that form: 255 two-byte letters
    // are 510 bytes of UTF-8 and still pass uncut.
    StrUni wide(class_name, true);
    if (wide.length() > 255)
        wide.cut(255);
    StrAsc name = wide.to_utf8();
    // Clearing the whole buffer supplies the terminator and removes the tail of a longer name from
    // an earlier registration.
    std::memset(state.class_name, 0, sizeof state.class_name);
    std::memcpy(state.class_name, name.c_str(), name.length());
    state.initialised.store(true);
    if (!Platform::register_window_class(state.class_name, &MessageWindow::window_proc)) {
        // Taking the flag back lets a later call try the registration again.
        state.initialised.store(false);
        throw Win32::OsException("Tev::MessageWindow::initialise() failed");
    }
    trace_file_name();   // hands the report's path to the fault handlers
    Platform::install_fault_handlers();
}

void MessageWindow::uninitialise()
{
    ClassState& state = class_state();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.initialised.load())
        return;
    // Cleared before the class goes, so a constructor that checks from here on throws
    // ExcNotInitialised.
    state.initialised.store(false);
    if (!Platform::unregister_window_class(state.class_name))
        throw Win32::OsException("Tev::MessageWindow::uninitialise() failed");
}

bool MessageWindow::is_initialised() { return class_state().initialised.load(); }

StrAsc MessageWindow::get_class_name() { return StrAsc(class_state().class_name); }

MessageWindow::MessageWindow(const StrAsc& title) : window_handle(0), title(title)
{
    ClassState& state = class_state();
    if (!state.initialised.load())
        throw ExcNotInitialised();
    window_handle = Platform::create_window(state.class_name, std::string(title.c_str(), title.length()));
    if (!Platform::is_window(window_handle))
        throw ExcCreateFailed();
    // Done last: until then window_proc finds no object and gives messages the default handling.
    // The stored address is that of the MessageWindow part, the type window_proc casts back to,
    // even when a derived class has other bases.
    Platform::set_window_user_data(window_handle, reinterpret_cast<std::intptr_t>(this));
}

MessageWindow::~MessageWindow()
{
    // A fault report further up this thread's stack must not read this
    // object's texts once it is gone.
    for (Platform::FaultScope* scope = Platform::FaultScope::innermost(); scope; scope = scope->outer()) {
        // Other code may open scopes with contexts of another type; only a matching reporter
        // proves that the cast below is valid.
        if (scope->get_reporter() != &report_structured_exception)
            continue;
        auto* c = static_cast<FaultContext*>(const_cast<void*>(scope->context()));
        // The walk goes on after a match, since nested message handling can leave several records
        // for the same object.
        if (c->object == this) {
            c->title = "";
            c->type_name = nullptr;
            c->is_window = false;
            c->object = nullptr;
        }
    }
    if (Platform::is_window(window_handle))
        Platform::destroy_window(window_handle);
}

MessageWindow::LResult MessageWindow::on_message(uint4 message, WParam wparam, LParam lparam)
{
    return Platform::def_window_proc(window_handle, message, wparam, lparam);
}

void MessageWindow::post_message(uint4 message, WParam wparam, LParam lparam)
{
    if (!class_state().initialised.load() || !Platform::is_window(window_handle))
        throw ExcNotInitialised();
    if (!Platform::post_message(window_handle, message, wparam, lparam))
        throw ExcPostFailed();
}

const char* MessageWindow::type_name()
{
    // The dynamic type is final once construction is done, which it is by
    // the time a message can reach the object.
    if (dynamic_type.length() == 0) {
        dynamic_type = "class ";
        dynamic_type.append(Platform::demangled_name(typeid(*this)).c_str());
    }
    return dynamic_type.c_str();
}

MessageWindow::LResult MessageWindow::window_proc(WindowHandle window, uint4 message, WParam wparam,
                                                  LParam lparam)
{
    std::intptr_t user_data = Platform::get_window_user_data(window);
    if (user_data == 0 || !Platform::is_window(window))
        return Platform::def_window_proc(window, message, wparam, lparam);
    auto* object = reinterpret_cast<MessageWindow*>(user_data);
    // Validity is tested first because the address may be stale, and reading window_handle through
    // it would then be undefined. The handle comparison rejects a live object that does not own
    // this window.
    if (!is_valid_instance<MessageWindow>(object) || object->window_handle != window)
        return 0;
    // The texts are prepared before the scope opens, so the reporter needs only to read them and
    // builds nothing during a fault.
    FaultContext context{window, message, wparam, lparam, true, user_data, class_state().class_name,
                         object->title.c_str(), object->type_name(), object};
    Platform::FaultScope scope(&report_structured_exception, &context);
    // The handler may have deleted the object by the time it returns, so nothing after this call
    // may touch it.
    return object->on_message(message, wparam, lparam);
}

} // namespace Tev
