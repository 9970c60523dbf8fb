// DevJx263: the JX263 spread-spectrum radio (and its JX264 and JX266
// kin). A session opens with the "Deployment" page in front of the generic
// pages: the radio page and the Pelgram page, checked after every edit,
// the problems in red above the help.
#pragma once

#include "apps/tunevo/devices/device.h"

namespace Radios {

class DevJx263 : public Device {
public:
    StrUni get_model_name() const override { return StrUni(u"JX263"); }
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;

    // The JX263's own windows (the others: Jx2xxId).
    enum ControlId {
        id_sdc = 109,
        id_baud = 110,
        id_me_baud = 111,
    };
};

} // namespace Radios
