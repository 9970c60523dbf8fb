// DevYv::PanelYv5xxDeployment: the YV520 Series' and YV580's "Deployment"
// page. It is the network links' notebook with the family's own window ids
// and texts: the first page of its own (Yv5xxGeneralSubPanel), the YV580's
// Wi-Fi page, and the RS-232, QR I/O and Network Services pages (the
// neighbour box with the family's help on the ranges). It joins
// the settings manager by a posted call, once it is built. A link in a help
// file opens the file beside it in the help window (inside the library
// only); web links go to the browser. A summary file that cannot be read
// is reported and the pages show again what the manager holds.
#pragma once

#include "apps/tunevo/devices/links/deployment.h"

namespace Tev::Gui {
class MyHtmlWindowLinkEvent;
}

namespace DevYv {

class DevYv520;

class PanelYv5xxDeployment : public Deployment {
public:
    enum PanelId {
        id_focus_first = 8399,
        id_apply = 8400,
        id_cancel = 8401,
        id_factory_defaults = 8402,
        id_read_file = 8403,
        id_summary = 8404,
        id_help = 8405,
        id_notebook = 8406,
        id_poll_timer = 8407,
        id_focus_last = 8476,
    };

    PanelYv5xxDeployment(DevYv520& device, wxNotebook* parent, DeviceHost& host, const manager_handle& manager);

    // The help window's page: the file it shows, empty for a text.
    wxString get_help_location() const;
    bool is_yv5xx_panel() const override { return true; }

protected:
    void after_read_failure() override;
    // Not while a modal dialog (the summary, the file browser, the frame's)
    // is open or a cancel runs; the Wi-Fi pickers are shown beside the poll
    // (counted for a close only).
    bool may_poll() override;
    // The notebook's checks (update_state's work); true when they found nothing.
    bool check_settings();

private:
    void update_state() override;
    void on_opening_url(Tev::Gui::MyHtmlWindowLinkEvent& event);
};

} // namespace DevYv
