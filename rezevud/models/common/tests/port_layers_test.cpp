// The port layers the dataloggers share: the GOES layer's kinds, partners,
// settings search and plan element, the GX8xx layer's sides, the PPP and
// dialled-phone layers' single partner, and the models' Pelgram layer's
// packet size.
#include "rezevud/framework/plan_elements.h"
#include "rezevud/models/common/dialed_phone_stack_member.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/common/gx800_stack_member.h"
#include "rezevud/models/common/model_pelgram_member.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/common/ppp_stack_member.h"
#include "rezevud/tests/support/test_devices.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Xml = Tev::Xml;

// Each test gets a fresh fixture, so the device and its stacks, which the port rows test counts,
// start anew every time.
class PortLayers : public ::testing::Test {
protected:
    // The changed mark is cleared here because ModelPelgramLayerKeepsItsPacketSize expects
    // is_changed() to be false until a new value is stored. A mark left over from construction
    // would make that check fail.
    PortLayers() : device(pelgram_logger_type, 1, TestTraits()) { device.mark_changed(false, false); }
    TestDevice device;
};

TEST_F(PortLayers, GoesDefaultsFollowTheKind)
{
    GoesStackMember logger(&device, GoesStackMember::logger_port);
    EXPECT_EQ(logger.get_platform_id(), "00000000");
    EXPECT_EQ(logger.get_self_timed_baud_rate(), 300);
    EXPECT_EQ(logger.get_self_timed_channel(), 0);
    EXPECT_EQ(logger.get_self_timed_interval(), "00:00:01:00");
    EXPECT_EQ(logger.get_self_timed_offset(), "00:00:00");
    EXPECT_EQ(logger.get_random_channel(), 0);
    EXPECT_EQ(logger.get_random_baud_rate(), 300);
    EXPECT_EQ(logger.get_random_tx_rate(), "00:01:00");
    EXPECT_EQ(logger.get_random_repeat_count(), 2);
    EXPECT_TRUE(logger.has_properties());

    GoesStackMember meteosat(&device, GoesStackMember::meteosat_transmitter);
    // The rates are read from the layer's own settings. A transmitter's getters answer for the
    // datalogger it finds, as GoesSettingsAreFoundThroughARelay shows for goes_transmitter, and
    // nothing is joined here.
    EXPECT_EQ(meteosat.get_settings().self_timed_baud_rate, 1201);
    EXPECT_EQ(meteosat.get_settings().random_baud_rate, 1201);
    EXPECT_FALSE(meteosat.has_properties());
}

TEST_F(PortLayers, GoesKindsJoinOnlyTheirPairs)
{
    struct Case {
        int kind;
        int other;
        bool joins;
    };
    // Kinds 0 and 1 join 2 or 3, and 2 and 3 join each other. No kind listed against itself joins,
    // and 0 does not join 1. Several pairs stand in both orders, such as 0-3 and 3-0, because the
    // answer must not depend on which side is asked. Kind 4 is refused from either side.
    const Case cases[] = {
        {0, 1, false}, {0, 0, false}, {0, 2, true}, {0, 3, true},  {1, 2, true},  {1, 3, true},
        {2, 2, false}, {2, 3, true},  {3, 2, true}, {3, 3, false}, {3, 0, true},  {2, 1, true},
        {4, 3, false}, {3, 4, false},
    };
    for (const Case& c : cases) {
        GoesStackMember a(&device, c.kind);
        GoesStackMember b(&device, c.other);
        EXPECT_EQ(a.is_compatible(b), c.joins) << c.kind << "-" << c.other;
    }
    GoesStackMember goes(&device, GoesStackMember::logger_port);
    // The check takes a layer of another class too, and must answer false for it rather than fail.
    PPPStackMember ppp(&device);
    EXPECT_FALSE(goes.is_compatible(ppp));
    // A relay stands between two layers and so has room for two joins. The other three kinds end
    // the chain and have room for one.
    EXPECT_EQ(GoesStackMember(&device, GoesStackMember::pass_through).get_max_joins(), 2u);
    for (int kind : {0, 1, 3})
        EXPECT_EQ(GoesStackMember(&device, kind).get_max_joins(), 1u) << kind;
}

TEST_F(PortLayers, GoesPartnersCountEveryJoin)
{
    GoesStackMember relay(&device, GoesStackMember::pass_through);
    GoesStackMember logger(&device, GoesStackMember::logger_port);
    PPPStackMember other(&device);
    // The same partner joined twice counts twice, while a layer of another class and a null are
    // passed over. Four calls therefore leave a count of 2.
    relay.on_join(&logger);
    relay.on_join(&logger);
    relay.on_join(&other);
    relay.on_join(nullptr);
    EXPECT_EQ(relay.get_join_count(), 2u);
    // One unjoin takes away one entry of the partner, not all of them, so the count goes from 2 to
    // 1. Dropping every match would lose a join that still stands.
    relay.on_unjoin(&logger);
    EXPECT_EQ(relay.get_join_count(), 1u);
    relay.on_unjoin(&other);
    EXPECT_EQ(relay.get_join_count(), 1u);
    relay.on_unjoin(&logger);
    // The second of these unjoins finds no entry left. It must leave the count at 0, since an
    // unsigned count taken below zero would wrap to a huge number.
    relay.on_unjoin(&logger);
    EXPECT_EQ(relay.get_join_count(), 0u);
}

TEST_F(PortLayers, GoesSettingsAreFoundThroughARelay)
{
    GoesStackMember transmitter(&device, GoesStackMember::goes_transmitter);
    GoesStackMember relay(&device, GoesStackMember::pass_through);
    GoesStackMember logger(&device, GoesStackMember::logger_port);
    // The join is told to both sides because the searches run both ways: from the transmitter to
    // the datalogger, and at the end of the test from the datalogger to the transmitter.
    transmitter.on_join(&relay);
    relay.on_join(&transmitter);
    // Behind a relay without a datalogger: nothing to read.
    EXPECT_EQ(transmitter.find_settings_holder(), nullptr);
    // With no holder found the getters give an empty text and zeros, not the layer's defaults of
    // "00000000", 2 and 300. Callers can so tell "no datalogger" from "a datalogger with default
    // settings".
    EXPECT_EQ(transmitter.get_platform_id(), "");
    EXPECT_EQ(transmitter.get_random_repeat_count(), 0);
    EXPECT_EQ(transmitter.get_self_timed_baud_rate(), 0);

    // The datalogger takes the relay's second place, which completes the chain transmitter, relay,
    // logger.
    relay.on_join(&logger);
    logger.on_join(&relay);
    GoesStackMember::Settings settings;
    settings.platform_id = "1A2B3C4D";
    settings.self_timed_channel = 95;
    logger.set_settings(settings);
    // The search passes through the relay to the datalogger, and the transmitter's getters then
    // read from it. The channel 95 was set on the logger alone and comes out at the transmitter.
    EXPECT_EQ(transmitter.find_settings_holder(), &logger);
    EXPECT_EQ(transmitter.get_platform_id(), "1A2B3C4D");
    EXPECT_EQ(transmitter.get_self_timed_channel(), 95);
    // A datalogger holds its own settings, so its search ends at itself without a step along the
    // joins.
    EXPECT_EQ(logger.find_settings_holder(), &logger);
    EXPECT_EQ(logger.find_transmitter(), &transmitter);
}

TEST_F(PortLayers, GoesSearchEndsInACycle)
{
    // Two relays joined to each other twice (a damaged plan): the search
    // ends with nothing found.
    GoesStackMember a(&device, GoesStackMember::pass_through);
    GoesStackMember b(&device, GoesStackMember::pass_through);
    // Both places of each relay are filled with the other one. A search that simply went on to the
    // next partner would step a, b, a, b without end, so it needs a bound or a record of where it
    // has been.
    a.on_join(&b);
    a.on_join(&b);
    b.on_join(&a);
    b.on_join(&a);
    EXPECT_EQ(a.find_settings_holder(), nullptr);
    EXPECT_EQ(a.find_transmitter(), nullptr);
}

// Gives the element as text, so that a test can prove a child is absent by searching for its name.
std::string element_string(Xml::Element& element)
{
    std::ostringstream out;
    element.output(out, false);
    return out.str();
}

TEST_F(PortLayers, GoesElementGoesRoundForTheDataloggerOnly)
{
    GoesStackMember logger(&device, GoesStackMember::logger_port);
    // The four values set here differ from the defaults, for instance 5 repeats instead of 2. A
    // read that skipped one of them would leave the default and fail the comparison below.
    GoesStackMember::Settings settings;
    settings.platform_id = "00AA00BB";
    settings.self_timed_interval = "00:01:00:00";
    settings.random_repeat_count = 5;
    settings.random_baud_rate = 1200;
    logger.set_settings(settings);
    Xml::Element element(u"member");
    logger.write_xml(element);
    SharedPtr<Xml::Element> child = element.find_elem(u"goes-member");
    ASSERT_TRUE(child);
    // The attribute names are checked one by one because the round trip alone would still pass if
    // writing and reading both changed a name.
    for (const char16_t* name : {u"platform-id", u"self-timed-channel", u"self-timed-baud-rate", u"self-timed-interval",
                                 u"self-timed-offset", u"random-channel", u"random-baud-rate", u"random-tx-rate",
                                 u"random-repeat-count"})
        EXPECT_TRUE(child->has_attr(name));
    EXPECT_EQ(attribute_text(*child, u"platform-id"), "00AA00BB");

    GoesStackMember read(&device, GoesStackMember::logger_port);
    read.read_xml(element);
    // Compares the whole settings, so the fields left at their defaults must survive the trip as
    // well.
    EXPECT_TRUE(read.get_settings() == settings);

    // A transmitter has no settings of its own to keep in the plan, so it writes no child at all.
    GoesStackMember transmitter(&device, GoesStackMember::goes_transmitter);
    Xml::Element plain(u"member");
    transmitter.write_xml(plain);
    EXPECT_EQ(element_string(plain).find("goes-member"), std::string::npos);
}

TEST_F(PortLayers, GoesNumberThatDoesNotParseFailsTheReadAndChangesNothing)
{
    GoesStackMember logger(&device, GoesStackMember::logger_port);
    Xml::Element element(u"member");
    logger.write_xml(element);
    SharedPtr<Xml::Element> child = element.find_elem(u"goes-member");
    // This value is good and differs from the default. If the read stored attributes as it went,
    // the id would already be "00BB00CC" when the channel fails, so the check for "00000000" shows
    // that nothing is stored until everything has parsed.
    child->set_attr_str("00BB00CC", u"platform-id");
    child->set_attr_str("x12", u"random-channel");
    GoesStackMember read(&device, GoesStackMember::logger_port);
    try {
        read.read_xml(element);
        FAIL() << "read a channel that is no number";
    } catch (const std::exception& e) {
        // The message must name both the element and the attribute, so that the bad value can be
        // found in the plan.
        const std::string what = e.what();
        EXPECT_NE(what.find("goes-member"), std::string::npos) << what;
        EXPECT_NE(what.find("random-channel"), std::string::npos) << what;
    }
    EXPECT_EQ(read.get_platform_id(), "00000000");

    // The child is shared with the element, so this replaces the bad channel that the next read
    // sees. 70000 is all digits but lies above 65535, and a value out of range must be refused
    // like a word, not cut down to fit.
    child->set_attr_str("70000", u"random-channel");
    EXPECT_THROW(read.read_xml(element), std::exception);
    EXPECT_EQ(read.get_platform_id(), "00000000");
}

TEST_F(PortLayers, Gx800SidesJoinEachOther)
{
    Gx800StackMember module(&device, Gx800StackMember::module_side, nullptr);
    Gx800StackMember logger(&device, Gx800StackMember::datalogger_side, nullptr);
    Gx800StackMember logger2(&device, Gx800StackMember::datalogger_side, nullptr);
    Gx800StackMember module2(&device, Gx800StackMember::module_side, nullptr);
    EXPECT_TRUE(module.is_compatible(logger));
    EXPECT_TRUE(logger.is_compatible(module));
    // Two layers of the same side do not join; the sides have to differ.
    EXPECT_FALSE(logger.is_compatible(logger2));
    EXPECT_FALSE(module.is_compatible(module2));
    EXPECT_FALSE(module.is_compatible(PPPStackMember(&device)));
    EXPECT_EQ(module.get_max_joins(), 1u);
    EXPECT_FALSE(module.has_properties());

    module.on_join(&logger);
    EXPECT_EQ(module.get_join_count(), 1u);
    // Only the partner's undoing clears it.
    module.on_unjoin(&logger2);
    EXPECT_EQ(module.get_partner(), &logger);
    module.on_unjoin(&logger);
    EXPECT_EQ(module.get_join_count(), 0u);
}

TEST_F(PortLayers, PppTakesOnePartner)
{
    PPPStackMember ppp(&device);
    PPPStackMember first(&device);
    PPPStackMember second(&device);
    EXPECT_TRUE(ppp.is_compatible(first));
    ppp.on_join(&first);
    EXPECT_EQ(ppp.get_join_count(), 1u);
    // The answer depends on the layer's state as well as on the other's class: ppp accepted a PPP
    // layer while free and refuses one while its single place is taken.
    EXPECT_FALSE(ppp.is_compatible(second));
    // An unjoin from a layer that is not the partner is ignored. Clearing the place here would
    // lose the join with first.
    ppp.on_unjoin(&second);
    EXPECT_EQ(ppp.get_partner(), &first);
    ppp.on_unjoin(&first);
    EXPECT_TRUE(ppp.is_compatible(second));
    // The place is free again at this point, so the refusal comes from the other layer's class and
    // not from lack of room.
    EXPECT_FALSE(ppp.is_compatible(GoesStackMember(&device, 3)));
}

TEST_F(PortLayers, DialedPhoneKeepsItsNumberInThePlan)
{
    DialedPhoneStackMember own(&device);
    DialedPhoneStackMember peer(&device);
    // A dialled-phone layer has properties just while a peer is joined, so the same layer answers
    // false here and true after the join.
    EXPECT_FALSE(own.has_properties());
    own.on_join(&peer);
    EXPECT_TRUE(own.has_properties());
    own.set_phone_number("555-0100");
    Xml::Element element(u"member");
    own.write_xml(element);
    DialedPhoneStackMember read(&device);
    // The reading layer has no peer, yet it must take the number: reading a plan does not depend
    // on the joins being made first.
    read.read_xml(element);
    EXPECT_EQ(read.get_phone_number(), "555-0100");
    // A plan without the child keeps the layer's defaults.
    Xml::Element bare(u"member");
    DialedPhoneStackMember defaults(&device);
    EXPECT_NO_THROW(defaults.read_xml(bare));
    EXPECT_EQ(defaults.get_phone_number(), "");
    own.on_unjoin(&peer);
    EXPECT_EQ(own.get_peer(), nullptr);
}

// Serves as a port row's test of the device's type code. It holds for the fixture's device, which
// is made with pelgram_logger_type.
bool only_for_logger_type(uint4 type_code)
{
    return type_code == pelgram_logger_type;
}

// A row's test that refuses every type, so its port is left out whatever the device is.
bool never(uint4 type_code)
{
    (void)type_code;
    return false;
}

TEST_F(PortLayers, PortRowsBuildTheVariantsPorts)
{
    SharedPtr<ProtocolStackMember> serial(new PPPStackMember(&device));
    SharedPtr<ProtocolStackMember> top(new GoesStackMember(&device, GoesStackMember::logger_port));
    // The numbers in braces are places in the list of layers given to add_port_rows, in the order
    // the stack holds them: {0, 1} is serial, then top. A row without a type test, like "First",
    // is built for this device without asking.
    const PortRow rows[] = {
        {31, "First", 50, 1, {0, 1}},
        {32, "Absent", 50, 1, {0}, never},
        {33, "Second", 50, 1, {0}, only_for_logger_type},
    };
    const std::size_t before = device.get_stacks().size();
    const auto stacks = add_port_rows(device, rows, {serial, top});
    // The result has one entry for each row, null for the row left out, so that entries keep the
    // places of their rows. Here that is three entries but two new stacks on the device.
    ASSERT_EQ(stacks.size(), 3u);
    EXPECT_FALSE(stacks[1]);
    EXPECT_EQ(device.get_stacks().size(), before + 2);
    EXPECT_EQ(stacks[0]->get_name(), "First");
    EXPECT_EQ(stacks[0]->get_id(), 31);
    // A layer shared by two rows is one object in both.
    EXPECT_EQ(stacks[0]->get_members()[0].get_rep(), stacks[2]->get_members()[0].get_rep());
    EXPECT_EQ(stacks[0]->get_members()[1].get_rep(), top.get_rep());
    // Looks a port up by the row's id, not its place. A row that was left out gives null, so
    // callers must check before use.
    EXPECT_EQ(port_of(stacks, 33), stacks[2].get_rep());
    EXPECT_EQ(port_of(stacks, 32), nullptr);

    // A layer place outside the list: no port of the row, nor any after.
    const PortRow broken[] = {{34, "Broken", 50, 1, {0, 5}}, {35, "After", 50, 1, {0}}};
    // Place 0 of row 34 is good and place 5 is not. The layers therefore have to be resolved
    // before the stack is added to the device, or a half-built port would raise this count.
    const std::size_t held = device.get_stacks().size();
    EXPECT_THROW(add_port_rows(device, broken, {serial}), std::out_of_range);
    EXPECT_EQ(device.get_stacks().size(), held);
}

// Declared without a definition: the layer template uses its parameter here as a mere tag, for
// which an incomplete type is enough.
struct ProbeModel;

TEST_F(PortLayers, ModelPelgramLayerKeepsItsPacketSize)
{
    MyPelgramMember<ProbeModel> layer(&device);
    // Until a size is set the layer reports no_value, which PacketLimit in the summary kit passes
    // over.
    EXPECT_EQ(layer.get_max_packet_size(), no_value);
    // The second argument says whether the device is to be marked as changed. With false, the new
    // value is stored without a mark.
    EXPECT_TRUE(layer.set_max_packet_size(500, false));
    EXPECT_FALSE(device.is_changed());
    // Setting the value already held succeeds but marks nothing, even with true. The mark needs
    // both the request and a value that differs, as 800 does below.
    EXPECT_TRUE(layer.set_max_packet_size(500, true));
    EXPECT_FALSE(device.is_changed());
    EXPECT_TRUE(layer.set_max_packet_size(800, true));
    EXPECT_TRUE(device.is_changed());
    EXPECT_EQ(layer.get_max_packet_size(), 800u);
}

} // namespace
