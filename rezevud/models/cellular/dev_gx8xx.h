// The GX8xx cell module: a modem on one datalogger's QR I/O or RS-232 port
// that gives the datalogger an internet connection. It keeps no cellular
// settings of its own: they belong to the datalogger's GX800 interface, and
// the module's configuration summary is the one the datalogger makes for
// it through the joined GX8xx layers. Its to-do item applies that summary.
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/common/gx800_stack_member.h"

namespace Tev::Rezevud {


inline constexpr uint4 gx8xx_type_code = 117;

class DevGx8xx : public DeviceBase, public TunevoDevice {
public:
    static constexpr int4 qrio_port = 1;
    static constexpr int4 rs232_port = 2;

    DevGx8xx(uint4 type_code, uint4 id);

    Gx800StackMember& get_cell_member() const { return *cell_member; }

    bool is_pelgram_device() const override { return false; }
    // Both ports while neither serial layer is linked (one cell layer
    // serves both); none after.
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    // The summary the joined datalogger makes for the module; an empty
    // pointer while the module is not joined to one that makes it.
    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;

private:
    SharedPtr<QrioStackMember> qrio_member;
    SharedPtr<Gx800StackMember> cell_member;
    SharedPtr<ProtocolStack> qrio_stack;
    SharedPtr<Rs232StackMember> rs232_member;
    SharedPtr<ProtocolStack> rs232_stack;
};

} // namespace Tev::Rezevud
