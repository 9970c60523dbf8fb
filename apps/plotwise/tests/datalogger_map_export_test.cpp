// A plan with a TORVEX 7 and a KV2700X behind one server computer, their
// map elements built by the planner's models and exported through the
// map export to the stand-in server over TCP: the server then holds both
// dataloggers under their serial ports with the models' types (71 and 67)
// and their settings.
#include "apps/plotwise/registrations/registrations.h"
#include "rezevud/model/pelgram_network.h"
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/models/kv2700x/dev_kv2700x.h"
#include "rezevud/models/torvex7/dev_torvex7.h"
#include "veyra/harvex/map_export.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using ElementHandle = Tev::SharedPtr<Tev::Xml::Element>;

class DataloggerExportClient : public Veyra::Harvex::MapExportClient {
public:
    void on_changes(Veyra::Harvex::MapExport* flow, const ElementHandle&, const ElementHandle&) override
    {
        flow->confirm();
    }
    void on_change_applied(Veyra::Harvex::MapExport*, const ElementHandle&) override {}
    void on_finished(Veyra::Harvex::MapExport*, bool applied, const std::string& text) override
    {
        finished = true;
        outcome = std::string(applied ? "finished" : "failed") + (text.empty() ? "" : " " + text);
    }
    bool finished = false;
    std::string outcome;
};

class DataloggerMapExport : public Veyra::Testing::TransactionTest {
protected:
    DeviceBase& add_device(uint4 type, const char* station, const char* name)
    {
        Tev::SharedPtr<Station> made = add_test_station(model, {type});
        made->set_name(station);
        DeviceBase& added = *made->get_devices().front();
        added.set_name(name);
        return added;
    }

    Tev::Testing::TestSecretKey key;
    Model model;
};

INSTANTIATE_TEST_SUITE_P(Tcp, DataloggerMapExport, ::testing::Values("tcp"), Veyra::Testing::front_name);

TEST_P(DataloggerMapExport, TheServerHoldsBothDataloggersWithTheirSettings)
{
    Plotwise::register_program_texts();
    Plotwise::register_device_types();
    auto& server = dynamic_cast<DevHarvex&>(add_device(harvex_type_code, "Office", "Server"));
    model.set_model_prefix("A");
    auto& torvex = dynamic_cast<DevTorvex7&>(add_device(99, "North", "Logger1"));
    torvex.set_pelgram_address(7);
    torvex.set_security_codes(11, 0, 0);
    auto& kv2700x = dynamic_cast<DevKv2700x&>(add_device(kv2700x_type_code, "South", "Logger2"));
    kv2700x.set_pelgram_address(8);
    kv2700x.set_pelgram_encryption_key("k8");
    ProtocolStack& torvex_port = *torvex.port(Torvex7Port::rs232a);
    ProtocolStack& kv2700x_port = *kv2700x.port(Kv2700xPort::cpi);
    Tev::SharedPtr<DeviceLink> first = model.add_link(server.make_stack(DevHarvex::serial_port), torvex.port(Torvex7Port::rs232a));
    Tev::SharedPtr<DeviceLink> second = model.add_link(server.make_stack(DevHarvex::serial_port), kv2700x.port(Kv2700xPort::cpi));
    ASSERT_TRUE(first && second);
    torvex_port.set_max_packet_size(500, true);

    // Each datalogger's route from its server port, as the export walks it.
    ElementHandle root(new Tev::Xml::Element(u"network-map"));
    for (auto [link, port, device] :
         {std::tuple{first, &torvex_port, static_cast<DeviceBase*>(&torvex)},
          std::tuple{second, &kv2700x_port, static_cast<DeviceBase*>(&kv2700x)}}) {
        ProtocolStack* serial = link->get_first().get();
        const PelgramLink hop({serial, port});
        ElementHandle parent = server.make_network_map(root, *serial, {}, server, hop);
        ASSERT_TRUE(device->make_network_map(root, *port, parent, server, hop));
    }

    start_owner();
    DataloggerExportClient client;
    Veyra::Harvex::MapExport flow;
    flow.set_logon(u"planner", u"", u"Plotwise");
    flow.set_planned_map(root);
    flow.start(&client, new_router());
    ASSERT_TRUE(poll_until([&] { return client.finished; }, 60000));
    EXPECT_EQ(client.outcome, "finished");

    std::ostringstream planned;
    root->output(planned, false);
    const std::string map = front->command("map show");
    for (const std::string device : {"A_North/71/", "A_South/67/"})
        EXPECT_NE(map.find(device), std::string::npos) << map << "\nplanned " << planned.str();
    EXPECT_LT(map.find("A_North/71/"), map.find("A_South/67/")) << map;
    // The device's own settings in the server's form.
    EXPECT_EQ(front->command("get-setting A_North 55"), "ok 0007");
    // The security code as the server keeps it: a text of the number.
    EXPECT_EQ(front->command("get-setting A_North 6"), "ok 000000023131");
    EXPECT_EQ(front->command("get-setting A_North 3"), "ok 000001f4");
    EXPECT_EQ(front->command("get-setting A_South 55"), "ok 0008");
    EXPECT_EQ(front->command("get-setting A_South 130"), "ok 000000026b38");
    // No packet size on the KV2700X's port: no setting 3.
    EXPECT_EQ(front->command("get-setting A_South 3"), "error no such setting");
}

} // namespace
