/*
 * Runs a modal dialog that suggests a Wi-Fi channel and renews its page as scan results come in. A
 * timer and the Refresh button drive the WifiScanLoop base, which reports back through
 * scan_state_changed and results_read. At each reading the advisor turns the results into a
 * channel, kept in `selected`, and a page, kept in `shown`.
 */
#include "gui/settings_editor/wifi_channel.h"

#include "gui/common_strings.h"
#include "gui/html_window.h"
#include "gui/settings_editor/core/editor_texts.h"
#include "gui/wx_string.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace PanelSettingsEditor2 {

using Tev::Gui::make_wx_string;

DlgWifiChannel::DlgWifiChannel(const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager_,
                               const Tev::SharedPtr<Tev::Tunevo::Setting>& results_, ChannelAdvisor advisor_,
                               const StrAsc& caption, const StrAsc& intro, wxWindow* parent, wxWindowID id)
    : WifiScanLoop(manager_, results_), advisor(std::move(advisor_)), timer(this, id_timer)
{
    // The window is created in the body, after the members; the child controls need it as their
    // parent, so this comes before them.
    Create(parent, id, make_wx_string(caption), wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxS("dialog"));
    const auto& common = Tev::Gui::common_strings();
    page = new Tev::Gui::MyLinkedHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN, wxS("htmlwindow"));
    auto* ok = new wxButton(this, id_ok, make_wx_string(common.get_string(Tev::Gui::common_ok)));
    auto* cancel = new wxButton(this, id_cancel, make_wx_string(common.get_string(Tev::Gui::common_cancel)));
    refresh_button = new wxButton(this, id_refresh, make_wx_string(common.get_string(Tev::Gui::common_refresh)));
    ok->SetDefault();
    // Makes Escape and the close box act as Cancel.
    SetEscapeId(id_cancel);
    SetAffirmativeId(id_ok);

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(page, 1, wxEXPAND | wxALL, 10);
    // The fit below works from minimum sizes, so this is what gives the page its room.
    main->GetItem(page)->SetMinSize(wxSize(600, 250));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok);
    buttons->AddStretchSpacer();
    buttons->Add(cancel);
    buttons->AddStretchSpacer();
    buttons->Add(refresh_button);
    main->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(main);

    Bind(wxEVT_TIMER, &DlgWifiChannel::on_timer, this, id_timer);
    Bind(wxEVT_BUTTON, &DlgWifiChannel::on_refresh, this, id_refresh);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(id_ok); }, id_ok);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(id_cancel); }, id_cancel);

    // What the device already holds, behind the explanation that a scan
    // drops its Wi-Fi link for a moment.
    const ChannelAdvice advice = advisor(*get_results());
    // Pressing OK before the first reading leaves this channel selected, although the page still
    // shows only the intro.
    selected = advice.channel;
    shown = intro;
    page->SetPage(make_wx_string(shown));
    // One tick a second, started last so that the page and the button exist when the first one
    // arrives.
    timer.Start(1000);
}

DlgWifiChannel::~DlgWifiChannel() { timer.Stop(); }

void DlgWifiChannel::on_refresh(wxCommandEvent&) { start_scan(); }

void DlgWifiChannel::on_timer(wxTimerEvent&) { tick(); }

void DlgWifiChannel::scan_state_changed(bool running)
{
    refresh_button->Enable(!running);
    // Only the end of the first scan starts the clock; later scans do not push the deadline back.
    if (!running && get_scans_done() == 1)
        first_scan_done = std::chrono::steady_clock::now();
}

void DlgWifiChannel::results_read()
{
    const ChannelAdvice advice = advisor(*get_results());
    selected = advice.channel;
    std::string text;
    // The scan count is tested before the clock is read, since first_scan_done means nothing until
    // a scan has ended. Were result_wait 20 seconds, an empty list would pass without a note at 19
    // seconds and get one at 20. The flag is worked out anew at each reading, so the note goes
    // once a result arrives.
    out_of_patience = get_results()->size() == 0 && get_scans_done() > 0 &&
                      std::chrono::steady_clock::now() - first_scan_done >= result_wait;
    if (out_of_patience) {
        const std::string seconds =
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(result_wait).count());
        text += "<p><font color=\"red\">";
        text += wifi_channel_strings().format(channel_no_result, {seconds.c_str()}).c_str();
        text += "</font></p>";
    }
    // The advice follows the note and is not replaced by it.
    text += advice.page.c_str();
    shown = StrAsc(text.c_str());
    page->SetPage(make_wx_string(shown));
}

} // namespace PanelSettingsEditor2
