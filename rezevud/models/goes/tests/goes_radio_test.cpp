// The QS746 and QS749 in plans: their types and port, the GOES layers'
// links and settings in plan files, the transmitter a datalogger's layer
// reaches, and the rules of the settings page.
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/goes/goes_page_rules.h"
#include "rezevud/models/goes/tests/support/goes_plan.h"
#include "rezevud/rezevud_strings.h"

#include <gtest/gtest.h>

#include <optional>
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
using G = GoesStackMember;

// Makes the devices through DeviceCreator, not by constructor, so the type table and the family
// binding are covered together with the class. code_of_rates is what both baud rates start with:
// 300 for GOES, 1201 for Meteosat, each a code the settings page offers for that system.
TEST(GoesTypes, BothTransmittersArePeripheralsMadeByTheModel)
{
    // The type table must hold the GOES types before DeviceCreator::find looks for their codes.
    register_goes_test_types();
    struct Case {
        uint4 code;
        const char* model;
        const char* description;
        int4 kind;
        uint2 code_of_rates;
    };
    for (const Case c : {Case{120, "QS746", "QS746 Satellite Transmitter for GOES CS2/v2.0", G::goes_transmitter, 300},
                         Case{121, "QS749", "QS749 Satellite Transmitter for Meteosat", G::meteosat_transmitter,
                              1201}}) {
        const DeviceCreator& creator = DeviceCreator::find(c.code);
        EXPECT_EQ(creator.get_description(), StrAsc(c.description));
        EXPECT_EQ(creator.get_image_file_name(), StrAsc("satellite.png"));
        EXPECT_TRUE(creator.can_be_station());
        // Probes categories 0 to 13 one by one: the device must be in 4 and in none of the others.
        for (int4 category = 0; category < 14; ++category)
            EXPECT_EQ(creator.in_category(category), category == 4) << c.code << " " << category;
        SharedPtr<DeviceBase> device = DeviceCreator::make_device(c.code, 3);
        auto* radio = dynamic_cast<GoesRadio*>(device.get());
        // An ASSERT, since the lines below go through the pointer; device keeps the object alive
        // for the rest of the pass.
        ASSERT_NE(radio, nullptr);
        EXPECT_EQ(radio->get_model_name(), StrAsc(c.model));
        EXPECT_FALSE(radio->is_pelgram_device());
        ASSERT_EQ(radio->get_stacks().size(), 1u);
        const ProtocolStack& port = *radio->get_stacks().front();
        EXPECT_EQ(port.get_name(), StrAsc("RS-232"));
        EXPECT_EQ(port.get_type_id(), 1);
        EXPECT_EQ(port.get_link_preference(), 50);
        ASSERT_EQ(port.get_members().size(), 2u);
        // Compares addresses, not values: the accessors must return the very layers that the port
        // lists.
        EXPECT_EQ(port.get_members()[0].get(), &radio->rs232_layer());
        EXPECT_EQ(port.get_members()[1].get(), &radio->goes_layer());
        EXPECT_EQ(radio->rs232_layer().get_min_baud_rate(), 9600u);
        EXPECT_EQ(radio->rs232_layer().get_baud_rate(), 9600u);
        EXPECT_EQ(radio->rs232_layer().get_max_baud_rate(), 9600u);
        EXPECT_EQ(radio->goes_layer().get_kind(), c.kind);
        EXPECT_EQ(radio->goes_layer().get_settings().self_timed_baud_rate, c.code_of_rates);
        EXPECT_EQ(radio->goes_layer().get_settings().random_baud_rate, c.code_of_rates);
        EXPECT_EQ(goes_kind_from_type(c.code), c.kind);
    }
    // 119 and 122 are the neighbours of the supported range, so a check that is off by one at
    // either end shows here. The constructor must let the exception of goes_kind_from_type out.
    for (uint4 code : {0u, 119u, 122u}) {
        EXPECT_THROW(goes_kind_from_type(code), std::invalid_argument) << code;
        EXPECT_THROW(GoesRadio(code, 1), std::invalid_argument) << code;
    }
}

// Follows the join count of the RS-232 layer through a link and its removal: the port is listed,
// then gone, then listed again. If removal did not give the join back, the transmitter could not
// be linked a second time.
TEST(GoesTransmitter, OffersItsPortUntilLinked)
{
    GoesPlan plan;
    GoesRadio& radio = plan.add_transmitter("Sat", qs746_type_code);
    GoesLogger& logger = plan.add_logger("Logger");
    EXPECT_EQ(free_stack_names(radio), std::vector<std::string>{"RS-232"});
    SharedPtr<DeviceLink> link = plan.link(radio, 1, logger, goes_port);
    EXPECT_TRUE(free_stack_names(radio).empty());
    EXPECT_EQ(radio.goes_layer().get_partners().size(), 1u);
    plan.model.remove_link(*link);
    EXPECT_EQ(free_stack_names(radio), std::vector<std::string>{"RS-232"});
}

// The expected table is symmetric with a false diagonal: no kind pairs with itself, and the two
// transmitters do not pair with each other. Kind 4 stands for a value outside the four named kinds
// and pairs with nothing.
TEST(GoesLayer, PartnersFollowTheKindTable)
{
    register_goes_test_types();
    DeviceBase* none = nullptr;
    const int4 kinds[] = {G::goes_transmitter, G::meteosat_transmitter, G::pass_through, G::logger_port, 4};
    // Rows and columns in the order of kinds.
    const bool accepts[5][5] = {{false, false, true, true, false},
                                {false, false, true, true, false},
                                {true, true, false, true, false},
                                {true, true, true, false, false},
                                {false, false, false, false, false}};
    // Runs all 25 ordered pairs, so each pairing is asked from both sides. For i = 2 and j = 0 a
    // pass-through layer is asked about a GOES transmitter, which it accepts; i = 0 and j = 2 asks
    // the transmitter.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            GoesStackMember a(none, kinds[i]);
            GoesStackMember b(none, kinds[j]);
            EXPECT_EQ(a.is_compatible(b), accepts[i][j]) << kinds[i] << " " << kinds[j];
        }
    // The logger's kind accepts three of the kinds above, but a layer of another class must still
    // be refused.
    GoesStackMember logger(none, G::logger_port);
    Rs232StackMember serial(none, 0, 1200, 9600, 9600, false);
    EXPECT_FALSE(logger.is_compatible(serial));
}

// The page belongs to the logger's layer, yet its title follows the kind of the transmitter
// reached, directly or through an interface. Without a transmitter there is no page at all.
TEST(GoesLayer, TheLoggerFindsItsTransmitterAndItsPage)
{
    struct Case {
        const char* what;
        uint4 type;
        bool through_interface;
        int4 found_kind;
        const char* title;
    };
    const Case cases[] = {
        {"QS746 direct", qs746_type_code, false, G::goes_transmitter, "GOES"},
        {"QS749 direct", qs749_type_code, false, G::meteosat_transmitter, "Meteosat"},
        {"QS749 through the interface", qs749_type_code, true, G::meteosat_transmitter, "Meteosat"},
        {"QS746 through the interface", qs746_type_code, true, G::goes_transmitter, "GOES"},
    };
    for (const Case& c : cases) {
        GoesPlan plan;
        GoesLogger& logger = plan.add_logger("Logger");
        GoesRadio& radio = plan.add_transmitter("Sat", c.type);
        SharedPtr<DeviceLink> link;
        // In both branches link ends up as the join next to the transmitter. Removing it later
        // leaves the logger still joined to the interface in the second case, so the search must
        // also come back empty from a relay that leads nowhere.
        if (c.through_interface) {
            GoesInterface& box = plan.add_interface("Box");
            plan.link(logger, goes_port, box, goes_port);
            link = plan.link(box, goes_second_port, radio, 1);
        } else {
            link = plan.link(logger, goes_port, radio, 1);
        }
        GoesStackMember* found = find_linked_transmitter(logger.goes_layer());
        ASSERT_EQ(found, &radio.goes_layer()) << c.what;
        EXPECT_EQ(found->get_kind(), c.found_kind);
        // Starting at a transmitter, the search returns that same layer.
        EXPECT_EQ(find_linked_transmitter(radio.goes_layer()), &radio.goes_layer());
        EXPECT_TRUE(logger.goes_layer().has_properties());
        EXPECT_FALSE(radio.goes_layer().has_properties());

        std::vector<StrAsc> titles;
        // The page makers are shared between tests. Earlier ones are cleared so that they add no
        // titles, and the clearing at the end of the pass is needed too: the maker registered here
        // refers to titles, which dies with the pass.
        clear_page_makers();
        // The title in the request is all the test looks at, so the maker returns no page and
        // needs no window; make_property_sheets has to cope with that null.
        register_page_maker(PageKind::goes, [&titles](const PageRequest& request) -> PageHost* {
            titles.push_back(request.title);
            return nullptr;
        });
        std::vector<PageHost*> pages;
        logger.goes_layer().make_property_sheets(pages, nullptr, nullptr);
        EXPECT_EQ(titles, std::vector<StrAsc>{StrAsc(c.title)}) << c.what;
        plan.model.remove_link(*link);
        // Emptied first, so that a title found afterwards can only come from the second call.
        titles.clear();
        logger.goes_layer().make_property_sheets(pages, nullptr, nullptr);
        EXPECT_TRUE(titles.empty()) << c.what;
        EXPECT_EQ(find_linked_transmitter(logger.goes_layer()), nullptr);
        clear_page_makers();
    }
}

// The joins form a ring of logger, first and second without a transmitter. A search that did not
// keep track of the layers it has seen would go round for ever, so a failure here may show as a
// test that hangs instead of a failed expectation.
TEST(GoesLayer, ACycleOfPassThroughLayersEnds)
{
    DeviceBase* none = nullptr;
    GoesStackMember logger(none, G::logger_port);
    GoesStackMember first(none, G::pass_through);
    GoesStackMember second(none, G::pass_through);
    // Relays do not pair with relays by the rules; a damaged plan may still
    // bring such joins.
    logger.on_join(&first);
    // Logger and first, and first and second, are joined by a call from each side; second also
    // names the logger, which gets no call in return. The layers are joined directly, without a
    // plan or a link.
    first.on_join(&logger);
    first.on_join(&second);
    second.on_join(&first);
    second.on_join(&logger);
    EXPECT_EQ(find_linked_transmitter(logger), nullptr);
    // The settings search has to end in the same ring, but here there is something to find: the
    // logger next to first.
    EXPECT_EQ(first.find_settings_holder(), &logger);
}

// Call it only on an element known to hold a goes-member child: the result of the lookup is
// dereferenced without a test.
Xml::Element& goes_child(Xml::Element& member)
{
    return *member.find_elem(StrUni(u"goes-member"));
}

TEST(GoesLayer, OnlyTheLoggersLayerWritesItsSettings)
{
    DeviceBase* none = nullptr;
    for (int4 kind : {G::goes_transmitter, G::meteosat_transmitter, G::pass_through, G::logger_port}) {
        GoesStackMember layer(none, kind);
        Xml::Element member(StrUni(u"member"));
        layer.write_xml(member);
        // Compares two truth values, so it fails both when the logger's layer writes no child and
        // when one of the other three kinds writes one.
        EXPECT_EQ(member.find_child(StrUni(u"goes-member")) != member.end(), kind == G::logger_port) << kind;
    }
}

// The layer stores texts without judging them; only the page's rules do. Hence the settings mix
// usable values with ones the page would refuse, and all have to come back letter for letter.
TEST(GoesLayer, TheNineSettingsRoundTripAsWritten)
{
    DeviceBase* none = nullptr;
    GoesStackMember layer(none, G::logger_port);
    GoesStackMember::Settings settings;
    // goes_validate would report 30 and 23 for this text: parsing stops at Z and leaves 0xa1b2c3,
    // which is odd.
    settings.platform_id = "a1B2c3Z4";   // kept although it would not pass the page
    settings.self_timed_channel = 195;
    settings.self_timed_baud_rate = 1200;
    settings.self_timed_interval = "0:1:00:00";
    // As an interval this reads {0, 5, 7}, five minutes and seven seconds, but the layer must not
    // rewrite it as "00:05:07".
    settings.self_timed_offset = "5:7";
    settings.random_channel = 566;
    settings.random_baud_rate = 300;
    // Not an interval at all; goes_interval_values gives nullopt for it.
    settings.random_tx_rate = "xx";
    settings.random_repeat_count = 3;
    layer.set_settings(settings);
    Xml::Element member(StrUni(u"member"));
    layer.write_xml(member);

    // The expected element is spelled out by hand. Writing and reading back alone would not notice
    // an attribute renamed on both sides, although plans saved earlier would then lose that
    // setting.
    Xml::Element golden(StrUni(u"member"));
    auto child = SharedPtr<Xml::Element>::make(StrUni(u"goes-member"));
    child->set_attr_str("a1B2c3Z4", u"platform-id");
    child->set_attr_uint2(195, u"self-timed-channel");
    child->set_attr_uint2(1200, u"self-timed-baud-rate");
    child->set_attr_str("0:1:00:00", u"self-timed-interval");
    child->set_attr_str("5:7", u"self-timed-offset");
    child->set_attr_uint2(566, u"random-channel");
    child->set_attr_uint2(300, u"random-baud-rate");
    child->set_attr_str("xx", u"random-tx-rate");
    child->set_attr_uint2(3, u"random-repeat-count");
    golden.add_child(child);
    EXPECT_TRUE(goes_child(member).equals(goes_child(golden)));

    GoesStackMember read(none, G::logger_port);
    read.read_xml(member);
    EXPECT_EQ(read.get_settings(), settings);

    // A child on a layer of another kind is ignored.
    GoesStackMember relay(none, G::pass_through);
    // Reads the element that the logger's layer wrote, with all nine attributes set, so equality
    // with default settings shows that the child was skipped.
    relay.read_xml(member);
    EXPECT_EQ(relay.get_settings(), GoesStackMember::Settings());
}

// Checks settings and links together: the values must survive in the logger's layer, and the
// reread logger must still reach its Meteosat transmitter through the interface.
TEST(GoesPlanFile, APlanKeepsTheSettingsThroughTheInterface)
{
    GoesPlan plan;
    GoesLogger& logger = plan.add_logger("Logger");
    GoesInterface& box = plan.add_interface("Box");
    GoesRadio& radio = plan.add_transmitter("Sat", qs749_type_code);
    plan.link(logger, goes_port, box, goes_port);
    plan.link(box, goes_second_port, radio, 1);
    GoesStackMember::Settings settings;
    settings.platform_id = "0000BEEF";
    settings.self_timed_interval = "0:1:00:00";
    settings.random_repeat_count = 1;
    logger.goes_layer().set_settings(settings);
    const std::string text = plan_text(plan.model);
    // Only the logger's layer holds the child.
    const std::size_t first = text.find("goes-member");
    ASSERT_NE(first, std::string::npos);
    // The first search hits the name inside the opening tag. This one starts after it and includes
    // the "<", so a closing tag does not count as a second child.
    EXPECT_EQ(text.find("<goes-member", first + 1), std::string::npos);
    PlanRead read = read_text(text);
    // Writing the reread plan must give the same text, which also covers parts of the plan that
    // are not looked at one by one below.
    EXPECT_EQ(plan_text(*read.model), text);
    int loggers = 0;
    for (const auto& station : read.model->get_stations())
        for (const auto& device : station->get_devices())
            if (auto* found = dynamic_cast<GoesLogger*>(device.get())) {
                ++loggers;
                EXPECT_EQ(found->goes_layer().get_settings(), settings);
                const GoesStackMember* transmitter = find_linked_transmitter(found->goes_layer());
                ASSERT_NE(transmitter, nullptr);
                EXPECT_EQ(transmitter->get_kind(), G::meteosat_transmitter);
            }
    // Without this count the test would pass if no logger were read, as the checks inside the
    // loops would never run.
    EXPECT_EQ(loggers, 1);
}

// The settings a datalogger holds stay with it through a save while its
// GOES layer has no link, and its transmitter finds them when linked again.
TEST(GoesPlanFile, AnUnlinkedLoggerKeepsItsSettings)
{
    GoesPlan plan;
    GoesLogger& logger = plan.add_logger("Logger");
    GoesRadio& radio = plan.add_transmitter("Sat", qs746_type_code);
    // Taken before the link and the settings exist. The last comparison uses it to show that a
    // removed link and reset settings leave no trace in the text.
    const std::string bare = plan_text(plan.model);
    SharedPtr<DeviceLink> link = plan.link(logger, goes_port, radio, 1);
    GoesStackMember::Settings settings;
    settings.platform_id = "0000BEEF";
    settings.random_channel = 7;
    logger.goes_layer().set_settings(settings);
    plan.model.remove_link(*link);

    const std::string text = plan_text(plan.model);
    PlanRead read = read_text(text);
    EXPECT_EQ(plan_text(*read.model), text);
    // The stations come back in the order of adding, logger first and transmitter second. A
    // missing entry or another device type throws here, through at() or the cast to a reference,
    // before anything wrong is used.
    auto& read_logger = dynamic_cast<GoesLogger&>(*read.model->get_stations().at(0)->get_devices().at(0));
    EXPECT_EQ(read_logger.goes_layer().get_settings(), settings);
    auto& read_radio = dynamic_cast<GoesRadio&>(*read.model->get_stations().at(1)->get_devices().at(0));
    // The transmitter holds no settings itself, so the platform identifier it reports after this
    // link can only come from the logger's layer.
    read.model->add_link(read_logger.get_stacks().at(0), read_radio.get_stacks().at(0));
    EXPECT_EQ(read_radio.goes_layer().get_platform_id(), StrAsc("0000BEEF"));

    // Default settings add nothing: such a plan reads and writes as before.
    logger.goes_layer().set_settings(GoesStackMember::Settings());
    EXPECT_EQ(plan_text(plan.model), bare);
}

// Both systems label a row "1200 BPS", but with the codes 1200 and 1201, so a label alone does not
// tell which code is stored. System 2 has no rows and gives an empty list, not an error.
TEST(GoesPageRules, BaudRatesOfEachSystem)
{
    struct Case {
        int4 system;
        std::vector<uint2> codes;
        std::vector<std::string> labels;
    };
    for (const Case& c : {Case{0, {300, 1200}, {"300 BPS", "1200 BPS"}}, Case{1, {101, 1201}, {"100 BPS", "1200 BPS"}},
                          Case{2, {}, {}}}) {
        std::vector<uint2> codes;
        std::vector<std::string> labels;
        for (const GoesBaudRate& row : goes_baud_rates_of(c.system)) {
            codes.push_back(row.code);
            labels.emplace_back(row.label.c_str());
        }
        EXPECT_EQ(codes, c.codes) << c.system;
        EXPECT_EQ(labels, c.labels) << c.system;
    }
}

// The ids come in the order of the checks, not by number: 30 stands before 23, and 28 before 26.
// Each check adds its own id, so one value can give several: "A1B2C3D" is too short (21) and ends
// in an odd digit (23).
TEST(GoesPageRules, ChecksReportTheirMessagesInOrder)
{
    struct Case {
        const char* platform;
        std::optional<int4> interval;
        std::optional<int4> offset;
        std::optional<int4> rate;
        std::vector<uint4> messages;
    };
    constexpr std::nullopt_t none = std::nullopt;   // a text that is no interval
    // The row with "1" and three zeros fails five checks: one character gives 21, the odd value 1
    // gives 23, interval 0 gives 24, offset 0 is not below interval 0 and gives 25, and rate 0
    // gives 26. So an interval that is too short is still compared with the offset; only a missing
    // one is not.
    const Case cases[] = {
        {"00000000", 60, 0, 60, {23}},
        {"A1B2C3D4", 60, 0, 60, {}},
        {"a1b2c3d4", 60, 0, 60, {}},
        {"A1B2C3D5", 60, 0, 60, {23}},
        {"A1B2C3D", 60, 0, 60, {21, 23}},
        {"A1B2C3E", 60, 0, 60, {21}},
        {"0A1B2C3D4", 60, 0, 60, {22}},
        {"A1B2C3D41", 60, 0, 60, {22, 23}},
        {"FFFFFFFFFF0", 60, 0, 60, {22, 23}},   // beyond 32 bits reads as the largest, odd
        {"", 60, 0, 60, {21, 23}},
        {"g0000002", 60, 0, 60, {30, 23}},   // nothing parses: 0
        {"0000002g", 60, 0, 60, {30}},       // the leading part parses
        {"1200000G", 60, 0, 60, {30}},
        {"12 34568", 60, 0, 60, {30}},
        {"1234568\xc3", 60, 0, 60, {30}},
        {"A1B2C3D4", 59, 0, 60, {24}},
        {"A1B2C3D4", 60, 60, 60, {25}},
        {"A1B2C3D4", 60, 59, 60, {}},
        {"A1B2C3D4", 60, 0, 59, {26}},
        {"1", 0, 0, 0, {21, 23, 24, 25, 26}},
        {"A1B2C3D4", none, 0, 60, {27}},   // nothing to compare the offset with
        {"A1B2C3D4", 60, none, 60, {28}},
        {"A1B2C3D4", 60, 0, none, {29}},
        {"A1B2C3D4", none, none, none, {27, 28, 29}},
        {"A1B2C3D5", 59, none, 0, {23, 24, 28, 26}},
    };
    for (const Case& c : cases) {
        // Both channels stay 0, so these cases also show that the checks run for disabled rows.
        GoesPageValues values;
        values.platform_id = c.platform;
        values.self_timed_interval = c.interval;
        values.self_timed_offset = c.offset;
        values.random_tx_rate = c.rate;
        const GoesValidation result = goes_validate(values);
        EXPECT_EQ(result.messages, c.messages)
            << c.platform << " " << c.interval.value_or(-1) << " " << c.offset.value_or(-1) << " " << c.rate.value_or(-1);
        EXPECT_EQ(result.valid(), c.messages.empty());
    }
    // Ties an id to the text the user sees; renumbering the section would break this.
    EXPECT_EQ(section("Tev::Rezevud::Goes").get_string(23),
              StrAsc("Platform ID must be an even number greater than zero.  Consult the assignment from the "
                     "satellite operator."));
}

// Covers how pieces are assigned to fields, the limit of each field, and the texts that are
// refused outright.
TEST(GoesPageRules, AnIntervalTextIsDigitsWithinEachFieldsRange)
{
    struct Case {
        const char* text;
        bool with_days;
        std::optional<std::vector<int4>> values;
    };
    // The same text depends on with_days: four pieces fit only with days, and a leading 31 is too
    // large as days but allowed as hours. Leading zeros do not count against a piece, so "0059" is
    // 59. The run of nines is refused at its second digit, when 99 exceeds 59.
    const Case cases[] = {
        {"00:00:01:00", true, std::vector<int4>{0, 0, 1, 0}},
        {"0:1:00:00", true, std::vector<int4>{0, 1, 0, 0}},   // not in two digits: still an interval
        {"30:59:59:59", true, std::vector<int4>{30, 59, 59, 59}},
        {"1:02:03", true, std::vector<int4>{0, 1, 2, 3}},     // the missing days are 0
        {"75", false, std::nullopt},                         // beyond the seconds
        {"59", false, std::vector<int4>{0, 0, 59}},
        {"0059", false, std::vector<int4>{0, 0, 59}},
        {"31:00:00:00", true, std::nullopt},                 // days up to 30
        {"31:00:00", false, std::vector<int4>{31, 0, 0}},    // hours up to 59
        {"60:00:00", false, std::nullopt},
        {"1:00:00:00", false, std::nullopt},                 // more pieces than fields
        {"", false, std::nullopt},
        {"00::00", false, std::nullopt},
        {"00:01:", false, std::nullopt},
        {" 00:01:00", false, std::nullopt},
        {"00:-1:00", false, std::nullopt},
        {"00:1x:00", false, std::nullopt},
        {"soon", true, std::nullopt},
        {"99999999999999999999", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(goes_interval_values(c.text, c.with_days), c.values) << '"' << c.text << '"' << c.with_days;
    // The message names the range the parser applies, hours up to 59 included, so the two have to
    // change together.
    EXPECT_EQ(section("Tev::Rezevud::Goes").get_string(28),
              StrAsc("Self-Timed Offset is not a time: write it as hours:minutes:seconds (each 0 to 59)."));
}

// The flags depend on the channels alone and not on each other: the four cases cover both off,
// each one on, and both on.
TEST(GoesPageRules, ChannelZeroDisablesItsRow)
{
    struct Case {
        uint4 self_timed;
        uint4 random;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 566}, Case{195, 7}}) {
        GoesPageValues values;
        values.platform_id = "A1B2C3D4";
        // Interval and rate have to be set, since their default of 0 would fail the checks for 24,
        // 25 and 26 and make the result invalid. The offset may keep its 0, which is below 60.
        values.self_timed_interval = 60;
        values.random_tx_rate = 60;
        values.self_timed_channel = c.self_timed;
        values.random_channel = c.random;
        const GoesValidation result = goes_validate(values);
        EXPECT_EQ(result.self_timed_enabled, c.self_timed != 0);
        EXPECT_EQ(result.random_enabled, c.random != 0);
        EXPECT_TRUE(result.valid());
    }
}

TEST(GoesPageRules, PlatformFieldTakesHexDigitsOnly)
{
    // Covers the printable ASCII characters. The bound also keeps the loop finite where char is
    // signed, as c stops at 127, the largest value it can hold.
    for (char c = 32; c < 127; ++c) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        EXPECT_EQ(is_platform_id_char(c), hex) << c;
    }
    EXPECT_EQ(platform_id_value("A1B2C3D4"), 0xA1B2C3D4u);
    // Nine digits need more than 32 bits, so the value is held at the largest number instead of
    // losing its leading digit.
    EXPECT_EQ(platform_id_value("123456789"), 0xffffffffu);
    EXPECT_EQ(platform_id_value("zz"), 0u);
}

} // namespace
