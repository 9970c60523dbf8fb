// What a device type asks of the window that shows its pages: the program
// configuration, the baud-rate choice of the connection controls, and
// whether the connection goes over IP. The main frame implements it; tests
// give their own.
#pragma once

#include "apps/tunevo/config/app_config.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"

#include <vector>

class DeviceHost {
public:
    virtual ~DeviceHost() = default;
    virtual Tev::SharedPtr<AppConfig> get_config() = 0;
    // Selects the rate in the baud-rate choice (added when the choice lacks
    // it) and enables or disables the choice.
    virtual void select_baud_rate(uint4 rate, bool enable) = 0;
    // Whether the port selector is set to an IP connection.
    virtual bool uses_ip_connection() = 0;
};
