// DevKv5xx: the small KV5xx-series Pelgram dataloggers ("KV560 Series").
// Connected through the find page, a session opens with the "Deployment"
// page first (the logger's Pelgram address and its radio), then the logger
// pages the type offers and, for a real session, "Send OS".
#pragma once

#include "apps/tunevo/devices/pelgram_logger.h"

namespace Loggers {

class DevKv5xx : public DevPelgramLogger {
public:
    DevKv5xx();

    StrUni get_model_name() const override { return StrUni(u"KV560 Series"); }
    // The Logger Control page's program files.
    StrUni get_os_file_filter() const override;
    // Send OS keeps every file.
    StrUni get_file_send_filter() const override;
    bool is_program_file(const StrUni& file_name) const override;
    // Serves only the Pelgram descriptions of its name.
    bool claims_description(const Tev::Tunevo::DeviceDesc& desc) const override;
    void create_logger_panels(uint2 address, wxNotebook* notebook, DeviceHost& host,
                              const Tev::SharedPtr<Server>& server, const manager_handle& manager) override;

    // The deployment panel's window ids.
    enum ControlId {
        id_pelgram_address = 8499,
        id_hop = 8500,
        id_network = 8501,
        id_radio_address = 8502,
        id_power_mode = 8503,
        id_ignore = 8504,
        id_apply = 8505,
        id_cancel = 8506,
        id_defaults = 8507,
        id_help = 8508,
        id_read_file = 8509,
        id_summary = 8510,
        id_rf_protocol = 8511,
        id_max_packet = 8512,
    };
};

void register_kv5xx_section();

} // namespace Loggers
