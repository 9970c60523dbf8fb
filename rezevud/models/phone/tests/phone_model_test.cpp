// The phone modems in plans: their ports and the Phone Link ports made on
// request around one shared Pelgram layer, what they offer as links come
// and go, the link notes, the YM430's DIP switches, the map elements at
// both ends of a call and the plan round trip.
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/todo_item.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/dialed_phone_stack_member.h"
#include "rezevud/models/phone/modem_types.h"
#include "rezevud/models/phone/tests/support/phone_plan.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Xml = Tev::Xml;
namespace Html = Tev::Html;

using M = DevPhoneModem;

// The dialled-phone layer is the first member of a Phone Link port. The cast is to a reference, so
// a port whose first layer is something else throws std::bad_cast: pass Phone Link ports only.
DialedPhoneStackMember& dialled(ProtocolStack& stack)
{
    return dynamic_cast<DialedPhoneStackMember&>(*stack.get_members().front());
}

// The Phone Link port of the modem that carries the call to other.
SharedPtr<ProtocolStack> call_port(const DevPhoneModem& modem, const DevPhoneModem& other)
{
    // An unused Phone Link port has no peer, hence the null check before the device is compared.
    // Without a call between the two modems the result is null, and most tests dereference it at
    // once, so the call has to be made first. With two calls between the same pair the first port
    // in the list wins.
    for (const auto& stack : modem.get_stacks())
        if (stack->get_type_id() == M::phone_link_port) {
            DialedPhoneStackMember* peer = dialled(*stack).get_peer();
            if (peer != nullptr && peer->get_device() == &other)
                return stack;
        }
    return {};
}

TEST(PhoneModemPorts, EachTypeHasItsFixedPortsAroundOneSharedPelgramLayer)
{
    struct Port {
        std::string name;
        int4 type_id;
        int4 kind;
        int4 qrio_mode;   // -1: the RS-232 layer
        // Compared for the QR I/O ports only; the RS-232 row leaves it at 0.
        int4 rate;
    };
    struct Case {
        uint4 type;
        std::vector<Port> ports;
    };
    // The ports stand in the order the modem holds them, because the loop compares by position.
    // The YM430 therefore has to create its ME port before SDC7 and SDC8, although its type id, 3,
    // is the highest of the three.
    const Case cases[] = {
        {M::ym410, {{"QR I/O ME", 3, 2, 1, 9600}}},
        {M::ym430, {{"QR I/O ME", 3, 2, 1, 115200}, {"SDC7", 1, 2, 3, 115200}, {"SDC8", 2, 2, 5, 115200}}},
        {M::ym560, {{"YM560", 4, 2, 7, 115200}}},
        {M::generic, {{"RS232", 5, 1, -1, 0}}},
        {M::ym580, {{"YM580", 7, 2, 13, 115200}}},
    };
    for (const Case& c : cases) {
        PhonePlan plan;
        DevPhoneModem& modem = plan.add_modem(c.type, "Hill");
        ASSERT_EQ(modem.get_stacks().size(), c.ports.size()) << c.type;
        for (std::size_t i = 0; i < c.ports.size(); ++i) {
            const ProtocolStack& stack = *modem.get_stacks()[i];
            const Port& want = c.ports[i];
            EXPECT_EQ(std::string(stack.get_name().c_str()), want.name) << c.type;
            EXPECT_EQ(stack.get_type_id(), want.type_id) << want.name;
            // A fixed port's id is the same number as its type id, so SDC8 has id 2 and type 2.
            // Ports made on request get the id passed in instead.
            EXPECT_EQ(stack.get_id(), want.type_id) << want.name;
            ASSERT_EQ(stack.get_members().size(), 2u) << want.name;
            // The pointers are compared, not the contents: a separate but equal Pelgram layer
            // would break the tracing of links from one port to another.
            EXPECT_EQ(stack.get_members()[1].get(), modem.pelgram_layer().get()) << want.name;
            const auto* qrio = dynamic_cast<const QrioStackMember*>(stack.get_members()[0].get());
            // A mode of -1 means the first layer must not be a QR I/O one. The checks after this
            // would dereference a null pointer there, so the row ends here.
            if (want.qrio_mode < 0) {
                EXPECT_EQ(qrio, nullptr);
                continue;
            }
            ASSERT_NE(qrio, nullptr) << want.name;
            EXPECT_EQ(qrio->get_kind(), want.qrio_mode) << want.name;
            EXPECT_EQ(qrio->get_default_baud_rate(), want.rate) << want.name;
        }
        EXPECT_TRUE(modem.needs_dialling());
        EXPECT_FALSE(modem.is_pelgram_device());
        EXPECT_EQ(modem.has_properties(), c.type == M::generic) << c.type;
        EXPECT_EQ(modem.edit_on_create(), c.type == M::generic) << c.type;
        // Only the YM430 has switches to set, so it alone brings a task with it.
        EXPECT_EQ(modem.get_todo_items().size(), c.type == M::ym430 ? 1u : 0u) << c.type;
        EXPECT_EQ(std::string(modem.get_modem_type().c_str()), "<default modem>");
    }
}

TEST(PhoneModemPorts, OnlyThePhoneLinkTypeIsMadeOnRequest)
{
    PhonePlan plan;
    DevPhoneModem& modem = plan.add_modem(M::ym430, "Hill");
    // Types 1 and 3 are ports this YM430 does have, and they are refused all the same: a fixed
    // port belongs to the modem from the start and is never made a second time. 5 and 7 belong to
    // other modem types, 0 and 99 to none.
    for (int4 type : {0, 1, 3, 5, 7, 99})
        EXPECT_FALSE(modem.make_model_stack(type, 9)) << type;
    SharedPtr<ProtocolStack> first = modem.make_model_stack(M::phone_link_port, 9);
    SharedPtr<ProtocolStack> second = modem.make_model_stack(M::phone_link_port, 10);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::string(first->get_name().c_str()), "Phone Link");
    EXPECT_EQ(first->get_id(), 9);
    EXPECT_TRUE(first->is_transient());
    ASSERT_EQ(first->get_members().size(), 2u);
    EXPECT_NE(dynamic_cast<DialedPhoneStackMember*>(first->get_members()[0].get()), nullptr);
    // Each port needs a dialled layer of its own, because that layer holds the number and the peer
    // of one call. Sharing it as the Pelgram layer is shared would let a modem carry a single call
    // only.
    EXPECT_NE(first->get_members()[0].get(), second->get_members()[0].get());
    // Identity, not copies: the same Pelgram layer as every fixed port.
    EXPECT_EQ(first->get_members()[1].get(), modem.pelgram_layer().get());
    EXPECT_EQ(second->get_members()[1].get(), modem.get_stacks().front()->get_members()[1].get());
}

TEST(PhoneModemPorts, OffersFollowWhatIsLinked)
{
    struct Case {
        uint4 type;
        int4 linked;   // 0: nothing
        std::vector<std::string> offers;
    };
    // One link on any fixed port withdraws all the fixed ports, not just the linked one: with SDC8
    // in use the YM430 no longer offers SDC7 or ME. Phone Link stays on offer in every row. The
    // names are compared in order, Phone Link first.
    const Case cases[] = {
        {M::ym430, 0, {"Phone Link", "SDC7", "SDC8", "QR I/O ME"}},
        {M::ym430, M::sdc8_port, {"Phone Link"}},
        {M::ym430, M::me_port, {"Phone Link"}},
        {M::ym430, M::sdc7_port, {"Phone Link"}},
        {M::ym410, 0, {"Phone Link", "QR I/O ME"}},
        {M::ym410, M::me_port, {"Phone Link"}},
        {M::ym560, 0, {"Phone Link", "YM560"}},
        {M::ym580, 0, {"Phone Link", "YM580"}},
        {M::generic, 0, {"Phone Link", "RS232"}},
        {M::generic, M::rs232_port, {"Phone Link"}},
    };
    for (const Case& c : cases) {
        PhonePlan plan;
        DevPhoneModem& modem = plan.add_modem(c.type, "Hill");
        PhoneLogger& logger = plan.add_phone_logger("Hill", 10);
        if (c.linked != 0) {
            ASSERT_TRUE(plan.link_logger(modem, c.linked, logger)) << c.type;
        }
        EXPECT_EQ(free_stack_names(modem), c.offers) << c.type << " " << c.linked;
    }
}

TEST(PhoneModemPorts, OneUnusedPhoneLinkAtATime)
{
    PhonePlan plan;
    DevPhoneModem& base = plan.add_modem(M::generic, "Base");
    DevPhoneModem& hill = plan.add_modem(M::ym410, "Hill");
    DevPhoneModem& dale = plan.add_modem(M::ym410, "Dale");
    // Called for its side effect: listing the free ports creates an unused Phone Link port in the
    // modem. The second call has to find that one and must not add another, or each listing would
    // make the modem grow.
    free_stack_names(base);
    free_stack_names(base);
    auto phone_links = [&] {
        int count = 0;
        for (const auto& stack : base.get_stacks())
            count += stack->get_type_id() == M::phone_link_port ? 1 : 0;
        return count;
    };
    EXPECT_EQ(phone_links(), 1);
    ASSERT_TRUE(plan.call(base, hill));
    ASSERT_TRUE(plan.call(base, dale));
    free_stack_names(base);
    // Two ports now carry the calls to Hill and Dale, and the listing just above provides one
    // spare, which makes three.
    EXPECT_EQ(phone_links(), 3);
    EXPECT_NE(call_port(base, hill).get(), call_port(base, dale).get());
}

TEST(PhoneModemPorts, TrafficPassesBetweenPortsOfDifferentTypes)
{
    PhonePlan plan;
    DevPhoneModem& modem = plan.add_modem(M::ym430, "Hill");
    SharedPtr<ProtocolStack> one = modem.make_model_stack(M::phone_link_port, 9);
    SharedPtr<ProtocolStack> two = modem.make_model_stack(M::phone_link_port, 10);
    ProtocolStack& sdc7 = *modem.port(M::sdc7_port);
    ProtocolStack& sdc8 = *modem.port(M::sdc8_port);
    // The answer depends on the type ids alone. SDC7 is type 1 and a Phone Link is type 6, so
    // traffic passes in both directions; SDC7 and SDC8, types 1 and 2, differ as well.
    EXPECT_TRUE(modem.relays_between(sdc7, *one));
    EXPECT_TRUE(modem.relays_between(*one, sdc7));
    EXPECT_TRUE(modem.relays_between(sdc7, sdc8));
    // Both ports are type 6, so a modem does not join two of its calls to each other. The same
    // rule keeps traffic from leaving by the port it came in on.
    EXPECT_FALSE(modem.relays_between(*one, *two));
    EXPECT_FALSE(modem.relays_between(sdc7, sdc7));
}

TEST(PhoneModemNotes, ACallNamesTheFarEndsDialStringEscaped)
{
    struct Case {
        const char* number;
        bool noted;
        std::string note;
    };
    // The quotes around the number are escaped like those inside it, so the third note ends in two
    // escaped quotes: the number's own and the closing one. An empty number gives neither a flag
    // nor a paragraph.
    const Case cases[] = {
        {"", false, ""},
        {"555-1234", true, "<p>Dialing &quot;555-1234&quot;</p>"},
        {"9,<b>&\"", true, "<p>Dialing &quot;9,&lt;b&gt;&amp;&quot;&quot;</p>"},
    };
    for (const Case& c : cases) {
        PhonePlan plan;
        DevPhoneModem& base = plan.add_modem(M::generic, "Base");
        DevPhoneModem& hill = plan.add_modem(M::ym410, "Hill");
        ASSERT_TRUE(plan.call(base, hill));
        ProtocolStack& own = *call_port(base, hill);
        ProtocolStack& far = *call_port(hill, base);
        // The number goes on the far end only and the base's own stays empty, so a note built from
        // the wrong end would come out empty.
        dialled(far).set_phone_number(c.number);
        EXPECT_EQ(base.needs_link_check(own, far), c.noted) << c.number;
        Html::Tag tag("div");
        base.check_link(tag, own, far);
        EXPECT_EQ(phone_html(tag), c.note) << c.number;
        // A fixed port has no note of the model.
        Html::Tag none("div");
        // The partner is the same port with the same number as before. Only the own port differs,
        // so it is the own port's type that decides whether there is a note.
        base.check_link(none, *base.port(M::rs232_port), far);
        EXPECT_EQ(phone_html(none), "");
    }
}

TEST(PhoneModemDipSwitches, TheTableFollowsTheLinksAndTheMeRate)
{
    struct Case {
        const char* what;
        int4 linked;      // 0: nothing
        uint4 logger_rate;
        std::array<bool, 8> closed;
    };
    // Value-initialised, so all eight are false, which means open.
    const std::array<bool, 8> all_open{};
    // Index 0 is switch 1. At 38400 the true value is at index 3, so switch 4 is closed; at 57600
    // it is at index 2, switch 3. An ME rate of 9600 gives the same table as 115200. With no link
    // at all switch 1 is closed, just as for SDC7, and SDC8 adds switch 2.
    const Case cases[] = {
        {"nothing", 0, 115200, {true, false, false, false, false, false, false, false}},
        {"ME at 115200", M::me_port, 115200, all_open},
        {"ME at 38400", M::me_port, 38400, {false, false, false, true, false, false, false, false}},
        {"ME at 57600", M::me_port, 57600, {false, false, true, false, false, false, false, false}},
        {"ME at 9600", M::me_port, 9600, all_open},
        {"SDC8", M::sdc8_port, 115200, {true, true, false, false, false, false, false, false}},
        {"SDC7", M::sdc7_port, 115200, {true, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        PhonePlan plan;
        DevPhoneModem& modem = plan.add_modem(M::ym430, "Hill", "Modem1");
        // The rate is given to the logger, not to the modem: the modem has to find it through the
        // link when the table is asked for.
        PhoneLogger& logger = plan.add_phone_logger("Hill", 10, c.logger_rate);
        if (c.linked != 0) {
            ASSERT_TRUE(plan.link_logger(modem, c.linked, logger)) << c.what;
        }
        EXPECT_EQ(modem.dip_switches(), c.closed) << c.what;
    }
}

TEST(PhoneModemDipSwitches, TheTaskIsTitledWithTheDeviceAndShowsTheTable)
{
    PhonePlan plan;
    DevPhoneModem& modem = plan.add_modem(M::ym430, "Hill", "Modem1");
    PhoneLogger& logger = plan.add_phone_logger("Hill", 10);
    ASSERT_TRUE(plan.link_logger(modem, M::sdc8_port, logger));
    ASSERT_EQ(modem.get_todo_items().size(), 1u);
    TodoItemBase& task = *modem.get_todo_items().front();
    EXPECT_EQ(std::string(task.get_title().c_str()), "Set DIP switches for Hill:Modem1");
    EXPECT_EQ(std::string(task.get_action_uri().c_str()), "");
    Html::Tag from_task("div");
    task.describe(from_task, true);
    Html::Tag from_notes("div");
    modem.describe_notes(from_notes);
    const std::string table = phone_html(from_notes);
    // The task and the device notes must show one and the same table, so that the two places can't
    // disagree about a switch.
    EXPECT_EQ(phone_html(from_task), table);
    // The first row numbers the switches 1 to 8, the second gives their states. The logger is on
    // SDC8, which closes 1 and 2, so the loop for the open ones starts at 3.
    std::string want = "<b>DIP Switch Settings</b><br><table border=\"1\"><tr>";
    for (int i = 1; i <= 8; ++i)
        want += "<td><b>" + std::to_string(i) + "</b></td>";
    want += "</tr><tr><td>closed</td><td>closed</td>";
    for (int i = 3; i <= 8; ++i)
        want += "<td>open</td>";
    want += "</tr></table>";
    EXPECT_EQ(table, want);
    // A name with markup goes into the title as it stands: the lists escape it.
    modem.set_name("M<1>");
    // The task was fetched before the renaming and still shows the new name, so the title is put
    // together from the device each time it is asked for.
    EXPECT_EQ(std::string(task.get_title().c_str()), "Set DIP switches for Hill:M<1>");
    for (uint4 type : {M::ym410, M::ym560, M::generic, M::ym580}) {
        Html::Tag none("div");
        // Each type gets a station of its own, such as Dale18 for the YM410. The temporary string
        // lives until the end of the whole statement, so the pointer from c_str() is still good
        // during the call.
        plan.add_modem(type, ("Dale" + std::to_string(type)).c_str()).describe_notes(none);
        EXPECT_EQ(phone_html(none), "") << type;
    }
}

// The map around one call: a parent element of the given type under the
// root, the calling modem's element below it and the called one's below that.
struct CallMap {
    PhonePlan plan;
    // The two pointers don't own the modems; the plan above does, so they are good only as long as
    // this object is.
    DevPhoneModem* base = nullptr;
    DevPhoneModem* remote = nullptr;
    SharedPtr<Xml::Element> root{new Xml::Element(u"network-map")};
    SharedPtr<Xml::Element> parent;

    // The call has to exist before hop, base_element or remote_element is used, because all three
    // look up its two ports. The called modem is a YM430 named "Modem1" in every map. The root is
    // already there when the body runs, as its initialiser comes first.
    CallMap(uint4 base_type, const char* base_station, const char* remote_station, int4 parent_type = 11)
    {
        base = &plan.add_modem(base_type, base_station);
        remote = &plan.add_modem(M::ym430, remote_station, "Modem1");
        plan.call(*base, *remote);
        parent = add_device(*root, parent_type, "COM1");
    }

    // Returns what add_child hands back, so the result can serve as the parent of the next element
    // and a chain can be built from the root down.
    static SharedPtr<Xml::Element> add_device(Xml::Element& under, int4 type, const char* name)
    {
        SharedPtr<Xml::Element> element(new Xml::Element(u"device"));
        element->set_attr_int4(type, u"type");
        element->set_attr_str(StrAsc(name), u"name");
        return under.add_child(element);
    }

    // The link runs from the calling port to the called one, whichever end is being exported; the
    // stack passed beside it tells a modem which end it is.
    PelgramLink hop() { return link_through({call_port(*base, *remote).get(), call_port(*remote, *base).get()}); }
    // Exports the calling modem's end. The name gives the end of the call, not the element made:
    // what lies above decides that, and below a type 12 element this very call makes a remote.
    SharedPtr<Xml::Element> base_element(const SharedPtr<Xml::Element>& under)
    {
        return base->make_network_map(root, *call_port(*base, *remote), under, *plan.server, hop());
    }
    // Pass the element that base_element returned, since a remote is made only below a base.
    SharedPtr<Xml::Element> remote_element(const SharedPtr<Xml::Element>& under)
    {
        return remote->make_network_map(root, *call_port(*remote, *base), under, *plan.server, hop());
    }
    // Serves the failure messages only, so that a mismatch shows the map as it really came out.
    std::string text() const
    {
        std::ostringstream out;
        root->output(out, false);
        return out.str();
    }
};

TEST(PhoneModemMap, TheCallingEndIsABaseAndTheCalledEndARemoteBelowIt)
{
    CallMap map(M::generic, "Hill", "Dale");
    // The prefix is put directly before the station's name with nothing between, so "north" and
    // "Hill" give "northHill-phone-base".
    map.plan.model.set_model_prefix("north");
    map.base->get_station()->set_notes("base notes");
    map.remote->get_station()->set_notes("far notes");
    // Set on the called modem's port: the number to dial is kept where the call arrives, and it
    // comes out in the remote's setting 24 as the innermost braces of "1 {0 {5551234}}".
    dialled(*call_port(*map.remote, *map.base)).set_phone_number("5551234");
    SharedPtr<Xml::Element> base = map.base_element(map.parent);
    SharedPtr<Xml::Element> remote = map.remote_element(base);
    // The base carries its modem type in setting 25 and its station's notes in setting 90. The
    // remote carries the dial string and the notes of its own station, so two different notes are
    // used to show that they don't get mixed up.
    SharedPtr<Xml::Element> want = parse_element(
        "<network-map><device type=\"11\" name=\"COM1\"><device type=\"12\" name=\"northHill-phone-base\"><settings>"
        "<setting id=\"25\">&lt;default modem&gt;</setting><setting id=\"90\">base notes</setting></settings>"
        "<device type=\"25\" name=\"northDale-phone-rem\"><settings><setting id=\"24\">1 {0 {5551234}}</setting>"
        "<setting id=\"90\">far notes</setting></settings></device></device></device></network-map>");
    EXPECT_TRUE(map.root->equals(*want)) << map.text();
    // A second export finds both and adds nothing.
    EXPECT_EQ(map.base_element(map.parent).get(), base.get());
    EXPECT_EQ(map.remote_element(base).get(), remote.get());
    EXPECT_TRUE(map.root->equals(*want)) << map.text();
    // A fixed port's hop gives the parent back.
    EXPECT_EQ(map.base->make_network_map(map.root, *map.base->port(M::rs232_port), map.parent, *map.plan.server,
                                         map.hop())
                  .get(),
              map.parent.get());
}

// The YM410 writes neither a modem type nor a notes setting, yet the empty settings element must
// still be there.
TEST(PhoneModemMap, ABaseOtherThanTheGenericModemHasEmptySettings)
{
    CallMap map(M::ym410, "Hill", "Dale");
    map.base_element(map.parent);
    SharedPtr<Xml::Element> want = parse_element(
        "<network-map><device type=\"11\" name=\"COM1\"><device type=\"12\" name=\"Hill-phone-base\"><settings/>"
        "</device></device></network-map>");
    EXPECT_TRUE(map.root->equals(*want)) << map.text();
}

TEST(PhoneModemMap, WhatLiesAboveDecidesBaseRemoteOrNothing)
{
    struct Case {
        const char* what;
        std::vector<int4> above;   // from the root down, the parent last
        const char* made;          // null: the parent is returned
    };
    // A serial port directly above gives a base, a base directly above gives a remote, and below a
    // remote or a tapi element nothing is made. The two rows with a type 45 below 36 or 50, and
    // the one below 59, show that a Pelgram port or TCP server above also leaves the parent as it
    // is.
    const Case cases[] = {
        {"a serial port", {11}, "Hill-phone-base"},
        {"a base", {11, 12}, "Hill-phone-rem"},
        {"a remote", {11, 12, 25}, nullptr},
        {"a tapi port", {38}, nullptr},
        {"a tapi remote", {38, 39}, nullptr},
        {"a Pelgram port above", {11, 36, 45}, nullptr},
        {"a Pelgram port two above", {11, 50, 45, 45}, nullptr},
        {"a TCP server above", {59, 45}, nullptr},
    };
    for (const Case& c : cases) {
        CallMap map(M::ym410, "Hill", "Dale");
        // The chain starts at the root, beside the COM1 element that CallMap made, which takes no
        // part in this case.
        SharedPtr<Xml::Element> parent = map.root;
        for (int4 type : c.above)
            parent = CallMap::add_device(*parent, type, ("T" + std::to_string(type)).c_str());
        // Hill is the modem exported in every row, even where it becomes the remote. Its number is
        // still empty there, so an empty dial string is not refused.
        SharedPtr<Xml::Element> got = map.base_element(parent);
        if (c.made == nullptr) {
            EXPECT_EQ(got.get(), parent.get()) << c.what;
            // Returning the parent is not enough: an element added to it and then left out of the
            // result would show up here.
            EXPECT_EQ(parent->child_count(), 0u) << c.what;
            continue;
        }
        ASSERT_NE(got.get(), parent.get()) << c.what;
        StrAsc name;
        got->get_attr_str(name, u"name");
        EXPECT_EQ(std::string(name.c_str()), c.made) << c.what;
        EXPECT_EQ(got->get_parent(), parent.get()) << c.what;
    }
}

TEST(PhoneModemMap, ACustomBaseModemEntersTheCustomListOnceWhateverTheLetterCase)
{
    CallMap map(M::generic, "Hill", "Dale");
    // The custom flag is on while the type still names a built-in modem. The flag wins: setting 25
    // below holds the element's own name, which leads to the entry of the custom list, and not the
    // type.
    map.base->set_modem("<default modem>", true, "ATZ", "AT&F");
    // An entry of the same name in another letter case is already there.
    SharedPtr<Xml::Element> list = map.root->add_child(SharedPtr<Xml::Element>(new Xml::Element(u"custom-modem-types")));
    SharedPtr<Xml::Element> old(new Xml::Element(u"custom-modem"));
    old->set_attr_str(StrAsc("HILL-PHONE-BASE"), u"name");
    old->set_attr_str(StrAsc("x"), u"reset");
    old->set_attr_str(StrAsc("y"), u"init");
    list->add_child(old);
    map.base_element(map.parent);
    // The old entry gives way to the new one: a single custom-modem is left, with the new spelling
    // of the name and with ATZ and AT&F in place of x and y. A look-up that minded letter case
    // would leave two entries for one modem.
    SharedPtr<Xml::Element> want = parse_element(
        "<network-map><device type=\"11\" name=\"COM1\"><device type=\"12\" name=\"Hill-phone-base\"><settings>"
        "<setting id=\"25\">Hill-phone-base</setting><setting id=\"90\"></setting></settings></device></device>"
        "<custom-modem-types><custom-modem name=\"Hill-phone-base\" reset=\"ATZ\" init=\"AT&amp;F\"/>"
        "</custom-modem-types></network-map>");
    EXPECT_TRUE(map.root->equals(*want)) << map.text();

    // Without the list it is made under the root.
    CallMap fresh(M::generic, "Hill", "Dale");
    fresh.base->set_modem("x", true, "R", "I");
    fresh.base_element(fresh.parent);
    auto made = fresh.root->find_child(Tev::StrUni(u"custom-modem-types"));
    // The iterator is checked before it is dereferenced in the next step; a missing list gives
    // end().
    ASSERT_NE(made, fresh.root->end());
    EXPECT_EQ((*made)->child_count(), 1u);
}

TEST(PhoneModemMap, TwoCallsFromOneBaseShareTheBaseElement)
{
    CallMap map(M::generic, "Base", "Hill");
    DevPhoneModem& dale = map.plan.add_modem(M::ym410, "Dale");
    ASSERT_TRUE(map.plan.call(*map.base, dale));
    SharedPtr<Xml::Element> base = map.base_element(map.parent);
    map.remote_element(base);
    // The same base, but its other Phone Link port: each call has its own port and so its own
    // link.
    const PelgramLink second = link_through({call_port(*map.base, dale).get(), call_port(dale, *map.base).get()});
    SharedPtr<Xml::Element> again =
        map.base->make_network_map(map.root, *call_port(*map.base, dale), map.parent, *map.plan.server, second);
    // The second call must come back with the element of the first, or the server would have two
    // modems on one serial port.
    EXPECT_EQ(again.get(), base.get());
    dale.make_network_map(map.root, *call_port(dale, *map.base), again, *map.plan.server, second);
    EXPECT_EQ(map.parent->child_count(), 1u);
    EXPECT_EQ(base->child_count(), 3u);   // settings and the two remotes
}

TEST(PhoneModemMap, ADialStringTheServerWouldMisreadIsRefusedNamingTheDevice)
{
    // The braces would upset the nested list the number is written into, and a tab, a plus sign or
    // a letter is outside the permitted characters too. set_phone_number takes them all without
    // complaint; the refusal comes only when the map is made.
    for (const char* number : {"555{1}", "12}", "55\t5", "+4455", "1a"}) {
        CallMap map(M::generic, "Hill", "Dale");
        dialled(*call_port(*map.remote, *map.base)).set_phone_number(number);
        // Made outside the try block, since the base has to succeed and only the remote may throw.
        SharedPtr<Xml::Element> base = map.base_element(map.parent);
        try {
            map.remote_element(base);
            // Reached only when nothing was thrown. It records the failure without ending the
            // test, so the remaining numbers are still tried.
            ADD_FAILURE() << number;
        } catch (const Tev::MsgExcept& e) {
            EXPECT_NE(std::string(e.what()).find("Dale:Modem1"), std::string::npos) << e.what();
        }
        // The one child is the base's settings element, so a refused remote leaves nothing half
        // made behind.
        EXPECT_EQ(base->child_count(), 1u) << number;
    }
}

TEST(PhoneModemMap, TwoDialledPathsFromTheServerGiveTwoPelgramPorts)
{
    PhonePlan plan;
    DevPhoneModem& base = plan.add_modem(M::generic, "Base");
    ASSERT_TRUE(plan.link_server(DevHarvex::serial_port, base, M::rs232_port));
    // Fetched once, before the loop: both paths leave the server through this same port and part
    // only at the base modem.
    SharedPtr<ProtocolStack> serial = stack_of(*plan.server, DevHarvex::serial_port);
    std::vector<std::string> names;
    SharedPtr<Xml::Element> root(new Xml::Element(u"network-map"));
    SharedPtr<Xml::Element> branches[2];
    int i = 0;
    for (const char* station : {"Hill", "Dale"}) {
        DevPhoneModem& far = plan.add_modem(M::ym430, station, "Modem1");
        // The loggers need different addresses, so they get 10 and 11.
        PhoneLogger& logger = plan.add_phone_logger(station, uint2(10 + i));
        plan.link_logger(far, M::me_port, logger);
        plan.call(base, far);
        // The six ports form three linked pairs in travel order: server to base, base to far
        // modem, far modem to logger. A modem in the middle appears twice, first with the port the
        // traffic enters by and then with the one it leaves by.
        const PelgramLink hop = link_through({serial.get(), base.port(M::rs232_port), call_port(base, far).get(),
                                              call_port(far, base).get(), far.port(M::me_port),
                                              stack_of(logger, phone_logger_qrio_base + 1).get()});
        // Each step hands its element to the next as the parent, so the order must follow the
        // path. The server starts with no parent. The base's RS-232 hop passes the parent through
        // unchanged, its Phone Link hop makes the base element or, on the second round, finds it
        // again, and the far modem then adds its remote below.
        SharedPtr<Xml::Element> parent = plan.server->make_network_map(root, *serial, {}, *plan.server, hop);
        parent = base.make_network_map(root, *base.port(M::rs232_port), parent, *plan.server, hop);
        parent = base.make_network_map(root, *call_port(base, far), parent, *plan.server, hop);
        parent = far.make_network_map(root, *call_port(far, base), parent, *plan.server, hop);
        // The Pelgram port goes below the remote just made, so each dialled path has one of its
        // own even though both share the base.
        branches[i] = plan.server->make_pelgram_port_element(root, parent, hop);
        StrAsc name;
        branches[i]->get_attr_str(name, u"name");
        names.emplace_back(name.c_str());
        ++i;
    }
    // The port itself answers 4000; each dialled path gets the next address.
    EXPECT_EQ(names, (std::vector<std::string>{"pel-4001", "pel-4002"}));
}

// The server computer's warnings as it lists them.
std::vector<std::string> server_port_warnings(const DevHarvex& server)
{
    // The server fills a list of its own string type; the texts are copied into std::string so
    // that they can be compared with plain lists.
    std::vector<StrAsc> texts;
    server.list_port_warnings(texts);
    std::vector<std::string> out;
    for (const StrAsc& text : texts)
        out.emplace_back(text.c_str());
    return out;
}

// A call the server makes through a modem on its port dials the number
// the far end holds: while that is empty the server warns, whichever end
// holds the only number.
TEST(PhoneModemMap, ACallFromTheServerWithoutTheFarNumberIsWarnedOf)
{
    PhonePlan plan;
    DevPhoneModem& base = plan.add_modem(M::generic, "Base");
    DevPhoneModem& far = plan.add_modem(M::ym430, "Hill", "Modem1");
    ASSERT_TRUE(plan.call(base, far));
    EXPECT_EQ(server_port_warnings(*plan.server), std::vector<std::string>{}) << "no call of the server's yet";
    ASSERT_TRUE(plan.link_server(DevHarvex::serial_port, base, M::rs232_port));
    // The warning names the device to be called as station and device. It appears as soon as the
    // server is linked to the base, although nothing about the call itself has changed.
    const std::vector<std::string> warned{"There is no phone number to call Hill:Modem1"};
    EXPECT_EQ(server_port_warnings(*plan.server), warned);
    dialled(*call_port(base, far)).set_phone_number("5551234");
    EXPECT_EQ(server_port_warnings(*plan.server), warned) << "the base's own number is not dialled";
    dialled(*call_port(far, base)).set_phone_number("5559876");
    EXPECT_EQ(server_port_warnings(*plan.server), std::vector<std::string>{});
}

TEST(PhoneModemPlan, EveryTypeWithACallComesBackFromThePlan)
{
    for (uint4 type : {M::ym410, M::ym430, M::ym560, M::generic, M::ym580}) {
        PhonePlan plan;
        DevPhoneModem& base = plan.add_modem(M::generic, "Base");
        DevPhoneModem& far = plan.add_modem(type, "Hill");
        // The init text holds characters that XML must escape, so a writer that put them out raw
        // would damage the plan or lose part of the value.
        base.set_modem("Modem profile 72", true, "&F1", "X<&>\"");
        // This name is not in the built-in list. It has to survive as it stands and not be
        // replaced by the default type.
        far.set_modem("No such modem", false, "", "");
        ASSERT_TRUE(plan.call(base, far));
        // The two ends get different numbers, so a reader that swapped them or gave both the same
        // one would be found out. Brackets, blanks, a hyphen and a comma have to come back
        // unchanged.
        dialled(*call_port(base, far)).set_phone_number("(01) 234-5");
        dialled(*call_port(far, base)).set_phone_number("9,555 1234");
        std::stringstream text;
        write_plan_xml(text, plan.model);
        PlanRead read = read_plan_xml(text);
        ASSERT_TRUE(read.model);
        DevPhoneModem* read_base = nullptr;
        DevPhoneModem* read_far = nullptr;
        // The read plan consists of new objects, so the modems are found again by their station's
        // name. The pointers belong to read.model and are good only while it lives. A device of
        // the wrong class leaves a null pointer, which the checks after the loop catch.
        for (const auto& station : read.model->get_stations())
            for (const auto& device : station->get_devices()) {
                if (station->get_name() == StrAsc("Base"))
                    read_base = dynamic_cast<DevPhoneModem*>(device.get());
                else if (station->get_name() == StrAsc("Hill"))
                    read_far = dynamic_cast<DevPhoneModem*>(device.get());
            }
        ASSERT_NE(read_base, nullptr) << type;
        ASSERT_NE(read_far, nullptr) << type;
        EXPECT_EQ(read_far->get_type_code(), type);
        EXPECT_EQ(std::string(read_base->get_modem_type().c_str()), "Modem profile 72");
        EXPECT_TRUE(read_base->get_use_custom());
        EXPECT_EQ(std::string(read_base->get_reset().c_str()), "&F1");
        EXPECT_EQ(std::string(read_base->get_init().c_str()), "X<&>\"");
        EXPECT_EQ(std::string(read_far->get_modem_type().c_str()), "No such modem");
        EXPECT_FALSE(read_far->get_use_custom());
        // Finding the ports this way also shows that the call was joined up again: each port's
        // peer must lead to the other modem that was read, not merely hold a number.
        SharedPtr<ProtocolStack> base_end = call_port(*read_base, *read_far);
        SharedPtr<ProtocolStack> far_end = call_port(*read_far, *read_base);
        ASSERT_TRUE(base_end) << type;
        ASSERT_TRUE(far_end) << type;
        EXPECT_EQ(std::string(dialled(*base_end).get_phone_number().c_str()), "(01) 234-5");
        EXPECT_EQ(std::string(dialled(*far_end).get_phone_number().c_str()), "9,555 1234");
        // The sharing has to be restored as well. A Phone Link port read back with a Pelgram layer
        // of its own would no longer be traced through the modem.
        EXPECT_EQ(base_end->get_members()[1].get(), read_base->pelgram_layer().get());
    }
}

TEST(PhoneModemPlan, AnOlderElementWithoutTheCustomFlagKeepsTheDefaults)
{
    PhonePlan plan;
    DevPhoneModem& modem = plan.add_modem(M::generic, "Base");
    Xml::Element element(u"device");
    // A complete element is written first and only the flag removed, so that nothing else is
    // lacking when it is read.
    modem.write_xml(element);
    element.remove_attr(u"use-custom");
    element.set_attr_str(StrAsc("Modem profile 3"), u"modem-type");
    element.set_attr_str(StrAsc("ignored"), u"reset");
    // A fresh modem holds nothing but defaults, so whatever it shows afterwards came from the
    // element or was left alone.
    DevPhoneModem read(M::generic, 77);
    read.read_xml(element);
    EXPECT_EQ(std::string(read.get_modem_type().c_str()), "Modem profile 3");
    EXPECT_FALSE(read.get_use_custom());
    // The element does hold a reset text, but without the flag it is not taken over, while the
    // modem type is.
    EXPECT_EQ(std::string(read.get_reset().c_str()), "");
}

TEST(PhoneModemProperties, TheFourValuesGoOutAndComeBackAndADamagedFlagChangesNothing)
{
    PhonePlan plan;
    DevPhoneModem& modem = plan.add_modem(M::generic, "Base");
    Xml::Element element(u"properties");
    // The element is filled by the modem itself before its values are replaced, so it has the
    // attributes the properties are really sent with.
    modem.write_properties(element);
    element.set_attr_str(StrAsc("Modem profile 72"), u"modem-type");
    element.set_attr_str(StrAsc("&F1"), u"reset");
    element.set_attr_str(StrAsc("&B1V1X3"), u"init");
    element.set_attr_bool(true, u"use-custom");
    // Clears the changed mark, so that finding it set below can only be the work of
    // read_properties.
    modem.mark_changed(false, false);
    modem.read_properties(element);
    EXPECT_TRUE(modem.is_changed());
    EXPECT_EQ(std::string(modem.get_modem_type().c_str()), "Modem profile 72");
    EXPECT_TRUE(modem.get_use_custom());
    EXPECT_EQ(std::string(modem.get_init().c_str()), "&B1V1X3");
    // "maybe" is not a truth value, while the new type beside it would be acceptable. The type
    // must stay "Modem profile 72" all the same, so the flag has to be parsed before any member is
    // assigned; storing the values one by one would leave the modem half updated.
    element.set_attr_str(StrAsc("maybe"), u"use-custom");
    element.set_attr_str(StrAsc("other"), u"modem-type");
    EXPECT_THROW(modem.read_properties(element), std::invalid_argument);
    EXPECT_EQ(std::string(modem.get_modem_type().c_str()), "Modem profile 72");
}

} // namespace
