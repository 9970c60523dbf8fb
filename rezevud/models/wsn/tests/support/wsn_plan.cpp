/*
 * Sets up a plan in which tests can place base stations, sensors and dataloggers, each in a
 * station of its own, and link them. The constructor registers the types and sets the summaries'
 * library before any device can be added, and the destructor takes the library back. The free
 * functions turn summaries, notes and to-do entries into text that a test can compare.
 */
#include "rezevud/models/wsn/tests/support/wsn_plan.h"

#include "foundation/html.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/kvx700/dev_kvx700.h"
#include "rezevud/models/kvx700/kvx700_models.h"
#include "rezevud/models/wsn/wsn_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "tunevo/settings/setting.h"
#include "tunevo/settings/setting_desc.h"

#include <sstream>
#include <stdexcept>

namespace Tev::Rezevud::Testing {

void register_wsn_model_types()
{
    register_device_types();
    register_kvx700_models();
    register_wsn_models();
    register_test_types();
}

WsnPlan::WsnPlan(const char* dir)
{
    register_wsn_model_types();
    library.bind(new Tunevo::LibraryManager(dir));
    // The library is global and sensors take it when they are constructed, so it has to be in
    // place before the first add_device.
    set_summary_library(library);
}

WsnPlan::~WsnPlan()
{
    // Ends the global setting so that the next plan starts without this one's library. The members
    // go afterwards in reverse order, the model before the library.
    set_summary_library({});
}

DeviceBase& WsnPlan::add_device(uint4 type, const char* station, const char* device)
{
    // The new station holds just the one device requested, so front() below is that device.
    SharedPtr<Station> made = add_test_station(model, {type});
    made->set_name(station);
    DeviceBase& added = *made->get_devices().front();
    added.set_name(device);
    return added;
}

DevHkb300& WsnPlan::add_base(const char* station, const char* address)
{
    auto& base = dynamic_cast<DevHkb300&>(add_device(hkb300_type_code, station, "Base"));
    base.set_radio_address(address);
    return base;
}

void WsnPlan::link_sensor(DevHkb300& base, HksBase& sensor)
{
    // Asking for the stack by the sensor port's number lets repeated calls join many sensors to
    // the same base.
    model.add_link(base.find_or_make_stack(DevHkb300::sensor_port, DevHkb300::sensor_port), sensor.get_sensor_stack());
}

DeviceBase& WsnPlan::link_logger(DevHkb300& base, int4 c_number)
{
    DeviceBase& logger = add_device(2, ("Logger" + std::to_string(c_number)).c_str(), "KV4700");
    // The odd numbers C1, C3, C5 and C7 map to four consecutive port values: C3 gives (3 - 1) / 2
    // = 1, the port after c1.
    const int4 port = Kvx700Port::c1 + (c_number - 1) / 2;
    model.add_link(base.find_or_make_stack(DevHkb300::slave_port, DevHkb300::slave_port),
                   logger.find_or_make_stack(port, port));
    return logger;
}

std::vector<std::string> wsn_summary_lines(const Tunevo::ConfigSummary& summary)
{
    std::vector<std::string> lines;
    for (const auto& setting : summary.get_settings()) {
        StrAsc text;
        setting->format_component(text, 0);
        lines.push_back(std::to_string(setting->get_desc().get_identifier()) + "=" + text.c_str());
    }
    return lines;
}

SharedPtr<Tunevo::ConfigSummary> read_back(const SharedPtr<Tunevo::LibraryManager>& library, uint2 type,
                                           uint1 version, const char* setting3)
{
    SharedPtr<Tunevo::ConfigSummary> summary(new Tunevo::ConfigSummary(library, type, version));
    // Setting 3 is the identifier the base station looks for as its radio address; the sensor
    // tests use the same one with their own type.
    summary->add_setting(3)->set_comp_value(StrAsc(setting3), 0, false);
    return summary;
}

std::string notes_html(DeviceBase& device)
{
    Html::Tag root("div");
    device.describe_notes(root);
    std::ostringstream out;
    // Only the children are written, so the surrounding div doesn't appear in the text.
    root.format_children(out);
    return out.str();
}

std::string entry_html(TodoItemBase& item)
{
    Html::Tag root("div");
    item.describe(root, false);
    std::ostringstream out;
    root.format_children(out);
    return out.str();
}

} // namespace Tev::Rezevud::Testing
