// The fixture library's KV2700, a current-series logger of the older family
// configured over Pelgram, connected through the find page to the engine's
// node: the deployment notebook comes first with every page its catalogue
// holds settings for, each page showing the logger's values. Screenshots of
// every page go to <build>/screenshots.
#include "apps/tunevo/devices/kvu/network_sub_panel.h"
#include "apps/tunevo/devices/kvu/tcpip_sub_panel.h"
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace {

class KvuKv2700Journey : public KvuTesting::EngineNodeJourney {};

} // namespace

TEST_F(KvuKv2700Journey, TheDeploymentShowsEveryPageOfItsCatalogue)
{
    host.config->auto_os_updates = false;
    connect(DevKvu::Model::kv2700, 12, "KV2700.Std.32");
    DevKvu::Deployment* book = deployment();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(selected_title(), "Deployment");
    EXPECT_EQ(dynamic_cast<DevKvu::KvuBase&>(*type).get_settings_major_version(), 5);
    const std::vector<std::string> titles = {"Datalogger", "Com Ports Settings", "Ethernet", "Network Services",
                                             "TLS", "Advanced"};
    EXPECT_EQ(DeviceTesting::page_titles(book->get_notebook()), titles);

    for (std::size_t at = 0; at < book->get_notebook()->GetPageCount(); ++at) {
        book->get_notebook()->SetSelection(at);
        pump_for(std::chrono::milliseconds(100));
        const std::string title = book->get_notebook()->GetPageText(at).utf8_string();
        std::string name = "kvu-kv2700-" + title;
        for (char& c : name)
            if (c == ' ' || c == '/')
                c = '-';
        save_screenshot(frame, name);
        EXPECT_FALSE(is_blank(capture(frame))) << title;
    }

    for (auto* page : book->get_pages()) {
        if (auto* ethernet = dynamic_cast<DevKvu::TcpipSubPanel*>(page)) {
            EXPECT_EQ(ethernet->get_ip_address()->GetValue().utf8_string(), "192.168.1.20");
            EXPECT_EQ(ethernet->get_info()->GetValue().utf8_string(), "Link up");
        }
        if (auto* network = dynamic_cast<DevKvu::NetworkSubPanel*>(page)) {
            // The older family's switches, without HTTPS.
            EXPECT_EQ(network->get_service_box(DevKvu::service_https), nullptr);
            EXPECT_TRUE(network->get_service_box(DevKvu::service_http)->GetValue());
        }
    }
    EXPECT_TRUE(host.reports.empty());
}
