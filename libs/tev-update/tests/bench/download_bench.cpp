// Download throughput of the update library: a 64 MiB install file from our
// update-service stand-in over HTTPS on 127.0.0.1, through the library's
// exports, against what mbed TLS itself reaches: a minimal client of it
// (default client settings, so the suite the library gets) that sends the
// same request over the same loopback and only reads the answer. The TLS
// library's AES-GCM bounds both; curl, whose TLS is faster, fetches the same
// file once at the end for reference ("curl N s"). Ours and the mbed TLS client take turns
// (testsupport/bench_pairs.h; --rounds=N, 5 by default, after a round of
// each untimed) and the row gives the median of the rounds' ratios of rates
// against the goal.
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

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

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

// 64 MiB is 67108864 bytes. The curl and mbed TLS rounds both fail unless they get exactly that
// many, so this must agree with the size of the file served.
constexpr double file_mib = 64.0;

// Takes the length from the caller rather than looking for a terminating zero.
std::string text_of(const char* text, std::int32_t length) { return std::string(text, std::size_t(length)); }

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Fetches `request` from localhost:`port` with mbed TLS's defaults for a
// client verifying against `ca_file`, reading until `body_bytes` of answer
// after the head have come or the server closes; the body's bytes, or -1.
// `suite` gets the suite agreed.
std::int64_t fetch_with_mbedtls(unsigned short port, const std::string& ca_file, const std::string& request,
                                std::int64_t body_bytes, std::string& suite)
{
    mbedtls_net_context net;
    mbedtls_ssl_context ssl;
    mbedtls_ssl_config config;
    mbedtls_x509_crt ca;
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    // Every context is initialised before the first step that can fail, so the frees at the end
    // are valid on every path, including one where nothing was set up.
    mbedtls_net_init(&net);
    mbedtls_ssl_init(&ssl);
    mbedtls_ssl_config_init(&config);
    mbedtls_x509_crt_init(&ca);
    mbedtls_entropy_init(&entropy);
    mbedtls_ctr_drbg_init(&drbg);
    // Stays -1 unless a head with status 200 was read. A body cut short gives the smaller count,
    // which the caller compares with the expected size.
    std::int64_t body = -1;
    const std::string port_text = std::to_string(port);
    // The chain stops at the first failure, and each later stage runs only while ok holds, so all
    // paths reach the same cleanup. The generator has to be seeded before the TLS configuration
    // uses it.
    bool ok = mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, nullptr, 0) == 0 &&
              mbedtls_x509_crt_parse_file(&ca, ca_file.c_str()) == 0 &&
              mbedtls_ssl_config_defaults(&config, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                          MBEDTLS_SSL_PRESET_DEFAULT) == 0;
    if (ok) {
        mbedtls_ssl_conf_authmode(&config, MBEDTLS_SSL_VERIFY_REQUIRED);
        mbedtls_ssl_conf_ca_chain(&config, &ca, nullptr);
        mbedtls_ssl_conf_rng(&config, mbedtls_ctr_drbg_random, &drbg);
        // The configuration is completed before mbedtls_ssl_setup takes it. The host name serves
        // for the server name sent in the handshake and for checking the certificate, so the
        // certificate must be valid for "localhost".
        ok = mbedtls_ssl_setup(&ssl, &config) == 0 && mbedtls_ssl_set_hostname(&ssl, "localhost") == 0 &&
             mbedtls_net_connect(&net, "localhost", port_text.c_str(), MBEDTLS_NET_PROTO_TCP) == 0;
    }
    if (ok) {
        mbedtls_ssl_set_bio(&ssl, &net, mbedtls_net_send, mbedtls_net_recv, nullptr);
        int rc = 0;
        // The two WANT codes mean that the call should be repeated, not that the handshake failed.
        while ((rc = mbedtls_ssl_handshake(&ssl)) == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) {
        }
        ok = rc == 0;
    }
    // A write may accept only part of the request, so the loop goes on from what was sent: if 400
    // of 1000 bytes are accepted, the next call offers the other 600. After a WANT code `sent` is
    // unchanged, so the call is repeated with the same arguments, as mbed TLS requires.
    for (std::size_t sent = 0; ok && sent < request.size();) {
        const int n = mbedtls_ssl_write(&ssl, reinterpret_cast<const unsigned char*>(request.data()) + sent,
                                        request.size() - sent);
        if (n > 0)
            sent += std::size_t(n);
        else if (n != MBEDTLS_ERR_SSL_WANT_READ && n != MBEDTLS_ERR_SSL_WANT_WRITE)
            ok = false;
    }
    if (ok) {
        suite = mbedtls_ssl_get_ciphersuite(&ssl);
        // The head is kept until its end is seen; then only counted.
        std::string head;
        std::int64_t received = 0;
        bool in_body = false;
        // Static to keep 64 KiB off the stack. Each read overwrites it, as body bytes are only
        // counted.
        static unsigned char buffer[64 * 1024];
        // Stops as soon as the expected body has arrived, without waiting for the server to close
        // the connection.
        while (!in_body || received < body_bytes) {
            const int n = mbedtls_ssl_read(&ssl, buffer, sizeof buffer);
            if (n == MBEDTLS_ERR_SSL_WANT_READ || n == MBEDTLS_ERR_SSL_WANT_WRITE)
                continue;
            // A closed connection or an error ends the reading, and the count so far becomes the
            // result if the body had begun.
            if (n <= 0)
                break;
            if (in_body) {
                received += n;
                continue;
            }
            head.append(reinterpret_cast<const char*>(buffer), std::size_t(n));
            // The whole head is searched after each read, because the blank line that ends it may
            // be split between two reads.
            const std::size_t end = head.find("\r\n\r\n");
            if (end != std::string::npos) {
                in_body = head.compare(0, 12, "HTTP/1.1 200") == 0;
                if (!in_body)
                    break;
                // The read that completes the head may already carry body bytes. With 1000 bytes
                // collected and the separator at 196, 1000 - 196 - 4 = 800 of them belong to the
                // body.
                received = std::int64_t(head.size() - end - 4);
            }
        }
        if (in_body)
            body = received;
        mbedtls_ssl_close_notify(&ssl);
    }
    mbedtls_net_free(&net);
    mbedtls_ssl_free(&ssl);
    mbedtls_ssl_config_free(&config);
    mbedtls_x509_crt_free(&ca);
    // The generator draws on the entropy context, so it is freed first.
    mbedtls_ctr_drbg_free(&drbg);
    mbedtls_entropy_free(&entropy);
    return body;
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
    // The request runs on the library's worker thread, so its state is polled until it leaves
    // pending.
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
    // The text was obtained through this handle, so it is copied and parsed before the handle is
    // closed.
    library.close_get_versions(versions);
    // The first entry of the list is the version that every round downloads.
    SharedPtr<Json::Object> record(SharedPtr<Json::Array>(list->find("versions")->second)->operator[](0));
    // The library gets the whole record back as text. It reads the file size and the checksum from
    // it, so the library's rounds include hashing and checking the file, which the mbed TLS client
    // does not do.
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
    // Both payload.str() temporaries live until the call ends, so the pointer stays valid for its
    // duration.
    SignedJson::sign(envelope, payload.str().data(), uint4(payload.str().size()));
    std::ostringstream body;
    envelope.format(body, true);
    // The same signed body goes to curl through this file and to the mbed TLS client inside its
    // request string.
    const std::string body_file = folder.write("body.json", body.str()).string();

    // Shared by the three round functions below: each sets it and returns 0 on failure, and it
    // decides the exit code.
    bool failed = false;
    int round = 0;
    auto ours_round = [&]() -> double {
        const std::string ours = (folder / "ours.bin").string();
        Clock::time_point start = Clock::now();
        // std::clock counts processor time for the whole process, so the library's worker and
        // hashing threads are included and the figure can exceed the elapsed time.
        const std::clock_t cpu_start = std::clock();
        void* download = library.update(product, ours.c_str(), record_text.str().c_str());
        std::int64_t size = 0;
        std::int64_t received = 0;
        do {
            // The polling interval is part of the measurement: the end of a download may be
            // noticed about 5 ms late. The state changes only after the file has been checked and
            // renamed, so that work is timed too.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            library.check_update(download, &state, &size, &received);
        } while (state == UpdateLibrary::state_pending);
        // Both times are taken before the handle is closed and the file removed, which keeps the
        // cleanup out of the result.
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
        // Starting the curl process falls within the measured time.
        Clock::time_point start = Clock::now();
        Testing::ProcessResult fetched = Testing::run_process(
            {"curl", "-sS", "--fail", "--cacert", Testing::UpdateServiceStandin::ca_bundle(), "-H",
             "Content-Type: application/json", "--data-binary", "@" + body_file, "-o", theirs,
             service.base_address() + "/services/update"});
        const double curl_took = seconds_since(start);
        std::error_code ignored;
        // On an error, such as a missing file, file_size returns the largest uintmax_t value,
        // which cannot equal the expected size, so the check below fails without a separate test
        // of the error code.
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
    std::ostringstream request;
    // Content-Length is the size in bytes of the same body that follows the blank line.
    request << "POST /services/update HTTP/1.1\r\nHost: localhost:" << service.port()
            << "\r\nContent-Type: application/json\r\nContent-Length: " << body.str().size()
            << "\r\nConnection: close\r\n\r\n"
            << body.str();
    const std::int64_t file_bytes = std::int64_t(file_mib * 1024 * 1024);
    std::string suite;
    auto mbedtls_round = [&]() -> double {
        // The time covers the whole exchange, from setting up the contexts through connecting and
        // the handshake to the last byte, as the client starts afresh in each round.
        Clock::time_point start = Clock::now();
        const std::int64_t got = fetch_with_mbedtls(service.port(), Testing::UpdateServiceStandin::ca_bundle(),
                                                    request.str(), file_bytes, suite);
        const double took = seconds_since(start);
        // An exact match is required, so an error answer (-1) and a shortened body both fail the
        // round.
        if (got != file_bytes) {
            std::fprintf(stderr, "the mbed TLS client read %lld bytes\n", static_cast<long long>(got));
            failed = true;
            return 0;
        }
        std::printf("mbed TLS client %.3f s (%s)\n", took, suite.c_str());
        return took;
    };
    Testing::PairTimes times = Testing::time_pair(rounds, ours_round, mbedtls_round);
    // Runs after the paired rounds and its time is not added to them, but a failure here still
    // makes the program return 1.
    curl_round();
    // Pushes out the lines written with printf before the result row goes through std::cout.
    std::fflush(stdout);
    Testing::print_row(std::cout, "tev-update download, 64 MiB over HTTPS on loopback",
                       "minimal mbed TLS client, same server, file and suite", times, Testing::Goal{0.9, true}, "s",
                       1);
    library.close(product);
    // Only a failed transfer gives 1 here; the measured ratio does not enter into it.
    return failed ? 1 : 0;
}
