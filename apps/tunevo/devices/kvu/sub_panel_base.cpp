/*
 * Holds what the notebook's pages have in common: it passes descriptions and handler errors to the
 * deployment and setting lookups to the device. The free functions turn setting components into
 * text and add messages for fields that cannot be read. status_poll_state gathers the facts for a
 * poll decision without deciding anything, and is_on_selected_pages answers its on-screen part.
 */
#include "apps/tunevo/devices/kvu/sub_panel_base.h"

#include "apps/tunevo/devices/kvu/deployment.h"
#include "apps/tunevo/devices/kvu/kvu_base.h"
#include "apps/tunevo/devices/kvu/core/deployment_rules.h"
#include "apps/tunevo/logger/restore_core/ip_address_check.h"
#include "gui/address_ctrls.h"
#include "gui/core/modal_dialog_counter.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"

#include <sstream>

#include <wx/bookctrl.h>
#include <wx/notebook.h>
#include <wx/toplevel.h>

namespace DevKvu {

// The notebook is the parent window, so the deployment must have created it before it makes a
// page. The string loader is held by reference and must outlive the page.
SubPanelBase::SubPanelBase(Deployment* deployment, const Tev::LocalStringLoader& strings)
    : wxScrolled<wxPanel>(deployment->get_notebook(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxTAB_TRAVERSAL | wxNO_BORDER | wxVSCROLL | wxHSCROLL, wxS("panel")),
      deployment(deployment), device(deployment->get_device()), strings(strings)
{
    SetScrollRate(10, 10);
}

wxString SubPanelBase::get_title() { return page_text(1); }

wxString SubPanelBase::page_text(uint4 id) const { return Tev::Gui::make_wx_string(strings.get_string(id)); }

void SubPanelBase::on_settings_changed(SubPanelBase*, std::vector<StrAsc>&) {}

// Bound handlers run inside the inner call, so a std::exception from one of them ends here.
// Returning true marks the event as handled, which stops it from being offered further.
bool SubPanelBase::ProcessEvent(wxEvent& event)
{
    try {
        return wxPanel::ProcessEvent(event);
    } catch (const std::exception& error) {
        deployment->report_page_error(error);
        return true;
    }
}

Tev::SharedPtr<Tev::Tunevo::Setting> SubPanelBase::get_setting(int4 common_id) { return device->get_setting(common_id); }

uint1 SubPanelBase::get_settings_minor_version() { return device->get_settings_minor_version(); }

void SubPanelBase::show_description(const StrAsc& text, bool is_file)
{
    deployment->show_description(Tev::Gui::make_wx_string(text), is_file);
}

void SubPanelBase::show_component_description(const Tev::SharedPtr<Tev::Tunevo::Setting>& setting, uint4 index)
{
    if (!setting)
        return;
    try {
        show_description(setting->get_component_description(index), setting->get_component_description_is_file(index));
    } catch (const std::exception&) {
        // A setting without a description of that component shows none.
    }
}

wxString component_text(const Tev::Tunevo::Setting& setting, uint4 index)
{
    StrAsc text;
    setting.format_component(text, index);
    return Tev::Gui::make_wx_string(text);
}

wxString readable_component_text(const Tev::Tunevo::Setting& setting)
{
    std::ostringstream out;
    setting.format_component(out, 0, true);
    return wxString::FromUTF8(out.str().c_str());
}

poll_state SubPanelBase::status_poll_state(bool polling, const wxWindow* status, bool has_status_setting) const
{
    poll_state state;
    state.polling = polling;
    state.shown = is_on_selected_pages(status);
    auto manager = device->get_settings_manager();
    // Without a manager the change and cancel fields keep the defaults of poll_state; has_manager
    // tells the two cases apart.
    state.has_manager = !manager.is_null();
    if (manager) {
        state.has_changes = manager->has_changes();
        state.cancelling = manager->is_cancelling();
    }
    state.modal_dialog_open = ::modal_dialog_holds_polls();
    state.has_status_setting = has_status_setting;
    return state;
}

// Returns the reference it was given, so a caller can check and dereference in one expression.
const Tev::SharedPtr<Tev::Tunevo::Setting>& required_setting(const Tev::SharedPtr<Tev::Tunevo::Setting>& setting)
{
    if (!setting)
        throw Tev::SharedPtrException<Tev::Tunevo::Setting>();
    return setting;
}

bool is_on_selected_pages(const wxWindow* control)
{
    if (control == nullptr || !control->IsShownOnScreen())
        return false;
    const wxWindow* child = control;
    // Climbs in pairs, because a book has to be compared with its own page on the path and not
    // with the control deep inside it. The climb ends once child is a top-level window, so the
    // books of a window that owns a dialog are not asked.
    for (const wxWindow* parent = control->GetParent(); parent != nullptr && !child->IsTopLevel();
         child = parent, parent = parent->GetParent()) {
        if (auto* book = dynamic_cast<const wxBookCtrlBase*>(parent); book != nullptr && book->GetCurrentPage() != child)
            return false;
    }
    return true;
}

void check_ip_address_field(std::vector<StrAsc>& messages, const Tev::SharedPtr<Tev::Tunevo::Setting>& setting,
                            Tev::Gui::MyIpAddressCtrl* field)
{
    // An absent field stays nullopt, while an empty field becomes an empty string, so the check
    // can tell them apart. The view points into text, which must live until the check returns.
    std::optional<std::string> text;
    if (field != nullptr)
        text = std::string(Tev::Gui::to_str_asc(field->GetValue()).view());
    std::optional<std::string_view> view;
    if (text)
        view = *text;
    // The check's text is plain; the notebook's list holds markup.
    std::vector<StrAsc> found;
    Tev::Tunevo::check_ip_address_field(found, setting, view);
    for (const StrAsc& text : found)
        messages.push_back(plain_message(text));
}

void check_spin_field(std::vector<StrAsc>& messages, const Tev::SharedPtr<Tev::Tunevo::Setting>& setting,
                      const Tev::Gui::MySpinCtrl* field, uint4 component)
{
    // The order matters: the pointers are tested before they are used, and the size test keeps
    // get_component below within range. With two components, index 2 adds no message.
    if (field == nullptr || setting.is_null() || field->is_valid() || component >= setting->size())
        return;
    messages.push_back(unreadable_number_message(setting->get_component(component)->get_name()));
}

} // namespace DevKvu
