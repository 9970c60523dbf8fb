// DevJx293 and DevJx294: the 1 W multi-point radios. A session opens with
// the "Deployment" page in front of the generic pages: the radio's
// interface, operation mode, network and subnets as one form, checked as
// they are edited (jx29x_panel.h).
#pragma once

#include "apps/tunevo/devices/device.h"

namespace Radios {

class DevJx293 : public Device {
public:
    StrUni get_model_name() const override { return StrUni(u"JX293"); }
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;
};

class DevJx294 : public Device {
public:
    StrUni get_model_name() const override { return StrUni(u"JX294"); }
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;
};

} // namespace Radios
