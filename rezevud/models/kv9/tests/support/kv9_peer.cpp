#include "rezevud/models/kv9/tests/support/kv9_peer.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/models/common/gx800_stack_member.h"
#include "rezevud/models/common/model_pelgram_member.h"
#include "rezevud/models/common/ppp_stack_member.h"

#include <memory>
#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

namespace {

class Kv9Peer : public DeviceBase {
public:
    Kv9Peer(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
    {
        auto qrio = [this](int4 kind) {
            return SharedPtr<ProtocolStackMember>(new QrioStackMember(this, kind, 115200, 1200, 115200, false));
        };
        auto rs232 = [this](int4 role) {
            return SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, role, 1200, 115200, 115200, false));
        };
        auto pelgram = [this] { return SharedPtr<ProtocolStackMember>(new MyPelgramMember<Kv9Peer>(this)); };
        add(Peer::qrio_ppp, {qrio(3), SharedPtr<ProtocolStackMember>(new PPPStackMember(this))});
        add(Peer::rs485, {SharedPtr<ProtocolStackMember>(new Rs485StackMember(this, 1200, 115200, 115200)), pelgram()});
        add(Peer::rs232_role0, {rs232(0), pelgram()});
        add(Peer::rs232_role1, {rs232(1), pelgram()});
        add(Peer::bridge, {qrio(20)});
        add(Peer::rs232_role2, {rs232(2), pelgram()});
        add(Peer::sdc, {qrio(3), pelgram()});
        add(Peer::usb_like, {qrio(3), pelgram()});
        add(Peer::gx_rs232,
            {rs232(1), SharedPtr<ProtocolStackMember>(new Gx800StackMember(this, Gx800StackMember::module_side, nullptr))});
    }
    bool is_pelgram_device() const override { return false; }
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override
    {
        for (const auto& stack : get_stacks())
            if (stack->has_room())
                out.push_back(stack);
    }

private:
    void add(int4 type, std::initializer_list<SharedPtr<ProtocolStackMember>> layers)
    {
        SharedPtr<ProtocolStack> stack(
            new ProtocolStack(type, type, this, ("Peer " + std::to_string(type)).c_str(), 50, 1, 60000, 60000));
        for (const auto& layer : layers)
            stack->add_member(layer);
        add_stack(stack);
    }
};

class Kv9PeerCreator : public DeviceCreator {
public:
    Kv9PeerCreator() : DeviceCreator(kv9_peer_type, "KV9PEER") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return SharedPtr<DeviceBase>(new Kv9Peer(kv9_peer_type, id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "KV9 peer"; }
};

} // namespace

void register_kv9_peer()
{
    DeviceCreator::register_creator(std::make_unique<Kv9PeerCreator>());
}

} // namespace Tev::Rezevud::Testing
