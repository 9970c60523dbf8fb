// The update library's application object: its worker thread, on which
// every library object lives (products, requests, update-service clients
// with their sockets and timers), and the tables of open handles.
//
// Each export runs its step on the worker: it posts the step to the worker
// as an event, waits for the step's event object, and copies the results
// out; the worker runs one step at a time, in the order they arrive. The
// worker starts with the first product and stops when the last product is
// closed; a step asked for while it is down does nothing and gives the
// results of an unknown handle. Starting and stopping the worker exclude
// every other step, so no export ever waits for a worker that is going away
// and a product opened by one thread is never lost to another thread's close.
//
// Handles are numbers handed out once (never reused), looked up in their own
// table before anything is done with them: a null, closed, stale or foreign
// handle is simply unknown.
#pragma once

#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/thread.h"
#include "foundation/version_number.h"
#include "libs/tev-update/product_server.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <shared_mutex>

namespace Tev::UpdateLibrary {

class Application;

// One step of an export, run on the worker.
class OpBase {
public:
    explicit OpBase(std::function<void(Application&)> work);
    virtual ~OpBase() = default;
    OpBase(const OpBase&) = delete;
    OpBase& operator=(const OpBase&) = delete;

    // On the worker: runs the step (a std::exception ends it early, with
    // the results as far as they got), then signals the event.
    void execute(Application& application);
    void complete() { done.set(); }
    void wait() { done.wait(); }

private:
    std::function<void(Application&)> work;
    Win32::Condition done;
};

class Application : public Thread, public EventReceiver {
public:
    // Carries one step to the worker.
    class add_op_event : public Event {
    public:
        static constexpr uint4 event_id = Tev::Event::register_type("add_op_event");
        add_op_event(Application* application, const SharedPtr<OpBase>& op)
            : Event(event_id, application), op(op)
        {
        }
        SharedPtr<OpBase> op;
    };

    // The id of the registered message that wakes the worker's loop,
    // registered on first use.
    static uint4 wake_message();

    Application();
    // Stops the worker (waiting for it), then drops what is left.
    ~Application() override;

    // Starts the worker and returns once it runs (or has failed to start).
    void start() override;
    // Stops the worker and waits for it to end.
    void stop();
    bool is_worker_running() const { return running.load(); }

    void execute() override;
    void receive(SharedPtr<Event>& event) override;

    // The exports' steps (any thread).
    void* initialise(const StrAsc& application, const StrAsc& model, const StrAsc& version,
                     const StrAsc& serial_number, bool flags);
    void close(void* product);
    void* start_update(void* product, const StrAsc& path, const StrAsc& record);
    void check_update(void* download, std::int32_t* state, std::int64_t* file_size, std::int64_t* received);
    void close_update(void* download);
    void* get_changelog(void* product, const VersionNumber& version);
    void check_get_changelog(void* handle, std::int32_t* state, const char** text, std::int32_t* length);
    void close_get_changelog(void* handle);
    void* get_versions(void* product);
    void check_get_versions(void* handle, std::int32_t* state, const char** text, std::int32_t* length);
    void close_get_versions(void* handle);

private:
    using Key = std::uintptr_t;
    template <typename T>
    using Table = std::map<Key, SharedPtr<T>>;

    // Runs the work on the worker and returns when it has run; false, with
    // nothing posted, when the worker is not running. The caller holds the
    // gate.
    bool run(std::function<void(Application&)> work);
    // On the worker: a new handle for the object in the table.
    template <typename T>
    void* enter(Table<T>& table, T* object);
    template <typename T>
    static SharedPtr<T> find(Table<T>& table, void* handle);
    // A text request's check: state, text and length; for an unknown handle
    // -2, and null and 0 unless the caller's text and length are kept.
    template <typename T>
    void check_text(Table<T>& table, void* handle, bool unknown_keeps_text, std::int32_t* state, const char** text,
                    std::int32_t* length);
    void clear_tables();

    // Shared by the steps, exclusive for starting and stopping the worker.
    std::shared_mutex gate;
    std::atomic<bool> stop_requested;
    std::atomic<bool> running;
    Win32::Condition start_event;
    Key last_handle;   // worker only
    Table<ProductServer> products;
    Table<Update> downloads;
    Table<GetVersions> versions;
    Table<ChangeLog> changelogs;
};

// The process-wide application object, behind a lock of its own. get
// throws SharedPtrException for Application when there is none.
SharedPtr<Application> get_application();
// Installs the object (or none); the one before goes when its last user
// lets go of it.
void set_application(Application* application);

} // namespace Tev::UpdateLibrary
