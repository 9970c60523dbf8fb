/*
 * Edits copies of a logger's settings on one page and hands the outcome to the host. The manager's
 * on_started fills the copies and the controls; each accepted edit changes a copy and goes through
 * mark_changed, while the values reach the manager only in write_and_commit. Apply gets there
 * directly or by way of on_reverted, when defaults are restored first. Apart from an Apply the
 * user takes back, the paths out of the page meet in end_with, which lets the first outcome
 * through. The flags loaded, apply_requested, reverting and ended tell the callbacks which events
 * count at the moment.
 */
#include "apps/tunevo/devices/older/pg_deployment_panel.h"

#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/device_host.h"
#include "apps/tunevo/devices/panel_port_settings.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "gui/settings_editor/confirm_commit.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "tunevo/protocol/session.h"
#include "tunevo/summary/config_summary.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <exception>
#include <stdexcept>
#include <string>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;

namespace Older {

DeploymentPanel::DeploymentPanel(wxNotebook* parent, DeviceHost& host_, const manager_handle& manager_,
                                 const PgDeploymentFacts& facts_)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel")),
      host(host_), manager(manager_), facts(facts_)
{
    const PgTexts& t = facts.texts;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->AddSpacer(10);
    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    boxes->AddSpacer(10);

    // The controls of a group are children of its static box, not of the panel. on_control_focus
    // relies on this when it compares an event's source with a control's parent.
    auto* logger_box = new wxStaticBoxSizer(wxVERTICAL, this, text(t.logger_box));
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->Add(new wxStaticText(logger_box->GetStaticBox(), wxID_ANY, text(t.serial_label)), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    // The limits given here are also the ones show_number tests a stored number against, and the
    // last argument is what stays visible when that test fails.
    serial_spin = new Tev::Gui::MySpinCtrl(logger_box->GetStaticBox(), id_serial, pg_serial_min, pg_serial_max, 0);
    grid->Add(serial_spin, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(logger_box->GetStaticBox(), wxID_ANY, text(t.address_label)), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    address_spin = new Tev::Gui::MySpinCtrl(logger_box->GetStaticBox(), id_address, pg_address_min, pg_address_max, 1);
    grid->Add(address_spin, 0, wxALIGN_CENTER_VERTICAL);
    logger_box->AddSpacer(10);
    logger_box->Add(grid, 0, wxLEFT | wxRIGHT, 5);
    logger_box->AddSpacer(10);
    boxes->Add(logger_box, 1, wxEXPAND);
    boxes->AddSpacer(5);

    auto* ports_box = new wxStaticBoxSizer(wxVERTICAL, this, text(t.ports_box));
    auto* port_row = new wxBoxSizer(wxHORIZONTAL);
    port_row->Add(new wxStaticText(ports_box->GetStaticBox(), wxID_ANY, text(t.port_label)), 0,
                  wxALIGN_CENTER_VERTICAL);
    port_row->AddSpacer(5);
    port_choice = new Tev::Gui::MyChoice(ports_box->GetStaticBox(), id_port);
    // Each entry carries its index in facts.ports as data. on_port_selected uses that number as an
    // index into ports, so the two lists must keep the same order.
    for (std::size_t i = 0; i < facts.ports.size(); ++i)
        port_choice->add_choice(text(facts.ports[i].label), int(i));
    port_row->Add(port_choice, 0, wxALIGN_CENTER_VERTICAL);
    ports_box->AddSpacer(10);
    ports_box->Add(port_row, 0, wxLEFT | wxRIGHT, 5);
    ports_box->AddSpacer(10);
    port_settings = new PanelPortSettings(ports_box->GetStaticBox(), id_ports);
    ports_box->Add(port_settings, 1, wxEXPAND);
    ports_box->AddSpacer(10);
    boxes->Add(ports_box, 1, wxEXPAND);
    boxes->AddSpacer(10);
    // The boxes take two thirds of added height, the help one third.
    top->Add(boxes, 4, wxEXPAND);
    top->AddSpacer(10);

    help = new DeploymentKit::HelpWindow(this, id_help);
    // Without a manager the conditional yields an empty handle and the help window gets no model
    // folder. The reference keeps a temporary handle alive for the whole if statement.
    if (const auto& library = manager ? manager->get_library() : Tev::SharedPtr<Tev::Tunevo::LibraryManager>())
        help->set_model_folder(library->get_folder(), StrAsc());
    top->Add(help, 2, wxEXPAND | wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    apply_button = new wxButton(this, id_apply, text(t.apply));
    cancel_button = new wxButton(this, id_cancel, text(t.cancel));
    buttons->Add(apply_button, 0, wxALL, 10);
    buttons->Add(cancel_button, 0, wxALL, 10);
    top->Add(buttons, 0);
    SetSizerAndFit(top);

    Bind(wxEVT_TEXT, &DeploymentPanel::on_serial_number_changed, this, id_serial);
    Bind(wxEVT_TEXT, &DeploymentPanel::on_pelgram_address_changed, this, id_address);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_port_selected, this, id_port);
    // Bound without an id, so focus commands from nested controls arrive too; the handler sorts
    // them by id and source.
    Bind(wxEVT_COMMAND_SET_FOCUS, &DeploymentPanel::on_control_focus, this);
    Bind(wxEVT_BUTTON, &DeploymentPanel::on_apply, this, id_apply);
    Bind(wxEVT_BUTTON, &DeploymentPanel::on_cancel, this, id_cancel);

    // Joining comes last because on_started may run inside this call, and it needs the controls,
    // the sizers and the handlers made above.
    if (manager)
        manager->add_client(this);
}

// Defined here because the header merely declares ConfigSummary, while releasing the summary
// member is best done where the full type is known.
DeploymentPanel::~DeploymentPanel() = default;

wxString DeploymentPanel::text(uint4 id) const { return make_wx_string(facts.strings().get_string(id)); }

void DeploymentPanel::on_started(Tev::Tunevo::SettingsManager*)
{
    // While this is false the spin handlers return early, so a text event raised by filling in the
    // fields is not taken for an edit by the user.
    loaded = false;
    std::vector<setting_handle> read;
    for (const StrAsc& name : pg_read_order(facts)) {
        if (manager->find_setting_by_name(name) == manager->end()) {
            // The type checks this before the page is made; a manager read
            // again without the setting ends the same way.
            Disable();
            end_with(pg_missing_setting_report(facts, name), {});
            return;
        }
        read.push_back(manager->get_setting_copy(name));
    }
    // pg_read_order has to give the serial number first, the address last and the ports between
    // them in the order of facts.ports. With two ports, read holds four handles: 0 is the serial
    // number, 1 and 2 become ports, and 3 is the address.
    serial_no = read.front();
    address = read.back();
    ports.assign(read.begin() + 1, read.end() - 1);
    show_number(serial_no, serial_spin);
    show_number(address, address_spin);
    port_choice->SetSelection(0);
    // Binding a port can throw when its setting cannot be read. At this stage that ends the
    // session, whereas on_port_selected turns off just the port area.
    try {
        show_port(0);
    } catch (const std::exception& e) {
        Disable();
        end_with(StrAsc(e.what()), {});
        return;
    }
    // From here on edits count. Both buttons start disabled, since there is nothing to apply or
    // cancel until mark_changed enables them.
    loaded = true;
    apply_button->Disable();
    cancel_button->Disable();
    serial_spin->get_text()->SetFocus();
}

void DeploymentPanel::show_number(const setting_handle& setting, Tev::Gui::MySpinCtrl* spin)
{
    std::optional<int8> value;
    // The facts say how this type holds its numbers: as text that is formatted and parsed, or as
    // an integer that is read directly. Either way the value stays empty when it does not fit the
    // spin's limits.
    if (facts.reading == NumberReading::text_decimal) {
        StrAsc shown;
        setting->format_component(shown, 0);
        value = pg_field_value(shown.view(), spin->get_min(), spin->get_max());
    } else {
        const int8 number = setting->get_comp_int4(0);
        if (number >= spin->get_min() && number <= spin->get_max())
            value = number;
    }
    if (value)
        spin->set_value(*value);
}

void DeploymentPanel::show_port(std::size_t port)
{
    // An index past the end is ignored, so the call with 0 from on_started does nothing for a type
    // without ports. Passing this as receiver brings the panel's change and focus events to
    // receive().
    if (port < ports.size())
        port_settings->bind_setting(this, ports[port], 0);
}

void DeploymentPanel::on_serial_number_changed(wxCommandEvent& event)
{
    // Command events travel up from nested windows, and a control in the port-settings panel may
    // share the id. Comparing the source object keeps its text out of the serial number.
    if (event.GetEventObject() != serial_spin || !loaded)
        return;
    store_number(serial_no, serial_spin, facts.texts.bad_serial);
}

void DeploymentPanel::on_pelgram_address_changed(wxCommandEvent& event)
{
    if (event.GetEventObject() != address_spin || !loaded)
        return;
    store_number(address, address_spin, facts.texts.bad_address);
}

void DeploymentPanel::store_number(const setting_handle& setting, Tev::Gui::MySpinCtrl* spin, uint4 caption)
{
    // The number goes in as text so that the setting's own parser judges it and reports a refusal
    // by throwing.
    const std::string value = std::to_string(spin->get_value());
    try {
        setting->read_component_formatted_str(StrAsc(value.c_str()), 0, false);
    } catch (const std::exception& e) {
        wxMessageDialog box(this, make_wx_string(e.what()), text(caption), wxOK | wxICON_ERROR | wxCENTRE);
        Tev::Gui::show_modal(box);
        // Leaving before mark_changed means that a refused value neither enables Apply nor removes
        // the other pages.
        return;
    }
    mark_changed();
}

void DeploymentPanel::on_port_selected(wxCommandEvent& event)
{
    if (!loaded)
        return;
    // A negative number means that no entry is selected, and it must be caught before the cast to
    // an unsigned index.
    const int data = port_choice->get_selected_data();
    if (data < 0)
        return;
    try {
        show_port(std::size_t(data));
    } catch (const std::exception& e) {
        // A port whose text the panel cannot read stays off; the others work.
        port_settings->Disable();
        show_help(StrAsc(e.what()), false);
    }
    event.Skip(false);
}

void DeploymentPanel::receive(SharedPtr<Tev::Event>& event)
{
    // Changes reported while a port is first bound, or once Apply has begun, are not edits by the
    // user and must not enable the buttons again.
    if (event->get_type() == PanelPortSettings::SettingChangedEvent::event_id) {
        if (loaded && !apply_requested)
            mark_changed();
    } else if (event->get_type() == PanelPortSettings::FocusSetEvent::event_id) {
        // The cast relies on the event id just compared, so an id must belong to one event class.
        auto* focus = static_cast<PanelPortSettings::FocusSetEvent*>(event.get_rep());
        if (focus->help.length() != 0)
            show_help(focus->help, false);
        else
            show_setting_help(focus->setting);
    }
}

void DeploymentPanel::on_control_focus(wxCommandEvent& event)
{
    event.Skip();
    // The focus command comes from the control's parent with the control's
    // id; the port-settings panel's own controls reuse the small ids.
    const wxObject* from = event.GetEventObject();
    const int id = event.GetId();
    if (id == id_serial && from == serial_spin->GetParent())
        show_setting_help(serial_no);
    else if (id == id_address && from == address_spin->GetParent())
        show_setting_help(address);
    else if (id == id_port && from == port_choice->GetParent())
        show_help(facts.strings().get_string(facts.texts.port_help), false);
}

void DeploymentPanel::show_setting_help(const setting_handle& setting)
{
    // Focus can arrive before on_started has filled the handles.
    if (!setting)
        return;
    try {
        show_help(setting->get_component_description(0u), setting->get_component_description_is_file(0u));
    } catch (const std::out_of_range&) {
        // A setting without components has no help to show.
    }
}

void DeploymentPanel::show_help(const StrAsc& help_text, bool is_file)
{
    // Empty help leaves the text already shown in place.
    if (help_text.length() == 0)
        return;
    if (is_file) {
        // A description file outside the library's folder is not opened.
        const auto& library = manager->get_library();
        if (library && DeploymentKit::description_file_allowed(help_text, library->get_folder()) &&
            DeploymentKit::description_file_readable(help_text)) {
            help->LoadPage(make_wx_string(help_text));
            return;
        }
    }
    help->SetPage(make_wx_string(help_text));
}

void DeploymentPanel::mark_changed()
{
    // This runs for each accepted edit, not just the first, so its calls have to bear repeating.
    // The edit is still in the page's copy, so set_changed is what tells the manager about it;
    // on_cancel later asks has_changes.
    host.post_delete_pages(this);
    host.enable_connect_button(false);
    cancel_button->Enable();
    apply_button->Enable();
    manager->set_changed();
}

void DeploymentPanel::on_apply(wxCommandEvent&)
{
    // The page goes off before the question is asked, so a second Apply cannot start while the
    // dialog is open.
    Disable();
    apply_requested = true;
    // Asked before anything reaches the logger: a "No" must leave its
    // settings as they were, defaults not yet restored.
    const bool off_line = manager->get_session() && manager->get_session()->is_emulated();
    if (!PanelSettingsEditor2::confirm_settings_commit(this, *manager, off_line)) {
        // The user kept the session: the page and Connect come back.
        apply_requested = false;
        Enable();
        host.enable_connect_button(true);
        return;
    }
    if (manager->get_supports_defaults()) {
        // Every other setting of the logger ends at its default: the logger
        // restores them all first, then the page's settings are written over.
        reverting = true;
        // reverting has to be set before this call, because on_reverted ignores a report that
        // finds it false. Writing waits for that report: values written now would be overwritten
        // by the defaults.
        manager->start_revert();
        return;
    }
    write_and_commit();
}

void DeploymentPanel::on_reverted(Tev::Tunevo::SettingsManager*)
{
    // A restore that this page's Apply did not start must not cause a commit.
    if (!apply_requested || !reverting)
        return;
    reverting = false;
    write_and_commit();
}

void DeploymentPanel::write_and_commit()
{
    try {
        // All copies go in, edited or not, because a restore may just have reset them. The summary
        // is built after the loop so that it holds the new values, and before the commit;
        // on_complete passes it on. A throw at any step ends the session with its message.
        for (const StrAsc& name : pg_write_order(facts))
            manager->set_setting(*copy_of(name));
        summary.bind(new Tev::Tunevo::ConfigSummary(*manager, false));
        manager->start_commit();
    } catch (const std::exception& e) {
        end_with(StrAsc(e.what()), {});
    }
}

// A failure that comes without an Apply under way is left alone here.
void DeploymentPanel::on_failure(Tev::Tunevo::SettingsManager*, int4)
{
    // A restore of the defaults that fails would otherwise leave the page
    // disabled for good: the session ends saying the save failed.
    if (apply_requested)
        end_with(facts.strings().get_string(facts.texts.save_failed), {});
}

const DeploymentPanel::setting_handle& DeploymentPanel::copy_of(const StrAsc& name) const
{
    if (name == StrAsc(pg_serial_setting))
        return serial_no;
    if (name == StrAsc(pg_address_setting))
        return address;
    for (std::size_t i = 0; i < facts.ports.size(); ++i)
        if (name == StrAsc(facts.ports[i].setting))
            return ports.at(i);
    throw std::invalid_argument("Invalid setting name");
}

void DeploymentPanel::on_cancel(wxCommandEvent&)
{
    // The manager forgets its changes before it reports the cancel.
    cancelled_with_changes = manager->has_changes();
    Disable();
    manager->start_cancel(true);
}

void DeploymentPanel::on_commit_failure(Tev::Tunevo::SettingsManager*, int4)
{
    end_with(facts.strings().get_string(facts.texts.save_failed), {});
}

void DeploymentPanel::on_complete(Tev::Tunevo::SettingsManager*, bool cancelled)
{
    // A commit reports "saved" along with the summary. A cancel gives its text if there were
    // changes, and an empty reason otherwise.
    if (!cancelled)
        end_with(facts.strings().get_string(facts.texts.saved), summary);
    else
        end_with(cancelled_with_changes ? facts.strings().get_string(facts.texts.cancelled) : StrAsc(), {});
}

void DeploymentPanel::end_with(const StrAsc& reason, const SharedPtr<Tev::Tunevo::ConfigSummary>& kept)
{
    // More than one callback can report an end, such as a failure following an exception in
    // write_and_commit. The first reason stands and later ones are dropped.
    if (ended)
        return;
    ended = true;
    // The frame deletes this page: it runs once this callback has returned.
    host.post_comm_error(reason, kept, false);
}

} // namespace Older
