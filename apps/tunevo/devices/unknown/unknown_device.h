// DevUnknown: the type for a device whose type the user does not know. It
// has no description in the library; its page says so and identifies the
// device on the selected port (description_panel): the identification runs in
// DeviceIdentifier (a Pelgram logger's settings read through the server's
// router on the link's Pelgram port, as the Pelgram logger types reach
// theirs); the page shows its progress, cancels it and ends by switching
// the frame to the type found, or with a text. Connected, the type opens no
// settings session: its one page is the server's terminal on the port.
#pragma once

#include "apps/tunevo/devices/device.h"
#include "apps/tunevo/devices/unknown/core/device_identifier.h"
#include "foundation/events.h"

#include <wx/panel.h>

class wxButton;

namespace Tev::Gui {
class MyHtmlWindow;
}

namespace Unknown {

class DevUnknown : public Device {
public:
    StrUni get_model_name() const override { return StrUni(unknown_model, true); }
    bool needs_description() const override { return false; }
    // The identification page, with the stored rate in the enabled choice.
    wxWindow* create_description_panel(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    // The terminal on the path's end, kept running; typed letters in
    // capitals, no local echo.
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;
};

class description_panel : public wxPanel, public Tev::EventReceiver, private DeviceIdentifier::Host {
public:
    enum : int {
        id_description = 6300,
        id_status = 6301,
        id_identify = 6302,
    };

    description_panel(wxWindow* parent, DeviceHost& host, Server* server);
    ~description_panel() override;

    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    bool is_identifying() const { return identifier.get_stage() != DeviceIdentifier::idle; }
    const DeviceIdentifier& get_identifier() const { return identifier; }
    wxButton* get_button() const { return button; }
    Tev::Gui::MyHtmlWindow* get_description() const { return description; }
    // What the status window shows (its page's source as set).
    const wxString& get_status() const { return status_text; }

private:
    void on_identify(wxCommandEvent& event);
    void start();
    void set_label(uint4 id);
    Server* path_server() const;

    // The identifier's host.
    void start_path(const std::vector<uint4>& codes) override;
    Veyra::ClientBase* router_client() override;
    void show_status(const StrAsc& html) override;
    void select_rate(std::size_t index, uint4 rate) override;
    void finished(const DeviceIdentifier::Result& result) override;
    StrUni pelgram_router_name() override;
    uint2 pelgram_router_address() override;
    Tev::SharedPtr<Tev::Tunevo::SessionBase> open_node_session(const StrUni& router, uint2 address) override;
    Tev::SharedPtr<Tev::Tunevo::LibraryManager> get_library() override;
    uint2 get_security_code() override;

    DeviceHost& host;
    Server* server;
    Tev::Gui::MyHtmlWindow* description = nullptr;
    Tev::Gui::MyHtmlWindow* status = nullptr;
    wxButton* button = nullptr;
    wxString status_text;
    DeviceIdentifier identifier{*this};
};

} // namespace Unknown
