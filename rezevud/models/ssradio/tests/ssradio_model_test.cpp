// The stand-alone spread-spectrum radios in plans: their ports and what
// they offer as links come and go, the role each link count gives them
// (router or transparent, pages, properties, Pelgram links), their plan
// children in the three forms, their link notes and their map element.
#include "rezevud/framework/property_pages.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/ssradio/tests/support/ssradio_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::StrUni;
namespace Xml = Tev::Xml;

// The test compares these as ordered vectors, so a change in the order of the offers fails as
// surely as a missing name. This list belongs to type 11: it has QR I/O ME and no USB.
const std::vector<std::string> jx263_alone = {"RS-232", "SDC7", "SDC8", "QR I/O ME", "SDC10", "SDC11",
                                              "QR I/O ME Master", "Radio"};
// Expected for a lone 71 and a lone 78, which offer USB but no QR I/O ME. Type 49 offers so few
// ports that its list is written out in its own row.
const std::vector<std::string> jx263a_alone = {"RS-232", "USB",   "SDC7", "SDC8", "SDC10",
                                               "SDC11",  "QR I/O ME Master", "Radio"};

// Ports are checked as name and type id pairs in the order the radio holds them. The same id means
// different ports in different types: 7 is SDC10 on a 71 and a 13 but USB on a 109, and 8 is SDC11
// on a 71 but Radio on a 109. An id therefore has to be read together with its type.
TEST(SsRadioPorts, EachTypeHasItsPortsUnderItsFamilysIds)
{
    struct Case {
        uint4 type;
        std::vector<std::pair<std::string, int4>> ports;
    };
    const Case cases[] = {
        {71, {{"RS-232", 1}, {"USB", 9}, {"Radio", 5}, {"SDC7", 2}, {"SDC8", 3}, {"SDC10", 7}, {"SDC11", 8},
              {"QR I/O ME Master", 6}}},
        {109, {{"RS-232", 1}, {"USB", 7}, {"Radio", 8}, {"SDC7", 2}, {"SDC8", 3}, {"SDC10", 4}, {"SDC11", 5},
               {"QR I/O ME Master", 6}}},
        {13, {{"RS-232", 1}, {"Radio", 5}, {"SDC7", 2}, {"SDC8", 3}, {"QR I/O ME", 4}, {"QR I/O ME Master", 6},
              {"SDC10", 7}, {"SDC11", 8}}},
        {49, {{"RS-232", 1}, {"USB", 9}, {"Radio", 5}}},
    };
    for (const Case& c : cases) {
        SsPlan plan;
        SpreadSpectrumRadio& radio = plan.add_radio(c.type);
        std::vector<std::pair<std::string, int4>> ports;
        for (const auto& stack : radio.get_stacks()) {
            ports.emplace_back(stack->get_name().c_str(), stack->get_type_id());
            EXPECT_EQ(stack->get_members().size(), 2u) << c.type;
        }
        // Vector equality covers the count, the order, the names and the ids at once, so a port
        // too many fails here too.
        EXPECT_EQ(ports, c.ports) << c.type;
    }
}

// Types 71 and 72 and types 49 to 51 report the kinds 11 to 13 of the older types, so 50 and 72
// both give 12. Types 78, 79, 80 and 109 report their own code. Code that switches on the kind
// cannot tell a 50 from a 72.
TEST(SsRadioPorts, RadioKindFollowsTheTypeCode)
{
    const std::pair<uint4, int4> cases[] = {{71, 11}, {72, 12}, {78, 78}, {79, 79}, {80, 80}, {109, 109},
                                            {11, 11}, {12, 12}, {13, 13}, {49, 11}, {50, 12}, {51, 13}};
    for (const auto& [type, kind] : cases) {
        SsPlan plan;
        EXPECT_EQ(plan.add_radio(type).radio_layer().get_radio_kind(), kind) << type;
    }
}

// A lone radio offers its whole list, and one logger on a wired port takes the other wired ports
// away with it, leaving Radio. Linking USB on a 50, for example, also withdraws RS-232.
TEST(SsRadioPorts, OffersFollowWhatIsLinked)
{
    struct Case {
        uint4 type;
        const char* linked;   // null: nothing
        std::vector<std::string> offers;
    };
    const Case cases[] = {
        {11, nullptr, jx263_alone},
        {11, "SDC8", {"Radio"}},
        {11, "QR I/O ME", {"Radio"}},
        {13, "RS-232", {"Radio"}},
        {49, nullptr, {"RS-232", "USB", "Radio"}},
        {50, "USB", {"Radio"}},
        {71, nullptr, jx263a_alone},
        {72, "SDC11", {"Radio"}},
        {78, nullptr, jx263a_alone},
        {78, "QR I/O ME Master", {"Radio"}},
        {80, "USB", {"Radio"}},
    };
    for (const Case& c : cases) {
        SsPlan plan;
        SpreadSpectrumRadio& radio = plan.add_radio(c.type);
        if (c.linked != nullptr) {
            SsLogger& logger = plan.add_logger("Base", 7);
            // A link that could not be made would leave the radio alone and turn the offer check
            // below into a misleading mismatch, so the test stops here instead.
            ASSERT_TRUE(plan.link_logger(radio, ss_named_stack(radio, c.linked)->get_type_id(), logger))
                << c.type << " " << c.linked;
        }
        EXPECT_EQ(free_stack_names(radio), c.offers) << c.type << " " << (c.linked ? c.linked : "-");
    }
}

// Records the kind of every page the device asks for.
class KindPage : public PageHost {
public:
    // Keeps what the request carried, so that the test can later compare the title with the
    // device's name. The title is held as a member because get_title hands out a reference to it.
    KindPage(PageKind kind, const PageRequest& request) : kind(kind), owner(request.owner), title(request.title) {}
    void load_properties(Xml::Element&) override {}
    void save_properties(Xml::Element&) override {}
    PropertyOwnerBase* get_owner() const override { return owner; }
    const StrAsc& get_title() const override { return title; }
    PageKind kind;
    PropertyOwnerBase* owner;
    StrAsc title;
};

// Holds the page makers for one scope: the constructor registers a maker for each of the two kinds
// a radio may ask for, and the destructor clears the registry so that the next test starts without
// them. An instance must exist before a device is asked for its sheets.
class PageKinds {
public:
    PageKinds()
    {
        // The maker captures the kind by value because it runs long after this loop variable is
        // gone.
        for (PageKind kind : {PageKind::pelgram, PageKind::spread_spectrum_radio})
            register_page_maker(kind, [kind](const PageRequest& request) { return new KindPage(kind, request); });
    }
    ~PageKinds() { clear_page_makers(); }
    // Asks the device for its property sheets and returns their kinds in the order they were made.
    // The makers create each page with new, and this method deletes it once its kind and title
    // have been read, so no page outlives the call.
    std::vector<PageKind> of(DeviceBase& device)
    {
        PageHosts pages;
        device.make_property_sheets(pages, nullptr, nullptr);
        std::vector<PageKind> out;
        for (PageHost* page : pages) {
            auto* made = dynamic_cast<KindPage*>(page);
            out.push_back(made->kind);
            EXPECT_EQ(made->title, device.get_name());
            delete page;
        }
        return out;
    }
};

// One radio type with the port its logger is wired to. Both role tests run over the same table.
struct RoleCase {
    uint4 type;
    const char* wired;
};
// The rows spread the wired port over RS-232, USB, QR I/O ME and three SDC ports, so a role that
// depended on one particular port would show up.
const RoleCase role_cases[] = {{71, "RS-232"}, {72, "SDC8"}, {78, "SDC10"}, {109, "USB"},
                               {11, "QR I/O ME"}, {13, "SDC11"}, {49, "USB"}, {51, "RS-232"}};

// Takes one radio through three states: alone, wired to a logger, and alone again after the wire
// is removed. The role has to follow the current link count, with nothing left over from the state
// before. The radio link to the far radio stays in place throughout and must not count as wiring.
TEST(SsRadioRoles, WiringAndUnwiringSwitchRouterNodePagesAndLinks)
{
    for (const RoleCase& c : role_cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.wired);
        PageKinds pages;
        SsPlan plan;
        SpreadSpectrumRadio& radio = plan.add_radio(c.type);
        SpreadSpectrumRadio& far = plan.add_radio(c.type, "Far", "Far radio");
        plan.link_radios(radio, far);
        ProtocolStack& radio_port = *ss_named_stack(radio, "Radio");
        ProtocolStack& wired_port = *ss_named_stack(radio, c.wired);
        // Built by hand and never added to the plan. It serves as the question put to
        // accepts_pelgram_link, and the port passed beside it decides the answer.
        PelgramLink link({&radio_port, ss_named_stack(far, "Radio").get()});

        // Alone: a router and a node whatever the box says.
        for (bool managed : {false, true}) {
            radio.set_is_managed(managed);
            EXPECT_TRUE(radio.is_stand_alone());
            EXPECT_TRUE(radio.is_router());
            EXPECT_TRUE(radio.can_be_router());
            EXPECT_TRUE(radio.is_pelgram_device());
            EXPECT_TRUE(radio.is_pelgram_node());
            EXPECT_TRUE(radio.accepts_pelgram_link(link, radio_port));
            EXPECT_EQ(pages.of(radio), std::vector<PageKind>{PageKind::pelgram});
        }
        // The radio is already a router here, and asking for the role again is answered with
        // false.
        EXPECT_FALSE(radio.set_router(true));

        SsLogger& logger = plan.add_logger("Base", 7);
        // The link is kept because the last part of the test removes exactly this one.
        SharedPtr<DeviceLink> wire = plan.link_logger(radio, wired_port.get_type_id(), logger);
        ASSERT_TRUE(wire);
        // Once wired, the box decides one thing among these checks, whether the radio is a Pelgram
        // node. Router role, link acceptance and page kind are the same with it clear or set. The
        // loop ends with the box set, which the checks after the removal rely on.
        for (bool managed : {false, true}) {
            radio.set_is_managed(managed);
            EXPECT_FALSE(radio.is_router());
            EXPECT_FALSE(radio.can_be_router());
            EXPECT_TRUE(radio.is_pelgram_device());
            EXPECT_EQ(radio.is_pelgram_node(), managed);
            // The same link is refused at the radio port and accepted at the wired port, so the
            // answer hangs on the port and not on the link alone.
            EXPECT_FALSE(radio.accepts_pelgram_link(link, radio_port));
            EXPECT_TRUE(radio.accepts_pelgram_link(link, wired_port));
            EXPECT_EQ(pages.of(radio), std::vector<PageKind>{PageKind::spread_spectrum_radio});
        }
        // Radio is still offered although it already carries the link to the far radio, so a radio
        // port can take further links.
        EXPECT_EQ(free_stack_names(radio), std::vector<std::string>{"Radio"});

        plan.model.remove_link(*wire);
        // The box is still set at this point, so being a node proves little by itself. The router
        // role and the return of the pelgram page are what show that the radio is treated as alone
        // again.
        EXPECT_TRUE(radio.is_router());
        EXPECT_TRUE(radio.is_pelgram_node());
        EXPECT_EQ(pages.of(radio), std::vector<PageKind>{PageKind::pelgram});
        // The box survives the switch and counts again once wired.
        EXPECT_TRUE(radio.get_is_managed());
    }
}

// Every warning of the plan as "station:device: text".
std::vector<std::string> ss_warning_lines(const Model& model)
{
    // Stations, then devices, then warnings, each in the model's order. Comparing the resulting
    // strings with an empty list makes a failing test print the warnings themselves.
    std::vector<std::string> out;
    for (const auto& station : model.get_stations())
        for (const auto& device : station->get_devices())
            for (const StrAsc* text : device->get_warnings())
                out.push_back(std::string(station->get_name().c_str()) + ":" + device->get_name().c_str() + ": " +
                              text->c_str());
    return out;
}

// A radio wired to a logger carries the logger's traffic: the analysis
// neither seeks routes to it nor leaves it the warnings of its time alone.
TEST(SsRadioRoles, AWiredRadioIsNoRouteEndAndForgetsItsWarnings)
{
    for (const RoleCase& c : role_cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.wired);
        SsPlan plan;
        SsLogger& base = plan.add_logger("Base", 7);
        SsLogger& far = plan.add_logger("Far", 8);
        SpreadSpectrumRadio& near_radio = plan.add_radio(c.type, "Near", "Radio");
        SpreadSpectrumRadio& far_radio = plan.add_radio(c.type, "Away", "Radio");
        plan.link_radios(near_radio, far_radio);
        // Taken while both radios are linked to each other but to no logger. Each then counts as a
        // route end of its own, and the near radio has no way to reach the Base logger.
        const std::vector<std::string> alone = ss_warning_lines(plan.model);
        EXPECT_NE(std::find(alone.begin(), alone.end(), "Near:Radio: There is no Pelgram route to Base:Logger"),
                  alone.end());

        ASSERT_TRUE(plan.link_logger(near_radio, ss_named_stack(near_radio, c.wired)->get_type_id(), base));
        ASSERT_TRUE(plan.link_logger(far_radio, ss_named_stack(far_radio, c.wired)->get_type_id(), far));
        // The whole list has to be empty, not just the one warning found above. That also covers
        // the far radio and the two loggers.
        EXPECT_EQ(ss_warning_lines(plan.model), std::vector<std::string>{});
        const PelgramNetwork& network = plan.model.get_pelgram_network();
        EXPECT_NE(network.find_route(&base, &far), network.get_routes().end());
        // The plan has two loggers and two radios, yet the network counts two devices. The radios'
        // boxes are clear here, so wired radios in this state stay out of the list.
        EXPECT_EQ(network.get_pelgram_devices().size(), 2u);
    }
}

// Tries each ordered pair of ports, including a port with itself. The one refusal is from the
// radio port back to the radio port; a wired port paired with itself is still answered with true.
TEST(SsRadioRoles, NoRelayFromTheRadioPortToItself)
{
    for (uint4 type : {71u, 78u, 11u, 49u}) {
        SsPlan plan;
        SpreadSpectrumRadio& radio = plan.add_radio(type);
        const ProtocolStack& radio_port = radio.radio_stack();
        for (const auto& a : radio.get_stacks())
            for (const auto& b : radio.get_stacks())
                EXPECT_EQ(radio.relays_between(*a, *b), !(a.get() == &radio_port && b.get() == &radio_port))
                    << type << " " << a->get_name().c_str() << " " << b->get_name().c_str();
    }
}

// The set of properties depends on the wiring: a lone radio writes its address without the box,
// and an attached one writes both. Reading is then checked as a single step that either takes both
// values or changes nothing.
TEST(SsRadioRoles, PropertiesOfAnAttachedRadioAreTheBoxAndTheAddress)
{
    SsPlan plan;
    SpreadSpectrumRadio& radio = plan.add_radio(78);
    radio.set_pelgram_address(12);

    Xml::Element alone(u"properties");
    radio.write_properties(alone);
    EXPECT_FALSE(alone.has_attr(u"is-managed"));
    EXPECT_EQ(alone.get_attr_uint2(u"pelgram-address"), 12);

    // This link alone makes is-managed appear in the next write. Nothing has ticked the box, so it
    // is written as false.
    plan.link_logger(radio, ss_named_stack(radio, "RS-232")->get_type_id(), plan.add_logger("Base", 7));
    Xml::Element attached(u"properties");
    radio.write_properties(attached);
    EXPECT_FALSE(attached.get_attr_bool(u"is-managed"));
    EXPECT_EQ(attached.get_attr_uint2(u"pelgram-address"), 12);

    Xml::Element edited(u"properties");
    edited.set_attr_bool(true, u"is-managed");
    edited.set_attr_uint2(30, u"pelgram-address");
    // Clears the changed state left by the setup, so that is_changed below can be true only
    // through read_properties.
    radio.mark_changed(false, false);
    radio.read_properties(edited);
    EXPECT_TRUE(radio.get_is_managed());
    EXPECT_EQ(radio.get_pelgram_address(), 30);
    EXPECT_TRUE(radio.is_changed());

    // A snapshot without the address changes neither value.
    Xml::Element partial(u"properties");
    // The box value given here is valid and differs from the stored one. If read_properties stored
    // it before finding the address missing, the box would end up clear after the throw. Both
    // values must therefore be read before either is stored.
    partial.set_attr_bool(false, u"is-managed");
    EXPECT_ANY_THROW(radio.read_properties(partial));
    EXPECT_TRUE(radio.get_is_managed());
    EXPECT_EQ(radio.get_pelgram_address(), 30);
}

// The refusal goes into page markup, so the ampersand and angle brackets in the holder's names
// must arrive escaped. The radio's own current address, 12, is accepted even though the Twin
// logger has it as well; otherwise a page could not be confirmed without changing the address.
TEST(SsRadioRoles, ThePagesAddressRuleRefusesATakenAddressNamingItsHolder)
{
    struct Case {
        uint4 type;
        uint2 address;
        std::string refusal;   // empty: taken
    };
    const Case cases[] = {
        {71, 12, ""},   // its own, although Twin has it too
        {71, 21, "The Pelgram address is the same as that used by S&amp;T:Log&lt;2&gt;"},
        {80, 21, "The Pelgram address is the same as that used by S&amp;T:Log&lt;2&gt;"},
        {12, 21, "The Pelgram address is the same as that used by S&amp;T:Log&lt;2&gt;"},
        {50, 22, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.address));
        SsPlan plan;
        SpreadSpectrumRadio& radio = plan.add_radio(c.type);
        radio.set_pelgram_address(12);
        plan.add_logger("S&T", 21, "Log<2>");
        plan.add_logger("South", 12, "Twin");
        plan.link_logger(radio, ss_named_stack(radio, "RS-232")->get_type_id(), plan.add_logger("Base", 7));
        // The answer has to be the same with the box clear and set, so the rule does not depend on
        // the radio being a node.
        for (bool managed : {false, true}) {
            radio.set_is_managed(managed);
            EXPECT_EQ(std::string(radio.address_refusal(c.address).c_str()), c.refusal) << managed;
        }
        // This text is for a stored value that the page cannot show, such as 5000 against an upper
        // bound of 4094. It is formed from the number passed in, without touching the radio's
        // address of 12.
        EXPECT_EQ(std::string(radio.unshowable_address_text(5000).c_str()),
                  "The stored Pelgram address 5000 lies outside 0 to 4094: choose another");
    }
}

// ---- plan children ----

std::string child_text(Xml::Element& element)
{
    std::string out;
    for (const auto& child : element) {
        // The two spellings differ only in the first letter and mean different families, so the
        // comparison must respect case.
        if (child->get_name() == StrUni(u"spreadSpectrum") || child->get_name() == StrUni(u"SpreadSpectrum")) {
            out += child->get_name().to_utf8().c_str();
            // Looking the attributes up in a fixed order keeps the text independent of the order
            // in which the element stores them.
            for (const char16_t* attr : {u"version", u"is-managed"})
                if (child->has_attr(attr))
                    out += std::string(" ") + StrUni(attr).to_utf8().c_str() + "=" +
                           child->get_attr_str(attr).to_utf8().c_str();
            for (const auto& inner : *child)
                out += std::string(" <") + inner->get_name().to_utf8().c_str() + ">" +
                       inner->get_cdata().to_utf8().c_str();
            out += ";";
        }
    }
    return out;
}

// There are three forms. Type 71 writes a lower-case child with an attribute, type 79 the
// capitalised name with an attribute, and types 12 and 50 the capitalised name with a version and
// an inner element. Since 79 and 12 share the name, a reader has to look at the form as well.
TEST(SsRadioPlan, EachFamilyWritesAndReadsOnlyItsOwnChild)
{
    struct Case {
        uint4 type;
        const char* written;   // with the box ticked
    };
    const Case cases[] = {
        {71, "spreadSpectrum is-managed=true;"},
        {79, "SpreadSpectrum is-managed=true;"},
        {12, "SpreadSpectrum version=1 <is-managed>true;"},
        {50, "SpreadSpectrum version=1 <is-managed>true;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SsPlan plan;
        SpreadSpectrumRadio& radio = plan.add_radio(c.type);
        radio.set_is_managed(true);
        Xml::Element element(u"device");
        radio.write_xml(element);
        EXPECT_EQ(child_text(element), c.written);

        SpreadSpectrumRadio& back = plan.add_radio(c.type, "Back");
        back.read_xml(element);
        EXPECT_TRUE(back.get_is_managed());

        // The other families' children mean nothing to it.
        for (uint4 other : {71u, 79u, 12u}) {
            SpreadSpectrumRadio& writer = plan.add_radio(other, ("W" + std::to_string(other)).c_str());
            // Families are compared by address, so types that share one family object count as the
            // same family and are skipped here.
            if (&writer.get_family() == &radio.get_family())
                continue;
            writer.set_is_managed(true);
            Xml::Element foreign(u"device");
            writer.write_xml(foreign);
            SpreadSpectrumRadio& reader = plan.add_radio(c.type, ("R" + std::to_string(other)).c_str());
            reader.read_xml(foreign);
            // The writer's box was set, so a reader that understood the foreign child would now
            // have its own box set too.
            EXPECT_FALSE(reader.get_is_managed()) << other;
        }
    }
}

// An unusable value for the box is not an error in a plan. The read succeeds and the box stays
// clear, unlike read_properties, which throws when a value is missing.
TEST(SsRadioPlan, AMissingOrUnreadableChildLeavesTheBoxClear)
{
    struct Case {
        uint4 type;
        const char* child;
        const char* attribute;   // null: the value as an element of its own
        const char* value;       // null: no value at all
    };
    const Case cases[] = {
        {71, "spreadSpectrum", "is-managed", "perhaps"},
        {71, "spreadSpectrum", "is-managed", nullptr},
        {71, "SpreadSpectrum", "is-managed", "true"},   // the JX271's spelling
        {78, "SpreadSpectrum", "is-managed", "2x"},
        {11, "SpreadSpectrum", nullptr, "maybe"},
        {11, "SpreadSpectrum", nullptr, nullptr},
        {49, "Other", nullptr, "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.child + " " + (c.value ? c.value : "-"));
        SsPlan plan;
        SpreadSpectrumRadio& radio = plan.add_radio(c.type);
        Xml::Element element(u"device");
        // A full device element is written first and only the family's own child is then
        // exchanged. Whatever else read_xml looks for is still there, so the result depends on the
        // exchanged child alone.
        radio.write_xml(element);
        element.erase_child(element.find_child(StrUni(radio.get_family().plan_child, false)));
        SharedPtr<Xml::Element> child(new Xml::Element(StrUni(c.child, false)));
        // With a null value the child is still added, but empty. This separates a child without a
        // value from one whose value cannot be read.
        if (c.value != nullptr) {
            if (c.attribute != nullptr)
                child->set_attr_str(StrAsc(c.value), StrUni(c.attribute, false));
            else
                child->add_child(SharedPtr<Xml::Element>(new Xml::Element(u"is-managed", StrUni(c.value, false))));
        }
        element.add_child(child);
        SpreadSpectrumRadio& back = plan.add_radio(c.type, "Back");
        EXPECT_NO_THROW(back.read_xml(element));
        EXPECT_FALSE(back.get_is_managed());
    }
}

// The saved text has to carry the box, the address, the hop sequence and both links. The role is
// not set after loading: the radio is no router because its logger link came back with the plan.
TEST(SsRadioPlan, AnAttachedRadioKeepsItsBoxThroughSaveAndLoad)
{
    for (uint4 type : {72u, 80u, 13u, 51u}) {
        SCOPED_TRACE(type);
        SsPlan plan;
        SpreadSpectrumRadio& radio = plan.add_radio(type, "Hill", "Radio");
        SsLogger& logger = plan.add_logger("Base", 7);
        plan.link_logger(radio, ss_named_stack(radio, "RS-232")->get_type_id(), logger);
        radio.set_is_managed(true);
        radio.set_pelgram_address(33);
        SpreadSpectrumRadio& far = plan.add_radio(type, "Far", "Far");
        plan.link_radios(radio, far);
        radio.radio_layer().set_hop_sequence(4, true, true);
        const std::string text = plan_text(plan.model);

        PlanRead read = read_text(text);
        SpreadSpectrumRadio* back = nullptr;
        // Two radios of the same type are in the plan, so the device name picks the right one. The
        // pointer found belongs to the model held by read, which has to stay alive for the checks
        // below.
        for (const auto& station : read.model->get_stations())
            for (const auto& device : station->get_devices())
                if (auto* found = dynamic_cast<SpreadSpectrumRadio*>(device.get()))
                    if (found->get_name() == StrAsc("Radio"))
                        back = found;
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->get_is_managed());
        EXPECT_FALSE(back->is_router());
        EXPECT_TRUE(back->is_pelgram_node());
        EXPECT_EQ(back->get_pelgram_address(), 33);
        EXPECT_EQ(back->radio_layer().get_hop_sequence(), 4);
        // Saving the loaded plan again must give the same text character for character. This
        // catches values lost or altered on the way that have no check of their own above.
        EXPECT_EQ(plan_text(*read.model), text);
    }
}

// Other than the box, a value of the radio network that does not fit fails the whole read. The
// message must name both the element and the attribute, so that the place can be found in a large
// plan.
TEST(SsRadioPlan, ARadioNetworkValueOutOfRangeFailsTheReadNamingIt)
{
    SsPlan plan;
    plan.link_radios(plan.add_radio(11), plan.add_radio(11, "Far"));
    std::string text = plan_text(plan.model);
    const std::string good = "hop-sequence=\"0\"";
    const auto at = text.find(good);
    // The search relies on an unset hop sequence being written as 0. Without this stop, a text
    // that no longer contains it would make replace throw for an unrelated reason.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, good.size(), "hop-sequence=\"300\"");
    try {
        read_text(text);
        // FAIL returns from the test, so a read that succeeds is reported here and does not reach
        // the handler.
        FAIL() << "read";
    } catch (const std::exception& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("RadioNetwork"), std::string::npos) << what;
        EXPECT_NE(what.find("hop-sequence"), std::string::npos) << what;
    }
}

// ---- link notes ----

TEST(SsRadioNotes, RadioLinksShowTheNetworkTableAndSdc10And11TheSystemNote)
{
    struct Case {
        uint4 type;
        const char* own;
        int4 power_mode;
        std::string notes;   // "" : the framework's (checked apart)
    };
    // Builds the expected network table for hop sequence 3, net address 9 and retry level 1, which
    // is shown as Low. The hopping row is left out on request, and the power text is put in as
    // given.
    auto table = [](bool hop, const char* power) {
        return std::string("<table>") + (hop ? "<tr><td>Hopping Sequence:</td><td>3</td></tr>" : "") +
               "<tr><td>Net Address:</td><td>9</td></tr><tr><td>Power Mode:</td><td>" + power +
               "</td></tr><tr><td>Retry Level:</td><td>Low</td></tr></table>";
    };
    const std::string os_note = "<p>The operating system of the JX263 must be version 4 or newer in order to "
                                "support\nSDC10 or SDC11</p>";
    // Type 78 is the row without a hopping line, although its layer is given 3 like the others.
    // Power mode 5 has no text, so its cell stays empty while the row remains.
    const Case cases[] = {
        {11, "Radio", 0, table(true, "Always On")},
        {11, "SDC10", 0, os_note},
        {11, "SDC11", 0, os_note},
        {71, "Radio", 1, table(true, "1 Second Duty Cycle")},
        {78, "Radio", 3, table(false, "0.5 Second Duty Cycle")},
        {79, "Radio", 4, table(true, "4 Second Duty Cycle")},
        {80, "Radio", 5, table(true, "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.own);
        SsPlan plan;
        SpreadSpectrumRadio& radio = plan.add_radio(c.type);
        RadioNetworkMember& layer = radio.radio_layer();
        layer.set_hop_sequence(3, true, false);
        layer.set_net_address(9, true, false);
        layer.set_power_mode(c.power_mode, true, false);
        layer.set_retry_level(1, true, false);
        const ProtocolStack& own = *ss_named_stack(radio, c.own);
        // The partner is just another port of the same radio. The expected notes come from the
        // radio's own port, so a full link is not needed.
        const ProtocolStack& partner = *ss_named_stack(radio, "RS-232");
        EXPECT_TRUE(radio.needs_link_check(own, partner));
        EXPECT_EQ(ss_link_notes(radio, own, partner), c.notes);
    }
}

TEST(SsRadioNotes, OtherPortsAndTheJx263aFamilysSdc10HaveTheFrameworksNotes)
{
    for (uint4 type : {71u, 78u, 12u}) {
        SsPlan plan;
        SpreadSpectrumRadio& radio = plan.add_radio(type);
        SsLogger& logger = plan.add_logger("Base", 7);
        for (const char* own : {"SDC10", "SDC8", "RS-232"}) {
            const ProtocolStack& own_stack = *ss_named_stack(radio, own);
            const ProtocolStack& partner = *logger.get_stacks().front();
            // Type 12 on SDC10 is the one combination left out, because that port carries the
            // system note there. The other eight are checked.
            if (type != 12 || std::string(own) != "SDC10") {
                // The qualified call bypasses the radio's override and yields the framework's own
                // answer, so the test follows the framework if that answer changes.
                EXPECT_EQ(radio.needs_link_check(own_stack, partner),
                          radio.DeviceBase::needs_link_check(own_stack, partner));
                EXPECT_EQ(ss_link_notes(radio, own_stack, partner).find("operating system"), std::string::npos)
                    << type << " " << own;
            }
        }
    }
}

// Type 13 must name the JX266 where type 11 names the JX263, so the model in the sentence comes
// from the type.
TEST(SsRadioNotes, TheSystemNoteNamesEachTypesModel)
{
    // The note's own markup stays as it is.
    SsPlan plan;
    SpreadSpectrumRadio& radio = plan.add_radio(13);
    const std::string notes = ss_link_notes(radio, *ss_named_stack(radio, "SDC11"), *ss_named_stack(radio, "RS-232"));
    // A search backwards from position 0 can match only at the start, so this tests that the notes
    // begin with the paragraph.
    EXPECT_EQ(notes.rfind("<p>The operating system of the JX266 must", 0), 0u) << notes;
}

// ---- the network map ----

std::vector<std::pair<std::string, std::string>> map_settings(Xml::Element& device)
{
    std::vector<std::pair<std::string, std::string>> out;
    SharedPtr<Xml::Element> settings = device.find_elem(u"settings");
    if (!settings)
        return out;
    for (const auto& setting : *settings)
        out.emplace_back(setting->get_attr_str(u"id").to_utf8().c_str(), setting->get_cdata().to_utf8().c_str());
    return out;
}

// A lone radio becomes a device element of its own, named from station and address: station S with
// address 12 gives S-12. A model prefix goes in front with an underscore, as in Net_S-12, and an
// empty prefix adds no underscore.
TEST(SsRadioMap, AStandAloneRadioEntersTheMapOnceAndAnAttachedOneNever)
{
    struct Case {
        uint4 type;
        const char* prefix;
        const char* name;
    };
    const Case cases[] = {{11, "", "S-12"}, {49, "P", "P_S-12"}, {71, "", "S-12"}, {109, "Net", "Net_S-12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SsPlan plan;
        plan.model.set_model_prefix(c.prefix);
        auto server_station = add_test_station(plan.model, {server_computer_type});
        DeviceBase& server = *server_station->get_devices().at(0);
        ProtocolStack& far = *server.get_stacks().front();
        SpreadSpectrumRadio& radio = plan.add_radio(c.type, "S", "Radio");
        radio.set_pelgram_address(12);
        radio.get_station()->set_notes("Ridge & <b>");
        ProtocolStack& own = radio.radio_stack();
        PelgramLink hop({&far, &own});
        SharedPtr<Xml::Element> root(new Xml::Element(u"network-map"));

        SharedPtr<Xml::Element> element = radio.make_network_map(root, own, root, server, hop);
        ASSERT_NE(element.get_rep(), root.get_rep());
        EXPECT_EQ(element->get_name(), StrUni(u"device"));
        EXPECT_EQ(element->get_attr_str(u"type").to_utf8(), "45");
        EXPECT_EQ(element->get_attr_str(u"name").to_utf8(), c.name);
        // The notes are expected with their ampersand and brackets unescaped, since the element
        // holds plain text.
        const std::vector<std::pair<std::string, std::string>> settings = {{"55", "12"}, {"90", "Ridge & <b>"}};
        EXPECT_EQ(map_settings(*element), settings);
        // Exported again: the same element, nothing added.
        EXPECT_EQ(radio.make_network_map(root, own, root, server, hop).get_rep(), element.get_rep());
        EXPECT_EQ(root->child_count(), 1u);

        // Attached: the route goes on under the parent and nothing is added.
        plan.link_logger(radio, ss_named_stack(radio, "RS-232")->get_type_id(), plan.add_logger("Base", 7));
        // A new root is needed because the old one already holds the radio's element. The call
        // must return the parent it was given, so that the next device of the route is placed
        // there.
        SharedPtr<Xml::Element> fresh(new Xml::Element(u"network-map"));
        EXPECT_EQ(radio.make_network_map(fresh, own, fresh, server, hop).get_rep(), fresh.get_rep());
        EXPECT_FALSE(fresh->has_children());
    }
}

} // namespace
