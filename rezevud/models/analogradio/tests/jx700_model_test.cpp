// The JX700M radio modem in plans: switch ids from the plan, the master
// and slave roles, the ports offered by the side the modem is on, the map
// elements, the jumper notes and the plan round trip.
#include "rezevud/model/model.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/model/station.h"
#include "rezevud/models/analogradio/analogradio_models.h"
#include "rezevud/models/analogradio/dev_jx700.h"
#include "rezevud/models/analogradio/tests/support/radio_plan.h"
#include "rezevud/models/harvex/tests/support/harvex_plan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::StrUni;
namespace Xml = Tev::Xml;
namespace Html = Tev::Html;

using J = DevJx700;

// Registers the analog radios' models on top of what the base plan sets up, so that add_device can
// be asked for a JX700M in every test.
struct ModemPlan : HarvexPlan {
    ModemPlan() { register_analogradio_models(); }
    DevJx700& add_modem(const char* station, const char* name = "JX700M_1")
    {
        // The cast to a reference throws std::bad_cast if the plan made another type, so a test
        // never goes on with the wrong device.
        return dynamic_cast<DevJx700&>(add_device(J::jx700m, station, name));
    }
    // Ports are given by type id and turned into stacks by stack_of. The tests check the returned
    // pointer, because the later expectations mean nothing if the model made no link.
    SharedPtr<DeviceLink> link(DeviceBase& a, int4 a_port, DeviceBase& b, int4 b_port)
    {
        return model.add_link(stack_of(a, a_port), stack_of(b, b_port));
    }
};

// The order matters: the names are compared as whole vectors with what the modem lists.
const std::vector<std::string> serial_ports = {"RS-232",       "QR I/O SDC7",     "QR I/O SDC8",
                                               "QR I/O SDC10", "QR I/O SDC11",    "QR I/O ME Slave",
                                               "QR I/O ME Master"};

// Takes head by value, so the shared list it is often given stays unchanged; tail follows in its
// own order.
std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(Jx700Ports, ElevenPortsShareTheirRadioAndRoleLayersAndOnePelgramLayer)
{
    ModemPlan plan;
    DevJx700& modem = plan.add_modem("Hill");
    ASSERT_EQ(modem.get_stacks().size(), 11u);
    // The expected type id, id and number of members of each stack, in the order the modem holds
    // its stacks.
    struct Port {
        int4 type_id;
        int4 id;
        std::size_t layers;
    };
    // Type id and id are equal except in the seventh row, where type 8 has id 7 like the port
    // before it. Code that looks a port up by id alone cannot tell those two apart. The radio
    // ports have three layers, the others two.
    const Port ports[] = {{1, 1, 2},  {3, 3, 2},  {4, 4, 2},   {5, 5, 2},  {6, 6, 2},  {7, 7, 2},
                          {8, 7, 2},  {9, 9, 3},  {11, 11, 3}, {10, 10, 3}, {12, 12, 3}};
    for (std::size_t i = 0; i < 11; ++i) {
        const ProtocolStack& stack = *modem.get_stacks()[i];
        EXPECT_EQ(stack.get_type_id(), ports[i].type_id);
        EXPECT_EQ(stack.get_id(), ports[i].id) << stack.get_name().c_str();
        ASSERT_EQ(stack.get_members().size(), ports[i].layers);
        // Compares addresses, not values: the last member of every stack must be the very object
        // that ends the first stack.
        EXPECT_EQ(stack.get_members().back().get(), modem.get_stacks()[0]->get_members().back().get());
    }
    // Fetches the member at a position of the port with the given type id, to compare identities
    // below.
    auto layer = [&](int4 type, std::size_t at) { return stack_of(modem, type)->get_members()[at].get(); };
    // Position 0 is shared by the two roles of one radio, position 1 by the analog and digital
    // ports of one role. A join made through one port is therefore seen by the ports that share
    // the layer.
    EXPECT_EQ(layer(J::rf_master_port, 0), layer(J::rf_slave_port, 0));
    EXPECT_EQ(layer(J::digital_master_port, 0), layer(J::digital_slave_port, 0));
    EXPECT_EQ(layer(J::rf_master_port, 1), layer(J::digital_master_port, 1));
    EXPECT_EQ(layer(J::rf_slave_port, 1), layer(J::digital_slave_port, 1));
}

TEST(Jx700SwitchIds, NewModemsTakeFreeIdsAndTheMasterTakes255)
{
    ModemPlan plan;
    DevJx700& first = plan.add_modem("A");
    DevJx700& second = plan.add_modem("B");
    EXPECT_EQ(first.get_switch_id(), 1u);
    EXPECT_EQ(second.get_switch_id(), 2u);
    // The station goes with its modem, which frees id 1; the reference to the first modem is not
    // used after this.
    plan.model.remove_station(*first.get_station());
    DevJx700& third = plan.add_modem("C");
    // The lowest free id is taken, 1 here, and not the one after the highest in use, which would
    // be 3.
    EXPECT_EQ(third.get_switch_id(), 1u);

    // No jumpers are asked for until an analog radio link exists.
    EXPECT_TRUE(second.switch_todo().is_hidden());
    ASSERT_TRUE(plan.link(second, J::rf_master_port, third, J::rf_slave_port));
    // The master gives up its own 2 for 255, while the slave keeps the id it had.
    EXPECT_EQ(second.get_switch_id(), 255u);
    EXPECT_EQ(third.get_switch_id(), 1u);
    EXPECT_FALSE(second.switch_todo().is_hidden());
    EXPECT_FALSE(third.switch_todo().is_hidden());
    // The title names the station and the device, joined by a colon.
    EXPECT_EQ(std::string(second.switch_todo().get_title().c_str()), "Set jumpers for B:JX700M_1");

    DevJx700& d1 = plan.add_modem("D1");
    DevJx700& d2 = plan.add_modem("D2");
    ASSERT_TRUE(plan.link(d1, J::digital_master_port, d2, J::digital_slave_port));
    // A digital link leaves the jumper task hidden, unlike the analog link above.
    EXPECT_TRUE(d2.switch_todo().is_hidden());
    // D1 got the 2 that B had given up. As a digital master it keeps that id: only the analog
    // master port brings 255.
    EXPECT_EQ(d1.get_switch_id(), 2u);
}

TEST(Jx700Roles, ANetworkKeepsOneMaster)
{
    // The layers are built without a device, so the role rules are tested apart from any plan.
    RftdMember m1(nullptr, RftdMember::master), m2(nullptr, RftdMember::master);
    RftdMember s1(nullptr, RftdMember::slave), s2(nullptr, RftdMember::slave), s3(nullptr, RftdMember::slave);
    // Master m1 and slave s1 form the one network; m2, s2 and s3 stay unlinked, so they count as
    // free in the table.
    m1.on_join(&s1);
    s1.on_join(&m1);
    TransceiverMember radio(nullptr);
    struct Case {
        const char* what;
        const RftdMember* from;
        const ProtocolStackMember* to;
        bool accepted;
    };
    // Two networks may join if at most one master results: s1 brings m1 and s2 brings none, which
    // is accepted, while m2 and s1 would bring two. The last row fails for another reason, as the
    // other side is not a role layer at all.
    const Case cases[] = {
        {"master to master", &m2, &m1, false},
        {"master to a slave with a master", &m2, &s1, false},
        {"master to a free slave", &m2, &s2, true},
        {"two masterless slaves", &s2, &s3, true},
        {"a slave with a master to a free slave", &s1, &s2, true},
        {"another kind of layer", &s2, &radio, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from->is_compatible(*c.to), c.accepted) << c.what;
    EXPECT_EQ(s1.find_master(), &m1);
    EXPECT_TRUE(s1.can_reach(m1));
    // Compatible is not the same as reachable. The table accepts s1 with s2 as members of one
    // network, yet a hop needs a master at one end and a slave at the other.
    EXPECT_FALSE(s1.can_reach(s2));
    EXPECT_FALSE(m1.can_reach(m2));
    EXPECT_TRUE(s1.is_foreign_to(radio));
}

TEST(Jx700Offers, TheServerSideOffersTheMasterPortsAndALinkedRs232PortNoDigitalOne)
{
    {
        ModemPlan plan;
        DevJx700& modem = plan.add_modem("Hill");
        // With no link at all the modem offers every serial port and both slave ports, but neither
        // master port.
        EXPECT_EQ(free_stack_names(modem), with(serial_ports, {"RF Slave", "Digital RF Slave"}));
        ASSERT_TRUE(plan.link_server(DevHarvex::serial_port, modem, J::rs232_port));
        // One serial link takes all the other serial ports off the list, and the server behind it
        // turns the radio side from slave to master. The digital port is gone too, because the
        // RS-232 port it needs is taken.
        EXPECT_EQ(free_stack_names(modem), (std::vector<std::string>{"RF Master"}));
    }
    {
        // Through a logger's RS-232 port to the server.
        ModemPlan plan;
        DevJx700& modem = plan.add_modem("Hill");
        PolledLogger& logger = plan.add_logger("Field", "Logger", 5);
        ASSERT_TRUE(plan.link(modem, J::rs232_port, logger, polled_rs232_port));
        // Here too the serial ports and the digital port are gone, but the radio port left is the
        // slave one.
        EXPECT_EQ(free_stack_names(modem), (std::vector<std::string>{"RF Slave"}));
    }
    {
        // A digital radio holds the RS-232 port; away from the server the
        // modem offers the digital slave port.
        ModemPlan plan;
        DevJx700& master = plan.add_modem("Hill");
        DevJx700& slave = plan.add_modem("Dale");
        ASSERT_TRUE(plan.link(master, J::digital_master_port, slave, J::digital_slave_port));
        // RS-232 is missing from the list while the six QR I/O ports remain, so a digital modem
        // can still be wired through one of those. The analog slave port is gone as well.
        EXPECT_EQ(free_stack_names(master), with({"QR I/O SDC7", "QR I/O SDC8", "QR I/O SDC10", "QR I/O SDC11",
                                            "QR I/O ME Slave", "QR I/O ME Master"},
                                           {"Digital RF Slave"}));
        EXPECT_TRUE(master.is_digital());
    }
}

TEST(Jx700Map, MasterAndSlaveElementsWithTheirSettings)
{
    // The whole map is built twice, as the model's prefix goes into every device name: with "P"
    // the name starts with "P_", with an empty prefix nothing is added.
    for (const char* prefix : {"", "P"}) {
        ModemPlan plan;
        plan.model.set_model_prefix(prefix);
        DevJx700& master = plan.add_modem("Hill");
        DevJx700& slave = plan.add_modem("Dale", "JX700M_2");
        // Only the master gets notes, so the expected text covers both forms of setting 90: filled
        // for Hill and an empty element for Dale.
        master.get_station()->set_notes("hill notes");
        SharedPtr<DeviceLink> wired = plan.link_server(DevHarvex::serial_port, master, J::rs232_port);
        ASSERT_TRUE(wired);
        ASSERT_TRUE(plan.link(master, J::rf_master_port, slave, J::rf_slave_port));
        SharedPtr<Xml::Element> root(new Xml::Element(u"network-map"));
        SharedPtr<Xml::Element> parent = root->add_child(SharedPtr<Xml::Element>(new Xml::Element(u"device")));
        // The route's link at the server's end.
        const PelgramLink hop = link_through({stack_of(*plan.server, DevHarvex::serial_port).get(),
                                              stack_of(master, J::rs232_port).get()});
        // Asks a modem for its element as reached through the given port, to be placed under the
        // given parent.
        auto at = [&](DevJx700& modem, int4 port, const SharedPtr<Xml::Element>& under) {
            return modem.make_network_map(root, *stack_of(modem, port), under, *plan.server, hop);
        };
        SharedPtr<Xml::Element> element = at(master, J::rf_master_port, parent);
        // A second call for the same modem must return the element already made. If it made
        // another, the Hill device would also appear twice in the text compared below.
        EXPECT_EQ(at(master, J::rf_master_port, parent).get(), element.get());
        // The slave goes under the master's element, so the nesting in the map follows the radio
        // hop.
        at(slave, J::rf_slave_port, element);
        // Through these ports the modem adds no element and hands back the parent, so whatever
        // comes next hangs directly under that parent.
        for (int4 other : {J::digital_master_port, J::rs232_port, J::sdc7_port})
            EXPECT_EQ(at(master, other, parent).get(), parent.get()) << other;
        std::ostringstream out;
        root->output(out, false);
        const std::string named = std::string(*prefix ? "P_" : "");
        // The address is read from the server for this hop and not written out here. The check
        // against 0 makes sure that the comparison covers a real address.
        const std::string address = std::to_string(plan.server->get_pelgram_address_on(hop));
        EXPECT_NE(address, "0");
        // The text is compared whole, so the order of the settings, their values and the nesting
        // are all fixed by this test. Setting 79 of the slave must hold the server's address on
        // the hop.
        EXPECT_EQ(out.str(), "<network-map><device><device name=\"" + named +
                                 "Hill-JX700M_1\" type=\"16\"><settings><setting id=\"70\">9600</setting>"
                                 "<setting id=\"14\">60000 0 0</setting><setting id=\"90\">hill notes</setting>"
                                 "</settings><device name=\"" +
                                 named + "Dale-JX700M_2\" type=\"49\"><settings><setting id=\"12\">2</setting>"
                                         "<setting id=\"79\">" +
                                 address +
                                 "</setting><setting id=\"90\" /></settings></device></device></device>"
                                 "</network-map>");
    }
}

TEST(Jx700Notes, TheJumperPictureFollowsTheAnalogRadioAndDigitalShowsNone)
{
    struct Case {
        int4 radio;
        const char* picture;
    };
    // Only 3 and 2 have a picture of their own. The values 1, 4, 0 and the out-of-range 99 all get
    // the left jumper, so an unknown radio still shows a picture.
    const Case cases[] = {{3, "memory:jx700m_right_jumper.jpg"}, {2, "memory:jx700m_middle_jumper.jpg"},
                          {1, "memory:jx700m_left_jumper.jpg"},  {4, "memory:jx700m_left_jumper.jpg"},
                          {0, "memory:jx700m_left_jumper.jpg"},  {99, "memory:jx700m_left_jumper.jpg"}};
    ModemPlan plan;
    DevJx700& modem = plan.add_modem("Hill");
    for (const Case& c : cases) {
        modem.set_analog_radio(c.radio);
        // A fresh tag for each case, since describe_notes adds to the tag it is given and an
        // earlier picture would otherwise be found again.
        Html::Tag tag;
        modem.describe_notes(tag);
        std::ostringstream out;
        tag.format_children(out);
        EXPECT_NE(out.str().find(std::string("<img src=\"") + c.picture + "\">"), std::string::npos) << c.radio;
    }
    // The task's body is the note.
    Html::Tag task;
    // The to-do item must give the same advice as the notes; only a phrase of it is looked for,
    // not the whole markup.
    modem.switch_todo().describe(task, true);
    std::ostringstream task_html;
    task.format_children(task_html);
    EXPECT_NE(task_html.str().find("jumpers need to be set"), std::string::npos) << task_html.str();
    DevJx700& slave = plan.add_modem("Dale");
    ASSERT_TRUE(plan.link(modem, J::digital_master_port, slave, J::digital_slave_port));
    Html::Tag tag;
    modem.describe_notes(tag);
    std::ostringstream out;
    tag.format_children(out);
    // The modem is now digital, so the notes stay entirely empty whatever analog radio was set
    // before.
    EXPECT_EQ(out.str(), "");
}

TEST(Jx700Plan, IdsModesHandshakeAndRateComeBack)
{
    ModemPlan plan;
    DevJx700& master = plan.add_modem("Hill");
    DevJx700& slave = plan.add_modem("Dale");
    DevJx700& digital = plan.add_modem("Vale");
    DevJx700& digital_slave = plan.add_modem("Moor");
    ASSERT_TRUE(plan.link_server(DevHarvex::serial_port, master, J::rs232_port));
    ASSERT_TRUE(plan.link(master, J::rf_master_port, slave, J::rf_slave_port));
    ASSERT_TRUE(plan.link(digital, J::digital_master_port, digital_slave, J::digital_slave_port));
    // The page's rate is the modem's own: the server's fixed port keeps the
    // rate the link agreed, and the plan brings both back as they were.
    ASSERT_TRUE(plan.link_server(DevHarvex::serial_port, digital, J::rs232_port));
    // The two changes go to different modems, so the table can show that each value comes back on
    // its own modem and does not spread to the others.
    slave.set_analog_radio(2);
    digital.set_handshake(true);
    Xml::Element props(u"properties");
    // All properties are written out first and only the rate is replaced, so reading them back
    // changes nothing else. The handshake is switched on before this.
    digital.write_properties(props);
    props.set_attr_uint4(19200, u"rs232-baud-rate");
    digital.read_properties(props);
    // Stops here if the rate was not taken, since the comparison after the round trip would then
    // say nothing about the plan's text.
    ASSERT_EQ(digital.get_baud_rate(), 19200u);
    std::stringstream text;
    write_plan_xml(text, plan.model);
    PlanRead read = read_plan_xml(text);
    ASSERT_TRUE(read.model);
    struct Case {
        const char* station;
        uint4 id;
        bool digital;
        bool handshake;
        uint4 rate;
        int4 radio;
    };
    // The modems took the ids 1 to 4 in the order they were added. Hill then became the analog
    // master and went from 1 to 255, while Vale, a digital master, kept 3. Radio 4 is what a modem
    // has when none was set.
    const Case cases[] = {{"Hill", 255, false, false, 9600, 4},
                          {"Dale", 2, false, false, 9600, 2},
                          {"Vale", 3, true, true, 19200, 4},
                          {"Moor", 4, true, false, 9600, 4}};
    for (const Case& c : cases) {
        DevJx700* modem = nullptr;
        // The modem is looked up by its station's name, and as each station was given one device,
        // the first is the one wanted.
        for (const auto& station : read.model->get_stations()) {
            if (station->get_name() == StrAsc(c.station))
                modem = dynamic_cast<DevJx700*>(station->get_devices().front().get());
        }
        ASSERT_NE(modem, nullptr) << c.station;
        EXPECT_EQ(modem->get_switch_id(), c.id) << c.station;
        EXPECT_EQ(modem->is_digital(), c.digital) << c.station;
        EXPECT_EQ(modem->get_handshake(), c.handshake) << c.station;
        EXPECT_EQ(modem->get_baud_rate(), c.rate) << c.station;
        EXPECT_EQ(modem->get_analog_radio(), c.radio) << c.station;
    }
}

TEST(Jx700Plan, ADamagedChildKeepsWhatWasReadAndWarns)
{
    struct Case {
        const char* what;
        // Set on the child in this order; an empty list leaves the child out altogether.
        std::vector<std::pair<const char16_t*, const char*>> attributes;   // empty: no child
        uint4 id;
        uint4 rate;
        int4 radio;
        const char* warning_holds;
    };
    // The rows show how far reading gets. The bad handshake stops it after the id and the rate, so
    // 7 and 19200 are kept but radio 2 is not taken. An id of 300 is refused with a warning, yet
    // reading goes on and takes radio 3. A rate without a handshake attribute is passed over,
    // leaving 9600.
    const Case cases[] = {
        {"missing child", {}, 0, 9600, 4, "\"jx700\" is missing"},
        {"bad handshake after a rate",
         {{u"switch-id", "7"}, {u"rs232-handshake", "maybe"}, {u"rs232-baud-rate", "19200"}, {u"analog-radio", "2"}},
         7, 19200, 4, "does not parse"},
        {"rate read only with the handshake", {{u"switch-id", "8"}, {u"rs232-baud-rate", "19200"}}, 8, 9600, 4,
         nullptr},
        {"id out of range", {{u"switch-id", "300"}, {u"analog-radio", "3"}}, 0, 9600, 3, "switch id 300"},
    };
    for (const Case& c : cases) {
        ModemPlan plan;
        DevJx700& modem = plan.add_modem("Hill");
        Xml::Element element(u"device");
        // Starts from a complete element and replaces the one child, so that everything outside
        // the child is still well formed.
        modem.write_xml(element);
        element.erase_child(element.find_child(StrUni(u"jx700")));
        if (!c.attributes.empty()) {
            auto child = element.add_child(SharedPtr<Xml::Element>(new Xml::Element(u"jx700")));
            for (const auto& [name, value] : c.attributes)
                child->set_attr_str(StrAsc(value), name);
        }
        // A modem made outside any plan has had no switch id given to it, so an id of 0 below
        // means that none was read.
        DevJx700 read(900);
        read.read_xml(element);
        // The name is held outside the child and must survive whatever is wrong inside it.
        EXPECT_EQ(std::string(read.get_name().c_str()), "JX700M_1") << c.what;
        EXPECT_EQ(read.get_switch_id(), c.id) << c.what;
        EXPECT_EQ(read.get_baud_rate(), c.rate) << c.what;
        EXPECT_EQ(read.get_analog_radio(), c.radio) << c.what;
        // A null here only means that no warning is checked, not that there must be none.
        if (c.warning_holds != nullptr) {
            EXPECT_NE(warning_lines(read).find(c.warning_holds), std::string::npos) << c.what;
        }
    }
}

} // namespace
