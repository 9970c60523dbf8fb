// The QS746 (GOES, type 120) and QS749 (Meteosat, type 121) satellite
// transmitters: one "RS-232" port of an RS-232 layer fixed at 9600 baud and
// a GOES layer of the transmitter's kind. The transmitter has no settings of
// its own: the datalogger's GOES layer holds them.
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/common/goes_stack_member.h"

namespace Tev::Rezevud {


inline constexpr uint4 qs746_type_code = 120;
inline constexpr uint4 qs749_type_code = 121;

// The layer kind of a transmitter type; std::invalid_argument "unsupported
// radio type" for any other code.
GoesMemberKind goes_kind_from_type(uint4 type_code);

class GoesRadio : public DeviceBase {
public:
    // std::invalid_argument "unsupported radio type" unless 120 or 121.
    GoesRadio(uint4 type_code, uint4 id);
    ~GoesRadio() override;

    Rs232StackMember& rs232_layer() const { return *rs232_member; }
    GoesStackMember& goes_layer() const { return *goes_member; }

    // The port until its one link.
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool is_pelgram_device() const override { return false; }

private:
    SharedPtr<Rs232StackMember> rs232_member;
    SharedPtr<GoesStackMember> goes_member;
    SharedPtr<ProtocolStack> rs232_port;
};

} // namespace Tev::Rezevud
