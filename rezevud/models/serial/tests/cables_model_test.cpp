// The LF47 cables, the WRD-6C short-haul modem and the BQ250 fibre-optic
// modem in plans: ports and offers, the RS-232 limit that follows the
// cable's QR I/O side, the modem's switch note and task, and the rate that
// crosses a fibre pair (and settles on a ring).
#include "foundation/html.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/todo_item.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/serial/dev_bq250.h"
#include "rezevud/models/serial/dev_lf47.h"
#include "rezevud/models/serial/dev_short_haul.h"
#include "rezevud/models/serial/serial_ports.h"
#include "rezevud/models/serial/tests/support/serial_plan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Names = std::vector<std::string>;
using Tev::SharedPtr;
using Tev::StrAsc;

// Renders the notes into a scratch div and returns only what is inside it, so a device without
// notes gives an empty string.
std::string notes_of(DeviceBase& device)
{
    Tev::Html::Tag tag("div");
    device.describe_notes(tag);
    std::ostringstream out;
    tag.format_children(out);
    return out.str();
}

// The three rates of an RS-232 layer, compared as one value. Braced lists in the tests rely on the
// field order: maximum, optimal, current.
struct Rates {
    uint4 max;
    uint4 optimal;
    uint4 current;
    bool operator==(const Rates&) const = default;
};

Rates rates_of(const Rs232StackMember& layer)
{
    return {layer.get_max_baud_rate(), layer.get_optimal_baud_rate(), layer.get_baud_rate()};
}

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints
// 19200/9600/9600 instead of raw bytes.
void PrintTo(const Rates& rates, std::ostream* out)
{
    *out << rates.max << "/" << rates.optimal << "/" << rates.current;
}

// One layer goes through four limits in turn, each step starting from the rates the step before
// left. Going down to 38400 pulls all three rates from 115200; going up to 115200 moves the limit
// alone; the second 38400 finds the other two rates already there; 1200 pulls all three down
// again.
TEST(MaxBaudRate, LowersTheRatesAboveItAndRaisingMovesOnlyTheLimit)
{
    SerialPlan plan;
    auto& cable = dynamic_cast<DevLf47&>(plan.add_device(15));
    Rs232StackMember& layer = cable.rs232_layer();
    struct Step {
        int4 limit;
        Rates after;
        // Whether the step must mark the cable as changed. It does so only when the optimal and
        // current rates are lowered: the third step lowers the limit from 115200 to 38400, yet
        // marks nothing because those two rates already stand at 38400.
        bool marks;
    };
    const Step steps[] = {
        {38400, {38400, 38400, 38400}, true},
        {115200, {115200, 38400, 38400}, false},
        {38400, {38400, 38400, 38400}, false},
        {1200, {1200, 1200, 1200}, true},
    };
    for (const Step& step : steps) {
        // Clears the mark left by the step before; without this the first step's mark would still
        // be set when the second expects none.
        cable.mark_changed(false, false);
        layer.set_max_baud_rate(step.limit);
        EXPECT_EQ(rates_of(layer), step.after) << step.limit;
        EXPECT_EQ(cable.is_changed(), step.marks) << step.limit;
    }
}

// One class serves four type codes. Each row gives what the code selects in the device (connector
// role, rates, kind of the QR I/O layer) and what the type table says of it (picture file and
// description). The LF862A, type 53, is the one row with 19200 and QR I/O kind 0.
TEST(Lf47Model, FourTypesOfOneCable)
{
    struct Case {
        uint4 type;
        int4 connector;
        uint4 rate;
        int4 qrio_kind;
        const char* picture_file;
        const char* description;
    };
    const Case cases[] = {
        {15, 1, 115200, 1, "lf47b.png", "LF47B Optically Isolated RS-232 Interface"},
        {46, 1, 115200, 1, "lf614.png", "LF614 QRX QR I/O to RS-232 Interface Cable"},
        {52, 2, 115200, 1, "lf618a.png", "LF618A QR I/O to 9-Pin RS-232 DCE Interface"},
        {53, 1, 19200, 0, "lf862a.png", "LF862A QR I/O Peripheral to RS-232 Interface"},
    };
    for (const Case& c : cases) {
        SerialPlan plan;
        auto& cable = dynamic_cast<DevLf47&>(plan.add_device(c.type));
        EXPECT_EQ(stack_names(cable.get_stacks()), (Names{"Computer", "Datalogger"}));
        EXPECT_EQ(cable.rs232_layer().get_role(), c.connector) << c.type;
        // A new cable has its maximum, optimal and current rates at the same value, so one number
        // per row is enough.
        EXPECT_EQ(rates_of(cable.rs232_layer()), (Rates{c.rate, c.rate, c.rate})) << c.type;
        EXPECT_EQ(cable.qrio_layer().get_kind(), c.qrio_kind) << c.type;
        const auto& creator = dynamic_cast<const DeviceTypeCreator&>(DeviceCreator::find(c.type));
        EXPECT_EQ(creator.get_image_file_name(), c.picture_file);
        EXPECT_EQ(creator.get_description(), c.description);
        EXPECT_FALSE(creator.can_be_station());
        EXPECT_TRUE(creator.in_category(4));
        EXPECT_FALSE(creator.in_category(1));
        // The LF614 shows its own picture; the others the LF330's.
        EXPECT_STREQ(creator.get_row().picture, c.type == 46 ? nullptr : "lf330.png") << c.type;
        // The image must load in both cases, with a picture in the row and with none.
        EXPECT_TRUE(creator.get_image().is_valid()) << c.type;
    }
    // A code of none of the four builds the LF47B's cable.
    SerialPlan plan;
    // Built directly from a type code and an id, so neither the type table nor the plan has a say
    // in which class or settings are used.
    DevLf47 stray(99, 7);
    EXPECT_EQ(stack_names(stray.get_stacks()), (Names{"Computer", "Datalogger"}));
    EXPECT_EQ(rates_of(stray.rs232_layer()), (Rates{115200, 115200, 115200}));
}

// The limit is checked twice: at 115200 while the datalogger link stands, and at 9600 after the QR
// I/O rate was changed and the link removed. The "Computer" port has no link at any point, so the
// new limit can only come from the cable's other side.
TEST(Lf47Model, TheComputerSideFollowsTheDataloggerLink)
{
    SerialPlan plan;
    auto& cable = dynamic_cast<DevLf47&>(plan.add_device(15));
    SerialLogger& logger = plan.add_logger();
    SharedPtr<DeviceLink> link = plan.link_logger(cable, "Datalogger", logger);
    ASSERT_TRUE(link);
    EXPECT_EQ(free_stack_names(cable), Names{"Computer"});
    EXPECT_EQ(rates_of(cable.rs232_layer()), (Rates{115200, 115200, 115200}));

    cable.qrio_layer().set_me_baud_rate(9600);
    plan.model.remove_link(*link);
    // Removing the link sets the limit again from the QR I/O side's rate.
    EXPECT_EQ(rates_of(cable.rs232_layer()), (Rates{9600, 9600, 9600}));
    // The port freed by the removal is offered again, in its old place after "Computer".
    EXPECT_EQ(free_stack_names(cable), (Names{"Computer", "Datalogger"}));
}

// Here the slow rate comes in through the join itself, not through a call on the cable: 9600 at
// the logger's end wins over the cable's faster rate, becomes the RS-232 limit, and pulls the
// optimal and current rates down from 115200 with it.
TEST(Lf47Model, ASlowDataloggerLinkLimitsTheComputerSide)
{
    SerialPlan plan;
    auto& cable = dynamic_cast<DevLf47&>(plan.add_device(15));
    SerialLogger& logger = plan.add_logger();
    // The logger's end starts slow: the join takes the smaller rate.
    cable.mark_changed(false, false);
    ASSERT_TRUE(plan.link_logger(cable, "Datalogger", logger, 0, LoggerPort::qrio_me_9600));
    EXPECT_EQ(cable.qrio_layer().get_me_baud_rate(), 9600);
    EXPECT_EQ(rates_of(cable.rs232_layer()), (Rates{9600, 9600, 9600}));
    // The mark was cleared just before the link was made, so it must come from the linking.
    EXPECT_TRUE(cable.is_changed());

    // A link on "Computer" leaves the limit alone.
    SerialLogger& computer = plan.add_logger("Office", 2);
    ASSERT_TRUE(plan.link_logger(cable, "Computer", computer));
    EXPECT_EQ(cable.rs232_layer().get_max_baud_rate(), 9600u);
    EXPECT_EQ(free_stack_names(cable), Names{});
    // The cable passes data between its two ports, but does not send it back out of the port it
    // came in on.
    EXPECT_TRUE(cable.relays_between(*serial_named_stack(cable, "Computer"), *serial_named_stack(cable, "Datalogger")));
    EXPECT_FALSE(cable.relays_between(*serial_named_stack(cable, "Computer"), *serial_named_stack(cable, "Computer")));
}

// Covers the modem first without a link, then with a logger on its RS-232 port. The switch note
// depends on the partner's connector, so it can't appear before there is a partner.
TEST(ShortHaulModel, PortsTaskAndSwitchNoteByThePartnersConnector)
{
    SerialPlan plan;
    auto& modem = dynamic_cast<DevShortHaul&>(plan.add_device(short_haul_type_code, "Hill", "SH_1"));
    EXPECT_EQ(free_stack_names(modem), (Names{"RS232", "short haul"}));
    EXPECT_TRUE(modem.rs232_layer().short_haul_flag());
    // Unlike the LF47 cables, the modem starts below its limit: it can go up to 19200 but begins
    // at 9600.
    EXPECT_EQ(rates_of(modem.rs232_layer()), (Rates{19200, 9600, 9600}));
    EXPECT_EQ(modem.rs232_layer().get_role(), 0);
    // The task exists from the start, even while there is no note to show. Its title fills text
    // row 3, "Set switch for %1%:%2%", with the station "Hill" and the device "SH_1".
    ASSERT_EQ(modem.get_todo_items().size(), 1u);
    TodoItemBase& task = *modem.get_todo_items().front();
    EXPECT_EQ(task.get_title(), "Set switch for Hill:SH_1");
    EXPECT_EQ(task.get_action_uri(), "");
    EXPECT_EQ(notes_of(modem), "");

    struct Case {
        // The connector role given to the logger's RS-232 end. Role 1 asks for the DTE position,
        // role 2 for DCE, and role 0 gives no advice.
        int4 partner_kind;
        std::string note;
    };
    const Case cases[] = {
        {1, "<p>Set the switch to DTE</p>"},
        {2, "<p>Set the switch to DCE</p>"},
        {0, ""},
    };
    for (const Case& c : cases) {
        // A fresh plan for each row, since the modem's RS-232 port is no longer offered once it
        // has a link.
        SerialPlan case_plan;
        auto& linked = dynamic_cast<DevShortHaul&>(case_plan.add_device(short_haul_type_code, "Hill", "SH_1"));
        SerialLogger& logger = case_plan.add_logger();
        ASSERT_TRUE(case_plan.link_logger(linked, "RS232", logger, c.partner_kind));
        EXPECT_EQ(notes_of(linked), c.note) << c.partner_kind;
        Tev::Html::Tag described("div");
        // The task must show the very text the device shows as its note, including nothing at all
        // for role 0.
        linked.get_todo_items().front()->describe(described, false);
        std::ostringstream out;
        described.format_children(out);
        EXPECT_EQ(out.str(), c.note) << c.partner_kind;
        EXPECT_EQ(free_stack_names(linked), Names{"short haul"});
    }
}

// Three modems: a and b are joined by their lines, while c stays free to ask which layers its own
// line end would accept.
TEST(ShortHaulModel, TheLineJoinsOnlyAnotherLineEnd)
{
    SerialPlan plan;
    auto& a = dynamic_cast<DevShortHaul&>(plan.add_device(short_haul_type_code, "A", "SH_A"));
    auto& b = dynamic_cast<DevShortHaul&>(plan.add_device(short_haul_type_code, "B", "SH_B"));
    auto& c = dynamic_cast<DevShortHaul&>(plan.add_device(short_haul_type_code, "C", "SH_C"));
    ASSERT_TRUE(plan.link(a, "short haul", b, "short haul"));
    EXPECT_EQ(free_stack_names(a), Names{"RS232"});
    // Any other line end, also one already joined; never another kind.
    EXPECT_TRUE(c.line_layer().is_compatible(a.line_layer()));
    EXPECT_FALSE(c.line_layer().is_compatible(c.rs232_layer()));
    // A fibre end is also refused, although it too is the far side of a modem.
    EXPECT_FALSE(c.line_layer().is_compatible(dynamic_cast<Bq250&>(plan.add_device(bq250_type_code)).fibre_layer()));
    EXPECT_TRUE(a.relays_between(*serial_named_stack(a, "RS232"), *serial_named_stack(a, "short haul")));
    EXPECT_FALSE(a.relays_between(*serial_named_stack(a, "RS232"), *serial_named_stack(a, "RS232")));
    EXPECT_FALSE(a.is_pelgram_device());
}

// The port takes its name from text row 2 when the modem is built and keeps it from then on. That
// is why the translation is set before add_device and can be cleared before the name is checked.
TEST(ShortHaulModel, TheLinePortBearsTheTranslatedName)
{
    SerialPlan plan;
    // family_section gives a const reference, but the translation has to go into the very loader
    // the modem reads its texts from.
    auto& texts = const_cast<Tev::LocalStringLoader&>(family_section("Tev::Rezevud::DevShortHaul"));
    ASSERT_TRUE(texts.set_translation(2, "ligne courte"));
    DeviceBase& modem = plan.add_device(short_haul_type_code);
    // Cleared before the checks, so that a failing one can't leave the French name behind for
    // later tests.
    texts.clear_translations();
    EXPECT_EQ(stack_names(modem.get_stacks()), (Names{"RS232", "ligne courte"}));
    const auto& creator = DeviceCreator::find(short_haul_type_code);
    EXPECT_EQ(creator.get_description(), "WRD-6C Short Haul Modem");
    EXPECT_EQ(creator.get_image_file_name(), "wrd6c.png");
}

// The chain is near logger, first modem, fibre, second modem, far logger. The far half is linked
// first and settles at 9600; the slow near logger then joins, and its rate has to travel the whole
// chain.
TEST(Bq250Model, AFibrePairCarriesTheFirstLinksRate)
{
    SerialPlan plan;
    auto& first = dynamic_cast<Bq250&>(plan.add_device(bq250_type_code, "A", "Near"));
    auto& second = dynamic_cast<Bq250&>(plan.add_device(bq250_type_code, "B", "Far"));
    EXPECT_EQ(free_stack_names(first), (Names{"RS-232", "Fiber Optic"}));
    // Only the short-haul modem marks its RS-232 port as a modem's.
    EXPECT_FALSE(first.rs232_layer().short_haul_flag());
    EXPECT_EQ(rates_of(first.rs232_layer()), (Rates{19200, 9600, 9600}));
    EXPECT_EQ(first.rs232_layer().get_role(), 1);
    ASSERT_TRUE(plan.link(first, "Fiber Optic", second, "Fiber Optic"));
    EXPECT_EQ(free_stack_names(first), Names{"RS-232"});
    SerialLogger& far_logger = plan.add_logger("Far logger", 2);
    ASSERT_TRUE(plan.link_logger(second, "RS-232", far_logger));
    Rs232StackMember& far_end = dynamic_cast<Rs232StackMember&>(link_layer_of(*far_logger.get_stacks().front()));
    EXPECT_EQ(far_end.get_baud_rate(), 9600u);

    // The near logger is slow: its link settles at 1200.
    SerialLogger& near_logger = plan.add_logger("Near logger", 1);
    auto& near_end = dynamic_cast<Rs232StackMember&>(link_layer_of(*near_logger.get_stacks().front()));
    // Lowering the limit also lowers the current rate, so this end enters the join with 1200
    // against the modem's 9600.
    near_end.set_max_baud_rate(1200);
    // The earlier linking may have set marks, so they are cleared on all four devices; the marks
    // checked below then belong to the last join.
    for (DeviceBase* device : std::initializer_list<DeviceBase*>{&first, &second, &far_logger, &near_logger})
        device->mark_changed(false, false);
    ASSERT_TRUE(plan.link_logger(first, "RS-232", near_logger));
    EXPECT_EQ(first.rs232_layer().get_baud_rate(), 1200u);
    EXPECT_EQ(second.rs232_layer().get_baud_rate(), 1200u);
    EXPECT_EQ(far_end.get_baud_rate(), 1200u);
    // A modem or logger whose rate was changed from afar must be marked too, though the link was
    // not made on it.
    EXPECT_TRUE(first.is_changed());
    EXPECT_TRUE(second.is_changed());
    EXPECT_TRUE(far_logger.is_changed());

    // Set with propagation on one end: only its own partner takes it.
    second.rs232_layer().set_baud_rate(19200, true);
    // The far logger is the partner across the RS-232 link and follows to 19200. The first modem,
    // across the fibre, stays at 1200: a rate set with true does not cross the pair.
    EXPECT_EQ(far_end.get_baud_rate(), 19200u);
    EXPECT_EQ(first.rs232_layer().get_baud_rate(), 1200u);

    // No notes on any of its links.
    for (const auto& [own, partner] : first.get_stack_links()) {
        EXPECT_FALSE(first.needs_link_check(*own, *partner));
        EXPECT_EQ(serial_link_notes(first, *own, *partner), "");
    }
    EXPECT_TRUE(first.relays_between(*serial_named_stack(first, "RS-232"), *serial_named_stack(first, "Fiber Optic")));
    EXPECT_TRUE(first.relays_between(*serial_named_stack(first, "Fiber Optic"), *serial_named_stack(first, "RS-232")));
    EXPECT_FALSE(first.relays_between(*serial_named_stack(first, "RS-232"), *serial_named_stack(first, "RS-232")));
}

// The counterpart of the pair test: the same slow logger, but no fibre link. The alone modem drops
// to 1200 while the other keeps its starting 9600, so being in the same plan is not enough to
// share a rate.
TEST(Bq250Model, WithoutAFibrePartnerTheRateStaysOnItsSide)
{
    SerialPlan plan;
    auto& alone = dynamic_cast<Bq250&>(plan.add_device(bq250_type_code, "A", "Alone"));
    auto& other = dynamic_cast<Bq250&>(plan.add_device(bq250_type_code, "B", "Other"));
    SerialLogger& logger = plan.add_logger();
    auto& end = dynamic_cast<Rs232StackMember&>(link_layer_of(*logger.get_stacks().front()));
    end.set_max_baud_rate(1200);
    ASSERT_TRUE(plan.link_logger(alone, "RS-232", logger));
    EXPECT_EQ(alone.rs232_layer().get_baud_rate(), 1200u);
    EXPECT_EQ(other.rs232_layer().get_baud_rate(), 9600u);
}

TEST(Bq250Model, ARingOfFibrePairsSettles)
{
    // a=b fibre, b-c RS-232, c=d fibre, d-a RS-232: a rate given anywhere
    // goes round once and stops.
    SerialPlan plan;
    Bq250* modems[4];
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i)
        modems[i] = &dynamic_cast<Bq250&>(plan.add_device(bq250_type_code, names[i], names[i]));
    // The four links are made while the modems still have their starting rates; only then is a new
    // rate given, so the loop is already closed when it sets out.
    ASSERT_TRUE(plan.link(*modems[0], "Fiber Optic", *modems[1], "Fiber Optic"));
    ASSERT_TRUE(plan.link(*modems[2], "Fiber Optic", *modems[3], "Fiber Optic"));
    ASSERT_TRUE(plan.link(*modems[1], "RS-232", *modems[2], "RS-232"));
    ASSERT_TRUE(plan.link(*modems[3], "RS-232", *modems[0], "RS-232"));
    // Set with false, the rate does cross the fibre, unlike the call with true in the pair test.
    // That this call returns at all is part of the check, because the links lead from A through B,
    // C and D back to A.
    modems[0]->rs232_layer().set_baud_rate(1200, false);
    for (Bq250* modem : modems)
        EXPECT_EQ(modem->rs232_layer().get_baud_rate(), 1200u) << modem->get_name().c_str();
}

} // namespace
