// DevUw450: the gas-analyser electronics, a type that only names its model;
// everything else is the description's, and its sessions have no terminal.
#pragma once

#include "apps/tunevo/devices/device.h"

namespace Radios {

class DevUw450 : public Device {
public:
    DevUw450() { terminal = false; }
    StrUni get_model_name() const override { return StrUni(u"UW450"); }
};

} // namespace Radios
