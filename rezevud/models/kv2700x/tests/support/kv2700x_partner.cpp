/*
 * Builds a Pelgram device to stand opposite a KV2700X and registers a creator for it under type
 * 1222. Once registered, the creator makes a partner for a given id, and the constructor fills it
 * with ten ports, each a carrier layer with one protocol layer above. Every port gets layers of
 * its own, so a link on one port takes no layer away from another.
 */
#include "rezevud/models/kv2700x/tests/support/kv2700x_partner.h"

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

class Kv2700xPartner : public DeviceBase {
public:
    Kv2700xPartner(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
    {
        // The kind is what sets the QR I/O ports apart: 1 for ME, 3 for SDC7, 5 for SDC8, 8 for
        // SDC10 and 10 for SDC11.
        auto qrio = [this](int4 kind) {
            return SharedPtr<ProtocolStackMember>(new QrioStackMember(this, kind, 115200, 1200, 115200, false));
        };
        // The role is fixed at 0, so all three RS-232 ports present the same side to the logger.
        auto rs232 = [this] {
            return SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 0, 1200, 115200, 115200, false));
        };
        auto pelgram = [this] { return SharedPtr<ProtocolStackMember>(new MyPelgramMember<Kv2700xPartner>(this)); };
        auto modem = [this] {
            return SharedPtr<ProtocolStackMember>(new Gx800StackMember(this, Gx800StackMember::module_side, nullptr));
        };
        add(Kv2700xPartnerPort::rs232, {rs232(), pelgram()});
        add(Kv2700xPartnerPort::gx_rs232, {rs232(), modem()});
        add(Kv2700xPartnerPort::gx_sdc8, {qrio(5), modem()});
        add(Kv2700xPartnerPort::ppp_me, {qrio(1), SharedPtr<ProtocolStackMember>(new PPPStackMember(this))});
        add(Kv2700xPartnerPort::rs485, {SharedPtr<ProtocolStackMember>(new Rs485StackMember(this, 1200, 115200, 115200)), pelgram()});
        add(Kv2700xPartnerPort::sdc7, {qrio(3), pelgram()});
        add(Kv2700xPartnerPort::sdc8, {qrio(5), pelgram()});
        add(Kv2700xPartnerPort::goes_rs232,
            {rs232(), SharedPtr<ProtocolStackMember>(new GoesStackMember(this, GoesStackMember::goes_transmitter))});
        add(Kv2700xPartnerPort::sdc10, {qrio(8), pelgram()});
        add(Kv2700xPartnerPort::sdc11, {qrio(10), pelgram()});
    }
    bool is_pelgram_device() const override { return true; }
    // Appends the ports with room in the order they were added and leaves earlier entries in the
    // list alone.
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override
    {
        for (const auto& stack : get_stacks())
            if (stack->has_room())
                out.push_back(stack);
    }

private:
    // Uses the port number as type and id alike, so the numbers must be distinct. The layers go in
    // as listed, with the carrier first.
    void add(int4 type, std::initializer_list<SharedPtr<ProtocolStackMember>> layers)
    {
        SharedPtr<ProtocolStack> stack(
            new ProtocolStack(type, type, this, ("Partner " + std::to_string(type)).c_str(), 50, 1, 60000, 60000));
        for (const auto& layer : layers)
            stack->add_member(layer);
        add_stack(stack);
    }
};

class Kv2700xPartnerCreator : public DeviceCreator {
public:
    Kv2700xPartnerCreator() : DeviceCreator(kv2700x_partner_type, "KV2700XPARTNER") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        // Passes on the same type code that the creator is registered with, so the device reports
        // the type it was asked for.
        return SharedPtr<DeviceBase>(new Kv2700xPartner(kv2700x_partner_type, id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "KV2700X partner"; }
};

} // namespace

// Has to run before a partner is created by its type code.
void register_kv2700x_partner()
{
    DeviceCreator::register_creator(std::make_unique<Kv2700xPartnerCreator>());
}

} // namespace Tev::Rezevud::Testing
