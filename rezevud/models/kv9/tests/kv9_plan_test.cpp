// KV9 plans written and read back: every variant with links on its serial,
// radio and IP ports, the router flag and the GOES settings keeps its
// document; a link on a port the variant lacks fails the read.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/models/kv9/kv9_models.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
namespace K = Kv9Port;

// A satellite transmitter on RS-232, so that a logger's GOES settings are
// in the plan.
constexpr uint4 kv9_transmitter_type = 1292;

class Kv9Transmitter : public DeviceBase {
public:
    Kv9Transmitter(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
    {
        Tev::SharedPtr<ProtocolStack> stack(new ProtocolStack(1, 1, this, "GOES", 50, 1, 60000, 60000));
        stack->add_member(
            Tev::SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 0, 1200, 115200, 115200, false)));
        stack->add_member(Tev::SharedPtr<ProtocolStackMember>(new GoesStackMember(this, GoesStackMember::goes_transmitter)));
        add_stack(stack);
    }
    bool is_pelgram_device() const override { return false; }
    void list_free_stacks(std::vector<Tev::SharedPtr<ProtocolStack>>& out) override
    {
        for (const auto& stack : get_stacks())
            if (stack->has_room())
                out.push_back(stack);
    }
};

class Kv9TransmitterCreator : public DeviceCreator {
public:
    Kv9TransmitterCreator() : DeviceCreator(kv9_transmitter_type, "KV9GOES") {}
    Tev::SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return Tev::SharedPtr<DeviceBase>(new Kv9Transmitter(kv9_transmitter_type, id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    Tev::StrAsc get_description() const override { return "KV9 GOES transmitter"; }
};

class Kv9Plan : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_device_types();
        register_kv9_models();
        DeviceCreator::register_creator(std::make_unique<Kv9TransmitterCreator>());
    }
    DevKv9& add_logger(uint4 type)
    {
        auto station = add_test_station(model, {type});
        return dynamic_cast<DevKv9&>(*station->get_devices().at(0));
    }

    Tev::Testing::TestSecretKey key;
    Model model;
};

std::vector<std::pair<int4, int4>> linked_ports(const DeviceBase& device)
{
    std::vector<std::pair<int4, int4>> out;
    for (const auto& stack : device.get_stacks())
        if (stack->get_join_count() > 0)
            out.emplace_back(stack->get_type_id(), stack->get_id());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(Kv9Plan, EveryVariantWithItsLinksReadsBackToTheSameDocument)
{
    const uint4 variants[] = {Kv9Type::kv9,   Kv9Type::wifi,  Kv9Type::jx294,  Kv9Type::jx271,
                              Kv9Type::jx272, Kv9Type::jx273, Kv9Type::torvex4};
    std::vector<DevKv9*> loggers;
    for (uint4 type : variants)
        loggers.push_back(&add_logger(type));
    DevKv9& a = *loggers[0];
    DevKv9& b = *loggers[1];
    // An RS-485 bus, PPP over a COMU terminal, Ethernet and Wi-Fi: one link
    // between two stations, so each on a pair of its own.
    ASSERT_TRUE(model.add_link(a.port(K::comc1_rs485), b.port(K::comc1_rs485)));
    DevKv9& dialled = add_logger(Kv9Type::kv9);
    ASSERT_TRUE(model.add_link(a.port(K::ppp_comu3), dialled.port(K::ppp_sdc8)));
    DevKv9& client = add_logger(Kv9Type::kv9);
    ASSERT_TRUE(model.add_link(a.port(K::ethernet_server), client.make_stack(K::ethernet_client)));
    ASSERT_TRUE(model.add_link(b.port(K::wifi_server), loggers[6]->make_stack(K::wifi_client)));
    // A JX294 chain master - repeater - slave.
    DevKv9& repeater = add_logger(Kv9Type::jx294);
    DevKv9& slave = add_logger(Kv9Type::jx294);
    ASSERT_TRUE(model.add_link(loggers[2]->port(K::jx294_master), repeater.port(K::jx294_slave)));
    ASSERT_TRUE(model.add_link(repeater.port(K::jx294_slave), slave.port(K::jx294_slave)));
    ASSERT_TRUE(model.add_link(loggers[3]->port(K::jx27x), loggers[4]->port(K::jx27x)));
    ASSERT_TRUE(a.set_router(true));
    GoesStackMember::Settings goes;
    goes.platform_id = "1A2B3C4D";
    goes.random_repeat_count = 5;
    dynamic_cast<GoesStackMember&>(loggers[5]->goes()).set_settings(goes);
    auto transmitter = add_test_station(model, {kv9_transmitter_type});
    ASSERT_TRUE(model.add_link(loggers[5]->port(K::goes_cpi), transmitter->get_devices().at(0)->get_stacks().at(0)));

    const std::string written = plan_text(model);
    PlanRead read = read_text(written);
    EXPECT_EQ(plan_text(*read.model), written);
    auto& back = dynamic_cast<DevKv9&>(*read.model->find_device(a.get_id()));
    EXPECT_TRUE(back.is_router());
    EXPECT_EQ(linked_ports(back), linked_ports(a));
    EXPECT_EQ(dynamic_cast<GoesStackMember&>(
                  dynamic_cast<DevKv9&>(*read.model->find_device(loggers[5]->get_id())).goes())
                  .get_settings(),
              goes);
    for (DevKv9* logger : loggers) {
        SCOPED_TRACE(logger->get_type_code());
        auto& again = dynamic_cast<DevKv9&>(*read.model->find_device(logger->get_id()));
        EXPECT_EQ(again.get_stacks().size(), logger->get_stacks().size());
        EXPECT_EQ(linked_ports(again), linked_ports(*logger));
    }
}

TEST_F(Kv9Plan, ALinkOnAPortTheVariantLacksFailsTheRead)
{
    DevKv9& wifi = add_logger(Kv9Type::wifi);
    DevKv9& other = add_logger(Kv9Type::wifi);
    ASSERT_TRUE(model.add_link(wifi.port(K::wifi_server), other.make_stack(K::wifi_client)));
    std::string text = plan_text(model);
    // The same plan with the server on a plain KV9.
    const std::string from = "type=\"" + std::to_string(Kv9Type::wifi) + "\"";
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << text.substr(0, 2000);
    text.replace(at, from.size(), "type=\"" + std::to_string(Kv9Type::kv9) + "\"");
    try {
        read_text(text);
        ADD_FAILURE() << "a link on a Wi-Fi port of a plain KV9 reads";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("type-id"), std::string::npos) << error.what();
    }
}

} // namespace
