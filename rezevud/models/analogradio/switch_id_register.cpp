/*
 * Switch ids are handed out by counting what the plan's devices hold at that moment; nothing is
 * remembered between calls. return_switch_id is the entry for a radio standing in a plan again and
 * picks claim_switch_id or reclaim_switch_id by whether it holds an id. Both build a
 * SwitchIdRegister without the asking radio and search it with next_free.
 */
#include "rezevud/models/analogradio/switch_id_register.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"

#include <algorithm>
#include <string>

namespace Tev::Rezevud {

SwitchIdRegister::SwitchIdRegister(const Model* model, const IdOf& id_of, const DeviceBase* besides,
                                   const Station* besides_station)
{
    // Without a model the register stays empty and each id counts as free.
    if (model == nullptr)
        return;
    for (const auto& station : model->get_stations())
        for (const auto& device : station->get_devices())
            if (station.get() != besides_station && device.get() != besides)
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
    // A start outside 1 to 255, such as 0 or 300, begins at 1.
    uint4 id = start < first_id || start > last_id ? first_id : start;
    for (uint4 tries = 0; tries < last_id; ++tries) {
        if (is_free(id))
            return id;
        id = id == last_id ? first_id : id + 1;
    }
    return 0;
}

uint4 reclaim_switch_id(DeviceBase& device, uint4 held, const SwitchIdRegister::IdOf& id_of, bool with_station)
{
    if (held == 0)
        return 0;
    const Station* station = with_station ? device.get_station() : nullptr;
    // Radios of the same station are left out only for this question. The search below counts
    // them, so a replacement id does not collide with a sibling's.
    if (SwitchIdRegister(device.get_model(), id_of, &device, station).is_free(held))
        return held;
    // Another radio was given the id while this one was out of the plan.
    const uint4 given = SwitchIdRegister(device.get_model(), id_of, &device).next_free(held);
    if (given == 0) {
        device.add_warning("No free switch id");
        return 0;
    }
    device.add_warning(StrAsc(("Switch id " + std::to_string(held) + " was given to another radio: this one now has " +
                               std::to_string(given))
                                  .c_str()));
    return given;
}

uint4 claim_switch_id(DeviceBase& device, uint4 held, const SwitchIdRegister::IdOf& id_of, uint4 start)
{
    if (held != 0)
        return held;
    const uint4 given = SwitchIdRegister(device.get_model(), id_of, &device).next_free(start);
    if (given == 0)
        device.add_warning("No free switch id");
    return given;
}

bool return_switch_id(DeviceBase& device, uint4& held, const SwitchIdRegister::IdOf& id_of, uint4 start,
                      bool with_station)
{
    // A first id is no change of a held one, hence false even though held is written.
    if (held == 0) {
        held = claim_switch_id(device, held, id_of, start);
        return false;
    }
    const uint4 kept = reclaim_switch_id(device, held, id_of, with_station);
    if (kept == held)
        return false;
    // kept may be 0 here when no id was free; the radio then loses its id and the result is true.
    held = kept;
    return true;
}

} // namespace Tev::Rezevud
