// Stub update libraries for the loader's tests: the build defines
// TEVUPD_OMIT as the number (1 to 11, in the loader's order) of the export
// left out, or 0 for none. The exports do nothing.
#define TEVUPD_EXPORT __attribute__((visibility("default")))

#include "update/update_library_exports.h"

extern "C" {

#if TEVUPD_OMIT != 1
void* tevupd_initialise(const char*, const char*, const char*, const char*, std::int32_t) { return nullptr; }
#endif
#if TEVUPD_OMIT != 2
void tevupd_close(void*) {}
#endif
#if TEVUPD_OMIT != 3
void* tevupd_update(void*, const char*, const char*) { return nullptr; }
#endif
#if TEVUPD_OMIT != 4
void tevupd_check_update(void*, std::int32_t*, std::int64_t*, std::int64_t*) {}
#endif
#if TEVUPD_OMIT != 5
void tevupd_close_update(void*) {}
#endif
#if TEVUPD_OMIT != 6
void* tevupd_get_changelog(void*, const char*) { return nullptr; }
#endif
#if TEVUPD_OMIT != 7
void tevupd_check_get_changelog(void*, std::int32_t*, const char**, std::int32_t*) {}
#endif
#if TEVUPD_OMIT != 8
void tevupd_close_get_changelog(void*) {}
#endif
#if TEVUPD_OMIT != 9
void* tevupd_get_versions(void*) { return nullptr; }
#endif
#if TEVUPD_OMIT != 10
void tevupd_check_get_versions(void*, std::int32_t*, const char**, std::int32_t*) {}
#endif
#if TEVUPD_OMIT != 11
void tevupd_close_get_versions(void*) {}
#endif

} // extern "C"
