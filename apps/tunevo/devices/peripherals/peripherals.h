// The simple peripheral types. DevDx370: the display, a Pelgram logger type
// whose own logger pages are the program control page, the editor ("Setwell")
// and Send OS, or, while its serial number reads as reset (65535), only the
// serial-number page. DevNkqVw7xx: the vibrating-wire modules, all from
// their description (terminal as it says). DevYm430: the phone modem, with
// no description: its own description page at a fixed 9600, Send OS over the
// large S-record loader and a terminal on the serial port's end.
#pragma once

#include "apps/tunevo/devices/peripherals/core/peripheral_rules.h"
#include "apps/tunevo/devices/pelgram_logger.h"

namespace Peripherals {

class DevDx370 : public DevPelgramLogger {
public:
    DevDx370();
    StrUni get_model_name() const override { return StrUni(dx370_model, true); }
    StrUni get_os_file_filter() const override;
    // The pages of the display's serial number (see above). No setting 6,
    // or a number that does not read, throws the report that says so.
    void create_logger_panels(uint2 address, wxNotebook* notebook, DeviceHost& host,
                              const Tev::SharedPtr<Server>& server, const manager_handle& manager) override;
    // Opens a new session to the display at that address on the path's
    // router and starts the manager on it, its connection bound again.
    void restart_session(DeviceHost& host, Server& server, const manager_handle& manager, uint2 address,
                         Tev::Tunevo::SettingsManagerClient* client);
};

class DevNkqVw7xx : public Device {
public:
    DevNkqVw7xx() { terminal = false; }
    StrUni get_model_name() const override { return StrUni(nkq_model, true); }
    // The terminal follows the description at every binding.
    void set_description(const desc_handle& desc) override;
};

class DevYm430 : public Device {
public:
    StrUni get_model_name() const override { return StrUni(ym430_model, true); }
    StrUni get_description() const override;
    // 9600 in the disabled baud-rate choice; the library's "ym430/connect.html".
    wxWindow* create_description_panel(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    // The large S-record loader at 115200 with the YM430 instructions.
    wxWindow* create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    // "Terminal" (on "link_end", started at once) and "Send OS".
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;
    std::vector<uint4> get_link_codes(bool use_ip) const override { return ym430_link_codes(use_ip); }
    bool needs_description() const override { return false; }
    StrUni get_category() const override { return StrUni(ym430_category, true); }
    StrAsc get_icon_file() const override;
};

// The family's types in the program's device table order.
std::vector<Tev::SharedPtr<Device>> make_peripheral_types();

} // namespace Peripherals
