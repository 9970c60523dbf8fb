// The third-party radio in plans: the ports it offers as links come, its
// relay pairs, the packet size its networks share and its plan element.
#include "rezevud/framework/device_types.h"
#include "rezevud/model/model.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/genericradio/generic_radio.h"
#include "rezevud/models/genericradio/genericradio_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"
#include "rezevud/tests/support/test_devices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::StrUni;
namespace G = GenericRadioStack;
namespace Xml = Tev::Xml;

// Holds one model and the helpers that fill it. Tests build a fresh one for each case, so links
// and sizes never carry over.
struct RadioPlan {
    RadioPlan()
    {
        // The table of types has to exist before models are bound to it. This runs once per plan,
        // so many times in one process.
        register_device_types();
        register_generic_radio_models();
        register_test_types();
    }

    DevGenericRadio& add_radio(const char* name)
    {
        SharedPtr<Station> made = add_test_station(model, {generic_radio_type_code});
        made->set_name(name);
        // Throws std::bad_cast if type 63 is not bound to DevGenericRadio, which stops the test at
        // the cause.
        auto& radio = dynamic_cast<DevGenericRadio&>(*made->get_devices().front());
        // The station and the device are named separately. The device's name is the one that
        // failure messages print and that the plan tests read back.
        radio.set_name(name);
        return radio;
    }

    DeviceBase& add_logger(const char* name)
    {
        SharedPtr<Station> made = add_test_station(model, {serial_logger_type});
        made->set_name(name);
        return *made->get_devices().front();
    }

    void link(DevGenericRadio& a, int4 a_type, DevGenericRadio& b, int4 b_type)
    {
        // ASSERT leaves only this helper, so after a refused link the calling test goes on and its
        // later checks fail too.
        ASSERT_TRUE(model.add_link(stack_of(a, a_type), stack_of(b, b_type)));
    }

    void link_rs232(DevGenericRadio& radio, DeviceBase& logger)
    {
        ASSERT_TRUE(model.add_link(stack_of(radio, G::rs232), stack_of(logger, serial_rs232_port)));
    }

    // Applies a page's values to the radio as the properties dialog does.
    static void apply(DevGenericRadio& radio, int4 rate, int4 size)
    {
        Xml::Element properties(StrUni(u"properties"));
        // Starts from the radio's own element so that the child exists, then overwrites both
        // values. The size counts as the user's afterwards even if it equals the old one.
        radio.write_properties(properties);
        Xml::Element& child = *properties.find_elem(StrUni(u"generic-radio"));
        child.set_attr_int4(rate, StrUni(u"baud-rate"));
        child.set_attr_int4(size, StrUni(u"max-packet-size"));
        radio.read_properties(properties);
    }

    Model model;
};

TEST(GenericRadioType, IsARadioMadeByTheModel)
{
    RadioPlan plan;
    const DeviceCreator& creator = DeviceCreator::find(generic_radio_type_code);
    EXPECT_EQ(creator.get_description(), StrAsc("Third party radio in either transparent or point to multipoint mode"));
    EXPECT_EQ(creator.get_image_file_name(), StrAsc("generic_radio.png"));
    EXPECT_TRUE(creator.can_be_station());
    // Category 2 must be the only match among 0 to 13.
    for (int4 category = 0; category < 14; ++category)
        EXPECT_EQ(creator.in_category(category), category == 2) << category;
    // Made without a plan or station, so the values below are the constructor's defaults.
    SharedPtr<DeviceBase> device = DeviceCreator::make_device(generic_radio_type_code, 4);
    auto* radio = dynamic_cast<DevGenericRadio*>(device.get());
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->get_model_name(), StrAsc("Third Party Radio"));
    EXPECT_FALSE(radio->is_pelgram_device());
    EXPECT_EQ(radio->get_baud_rate(), 115200);
    EXPECT_EQ(radio->get_max_packet_size(), 250);
    EXPECT_FALSE(radio->get_changed_by_user());
}

TEST(GenericRadioModel, PortsFollowTheTable)
{
    RadioPlan plan;
    DevGenericRadio& radio = plan.add_radio("Hill");
    struct Row {
        int4 type;
        const char* name;
        int4 weight;
        int4 kind;
    };
    // Listed in the order the ports are added, not by type number: transparent, type 4, comes
    // second.
    const Row rows[] = {{1, "RS232", 50, 1}, {4, "Transparent", 25, 10}, {2, "Master", 25, 10},
                        {3, "Slave/Repeater", 25, 10}};
    ASSERT_EQ(radio.get_stacks().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const ProtocolStack& stack = *radio.get_stacks()[i];
        EXPECT_EQ(stack.get_type_id(), rows[i].type);
        EXPECT_EQ(stack.get_id(), rows[i].type);
        EXPECT_EQ(stack.get_name(), StrAsc(rows[i].name));
        EXPECT_EQ(stack.get_link_preference(), rows[i].weight);
        EXPECT_EQ(stack.get_connector(), rows[i].kind);
        // Stops before member 0 is read from a stack with an unexpected layout.
        ASSERT_EQ(stack.get_members().size(), 2u);
        // Only the over-the-air layers are checked here, since they take their limit from the
        // radio's packet size.
        if (rows[i].type != G::rs232) {
            EXPECT_EQ(stack.get_members()[0]->get_max_packet_size(), 250u) << rows[i].name;
        }
    }
    EXPECT_EQ(radio.rs232_layer().get_min_baud_rate(), 1200u);
    EXPECT_EQ(radio.rs232_layer().get_max_baud_rate(), 115200u);
}

TEST(GenericRadioModel, OffersOnlyTheModeInUse)
{
    struct Case {
        const char* what;
        // 0 means no link; the port types start at 1, so it cannot be mistaken for one.
        int4 linked;
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        {"new", 0, {"RS232", "Transparent", "Master", "Slave/Repeater"}},
        {"master", G::master, {"RS232", "Master"}},
        {"slave", G::slave, {"RS232", "Slave/Repeater"}},
        {"transparent", G::transparent, {"RS232", "Transparent"}},
    };
    for (const Case& c : cases) {
        RadioPlan plan;
        DevGenericRadio& radio = plan.add_radio("A");
        if (c.linked != 0) {
            DevGenericRadio& other = plan.add_radio("B");
            // A master needs a slave at the other end and a slave gets a master, while transparent
            // pairs with itself.
            const int4 other_port = c.linked == G::master ? G::slave : c.linked == G::slave ? G::master : c.linked;
            plan.link(radio, c.linked, other, other_port);
        }
        EXPECT_EQ(free_stack_names(radio), c.offered) << c.what;
    }
    RadioPlan plan;
    DevGenericRadio& radio = plan.add_radio("A");
    plan.link_rs232(radio, plan.add_logger("L"));
    // A link on the RS-232 port takes only that port away; all the over-the-air modes stay open.
    EXPECT_EQ(free_stack_names(radio), (std::vector<std::string>{"Transparent", "Master", "Slave/Repeater"}));
}

TEST(GenericRadioModel, RelaysOnlyThroughTheSlavePortTwice)
{
    RadioPlan plan;
    DevGenericRadio& radio = plan.add_radio("A");
    struct Case {
        int4 in;
        int4 out;
        bool relays;
    };
    // The slave port is the only one listed here that relays to itself. Master to slave passes
    // because only equal ports can be refused.
    const Case cases[] = {{G::master, G::master, false}, {G::transparent, G::transparent, false},
                          {G::slave, G::slave, true},    {G::rs232, G::master, true},
                          {G::rs232, G::transparent, true}, {G::master, G::slave, true}};
    for (const Case& c : cases)
        EXPECT_EQ(radio.relays_between(*stack_of(radio, c.in), *stack_of(radio, c.out)), c.relays)
            << c.in << " " << c.out;
}

TEST(GenericRadioModel, LinkRulesKeepOneMasterANetwork)
{
    RadioPlan plan;
    DevGenericRadio& master = plan.add_radio("M");
    DevGenericRadio& slave = plan.add_radio("S");
    DevGenericRadio& second_master = plan.add_radio("M2");
    DevGenericRadio& loose = plan.add_radio("L");
    // These first checks run before any link exists, so they show the rules for roles and layer
    // kinds alone.
    EXPECT_FALSE(master.master_layer().is_compatible(second_master.master_layer()));
    EXPECT_FALSE(master.master_layer().is_compatible(master.transparent_layer()));
    EXPECT_FALSE(master.transparent_layer().is_compatible(master.master_layer()));
    EXPECT_TRUE(master.transparent_layer().is_compatible(slave.transparent_layer()));
    // Neither slave has a master yet, so the two may form a chain that a master joins later.
    EXPECT_TRUE(slave.slave_layer().is_compatible(loose.slave_layer()));
    plan.link(master, G::master, slave, G::slave);
    EXPECT_EQ(slave.slave_layer().find_master(), &master.master_layer());
    // A slave of a network takes neither another master nor another
    // network's slave; a loose slave may still join it.
    EXPECT_FALSE(second_master.master_layer().is_compatible(slave.slave_layer()));
    // The same pair asked from the other end, because the slave and master sides are decided by
    // different branches.
    EXPECT_FALSE(slave.slave_layer().is_compatible(second_master.master_layer()));
    // One side has master M and the other none, so the link would still leave a single master.
    EXPECT_TRUE(slave.slave_layer().is_compatible(loose.slave_layer()));
    DevGenericRadio& other_slave = plan.add_radio("S2");
    plan.link(second_master, G::master, other_slave, G::slave);
    // The two slaves now belong to M and M2, and a link would put both masters into one network.
    EXPECT_FALSE(slave.slave_layer().is_compatible(other_slave.slave_layer()));
    EXPECT_TRUE(master.master_layer().can_reach(slave.slave_layer()));
    // Compatible is not the same as reachable: both are slaves, so they do not hear each other
    // directly.
    EXPECT_FALSE(slave.slave_layer().can_reach(loose.slave_layer()));
}

// A master with two slaves, one of which repeats to a third.
struct Network {
    // The radios are added in the order the members are declared: M, S1, S2, S3. The members refer
    // to radios held by the plan's model, so the plan must outlive the network.
    explicit Network(RadioPlan& plan)
        : master(plan.add_radio("M")), first(plan.add_radio("S1")), second(plan.add_radio("S2")),
          repeated(plan.add_radio("S3"))
    {
        plan.link(master, G::master, first, G::slave);
        plan.link(master, G::master, second, G::slave);
        // Allowed because S3 has no master yet; from then on it finds M through S2.
        plan.link(second, G::slave, repeated, G::slave);
    }
    std::vector<DevGenericRadio*> radios() { return {&master, &first, &second, &repeated}; }

    DevGenericRadio& master;
    DevGenericRadio& first;
    DevGenericRadio& second;
    DevGenericRadio& repeated;
};

TEST(GenericRadioPacketSize, LinkingReconcilesTheUsersSize)
{
    {
        RadioPlan plan;
        Network network(plan);
        for (DevGenericRadio* radio : network.radios()) {
            EXPECT_EQ(radio->get_max_packet_size(), 250);
            EXPECT_FALSE(radio->get_changed_by_user());
        }
        // The master is two links away, S3 to S2 to M, so this needs the walk and not just a look
        // at direct peers.
        EXPECT_EQ(network.repeated.slave_layer().find_master(), &network.master.master_layer());
    }
    {
        // The user's 500 on a new slave reaches the whole default network.
        RadioPlan plan;
        Network network(plan);
        DevGenericRadio& set = plan.add_radio("U");
        RadioPlan::apply(set, 115200, 500);
        // The new slave joins at the far end of the chain. S3 differs from it and is unflagged, so
        // it takes 500, and the spread from S3 goes on to S2, M and S1.
        plan.link(network.repeated, G::slave, set, G::slave);
        for (DevGenericRadio* radio : network.radios()) {
            EXPECT_EQ(radio->get_max_packet_size(), 500) << radio->get_name().c_str();
            EXPECT_TRUE(radio->get_changed_by_user()) << radio->get_name().c_str();
        }
        // The layer reports the radio's new size without being told of the change.
        EXPECT_EQ(network.first.slave_layer().get_max_packet_size(), 500u);
    }
    {
        // Two sizes of the user's both stay.
        RadioPlan plan;
        DevGenericRadio& a = plan.add_radio("A");
        DevGenericRadio& b = plan.add_radio("B");
        RadioPlan::apply(a, 115200, 300);
        RadioPlan::apply(b, 115200, 500);
        // Both radios are flagged, so neither branch of the reconciliation applies and the link is
        // made with 300 and 500 unchanged.
        plan.link(a, G::master, b, G::slave);
        EXPECT_EQ(a.get_max_packet_size(), 300);
        EXPECT_EQ(b.get_max_packet_size(), 500);
    }
    {
        // Transparent links do not reconcile.
        RadioPlan plan;
        DevGenericRadio& a = plan.add_radio("A");
        DevGenericRadio& b = plan.add_radio("B");
        RadioPlan::apply(a, 115200, 400);
        plan.link(a, G::transparent, b, G::transparent);
        // The user's 400 stays with A, although a master and slave link would have passed it on.
        EXPECT_EQ(b.get_max_packet_size(), 250);
    }
}

TEST(GenericRadioPacketSize, ApplyingASizeSpreadsThroughEveryMode)
{
    RadioPlan plan;
    Network network(plan);
    DevGenericRadio& near = plan.add_radio("T1");
    DevGenericRadio& far = plan.add_radio("T2");
    // A transparent pair beside the network gets the size from its own page.
    plan.link(near, G::transparent, far, G::transparent);
    // Applied in the middle of the network: S2's slave layer has both M and S3 as peers, and S1 is
    // reached through M.
    RadioPlan::apply(network.second, 57600, 100);
    for (DevGenericRadio* radio : network.radios()) {
        EXPECT_EQ(radio->get_max_packet_size(), 100) << radio->get_name().c_str();
        EXPECT_TRUE(radio->get_changed_by_user());
    }
    EXPECT_EQ(network.second.get_baud_rate(), 57600);
    // Applying a page lowers the port's highest rate as well, not only the stored one.
    EXPECT_EQ(network.second.rs232_layer().get_max_baud_rate(), 57600u);
    // The pair shares the plan but no link with the network, so the spread cannot reach it.
    EXPECT_EQ(near.get_max_packet_size(), 250);
    RadioPlan::apply(near, 9600, 100);
    EXPECT_EQ(far.get_max_packet_size(), 100);
    // A spread over transparent links carries the size but not the flag, so the far radio could
    // still give way to a user's size later. Only the radio whose page was applied is marked.
    EXPECT_FALSE(far.get_changed_by_user());
    EXPECT_TRUE(near.get_changed_by_user());
}

TEST(GenericRadioPacketSize, SpreadsEndOnCycles)
{
    RadioPlan plan;
    DevGenericRadio& a = plan.add_radio("A");
    DevGenericRadio& b = plan.add_radio("B");
    DevGenericRadio& c = plan.add_radio("C");
    plan.link(a, G::slave, b, G::slave);
    plan.link(b, G::slave, c, G::slave);
    // Closes the ring. It is accepted because none of the three slaves has a master; with one,
    // this last link would be refused.
    plan.link(c, G::slave, a, G::slave);
    // Reaching the next line at all shows that the spread ends: B and C each lead back to A, which
    // is already visited.
    RadioPlan::apply(a, 115200, 700);
    EXPECT_EQ(b.get_max_packet_size(), 700);
    EXPECT_EQ(c.get_max_packet_size(), 700);
    // The search runs through B and C, finds no master and ends with null instead of circling.
    EXPECT_EQ(a.slave_layer().find_master(), nullptr);
}

TEST(GenericRadioProperties, OnlyWhileTheRs232PortIsLinked)
{
    RadioPlan plan;
    DevGenericRadio& radio = plan.add_radio("Radio");
    EXPECT_FALSE(radio.has_properties());
    DeviceBase& logger = plan.add_logger("L");
    plan.link_rs232(radio, logger);
    EXPECT_TRUE(radio.has_properties());
    // A lower rate reaches the partner too (the limit comes down first).
    RadioPlan::apply(radio, 9600, 250);
    // The partner follows the rate.
    EXPECT_EQ(radio.rs232_layer().get_baud_rate(), 9600u);
    // The link layer is member 0 of the logger's serial port; the cast gives null if another kind
    // of layer sits there.
    auto* partner = dynamic_cast<Rs232StackMember*>(stack_of(logger, serial_rs232_port)->get_members()[0].get());
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->get_baud_rate(), 9600u);
    // Set although the applied 250 equals the default: applying a page is enough, whatever the
    // value.
    EXPECT_TRUE(radio.get_changed_by_user());
}

TEST(GenericRadioPlan, RoundTripsAndMendsPartElements)
{
    RadioPlan plan;
    DevGenericRadio& radio = plan.add_radio("Radio");
    // The radio has no RS-232 partner here, so the rate changes only its own port.
    RadioPlan::apply(radio, 19200, 321);
    struct Case {
        const char* what;
        const char16_t* drop;
        int4 rate;
        int4 size;
        bool by_user;
    };
    // Each row drops one attribute and lists what must be read. Without the size, the rate and
    // flag still come from the element and the size stays 250. Without the rate, reading stops at
    // once, so the size 321 and the flag true are ignored too and all three values are the
    // defaults.
    const Case cases[] = {
        {"whole", nullptr, 19200, 321, true},
        {"no size", u"max-packet-size", 19200, 250, true},
        {"no flag", u"changed-by-user", 19200, 321, false},
        {"no rate", u"baud-rate", 115200, 250, false},
    };
    for (const Case& c : cases) {
        Xml::Element element(StrUni(u"device"));
        radio.write_xml(element);
        if (c.drop != nullptr)
            element.find_elem(StrUni(u"generic-radio"))->remove_attr(StrUni(c.drop));
        // A fresh radio for each row, so a value left unread shows as a default and not as the
        // previous row's.
        DevGenericRadio read(7);
        read.read_xml(element);
        EXPECT_EQ(read.get_baud_rate(), c.rate) << c.what;
        EXPECT_EQ(read.get_max_packet_size(), c.size) << c.what;
        EXPECT_EQ(read.get_changed_by_user(), c.by_user) << c.what;
        // The port's limit follows the rate that was read, or keeps the constructor's 115200 when
        // there was none.
        EXPECT_EQ(read.rs232_layer().get_max_baud_rate(), uint4(c.rate)) << c.what;
        // The common attributes are read in every case.
        EXPECT_EQ(read.get_name(), StrAsc("Radio")) << c.what;
    }
    Xml::Element without(StrUni(u"device"));
    radio.write_xml(without);
    // Removes the whole child rather than one attribute, the case where read_xml finds nothing and
    // goes straight to the common part.
    without.erase_child(without.find_child(StrUni(u"generic-radio")));
    DevGenericRadio read(8);
    read.read_xml(without);
    EXPECT_EQ(read.get_name(), StrAsc("Radio"));
    EXPECT_EQ(read.get_max_packet_size(), 250);
}

TEST(GenericRadioPlan, WholePlanKeepsTheNetworkAndSizes)
{
    RadioPlan plan;
    Network network(plan);
    // Applied to S1 and spread to all four radios before the plan is written, so each is saved
    // with 480 and the flag. Since 480 is not the default, a radio that lost its size in the plan
    // would stand out.
    RadioPlan::apply(network.first, 38400, 480);
    const std::string text = plan_text(plan.model);
    PlanRead read = read_text(text);
    // Compares whole texts, so a difference in links or stations counts as well as one in the
    // radios' values.
    EXPECT_EQ(plan_text(*read.model), text);
    int radios = 0;
    for (const auto& station : read.model->get_stations())
        for (const auto& device : station->get_devices())
            if (auto* radio = dynamic_cast<DevGenericRadio*>(device.get())) {
                ++radios;
                EXPECT_EQ(radio->get_max_packet_size(), 480);
                EXPECT_TRUE(radio->get_changed_by_user());
            }
    // Guards the loop above, whose checks would all pass if the plan read back held no radios.
    EXPECT_EQ(radios, 4);
}

} // namespace
