/*
 * Builds the page for a device of unknown type, runs the identification behind its button, and
 * makes the single terminal page used once connected. The button starts the identifier or cancels
 * a running one. While it runs, the identifier calls back into the panel for a path, the router
 * client, the rate to try and the status text, and reports its result through finished(). start()
 * takes the port and disables the frame's connection controls; finished(), or the failure branch
 * in start(), gives them back.
 */
#include "apps/tunevo/devices/unknown/unknown_device.h"

#include "apps/tunevo/devices/device_host.h"
#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/devices/server_terminal.h"
#include "apps/tunevo/server/server.h"
#include "tunevo/summary/config_summary.h"
#include "gui/html_window.h"
#include "gui/wx_string.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include <string>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;

namespace Unknown {

namespace {

wxString text(uint4 id) { return make_wx_string(unknown_strings().get_string(id)); }

} // namespace

wxWindow* DevUnknown::create_description_panel(wxNotebook* notebook, DeviceHost& host, Server* server)
{
    const auto config = host.get_config();
    // Without a config the choice falls back to 9600, the same rate start() assumes in that case.
    host.select_baud_rate(config ? config->get_baud_rate() : 9600, true);
    return new description_panel(notebook, host, server);
}

void DevUnknown::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server,
                                       bool, const StrAsc&)
{
    // DeleteAllPages() destroys the page windows, a description_panel among them, so a pointer to
    // an earlier page must not be used after this.
    notebook->DeleteAllPages();
    auto* terminal = new PanelTermEmu(notebook, host, server, u"link_end", true);
    terminal->set_options(true, true, false, true);
    notebook->AddPage(terminal, text(unknown_terminal), true);
}

description_panel::description_panel(wxWindow* parent, DeviceHost& host, Server* server)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      host(host),
      server(server)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    description = new Tev::Gui::MyHtmlWindow(this, id_description, wxDefaultPosition, wxDefaultSize,
                                             wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER);
    description->SetPage(text(unknown_description));
    sizer->Add(description, 2, wxEXPAND);
    button = new wxButton(this, id_identify, text(unknown_identify));
    sizer->Add(button, 0, wxALL, 10);
    status = new Tev::Gui::MyHtmlWindow(this, id_status, wxDefaultPosition, wxDefaultSize,
                                        wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER);
    sizer->Add(status, 1, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_BUTTON, &description_panel::on_identify, this);
}

// A page that goes during an identification leaves nothing running (the
// identifier goes with it) and asks nothing of the host, which may be going
// too: whoever deletes the page owns the controls then.
description_panel::~description_panel() = default;

void description_panel::set_label(uint4 id)
{
    button->SetLabel(text(id));
    Layout();
}

void description_panel::on_identify(wxCommandEvent& event)
{
    // The handler is bound without an id, so button events that bubble up from child windows
    // arrive here too; skipping lets them travel on.
    if (event.GetEventObject() != button) {
        event.Skip();
        return;
    }
    // One button serves both purposes, and the identifier's stage decides which. The label is left
    // alone here, since finished() sets it back.
    if (is_identifying()) {
        identifier.cancel();
        return;
    }
    start();
}

void description_panel::start()
{
    // Asked before anything is changed, so a refusal needs no undoing.
    if (!host.show_local_comms_facilitator(text(unknown_purpose)))
        return;
    host.save_connection_settings();
    host.disable_connection_controls();
    set_label(unknown_cancel);
    const std::vector<uint4> choice = host.get_baud_rates();
    std::vector<std::string> rates;
    const uint4 current = host.get_config() ? host.get_config()->get_baud_rate() : 9600;
    // Stays 0 when the current rate is not in the list. With rates 9600, 19200 and 115200, a
    // current rate of 19200 gives 1, and 38400 gives 0.
    std::size_t selected = 0;
    for (std::size_t i = 0; i < choice.size(); ++i) {
        rates.push_back(std::to_string(choice[i]));
        if (choice[i] == current)
            selected = i;
    }
    // The identifier gets at least one rate, so that index 0 is valid even when the host offers
    // none.
    if (rates.empty()) {
        rates.push_back(std::to_string(current));
        selected = 0;
    }
    // A refused start is undone on the spot: label, port and controls go back as in finished().
    if (!identifier.start(rates, selected, host.uses_ip_connection())) {
        set_label(unknown_identify);
        host.release_comms_facilitator();
        host.enable_connection_controls();
    }
}

// The server given at construction wins; otherwise the host is asked anew at each call. The result
// can be null, so callers test it before use.
Server* description_panel::path_server() const { return server != nullptr ? server : host.get_server(); }

void description_panel::receive(SharedPtr<Tev::Event>& event)
{
    // Path events outside an identification are dropped.
    if (event->get_type() == Server::ev_path_created && is_identifying())
        identifier.path_created();
}

void description_panel::start_path(const std::vector<uint4>& codes)
{
    if (path_server() == nullptr) {
        // Without the server there is nothing to identify over.
        CallAfter([this] {
            // Deferred, so the identifier is not cancelled from inside its own call to
            // start_path(). The identification may have ended by the time this runs, hence the
            // second test. A call still pending when the panel is destroyed is discarded with it.
            if (is_identifying())
                identifier.cancel();
        });
        return;
    }
    // The panel passes itself as the receiver, which is how receive() learns that the path has
    // been created.
    path_server()->start_path(codes, host.path_connection(codes), this);
}

Veyra::ClientBase* description_panel::router_client()
{
    Server* through = path_server();
    // Null covers both cases, no server and a server without a network mapper. The pointer
    // returned does not carry ownership.
    if (through == nullptr || !through->get_network_mapper())
        return nullptr;
    return through->get_network_mapper().get_rep();
}

void description_panel::show_status(const StrAsc& html)
{
    status_text = make_wx_string(html);
    status->SetPage(status_text);
}

void description_panel::select_rate(std::size_t, uint4 rate)
{
    // False here, where create_description_panel() passes true: the choice follows the rate being
    // tried while start() keeps the connection controls disabled.
    host.select_baud_rate(rate, false);
    if (auto config = host.get_config())
        config->set_baud_rate(rate);
}

void description_panel::finished(const DeviceIdentifier::Result& result)
{
    // Every end gives the frame its controls and the port back.
    set_label(unknown_identify);
    host.release_comms_facilitator();
    host.enable_connection_controls();
    switch (result.kind) {
    case IdentifyStep::type_found: {
        // The model is reached as the identification reached it: at this
        // rate, on this port.
        if (auto config = host.get_config()) {
            const StrAsc model(result.model.c_str());
            // Read before anything is stored under the model's name, so that the port in use is
            // the one copied there.
            const StrAsc port = config->get_com_port();
            config->set_baud_rate(identifier.get_rate(), model);
            config->set_com_port(port, model);
        }
        // The switch is posted: it deletes this page, which is left as is.
        if (host.select_device_type(StrUni(result.model.c_str(), true)))
            return;
        // Reached when the host made no switch: the page stays and names the model found.
        show_status(unsupported_model_text(result.model));
        return;
    }
    case IdentifyStep::comm_error:
        show_status(result.text);
        // Posted: the connection's end deletes this page, which must not
        // happen under the identifier's own report.
        host.post_comm_error(result.text, {}, false);
        return;
    default:
        show_status(result.text);
        return;
    }
}

StrUni description_panel::pelgram_router_name() { return DevPelgramLogger::path_router_name(host); }

uint2 description_panel::pelgram_router_address()
{
    const auto config = host.get_config();
    return config ? config->own_pelgram_address : 0;
}

SharedPtr<Tev::Tunevo::SessionBase> description_panel::open_node_session(const StrUni& router, uint2 address)
{
    Server* through = path_server();
    // A session cannot be opened without a server, so this throws where router_client() answers
    // null.
    if (through == nullptr)
        throw Tev::SharedPtrException<Server>();
    return DevPelgramLogger::make_node_session(host, *through, router, address);
}

SharedPtr<Tev::Tunevo::LibraryManager> description_panel::get_library() { return host.get_library(); }

uint2 description_panel::get_security_code() { return host.get_security_code(); }

} // namespace Unknown
