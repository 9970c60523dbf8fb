// harvex-standin for the dialogs' journeys: started on a free port, scripted
// on its standard input while the toolkit's loop runs, with the program
// services that carry socket notices and posted reports into that loop.
#pragma once

#include "foundation/shared_ptr.h"
#include "gui/app_base.h"
#include "testsupport/peer_process.h"
#include "transport/messaging_router.h"

#include <memory>
#include <string>
#include <vector>

namespace Tev::Gui::Testing {

class ServerStandin {
public:
    // Extra arguments go to the program ("--account", "name:password" ...).
#ifdef TEV_BINARY_DIR   // the test programs know the build folder; this support library does not
    explicit ServerStandin(const std::vector<std::string>& arguments = {})
        : ServerStandin(TEV_BINARY_DIR "/standins/engine/harvex-standin", arguments)
    {
    }
#endif
    ServerStandin(const std::string& program, const std::vector<std::string>& arguments);
    ~ServerStandin();

    uint2 get_port() const { return port; }
    // Carries out the lines, each expected to answer "ok"; the last reply.
    std::string script(const std::vector<std::string>& lines);
    // A router over a new connection to the server.
    SharedPtr<Messaging::Router> new_router();
    // The message log's lines so far ("in S T HEX", "out S T HEX").
    std::vector<std::string> log();

private:
    std::unique_ptr<ProgramServices> services;
    std::unique_ptr<Tev::Testing::PeerProcess> process;
    uint2 port = 0;
};

} // namespace Tev::Gui::Testing
