// DevZjm: the ZJM Series, a self-contained vibrating-wire datalogger on the
// Pelgram operating system. A Pelgram logger type with logger control (no
// Format CPU, no Retrieve Program), data monitor (no table reset) and data
// collection, no file control; a live session ends with "Send OS" and the
// "Troubleshoot" diagnose page, and without a connection the diagnose page
// analyses saved files ("Off Line Analysis").
#pragma once

#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/devices/vibrating_wire/diagnose_panel.h"

namespace Zjm {

class DevZjm : public DevPelgramLogger {
public:
    DevZjm();
    StrUni get_model_name() const override;
    void create_offline_panels(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    StrUni get_os_file_filter() const override;
    void create_logger_panels(uint2 address, wxNotebook* notebook, DeviceHost& host,
                              const Tev::SharedPtr<Server>& server, const manager_handle& manager) override;
};

// The ZJM's face of the diagnose page ("ZJM" texts, three channels or one,
// three excitation levels, the Status table's variables, Cancel).
const Bz4xx::DiagnoseFace& zjm_face();

// The section "ZJM".
void register_zjm_section();

} // namespace Zjm
