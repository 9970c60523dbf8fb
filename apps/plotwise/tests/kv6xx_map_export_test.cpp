// A plan of a KV640 and a KV690, each on a serial port of the server
// computer, exported as the planner's export runs it (Veyra's MapExport) to
// the server stand-in process: the server's map then holds both as type 66
// under their port and Pelgram port elements, with their settings in the
// models' order and the switched-off schedule, and a second export adds and
// moves no device.
#include "foundation/tests/support/test_secret_key.h"
#include "foundation/xml.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/station.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/harvex/harvex_models.h"
#include "rezevud/models/harvex/harvex_ports.h"
#include "rezevud/models/kv640/dev_kv640.h"
#include "rezevud/models/kv640/kv640_models.h"
#include "rezevud/models/kv690/dev_kv690.h"
#include "rezevud/models/kv690/kv690_models.h"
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

// Records what one export reports, for the test to read once the flow is gone. A run with changes
// ends with finished filled in; a run without any ends with change_count 0 and finished still
// empty.
class Kv6xxExportClient : public Veyra::Harvex::MapExportClient {
public:
    void on_changes(Veyra::Harvex::MapExport* flow, const ElementHandle&, const ElementHandle& changes) override
    {
        // The count leaves its initial -1 here, so -1 afterwards means the flow never got as far
        // as presenting changes.
        change_count = int(changes->child_count());
        list = changes;
        if (change_count > 0) {
            // done stays false on this path: the wait in run_export has to go on until on_finished
            // brings the result, because returning earlier would destroy the flow in the middle of
            // its work.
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

// Builds the plan in SetUp and exports it through run_export, while device_setting asks the server
// side what arrived.
class Kv6xxMapExport : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override
    {
        start_owner();
        register_device_types();
        register_harvex_models();
        register_kv640_models();
        register_kv690_models();
        // The cast is to a reference, so a type code that yields another class throws here instead
        // of leaving a null pointer for the test body.
        server = &dynamic_cast<DevHarvex&>(add_device(harvex_type_code, "Office", "Server"));
        kv640 = &dynamic_cast<DevKv640&>(add_device(Kv640Type::kv640, "North", "Logger"));
        kv640->set_pelgram_address(12);
        kv690 = &dynamic_cast<DevKv690&>(add_device(Kv690Type::kv690, "South", "Logger"));
        kv690->set_pelgram_address(13);
        kv690->set_pelgram_encryption_key("k690");
        serial640 = link_serial(kv640->port(Kv640Port::rs232), "COM1");
        serial690 = link_serial(kv690->port(Kv690Port::rs232), "COM2");
        // A fatal failure in SetUp keeps the test body from running, so planned_map never
        // dereferences a null serial stack.
        ASSERT_NE(serial640, nullptr);
        ASSERT_NE(serial690, nullptr);
    }

    // The returned reference outlives the local station handle, so it holds only as long as the
    // model keeps the station.
    DeviceBase& add_device(uint4 type, const char* station, const char* device)
    {
        Tev::SharedPtr<Station> made = add_test_station(model, {type});
        made->set_name(station);
        DeviceBase& added = *made->get_devices().front();
        added.set_name(device);
        return added;
    }

    // Makes a new server stack on each call, so each logger gets a serial port of its own. Returns
    // null if the model refuses the link.
    ProtocolStack* link_serial(const Tev::SharedPtr<ProtocolStack>& logger_port, const char* name)
    {
        Tev::SharedPtr<DeviceLink> link = model.add_link(server->make_stack(DevHarvex::serial_port), logger_port);
        if (!link)
            return nullptr;
        // The server's stack was passed to add_link first, so the link's first end is the server's
        // side, whose front member is the serial port to name.
        ProtocolStack* serial = link->get_first().get();
        dynamic_cast<MySerialPort&>(*serial->get_members().front()).set_port_name(name);
        return serial;
    }

    // The plan's map: each logger under its serial port's elements.
    ElementHandle planned_map()
    {
        ElementHandle root(new Tev::Xml::Element(u"network-map"));
        for (auto [serial, logger, port] :
             {std::tuple<ProtocolStack*, DeviceBase*, ProtocolStack*>{serial640, kv640,
                                                                      kv640->port(Kv640Port::rs232).get_rep()},
              std::tuple<ProtocolStack*, DeviceBase*, ProtocolStack*>{serial690, kv690,
                                                                      kv690->port(Kv690Port::rs232).get_rep()}}) {
            // The hop pairs the server's end with the logger's. The server writes its port
            // elements first and returns the branch that the logger's element then goes under, so
            // the two calls can't be swapped.
            const PelgramLink hop({serial, port});
            ElementHandle branch = server->make_network_map(root, *serial, {}, *server, hop);
            logger->make_network_map(root, *port, branch, *server, hop);
        }
        return root;
    }

    Kv6xxExportClient run_export()
    {
        // Declared before the flow, which gets its address: locals are destroyed in reverse order,
        // so the client is still alive when the flow goes. On a timeout the half-filled client is
        // returned after the failure is recorded.
        Kv6xxExportClient client;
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
    // The raw pointers below are filled in by SetUp and refer to objects of this plan, so they are
    // of no use beyond its life.
    Model model;
    DevHarvex* server = nullptr;
    DevKv640* kv640 = nullptr;
    DevKv690* kv690 = nullptr;
    ProtocolStack* serial640 = nullptr;
    ProtocolStack* serial690 = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Fronts, Kv6xxMapExport, ::testing::Values("tcp"), Veyra::Testing::front_name);

} // namespace

TEST_P(Kv6xxMapExport, BothLoggersReachTheServerAsType66WithTheirSettings)
{
    std::ostringstream text;
    planned_map()->output(text, false);
    for (const char* name : {"name=\"North\"", "name=\"South\""}) {
        const std::string part = text.str().substr(text.str().find(name));
        std::vector<std::string> ids;
        // Cut at the first closing tag, or North's list would run on into the ids of South, which
        // follows it in the map.
        const std::string element = part.substr(0, part.find("</device>"));
        // Skips the four characters before the value and reads up to the next quote: for id="55"
        // the value starts at at + 4, the quote is at at + 6, and the length is 2. The ids are
        // collected in document order, so the comparison checks the order too.
        for (std::size_t at = element.find("id=\""); at != std::string::npos; at = element.find("id=\"", at + 1))
            ids.push_back(element.substr(at + 4, element.find('"', at + 4) - at - 4));
        EXPECT_EQ(ids, (std::vector<std::string>{"55", "80", "90", "130", "6", "5"})) << element;
    }

    Kv6xxExportClient first = run_export();
    EXPECT_EQ(first.finished, "applied");
    EXPECT_GT(first.change_count, 0);
    const std::string map = front->command("map show");
    // The leading space keeps a longer name that ends in North from matching; what follows the
    // type is left open.
    EXPECT_NE(map.find(" North/66/"), std::string::npos) << map;
    EXPECT_NE(map.find(" South/66/"), std::string::npos) << map;
    EXPECT_NE(map.find(" COM1/11/"), std::string::npos) << map;
    EXPECT_NE(map.find(" COM2/11/"), std::string::npos) << map;
    for (const char* name : {"North", "South"})
        for (int id : {55, 80, 90, 130, 6, 5})
            EXPECT_EQ(device_setting(name, id).rfind("ok", 0), 0u) << name << " " << id << ": " << device_setting(name, id);
    // The Pelgram addresses from SetUp, in hexadecimal: 12 is 000c and 13 is 000d.
    EXPECT_EQ(device_setting("North", 55), "ok 000c");
    EXPECT_EQ(device_setting("South", 55), "ok 000d");

    Kv6xxExportClient second = run_export();
    // The list is null if on_changes never came, and the loop below dereferences it.
    ASSERT_TRUE(second.list);
    for (const auto& change : *second.list) {
        const std::string kind = change->get_name().to_utf8().c_str();
        // Only these two kinds are ruled out; the second export may still list other changes.
        EXPECT_NE(kind, "add-device");
        EXPECT_NE(kind, "move-branch");
    }
}
