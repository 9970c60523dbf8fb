/*
 * Builds plans for tests through the model's own operations and takes them to text and back.
 * Functions that make devices or read a plan register the test types first, so a test needs no
 * setup of its own. Links are made in two steps throughout: the free stacks of both devices are
 * listed, then the first candidate from find_possible_links is taken, and no candidate means no
 * link.
 */
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Tev::Rezevud::Testing {

SharedPtr<Station> add_test_station(Model& model, const std::vector<uint4>& types, bool add_first)
{
    register_test_types();
    auto station = SharedPtr<Station>::make(model.new_id());
    // With add_first the model receives an empty station and the devices join it there; otherwise
    // it receives the station with its devices already in place.
    if (add_first)
        model.add_station(station);
    for (uint4 type : types)
        station->add_device(DeviceCreator::make_device(type, model.new_id()));
    if (!add_first)
        model.add_station(station);
    return station;
}

SharedPtr<DeviceLink> first_possible_link(DeviceBase& a, DeviceBase& b)
{
    std::vector<SharedPtr<ProtocolStack>> mine;
    std::vector<SharedPtr<ProtocolStack>> theirs;
    // The lists are taken at the time of the call, so a link made later can use up the stacks of
    // the one returned.
    a.list_free_stacks(mine);
    b.list_free_stacks(theirs);
    std::vector<SharedPtr<DeviceLink>> candidates;
    find_possible_links(candidates, mine, theirs);
    return candidates.empty() ? SharedPtr<DeviceLink>() : candidates.front();
}

TestDevice& device_at(const Station& station, std::size_t index)
{
    // An index past the end throws std::out_of_range, and a device that is not a TestDevice throws
    // std::bad_cast.
    return dynamic_cast<TestDevice&>(*station.get_devices().at(index));
}

namespace {

// The peripheral types taken in turn.
const uint4 peripheral_cycle[] = {relay_modem_type, peripheral_type, block_device_type};

} // namespace

void build_test_plan(Model& model, uint4 station_count, uint4 devices_per_station, uint4 link_count,
                     bool with_activities)
{
    register_test_types();
    // The model's clients sit the building out as they do a plan being read,
    // and the agents make one pass at the end: a pass after each of the
    // thousands of additions would make a large plan take hours.
    const QuietClients quiet(model);
    // Keeps the stations by index, so the link and activity stages below can pair them by number.
    std::vector<SharedPtr<Station>> made;
    for (uint4 i = 0; i < station_count; ++i) {
        auto station = SharedPtr<Station>::make(model.new_id());
        station->set_name(model.make_unique_station_name("Station"));
        // A grid of 40 stations a row: station 85 is in column 5 of row 2, at 500 by 151.
        station->set_position(100.0 * (i % 40), 75.5 * (i / 40));
        model.add_station(station);
        uint4 main_type = i % 2 == 0 ? activity_logger_type : pelgram_logger_type;
        for (uint4 d = 0; d < devices_per_station; ++d) {
            // Device 0 is the main one; devices 1, 2 and 3 take the cycle in order and device 4
            // starts it again.
            uint4 type = d == 0 ? main_type : peripheral_cycle[(d - 1) % 3];
            SharedPtr<DeviceBase> device = DeviceCreator::make_device(type, model.new_id());
            device->set_name(station->make_unique_device_name(DeviceCreator::find(type).get_model_name()));
            station->add_device(device);
            if (d == 0)
                continue;
            // Listed afresh for each peripheral, since the link made before may have used a port
            // of the main device. Once no port fits, further peripherals stay unlinked.
            std::vector<SharedPtr<ProtocolStack>> mine;
            std::vector<SharedPtr<ProtocolStack>> theirs;
            station->get_main_device()->list_free_stacks(mine);
            device->list_free_stacks(theirs);
            std::vector<SharedPtr<DeviceLink>> candidates;
            find_possible_links(candidates, mine, theirs);
            if (!candidates.empty())
                station->add_link(candidates.front()->get_first(), candidates.front()->get_second());
        }
        made.push_back(station);
    }
    // Each full turn reaches one station farther. With 5 stations, attempt 4 pairs station 4 with
    // 0, and attempt 7 pairs 2 with (7 + 1 + 1) % 5 = 4. link_count counts attempts, so skipped
    // pairs leave fewer links.
    for (uint4 i = 0; i < link_count && station_count > 1; ++i) {
        Station& a = *made[i % station_count];
        Station& b = *made[(i + 1 + i / station_count) % station_count];
        // With 5 stations, attempts 20 to 24 come round to the station itself.
        if (&a == &b || model.find_link(a, b) != model.get_links().end())
            continue;
        std::vector<SharedPtr<ProtocolStack>> mine;
        std::vector<SharedPtr<ProtocolStack>> theirs;
        a.get_main_device()->list_free_stacks(mine);
        b.get_main_device()->list_free_stacks(theirs);
        std::vector<SharedPtr<DeviceLink>> candidates;
        find_possible_links(candidates, mine, theirs);
        if (!candidates.empty())
            model.add_link(candidates.front()->get_first(), candidates.front()->get_second());
    }
    // Stations pair as 0 and 1, 2 and 3, and so on; with an odd count the last one has no partner
    // and gets no activity.
    for (uint4 i = 0; with_activities && i + 1 < station_count && devices_per_station > 0; i += 2) {
        DeviceBase& source = *made[i]->get_main_device();
        DeviceBase& target = *made[i + 1]->get_main_device();
        if (auto activity = source.create_activity(target, test_activity_kind))
            model.add_activity(activity);
    }
}

std::string plan_text(Model& model)
{
    std::ostringstream out;
    write_plan_xml(out, model);
    return out.str();
}

PlanRead read_text(const std::string& text)
{
    register_test_types();
    std::istringstream in(text);
    return read_plan_xml(in);
}

void expect_same_text_again(const PlanRead& plan)
{
    // Compares two written texts, so a fact the writer leaves out goes unnoticed. A mismatch marks
    // the test failed but lets it run on.
    const std::string written = plan_text(*plan.model);
    EXPECT_EQ(plan_text(*read_text(written).model), written);
}

} // namespace Tev::Rezevud::Testing
