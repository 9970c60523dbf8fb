// The JX620 radios in plans: their ports, switch ids given from the plan's
// free ones, the ports offered as links come and go, relaying, the map
// elements, the DIP-switch task, the link notes and the plan round trip.
#include "rezevud/framework/todo_item.h"
#include "rezevud/model/model.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/model/station.h"
#include "rezevud/models/analogradio/analogradio_models.h"
#include "rezevud/models/analogradio/dev_jx620.h"
#include "rezevud/models/analogradio/switch_id_register.h"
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

using R = DevJx620;

// A plan with the radio types registered on top of the base fixture. Registration runs for every
// RadioPlan, and some tests build several, so it has to stand being repeated.
struct RadioPlan : HarvexPlan {
    RadioPlan() { register_analogradio_models(); }

    DevJx620& add_radio(uint4 type, const char* station, const char* name = "Radio")
    {
        // The cast is to a reference: a type number that makes another kind of device throws
        // std::bad_cast here instead of giving a null radio.
        return dynamic_cast<DevJx620&>(add_device(type, station, name));
    }
    // The link comes back as a pointer so that a test can assert on it; a test that goes on after
    // a refused link would check a plan it did not mean to build.
    SharedPtr<DeviceLink> radio_link(DevJx620& from, int4 from_port, DevJx620& to, int4 to_port)
    {
        return model.add_link(stack_of(from, from_port), stack_of(to, to_port));
    }
};

// Gives the content of the tag without its own opening and closing tag. Line breaks are dropped,
// so expected texts do not depend on where the formatter puts them.
std::string html_of(Html::Tag& tag)
{
    std::ostringstream out;
    tag.format_children(out);
    std::string kept;
    for (char c : out.str())
        if (c != '\n')
            kept += c;
    return kept;
}

// Walks the stacks of both radio types in the order the device lists them. The three expected
// lists of a case run in parallel, one entry for each port, so a new port needs an entry in all of
// them.
TEST(Jx620Ports, EachTypeHasItsWiredPortsAndBothRadioPortsAroundOnePelgramLayer)
{
    struct Case {
        uint4 type;
        std::vector<std::string> names;
        std::vector<int4> type_ids;
        std::vector<int4> weights;
    };
    const Case cases[] = {
        {R::jx620b, {"RS232", "RF Remote", "Rf Base"}, {1, 5, 4}, {50, 25, 24}},
        {R::jx620m, {"QR I/O ME", "QR I/O ME Base", "RF Remote", "Rf Base"}, {2, 3, 5, 4}, {50, 50, 25, 24}},
    };
    for (const Case& c : cases) {
        RadioPlan plan;
        DevJx620& radio = plan.add_radio(c.type, "Hill");
        // A fatal check, because the loop below indexes the stacks by the length of the expected
        // names.
        ASSERT_EQ(radio.get_stacks().size(), c.names.size());
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            const ProtocolStack& stack = *radio.get_stacks()[i];
            EXPECT_EQ(std::string(stack.get_name().c_str()), c.names[i]);
            EXPECT_EQ(stack.get_type_id(), c.type_ids[i]);
            EXPECT_EQ(stack.get_id(), c.type_ids[i]);
            EXPECT_EQ(stack.get_link_preference(), c.weights[i]);
            ASSERT_EQ(stack.get_members().size(), 2u);
            // Compares addresses: the second layer of each port must be the very object the first
            // port holds, not an equal one. Separate layers would leave the ports unconnected
            // inside the radio.
            EXPECT_EQ(stack.get_members()[1].get(), radio.get_stacks().front()->get_members()[1].get());
        }
        EXPECT_FALSE(radio.is_pelgram_device());
        EXPECT_TRUE(radio.needs_dialling());
    }
}

// The two types search from different starts: a JX620M from 1, a JX620B from 255. The second
// JX620B finds 255 held, wraps to 1, passes 1 and 2, and takes 3.
TEST(Jx620SwitchIds, NewRadiosTakeTheFirstFreeIdOfTheirPlan)
{
    RadioPlan plan;
    DevJx620& m1 = plan.add_radio(R::jx620m, "A");
    DevJx620& m2 = plan.add_radio(R::jx620m, "B");
    DevJx620& b1 = plan.add_radio(R::jx620b, "C");
    DevJx620& b2 = plan.add_radio(R::jx620b, "D");
    EXPECT_EQ(m1.get_switch_id(), 1u);
    EXPECT_EQ(m2.get_switch_id(), 2u);
    EXPECT_EQ(b1.get_switch_id(), 255u);
    EXPECT_EQ(b2.get_switch_id(), 3u);

    // Another plan shares no ids.
    RadioPlan other;
    EXPECT_EQ(other.add_radio(R::jx620m, "A").get_switch_id(), 1u);

    // Taking a radio out of the plan frees its id.
    Station& station = *m1.get_station();
    // After this 1 and 4 are both free among the low ids, and the new radio gets 1, as the search
    // starts from the bottom again instead of following the last id given.
    plan.model.remove_station(station);
    EXPECT_EQ(plan.add_radio(R::jx620m, "E").get_switch_id(), 1u);
}

// Exercises the register without a plan, through the constructor that takes a list of ids.
TEST(Jx620SwitchIds, TheRegisterEndsWhenEveryIdIsHeld)
{
    std::vector<uint4> all;
    for (uint4 id = 1; id <= 255; ++id)
        all.push_back(id);
    EXPECT_EQ(SwitchIdRegister(all).next_free(1), 0u);
    // Index 6 holds id 7, which becomes the only free one, so each start below has to end there.
    all.erase(all.begin() + 6);
    struct Case {
        uint4 start;
        uint4 found;
    };
    // Start 8 is the longest way: 248 tries for 8 to 255 and 7 more for 1 to 7, which uses all 255
    // tries. One try fewer would report a full plan. Starts 0 and 300 lie outside the range and
    // begin at 1.
    for (Case c : {Case{1, 7}, Case{255, 7}, Case{7, 7}, Case{8, 7}, Case{0, 7}, Case{300, 7}})
        EXPECT_EQ(SwitchIdRegister(all).next_free(c.start), c.found) << c.start;
    const SwitchIdRegister twice(std::vector<uint4>{4, 4, 9});
    EXPECT_EQ(twice.holders(4), 2u);
    EXPECT_EQ(twice.next_free(4), 5u);
    // The last id is itself a valid answer; wrapping happens only once 255 is found held.
    EXPECT_EQ(twice.next_free(255), 255u);
}

TEST(Jx620SwitchIds, APlanWithEveryIdHeldPlacesTheRadioWithAWarning)
{
    RadioPlan plan;
    // The 255 radios take 1 to 255 between them, leaving nothing for the next one.
    for (int i = 0; i < 255; ++i)
        plan.add_radio(R::jx620m, ("S" + std::to_string(i)).c_str());
    DevJx620& last = plan.add_radio(R::jx620m, "Last");
    // The radio is still placed, with 0 for no id, and the warning is what tells the user.
    EXPECT_EQ(last.get_switch_id(), 0u);
    EXPECT_NE(warning_lines(last).find("No free switch id\n"), std::string::npos);
}

// The modem starts with 1 and the far radio with 2, as the JX620B took 255. Linking the ME base
// port overwrites the modem's id with 255 without asking whether it is free, so two radios then
// share it. The far end, linked by its ME port, keeps 2.
TEST(Jx620SwitchIds, LinkingTheMeBasePortSets255EvenWhenHeld)
{
    RadioPlan plan;
    DevJx620& base = plan.add_radio(R::jx620b, "Base");
    DevJx620& modem = plan.add_radio(R::jx620m, "Modem");
    DevJx620& far = plan.add_radio(R::jx620m, "Far");
    ASSERT_EQ(base.get_switch_id(), 255u);
    ASSERT_TRUE(plan.radio_link(modem, R::me_base_port, far, R::me_port));
    EXPECT_EQ(modem.get_switch_id(), 255u);
    EXPECT_EQ(far.get_switch_id(), 2u);
}

// The order of the offered ports is the thing tested, so the lists are compared as sequences. A
// port already used on the wired side is absent from them.
TEST(Jx620Offers, TheBasePortComesFirstWhenTheWiredSideReachesTheServer)
{
    {
        RadioPlan plan;
        DevJx620& radio = plan.add_radio(R::jx620b, "Hill");
        // With the server on its RS-232 port the radio is the near end of the radio network, so
        // the base role is offered ahead of the remote one.
        ASSERT_TRUE(plan.link_server(DevHarvex::serial_port, radio, R::rs232_port));
        EXPECT_EQ(free_stack_names(radio), (std::vector<std::string>{"Rf Base", "RF Remote"}));
    }
    {
        RadioPlan plan;
        DevJx620& radio = plan.add_radio(R::jx620b, "Hill");
        // A logger on the same port does not lead to the server, so the order is the opposite of
        // the block above.
        PolledLogger& logger = plan.add_logger("Field", "Logger", 5);
        ASSERT_TRUE(plan.model.add_link(stack_of(radio, R::rs232_port), stack_of(logger, polled_rs232_port)));
        EXPECT_EQ(free_stack_names(radio), (std::vector<std::string>{"RF Remote", "Rf Base"}));
    }
    {
        // Through another radio's wired side to the server: still first.
        RadioPlan plan;
        DevJx620& near = plan.add_radio(R::jx620m, "Near");
        DevJx620& far = plan.add_radio(R::jx620m, "Far");
        ASSERT_TRUE(plan.radio_link(near, R::me_port, far, R::me_base_port));
        EXPECT_EQ(free_stack_names(near), (std::vector<std::string>{"RF Remote", "Rf Base"}));
    }
}

// Follows the offers of three radios as links are added. A used radio port stays on offer, as it
// takes several links, while the port of the other role disappears.
TEST(Jx620Offers, ARadioTakesOneRoleAndTheQrioPortsGoTogether)
{
    RadioPlan plan;
    DevJx620& base = plan.add_radio(R::jx620m, "Base");
    DevJx620& remote = plan.add_radio(R::jx620m, "Remote");
    DevJx620& third = plan.add_radio(R::jx620m, "Third");
    EXPECT_EQ(free_stack_names(base), (std::vector<std::string>{"QR I/O ME", "QR I/O ME Base", "RF Remote", "Rf Base"}));
    // This link settles the roles on both sides: the first radio loses RF Remote, the second Rf
    // Base. Their QR I/O ports are not affected.
    ASSERT_TRUE(plan.radio_link(base, R::base_port, remote, R::remote_port));
    EXPECT_EQ(free_stack_names(base), (std::vector<std::string>{"QR I/O ME", "QR I/O ME Base", "Rf Base"}));
    EXPECT_EQ(free_stack_names(remote), (std::vector<std::string>{"QR I/O ME", "QR I/O ME Base", "RF Remote"}));
    // Using one QR I/O port withdraws both, at each end of the link. The third radio has no radio
    // link yet, so both of its roles are still open.
    ASSERT_TRUE(plan.radio_link(third, R::me_port, remote, R::me_base_port));
    EXPECT_EQ(free_stack_names(remote), (std::vector<std::string>{"RF Remote"}));
    EXPECT_EQ(free_stack_names(third), (std::vector<std::string>{"RF Remote", "Rf Base"}));
}

// Tries all nine pairs of the JX620B's three ports; eight must relay. Remote to remote is among
// those allowed, and only traffic that came in by the base port may not leave by it.
TEST(Jx620Relaying, OnlyBaseInBaseOutIsRefused)
{
    RadioPlan plan;
    DevJx620& radio = plan.add_radio(R::jx620b, "Hill");
    const int4 ports[] = {R::rs232_port, R::remote_port, R::base_port};
    for (int4 in : ports)
        for (int4 out : ports)
            EXPECT_EQ(radio.relays_between(*stack_of(radio, in), *stack_of(radio, out)),
                      !(in == R::base_port && out == R::base_port))
                << in << " " << out;
}

// A server, a base wired to it and a remote behind the base, together with the start of the map
// document the radios write into. The radios are held as pointers because they exist only once the
// constructor body has run.
struct RadioMap {
    RadioPlan plan;
    DevJx620* base = nullptr;
    DevJx620* remote = nullptr;
    SharedPtr<Xml::Element> root{new Xml::Element(u"network-map")};
    SharedPtr<Xml::Element> parent;

    RadioMap()
    {
        base = &plan.add_radio(R::jx620b, "Hill", "Base");
        remote = &plan.add_radio(R::jx620m, "Dale", "RF1");
        // The results of the two links are not checked here, since GoogleTest's fatal assertions
        // cannot be used in a constructor. A refused link would first show in the test that uses
        // the plan.
        plan.link_server(DevHarvex::serial_port, *base, R::rs232_port);
        plan.radio_link(*base, R::base_port, *remote, R::remote_port);
        SharedPtr<Xml::Element> element(new Xml::Element(u"device"));
        element->set_attr_int4(11, u"type");
        element->set_attr_str(StrAsc("COM1"), u"name");
        // The element stands for the server's port and is the parent under which the base is
        // expected to be written.
        parent = root->add_child(element);
    }
    PelgramLink hop()
    {
        // The hop is given by its two ends, the base's port first, then the remote's.
        return link_through({stack_of(*base, R::base_port).get(), stack_of(*remote, R::remote_port).get()});
    }
    std::string text() const
    {
        std::ostringstream out;
        root->output(out, false);
        return out.str();
    }
};

// Calls the map step by hand in the order the path runs: first the base below the COM1 element,
// then the remote below what the base returned. The nesting in the expected text comes from
// passing that result on as the parent.
TEST(Jx620Map, TheBaseIsWrittenOnceAndTheRemoteCarriesItsSwitchId)
{
    RadioMap map;
    map.plan.model.set_model_prefix("P");
    map.base->get_station()->set_notes("hill notes");
    map.remote->get_station()->set_notes("dale notes");
    SharedPtr<Xml::Element> base =
        map.base->make_network_map(map.root, *stack_of(*map.base, R::base_port), map.parent, *map.plan.server,
                                   map.hop());
    ASSERT_TRUE(base);
    // A second call with the same arguments must return the same element. Otherwise a base with
    // several remotes would appear once for each path through it.
    SharedPtr<Xml::Element> again =
        map.base->make_network_map(map.root, *stack_of(*map.base, R::base_port), map.parent, *map.plan.server,
                                   map.hop());
    EXPECT_EQ(again.get(), base.get());
    SharedPtr<Xml::Element> remote = map.remote->make_network_map(
        map.root, *stack_of(*map.remote, R::remote_port), base, *map.plan.server, map.hop());
    // Names are built as prefix, station and device, such as P_Hill-Base. Setting 12 is 1 because
    // the remote is the first JX620M and the base took 255. Setting 90 carries the notes of each
    // radio's own station. The attributes are expected with name before type, although the
    // constructor sets type first.
    EXPECT_EQ(map.text(),
              "<network-map><device name=\"COM1\" type=\"11\">"
              "<device name=\"P_Hill-Base\" type=\"13\"><settings><setting id=\"70\">9600</setting>"
              "<setting id=\"90\">hill notes</setting></settings>"
              "<device name=\"P_Dale-RF1\" type=\"26\"><settings><setting id=\"12\">1</setting>"
              "<setting id=\"90\">dale notes</setting></settings></device></device></device></network-map>");
    // A wired port leaves the parent as it is.
    EXPECT_EQ(map.base->make_network_map(map.root, *stack_of(*map.base, R::rs232_port), map.parent,
                                         *map.plan.server, map.hop())
                  .get(),
              map.parent.get());
}

// Switches 1 to 8 show the id's bits from the lowest up, closed for a set bit. Id 5 is binary 101,
// so switches 1 and 3 are closed; 128 closes only switch 8. Switch 9 is open for each id tested.
TEST(Jx620Notes, TheDipTableShowsTheIdsBitsAndTheLinkNoteItsRole)
{
    struct Case {
        uint4 id;
        std::string states;   // C closed, O open, switches 1 to 9
    };
    const Case cases[] = {{255, "CCCCCCCCO"}, {5, "COCOOOOOO"}, {1, "COOOOOOOO"}, {128, "OOOOOOOCO"}};
    RadioPlan plan;
    DevJx620& radio = plan.add_radio(R::jx620m, "North Ridge", "RF1");
    for (const Case& c : cases) {
        radio.set_switch_id(c.id);
        Html::Tag tag;
        radio.get_todo_items().front()->describe(tag, false);
        std::string want = "<p>DIP Switches for the JX620M<table border=\"1\">";
        const std::string html = html_of(tag);
        for (int k = 1; k <= 9; ++k)
            EXPECT_NE(html.find("<b>" + std::to_string(k) + "</b>"), std::string::npos);
        std::string states;
        // Turns the page into one letter for each switch by merging two searches: at and open hold
        // the next place of either word, and the nearer one is taken and moved on. The loop ends
        // when neither word is left.
        for (std::size_t at = html.find("Closed"), open = html.find("Open");;) {
            if (at == std::string::npos && open == std::string::npos)
                break;
            if (open == std::string::npos || (at != std::string::npos && at < open)) {
                states += 'C';
                at = html.find("Closed", at + 1);
            } else {
                states += 'O';
                open = html.find("Open", open + 1);
            }
        }
        EXPECT_EQ(states, c.states) << c.id;
        // rfind with position 0 can match only at the start, so this checks that the page begins
        // with the heading and the table.
        EXPECT_EQ(html.rfind(want, 0), 0u) << html;
    }
    EXPECT_EQ(std::string(radio.get_todo_items().front()->get_title().c_str()),
              "Set DIP switches for North Ridge:RF1");

    DevJx620& other = plan.add_radio(R::jx620b, "Base");
    ASSERT_TRUE(plan.radio_link(other, R::base_port, radio, R::remote_port));
    // The id is changed after the link is made and the note must show 7, so the note reads the id
    // when it is asked for.
    radio.set_switch_id(7);
    for (auto [device, port, text] :
         {std::tuple{&radio, R::remote_port, "<p>Acting as an RF Remote with switch ID 7.</p>"},
          std::tuple{&other, R::base_port, "<p>Acting as the RF base with switch ID 255.</p>"}}) {
        // The same stack is passed for both arguments, because only the radio's own port matters
        // to this check.
        EXPECT_TRUE(device->needs_link_check(*stack_of(*device, port), *stack_of(*device, port)));
        EXPECT_EQ(link_notes(*device, *stack_of(*device, port), *stack_of(*device, port)), text);
    }
    EXPECT_FALSE(other.needs_link_check(*stack_of(other, R::rs232_port), *stack_of(other, R::rs232_port)));
}

// Writes the plan to memory and reads it into a new model. The returned pointer keeps that model
// alive after the read result is gone.
SharedPtr<Model> round_trip(Model& model)
{
    std::stringstream text;
    write_plan_xml(text, model);
    PlanRead read = read_plan_xml(text);
    return read.model;
}

// Looks only at the first device of the station, which is enough for plans with one radio per
// station. The result is null when the station is absent or its first device is another kind.
DevJx620* radio_at(const Model& model, const char* station)
{
    for (const auto& s : model.get_stations())
        if (s->get_name() == StrAsc(station))
            return dynamic_cast<DevJx620*>(s->get_devices().front().get());
    return nullptr;
}

// Two pairs share an id before saving: A and C by the setter, Base and B because B's ME base port
// was linked and took 255. Reading must not hand out new ids for them, and must not warn about it.
TEST(Jx620Plan, IdsAndLinksComeBackAndSharedIdsStayShared)
{
    RadioPlan plan;
    DevJx620& base = plan.add_radio(R::jx620b, "Base");
    DevJx620& a = plan.add_radio(R::jx620m, "A");
    DevJx620& b = plan.add_radio(R::jx620m, "B");
    DevJx620& c = plan.add_radio(R::jx620m, "C");
    ASSERT_TRUE(plan.link_server(DevHarvex::serial_port, base, R::rs232_port));
    ASSERT_TRUE(plan.radio_link(base, R::base_port, a, R::remote_port));
    ASSERT_TRUE(plan.radio_link(b, R::me_base_port, c, R::me_port));
    a.set_switch_id(9);
    c.set_switch_id(9);
    SharedPtr<Model> read = round_trip(plan.model);
    ASSERT_TRUE(read);
    struct Case {
        const char* station;
        uint4 id;
        std::size_t links;
    };
    // Base counts two links, one to the server and one to A; the other radios have one each.
    for (Case want : {Case{"Base", 255, 2}, Case{"A", 9, 1}, Case{"B", 255, 1}, Case{"C", 9, 1}}) {
        DevJx620* radio = radio_at(*read, want.station);
        ASSERT_NE(radio, nullptr) << want.station;
        EXPECT_EQ(radio->get_switch_id(), want.id) << want.station;
        EXPECT_EQ(radio->get_stack_links().size(), want.links) << want.station;
        EXPECT_EQ(warning_lines(*radio).find("switch id"), std::string::npos) << want.station;
    }
}

// Each case replaces the radio's own child element in an otherwise sound device element, or leaves
// it out.
TEST(Jx620Plan, ADamagedChildKeepsTheIdGivenAtPlacingAndWarns)
{
    struct Case {
        const char* what;
        const char* attribute;   // null: no "jx620" child
        const char* warning_holds;
    };
    const Case cases[] = {
        {"missing child", nullptr, "\"jx620\""},
        {"not a number", "abc", "does not parse"},
        {"zero", "0", "switch id 0"},
        {"too big", "256", "switch id 256"},
    };
    for (const Case& c : cases) {
        RadioPlan plan;
        DevJx620& radio = plan.add_radio(R::jx620m, "Hill", "RF1");
        Xml::Element element(u"device");
        radio.write_xml(element);
        element.erase_child(element.find_child(StrUni(u"jx620")));
        if (c.attribute != nullptr) {
            SharedPtr<Xml::Element> child = element.add_child(SharedPtr<Xml::Element>(new Xml::Element(u"jx620")));
            child->set_attr_str(StrAsc(c.attribute), u"switch-id");
        }
        // This radio never stands in a plan, so nothing has given it an id, and the 0 it starts
        // with must survive the damaged value.
        DevJx620 read(R::jx620m, 900);
        read.read_xml(element);
        // The name lies outside the damaged child and must still be read: a bad child ends in a
        // warning, not in the loss of the device.
        EXPECT_EQ(std::string(read.get_name().c_str()), "RF1") << c.what;
        EXPECT_EQ(read.get_switch_id(), 0u) << c.what;
        EXPECT_NE(warning_lines(read).find(c.warning_holds), std::string::npos) << c.what;
    }
}

// The first radio holds 1 and the second 2. An empty text means the id may be taken, which
// includes the radio's own id, so confirming the page unchanged is not refused.
TEST(Jx620Properties, AnIdAnotherRadioHoldsIsRefusedNamingItEscaped)
{
    RadioPlan plan;
    DevJx620& radio = plan.add_radio(R::jx620m, "Hill");
    plan.add_radio(R::jx620m, "<b>A&B</b>", "R<1>");
    EXPECT_EQ(std::string(radio.switch_id_refusal(1).c_str()), "") << "its own";
    EXPECT_EQ(std::string(radio.switch_id_refusal(3).c_str()), "") << "free";
    // The station and device names contain markup characters on purpose; the message must carry
    // them as entities, so that they show as text in a page.
    EXPECT_EQ(std::string(radio.switch_id_refusal(2).c_str()),
              "The switch id 2 is held by &lt;b&gt;A&amp;B&lt;/b&gt;:R&lt;1&gt;.");
}

TEST(Jx620Properties, TheIdGoesOutAndComesBackAndAnIdOutOfRangeIsRefused)
{
    RadioPlan plan;
    DevJx620& radio = plan.add_radio(R::jx620m, "Hill");
    Xml::Element element(u"properties");
    radio.write_properties(element);
    EXPECT_EQ(element.get_attr_uint4(u"switch-id"), 1u);
    // Clears the changed flag left by placing the radio, so that the next check sees only the
    // effect of reading the properties.
    radio.mark_changed(false, false);
    radio.read_properties(element);
    // Reading back the id already held must not mark the plan as changed.
    EXPECT_FALSE(radio.is_changed());
    element.set_attr_uint4(42, u"switch-id");
    radio.read_properties(element);
    EXPECT_TRUE(radio.is_changed());
    EXPECT_EQ(radio.get_switch_id(), 42u);
    // The values just outside 1 to 255. The id must still be 42 after each failure, so the range
    // is checked before anything is stored.
    for (uint4 bad : {0u, 256u}) {
        element.set_attr_uint4(bad, u"switch-id");
        EXPECT_ANY_THROW(radio.read_properties(element)) << bad;
        EXPECT_EQ(radio.get_switch_id(), 42u);
    }
}

} // namespace
