// The Pelgram layer of a datalogger model: a Pelgram layer that keeps a
// largest packet size (no_value: none). One template for every model, so
// that models built in one unity batch share it instead of each declaring
// a file-local class of the same name; Model is the model's class, which
// keeps the types of two models apart.
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/model/pelgram_stack_member.h"

namespace Tev::Rezevud {

template <typename Model>
class MyPelgramMember : public PelgramStackMember {
public:
    explicit MyPelgramMember(DeviceBase* device) : PelgramStackMember(device) {}

    uint4 get_max_packet_size() const override { return max_packet_size; }
    // A different size is stored and, with notify, marks the device
    // changed; accepted either way.
    bool set_max_packet_size(uint4 value, bool notify) override
    {
        if (value != max_packet_size) {
            max_packet_size = value;
            if (notify && get_device() != nullptr)
                get_device()->mark_changed(true, true);
        }
        return true;
    }

private:
    uint4 max_packet_size = no_value;
};

} // namespace Tev::Rezevud
