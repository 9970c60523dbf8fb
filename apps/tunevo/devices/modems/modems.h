// The modem types. DevYm580: the voice phone modem, a Tunevo-protocol
// device whose session pages are the base's plus the voice-file page.
// DevCellPhone: the cellular modems, one class built per model, all from
// their description but for the description page, which holds the
// baud-rate finder.
#pragma once

#include "apps/tunevo/devices/device.h"
#include "apps/tunevo/devices/modems/core/modem_rules.h"

namespace Modems {

class DevYm580 : public Device {
public:
    DevYm580() { terminal = false; }
    StrUni get_model_name() const override { return StrUni(ym580_model, true); }
    // The terminal follows the description at every binding.
    void set_description(const desc_handle& desc) override;
    // The base's pages, then "Send Voice File" (not selected).
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;
};

class DevCellPhone : public Device {
public:
    explicit DevCellPhone(const StrUni& model) : model(model) {}
    StrUni get_model_name() const override { return model; }
    // The rate remembered for the type in the enabled baud-rate choice,
    // whatever the description says, and the page with the finder.
    wxWindow* create_description_panel(wxNotebook* notebook, DeviceHost& host, Server* server) override;

private:
    StrUni model;
};

// The family's types in the program's device table order.
std::vector<Tev::SharedPtr<Device>> make_modem_types();

} // namespace Modems
