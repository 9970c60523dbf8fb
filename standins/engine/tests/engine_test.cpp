// The stand-in engine through its library front: the real libruzarovo3.so,
// loaded and called as a program calls it.
#include "standins/engine/engine.h"

#include "foundation/message_window.h"
#include "platform/shared_library.h"
#include "platform/socket.h"
#include "platform/thread.h"
#include "standins/engine/standin_controls.h"
#include "testsupport/process.h"
#include "transport/messaging_message.h"
#include "transport/veyralib_exports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Veyra::Engine;
namespace P = Tev::Platform;

namespace {

const std::string library_name = TEV_BINARY_DIR "/standins/engine/ruzarovo3.dll";

// What the program's side sees of the engine: every callback and stop hook,
// with the thread it came on.
struct Seen {
    struct Call {
        std::uint32_t id;
        std::uint32_t kind;
        std::vector<unsigned char> bytes;
        std::uint32_t thread;
    };
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Call> calls;
    std::vector<std::uint32_t> stop_threads;
    std::uint32_t result = callback_handled;   // what the callback answers
    bool free_buffers = true;
    buffer_delete_function buffer_delete = nullptr;

    template <typename Done>
    bool wait(Done done)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(20), done);
    }
};

Seen& seen()
{
    static Seen instance;
    return instance;
}

std::uint32_t recording_callback(std::uint32_t id, std::uint32_t kind, std::uint32_t length, void* bytes)
{
    Seen& s = seen();
    std::uint32_t result;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        auto* first = static_cast<unsigned char*>(bytes);
        s.calls.push_back({id, kind, std::vector<unsigned char>(first, first + (bytes ? length : 0)),
                           P::current_thread_id()});
        result = s.result;
        if (kind == callback_message && result == callback_handled && s.free_buffers && bytes)
            s.buffer_delete(bytes);
    }
    s.changed.notify_all();
    return result;
}

void recording_stop_hook()
{
    Seen& s = seen();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.stop_threads.push_back(P::current_thread_id());
    }
    s.changed.notify_all();
}

template <typename F>
F find(P::LibraryHandle library, const char* name)
{
    auto function = reinterpret_cast<F>(P::library_symbol(library, name));
    EXPECT_NE(function, nullptr) << name;
    return function;
}

class EngineLibrary : public ::testing::Test {
protected:
    EngineLibrary()
    {
        library = P::load_library(library_name);
        EXPECT_NE(library, nullptr) << P::last_library_error_text();
        set_working_directory = find<set_working_directory_function>(library, "veyra_set_working_directory");
        set_app_directory = find<set_app_directory_function>(library, "veyra_set_app_directory");
        use_default_creation_map = find<use_default_creation_map_function>(library, "veyra_use_default_creation_map");
        set_should_support_ip = find<set_should_support_ip_function>(library, "veyra_set_should_support_ip");
        set_ip_port = find<set_ip_port_function>(library, "veyra_set_ip_port");
        register_stop_hook = find<register_stop_hook_function>(library, "veyra_register_stop_hook");
        start_server = find<start_server_function>(library, "veyra_start_server");
        get_start_server_error = find<get_start_server_error_function>(library, "veyra_get_start_server_error");
        stop_server = find<stop_server_function>(library, "veyra_stop_server");
        on_device_change = find<on_device_change_function>(library, "veyra_on_device_change");
        start_connection = find<start_connection_function>(library, "veyra_start_connection");
        call_forward = find<call_forward_function>(library, "veyra_messaging_call_forward");
        seen().buffer_delete = find<buffer_delete_function>(library, "veyra_messaging_buffer_delete");
        set_option = find<Standin::Controls::set_option_function>(library, "standin_engine_set_option");
        tcp_port = find<Standin::Controls::tcp_port_function>(library, "standin_engine_tcp_port");
        device_changes = find<Standin::Controls::device_changes_function>(library, "standin_engine_device_changes");
        outstanding = find<Standin::Controls::outstanding_buffers_function>(library, "standin_engine_outstanding_buffers");
        call_back = find<Standin::Controls::call_back_function>(library, "standin_engine_call_back");
        cancel = find<Standin::Controls::cancel_connection_function>(library, "standin_engine_cancel_connection");
        shut_down = find<Standin::Controls::shut_down_function>(library, "standin_engine_shut_down");
        register_stop_hook(&recording_stop_hook);
    }
    ~EngineLibrary() override
    {
        stop_server();
        P::free_library(library);
    }

    std::string start_error(std::uint32_t size = error_buffer_size)
    {
        std::vector<char> buffer(size + 1, 'x');
        get_start_server_error(buffer.data(), size);
        EXPECT_EQ(buffer[size], 'x') << "wrote beyond the buffer";
        return buffer.data();
    }

    // Forwards one message; its bytes are the program's again afterwards.
    std::uint32_t forward(std::uint32_t id, Tev::Messaging::Message message)
    {
        std::vector<unsigned char> bytes(message.get_storage(), message.get_storage() + message.length());
        std::uint32_t result = call_forward(id, forward_message, std::uint32_t(bytes.size()), bytes.data());
        std::fill(bytes.begin(), bytes.end(), 0xEE);
        return result;
    }

    P::LibraryHandle library = nullptr;
    set_working_directory_function set_working_directory = nullptr;
    set_app_directory_function set_app_directory = nullptr;
    use_default_creation_map_function use_default_creation_map = nullptr;
    set_should_support_ip_function set_should_support_ip = nullptr;
    set_ip_port_function set_ip_port = nullptr;
    register_stop_hook_function register_stop_hook = nullptr;
    start_server_function start_server = nullptr;
    get_start_server_error_function get_start_server_error = nullptr;
    stop_server_function stop_server = nullptr;
    on_device_change_function on_device_change = nullptr;
    start_connection_function start_connection = nullptr;
    call_forward_function call_forward = nullptr;
    Standin::Controls::set_option_function set_option = nullptr;
    Standin::Controls::tcp_port_function tcp_port = nullptr;
    Standin::Controls::device_changes_function device_changes = nullptr;
    Standin::Controls::outstanding_buffers_function outstanding = nullptr;
    Standin::Controls::call_back_function call_back = nullptr;
    Standin::Controls::cancel_connection_function cancel = nullptr;
    Standin::Controls::shut_down_function shut_down = nullptr;
};

} // namespace

TEST_F(EngineLibrary, ExportsOnlyItsEntryPoints)
{
    auto result = Tev::Testing::run_process(
        {"nm", "-D", "--defined-only", "--format=posix", TEV_BINARY_DIR "/standins/engine/libruzarovo3.so"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::set<std::string> exported;
    std::size_t start = 0;
    for (std::size_t end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = result.out.substr(start, end - start);
        exported.insert(line.substr(0, line.find(' ')));
    }
    std::set<std::string> expected{
        "veyra_set_working_directory", "veyra_set_app_directory", "veyra_use_default_creation_map",
        "veyra_set_should_support_ip", "veyra_set_ip_port", "veyra_register_stop_hook", "veyra_start_server",
        "veyra_get_start_server_error", "veyra_stop_server", "veyra_on_device_change", "veyra_start_connection",
        "veyra_messaging_call_forward", "veyra_messaging_buffer_delete", "standin_engine_set_option",
        "standin_engine_tcp_port", "standin_engine_device_changes", "standin_engine_outstanding_buffers",
        "standin_engine_call_back", "standin_engine_cancel_connection", "standin_engine_shut_down",
        "standin_engine_command", "standin_engine_log_line", "standin_engine_setup_call"};
    EXPECT_EQ(exported, expected);
}

TEST_F(EngineLibrary, KeepsItsOwnCopyOfTheSharedState)
{
    // The engine registers the hidden-window class in its own copy of the
    // window layer; this program's copy has not been initialised.
    ASSERT_FALSE(Tev::MessageWindow::is_initialised());
    ASSERT_TRUE(start_server()) << start_error();
    EXPECT_FALSE(Tev::MessageWindow::is_initialised());
}

TEST_F(EngineLibrary, ConfigurationIsRefusedWhileRunning)
{
    struct Row {
        const char* what;
        std::function<int()> call;
    } rows[] = {
        {"working directory", [&] { return set_working_directory("/tmp/work/"); }},
        {"application directory", [&] { return set_app_directory("/tmp/app/"); }},
        {"default creation map", [&] { return use_default_creation_map(); }},
        {"TCP support", [&] { return set_should_support_ip(0); }},
        {"TCP port", [&] { return set_ip_port(6789); }},
        {"option", [&] { return set_option("server_name", "other"); }},
    };
    for (const Row& row : rows)
        EXPECT_NE(row.call(), 0) << row.what << " before the start";
    ASSERT_TRUE(start_server()) << start_error();
    for (const Row& row : rows)
        EXPECT_EQ(row.call(), 0) << row.what << " while running";
    EXPECT_EQ(start_server(), 0);
    EXPECT_EQ(start_error(), "The server is already running");
    stop_server();
    for (const Row& row : rows)
        EXPECT_NE(row.call(), 0) << row.what << " after the stop";

    EXPECT_EQ(set_ip_port(65536), 0);
    EXPECT_EQ(set_option("no_such_option", "x"), 0);
    EXPECT_EQ(set_option("account", "no colon"), 0);
    EXPECT_EQ(set_working_directory(nullptr), 0);
}

TEST_F(EngineLibrary, StartFailureIsReportedWithItsText)
{
    // A port that another socket holds.
    P::SocketHandle holder = P::create_socket(P::family_ipv4, P::SocketType::stream);
    unsigned char address[P::socket_address_capacity];
    std::uint32_t length = P::make_ipv4_address(0x7F000001, 0, address);
    ASSERT_EQ(P::bind_socket(holder, address, length), 0);
    ASSERT_EQ(P::listen_socket(holder, 1), 0);
    length = sizeof address;
    ASSERT_EQ(P::get_sock_name(holder, address, &length), 0);
    std::uint16_t busy = P::address_port(address);

    ASSERT_TRUE(set_should_support_ip(1));
    ASSERT_TRUE(set_ip_port(busy));
    EXPECT_EQ(start_server(), 0);
    std::string text = start_error();
    EXPECT_EQ(text.rfind("Unable to listen on TCP port " + std::to_string(busy) + ": bind failure", 0), 0u) << text;
    EXPECT_EQ(start_error(10), text.substr(0, 9)) << "cut to the buffer";
    EXPECT_EQ(start_connection(&recording_callback), 0u) << "no connections while stopped";

    // The settings stay for another try once the port is free.
    P::close_socket(holder);
    ASSERT_TRUE(start_server()) << start_error();
    EXPECT_EQ(tcp_port(), busy);
    EXPECT_TRUE(seen().stop_threads.empty()) << "the failed start never ran, so there was nothing to announce";
}

TEST_F(EngineLibrary, AnswersFromItsOwnThread)
{
    ASSERT_TRUE(set_option("server_name", "engine in process"));
    ASSERT_TRUE(start_server()) << start_error();
    std::uint32_t id = start_connection(&recording_callback);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(forward(id, Tev::Messaging::Message(1, 5)), forward_taken);
    ASSERT_TRUE(seen().wait([] { return !seen().calls.empty(); }));

    Seen::Call call = seen().calls[0];
    EXPECT_EQ(call.id, id);
    EXPECT_EQ(call.kind, callback_message);
    EXPECT_NE(call.thread, P::current_thread_id());
    Tev::Messaging::Message answer(call.bytes.data(), std::uint32_t(call.bytes.size()), true);
    EXPECT_EQ(answer.get_session_no(), 1u);
    EXPECT_EQ(answer.get_message_type(), 6u);
    answer.set_read_index(8);
    StrUni name, version;
    ASSERT_TRUE(answer.read_wstr(name));
    ASSERT_TRUE(answer.read_wstr(version));
    EXPECT_EQ(name.to_utf8().to_string(), "engine in process");
    EXPECT_EQ(version.to_utf8().to_string(), "1.3.14.2");
    EXPECT_EQ(outstanding(), 0u) << "the program freed the buffer";

    EXPECT_EQ(start_connection(&recording_callback), id + 1) << "each connection its own id";
}

TEST_F(EngineLibrary, ForwardOutcomes)
{
    ASSERT_TRUE(start_server()) << start_error();
    std::uint32_t id = start_connection(&recording_callback);
    ASSERT_NE(id, 0u);
    unsigned char short_message[4] = {0, 0, 0, 1};
    struct Row {
        const char* what;
        std::function<std::uint32_t()> call;
        std::uint32_t expected;
    } rows[] = {
        {"unknown connection", [&] { return forward(id + 100, Tev::Messaging::Message(1, 5)); }, 0},
        {"unknown command", [&] { return call_forward(id, 3, 0, nullptr); }, 0},
        {"message shorter than its header", [&] { return call_forward(id, forward_message, 4, short_message); }, 0},
        {"heart beat", [&] { return forward(id, Tev::Messaging::Message(0, 1)); }, forward_taken},
        {"close", [&] { return call_forward(id, forward_close, 0, nullptr); }, forward_taken},
        {"message after the close", [&] { return forward(id, Tev::Messaging::Message(1, 5)); }, 0},
        {"second close", [&] { return call_forward(id, forward_close, 0, nullptr); }, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.call(), row.expected) << row.what;
    std::uint32_t other = start_connection(&recording_callback);
    stop_server();
    EXPECT_EQ(forward(other, Tev::Messaging::Message(1, 5)), 0u) << "after the stop";
}

TEST_F(EngineLibrary, StopCancelsConnectionsAndCallsTheHookOnItsThread)
{
    ASSERT_TRUE(start_server()) << start_error();
    std::uint32_t first = start_connection(&recording_callback);
    std::uint32_t second = start_connection(&recording_callback);
    ASSERT_EQ(call_forward(first, forward_close, 0, nullptr), forward_taken);
    stop_server();
    // Both were seen before the stop returned: no waiting needed.
    std::lock_guard<std::mutex> guard(seen().lock);
    ASSERT_EQ(seen().calls.size(), 1u) << "only the open connection is cancelled";
    EXPECT_EQ(seen().calls[0].id, second);
    EXPECT_EQ(seen().calls[0].kind, callback_cancelled);
    ASSERT_EQ(seen().stop_threads.size(), 1u);
    EXPECT_NE(seen().stop_threads[0], P::current_thread_id());
}

TEST_F(EngineLibrary, StopsByItselfWithAReason)
{
    ASSERT_TRUE(set_option("server_name", "before"));
    ASSERT_TRUE(start_server()) << start_error();
    std::uint32_t id = start_connection(&recording_callback);
    shut_down("The engine gave up");
    ASSERT_TRUE(seen().wait([] { return !seen().stop_threads.empty(); }));
    EXPECT_EQ(start_error(), "The engine gave up");
    EXPECT_EQ(forward(id, Tev::Messaging::Message(1, 5)), 0u);
    {
        std::lock_guard<std::mutex> guard(seen().lock);
        ASSERT_EQ(seen().calls.size(), 1u);
        EXPECT_EQ(seen().calls[0].kind, callback_cancelled);
        seen().calls.clear();
    }

    // The next run starts from the default settings.
    ASSERT_TRUE(start_server()) << start_error();
    id = start_connection(&recording_callback);
    EXPECT_EQ(forward(id, Tev::Messaging::Message(1, 5)), forward_taken);
    ASSERT_TRUE(seen().wait([] { return !seen().calls.empty(); }));
    Tev::Messaging::Message answer(seen().calls[0].bytes.data(), std::uint32_t(seen().calls[0].bytes.size()), true);
    answer.set_read_index(8);
    StrUni name;
    ASSERT_TRUE(answer.read_wstr(name));
    EXPECT_EQ(name.to_utf8().to_string(), "harvex-standin");
}

TEST_F(EngineLibrary, BuffersTheCallbackRefusesStayTheEngines)
{
    struct Row {
        const char* what;
        std::uint32_t result;
        bool connection_kept;
    } rows[] = {
        {"unknown connection: the engine forgets it", callback_unknown_connection, false},
        {"unknown kind", callback_unknown_kind, true},
    };
    ASSERT_TRUE(start_server()) << start_error();
    for (const Row& row : rows) {
        {
            std::lock_guard<std::mutex> guard(seen().lock);
            seen().calls.clear();
            seen().result = row.result;
        }
        std::uint32_t id = start_connection(&recording_callback);
        ASSERT_EQ(forward(id, Tev::Messaging::Message(1, 5)), forward_taken) << row.what;
        ASSERT_TRUE(seen().wait([] { return !seen().calls.empty(); })) << row.what;
        // The engine frees the buffer after the callback returns.
        seen().result = callback_handled;
        // Nothing signals the free, so look again until it has happened.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (outstanding() != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(outstanding(), 0u) << row.what;
        EXPECT_EQ(forward(id, Tev::Messaging::Message(0, 1)) == forward_taken, row.connection_kept) << row.what;
    }
}

TEST_F(EngineLibrary, ControlsCallTheCallbackOnTheEngineThread)
{
    ASSERT_TRUE(start_server()) << start_error();
    std::uint32_t id = start_connection(&recording_callback);
    const unsigned char bytes[3] = {1, 2, 3};
    seen().result = 7;
    EXPECT_EQ(call_back(id, 4242, 9, 3, bytes), 7u);
    EXPECT_EQ(call_back(id + 1, 4242, 9, 3, bytes), 0u) << "no such connection to call through";
    {
        std::lock_guard<std::mutex> guard(seen().lock);
        ASSERT_EQ(seen().calls.size(), 1u);
        EXPECT_EQ(seen().calls[0].id, 4242u);
        EXPECT_EQ(seen().calls[0].kind, 9u);
        EXPECT_EQ(seen().calls[0].bytes, (std::vector<unsigned char>{1, 2, 3}));
        EXPECT_NE(seen().calls[0].thread, P::current_thread_id());
    }
    EXPECT_EQ(outstanding(), 0u);

    seen().result = callback_handled;
    EXPECT_TRUE(cancel(id, 1));
    EXPECT_FALSE(cancel(id, 1)) << "gone already";
    ASSERT_TRUE(seen().wait([] { return seen().calls.size() == 2; }));
    EXPECT_EQ(seen().calls[1].kind, callback_cancelled);

    std::uint32_t before = device_changes();
    on_device_change();
    on_device_change();
    EXPECT_EQ(device_changes(), before + 2);
}
