// The dialled-phone layer between two devices of a plan: the peer a link
// gives and takes, the one page a call gets however many ends the dialog
// gathers, and what applying the page's element stores and marks.
#include "rezevud/framework/property_pages.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/dialed_phone_stack_member.h"
#include "rezevud/models/common/gx800_stack_member.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/test_devices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Xml = Tev::Xml;

// A page that only remembers what it was made for.
class CallPage : public PageHost {
public:
    explicit CallPage(const PageRequest& request) : owner(request.owner), title(request.title) {}
    void load_properties(Xml::Element&) override {}
    void save_properties(Xml::Element&) override {}
    PropertyOwnerBase* get_owner() const override { return owner; }
    const StrAsc& get_title() const override { return title; }

private:
    // Only handed back and never followed: in one test the layer is gone before the page is
    // deleted.
    PropertyOwnerBase* owner;
    StrAsc title;
};

// Two stations each with a device of one dialled-phone layer.
class DialedPhone : public ::testing::Test {
protected:
    // There are two pairs of devices. "near" and "far" stand outside the model and carry the
    // layers "own" and "peer"; the two in the stations Hill and Dale are for the test that needs a
    // station's name in the title.
    DialedPhone()
        : near(pelgram_logger_type, 1, TestTraits()), far(pelgram_logger_type, 2, TestTraits()),
          own(&near), peer(&far)
    {
        register_test_types();
        // The page makers are shared by the whole program, so the destructor clears them again for
        // the tests that follow.
        register_page_maker(PageKind::phone_call, [](const PageRequest& request) { return new CallPage(request); });
        SharedPtr<Station> hill = add_test_station(model, {pelgram_logger_type});
        SharedPtr<Station> dale = add_test_station(model, {pelgram_logger_type});
        hill->set_name("Hill");
        dale->set_name("Dale");
        near_device = hill->get_devices().front().get();
        far_device = dale->get_devices().front().get();
        // The angle brackets must come out unchanged in the page title.
        far_device->set_name("Modem<2>");
    }
    ~DialedPhone() override
    {
        // The layers hand out pages as bare pointers, and the fixture owns them. They are deleted
        // before the members, and so before the layers "own" and "peer".
        for (PageHost* page : pages)
            delete page;
        clear_page_makers();
    }

    // Joins the two layers directly, without the model, so both ends have to be told. Telling one
    // end only would leave the other without a peer.
    void link()
    {
        own.on_join(&peer);
        peer.on_join(&own);
    }

    void unlink()
    {
        own.on_unjoin(&peer);
        peer.on_unjoin(&own);
    }

    Model model;
    TestDevice near;
    TestDevice far;
    DeviceBase* near_device = nullptr;
    DeviceBase* far_device = nullptr;
    // Declared after the devices they point to, so that they are built later and destroyed
    // earlier.
    DialedPhoneStackMember own;
    DialedPhoneStackMember peer;
    std::vector<PageHost*> pages;
};

TEST_F(DialedPhone, ALinkGivesEachEndOnePeerAndAPageUntilItGoes)
{
    EXPECT_EQ(own.get_peer(), nullptr);
    EXPECT_FALSE(own.has_properties());
    EXPECT_EQ(own.get_join_count(), 0u);
    // Without a peer there is no call to describe, so the layer adds no page.
    own.make_property_sheets(pages, nullptr, nullptr);
    EXPECT_TRUE(pages.empty());

    link();
    EXPECT_EQ(own.get_peer(), &peer);
    EXPECT_EQ(peer.get_peer(), &own);
    EXPECT_EQ(own.get_join_count(), 1u);
    EXPECT_EQ(peer.get_join_count(), 1u);
    EXPECT_TRUE(own.has_properties());
    EXPECT_TRUE(peer.has_properties());
    EXPECT_EQ(own.get_response_time(), 1200u);

    unlink();
    EXPECT_EQ(own.get_peer(), nullptr);
    EXPECT_EQ(peer.get_peer(), nullptr);
    EXPECT_FALSE(own.has_properties());
    EXPECT_FALSE(peer.has_properties());
}

TEST_F(DialedPhone, OnlyOneCallOfAnotherDialledPhoneLayer)
{
    // Sits on the same device as "own", so the refusal is due to the kind of layer.
    Gx800StackMember other_kind(&near, 0, nullptr);
    EXPECT_FALSE(own.is_compatible(other_kind));
    EXPECT_TRUE(own.is_compatible(peer));
    // Told of another kind's link, the layer keeps no peer.
    own.on_join(&other_kind);
    // The framework should not link the two at all, but on_join still checks the kind itself and
    // ignores a layer that is not its own.
    EXPECT_EQ(own.get_peer(), nullptr);
    link();
    // The layer takes one link: the framework refuses a second by its count.
    EXPECT_EQ(own.get_max_joins(), 1u);
    // Nothing refuses a second link in this test; it only fixes the two numbers, both 1, that the
    // refusal depends on.
    EXPECT_EQ(own.get_join_count(), own.get_max_joins());
}

// The list of pages is what the two ends share: a layer adds its page only if the list does not
// already hold one for its call, whichever end made it.
TEST_F(DialedPhone, OnePageACallTitledWithTheFarEnd)
{
    DialedPhoneStackMember far_layer(far_device);
    DialedPhoneStackMember near_layer(near_device);
    near_layer.on_join(&far_layer);
    far_layer.on_join(&near_layer);
    near_layer.make_property_sheets(pages, nullptr, nullptr);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]->get_owner(), &near_layer);
    // The title names the other end, as station, colon and device, since the page belongs to the
    // near layer.
    EXPECT_EQ(std::string(pages[0]->get_title().c_str()), "Phone Call Dale:Modem<2>");
    // The dialog gathers the other end too, and asks it again: no second page.
    far_layer.make_property_sheets(pages, nullptr, nullptr);
    near_layer.make_property_sheets(pages, nullptr, nullptr);
    EXPECT_EQ(pages.size(), 1u);
    // Another call's layer gets its own.
    link();
    own.make_property_sheets(pages, nullptr, nullptr);
    EXPECT_EQ(pages.size(), 2u);
}

// Applying the page at one end stores the numbers of both. A mark goes to the device whose number
// really changed, so a change at the far end does not mark the near one.
TEST_F(DialedPhone, ApplyingMarksOnlyTheDeviceWhoseNumberChanged)
{
    struct Case {
        const char* what;
        const char* own_before;
        const char* peer_before;
        const char* own_after;     // null: attribute absent
        const char* peer_after;    // null: attribute absent
        const char* own_stored;
        const char* peer_stored;
        // Marks are counted, so a 1 also says that the device was not marked twice for one change.
        uint4 own_marks;
        uint4 peer_marks;
    };
    // In the case of letter case alone, "55a" against "55A", the old spelling stays stored as
    // well. A missing attribute means an empty number: it clears "777" with a mark, but leaves an
    // already empty number unmarked.
    const Case cases[] = {
        {"unchanged", "555", "777", "555", "777", "555", "777", 0, 0},
        {"only the peer's", "555", "777", "555", "778", "555", "778", 0, 1},
        {"only the own", "555", "777", "9,555", "777", "9,555", "777", 1, 0},
        {"both", "1", "2", "3", "4", "3", "4", 1, 1},
        {"letter case alone is no change", "55a", "77B", "55A", "77b", "55a", "77B", 0, 0},
        {"no peer number clears the peer's", "555", "777", "555", nullptr, "555", "", 0, 1},
        {"an empty peer stays unmarked", "555", "", "555", nullptr, "555", "", 0, 0},
        {"no own number clears the own", "555", "777", nullptr, "777", "", "777", 1, 0},
    };
    link();
    for (const Case& c : cases) {
        own.set_phone_number(c.own_before);
        peer.set_phone_number(c.peer_before);
        // Reset after the two numbers are set, so only the marks made by read_properties are
        // counted.
        near.marks = 0;
        far.marks = 0;
        Xml::Element element(u"properties");
        // A null leaves the attribute out, which is not the same input as an attribute with an
        // empty text.
        if (c.own_after != nullptr)
            element.set_attr_str(StrAsc(c.own_after), u"phone-number");
        if (c.peer_after != nullptr)
            element.set_attr_str(StrAsc(c.peer_after), u"peer-phone-number");
        own.read_properties(element);
        EXPECT_EQ(std::string(own.get_phone_number().c_str()), c.own_stored) << c.what;
        EXPECT_EQ(std::string(peer.get_phone_number().c_str()), c.peer_stored) << c.what;
        EXPECT_EQ(near.marks, c.own_marks) << c.what;
        EXPECT_EQ(far.marks, c.peer_marks) << c.what;
    }
}

TEST_F(DialedPhone, TheSnapshotHoldsThePeersNumberOnlyWhileLinked)
{
    own.set_phone_number("555");
    peer.set_phone_number("777");
    Xml::Element alone(u"properties");
    own.write_properties(alone);
    // While unlinked the attribute is missing altogether, not written as empty, although the other
    // layer already has a number.
    EXPECT_FALSE(alone.has_attr(u"peer-phone-number"));
    link();
    // A new element, so the number found in it comes from this second writing alone.
    Xml::Element linked(u"properties");
    own.write_properties(linked);
    StrAsc value;
    linked.get_attr_str(value, u"peer-phone-number");
    EXPECT_EQ(std::string(value.c_str()), "777");
}

} // namespace
