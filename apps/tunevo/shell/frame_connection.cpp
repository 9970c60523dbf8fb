// The connection half of the main frame: Connect and Disconnect, the
// Pelgram-address search, Off-line Mode, the server's path-created event,
// the end of a connection with its report, and the switch to the model a
// device reports.
#include "apps/tunevo/shell/main_frame.h"

#include "apps/tunevo/devices/device_error_report.h"
#include "apps/tunevo/server/server.h"
#include "apps/tunevo/shell/core/connection_rules.h"
#include "apps/tunevo/shell/frame_strings.h"
#include "gui/connect/facilitator_dialog.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/dialogs/int_entry_dialog.h"
#include "gui/modal.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/tool_palette.h"
#include "gui/wx_string.h"
#include "tunevo/summary/config_summary.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>

using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;

namespace {

// The model a device reported, for the frame to take up after the
// settings manager's callback has returned.
class WrongDeviceEvent : public Tev::Event {
public:
    WrongDeviceEvent(Tev::EventReceiver* receiver, const StrAsc& model_)
        : Event(MyFrame::event_wrong_device, receiver), model(model_)
    {
    }
    StrAsc model;
};

} // namespace

void MyFrame::show_connection_state()
{
    const Tev::Tunevo::ConnectionView view = Tev::Tunevo::connection_view(state);
    connect_button->SetLabel(frame_text(view.disconnect_label ? FrameText::disconnect : FrameText::connect));
    if (view.controls_enabled)
        enable_connection_controls();
    else
        disable_connection_controls();
    if (language_menu != nullptr)
        for (std::size_t i = 0; i < languages.size() && id_language_first + int(i) <= id_language_last; ++i)
            language_menu->Enable(id_language_first + int(i), view.languages_enabled);
    left_sizer->Layout();
}

void MyFrame::enable_connect_button(bool enable) { connect_button->Enable(enable); }

bool MyFrame::show_local_comms_facilitator(const wxString& operation)
{
    if (!toolbar || toolbar->get_state() != Tev::ToolbarCommunicator::state_registered ||
        toolbar->get_server_port() == 0 || !toolbar->is_mode_one_or_two())
        return true;
    release_facilitator();
    facilitator = new Tev::Gui::Connect::DlgLocalCommsFacilitator(
        this, frame_text(FrameText::avoid_conflicts), AppConfig::product_name, make_str_asc(operation),
        make_str_asc(port_selector->get_text()->GetValue()), toolbar->get_server_port());
    facilitator->set_logon_name(make_wx_string(config->local_auth_user_name));
    facilitator->set_logon_password(make_wx_string(config->local_auth_password.value));
    facilitator->CentreOnParent();
    int answer;
    {
        answer = Tev::Gui::show_modal(*facilitator);
    }
    if (answer != wxID_OK) {
        release_facilitator();
        return false;
    }
    config->local_auth_user_name = make_str_asc(facilitator->get_logon_name());
    config->local_auth_password.set(make_str_asc(facilitator->get_logon_password()));
    config->changed = true;
    return true;
}

void MyFrame::release_facilitator()
{
    if (facilitator == nullptr)
        return;
    // Its destruction gives the port back to the local server.
    facilitator->Destroy();
    facilitator = nullptr;
}

void MyFrame::on_connect(wxCommandEvent&)
{
    if (!current_type)
        return;
    if (state != state_idle) {
        if (current_type->confirm_disconnect() == Tev::Tunevo::DisconnectStep::now)
            show_comm_error(StrAsc(), {}, false);
        return;
    }
    if (!port_ready())
        return;
    if (!show_local_comms_facilitator(frame_text(FrameText::connect_operation)))
        return;
    const StrAsc model = current_type->get_model_name().to_utf8();
    config->stamp_connection(model, current_type->get_category().to_utf8());
    update_favourites(true);
    save_connection_settings();
    security_code = 0;
    state = state_session;
    show_connection_state();
    server->start_path(current_type->get_link_codes(uses_ip_connection()), connection_value(), this);
}

bool MyFrame::port_ready()
{
    using Tev::Tunevo::PortProblem;
    const bool ip = uses_ip_connection();
    const StrAsc port = make_str_asc(port_selector->get_port());
    const PortProblem problem = Tev::Tunevo::port_problem(port.c_str(), ip);
    if (problem == PortProblem::none)
        return true;
    StrAsc text;
    if (problem == PortProblem::address_as_serial)
        text = frame_strings().format(FrameText::address_as_port, {port.c_str()});
    else
        text = frame_strings().get_string(ip ? FrameText::type_address_first : FrameText::choose_port_first);
    {
        wxMessageDialog box(this, make_wx_string(text), title_text(), wxOK | wxICON_INFORMATION | wxCENTRE);
        Tev::Gui::show_modal(box);
    }
    port_selector->get_text()->SetFocus();
    return false;
}

void MyFrame::on_search_address(wxCommandEvent&)
{
    if (state != state_idle || !current_type)
        return;
    if (!show_local_comms_facilitator(frame_text(FrameText::browse_operation)))
        return;
    save_connection_settings();
    state = state_search;
    show_connection_state();
    server->start_path(current_type->get_link_codes(uses_ip_connection()), connection_value(), this);
}

void MyFrame::on_backup_menu(wxCommandEvent& event)
{
    if (!menu_item_enabled(Tev::Tunevo::StateMenuItem::back_up, menu_facts()))
        return;
    const Tev::SharedPtr<Device> type = current_type;
    if (event.GetId() == id_back_up)
        type->run_backup(*this);
    else if (event.GetId() == id_restore)
        type->run_restore(*this);
    else
        type->run_data_recovery(*this);
}

void MyFrame::on_restore_logger(wxCommandEvent& event) { on_backup_menu(event); }

void MyFrame::on_offline_mode(wxCommandEvent&)
{
    using Tev::Tunevo::OfflineNeed;
    const OfflineNeed need = offline_need(menu_facts());
    if (need != OfflineNeed::nothing) {
        // Its key reaches here while the item is grey: the user is told why.
        StrAsc text;
        if (need == OfflineNeed::device_type)
            text = frame_strings().get_string(FrameText::offline_refused_type);
        else if (need == OfflineNeed::disconnection)
            text = frame_strings().get_string(FrameText::offline_refused_connected);
        else
            text = frame_strings().format(FrameText::offline_refused_settings,
                                          {current_type->get_model_name().to_utf8().c_str()});
        wxMessageDialog box(this, make_wx_string(text), frame_text(FrameText::offline_mode),
                            wxOK | wxICON_INFORMATION | wxCENTRE);
        Tev::Gui::show_modal(box);
        return;
    }
    const StrAsc summary = current_type->choose_default_summary(*this);
    if (summary.length() == 0)
        return;
    SetTitle(title_text() + " - " + frame_text(FrameText::offline_mode));
    state = state_offline;
    show_connection_state();
    config->stamp_connection(current_type->get_model_name().to_utf8(), current_type->get_category().to_utf8());
    open_session_pages(true, summary);
}

void MyFrame::open_session_pages(bool offline, const StrAsc& summary_file)
{
    StrAsc failure;
    // Frozen rather than hidden while the pages are built: pages built in a
    // hidden notebook get no size until later, and GTK's text views among
    // them do not survive being disabled before that.
    notebook->Freeze();
    try {
        current_type->create_session_panels(notebook, *this, server, offline, summary_file);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    notebook->Thaw();
    notebook->Enable();
    Layout();
    if (failure.length() != 0)
        show_comm_error(failure, {}, false);
}

void MyFrame::on_path_created()
{
    if (close_pending) {
        // The link is gone: the session goes with its pages, and the close
        // asks nothing of it again.
        delete_pages();
        if (current_type)
            current_type->end_session();
        current_type.clear();
        Close(false);
        return;
    }
    if (!current_type)
        return;
    if (state == state_session) {
        open_session_pages(false, StrAsc());
    } else if (state == state_search) {
        // The type's own address search follows (Pelgram loggers); other
        // types have none.
        state = state_idle;
        show_connection_state();
        const Tev::SharedPtr<Device> searching = current_type;
        searching->browse_network(*this, server);
    }
}

void MyFrame::show_comm_error(const StrAsc& reason, const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& summary,
                              bool needs_code)
{
    if (!server)
        throw Tev::SharedPtrException<Server>();
    // The page the user was on comes back chosen when the type's pages
    // offer it again (Send OS after a send): the description page would
    // stand where its buttons were.
    const int was_selected = notebook->GetSelection();
    const wxString was_on = was_selected != wxNOT_FOUND ? notebook->GetPageText(std::size_t(was_selected)) : wxString();
    server->close_link();
    if (!close_pending) {
        if (summary) {
            PanelSettingsEditor2::DlgConfigSummary box(this, make_wx_string(reason), summary, printer, config->work_dir);
            box.CentreOnParent();
            Tev::Gui::show_modal(box);
        } else if (needs_code) {
            uint2 code = 0;
            if (Tev::Gui::ask_security_code(this, frame_text(FrameText::title), frame_text(FrameText::security_code), 0,
                                            code) &&
                current_type) {
                security_code = code;
                delete_pages();
                current_type->end_session();
                server->start_path(current_type->get_link_codes(uses_ip_connection()), connection_value(), this);
                return;
            }
        } else if (reason.length() != 0) {
            const StrUni device = current_type ? current_type->get_server_device_name() : StrUni(u"link_end");
            show_device_error(this, frame_text(FrameText::device_disconnected), reason, device, server.get_rep());
            delete_pages();
        }
    }
    release_facilitator();
    if (close_pending) {
        delete_pages();
        if (current_type)
            current_type->end_session();
        current_type.clear();
        Close(false);
        return;
    }
    server->start_path({}, {}, nullptr);
    state = state_idle;
    show_connection_state();
    notebook->Enable();
    delete_pages();
    if (current_type)
        current_type->end_session();
    show_device_type(true);
    for (std::size_t i = 0; !was_on.empty() && i < notebook->GetPageCount(); ++i)
        if (notebook->GetPageText(i) == was_on) {
            notebook->SetSelection(i);
            break;
        }
}

void MyFrame::on_wrong_device_type(const StrAsc& model) { (new WrongDeviceEvent(this, model))->post(); }

void MyFrame::post_comm_error(const StrAsc& reason, const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& summary,
                              bool needs_code)
{
    CallAfter([this, reason, summary, needs_code] {
        if (state != state_idle || close_pending)
            show_comm_error(reason, summary, needs_code);
    });
}

void MyFrame::post_unsaved_edits(const StrAsc& reason, const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& edits)
{
    CallAfter([this, reason, edits] {
        if (state == state_idle && !close_pending)
            return;
        close_pending = false;
        show_comm_error(reason, edits, false);
    });
}

void MyFrame::receive_connection_event(Tev::SharedPtr<Tev::Event>& event)
{
    if (event->get_type() == Server::ev_path_created) {
        on_path_created();
    } else if (event->get_type() == event_wrong_device) {
        if (auto* wrong = dynamic_cast<WrongDeviceEvent*>(event.get_rep()))
            offer_device_type(wrong->model);
    }
}

void MyFrame::offer_device_type(const StrAsc& model)
{
    if (state == state_idle || !current_type)
        return;
    const StrUni reported(model, true);
    auto found = catalogue->find_model(reported);
    if (!found) {
        show_comm_error(frame_strings().format(FrameText::unsupported_device, {model.c_str()}), {},
                        false);
        return;
    }
    const StrAsc current_model = current_type->get_model_name().to_utf8();
    const Tev::Tunevo::SwitchLink link =
        Tev::Tunevo::link_on_switch(uses_ip_connection(), found->supports_network_config());
    int answer;
    {
        wxMessageDialog box(this,
                            make_wx_string(frame_strings().format(
                                FrameText::other_device, {model.c_str(), current_model.c_str()})),
                            frame_text(FrameText::wrong_device_type), wxYES_NO | wxICON_QUESTION | wxCENTRE);
        answer = Tev::Gui::show_modal(box);
    }
    if (answer != wxID_YES) {
        show_comm_error(StrAsc(), {}, false);
        return;
    }
    if (link == Tev::Tunevo::SwitchLink::choose_serial_port) {
        // The address it was found at is no port of the new type's: the
        // connection ends, and the new type shows its own serial port for
        // the user to choose before connecting again.
        config->model_record(model).pelgram_address = config->model_record(current_model).pelgram_address;
        delete_pages();
        current_type->end_session();
        current_type = found;
        config->last_model = model;
        config->changed = true;
        show_comm_error(StrAsc(), {}, false);
        {
            wxMessageDialog box(this, make_wx_string(frame_strings().format(FrameText::switch_needs_port, {model.c_str()})),
                                frame_text(FrameText::wrong_device_type), wxOK | wxICON_INFORMATION | wxCENTRE);
            Tev::Gui::show_modal(box);
        }
        port_selector->get_text()->SetFocus();
        return;
    }
    {
        const auto& from = config->model_record(current_model);
        auto& to = config->model_record(model);
        to.com_port = from.com_port;
        to.ip_address = from.ip_address;
        to.pelgram_address = from.pelgram_address;
        to.baud_rate = from.baud_rate;
        to.use_tcp = from.use_tcp;
        to.tcp_password = from.tcp_password;
        to.pelgram_encryption_key = from.pelgram_encryption_key;
    }
    delete_pages();
    // The session of the type that was wrong ends with its pages.
    current_type->end_session();
    current_type = found;
    config->last_model = model;
    config->changed = true;
    palette->select_tool(current_type->get_palette_tool().get_rep(), false);
    server->start_path(current_type->get_link_codes(uses_ip_connection()), connection_value(), this);
}
