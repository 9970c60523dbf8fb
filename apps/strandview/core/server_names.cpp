#include "apps/strandview/core/server_names.h"

#include "foundation/login_manager.h"
#include "foundation/text_helpers.h"

#include <string>

namespace Strandview {

namespace {

constexpr uint2 usual_server_port = 6789;

StrAsc host_of(const StrAsc& address, uint2& port)
{
    StrAsc host;
    port = 0;
    Tev::parse_host_and_port(host, port, address);
    return host;
}

} // namespace

StrAsc status_server_text(const StrAsc& address)
{
    uint2 port = 0;
    StrAsc host = host_of(address, port);
    port = Tev::server_port(address);
    if (port == usual_server_port)
        return host;
    StrAsc text;
    bool v6 = host.find(":") < host.length();
    if (v6)
        text += "[";
    text += host;
    if (v6)
        text += "]";
    text += ":";
    text += StrAsc(std::to_string(port).c_str());
    return text;
}

StrAsc config_host_name(const StrAsc& address)
{
    uint2 port = 0;
    // Host names know no letter case: "LOCALHOST" and "localhost" share one file.
    const StrAsc typed = host_of(address, port);
    StrAsc host;
    for (char c : typed.view())
        host.append(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    if (host == "127.0.0.1" || host == "::1")
        host = "localhost";
    StrAsc name;
    for (uint4 i = 0; i < host.length(); ++i) {
        char c = host[i];
        bool unsafe = c == ':' || c == '/' || c == '\\' || (unsigned char)c < 0x20 || c == 0x7f;
        name.append(unsafe ? '_' : c);
    }
    if (name.length() == 0 || name == "." || name == "..")
        name = "localhost";
    return name;
}

StrAsc config_server_name(const StrAsc& address)
{
    StrAsc name = config_host_name(address);
    name += "_";
    name += StrAsc(std::to_string(Tev::server_port(address)).c_str());
    return name;
}

} // namespace Strandview
