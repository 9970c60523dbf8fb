// Download throughput of the update library: a 64 MiB install file from our
// update-service stand-in over HTTPS on 127.0.0.1, through the library's
// exports, against curl fetching the same file from the same service in the
// same run. Best of three rounds each; prints both rates and their ratio.
//   cmake --build build --target tev_update_download_bench
//   build/bin/tev_update_download_bench
#include "foundation/json.h"
#include "standins/update_service/update_service_standin.h"
#include "testsupport/env_guard.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"
#include "transport/json_envelope.h"
#include "update/update_library_loader.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

using namespace Tev;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double file_mib = 64.0;

std::string text_of(const char* text, std::int32_t length) { return std::string(text, std::size_t(length)); }

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main()
{
    Testing::UpdateServiceStandin service;
    if (!service.running()) {
        std::fprintf(stderr, "the stand-in did not start: %s\n", service.failure().c_str());
        return 1;
    }
    if (!Testing::have_program("curl")) {
        std::fprintf(stderr, "curl is not installed\n");
        return 1;
    }
    Testing::TempDir folder;
    Testing::EnvGuard env;
    service.set_environment(env, folder);
    SignedJson::set_envelope_key(Testing::UpdateServiceStandin::envelope_key());

    UpdateLibraryLoader library;
    void* product = library.initialise("bench", "BENCH", "0.9", "", 0);
    void* versions = library.get_versions(product);
    std::int32_t state = UpdateLibrary::state_pending;
    const char* text = nullptr;
    std::int32_t length = 0;
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        library.check_get_versions(versions, &state, &text, &length);
    } while (state == UpdateLibrary::state_pending);
    if (state != 1) {
        std::fprintf(stderr, "no versions: state %d\n", int(state));
        return 1;
    }
    SharedPtr<Json::Object> list(new Json::Object);
    std::istringstream in(text_of(text, length));
    list->parse(in);
    library.close_get_versions(versions);
    SharedPtr<Json::Object> record(SharedPtr<Json::Array>(list->find("versions")->second)->operator[](0));
    std::ostringstream record_text;
    record->format(record_text);

    // curl sends the download request the library would send.
    Json::Object content;
    for (const char* name : {"model", "version", "build"})
        content.set_property(name, Json::ValueHandle(new Json::String(record->get_property_str(name))));
    content.set_property("serial_no", Json::ValueHandle(new Json::String("0")));
    content.set_property("machine_id", Json::ValueHandle(new Json::String("BENCH-0")));
    std::ostringstream payload;
    content.format(payload, true);
    Json::Object envelope;
    SignedJson::sign(envelope, payload.str().data(), uint4(payload.str().size()));
    std::ostringstream body;
    envelope.format(body, true);
    const std::string body_file = folder.write("body.json", body.str()).string();

    double best_ours = 1e9;
    double best_curl = 1e9;
    for (int round = 0; round < 3; ++round) {
        const std::string ours = (folder / "ours.bin").string();
        Clock::time_point start = Clock::now();
        const std::clock_t cpu_start = std::clock();
        void* download = library.update(product, ours.c_str(), record_text.str().c_str());
        std::int64_t size = 0;
        std::int64_t received = 0;
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            library.check_update(download, &state, &size, &received);
        } while (state == UpdateLibrary::state_pending);
        const double library_took = seconds_since(start);
        const double library_cpu = double(std::clock() - cpu_start) / CLOCKS_PER_SEC;
        library.close_update(download);
        if (state != 1) {
            std::fprintf(stderr, "the library's download ended with state %d\n", int(state));
            return 1;
        }
        best_ours = std::min(best_ours, library_took);
        std::filesystem::remove(ours);

        const std::string theirs = (folder / "curl.bin").string();
        start = Clock::now();
        Testing::ProcessResult fetched = Testing::run_process(
            {"curl", "-sS", "--fail", "--cacert", Testing::UpdateServiceStandin::ca_bundle(), "-H",
             "Content-Type: application/json", "--data-binary", "@" + body_file, "-o", theirs,
             service.base_address() + "/services/update"});
        const double curl_took = seconds_since(start);
        if (fetched.exit_code != 0 || std::filesystem::file_size(theirs) != std::uintmax_t(size)) {
            std::fprintf(stderr, "curl failed: %s\n", fetched.err.c_str());
            return 1;
        }
        best_curl = std::min(best_curl, curl_took);
        std::filesystem::remove(theirs);
        std::printf("round %d: library %.3f s (processor time of all its threads %.3f s), curl %.3f s\n",
                    round + 1, library_took, library_cpu, curl_took);
    }
    library.close(product);
    std::printf("64 MiB download: library %.1f MiB/s, curl %.1f MiB/s, ratio library/curl %.2f\n",
                file_mib / best_ours, file_mib / best_curl, best_curl / best_ours);
    return 0;
}
