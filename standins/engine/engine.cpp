#include "standins/engine/engine.h"

#include "foundation/message_window.h"
#include "foundation/thread.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "standins/engine/delayed_work.h"
#include "standins/engine/server_script.h"
#include "standins/engine/tcp_front.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <exception>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <utility>

namespace Standin {

namespace Api = Veyra::Engine;

namespace {

std::uint32_t task_message()
{
    static const std::uint32_t id = Tev::Platform::register_window_message("Standin::Engine::run_tasks");
    return id;
}

// The result of work run on the engine's thread, or `otherwise` when the
// engine does not run it within 30 s (or stops first).
template <typename T, typename Work>
T wait_for_engine(Engine& engine, T otherwise, Work work)
{
    auto result = std::make_shared<std::promise<T>>();
    std::future<T> answer = result->get_future();
    if (!engine.post([work, result] { result->set_value(work()); }))
        return otherwise;
    try {
        if (answer.wait_for(std::chrono::seconds(30)) == std::future_status::ready)
            return answer.get();
    } catch (const std::future_error&) {
        // The engine stopped before it got to the work.
    }
    return otherwise;
}

} // namespace

class Engine::Thread : public Tev::Thread {
public:
    explicit Thread(Engine& engine) : engine(engine), ready(true, false), opened(false) {}
    ~Thread() override { wait_for_end(); }

    void execute() override
    {
        Tev::Platform::ensure_message_queue();
        opened = engine.open_on_thread(error);
        ready.set();
        if (!opened)
            return;
        Tev::Platform::run_message_loop();
        engine.close_on_thread(true);
    }

    Engine& engine;
    Tev::Win32::Condition ready;
    bool opened;    // written before ready is set
    StrAsc error;
};

class Engine::TaskWindow : public Tev::MessageWindow {
public:
    explicit TaskWindow(Engine& engine) : MessageWindow("Standin::Engine"), engine(engine) {}

    LResult on_message(uint4 message, WParam wparam, LParam lparam) override
    {
        if (message != task_message())
            return MessageWindow::on_message(message, wparam, lparam);
        engine.run_tasks();
        return 0;
    }

private:
    Engine& engine;
};

class Engine::InProcessLink : public Link {
public:
    InProcessLink(Engine& engine, uint4 id, veyra_connection_callback callback)
        : engine(engine), id(id), callback(callback), open(true)
    {
    }

    void send(Message& message) override
    {
        if (!open)
            return;
        uint4 length = message.length();
        void* buffer = engine.new_buffer(message.get_storage(), length);
        uint4 result = callback(id, Api::callback_message, length, buffer);
        if (result != Api::callback_handled)
            engine.free_buffer(buffer);
        if (result == Api::callback_unknown_connection)
            engine.drop_connection(id);
    }

    Engine& engine;
    const uint4 id;
    const veyra_connection_callback callback;
    std::atomic<bool> open;
};

struct Engine::Fronts {
    std::unique_ptr<TaskWindow> window;
    std::unique_ptr<TcpFront> tcp;
    std::unique_ptr<DelayedWork> delays;
    std::unique_ptr<ServerScript> script;
};

Engine& Engine::instance()
{
    static auto* engine = new Engine;
    return *engine;
}

Engine::Engine()
    : running(false),
      stop_hook(nullptr),
      last_connection_id(0),
      device_changes(0),
      tcp_port(0),
      task_window(0),
      wake_posted(false)
{
}

Engine::~Engine()
{
    stop();
}

void Engine::record_setup(const std::string& call)
{
    setup_log.push_back(call);
}

std::vector<std::string> Engine::setup_calls()
{
    std::lock_guard<std::mutex> guard(lock);
    return setup_log;
}

bool Engine::set_working_directory(const char* path)
{
    std::lock_guard<std::mutex> guard(lock);
    record_setup(std::string("set_working_directory ") + (path ? path : ""));
    if (running || path == nullptr)
        return false;
    settings.working_directory = path;
    return true;
}

bool Engine::set_app_directory(const char* path)
{
    std::lock_guard<std::mutex> guard(lock);
    record_setup(std::string("set_app_directory ") + (path ? path : ""));
    if (running || path == nullptr)
        return false;
    settings.app_directory = path;
    return true;
}

bool Engine::use_default_creation_map()
{
    std::lock_guard<std::mutex> guard(lock);
    record_setup("use_default_creation_map");
    if (running)
        return false;
    settings.default_creation_map = true;
    return true;
}

bool Engine::set_should_support_ip(bool support)
{
    std::lock_guard<std::mutex> guard(lock);
    record_setup(support ? "set_should_support_ip 1" : "set_should_support_ip 0");
    if (running)
        return false;
    settings.support_ip = support;
    return true;
}

bool Engine::set_ip_port(uint4 port)
{
    std::lock_guard<std::mutex> guard(lock);
    record_setup("set_ip_port " + std::to_string(port));
    if (running || port > 0xFFFF)
        return false;
    settings.port = port;
    return true;
}

bool Engine::set_option(const char* name, const char* value)
{
    if (name == nullptr || value == nullptr)
        return false;
    std::lock_guard<std::mutex> guard(lock);
    if (running)
        return false;
    std::string option(name);
    if (option == "server_name") {
        settings.options.server_name = StrUni(value, true);
    } else if (option == "interface_version") {
        settings.options.interface_version = StrUni(value, true);
    } else if (option == "account") {
        const char* colon = std::strchr(value, ':');
        if (colon == nullptr || colon == value)
            return false;
        Account account;
        account.name = StrUni(StrAsc(value, uint4(colon - value)), true);
        account.password = StrUni(colon + 1, true);
        settings.options.accounts.push_back(account);
    } else if (option == "access") {
        const char* colon = std::strrchr(value, ':');
        uint4 level = 0;
        if (colon == nullptr || !parse_number(colon + 1, level))
            return false;
        StrUni account_name(StrAsc(value, uint4(colon - value)), true);
        bool found = false;
        for (Account& account : settings.options.accounts)
            if (account.name.compare(account_name, false) == 0) {
                account.access = level;
                found = true;
            }
        return found;
    } else if (option == "tcp_listen") {
        if (std::strcmp(value, "0") != 0 && std::strcmp(value, "1") != 0)
            return false;
        settings.listen = value[0] == '1';
    } else if (option == "bind_address") {
        settings.bind_address = value;
    } else if (option == "scenario") {
        if (*value == '\0')
            return false;
        settings.scenario = value;
    } else if (option == "heart_beat_ms") {
        std::string digits(value);
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        settings.front_limits.heart_beat_ms = uint4(std::stoul(digits));   // 0: none
    } else if (option == "send_queue_limit" || option == "stall_timeout_ms") {
        std::string digits(value);
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        uint4 number = uint4(std::stoul(digits));
        if (number == 0)
            return false;
        (option == "send_queue_limit" ? settings.front_limits.send_queue_limit
                                      : settings.front_limits.stall_timeout_ms) = number;
    } else {
        return false;
    }
    return true;
}

void Engine::register_stop_hook(veyra_stop_hook hook)
{
    std::lock_guard<std::mutex> guard(lock);
    record_setup("register_stop_hook");
    stop_hook = hook;
}

bool Engine::start()
{
    std::lock_guard<std::mutex> serial(start_stop_lock);
    {
        std::lock_guard<std::mutex> guard(lock);
        record_setup("start_server");
        if (running) {
            last_error = "The server is already running";
            return false;
        }
        running = true;
        last_error.clear();
    }
    // A run that ended on its own has left its thread to be collected.
    thread.reset();
    thread = std::make_unique<Thread>(*this);
    try {
        thread->start();
    } catch (const std::exception& e) {
        thread.reset();
        std::lock_guard<std::mutex> guard(lock);
        running = false;
        last_error = e.what();
        return false;
    }
    thread->ready.wait();
    if (thread->opened)
        return true;
    StrAsc error = thread->error;
    thread.reset();
    std::lock_guard<std::mutex> guard(lock);
    running = false;
    last_error = error;
    return false;
}

StrAsc Engine::start_error()
{
    std::lock_guard<std::mutex> guard(lock);
    return last_error;
}

void Engine::stop()
{
    if (thread && thread->get_thread_id() == Tev::Platform::current_thread_id()) {
        // From a callback on the engine's own thread: it cannot wait for itself.
        post([] { Tev::Platform::post_quit_message(0); });
        return;
    }
    std::lock_guard<std::mutex> serial(start_stop_lock);
    if (!thread)
        return;
    post([] { Tev::Platform::post_quit_message(0); });
    thread.reset();
}

void Engine::shut_down(const char* reason)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!running)
            return;
        last_error = reason ? reason : "";
    }
    post([] { Tev::Platform::post_quit_message(0); });
}

bool Engine::is_running()
{
    std::lock_guard<std::mutex> guard(lock);
    return running;
}

void Engine::on_device_change()
{
    ++device_changes;
}

bool Engine::open_on_thread(StrAsc& error)
{
    Settings now;
    {
        std::lock_guard<std::mutex> guard(lock);
        now = settings;
    }
    // A program that hosts the engine in process sets no options of ours:
    // its user names a scenario through the environment instead.
    if (now.scenario.empty())
        if (const char* scenario = std::getenv("TEV_STANDIN_SCENARIO"); scenario != nullptr && *scenario != 0)
            now.scenario = scenario;
    try {
        if (!Tev::MessageWindow::is_initialised())
            Tev::MessageWindow::initialise("Standin::Engine");
        core = std::make_unique<ServerCore>(now.options);
        fronts = std::make_unique<Fronts>();
        {
            std::lock_guard<std::mutex> guard(log_lock);
            log_lines.clear();
        }
        fronts->delays = std::make_unique<DelayedWork>([this](std::function<void()> work) { post(std::move(work)); });
        core->set_delay([this](uint4 ms, std::function<void()> work) { fronts->delays->after(ms, std::move(work)); });
        fronts->script = std::make_unique<ServerScript>(*core, [this](const std::string& line) { append_log(line); });
        if (!now.scenario.empty() && !run_scenario(now.scenario, error)) {
            close_on_thread(false);
            return false;
        }
        fronts->window = std::make_unique<TaskWindow>(*this);
        {
            std::lock_guard<std::mutex> guard(task_lock);
            task_window = fronts->window->get_window_handle();
            wake_posted = false;
            tasks.clear();
        }
        if (now.support_ip && now.listen) {
            fronts->tcp = std::make_unique<TcpFront>(
                *core, [this](std::function<void()> work) { post(std::move(work)); }, now.front_limits);
            StrAsc why;
            if (!fronts->tcp->listen(now.bind_address, uint2(now.port), why)) {
                error = "Unable to listen on TCP port ";
                error.append(std::to_string(now.port).c_str());
                error.append(": ");
                error.append(why);
                close_on_thread(false);
                return false;
            }
            tcp_port = fronts->tcp->get_port();
        }
        return true;
    } catch (const std::exception& e) {
        error = "The server could not start: ";
        error.append(e.what());
        close_on_thread(false);
        return false;
    }
}

namespace {

// A word of a scenario line that starts with "./" names a file beside the
// scenario, wherever the program was started.
std::string beside_scenario(const std::string& line, const std::string& scenario)
{
    const std::size_t slash = scenario.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : scenario.substr(0, slash);
    std::string resolved;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t word = line.find_first_not_of(" \t", at);
        resolved += line.substr(at, (word == std::string::npos ? line.size() : word) - at);
        if (word == std::string::npos)
            break;
        const std::size_t end = std::min(line.find_first_of(" \t", word), line.size());
        const std::string text = line.substr(word, end - word);
        resolved += text.rfind("./", 0) == 0 ? folder + text.substr(1) : text;
        at = end;
    }
    return resolved;
}

} // namespace

bool Engine::run_scenario(const std::string& path, StrAsc& error)
{
    std::ifstream in(path);
    if (!in) {
        error = ("cannot read the scenario " + path).c_str();
        return false;
    }
    std::size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        line = beside_scenario(line, path);
        std::string reply = fronts->script->run(line);
        if (reply.rfind("ok", 0) != 0) {
            std::string reason = reply.rfind("error ", 0) == 0 ? reply.substr(6) : reply;
            error = ("scenario " + path + " line " + std::to_string(number) + ": " + line + ": " + reason).c_str();
            return false;
        }
    }
    return true;
}

void Engine::run_tasks()
{
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> guard(task_lock);
            if (tasks.empty()) {
                wake_posted = false;
                return;
            }
            work = std::move(tasks.front());
            tasks.pop_front();
        }
        try {
            work();
        } catch (const std::exception&) {
            // A malformed message ends only its own handling.
        }
    }
}

bool Engine::post(std::function<void()> work)
{
    std::lock_guard<std::mutex> guard(task_lock);
    if (task_window == 0)
        return false;
    tasks.push_back(std::move(work));
    if (!wake_posted) {
        wake_posted = Tev::Platform::post_message(task_window, task_message(), 0, 0);
        if (!wake_posted) {
            tasks.pop_back();
            return false;
        }
    }
    return true;
}

void Engine::close_on_thread(bool announce)
{
    std::map<uint4, std::shared_ptr<InProcessLink>> cancelled;
    {
        std::lock_guard<std::mutex> guard(lock);
        cancelled.swap(connections);
    }
    for (auto& [id, link] : cancelled) {
        link->open = false;
        link->callback(id, Api::callback_cancelled, 0, nullptr);
    }
    {
        std::lock_guard<std::mutex> guard(task_lock);
        task_window = 0;
        tasks.clear();
    }
    if (fronts)
        fronts->tcp.reset();
    fronts.reset();
    core.reset();
    veyra_stop_hook hook = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        hook = stop_hook;
        running = false;
        if (announce) {
            settings = Settings();
            setup_log.clear();
        }
        tcp_port = 0;
    }
    // A start that failed never ran: there is nothing to announce.
    if (hook != nullptr && announce)
        hook();
}

uint4 Engine::start_connection(veyra_connection_callback callback)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!running || callback == nullptr)
        return 0;
    uint4 id = last_connection_id;
    do {
        if (++id == 0)
            id = 1;
    } while (connections.count(id) != 0);
    last_connection_id = id;
    connections.emplace(id, std::make_shared<InProcessLink>(*this, id, callback));
    return id;
}

uint4 Engine::forward(uint4 connection_id, uint4 command, uint4 length, const void* bytes)
{
    std::shared_ptr<InProcessLink> link;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!running)
            return 0;
        auto found = connections.find(connection_id);
        if (found == connections.end())
            return 0;
        link = found->second;
        if (command == Api::forward_close)
            connections.erase(found);
    }
    switch (command) {
    case Api::forward_message: {
        if (bytes == nullptr || length < Message::header_size)
            return 0;
        auto message = std::make_shared<Message>(bytes, length, true);
        bool posted = post([this, link, message] {
            if (link->open)
                core->on_link_message(*link, *message);
        });
        return posted ? Api::forward_taken : 0;
    }
    case Api::forward_close:
        // Messages forwarded before the close are still handled: they are
        // ahead of it on the engine's thread.
        post([this, link] {
            link->open = false;
            core->on_link_closed(*link);
        });
        return Api::forward_taken;
    default:
        return 0;
    }
}

void Engine::drop_connection(uint4 connection_id)
{
    std::shared_ptr<InProcessLink> link;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto found = connections.find(connection_id);
        if (found == connections.end())
            return;
        link = found->second;
        connections.erase(found);
    }
    link->open = false;
    post([this, link] { core->on_link_closed(*link); });
}

uint4 Engine::call_back(uint4 via_id, uint4 connection_id, uint4 kind, uint4 length, const void* bytes)
{
    veyra_connection_callback callback = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto found = connections.find(via_id);
        if (!running || found == connections.end())
            return 0;
        callback = found->second->callback;
    }
    StrBin copy;
    if (bytes != nullptr)
        copy.append(bytes, length);
    bool with_bytes = bytes != nullptr;
    return wait_for_engine<uint4>(*this, 0, [this, callback, connection_id, kind, length, copy, with_bytes] {
        void* buffer = with_bytes ? new_buffer(copy.data(), copy.length()) : nullptr;
        uint4 outcome = callback(connection_id, kind, length, buffer);
        if (buffer != nullptr && !(kind == Api::callback_message && outcome == Api::callback_handled))
            free_buffer(buffer);
        return outcome;
    });
}

bool Engine::cancel_connection(uint4 connection_id, bool notify)
{
    std::shared_ptr<InProcessLink> link;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto found = connections.find(connection_id);
        if (found == connections.end())
            return false;
        link = found->second;
        connections.erase(found);
    }
    return post([this, link, notify] {
        link->open = false;
        if (notify)
            link->callback(link->id, Api::callback_cancelled, 0, nullptr);
        core->on_link_closed(*link);
    });
}

std::string Engine::command(const std::string& line)
{
    return wait_for_engine<std::string>(*this, "error the server is not running",
                                        [this, line] { return run_command(line); });
}

std::string Engine::run_command(const std::string& line)
{
    if (line == "status") {
        if (!fronts->tcp)
            return "error the server has no TCP front";
        TcpFront::Status status = fronts->tcp->status();
        return "ok links=" + std::to_string(status.links) + " paused=" + std::to_string(status.paused_links) +
            " peak=" + std::to_string(status.peak_send_queue);
    }
    if (line.rfind("block ", 0) == 0) {
        std::string digits = line.substr(6);
        if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
            return "error usage: block MS";
        // After this reply: the thread is busy as a slow server's would be.
        auto milliseconds = std::chrono::milliseconds(std::stoul(digits));
        post([milliseconds] { std::this_thread::sleep_for(milliseconds); });
        return "ok";
    }
    return fronts->script->run(line);
}

void Engine::set_log_printer(std::function<void(const std::string&)> printer)
{
    std::lock_guard<std::mutex> guard(log_lock);
    log_printer = std::move(printer);
}

void Engine::append_log(const std::string& line)
{
    std::function<void(const std::string&)> printer;
    {
        std::lock_guard<std::mutex> guard(log_lock);
        log_lines.push_back(line);
        printer = log_printer;
    }
    if (printer)
        printer(line);
}

bool Engine::log_line(std::size_t index, std::string& line)
{
    std::lock_guard<std::mutex> guard(log_lock);
    if (index >= log_lines.size())
        return false;
    line = log_lines[index];
    return true;
}

void* Engine::new_buffer(const void* bytes, uint4 length)
{
    auto* buffer = new unsigned char[length ? length : 1];
    if (length != 0 && bytes != nullptr)
        std::memcpy(buffer, bytes, length);
    std::lock_guard<std::mutex> guard(buffer_lock);
    buffers.insert(buffer);
    return buffer;
}

void Engine::free_buffer(void* bytes)
{
    {
        std::lock_guard<std::mutex> guard(buffer_lock);
        if (buffers.erase(bytes) == 0)
            return;   // not ours, or freed already
    }
    delete[] static_cast<unsigned char*>(bytes);
}

void Engine::buffer_delete(void* bytes)
{
    free_buffer(bytes);
}

uint4 Engine::outstanding_buffers()
{
    std::lock_guard<std::mutex> guard(buffer_lock);
    return uint4(buffers.size());
}

} // namespace Standin
