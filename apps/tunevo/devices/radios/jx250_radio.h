// DevJx250: the JX250 spread-spectrum radio. A session opens with the
// "Deployment" page in front of the generic pages: the radio's settings as
// labelled controls, several of them standing for a combination of raw
// settings (power mode, retry level, the two addresses).
#pragma once

#include "apps/tunevo/devices/device.h"

namespace Radios {

class DevJx250 : public Device {
public:
    StrUni get_model_name() const override { return StrUni(u"JX250"); }
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;

    // The deployment panel's window ids.
    enum ControlId {
        id_apply = 1,
        id_cancel = 2,
        id_defaults = 3,
        id_read_file = 4,
        id_summary = 5,
        id_serial = 6,
        id_interface = 7,
        id_hop = 8,
        id_net = 9,
        id_radio = 10,
        id_power = 11,
        id_retry = 12,
        id_qrdc = 13,
        id_baud = 14,
        id_help = 15,
        id_combined = 16,
    };
};

void register_radio_sections();

} // namespace Radios
