// Download throughput of the update library: a 64 MiB install file from our
// update-service stand-in over HTTPS on 127.0.0.1, through the library's
// exports, against curl fetching the same file from the same service in the
// same run. The two take turns (testsupport/bench_pairs.h; --rounds=N, 5 by
// default, after a round of each untimed) and the row gives the median of
// the rounds' ratios of rates against the goal.
//   cmake --build build --target tev_update_download_bench
//   build/bin/tev_update_download_bench
#include "foundation/json.h"
#include "standins/update_service/update_service_standin.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/env_guard.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"
#include "transport/json_envelope.h"
#include "update/update_library_loader.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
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

int main(int argc, char** argv)
{
    const int rounds = Testing::take_row_options(argc, argv).rounds;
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

    bool failed = false;
    int round = 0;
    auto ours_round = [&]() -> double {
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
        std::filesystem::remove(ours);
        if (state != 1) {
            std::fprintf(stderr, "the library's download ended with state %d\n", int(state));
            failed = true;
            return 0;
        }
        std::printf("round %d: library %.3f s (processor time of all its threads %.3f s)\n", ++round, library_took,
                    library_cpu);
        return library_took;
    };
    auto curl_round = [&]() -> double {
        const std::string theirs = (folder / "curl.bin").string();
        Clock::time_point start = Clock::now();
        Testing::ProcessResult fetched = Testing::run_process(
            {"curl", "-sS", "--fail", "--cacert", Testing::UpdateServiceStandin::ca_bundle(), "-H",
             "Content-Type: application/json", "--data-binary", "@" + body_file, "-o", theirs,
             service.base_address() + "/services/update"});
        const double curl_took = seconds_since(start);
        std::error_code ignored;
        const auto size = std::filesystem::file_size(theirs, ignored);
        std::filesystem::remove(theirs, ignored);
        if (fetched.exit_code != 0 || size != std::uintmax_t(file_mib * 1024 * 1024)) {
            std::fprintf(stderr, "curl failed: %s\n", fetched.err.c_str());
            failed = true;
            return 0;
        }
        std::printf("curl %.3f s\n", curl_took);
        return curl_took;
    };
    Testing::PairTimes times = Testing::time_pair(rounds, ours_round, curl_round);
    std::fflush(stdout);
    Testing::print_row(std::cout, "tev-update download, 64 MiB over HTTPS on loopback", "curl, same server and file",
                       times, Testing::Goal{0.8, true}, "s", 1);
    library.close(product);
    return failed ? 1 : 0;
}
