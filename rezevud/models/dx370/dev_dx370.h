// The DX370 display (type 54): a Pelgram device on one RS-232 port that
// runs at 9600 baud only, showing values of the datalogger it is joined to.
// Its configuration summary (type 13, catalogue 1) holds its address and,
// while linked, the nearest Pelgram address; it lists no to-do item.
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"

namespace Tev::Rezevud {

inline constexpr uint4 dx370_type_code = 54;

class DevDx370 : public DeviceBase, public TunevoDevice {
public:
    static constexpr int4 rs232_port = 1;

    explicit DevDx370(uint4 id);
    ~DevDx370() override;

    Rs232StackMember& get_rs232_member() const { return *rs232_member; }
    const SharedPtr<ProtocolStack>& get_rs232_stack() const { return rs232_stack; }

    // "RS232" while it has room.
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool is_pelgram_device() const override { return true; }

    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;

private:
    SharedPtr<Rs232StackMember> rs232_member;
    SharedPtr<PelgramStackMember> pelgram_member;
    SharedPtr<ProtocolStack> rs232_stack;
};

// Binds the "DX370" family's maker to the type table; the program calls it
// at start, after the types are registered. Idempotent.
void register_dx370_models();

} // namespace Tev::Rezevud
