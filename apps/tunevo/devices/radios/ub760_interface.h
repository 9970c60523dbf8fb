// DevUb760: the UB760, joining a datalogger's QR I/O port or an RS-232 line
// to an RS-485 multidrop bus. A session opens with the "Deployment" page in
// front of the generic pages: its settings on four inner pages, checked
// against the active ports and the protocol after every edit, the problems
// in red above the help.
#pragma once

#include "apps/tunevo/devices/device.h"

namespace Radios {

class DevUb760 : public Device {
public:
    StrUni get_model_name() const override { return StrUni(u"UB760"); }
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;

    // The deployment panel's window ids (6111 to 6139; the gaps belong to no
    // window).
    enum ControlId {
        id_first = 6111,
        id_apply = 6112,
        id_cancel = 6113,
        id_defaults = 6114,
        id_read_file = 6115,
        id_summary = 6116,
        id_help = 6117,
        id_os_version = 6120,
        id_serial = 6121,
        id_ports = 6122,
        id_protocol = 6123,
        id_qrio_mode = 6125,
        id_me_baud = 6126,
        id_ub5_address = 6127,
        id_rs232_baud = 6129,
        id_rs232_parity = 6130,
        id_rs232_length = 6131,
        id_rs232_stop = 6132,
        id_power_down = 6133,
        id_rs485_baud = 6135,
        id_rs485_parity = 6136,
        id_rs485_length = 6137,
        id_rs485_stop = 6138,
        id_last = 6139,
    };
};

void register_ub760_section();

} // namespace Radios
