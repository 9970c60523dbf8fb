// Plans for the tests: a station of test devices made through the model's
// own operations, and a plan's text written and read back.
#pragma once

#include "rezevud/model/model.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/tests/support/test_devices.h"

#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

// While it lives, the model's clients (its agents) sit a plan's building
// out as they do a plan being read, and they make one pass at its end.
class QuietClients {
public:
    explicit QuietClients(Model& model) : model(model), clients(model.get_clients())
    {
        for (ModelClient* client : clients)
            client->on_load_begin(model);
    }
    ~QuietClients()
    {
        for (ModelClient* client : clients)
            client->on_load_end(model);
    }
    QuietClients(const QuietClients&) = delete;
    QuietClients& operator=(const QuietClients&) = delete;

private:
    Model& model;
    std::vector<ModelClient*> clients;
};

// A station with a new identifier and devices of the types (identifiers from
// the model too), added to the model first when add_first is set, else after
// its devices.
SharedPtr<Station> add_test_station(Model& model, const std::vector<uint4>& types, bool add_first = true);

// A plan made through the model's operations, as a planner would: each
// station's main device is a Pelgram logger (every other one makes
// activities) with peripheral test devices linked to it, inter-station links
// between main devices in a ring and then farther apart, and an activity
// from every even station's logger to the next (unless with_activities is
// false). The model's clients hear it as a load (on_load_begin first,
// on_load_end last), but each activity still makes the agents' full pass.
void build_test_plan(Model& model, uint4 station_count, uint4 devices_per_station, uint4 link_count,
                     bool with_activities = true);

// The first link the two devices' free ports allow, not made; empty when
// they allow none.
SharedPtr<DeviceLink> first_possible_link(DeviceBase& a, DeviceBase& b);

// The device of a station at a position.
TestDevice& device_at(const Station& station, std::size_t index);

// The plan's document text.
std::string plan_text(Model& model);

// A model read from text (the reader's exceptions pass).
PlanRead read_text(const std::string& text);

// Expects the plan's text, read back, to be written as the same text.
void expect_same_text_again(const PlanRead& plan);

} // namespace Tev::Rezevud::Testing
