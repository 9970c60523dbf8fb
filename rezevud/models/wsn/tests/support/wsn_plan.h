// Plans of the wireless sensor network for the tests: the planner's types
// with the KVx700 dataloggers and the network's models bound, the fixture
// device library (HKS types 34 to 36, HKB300 type 33) set as the
// summaries' library while the plan lives (sensors take their catalogue
// when made), and the links a planner would make.
#pragma once

#include "rezevud/model/model.h"
#include "rezevud/models/wsn/dev_hkb300.h"
#include "rezevud/models/wsn/dev_hks.h"
#include "tunevo/library/library_manager.h"

#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

// Registers the planner's types, the dataloggers and the network (idempotent).
void register_wsn_model_types();

struct WsnPlan {
    // dir: the fixture device library's folder.
    explicit WsnPlan(const char* dir);
    ~WsnPlan();
    WsnPlan(const WsnPlan&) = delete;
    WsnPlan& operator=(const WsnPlan&) = delete;

    DeviceBase& add_device(uint4 type, const char* station, const char* device);
    DevHkb300& add_base(const char* station, const char* address = "");
    template <typename Sensor = DevHks410>
    Sensor& add_sensor(uint4 type, const char* station, const char* radio_id)
    {
        auto& sensor = dynamic_cast<Sensor&>(add_device(type, station, "Sensor"));
        sensor.set_radio_id(radio_id);
        return sensor;
    }
    void link_sensor(DevHkb300& base, HksBase& sensor);
    // A KV4700 datalogger and the base's slave port linked to its port C<number>.
    DeviceBase& link_logger(DevHkb300& base, int4 c_number);

    SharedPtr<Tunevo::LibraryManager> library;
    Model model;
};

// The summary as "id=value" lines (component 0, plain text form), in order.
std::vector<std::string> wsn_summary_lines(const Tunevo::ConfigSummary& summary);
// A summary of the library's type and version holding setting 3 with the text.
SharedPtr<Tunevo::ConfigSummary> read_back(const SharedPtr<Tunevo::LibraryManager>& library, uint2 type,
                                           uint1 version, const char* setting3);
// The device's notes as HTML.
std::string notes_html(DeviceBase& device);
// The HTML of a to-do item's entry.
std::string entry_html(TodoItemBase& item);

} // namespace Tev::Rezevud::Testing
