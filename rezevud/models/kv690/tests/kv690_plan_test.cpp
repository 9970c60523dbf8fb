// KV690 plans written and read back: every variant bare, a three-logger
// RS-485 bus on COM2 with a packet size, a radio pair, PPP with a client
// and the built-in cell's client keep their document; a link on a port the variant lacks fails
// the read.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/models/common/tests/support/serial_peer.h"
#include "rezevud/models/kv690/dev_kv690.h"
#include "rezevud/models/kv690/kv690_models.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
namespace K = Kv690Port;
namespace T = Kv690Type;

// Gives the type id and id of each port that has at least one join. The pairs are sorted, so two
// devices compare equal whatever order they hold their stacks in. Two joins on one port count the
// same as one.
std::vector<std::pair<int4, int4>> linked_ports(const DeviceBase& device)
{
    std::vector<std::pair<int4, int4>> out;
    for (const auto& stack : device.get_stacks())
        if (stack->get_join_count() > 0)
            out.emplace_back(stack->get_type_id(), stack->get_id());
    std::sort(out.begin(), out.end());
    return out;
}

class Kv690Plan : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_device_types();
        register_kv690_models();
        register_serial_peer();
    }
    // The station pointer ends with this call, so the returned reference stays good only because
    // the model keeps the station. A type that makes some other device throws std::bad_cast here.
    DevKv690& add_logger(uint4 type)
    {
        auto station = add_test_station(model, {type});
        return dynamic_cast<DevKv690&>(*station->get_devices().at(0));
    }
    DeviceBase& add_peer() { return *add_test_station(model, {serial_peer_type})->get_devices().at(0); }

    // Built before the model and destroyed after it, as members follow their declaration order.
    Tev::Testing::TestSecretKey key;
    Model model;
};

TEST_F(Kv690Plan, EveryVariantWithItsLinksReadsBackToTheSameDocument)
{
    // The links below pick loggers by their place in this list: 0 is the plain KV690, 1 and 4 the
    // radio pair, 2 the PPP end, 5 the built-in cell and 6 the Wi-Fi server.
    const uint4 variants[] = {T::kv690, T::jx271, T::jx272, T::jx273, T::jx278, T::cell, T::wifi};
    std::vector<DevKv690*> loggers;
    for (uint4 type : variants)
        loggers.push_back(&add_logger(type));
    // Three loggers on one RS-485 bus on COM2.
    DevKv690& second = add_logger(T::kv690);
    DevKv690& third = add_logger(T::kv690);
    // Both links start from the same port of logger 0, which makes a bus of three and not two
    // separate pairs.
    ASSERT_TRUE(model.add_link(loggers[0]->port(K::com2_rs485), second.port(K::com2_rs485)));
    ASSERT_TRUE(model.add_link(loggers[0]->port(K::com2_rs485), third.port(K::com2_rs485)));
    // A radio pair.
    ASSERT_TRUE(model.add_link(loggers[1]->port(K::radio), loggers[4]->port(K::radio)));
    // PPP on COM1 and a client to the Wi-Fi server.
    ASSERT_TRUE(model.add_link(loggers[2]->port(K::ppp_com1), serial_peer_port(add_peer(), SerialPeer::ppp)));
    ASSERT_TRUE(model.add_link(loggers[2]->make_stack(K::ppp_client), loggers[6]->port(K::wifi_server)));
    ASSERT_TRUE(model.add_link(loggers[5]->make_stack(K::builtin_cell_client), loggers[6]->port(K::wifi_server)));
    loggers[0]->port(K::com2_rs485)->get_members().at(1)->set_max_packet_size(512, false);

    const std::string written = plan_text(model);
    PlanRead read = read_text(written);
    // Equal text alone would also pass if the writer left something out both times, so the checks
    // below look into the text and at the devices read back.
    EXPECT_EQ(plan_text(*read.model), written);
    EXPECT_NE(written.find("max-packet-size=\"512\""), std::string::npos);
    auto& back = dynamic_cast<DevKv690&>(*read.model->find_device(loggers[0]->get_id()));
    EXPECT_EQ(back.port(K::com2_rs485)->get_members().at(1)->get_max_packet_size(), 512u);
    // The size was set on the COM2 RS-485 port, so COM1 must still read as unset.
    EXPECT_EQ(back.port(K::com1)->get_members().at(1)->get_max_packet_size(), no_value);
    // Appended after the links are made, so the places used above stay valid and the loop covers
    // all nine loggers.
    loggers.push_back(&second);
    loggers.push_back(&third);
    for (DevKv690* logger : loggers) {
        SCOPED_TRACE(logger->get_type_code());
        auto& again = dynamic_cast<DevKv690&>(*read.model->find_device(logger->get_id()));
        // The count includes the client stacks made for the links of loggers 2 and 5, so those
        // must come back as well as the fixed ports.
        EXPECT_EQ(again.get_stacks().size(), logger->get_stacks().size());
        EXPECT_EQ(linked_ports(again), linked_ports(*logger));
    }
}

TEST_F(Kv690Plan, ALinkOnAPortTheVariantLacksFailsTheRead)
{
    DevKv690& wifi = add_logger(T::wifi);
    DevKv690& other = add_logger(T::wifi);
    ASSERT_TRUE(model.add_link(wifi.port(K::wifi_server), other.make_stack(K::wifi_client)));
    std::string text = plan_text(model);
    const std::string from = "type=\"" + std::to_string(T::wifi) + "\"";
    // The first match alone is replaced. Either logger will do, since both have a link on a Wi-Fi
    // port.
    const std::size_t at = text.find(from);
    // Without a match the replace would throw outside the try block, so the test stops here and
    // shows the start of the text.
    ASSERT_NE(at, std::string::npos) << text.substr(0, 2000);
    text.replace(at, from.size(), "type=\"" + std::to_string(T::kv690) + "\"");
    try {
        read_text(text);
        ADD_FAILURE() << "a link on the Wi-Fi server of a plain KV690 reads";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("type-id"), std::string::npos) << error.what();
    }
}

} // namespace
