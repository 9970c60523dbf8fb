#include "veyra/tests/support/server_fronts.h"

#include "platform/message_queue.h"
#include "platform/shared_library.h"
#include "testsupport/peer_process.h"
#include "transport/dll_net_conn.h"
#include "transport/socket_connection.h"
#include "testsupport/hex.h"
#include "transport/veyralib_loader.h"

#include <chrono>
#include <csignal>
#include <cstdint>

namespace Veyra::Testing {

using Tev::SharedPtr;
using Tev::Messaging::Router;

namespace {

// The stand-in engine's test controls, looked up by name: these tests share
// no code with the stand-in.
using set_option_function = int (*)(const char* name, const char* value);
using command_function = int (*)(const char* line, char* reply, std::uint32_t size);
using log_line_function = std::uint32_t (*)(std::uint32_t index, char* buffer, std::uint32_t size);
using cancel_connection_function = int (*)(std::uint32_t connection_id, int notify);

bool starts_with(const std::string& line, const std::string& prefix)
{
    return line.rfind(prefix, 0) == 0;
}

bool is_log_line(const std::string& line)
{
    return starts_with(line, "in ") || starts_with(line, "out ");
}

// harvex-standin, spoken to on its standard input.
class TcpServer : public ServerFront {
public:
    TcpServer(const ServerSetup& setup, uint4 test_thread)
    {
        std::vector<std::string> argv{TEV_BINARY_DIR "/standins/engine/harvex-standin", "--port", "0",
                                      "--server-name", setup.server_name, "--interface-version",
                                      setup.interface_version};
        for (const std::string& account : setup.accounts)
            argv.insert(argv.end(), {"--account", account});
        for (const std::string& access : setup.access)
            argv.insert(argv.end(), {"--access", access});
        if (!setup.scenario.empty())
            argv.insert(argv.end(), {"--scenario", setup.scenario});
        // Its lines wake the test thread, which may be pumping for them.
        process = std::make_unique<Tev::Testing::PeerProcess>(argv, [test_thread](const std::string&) {
            Tev::Platform::post_thread_message(test_thread, Tev::Platform::message_user + 78, 0, 0);
        });
        std::string line = process->wait_for("port ");
        EXPECT_FALSE(line.empty()) << "harvex-standin did not start";
        port = line.empty() ? 0 : uint2(std::stoul(line.substr(5)));
    }

    std::string command(const std::string& line) override
    {
        std::size_t before = process->line_count();
        process->send(line);
        std::string reply;
        Tev::Platform::pump_messages_until(
            [&] {
                std::vector<std::string> lines = process->lines();
                for (std::size_t i = before; i < lines.size(); ++i)
                    if (starts_with(lines[i], "ok") || starts_with(lines[i], "error")) {
                        reply = lines[i];
                        return true;
                    }
                return false;
            },
            30000);
        return reply;
    }

    SharedPtr<Router> new_router() override
    {
        return SharedPtr<Router>(new Router(new Tev::Win32::SocketConnection("127.0.0.1", port)));
    }

    std::vector<std::string> log() override
    {
        std::vector<std::string> lines;
        for (const std::string& line : process->lines())
            if (is_log_line(line))
                lines.push_back(line);
        return lines;
    }

    void cut(Router&) override { process->signal(SIGKILL); }

private:
    std::unique_ptr<Tev::Testing::PeerProcess> process;
    uint2 port = 0;
};

// The engine library in process, through the loader.
class InProcessServer : public ServerFront {
public:
    explicit InProcessServer(const ServerSetup& setup) : loader(TEV_BINARY_DIR "/standins/engine/ruzarovo3.dll")
    {
        auto set_option = control<set_option_function>("standin_engine_set_option");
        EXPECT_TRUE(set_option("server_name", setup.server_name.c_str()));
        EXPECT_TRUE(set_option("interface_version", setup.interface_version.c_str()));
        for (const std::string& account : setup.accounts)
            EXPECT_TRUE(set_option("account", account.c_str())) << account;
        for (const std::string& access : setup.access)
            EXPECT_TRUE(set_option("access", access.c_str())) << access;
        if (!setup.scenario.empty()) {
            EXPECT_TRUE(set_option("scenario", setup.scenario.c_str()));
        }
        loader.start_server();
        run = control<command_function>("standin_engine_command");
        log_line = control<log_line_function>("standin_engine_log_line");
        cancel = control<cancel_connection_function>("standin_engine_cancel_connection");
    }

    std::string command(const std::string& line) override
    {
        char reply[512];
        run(line.c_str(), reply, sizeof reply);
        return reply;
    }

    SharedPtr<Router> new_router() override
    {
        return SharedPtr<Router>(new Router(new Veyra::Win32::DllNetConn(loader.get_module())));
    }

    std::vector<std::string> log() override
    {
        std::vector<std::string> lines;
        // The answer is the size the line needs: long messages take a second call.
        std::vector<char> line(4096);
        for (uint4 need; (need = log_line(uint4(lines.size()), line.data(), uint4(line.size()))) != 0;) {
            if (need > line.size()) {
                line.resize(need);
                continue;
            }
            lines.push_back(line.data());
        }
        return lines;
    }

    void cut(Router& router) override
    {
        auto* connection = dynamic_cast<Veyra::Win32::DllNetConn*>(router.get_connection());
        ASSERT_NE(connection, nullptr);
        EXPECT_TRUE(cancel(connection->get_connection_id(), 1));
    }

private:
    template <typename F>
    F control(const char* name)
    {
        auto function = reinterpret_cast<F>(Tev::Platform::library_symbol(loader.get_module(), name));
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    Veyra::Win32::VeyralibLoader loader;
    command_function run = nullptr;
    log_line_function log_line = nullptr;
    cancel_connection_function cancel = nullptr;
};

} // namespace

ServerTest::~ServerTest()
{
    front.reset();
}

void ServerTest::start_server(const ServerSetup& setup)
{
    // One engine loader lives at a time.
    front.reset();
    if (GetParam() == "tcp")
        front = std::make_unique<TcpServer>(setup, thread);
    else
        front = std::make_unique<InProcessServer>(setup);
    script({"log on"});
}

std::size_t ServerTest::log_mark()
{
    // Changes nothing: the log is on already.
    EXPECT_EQ(front->command("log on"), "ok");
    return front->log().size();
}

void ServerTest::script(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        EXPECT_EQ(front->command(line).substr(0, 2), "ok") << line;
}

std::string ServerTest::await_log(const std::string& prefix, std::size_t skip, uint4 timeout_ms)
{
    std::string found;
    // The engine in process writes its log without waking this thread: look
    // again every few milliseconds.
    poll_until(
        [&] {
            std::vector<std::string> lines = front->log();
            for (std::size_t i = skip; i < lines.size(); ++i)
                if (starts_with(lines[i], prefix)) {
                    found = lines[i];
                    return true;
                }
            return false;
        },
        timeout_ms);
    return found;
}

std::vector<std::string> ServerTest::log_lines(const std::string& prefix, std::size_t skip)
{
    // A server in a process of its own writes its log on a pipe that can lag
    // behind the answers its clients have had: the lines up to now first.
    log_mark();
    std::vector<std::string> lines = front->log();
    std::vector<std::string> found;
    for (std::size_t i = skip; i < lines.size(); ++i)
        if (starts_with(lines[i], prefix))
            found.push_back(lines[i]);
    return found;
}

bool ServerTest::poll_until(const std::function<bool()>& done, uint4 timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!pump_until(done, 20))
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    return true;
}

bool ServerTest::await_events(const std::vector<std::string>& events, std::size_t n, uint4 timeout_ms)
{
    return pump_until([&] { return events.size() >= n; }, timeout_ms);
}

bool ServerTest::await_only_events(const std::vector<std::string>& events, std::size_t n, uint4 timeout_ms)
{
    const bool reached = await_events(events, n, timeout_ms);
    pump_for(nothing_more_ms);
    return reached;
}

std::string front_name(const ::testing::TestParamInfo<std::string>& info)
{
    return info.param;
}

std::string wide_hex(const std::u16string& text)
{
    Tev::Messaging::Message message(0, 0);
    message.add_wstr(StrUni(text.c_str(), uint4(text.size())));
    return Tev::Testing::hex_of(message.get_storage() + 8, message.length() - 8);
}

} // namespace Veyra::Testing
