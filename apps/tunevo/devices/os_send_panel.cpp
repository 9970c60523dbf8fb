#include "apps/tunevo/devices/os_send_panel.h"

#include "apps/tunevo/devices/core/os_send_rules.h"
#include "apps/tunevo/devices/device.h"
#include "apps/tunevo/devices/device_host.h"
#include "apps/tunevo/devices/panel_description.h"
#include "apps/tunevo/server/server.h"
#include "foundation/file_system.h"
#include "foundation/html.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/dialogs/timed_message_dialog.h"
#include "gui/html_window.h"
#include "gui/message_box.h"
#include "gui/modal.h"
#include "gui/page_events.h"
#include "gui/progress_view.h"
#include "gui/wx_string.h"
#include "platform/files.h"
#include "tunevo/summary/config_summary.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/html/htmprint.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

using Tev::SharedPtr;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
using Tev::OsLoader::OsLoaderCompleteEvent;
using Tev::OsLoader::OsLoaderStatusEvent;
using Veyra::Device::TerminalEmulator;

namespace {

// The loaders' texts are HTML fragments; their line breaks are kept.
wxString os_send_html(const StrAsc& text)
{
    wxString html = make_wx_string(text);
    html.Replace("\n", "<br>");
    return html;
}

} // namespace

term_emu_driver::term_emu_driver(Tev::OsLoader::OsLoaderBase* loader, Server* server, uint4 baud_rate,
                                 PanelOsSend* panel)
    : loader(loader), panel(panel), baud_rate(baud_rate)
{
    if (server == nullptr)
        throw Tev::SharedPtrException<Server>();
    Veyra::ClientBase* mapper = &*server->get_network_mapper();
    emulator.bind(new TerminalEmulator);
    emulator->set_baud_rate(baud_rate);
    emulator->set_device_name(u"link_end");
    emulator->start(this, mapper);
}

term_emu_driver::~term_emu_driver() { emulator.clear(); }

void term_emu_driver::send(const void* bytes, uint4 length)
{
    if (emulator.is_null())
        throw Tev::SharedPtrException<TerminalEmulator>();
    send_buffer.clear();
    send_buffer.append(bytes, length);
    emulator->send_bytes(send_buffer);
}

void term_emu_driver::on_started(TerminalEmulator*)
{
    if (Tev::InstanceValidator::is_valid_instance<Tev::EventReceiver>(static_cast<Tev::EventReceiver*>(panel)))
        panel->on_driver_started(this);
}

void term_emu_driver::on_received(TerminalEmulator*, bool flag, const StrBin& bytes)
{
    if (!flag) {
        fail("Terminal emulation cancelled");
        return;
    }
    if (Tev::InstanceValidator::is_valid_instance<Tev::OsLoader::OsLoaderBase>(loader))
        loader->on_driver_data(this, bytes.data(), uint4(bytes.length()));
}

void term_emu_driver::on_failure(TerminalEmulator*, uint4 failure)
{
    // Its report is the emulator's last act, so it may go here.
    emulator.clear();
    fail(Tev::Tunevo::terminal_failure_text(failure));
}

void term_emu_driver::fail(const StrAsc& text)
{
    if (Tev::InstanceValidator::is_valid_instance<Tev::EventReceiver>(static_cast<Tev::EventReceiver*>(panel)))
        panel->on_link_failure(this, text);
    // The loader may let this driver go from here: nothing of it is touched after.
    if (Tev::InstanceValidator::is_valid_instance<Tev::OsLoader::OsLoaderBase>(loader))
        loader->on_driver_failure(this, text);
}

PanelOsSend::PanelOsSend(Device* device, wxWindow* parent, DeviceHost& host, Server* server,
                         const SharedPtr<Tev::OsLoader::OsLoaderBase>& loader, const StrAsc& instructions,
                         uint4 send_baud_rate)
    : wxPanel(parent, wxID_ANY),
      device(device),
      host(host),
      server(server),
      loader(loader),
      instructions(instructions),
      send_baud_rate(send_baud_rate)
{
    html = new Tev::Gui::MyLinkedHtmlWindow(this, html_id);
    status = new wxTextCtrl(this, status_id, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    gauge = new wxGauge(this, gauge_id, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    start_button = new wxButton(this, start_id, "&Start");
    print_button = new wxButton(this, print_id, "&Print Instructions");

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(10);
    sizer->Add(html, 3, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->AddSpacer(10);
    sizer->Add(status, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->AddSpacer(10);
    sizer->Add(gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->AddSpacer(10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(start_button);
    buttons->AddSpacer(10);
    buttons->Add(print_button);
    sizer->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);

    if (instructions.length() != 0) {
        // A page that is missing says so rather than open a log box.
        wxLogNull quiet;
        if (!html->LoadFile(wxFileName(wxString::FromUTF8(Tev::Platform::native_path(instructions.view()))))) {
            const StrAsc line = Tev::Tunevo::device_strings().format(Tev::Tunevo::device_os_instructions_unreadable,
                                                                     {instructions.c_str()});
            html->SetPage(wxS("<html><body><p>") + Tev::Gui::html_escape(make_wx_string(line)) +
                          wxS("</p></body></html>"));
        }
    }
    html->SetFocus();

    if (device != nullptr)
        device->add_disconnect_client(this);
    start_button->Bind(wxEVT_BUTTON, &PanelOsSend::on_start, this);
    print_button->Bind(wxEVT_BUTTON, &PanelOsSend::on_print_instructions, this);
    html->Bind(Tev::Gui::EVT_MY_HTML_LINK, &PanelOsSend::on_link, this);
    Bind(EVT_TEV_PRINT, &PanelOsSend::on_print, this);
    Bind(EVT_TEV_PRINT_PREVIEW, &PanelOsSend::on_preview, this);
    Bind(Tev::Gui::EVT_MODELESS_MESSAGE_BOX, &PanelOsSend::on_cancel_answer, this, cancel_box_id);
    progress.set_done(0, 100);
    progress.set_listener([this](const Tev::Gui::ProgressModel& model) {
        Tev::Gui::draw_progress_gauge(gauge, model);
        const wxString text = make_wx_string(model.get_text().c_str());
        if (status->GetValue() != text)
            status->ChangeValue(text);
    });
    // A loader that cannot cancel leaves the link to the user again.
    progress.set_cancel_handler([this] {
        try {
            this->loader->cancel();
        } catch (const std::exception&) {
            this->host.enable_connection_controls();
            this->host.show_device_type(true);
        }
    });
}

PanelOsSend::~PanelOsSend()
{
    if (device != nullptr)
        device->remove_disconnect_client(this);
    if (cancel_box != nullptr)
        cancel_box->Destroy();
    pending_driver.clear();
    loader.clear();
}

bool PanelOsSend::may_disconnect_on_confirm(Tev::Tunevo::DeviceBase&)
{
    if (sending) {
        Tev::Gui::beep();
        return false;
    }
    return true;
}

bool PanelOsSend::may_disconnect(Tev::Tunevo::DeviceBase&) { return !sending; }

void PanelOsSend::on_link(Tev::Gui::MyHtmlWindowLinkEvent& event) { follow_description_link(device, this, event); }

wxString PanelOsSend::printable_instructions() const
{
    return wxString::FromUTF8(Tev::Platform::native_path(instructions.view()));
}

void PanelOsSend::on_print_instructions(wxCommandEvent&)
{
    if (host.get_printer() != nullptr && instructions.length() != 0)
        Tev::Gui::counted_modal([&] { host.get_printer()->PrintFile(printable_instructions()); });
}

void PanelOsSend::on_print(TevPrintEvent& event)
{
    if (event.get_printer() != nullptr && instructions.length() != 0)
        event.get_printer()->PrintFile(printable_instructions());
}

void PanelOsSend::on_preview(TevPrintEvent& event)
{
    if (event.get_printer() != nullptr && instructions.length() != 0)
        event.get_printer()->PreviewFile(printable_instructions());
}

void PanelOsSend::on_start(wxCommandEvent&)
{
    if (sending)
        ask_cancel();
    else
        start_send();
}

void PanelOsSend::start_send()
{
    const bool ip = host.uses_ip_connection();
    if (ip && device != nullptr && !device->allows_network_os()) {
        StrAsc warning = Tev::Html::escape(device->get_network_os_warning().to_utf8(), false);
        Tev::Gui::HtmlMessageDialog box(this, os_send_html(warning), false, wxString(), wxOK | wxICON_ERROR);
        box.SetTitle("TCP Link Not Supported");
        box.CentreOnParent();
        Tev::Gui::show_modal(box);
        return;
    }

    auto config = host.get_config();
    const StrAsc model = device != nullptr ? device->get_model_name().to_utf8() : StrAsc();
    wxString chosen;
    {
        wxString folder = config ? make_wx_string(config->dialog_folder(config->get_os_dir(model))) : wxString();
        wxFileDialog dialog(this, "Select the operating system to send", folder, wxString(),
                            make_wx_string(loader->get_file_filter()), wxFD_OPEN);
        dialog.CentreOnParent();
        if (Tev::Gui::show_modal(dialog) != wxID_OK)
            return;
        chosen = dialog.GetPath();
    }
    if (!host.show_local_comms_facilitator("send an operating system"))
        return;
    const StrAsc path = make_str_asc(chosen);
    if (config) {
        StrAsc folder;
        Tev::split_file_path(&folder, nullptr, path);
        config->set_os_dir(folder, model);
    }
    try {
        loader->open(path);
    } catch (const std::exception& error) {
        wxMessageDialog box(this, wxString::FromUTF8(error.what()), "Load OS Failure", wxOK | wxICON_ERROR | wxCENTRE);
        Tev::Gui::show_modal(box);
        return;
    }

    host.post_delete_pages(this);
    host.disable_connection_controls();
    // Connect would build another path under the running send.
    host.enable_connect_button(false);
    if (device != nullptr)
        device->end_session();
    const std::vector<uint4> codes = {ip ? Tev::Tunevo::link_code_ip : Tev::Tunevo::link_code_serial};
    start_button->SetLabel("&Cancel");
    host.save_connection_settings();
    PathConnection connection = host.path_connection(codes);
    // The send's own rate, which the model remembers from now on.
    if (send_baud_rate != 0) {
        connection.baud_rate = send_baud_rate;
        if (config)
            config->set_baud_rate(send_baud_rate, model);
    }
    link_failure = StrAsc();
    progress.restart();
    progress.set_done(0, 100);
    if (server == nullptr)
        throw Tev::SharedPtrException<Server>();
    server->start_path(codes, connection, this);
    sending = true;
}

void PanelOsSend::ask_cancel()
{
    if (cancel_box == nullptr)
        cancel_box = new Tev::Gui::ModelessMessageBox(
            this, cancel_box_id,
            "     --->  WARNING  <---\nAborting the OS send process will leave the device in\nan invalid state.\n"
            "Are you sure you want to proceed?",
            "Cancel Confirmation", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    start_button->Disable();
    cancel_box->CentreOnParent();
    cancel_box->Show();
}

void PanelOsSend::on_cancel_answer(wxCommandEvent& event)
{
    if (cancel_box != nullptr)
        cancel_box->Hide();
    if (event.GetInt() != Tev::Gui::ModelessMessageBox::yes_id) {
        start_button->Enable();
        return;
    }
    if (sending)
        progress.request_cancel();
}

void PanelOsSend::receive(SharedPtr<Tev::Event>& event)
{
    Tev::Event& delivered = *event;
    if (delivered.get_type() == Server::ev_path_created)
        on_path_created();
    else if (auto* status_event = dynamic_cast<OsLoaderStatusEvent*>(&delivered))
        on_status(*status_event);
    else if (auto* complete = dynamic_cast<OsLoaderCompleteEvent*>(&delivered))
        on_complete(*complete);
}

void PanelOsSend::on_path_created()
{
    if (!sending || loader.is_null())
        return;
    try {
        pending_driver.bind(new term_emu_driver(loader.get_rep(), server, send_baud_rate, this));
    } catch (const std::exception& error) {
        link_failure = error.what();
        loader->set_client(this);
        loader->on_driver_failure(nullptr, link_failure);
    }
}

void PanelOsSend::on_driver_started(term_emu_driver* driver)
{
    if (driver != pending_driver.get_rep())
        return;
    SharedPtr<Tev::OsLoader::OsLoaderDriver> handed(pending_driver);
    pending_driver.clear();
    loader->set_security_code(host.get_security_code());
    loader->start(handed, this);
}

void PanelOsSend::on_link_failure(term_emu_driver* driver, const StrAsc& text)
{
    link_failure = text;
    // Before the loader took it, the page makes sure the loader's report
    // reaches it; the driver is released once that report is here.
    if (driver == pending_driver.get_rep() && loader)
        loader->set_client(this);
}

void PanelOsSend::on_status(const OsLoaderStatusEvent& event)
{
    progress.set_done(uint8(Tev::Tunevo::os_send_gauge(event.done, event.total, int(progress.get_done()))), 100);
    progress.set_text(event.text.c_str());
}

void PanelOsSend::on_complete(const OsLoaderCompleteEvent& event)
{
    pending_driver.clear();
    if (cancel_box != nullptr)
        cancel_box->Hide();
    wxString message = os_send_html(event.text);
    // The link's own reason, when the loader's text does not say it already.
    if (!event.succeeded && link_failure.length() != 0 && event.text.find(link_failure.c_str()) >= event.text.length())
        message += "<p>" + os_send_html(Tev::Html::escape(link_failure, false)) + "</p>";
    wxWeakRef<PanelOsSend> alive(this);
    {
        Tev::Gui::DlgHtmlMessage dialog(this, event.succeeded ? "OS Send Complete" : "OS Send Failed", message,
                                        event.succeeded && event.flag != 0, wxOK);
        if (event.succeeded)
            progress.set_done(100, 100);
        progress.finish(event.succeeded ? Tev::Gui::ProgressEnd::succeeded : Tev::Gui::ProgressEnd::failed,
                        event.text.c_str());
        dialog.CentreOnParent();
        Tev::Gui::show_modal(dialog);
    }
    if (!alive)
        return;
    sending = false;
    host.show_comm_error(StrAsc(), {}, false);
}
