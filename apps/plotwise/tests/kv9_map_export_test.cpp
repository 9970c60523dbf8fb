// A plan of a KV9 polled by the server computer over its serial port,
// exported as the planner's export runs it (Veyra's MapExport) to the
// server stand-in process: the server's map then holds the KV9 as type 63
// under the port and Pelgram port elements, its settings in the model's
// order with the poll's schedule in place of the switched-off one, and a
// second export has nothing to change.
#include "foundation/tests/support/test_secret_key.h"
#include "foundation/xml.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/framework/activity.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/harvex/harvex_ports.h"
#include "rezevud/models/harvex/harvex_models.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/models/kv9/kv9_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "veyra/harvex/map_export.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using ElementHandle = Tev::SharedPtr<Tev::Xml::Element>;
namespace K = Kv9Port;

class Kv9ExportClient : public Veyra::Harvex::MapExportClient {
public:
    void on_changes(Veyra::Harvex::MapExport* flow, const ElementHandle&, const ElementHandle& changes) override
    {

        change_count = int(changes->child_count());
        list = changes;
        if (change_count > 0) {
            flow->confirm();
            return;
        }
        // Nothing to apply: the lock is let go without a report.
        flow->cancel();
        done = true;
    }
    void on_finished(Veyra::Harvex::MapExport*, bool applied, const std::string& text) override
    {
        finished = applied ? "applied" : "failed " + text;
        done = true;
    }
    int change_count = -1;
    ElementHandle list;
    std::string finished;
    bool done = false;
};

class Kv9MapExport : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override
    {
        start_owner();
        register_device_types();
        register_harvex_models();
        register_kv9_models();
        server = &dynamic_cast<DevHarvex&>(add_device(harvex_type_code, "Office", "Server"));
        logger = &dynamic_cast<DevKv9&>(add_device(Kv9Type::kv9, "North", "Logger"));
        logger->set_pelgram_address(12);
        link = model.add_link(server->make_stack(DevHarvex::serial_port), logger->port(K::cpi));
        ASSERT_TRUE(link);
        serial = link->get_first().get();
        dynamic_cast<MySerialPort&>(*serial->get_members().front()).set_port_name("COM1");
    }

    DeviceBase& add_device(uint4 type, const char* station, const char* device)
    {
        Tev::SharedPtr<Station> made = add_test_station(model, {type});
        made->set_name(station);
        DeviceBase& added = *made->get_devices().front();
        added.set_name(device);
        return added;
    }

    // The plan's map: the server's port and Pelgram port elements, and
    // the KV9 under them.
    ElementHandle planned_map()
    {
        ElementHandle root(new Tev::Xml::Element(u"network-map"));
        const PelgramLink hop({serial, logger->port(K::cpi).get_rep()});
        ElementHandle branch = server->make_network_map(root, *serial, {}, *server, hop);
        logger->make_network_map(root, *logger->port(K::cpi), branch, *server, hop);
        return root;
    }

    Kv9ExportClient run_export()
    {
        Kv9ExportClient client;
        Veyra::Harvex::MapExport flow;
        flow.set_logon(u"planner", u"", u"Plotwise");
        flow.set_planned_map(planned_map());
        flow.start(&client, new_router());
        EXPECT_TRUE(poll_until([&] { return client.done; }, 60000));
        return client;
    }

    std::string device_setting(const std::string& name, int id)
    {
        return front->command("get-setting " + name + " " + std::to_string(id));
    }

    Tev::Testing::TestSecretKey key;
    Model model;
    DevHarvex* server = nullptr;
    DevKv9* logger = nullptr;
    Tev::SharedPtr<DeviceLink> link;
    ProtocolStack* serial = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Fronts, Kv9MapExport, ::testing::Values("tcp"), Veyra::Testing::front_name);

} // namespace

TEST_P(Kv9MapExport, TheKv9ReachesTheServerWithItsSettingsAndThePollsSchedule)
{
    // Without a poll the element says the collection is off.
    const ElementHandle unpolled = planned_map();
    std::ostringstream text;
    unpolled->output(text, false);
    EXPECT_NE(text.str().find("false 19900101 300000 120000 3 300000"), std::string::npos) << text.str();

    Tev::SharedPtr<ActivityBase> poll = server->create_activity(*logger, 1);
    ASSERT_TRUE(poll);
    model.add_activity(poll);
    // The port's packet size, once the plan has taken the poll.
    logger->port(K::cpi)->get_members().at(1)->set_max_packet_size(500, true);
    std::ostringstream polled_text;
    planned_map()->output(polled_text, false);
    EXPECT_EQ(polled_text.str().find("false 19900101"), std::string::npos) << polled_text.str();
    // The KV9's settings in the model's order, the schedule last.
    const std::string kv9_part = polled_text.str().substr(polled_text.str().find("name=\"North\""));
    std::vector<std::string> ids;
    for (std::size_t at = kv9_part.find("id=\""); at != std::string::npos; at = kv9_part.find("id=\"", at + 1))
        ids.push_back(kv9_part.substr(at + 4, kv9_part.find('"', at + 4) - at - 4));
    EXPECT_EQ(ids, (std::vector<std::string>{"55", "80", "90", "130", "6", "3", "5"})) << kv9_part;

    Kv9ExportClient first = run_export();
    EXPECT_EQ(first.finished, "applied");
    EXPECT_GT(first.change_count, 0);
    const std::string map = front->command("map show");
    EXPECT_NE(map.find(" COM1/11/0 pel-4000/36/1 North/63/2"), std::string::npos) << map;
    // The model's settings: address, callback, description, key, security
    // code and the packet size, then the poll's schedule.
    for (int id : {55, 80, 90, 130, 6, 3, 5})
        EXPECT_EQ(device_setting("North", id).rfind("ok", 0), 0u) << id << ": " << device_setting("North", id);
    EXPECT_EQ(device_setting("North", 55), "ok 000c");
    EXPECT_EQ(device_setting("North", 3), "ok 000001f4");

    // The second export has nothing to change: the server's map shows the
    // flags and the schedule in its own forms ("1", "1 {19900101 ...}"),
    // which are the values the plan wrote.
    Kv9ExportClient second = run_export();
    ASSERT_TRUE(second.list);
    std::ostringstream changes;
    second.list->output(changes, false);
    EXPECT_EQ(second.change_count, 0) << changes.str();
    EXPECT_EQ(second.finished, "");
}
