// DevQs7xx: the QS7xx satellite transmitters (QS743, QS740, QS718). Their
// settings come through the transmitters' session like any type's; on top
// come the "Alignment" page (the antenna's azimuth and elevation from the
// GPS position) and, live, a "Terminal" with the buffer and audit-log
// commands in place of the generic terminal.
#pragma once

#include "apps/tunevo/devices/device.h"
#include "apps/tunevo/devices/transmitters/core/qs7xx_rules.h"
#include "apps/tunevo/devices/session_terminal.h"
#include "gui/controls.h"
#include "gui/html_window.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

namespace Transmitters {

class DevQs7xx : public Device {
public:
    DevQs7xx() { terminal = false; }
    StrUni get_model_name() const override { return StrUni(qs7xx_model, true); }
    // The base's pages, then "Alignment" and, live, "Terminal".
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;
};

class AlignmentPanel : public wxPanel, public Tev::Tunevo::SettingsManagerClient {
public:
    enum : int {
        id_satellite = 7100,
        id_latitude,
        id_longitude,
        id_altitude,
        id_declination,
        id_declination_side,
        id_variance_maps,
        id_report,
    };

    AlignmentPanel(wxWindow* parent, const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager);
    ~AlignmentPanel() override;

    void on_failure(Tev::Tunevo::SettingsManager* manager, int4 failure) override;
    void on_started(Tev::Tunevo::SettingsManager* manager) override;

    // The report for the fields as they are; a field that is no number
    // leaves the last one.
    void update_report();
    wxString report_text() const { return report_source; }

private:
    void on_input_changed();
    void on_variance_maps();
    void show(const StrAsc& html);

    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
    bool filling = false;
    Tev::Gui::MyChoice* satellite = nullptr;
    wxTextCtrl* latitude = nullptr;
    wxTextCtrl* longitude = nullptr;
    wxTextCtrl* altitude = nullptr;
    wxTextCtrl* declination = nullptr;
    Tev::Gui::MyChoice* declination_side = nullptr;
    Tev::Gui::MyHtmlWindow* report = nullptr;
    wxString report_source;
};

class MyTerminal : public wxPanel {
public:
    enum : int {
        id_read_audit_log = 7200,
        id_clear_timed_buffer,
        id_clear_random_buffer,
        id_send_timed_buffer,
        id_send_random_buffer,
        id_read_status,
    };

    MyTerminal(wxWindow* parent, DeviceHost& host, const Tev::SharedPtr<Tev::Tunevo::Session>& session);

    PanelSessionTermEmu* get_terminal() const { return terminal; }

private:
    void send(const std::string& bytes);
    // The six buttons: four send their command, the two Send buttons a
    // buffer through on_send_buffer.
    void on_read_audit_log(wxCommandEvent& event);
    void on_clear_timed_buffer(wxCommandEvent& event);
    void on_clear_random_buffer(wxCommandEvent& event);
    void on_read_status(wxCommandEvent& event);
    void on_send_timed_buffer(wxCommandEvent& event);
    void on_send_random_buffer(wxCommandEvent& event);
    void on_send_buffer(bool timed);

    PanelSessionTermEmu* terminal = nullptr;
};

} // namespace Transmitters
