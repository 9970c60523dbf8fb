// The wireless sensor network in plans: the sensors' field names, records,
// station rule, summaries and read-back; the base station's hints, address
// and summary; its send task's state, file and link; changes passed from a
// sensor to its base; and a whole station through the plan file and back.
#include "foundation/html.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/model/station.h"
#include "rezevud/model/wsn_sensor_member.h"
#include "rezevud/models/wsn/send_config_item.h"
#include "rezevud/models/wsn/tests/support/wsn_plan.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "transport/uri.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Xml = Tev::Xml;

SharedPtr<Station> station_named(const Model& model, const char* name)
{
    // Throwing, instead of returning null, stops the test with the missing name, so callers may
    // dereference the result directly.
    for (const auto& station : model.get_stations())
        if (station->get_name().compare(name, true) == 0)
            return station;
    throw std::logic_error(std::string("no station ") + name);
}

std::vector<std::string> names_of(const HksBase& sensor)
{
    // Copied into standard strings so that whole lists can be compared and printed by the test
    // macros.
    std::vector<StrAsc> names;
    sensor.get_field_names(names);
    std::vector<std::string> out;
    for (const StrAsc& name : names)
        out.emplace_back(name.c_str());
    return out;
}

// The sensor's properties with the custom names (and, for an HKS970, the
// measurement values) replaced.
void set_fields(HksBase& sensor, const std::vector<std::string>& custom, int config = 0)
{
    // Starts from the sensor's own properties, so everything not replaced here, such as the radio
    // identifier, is read back unchanged.
    Xml::Element properties(u"properties");
    sensor.write_properties(properties);
    // Names already held are written out too; without clearing them the new ones would be appended
    // and land at the wrong positions.
    properties.find_elem(u"user-fields")->clear_children();
    for (const std::string& name : custom)
        properties.find_elem(u"user-fields")
            ->add_child(SharedPtr<Xml::Element>::make(Tev::StrUni(u"user-field"), Tev::StrUni(name.c_str(), true)));
    // Only the configurable model has this choice, and for it the default of 0 is written as well,
    // so a call without a number resets the configuration.
    if (sensor.has_measurement_config())
        properties.set_attr_int4(config, u"measure-config");
    sensor.read_properties(properties);
}

std::string record_of(const HksBase& sensor)
{
    std::ostringstream out;
    sensor.write_config_record(out);
    return out.str();
}

std::string file_of(const DevHkb300& base)
{
    std::ostringstream out;
    base.write_sensor_config(out);
    return out.str();
}

const char* const fixture_dir = TEV_SOURCE_DIR "/standins/device_library/en/v2";

class WsnModels : public ::testing::Test {
protected:
    // The test framework makes a new fixture object for each test, so each one begins with an
    // empty plan and its own library.
    WsnPlan plan{fixture_dir};
};

TEST_F(WsnModels, FieldNamesInEffectReplaceDefaultsByPosition)
{
    struct Case {
        std::vector<std::string> custom;
        std::vector<std::string> expected;
    };
    // A custom name replaces the default at its position and an empty one keeps it: {"", "X"}
    // changes only the second of the three HKS410 names. With five names the last two have no
    // field to go to and are dropped.
    const Case cases[] = {
        {{}, {"TargetTemp", "BodyTemp", "Battery"}},
        {{"", "X"}, {"TargetTemp", "X", "Battery"}},
        {{"A", "B", "C", "D", "E"}, {"A", "B", "C"}},
        {{"", "", ""}, {"TargetTemp", "BodyTemp", "Battery"}},
    };
    auto& sensor = plan.add_sensor(hks410_type_code, "S1", "");
    for (const Case& c : cases) {
        set_fields(sensor, c.custom);
        EXPECT_EQ(names_of(sensor), c.expected) << c.custom.size();
    }
    auto& interface = plan.add_sensor<DevHks970>(hks970_type_code, "S2", "");
    // Configuration 4 is the pulse count, which brings its own default names and help text.
    set_fields(interface, {}, 4);
    EXPECT_EQ(names_of(interface), (std::vector<std::string>{"Counts", "CountRate", "Battery"}));
    StrAsc help;
    std::vector<StrAsc> defaults;
    interface.get_default_field_names(defaults, 4, &help);
    EXPECT_NE(std::string(help.c_str()).find("<p>Pulse fields: <b>Counts</b>.</p>"), std::string::npos) << help.c_str();
    // The word "body" must be gone, which shows that the help was cut out of its HTML document.
    EXPECT_EQ(std::string(help.c_str()).find("body"), std::string::npos) << help.c_str();
    // No configuration has the number 40. Both outputs were filled by the call above, so this also
    // shows that they are emptied and not left with old contents.
    interface.get_default_field_names(defaults, 40, &help);
    EXPECT_TRUE(defaults.empty());
    EXPECT_TRUE(help.empty());
}

TEST_F(WsnModels, HelpIsCutToTheBodyOfItsDocument)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Covers a complete document, text without body tags, a closing tag without an opening one,
    // where the text starts at the beginning, and an opening tag that never ends, where nothing is
    // left.
    const Case cases[] = {
        {"<html><body class='x'>Hello</body></html>", "Hello"},
        {"<p>plain</p>", "<p>plain</p>"},
        {"before</body>after", "before"},
        {"<body", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(HksRules::html_body(c.text).c_str()), c.expected) << c.text;
}

TEST_F(WsnModels, NewSensorsHoldTheirDefaults)
{
    auto& sensor = plan.add_sensor<DevHks970>(hks970_type_code, "S1", "");
    EXPECT_TRUE(sensor.get_radio_id().empty());
    EXPECT_EQ(sensor.get_measure_config(), 0);
    EXPECT_EQ(sensor.get_exc_voltage(), 0);
    EXPECT_EQ(sensor.get_exc_delay(), 500);
    EXPECT_TRUE(sensor.get_custom_fields().empty());
    EXPECT_TRUE(sensor.edit_on_create());
    EXPECT_FALSE(plan.add_sensor(hks410_type_code, "S2", "").edit_on_create());
    // With no radio identifier the record begins with the separating space. The 2 equals the
    // number of field names after it, here the defaults of configuration 0.
    EXPECT_EQ(record_of(sensor), " S1 2 Volt Battery");
    HksChoices configs;
    sensor.list_measurement_configs(configs);
    // The count, text and value come from the fixture library's enumeration, not from constants in
    // the sensor class.
    ASSERT_EQ(configs.size(), 6u);
    EXPECT_EQ(std::string(configs[4].text.c_str()), "Pulse Count");
    EXPECT_EQ(configs[4].value, 4);
    HksChoices voltages;
    sensor.list_excitation_voltages(voltages);
    EXPECT_EQ(voltages.size(), 4u);
    HksChoices none;
    // Only the configurable model offers measurement choices; the others leave the list as it was
    // passed in.
    plan.add_sensor(hks410_type_code, "S3", "").list_measurement_configs(none);
    EXPECT_TRUE(none.empty());
    // The model name shown to the user differs from the number in the class name, and the cast
    // below checks that the type code still makes that class.
    EXPECT_EQ(std::string(plan.add_device(hks830_type_code, "S4", "D").get_model_name().c_str()), "HKS835");
    EXPECT_NE(dynamic_cast<DevHks830*>(&*station_named(plan.model, "S4")->get_devices().front()), nullptr);
}

TEST_F(WsnModels, RecordsAndTheFileOfTheBase)
{
    DevHkb300& base = plan.add_base("Base");
    auto& first = plan.add_sensor<DevHks970>(hks970_type_code, "S1", "0123456789AB");
    set_fields(first, {"A", "B"});
    // Eleven digits, one short of a complete identifier.
    auto& short_one = plan.add_sensor(hks410_type_code, "S2", "0123456789A");
    auto& second = plan.add_sensor(hks410_type_code, "S3", "BA9876543210");
    // Twelve characters, but the G at the end is no hexadecimal digit.
    auto& not_hex = plan.add_sensor(hks410_type_code, "S4", "0123456789AG");
    for (HksBase* sensor : std::vector<HksBase*>{&first, &short_one, &second, &not_hex})
        plan.link_sensor(base, *sensor);
    EXPECT_EQ(record_of(first), "0123456789AB S1 2 A B");
    // Only the two sensors with complete identifiers appear, in the order they were linked and
    // joined by a comma and a space. The other two are left out although they are linked.
    EXPECT_EQ(file_of(base), "0123456789AB S1 2 A B, BA9876543210 S3 3 TargetTemp BodyTemp Battery");
    std::ostringstream through_item;
    // The item must give the same text as the base, since the send dialog is handed the item.
    base.get_send_config_item().write_sensor_config(through_item);
    EXPECT_EQ(through_item.str(), file_of(base));
}

TEST_F(WsnModels, StationNamesMustMakeIdentifiers)
{
    auto& sensor = plan.add_sensor<DevHks970>(hks970_type_code, "S1", "");
    // Field names count toward the length rule, so one of ten characters is set to make the limit
    // below predictable.
    set_fields(sensor, {"ABCDEFGHIJ"});
    struct Case {
        std::string name;
        bool accepted;
    };
    // A leading digit, a hyphen and a space are refused, while a leading underscore and an empty
    // name pass. With the ten-character field name, a station name of 28 characters is still
    // accepted and one of 29 is not.
    const Case cases[] = {
        {"1abc", false},
        {"ab-c", false},
        {"ab c", false},
        {"_ab", true},
        {"", true},
        {std::string(28, 's'), true},
        {std::string(29, 's'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sensor.is_valid_name(c.name.c_str()), c.accepted) << c.name;
}

TEST_F(WsnModels, SummariesHoldTheirSettings)
{
    DevHkb300& base = plan.add_base("Base", "00A1B2C3D4E5");
    auto& radiometer = plan.add_sensor(hks410_type_code, "Roof", "0123456789AB");
    auto& interface = plan.add_sensor<DevHks970>(hks970_type_code, "Pit", "");
    // Only the radiometer is linked. The other sensors stay alone so that their summaries show
    // what is written without a base.
    plan.link_sensor(base, radiometer);
    // Setting 5 is the station name and setting 6 the address of the base, which reached the
    // sensor through the link.
    EXPECT_EQ(wsn_summary_lines(*radiometer.make_config_summary()),
              (std::vector<std::string>{"5=Roof", "6=00A1B2C3D4E5", "7=0"}));
    // With no base the address is an empty value, but the setting is still present. The
    // configurable model adds settings 8 to 10, where 500 is the default excitation delay.
    EXPECT_EQ(wsn_summary_lines(*interface.make_config_summary()),
              (std::vector<std::string>{"5=Pit", "6=", "7=0", "8=0", "9=0", "10=500"}));
    EXPECT_EQ(wsn_summary_lines(*plan.add_sensor<DevHks830>(hks830_type_code, "Bog", "").make_config_summary()),
              (std::vector<std::string>{"5=Bog", "6=", "7=0"}));
    // For the base, setting 5 is the standalone mode and not a name, and its radio address isn't
    // in the summary.
    EXPECT_EQ(wsn_summary_lines(*base.make_config_summary()), (std::vector<std::string>{"5=0"}));
}

TEST_F(WsnModels, AddressesReadBack)
{
    struct Case {
        const char* read;
        const char* expected;
    };
    // Each base starts with "0XOLD", so a value that is refused can be told from one that is
    // taken. The last input has 11 characters, prefix included, and leaves the old address in
    // place. The second shows that a capital X isn't treated as a prefix.
    const Case cases[] = {
        {"0x00a1b2c3d4e5", "00A1B2C3D4E5"},
        {"0X00a1b2c3d4e5", "0X00A1B2C3D4E5"},
        {"00a1b2c3d4e5", "00A1B2C3D4E5"},
        {"0x00a1b2c3d", "0XOLD"},
    };
    int made = 0;
    for (const Case& c : cases) {
        // Station names apart in more than letter case.
        DevHkb300& base = plan.add_base(("B" + std::to_string(++made)).c_str(), "0XOLD");
        // Type 33 and version 1 are those of the base's own summary.
        base.on_settings_read(read_back(plan.library, 33, 1, c.read));
        EXPECT_EQ(std::string(base.get_radio_address().c_str()), c.expected) << c.read;
    }
    auto& sensor = plan.add_sensor(hks410_type_code, "S1", "0A1B2C3D4E5F");
    // Adding the sensor and setting its identifier may have marked it, so the flag is cleared
    // before the reads that are to be observed.
    sensor.mark_changed(false, false);
    sensor.on_settings_read(read_back(plan.library, 34, 0, "0A1B2C3D4E5F"));
    // Reading the identifier already held must not mark the sensor.
    EXPECT_FALSE(sensor.is_changed());
    // The same digits in small letters count as a different value, and a sensor keeps them as
    // read, whereas the base upper-cases its address.
    sensor.on_settings_read(read_back(plan.library, 34, 0, "0a1b2c3d4e5f"));
    EXPECT_TRUE(sensor.is_changed());
    EXPECT_EQ(std::string(sensor.get_radio_id().c_str()), "0a1b2c3d4e5f");
}

TEST_F(WsnModels, TheBaseHintsTheDataloggerProgram)
{
    DevHkb300& base = plan.add_base("Base", "00A1B2C3D4E5");
    // A base without sensors explains why there are no hints, and no code block is printed.
    EXPECT_NE(notes_html(base).find("There are either no wireless sensors"), std::string::npos);
    EXPECT_EQ(notes_html(base).find("<pre>"), std::string::npos);
    auto& first = plan.add_sensor(hks410_type_code, "S1", "0123456789AB");
    auto& second = plan.add_sensor(hks410_type_code, "S2", "BA9876543210");
    // This identifier is too short, so the sensor is linked but must not add to the array size.
    auto& short_one = plan.add_sensor(hks410_type_code, "S3", "0123");
    for (HksBase* sensor : std::vector<HksBase*>{&first, &second, &short_one})
        plan.link_sensor(base, *sensor);
    // Two qualifying sensors with three fields each make 6; counting the short one would give 9.
    EXPECT_NE(notes_html(base).find("Public hkb300_fields(6)\n"), std::string::npos) << notes_html(base);
    // No datalogger is linked yet, so the port argument is 0.
    EXPECT_NE(notes_html(base).find("HKB300(0, hkb300_fields)"), std::string::npos);
    EXPECT_EQ(notes_html(base).find("There are either"), std::string::npos);
    // The same notes now carry the number of the C port, which shows that they are worked out anew
    // at each call.
    plan.link_logger(base, 3);
    EXPECT_NE(notes_html(base).find("HKB300(3, hkb300_fields)"), std::string::npos);
}

TEST_F(WsnModels, TheBaseOffersItsPortsWhileTheyHaveRoom)
{
    DevHkb300& base = plan.add_base("Base");
    // Asks the base again at each call, so the checks below follow the links as they are made.
    auto offered = [&] {
        std::vector<SharedPtr<ProtocolStack>> stacks;
        base.list_free_stacks(stacks);
        std::vector<std::string> names;
        for (const auto& stack : stacks)
            names.emplace_back(stack->get_name().c_str());
        return names;
    };
    EXPECT_EQ(offered(), (std::vector<std::string>{"HKB300 Slave", "Wireless Sensor"}));
    // The slave port has room for one link, so a single datalogger takes it off the list.
    plan.link_logger(base, 1);
    EXPECT_EQ(offered(), (std::vector<std::string>{"Wireless Sensor"}));
    for (int i = 0; i < 100; ++i) {
        // Checked before each link, up to the point where 99 sensors are joined and the port must
        // still be offered.
        ASSERT_EQ(offered().size(), 1u) << i;
        // The identifiers are left empty because the limit counts joins and not complete sensors.
        plan.link_sensor(base, plan.add_sensor(hks410_type_code, ("S" + std::to_string(i)).c_str(), ""));
    }
    // The hundredth sensor has filled the port, and the datalogger already holds the other one.
    EXPECT_TRUE(offered().empty());
}

TEST_F(WsnModels, TheBaseAddressReachesItsSensors)
{
    DevHkb300& base = plan.add_base("Base");
    auto& first = plan.add_sensor(hks410_type_code, "S1", "0123456789AB");
    auto& second = plan.add_sensor(hks410_type_code, "S2", "BA9876543210");
    plan.link_sensor(base, first);
    plan.link_sensor(base, second);
    // Building and linking have set changed flags; they are cleared so that those seen later come
    // from the new address alone.
    for (DeviceBase* device : std::vector<DeviceBase*>{&base, &first, &second})
        device->mark_changed(false, false);
    Xml::Element properties(u"properties");
    properties.set_attr_str("00A1B2C3D4E5", u"radio-address");
    base.read_properties(properties);
    // The address was given only to the base, so finding it in both sensor members shows that it
    // travelled over the links.
    EXPECT_EQ(std::string(first.get_sensor_member().get_base_address().c_str()), "00A1B2C3D4E5");
    EXPECT_EQ(std::string(second.get_sensor_member().get_base_address().c_str()), "00A1B2C3D4E5");
    EXPECT_TRUE(first.is_changed());
    EXPECT_TRUE(second.is_changed());
    EXPECT_TRUE(base.is_changed());
    for (DeviceBase* device : std::vector<DeviceBase*>{&base, &first, &second})
        device->mark_changed(false, false);
    // The same properties a second time: set_radio_address finds an equal value and returns before
    // it touches the sensors or the flags.
    base.read_properties(properties);
    EXPECT_FALSE(first.is_changed());
    EXPECT_FALSE(second.is_changed());
    EXPECT_FALSE(base.is_changed());
    // The base looks among the identifiers of its sensors and doesn't count its own address as
    // taken.
    EXPECT_TRUE(base.address_in_use("0123456789AB"));
    EXPECT_FALSE(base.address_in_use("00A1B2C3D4E5"));
    // A sensor regards the address of the base and the identifiers of the other sensors as taken,
    // the latter regardless of letter case. Its own identifier is not a conflict, or an unchanged
    // property page could not be accepted.
    EXPECT_TRUE(first.is_radio_address_used("00A1B2C3D4E5"));
    EXPECT_TRUE(first.is_radio_address_used("ba9876543210"));
    EXPECT_FALSE(first.is_radio_address_used("0123456789AB"));
}

TEST_F(WsnModels, TheSendTaskStartsWithItsDefaults)
{
    DevHkb300& base = plan.add_base("Base");
    SendConfigFileItem& item = base.get_send_config_item();
    // Kept as a function because the same state is expected twice: for a new item, and after
    // reading an element that has no connection part.
    auto expect_defaults = [](const SendConfigFileItem& i) {
        EXPECT_TRUE(i.get_com_port_id().empty());
        EXPECT_EQ(i.get_baud_rate(), 115200);
        EXPECT_FALSE(i.get_use_tcp());
        EXPECT_EQ(i.get_security_code(), 0);
        EXPECT_EQ(std::string(i.get_file_name().c_str()), "CPU:HKSConfig.txt");
    };
    expect_defaults(item);
    EXPECT_EQ(base.get_todo_items().size(), 2u);
    // The send task comes after the settings task; the damaged-plan test below relies on this
    // order as well.
    EXPECT_EQ(base.get_todo_items().back().get_rep(), &item);
    EXPECT_NE(entry_html(item).find("Click Here"), std::string::npos);

    Xml::Element without_child(u"item");
    without_child.set_attr_int8(0, u"completed-date");
    // Without a "send-config-file" child the read succeeds and the defaults stay.
    item.read_xml(without_child);
    expect_defaults(item);

    Xml::Element without_name(u"item");
    without_name.set_attr_int8(0, u"completed-date");
    auto child = without_name.add_child(SharedPtr<Xml::Element>::make(Tev::StrUni(u"send-config-file")));
    child->set_attr_int4(9600, u"baud-rate");
    child->set_attr_bool(true, u"use-tcp");
    child->set_attr_str("COM3", u"com-port-id");
    item.read_xml(without_name);
    // Once the child exists, a missing file name reads as empty and doesn't fall back to the
    // default name.
    EXPECT_TRUE(item.get_file_name().empty());
    EXPECT_EQ(item.get_baud_rate(), 9600);
    EXPECT_TRUE(item.get_use_tcp());
    EXPECT_EQ(std::string(item.get_com_port_id().c_str()), "COM3");

    child->remove_attr(u"baud-rate");
    // The baud rate is required inside the child. The port is read before it, so after this
    // failure the item still holds "COM3" and an empty file name, which the next checks build on.
    EXPECT_ANY_THROW(item.read_xml(without_name));

    item.set_changed(false);
    // Both calls repeat the values already held, so the flag must stay down.
    item.set_com_port_id("COM3");
    item.set_file_name("");
    EXPECT_FALSE(item.is_changed());
    // A difference in letter case alone is enough to count as a change.
    item.set_com_port_id("com3");
    EXPECT_TRUE(item.is_changed());
    item.set_changed(false);
    item.set_file_name("CPU:Other.txt");
    EXPECT_TRUE(item.is_changed());
}

TEST_F(WsnModels, TheSendTaskIsDueAgainWhenASensorChanges)
{
    DevHkb300& base = plan.add_base("Base");
    auto& sensor = plan.add_sensor(hks410_type_code, "S1", "0123456789AB");
    plan.link_sensor(base, sensor);
    SendConfigFileItem& item = base.get_send_config_item();
    // Marks the task as completed, so that the entry takes its second form with a date and a
    // repeat link.
    item.set_done(true);
    const std::string done = entry_html(item);
    EXPECT_NE(done.find("was generated and sent to a datalogger on"), std::string::npos);
    StrAsc when;
    // Uses the same format string as the entry, so the test doesn't depend on the locale or on the
    // time at which it runs.
    item.get_completed().format(when, "%#c");
    EXPECT_NE(done.find(when.c_str()), std::string::npos);
    EXPECT_NE(done.find("Click here to repeat."), std::string::npos);

    // The station name is part of the sensor's record. Renaming the station therefore has to pass
    // from the sensor to the base, which makes the task due again.
    station_named(plan.model, "S1")->set_name("S9");
    EXPECT_FALSE(item.is_done());
    EXPECT_TRUE(sensor.is_changed());
    EXPECT_NE(entry_html(item).find("Click Here"), std::string::npos);

    item.set_done(true);
    Xml::Element properties(u"properties");
    sensor.write_properties(properties);
    // Only the last character differs from the identifier set above; a single changed digit makes
    // the file out of date.
    properties.set_attr_str("0123456789AC", u"radio-id");
    sensor.read_properties(properties);
    EXPECT_FALSE(item.is_done());

    item.set_done(true);
    // The properties are now equal to what the sensor holds. Reading them must not reach the base,
    // or confirming a page without edits would ask for the file to be sent again.
    sensor.read_properties(properties);
    EXPECT_TRUE(item.is_done()) << "nothing changed";

    // A new field name changes the sensor's record in the file.
    properties.find_elem(u"user-fields")->add_child(
        SharedPtr<Xml::Element>::make(Tev::StrUni(u"user-field"), Tev::StrUni(u"Sky")));
    sensor.read_properties(properties);
    EXPECT_FALSE(item.is_done());
}

TEST_F(WsnModels, TheSendTaskAnswersItsOwnLinkOnly)
{
    DevHkb300& base = plan.add_base("Hill");
    std::vector<SendConfigFileItem*> opened;
    // The opener only records the item it was given, which takes the place of the dialog. It holds
    // a reference to the local list, so it must be removed before the test ends.
    set_send_config_opener([&](SendConfigFileItem& item) { opened.push_back(&item); });
    SendConfigFileItem& item = base.get_send_config_item();
    struct Case {
        const char* query;
        bool handled;
    };
    // The first two links are answered: the full one, and one without a station, which is matched
    // by the device alone. The others differ in one parameter each, two of them only in letter
    // case, and are refused.
    const Case cases[] = {
        {"/?cmd=configure&device=Base&station=Hill&special=send-config", true},
        {"/?cmd=configure&device=Base&special=send-config", true},
        {"/?cmd=configure&device=Base&station=Hill&special=other", false},
        {"/?cmd=configure&device=Other&station=Hill&special=send-config", false},
        {"/?cmd=configure&device=Base&station=Dale&special=send-config", false},
        {"/?cmd=Configure&device=Base&station=Hill&special=send-config", false},
        {"/?cmd=configure&device=base&station=Hill&special=send-config", false},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(item.execute(Tev::Uri(c.query)), c.handled) << c.query;
        // A refused link must not open the dialog either, so the number of calls is checked
        // together with the answer.
        EXPECT_EQ(opened.size(), c.handled ? 1u : 0u) << c.query;
    }

    // The station's summary carries the task and its link, which opens the dialog.
    Tev::Html::Tag summary("div");
    station_named(plan.model, "Hill")->describe(summary, 1);
    std::ostringstream html;
    summary.format_children(html);
    EXPECT_NE(html.str().find("Send a sensor configuration file to the datalogger attached to Hill:Base"),
              std::string::npos);
    const std::string link = item.get_action_uri().c_str();
    std::string escaped = link;
    // The page holds the link in escaped form, so the expected text gets the same treatment.
    // Searching on from at + 1 steps past the "&" of the "&amp;" just written; starting at the
    // same place would find it again without end.
    for (std::size_t at = escaped.find('&'); at != std::string::npos; at = escaped.find('&', at + 1))
        escaped.replace(at, 1, "&amp;");
    EXPECT_NE(html.str().find(escaped), std::string::npos) << link;
    opened.clear();
    // Feeding the item its own link shows that writing and recognising the link agree.
    EXPECT_TRUE(item.execute(Tev::Uri(link.c_str())));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), &item);

    // Takes the opener back, which releases the reference to the local list. The same link, still
    // recognised, now ends in the error for a missing dialog.
    set_send_config_opener({});
    EXPECT_THROW(item.execute(Tev::Uri(link.c_str())), std::logic_error);
}

TEST_F(WsnModels, NamesInTheEntriesAreEscaped)
{
    DevHkb300& base = plan.add_base("A<b>");
    base.set_name("D&E");
    const std::string due = entry_html(base.get_send_config_item());
    // Both names are escaped while the colon between them comes from the text table.
    EXPECT_NE(due.find("A&lt;b&gt;:D&amp;E"), std::string::npos) << due;
    EXPECT_EQ(due.find("<b>"), std::string::npos);
    // The title is plain text and keeps the characters as typed.
    EXPECT_EQ(std::string(base.get_send_config_item().get_title().c_str()),
              "Send a sensor configuration file to the datalogger attached to A<b>:D&E");
}

TEST_F(WsnModels, OldPlansKeepTheExcitationDefaults)
{
    auto& sensor = plan.add_sensor<DevHks970>(hks970_type_code, "S1", "");
    Xml::Element device(u"device");
    // Writes a complete element first, so that the changes below touch only the excitation
    // attributes and the configuration.
    sensor.write_xml(device);
    SharedPtr<Xml::Element> hks = device.find_elem(u"hksbase");
    hks->set_attr_int4(4, u"measure-config");
    hks->set_attr_int4(2, u"exc-voltage");
    // The excitation delay is stored under the attribute "exc-name"; the check below reads 900
    // back as the delay.
    hks->set_attr_int4(900, u"exc-name");
    sensor.read_xml(device);
    EXPECT_EQ(sensor.get_exc_voltage(), 2);
    EXPECT_EQ(sensor.get_exc_delay(), 900);
    // Without a voltage the stored delay isn't used either: "exc-name" still says 900, but both
    // values return to their defaults of 0 and 500. The configuration is read independently and
    // stays 4.
    hks->remove_attr(u"exc-voltage");
    sensor.read_xml(device);
    EXPECT_EQ(sensor.get_measure_config(), 4);
    EXPECT_EQ(sensor.get_exc_voltage(), 0);
    EXPECT_EQ(sensor.get_exc_delay(), 500);
    // The children of the element are required, so reading it without them has to fail.
    device.find_elem(u"hksbase")->clear_children();
    EXPECT_ANY_THROW(sensor.read_xml(device));
}

// A sensor or base element that lacks its own part, or a send task whose
// values do not read, fails the plan naming the element, the attribute
// where there is one, and the device.
TEST_F(WsnModels, ADamagedSensorOrBaseFailsThePlanNamingIt)
{
    plan.add_base("Base");
    plan.add_sensor(hks410_type_code, "Field", "0123456789A");
    // The undamaged text is made once and parsed anew for each case, so one damage can't carry
    // over into the next.
    const std::string text = plan_text(plan.model);
    struct Case {
        const char* what;
        const char* station;
        std::function<void(Xml::Element& device)> damage;
        std::vector<const char*> named;
    };
    auto send_task = [](Xml::Element& device) -> Xml::Element& {
        // Index 1 is the second to-do item, the send task; the settings task before it has no such
        // child.
        return *device.find_elem(u"todo-items")->find_elem(u"item", 1)->find_elem(u"send-config-file");
    };
    // The first text of each case must stand at the start of the message and the others anywhere
    // in it. A value that is present but unreadable is quoted in the message, while for a missing
    // attribute only its name is expected.
    const Case cases[] = {
        {"sensor without hksbase", "Field",
         [](Xml::Element& device) { device.erase_child(device.find_child(u"hksbase")); },
         {"Specified element does not exist: \"hksbase\"", "element \"device\"", "of the device \"Field:"}},
        {"base without hkb300", "Base",
         [](Xml::Element& device) { device.erase_child(device.find_child(u"hkb300")); },
         {"Specified element does not exist: \"hkb300\"", "element \"device\"", "of the device \"Base:"}},
        {"use-tcp not a flag", "Base", [&](Xml::Element& device) { send_task(device).set_attr_str("maybe", u"use-tcp"); },
         {"Failed to get attribute", "element \"send-config-file\"", "attribute \"use-tcp\" = \"maybe\"",
          "of the device \"Base:"}},
        {"use-tcp missing", "Base", [&](Xml::Element& device) { send_task(device).remove_attr(u"use-tcp"); },
         {"Failed to get attribute", "attribute \"use-tcp\"", "of the device \"Base:"}},
        {"baud-rate not a number", "Base",
         [&](Xml::Element& device) { send_task(device).set_attr_str("fast", u"baud-rate"); },
         {"Failed to get attribute", "attribute \"baud-rate\" = \"fast\"", "of the device \"Base:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Xml::Element root(u"plotwise");
        std::istringstream in(text);
        root.input(in);
        // Only the station named in the case is damaged, so the message has to point to the right
        // one of the two devices.
        for (const auto& station : *root.find_elem(u"stations"))
            if (station->get_attr_str(u"name").to_utf8() == StrAsc(c.station))
                c.damage(*station->find_elem(u"devices")->find_elem(u"device"));
        std::ostringstream damaged;
        root.output(damaged);
        try {
            read_text(damaged.str());
            // Reached only when the damaged plan was accepted. It records a failure without
            // throwing, so the remaining cases still run.
            ADD_FAILURE() << "the plan read";
        } catch (const std::exception& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can match only there, which makes this a test
            // for the beginning of the message.
            EXPECT_EQ(message.rfind(c.named.front(), 0), 0u) << message;
            for (const char* part : c.named)
                EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
        }
    }
}

TEST_F(WsnModels, AStationGoesThroughThePlanFileUnchanged)
{
    DevHkb300& base = plan.add_base("Base", "00A1B2C3D4E5");
    plan.link_logger(base, 3);
    auto& first = plan.add_sensor<DevHks970>(hks970_type_code, "S1", "0123456789AB");
    // The empty first name lets the default of configuration 2 show through, so both the position
    // of "Power" and the configuration must survive the file.
    set_fields(first, {"", "Power"}, 2);
    // An incomplete identifier keeps this sensor out of the configuration file, but it still
    // belongs to the plan and has to be written and read like the others.
    auto& second = plan.add_sensor(hks410_type_code, "S2", "0123456789A");
    auto& third = plan.add_sensor<DevHks830>(hks830_type_code, "S3", "BA9876543210");
    for (HksBase* sensor : std::vector<HksBase*>{&first, &second, &third})
        plan.link_sensor(base, *sensor);
    SendConfigFileItem& item = base.get_send_config_item();
    // Values other than the defaults, because a default could also appear after a read that had
    // skipped the attribute.
    item.set_com_port_id("COM4");
    item.set_security_code(1234);
    item.set_done(true);
    // A base with no links at all has to survive the file too.
    plan.add_base("Lonely");

    const std::string text = plan_text(plan.model);
    PlanRead read = read_text(text);
    // Writing the plan that was read must give the same text, which covers all that is written.
    // The checks below add what equal text doesn't show: the classes made and the links between
    // devices.
    EXPECT_EQ(plan_text(*read.model), text);
    auto& read_base = dynamic_cast<DevHkb300&>(*station_named(*read.model, "Base")->get_devices().front());
    EXPECT_EQ(std::string(read_base.get_radio_address().c_str()), "00A1B2C3D4E5");
    EXPECT_TRUE(read_base.get_send_config_item().is_done());
    EXPECT_EQ(read_base.get_send_config_item().get_security_code(), 1234);
    // The file text is gathered over the links, so equality means that the sensors are joined to
    // the base again in the same order.
    EXPECT_EQ(file_of(read_base), file_of(base));
    // The port number comes from the linked partner and not from a value stored in the base, so 3
    // shows that the link to the datalogger was restored.
    EXPECT_EQ(read_base.get_partner_port(), 3);
    EXPECT_NE(dynamic_cast<DevHks830*>(&*station_named(*read.model, "S3")->get_devices().front()), nullptr);
    auto& read_first = dynamic_cast<DevHks970&>(*station_named(*read.model, "S1")->get_devices().front());
    EXPECT_EQ(read_first.get_measure_config(), 2);
    // "BridgeRatio" is a default name that depends on the configuration and "Power" is the stored
    // custom one.
    EXPECT_EQ(names_of(read_first), (std::vector<std::string>{"BridgeRatio", "Power"}));
}

} // namespace
