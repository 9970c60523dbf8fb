// Engine libraries that lack exactly one of the exports a program's set-up
// calls, named by the variant the build chooses (LACKING_<EXPORT>); every
// other export is there and succeeds without doing anything. A program that
// sets the engine up in its fixed order stops at the missing one with that
// export's failure text.
#define VEYRA_ENGINE_EXPORT __attribute__((visibility("default")))

#include "transport/veyralib_exports.h"

extern "C" {

#ifndef LACKING_SET_WORKING_DIRECTORY
int veyra_set_working_directory(const char*) { return 1; }
#endif
#ifndef LACKING_SET_APP_DIRECTORY
int veyra_set_app_directory(const char*) { return 1; }
#endif
#ifndef LACKING_USE_DEFAULT_CREATION_MAP
int veyra_use_default_creation_map() { return 1; }
#endif
#ifndef LACKING_SET_SHOULD_SUPPORT_IP
int veyra_set_should_support_ip(int) { return 1; }
#endif
#ifndef LACKING_SET_IP_PORT
int veyra_set_ip_port(std::uint32_t) { return 1; }
#endif
#ifndef LACKING_REGISTER_STOP_HOOK
void veyra_register_stop_hook(veyra_stop_hook) {}
#endif
#ifndef LACKING_START_SERVER
int veyra_start_server() { return 1; }
#endif
void veyra_get_start_server_error(char* buffer, std::uint32_t size)
{
    if (buffer != nullptr && size != 0)
        buffer[0] = 0;
}
void veyra_stop_server() {}
void veyra_on_device_change() {}
#ifndef LACKING_START_CONNECTION
std::uint32_t veyra_start_connection(veyra_connection_callback) { return 1; }
#endif
#ifndef LACKING_MESSAGING_CALL_FORWARD
std::uint32_t veyra_messaging_call_forward(std::uint32_t, std::uint32_t, std::uint32_t, const void*) { return 1; }
#endif
void veyra_messaging_buffer_delete(void*) {}

} // extern "C"
