// Our update-service stand-in (standins/update_service/update_service.py)
// started for a test: HTTPS on 127.0.0.1 with the test authority's
// "localhost" certificate, the tests' envelope key, and the fixtures beside
// the script. The settings a client needs to reach it (trusted authorities,
// envelope key, service address) are given as files and environment
// variables, so that a copy of the client inside a loaded library reads them
// too.
#pragma once

#include "testsupport/env_guard.h"
#include "testsupport/peer_process.h"
#include "testsupport/temp_dir.h"

#include <memory>
#include <string>
#include <vector>

namespace Tev::Testing {

class UpdateServiceStandin {
public:
    // on_line sees every line of the service (on the reading thread), for
    // a test that must wake its own message loop.
    // fixtures: the service's versions file (empty: the one beside the script).
    explicit UpdateServiceStandin(PeerProcess::LineCallback on_line = nullptr, const std::string& fixtures = {});
    ~UpdateServiceStandin();
    UpdateServiceStandin(const UpdateServiceStandin&) = delete;
    UpdateServiceStandin& operator=(const UpdateServiceStandin&) = delete;

    // Whether it listens; why not when it does not.
    bool running() const { return port_ != 0; }
    const std::string& failure() const { return failure_; }
    unsigned short port() const { return port_; }
    // "https://localhost:<port>"
    std::string base_address() const;

    // "fail ENDPOINT MODE": how the endpoint answers from now on (see the
    // script); returns once the service has taken it.
    bool fail(const std::string& endpoint, const std::string& mode);
    // The request lines so far, without their "request " prefix.
    std::vector<std::string> requests();
    // Waits (without pumping messages) until n requests were reported.
    bool wait_for_requests(std::size_t count, int timeout_ms = 30000);
    // Waits (without pumping messages) until a request whose text after its
    // number starts with `start` was reported. The service reports a request
    // before it answers, but the line reaches the test on another thread and
    // may come after the client has heard the answer.
    bool wait_for_request(const std::string& start, int timeout_ms = 30000);

    // Sets TEV_CA_BUNDLE, TEV_ENVELOPE_KEY_FILE and TEV_UPDATE_SERVICE_FILE
    // for this service; the service file goes into the folder.
    void set_environment(EnvGuard& env, const TempDir& folder) const;

    // The envelope key that the tests share with the service, and a file
    // holding it (made once per test program).
    static const char* envelope_key();
    static const std::string& envelope_key_file();
    // The certificate authority to trust.
    static const std::string& ca_bundle();
    // The Base64 of the SHA-256 of a file's bytes, worked out by Python's
    // hashlib (a check apart from the code under test); empty when the file
    // cannot be read.
    static std::string file_sha256(const std::string& path);

private:
    std::unique_ptr<PeerProcess> peer;
    unsigned short port_ = 0;
    std::string failure_;
};

} // namespace Tev::Testing
