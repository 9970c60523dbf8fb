/*
 * Shows a number field with an Apply button and drives what follows as a chain of settings-manager
 * callbacks: Apply starts a commit, on_complete opens a new session, and on_started builds the
 * device's pages and posts the removal of this one. Two flags keep the chain in order. The
 * reloading flag spans the time from a finished commit to the next start, so starts and read
 * failures outside it are ignored. The ended flag lets one failure at most reach the host,
 * whichever step it came from.
 */
#include "apps/tunevo/devices/peripherals/serial_no_panel.h"

#include "apps/tunevo/devices/device_host.h"
#include "apps/tunevo/devices/peripherals/core/peripheral_rules.h"
#include "apps/tunevo/devices/peripherals/peripherals.h"
#include "apps/tunevo/server/server.h"
#include "gui/html_window.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "tunevo/summary/config_summary.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <exception>
#include <string>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;

namespace Peripherals {

SerialNoPanel::SerialNoPanel(DevDx370* device_, uint2 address_, wxNotebook* notebook_, DeviceHost& host_,
                             const SharedPtr<Server>& server_,
                             const SharedPtr<Tev::Tunevo::SettingsManager>& manager_,
                             const SharedPtr<Tev::Tunevo::Setting>& serial_no_)
    : wxPanel(notebook_), device(device_), address(address_), notebook(notebook_), host(host_), server(server_),
      manager(manager_), serial_no(serial_no_)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    html = new Tev::Gui::MyHtmlWindow(this, id_html);
    top->Add(html, 1, wxEXPAND | wxALL, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, make_wx_string(dx370_strings().get_string(dx370_serial_no))), 0,
             wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(5);
    spin = new Tev::Gui::MySpinCtrl(this, id_serial, dx370_serial_min, dx370_serial_max, dx370_serial_initial);
    row->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    apply_button = new wxButton(this, id_apply, make_wx_string(dx370_strings().get_string(dx370_apply)));
    top->Add(apply_button, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(top);
    show(make_wx_string(dx370_strings().get_string(dx370_reset_notice)));
    Bind(wxEVT_BUTTON, &SerialNoPanel::on_apply, this, id_apply);
    // Joined last, once the controls exist, because the callbacks write into html.
    manager->add_client(this);
}

SerialNoPanel::~SerialNoPanel() = default;

void SerialNoPanel::show(const wxString& page)
{
    shown = page;
    html->SetPage(page);
}

void SerialNoPanel::on_apply(wxCommandEvent&)
{
    const std::string value = std::to_string(spin->get_value());
    try {
        // The number travels as text, so 1234 is handed over as "1234"; a refusal comes back as an
        // exception, before anything is committed.
        serial_no->read_component_formatted_str(StrAsc(value.c_str()), 0, false);
    } catch (const std::exception& e) {
        Disable();
        end_with(dx370_strings().format(dx370_refused_serial, {e.what()}));
        return;
    }
    // The page is not enabled again, so a second press cannot start another commit while this one
    // runs.
    Disable();
    manager->set_changed();
    manager->start_commit();
}

void SerialNoPanel::on_commit_failure(Tev::Tunevo::SettingsManager*, int4)
{
    end_with(dx370_strings().get_string(dx370_commit_failed));
}

void SerialNoPanel::on_complete(Tev::Tunevo::SettingsManager*, bool)
{
    show(make_wx_string(dx370_strings().get_string(dx370_saved)));
    // Set before the restart, since on_failure and on_started do nothing while it is false.
    reloading = true;
    try {
        if (!server)
            throw Tev::SharedPtrException<Server>();
        device->restart_session(host, *server, manager, address, this);
    } catch (const std::exception& e) {
        end_with(dx370_strings().format(dx370_reload_failed, {e.what()}));
    }
}

void SerialNoPanel::on_failure(Tev::Tunevo::SettingsManager*, int4 failure)
{
    // Reading the settings again failed: the page would say "reload" for
    // ever, so the session ends with what went wrong.
    if (reloading)
        end_with(dx370_strings().format(dx370_reload_failed,
                                        {Tev::Tunevo::SettingsManager::describe_failure(failure).c_str()}));
}

void SerialNoPanel::on_started(Tev::Tunevo::SettingsManager*)
{
    if (!reloading || ended)
        return;
    // Cleared before the pages are built, so a later read failure is not reported as a failed
    // reload.
    reloading = false;
    try {
        device->create_logger_panels(address, notebook, host, server, manager);
    } catch (const std::exception& e) {
        end_with(StrAsc(e.what()));
        return;
    }
    // The manager was given a bare pointer to this page, so it must be taken off before the page
    // is deleted.
    manager->remove_client(this);
    // Deleted by the notebook once this call is over, never inside it.
    wxNotebook* book = notebook;
    wxWindow* page = this;
    // The index is looked up when the posted call runs, because pages may have come or gone by
    // then; a page already removed gives wxNOT_FOUND.
    book->CallAfter([book, page] {
        const int at = book->FindPage(page);
        if (at != wxNOT_FOUND)
            book->DeletePage(std::size_t(at));
    });
}

void SerialNoPanel::end_with(const StrAsc& reason)
{
    // If a failure callback and an exception both come out of one restart, the host still gets a
    // single report.
    if (ended)
        return;
    ended = true;
    reloading = false;
    host.post_comm_error(reason, {}, false);
}

} // namespace Peripherals
