#include "apps/tunevo/devices/finder_panel.h"

#include "apps/tunevo/devices/core/pelgram_logger_rules.h"
#include "apps/tunevo/devices/device_host.h"
#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/server/server.h"
#include "gui/html_window.h"
#include "gui/wx_string.h"
#include "veyra/settings/simple_settings.h"

#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::pelgram_logger_strings;

namespace {

wxString finder_text(uint4 id) { return make_wx_string(pelgram_logger_strings().get_string(id)); }

// The server settings the logger gets, as the setter's settings.
Veyra::SettingHandle finder_setting(const Tev::Tunevo::LoggerServerSetting& setting)
{
    using Kind = Tev::Tunevo::LoggerServerSetting::Kind;
    switch (setting.kind) {
    case Kind::uint2:
        return Veyra::SettingHandle(new Veyra::SettingUInt2(setting.id, uint2(setting.number)));
    case Kind::boolean:
        return Veyra::SettingHandle(new Veyra::SettingBool(setting.id, setting.number != 0));
    case Kind::uint4:
        return Veyra::SettingHandle(new Veyra::SettingUInt4(setting.id, setting.number));
    case Kind::text:
        break;
    }
    return Veyra::SettingHandle(new Veyra::SettingStrAsc(setting.id, setting.text));
}

} // namespace

FinderPanel::FinderPanel(DevPelgramLogger* logger_, wxNotebook* notebook_, DeviceHost& host_,
                         const SharedPtr<Server>& server_, bool editor_first_)
    : wxPanel(notebook_), logger(logger_), notebook(notebook_), host(host_), server(server_),
      timer(host_.get_timer()), editor_first(editor_first_)
{
    html = new Tev::Gui::MyHtmlWindow(this, wxID_ANY);
    html->SetPage(finder_text(Tev::Tunevo::pelgram_searching));
    elapsed_label = new wxStaticText(this, wxID_ANY, finder_text(Tev::Tunevo::pelgram_elapsed_time));
    elapsed_field = new wxTextCtrl(this, id_elapsed, "0:00", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(elapsed_label, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 5);
    row->Add(elapsed_field, 0, wxALIGN_CENTRE_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(html, 1, wxEXPAND | wxALL, 10);
    column->Add(row, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(column);

    logger->start_link_search(host, server.get_rep(), neighbour_finder, this, tracker, this);

    if (!timer)
        throw Tev::SharedPtrException<OneShot>();
    search_id = timer->arm(this, search_interval);
    tick_id = timer->arm(this, tick_interval);
    start_time = timer->get_clock()->now();
}

FinderPanel::~FinderPanel()
{
    if (timer) {
        timer->disarm(search_id);
        timer->disarm(tick_id);
    }
    if (manager)
        manager->remove_client(this);
    stop_search();
    if (adder)
        adder->finish();
    if (setter)
        setter->finish();
}

void FinderPanel::report(const StrAsc& text, bool security)
{
    if (reported)
        return;
    reported = true;
    if (timer)
        timer->disarm(search_id);
    // The frame deletes this page while it ends the connection.
    host.show_comm_error(text, {}, security);
}

void FinderPanel::stop_search()
{
    if (tracker)
        tracker->finish();
    if (neighbour_finder)
        neighbour_finder->finish();
}

void FinderPanel::show_elapsed()
{
    const uint4 elapsed = timer->get_clock()->now() - start_time;
    elapsed_field->ChangeValue(make_wx_string(Tev::Tunevo::elapsed_text(elapsed)));
}

void FinderPanel::on_one_shot_fired(uint4 id)
{
    if (id == tick_id) {
        tick_id = timer->arm(this, tick_interval);
        show_elapsed();
    } else if (id == search_id) {
        search_id = 0;
        report(pelgram_logger_strings().get_string(Tev::Tunevo::pelgram_no_response));
    }
}

void FinderPanel::on_failure(Veyra::Device::PelgramNeighbourFinder*, uint4)
{
    if (found_address == 0)
        report(pelgram_logger_strings().get_string(Tev::Tunevo::pelgram_no_devices));
}

void FinderPanel::on_failure(Veyra::PgRouter::NetworkTracker*, uint4)
{
    // The neighbour finder's failure or the search timer says it.
}

void FinderPanel::on_node_added(Veyra::PgRouter::NetworkTracker* from, const Veyra::PgRouter::TrackedNode& node)
{
    if (reported || found_address != 0 ||
        !Tev::Tunevo::finder_takes_node(node.is_server_router, host.get_pelgram_address(), node.address))
        return;
    found_address = node.address;
    html->SetPage(make_wx_string(Tev::Tunevo::neighbour_found_text(found_address)));
    router_name = from->get_router_name();
    if (timer)
        timer->disarm(search_id);
    stop_search();

    auto session = DevPelgramLogger::make_node_session(host, *server, router_name, found_address);
    manager.bind(new Tev::Tunevo::SettingsManager(host.get_library(), false));
    manager->add_client(this);
    try {
        manager->start(session, host.get_security_code());
    } catch (const std::exception& e) {
        report(e.what());
    }
}

void FinderPanel::on_failure(Tev::Tunevo::SettingsManager* from, int4 failure)
{
    const auto text = Tev::Tunevo::settings_failure_report(uint4(failure), from->get_device_type(),
                                                           from->get_major_version());
    report(text.text, text.security);
}

void FinderPanel::on_started(Tev::Tunevo::SettingsManager* from)
{
    // Once: a refresh of the settings later tells every client again.
    if (reported || adder)
        return;
    const auto& desc = logger->get_desc();
    StrAsc model;
    try {
        model = from->get_model_no(false);
    } catch (const std::exception&) {
        // No description of the reported type: its number stands for it.
        model = StrAsc(std::to_string(from->get_device_type()).c_str());
    }
    if (desc && desc->get_device_type() != from->get_device_type()) {
        host.on_wrong_device_type(model);
        return;
    }
    if (auto& connect = logger->get_connect_session()) {
        connect->set_manager(manager, desc);
        manager->add_client(connect.get_rep());
    }
    adder.bind(new Veyra::Harvex::DeviceAdder);
    adder->set_device_name(u"logger");
    adder->set_anchor_name(logger->get_link_device_name());
    adder->set_anchor_code(Veyra::Harvex::DeviceAdder::anchor_child);
    adder->set_device_type(Tev::Tunevo::get_server_type_code(model));
    try {
        adder->start(this, server->get_network_mapper().get_rep());
    } catch (const std::exception&) {
        report(pelgram_logger_strings().get_string(Tev::Tunevo::pelgram_add_failed));
    }
}

void FinderPanel::on_complete(Veyra::Harvex::DeviceAdder*, uint4 outcome)
{
    if (reported)
        return;
    if (outcome != Veyra::Harvex::DeviceAdderClient::outcome_success) {
        report(pelgram_logger_strings().get_string(Tev::Tunevo::pelgram_add_failed));
        return;
    }
    logger->set_added_to_server(true);
    setter.bind(new Veyra::Device::SettingsSetter);
    setter->set_device_name(u"logger");
    for (const auto& setting :
         Tev::Tunevo::logger_server_settings(found_address, manager->get_device_type(), host.get_security_code()))
        setter->add_setting(finder_setting(setting));
    try {
        setter->start(this, server->get_network_mapper().get_rep());
    } catch (const std::exception&) {
        report(pelgram_logger_strings().get_string(Tev::Tunevo::pelgram_set_address_failed));
    }
}

void FinderPanel::on_complete(Veyra::Device::SettingsSetter*, uint4 outcome)
{
    if (reported)
        return;
    if (outcome != Veyra::Device::SettingsSetterClient::outcome_success) {
        report(pelgram_logger_strings().get_string(Tev::Tunevo::pelgram_set_address_failed));
        return;
    }
    notebook->Hide();
    logger->set_router_name(router_name);
    const bool editor = logger->get_has_editor_page();
    if (editor && editor_first)
        logger->add_editor_page(notebook, host, manager);
    try {
        logger->create_logger_panels(found_address, notebook, host, server, manager);
    } catch (const std::exception& e) {
        notebook->Show();
        report(e.what());
        return;
    }
    if (editor && !editor_first)
        logger->add_editor_page(notebook, host, manager);
    if (logger->get_has_terminal())
        logger->add_terminal_page(notebook, host, server);
    notebook->Show();
    (new Tev::Event(DevPelgramLogger::event_connected, this))->post();
}

void FinderPanel::receive(Tev::SharedPtr<Tev::Event>& event)
{
    if (event->get_type() != DevPelgramLogger::event_connected)
        return;
    const int at = notebook->FindPage(this);
    if (at != wxNOT_FOUND && notebook->GetPageCount() > 1 && notebook->GetSelection() == at)
        notebook->SetSelection(at == 0 ? 1 : 0);
    // The frame deletes this page: nothing of it is touched after.
    host.delete_page(this);
}
