/*
 * Provides one device with seven partner ports for linking against the serial ports of
 * dataloggers. The constructor builds each port as a finished two-layer stack, a serial layer
 * below and a protocol layer on top. After register_serial_peer a device can be made by type code,
 * and serial_peer_port then finds the stack to link.
 */
#include "rezevud/models/common/tests/support/serial_peer.h"

#include "rezevud/framework/device_creator.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/common/gx800_stack_member.h"
#include "rezevud/models/common/model_pelgram_member.h"
#include "rezevud/models/common/ppp_stack_member.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tev::Rezevud::Testing {

namespace {

class SerialPeerDevice : public DeviceBase {
public:
    SerialPeerDevice(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
    {
        // Makes a new member on each call, so the four RS-232 ports have separate serial layers
        // and a join on one does not take up another.
        auto rs232 = [this] {
            return SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 0, 1200, 115200, 115200, false));
        };
        add(SerialPeer::rs232, {rs232(), SharedPtr<ProtocolStackMember>(new MyPelgramMember<SerialPeerDevice>(this))});
        add(SerialPeer::ppp, {rs232(), SharedPtr<ProtocolStackMember>(new PPPStackMember(this))});
        // Takes the module's end of the link, opposite the datalogger_side role of a probe.
        add(SerialPeer::gx, {rs232(), SharedPtr<ProtocolStackMember>(
                                          new Gx800StackMember(this, Gx800StackMember::module_side, nullptr))});
        add(SerialPeer::goes, {rs232(), SharedPtr<ProtocolStackMember>(
                                            new GoesStackMember(this, GoesStackMember::goes_transmitter))});
        // The three bus ports differ only in rate, which is passed twice: rs485_9600 gets 1200,
        // 9600, 9600.
        for (auto [type, rate] : {std::pair{SerialPeer::rs485, 115200u}, std::pair{SerialPeer::rs485_9600, 9600u},
                                  std::pair{SerialPeer::rs485_38400, 38400u}})
            add(type, {SharedPtr<ProtocolStackMember>(new Rs485StackMember(this, 1200, rate, rate)),
                       SharedPtr<ProtocolStackMember>(new MyPelgramMember<SerialPeerDevice>(this))});
    }
    bool is_pelgram_device() const override { return false; }
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override
    {
        for (const auto& stack : get_stacks())
            if (stack->has_room())
                out.push_back(stack);
    }

private:
    // Layers are stacked in list order, so the serial layer must come first. The type also serves
    // as the id and in the name, so type 5 is called "Peer 5".
    void add(int4 type, std::initializer_list<SharedPtr<ProtocolStackMember>> layers)
    {
        SharedPtr<ProtocolStack> stack(
            new ProtocolStack(type, type, this, ("Peer " + std::to_string(type)).c_str(), 50, 1, 60000, 60000));
        for (const auto& layer : layers)
            stack->add_member(layer);
        // The stack joins the device only when its layers are complete.
        add_stack(stack);
    }
};

class SerialPeerCreator : public DeviceCreator {
public:
    SerialPeerCreator() : DeviceCreator(serial_peer_type, "SERIALPEER") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return SharedPtr<DeviceBase>(new SerialPeerDevice(serial_peer_type, id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "Serial peer"; }
};

} // namespace

void register_serial_peer()
{
    DeviceCreator::register_creator(std::make_unique<SerialPeerCreator>());
}

// Gives an empty pointer if the device has no stack of that type, so test the result unless the
// type is a SerialPeer constant.
SharedPtr<ProtocolStack> serial_peer_port(DeviceBase& peer, int4 type)
{
    for (const auto& stack : peer.get_stacks())
        if (stack->get_type_id() == type)
            return stack;
    return {};
}

} // namespace Tev::Rezevud::Testing
