// The older Pelgram loggers exported to the stand-in server process: a
// polled KV17X-PG carries the poll's collection schedule only, an unpolled
// KV568 the schedule switched off.
#include "foundation/tests/support/test_secret_key.h"
#include "foundation/xml.h"
#include "rezevud/export/network_map_branch.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/harvex/harvex_models.h"
#include "rezevud/models/harvex/harvex_ports.h"
#include "rezevud/models/kv36xpg/dev_kv36xpg.h"
#include "rezevud/models/kv36xpg/kv36xpg_models.h"
#include "rezevud/models/kv5xx/dev_kv5xx.h"
#include "rezevud/models/kv5xx/kv5xx_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "veyra/harvex/map_export.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using ElementHandle = Tev::SharedPtr<Tev::Xml::Element>;

// Confirms whatever list it is given, even an empty one, so the end of a run always has to come
// through on_finished.
class OlderExportClient : public Veyra::Harvex::MapExportClient {
public:
    void on_changes(Veyra::Harvex::MapExport* flow, const ElementHandle&, const ElementHandle&) override
    {
        flow->confirm();
    }
    void on_finished(Veyra::Harvex::MapExport*, bool applied, const std::string& text) override
    {
        // A failure with no text still gives "failed ", so a finished run never leaves this empty,
        // and the test can wait on it without a separate flag.
        finished = applied ? "applied" : "failed " + text;
    }
    std::string finished;
};

// Holds a plan with one server computer; the test adds the loggers and links them to it by serial
// port.
class OlderLoggersExport : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override
    {
        start_owner();
        register_device_types();
        register_harvex_models();
        register_kv36xpg_models();
        register_kv5xx_models();
        // Set once for the fixture, so the test finds its loggers on the server as Net_North and
        // Net_South.
        model.set_model_prefix("Net");
        server = &dynamic_cast<DevHarvex&>(add_device(harvex_type_code, "Hill"));
    }

    // Names only the station. The reference stays good because the model holds the station after
    // the local handle is gone.
    DeviceBase& add_device(uint4 type, const char* station)
    {
        Tev::SharedPtr<Station> made = add_test_station(model, {type});
        made->set_name(station);
        return *made->get_devices().front();
    }

    // Gives each logger a serial port stack of its own on the server. A failed ASSERT leaves this
    // helper only; the calling test goes on.
    void link_to_server(const Tev::SharedPtr<ProtocolStack>& port, const char* com)
    {
        Tev::SharedPtr<DeviceLink> link = model.add_link(server->make_stack(DevHarvex::serial_port), port);
        ASSERT_TRUE(link);
        // The server's stack is the first argument of add_link, so the first end is its side and
        // the COM name lands on the server's port.
        dynamic_cast<MySerialPort&>(*link->get_first()->get_members().front()).set_port_name(com);
    }

    Tev::Testing::TestSecretKey key;
    Model model;
    // Owned by the model; null until SetUp has run.
    DevHarvex* server = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Fronts, OlderLoggersExport, ::testing::Values("tcp"), Veyra::Testing::front_name);

} // namespace

// Both loggers go out in one export, so the poll is the only thing in the plan that sets their
// collection apart beyond type and address.
TEST_P(OlderLoggersExport, APolledLoggerHasThePollsScheduleAndAnUnpolledOneNone)
{
    auto& polled = dynamic_cast<DevKv36XPg&>(add_device(Kv36xPgType::kv17x, "North"));
    polled.set_pelgram_address(12);
    link_to_server(polled.port(Kv36xPgPort::rs232), "COM1");
    auto& unpolled = dynamic_cast<DevKv5xx&>(add_device(Kv5xxType::kv568, "South"));
    unpolled.set_pelgram_address(13);
    link_to_server(unpolled.get_rs232_stack(), "COM2");
    // The poll is made by the server for the first logger only. It has to be in the model before
    // build_branch runs, as the branch is built from the model.
    Tev::SharedPtr<ActivityBase> poll = server->create_activity(polled, activity_scheduled_poll);
    ASSERT_TRUE(poll);
    model.add_activity(poll);

    // Outlives the flow, which holds a pointer to it, because it is declared first.
    OlderExportClient client;
    Veyra::Harvex::MapExport flow;
    flow.set_logon(u"planner", u"", u"Plotwise");
    flow.set_planned_map(build_branch(model, *server));
    flow.start(&client, new_router());
    // ASSERT, because the settings read below mean nothing unless the export has ended and been
    // applied.
    ASSERT_TRUE(poll_until([&] { return !client.finished.empty(); }, 60000));
    ASSERT_EQ(client.finished, "applied");
    const std::string map = front->command("map show");
    // The names are matched together with the number after them, so each logger must also have
    // arrived as its own type: 42 for the KV17X-PG and 43 for the KV568.
    EXPECT_NE(map.find("Net_North/42/"), std::string::npos) << map;
    EXPECT_NE(map.find("Net_South/43/"), std::string::npos) << map;
    // The schedule's first byte is whether collection is on (true as ff).
    const std::string north = front->command("get-setting Net_North 5");
    const std::string south = front->command("get-setting Net_South 5");
    // rfind with position 0 matches at the start only. The rest of the schedule is left open, so
    // other collection settings may change without breaking this test.
    EXPECT_EQ(north.rfind("ok ff", 0), 0u) << north;
    EXPECT_EQ(south.rfind("ok 00", 0), 0u) << south;
}
