// Before a program opens a serial port that the data-collection server on
// the same computer may be using, this dialog asks the user, and on OK
// attaches to that server, overrides the communication switch of each of the
// server's com-port devices on that port, and waits until the server's
// statistics put every one of them off-line. The overrides last as long as
// the dialog object: the caller keeps it after OK and destroys it when its
// own device session ends, which gives the port back to the server.
#pragma once

#include "foundation/shared_ptr.h"
#include "gui/controls.h"
#include "gui/html_window.h"
#include "veyra/broker/data_advisor.h"
#include "veyra/device/settings_clients.h"
#include "veyra/harvex/network_mapper.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include <vector>

namespace Tev::Gui::Connect {

class DlgLocalCommsFacilitator : public wxDialog,
                                 public Veyra::Harvex::NetworkMapperClient,
                                 public Veyra::Device::SettingsEnumeratorClient,
                                 public Veyra::Device::SettingsOverriderClient,
                                 public Veyra::Broker::DataAdvisorClient {
public:
    enum : int {
        id_logon_name = 6000,
        id_logon_password = 6001,
        id_status = 6002,
        id_bypass = 6003,
    };
    // The server's device type whose settings name a serial port.
    static constexpr uint4 com_port_device_type = 11;
    // The device setting naming that port, and the device's communication switch.
    static constexpr uint4 port_setting_id = 15;
    static constexpr uint4 comms_enabled_setting_id = 22;

    // The purpose names what is about to happen ("connect to the selected
    // device type"); the device name is the serial port's. The server's
    // security comes from its "HXType" registry value (3: log-on fields).
    DlgLocalCommsFacilitator(wxWindow* parent, const wxString& title, const StrAsc& application_name,
                             const StrAsc& purpose, const StrAsc& device_name, uint2 server_port);
    ~DlgLocalCommsFacilitator() override;

    // Nothing without security (no log-on fields).
    void set_logon_name(const wxString& name);
    void set_logon_password(const wxString& password);
    // Empty without security.
    wxString get_logon_name() const;
    wxString get_logon_password() const;

    bool has_security() const { return security; }
    MyHtmlWindow* get_status_window() const { return status; }
    // The server's devices whose communication switch is held off.
    std::vector<StrAsc> get_overridden_devices() const;

    // The server clients' reports (on the GUI thread, while the dialog lives).
    void on_failure(Veyra::Harvex::NetworkMapper* mapper, uint4 failure) override;
    void on_notify(Veyra::Harvex::NetworkMapper* mapper, uint4 version, uint4 second_value, bool first,
                   uint4 count) override;
    void on_device(Veyra::Harvex::NetworkMapper* mapper, uint4 device_type, uint4 identifier, const StrUni& name,
                   uint4 level, bool last) override;
    void on_failure(Veyra::Device::SettingsEnumerator* enumerator, uint4 failure) override;
    void on_setting_changed(Veyra::Device::SettingsEnumerator* enumerator,
                            const Veyra::SettingHandle& setting) override;
    void on_started(Veyra::Device::SettingsOverrider* overrider) override;
    void on_failure(Veyra::Device::SettingsOverrider* overrider, uint4 failure) override;
    void on_override_started(Veyra::Device::SettingsOverrider* overrider, uint4 value1, uint4 value2) override;
    void on_advise_failure(Veyra::Broker::DataAdvisor* advisor, uint4 failure) override;
    void on_advise_record(Veyra::Broker::DataAdvisor* advisor) override;

protected:
    // The failure page's bell (tests count it).
    virtual void ring_bell();

private:
    using MapperHandle = SharedPtr<Veyra::Harvex::NetworkMapper>;
    using EnumeratorHandle = SharedPtr<Veyra::Device::SettingsEnumerator>;
    using OverriderHandle = SharedPtr<Veyra::Device::SettingsOverrider>;
    using AdvisorHandle = SharedPtr<Veyra::Broker::DataAdvisor>;

    void on_ok(wxCommandEvent& event);
    void on_bypass(wxCommandEvent& event);
    // Ends the dialog (or, shown without a modal run, hides it with that result).
    void finish(int code);
    // Ends with OK once nothing is read, overridden or watched any more.
    void finish_when_done();
    void update_status();
    void show_failure(uint4 heading, const StrAsc& failure_text);
    // A client taken off its list is released once its own report has
    // returned: it is still on the call stack.
    template <typename Handle>
    void retire(Handle client);
    void release_retired();

    wxStaticText* name_label = nullptr;
    MyTextCtrl* name_ctrl = nullptr;
    wxStaticText* password_label = nullptr;
    MyTextCtrl* password_ctrl = nullptr;
    MyHtmlWindow* status = nullptr;
    wxButton* ok = nullptr;
    wxButton* cancel = nullptr;
    wxButton* bypass = nullptr;

    MapperHandle mapper;
    std::vector<EnumeratorHandle> enumerators;
    std::vector<OverriderHandle> overriders;
    // Overriders whose override is not yet acknowledged: the device they hold
    // is not watched yet, so the dialog cannot end meanwhile.
    std::vector<Veyra::Device::SettingsOverrider*> awaiting_override;
    std::vector<AdvisorHandle> advisors;
    std::vector<SharedPtr<Veyra::ClientBase>> retired;
    bool release_posted = false;

    StrAsc device_name;
    uint2 server_port = 0;
    bool security = false;
    StrAsc application_name;
    bool ended = false;
};

} // namespace Tev::Gui::Connect
