// Engine libraries that lack some of the engine's exports, for the tests of
// the loader's failures. Which exports are there depends on the variant the
// build chooses:
//   PARTIAL_NONE              none of them
//   PARTIAL_FORWARD           forwarding and starting, but no stop hook and
//                             no connections
//   PARTIAL_CONNECT           forwarding and connections, but no way to free
//                             the engine's buffers
//   PARTIAL_ACCEPT            an engine that takes every message it is given
//                             and counts the buffers the program frees
#define VEYRA_ENGINE_EXPORT __attribute__((visibility("default")))

#include "transport/veyralib_exports.h"

extern "C" {

#if defined(PARTIAL_FORWARD) || defined(PARTIAL_CONNECT) || defined(PARTIAL_ACCEPT)
std::uint32_t veyra_messaging_call_forward(std::uint32_t, std::uint32_t, std::uint32_t, const void*)
{
    return 1;
}
#endif

#if defined(PARTIAL_ACCEPT)
static std::uint32_t deleted_buffers = 0;

void veyra_messaging_buffer_delete(void*)
{
    ++deleted_buffers;
}

VEYRA_ENGINE_EXPORT std::uint32_t partial_engine_deleted_buffers()
{
    return deleted_buffers;
}
#endif

#if defined(PARTIAL_FORWARD)
int veyra_start_server()
{
    return 1;
}

void veyra_get_start_server_error(char* buffer, std::uint32_t size)
{
    if (buffer != nullptr && size != 0)
        buffer[0] = 0;
}
#endif

#if defined(PARTIAL_CONNECT) || defined(PARTIAL_ACCEPT)
std::uint32_t veyra_start_connection(veyra_connection_callback)
{
    return 1;
}
#endif

// Every variant exports something, so that it is a library worth loading.
VEYRA_ENGINE_EXPORT int partial_engine_variant()
{
#if defined(PARTIAL_FORWARD)
    return 1;
#elif defined(PARTIAL_CONNECT)
    return 2;
#elif defined(PARTIAL_ACCEPT)
    return 3;
#else
    return 0;
#endif
}

} // extern "C"
