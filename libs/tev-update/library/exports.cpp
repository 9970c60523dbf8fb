// The update library's exports. Only these C entry points leave the library;
// everything behind them, its own copy of the shared code included, stays
// hidden inside it. Nothing is thrown across the C boundary: a failure gives
// the export's failure result.
#define TEVUPD_EXPORT __attribute__((visibility("default")))

#include "foundation/exceptions.h"
#include "foundation/version_number.h"
#include "libs/tev-update/application.h"
#include "update/update_client.h"
#include "update/update_library_exports.h"

using Tev::StrAsc;
using Tev::UpdateLibrary::Application;
using Tev::UpdateLibrary::get_application;
using Tev::UpdateLibrary::set_application;

namespace {

StrAsc text(const char* value) { return StrAsc(value != nullptr ? value : ""); }

// Loading makes the application object (no thread starts here); unloading,
// or the end of the process, stops a running worker and waits for it.
__attribute__((constructor)) void library_loaded()
{
    Tev::ignoring_exceptions([] {
        Tev::SoftwareUpdate::register_string_sections();
        set_application(new Application);
    });
}

__attribute__((destructor)) void library_unloaded()
{
    Tev::ignoring_exceptions([] { set_application(nullptr); });
}

} // namespace

extern "C" {

void* tevupd_initialise(const char* application, const char* model, const char* version, const char* serial_number,
                        std::int32_t flags)
{
    return Tev::result_or_default([&]() -> void* {
        return get_application()->initialise(text(application), text(model), text(version), text(serial_number),
                                             flags != 0);
    });
}

void tevupd_close(void* product)
{
    Tev::ignoring_exceptions([&] { get_application()->close(product); });
}

void* tevupd_update(void* product, const char* path, const char* record)
{
    return Tev::result_or_default([&]() -> void* { return get_application()->start_update(product, text(path), text(record)); });
}

void tevupd_check_update(void* download, std::int32_t* state, std::int64_t* file_size, std::int64_t* received)
{
    Tev::ignoring_exceptions([&] { get_application()->check_update(download, state, file_size, received); });
}

void tevupd_close_update(void* download)
{
    Tev::ignoring_exceptions([&] { get_application()->close_update(download); });
}

void* tevupd_get_changelog(void* product, const char* version)
{
    return Tev::result_or_default([&]() -> void* {
        // Read here, on the caller's thread: an unreadable version posts nothing.
        Tev::VersionNumber parsed(text(version).c_str());
        return get_application()->get_changelog(product, parsed);
    });
}

void tevupd_check_get_changelog(void* changelog, std::int32_t* state, const char** result, std::int32_t* length)
{
    Tev::ignoring_exceptions([&] { get_application()->check_get_changelog(changelog, state, result, length); });
}

void tevupd_close_get_changelog(void* changelog)
{
    Tev::ignoring_exceptions([&] { get_application()->close_get_changelog(changelog); });
}

void* tevupd_get_versions(void* product)
{
    return Tev::result_or_default([&]() -> void* { return get_application()->get_versions(product); });
}

void tevupd_check_get_versions(void* versions, std::int32_t* state, const char** result, std::int32_t* length)
{
    Tev::ignoring_exceptions([&] { get_application()->check_get_versions(versions, state, result, length); });
}

void tevupd_close_get_versions(void* versions)
{
    Tev::ignoring_exceptions([&] { get_application()->close_get_versions(versions); });
}

} // extern "C"
