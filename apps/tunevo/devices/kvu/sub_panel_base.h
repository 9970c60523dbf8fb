// DevKvu::SubPanelBase: a page of the deployment notebook. A page builds its
// controls in its constructor and reads no setting there; refresh loads
// them (with the page's loading flag set, so the change events that
// writing into a control raises do nothing); every change stores the value
// into the setting and tells the notebook, which re-checks all pages.
#pragma once

#include "apps/tunevo/devices/kvu/core/tcpip_rules.h"
#include "foundation/local_strings.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "gui/controls_fwd.h"
#include "tunevo/settings/setting.h"

#include <optional>
#include <vector>

#include <wx/panel.h>
#include <wx/scrolwin.h>

namespace DevKvu {

class Deployment;
class KvuBase;

// A page scrolls when the notebook has less room than it needs (a small
// frame), so no control is cut off and the description keeps its share.
class SubPanelBase : public wxScrolled<wxPanel> {
public:
    // strings: the page's own string section.
    SubPanelBase(Deployment* deployment, const Tev::LocalStringLoader& strings);

    virtual void refresh_from_settings() = 0;
    // Text 1 of the page's string section.
    virtual wxString get_title();
    // After any change (changed: the page that made it, or none when the
    // notebook changed every setting): appends the page's messages (markup)
    // and applies its enable rules again.
    virtual void on_settings_changed(SubPanelBase* changed, std::vector<StrAsc>& messages);
    // A handler of the page that throws is reported by the notebook.
    bool ProcessEvent(wxEvent& event) override;

    // A text of the page's string section.
    wxString page_text(uint4 id) const;
    Tev::SharedPtr<Tev::Tunevo::Setting> get_setting(int4 common_id);
    uint1 get_settings_minor_version();
    void show_description(const StrAsc& text, bool is_file);
    // The description of a setting's component, when the setting is there.
    void show_component_description(const Tev::SharedPtr<Tev::Tunevo::Setting>& setting, uint4 index = 0);

    Deployment* get_deployment() const { return deployment; }
    KvuBase* get_device() const { return device; }

protected:
    // What a status page's poll gate sees: the page's poll running, its
    // status control on the selected pages, the manager's state, a modal
    // dialog open, and whether the page holds its status setting yet.
    poll_state status_poll_state(bool polling, const wxWindow* status, bool has_status_setting) const;

    Deployment* deployment;
    KvuBase* device;
    const Tev::LocalStringLoader& strings;
    // Set while refresh_from_settings writes into the controls: every change
    // handler returns at once while it is set, so loading reports no change.
    // A status page clears it on leaving the filling however that ends
    // (wxON_BLOCK_EXIT_SET), so a refresh that throws leaves no page deaf.
    bool loading = false;
};

// The setting, which a page cannot do without: an empty one throws as an
// empty pointer does, and the notebook reports it.
const Tev::SharedPtr<Tev::Tunevo::Setting>& required_setting(const Tev::SharedPtr<Tev::Tunevo::Setting>& setting);

// Whether the control is on screen: shown, and on the selected page of every
// notebook it sits in up to its top-level window (a toolkit may call an
// unselected page shown). Status pages poll only then.
bool is_on_selected_pages(const wxWindow* control);

// A component of the setting as the page shows it: its text form, or
// component 0 in its readable form (an address dotted, as the address
// fields show it).
wxString component_text(const Tev::Tunevo::Setting& setting, uint4 index = 0);
wxString readable_component_text(const Tev::Tunevo::Setting& setting);

// Appends "<name>: invalid IP format" when the field's text is no valid
// address; an absent field or setting appends nothing.
void check_ip_address_field(std::vector<StrAsc>& messages, const Tev::SharedPtr<Tev::Tunevo::Setting>& setting,
                            Tev::Gui::MyIpAddressCtrl* field);

// Appends text 16 of the deployment section when the field's text is no
// whole number within its limits; an absent field or setting appends nothing.
void check_spin_field(std::vector<StrAsc>& messages, const Tev::SharedPtr<Tev::Tunevo::Setting>& setting,
                      const Tev::Gui::MySpinCtrl* field, uint4 component = 0);

} // namespace DevKvu
