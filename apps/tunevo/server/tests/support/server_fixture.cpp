#include "apps/tunevo/server/tests/support/server_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Tunevo::Testing {

namespace {

using command_function = int (*)(const char* line, char* reply, uint32_t size);
using lines_function = uint32_t (*)(uint32_t index, char* buffer, uint32_t size);
using set_option_function = int (*)(const char* name, const char* value);
using cancel_function = int (*)(uint32_t connection_id, int notify);

// Asks for the line whose index is the number already read, until the answer is 0. The answer is
// the size the line needs, so a line too long for the buffer is asked for again under the same
// index: a need of 5000 against 4096 costs one more call and loses nothing.
std::vector<std::string> read_lines(lines_function read)
{
    std::vector<std::string> lines;
    if (read == nullptr)
        return lines;
    std::vector<char> line(4096);
    for (uint32_t need; (need = read(uint32_t(lines.size()), line.data(), uint32_t(line.size()))) != 0;) {
        if (need > line.size()) {
            line.resize(need);
            continue;
        }
        lines.push_back(line.data());
    }
    return lines;
}

} // namespace

std::string engine_library()
{
    return TEV_BINARY_DIR "/standins/engine/ruzarovo3.dll";
}

std::string lacking_engine_library(const std::string& export_name)
{
    return TEV_BINARY_DIR "/standins/engine/ruzarovo3_lacking_" + export_name + ".dll";
}

EngineControls::EngineControls() : module(Tev::Platform::load_library(engine_library()))
{
    EXPECT_NE(module, nullptr) << engine_library();
}

EngineControls::~EngineControls()
{
    if (module != nullptr)
        Tev::Platform::free_library(module);
}

void* EngineControls::symbol(const char* name)
{
    void* found = module ? Tev::Platform::library_symbol(module, name) : nullptr;
    // This records a failure but does not stop the test, so null still goes back and callers check
    // for it before they call.
    EXPECT_NE(found, nullptr) << name;
    return found;
}

bool EngineControls::set_option(const std::string& name, const std::string& value)
{
    auto set = reinterpret_cast<set_option_function>(symbol("standin_engine_set_option"));
    return set != nullptr && set(name.c_str(), value.c_str()) != 0;
}

std::string EngineControls::command(const std::string& line)
{
    auto run = reinterpret_cast<command_function>(symbol("standin_engine_command"));
    // Without the control this text takes the place of a reply, so a test that compares with "ok"
    // fails instead of crashing.
    if (run == nullptr)
        return "error no control";
    std::vector<char> reply(65536);
    run(line.c_str(), reply.data(), uint32_t(reply.size()));
    return reply.data();
}

std::vector<std::string> EngineControls::setup_calls()
{
    return read_lines(reinterpret_cast<lines_function>(symbol("standin_engine_setup_call")));
}

std::vector<std::string> EngineControls::log()
{
    return read_lines(reinterpret_cast<lines_function>(symbol("standin_engine_log_line")));
}

bool EngineControls::cancel_connection(uint32_t id)
{
    auto cancel = reinterpret_cast<cancel_function>(symbol("standin_engine_cancel_connection"));
    return cancel != nullptr && cancel(id, 1) != 0;
}

ServerFixture::ServerFixture() = default;

ServerFixture::~ServerFixture()
{
    server.clear();
    config.clear();
}

void ServerFixture::make_config()
{
    config.bind(new AppConfig(StrAsc((dir.str() + "/").c_str())));
}

void ServerFixture::start_server()
{
    if (!config.get_rep())
        make_config();
    // The option is set before the server exists, and the server gets the path the controls
    // loaded, so both work on one engine.
    ASSERT_TRUE(engine.set_option("tcp_listen", "0"));
    server.bind(new Server(config, StrAsc(engine_library().c_str())));
    ASSERT_EQ(engine.command("log on"), "ok");
    ASSERT_TRUE(await_mapper());
}

bool await_mapper(Server& server, uint4 timeout_ms)
{
    return Tev::Testing::EventLoop::pump_until(
        [&] {
            // Fetched anew on each turn, since the mapper may still be null when the wait begins.
            auto& mapper = server.get_network_mapper();
            return mapper.get_rep() != nullptr &&
                   mapper->get_transaction_state() == Veyra::Harvex::NetworkMapper::map_notified;
        },
        timeout_ms);
}

bool ServerFixture::run_path(const std::vector<uint4>& codes)
{
    // The count is taken before the start, so an event delivered during the call counts too. The
    // receiver is shared by all paths of a test: after one earlier path it stands at 1 and this
    // waits for 2.
    int before = receiver.created;
    server->start_path(codes, typed.connection(*config, codes), &receiver);
    return pump_until([&] { return receiver.created > before; }, 30000);
}

bool ServerFixture::run_path(const std::vector<uint4>& codes, const PathConnection& connection)
{
    int before = receiver.created;
    server->start_path(codes, connection, &receiver);
    return pump_until([&] { return receiver.created > before; }, 30000);
}

std::string ServerFixture::map_devices()
{
    std::string shown = engine.command("map show");
    // "ok VERSION devices..."
    std::istringstream words(shown);
    // A reply of "ok 4 a/1/0 b/2/0" gives "a/1/0 b/2/0".
    std::string ok, version, rest, device;
    words >> ok >> version;
    while (words >> device)
        rest += (rest.empty() ? "" : " ") + device;
    return rest;
}

std::string ServerFixture::device_setting(const std::string& device, uint4 id)
{
    return engine.command("get-setting " + device + " " + std::to_string(id));
}

std::string ServerFixture::server_setting(uint4 id)
{
    return engine.command("get-server-setting " + std::to_string(id));
}

std::vector<std::string> ServerFixture::log_bodies(const std::string& direction, uint4 type, std::size_t skip)
{
    std::vector<std::string> found;
    std::vector<std::string> lines = engine.log();
    for (std::size_t i = skip; i < lines.size(); ++i) {
        // A line reads as direction, session, type and body. A matching line without a body still
        // adds an entry, an empty string, so the number of matches stays right.
        std::istringstream words(lines[i]);
        std::string dir_word, session, message_type, hex;
        words >> dir_word >> session >> message_type >> hex;
        if (dir_word == direction && message_type == std::to_string(type))
            found.push_back(hex);
    }
    return found;
}

} // namespace Tunevo::Testing
