// The fixture library's current-series loggers connected through the find
// page to the engine's node: the KV2700 (of the older family) and the KV690
// and TORVEX 12 (each with a map of its own). The deployment notebook comes
// first with every page the model's catalogue holds settings for, each page
// showing the logger's values. Screenshots of every page go to
// <build>/screenshots.
#include "apps/tunevo/devices/kvu/advanced_sub_panel.h"
#include "apps/tunevo/devices/kvu/network_sub_panel.h"
#include "apps/tunevo/devices/kvu/ppp_sub_panel.h"
#include "apps/tunevo/devices/kvu/tcpip_sub_panel.h"
#include "apps/tunevo/devices/kvu/tls_sub_panel.h"
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace {

const std::vector<std::string> every_page_titles = {"Datalogger", "Com Ports Settings", "Ethernet",
                                                    "Network Services", "TLS", "Advanced"};
// The TORVEX 12's catalogue holds the first QR I/O IP interface and the GOES
// transmitter.
const std::vector<std::string> torvex12_page_titles = {"Datalogger", "Com Ports Settings", "Ethernet", "QR I/O IP",
                                                       "GOES",       "Network Services",   "TLS",      "Advanced"};
// The catalogues that hold the PPP setting (common 125) show its page too.
const std::vector<std::string> ppp_page_titles = {"Datalogger", "Com Ports Settings", "Ethernet", "PPP",
                                                  "Network Services", "TLS", "Advanced"};
// The KV690's catalogue holds the cellular modem and the Wi-Fi settings too.
const std::vector<std::string> kv690_page_titles = {"Datalogger", "Com Ports Settings", "Ethernet", "PPP",
                                                    "Cellular",   "Wi-Fi",              "Network Services",
                                                    "TLS",        "Advanced"};

class KvuKv2700Journey : public KvuTesting::EngineNodeJourney {
protected:
    // Connects the model, checks the notebook's pages and screenshots each.
    DevKvu::Deployment* shows_every_page(DevKvu::Model model, const std::string& json, uint1 major,
                                         const std::string& shot_prefix,
                                         const std::vector<std::string>& titles = every_page_titles)
    {
        host.config->auto_os_updates = false;
        connect_node(model, json);
        DevKvu::Deployment* book = deployment();
        if (book == nullptr) {
            ADD_FAILURE() << "no deployment notebook";
            return nullptr;
        }
        EXPECT_EQ(selected_title(), "Deployment");
        EXPECT_EQ(dynamic_cast<DevKvu::KvuBase&>(*type).get_settings_major_version(), major);
        EXPECT_EQ(DeviceTesting::page_titles(book->get_notebook()), titles);
        for (std::size_t at = 0; at < book->get_notebook()->GetPageCount(); ++at) {
            EXPECT_TRUE(DeviceTesting::show_page(book->get_notebook(), at)) << "page " << at << " was not shown";
            const std::string title = book->get_notebook()->GetPageText(at).utf8_string();
            std::string name = shot_prefix + title;
            for (char& c : name)
                if (c == ' ' || c == '/')
                    c = '-';
            save_screenshot(frame, name);
            EXPECT_FALSE(is_blank(capture(frame))) << title;
        }
        return book;
    }
    // A current-family model whose catalogue holds every page's settings:
    // the five service switches (HTTPS enabled by the TLS settings), the
    // SFTP key and the Advanced page.
    void shows_current_family_pages(DevKvu::Model model, const std::string& json, uint1 major,
                                    const std::string& shot_prefix,
                                    const std::vector<std::string>& titles = every_page_titles)
    {
        DevKvu::Deployment* book = shows_every_page(model, json, major, shot_prefix, titles);
        ASSERT_NE(book, nullptr);
        auto* network = page_of<DevKvu::NetworkSubPanel>(book);
        ASSERT_NE(network, nullptr);
        for (int4 service : {DevKvu::service_http, DevKvu::service_https, DevKvu::service_ftp,
                             DevKvu::service_telnet, DevKvu::service_ping}) {
            ASSERT_NE(network->get_service_box(service), nullptr) << service;
            EXPECT_TRUE(network->get_service_box(service)->IsEnabled()) << service;
            EXPECT_TRUE(network->get_service_box(service)->GetValue()) << service;
        }
        auto* tls = page_of<DevKvu::TlsSubPanel>(book);
        ASSERT_NE(tls, nullptr);
        EXPECT_TRUE(tls->get_button(DevKvu::TlsSubPanel::id_set_sftp_key)->IsEnabled()) << "the SFTP key is there";
        EXPECT_TRUE(tls->get_sftp_public_key()->IsEnabled());
        EXPECT_NE(page_of<DevKvu::AdvancedSubPanel>(book), nullptr);
        EXPECT_TRUE(host.reports.empty());
    }
    template <typename Page> static Page* page_of(DevKvu::Deployment* book)
    {
        for (auto* page : book->get_pages())
            if (auto* found = dynamic_cast<Page*>(page))
                return found;
        return nullptr;
    }
};

} // namespace

TEST_F(KvuKv2700Journey, TheDeploymentShowsEveryPageOfItsCatalogue)
{
    DevKvu::Deployment* book =
        shows_every_page(DevKvu::Model::kv2700, KvuTesting::node_json(12, "KV2700.Std.32"), 5, "kvu-kv2700-",
                         ppp_page_titles);
    ASSERT_NE(book, nullptr);
    auto* ethernet = page_of<DevKvu::TcpipSubPanel>(book);
    ASSERT_NE(ethernet, nullptr);
    EXPECT_EQ(ethernet->get_ip_address()->GetValue().utf8_string(), "192.168.1.20");
    EXPECT_EQ(ethernet->get_info()->GetValue().utf8_string(), "Link up");
    // The older family's power mode and router flag have identifiers of
    // their own; the PPP setting offers every port code.
    EXPECT_EQ(ethernet->get_power()->GetCount(), 3u);
    EXPECT_EQ(ethernet->get_power()->GetStringSelection().utf8_string(), "Always On");
    auto* advanced = page_of<DevKvu::AdvancedSubPanel>(book);
    ASSERT_NE(advanced, nullptr);
    EXPECT_EQ(advanced->get_choice(DevKvu::AdvancedSubPanel::id_is_router)->GetStringSelection().utf8_string(),
              "False");
    auto* ppp = page_of<DevKvu::PppSubPanel>(book);
    ASSERT_NE(ppp, nullptr);
    EXPECT_EQ(ppp->get_config()->GetCount(), 13u);
    EXPECT_EQ(ppp->get_config()->GetStringSelection().utf8_string(), "Inactive");
    auto* network = page_of<DevKvu::NetworkSubPanel>(book);
    ASSERT_NE(network, nullptr);
    // The older family's switches, without HTTPS.
    EXPECT_EQ(network->get_service_box(DevKvu::service_https), nullptr);
    EXPECT_TRUE(network->get_service_box(DevKvu::service_http)->GetValue());
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(KvuKv2700Journey, TheKv690ShowsEveryPageUnderItsMapsIdentifiers)
{
    shows_current_family_pages(DevKvu::Model::kv690, KvuTesting::kv6xx_node_json(66, "KV690.Std.1.0"), 1,
                               "kvu-kv690-", kv690_page_titles);
}

TEST_F(KvuKv2700Journey, TheTorvex12ShowsEveryPageUnderItsMapsIdentifiers)
{
    shows_current_family_pages(DevKvu::Model::torvex12, KvuTesting::node_json(73, "TORVEX12.Std.1.0"), 5,
                               "kvu-torvex12-", torvex12_page_titles);
}
