#include "rezevud/framework/wsn_sensor_device.h"

#include "rezevud/model/station.h"

#include <ostream>

namespace Tev::Rezevud {

void HksBase::write_config_record(std::ostream& out) const
{
    std::vector<StrAsc> names;
    get_field_names(names);
    out << radio_id.c_str() << ' ' << (get_station() != nullptr ? get_station()->get_name().c_str() : "") << ' '
        << names.size();
    for (const StrAsc& name : names)
        out << ' ' << name.c_str();
}

} // namespace Tev::Rezevud
