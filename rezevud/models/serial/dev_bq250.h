// The BQ250 fibre-optic modem (type 70): an RS-232 port and a fibre port
// that joins only another BQ250's. A rate given to one end's RS-232 side
// is carried over the fibre to the far end and its RS-232 partner. Only a
// peripheral; not a Pelgram node; its links have no notes.
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/model/rs232_stack_member.h"

namespace Tev::Rezevud {

inline constexpr uint4 bq250_type_code = 70;

namespace Bq250Stack {
inline constexpr int4 rs232 = 1;
inline constexpr int4 fibre = 2;
} // namespace Bq250Stack

class Bq250;

// The fibre's end: joins any other fibre end, one partner at most.
class FibreStackMember : public ProtocolStackMember {
public:
    explicit FibreStackMember(DeviceBase* device) : ProtocolStackMember(device) {}

    FibreStackMember* get_partner() const { return partner; }

    bool is_compatible(const ProtocolStackMember& other) const override
    {
        return dynamic_cast<const FibreStackMember*>(&other) != nullptr;
    }
    uint4 get_max_joins() const override { return 1; }
    uint4 get_join_count() const override { return partner != nullptr ? 1 : 0; }
    void on_join(ProtocolStackMember* other) override { partner = dynamic_cast<FibreStackMember*>(other); }
    void on_unjoin(ProtocolStackMember* other) override
    {
        if (other == partner)
            partner = nullptr;
    }

private:
    FibreStackMember* partner = nullptr;
};

// A rate that came from the RS-232 partner (propagate clear) goes on over
// the fibre with propagate set, so the far end hands it to its partner and
// never back: the hop ends there, and a ring settles.
class MyRs232Member : public Rs232StackMember {
public:
    MyRs232Member(Bq250* owner, FibreStackMember* fibre);

    void set_baud_rate(uint4 rate, bool propagate) override;

private:
    FibreStackMember* fibre;
};

class Bq250 : public DeviceBase {
public:
    Bq250(uint4 type_code, uint4 id);
    ~Bq250() override;

    MyRs232Member& rs232_layer() const { return *rs232; }
    FibreStackMember& fibre_layer() const { return *fibre; }

    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override
    {
        return arriving.get_type_id() != leaving.get_type_id();
    }
    bool is_pelgram_device() const override { return false; }
    bool needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const override
    {
        (void)own;
        (void)partner;
        return false;
    }
    void check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const override
    {
        (void)warnings;
        (void)own;
        (void)partner;
    }

private:
    SharedPtr<FibreStackMember> fibre;
    SharedPtr<MyRs232Member> rs232;
    std::vector<SharedPtr<ProtocolStack>> ports;
};

} // namespace Tev::Rezevud
