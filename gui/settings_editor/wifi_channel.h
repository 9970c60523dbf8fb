// The dialog that helps choose the channel of an ad-hoc Wi-Fi network: it
// asks the device to scan (the Wi-Fi dialogs' shared loop), re-reads the
// list of networks heard every second, and shows the page its opener's
// advisor makes of that list, with the channel it selects. OK hands that
// channel back; Cancel (or closing) changes nothing. A device that reports
// no network within the result patience after its scan is told apart from
// an empty sky only by time: the page then says so.
#pragma once

#include "gui/settings_editor/wifi_scan_loop.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>

class wxButton;
namespace Tev::Gui {
class MyLinkedHtmlWindow;
}

namespace PanelSettingsEditor2 {

// What a list of networks makes: the page (HTML body) and the channel.
struct ChannelAdvice {
    StrAsc page;
    int channel = 1;
};
using ChannelAdvisor = std::function<ChannelAdvice(const Tev::Tunevo::Setting& results)>;

class DlgWifiChannel : public wxDialog, public WifiScanLoop {
public:
    enum ControlId { id_ok = 5100, id_cancel = 5101, id_refresh = 10599, id_timer = 10600 };
    static constexpr std::chrono::seconds result_patience{20};

    // results is the setting the device lists the networks it heard in;
    // intro the page shown before the first scan ends. Throws as
    // WifiScanLoop does.
    DlgWifiChannel(const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager,
                   const Tev::SharedPtr<Tev::Tunevo::Setting>& results, ChannelAdvisor advisor,
                   const StrAsc& caption, const StrAsc& intro, wxWindow* parent, wxWindowID id = wxID_ANY);
    ~DlgWifiChannel() override;

    // The channel selected (read after OK).
    int get_selected_channel() const { return selected; }
    // How long after a completed scan an empty list counts as no answer.
    void set_result_patience(std::chrono::milliseconds patience) { result_wait = patience; }
    bool is_out_of_patience() const { return out_of_patience; }

    Tev::Gui::MyLinkedHtmlWindow* get_page() const { return page; }
    wxButton* get_refresh() const { return refresh_button; }
    const StrAsc& get_shown() const { return shown; }

protected:
    // WifiScanLoop
    void scan_state_changed(bool running) override;
    void results_read() override;

private:
    void on_timer(wxTimerEvent& event);
    // Refresh: a new scan (start_scan).
    void on_refresh(wxCommandEvent& event);

    ChannelAdvisor advisor;
    int selected = 1;
    std::chrono::milliseconds result_wait = result_patience;
    std::chrono::steady_clock::time_point first_scan_done;
    bool out_of_patience = false;
    StrAsc shown;
    wxTimer timer;
    Tev::Gui::MyLinkedHtmlWindow* page = nullptr;
    wxButton* refresh_button = nullptr;
};

} // namespace PanelSettingsEditor2
