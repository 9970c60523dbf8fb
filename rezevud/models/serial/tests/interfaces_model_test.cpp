// The UB760, LF330 and LF350 in plans: their ports in construction order,
// what each offers for a new link as its ports fill, which port pairs
// relay, the UB760's operating-system notes and the LF330's warning for a
// plan that links two protocols at once.
#include "foundation/html.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/serial/dev_lf330.h"
#include "rezevud/models/serial/dev_lf350.h"
#include "rezevud/models/serial/dev_ub760.h"
#include "rezevud/models/serial/tests/support/serial_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Names = std::vector<std::string>;
using Tev::SharedPtr;

// Links each named port of the device to a logger of its own.
void link_each(SerialPlan& plan, DeviceBase& device, const Names& ports)
{
    // The counter gives each logger its own name and number: "Logger 1" with 1, "Logger 2" with 2,
    // and so on.
    int n = 0;
    for (const std::string& port : ports) {
        ++n;
        SerialLogger& logger = plan.add_logger(("Logger " + std::to_string(n)).c_str(), uint2(n));
        // A failed ASSERT leaves only this helper; the test that called it carries on with the
        // ports linked so far.
        ASSERT_TRUE(plan.link_logger(device, port.c_str(), logger)) << port;
    }
}

Names port_names(const DeviceBase& device)
{
    return stack_names(device.get_stacks());
}

// The six addresses of the one QR I/O port, in the order they are offered. They come and go
// together: a link on SDC8 takes all six off the offer.
const Names ub760_qrio = {"SDC7", "SDC8", "QR I/O ME", "QR I/O ME Master", "SDC10", "SDC11"};

// Two orders are kept apart here. Construction puts ME Master before RS485, so the type ids run 4,
// 6, 5, 7; the offer lists RS232, the six addresses, and the bus last.
TEST(Ub760Model, BuildsMeMasterBeforeTheBusAndOffersGroupsByWhatIsLinked)
{
    SerialPlan plan;
    DeviceBase& ub760 = plan.add_device(ub760_type_code);
    EXPECT_EQ(port_names(ub760),
              (Names{"RS232", "SDC7", "SDC8", "QR I/O ME", "QR I/O ME Master", "RS485", "SDC10", "SDC11"}));
    std::vector<int> types;
    for (const auto& stack : ub760.get_stacks())
        types.push_back(stack->get_type_id());
    EXPECT_EQ(types, (std::vector<int>{1, 2, 3, 4, 6, 5, 7, 8}));

    Names every = {"RS232"};
    every.insert(every.end(), ub760_qrio.begin(), ub760_qrio.end());
    every.push_back("RS485");
    Names without_qrio = {"RS232", "RS485"};
    Names qrio_and_bus = ub760_qrio;
    qrio_and_bus.push_back("RS485");
    struct Case {
        Names linked;
        Names offered;
    };
    // With two of the three groups linked, the third is closed: SDC8 and RS232 leave nothing, not
    // even the unused bus. The bus itself stays on offer after its first link because it takes
    // more devices, so RS485 and RS232 leave RS485. A bus link alone closes nothing.
    const Case cases[] = {
        {{}, every},
        {{"SDC8"}, without_qrio},
        {{"SDC8", "RS232"}, {}},
        {{"QR I/O ME Master", "RS232"}, {}},
        {{"RS485", "RS232"}, {"RS485"}},
        {{"RS485", "SDC11"}, {"RS485"}},
        {{"RS485"}, every},
        {{"RS232"}, qrio_and_bus},
    };
    for (const Case& c : cases) {
        SerialPlan case_plan;
        DeviceBase& device = case_plan.add_device(ub760_type_code);
        link_each(case_plan, device, c.linked);
        EXPECT_EQ(free_stack_names(device), c.offered) << ::testing::PrintToString(c.linked);
    }
}

// Fills the bus one logger at a time and checks the offer before each further link.
TEST(Ub760Model, TheBusTakesThirtyTwoDevices)
{
    SerialPlan plan;
    DeviceBase& ub760 = plan.add_device(ub760_type_code);
    // Uses up the second port group, so that once the bus has a device the offer shrinks to RS485
    // alone.
    link_each(plan, ub760, {"RS232"});
    for (int n = 0; n < 32; ++n) {
        // Before the first bus link only RS232 is in use, and the six QR I/O addresses would still
        // be offered next to RS485.
        if (n > 0) {
            EXPECT_EQ(free_stack_names(ub760), Names{"RS485"}) << n;
        }
        // Numbers 100 to 131, apart from the 1 that link_each gave to the logger on RS232.
        SerialLogger& logger = plan.add_logger(("Bus " + std::to_string(n)).c_str(), uint2(100 + n));
        ASSERT_TRUE(plan.link_logger(ub760, "RS485", logger));
    }
    // The thirty-second device fills the bus, and with two groups in use nothing else is left to
    // offer.
    EXPECT_EQ(free_stack_names(ub760), Names{});
}

// The table covers the two exceptions to "any port to any other port": the bus also relays to
// itself, since its devices share the one port, and ME Master relays to nothing, though the bus
// does relay to it.
TEST(Ub760Model, RelaysOneWayFromTheBusToMeMaster)
{
    SerialPlan plan;
    auto& ub760 = dynamic_cast<DevUb760&>(plan.add_device(ub760_type_code));
    namespace U = Ub760Stack;
    struct Case {
        int from;
        int to;
        bool relays;
    };
    const Case cases[] = {
        {U::rs485, U::rs485, true},      {U::rs485, U::me_master, true}, {U::me_master, U::rs485, false},
        {U::me_master, U::rs232, false}, {U::rs232, U::rs485, true},     {U::rs232, U::rs232, false},
        {U::sdc10, U::rs232, true},      {U::sdc11, U::sdc11, false},    {U::me, U::rs485, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ub760.relays_between(ub760.port(c.from), ub760.port(c.to)), c.relays) << c.from << "->" << c.to;
    EXPECT_FALSE(ub760.is_pelgram_device());
    EXPECT_FALSE(ub760.is_pelgram_node());
    // The device has one task even with no links in the plan.
    EXPECT_EQ(ub760.get_todo_items().size(), 1u);
    const DeviceCreator& creator = DeviceCreator::find(ub760_type_code);
    EXPECT_TRUE(creator.can_be_station());
    EXPECT_TRUE(creator.can_be_peripheral());
    EXPECT_TRUE(creator.in_category(4));
    EXPECT_FALSE(creator.in_category(10));
    EXPECT_EQ(creator.get_description(), "UB760 RS485 Multi-drop Interface");
}

// For SDC10, SDC11 and ME Master the notes must equal the UB760's own text exactly, which also
// proves that nothing from the layers is added. RS232 goes the other way and gets the layers'
// note.
TEST(Ub760Model, NewAddressesAlwaysBringTheOperatingSystemNoteInsteadOfTheLayers)
{
    const std::string sdc_note =
        "<p>The operating system of the UB760 must be version four or newer in order to supportSDC10 or SDC11</p>";
    const std::string master_note = "<p>The operating system of the UB760 must be version four or newer in order to "
                                    "support the QR I/O ME Master interface with the Pelgram network protocol.</p>";
    struct Case {
        const char* port;
        int logger_rs232_kind;
        bool checked;
        std::string notes;
    };
    const Case cases[] = {
        {"SDC10", 0, true, sdc_note},
        {"SDC11", 0, true, sdc_note},
        {"QR I/O ME Master", 0, true, master_note},
        // A DCE logger on the DCE port: the layers' null-modem note.
        {"RS232", 1, true, ""},
        {"SDC7", 0, false, ""},
    };
    for (const Case& c : cases) {
        SerialPlan plan;
        auto& ub760 = dynamic_cast<DevUb760&>(plan.add_device(ub760_type_code));
        SerialLogger& logger = plan.add_logger();
        SharedPtr<DeviceLink> link = plan.link_logger(ub760, c.port, logger, c.logger_rs232_kind);
        ASSERT_TRUE(link) << c.port;
        const ProtocolStack& own = *serial_named_stack(ub760, c.port);
        // The plan holds a single link, so the last pair in the list is the one just made and its
        // second half is the logger's end.
        const ProtocolStack& partner = *ub760.get_stack_links().back().second;
        EXPECT_EQ(ub760.needs_link_check(own, partner), c.checked) << c.port;
        const std::string notes = serial_link_notes(ub760, own, partner);
        // An empty text in a checked row does not mean silence: it asks for a note that mentions a
        // null modem, whatever its full wording. Only the unchecked SDC7 row expects no note.
        if (c.notes.empty() && c.checked)
            EXPECT_NE(notes.find("null modem"), std::string::npos) << notes;
        else
            EXPECT_EQ(notes, c.notes) << c.port;
    }
}

// The offer order: the three RS-232 ports, then the addresses grouped by protocol. Construction
// instead groups by connection, with the plain, PPP and GOES ports of each side by side.
const Names lf330_all = {"RS232",     "PPP/RS232", "GOES/RS232", "SDC7",       "SDC8",
                         "SDC10",     "SDC11",     "PPP/SDC7",   "PPP/SDC8",   "PPP/SDC10",
                         "PPP/SDC11", "GOES/SDC7", "GOES/SDC8",  "GOES/SDC10", "GOES/SDC11"};

TEST(Lf330Model, FifteenPortsCarryingOneProtocolAtATime)
{
    SerialPlan plan;
    DeviceBase& lf330 = plan.add_device(lf330_type_code);
    EXPECT_EQ(port_names(lf330), (Names{"RS232", "PPP/RS232", "GOES/RS232", "SDC7", "PPP/SDC7", "GOES/SDC7", "SDC8",
                                        "PPP/SDC8", "GOES/SDC8", "SDC10", "PPP/SDC10", "GOES/SDC10", "SDC11",
                                        "PPP/SDC11", "GOES/SDC11"}));
    struct Case {
        Names linked;
        Names offered;
    };
    // A link fixes the protocol and uses up its side. PPP/RS232 leaves the four PPP addresses,
    // GOES/SDC8 leaves only GOES/RS232, and the plain SDC10 leaves only the plain RS232. With both
    // sides linked nothing remains.
    const Case cases[] = {
        {{}, lf330_all},
        {{"SDC10"}, {"RS232"}},
        {{"PPP/RS232"}, {"PPP/SDC7", "PPP/SDC8", "PPP/SDC10", "PPP/SDC11"}},
        {{"GOES/SDC8"}, {"GOES/RS232"}},
        {{"RS232"}, {"SDC7", "SDC8", "SDC10", "SDC11"}},
        {{"GOES/RS232", "GOES/SDC11"}, {}},
        {{"PPP/SDC7"}, {"PPP/RS232"}},
    };
    for (const Case& c : cases) {
        SerialPlan case_plan;
        DeviceBase& device = case_plan.add_device(lf330_type_code);
        link_each(case_plan, device, c.linked);
        EXPECT_EQ(free_stack_names(device), c.offered) << ::testing::PrintToString(c.linked);
        // None of these plans mixes protocols, so the device must not warn.
        EXPECT_EQ(serial_warnings_of(device), Names{});
    }
}

TEST(Lf330Model, RelaysBetweenDifferentPortsAndIsOnlyAnInterfacePeripheral)
{
    SerialPlan plan;
    auto& lf330 = dynamic_cast<DevLf330&>(plan.add_device(lf330_type_code));
    EXPECT_TRUE(lf330.relays_between(lf330.port(1), lf330.port(2)));
    EXPECT_TRUE(lf330.relays_between(lf330.port(2), lf330.port(1)));
    // Relaying asks only for two different ports; whether the plan could link both at once is not
    // part of the question.
    EXPECT_TRUE(lf330.relays_between(lf330.port(7), lf330.port(12)));
    EXPECT_FALSE(lf330.relays_between(lf330.port(2), lf330.port(2)));
    EXPECT_FALSE(lf330.is_pelgram_device());

    const DeviceCreator* creator = &DeviceCreator::find(lf330_type_code);
    EXPECT_FALSE(creator->can_be_station());
    EXPECT_TRUE(creator->can_be_peripheral());
    // Walks categories 0 to 10, so that being listed under a second one would also fail.
    for (int category = 0; category <= 10; ++category)
        EXPECT_EQ(creator->in_category(category), category == 4) << category;
    EXPECT_EQ(creator->get_description(), "LF330 QR I/O to 9-Pin RS232 DCE Synchronous Interface");
}

// The mixed plan is accepted and kept; the device answers with a warning and stops offering ports.
// Taking the PPP link away undoes both.
TEST(Lf330Model, LinksOfTwoProtocolsStayAndTheDeviceWarnsOfThem)
{
    SerialPlan plan;
    DeviceBase& lf330 = plan.add_device(lf330_type_code);
    SerialLogger& first = plan.add_logger("First", 1);
    SerialLogger& second = plan.add_logger("Second", 2);
    ASSERT_TRUE(plan.link_logger(lf330, "RS232", first));
    // What a hand-written plan may hold: the planner itself never offers it.
    SharedPtr<DeviceLink> ppp = plan.link_logger(lf330, "PPP/SDC7", second);
    ASSERT_TRUE(ppp);
    EXPECT_EQ(free_stack_names(lf330), Names{});
    // The plain RS232 port counts as Pelgram in the list that fills %1% of the text.
    EXPECT_EQ(serial_warnings_of(lf330), Names{"The LF330 carries one protocol at a time, but its links use Pelgram, PPP."});
    plan.model.remove_link(*ppp);
    EXPECT_EQ(serial_warnings_of(lf330), Names{});
    // The remaining Pelgram link on RS232 sets the offer again: the four plain addresses, without
    // their PPP or GOES forms.
    EXPECT_EQ(free_stack_names(lf330), (Names{"SDC7", "SDC8", "SDC10", "SDC11"}));
}

TEST(Lf350Model, UsbFirstThenOneQrioAddress)
{
    SerialPlan plan;
    auto& lf350 = dynamic_cast<DevLf350&>(plan.add_device(lf350_type_code));
    EXPECT_EQ(port_names(lf350), (Names{"USB", "SDC7", "SDC8", "SDC10", "SDC11"}));
    const Names all = {"USB", "SDC7", "SDC8", "SDC10", "SDC11"};
    struct Case {
        Names linked;
        Names offered;
    };
    // USB and the QR I/O side take one link each. SDC10 removes all four addresses and leaves USB;
    // USB leaves the four addresses; both together leave nothing.
    const Case cases[] = {
        {{}, all},
        {{"SDC10"}, {"USB"}},
        {{"SDC10", "USB"}, {}},
        {{"USB"}, {"SDC7", "SDC8", "SDC10", "SDC11"}},
    };
    for (const Case& c : cases) {
        SerialPlan case_plan;
        DeviceBase& device = case_plan.add_device(lf350_type_code);
        link_each(case_plan, device, c.linked);
        EXPECT_EQ(free_stack_names(device), c.offered) << ::testing::PrintToString(c.linked);
    }
    EXPECT_TRUE(lf350.relays_between(lf350.port(Lf350Stack::usb), lf350.port(Lf350Stack::sdc8)));
    EXPECT_FALSE(lf350.relays_between(lf350.port(Lf350Stack::usb), lf350.port(Lf350Stack::usb)));
    // Each port tops its link layer with a Pelgram layer of its own.
    EXPECT_NE(lf350.port(Lf350Stack::usb).get_members().back().get(),
              lf350.port(Lf350Stack::sdc7).get_members().back().get());

    const DeviceCreator* creator = &DeviceCreator::find(lf350_type_code);
    EXPECT_TRUE(creator->can_be_station());
    EXPECT_TRUE(creator->can_be_peripheral());
    EXPECT_TRUE(creator->in_category(4));
    EXPECT_FALSE(creator->in_category(2));
}

} // namespace
