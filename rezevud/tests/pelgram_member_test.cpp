/*
 * Drives one PelgramStackMember at a time on a test device and checks the values it stages,
 * commits, reads and writes. A setter's second argument chooses the path: false stages a proposal
 * that commit_pending later takes over, true commits at once. The getters answer the staged value
 * before the committed one, while the written XML carries the committed one. The last two tests
 * join layers by hand with on_join and follow the neighbour lists that result.
 */
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace Xml = Tev::Xml;

// Parses the element from text, as a plan would be read. With an empty string the member has no
// pelgram child at all, which is how the missing-child case is made.
SharedPtr<Xml::Element> member_element(const std::string& pelgram_attributes)
{
    std::string text = "<member>";
    if (!pelgram_attributes.empty())
        text += "<pelgram " + pelgram_attributes + " />";
    text += "</member>";
    auto element = SharedPtr<Xml::Element>::make(StrUni(u"member"));
    std::istringstream in(text);
    element->input(in);
    return element;
}

// Writes into a fresh element, so the text holds what this layer wrote and nothing left from
// reading.
std::string written(PelgramStackMember& layer)
{
    Xml::Element element(StrUni(u"member"));
    layer.write_xml(element);
    std::ostringstream out;
    element.output(out, false);
    return out.str();
}

TEST(PelgramMember, ValuesReadAndNeverTouchedWriteBackUnchanged)
{
    // In the writer's order (attributes by name).
    struct Case {
        const char* attributes;
    } cases[] = {
        {"beacon-interval=\"60000\" constrained=\"true\" verify-interval=\"90000\""},
        {"beacon-interval=\"4294967295\" constrained=\"false\" verify-interval=\"0\""},
    };
    // The second row holds the two edge values: 4294967295, which is also what a layer writes for
    // an interval never set, and 0.
    auto device = make_test_device(pelgram_logger_type, 1);
    for (const auto& c : cases) {
        PelgramStackMember layer(device.get());
        layer.read_xml(*member_element(c.attributes));
        EXPECT_EQ(written(layer), "<member><pelgram " + std::string(c.attributes) + " /></member>") << c.attributes;
    }
}

TEST(PelgramMember, AMissingChildOrAttributeFailsNamingItAndKeepsTheValues)
{
    struct Case {
        const char* attributes;
        const char* named;
    } cases[] = {
        {"", "(element \"member\")"},
        {"verify-interval=\"1\" constrained=\"true\"", "attribute \"beacon-interval\""},
        {"beacon-interval=\"1\" constrained=\"true\"", "attribute \"verify-interval\""},
        {"beacon-interval=\"1\" verify-interval=\"1\"", "attribute \"constrained\""},
        {"beacon-interval=\"x\" verify-interval=\"1\" constrained=\"true\"", "attribute \"beacon-interval\" = \"x\""},
    };
    auto device = make_test_device(pelgram_logger_type, 1);
    for (const auto& c : cases) {
        PelgramStackMember layer(device.get());
        // Commits 5 before the failing read. The second row offers a valid verify-interval of 1,
        // so a read that stored attributes as it went would leave 1 here instead of 5.
        layer.set_verify_interval(5, true);
        try {
            layer.read_xml(*member_element(c.attributes));
            ADD_FAILURE() << c.attributes << ": read";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        EXPECT_EQ(layer.get_verify_interval(false), 5u) << c.attributes;
    }
}

TEST(PelgramMember, ACommitMarksTheDeviceOnceAndOnlyOnAChange)
{
    // The first row stages just what a new layer already holds, so its commit must count as no
    // change. The last stages three changes and still marks once, since the mark belongs to the
    // commit and not to the value.
    struct Case {
        const char* what;
        uint4 beacon, verify;
        bool constrained;
        uint4 marks;
    } cases[] = {
        {"the committed values again", no_value, no_value, false, 0},
        {"one value changed", 60000, no_value, false, 1},
        {"all three changed", 60000, 90000, true, 1},
    };
    for (const auto& c : cases) {
        auto device = make_test_device(pelgram_logger_type, 1);
        PelgramStackMember layer(device.get());
        layer.set_beacon_interval(c.beacon, false);
        layer.set_verify_interval(c.verify, false);
        layer.set_constrained(c.constrained, false);
        EXPECT_EQ(device->marks, 0u) << c.what;
        // The staged value is answered before the commit, though the device is not marked yet.
        EXPECT_EQ(layer.get_beacon_interval(false), c.beacon) << c.what;
        EXPECT_TRUE(layer.commit_pending());
        EXPECT_EQ(device->marks, c.marks) << c.what;
        EXPECT_EQ(layer.get_beacon_interval(false), c.beacon) << c.what;
        EXPECT_EQ(layer.get_verify_interval(false), c.verify) << c.what;
        EXPECT_EQ(layer.is_constrained(), c.constrained) << c.what;
        layer.commit_pending();
        EXPECT_EQ(device->marks, c.marks) << c.what << ": a second commit has nothing staged";
    }
}

TEST(PelgramMember, ADirectCommitMarksOnAChangeAndAProposalStillWins)
{
    auto device = make_test_device(pelgram_logger_type, 1);
    PelgramStackMember layer(device.get());
    EXPECT_TRUE(layer.set_verify_interval(no_value, true));
    EXPECT_EQ(device->marks, 0u);
    layer.set_verify_interval(500, false);
    EXPECT_TRUE(layer.set_verify_interval(700, true));
    EXPECT_EQ(device->marks, 1u);
    // The proposal of 500 outlives the direct commit of 700: the getter still answers 500, while
    // the XML below already carries 700.
    EXPECT_EQ(layer.get_verify_interval(false), 500u);
    EXPECT_EQ(written(layer), "<member><pelgram beacon-interval=\"4294967295\" constrained=\"false\" "
                              "verify-interval=\"700\" /></member>");
}

TEST(PelgramMember, UnsetValuesReadAsZeroOnlyWhenAsked)
{
    auto device = make_test_device(pelgram_logger_type, 1);
    PelgramStackMember layer(device.get());
    // True turns an unset interval into 0; false keeps no_value, so a caller can tell unset from a
    // real 0.
    EXPECT_EQ(layer.get_verify_interval(true), 0u);
    EXPECT_EQ(layer.get_verify_interval(false), no_value);
    EXPECT_EQ(layer.get_beacon_interval(true), 0u);
    EXPECT_EQ(layer.get_beacon_interval(false), no_value);
}

TEST(PelgramMember, JoinsKeepNeighboursAndEmptyEntriesForOtherLayers)
{
    auto a = make_test_device(pelgram_logger_type, 1);
    auto b = make_test_device(pelgram_logger_type, 2);
    PelgramStackMember mine(a.get());
    PelgramStackMember theirs(b.get());
    TestLayer serial(b.get(), "rs232", 1);
    EXPECT_TRUE(mine.is_compatible(theirs));
    EXPECT_FALSE(mine.is_compatible(serial));
    EXPECT_EQ(mine.get_max_joins(), no_value);

    // The other kind of layer and the null each leave an empty entry, so the count is 3 with one
    // real neighbour.
    mine.on_join(&serial);
    mine.on_join(nullptr);
    mine.on_join(&theirs);
    EXPECT_EQ(mine.get_join_count(), 3u);
    EXPECT_EQ(mine.get_neighbours().back(), &theirs);
    // Undoing a join with another kind of layer takes its empty entry away
    // again, so the count follows the joins that stand.
    mine.on_unjoin(&serial);
    EXPECT_EQ(mine.get_join_count(), 2u);
    // From 2, the first call takes the real neighbour; the repeated and the null call must end at
    // 0 and not run below it.
    mine.on_unjoin(&theirs);
    mine.on_unjoin(&theirs);
    mine.on_unjoin(nullptr);
    EXPECT_EQ(mine.get_join_count(), 0u);
}

TEST(PelgramMember, TheNearestAddressIsSearchedThroughNeighbours)
{
    auto own = make_test_device(pelgram_logger_type, 1);
    auto relay = make_test_device(relay_modem_type, 2);
    auto far = make_test_device(pelgram_logger_type, 3);
    PelgramStackMember layer(own.get());
    PelgramStackMember through(relay.get());
    PelgramStackMember other(far.get());
    // Address 0 counts as none, so the search goes on past its own device. It must skip the null
    // entry, and come to an end although through points back at layer.
    own->set_pelgram_address(0);
    far->set_pelgram_address(5);
    layer.on_join(nullptr);
    layer.on_join(&through);
    through.on_join(&layer);
    through.on_join(&other);
    EXPECT_EQ(layer.nearest_pelgram_address(), 5u);
    own->set_pelgram_address(7);
    EXPECT_EQ(layer.nearest_pelgram_address(), 7u);
    far->set_pelgram_address(0);
    own->set_pelgram_address(0);
    EXPECT_EQ(layer.nearest_pelgram_address(), 0u);
}

} // namespace
