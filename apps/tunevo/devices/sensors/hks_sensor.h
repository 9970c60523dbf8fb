// DevHks: the device type of the HKS wireless sensors, one class for the
// three models, each keeping its own name. A session opens with the
// "Deployment" page in front of the settings editor, and never a terminal.
#pragma once

#include "apps/tunevo/devices/device.h"
#include "foundation/strings.h"

#include <vector>

namespace Sensors {

class DevHks : public Device {
public:
    explicit DevHks(const StrUni& model);

    StrUni get_model_name() const override { return model; }
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;

    // The deployment panel's window ids.
    enum ControlId {
        id_help = 6261,
        id_apply = 6256,
        id_cancel = 6257,
        id_defaults = 6258,
        id_read_file = 6259,
        id_summary = 6260,
        id_os_version = 6262,
        id_radio_address = 6263,
        id_name = 6264,
        id_address = 6265,
        id_measurement = 6266,
        id_voltage = 6267,
        id_delay = 6268,
        id_fields = 6269,
    };

private:
    StrUni model;
};

// "HKS410", "HKS835", "HKS970", in the program's order.
std::vector<Tev::SharedPtr<Device>> make_hks_types();
void register_hks_sections();

} // namespace Sensors
