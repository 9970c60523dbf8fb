// DevBz4xx: the vibrating-wire interfaces ("BZ410 Series"). The interface
// answers as a Pelgram logger: terminal, data collection and monitor pages,
// no logger control or file control; a session starts with the
// "Deployment" page bound to its settings and, on a real session, ends
// with Send OS and "Troubleshoot" (the diagnostics page). Without a
// connection the diagnostics page analyses saved files. Connections go no faster than 38400 baud.
#pragma once

#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/devices/vibrating_wire/core/bz410_rules.h"

namespace Bz4xx {

class DevBz4xx : public DevPelgramLogger {
public:
    DevBz4xx();
    StrUni get_model_name() const override { return StrUni(u"BZ410 Series"); }
    uint4 get_max_baud_rate() const override { return Tev::VibratingWire::bz410_max_baud_rate; }
    // The base's pages, then "Off Line Analysis".
    void create_offline_panels(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    void create_logger_panels(uint2 address, wxNotebook* notebook, DeviceHost& host,
                              const Tev::SharedPtr<Server>& server, const manager_handle& manager) override;

    // The deployment page's window ids beyond the controls' (6008 to 6026).
    enum ControlId {
        id_apply = 6000,
        id_cancel = 6001,
        id_defaults = 6002,
        id_read_file = 6003,
        id_summary = 6004,
        id_help = 6005,
        id_pages = 6006,
    };
};

// The section "BZ410 Series".
void register_bz410_section();

} // namespace Bz4xx
