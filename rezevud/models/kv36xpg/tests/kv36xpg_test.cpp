// The KV36X-PG family in plans: the ports of each variant, the router
// flag in the plan file, the network-map entry, the activities, the
// configuration summary with its port texts, and the instruction help of
// the activities.
#include "foundation/html.h"
#include "foundation/tests/support/test_secret_key.h"
#include "foundation/xml.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/datalogger_device.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/shipped_library.h"
#include "rezevud/models/kv36xpg/dev_kv36xpg.h"
#include "rezevud/models/kv36xpg/kv36xpg_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"
#include "tunevo/settings/setting.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace T = Kv36xPgType;
namespace P = Kv36xPgPort;

// A box of our own that takes every activity, with a partner port for each
// port of the family: QR I/O of kinds 3, 5, 1 and 7 (the SDC7, SDC8, ME and
// YM560 roles' partners) and RS-232.
constexpr uint4 kv36xpg_partner_type = 1347;
constexpr int4 partner_rs232 = 1;
// SDC7 (2) becomes 12, SDC8 13, ME 14 and YM560 15, clear of the partner's RS232 port, which is 1.
// RS232 does not go through here; link_partner picks it by hand.
int4 partner_port_of(int4 family_port)
{
    return 10 + family_port;
}

// Its five stacks share one Pelgram layer, whereas a logger makes a new one for each port. The
// serial layer comes first and the Pelgram layer last, the order the logger's own stacks have.
class Kv36xPgPartner : public TestDevice {
public:
    Kv36xPgPartner(uint4 type_code, uint4 id) : TestDevice(type_code, id, pelgram_logger_traits(false))
    {
        pelgram_layer = SharedPtr<ProtocolStackMember>(new TestPelgramMember(this));
        add_port(partner_rs232, 1, "RS232",
                 {SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 2, 1200, 38400, 115200, false)),
                  pelgram_layer});
        // Each partner role is one above the logger's for the same port: 2 and 3 for SDC7, 4 and 5
        // for SDC8, 0 and 1 for ME, 6 and 7 for YM560. Changing a role in the logger's port table
        // needs the same step here, or link_partner may fail to join them.
        const std::pair<int4, int4> qrio[] = {{P::sdc7, 3}, {P::sdc8, 5}, {P::me, 1}, {P::ym560, 7}};
        for (auto [family_port, kind] : qrio)
            add_port(partner_port_of(family_port), 1, "QR I/O",
                     {SharedPtr<ProtocolStackMember>(new QrioStackMember(this, kind, 115200, 1200, 9600, false)),
                      pelgram_layer});
    }
    bool supports_activity(uint4 kind) const override
    {
        (void)kind;
        return true;
    }
};

class PartnerCreator : public DeviceCreator {
public:
    PartnerCreator() : DeviceCreator(kv36xpg_partner_type, "K36P") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return SharedPtr<DeviceBase>(new Kv36xPgPartner(kv36xpg_partner_type, id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "KV36X-PG partner"; }
};

// Turns each setting into id=text, in the summary's order, so a test can compare whole lists:
// address 21 becomes 1000=21. One closing newline is cut off, and an empty text stays empty.
std::vector<std::string> summary_lines(const Tev::Tunevo::ConfigSummary& summary)
{
    std::vector<std::string> lines;
    for (const auto& setting : summary.get_settings()) {
        std::ostringstream out;
        setting->format(out, false);
        std::string text = out.str();
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        lines.push_back(std::to_string(setting->get_desc().get_identifier()) + "=" + text);
    }
    return lines;
}

// Gathers id and text of each setting in document order, so comparing with a list also checks the
// order in which make_network_map adds them. Children of the device other than settings are passed
// over.
std::vector<std::pair<std::string, std::string>> map_settings(const Tev::Xml::Element& device)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& holder : device)
        if (holder->get_name() == Tev::StrUni(u"settings"))
            for (const auto& setting : *holder)
                out.emplace_back(setting->get_attr_str(u"id").to_utf8().c_str(),
                                 setting->get_cdata().to_utf8().c_str());
    return out;
}

// Gives each test a fresh model and builds small plans in it. The helpers put a logger or partner
// in a station of its own and return plain references, which hold as long as the model keeps the
// device.
class Kv36xPg : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The type table has to stand before the family's maker is bound to it, and both before
        // add_logger asks for a device by type code.
        register_device_types();
        register_kv36xpg_models();
        register_test_types();
        // Registered once; a second registration is refused.
        DeviceCreator::register_creator(std::make_unique<PartnerCreator>());
    }

    DevKv36XPg& add_logger(uint4 type, uint2 address = 0)
    {
        // The cast to a reference throws if the type code makes another class, so a wrong binding
        // stops the test here. Address 0 leaves the logger's address as it is.
        auto& logger = dynamic_cast<DevKv36XPg&>(*add_test_station(model, {type})->get_devices().front());
        if (address != 0)
            logger.set_pelgram_address(address);
        return logger;
    }
    Kv36xPgPartner& add_partner(uint2 address = 0)
    {
        auto& partner = dynamic_cast<Kv36xPgPartner&>(*add_test_station(model, {kv36xpg_partner_type})->get_devices().front());
        if (address != 0)
            partner.set_pelgram_address(address);
        return partner;
    }
    // The family port linked to a partner's matching port.
    Kv36xPgPartner& link_partner(DevKv36XPg& logger, int4 family_port, uint2 address = 0)
    {
        Kv36xPgPartner& partner = add_partner(address);
        const int4 theirs = family_port == P::rs232 ? partner_rs232 : partner_port_of(family_port);
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and this
        // function returns a reference.
        EXPECT_TRUE(model.add_link(logger.port(family_port), partner.find_or_make_stack(theirs, 1))) << family_port;
        return partner;
    }

    // Declared ahead of the model, so it is made first and is still there while the model is torn
    // down.
    Tev::Testing::TestSecretKey key;
    Model model;
};

// Newlines are removed, not turned into spaces, so words that a text breaks across lines run
// together; that is why the expected help below holds such forms as inthe and includedin.
std::string html_of(Tev::Html::Tag& tag)
{
    std::ostringstream out;
    tag.format_children(out);
    std::string text = out.str();
    std::erase(text, '\n');
    return text;
}

} // namespace

// The map and summary types are written out here, so a swapped case in row_of or get_summary_type
// fails: 24 goes with 42 and 6, 25 with 41 and 5.
TEST_F(Kv36xPg, EachVariantHasItsPortsAndTypes)
{
    const struct {
        uint4 type;
        std::vector<std::string> ports;
        uint4 map_type;
        uint2 summary_type;
    } rows[] = {
        {T::kv36x, {"SDC7", "SDC8", "ME", "YM560"}, 40, 4},
        {T::kv17x, {"RS232", "SDC7", "SDC8", "ME", "YM560"}, 42, 6},
        {T::kv830, {"SDC7", "SDC8", "ME", "YM560"}, 41, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        const DeviceCreator& creator = DeviceCreator::find(row.type);
        EXPECT_TRUE(creator.can_be_station());
        EXPECT_FALSE(creator.can_be_peripheral());
        EXPECT_TRUE(creator.in_category(1));
        DevKv36XPg& logger = add_logger(row.type);
        EXPECT_EQ(stack_names(logger.get_stacks()), row.ports);
        EXPECT_EQ(logger.get_map_type(), row.map_type);
        EXPECT_EQ(logger.get_summary_type(), row.summary_type);
        EXPECT_TRUE(logger.is_pelgram_device());
        EXPECT_TRUE(logger.can_be_router());
        EXPECT_FALSE(logger.is_router());
        EXPECT_FALSE(logger.has_security_codes());
        EXPECT_FALSE(logger.has_encryption_key());
        ASSERT_EQ(logger.get_todo_items().size(), 1u);
        EXPECT_NE(dynamic_cast<TunevoTodoItem*>(logger.get_todo_items().front().get_rep()), nullptr);
        // Plain Pelgram layers: no packet size.
        for (const auto& stack : logger.get_stacks())
            EXPECT_EQ(stack->get_members().back()->get_max_packet_size(), no_value);
    }
}

TEST_F(Kv36xPg, ALinkedSdc7LeavesTheOtherPortsToOffer)
{
    for (uint4 type : {T::kv36x, T::kv17x}) {
        SCOPED_TRACE(type);
        DevKv36XPg& logger = add_logger(type);
        // One link fills the serial layer of SDC7: its join count reaches the limit, and
        // list_free_stacks no longer offers it. The unlinked ports stay, in the order of the port
        // table.
        link_partner(logger, P::sdc7);
        std::vector<SharedPtr<ProtocolStack>> free;
        logger.list_free_stacks(free);
        std::vector<std::string> expected{"SDC8", "ME", "YM560"};
        if (type == T::kv17x)
            expected.insert(expected.begin(), "RS232");
        EXPECT_EQ(stack_names(free), expected);
    }
}

TEST_F(Kv36xPg, TheRouterFlagIsKeptInThePlanAndItsChildIsRequired)
{
    // Between two partners that cannot route, the role agent makes it a
    // router.
    DevKv36XPg& router = add_logger(T::kv36x);
    link_partner(router, P::sdc7);
    link_partner(router, P::me);
    EXPECT_TRUE(router.is_router());
    // A single link leaves nothing to route between, so the flag stays false; the plan then holds
    // one element of each value.
    DevKv36XPg& plain = add_logger(T::kv830);
    link_partner(plain, P::me);
    EXPECT_FALSE(plain.is_router());
    const std::string written = plan_text(model);
    EXPECT_NE(written.find("<KV36x-PG is-router=\"true\" />"), std::string::npos) << written.substr(0, 3000);
    EXPECT_NE(written.find("<KV36x-PG is-router=\"false\" />"), std::string::npos);
    // Writing the plan that was read must give the same text again, which covers the flag both
    // ways. The read-back router also has to be unchanged, as loading a flag is no edit.
    PlanRead read = read_text(written);
    EXPECT_EQ(plan_text(*read.model), written);
    auto& back = dynamic_cast<DevKv36XPg&>(*read.model->find_device(router.get_id()));
    EXPECT_TRUE(back.is_router());
    EXPECT_FALSE(back.is_changed());

    const struct {
        const char* what;
        const char* from;
        const char* to;
        const char* named;
    } spoiled[] = {
        {"no flag", "<KV36x-PG is-router=\"true\" />", "<KV36x-PG />", "is-router"},
        {"an unreadable flag", "<KV36x-PG is-router=\"true\" />", "<KV36x-PG is-router=\"maybe\" />", "is-router"},
    };
    for (const auto& row : spoiled) {
        SCOPED_TRACE(row.what);
        std::string text = written;
        text.replace(text.find(row.from), std::string(row.from).size(), row.to);
        // Both rows have to throw: a broken flag ends the whole read, unlike a missing element,
        // which costs the plan just this device. The message must name the attribute.
        try {
            read_text(text);
            ADD_FAILURE() << "the plan reads";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(row.named), std::string::npos) << error.what();
        }
    }
}

TEST_F(Kv36xPg, TheMapEntryIsNamedByTheKitAndReusedWhereFound)
{
    // The entry's name is built from the plan's prefix with an underscore, the station's name, and
    // a dash and the device's name when the device is not the first of its station.
    for (auto [prefix, second, name] : {std::tuple{"", false, "S"}, {"P", false, "P_S"}, {"P", true, "P_S-Second"}}) {
        SCOPED_TRACE(name);
        Model plan;
        plan.set_model_prefix(prefix);
        DeviceBase& server = *add_test_station(plan, {server_computer_type})->get_devices().front();
        ProtocolStack& far = *server.get_stacks().front();
        SharedPtr<Station> station = add_test_station(plan, {T::kv36x, T::kv830});
        station->set_name("S");
        station->set_notes("n & <m>");
        auto& logger = dynamic_cast<DevKv36XPg&>(*station->get_devices().at(second ? 1 : 0));
        // Named Second in each round, though the name appears just when the logger is the
        // station's second device: at index 0 the entry is called S or P_S.
        logger.set_name("Second");
        logger.set_pelgram_address(44);
        SharedPtr<Tev::Xml::Element> root(new Tev::Xml::Element(u"network-map"));
        ProtocolStack& own = *logger.port(P::sdc7);
        PelgramLink hop({&far, &own});
        SharedPtr<Tev::Xml::Element> element = logger.make_network_map(root, own, root, server, hop);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->get_attr_str(u"name").to_utf8(), name);
        EXPECT_EQ(element->get_attr_str(u"type").to_utf8(), second ? "41" : "40");
        // No setting 3 here, because the plain Pelgram layer has no packet size. Setting 5 comes
        // last, as add_network_map_entry runs after the logger's own settings are in.
        EXPECT_EQ(map_settings(*element), (std::vector<std::pair<std::string, std::string>>{
                                              {"55", "44"}, {"80", "true"}, {"90", "n & <m>"},
                                              {"5", disabled_collect_schedule}}));
        // Found again, deeper in another map too: given back as it is.
        EXPECT_EQ(logger.make_network_map(root, own, root, server, hop).get(), element.get());
        // The entry held here lies two levels down and has a name and type but no settings.
        // make_network_map must return it untouched, so it still has no children afterwards and
        // the root still has one.
        SharedPtr<Tev::Xml::Element> other(new Tev::Xml::Element(u"network-map"));
        SharedPtr<Tev::Xml::Element> port = other->add_child(SharedPtr<Tev::Xml::Element>(new Tev::Xml::Element(u"device")));
        SharedPtr<Tev::Xml::Element> held = port->add_child(SharedPtr<Tev::Xml::Element>(new Tev::Xml::Element(u"device")));
        held->set_attr_str(Tev::StrAsc(name), u"name");
        held->set_attr_uint4(second ? 41 : 40, u"type");
        EXPECT_EQ(logger.make_network_map(other, own, other, server, hop).get(), held.get());
        EXPECT_EQ(held->child_count(), 0u);
        EXPECT_EQ(other->child_count(), 1u);
    }
}

TEST_F(Kv36xPg, ActivitiesAcceptedAndProposed)
{
    DevKv36XPg& logger = add_logger(T::kv36x);
    DevKv36XPg& other = add_logger(T::kv17x);
    Kv36xPgPartner& open = add_partner();
    // Kinds 1, 2, 3 and 6 are the four in the accepted list; the others in the range must be
    // refused.
    for (uint4 kind = 1; kind <= 7; ++kind)
        EXPECT_EQ(logger.supports_activity(kind), kind == 1 || kind == 2 || kind == 3 || kind == 6) << kind;
    auto kinds_toward = [&](DeviceBase& target) {
        std::vector<SharedPtr<ActivityBase>> proposed;
        logger.make_default_activities(proposed, target);
        std::vector<uint4> kinds;
        for (const auto& activity : proposed)
            kinds.push_back(activity->get_kind());
        return kinds;
    };
    EXPECT_EQ(kinds_toward(open), (std::vector<uint4>{activity_set_variable, activity_get_variable,
                                                      activity_one_way_data, activity_callback}));
    // The KV17X-PG does not accept one-way data, so that kind drops out from the middle and the
    // rest keep their order.
    EXPECT_EQ(kinds_toward(other),
              (std::vector<uint4>{activity_set_variable, activity_get_variable, activity_callback}));
    // A kind outside the four that create_activity knows gives a null pointer, not an exception.
    EXPECT_FALSE(logger.create_activity(open, 5));
    EXPECT_FALSE(logger.create_activity(open, activity_file_send));
    // Only what it starts is kept.
    model.add_activity(other.create_activity(logger, activity_set_variable));
    EXPECT_TRUE(logger.get_activities().empty());
    model.add_activity(logger.create_activity(open, activity_get_variable));
    EXPECT_EQ(logger.get_activities().size(), 1u);
}

TEST_F(Kv36xPg, TheSummaryHoldsTheAddressAndEachLinkedPortsText)
{
    ShippedLibrary library;
    DevKv36XPg& bare = add_logger(T::kv36x, 21);
    EXPECT_EQ(summary_lines(*bare.make_config_summary()), (std::vector<std::string>{"1000=21"}));
    // The voice modem's port adds nothing.
    link_partner(bare, P::ym560);
    EXPECT_EQ(summary_lines(*bare.make_config_summary()), (std::vector<std::string>{"1000=21"}));

    // Each row is one verify interval and neighbour with the text they must give: 1500 is cut to
    // 1, an unset interval gives 0, and neighbour 33 on a constrained port is written as 33,1. The
    // range 4000 to 4094 is left out, so 4050 gives the same text as an unconstrained port.
    const struct {
        const char* what;
        uint4 verify;
        bool constrained;
        uint2 neighbour;
        const char* text;
    } rows[] = {
        {"90 s", 90000, false, 30, "90 0"},
        {"unset", no_value, false, 31, "0 0"},
        {"seconds cut", 1500, false, 32, "1 0"},
        {"a constrained neighbour", 90000, true, 33, "90 33,1 0"},
        {"a router's address left out", 90000, true, 4050, "90 0"},
    };
    uint2 address = 100;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        DevKv36XPg& logger = add_logger(T::kv36x, address);
        link_partner(logger, P::sdc7, row.neighbour);
        ProtocolStackMember& pelgram = *logger.port(P::sdc7)->get_members().back();
        ASSERT_TRUE(pelgram.set_verify_interval(row.verify, true));
        // The setter's result counts just where the flag is turned on; for a false flag the call
        // may report false without failing the test.
        ASSERT_TRUE(pelgram.set_constrained(row.constrained, true) || !row.constrained);
        EXPECT_EQ(summary_lines(*logger.make_config_summary()),
                  (std::vector<std::string>{"1000=" + std::to_string(address), std::string("5=") + row.text}));
        ++address;
    }

    // Every port in the summary's order; RS232 on the KV17X-PG only.
    DevKv36XPg& all = add_logger(T::kv17x, 23);
    // Linked in another order than the summary's, so the ids below come out as 4, 5, 6, 7 through
    // the port list in make_config_summary and not through the order of linking.
    for (int4 port : {P::rs232, P::sdc8, P::me, P::sdc7})
        link_partner(all, port);
    const std::vector<std::string> lines = summary_lines(*all.make_config_summary());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "1000=23");
    EXPECT_EQ(lines[1].substr(0, 2), "4=");
    EXPECT_EQ(lines[2].substr(0, 2), "5=");
    EXPECT_EQ(lines[3].substr(0, 2), "6=");
    EXPECT_EQ(lines[4].substr(0, 2), "7=");
}

TEST_F(Kv36xPg, TheRouteGivesThePortCodeNameAndTargetFromEitherEnd)
{
    const struct {
        int4 port;
        uint4 code;
        const char* name;
    } rows[] = {
        {P::me, 2, "ME 9600 Baud"}, {P::ym560, 16, "YM560"}, {P::sdc7, 17, "SDC7"},
        {P::sdc8, 18, "SDC8"},      {P::rs232, 8, "RS232"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Type 24 is used since it is the variant with all five ports. A new logger and partner
        // for each port keeps one direct route between them.
        DevKv36XPg& logger = add_logger(T::kv17x);
        Kv36xPgPartner& partner = link_partner(logger, row.port);
        // Starting from 0 and an empty stream shows that each output was written: none of the
        // expected codes is 0.
        uint4 code = 0;
        std::ostringstream name;
        uint2 target = 0;
        ASSERT_TRUE(logger.get_route_parameters(&code, &name, &target, partner));
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(name.str(), row.name);
        EXPECT_EQ(target, partner.get_pelgram_address());
    }
    // A route stored either way round: the lower address comes first.
    DevKv36XPg& low = add_logger(T::kv36x, 50);
    // Logger 50 is the route's first device toward 60, and logger 70 its last toward 65, so both
    // branches of get_route_parameters run; each must name its own ME port and the partner's
    // address.
    Kv36xPgPartner& high = link_partner(low, P::me, 60);
    DevKv36XPg& higher = add_logger(T::kv36x, 70);
    Kv36xPgPartner& lower = link_partner(higher, P::me, 65);
    for (auto [logger, partner] : {std::pair<DevKv36XPg*, DeviceBase*>{&low, &high}, {&higher, &lower}}) {
        uint4 code = 0;
        std::ostringstream name;
        uint2 target = 0;
        ASSERT_TRUE(logger->get_route_parameters(&code, &name, &target, *partner));
        EXPECT_EQ(code, 2u);
        EXPECT_EQ(name.str(), "ME 9600 Baud");
        EXPECT_EQ(target, partner->get_pelgram_address());
    }
    DevKv36XPg& lone = add_logger(T::kv36x);
    // A logger with no links has no route: the call returns false before it writes, so 9 stays.
    // Null for the other two outputs is allowed.
    uint4 untouched = 9;
    EXPECT_FALSE(lone.get_route_parameters(&untouched, nullptr, nullptr, high));
    EXPECT_EQ(untouched, 9u);
}

TEST_F(Kv36xPg, TheHelpIsTheInstructionTableOfTheKind)
{
    DevKv36XPg& logger = add_logger(T::kv36x, 12);
    Kv36xPgPartner& partner = link_partner(logger, P::me, 345);
    auto help = [&](uint4 kind, DeviceBase& target) {
        SharedPtr<ActivityBase> activity = logger.create_activity(target, kind);
        Tev::Html::Tag container;
        activity->describe_html(container);
        return html_of(container);
    };
    // The codes are those of the letters of callback, 99 97 108 108 98 97 99 107, after the empty
    // row that parts the two instructions.
    const std::string p68 = "<tr></tr><tr><td colspan=\"3\">Extended Parameters 4 Digit (P68)</td></tr>"
                            "<tr><td>1:</td><td>99</td><td>Option</td></tr>"
                            "<tr><td>2:</td><td>97</td><td>Option</td></tr>"
                            "<tr><td>3:</td><td>108</td><td>Option</td></tr>"
                            "<tr><td>4:</td><td>108</td><td>Option</td></tr>"
                            "<tr><td>5:</td><td>98</td><td>Option</td></tr>"
                            "<tr><td>6:</td><td>97</td><td>Option</td></tr>"
                            "<tr><td>7:</td><td>99</td><td>Option</td></tr>"
                            "<tr><td>8:</td><td>107</td><td>Option</td></tr></table>";
    // Value and meaning of parameter 3 are what set and get differ in, so they are the arguments;
    // the port code 2 and address 345 come from the ME link above.
    auto p190 = [&](const char* value, const char* meaning) {
        return std::string("<p>A P190 (Pelgram Send/Get Locations) instruction must be included"
                           "in the datalogger program with parameters matching those in the"
                           "following example (note that a P86 must follow that specifies the"
                           "remote variable name)</p>"
                           "<table><tr><td colspan=\"3\">Pelgram Get/Send Locations (P190)</td></tr>"
                           "<tr><td>1:</td><td>2</td><td>ME 9600 Baud</td></tr>"
                           "<tr><td>2:</td><td colspan=\"2\">345</td></tr>"
                           "<tr><td>3:</td><td>") +
               value + "</td><td>" + meaning +
               "</td></tr>"
               "<tr><td>4:</td><td>0</td><td>security</td></tr>"
               "<tr><td>5:</td><td>1</td><td>remote location</td></tr>"
               "<tr><td>6:</td><td>1</td><td>swath</td></tr>"
               "<tr><td>7:</td><td>1</td><td>local</td></tr>"
               "<tr><td>8:</td><td>2</td><td>result</td></tr>" +
               p68;
    };
    EXPECT_EQ(help(activity_set_variable, partner), p190("26", "Set Value"));
    EXPECT_EQ(help(activity_callback, partner), p190("26", "Set Value"));
    EXPECT_EQ(help(activity_get_variable, partner), p190("27", "Get Value"));
    EXPECT_EQ(help(activity_one_way_data, partner),
              "<p>A P191 (Send Final Storage Data) instruction must be included inthe datalogger program with "
              "parameters that match those in the followingexample.</p>"
              "<table><tr><td colspan=\"3\">Send Final Storage Data (P191)</td></tr>"
              "<tr><td>1:</td><td>2</td><td>ME 9600 Baud</td></tr>"
              "<tr><td>2:</td><td colspan=\"2\">345</td></tr>"
              "<tr><td>3:</td><td>1</td><td>Table ID</td></tr></table>");

    // Without a route: the kind's paragraph alone.
    Kv36xPgPartner& away = add_partner();
    EXPECT_EQ(help(activity_set_variable, away),
              "<p>A P190 (Pelgram Send/Get Locations) instruction must be includedin the datalogger program but "
              "there is no Pelgram route to the targetdevice.</p>");
    EXPECT_EQ(help(activity_one_way_data, away),
              "<p>A P191 (Send Final Storage Data) instruction must be included inthe datalogger program but there "
              "is no Pelgram route to the target device.</p>");

    // The interval changes nothing.
    SharedPtr<ActivityBase> activity = logger.create_activity(partner, activity_get_variable);
    // The activity joins the plan and then reads an interval of 900000; the help must be the same
    // before and after, as it depends on the route and the kind.
    model.add_activity(activity);
    Tev::Html::Tag before;
    activity->describe_html(before);
    Tev::Xml::Element properties(u"properties");
    properties.set_attr_uint4(900000, u"interval");
    activity->read_properties(properties);
    Tev::Html::Tag after;
    activity->describe_html(after);
    EXPECT_EQ(html_of(after), html_of(before));
}

TEST_F(Kv36xPg, ADeviceWithoutItsOwnElementIsLeftOutAndTheRestReads)
{
    // Between two partners, with an activity, in a station of two devices.
    SharedPtr<Station> station = add_test_station(model, {T::kv36x, T::kv830});
    station->set_name("North");
    auto& lost = dynamic_cast<DevKv36XPg&>(*station->get_devices().at(0));
    lost.set_name("Old");
    auto& kept = dynamic_cast<DevKv36XPg&>(*station->get_devices().at(1));
    Kv36xPgPartner& first = link_partner(lost, P::sdc7);
    link_partner(lost, P::me);
    link_partner(kept, P::me);
    model.add_activity(lost.create_activity(first, activity_set_variable));
    // Here first is the target though kept has no link to it; the activity still has to survive
    // the read, as it does not depend on the lost device.
    model.add_activity(kept.create_activity(first, activity_get_variable));
    std::string text = plan_text(model);
    // The first device's own element goes.
    const std::string own = "<KV36x-PG is-router=\"true\" />";
    // The other logger has one link and writes false, so the true element can be found in the plan
    // once and belongs to the lost device.
    ASSERT_NE(text.find(own), std::string::npos) << text.substr(0, 3000);
    text.erase(text.find(own), own.size());

    PlanRead read = read_text(text);
    EXPECT_EQ(read.left_out_devices, (std::vector<StrAsc>{"North:Old"}));
    EXPECT_EQ(read.model->find_device(lost.get_id()), nullptr);
    ASSERT_NE(read.model->find_device(kept.get_id()), nullptr);
    // Index 2 is ME on a variant without RS232, after SDC7 and SDC8; its link is intact.
    EXPECT_EQ(read.model->find_device(kept.get_id())->get_stacks().at(2)->get_join_count(), 1);
    // Its two links and its activity go with it.
    EXPECT_EQ(read.model->get_links().size(), 1u);
    EXPECT_EQ(read.model->get_activities().size(), 1u);
    EXPECT_EQ(read.dropped_activities, 1u);
    // The station stays because its second device was read.
    EXPECT_EQ(read.model->get_stations().size(), model.get_stations().size());
}

TEST_F(Kv36xPg, TheStationSummaryHoldsTheInstructionTableUnderTheActivity)
{
    SharedPtr<Station> station = add_test_station(model, {T::kv36x});
    // The markup characters in the name must not reach the page as a tag, which the last check
    // looks for.
    station->set_name("Pump <1> & co");
    auto& logger = dynamic_cast<DevKv36XPg&>(*station->get_devices().front());
    Kv36xPgPartner& partner = link_partner(logger, P::sdc8, 77);
    model.add_activity(logger.create_activity(partner, activity_set_variable));
    Tev::Html::Empty container;
    station->describe(container, 2);
    const std::string summary = html_of(container);
    const std::size_t quote = summary.find("<blockquote>");
    ASSERT_NE(quote, std::string::npos) << summary;
    // The search starts at the opening blockquote and the table must come before its closing tag,
    // so a table elsewhere in the summary does not pass. SDC8 gives code 18, the partner 77.
    const std::size_t table = summary.find("<table><tr><td colspan=\"3\">Pelgram Get/Send Locations (P190)</td></tr>"
                                           "<tr><td>1:</td><td>18</td><td>SDC8</td></tr>"
                                           "<tr><td>2:</td><td colspan=\"2\">77</td></tr>",
                                           quote);
    EXPECT_NE(table, std::string::npos) << summary;
    EXPECT_LT(table, summary.find("</blockquote>", quote)) << summary;
    // The user's names are text in the summary.
    EXPECT_EQ(summary.find("Pump <1>"), std::string::npos) << summary;
}
