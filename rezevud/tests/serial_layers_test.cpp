// The point-to-point and bus layers: RS-232 lines, RS-485 buses, USB-serial
// links and QR I/O ports, joined as links join them, with their rates,
// delays, notes and plan elements.
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/model/usb_serial_stack_member.h"
#include "rezevud/tests/support/layer_fixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;

// Two devices, each with one RS-232 port (role, min, rate, max, configurable).
struct Rs232Pair {
    // The devices come first because members are built in declaration order: the ports below take
    // a raw device pointer and the stacks are added to the devices. On destruction the order
    // reverses, so the stacks and ports of this struct go before the devices they point to.
    SharedPtr<TestDevice> device_a = make_bare_device(1);
    SharedPtr<TestDevice> device_b = make_bare_device(2);
    SharedPtr<Rs232StackMember> a;
    SharedPtr<Rs232StackMember> b;
    SharedPtr<ProtocolStack> stack_a;
    SharedPtr<ProtocolStack> stack_b;

    // The configurable flag reaches only end a. End b is built with false, so a test that needs a
    // port whose rate the user may choose has to use a.
    Rs232Pair(int4 role_a, uint4 min_a, uint4 rate_a, uint4 max_a, int4 role_b, uint4 min_b, uint4 rate_b,
              uint4 max_b, bool configurable = false)
        : a(new Rs232StackMember(device_a.get(), role_a, min_a, rate_a, max_a, configurable)),
          b(new Rs232StackMember(device_b.get(), role_b, min_b, rate_b, max_b, false)),
          stack_a(add_layer_port(*device_a, a)), stack_b(add_layer_port(*device_b, b))
    {
    }
};

// A join settles on the lower of the two preferred rates and marks only a device whose rate had to
// move. With 115200 against 9600, a drops to 9600 and its device gets one mark, while b already
// runs at 9600 and gets none.
TEST(Rs232Layer, JoinedEndsRunAtTheSlowerPreferredRateAndKeepItWhenUnlinked)
{
    struct JoinCase {
        uint4 rate_a, rate_b, agreed;
        // Expected mark counts after the link. The equal pair, 38400 with 38400, expects none on
        // either side, so a join that moves no rate leaves both devices unmarked.
        uint4 marks_a, marks_b;
    } cases[] = {
        {115200, 9600, 9600, 1, 0},
        {9600, 115200, 9600, 0, 1},
        {38400, 38400, 38400, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate_a) + " with " + std::to_string(c.rate_b));
        Rs232Pair line(0, 1200, c.rate_a, 115200, 0, 1200, c.rate_b, 115200);
        link_stacks(*line.stack_a, *line.stack_b);
        EXPECT_EQ(line.a->get_baud_rate(), c.agreed);
        EXPECT_EQ(line.b->get_baud_rate(), c.agreed);
        EXPECT_EQ(line.device_a->marks, c.marks_a);
        EXPECT_EQ(line.device_b->marks, c.marks_b);
        // One join fills an RS-232 port, so the stack has no room until the link is removed.
        EXPECT_FALSE(line.stack_a->has_room());
        // Unlinking lowers the join count and frees the port but does not bring the preferred rate
        // back: the end that preferred 115200 stays at 9600.
        unlink_stacks(*line.stack_a, *line.stack_b);
        EXPECT_EQ(line.a->get_baud_rate(), c.agreed);
        EXPECT_EQ(line.b->get_baud_rate(), c.agreed);
        EXPECT_EQ(line.a->get_join_count(), 0u);
        EXPECT_TRUE(line.stack_a->has_room());
    }
}

// A stored link is read before its ends are joined (DeviceLink): the rates
// the plan holds survive that join, even when the two ends differ (a
// modem's own page set one), and later joins agree again.
TEST(Rs232Layer, TheJoinOfAStoredLinkKeepsTheStoredRates)
{
    // Both ends prefer 115200, so an ordinary join would give 115200 on both. The stored 9600 and
    // 19200 differ from that and from each other, which shows any agreement made during the first
    // join.
    Rs232Pair line(0, 1200, 115200, 115200, 0, 1200, 115200, 115200);
    for (auto [layer, rate] : {std::pair{line.a, 9600u}, {line.b, 19200u}}) {
        Tev::Xml::Element stored(u"member");
        // The new child comes back from add_child, so the attribute lands on the rs232 element and
        // not on the member element around it. That is the nesting read_xml looks for.
        stored.add_child(Tev::SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"rs232")))->set_attr_uint4(rate, u"baud-rate");
        layer->read_xml(stored);
    }
    link_stacks(*line.stack_a, *line.stack_b);
    EXPECT_EQ(line.a->get_baud_rate(), 9600u);
    EXPECT_EQ(line.b->get_baud_rate(), 19200u);
    // Neither rate moved during the join, so loading a stored link leaves both devices unmarked.
    EXPECT_EQ(line.device_a->marks + line.device_b->marks, 0u);

    // The stored rates are protected for one join only. The second join compares the preferred
    // rates again and gives 115200, not 9600, so reading a baud rate has not replaced the
    // preferred one.
    unlink_stacks(*line.stack_a, *line.stack_b);
    link_stacks(*line.stack_a, *line.stack_b);
    EXPECT_EQ(line.a->get_baud_rate(), 115200u);
    EXPECT_EQ(line.b->get_baud_rate(), 115200u);
}

TEST(Rs232Layer, AJoinWithoutAPartnerTakesTheOwnPreferredRate)
{
    // End b is limited to 9600 so that linking first pulls a below its own 115200. Without this
    // detour a would stand at 115200 from the start, and the later check could not tell whether
    // the lone join did anything.
    Rs232Pair line(0, 1200, 115200, 115200, 0, 1200, 9600, 9600);
    link_stacks(*line.stack_a, *line.stack_b);
    unlink_stacks(*line.stack_a, *line.stack_b);
    ASSERT_EQ(line.a->get_baud_rate(), 9600u);
    // A null partner is a legal argument here: the layer has no second rate to compare with, falls
    // back to its preferred one, and still counts the join although get_partner stays null.
    line.a->on_join(nullptr);
    EXPECT_EQ(line.a->get_baud_rate(), 115200u);
    EXPECT_EQ(line.a->get_join_count(), 1u);
    EXPECT_EQ(line.a->get_partner(), nullptr);
}

TEST(Rs232Layer, OfferedRatesLieWithinBothEndsRanges)
{
    // The usable range runs from the higher minimum to the lower maximum, both ends included. For
    // 1200..115200 against 1200..38400 that is 1200..38400, which gives 1200, 9600, 19200 and
    // 38400. The second and third rows swap the end that sets the floor and expect the same list.
    struct OfferCase {
        uint4 own_min, own_max, partner_min, partner_max;
        std::vector<uint4> offered;
    } cases[] = {
        {1200, 115200, 1200, 38400, {1200, 9600, 19200, 38400}},
        {9600, 115200, 1200, 115200, {9600, 19200, 38400, 57600, 115200}},
        {1200, 115200, 9600, 115200, {9600, 19200, 38400, 57600, 115200}},
        // Rates between the listed ones are never offered.
        {2400, 4800, 1200, 115200, {}},
        {300, 600, 300, 600, {}},
        {38400, 38400, 1200, 115200, {38400}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rs232_offered_rates(c.own_min, c.own_max, c.partner_min, c.partner_max), c.offered)
            << c.own_min << ".." << c.own_max << " against " << c.partner_min << ".." << c.partner_max;

    // The layer offers only once linked and only when the rate is the user's.
    Rs232Pair line(0, 1200, 115200, 115200, 0, 1200, 38400, 38400, true);
    // Unlinked, the port has no partner whose range could bound the choice, so the list is empty
    // even though a is configurable.
    EXPECT_TRUE(line.a->offered_rates().empty());
    link_stacks(*line.stack_a, *line.stack_b);
    EXPECT_EQ(line.a->offered_rates(), (std::vector<uint4>{1200, 9600, 19200, 38400}));
    // End b is linked too, but it was built as not configurable, so it offers nothing.
    EXPECT_TRUE(line.b->offered_rates().empty());
}

TEST(Rs232Layer, PortsWiredAlikeGetTheNullModemNote)
{
    // Equal roles need a null modem except when both are 0. So 1 with 1 and 2 with 2 get the note,
    // while 0 with 0, 1 with 2 and 0 with 2 do not.
    struct RoleCase {
        int4 role_a, role_b;
        bool null_modem;
    } cases[] = {
        {2, 2, true}, {1, 1, true}, {0, 0, false}, {1, 2, false}, {0, 2, false},
    };
    const std::string null_modem_note = "<p>A null modem must be used for this link.</p>";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.role_a) + "/" + std::to_string(c.role_b));
        EXPECT_EQ(needs_null_modem(c.role_a, c.role_b), c.null_modem);
        // The preferred rates are 9600 and 115200 in each case, so the line settles on 9600 and
        // the same rate paragraph can be expected whatever the roles are.
        Rs232Pair line(c.role_a, 1200, 9600, 115200, c.role_b, 1200, 115200, 115200);
        // Before the link only the roles decide whether the ends conflict. Once joined, the layer
        // reports a conflict for every role pair, because the rate paragraph has to be shown as
        // well. The order of this check and link_stacks therefore matters.
        EXPECT_EQ(line.a->conflicts_with(line.b.get()), c.null_modem);
        link_stacks(*line.stack_a, *line.stack_b);
        std::string notes = link_notes(*line.stack_a, *line.stack_b);
        EXPECT_EQ(notes.find(null_modem_note) != std::string::npos, c.null_modem) << notes;
        EXPECT_NE(notes.find("<p>Will connect at 9600 baud.</p>"), std::string::npos) << notes;
        EXPECT_TRUE(line.a->conflicts_with(line.b.get())) << "a joined line notes its rate";
    }
}

TEST(Rs232Layer, ApplyingARateChangesBothEndsOnlyWhenItDiffers)
{
    // The element comes back through a pointer-like temporary that lives to the end of the full
    // call, so the callers below can dereference it directly in the argument.
    auto properties = [](const char* rate) {
        auto element = element_from_text(std::string("<properties baud-rate=\"") + rate + "\"/>");
        return element;
    };
    Rs232Pair line(0, 1200, 115200, 115200, 0, 1200, 115200, 115200, true);
    link_stacks(*line.stack_a, *line.stack_b);
    // Both ends prefer 115200, so the join moves nothing and the mark counts start at zero. The
    // checks below rely on that, since the counters are not reset.
    ASSERT_EQ(line.device_a->marks + line.device_b->marks, 0u);

    line.a->read_properties(*properties("115200"));
    EXPECT_EQ(line.device_a->marks + line.device_b->marks, 0u) << "the rate in force marks nothing";
    // A page with nothing chosen saves -1.
    line.a->read_properties(*properties("-1"));
    // The -1 is not taken as a rate: the line stays at 115200.
    EXPECT_EQ(line.a->get_baud_rate(), 115200u);

    line.a->read_properties(*properties("19200"));
    EXPECT_EQ(line.a->get_baud_rate(), 19200u);
    // The user's choice replaces the preferred rate as well as the rate in force.
    EXPECT_EQ(line.a->get_optimal_baud_rate(), 19200u);
    EXPECT_EQ(line.b->get_baud_rate(), 19200u);
    // The device whose page was applied is only required to be marked at least once. The partner's
    // device must have exactly one mark, for its single change from 115200 to 19200.
    EXPECT_GT(line.device_a->marks, 0u);
    EXPECT_EQ(line.device_b->marks, 1u);
    // The snapshot is written under the same attribute name that read_properties takes, so a
    // written page can be applied again.
    Tev::Xml::Element snapshot(StrUni(u"properties"));
    line.a->write_properties(snapshot);
    EXPECT_EQ(snapshot.get_attr_uint4(u"baud-rate"), 19200u);

    // A port whose rate is not the user's ignores a snapshot.
    EXPECT_FALSE(line.b->has_properties());
    // The 9600 is dropped without an error, and b keeps the 19200 it received from its partner.
    line.b->read_properties(*properties("9600"));
    EXPECT_EQ(line.b->get_baud_rate(), 19200u);
}

TEST(Rs232Layer, ThePlanElementCarriesThePreferredRateOnlyWhenConfigurable)
{
    // Both layers share this one device, so its mark count at the end covers the reads of both.
    auto device = make_bare_device(1);
    Rs232StackMember fixed(device.get(), 0, 1200, 9600, 115200, false);
    Rs232StackMember chosen(device.get(), 0, 1200, 9600, 115200, true);
    EXPECT_EQ(written_member(fixed), "<member><rs232 baud-rate=\"9600\" /></member>");
    EXPECT_EQ(written_member(chosen), "<member><rs232 baud-rate=\"9600\" optimal-baud-rate=\"9600\" /></member>");

    // The stored rates differ from each other and from the initial 9600, so each check below shows
    // which attribute a value came from.
    auto stored = element_from_text("<member><rs232 baud-rate=\"19200\" optimal-baud-rate=\"57600\"/></member>");
    fixed.read_xml(*stored);
    chosen.read_xml(*stored);
    EXPECT_EQ(fixed.get_baud_rate(), 19200u);
    EXPECT_EQ(fixed.get_optimal_baud_rate(), 9600u) << "ignored when not configurable";
    EXPECT_EQ(chosen.get_optimal_baud_rate(), 57600u);
    // The written element follows the layer's own flag and not what was read: the stored
    // optimal-baud-rate does not come back out of the fixed port.
    EXPECT_EQ(written_member(fixed), "<member><rs232 baud-rate=\"19200\" /></member>");
    EXPECT_EQ(device->marks, 0u);
}

// A read that fails throws a message naming the missing or bad part, and it leaves the layer as it
// was. The written element serves as the picture of the layer's state before and after.
TEST(SerialLayers, ElementsWithoutTheirChildOrRateFailNamingThemAndKeepTheValues)
{
    auto device = make_bare_device(1);
    Rs232StackMember rs232(device.get(), 0, 1200, 9600, 115200, false);
    UsbSerialStackMember usb(device.get(), 1, 1200, 115200, 115200, false, 0);
    QrioStackMember qrio(device.get(), 0, 115200, 1200, 115200, false);
    struct ReadCase {
        ProtocolStackMember* layer;
        const char* text;
        // A fragment the exception text must contain. The last row stops before the closing
        // parenthesis, so it accepts whatever follows the attribute name in the message.
        const char* named;
    } cases[] = {
        {&rs232, "<member/>", "Specified element does not exist: \"rs232\" (element \"member\")"},
        {&rs232, "<member><rs232/></member>", "(element \"rs232\", attribute \"baud-rate\")"},
        {&rs232, "<member><rs232 baud-rate=\"fast\"/></member>", "attribute \"baud-rate\" = \"fast\""},
        {&usb, "<member><rs232 baud-rate=\"9600\"/></member>", "\"serial-usb\""},
        {&usb, "<member><serial-usb/></member>", "(element \"serial-usb\", attribute \"baud-rate\")"},
        {&qrio, "<member/>", "\"qrio\""},
        {&qrio, "<member><qrio me-baud-rate=\"\"/></member>", "(element \"qrio\", attribute \"me-baud-rate\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Taken afresh for each row because the three layers are reused from row to row.
        const std::string before = written_member(*c.layer);
        try {
            c.layer->read_xml(*element_from_text(c.text));
            // Reached only when read_xml returns normally. ADD_FAILURE records the failure and the
            // loop goes on with the next row.
            ADD_FAILURE() << "read";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        EXPECT_EQ(written_member(*c.layer), before);
    }
}

TEST(SerialLayers, LinesAreSlowBelow38400Baud)
{
    auto device = make_bare_device(1);
    // The step lies exactly at 38400: 38399 still gives 2400, and 38400 already gives 400.
    struct DelayCase {
        uint4 rate;
        uint4 delay;
    } cases[] = {{1200, 2400}, {38399, 2400}, {38400, 400}, {115200, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // Neither layer is joined, so the delay comes from the rate given at construction.
        Rs232StackMember rs232(device.get(), 0, 1200, c.rate, 115200, false);
        UsbSerialStackMember usb(device.get(), 1, 1200, int4(c.rate), int4(c.rate), false, 0);
        EXPECT_EQ(rs232.get_response_time(), c.delay);
        EXPECT_EQ(usb.get_response_time(), c.delay);
    }
    EXPECT_EQ(Rs485StackMember(device.get(), 1200, 115200, 115200).get_response_time(), 400u);
    // The QR I/O layer answers 1000 even at 115200, where the three other layers answer 400.
    EXPECT_EQ(QrioStackMember(device.get(), 0, 115200, 1200, 115200, false).get_response_time(), 1000u);
    // USB rates are signed, so -5 compares as below 38400 and gives the slow delay. Compared as an
    // unsigned 32-bit value it would be 4294967291 and count as fast.
    UsbSerialStackMember damaged(device.get(), 1, 1200, -5, -5, false, 0);
    EXPECT_EQ(damaged.get_response_time(), 2400u);
}

// ---- RS-485 ----

struct Rs485Bus {
    // The three vectors run in parallel: index i names the same port's device, layer and stack,
    // which is what link and the tests rely on.
    std::vector<SharedPtr<TestDevice>> devices;
    std::vector<SharedPtr<Rs485StackMember>> ports;
    std::vector<SharedPtr<ProtocolStack>> stacks;

    explicit Rs485Bus(const std::vector<uint4>& max_rates)
    {
        for (uint4 rate : max_rates) {
            // The size is read before the push, so the device ids count up from 1: the port at
            // index 0 sits on device 1.
            devices.push_back(make_bare_device(uint4(devices.size() + 1)));
            ports.push_back(SharedPtr<Rs485StackMember>(new Rs485StackMember(devices.back().get(), 1200, rate, rate)));
            stacks.push_back(add_layer_port(*devices.back(), ports.back()));
        }
    }
    void link(std::size_t a, std::size_t b) { link_stacks(*stacks[a], *stacks[b]); }
};

// The bus rate is the minimum over all ports reachable through links, not just over the direct
// neighbours. A port with no link answers its own maximum.
TEST(Rs485Layer, EveryPortOnTheBusAnswersTheSlowestMaximum)
{
    Rs485Bus alone({57600});
    EXPECT_EQ(alone.ports[0]->get_bus_baud_rate(), 57600u);

    Rs485Bus chain({115200, 38400, 115200});
    chain.link(0, 1);
    chain.link(1, 2);
    for (const auto& port : chain.ports)
        EXPECT_EQ(port->get_bus_baud_rate(), 38400u);

    // The third link closes a ring, so the search for ports comes back to where it began. It has
    // to remember the ports it has visited, or it would not end.
    Rs485Bus cycle({115200, 115200, 19200});
    cycle.link(0, 1);
    cycle.link(1, 2);
    cycle.link(2, 0);
    for (const auto& port : cycle.ports)
        EXPECT_EQ(port->get_bus_baud_rate(), 19200u);

    // Unlinking splits the bus.
    unlink_stacks(*chain.stacks[1], *chain.stacks[2]);
    // Port 0 is still linked to the 38400 port, while port 2 now stands alone and answers its own
    // 115200. The bus rate follows the links of the moment, unlike the agreed rate that an RS-232
    // end keeps after unlinking.
    EXPECT_EQ(chain.ports[0]->get_bus_baud_rate(), 38400u);
    EXPECT_EQ(chain.ports[2]->get_bus_baud_rate(), 115200u);
}

TEST(Rs485Layer, APortTakesThirtyTwoLinksAndRoomReturnsWhenOneGoes)
{
    // Port 0 is the hub and ports 1 to 32 are linked to it. The port at index 33 stays unlinked.
    Rs485Bus star(std::vector<uint4>(34, 115200));
    for (std::size_t i = 1; i <= 32; ++i) {
        // Room is checked before each link, so the loop proves that the 32nd link still fits. Only
        // after it does the stack report that it is full.
        ASSERT_TRUE(star.stacks[0]->has_room()) << i;
        star.link(0, i);
    }
    EXPECT_EQ(star.ports[0]->get_join_count(), 32u);
    EXPECT_FALSE(star.stacks[0]->has_room());
    // Any of the links may go, not just the last one added: removing the seventh brings the count
    // to 31 and opens the stack again.
    unlink_stacks(*star.stacks[0], *star.stacks[7]);
    EXPECT_TRUE(star.stacks[0]->has_room());
    EXPECT_EQ(star.ports[0]->get_join_count(), 31u);
    EXPECT_EQ(written_member(*star.ports[0]), "<member />") << "nothing of its own in the plan";
}

// ---- USB ----

// A device end and a computer end, each on a device of its own.
struct UsbEnds {
    // The devices are declared before the layers and stacks because the initialisers below use
    // them. Two separate devices are needed so that the marks of each end can be counted apart.
    SharedPtr<TestDevice> device = make_bare_device(1);
    SharedPtr<TestDevice> computer = make_bare_device(2);
    SharedPtr<UsbSerialStackMember> device_end;
    SharedPtr<UsbSerialStackMember> computer_end;
    SharedPtr<ProtocolStack> device_stack;
    SharedPtr<ProtocolStack> computer_stack;

    // Only the device end's rate varies. The computer end starts at 115200, so for the rates used
    // here the slower one is the device's.
    explicit UsbEnds(int4 device_rate)
        : device_end(new UsbSerialStackMember(device.get(), 1, 1200, device_rate, device_rate, false, 7)),
          computer_end(new UsbSerialStackMember(computer.get(), 0, 1200, 115200, 115200, false, 0)),
          device_stack(add_layer_port(*device, device_end)), computer_stack(add_layer_port(*computer, computer_end))
    {
    }
};

TEST(UsbSerialLayer, BothEndsTakeTheSlowerRateAndOnlyTheChangedDeviceIsMarked)
{
    // With 38400 the computer end drops from 115200 and its device gets one mark, while the device
    // end is already there. The delay follows the agreed rate: 38400 gives 400 and 9600 gives
    // 2400.
    struct UsbCase {
        int4 device_rate;
        int4 agreed;
        uint4 device_marks, computer_marks;
        uint4 delay;
    } cases[] = {
        {115200, 115200, 0, 0, 400},
        {38400, 38400, 0, 1, 400},
        {9600, 9600, 0, 1, 2400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device_rate);
        UsbEnds usb(c.device_rate);
        link_stacks(*usb.device_stack, *usb.computer_stack);
        EXPECT_EQ(usb.device_end->get_baud_rate(), c.agreed);
        EXPECT_EQ(usb.computer_end->get_baud_rate(), c.agreed);
        EXPECT_EQ(usb.device->marks, c.device_marks);
        EXPECT_EQ(usb.computer->marks, c.computer_marks);
        EXPECT_EQ(usb.computer_end->get_response_time(), c.delay);
        // The computer end must know its partner as the very layer object of the device end, so
        // pointers are compared.
        EXPECT_EQ(usb.computer_end->get_partner(), usb.device_end.get());
    }
}

// The second constructor argument decides the kind of end: 1 is a device end and 0 a computer end.
// Two ends fit only when these differ.
TEST(UsbSerialLayer, OnlyADeviceEndAndAComputerEndJoin)
{
    auto device = make_bare_device(1);
    UsbSerialStackMember device_end(device.get(), 1, 1200, 115200, 115200, false, 0);
    UsbSerialStackMember other_device_end(device.get(), 1, 1200, 38400, 38400, false, 0);
    UsbSerialStackMember computer_end(device.get(), 0, 1200, 115200, 115200, false, 0);
    UsbSerialStackMember other_computer_end(device.get(), 0, 1200, 115200, 115200, false, 0);
    Rs232StackMember serial(device.get(), 0, 1200, 115200, 115200, false);
    EXPECT_TRUE(device_end.is_compatible(computer_end));
    EXPECT_TRUE(computer_end.is_compatible(device_end));
    EXPECT_FALSE(device_end.is_compatible(other_device_end));
    EXPECT_FALSE(computer_end.is_compatible(other_computer_end));
    // Asked in both directions because each class gives its own answer: the USB layer must refuse
    // the RS-232 one, and the reverse.
    EXPECT_FALSE(device_end.is_compatible(serial));
    EXPECT_FALSE(serial.is_compatible(device_end));
}

TEST(UsbSerialLayer, AJoinAloneFillsTheStackAndLeavingKeepsTheRate)
{
    UsbEnds usb(38400);
    // A join with a null partner counts like any other, so the stack is full although no link
    // exists. The rate stays at the end's own 38400.
    usb.device_end->on_join(nullptr);
    EXPECT_EQ(usb.device_end->get_join_count(), 1u);
    EXPECT_FALSE(usb.device_stack->has_room());
    EXPECT_EQ(usb.device_end->get_baud_rate(), 38400);
    // Takes the lone join back, so that the link made further down starts from a count of zero.
    usb.device_end->on_unjoin(nullptr);

    EXPECT_EQ(written_member(*usb.computer_end), "<member><serial-usb baud-rate=\"115200\" /></member>")
        << "never joined: the initial rate";
    link_stacks(*usb.device_stack, *usb.computer_stack);
    unlink_stacks(*usb.device_stack, *usb.computer_stack);
    EXPECT_EQ(usb.computer_end->get_join_count(), 0u);
    EXPECT_TRUE(usb.computer_stack->has_room());
    // The computer end keeps the lowered 38400 after unlinking, and this is also the rate the plan
    // then stores instead of its initial 115200.
    EXPECT_EQ(usb.computer_end->get_baud_rate(), 38400);
    EXPECT_EQ(written_member(*usb.computer_end), "<member><serial-usb baud-rate=\"38400\" /></member>");

    // The link above already marked the computer when its rate fell, so the counter is cleared.
    // The final check then speaks for the read alone.
    usb.computer->marks = 0;
    usb.computer_end->read_xml(*element_from_text("<member><serial-usb baud-rate=\"9600\"/></member>"));
    EXPECT_EQ(usb.computer_end->get_baud_rate(), 9600);
    EXPECT_EQ(usb.computer->marks, 0u);
}

// ---- QR I/O ----

TEST(QrioLayer, RatesOverlapByTheWholeRatesBothRangesShare)
{
    // The overlap is the lower maximum minus the higher minimum plus one, or 0 when nothing is
    // shared. For 1200..115200 and 9600..38400 that is 38400 - 9600 + 1 = 28801. Ranges that touch
    // only at 9600 share one rate.
    struct OverlapCase {
        uint4 own_min, own_max, other_min, other_max;
        // Type names here count bytes, so this is a 64-bit value. The last row needs it:
        // 4294967296 is one more than 32 bits can hold.
        uint8 overlap;
    } cases[] = {
        {1200, 115200, 9600, 38400, 28801},
        {9600, 38400, 1200, 115200, 28801},
        {1200, 38400, 9600, 115200, 28801},
        {9600, 115200, 1200, 38400, 28801},
        {1200, 115200, 230400, 460800, 0},
        {230400, 460800, 1200, 115200, 0},
        {1200, 9600, 9600, 19200, 1},
        // A range whose minimum lies above its maximum holds no rate.
        {38400, 1200, 1200, 115200, 0},
        // The whole 32-bit range is counted without wrapping to 0.
        {0, 4294967295u, 0, 4294967295u, 4294967296ull},
    };
    // The first four rows cover each way two ranges can overlap, either one inside the other or
    // shifted up or down, and expect the same count.
    for (const auto& c : cases)
        EXPECT_EQ(qrio_rates_overlap(c.own_min, c.own_max, c.other_min, c.other_max), c.overlap)
            << c.own_min << ".." << c.own_max << " with " << c.other_min << ".." << c.other_max;
}

TEST(QrioLayer, KindsJoinTheirPartnerKindAndModemEnableNeedsACommonRate)
{
    auto device = make_bare_device(1);
    // The port's default rate is set to its maximum. The maximum is passed as a signed value, the
    // minimum as an unsigned one.
    auto port = [&](int4 kind, uint4 min, uint4 max) {
        return SharedPtr<QrioStackMember>(new QrioStackMember(device.get(), kind, max, min, int4(max), false));
    };
    // An even kind joins the odd kind right above it, as 0 with 1 or 20 with 21. Neighbouring
    // numbers are not enough: 21 with 22 and -1 with 0 are refused. Ranges count only for the pair
    // 0 and 1, so 2 with 3 joins although 1200..115200 and 230400..460800 share nothing.
    struct KindCase {
        int4 kind_a;
        uint4 min_a, max_a;
        int4 kind_b;
        uint4 min_b, max_b;
        bool joins;
    } cases[] = {
        {0, 1200, 115200, 1, 9600, 38400, true},
        {1, 9600, 38400, 0, 1200, 115200, true},
        {0, 1200, 115200, 1, 230400, 460800, false},
        {0, 1200, 115200, 0, 1200, 115200, false},
        {2, 1200, 115200, 3, 230400, 460800, true},
        {3, 230400, 460800, 2, 1200, 115200, true},
        {2, 1200, 115200, 5, 1200, 115200, false},
        {8, 1200, 115200, 9, 1200, 115200, true},
        {20, 1200, 115200, 21, 1200, 115200, true},
        {21, 1200, 115200, 22, 1200, 115200, false},
        {-1, 1200, 115200, 0, 1200, 115200, false},
    };
    for (const auto& c : cases) {
        auto a = port(c.kind_a, c.min_a, c.max_a);
        auto b = port(c.kind_b, c.min_b, c.max_b);
        // Only a is asked about b. The reversed rows cover the question from the other side.
        EXPECT_EQ(a->is_compatible(*b), c.joins) << c.kind_a << " with " << c.kind_b;
    }
    Rs232StackMember serial(device.get(), 0, 1200, 115200, 115200, false);
    EXPECT_FALSE(port(0, 1200, 115200)->is_compatible(serial));
}

TEST(QrioLayer, JoinedPortsTakeTheSmallerDefaultAndLeavingKeepsIt)
{
    auto master_device = make_bare_device(1);
    auto slave_device = make_bare_device(2);
    // The defaults are 115200 for the master and 38400 for the slave, so the join must lower the
    // master. That is why only the master's device is marked.
    auto master = SharedPtr<QrioStackMember>(new QrioStackMember(master_device.get(), 0, 115200, 1200, 115200, false));
    auto slave = SharedPtr<QrioStackMember>(new QrioStackMember(slave_device.get(), 1, 38400, 9600, 38400, false));
    auto master_stack = add_layer_port(*master_device, master);
    auto slave_stack = add_layer_port(*slave_device, slave);
    link_stacks(*master_stack, *slave_stack);
    EXPECT_EQ(master->get_me_baud_rate(), 38400);
    EXPECT_EQ(slave->get_me_baud_rate(), 38400);
    EXPECT_EQ(master_device->marks, 1u);
    EXPECT_EQ(slave_device->marks, 0u);
    EXPECT_FALSE(master_stack->has_room());

    unlink_stacks(*master_stack, *slave_stack);
    EXPECT_EQ(master->get_join_count(), 0u);
    EXPECT_EQ(master->get_me_baud_rate(), 38400);
    // The plan receives the rate agreed in the join, not the default of 115200.
    EXPECT_EQ(written_member(*master), "<member><qrio me-baud-rate=\"38400\" /></member>");

    // Alone it goes back to its own default, unmarked.
    master->on_join(nullptr);
    EXPECT_EQ(master->get_me_baud_rate(), 115200);
    EXPECT_EQ(master_device->marks, 1u);
    EXPECT_EQ(master->get_join_count(), 1u);
}

// A stored link is read before its ends are joined (DeviceLink): the rate
// the plan holds survives that join, and later joins agree again.
TEST(QrioLayer, TheJoinOfAStoredLinkKeepsTheStoredRate)
{
    auto master_device = make_bare_device(1);
    auto slave_device = make_bare_device(2);
    // Both defaults are 115200, so an ordinary join would agree on that. Only the master then
    // reads a stored 38400, which makes a lost stored rate visible.
    auto master = SharedPtr<QrioStackMember>(new QrioStackMember(master_device.get(), 0, 115200, 1200, 115200, false));
    auto slave = SharedPtr<QrioStackMember>(new QrioStackMember(slave_device.get(), 1, 115200, 1200, 115200, false));
    auto master_stack = add_layer_port(*master_device, master);
    auto slave_stack = add_layer_port(*slave_device, slave);
    Tev::Xml::Element stored(u"member");
    stored.add_child(Tev::SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"qrio")))->set_attr_int4(38400, u"me-baud-rate");
    master->read_xml(stored);
    link_stacks(*master_stack, *slave_stack);
    EXPECT_EQ(master->get_me_baud_rate(), 38400);
    // The stored rate is not handed on: the slave has read nothing and stays at its own 115200
    // while the master holds 38400.
    EXPECT_EQ(slave->get_me_baud_rate(), 115200);
    EXPECT_EQ(master_device->marks, 0u);

    unlink_stacks(*master_stack, *slave_stack);
    // The first join used up the protection. This one takes the smaller of the two defaults, which
    // is 115200 again.
    link_stacks(*master_stack, *slave_stack);
    EXPECT_EQ(master->get_me_baud_rate(), 115200);
}

TEST(QrioLayer, OnlyAMasterThatNeedsANullModemBringsTheNote)
{
    const std::string note = "<p>A QR I/O null modem must be used for this link.\nA QR I/O null modem is provided by "
                             "Quorrel's N615, RL614M, or GV614R products.</p>";
    // The flag goes to the master alone and the slave is always built with false, so the master's
    // need by itself has to bring the note.
    for (bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        auto master_device = make_bare_device(1);
        auto slave_device = make_bare_device(2);
        auto master =
            SharedPtr<QrioStackMember>(new QrioStackMember(master_device.get(), 0, 115200, 1200, 115200, flag));
        auto slave = SharedPtr<QrioStackMember>(new QrioStackMember(slave_device.get(), 1, 115200, 1200, 115200, false));
        auto master_stack = add_layer_port(*master_device, master);
        auto slave_stack = add_layer_port(*slave_device, slave);
        link_stacks(*master_stack, *slave_stack);
        // Both ends are asked, since the link check and the note must come out the same whichever
        // side a page describes.
        EXPECT_EQ(slave_device->needs_link_check(*slave_stack, *master_stack), flag);
        EXPECT_EQ(master_device->needs_link_check(*master_stack, *slave_stack), flag);
        // Without the flag the notes are wholly empty, unlike an RS-232 link, which notes its rate
        // even when the ports need no null modem.
        EXPECT_EQ(link_notes(*slave_stack, *master_stack), flag ? note : "");
        EXPECT_EQ(link_notes(*master_stack, *slave_stack), flag ? note : "");
    }
}

} // namespace
