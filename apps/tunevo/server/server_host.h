// What the in-process server asks of the window that hosts it while it sets
// up a path: the values typed in the connection controls that are not
// remembered in the configuration, and the current device type's
// encryption support. The main frame implements it; tests give their own.
#pragma once

#include "foundation/strings.h"

class ServerHost {
public:
    virtual ~ServerHost() = default;
    // The TCP password typed, when the connection is in IP mode; else empty.
    virtual StrAsc get_tcp_password() = 0;
    // The Pelgram encryption key typed, when the current device type
    // supports Pelgram encryption; else empty.
    virtual StrAsc get_encryption_key() = 0;
    // The current device type's encryption flag; false without one.
    virtual bool device_supports_encryption() = 0;
};
