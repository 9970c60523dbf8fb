/*
 * Gives tests a device to link with, whose ports cover plain RS-232, RS-485, the QR I/O
 * connectors, PPP, GOES and GX8xx. register_torvex7_partner puts its creator in the DeviceCreator
 * registry, which must happen before the device is made by its type. The constructor builds all
 * the ports, and list_free_stacks offers those that still have room.
 */
#include "rezevud/models/torvex7/tests/support/torvex7_partner.h"

#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/common/gx800_stack_member.h"
#include "rezevud/models/common/model_pelgram_member.h"
#include "rezevud/models/common/ppp_stack_member.h"

#include <memory>
#include <string>

namespace Tev::Rezevud::Testing {

namespace {

class Torvex7Partner : public DeviceBase {
public:
    Torvex7Partner(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
    {
        // The kind passed for each connector is one away from the mode DevTorvex7 gives its own: 1
        // against 0 for ME, 3 against 2 for SDC7, 8 against 9 for SDC10.
        auto qrio = [this](int4 kind) {
            return SharedPtr<ProtocolStackMember>(new QrioStackMember(this, kind, 115200, 1200, 115200, false));
        };
        // Each call makes a new layer, so the RS-232 ports do not share one as the ports of a
        // DevTorvex7 connector do.
        auto rs232 = [this] {
            return SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 0, 1200, 115200, 115200, false));
        };
        auto pelgram = [this] { return SharedPtr<ProtocolStackMember>(new MyPelgramMember<Torvex7Partner>(this)); };
        // Made once and put in both PPP ports, so the two share its state.
        SharedPtr<ProtocolStackMember> ppp(new PPPStackMember(this));
        add(Torvex7PartnerPort::rs232, {rs232(), pelgram()});
        add(Torvex7PartnerPort::goes_rs232,
            {rs232(), SharedPtr<ProtocolStackMember>(new GoesStackMember(this, GoesStackMember::goes_transmitter))});
        add(Torvex7PartnerPort::gx_rs232,
            {rs232(), SharedPtr<ProtocolStackMember>(new Gx800StackMember(this, Gx800StackMember::module_side, nullptr))});
        add(Torvex7PartnerPort::me, {qrio(1), pelgram()});
        add(Torvex7PartnerPort::sdc7, {qrio(3), pelgram()});
        add(Torvex7PartnerPort::sdc10, {qrio(8), pelgram()});
        add(Torvex7PartnerPort::sdc11, {qrio(10), pelgram()});
        add(Torvex7PartnerPort::ppp_me, {qrio(1), ppp});
        add(Torvex7PartnerPort::ppp_rs232, {rs232(), ppp});
        add(Torvex7PartnerPort::rs485, {SharedPtr<ProtocolStackMember>(new Rs485StackMember(this, 1200, 115200, 115200)), pelgram()});
        add(Torvex7PartnerPort::sdc8, {qrio(5), pelgram()});
        add(Torvex7PartnerPort::bridge, {qrio(18)});
    }
    bool is_pelgram_device() const override { return true; }
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override
    {
        for (const auto& stack : get_stacks())
            if (stack->has_room())
                out.push_back(stack);
    }

private:
    // The type also serves as the port's id, so each type may be added only once. Layers are
    // stacked in the order given, the connector's first.
    void add(int4 type, std::initializer_list<SharedPtr<ProtocolStackMember>> layers)
    {
        SharedPtr<ProtocolStack> stack(
            new ProtocolStack(type, type, this, ("Partner " + std::to_string(type)).c_str(), 50, 1, 60000, 60000));
        for (const auto& layer : layers)
            stack->add_member(layer);
        add_stack(stack);
    }
};

class Torvex7PartnerCreator : public DeviceCreator {
public:
    Torvex7PartnerCreator() : DeviceCreator(torvex7_partner_type, "TORVEX7PARTNER") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return SharedPtr<DeviceBase>(new Torvex7Partner(torvex7_partner_type, id));
    }
    // Lets add_planned_station give this device a station of its own instead of looking for a main
    // device to hold it.
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "TORVEX 7 partner"; }
};

} // namespace

void register_torvex7_partner()
{
    DeviceCreator::register_creator(std::make_unique<Torvex7PartnerCreator>());
}

} // namespace Tev::Rezevud::Testing
