// The repeater radio layer: the network it derives as links are reported,
// which links it allows, and how it reads and writes the plan, bad values
// included.
#include "rezevud/model/plan_xml.h"
#include "rezevud/model/station.h"
#include "rezevud/models/repeaterradio/tests/support/jx293_plan.h"
#include "rezevud/rezevud_strings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::StrUni;
namespace J = Jx293Stack;

// Radios outside a plan whose layers are linked by hand, one report from
// each end as the framework makes them.
class LooseRadios : public ::testing::Test {
protected:
    // No Jx293Plan is made here to register the types, so the fixture does it itself.
    LooseRadios() { register_jx293_test_types(); }

    // Makes a radio whose id is one more than the number already held, so ids run 1, 2, 3 and
    // start at 1 again once the vector is cleared.
    DevJx293& radio()
    {
        radios.push_back(std::make_unique<DevJx293>(jx293_type_code, uint4(radios.size() + 1)));
        return *radios.back();
    }
    // Tells one end only about the link, which lets a test look at the state between the two
    // reports.
    static void report(RepeaterRadioMember& from, RepeaterRadioMember& to) { from.on_join(&to); }
    // Reports from a first and then from b. The second report is the one that makes the network
    // reassign its values. Nothing here asks is_compatible, so a test can link whatever it likes.
    static void link(RepeaterRadioMember& a, RepeaterRadioMember& b)
    {
        report(a, b);
        report(b, a);
    }

    // Holds the radios by pointer, so references to them and their layers stay valid while the
    // vector grows.
    std::vector<std::unique_ptr<DevJx293>> radios;
};

TEST_F(LooseRadios, AMasterAloneIsItsOwnMasterWithNothingToNumber)
{
    RepeaterRadioMember& m = radio().master_layer();
    // A master layer is its own answer to the search, while the unlinked slave layer below finds
    // none.
    EXPECT_EQ(m.find_master(), &m);
    EXPECT_EQ(m.get_upstream(), nullptr);
    // The two ids are given in both orders. Without links neither call may number anything.
    m.update_network(1, 2);
    m.update_network(2, 1);
    EXPECT_EQ(m.get_repeater_number(), 0);
    EXPECT_EQ(m.get_upstream_repeater_number(), 0);
    EXPECT_FALSE(m.get_repeaters_used());
    EXPECT_FALSE(m.is_repeater());
    EXPECT_EQ(radio().slave_layer().find_master(), nullptr);
    // A role outside 0 and 1 is a slave's.
    RepeaterRadioMember odd(&radio(), 7);
    EXPECT_EQ(odd.get_role(), repeater_radio_slave);
    EXPECT_EQ(odd.find_master(), nullptr);
}

TEST_F(LooseRadios, TheFirstReportStoresTheLinkAndTheSecondReassigns)
{
    DevJx293& a = radio();
    DevJx293& b = radio();
    RepeaterRadioMember& m = a.master_layer();
    RepeaterRadioMember& s = b.slave_layer();
    m.set_frequency_key(9);
    m.set_network_id(321);

    report(m, s);
    // The first report only records the two ids, 1 and 2 here, with the reporting radio first. The
    // slave still has its defaults afterwards.
    EXPECT_EQ(m.get_pending_link(), std::make_pair(a.get_id(), b.get_id()));
    EXPECT_EQ(s.get_repeater_number(), 0) << "nothing reassigned on the first report";
    EXPECT_EQ(s.get_network_id(), 0);

    report(s, m);
    EXPECT_EQ(s.find_master(), &m);
    // 15 is the number of a slave that is not a repeater. Repeaters are numbered from 1 and the
    // master stays 0.
    EXPECT_EQ(s.get_repeater_number(), 15);
    EXPECT_EQ(s.get_frequency_key(), 9);
    EXPECT_EQ(s.get_network_id(), 321);
    // Its upstream search starts at the master's other peers: there are none.
    EXPECT_EQ(s.get_upstream(), nullptr);
    EXPECT_EQ(s.get_upstream_repeater_number(), 0);
    EXPECT_EQ(m.get_repeater_number(), 0);
}

// Builds a master with two repeaters, each feeding one slave. When one upstream radio feeds more
// than one repeater, each repeater gets a key of its own, and the slave behind it must follow that
// key rather than the master's.
TEST_F(LooseRadios, AnUpstreamFeedingTwoRepeatersGivesThemKeysOfTheirOwn)
{
    struct Case {
        int4 master_key;
        int4 first_key;
        int4 second_key;
    };
    // The key is the master's plus the repeater's number, wrapped to stay within 0 to 14. From 13
    // the first repeater gets 14 and the second 15, which wraps to 0; from 14 they get 0 and 1.
    for (const Case c : {Case{3, 4, 5}, Case{13, 14, 0}, Case{14, 0, 1}}) {
        // Drops the last case's network, so each case starts with ids from 1 and no old links.
        radios.clear();
        RepeaterRadioMember& m = radio().master_layer();
        RepeaterRadioMember& r1 = radio().slave_layer();
        RepeaterRadioMember& r2 = radio().slave_layer();
        RepeaterRadioMember& s1 = radio().slave_layer();
        RepeaterRadioMember& s2 = radio().slave_layer();
        m.set_frequency_key(c.master_key);
        link(m, r1);
        link(m, r2);
        // This link is what turns r1 from a plain slave into a repeater, and the next one does the
        // same for r2.
        link(r1, s1);
        link(r2, s2);
        EXPECT_TRUE(m.get_repeaters_used());
        EXPECT_EQ(m.count_downstream_repeaters(), 2u);
        EXPECT_EQ(r1.get_upstream(), &m);
        EXPECT_EQ(r1.get_repeater_number(), 1);
        EXPECT_EQ(r2.get_repeater_number(), 2);
        EXPECT_TRUE(r1.get_use_repeater_frequency());
        EXPECT_TRUE(r2.get_use_repeater_frequency());
        EXPECT_EQ(r1.get_frequency_key(), c.first_key) << c.master_key;
        EXPECT_EQ(r2.get_frequency_key(), c.second_key) << c.master_key;
        // 0 stands for the master, which r1 hears directly. The slaves below have their own
        // repeater's number here instead.
        EXPECT_EQ(r1.get_upstream_repeater_number(), 0);
        EXPECT_EQ(s1.get_repeater_number(), 15);
        EXPECT_EQ(s1.get_upstream_repeater_number(), 1);
        EXPECT_EQ(s1.get_frequency_key(), c.first_key);
        EXPECT_EQ(s2.get_upstream_repeater_number(), 2);
        EXPECT_EQ(s2.get_frequency_key(), c.second_key);
        // The slave uses its repeater's key, yet the flag is set only on the repeaters that were
        // given a key of their own.
        EXPECT_FALSE(s1.get_use_repeater_frequency());
        for (const RepeaterRadioMember* layer : {&r1, &r2, &s1, &s2})
            EXPECT_TRUE(layer->get_repeaters_used());
    }
}

// Builds one long chain: the master, fifteen repeaters and a plain slave at the end. Since 15
// means a slave that does not repeat, repeater numbers run from 1 to 14 and then start over.
TEST_F(LooseRadios, TheFifteenthRepeaterBreadthFirstIsNumberedOneAgain)
{
    RepeaterRadioMember& m = radio().master_layer();
    std::vector<RepeaterRadioMember*> chain;
    for (int i = 0; i < 16; ++i)
        chain.push_back(&radio().slave_layer());
    link(m, *chain[0]);
    for (std::size_t i = 1; i < chain.size(); ++i)
        link(*chain[i - 1], *chain[i]);
    for (std::size_t i = 0; i < 15; ++i) {
        // Indices 0 to 13 get numbers 1 to 14, and index 14, the fifteenth repeater, gets 1.
        EXPECT_TRUE(chain[i]->is_repeater());
        EXPECT_EQ(chain[i]->get_repeater_number(), i < 14 ? int4(i + 1) : 1) << i;
    }
    EXPECT_EQ(chain[15]->get_repeater_number(), 15);
    // The end of the chain hears the fifteenth repeater and so has upstream number 1, the same as
    // a radio behind the first repeater would have.
    EXPECT_EQ(chain[15]->get_upstream_repeater_number(), 1);
    EXPECT_EQ(chain[14]->get_upstream_repeater_number(), 14);
}

// Two networks are set up, a's master with b's slave and c's master with d's slave. In the cases
// below a link is allowed when the joined network would hold no more than one master.
TEST_F(LooseRadios, WhichLayersMayBeLinked)
{
    DevJx293& a = radio();
    DevJx293& b = radio();
    DevJx293& c = radio();
    DevJx293& d = radio();
    link(a.master_layer(), b.slave_layer());
    link(c.master_layer(), d.slave_layer());
    struct Case {
        const char* what;
        RepeaterRadioMember& first;
        RepeaterRadioMember& second;
        bool allowed;
    };
    // The slave layers of a and c count as free although the master layers of the same devices are
    // linked, because each layer belongs to a network of its own.
    const Case cases[] = {
        {"two masters", a.master_layer(), c.master_layer(), false},
        {"two free masters", radio().master_layer(), radio().master_layer(), false},
        {"a slave of one network to another's master", b.slave_layer(), c.master_layer(), false},
        {"two slaves of networks with masters", b.slave_layer(), d.slave_layer(), false},
        {"a slave with a master to a free slave", b.slave_layer(), a.slave_layer(), true},
        {"a free slave to a master", c.slave_layer(), a.master_layer(), true},
        {"two free slaves", a.slave_layer(), c.slave_layer(), true},
    };
    for (const Case& cs : cases) {
        EXPECT_EQ(cs.first.is_compatible(cs.second), cs.allowed) << cs.what;
        // The answer must not depend on which end is asked.
        EXPECT_EQ(cs.second.is_compatible(cs.first), cs.allowed) << cs.what;
    }
    // Stands for a layer of another kind, which a radio layer must refuse as a partner and call
    // foreign.
    Tev::Rezevud::PelgramStackMember pelgram(&a);
    EXPECT_FALSE(a.master_layer().is_compatible(pelgram));
    // Reach follows the links: a's master gets to b, but nothing joins b's network to d's.
    EXPECT_TRUE(a.master_layer().can_reach(b.slave_layer()));
    EXPECT_FALSE(b.slave_layer().can_reach(d.slave_layer()));
    EXPECT_FALSE(a.master_layer().is_foreign_to(b.slave_layer()));
    EXPECT_TRUE(a.master_layer().is_foreign_to(pelgram));
    EXPECT_TRUE(a.master_layer().is_multipoint());
    EXPECT_EQ(a.master_layer().get_max_joins(), 4095u);
    EXPECT_EQ(a.master_layer().get_response_time(), 450u);
}

// Reports that name no usable peer, namely a Pelgram layer, a null pointer and the end of a link
// that was never made, must leave the join count and the pending pair as they were.
TEST_F(LooseRadios, AReportOfAnotherKindOfLayerOrAnUnknownPeerChangesNothing)
{
    DevJx293& a = radio();
    Tev::Rezevud::PelgramStackMember pelgram(&a);
    a.master_layer().on_join(&pelgram);
    a.master_layer().on_join(nullptr);
    EXPECT_EQ(a.master_layer().get_join_count(), 0u);
    RepeaterRadioMember& s = radio().slave_layer();
    a.master_layer().on_unjoin(&s);
    // The pair of zeros means that no link is waiting for its second report.
    EXPECT_EQ(a.master_layer().get_pending_link(), std::make_pair(0u, 0u));
}

// ---- in plans ----

class RadioNetwork : public ::testing::Test {
protected:
    // Must stand before the three references, which point to devices this plan makes. Each radio
    // is at a station of its own, and the links are made through the plan, not by hand as in
    // LooseRadios.
    Jx293Plan plan;
    DevJx293& m = plan.add_radio("Base", "Master");
    DevJx293& a = plan.add_radio("Hill", "Relay");
    DevJx293& b = plan.add_radio("Farm", "Far");
};

// Finds a radio by name, which is how the tests reach the devices of a model read back from text,
// since the fixture's references still point to the first model. The first match is returned, so
// names must be unique among the radios looked up. An unknown name throws, and so does a device of
// that name that is no DevJx293.
DevJx293& radio_named(Model& model, const char* name)
{
    for (const auto& station : model.get_stations())
        for (const auto& device : station->get_devices())
            if (device->get_name() == StrAsc(name))
                return dynamic_cast<DevJx293&>(*device);
    throw std::logic_error(std::string("no radio ") + name);
}

TEST_F(RadioNetwork, AChainNumbersItsRepeaterAndGivesTheEndItsKey)
{
    m.master_layer().set_frequency_key(6);
    m.master_layer().set_network_id(12);
    // The relay is a plain slave after this link and becomes repeater 1 only when the far radio is
    // linked behind it.
    plan.link(m, J::master, a, J::slave);
    plan.link(a, J::slave, b, J::slave);
    const RepeaterRadioMember& relay = a.slave_layer();
    const RepeaterRadioMember& far = b.slave_layer();
    EXPECT_TRUE(relay.is_repeater());
    EXPECT_EQ(relay.get_repeater_number(), 1);
    EXPECT_EQ(far.get_repeater_number(), 15);
    EXPECT_EQ(far.get_upstream(), &relay);
    EXPECT_EQ(far.get_upstream_repeater_number(), 1);
    // One repeater alone gets no key of its own, so the far radio, the relay and the master share
    // one.
    EXPECT_EQ(far.get_frequency_key(), relay.get_frequency_key());
    EXPECT_EQ(far.get_network_id(), 12);
    EXPECT_TRUE(m.master_layer().get_repeaters_used());

    // Taking the far radio off renumbers what is left at once.
    plan.model.remove_link(*plan.model.get_links().back());
    EXPECT_FALSE(relay.is_repeater());
    // With nobody behind it the relay is a plain slave again and its number goes from 1 back to
    // 15.
    EXPECT_EQ(relay.get_repeater_number(), 15);
    EXPECT_FALSE(m.master_layer().get_repeaters_used());
    EXPECT_FALSE(relay.get_repeaters_used());
}

// The radios have different powers, while key and id are set on the master only. After reading,
// each power must be back with its own radio and the shared values must have spread through the
// links again.
TEST_F(RadioNetwork, ANetworkWithARepeaterComesBackTheSameFromThePlanFile)
{
    m.master_layer().set_frequency_key(11);
    m.master_layer().set_network_id(4000);
    m.master_layer().set_transmit_power(7);
    b.slave_layer().set_transmit_power(3);
    plan.link(m, J::master, a, J::slave);
    plan.link(a, J::slave, b, J::slave);
    const std::string text = plan_text(plan.model);
    EXPECT_NE(text.find("<repeater-radio frequency-key=\"11\" network-id=\"4000\" transmit-power=\"7\""),
              std::string::npos)
        << text;
    // The slave's element begins with its power, where the master's begins with key and id. A
    // slave gets those two from its master once the links are restored.
    EXPECT_NE(text.find("<repeater-radio transmit-power=\"3\""), std::string::npos);

    PlanRead read = read_text(text);
    for (const char* name : {"Master", "Relay", "Far"}) {
        DevJx293& before = radio_named(plan.model, name);
        DevJx293& after = radio_named(*read.model, name);
        // Compares both layers of each radio, the unlinked ones included, so that a value read
        // into the wrong layer shows.
        for (auto layer : {&DevJx293::master_layer, &DevJx293::slave_layer}) {
            const RepeaterRadioMember& x = (before.*layer)();
            const RepeaterRadioMember& y = (after.*layer)();
            EXPECT_EQ(y.get_repeater_number(), x.get_repeater_number()) << name;
            EXPECT_EQ(y.get_upstream_repeater_number(), x.get_upstream_repeater_number()) << name;
            EXPECT_EQ(y.get_frequency_key(), x.get_frequency_key()) << name;
            EXPECT_EQ(y.get_network_id(), x.get_network_id()) << name;
            EXPECT_EQ(y.get_transmit_power(), x.get_transmit_power()) << name;
            EXPECT_EQ(y.get_repeaters_used(), x.get_repeaters_used()) << name;
            EXPECT_EQ(y.get_join_count(), x.get_join_count()) << name;
        }
        EXPECT_TRUE(after.get_warnings().empty()) << name;
    }
    // Writing the read model again must give the same text, which also covers what the comparisons
    // above leave out.
    EXPECT_EQ(plan_text(*read.model), text);
}

TEST_F(RadioNetwork, RepeatersKeepTheirNumbersWhenLinksOfTheStationAndBetweenStationsMix)
{
    // The master's first repeater is at another station, its second beside
    // it: the plan file keeps the two kinds of link apart.
    DevJx293& beside = plan.add_radio_beside(m, "Beside");
    DevJx293& beyond = plan.add_radio("Lake", "Beyond");
    plan.link(m, J::master, a, J::slave);
    plan.link(m, J::master, beside, J::slave);
    plan.link(a, J::slave, b, J::slave);
    plan.link(beside, J::slave, beyond, J::slave);
    // These numbers depend on the order in which the master's links count. Stopping here if they
    // are off keeps the comparison after reading from passing on equal but wrong values.
    ASSERT_EQ(a.slave_layer().get_repeater_number(), 1);
    ASSERT_EQ(beside.slave_layer().get_repeater_number(), 2);
    // The master's key is the default 0, so repeaters 1 and 2 get keys 1 and 2.
    ASSERT_EQ(a.slave_layer().get_frequency_key(), 1);
    ASSERT_EQ(beside.slave_layer().get_frequency_key(), 2);

    PlanRead read = read_text(plan_text(plan.model));
    for (const char* name : {"Relay", "Far", "Beside", "Beyond"}) {
        const RepeaterRadioMember& before = radio_named(plan.model, name).slave_layer();
        const RepeaterRadioMember& after = radio_named(*read.model, name).slave_layer();
        EXPECT_EQ(after.get_repeater_number(), before.get_repeater_number()) << name;
        EXPECT_EQ(after.get_upstream_repeater_number(), before.get_upstream_repeater_number()) << name;
        EXPECT_EQ(after.get_frequency_key(), before.get_frequency_key()) << name;
    }
}

// Replaces the first occurrence of what in text.
std::string replaced(std::string text, const std::string& what, const std::string& with)
{
    const std::size_t at = text.find(what);
    // Returning the text unchanged would let a test run on a good plan while it believes it has
    // damaged it, so a missing string is an error.
    if (at == std::string::npos)
        throw std::logic_error("not in the plan: " + what);
    return text.replace(at, what.size(), with);
}

// Joins the warnings with a newline after each one. An empty result means no warnings, and
// comparing with one text plus a newline also proves that there is exactly one.
std::string warnings_of(const DeviceBase& device)
{
    std::string out;
    for (const StrAsc* warning : device.get_warnings())
        out += std::string(warning->c_str()) + "\n";
    return out;
}

// The values are read in the order key, id, power. The first bad one ends the reading: what came
// before it is kept, and it and the rest stay at their defaults of 0, 0 and 10.
TEST_F(RadioNetwork, BadValuesEndTheLayersReadingQuietlyAndAreNamedInTheWarnings)
{
    m.master_layer().set_frequency_key(4);
    m.master_layer().set_network_id(99);
    m.master_layer().set_transmit_power(8);
    plan.link(m, J::master, a, J::slave);
    const std::string good = plan_text(plan.model);
    // Must match the written element character for character, or replaced throws.
    const std::string element = "<repeater-radio frequency-key=\"4\" network-id=\"99\" transmit-power=\"8\" />";
    struct Case {
        const char* what;
        std::string with;
        int4 key, id, power;
        const char* named;   // in the warning; null: no warning
    };
    // With the id "x9" the key 4 is kept, the id stays 0 and the power stays 10, although the 8
    // after it is readable. A missing power differs from a missing key: it leaves the default
    // without a warning.
    const Case cases[] = {
        {"no frequency key", "<repeater-radio network-id=\"99\" transmit-power=\"8\" />", 0, 0, 10,
         "frequency-key"},
        {"a key above 14", "<repeater-radio frequency-key=\"15\" network-id=\"99\" transmit-power=\"8\" />", 0, 0, 10,
         "frequency-key"},
        {"an unreadable id", "<repeater-radio frequency-key=\"4\" network-id=\"x9\" transmit-power=\"8\" />", 4, 0, 10,
         "network-id"},
        {"an id above 4095", "<repeater-radio frequency-key=\"4\" network-id=\"4096\" transmit-power=\"8\" />", 4, 0,
         10, "network-id"},
        {"a negative power", "<repeater-radio frequency-key=\"4\" network-id=\"99\" transmit-power=\"-1\" />", 4, 99,
         10, "transmit-power"},
        {"no power", "<repeater-radio frequency-key=\"4\" network-id=\"99\" />", 4, 99, 10, nullptr},
        {"no child", "", 0, 0, 10, "repeater-radio"},
    };
    for (const Case& c : cases) {
        PlanRead read = read_text(replaced(good, element, c.with));
        DevJx293& master = radio_named(*read.model, "Master");
        EXPECT_EQ(master.master_layer().get_frequency_key(), c.key) << c.what;
        EXPECT_EQ(master.master_layer().get_network_id(), c.id) << c.what;
        EXPECT_EQ(master.master_layer().get_transmit_power(), c.power) << c.what;
        // A layer whose settings fail to read must still get its link.
        EXPECT_EQ(master.master_layer().get_join_count(), 1u) << c.what;
        const std::string warnings = warnings_of(master);
        if (c.named == nullptr) {
            EXPECT_EQ(warnings, "") << c.what;
        } else {
            // The fixed opening is checked apart from the attribute or element name, which varies
            // by case.
            EXPECT_NE(warnings.find("Repeater radio settings not read: "), std::string::npos) << c.what;
            EXPECT_NE(warnings.find(c.named), std::string::npos) << c.what << ": " << warnings;
            // Plain text: the warnings panel escapes it.
            EXPECT_NE(warnings.find('"'), std::string::npos) << warnings;
            EXPECT_EQ(warnings.find("&quot;"), std::string::npos) << warnings;
        }
        // The warning belongs to the master alone, as the slave's own element was not touched.
        EXPECT_EQ(warnings_of(radio_named(*read.model, "Relay")), "") << c.what;
        // The slave took whatever the master holds.
        EXPECT_EQ(radio_named(*read.model, "Relay").slave_layer().get_network_id(), c.id) << c.what;
    }
}

// The radios form a chain of Master, Relay, Far and Other, with a master at each end. The plan
// must still load, and each slave follows the master with the fewest links between them.
TEST_F(RadioNetwork, AHandMadeNetworkWithTwoMastersLoadsAndWarnsBothMasters)
{
    DevJx293& other = plan.add_radio("Ridge", "Other");
    m.master_layer().set_network_id(5);
    other.master_layer().set_network_id(6);
    plan.link(m, J::master, a, J::slave);
    plan.link(a, J::slave, b, J::slave);
    // No planner would make this link: the file is written by hand.
    plan.link(b, J::slave, other, J::master);
    PlanRead read = read_text(plan_text(plan.model));
    DevJx293& first = radio_named(*read.model, "Master");
    DevJx293& second = radio_named(*read.model, "Other");
    // The first master breadth first: the far radio hears the other master directly.
    EXPECT_EQ(radio_named(*read.model, "Relay").slave_layer().find_master(), &first.master_layer());
    // Far is one link from Other and two from Master, while Relay is one link from Master and two
    // from Other.
    EXPECT_EQ(radio_named(*read.model, "Far").slave_layer().find_master(), &second.master_layer());
    // The text is fetched from the string section and checked once, then used to compare the
    // warnings.
    const std::string text = section(section_repeater_radio).get_string(8).c_str();
    EXPECT_EQ(text, "Two master radios in one network");
    EXPECT_EQ(warnings_of(first), text + "\n");
    EXPECT_EQ(warnings_of(second), text + "\n");
    EXPECT_EQ(warnings_of(radio_named(*read.model, "Relay")), "");
    // The second master keeps what it was given.
    EXPECT_EQ(first.master_layer().get_network_id(), 5);
    EXPECT_EQ(second.master_layer().get_network_id(), 6);

    // Taking the second master's link down ends the warnings.
    read.model->remove_link(*read.model->get_links().back());
    EXPECT_EQ(warnings_of(first), "");
    EXPECT_EQ(warnings_of(second), "");
}

// A slave's properties show its master's key and id next to its own power. Reading them back
// writes key and id to the master, from where the whole network takes them, while the power stays
// with the radio that was edited.
TEST_F(RadioNetwork, PropertiesCarryTheMastersValuesAndReassignTheNetwork)
{
    plan.link(m, J::master, a, J::slave);
    plan.link(a, J::slave, b, J::slave);
    Tev::Xml::Element element(StrUni(u"properties"));
    b.slave_layer().write_properties(element);
    EXPECT_EQ(element.get_attr_int4(u"frequency-key"), 0);
    EXPECT_EQ(element.get_attr_int4(u"network-id"), 0);
    EXPECT_EQ(element.get_attr_int4(u"transmit-power"), 10);

    element.set_attr_int4(13, u"frequency-key");
    element.set_attr_int4(77, u"network-id");
    element.set_attr_int4(2, u"transmit-power");
    // The edit is made at the far end of the chain, so 13 and 77 have to reach the master and come
    // back through the relay.
    b.slave_layer().read_properties(element);
    EXPECT_EQ(m.master_layer().get_frequency_key(), 13);
    EXPECT_EQ(m.master_layer().get_network_id(), 77);
    EXPECT_EQ(b.slave_layer().get_transmit_power(), 2);
    // The master keeps its power of 10, as the 2 was meant for the far radio.
    EXPECT_EQ(m.master_layer().get_transmit_power(), 10);
    for (const DevJx293* radio : {&a, &b}) {
        EXPECT_EQ(radio->slave_layer().get_frequency_key(), 13);
        EXPECT_EQ(radio->slave_layer().get_network_id(), 77);
    }

    // Values out of range are left out; without a master only the power counts.
    Tev::Xml::Element bad(StrUni(u"properties"));
    // 15 is just above the highest key, 14, and 5000 is above the highest network id, 4095. Each
    // layer must keep what it had.
    bad.set_attr_int4(15, u"frequency-key");
    bad.set_attr_int4(5000, u"network-id");
    bad.set_attr_int4(11, u"transmit-power");
    a.slave_layer().read_properties(bad);
    EXPECT_EQ(m.master_layer().get_frequency_key(), 13);
    EXPECT_EQ(m.master_layer().get_network_id(), 77);
    EXPECT_EQ(a.slave_layer().get_transmit_power(), 10);

    DevJx293& alone = plan.add_radio("Lake", "Alone");
    Tev::Xml::Element lonely(StrUni(u"properties"));
    // With no master to take the network id from, the attribute is left out rather than written as
    // 0.
    alone.slave_layer().write_properties(lonely);
    EXPECT_FALSE(lonely.has_attr(u"network-id"));
    EXPECT_EQ(lonely.get_attr_int4(u"transmit-power"), 10);
}

} // namespace
