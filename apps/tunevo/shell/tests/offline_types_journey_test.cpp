// Every type Tunevo's list offers, chosen as a user chooses it in the main
// frame on the library built beside the program: each has its row in the
// table below, which says whether File > Off-line Mode is offered (exactly
// where the type's description brings saved settings) and which pages it
// then opens. A current-series logger's Network Services switches and port
// are on there, as on a new device (HTTPS where the TLS settings are). Each
// page of each off-line state is saved as a screenshot, and the menus of
// the state opened.
#include "apps/tunevo/devices/kvu/core/kvu_models.h"
#include "apps/tunevo/devices/kvu/deployment.h"
#include "apps/tunevo/devices/kvu/network_sub_panel.h"
#include "apps/tunevo/devices/select_summary_dialog.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/testing.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace Tev;
using namespace Tev::Testing;

// Keeps the title of the summary window shown, and whether its page keeps
// within the window's width, and closes it.
class SummaryTitle : public wxExpectModalBase<PanelSettingsEditor2::DlgConfigSummary, SummaryTitle> {
public:
    SummaryTitle(wxString* title, bool* fits) : title(title), fits(fits) {}

protected:
    int OnInvoked(PanelSettingsEditor2::DlgConfigSummary* dialog) const override
    {
        *title = dialog->GetTitle();
        dialog->Layout();
        for (wxWindow* child : dialog->GetChildren())
            if (auto* page = dynamic_cast<wxHtmlWindow*>(child))
                *fits = page->GetVirtualSize().x <= page->GetClientSize().x;
        return wxID_OK;
    }

private:
    wxString* title;
    bool* fits;
};

// The buttons within the window that read "Summary".
void summary_buttons(wxWindow* window, std::vector<wxButton*>& found)
{
    if (auto* button = dynamic_cast<wxButton*>(window); button != nullptr && button->GetLabelText() == "Summary")
        found.push_back(button);
    for (wxWindow* child : window->GetChildren())
        summary_buttons(child, found);
}

// The shown controls within the page that reach past its right edge
// ("name right>width" each); empty when none does.
std::string cut_at_the_right(wxWindow* page)
{
    std::string cut;
    const int width = page->GetClientSize().x;
    std::function<void(wxWindow*)> look = [&](wxWindow* window) {
        for (wxWindow* child : window->GetChildren()) {
            if (!child->IsShown() || child->IsTopLevel())
                continue;
            const wxRect on_page(page->ScreenToClient(child->GetScreenPosition()), child->GetSize());
            if (on_page.GetRight() >= width)
                cut += child->GetName().utf8_string() + " " + std::to_string(on_page.GetRight()) + ">" +
                       std::to_string(width) + " ";
            look(child);
        }
    };
    look(page);
    return cut;
}

class OffLineTypes : public FrameJourney {
protected:
    // Whether the File menu offers Off-line Mode now: the frame's answer to
    // the item's update, as the menu asks it when it opens.
    bool offline_offered()
    {
        wxUpdateUIEvent update(MyFrame::id_offline_mode);
        update.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(update);
        return update.GetSetEnabled() && update.GetEnabled();
    }
    std::vector<std::string> titles_of(wxNotebook* notebook) const
    {
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < notebook->GetPageCount(); ++i)
            titles.push_back(notebook->GetPageText(i).utf8_string());
        return titles;
    }
    static std::string shot_name(const std::string& model, const std::string& page)
    {
        std::string name = "offline-" + model + "-" + page;
        for (char& c : name)
            if (c == ' ' || c == '/')
                c = '-';
        return name;
    }
};

// What a type offers off line: no frame pages for a type without saved
// settings (Off-line Mode is not offered), else the frame's pages and those
// of a current-series logger's Deployment (the pages its catalogue has
// settings for).
struct OffLineRow {
    const char* model;
    std::vector<std::string> frame_pages;
    std::vector<std::string> deployment_pages;
};

const std::vector<std::string> settings_only = {"Setwell"};
const std::vector<std::string> deployment_first = {"Deployment", "Setwell"};

const std::vector<OffLineRow> offline_rows = {
    {"EK100", settings_only, {}},
    {"Galecrest", settings_only, {}},
    {"SE100", settings_only, {}},
    {"KV560 Series", deployment_first, {}},
    {"KV2700", deployment_first, {"Datalogger", "Com Ports Settings", "Ethernet", "PPP", "Network Services", "TLS", "Advanced"}},
    {"KV2700X Series", deployment_first,
     {"Datalogger", "Com Ports Settings", "Ethernet", "QR I/O IP", "PPP", "Cellular", "JX294", "Radio", "GOES",
      "Wi-Fi", "Network Services", "Advanced"}},
    {"KV380 Series", deployment_first, {"Datalogger", "Com Ports Settings", "Ethernet", "PPP", "Network Services", "Advanced"}},
    {"KV4700", deployment_first, {"Datalogger", "Com Ports Settings", "Ethernet", "PPP", "Network Services", "Advanced"}},
    {"KV640 Series", deployment_first, {"Datalogger", "Com Ports Settings", "Ethernet", "Radio", "GOES", "Network Services"}},
    {"KV690 Series", deployment_first,
     {"Datalogger", "Com Ports Settings", "Ethernet", "PPP", "Cellular", "Wi-Fi", "Network Services", "TLS",
      "Advanced"}},
    {"KV9 Series", deployment_first, {"Datalogger", "Com Ports Settings", "Network Services", "TLS", "Advanced"}},
    {"TORVEX 12", deployment_first,
     {"Datalogger", "Com Ports Settings", "Ethernet", "QR I/O IP", "GOES", "Network Services", "TLS", "Advanced"}},
    {"TORVEX 4", deployment_first, {"Datalogger", "Com Ports Settings", "JX294", "GOES", "Network Services", "Advanced"}},
    {"TORVEX 7", deployment_first, {"Datalogger", "Com Ports Settings", "Network Services"}},
    // Offered without saved settings: no Off-line Mode.
    {"BZ410 Series", {}, {}}, {"CM-100", {}, {}}, {"CM-200", {}, {}}, {"DK72A", {}, {}}, {"DX370", {}, {}},
    {"HKB300", {}, {}}, {"HKS410", {}, {}}, {"HKS835", {}, {}}, {"HKS970", {}, {}}, {"HZ731 Series", {}, {}},
    {"JX250", {}, {}}, {"JX263", {}, {}}, {"JX263A", {}, {}}, {"JX281", {}, {}}, {"JX293", {}, {}},
    {"JX294", {}, {}}, {"JX700M", {}, {}}, {"KV17X", {}, {}}, {"KV17X-PG", {}, {}}, {"KV17X-TD", {}, {}},
    {"KV36X", {}, {}}, {"KV36X-PG", {}, {}}, {"KV36X-TD", {}, {}}, {"KV6700", {}, {}}, {"KV830", {}, {}},
    {"KV830-PG", {}, {}}, {"KV830-TD", {}, {}}, {"KV8700X", {}, {}}, {"LF330", {}, {}}, {"LF350", {}, {}},
    {"MFQ300A/MFQ400", {}, {}}, {"NKP-CAN", {}, {}}, {"NKP-SIO4", {}, {}}, {"NKQ-VW700 Series", {}, {}},
    {"PV820", {}, {}}, {"QS743/QS740/QS718", {}, {}}, {"T55", {}, {}}, {"TBxM", {}, {}}, {"UB760", {}, {}},
    {"UHM400 Series", {}, {}}, {"UW450", {}, {}}, {"Unknown", {}, {}}, {"YM430", {}, {}}, {"YM580", {}, {}},
    {"YV310", {}, {}}, {"YV520 Series", {}, {}}, {"YV580", {}, {}}, {"YV581", {}, {}}, {"ZJM Series", {}, {}},
};

std::vector<OffLineRow> rows_with_saved_settings()
{
    std::vector<OffLineRow> rows;
    for (const OffLineRow& row : offline_rows)
        if (!row.frame_pages.empty())
            rows.push_back(row);
    return rows;
}

} // namespace

TEST_F(OffLineTypes, OffLineModeIsOfferedExactlyWhereATypeHasSavedSettings)
{
    open();
    std::vector<std::string> models;
    for (const auto& type : frame->get_catalogue())
        if (type->is_included(config->customisation))
            models.push_back(type->get_model_name().to_utf8().c_str());
    std::vector<std::string> without_row;
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        choose(model);
        const bool has_settings = frame->get_current_type()->has_default_summaries();
        EXPECT_EQ(offline_offered(), has_settings);
        const auto row = std::find_if(offline_rows.begin(), offline_rows.end(),
                                      [&](const OffLineRow& each) { return model == each.model; });
        if (row == offline_rows.end())
            without_row.push_back(model);
        else
            EXPECT_EQ(!row->frame_pages.empty(), has_settings) << "saved settings as the table of pages says";
    }
    EXPECT_EQ(without_row, std::vector<std::string>{}) << "every type offered has its row in the table";
}

class OffLinePages : public OffLineTypes, public ::testing::WithParamInterface<OffLineRow> {};

TEST_P(OffLinePages, OpenEveryPageTheSavedSettingsGive)
{
    const OffLineRow& row = GetParam();
    const std::string model = row.model;
    open();
    choose(model);
    ModalDriver<DlgSelectSummary> pick([](DlgSelectSummary* dialog) { dialog->EndModal(DlgSelectSummary::id_ok); });
    command(MyFrame::id_offline_mode);
    ASSERT_TRUE(pump_until([&] { return frame->get_state() == MyFrame::state_offline; }, std::chrono::seconds(20)));
    quiet();
    EXPECT_EQ(page_titles(), row.frame_pages);
    auto* deployment = find_page<DevKvu::Deployment>();
    if (deployment != nullptr && !row.deployment_pages.empty()) {
        wxNotebook* book = deployment->get_notebook();
        ASSERT_TRUE(pump_until([&] { return book->GetPageCount() > 0; }, std::chrono::seconds(20)));
        EXPECT_EQ(titles_of(book), row.deployment_pages);
        for (std::size_t at = 0; at < book->GetPageCount(); ++at) {
            book->SetSelection(at);
            quiet();
            save_screenshot(frame, shot_name(model, book->GetPageText(at).utf8_string()));
            // At the frame's default size nothing of a page runs off its right.
            EXPECT_EQ(cut_at_the_right(book->GetPage(at)), "") << book->GetPageText(at).utf8_string();
        }
        // A new device's services are there to switch, HTTPS where it has TLS.
        const bool tls = std::find(row.deployment_pages.begin(), row.deployment_pages.end(), "TLS") !=
                         row.deployment_pages.end();
        for (auto* page : deployment->get_pages())
            if (auto* network = dynamic_cast<DevKvu::NetworkSubPanel*>(page)) {
                for (int4 service :
                     {DevKvu::service_http, DevKvu::service_ftp, DevKvu::service_telnet, DevKvu::service_ping})
                    if (auto* box = network->get_service_box(service)) {
                        EXPECT_TRUE(box->IsEnabled()) << service;
                    }
                if (auto* https = network->get_service_box(DevKvu::service_https)) {
                    EXPECT_EQ(https->IsEnabled(), tls);
                }
                EXPECT_TRUE(network->get_port()->IsEnabled());
                EXPECT_EQ(network->get_port()->get_value(), 6785);
            }
    } else {
        save_screenshot(frame, shot_name(model, page_titles().front()));
    }
    // Each summary window of the state, the settings editor's and the
    // Deployment's, is titled in the one wording, by the type's name.
    std::vector<wxButton*> summaries;
    for (std::size_t at = 0; at < frame->get_notebook()->GetPageCount(); ++at)
        summary_buttons(frame->get_notebook()->GetPage(at), summaries);
    EXPECT_EQ(summaries.size(), row.frame_pages.size()) << "one Summary button a page";
    for (wxButton* button : summaries) {
        wxString title;
        bool fits = false;
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        wxTEST_DIALOG(button->GetEventHandler()->ProcessEvent(click), SummaryTitle(&title, &fits));
        EXPECT_EQ(title.utf8_string(), model + " Current Settings");
        EXPECT_TRUE(fits) << "the summary's table runs off the window's right";
    }
    MenuOpener menus(frame);
    EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Backup", "Options", "Help"}));
    command(MyFrame::id_connect);
    EXPECT_TRUE(pump_until([&] { return frame->get_state() == MyFrame::state_idle; }, std::chrono::seconds(20)));
}

INSTANTIATE_TEST_SUITE_P(EveryTypeWithSavedSettings, OffLinePages, ::testing::ValuesIn(rows_with_saved_settings()),
                         [](const ::testing::TestParamInfo<OffLineRow>& info) {
                             std::string name;
                             for (const char* c = info.param.model; *c != '\0'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

namespace {

// Keeps the text of the message box shown and closes it.
class OffLineRefusal : public wxExpectModal<wxMessageDialog> {
public:
    explicit OffLineRefusal(wxString* text) : wxExpectModal<wxMessageDialog>(wxID_OK), text(text) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *text = dialog->GetMessage();
        return wxID_OK;
    }

private:
    wxString* text;
};

} // namespace

// A type without saved settings greys Off-line Mode and says why beside it;
// its key Alt+M, pressed anyway, says so in a sentence, and nothing opens.
TEST_F(OffLineTypes, AGreyOffLineModeSaysWhyAndItsKeyTellsTheUser)
{
    open();
    for (const char* model : {"ZJM Series", "JX263", "YM580"}) {
        SCOPED_TRACE(model);
        choose(model);
        ASSERT_FALSE(offline_offered());
        ASSERT_TRUE(pump_until([&] {
            return frame->GetMenuBar()->GetLabel(MyFrame::id_offline_mode) ==
                   "Off-line &Mode (the chosen type has no saved settings)\tAlt+M";
        })) << frame->GetMenuBar()->GetLabel(MyFrame::id_offline_mode).utf8_string();
        wxString said;
        wxTEST_DIALOG(EXPECT_TRUE(input.key(frame, 'M', wxMOD_ALT)), OffLineRefusal(&said));
        EXPECT_EQ(said.utf8_string(), std::string("The ") + model +
                                          " has no saved settings to open off line: connect to the device to see "
                                          "and change its settings.");
        EXPECT_EQ(frame->get_state(), MyFrame::state_idle);
    }
    // The menus last: one closed by a click beside the frame leaves the
    // keyboard focus off it.
    {
        MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each([&](std::size_t index) {
            if (index == 0)
                save_screenshot(frame, shot_name("YM580", "file-menu"));
        }),
                  (std::vector<std::string>{"File", "Backup", "Options", "Help"}));
    }
    // A type that has them offers the item with its plain text again.
    choose("EK100");
    EXPECT_TRUE(offline_offered());
    EXPECT_TRUE(pump_until([&] {
        return frame->GetMenuBar()->GetLabel(MyFrame::id_offline_mode) == "Off-line &Mode\tAlt+M";
    })) << frame->GetMenuBar()->GetLabel(MyFrame::id_offline_mode).utf8_string();
}

