#include "standins/update_service/update_service_standin.h"

#include "testsupport/process.h"
#include "transport/tests/support/test_pki.h"

#include <chrono>
#include <memory>

namespace Tev::Testing {

namespace {

constexpr const char* test_envelope_key = "3f9a1c52-7d4e-4b8a-9c61-0e2f5a7b8d90";

} // namespace

const char* UpdateServiceStandin::envelope_key() { return test_envelope_key; }

const std::string& UpdateServiceStandin::envelope_key_file()
{
    // Kept for the whole program; the folder goes when the program ends.
    static std::unique_ptr<TempDir> folder(new TempDir);
    static const std::string path = folder->write("envelope.key", std::string(test_envelope_key) + "\n").string();
    return path;
}

const std::string& UpdateServiceStandin::ca_bundle() { return test_pki().ca; }

UpdateServiceStandin::UpdateServiceStandin(PeerProcess::LineCallback on_line, const std::string& fixtures)
{
    const TestPki& pki = test_pki();
    if (!pki.error.empty()) {
        failure_ = pki.error;
        return;
    }
    std::vector<std::string> argv{python_program(), "-u", TEV_UPDATE_SERVICE_SCRIPT, "--cert", pki.localhost.certificate,
                                  "--key", pki.localhost.key, "--envelope-key-file", envelope_key_file()};
    if (!fixtures.empty()) {
        argv.push_back("--fixtures");
        argv.push_back(fixtures);
    }
    peer = std::make_unique<PeerProcess>(argv, std::move(on_line));
    std::string line = peer->wait_for("port ", 0, 30000);
    if (line.empty()) {
        failure_ = "the update service stand-in did not start";
        return;
    }
    port_ = static_cast<unsigned short>(std::stoul(line.substr(5)));
}

UpdateServiceStandin::~UpdateServiceStandin() = default;

std::string UpdateServiceStandin::base_address() const { return "https://localhost:" + std::to_string(port_); }

bool UpdateServiceStandin::fail(const std::string& endpoint, const std::string& mode)
{
    if (!peer)
        return false;
    std::size_t seen = peer->line_count();
    peer->send("fail " + endpoint + " " + mode);
    return !peer->wait_for("mode " + endpoint, seen, 10000).empty();
}

std::vector<std::string> UpdateServiceStandin::requests()
{
    std::vector<std::string> found;
    if (!peer)
        return found;
    for (const std::string& line : peer->lines()) {
        if (line.rfind("request ", 0) == 0)
            found.push_back(line.substr(8));
    }
    return found;
}

bool UpdateServiceStandin::wait_for_requests(std::size_t count, int timeout_ms)
{
    if (!peer)
        return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        std::size_t lines = peer->line_count();
        if (requests().size() >= count)
            return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || peer->wait_for("request ", lines, int(left.count())).empty())
            return requests().size() >= count;
    }
}

bool UpdateServiceStandin::wait_for_request(const std::string& start, int timeout_ms)
{
    auto seen = [&] {
        for (const std::string& request : requests()) {
            std::size_t space = request.find(' ');
            if (space != std::string::npos && request.compare(space + 1, start.size(), start) == 0)
                return true;
        }
        return false;
    };
    if (!peer)
        return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        std::size_t lines = peer->line_count();
        if (seen())
            return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || peer->wait_for("request ", lines, int(left.count())).empty())
            return seen();
    }
}

void UpdateServiceStandin::set_environment(EnvGuard& env, const TempDir& folder) const
{
    auto service_file = folder.write("update-service", "# the stand-in\nproduction " + base_address() + "\n");
    env.set("TEV_CA_BUNDLE", ca_bundle());
    env.set("TEV_ENVELOPE_KEY_FILE", envelope_key_file());
    env.set("TEV_UPDATE_SERVICE_FILE", service_file.string());
}

std::string UpdateServiceStandin::file_sha256(const std::string& path)
{
    ProcessResult result = run_python(
        "import base64, hashlib, sys\n"
        "print(base64.b64encode(hashlib.sha256(open(sys.argv[1], 'rb').read()).digest()).decode())\n",
        {path});
    if (result.exit_code != 0)
        return {};
    std::string digest = result.out;
    while (!digest.empty() && (digest.back() == '\n' || digest.back() == '\r'))
        digest.pop_back();
    return digest;
}

} // namespace Tev::Testing
