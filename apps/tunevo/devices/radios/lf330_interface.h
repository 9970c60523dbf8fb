// DevLf330: the LF330, between a datalogger's QR I/O port and an RS-232
// device. A session opens with the "Deployment" page in front of the
// generic pages: the serial number, the QR I/O mode and ME baud rate, and
// the RS-232 mode, baud rate and framing.
#pragma once

#include "apps/tunevo/devices/device.h"

namespace Radios {

class DevLf330 : public Device {
public:
    StrUni get_model_name() const override { return StrUni(u"LF330"); }
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;

    // The deployment panel's window ids.
    enum ControlId {
        id_apply = 6000,
        id_cancel = 6001,
        id_defaults = 6002,
        id_read_file = 6003,
        id_summary = 6004,
        id_serial = 6005,
        id_qrio_mode = 6006,
        id_rs232_mode = 6007,
        id_baud = 6008,
        id_me_baud = 6009,
        id_parity = 6010,
        id_stop_bits = 6011,
        id_data_bits = 6012,
        id_help = 6013,
    };
};

void register_lf330_section();

} // namespace Radios
