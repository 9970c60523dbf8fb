// The layer that joins a datalogger's GX8xx ports to a GX8xx cellular
// module: side 1 on the datalogger, with the datalogger's summary maker;
// side 0 on the module, without one. Through it the module asks the
// datalogger for the module's own settings.
#pragma once

#include "rezevud/model/protocol_stack.h"

namespace Tev::Rezevud {

class Gx800ConfigMaker;

class Gx800StackMember : public ProtocolStackMember {
public:
    static constexpr int4 module_side = 0;
    static constexpr int4 datalogger_side = 1;

    Gx800StackMember(DeviceBase* device, int4 side, Gx800ConfigMaker* config_maker);

    int4 get_side() const { return side; }
    Gx800ConfigMaker* get_config_maker() const { return config_maker; }
    Gx800StackMember* get_partner() const { return partner; }

    // Another GX8xx layer of the other side.
    bool is_compatible(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return 1; }
    uint4 get_join_count() const override { return partner != nullptr ? 1 : 0; }
    // Another GX8xx layer becomes the partner; any other layer is ignored.
    void on_join(ProtocolStackMember* other) override;
    // Only the partner's undoing clears it.
    void on_unjoin(ProtocolStackMember* other) override;

    // The maker of the module's settings: on the module side the partner's
    // (null unlinked), on the datalogger side its own.
    Gx800ConfigMaker* find_config_maker() const;

private:
    Gx800ConfigMaker* config_maker;
    int4 side;
    Gx800StackMember* partner = nullptr;
};

} // namespace Tev::Rezevud
