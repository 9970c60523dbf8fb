// The stand-in server behind the clients under test, reached either way a
// program reaches a server: over TCP (the harvex-standin program) or in
// process (the engine library through the loader). A test fixture
// parameterised with "tcp" or "in_process" starts the server with its
// accounts, scripts it with server_script.h commands and reads its message
// log ("in S T HEX", "out S T HEX"), while the test thread pumps its own
// messages as a GUI thread does.
#pragma once

#include "foundation/shared_ptr.h"
#include "transport/messaging_router.h"
#include "foundation/tests/support/gui_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veyra::Testing {

struct ServerSetup {
    std::string server_name = "harvex-standin";
    std::string interface_version = "1.3.14.2";
    std::vector<std::string> accounts;   // "name:password"
    std::vector<std::string> access;     // "name:level"
    std::string scenario;                // a file of script lines run at start
};

class ServerFront {
public:
    virtual ~ServerFront() = default;
    // Carries out a script line; its reply.
    virtual std::string command(const std::string& line) = 0;
    // A router over a new connection to the server.
    virtual Tev::SharedPtr<Tev::Messaging::Router> new_router() = 0;
    // The log lines so far.
    virtual std::vector<std::string> log() = 0;
    // Cuts the router's connection from the server's side.
    virtual void cut(Tev::Messaging::Router& router) = 0;
};

class ServerTest : public Tev::Testing::GuiLoop, public ::testing::WithParamInterface<std::string> {
protected:
    ~ServerTest() override;

    // Starts the server of the test's kind with the log on.
    void start_server(const ServerSetup& setup = ServerSetup());
    // Carries out script lines, expecting "ok" for each.
    void script(const std::vector<std::string>& lines);
    Tev::SharedPtr<Tev::Messaging::Router> new_router() { return front->new_router(); }
    void cut(Tev::Messaging::Router& router) { front->cut(router); }

    std::vector<std::string> log() { return front->log(); }
    // The size of the log once every line the server wrote so far has come
    // in: a script line's reply follows the log lines before it.
    std::size_t log_mark();
    // Pumps until the log has a line starting with the prefix after its first
    // `skip` lines; the line, or empty on time-out.
    std::string await_log(const std::string& prefix, std::size_t skip = 0, uint4 timeout_ms = 30000);
    // The log lines after the first `skip` that start with the prefix, once
    // every line the server wrote so far has come in.
    std::vector<std::string> log_lines(const std::string& prefix, std::size_t skip = 0);
    // Pumps until done() holds, looking at least every 20 ms; false on time-out.
    static bool poll_until(const std::function<bool()>& done, uint4 timeout_ms);
    // Pumps until the recorded events number at least n; false on time-out.
    bool await_events(const std::vector<std::string>& events, std::size_t n, uint4 timeout_ms = 30000);
    // await_events, then on for a tenth of a second before the events are
    // looked at: one that must not follow would come from the server, outside
    // the loop, and nothing marks its absence, so only time can show it.
    bool await_only_events(const std::vector<std::string>& events, std::size_t n, uint4 timeout_ms = 30000);
    // A check that the server sends nothing more (or that nothing reaches
    // it): a tenth of a second goes by, as what must not come would come
    // from outside the loop, and nothing marks its absence.
    static void nothing_more() { pump_for(nothing_more_ms); }
    static constexpr uint4 nothing_more_ms = 100;

    std::unique_ptr<ServerFront> front;
};

// The name of a test's kind for the generated test names.
std::string front_name(const ::testing::TestParamInfo<std::string>& info);

// The hex text of a wide string as messages carry it (uint4 count, then the
// UTF-16 units big-endian), for expected log lines.
std::string wide_hex(const std::u16string& text);

} // namespace Veyra::Testing
