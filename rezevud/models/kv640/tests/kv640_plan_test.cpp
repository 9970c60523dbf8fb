// KV640 plans written and read back: every variant bare, a KV640 with a
// GX8xx modem on COMC1 and its cell client linked, a KV640-CELL with its
// built-in client linked, a radio pair with a packet size and a transmitter
// keep their document; a link on a port the variant lacks fails the read.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/models/common/tests/support/serial_peer.h"
#include "rezevud/models/kv640/dev_kv640.h"
#include "rezevud/models/kv640/kv640_models.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
namespace K = Kv640Port;
namespace T = Kv640Type;

std::vector<std::pair<int4, int4>> linked_ports(const DeviceBase& device)
{
    std::vector<std::pair<int4, int4>> out;
    for (const auto& stack : device.get_stacks())
        if (stack->get_join_count() > 0)
            out.emplace_back(stack->get_type_id(), stack->get_id());
    std::sort(out.begin(), out.end());
    return out;
}

class Kv640Plan : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_device_types();
        register_kv640_models();
        register_serial_peer();
    }
    DevKv640& add_logger(uint4 type)
    {
        auto station = add_test_station(model, {type});
        return dynamic_cast<DevKv640&>(*station->get_devices().at(0));
    }
    DeviceBase& add_peer() { return *add_test_station(model, {serial_peer_type})->get_devices().at(0); }

    Tev::Testing::TestSecretKey key;
    Model model;
};

TEST_F(Kv640Plan, EveryVariantWithItsLinksReadsBackToTheSameDocument)
{
    const uint4 variants[] = {T::kv640,       T::kv650,       T::kv640_jx271, T::kv650_jx271,
                              T::kv640_jx272, T::kv650_jx272, T::kv640_jx273, T::kv650_jx273,
                              T::kv640_wifi,  T::kv650_wifi,  T::kv640_cell,  T::kv650_cell};
    std::vector<DevKv640*> loggers;
    for (uint4 type : variants)
        loggers.push_back(&add_logger(type));
    // A modem on COMC1 and its client to a KV650's Ethernet server.
    DevKv640& modem = add_logger(T::kv640);
    ASSERT_TRUE(model.add_link(modem.port(K::gx_comc1), serial_peer_port(add_peer(), SerialPeer::gx)));
    ASSERT_TRUE(model.add_link(modem.make_stack(K::cell_client), loggers[1]->port(K::ethernet_server)));
    // The built-in cell's client to the KV650-WIFI's Wi-Fi server.
    ASSERT_TRUE(model.add_link(loggers[10]->make_stack(K::builtin_cell_client), loggers[9]->port(K::wifi_server)));
    ASSERT_TRUE(model.add_link(loggers[2]->port(K::radio), loggers[3]->port(K::radio)));
    ASSERT_TRUE(model.add_link(loggers[0]->port(K::goes_rs232), serial_peer_port(add_peer(), SerialPeer::goes)));
    loggers[2]->port(K::radio)->get_members().at(1)->set_max_packet_size(512, false);

    const std::string written = plan_text(model);
    PlanRead read = read_text(written);
    EXPECT_EQ(plan_text(*read.model), written);
    EXPECT_NE(written.find("max-packet-size=\"512\""), std::string::npos);
    auto& back = dynamic_cast<DevKv640&>(*read.model->find_device(loggers[2]->get_id()));
    EXPECT_EQ(back.port(K::radio)->get_members().at(1)->get_max_packet_size(), 512u);
    EXPECT_EQ(back.port(K::rs232)->get_members().at(1)->get_max_packet_size(), no_value);
    loggers.push_back(&modem);
    for (DevKv640* logger : loggers) {
        SCOPED_TRACE(logger->get_type_code());
        auto& again = dynamic_cast<DevKv640&>(*read.model->find_device(logger->get_id()));
        // Only the client stacks that were saved come back.
        EXPECT_EQ(again.get_stacks().size(), logger->get_stacks().size());
        EXPECT_EQ(linked_ports(again), linked_ports(*logger));
    }
}

TEST_F(Kv640Plan, ALinkOnAPortTheVariantLacksFailsTheRead)
{
    DevKv640& radio = add_logger(T::kv640_jx271);
    DevKv640& other = add_logger(T::kv640_jx271);
    ASSERT_TRUE(model.add_link(radio.port(K::radio), other.port(K::radio)));
    std::string text = plan_text(model);
    // The same plan with the first radio on a plain KV640.
    const std::string from = "type=\"" + std::to_string(T::kv640_jx271) + "\"";
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << text.substr(0, 2000);
    text.replace(at, from.size(), "type=\"" + std::to_string(T::kv640) + "\"");
    try {
        read_text(text);
        ADD_FAILURE() << "a link on the radio port of a plain KV640 reads";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("type-id"), std::string::npos) << error.what();
    }
}

} // namespace
