// The server computer in plans: a new device, its on-demand ports and the
// Pelgram addresses they give (per port and per dial path, none left), its
// element of the plan file with the remembered log-on data, its ports'
// elements, the polls it starts and remembers as removed, and its link
// notes.
#include "foundation/exceptions.h"
#include "foundation/html.h"
#include "foundation/trace.h"
#include "rezevud/framework/data_activities.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/stored_secret.h"
#include "rezevud/model/station.h"
#include "rezevud/models/harvex/harvex_ports.h"
#include "rezevud/models/harvex/harvex_todo_item.h"
#include "rezevud/models/harvex/tests/support/harvex_plan.h"
#include "rezevud/rezevud_strings.h"
#include "transport/uri.h"
#include "transport/winsock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::StrUni;
namespace Xml = Tev::Xml;

// Takes the length along, so a zero byte inside the text does not cut it short. Comparing
// std::string also lets a failed check print both texts.
std::string str(const StrAsc& text)
{
    return std::string(text.c_str(), text.length());
}

// Keeps the order of the list, since the order in which the ports are offered is itself checked.
std::vector<std::string> stack_names(const std::vector<SharedPtr<ProtocolStack>>& stacks)
{
    std::vector<std::string> out;
    for (const auto& stack : stacks)
        out.push_back(str(stack->get_name()));
    return out;
}

// Throws instead of handing back null, so a stack without a Pelgram port fails its test with a
// message and not by a null reference.
MyPelgramPort& port_of(const ProtocolStack& stack)
{
    MyPelgramPort* port = DevHarvex::pelgram_port_of(&stack);
    if (port == nullptr)
        throw std::logic_error("no Pelgram port on top");
    return *port;
}

// Tells a missing attribute from an empty one: the first gives "(absent)", the second an empty
// string. Tests of what must not reach the file rely on the difference.
std::string attr(Xml::Element& element, const char16_t* name)
{
    if (!element.has_attr(name))
        return "(absent)";
    StrAsc value;
    element.get_attr_str(value, name);
    return str(value);
}

// The plan's server computer (null without one).
DevHarvex* server_in(const Model& model)
{
    // Takes the first match in station order. A plan read back has devices of its own, so the
    // fixture's server cannot be used to look at it.
    for (const auto& station : model.get_stations())
        for (const auto& device : station->get_devices())
            if (auto* harvex = dynamic_cast<DevHarvex*>(device.get()))
                return harvex;
    return nullptr;
}

// Gives each test a plan that holds a server computer, called "Server" in the station "Office".
// The reference points into the plan, which is therefore declared first.
class HarvexModel : public ::testing::Test {
protected:
    HarvexPlan plan;
    DevHarvex& server = *plan.server;
};

// ---- a new device and its ports ----

TEST_F(HarvexModel, ANewServerComputerHasItsInterfaceNoStacksAndOneItem)
{
    // Asserted, not just expected, because the next lines read element 0.
    ASSERT_EQ(server.get_interfaces().size(), 1u);
    EXPECT_EQ(str(server.get_interfaces()[0]->get_name()), "Computer");
    // The name differs from machine to machine, so the check asks the system for it again and
    // compares with no fixed text.
    EXPECT_EQ(str(server.get_interfaces()[0]->get_host_name()), str(Tev::Win32::get_host_name()));
    EXPECT_TRUE(server.get_remember_password());
    EXPECT_TRUE(server.get_server_address().empty());
    EXPECT_TRUE(server.get_user_name().empty());
    EXPECT_TRUE(server.get_password().empty());
    EXPECT_TRUE(server.get_stacks().empty());
    ASSERT_EQ(server.get_todo_items().size(), 1u);
    auto* item = dynamic_cast<HarvexTodoItem*>(server.get_todo_items()[0].get_rep());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(str(item->get_title()), "Configure Harvex Server Office:Server");
    EXPECT_EQ(str(item->get_action_uri()), "/?cmd=configure&device=Server&station=Office");
    EXPECT_EQ(server.get_description(), StrAsc("Harvex Server"));
    EXPECT_TRUE(server.must_be_router());
    // The refusal shows twice: in the false that comes back and in the flag, which is still set on
    // the next line.
    EXPECT_FALSE(server.set_router(false));
    EXPECT_TRUE(server.is_router());
}

TEST_F(HarvexModel, TheItemAsksForTheConfigurationThenTellsWhereAndWhen)
{
    auto& item = *server.get_todo_items()[0];
    // Angle brackets in the address show that it is escaped on its way into the entry.
    server.set_server_address("hub<1>");
    // Renders only what describe added, without the surrounding div. Each call starts from an
    // empty tag, so entries of different states do not mix.
    auto entry = [&](bool pictures) {
        Tev::Html::Tag tag("div");
        item.describe(tag, pictures);
        std::ostringstream out;
        tag.format_children(out);
        return out.str();
    };
    const std::string due = entry(true);
    EXPECT_NE(due.find("\"Office:Server\" needs to be configured"), std::string::npos) << due;
    EXPECT_NE(due.find("<img src=\"memory:harvex.png\">"), std::string::npos) << due;
    // Without pictures the image element stays in the text and only its source is empty.
    EXPECT_NE(entry(false).find("<img src=\"\">"), std::string::npos);
    // The text is chosen by the done flag each time the entry is built, so the same item now gives
    // the other text. The check stops before the date, which depends on when the test runs.
    item.set_done(true);
    const std::string done = entry(true);
    EXPECT_NE(done.find("at hub&lt;1&gt; was last configured on"), std::string::npos) << done;
}

TEST_F(HarvexModel, TheItemAnswersOnlyItsOwnLinkThroughTheRegisteredOpener)
{
    auto& item = *server.get_todo_items()[0];
    // Goes through a parsed Uri, as a clicked link would, and hands on the item's answer.
    auto handles = [&](const char* text) {
        Tev::Uri link;
        link.parse(text);
        return item.execute(link);
    };
    EXPECT_FALSE(handles("/?cmd=configure&device=Server")) << "no opener registered";
    std::vector<std::string> opened;
    // The opener holds this by reference, so changing it later changes what the opener answers
    // without registering it again.
    bool answer = true;
    set_harvex_setup_opener([&](HarvexTodoItem& asked) {
        opened.push_back(str(asked.get_server().get_name()));
        return answer;
    });
    // The link's command, device and station are varied one at a time. A station that is given
    // must match; one that is left out does not matter, so the second row is still handled.
    const struct {
        const char* link;
        bool handled;
    } rows[] = {
        {"/?cmd=configure&device=Server&station=Office", true},
        {"/?cmd=configure&device=Server", true},
        {"/?cmd=configure&device=Other&station=Office", false},
        {"/?cmd=configure&device=Server&station=Elsewhere", false},
        {"/?cmd=show&device=Server&station=Office", false},
        {"/?device=Server", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(handles(row.link), row.handled) << row.link;
    // Two entries for the two rows that match: the four refused links never reached the opener.
    EXPECT_EQ(opened, (std::vector<std::string>{"Server", "Server"}));
    // A dialog that could not be built: the opener's false goes on.
    answer = false;
    EXPECT_FALSE(handles("/?cmd=configure&device=Server&station=Office"));
    // The opener outlives this test in a static object and refers to local variables here, so it
    // has to be taken back before they go.
    set_harvex_setup_opener({});
    EXPECT_FALSE(handles("/?cmd=configure&device=Server&station=Office"));

    EXPECT_EQ(str(HarvexTodoItem::failure_title()), "Harvex Configuration Error");
    // Only the exception's text is escaped; the markup around it belongs to the page.
    EXPECT_EQ(str(HarvexTodoItem::failure_page("no <plan> & more")),
              "<p>An error has occurred in generating the network map configuration:</p>\n"
              "<blockquote>no &lt;plan&gt; &amp; more</blockquote>");
}

TEST_F(HarvexModel, TheEntryEscapesTheStationAndDeviceNames)
{
    // An ampersand beside the brackets also catches escaping done twice: "&" must become "&amp;"
    // and not "&amp;amp;".
    server.set_name("S<1>&");
    server.get_station()->set_name("Hill&<b>");
    auto& item = *server.get_todo_items()[0];
    Tev::Html::Tag tag("div");
    item.describe(tag, true);
    std::ostringstream out;
    tag.format_children(out);
    EXPECT_NE(out.str().find("\"Hill&amp;&lt;b&gt;:S&lt;1&gt;&amp;\" needs to be configured"), std::string::npos)
        << out.str();
    // Looks through the whole entry, its link and picture included, for the raw tag from the
    // station's name.
    EXPECT_EQ(out.str().find("<b>"), std::string::npos) << out.str();
}

TEST_F(HarvexModel, PortsAreOfferedInTheirOrderAndMadeOnDemand)
{
    std::vector<SharedPtr<ProtocolStack>> free;
    // Listing the free ports makes those that do not exist yet, which is how a server without
    // stacks comes to have four of them.
    server.list_free_stacks(free);
    EXPECT_EQ(stack_names(free),
              (std::vector<std::string>{"Serial Port", "USB-RS232 Port", "TCP Client", "TCP Call-back"}));
    // What sets the four port types apart. The bottom names the layer that the cast further down
    // has to find, and the numbers are compared as they stand.
    struct Case {
        int4 type;
        bool transient;
        int4 preference;
        int4 connector;
        const char* bottom;
    };
    const Case cases[] = {{1, true, 25, 1, "serial"}, {2, false, 26, 4, "tcp server"},
                          {3, false, 25, 3, "tcp client"}, {4, true, 25, 16, "usb"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SharedPtr<ProtocolStack> stack = stack_of(server, c.type);
        ASSERT_TRUE(stack);
        EXPECT_EQ(stack->is_transient(), c.transient);
        EXPECT_EQ(stack->get_link_preference(), c.preference);
        EXPECT_EQ(stack->get_connector(), c.connector);
        // Two layers on each port: the one that reaches the computer's hardware or network at the
        // front, the Pelgram port on top.
        ASSERT_EQ(stack->get_members().size(), 2u);
        EXPECT_NE(DevHarvex::pelgram_port_of(stack.get()), nullptr);
        const ProtocolStackMember* bottom = stack->get_members().front().get_rep();
        const auto* tcp = dynamic_cast<const TcpStackMember*>(bottom);
        if (std::string(c.bottom) == "serial") {
            EXPECT_NE(dynamic_cast<const MySerialPort*>(bottom), nullptr);
        } else if (std::string(c.bottom) == "usb") {
            EXPECT_NE(dynamic_cast<const MyUsbPort*>(bottom), nullptr);
        } else {
            ASSERT_NE(tcp, nullptr);
            // Type 2 is the call-back port. It listens and takes up to 4094 links, while the
            // client, type 3, connects to one partner. Both use port 6785.
            EXPECT_EQ(tcp->is_server(), c.type == 2);
            EXPECT_EQ(tcp->get_max_links(), c.type == 2 ? 4094 : 1);
            EXPECT_EQ(tcp->get_port(), 6785);
            EXPECT_TRUE(tcp->get_supports_password());
        }
    }
    // Asking again makes nothing new while the ports have room.
    free.clear();
    server.list_free_stacks(free);
    EXPECT_EQ(server.get_stacks().size(), 4u);
    // Types run from 1 to 4, so 5 and 0 lie just outside. make_model_stack answers null for them,
    // whereas make_stack below throws.
    EXPECT_FALSE(server.make_model_stack(5, 9));
    EXPECT_FALSE(server.make_model_stack(0, 9));
    try {
        server.make_stack(5);
        FAIL() << "made a stack of type 5";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unsupported stack type");
    }
}

TEST_F(HarvexModel, ServesTheRadioBaseAndModemOnly)
{
    // 29 and 30 are served. 28 and 31 lie right beside them and show where the range ends, and 0
    // is refused too.
    const std::pair<uint4, bool> cases[] = {{29, true}, {30, true}, {31, false}, {28, false}, {0, false}};
    for (const auto& [type, serves] : cases)
        EXPECT_EQ(server.serves_device_type(type), serves) << type;
    // An ordinary device refuses even 29: serving these types is the server's own addition.
    EXPECT_FALSE(make_test_device(pelgram_logger_type, 1)->serves_device_type(29));
}

// ---- addresses ----

TEST_F(HarvexModel, EachPortTakesTheFirstFreeAddressFromFourThousandOnItsFirstLink)
{
    // The two loggers end on different ports of the server, so each port asks for an address of
    // its own.
    PolledLogger& a = plan.add_logger("Hill", "Logger1", 10);
    PolledLogger& b = plan.add_logger("Dale", "Logger2", 11);
    auto serial = plan.link_server(DevHarvex::serial_port, a, polled_rs232_port);
    const SharedPtr<ProtocolStack> serial_stack = serial->get_first();
    EXPECT_EQ(port_of(*serial_stack).get_default_address(), 4000);
    // Asking through the server gives the same number as asking the port.
    EXPECT_EQ(server.get_pelgram_address(serial_stack.get()), 4000);
    plan.link_server(DevHarvex::usb_port, b, polled_usb_port);
    // 4000 is held by the serial port by now, so the search goes one further.
    EXPECT_EQ(port_of(*stack_of(server, DevHarvex::usb_port)).get_default_address(), 4001);
    // Two clients on the call-back port: one address for both.
    plan.add_tcp_logger("North", 20, true);
    const SharedPtr<ProtocolStack> callback = stack_of(server, DevHarvex::tcp_callback_port);
    EXPECT_EQ(port_of(*callback).get_default_address(), 4002);
    plan.add_tcp_logger("South", 21, true);
    // Both loggers joined one stack. The address was given at the first join, and the second
    // leaves it at 4002.
    EXPECT_EQ(callback->get_join_count(), 2);
    EXPECT_EQ(port_of(*callback).get_default_address(), 4002);
    std::vector<uint2> collected;
    server.collect_pelgram_addresses(collected);
    EXPECT_EQ(collected, (std::vector<uint2>{4000, 4001, 4002}));
    // A TCP layer is named by its device and its Pelgram address.
    EXPECT_EQ(str(server.get_tcp_member_name(dynamic_cast<TcpStackMember&>(*callback->get_members().front()))),
              "Server:4002");

    // The serial link goes, and with it the port; the next takes 4000 again.
    plan.model.remove_link(*serial);
    EXPECT_FALSE(stack_of(server, DevHarvex::serial_port));
    // Nothing holds 4000 once the port has gone, although 4001 and 4002 are still taken. The next
    // search starts from the bottom and finds the gap instead of going on to 4003.
    EXPECT_FALSE(server.uses_pelgram_address(4000));
    PolledLogger& c = plan.add_logger("Vale", "Logger3", 12);
    auto again = plan.link_server(DevHarvex::serial_port, c, polled_rs232_port);
    EXPECT_EQ(port_of(*again->get_first()).get_default_address(), 4000);
}

TEST_F(HarvexModel, APortWithoutLinksAddsNothingToTheCollectedAddresses)
{
    std::vector<SharedPtr<ProtocolStack>> free;
    // Makes all four ports without linking one. An address comes with the first link, so there is
    // nothing to collect.
    server.list_free_stacks(free);
    std::vector<uint2> collected;
    server.collect_pelgram_addresses(collected);
    EXPECT_TRUE(collected.empty());
    // The qualified name calls the base class's function directly. Without a stack to look at, the
    // server has to answer just as the base does.
    EXPECT_EQ(server.get_pelgram_address(nullptr), server.DeviceBase::get_pelgram_address(nullptr));
}

// Two dialled modems between the server's serial port and a logger.
struct DialledRoute {
    // The modems are kept beside the stacks because their ids are the key that a dial path is
    // stored under.
    DeviceBase* near = nullptr;
    DeviceBase* far = nullptr;
    std::vector<ProtocolStack*> stacks;
};

// Adds two modems named after the path, "PA" and "PB" for "P", and lists the stacks from the
// server's end to the logger's. It only prepares the list: the caller decides which links the plan
// gets and in which direction the list is walked.
DialledRoute dialled_route(HarvexPlan& plan, ProtocolStack& server_end, PolledLogger& logger, const char* name)
{
    DialledRoute route;
    route.near = &plan.add_device(dialled_modem_type, (std::string(name) + "A").c_str(), "Modem");
    route.far = &plan.add_device(dialled_modem_type, (std::string(name) + "B").c_str(), "Modem");
    // The far modem is passed the other way round from the near one: in by its phone port, out by
    // its RS232 port.
    route.stacks = {&server_end,
                    stack_of(*route.near, rs232_port).get(),
                    stack_of(*route.near, phone_port).get(),
                    stack_of(*route.far, phone_port).get(),
                    stack_of(*route.far, rs232_port).get(),
                    stack_of(logger, polled_rs232_port).get()};
    return route;
}

TEST_F(HarvexModel, EachDialPathHasItsOwnAddressWhicheverWayItRuns)
{
    PolledLogger& one = plan.add_logger("Hill", "Logger1", 10);
    PolledLogger& two = plan.add_logger("Dale", "Logger2", 11);
    const DialledRoute first_route = dialled_route(plan, *server.make_stack(DevHarvex::serial_port), one, "P");
    // make_stack hands back the unlinked serial port made one line above, so the route's first
    // stack is the one that gets this link. The 4000 asserted below shows it, as a port has no
    // address before it is linked.
    plan.model.add_link(server.make_stack(DevHarvex::serial_port), stack_of(*first_route.near, rs232_port));
    ProtocolStack& serial = *first_route.stacks.front();
    MyPelgramPort& port = port_of(serial);
    ASSERT_EQ(port.get_default_address(), 4000);

    std::vector<uint2> collected;
    server.collect_pelgram_addresses(collected);
    // No dial path has been asked for yet, so the port answers with its own address.
    EXPECT_EQ(collected, std::vector<uint2>{4000});

    PelgramLink outwards = link_through(first_route.stacks);
    EXPECT_EQ(server.get_pelgram_address_on(outwards), 4001);
    // The second question finds the entry stored by the first and uses up no further address.
    EXPECT_EQ(server.get_pelgram_address_on(outwards), 4001);
    std::vector<ProtocolStack*> reversed(first_route.stacks.rbegin(), first_route.stacks.rend());
    // Walked from the logger's end the modems come in the opposite order, yet it is the same path
    // and must not get a second address.
    EXPECT_EQ(server.get_pelgram_address_on(link_through(reversed)), 4001);
    ASSERT_EQ(port.get_entries().size(), 1u);
    // The key is the ids of the modems, the one nearest the server first, whichever way the path
    // was walked.
    EXPECT_EQ(port.get_entries()[0].first, (std::vector<uint4>{first_route.near->get_id(), first_route.far->get_id()}));

    // Another pair of modems on the same port: a second path, a second address.
    DialledRoute second_route = dialled_route(plan, serial, two, "Q");
    EXPECT_EQ(server.get_pelgram_address_on(link_through(second_route.stacks)), 4002);
    collected.clear();
    server.collect_pelgram_addresses(collected);
    // Once the port has dial paths their addresses are collected in place of its own. 4000 remains
    // in use all the same, as the loop below checks, so nobody else is given it.
    EXPECT_EQ(collected, (std::vector<uint2>{4001, 4002}));
    for (uint2 address : {4000, 4001, 4002})
        EXPECT_TRUE(server.uses_pelgram_address(address)) << address;
    // The first number that no path has asked for yet.
    EXPECT_FALSE(server.uses_pelgram_address(4003));
    // A link that dials nobody keeps the port's own address.
    EXPECT_EQ(server.get_pelgram_address_on(link_through({&serial, stack_of(one, polled_rs232_port).get()})), 4000);
    // Within the port, not between dialled links.
    EXPECT_FALSE(server.routes_between(outwards, link_through(second_route.stacks)));
}

TEST_F(HarvexModel, WithEveryAddressFromFourThousandTakenNothingIsHalfMade)
{
    // 94 loggers hold 4000 to 4093.
    std::vector<uint4> types(94, pelgram_logger_type);
    // 94 devices from 4000 on end at 4093, which leaves the port's search nothing to find.
    SharedPtr<Station> crowd = add_test_station(plan.model, types);
    crowd->set_name("Crowd");
    uint2 address = 4000;
    for (const auto& device : crowd->get_devices())
        device->set_pelgram_address(address++);
    PolledLogger& logger = plan.add_logger("Hill", "Logger1", 10);
    // Making the port still succeeds; the address is first needed when it is linked.
    const SharedPtr<ProtocolStack> serial = server.make_stack(DevHarvex::serial_port);
    const SharedPtr<ProtocolStack> logger_port = stack_of(logger, polled_rs232_port);
    try {
        // The logger's end joins first and is taken back.
        plan.model.add_link(logger_port, serial);
        FAIL() << "linked without a free address";
    } catch (const Tev::MsgExcept& e) {
        // The error carries the model's text 4, so the user reads the usual message about
        // addresses.
        EXPECT_EQ(std::string(e.what()), str(model_text(4)));
    }
    EXPECT_TRUE(plan.model.get_links().empty());
    // Both ends have to be free again, in their join counts and in the lists of links that the
    // devices keep. One left half joined would count as occupied.
    EXPECT_EQ(serial->get_join_count(), 0);
    EXPECT_EQ(logger_port->get_join_count(), 0);
    EXPECT_TRUE(server.get_stack_links().empty());
    EXPECT_TRUE(logger.get_stack_links().empty());
    // 0 is the state before the first link: the failed search stored nothing.
    EXPECT_EQ(port_of(*serial).get_default_address(), 0);
    // The same within the server's own station.
    SharedPtr<DeviceBase> peer = Tev::Rezevud::DeviceCreator::make_device(polled_logger_type, plan.model.new_id());
    // A device in the same station is linked through the station and not through the model. That
    // is a separate way in, and it has to clean up after a failure just as well.
    server.get_station()->add_device(peer);
    const SharedPtr<ProtocolStack> peer_port = stack_of(*peer, polled_rs232_port);
    EXPECT_THROW(server.get_station()->add_link(serial, peer_port), Tev::MsgExcept);
    EXPECT_TRUE(server.get_station()->get_links().empty());
    EXPECT_EQ(serial->get_join_count(), 0);
    EXPECT_EQ(peer_port->get_join_count(), 0);
    EXPECT_TRUE(peer->get_stack_links().empty());
    // The model's own search may still wrap below 4000: the port's does not.
    EXPECT_THROW(harvex_free_address(server), Tev::MsgExcept);
}

// ---- the plan file ----

class HarvexElement : public HarvexModel {
protected:
    // Writes the server as it is at this moment into a fresh element, so a test can change the
    // element without touching the server.
    SharedPtr<Xml::Element> written()
    {
        SharedPtr<Xml::Element> element(new Xml::Element(u"device"));
        server.write_xml(*element);
        return element;
    }
    // The tests read into a second device, so that what it holds can only have come from the
    // element or from its defaults.
    void read_into(DevHarvex& device, Xml::Element& element) { device.read_xml(element); }
};

TEST_F(HarvexElement, RememberedLogOnDataIsWrittenWithThePasswordProtected)
{
    server.set_server_address("hub.example:6789");
    server.set_user_name("admin");
    server.set_password("harvex-password");
    SharedPtr<Xml::Element> element = written();
    EXPECT_EQ(attr(*element, u"harvex-address"), "hub.example:6789");
    EXPECT_EQ(attr(*element, u"harvex-user-name"), "admin");
    const std::string stored = attr(*element, u"harvex-password");
    // Two checks on the stored text: it is not the password itself, and it has the form that
    // reading recognises as protected.
    EXPECT_NE(stored, "harvex-password");
    EXPECT_TRUE(has_protected_form(StrAsc(stored.c_str())));
    EXPECT_EQ(attr(*element, u"remember-harvex-password"), "true");
    // A server outside any plan, with an id of its own; reading its element needs no station
    // around it.
    DevHarvex back(99);
    read_into(back, *element);
    EXPECT_EQ(str(back.get_server_address()), "hub.example:6789");
    EXPECT_EQ(str(back.get_user_name()), "admin");
    EXPECT_EQ(str(back.get_password()), "harvex-password");
    EXPECT_TRUE(back.get_remember_password());
    // Stays false because the text could be turned back into the password.
    EXPECT_FALSE(back.has_unreadable_secret());
}

TEST_F(HarvexElement, NotRememberedOnlyTheAddressAndTheFlagReachTheFile)
{
    server.set_server_address("hub");
    server.set_user_name("admin");
    server.set_password("harvex-password");
    server.set_remember_password(false);
    SharedPtr<Xml::Element> element = written();
    EXPECT_EQ(attr(*element, u"harvex-address"), "hub");
    EXPECT_EQ(attr(*element, u"remember-harvex-password"), "false");
    // The attributes are left out altogether, which "(absent)" shows; an empty attribute would
    // come back as an empty string.
    EXPECT_EQ(attr(*element, u"harvex-user-name"), "(absent)");
    EXPECT_EQ(attr(*element, u"harvex-password"), "(absent)");
    DevHarvex back(99);
    // Filled beforehand to show that reading clears it: a missing attribute means "no name" and
    // not "keep the old one".
    back.set_user_name("someone");
    read_into(back, *element);
    EXPECT_TRUE(back.get_user_name().empty());
    EXPECT_TRUE(back.get_password().empty());
    EXPECT_FALSE(back.get_remember_password());
}

TEST_F(HarvexElement, ReadingTheAttributesTable)
{
    // Edits made to a freshly written element, and what a new server holds after reading it. The
    // fields after the failure flag matter only to cases that can be read.
    struct Case {
        const char* name;
        // attribute, value; a null value removes the attribute.
        std::vector<std::pair<const char16_t*, const char*>> edits;
        bool fails;
        const char* address;
        const char* password;
        bool remember;
        bool unreadable;
    };
    // In the first case the flag says false, yet true is expected: without the address the other
    // attributes are not looked at. "1234abcd" is only four bytes in hexadecimal, no whole block,
    // so it is taken as a password in clear, while the 32 digits of the fourth case have the
    // protected form.
    const Case cases[] = {
        {"an older plan without the address keeps the defaults",
         {{u"harvex-address", nullptr}, {u"remember-harvex-password", "false"}},
         false, "", "", true, false},
        {"a password in clear is read as it stands", {{u"harvex-password", "plain text"}}, false, "hub", "plain text",
         true, false},
        {"hexadecimal that is not whole blocks is clear text", {{u"harvex-password", "1234abcd"}}, false, "hub",
         "1234abcd", true, false},
        {"a protected text this key cannot read is kept, unreadable",
         {{u"harvex-password", "00112233445566778899aabbccddeeff"}}, false, "hub", "", true, true},
        {"the flag missing fails the read", {{u"remember-harvex-password", nullptr}}, true, "", "", true, false},
        {"the flag not a boolean fails the read", {{u"remember-harvex-password", "maybe"}}, true, "", "", true, false},
    };
    server.set_server_address("hub");
    server.set_password("secret");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for every case, so the edits of one do not carry over to the next.
        SharedPtr<Xml::Element> element = written();
        for (const auto& [name, value] : c.edits) {
            // Takes out an attribute that was just written, which is how an element without it
            // arises.
            if (value == nullptr)
                element->remove_attr(name);
            else
                element->set_attr_str(StrAsc(value), name);
        }
        DevHarvex back(99);
        if (c.fails) {
            try {
                read_into(back, *element);
                ADD_FAILURE() << "read";
            } catch (const std::exception& e) {
                // The error has to name the attribute, so that the damaged place in a plan can be
                // found.
                EXPECT_NE(std::string(e.what()).find("remember-harvex-password"), std::string::npos) << e.what();
            }
            // Nothing was taken before the fault.
            EXPECT_TRUE(back.get_server_address().empty());
            continue;
        }
        read_into(back, *element);
        EXPECT_EQ(str(back.get_server_address()), c.address);
        EXPECT_EQ(str(back.get_password()), c.password);
        EXPECT_EQ(back.get_remember_password(), c.remember);
        EXPECT_EQ(back.has_unreadable_secret(), c.unreadable);
        if (c.unreadable) {
            // Written back exactly as read.
            SharedPtr<Xml::Element> again(new Xml::Element(u"device"));
            back.write_xml(*again);
            EXPECT_EQ(attr(*again, u"harvex-password"), "00112233445566778899aabbccddeeff");
        }
    }
}

// ---- the ports' elements ----

SharedPtr<Xml::Element> member_of(ProtocolStackMember& layer)
{
    // Works for each kind of layer, since every one writes itself into the element it is given.
    SharedPtr<Xml::Element> element(new Xml::Element(u"member"));
    layer.write_xml(*element);
    return element;
}

TEST_F(HarvexModel, APelgramPortKeepsItsAddressesInThePlan)
{
    MyPelgramPort port(&server);
    port.set_default_address(4000);
    MyPelgramPort source(&server);
    source.set_default_address(4000);
    // Entries come from the dial paths: fill them by reading a written form.
    SharedPtr<Xml::Element> element = parse_element(
        "<member><pelgram beacon-interval=\"4294967295\" verify-interval=\"4294967295\" constrained=\"false\"/>"
        "<mux-addresses><mux-address address=\"4001\"><mux-path>7</mux-path><mux-path>9</mux-path></mux-address>"
        "<mux-address address=\"4002\"><mux-path>12</mux-path></mux-address></mux-addresses></member>");
    // Added after parsing, which completes the element so that it can be compared whole with what
    // the port writes.
    element->set_attr_uint2(4000, u"pelgram-address");
    source.read_xml(*element);
    ASSERT_EQ(source.get_entries().size(), 2u);
    SharedPtr<Xml::Element> written = member_of(source);
    // Equal in both directions: the port loses nothing it read and adds nothing of its own.
    EXPECT_TRUE(written->equals(*element));
    port.read_xml(*written);
    EXPECT_EQ(port.get_default_address(), 4000);
    // The second port knows the paths only from the first one's output, so equal entries show that
    // writing keeps keys, addresses and order.
    EXPECT_EQ(port.get_entries(), source.get_entries());
}

TEST_F(HarvexModel, ADamagedPortElementKeepsWhatWasReadAndTheTraceNamesIt)
{
    // The part that is sound in all the cases, so each of them fails only by what its own text
    // leaves out or damages.
    const std::string pelgram =
        "<pelgram beacon-interval=\"4294967295\" verify-interval=\"4294967295\" constrained=\"false\"/>";
    struct Case {
        const char* name;
        std::string body;
        uint2 address;
        std::size_t entries;
        bool traced;
    };
    // What was read before the damage stays. Without mux-addresses 4005 is already in; without
    // pelgram-address it remains 0; the unreadable path costs the entry of 4007 but not that of
    // 4006. An empty path is simply skipped and leaves no trace note.
    const Case cases[] = {
        {"no mux-addresses", "<member pelgram-address=\"4005\">" + pelgram + "</member>", 4005, 0, true},
        {"no pelgram-address", "<member>" + pelgram + "<mux-addresses/></member>", 0, 0, true},
        {"an unreadable mux-path after a good entry",
         "<member pelgram-address=\"4005\">" + pelgram +
             "<mux-addresses><mux-address address=\"4006\"><mux-path>3</mux-path></mux-address>"
             "<mux-address address=\"4007\"><mux-path>x</mux-path></mux-address></mux-addresses></member>",
         4005, 1, true},
        {"an empty path is left out",
         "<member pelgram-address=\"4005\">" + pelgram +
             "<mux-addresses><mux-address address=\"4006\"/></mux-addresses></member>",
         4005, 0, false},
    };
    std::vector<std::string> notes;
    // Only notes of this category are wanted. Category and sink belong to the whole process, and
    // the sink refers to the local list, so both are taken back at the end.
    Tev::set_trace_categories("config");
    Tev::set_debug_trace_sink([&](const std::string& text) { notes.push_back(text); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notes.clear();
        MyPelgramPort port(&server);
        SharedPtr<Xml::Element> element = parse_element(c.body);
        // The read must not throw: the trace carries the report instead, and the rest of the plan
        // can still be opened.
        EXPECT_NO_THROW(port.read_xml(*element));
        EXPECT_EQ(port.get_default_address(), c.address);
        EXPECT_EQ(port.get_entries().size(), c.entries);
        ASSERT_EQ(notes.size(), c.traced ? 1u : 0u);
        if (c.traced) {
            // The note names the station and device that the port belongs to, as a port element
            // alone does not tell whose it is.
            EXPECT_NE(notes[0].find("Office:Server"), std::string::npos) << notes[0];
        }
    }
    Tev::set_debug_trace_sink(nullptr);
    Tev::set_trace_categories("");
}

TEST_F(HarvexModel, PortNamesRoundTripOnTheirLayers)
{
    // The empty name is a case of its own: it has to be written as an empty attribute, and a
    // missing one would show as "(absent)" below.
    for (const char* name : {"COM3", "/dev/ttyUSB0", ""}) {
        SCOPED_TRACE(name);
        MySerialPort serial(&server);
        serial.set_port_name(name);
        SharedPtr<Xml::Element> element = member_of(serial);
        EXPECT_EQ(attr(*element, u"com-port"), name);
        MySerialPort serial_back(&server);
        serial_back.read_xml(*element);
        EXPECT_EQ(str(serial_back.get_port_name()), name);

        // The USB layer is a class apart from the serial one, so the same trip is made with it.
        MyUsbPort usb(&server);
        usb.set_port_name(name);
        element = member_of(usb);
        MyUsbPort usb_back(&server);
        usb_back.read_xml(*element);
        EXPECT_EQ(str(usb_back.get_port_name()), name);
    }
    // An element of an older layer without the name reads as empty.
    MySerialPort serial(&server);
    serial.set_port_name("COM9");
    SharedPtr<Xml::Element> element = member_of(serial);
    element->remove_attr(u"com-port");
    // Read into the layer that still holds "COM9": the name has to be cleared, not kept.
    serial.read_xml(*element);
    EXPECT_TRUE(serial.get_port_name().empty());
}

TEST_F(HarvexModel, APortsSnapshotCarriesItsNameAndMarksTheDevice)
{
    MySerialPort serial(&server);
    EXPECT_TRUE(serial.has_properties());
    Xml::Element snapshot(u"properties");
    snapshot.set_attr_str(StrAsc("/dev/ttyS1"), u"com-port");
    // Clears the mark first, so that finding it set afterwards can only be due to read_properties.
    server.mark_changed(false, false);
    serial.read_properties(snapshot);
    EXPECT_EQ(str(serial.get_port_name()), "/dev/ttyS1");
    EXPECT_TRUE(server.is_changed());
    Xml::Element out(u"properties");
    serial.write_properties(out);
    EXPECT_EQ(attr(out, u"com-port"), "/dev/ttyS1");
    std::vector<StrAsc> errors;
    // A name that passes adds no message; the count of one further down covers both calls.
    EXPECT_TRUE(validate_harvex_port("/dev/ttyS1", &serial, errors));
    EXPECT_FALSE(validate_harvex_port("", &serial, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(str(errors[0]), "A valid serial port device name must be entered");
}

// One port of the computer holds one device: the page refuses a name that
// another linked port holds, and a plan that holds one twice all the same
// (a file's) warns under the server.
TEST_F(HarvexModel, APortNameIsForOneLinkedPortOnly)
{
    // Two names, the kind of port that gets the second, and whether both mean one device. The
    // first always goes to a serial port.
    struct PortNamesCase {
        const char* first;
        int4 second_port;
        const char* second;
        bool shared;
    };
    const PortNamesCase cases[] = {
        {"/dev/ttyUSB0", DevHarvex::serial_port, "/dev/ttyUSB0", true},
        {"/dev/ttyUSB0", DevHarvex::usb_port, "/dev/ttyUSB0", true},
        {"/dev/ttyUSB0", DevHarvex::serial_port, "/dev/ttyUSB1", false},
        // The export finds a port's element by name without regard to case.
        {"COM1", DevHarvex::serial_port, "com1", true},
        // Names are compared as the device they name.
        {"ttyUSB0", DevHarvex::serial_port, "/dev/ttyUSB0", true},
        {"/dev/ttyUSB0/", DevHarvex::usb_port, "/dev//ttyUSB0", true},
        {"/dev/ttyUSB0", DevHarvex::serial_port, "/dev/ttyUSB01", false},
        {"ttyS0", DevHarvex::serial_port, "/tmp/ttyS0", false},
    };
    for (const PortNamesCase& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        // A plan of its own for each case, as ports linked earlier would take part in the
        // comparison.
        HarvexPlan here;
        PolledLogger& hill = here.add_logger("Hill", "Logger1", 10);
        PolledLogger& dale = here.add_logger("Dale", "Logger2", 11);
        auto first = here.link_server(DevHarvex::serial_port, hill, polled_rs232_port);
        // The logger's end has to suit the server's port: a USB port is linked to the logger's USB
        // side.
        auto second = here.link_server(c.second_port, dale,
                                       c.second_port == DevHarvex::usb_port ? polled_usb_port : polled_rs232_port);
        ASSERT_TRUE(first && second);
        // HarvexPortName is what serial and USB layers have in common, so a serial name can be
        // compared with a USB one.
        auto& first_name = dynamic_cast<HarvexPortName&>(*first->get_first()->get_members().front());
        const ProtocolStackMember& second_layer = *second->get_first()->get_members().front();
        // Set directly on the layers, past the check that the page makes. That is how a clash can
        // get into the plan at all.
        first_name.set_port_name(c.first);
        dynamic_cast<HarvexPortName&>(*second->get_first()->get_members().front()).set_port_name(c.second);

        std::vector<StrAsc> errors;
        // The layer is passed along with the name, so that the port is not compared with itself.
        EXPECT_EQ(validate_harvex_port(c.second, &second_layer, errors), !c.shared);
        std::vector<StrAsc> warnings;
        here.server->list_port_warnings(warnings);
        if (!c.shared) {
            EXPECT_TRUE(errors.empty());
            EXPECT_TRUE(warnings.empty());
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        // The message repeats the name as it was typed, "com1" for instance, not the device path
        // it was compared as, and it names the device that holds the port.
        EXPECT_EQ(str(errors[0]),
                  std::string("The serial port ") + c.second + " is used by Hill:Logger1 already: choose another");
        // One warning for the pair, not one for each of the two ports.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(str(warnings[0]), std::string("The serial port ") + c.second +
                                        " is given to both Hill:Logger1 and Dale:Logger2: one port holds one device");
        // The port's own name is no clash with itself.
        errors.clear();
        // Moves the first port elsewhere. The second keeps its name, which now belongs to nobody
        // but itself.
        first_name.set_port_name("/dev/ttyS4");
        EXPECT_TRUE(validate_harvex_port(c.second, &second_layer, errors));
    }
}

// One rule says which device a port name names, wherever ports are
// compared.
TEST(HarvexPortNames, ANameIsTheDeviceItNames)
{
    // A bare name is placed under /dev; doubled and closing slashes, blanks at the ends and "."
    // steps drop out. Each ".." takes away the step before it and stops at the root: in
    // "/dev/serial/by-id/../../ttyUSB1" by-id and serial go, leaving "/dev/ttyUSB1". What ends at
    // a directory such as "/dev/" names no device and gives an empty text.
    const struct {
        const char* name;
        const char* device;
    } rows[] = {
        {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"ttyUSB0", "/dev/ttyUSB0"},   {"/dev/ttyUSB0/", "/dev/ttyUSB0"},
        {"/dev//ttyS1", "/dev/ttyS1"},    {" ttyS1\t", "/dev/ttyS1"},    {"COM1", "/dev/COM1"},
        {"/dev/serial/by-id/usb-x", "/dev/serial/by-id/usb-x"},         {"", ""},
        {"  ", ""},                       {"/", ""},                      {"/dev/", ""},
        {"/dev/../dev/ttyUSB0", "/dev/ttyUSB0"}, {"/dev/./ttyS1", "/dev/ttyS1"}, {"../dev/ttyS1", "/dev/ttyS1"},
        {"/../dev/ttyS1", "/dev/ttyS1"},  {"/dev/..", ""},                {"/dev/.", ""},
        {"/dev/serial/by-id/../../ttyUSB1", "/dev/ttyUSB1"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(str(harvex_port_device(row.name)), row.device) << "\"" << row.name << "\"";
    // Two ports whose names are not filled in yet must not count as clashing.
    EXPECT_FALSE(same_harvex_port("", "")) << "no device is no port";
    std::vector<StrAsc> errors;
    // No layer is given here; a name that comes to no device is refused all the same.
    EXPECT_FALSE(validate_harvex_port("/dev/", nullptr, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(str(errors[0]), "A valid serial port device name must be entered");
}

// A port takes the links its layers take: a second link to a serial port
// is refused with the reason, and the plan stays as it was.
TEST_F(HarvexModel, ASecondLinkToASerialPortIsRefusedWithTheReason)
{
    PolledLogger& hill = plan.add_logger("Hill", "Logger1", 10);
    PolledLogger& dale = plan.add_logger("Dale", "Logger2", 11);
    SharedPtr<DeviceLink> first = plan.link_server(DevHarvex::serial_port, hill, polled_rs232_port);
    ASSERT_TRUE(first);
    // The plan's whole text is kept, so that anything left behind by the refused link would show
    // in the comparison below.
    const std::string before = plan_text(plan.model);
    try {
        // Takes the very port that is already linked. Asking make_stack here would give a fresh
        // one and the link would succeed.
        plan.model.add_link(first->get_first(), stack_of(dale, polled_rs232_port));
        ADD_FAILURE() << "a second link to the port";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The port \"Serial Port\" of Office:Server has all the links it takes: link to another of its ports");
    }
    EXPECT_EQ(plan_text(plan.model), before);
    // One link as before: the server's own list was not touched either.
    EXPECT_EQ(server.get_stack_links().size(), 1u);
    // The port the server offers next is a fresh one.
    EXPECT_TRUE(plan.link_server(DevHarvex::serial_port, dale, polled_rs232_port));
}

// A plan whose two links name one serial port of the server (one saved so
// by an older planner): it opens, the server warns that the port holds
// both devices, and reading and writing it again changes nothing, its dial
// path addresses included.
TEST_F(HarvexModel, APlanWithTwoLinksOnOneSerialPortOpensWarnsAndReadsBackTheSame)
{
    // Opened as binary, so that no line ends are translated and the plan is read just as it is
    // stored.
    std::ifstream in(TEV_SOURCE_DIR "/rezevud/models/harvex/fuzz/seeds/harvex_shared_serial_port.xml",
                     std::ios::binary);
    // Stops with a plain failure when the file cannot be opened, before an empty text is read as a
    // plan.
    ASSERT_TRUE(in);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PlanRead read = read_text(file);
    DevHarvex* back = server_in(*read.model);
    ASSERT_NE(back, nullptr);
    std::vector<StrAsc> warnings;
    back->list_port_warnings(warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(str(warnings[0]),
              "The serial port Serial Port is given to both PA:Modem and PC:Modem: one port holds one device");
    // Compares the second writing with the first and not with the file, which may be laid out
    // differently. What counts is that nothing changes any more once the plan has been written.
    const std::string once = plan_text(*read.model);
    PlanRead again = read_text(once);
    EXPECT_EQ(plan_text(*again.model), once);
    // The port's one dial path, written with each of its two links.
    std::size_t entries = 0;
    // The blank after the name keeps the enclosing "mux-addresses" element from being counted.
    // Searching on from one past the last find makes the loop end.
    for (auto at = once.find("<mux-address "); at != std::string::npos; at = once.find("<mux-address ", at + 1))
        ++entries;
    EXPECT_EQ(entries, 2u) << once;
}

TEST_F(HarvexModel, TheWholePlanKeepsPortsAddressesAndNames)
{
    PolledLogger& logger = plan.add_logger("Hill", "Logger1", 10);
    auto link = plan.link_server(DevHarvex::serial_port, logger, polled_rs232_port);
    auto& serial = dynamic_cast<MySerialPort&>(*link->get_first()->get_members().front());
    serial.set_port_name("/dev/ttyUSB0");
    server.set_server_address("hub");
    server.set_password("harvex-password");
    const std::string text = plan_text(plan.model);
    // "harvex-password" is also the name of the attribute, so only the form with the equals sign
    // and quotes in front would be the password itself in clear.
    EXPECT_EQ(text.find("=\"harvex-password\""), std::string::npos);
    PlanRead read = read_text(text);
    DevHarvex* back = server_in(*read.model);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(str(back->get_password()), "harvex-password");
    // Looks for the port in the plan that was read; the fixture's server still has its own and
    // would prove nothing.
    SharedPtr<ProtocolStack> stack = stack_of(*back, DevHarvex::serial_port);
    ASSERT_TRUE(stack);
    // The address is read from the plan and not searched for again when the link is restored.
    EXPECT_EQ(port_of(*stack).get_default_address(), 4000);
    EXPECT_EQ(str(dynamic_cast<MySerialPort&>(*stack->get_members().front()).get_port_name()), "/dev/ttyUSB0");
}

// ---- activities ----

class HarvexPolls : public HarvexModel {
protected:
    // Only collects what the server proposes for the target. Nothing is added to the plan, so a
    // test decides for itself whether a poll becomes part of it.
    std::vector<SharedPtr<ActivityBase>> defaults(DeviceBase& target)
    {
        std::vector<SharedPtr<ActivityBase>> out;
        server.make_default_activities(out, target);
        return out;
    }
};

TEST_F(HarvexPolls, TheDefaultPollAndItsMapSetting)
{
    PolledLogger& logger = plan.add_logger("Hill", "Logger1", 10);
    auto made = defaults(logger);
    ASSERT_EQ(made.size(), 1u);
    auto* poll = dynamic_cast<ActScheduledPoll*>(made[0].get_rep());
    // The activities come back by their base class; the cast shows that this one is a scheduled
    // poll.
    ASSERT_NE(poll, nullptr);
    EXPECT_EQ(poll->get_source(), &server);
    EXPECT_EQ(poll->get_target(), &logger);
    Xml::Element device(u"device");
    // Puts the setting into the device element it is given, making the settings element around it.
    poll->add_network_map_settings(device);
    SharedPtr<Xml::Element> expected =
        parse_element("<device><settings><setting id=\"5\">true 19900101 300000 120000 3 3600000</setting>"
                      "</settings></device>");
    EXPECT_TRUE(device.equals(*expected));
    // Only polls are made, and only for devices that take them.
    EXPECT_FALSE(server.create_activity(logger, 4));
    // A device that takes no polls: the list stays empty and no error is raised.
    TestDevice& plain = dynamic_cast<TestDevice&>(plan.add_device(pelgram_logger_type, "Dale", "Plain"));
    EXPECT_TRUE(defaults(plain).empty());
    // Supporting a type and making it are two questions: type 4 is supported, although
    // create_activity has just refused to make one.
    EXPECT_TRUE(server.supports_activity(4));
    EXPECT_TRUE(server.supports_activity(6));
    EXPECT_FALSE(server.supports_activity(1));
}

TEST_F(HarvexPolls, ARemovedPollStaysAwayUntilOneIsAddedByHand)
{
    PolledLogger& logger = plan.add_logger("Hill", "Logger1", 10);
    PolledLogger& other = plan.add_logger("Dale", "Logger2", 11);
    // Runs between the same two devices as the poll, so that only its kind can tell the two apart
    // when one is removed.
    SharedPtr<ActivityBase> test(new TestActivity(&server, &logger));
    plan.model.add_activity(test);
    // at throws on an empty list, which would stop the test here if no poll were proposed.
    SharedPtr<ActivityBase> poll = defaults(logger).at(0);
    plan.model.add_activity(poll);
    // Removing the poll makes the server remember its target, so that the next round of defaults
    // does not bring back what the user took out.
    plan.model.remove_activity(*poll);
    EXPECT_TRUE(defaults(logger).empty());
    // The memory goes by target: the other logger is still offered its poll.
    EXPECT_EQ(defaults(other).size(), 1u);
    // A removed activity of another kind leaves the memory alone.
    plan.model.remove_activity(*test);
    EXPECT_TRUE(defaults(logger).empty());
    // The list holds the target's id once, and the removal of the other activity has added
    // nothing.
    EXPECT_EQ(server.get_removed_poll_targets(), std::vector<uint4>{logger.get_id()});
    // One added by hand clears it for its target.
    plan.model.add_activity(server.create_activity(logger, 1));
    EXPECT_TRUE(server.get_removed_poll_targets().empty());
    // With the memory cleared the default is offered again, although a poll for this logger is
    // already in the plan.
    EXPECT_EQ(defaults(logger).size(), 1u);
}

// ---- link notes ----

TEST_F(HarvexModel, LinkNotesTellWhatEachPortDoes)
{
    // The serial note needs a linked port with a name; the TCP notes further on are asked for with
    // the same far end.
    PolledLogger& logger = plan.add_logger("Hill", "Logger1", 10);
    auto serial = plan.link_server(DevHarvex::serial_port, logger, polled_rs232_port);
    auto& serial_layer = dynamic_cast<MySerialPort&>(*serial->get_first()->get_members().front());
    serial_layer.set_port_name("COM1");
    EXPECT_EQ(link_notes(server, *serial->get_first(), *serial->get_second()),
              "<p>Will connect via COM1 at 9600 baud.</p>");
    // Port names are typed by the user and go into HTML, so the note has to escape them.
    serial_layer.set_port_name("<COM&1>");
    EXPECT_EQ(link_notes(server, *serial->get_first(), *serial->get_second()),
              "<p>Will connect via &lt;COM&amp;1&gt; at 9600 baud.</p>");
    EXPECT_TRUE(server.needs_link_check(*serial->get_first(), *serial->get_second()));

    // Only a serial port is linked so far, so the server uses no IP and has no page to show. The
    // call-back link added next changes both.
    EXPECT_FALSE(server.is_ip_in_use());
    EXPECT_FALSE(server.has_properties());
    plan.add_tcp_logger("North", 20, true);
    SharedPtr<ProtocolStack> callback = stack_of(server, DevHarvex::tcp_callback_port);
    EXPECT_EQ(link_notes(server, *callback, *serial->get_second()), "<p>Servicing Pelgram/TCP links at port 6785</p>");
    // A linked call-back port: the host's own owner with the listener's page.
    EXPECT_TRUE(server.is_ip_in_use());
    EXPECT_TRUE(server.has_properties());

    SharedPtr<ProtocolStack> client = server.make_stack(DevHarvex::tcp_client_port);
    // Made but not linked: the note still appears and says that the address is unknown, unlike
    // that of the unlinked serial port below, which is empty.
    EXPECT_EQ(link_notes(server, *client, *serial->get_second()),
              "<p>Pelgram/TCP connection to an unknown address</p>");

    // An unlinked serial port has no note and needs no check.
    SharedPtr<ProtocolStack> spare = server.make_stack(DevHarvex::serial_port);
    EXPECT_EQ(link_notes(server, *spare, *serial->get_second()), "");
    EXPECT_FALSE(server.needs_link_check(*spare, *serial->get_second()));
}

TEST_F(HarvexModel, ATcpClientPortNamesTheServerItReaches)
{
    TestHost& host = add_host_station(plan.model, host_logger_type, "Relay");
    host.set_name("Logger");
    // The brackets show that the far end's name is escaped; the port number follows it in the
    // note.
    host.get_interfaces()[ethernet_at]->set_host_name("relay<1>");
    SharedPtr<ProtocolStack> client = server.make_stack(DevHarvex::tcp_client_port);
    plan.model.add_link(client, host.find_or_make_stack(server_port_base + int4(ethernet_at), 1));
    EXPECT_EQ(link_notes(server, *client, *client), "<p>Pelgram/TCP connection to relay&lt;1&gt;:6785</p>");
    // A client port uses IP as well, but has no properties page; that one comes with the linked
    // call-back port.
    EXPECT_TRUE(server.is_ip_in_use());
    EXPECT_FALSE(server.has_properties());
}

// A TCP client port connects to the host it is linked to at that host's
// address: until the host has one, the server warns of the link, in the
// plan's warnings and in its to-do entry.
TEST_F(HarvexModel, ATcpClientLinkWithoutAnAddressIsWarnedUntilTheFarEndHasOne)
{
    TestHost& host = add_host_station(plan.model, host_logger_type, "Relay");
    host.set_name("Logger");
    SharedPtr<ProtocolStack> client = server.make_stack(DevHarvex::tcp_client_port);
    // Neither a host name nor an address has been set on the far end at this point, so the warning
    // is due from the start.
    ASSERT_TRUE(plan.model.add_link(client, host.find_or_make_stack(server_port_base + int4(ethernet_at), 1)));
    // Collects into a new list at every call, so the count tells the state at that moment and does
    // not add up over the rows.
    auto warnings = [&] {
        std::vector<StrAsc> texts;
        server.list_port_warnings(texts);
        std::vector<std::string> out;
        for (const StrAsc& text : texts)
            out.push_back(str(text));
        return out;
    };
    // Rebuilds the entry each time, as describe asks the server for its warnings whenever it is
    // shown.
    auto todo_entry = [&] {
        Tev::Html::Tag tag("div");
        server.get_todo_items()[0]->describe(tag, false);
        std::ostringstream out;
        tag.format_children(out);
        return out.str();
    };
    // Asserted because the next line reads the first warning.
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_EQ(warnings()[0], "The server's TCP link to Relay:Logger has no address to connect to: give "
                             "Relay:Logger an IP address (its station's properties)");
    EXPECT_NE(todo_entry().find("has no address to connect to"), std::string::npos) << todo_entry();
    // Having been configured once does not settle a missing address: the warnings come before
    // either text, due or done.
    server.get_todo_items()[0]->set_done(true);
    EXPECT_NE(todo_entry().find("has no address to connect to"), std::string::npos) << "done, and still warned";

    const struct {
        const char* host_name;
        const char* address;
        bool warned;
    } rows[] = {{"", "0.0.0.0", true}, {"relay", "", false}, {"", "192.168.1.5", false}, {"", "", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.host_name) + "/" + row.address);
        // Sets both values in every row, so nothing from the row before can answer for a missing
        // one.
        host.get_interfaces()[ethernet_at]->set_host_name(row.host_name);
        host.get_interfaces()[ethernet_at]->set_address(row.address);
        EXPECT_EQ(warnings().size(), row.warned ? 1u : 0u);
        // The entry and the plan's warnings have to agree in every row, since both come from the
        // same list.
        EXPECT_EQ(todo_entry().find("has no address to connect to") != std::string::npos, row.warned);
    }
}

} // namespace
