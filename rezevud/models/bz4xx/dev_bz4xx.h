// The BZ4xx vibrating-wire interfaces (types 32 to 35): Pelgram devices on
// an RS-232 port of at most 38400 baud, the BZ417, BZ422 and BZ428 also on
// a spread-spectrum radio (kinds 11, 12 and 13), one Pelgram layer serving
// both ports. Two BZ4xx never link to each other. The configuration summary
// (type 22, catalogue 0) holds the address, the RS-232 rate while that port
// is linked and the radio network's settings while the radio is.
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/rs232_stack_member.h"

namespace Tev::Rezevud {

inline constexpr uint4 bz410_type_code = 32;
inline constexpr uint4 bz417_type_code = 33;
inline constexpr uint4 bz422_type_code = 34;
inline constexpr uint4 bz428_type_code = 35;

// The radio kind of a type code; 0 for the BZ410 and any other code.
int4 bz4xx_radio_kind(uint4 type_code);
// The device's codes of the radio layer's power mode (0, 1, 2 → 0, 3, 4)
// and retry level (1 to 3 as they are); anything else 0.
uint4 bz4xx_power_code(int4 power_mode);
uint4 bz4xx_retry_code(int4 retry_level);

// The interfaces' Pelgram layer: a Pelgram layer that refuses another
// BZ4xx's.
class Bz4xxPelgramMember : public PelgramStackMember {
public:
    explicit Bz4xxPelgramMember(DeviceBase* device) : PelgramStackMember(device) {}
    bool is_compatible(const ProtocolStackMember& other) const override;
};

class DevBz4xx : public DeviceBase, public TunevoDevice {
public:
    static constexpr int4 rs232_port = 1;
    static constexpr int4 radio_port = 2;

    DevBz4xx(uint4 type_code, uint4 id);
    ~DevBz4xx() override;

    Rs232StackMember& get_rs232_member() const { return *rs232_member; }
    // Null for the BZ410.
    RadioNetworkMember* get_radio_member() const { return radio_member.get(); }
    SharedPtr<ProtocolStack> port(int4 type_id) const;

    // "RS232" and "Radio" while each has room.
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool is_pelgram_device() const override { return true; }

    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;

private:
    SharedPtr<Rs232StackMember> rs232_member;
    SharedPtr<Bz4xxPelgramMember> pelgram_member;
    SharedPtr<ProtocolStack> rs232_stack;
    SharedPtr<RadioNetworkMember> radio_member;
    SharedPtr<ProtocolStack> radio_stack;
};

// Binds the "BZ4xx" family's maker to the type table; the program calls it
// at start, after the types are registered. Idempotent.
void register_bz4xx_models();

} // namespace Tev::Rezevud
