// A command-line way to try the update library against an update service
// (our stand-in or another): it loads the library as the programs do and
// drives its exports.
//
//   tev-update-cli versions MODEL RUNNING-VERSION
//   tev-update-cli changelog MODEL RUNNING-VERSION VERSION
//   tev-update-cli download MODEL RUNNING-VERSION VERSION PATH
//
// The service's address, its envelope key and the trusted authorities are
// the usual settings (TEV_UPDATE_SERVICE_FILE, TEV_ENVELOPE_KEY_FILE,
// TEV_CA_BUNDLE).
#include "foundation/exceptions.h"
#include "foundation/html.h"
#include "foundation/json.h"
#include "platform/process.h"
#include "update/changelog_formatter.h"
#include "update/update_client.h"
#include "update/update_library_loader.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

using namespace Tev;

namespace {

struct Text {
    std::int32_t state = UpdateLibrary::state_pending;
    std::string text;
};

Text wait_for_text(const std::function<void(std::int32_t*, const char**, std::int32_t*)>& check)
{
    Text result;
    const char* text = nullptr;
    std::int32_t length = 0;
    for (;;) {
        check(&result.state, &text, &length);
        if (result.state != UpdateLibrary::state_pending)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (text != nullptr)
        result.text.assign(text, std::size_t(length));
    return result;
}

SharedPtr<Json::Object> parse(const std::string& text)
{
    SharedPtr<Json::Object> object(new Json::Object);
    std::istringstream in(text);
    object->parse(in);
    return object;
}

// The product's versions list; null (the reason told) when it cannot be had.
SharedPtr<Json::Array> fetch_versions(UpdateLibraryLoader& library, void* product)
{
    void* handle = library.get_versions(product);
    Text versions = wait_for_text([&](auto s, auto t, auto l) { library.check_get_versions(handle, s, t, l); });
    library.close_get_versions(handle);
    if (versions.state != 1) {
        SoftwareUpdate::describe_failure(std::cerr, versions.state);
        std::cerr << "\n";
        return SharedPtr<Json::Array>();
    }
    return SharedPtr<Json::Array>(parse(versions.text)->find("versions")->second);
}

int usage()
{
    std::cerr << "usage: tev-update-cli versions MODEL RUNNING-VERSION\n"
                 "       tev-update-cli changelog MODEL RUNNING-VERSION VERSION\n"
                 "       tev-update-cli download MODEL RUNNING-VERSION VERSION PATH\n";
    return 2;
}

int run(UpdateLibraryLoader& library, void* product, int argc, char** argv)
{
    const std::string command = argv[1];
    if (command == "versions" && argc == 4) {
        SharedPtr<Json::Array> list = fetch_versions(library, product);
        if (!list)
            return 1;
        list->format(std::cout, true);
        std::cout << "\n";
        return 0;
    }
    if (command == "changelog" && argc == 5) {
        void* handle = library.get_changelog(product, argv[4]);
        if (handle == nullptr) {
            std::cerr << "the version cannot be read\n";
            return 1;
        }
        Text log = wait_for_text([&](auto s, auto t, auto l) { library.check_get_changelog(handle, s, t, l); });
        library.close_get_changelog(handle);
        if (log.state != 1) {
            SoftwareUpdate::describe_changelog_failure(std::cerr, log.state);
            std::cerr << "\n";
            return 1;
        }
        Html::Document page("Change log");
        SoftwareUpdate::format_changelog(page, *parse(log.text), {});
        page.format_start(std::cout);
        page.format_children(std::cout);
        page.format_end(std::cout);
        std::cout << "\n";
        return 0;
    }
    if (command == "download" && argc == 6) {
        SharedPtr<Json::Array> list = fetch_versions(library, product);
        if (!list)
            return 1;
        std::string record;
        for (const Json::ValueHandle& element : *list) {
            SharedPtr<Json::Object> entry(element);
            if (entry->get_property_str("version") == argv[4]) {
                std::ostringstream out;
                entry->format(out);
                record = out.str();
            }
        }
        if (record.empty()) {
            std::cerr << "the service offers no version " << argv[4] << "\n";
            return 1;
        }
        void* download = library.update(product, argv[5], record.c_str());
        if (download == nullptr) {
            std::cerr << "the file cannot be written there\n";
            return 1;
        }
        // The progress: on a terminal one line rewritten in place; to a file
        // or a pipe one line for each change. A line end closes both.
        const bool in_place = Platform::is_terminal(stderr);
        std::int32_t state = UpdateLibrary::state_pending;
        std::int64_t size = 0;
        std::int64_t received = 0;
        std::int64_t shown_size = -1;
        std::int64_t shown_received = -1;
        for (;;) {
            library.check_update(download, &state, &size, &received);
            if (size != shown_size || received != shown_received) {
                std::cerr << (in_place ? "\r" : "") << "received " << received << " of " << size << " bytes"
                          << (in_place ? "" : "\n") << std::flush;
                shown_size = size;
                shown_received = received;
            }
            if (state != UpdateLibrary::state_pending)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        if (in_place)
            std::cerr << "\n";
        library.close_update(download);
        if (state == UpdateLibrary::state_unknown)
            std::cerr << "failed to open the update file\n";
        else if (state == UpdateLibrary::state_checksum_mismatch)
            std::cerr << "downloaded checksum does not match the reported checksum\n";
        else {
            SoftwareUpdate::describe_update_failure(state == 1 ? std::cout : std::cerr, state);
            (state == 1 ? std::cout : std::cerr) << "\n";
        }
        return state == 1 ? 0 : 1;
    }
    return usage();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return usage();
    SoftwareUpdate::register_string_sections();
    try {
        UpdateLibraryLoader library;
        void* product = library.initialise("tev-update-cli", argv[2], argv[3], "", 0);
        if (product == nullptr) {
            std::cerr << "the library could not open the product (is the running version readable?)\n";
            return 1;
        }
        int result = run(library, product, argc, argv);
        library.close(product);
        return result;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
