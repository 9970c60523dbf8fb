#include "libs/tev-update/application.h"

#include "foundation/trace.h"
#include "platform/message_queue.h"
#include "foundation/message_window.h"
#include "foundation/win32_dispatch.h"
#include "update/update_library_exports.h"

#include <exception>
#include <mutex>

namespace Tev::UpdateLibrary {

namespace {

// The library's hidden-window class.
constexpr const char* window_class = "tev-update-client DLL";

const char empty_text[] = "";

struct Installed {
    std::mutex lock;
    SharedPtr<Application> application;
};

Installed& installed()
{
    static auto* state = new Installed;   // never destroyed, like every process-wide object
    return *state;
}

} // namespace

SharedPtr<Application> get_application()
{
    Installed& state = installed();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.application)
        throw SharedPtrException<Application>();
    return state.application;
}

void set_application(Application* application)
{
    SharedPtr<Application> replaced;
    {
        Installed& state = installed();
        std::lock_guard<std::mutex> guard(state.lock);
        replaced = state.application;
        state.application = SharedPtr<Application>(application);
    }
    // The old one goes here, outside the lock, once no export holds it.
}

// ---- Steps ----

OpBase::OpBase(std::function<void(Application&)> work) : work(std::move(work)), done(false, false) {}

void OpBase::execute(Application& application)
{
    try {
        work(application);
    } catch (const std::exception& e) {
        TEV_TRACE(update, "tev-update step failed -- %s", e.what());
    }
    complete();
}

// ---- Application ----

uint4 Application::wake_message()
{
    static const uint4 id = Platform::register_window_message("Application::do_nothing_message");
    return id;
}

Application::Application() : stop_requested(false), running(false), start_event(false, false), last_handle(0) {}

Application::~Application()
{
    stop();
    clear_tables();
}

void Application::start()
{
    if (running.load())
        return;
    stop_requested = false;
    Thread::start();
    start_event.wait();
}

void Application::stop()
{
    stop_requested = true;
    uint4 worker = get_thread_id();
    if (worker != 0)
        Platform::post_thread_message(worker, wake_message(), 0, 0);
    wait_for_end();
}

void Application::execute()
{
    bool dispatcher_installed = false;
    bool class_registered = false;
    try {
        MessageWindow::initialise(window_class);
        class_registered = true;
        EventDispatcher::set_dispatcher(new Win32Dispatch(false));
        dispatcher_installed = true;
        running = true;
        start_event.set();
        Platform::Message message;
        while (!stop_requested.load()) {
            if (!Platform::get_message(message))
                break;
            Platform::dispatch_message(message);
        }
    } catch (const std::exception& e) {
        TEV_TRACE(update, "tev-update worker -- %s", e.what());
    }
    if (!running.load())
        start_event.set();
    // The objects go on the thread they lived on, before the dispatcher
    // their sockets and timers post to.
    try {
        clear_tables();
    } catch (const std::exception& e) {
        TEV_TRACE(update, "tev-update worker clean-up -- %s", e.what());
    }
    if (dispatcher_installed)
        EventDispatcher::set_dispatcher(nullptr);
    if (class_registered) {
        try {
            MessageWindow::uninitialise();
        } catch (const std::exception& e) {
            TEV_TRACE(update, "tev-update worker clean-up -- %s", e.what());
        }
    }
    running = false;
}

void Application::clear_tables()
{
    downloads.clear();
    versions.clear();
    changelogs.clear();
    products.clear();
}

void Application::receive(SharedPtr<Event>& event)
{
    if (event->get_type() != add_op_event::event_id)
        return;
    SharedPtr<OpBase> op = static_cast<add_op_event&>(*event).op;
    op->execute(*this);
}

bool Application::run(std::function<void(Application&)> work)
{
    if (!running.load())
        return false;
    SharedPtr<OpBase> op(new OpBase(std::move(work)));
    try {
        (new add_op_event(this, op))->post(false);
    } catch (const std::exception& e) {
        TEV_TRACE(update, "tev-update could not post a step -- %s", e.what());
        return false;
    }
    op->wait();
    return true;
}

template <typename T>
void* Application::enter(Table<T>& table, T* object)
{
    SharedPtr<T> held(object);
    // Numbers are never handed out twice, so a closed handle stays unknown.
    Key key = ++last_handle;
    table.emplace(key, held);
    return reinterpret_cast<void*>(key);
}

template <typename T>
SharedPtr<T> Application::find(Table<T>& table, void* handle)
{
    auto found = table.find(reinterpret_cast<Key>(handle));
    return found == table.end() ? SharedPtr<T>() : found->second;
}

void* Application::initialise(const StrAsc& application, const StrAsc& model, const StrAsc& version,
                              const StrAsc& serial_number, bool flags)
{
    std::unique_lock<std::shared_mutex> exclusive(gate);
    if (!running.load())
        start();
    void* handle = nullptr;
    std::size_t products_open = 0;
    run([&](Application& self) {
        products_open = self.products.size();
        handle = self.enter(self.products, new ProductServer(model, version, flags, application, serial_number));
    });
    // A worker started for a product that could not be opened is not left
    // running without one.
    if (handle == nullptr && products_open == 0)
        stop();
    return handle;
}

void Application::close(void* product)
{
    std::unique_lock<std::shared_mutex> exclusive(gate);
    std::size_t left = 0;
    if (!run([&](Application& self) {
            self.products.erase(reinterpret_cast<Key>(product));
            left = self.products.size();
        }))
        return;
    if (left == 0)
        stop();
}

void* Application::start_update(void* product, const StrAsc& path, const StrAsc& record)
{
    std::shared_lock<std::shared_mutex> shared(gate);
    void* handle = nullptr;
    run([&](Application& self) {
        if (SharedPtr<ProductServer> owner = find(self.products, product))
            handle = self.enter(self.downloads, new Update(owner, path, record));
    });
    return handle;
}

void Application::check_update(void* download, std::int32_t* state, std::int64_t* file_size,
                               std::int64_t* received)
{
    std::shared_lock<std::shared_mutex> shared(gate);
    std::int32_t found_state = state_unknown;
    std::int64_t found_size = 0;
    std::int64_t found_received = 0;
    run([&](Application& self) {
        if (SharedPtr<Update> update = find(self.downloads, download)) {
            found_state = update->get_state();
            found_size = update->get_file_size();
            found_received = update->get_received();
        }
    });
    if (state)
        *state = found_state;
    if (file_size)
        *file_size = found_size;
    if (received)
        *received = found_received;
}

void Application::close_update(void* download)
{
    std::shared_lock<std::shared_mutex> shared(gate);
    run([&](Application& self) { self.downloads.erase(reinterpret_cast<Key>(download)); });
}

void* Application::get_changelog(void* product, const VersionNumber& version)
{
    std::shared_lock<std::shared_mutex> shared(gate);
    void* handle = nullptr;
    run([&](Application& self) {
        if (SharedPtr<ProductServer> owner = find(self.products, product))
            handle = self.enter(self.changelogs, new ChangeLog(owner, version));
    });
    return handle;
}

namespace {

// The state, text and length of a text request; the text is the library's
// and stays as it is until the handle is closed.
void read_text_request(const TextRequest& request, std::int32_t& state, const char*& text, std::int32_t& length)
{
    state = request.get_state();
    const StrAsc& result = request.get_text();
    text = result.empty() ? empty_text : result.c_str();
    length = std::int32_t(result.length());
}

} // namespace

template <typename T>
void Application::check_text(Table<T>& table, void* handle, bool unknown_keeps_text, std::int32_t* state,
                             const char** text, std::int32_t* length)
{
    std::shared_lock<std::shared_mutex> shared(gate);
    std::int32_t found_state = state_unknown;
    const char* found_text = nullptr;
    std::int32_t found_length = 0;
    bool known = false;
    run([&](Application&) {
        if (SharedPtr<T> request = find(table, handle)) {
            read_text_request(*request, found_state, found_text, found_length);
            known = true;
        }
    });
    if (state)
        *state = found_state;
    if (!known && unknown_keeps_text)
        return;
    if (text)
        *text = found_text;
    if (length)
        *length = found_length;
}

void Application::check_get_changelog(void* handle, std::int32_t* state, const char** text, std::int32_t* length)
{
    // An unknown change-log handle leaves the caller's text and length as they were.
    check_text(changelogs, handle, true, state, text, length);
}

void Application::close_get_changelog(void* handle)
{
    std::shared_lock<std::shared_mutex> shared(gate);
    run([&](Application& self) { self.changelogs.erase(reinterpret_cast<Key>(handle)); });
}

void* Application::get_versions(void* product)
{
    std::shared_lock<std::shared_mutex> shared(gate);
    void* handle = nullptr;
    run([&](Application& self) {
        if (SharedPtr<ProductServer> owner = find(self.products, product))
            handle = self.enter(self.versions, new GetVersions(owner));
    });
    return handle;
}

void Application::check_get_versions(void* handle, std::int32_t* state, const char** text, std::int32_t* length)
{
    check_text(versions, handle, false, state, text, length);
}

void Application::close_get_versions(void* handle)
{
    std::shared_lock<std::shared_mutex> shared(gate);
    run([&](Application& self) { self.versions.erase(reinterpret_cast<Key>(handle)); });
}

} // namespace Tev::UpdateLibrary
