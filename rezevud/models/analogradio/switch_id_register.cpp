#include "rezevud/models/analogradio/switch_id_register.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"

#include <algorithm>

namespace Tev::Rezevud {

SwitchIdRegister::SwitchIdRegister(const Model* model, const IdOf& id_of, const DeviceBase* besides)
{
    if (model == nullptr)
        return;
    for (const auto& station : model->get_stations())
        for (const auto& device : station->get_devices())
            if (device.get() != besides)
                if (const uint4* id = id_of(*device); id != nullptr && *id != 0)
                    taken.push_back(*id);
}

bool SwitchIdRegister::is_free(uint4 id) const
{
    return holders(id) == 0;
}

std::size_t SwitchIdRegister::holders(uint4 id) const
{
    return std::size_t(std::count(taken.begin(), taken.end(), id));
}

uint4 SwitchIdRegister::next_free(uint4 start) const
{
    uint4 id = start < first_id || start > last_id ? first_id : start;
    for (uint4 tries = 0; tries < last_id; ++tries) {
        if (is_free(id))
            return id;
        id = id == last_id ? first_id : id + 1;
    }
    return 0;
}

} // namespace Tev::Rezevud
