#include "gui/connect/tests/support/server_standin.h"

#include "testsupport/gui/gui_harness.h"
#include "transport/socket_connection.h"

#include <gtest/gtest.h>

namespace Tev::Gui::Testing {

ServerStandin::ServerStandin(const std::string& program, const std::vector<std::string>& arguments)
{
    services = std::make_unique<ProgramServices>(ProgramServices::Settings{"ConnectTests::MessageWindow", true},
                                                 ProgramServices::Hooks{});
    std::vector<std::string> argv{program, "--port", "0"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    process = std::make_unique<Tev::Testing::PeerProcess>(argv, [](const std::string&) {
        if (wxTheApp != nullptr)
            wxTheApp->WakeUpIdle();
    });
    const std::string line = process->wait_for("port ");
    EXPECT_FALSE(line.empty()) << "harvex-standin did not start";
    port = line.empty() ? 0 : uint2(std::stoul(line.substr(5)));
    script({"log on"});
}

ServerStandin::~ServerStandin()
{
    process.reset();
    services.reset();
}

std::string ServerStandin::script(const std::vector<std::string>& lines)
{
    std::string reply;
    for (const std::string& command : lines) {
        const std::size_t before = process->line_count();
        process->send(command);
        reply.clear();
        Tev::Testing::pump_until([&] {
            const std::vector<std::string> seen = process->lines();
            for (std::size_t i = before; i < seen.size(); ++i)
                if (seen[i].rfind("ok", 0) == 0 || seen[i].rfind("error", 0) == 0) {
                    reply = seen[i];
                    return true;
                }
            return false;
        });
        EXPECT_EQ(reply.substr(0, 2), "ok") << command << ": " << reply;
    }
    return reply;
}

SharedPtr<Messaging::Router> ServerStandin::new_router()
{
    return SharedPtr<Messaging::Router>(
        new Messaging::Router(new Win32::SocketConnection("127.0.0.1", port)));
}

std::vector<std::string> ServerStandin::log()
{
    std::vector<std::string> lines;
    for (const std::string& line : process->lines())
        if (line.rfind("in ", 0) == 0 || line.rfind("out ", 0) == 0)
            lines.push_back(line);
    return lines;
}

} // namespace Tev::Gui::Testing
