// Every type Tunevo's list offers, chosen as a user chooses it in the main
// frame on the library built beside the program: File > Off-line Mode is
// offered exactly where the type's description brings saved settings, and
// there it opens every page those settings give, with the current-series
// loggers' Network Services switches and port on where the settings hold
// them. Each page of each off-line state is saved as a screenshot, and the
// menus of the state opened.
#include "apps/tunevo/devices/kvu/core/kvu_models.h"
#include "apps/tunevo/devices/kvu/deployment.h"
#include "apps/tunevo/devices/kvu/network_sub_panel.h"
#include "apps/tunevo/devices/select_summary_dialog.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/notebook.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace Tev;
using namespace Tev::Testing;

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

// The pages of a type with saved settings: the frame's, those of a
// current-series logger's Deployment (the pages its catalogue has settings
// for), and whether its Network Services switches and port are there to
// edit.
struct OffLineRow {
    const char* model;
    std::vector<std::string> frame_pages;
    std::vector<std::string> deployment_pages;
    bool network_on;
};

const std::vector<std::string> settings_only = {"Setwell"};
const std::vector<std::string> deployment_first = {"Deployment", "Setwell"};

const OffLineRow offline_rows[] = {
    {"EK100", settings_only, {}, false},
    {"Galecrest", settings_only, {}, false},
    {"SE100", settings_only, {}, false},
    {"KV560 Series", deployment_first, {}, false},
    {"KV2700", deployment_first,
     {"Datalogger", "Com Ports Settings", "Ethernet", "PPP", "Network Services", "TLS", "Advanced"}, true},
    {"KV2700X Series", deployment_first,
     {"Datalogger", "Com Ports Settings", "Ethernet", "QR I/O IP", "PPP", "Cellular", "JX294", "Radio", "GOES",
      "Wi-Fi", "Network Services", "Advanced"},
     true},
    {"KV380 Series", deployment_first,
     {"Datalogger", "Com Ports Settings", "Ethernet", "PPP", "Network Services", "Advanced"}, true},
    {"KV4700", deployment_first,
     {"Datalogger", "Com Ports Settings", "Ethernet", "PPP", "Network Services", "Advanced"}, true},
    {"KV640 Series", deployment_first,
     {"Datalogger", "Com Ports Settings", "Ethernet", "Radio", "GOES", "Network Services"}, false},
    {"KV690 Series", deployment_first,
     {"Datalogger", "Com Ports Settings", "Ethernet", "PPP", "Cellular", "Wi-Fi", "Network Services", "TLS",
      "Advanced"},
     true},
    {"KV9 Series", deployment_first, {"Datalogger", "Com Ports Settings", "Network Services", "TLS"}, false},
    {"TORVEX 12", deployment_first,
     {"Datalogger", "Com Ports Settings", "Ethernet", "QR I/O IP", "GOES", "Network Services", "TLS", "Advanced"},
     true},
    {"TORVEX 4", deployment_first, {"Datalogger", "Com Ports Settings", "JX294", "GOES", "Network Services"}, false},
    {"TORVEX 7", deployment_first, {"Datalogger", "Com Ports Settings", "Network Services"}, false},
};

} // namespace

TEST_F(OffLineTypes, OffLineModeIsOfferedExactlyWhereATypeHasSavedSettings)
{
    open();
    std::vector<std::string> models;
    for (const auto& type : frame->get_catalogue())
        if (type->is_included(config->customisation))
            models.push_back(type->get_model_name().to_utf8().c_str());
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        choose(model);
        const bool has_settings = frame->get_current_type()->has_default_summaries();
        EXPECT_EQ(offline_offered(), has_settings);
        const bool listed = std::any_of(std::begin(offline_rows), std::end(offline_rows),
                                        [&](const OffLineRow& row) { return model == row.model; });
        EXPECT_EQ(listed, has_settings) << "saved settings as the table of pages says";
    }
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
    pump_for(std::chrono::milliseconds(300));
    EXPECT_EQ(page_titles(), row.frame_pages);
    auto* deployment = find_page<DevKvu::Deployment>();
    if (deployment != nullptr && !row.deployment_pages.empty()) {
        wxNotebook* book = deployment->get_notebook();
        ASSERT_TRUE(pump_until([&] { return book->GetPageCount() > 0; }, std::chrono::seconds(20)));
        EXPECT_EQ(titles_of(book), row.deployment_pages);
        for (std::size_t at = 0; at < book->GetPageCount(); ++at) {
            book->SetSelection(at);
            pump_for(std::chrono::milliseconds(50));
            save_screenshot(frame, shot_name(model, book->GetPageText(at).utf8_string()));
        }
        for (auto* page : deployment->get_pages())
            if (auto* network = dynamic_cast<DevKvu::NetworkSubPanel*>(page)) {
                for (int4 service :
                     {DevKvu::service_http, DevKvu::service_ftp, DevKvu::service_telnet, DevKvu::service_ping})
                    if (auto* box = network->get_service_box(service)) {
                        EXPECT_EQ(box->IsEnabled(), row.network_on) << service;
                    }
                EXPECT_EQ(network->get_port()->IsEnabled(), row.network_on);
            }
    } else {
        save_screenshot(frame, shot_name(model, page_titles().front()));
    }
    MenuOpener menus(frame);
    EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Backup", "Options", "Help"}));
    command(MyFrame::id_connect);
    EXPECT_TRUE(pump_until([&] { return frame->get_state() == MyFrame::state_idle; }, std::chrono::seconds(20)));
}

INSTANTIATE_TEST_SUITE_P(EveryTypeWithSavedSettings, OffLinePages, ::testing::ValuesIn(offline_rows),
                         [](const ::testing::TestParamInfo<OffLineRow>& info) {
                             std::string name;
                             for (const char* c = info.param.model; *c != '\0'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });
