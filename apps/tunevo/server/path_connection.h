// PathConnection: the connection a Tunevo path's port devices are given, as
// the window that asks for the path holds it (the main frame's connection
// controls). The asker hands it to Server::start_path whole; nothing of it
// is read back from the configuration on the way down.
#pragma once

#include "apps/tunevo/config/app_config.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <algorithm>
#include <vector>

struct PathConnection {
    // The map code of an IP port; a path holding it takes an address.
    static constexpr uint4 ip_port_code = 23;

    // The serial port's name, or for an IP connection the address.
    StrAsc port;
    uint4 baud_rate = AppConfig::default_baud_rate;
    // Empty unless the connection is over IP.
    StrAsc tcp_password;
    // The Pelgram encryption key; empty: none is set.
    StrAsc encryption_key;
    // The device type's encryption flag (an IP port's TLS).
    bool encrypted = false;

    // Whether a path of these codes runs over an IP port.
    static bool over_ip(const std::vector<uint4>& codes)
    {
        return std::find(codes.begin(), codes.end(), ip_port_code) != codes.end();
    }
    // What the connection controls hold once they were saved to the
    // configuration, without what is typed there: the current model's port
    // (its address for a path of these codes over IP) and rate.
    static PathConnection saved(const AppConfig& config, const std::vector<uint4>& codes)
    {
        PathConnection connection;
        connection.port = over_ip(codes) ? config.get_ip_address() : config.get_com_port();
        connection.baud_rate = config.get_baud_rate();
        return connection;
    }
};
