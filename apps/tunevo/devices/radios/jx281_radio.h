// DevJx281: the JX281 900 MHz spread-spectrum radio. A session opens with
// the "Deployment" page in front of the generic pages: the pages "JX281"
// and "Pelgram", checked after every edit, the warnings in red above the
// help.
#pragma once

#include "apps/tunevo/devices/device.h"

namespace Radios {

class DevJx281 : public Device {
public:
    StrUni get_model_name() const override { return StrUni(u"JX281"); }
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;

    // The JX281's own window (the others: Jx2xxId).
    enum ControlId {
        id_baud = 109,
    };
};

} // namespace Radios
