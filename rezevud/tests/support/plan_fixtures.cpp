#include "rezevud/tests/support/plan_fixtures.h"

#include <sstream>

namespace Tev::Rezevud::Testing {

SharedPtr<Station> add_test_station(Model& model, const std::vector<uint4>& types, bool add_first)
{
    register_test_types();
    auto station = SharedPtr<Station>::make(model.new_id());
    if (add_first)
        model.add_station(station);
    for (uint4 type : types)
        station->add_device(DeviceCreator::make_device(type, model.new_id()));
    if (!add_first)
        model.add_station(station);
    return station;
}

TestDevice& device_at(const Station& station, std::size_t index)
{
    return dynamic_cast<TestDevice&>(*station.get_devices().at(index));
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

} // namespace Tev::Rezevud::Testing
