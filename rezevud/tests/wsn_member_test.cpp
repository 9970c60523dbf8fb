// The wireless sensor network's layer: sensors joined to base stations,
// the base address spread to the sensors, the address search and the
// sensor list of the base.
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/tests/support/layer_fixtures.h"
#include "rezevud/tests/support/wsn_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;

// The stations of the sensors, kept for the tests' length: a device does not
// own its station.
std::vector<SharedPtr<Station>>& sensor_stations()
{
    // Built at the first call and never emptied, so the stations of earlier tests, and the sensors
    // they hold, live until the program ends.
    static std::vector<SharedPtr<Station>> stations;
    return stations;
}

// A sensor on a station of its own (its name prefixes the value names).
SharedPtr<FakeHksSensor> placed_sensor(uint4 id, const char* radio_id, std::vector<StrAsc> fields)
{
    auto sensor = SharedPtr<FakeHksSensor>::make(id);
    sensor->set_radio_id(StrAsc(radio_id));
    sensor->field_names = std::move(fields);
    // The offset keeps station ids clear of device ids even in the largest test: sensors 2 to 101
    // get stations 102 to 201.
    auto station = SharedPtr<Station>::make(id + 100);
    station->set_name(StrAsc(("Site" + std::to_string(id)).c_str()));
    station->add_device(sensor);
    sensor_stations().push_back(station);
    // Naming and placing the sensor may have marked it changed; counting starts from zero after
    // the set-up.
    sensor->marks = 0;
    return sensor;
}

// Keeps the sensors' stations alive with them.
struct WsnNetwork {
    SharedPtr<FakeWsnBase> base = SharedPtr<FakeWsnBase>::make(1);
    std::vector<SharedPtr<FakeHksSensor>> sensors;

    FakeHksSensor& add(const char* radio_id, std::vector<StrAsc> fields = {})
    {
        // The base has id 1, so the first sensor gets 0 + 2 = 2 and its station is Site2. The
        // expected value names further down rest on this numbering.
        sensors.push_back(placed_sensor(uint4(sensors.size() + 2), radio_id, std::move(fields)));
        link_stacks(*base->port, *sensors.back()->port);
        // Joining hands the base's address to the sensor, which can mark it too, so the count is
        // cleared once more after linking.
        sensors.back()->marks = 0;
        // The reference stays good when the list grows, because the list moves only the pointers
        // and not the sensors.
        return *sensors.back();
    }
};

TEST(WsnMember, ABaseTakesAHundredSensorsAndASensorOneBase)
{
    WsnNetwork network;
    // Asks for room before each join, so a limit below a hundred would stop the test at the number
    // reached. All the sensors share one radio id, which shows that joining does not need distinct
    // ones.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(network.base->port->has_room()) << i;
        network.add("0123456789AB");
    }
    EXPECT_EQ(network.base->layer->get_join_count(), 100u);
    EXPECT_FALSE(network.base->port->has_room());
    EXPECT_FALSE(network.sensors[0]->port->has_room());

    auto device = make_bare_device(9);
    // The last argument picks the side: 0 makes a base, 1 a sensor.
    WsnSensorMember other_base(device.get(), 0);
    WsnSensorMember other_sensor(device.get(), 1);
    Rs232StackMember serial(device.get(), 0, 1200, 9600, 9600, false);
    // Only the kinds of the two members count, not free places: the sensor here is already joined
    // and the base on the next line is full, yet both pairs are compatible.
    EXPECT_TRUE(other_base.is_compatible(*network.sensors[0]->layer));
    EXPECT_TRUE(other_sensor.is_compatible(*network.base->layer));
    EXPECT_FALSE(other_base.is_compatible(*network.base->layer));
    EXPECT_FALSE(other_sensor.is_compatible(*network.sensors[0]->layer));
    EXPECT_FALSE(other_sensor.is_compatible(serial));
}

TEST(WsnMember, ASensorKeepsItsLastBasesAddress)
{
    WsnNetwork first;
    WsnNetwork second;
    first.base->layer->set_base_address("ABCDEF012345");
    second.base->layer->set_base_address("0123456789AB");
    // Joining alone gives the sensor the address; it is not set on the sensor here.
    FakeHksSensor& sensor = first.add("111111111111");
    EXPECT_EQ(std::string(sensor.layer->get_base_address().c_str()), "ABCDEF012345");
    // Leaving a base does not clear the address. It is replaced only when the sensor joins the
    // next base, which unlinking makes possible again.
    unlink_stacks(*first.base->port, *sensor.port);
    EXPECT_EQ(std::string(sensor.layer->get_base_address().c_str()), "ABCDEF012345");
    EXPECT_EQ(first.base->layer->get_join_count(), 0u);
    link_stacks(*second.base->port, *sensor.port);
    EXPECT_EQ(std::string(sensor.layer->get_base_address().c_str()), "0123456789AB");
}

TEST(WsnMember, ANewBaseAddressReachesEverySensorThatHoldsAnother)
{
    // Addresses are compared without regard to case. The lower-case form of the held address
    // changes nothing and marks no sensor, and the base keeps its upper-case form. Only the third
    // address is new, and it marks each sensor exactly once.
    struct AddressCase {
        const char* address;
        const char* base_holds;
        uint4 sensor_marks;
    } cases[] = {
        {"abcdef012345", "ABCDEF012345", 0},
        {"ABCDEF012345", "ABCDEF012345", 0},
        {"0123456789AB", "0123456789AB", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        WsnNetwork network;
        // Set before the sensors join, so they already hold this address and start with no marks;
        // what is counted later comes from the second call alone.
        network.base->layer->set_base_address("ABCDEF012345");
        network.add("111111111111");
        network.add("222222222222");
        network.base->layer->set_base_address(c.address);
        EXPECT_EQ(std::string(network.base->layer->get_base_address().c_str()), c.base_holds);
        for (const auto& sensor : network.sensors) {
            EXPECT_EQ(std::string(sensor->layer->get_base_address().c_str()), c.base_holds);
            EXPECT_EQ(sensor->marks, c.sensor_marks);
        }
    }

    // A sensor changes only its own copy.
    WsnNetwork network;
    network.base->layer->set_base_address("ABCDEF012345");
    FakeHksSensor& first = network.add("111111111111");
    FakeHksSensor& second = network.add("222222222222");
    // An address set on a sensor goes neither up to the base nor across to the other sensors,
    // unlike one set on the base.
    first.layer->set_base_address("FFFFFFFFFFFF");
    EXPECT_EQ(std::string(first.layer->get_base_address().c_str()), "FFFFFFFFFFFF");
    EXPECT_EQ(std::string(network.base->layer->get_base_address().c_str()), "ABCDEF012345");
    EXPECT_EQ(std::string(second.layer->get_base_address().c_str()), "ABCDEF012345");
}

TEST(WsnMember, TheAddressSearchNeverAnswersTheDeviceLeftOut)
{
    WsnNetwork network;
    network.base->layer->set_base_address("ABCDEF012345");
    FakeHksSensor& first = network.add("111111111111");
    FakeHksSensor& second = network.add("222222222222");
    // Shares its radio id with the sensor before it, so the search has two candidates and the one
    // that joined first answers.
    FakeHksSensor& twin = network.add("222222222222");
    auto alone = placed_sensor(50, "333333333333", {});

    // A sensor's search covers its base and the other sensors of that base, as when the first
    // sensor finds the second one's twin. Without a base there is nothing to search: the lone
    // sensor does not find even itself, though nothing is left out.
    struct SearchCase {
        const char* what;
        const WsnSensorMember* asked;
        const char* address;
        const DeviceBase* leave_out;
        const DeviceBase* found;
    } cases[] = {
        {"the base by its address", first.layer.get(), "abcdef012345", nullptr, network.base.get()},
        {"the base left out", network.base->layer.get(), "ABCDEF012345", network.base.get(), nullptr},
        {"a sensor by its radio id", network.base->layer.get(), "222222222222", nullptr, &second},
        {"the next one when the first is left out", first.layer.get(), "222222222222", &second, &twin},
        {"the asker itself left out", first.layer.get(), "111111111111", &first, nullptr},
        {"nobody", network.base->layer.get(), "444444444444", nullptr, nullptr},
        {"a sensor without a base", alone->layer.get(), "333333333333", nullptr, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.asked->find_address_user(StrAsc(c.address), c.leave_out), c.found) << c.what;
}

TEST(WsnMember, TheSensorListHoldsTheSensorsWithCompleteRadioIds)
{
    WsnNetwork network;
    // The radio ids are 12, 11, 12 and 13 characters long, and only those of exactly 12 are
    // listed. The skipped sensors still use up their numbers, hence Site2 and Site4 in the result.
    FakeHksSensor& first = network.add("0123456789AB", {"Temp", "RH"});
    network.add("0123456789A", {"Skipped"});
    network.add("BA9876543210", {"Level"});
    network.add("BA98765432101", {"TooLong"});

    // Each entry gives radio id, station name, number of fields and the field names, parted by
    // blanks; a comma and a blank part the entries.
    const std::string expected = "0123456789AB Site2 2 Temp RH, BA9876543210 Site4 1 Level";
    // The list is the whole network's, so a sensor gives the same answer as its base.
    for (const WsnSensorMember* asked : {network.base->layer.get(), first.layer.get()}) {
        std::ostringstream list;
        asked->write_sensor_list(list);
        EXPECT_EQ(list.str(), expected);
        std::vector<StrAsc> names;
        asked->get_value_names(names);
        std::vector<std::string> got;
        for (const auto& name : names)
            got.emplace_back(name.c_str());
        EXPECT_EQ(got, (std::vector<std::string>{"Site2_Temp", "Site2_RH", "Site4_Level"}));
    }

    // Has a complete radio id and a field, so the missing base is the only reason for its empty
    // lists.
    auto alone = placed_sensor(60, "0123456789AB", {"Temp"});
    std::ostringstream nothing;
    alone->layer->write_sensor_list(nothing);
    std::vector<StrAsc> no_names;
    alone->layer->get_value_names(no_names);
    EXPECT_EQ(nothing.str(), "");
    EXPECT_TRUE(no_names.empty());
}

TEST(WsnMember, PartnersHearOfAChangeThroughTheirDevices)
{
    WsnNetwork network;
    FakeHksSensor& first = network.add("111111111111");
    FakeHksSensor& second = network.add("222222222222");
    network.base->layer->notify_partners();
    EXPECT_EQ(first.notices, 1u);
    EXPECT_EQ(second.notices, 1u);
    EXPECT_EQ(first.marks, 1u) << "a sensor marks itself changed";
    first.layer->notify_partners();
    // Exactly one, although the base sent a notice of its own before: a member tells its partners
    // and not its own device.
    EXPECT_EQ(network.base->notices, 1u) << "the base station does its own thing";
    EXPECT_EQ(written_member(*network.base->layer), "<member />") << "nothing of its own in the plan";
}

} // namespace
