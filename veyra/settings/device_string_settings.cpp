/*
 * Stores a port name unchecked and accepts a server address only with a web-socket protocol.
 */
#include "veyra/settings/device_string_settings.h"

#include "transport/uri.h"

#include <exception>

namespace Veyra::Device {

bool ComPortIdSetting::parse(const char* text)
{
    value = text;
    return true;
}

bool PelgramWsServerUrl::validate(const Tev::StrAsc& candidate) const
{
    try {
        // Text that cannot be parsed makes the constructor throw, which counts as refusal.
        Tev::Uri const uri(candidate);
        return uri.get_protocol().compare("ws", false) == 0 || uri.get_protocol().compare("wss", false) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace Veyra::Device
