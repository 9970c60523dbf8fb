// The C interface of the update library tev-update ("tev-update.dll", here
// libtev-update.so): its eleven exports, by name, with their calling
// contract. The loader (update/update_library_loader.h) binds them by name;
// the library defines them, with TEVUPD_EXPORT set to make them visible.
//
// Every call returns when the library's worker thread has done the step;
// work that takes time (a version check, a change log, a download) is
// started by one call and then polled with its check call. Texts passed in
// are NUL-terminated UTF-8 (null counts as empty) and are copied before the
// call returns. Handles are opaque and belong to the library until their
// close call; a null, closed, foreign or made-up handle is simply unknown
// and is never dereferenced. Texts handed out stay valid and unchanged until
// the handle's close call; the caller never frees them.
//
// The out-pointers of the check calls may be null; they are then skipped.
// States of the check calls: -1 while the work runs; -2 unknown handle (for
// a download also: the file could not be written); -3 the downloaded bytes
// do not match the record's checksum; otherwise the outcome of the service's
// request (1 success; see update/update_client.h).
#pragma once

#include <cstdint>

#ifndef TEVUPD_EXPORT
#define TEVUPD_EXPORT
#endif

extern "C" {

// Opens a product: the calling program's name (not used), the model the
// service knows the product by, the dotted version it runs, its serial
// number, and flags (0). Null when the version cannot be read or the
// library cannot start its worker.
TEVUPD_EXPORT void* tevupd_initialise(const char* application, const char* model, const char* version,
                                      const char* serial_number, std::int32_t flags);
// Releases the product; the worker stops, and every open handle goes, when
// no product is left.
TEVUPD_EXPORT void tevupd_close(void* product);
// Starts downloading the version that the record (one element of the
// versions list, as JSON text) describes into the file at path. The file
// appears only once the whole file has arrived and matched the record's
// checksum. Null for an unknown product, a record that is not a JSON object,
// or a path whose folder cannot take the file.
TEVUPD_EXPORT void* tevupd_update(void* product, const char* path, const char* record);
// The file size is the record's "file_size"; received counts the body bytes
// so far.
TEVUPD_EXPORT void tevupd_check_update(void* download, std::int32_t* state, std::int64_t* file_size,
                                       std::int64_t* received);
// Releases the download; one still running is abandoned and leaves no file.
TEVUPD_EXPORT void tevupd_close_update(void* download);
// Starts fetching the change log of the dotted version. Null for an unknown
// product or a version text that cannot be read.
TEVUPD_EXPORT void* tevupd_get_changelog(void* product, const char* version);
// Unknown handle: only the state is written (-2). Otherwise the text is the
// change log as indented JSON once retrieved, an empty text (never null)
// before that and after a failure; length counts its bytes.
TEVUPD_EXPORT void tevupd_check_get_changelog(void* changelog, std::int32_t* state, const char** text,
                                              std::int32_t* length);
TEVUPD_EXPORT void tevupd_close_get_changelog(void* changelog);
// Starts a version check. Null for an unknown product.
TEVUPD_EXPORT void* tevupd_get_versions(void* product);
// All three are written: unknown handle -2, null and 0; otherwise as for the
// change log, the text being {"versions": [...]} with the newest version
// first.
TEVUPD_EXPORT void tevupd_check_get_versions(void* versions, std::int32_t* state, const char** text,
                                             std::int32_t* length);
TEVUPD_EXPORT void tevupd_close_get_versions(void* versions);

} // extern "C"

namespace Tev::UpdateLibrary {

using initialise_function = void* (*)(const char*, const char*, const char*, const char*, std::int32_t);
using close_function = void (*)(void*);
using update_function = void* (*)(void*, const char*, const char*);
using check_update_function = void (*)(void*, std::int32_t*, std::int64_t*, std::int64_t*);
using get_changelog_function = void* (*)(void*, const char*);
using check_text_function = void (*)(void*, std::int32_t*, const char**, std::int32_t*);
using get_versions_function = void* (*)(void*);

constexpr std::int32_t state_pending = -1;
constexpr std::int32_t state_unknown = -2;
constexpr std::int32_t state_checksum_mismatch = -3;

} // namespace Tev::UpdateLibrary
