// The LF350 flash-memory drive (type 59): a USB port and a QR I/O port at
// SDC7, SDC8, SDC10 or SDC11, each port with a Pelgram layer of its own.
// A station of its own or a peripheral; not a Pelgram node.
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/tunevo_device.h"

namespace Tev::Rezevud {

inline constexpr uint4 lf350_type_code = 59;

namespace Lf350Stack {
inline constexpr int4 usb = 1;
inline constexpr int4 sdc7 = 2;
inline constexpr int4 sdc8 = 3;
inline constexpr int4 sdc10 = 4;
inline constexpr int4 sdc11 = 5;
} // namespace Lf350Stack

class DevLf350 : public DeviceBase, public TunevoDevice {
public:
    explicit DevLf350(uint4 id);
    ~DevLf350() override;

    ProtocolStack& port(int4 type_id) const;

    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override
    {
        return &arriving != &leaving;
    }
    bool is_pelgram_device() const override { return false; }

    // Setting 2 the linked address (7, 8, 10 or 11); no setting unlinked.
    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;

private:
    std::vector<SharedPtr<ProtocolStack>> ports;
};

} // namespace Tev::Rezevud
