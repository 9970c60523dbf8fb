// The fixture of the tests that run Tunevo's in-process server on our
// stand-in engine library: a configuration in a temporary working
// directory, the values typed in the connection controls, the
// engine's test controls looked up by name (the tests share no code with
// the stand-in), and helpers that read the engine's network map, device
// and server settings and message log.
#pragma once

#include "apps/tunevo/config/app_config.h"
#include "apps/tunevo/server/server.h"
#include "foundation/shared_ptr.h"
#include "foundation/tests/support/gui_loop.h"
#include "platform/shared_library.h"
#include "testsupport/temp_dir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tunevo::Testing {

// Pumps until the server's network mapper has had its first notice: the
// clients that start on it need it logged on.
bool await_mapper(Server& server, uint4 timeout_ms = 30000);

// The stand-in engine library and its variants lacking one export.
std::string engine_library();
std::string lacking_engine_library(const std::string& export_name);

// The values typed in the main frame's connection controls, and the
// connection the frame hands a path with them once it saved its controls:
// the key only when the type supports Pelgram encryption, as the frame
// answers.
struct TypedValues {
    PathConnection connection(const AppConfig& config, const std::vector<uint4>& codes) const
    {
        PathConnection connection = PathConnection::saved(config, codes);
        connection.tcp_password = tcp_password;
        connection.encryption_key = pelgram_encryption ? pelgram_key : StrAsc();
        connection.encrypted = encryption;
        return connection;
    }

    StrAsc tcp_password;
    StrAsc pelgram_key;
    bool pelgram_encryption = false;
    bool encryption = false;
};

// Counts the path-created events it is given.
class PathReceiver : public Tev::EventReceiver {
public:
    void receive(Tev::SharedPtr<Tev::Event>& event) override
    {
        if (event->get_type() == Server::ev_path_created)
            ++created;
    }
    int created = 0;
};

// The engine's test controls, by name, on the loaded library.
class EngineControls {
public:
    EngineControls();
    ~EngineControls();
    EngineControls(const EngineControls&) = delete;
    EngineControls& operator=(const EngineControls&) = delete;

    bool set_option(const std::string& name, const std::string& value);
    // A script line; its reply.
    std::string command(const std::string& line);
    std::vector<std::string> setup_calls();
    std::vector<std::string> log();
    bool cancel_connection(uint32_t id);

private:
    void* symbol(const char* name);
    Tev::Platform::LibraryHandle module = nullptr;
};

class ServerFixture : public Tev::Testing::GuiLoop {
protected:
    ServerFixture();
    ~ServerFixture() override;

    // A configuration in the fixture's folder ("Unknown" the current model).
    void make_config();
    // The server over the stand-in (its TCP front never listens), with the
    // message log on and its mapper ready.
    void start_server();
    bool await_mapper() { return ::Tunevo::Testing::await_mapper(*server); }
    // Runs the path on the typed values and the configuration and pumps
    // until its event came; false on time-out.
    bool run_path(const std::vector<uint4>& codes);
    // The same with the connection handed to the server.
    bool run_path(const std::vector<uint4>& codes, const PathConnection& connection);

    // "VERSION name/type/level ..." of the engine's map, without the version.
    std::string map_devices();
    // "ok HEX" of a device's setting, else the engine's error.
    std::string device_setting(const std::string& device, uint4 id);
    std::string server_setting(uint4 id);
    // The bodies (hex) of the message log's lines of that direction and
    // type, after its first `skip` lines.
    std::vector<std::string> log_bodies(const std::string& direction, uint4 type, std::size_t skip = 0);

    Tev::Testing::TempDir dir;
    EngineControls engine;
    TypedValues typed;
    Tev::SharedPtr<AppConfig> config;
    Tev::SharedPtr<Server> server;
    PathReceiver receiver;
};

} // namespace Tunevo::Testing
