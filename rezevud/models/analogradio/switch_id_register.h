// The radio switch ids (1 to 255) a family's devices of one plan hold. The
// ids are gathered from the plan's model when asked, so two plans share no
// ids, a device taken out of the plan (even one kept by the undo history)
// holds none, and the ids a plan was loaded with stay as they were: two
// devices may share one, and only free ids are handed out.
#pragma once

#include "foundation/int_types.h"

#include <functional>
#include <vector>

namespace Tev::Rezevud {

class DeviceBase;
class Model;
class Station;

class SwitchIdRegister {
public:
    static constexpr uint4 first_id = 1;
    static constexpr uint4 last_id = 255;

    // The id a device of the family holds (0: none yet), null for others.
    using IdOf = std::function<const uint4*(const DeviceBase&)>;

    // The ids held by the family's devices of the model's stations, besides
    // the one device (the one asking) and those of besides_station.
    SwitchIdRegister(const Model* model, const IdOf& id_of, const DeviceBase* besides,
                     const Station* besides_station = nullptr);
    explicit SwitchIdRegister(std::vector<uint4> taken) : taken(std::move(taken)) {}

    bool is_free(uint4 id) const;
    // How many hold the id.
    std::size_t holders(uint4 id) const;
    // From start upwards, wrapping after 255 to 1; 0 after 255 tries when
    // every id is held.
    uint4 next_free(uint4 start) const;

private:
    std::vector<uint4> taken;
};

// The id a radio of the family holds once it stands in the plan again (an
// undone deletion): held, kept while no other radio holds it, else the next
// free one from it with a warning naming both. The radios of its station
// that came back with it (with_station) do not count: they stood beside it
// before. Returns the id to hold (0 with "No free switch id" when none is
// free). held is not 0: a radio without an id takes one as a new radio does.
uint4 reclaim_switch_id(DeviceBase& device, uint4 held, const SwitchIdRegister::IdOf& id_of, bool with_station);

// The id a radio of the family holds as it joins a plan: held, or the next
// free one from start (0 with "No free switch id" when none is free).
uint4 claim_switch_id(DeviceBase& device, uint4 held, const SwitchIdRegister::IdOf& id_of, uint4 start);
// The radio standing in a plan again: a radio without an id claims one from
// start, one with an id reclaims it. True when an id it held changed.
bool return_switch_id(DeviceBase& device, uint4& held, const SwitchIdRegister::IdOf& id_of, uint4 start,
                      bool with_station);

} // namespace Tev::Rezevud
