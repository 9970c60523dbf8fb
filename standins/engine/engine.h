// The stand-in server engine: one server core on a thread of its own, with
// two fronts. The library front is what the exports of our
// "ruzarovo3.dll" stand-in call: in-process connections whose messages come
// in through forward() on the program's threads and go back through the
// program's callback on the engine's thread. The TCP front listens for
// remote clients (the data-collection server stand-in, also run on its own
// by the harvex-standin program).
//
// Life cycle: configure (refused while running), start, stop. Stopping, or
// the engine stopping on its own (shut_down), cancels every in-process
// connection (callback kind 2), closes the TCP connections, resets the
// configuration to its defaults (every run is set up afresh, as a freshly
// loaded library would be) and calls the stop hook on the engine's thread.
//
// Buffers passed to a callback with a message are the program's to free
// with buffer_delete; those the callback does not take (any result but 1)
// the engine frees itself.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "standins/engine/server_core.h"
#include "standins/engine/tcp_front.h"
#include "transport/veyralib_exports.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Standin {

class Engine {
public:
    static constexpr uint2 default_port = 6789;

    // The one engine of this copy of the code; never destroyed.
    static Engine& instance();

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Configuration; false while the engine runs.
    bool set_working_directory(const char* path);
    bool set_app_directory(const char* path);
    bool use_default_creation_map();
    bool set_should_support_ip(bool support);
    // 1 to 65535, or 0 for a free port chosen at start.
    bool set_ip_port(uint4 port);
    // "server_name", "interface_version", "account" ("name:password", added),
    // "access" ("name:level", the access level of an account added before;
    // accounts have every access unless given one), "bind_address" (numeric
    // address of the TCP front, "127.0.0.1" unless set), and the TCP front's
    // limits "send_queue_limit" (bytes) and "stall_timeout_ms" (decimal
    // numbers above 0) and "heart_beat_ms" (0: no heart beats), "tcp_listen"
    // ("0": a run asked for TCP support records the request but opens no
    // port, so a test of a program that asks for the fixed port binds
    // nothing), and "scenario" (a file of
    // script lines run in order at start, before the TCP front listens:
    // blank lines and lines starting with "#" are passed over, and the first
    // line not answered "ok" fails the start, naming the file, the line's
    // number, the line and the reason; without one, the file that
    // TEV_STANDIN_SCENARIO names). False for an unknown name, a bad
    // value or while running.
    bool set_option(const char* name, const char* value);
    // The set-up calls the library has had since the last run ended, in
    // order, one line each: the export's name without "veyra_", then its
    // argument ("set_ip_port 6789"); refused calls too.
    std::vector<std::string> setup_calls();

    void register_stop_hook(veyra_stop_hook hook);
    // Starts the thread and the TCP front when asked for; false with the
    // reason kept for start_error().
    bool start();
    StrAsc start_error();
    // Returns once the engine's thread has ended.
    void stop();
    // Makes the engine stop by itself, as it would on a fatal error; the
    // reason becomes the text of start_error().
    void shut_down(const char* reason);
    bool is_running();

    void on_device_change();
    uint4 device_change_count() const { return device_changes.load(); }
    // The TCP front's port; 0 when it does not listen.
    uint2 get_tcp_port() const { return tcp_port.load(); }

    // The library front.
    uint4 start_connection(veyra_connection_callback callback);
    uint4 forward(uint4 connection_id, uint4 command, uint4 length, const void* bytes);
    void buffer_delete(void* bytes);
    uint4 outstanding_buffers();
    // Test controls: calls the callback of connection via_id on the engine's
    // thread with these arguments (the bytes in a buffer of the engine) and
    // returns its result, 0 when via_id is unknown or the engine is not
    // running. Cancels a connection, telling the program (kind 2) or not.
    uint4 call_back(uint4 via_id, uint4 connection_id, uint4 kind, uint4 length, const void* bytes);
    bool cancel_connection(uint4 connection_id, bool notify);

    // Runs work on the engine's thread; false when it is not running.
    bool post(std::function<void()> work);

    // Carries out a script line (server_script.h) on the engine's thread and
    // returns its reply; "error the server is not running" when it is not.
    // Two lines concern the TCP front and the thread: "status" is answered
    // "ok links=N paused=N peak=BYTES" (the connections, those not read for
    // their unsent answers, the most answer bytes one connection held
    // unsent); "block MS" answers "ok" and then keeps the thread busy for
    // that long, as a slow server's would be.
    std::string command(const std::string& line);
    // The message log of the current run ("log on" starts it): every line is
    // kept and handed to the printer, when one is set, on the engine's thread.
    void set_log_printer(std::function<void(const std::string&)> printer);
    // Line `index` of the run's log; false when there is none (yet).
    bool log_line(std::size_t index, std::string& line);

private:
    class Thread;
    class TaskWindow;
    class InProcessLink;
    friend class Thread;
    friend class TaskWindow;
    friend class InProcessLink;

    struct Settings {
        StrAsc working_directory;
        StrAsc app_directory;
        bool default_creation_map = false;
        bool support_ip = false;
        uint4 port = default_port;
        bool listen = true;
        StrAsc bind_address{"127.0.0.1"};
        TcpFront::Limits front_limits;
        ServerOptions options;
        std::string scenario;
    };

    // On the engine's thread.
    bool open_on_thread(StrAsc& error);
    // Runs the scenario's lines; false with the reason.
    bool run_scenario(const std::string& path, StrAsc& error);
    std::string run_command(const std::string& line);
    void run_tasks();
    // Ends the run; announce: call the stop hook.
    void close_on_thread(bool announce);
    void drop_connection(uint4 connection_id);

    void* new_buffer(const void* bytes, uint4 length);
    void free_buffer(void* bytes);

    // Under lock.
    void record_setup(const std::string& call);

    std::mutex start_stop_lock;   // one start or stop at a time
    std::mutex lock;              // everything below but the tasks and buffers
    Settings settings;
    std::vector<std::string> setup_log;
    bool running;
    StrAsc last_error;
    veyra_stop_hook stop_hook;
    std::unique_ptr<Thread> thread;
    std::map<uint4, std::shared_ptr<InProcessLink>> connections;
    uint4 last_connection_id;
    std::atomic<uint4> device_changes;
    std::atomic<uint2> tcp_port;

    // Engine thread only.
    std::unique_ptr<ServerCore> core;
    struct Fronts;
    std::unique_ptr<Fronts> fronts;

    std::mutex task_lock;
    std::deque<std::function<void()>> tasks;
    std::uint64_t task_window;   // 0 when there is none to post to
    bool wake_posted;

    std::mutex buffer_lock;
    std::set<void*> buffers;

    void append_log(const std::string& line);
    std::mutex log_lock;
    std::vector<std::string> log_lines;
    std::function<void(const std::string&)> log_printer;
};

} // namespace Standin
