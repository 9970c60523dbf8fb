// The network links' device types. DevYv::YvBase is the base of the links
// whose first connected page is the deployment notebook (DevYv::Deployment);
// its pages name their settings by logical key, which the base turns into
// the device's setting through the key table for the catalogue's major
// version. DevYv::Yv581 and DevYv520 (the YV520 Series and the YV580, one
// class with a registration code) are its models. DevYv31x (the YV310)
// keeps the base's pages; its terminal starts with All Caps off and no Echo
// switch. The YV520 family offers Send OS over TCP/IP too.
#pragma once

#include "apps/tunevo/devices/device.h"
#include "foundation/shared_ptr.h"
#include "tunevo/settings/setting.h"

#include <vector>

namespace DevYv {

class Deployment;

class YvBase : public Device {
public:
    using setting_handle = Tev::SharedPtr<Tev::Tunevo::Setting>;

    // The base pages, then the deployment notebook in front, selected.
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;
    virtual uint2 get_setting_id(uint4 key, uint1 major) const;
    // General, Wi-Fi (when the device has keys 12 and 22), RS-232, QR I/O
    // and Network Services.
    virtual void add_deployment_sub_panels(Deployment& deployment);

    // Problems across the pages (plain text), after the pages' own.
    virtual void check_deployment(std::vector<StrAsc>& messages);

    // The device's setting for the key; empty without a session or when the
    // device has none.
    setting_handle get_setting(uint4 key);
    // The catalogue minor version the device reported; 0 without a session.
    uint1 get_settings_minor_version() const;
};

class Yv581 : public YvBase {
public:
    StrUni get_model_name() const override { return u"YV581"; }
};

class DevYv31x : public Device {
public:
    StrUni get_model_name() const override { return u"YV310"; }
    bool terminal_all_caps() const override { return false; }
    bool terminal_echo_enabled() const override { return false; }
    // Send OS with Yv310OsLoader: reset first with the frame's security
    // code, at 115200 baud, the instructions from the model's folder.
    wxWindow* create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    // The base pages, then the YV310's deployment page in front, selected.
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;
};

// The YV520 family shares the notebook's later pages with the YV581,
// finding their settings through its own key table; its first page is its
// own, and the YV580 has its own Wi-Fi page (Yv5xxWifiSubPanel) second.
class DevYv520 : public YvBase {
public:
    explicit DevYv520(uint2 code) : code(code) {}
    // "YV520 Series" for 44, "YV580" for 51, empty for any other code.
    StrUni get_model_name() const override;
    bool offer_os_panel_when_connected(bool) const override { return true; }
    uint2 get_code() const { return code; }
    // The base pages, then the family's own deployment page
    // (PanelYv5xxDeployment) in front, selected.
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;
    uint2 get_setting_id(uint4 key, uint1 major) const override;
    // The family's first page, Wi-Fi (the YV580 with its Wi-Fi
    // configuration), RS-232, QR I/O and Network Services.
    void add_deployment_sub_panels(Deployment& deployment) override;
    // The serial ports' TLS roles and the TCP services sharing a port.
    void check_deployment(std::vector<StrAsc>& messages) override;

private:
    uint2 code;
};

// The family's types in the program's order: YV581, YV310, YV520 Series, YV580.
std::vector<Tev::SharedPtr<Device>> make_link_types();

} // namespace DevYv
